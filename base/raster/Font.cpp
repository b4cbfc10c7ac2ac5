#include "base/raster/Font.h"

#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/files/File.h"
#include "base/raster/Palette.h"

#include <cstdarg>
#include <cstdio>

namespace Grundbau
{

namespace
{

constexpr int kFirstGlyphChar = 32;
constexpr int kLineGap = 2;

// The glyph rectangle of a character; false without a glyph.
bool l_Glyph(const CBobManager* glyphs, unsigned char ch, CRect& rect)
{
    return glyphs && glyphs->GetBobRect(static_cast<int>(ch) - kFirstGlyphChar, rect);
}

// The layout shared by both kinds of text; draw is called for every visible character.
template <class TDraw> void l_Layout(CFont& font, int x, int y, const char* text, TDraw draw)
{
    if (!text)
        return;
    const int lineStart = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    {
        unsigned char c = *p;
        if (c == '\t' || c == ' ' || c == '_')
            x += font.GetCharAdvance('i');
        else if (c == '\n' || c == '\r')
        {
            y += font.GetLineHeight() + kLineGap;
            x = lineStart;
            if (p[1] == '\n')
                ++p;
        }
        else if (c > ' ')
        {
            draw(c, x, y);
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
    return l_Glyph(m_glyphs, ch, glyph) ? glyph.width + glyph.x + m_extraSpacing + 1 : 0;
}

int CFont::GetCharHeight(unsigned char ch) const
{
    CRect glyph;
    return l_Glyph(m_glyphs, ch, glyph) ? glyph.y + glyph.height + 1 : 0;
}

int CFont::GetTextWidth(const char* text) const
{
    int width = 0;
    if (!text)
        return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        width += GetCharAdvance(*p == ' ' || *p == '\t' ? 'i' : *p);
    return width;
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
