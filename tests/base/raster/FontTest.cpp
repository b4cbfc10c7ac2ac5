// Bitmap fonts: the stored form, the measures and the text layout, over a font of solid blocks
// whose widths tell the characters apart.
#include "base/raster/Font.h"
#include "TestSupport.h"
#include "base/core/Bytes.h"
#include "base/core/System.h"
#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Grundbau;
using namespace TestSupport;

namespace
{

// Glyph of ch: a block of GlyphWidth(ch) x 4 pixels of index 200, one row below the pen (so
// its y is 1); characters 'A' to 'z' and a few marks have glyphs, the rest none.
int GlyphWidth(int ch) { return 1 + ch % 4; }
bool HasGlyph(int ch) { return (ch >= 'A' && ch <= 'z') || ch == '!' || ch == '.'; }

CFont* MakeBlockFont(int lineHeight = 9)
{
    CBobEncoder encoder(0);
    for (int ch = 32; ch < 256; ++ch)
    {
        if (!HasGlyph(ch))
        {
            encoder.AddNone();
            continue;
        }
        CBitmap cell(GlyphWidth(ch), 5, GB_PIXEL_8);
        cell.Clear(0);
        cell.FillRect(CRect(0, 1, GlyphWidth(ch), 4), 200);
        encoder.AddSprite(cell, 0, 0, 0);
    }
    return new CFont(77, lineHeight, encoder.Finish());
}

// The runs of non-black pixels along a row: (start, length).
std::vector<std::pair<int, int>> Runs(const CBitmap& b, int y)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < b.GetWidth(); ++x)
    {
        if (b.GetPixel32(x, y) == 0)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == x)
            ++runs.back().second;
        else
            runs.push_back({x, 1});
    }
    return runs;
}

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font.reset(MakeBlockFont());
        for (int i = 0; i < 256; ++i)
            palette[i] = CColor(i, i, i);
        font->SetPalette(&palette);
        target.Fill32(0);
    }
    CSystemManager system;
    std::unique_ptr<CFont> font;
    CPalette palette;
    CBitmap target{2000, 40, GB_PIXEL_32};
};

} // namespace

TEST_F(FontTest, MeasuresGlyphsAndTexts)
{
    // advance = width + x + spacing + 1; height = y + height + 1
    EXPECT_EQ(font->GetCharAdvance('i'), GlyphWidth('i') + 1);
    EXPECT_EQ(font->GetCharHeight('A'), 1 + 4 + 1);
    EXPECT_EQ(font->GetCharAdvance('0'), 0); // no glyph
    EXPECT_EQ(font->GetCharHeight('0'), 0);
    EXPECT_EQ(font->GetCharAdvance(7), 0);

    int i = font->GetCharAdvance('i');
    EXPECT_EQ(font->GetTextWidth("ab"), font->GetCharAdvance('a') + font->GetCharAdvance('b'));
    EXPECT_EQ(font->GetTextWidth("a b\tc"), font->GetTextWidth("aibic"));
    EXPECT_EQ(font->GetTextWidth("a_b"), font->GetTextWidth("ab") + font->GetCharAdvance('_'));
    EXPECT_NE(font->GetCharAdvance('_'), i); // the underscore has a glyph of its own width
    EXPECT_EQ(font->GetTextWidth(""), 0);

    font->SetExtraSpacing(-2);
    EXPECT_EQ(font->GetCharAdvance('i'), i - 2);
    EXPECT_EQ(font->GetTextWidth("a b"), font->GetCharAdvance('a') + (i - 2) + font->GetCharAdvance('b'));
}

TEST_F(FontTest, LaysOutGapsLineBreaksAndControlCharacters)
{
    const int a = font->GetCharAdvance('a'), b = font->GetCharAdvance('b'), i = font->GetCharAdvance('i');
    const int line = 9 + 2;
    DrawTextColored(target, *font, CColor(255, 255, 255), 10, 0,
                    "a_b a\x01"
                    "b!");
    // The underscore, blank and tab are gaps as wide as i; control characters take no room.
    std::vector<std::pair<int, int>> expected = {{10, GlyphWidth('a')},
                                                 {10 + a + i, GlyphWidth('b')},
                                                 {10 + a + i + b + i, GlyphWidth('a')},
                                                 {10 + a + i + b + i + a, GlyphWidth('b')},
                                                 {10 + a + i + b + i + a + b, GlyphWidth('!')}};
    EXPECT_EQ(Runs(target, 1), expected);

    for (const char* text : {"A\r\nB", "A\n\nB", "A\nB", "A\rB"})
    {
        target.Fill32(0);
        DrawTextColored(target, *font, CColor(255, 255, 255), 5, 0, text);
        EXPECT_EQ(Runs(target, 1), (std::vector<std::pair<int, int>>{{5, GlyphWidth('A')}})) << text;
        EXPECT_EQ(Runs(target, 1 + line), (std::vector<std::pair<int, int>>{{5, GlyphWidth('B')}})) << text;
        EXPECT_TRUE(Runs(target, 1 + 2 * line).empty()) << text;
    }
    target.Fill32(0);
    DrawTextColored(target, *font, CColor(255, 255, 255), 5, 0, "A\n\n\nB"); // three feeds: two breaks
    EXPECT_EQ(Runs(target, 1 + 2 * line), (std::vector<std::pair<int, int>>{{5, GlyphWidth('B')}}));
    target.Fill32(0);
    DrawTextColored(target, *font, CColor(255, 255, 255), 5, 0, "A\0B");
    EXPECT_EQ(Runs(target, 1).size(), 1u);
}

TEST_F(FontTest, DrawsThroughThePaletteOrInOneColour)
{
    DrawText(target, *font, 0, 0, "A");
    EXPECT_EQ(target.GetPixel32(0, 1), 0xC8C8C8u); // index 200 through the grey palette
    EXPECT_EQ(target.GetPixel32(0, 0), 0u);

    target.Fill32(0);
    font->SetPalette(nullptr);
    DrawText(target, *font, 0, 0, "A");
    EXPECT_TRUE(Runs(target, 1).empty()); // no palette: nothing
    DrawTextColored(target, *font, CColor(255, 0, 0), 0, 0, "A");
    // The glyph byte (200) is the coverage of the colour over black.
    EXPECT_EQ(target.GetPixel32(0, 1), static_cast<uint32_t>((255 * 200) >> 8) << 16);
}

TEST_F(FontTest, PrintTextFormatsAtMost999Characters)
{
    PrintText(target, *font, 0, 0, "%s%d", "A", 7); // '7' has no glyph
    EXPECT_EQ(Runs(target, 1).size(), 1u);

    // 1200 copies of '.', each one pixel wide with an advance of 2... and the 1000th is cut.
    target.Fill32(0);
    std::string dots(1200, '.');
    ASSERT_EQ(GlyphWidth('.'), 3);
    font->SetExtraSpacing(-2); // advance 2: 999 dots fit into 1998 pixels
    PrintTextColored(target, *font, CColor(255, 255, 255), 0, 0, "%s", dots.c_str());
    EXPECT_NE(target.GetPixel32(998 * 2, 1), 0u);
    EXPECT_EQ(target.GetPixel32(999 * 2 + 1, 1), 0u);
}

TEST_F(FontTest, StoresAndReloadsByteForByte)
{
    CTempDir dir;
    ASSERT_TRUE(font->Storable_SaveToFile("block.fnt", false));
    std::string bytes = ReadNativeFile(dir.Native("block.fnt"));
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(GB_GetU32(&bytes[0]), 1013u);
    EXPECT_EQ(GB_GetU32(&bytes[4]), 0u);
    EXPECT_EQ(GB_GetI32(&bytes[8]), 77); // the first header word is carried
    EXPECT_EQ(GB_GetI32(&bytes[12]), 9);
    EXPECT_EQ(GB_GetU32(&bytes[16]), 1012u); // the glyph library follows as a stored object

    std::unique_ptr<CFont> loaded(
        GB_Storable_LoadAs<CFont>(*std::make_unique<CFile>("block.fnt", true), GB_CLASS_FONT));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetHeaderWord(), 77);
    EXPECT_EQ(loaded->GetLineHeight(), 9);
    EXPECT_EQ(loaded->GetExtraSpacing(), 0);
    EXPECT_EQ(loaded->GetPalette(), nullptr);
    EXPECT_EQ(loaded->GetTextWidth("Hello"), font->GetTextWidth("Hello"));
    ASSERT_TRUE(loaded->Storable_SaveToFile("again.fnt", false));
    EXPECT_EQ(ReadNativeFile(dir.Native("again.fnt")), bytes);
}

TEST_F(FontTest, RefusesDamagedFonts)
{
    CTempDir dir;
    ASSERT_TRUE(font->Storable_SaveToFile("good.fnt", false));
    std::string bytes = ReadNativeFile(dir.Native("good.fnt"));
    std::string wrongNested = bytes;
    GB_PutU32(&wrongNested[16], 1014); // a palette where the glyphs belong
    std::string hugeCount = bytes;
    GB_PutU32(&hugeCount[28], 0x7FFFFFFF); // the library's bob count
    // Measures that the layout adds up, far beyond any font: the line height, and the x, y,
    // width and height of the glyph of 'A' (bob 33 of the table at offset 64).
    auto patched = [&](size_t at, uint32_t value)
    {
        std::string b = bytes;
        GB_PutU32(&b[at], value);
        return b;
    };
    const size_t glyphA = 64 + 33 * 24;
    struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header.fnt", bytes.substr(0, 14)},
        {"nested.fnt", bytes.substr(0, 20)},
        {"half.fnt", bytes.substr(0, bytes.size() / 2)},
        {"class.fnt", wrongNested},
        {"count.fnt", hugeCount},
        {"line.fnt", patched(12, 0x7FFFFFFF)},
        {"lineneg.fnt", patched(12, 0x80000000)},
        {"glyphx.fnt", patched(glyphA + 4, 0x7FFFFFF0)},
        {"glyphy.fnt", patched(glyphA + 8, 0x80000000)},
        {"glyphw.fnt", patched(glyphA + 12, 0x7FFFFFFF)},
        {"glyphh.fnt", patched(glyphA + 16, 0x40000000)},
    };
    for (const auto& c : cases)
    {
        WriteNativeFile(dir.Native(c.name), c.bytes);
        const char* reason = nullptr;
        CStorable* object = GB_Storable_TryLoadObjectFromFile(c.name, &reason);
        EXPECT_EQ(object, nullptr) << c.name;
        EXPECT_TRUE(reason && *reason) << c.name;
        delete object;
    }
}

// The measures stay within an int whatever the spacing and however long the text: a wide pen
// is clamped, never wrapped.
TEST_F(FontTest, MeasuresOfExtremeSpacingsAndLongTextsDoNotWrap)
{
    font->SetExtraSpacing(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(font->GetCharAdvance('A'), std::numeric_limits<int>::max());
    EXPECT_EQ(font->GetTextWidth("AAAA"), std::numeric_limits<int>::max());
    DrawTextColored(target, *font, CColor(1, 1, 1), std::numeric_limits<int>::max() - 2, 0, "AAAA\nAA");
    font->SetExtraSpacing(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(font->GetTextWidth("AAAA"), std::numeric_limits<int>::min());
    DrawTextColored(target, *font, CColor(1, 1, 1), std::numeric_limits<int>::min() + 2, 0, "AAAA");
    font->SetExtraSpacing(0);
    const std::string lines(100000, '\n');
    DrawTextColored(target, *font, CColor(1, 1, 1), 0, std::numeric_limits<int>::max() - 5, lines.c_str());
}
