#include "base/raster/Font.h"

#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Palette.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace Grundbau
{

namespace
{

constexpr int kFirstGlyphChar = 32;
constexpr int kLineGap = 2;
// No font comes near this in any measure; a stored font beyond it is damaged, and within it the
// sums of the metrics fit an int.
constexpr int32_t kMaxFontExtent = 1 << 15;

int ClampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The glyph rectangle of a character; false without a glyph.
bool l_Glyph(const CBobManager* glyphs, unsigned char ch, CRect& rect)
{
    return glyphs && glyphs->GetBobRect(static_cast<int>(ch) - kFirstGlyphChar, rect);
}

// The layout shared by both kinds of text; draw is called for every visible character.
template <class TDraw>
void l_Layout(CFont& font, int startX, int startY, const char* text, TDraw draw)
{
    if (!text)
        return;
    // The pen may leave the range of an int on a long text; it is kept wide and a glyph whose
    // place no int holds lies outside every bitmap anyway.
    const int64_t lineStart = startX;
    int64_t x = startX, y = startY;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    {
        unsigned char c = *p;
        if (c == '\t' || c == ' ' || c == '_')
            x += font.GetCharAdvance('i');
        else if (c == '\n' || c == '\r')
        {
            y += int64_t(font.GetLineHeight()) + kLineGap;
            x = lineStart;
            if (p[1] == '\n')
                ++p;
        }
        else if (c > ' ')
        {
            if (x == ClampToInt(x) && y == ClampToInt(y))
                draw(c, int(x), int(y));
            x += font.GetCharAdvance(c);
        }
    }
}

} // namespace

CFont::CFont() = default;

CFont::CFont(int32_t headerWord, int32_t lineHeight, CBobManager* glyphs)
    : m_headerWord(headerWord), m_lineHeight(lineHeight), m_glyphs(glyphs)
{
}

CFont::CFont(CFile& file)
{
    Clear();
    m_headerWord = file.ReadI32();
    m_lineHeight = file.ReadI32();
    if (file.IsDamaged())
        return;
    m_glyphs = GB_Storable_LoadAs<CBobManager>(file, GB_CLASS_BOBMANAGER);
    if (file.IsDamaged())
        return;
    // The measures the layout adds up: the line height and the rectangles of the glyphs that a
    // character can reach.
    auto sane = [](int64_t v, int64_t low) { return v >= low && v <= kMaxFontExtent; };
    if (!sane(m_lineHeight, -kMaxFontExtent))
    {
        file.ReportDamage("Grundbau::CFont::CFont\n\nfile %s - line height %d", file.GetPath(), m_lineHeight);
        return;
    }
    CRect glyph;
    for (int ch = 0; ch < 256 && m_glyphs; ++ch)
        if (l_Glyph(m_glyphs, static_cast<unsigned char>(ch), glyph) &&
            !(sane(glyph.x, -kMaxFontExtent) && sane(glyph.y, -kMaxFontExtent) && sane(glyph.width, 0) &&
              sane(glyph.height, 0)))
        {
            file.ReportDamage("Grundbau::CFont::CFont\n\nfile %s - glyph of character %d at %d,%d of %d x %d",
                              file.GetPath(), ch, glyph.x, glyph.y, glyph.width, glyph.height);
            return;
        }
}

CFont::~CFont() { delete m_glyphs; }

void CFont::Clear()
{
    m_headerWord = 0;
    m_lineHeight = 0;
    m_extraSpacing = 0;
    m_glyphs = nullptr;
    m_palette = nullptr;
}

void CFont::Storable_SaveData(CFile& file)
{
    file.WriteI32(m_headerWord);
    file.WriteI32(m_lineHeight);
    if (m_glyphs)
        m_glyphs->Storable_Save(file);
    else
    {
        // A font always carries a library; an empty one stands in for none.
        CBobManager empty;
        empty.Storable_Save(file);
    }
}

void CFont::DrawChar(CBitmap& bitmap, unsigned char ch, int x, int y)
{
    if (m_glyphs)
        m_glyphs->PrintBob(static_cast<int>(ch) - kFirstGlyphChar, bitmap, x, y, m_palette);
}

void CFont::DrawCharColored(const CColor& colour, CBitmap& bitmap, unsigned char ch, int x, int y)
{
    if (m_glyphs)
        m_glyphs->PrintBob_SingleColor(static_cast<int>(ch) - kFirstGlyphChar, bitmap, x, y, colour);
}

int CFont::GetCharAdvance(unsigned char ch) const
{
    CRect glyph;
    return l_Glyph(m_glyphs, ch, glyph) ? ClampToInt(int64_t(glyph.width) + glyph.x + m_extraSpacing + 1) : 0;
}

int CFont::GetCharHeight(unsigned char ch) const
{
    CRect glyph;
    return l_Glyph(m_glyphs, ch, glyph) ? ClampToInt(int64_t(glyph.y) + glyph.height + 1) : 0;
}

int CFont::GetTextWidth(const char* text) const
{
    int64_t width = 0;
    if (!text)
        return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        width += GetCharAdvance(*p == ' ' || *p == '\t' ? 'i' : *p);
    return ClampToInt(width);
}

void DrawText(CBitmap& bitmap, CFont& font, int x, int y, const char* text)
{
    l_Layout(font, x, y, text, [&](unsigned char c, int px, int py) { font.DrawChar(bitmap, c, px, py); });
}

void DrawTextColored(CBitmap& bitmap, CFont& font, const CColor& colour, int x, int y, const char* text)
{
    l_Layout(font, x, y, text,
             [&](unsigned char c, int px, int py) { font.DrawCharColored(colour, bitmap, c, px, py); });
}

void PrintText(CBitmap& bitmap, CFont& font, int x, int y, const char* format, ...)
{
    char buffer[GB_PRINT_TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DrawText(bitmap, font, x, y, buffer);
}

void PrintTextColored(CBitmap& bitmap, CFont& font, const CColor& colour, int x, int y, const char* format, ...)
{
    char buffer[GB_PRINT_TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DrawTextColored(bitmap, font, colour, x, y, buffer);
}

} // namespace Grundbau
