// Bitmap fonts: a sprite library whose bobs are the glyphs of the characters 32 to 255, with a
// line height and an adjustable extra spacing.
//
// Text is drawn onto bitmaps either in the glyphs' own colours through the font's palette
// (DrawText) or in one colour with the glyph bytes as coverage (DrawTextColored).
#pragma once

#include "base/core/Storable.h"

#include <cstdint>

namespace Grundbau
{

class CBitmap;
class CBobManager;
class CColor;
class CPalette;

class CFont : public CStorable
{
public:
    // An empty font; the generator of the demo data builds fonts this way.
    CFont();
    // A font over a glyph library (owned from now on).
    CFont(int32_t headerWord, int32_t lineHeight, CBobManager* glyphs);
    // Load constructor, after the class id and version.
    explicit CFont(CFile& file);
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    uint32_t Storable_GetClassId() const override { return GB_CLASS_FONT; }
    void Storable_SaveData(CFile& file) override;

    // Zeroes every field without freeing anything.
    void Clear();

    void SetPalette(CPalette* palette) { m_palette = palette; }
    CPalette* GetPalette() const { return m_palette; }
    void SetExtraSpacing(int32_t spacing) { m_extraSpacing = spacing; }
    int32_t GetExtraSpacing() const { return m_extraSpacing; }
    int32_t GetLineHeight() const { return m_lineHeight; }
    int32_t GetHeaderWord() const { return m_headerWord; }
    CBobManager* GetGlyphs() const { return m_glyphs; }

    // The glyph of ch with its hot spot at (x, y): through the font's palette, or in one colour.
    void DrawChar(CBitmap& bitmap, unsigned char ch, int x, int y);
    void DrawCharColored(const CColor& colour, CBitmap& bitmap, unsigned char ch, int x, int y);

    // Width of the glyph + its x + the extra spacing + 1; 0 without a glyph.
    int GetCharAdvance(unsigned char ch) const;
    // The glyph's y + its height + 1; 0 without a glyph.
    int GetCharHeight(unsigned char ch) const;
    // The sum of the advances, a blank or a tab counting as the letter i.
    int GetTextWidth(const char* text) const;

private:
    int32_t m_headerWord = 0; // not used by the library; read and written back
    int32_t m_lineHeight = 0;
    int32_t m_extraSpacing = 0;
    CBobManager* m_glyphs = nullptr;
    CPalette* m_palette = nullptr;
};

// Text on a bitmap, with the pen starting at (x, y): a character 0 ends the text; a tab, blank or
// underscore moves right by the advance of i; a line feed or carriage return starts a new line
// (line height + 2 lower), a line feed right after it being part of the same break; the
// characters 33 to 255 but the underscore draw their glyph; other control characters are skipped.
void DrawText(CBitmap& bitmap, CFont& font, int x, int y, const char* text);
void DrawTextColored(CBitmap& bitmap, CFont& font, const CColor& colour, int x, int y, const char* text);

// The formatted text (at most 999 characters) drawn like DrawText and DrawTextColored.
constexpr int GB_PRINT_TEXT_BUFFER = 1000;
void PrintText(CBitmap& bitmap, CFont& font, int x, int y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void PrintTextColored(CBitmap& bitmap, CFont& font, const CColor& colour, int x, int y, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

} // namespace Grundbau
