// Colours, palettes with their pixel tables, colour tables and the two pixel formats.
#include "base/raster/Palette.h"
#include "TestSupport.h"
#include "base/core/System.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Grundbau;
using namespace TestSupport;

// Checks how colours become pixels, how palettes search and translate them, and how palettes and
// colour tables survive a save and load. The first tests work on local formats and palettes. The
// later ones create a CSystemManager, because the global pixel formats and the default palette
// exist only while one is alive. A palette keeps the pixel table it has built, so the order of
// setting masks, reading pixels and invalidating tables decides which pixels come back.
TEST(PaletteTest, PixelFormatsMakePixelsAndTheirTables)
{
    CPixelFormat16 f;
    EXPECT_EQ(f.MakePixel(255, 255, 255), 0); // not set
    EXPECT_EQ(f.GetShadowTable(), nullptr);
    f.SetMasks(0x7C00, 0x03E0, 0x001F);
    EXPECT_TRUE(f.Is555());
    EXPECT_EQ(f.MakePixel(255, 255, 255), 0x7FFF);
    // 127 loses its low three bits and becomes 15, so the pixel is 15 << 10 | 15 << 5 | 15 =
    // 0x3DEF.
    EXPECT_EQ(f.MakePixel(127, 127, 127), 0x3DEF);
    EXPECT_EQ(f.HalfPixel(), 0x3DEF);
    // The additive table widens a pixel to 8 bits per channel by shifting: 31 << 3 is 0xF8, and a
    // channel value of 1 gives 8.
    EXPECT_EQ(f.GetAdditiveTable()[0x7FFF], 0xF8F8F8u);
    EXPECT_EQ(f.GetAdditiveTable()[0x0421], 0x080808u);

    f.SetMasks(0xF800, 0x07E0, 0x001F);
    EXPECT_TRUE(f.Is565());
    EXPECT_EQ(f.MakePixel(255, 255, 255), 0xFFFF);
    // Shadow of white: R' = 20, G' = 42, B' = 20 + (40 >> 4) = 22.
    EXPECT_EQ(f.GetShadowTable()[0xFFFF], (20 << 11) | (42 << 5) | 22);
    EXPECT_EQ(f.GetAdditiveTable()[0xFFFF], (31u << 19) | (63u << 10) | (31u << 3));

    // Another layout spreads each channel's top five bits.
    f.SetMasks(0x0F00, 0x00F0, 0x000F);
    // The four red bits, 0xF, fill the upper half of a byte as 0xF0. Its top five bits are 0x1E,
    // which the shift by 19 puts in the red byte.
    EXPECT_EQ(f.GetAdditiveTable()[0x0F00], 0x1Eu << 19);

    CPixelFormat32 g;
    EXPECT_EQ(g.MakePixel(1, 2, 3), 0u);
    g.SetMasks(0xFF0000, 0xFF00, 0xFF);
    EXPECT_EQ(g.ColorToPixel(CColor(1, 2, 3)), 0x010203u);
}

TEST(PaletteTest, NearestColourAndColourTables)
{
    CPalette a;
    a[7] = CColor(10, 200, 30);
    a[9] = CColor(10, 200, 30);
    a[3] = CColor(255, 255, 255);
    EXPECT_EQ(a.FindNearestColor(CColor(10, 200, 30)), 7); // the lower of two equal entries
    EXPECT_EQ(a.FindNearestColor(CColor(250, 250, 250)), 3);
    EXPECT_EQ(a.FindNearestColor(CColor(1, 1, 1)), 0);
    // Green weighs most: a red difference of 60 costs less than a green one of 30.
    CPalette b;
    // For the colour searched, this entry costs 841 * 3600 = 3027600 and black costs 4225 * 900 =
    // 3802500, so entry 1 wins.
    b[1] = CColor(60, 30, 0);
    EXPECT_EQ(b.FindNearestColor(CColor(0, 30, 0)), 1); // 841 * 3600 < 4225 * 900

    CPalette source;
    for (int i = 0; i < 256; ++i)
        source[i] = CColor(i, i, i);
    CPalette target;
    for (int i = 0; i < 256; ++i)
        target[i] = CColor(255 - i, 255 - i, 255 - i);
    // Each source grey i is found in the target at 255 - i, so index 16 maps to 239. Indices
    // outside 16 to 31 stay 0.
    CColorTable table(source, target, 16, 31);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(table[i], (i >= 16 && i <= 31) ? 255 - i : 0) << i;
}

TEST(PaletteTest, ScaleSpillsTheExcess)
{
    CColor c(200, 0, 0);
    // Red becomes 400, which is 145 above 255. Half of the excess, rounded down to 72, goes to
    // each of the other channels.
    c.Scale(CColorScale(0, 2.0f, 1.0f, 1.0f));
    EXPECT_EQ(c, CColor(255, 72, 72));
    CColor grey(30, 60, 90);
    // With 1 as the first argument the factors apply to one common level: 60, the mean of the
    // channels, gives 60, 30 and 120.
    grey.Scale(CColorScale(1, 1.0f, 0.5f, 2.0f));
    EXPECT_EQ(grey, CColor(60, 30, 120));
}

TEST(PaletteTest, TablesFollowTheGlobalFormats)
{
    CSystemManager system;
    CPalette palette;
    palette[5] = CColor(255, 255, 255);
    EXPECT_EQ(palette.Get16BitTable(), nullptr); // the 16-bit format is not set yet
    EXPECT_EQ(palette.Get32BitPixel(5), 0xFFFFFFu);
    GB_GetPixelFormat16()->SetMasks(0xF800, 0x07E0, 0x001F);
    EXPECT_NE(palette.Get16BitTable(), nullptr);
    EXPECT_EQ(palette.Get16BitPixel(5), 0xFFFF);
    // A table built before a format change keeps its pixels until invalidated.
    GB_GetPixelFormat16()->SetMasks(0x7C00, 0x03E0, 0x001F);
    EXPECT_EQ(palette.Get16BitPixel(5), 0xFFFF);
    palette.InvalidateTables();
    EXPECT_EQ(palette.Get16BitPixel(5), 0x7FFF);
    // Clearing also drops the built table: the pixel turns 0 without another call to
    // InvalidateTables.
    palette.Clear();
    EXPECT_EQ(palette.Get16BitPixel(5), 0);
}

TEST(PaletteTest, SystemObjectHoldsTheDefaults)
{
    EXPECT_EQ(GB_GetDefaultPalette(), nullptr);
    {
        CSystemManager first;
        CPalette* palette = GB_GetDefaultPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ((*palette)[255], CColor(0, 0, 0));
        EXPECT_FALSE(GB_GetPixelFormat16()->IsSet());
        EXPECT_EQ(GB_GetPixelFormat32()->MakePixel(0x12, 0x34, 0x56), 0x123456u);
        // It is destroyed before the first object, and the globals must still end only with the
        // scope.
        CSystemManager second; // a no-op
        EXPECT_EQ(GB_GetDefaultPalette(), palette);
    }
    EXPECT_EQ(GB_GetDefaultPalette(), nullptr);
    CSystemManager again;
    EXPECT_NE(GB_GetPixelFormat32(), nullptr);
}

TEST(PaletteTest, PalettesAndColourTablesStoreAndLoad)
{
    CTempDir dir;
    CPalette palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = CColor(uint32_t(i * 0x01030507u));
    ASSERT_TRUE(palette.Storable_SaveToFile("pal.bin", true));
    std::string bytes = ReadNativeFile("pal.bin");
    // Eight bytes of header, then 256 entries of four bytes.
    ASSERT_EQ(bytes.size(), 8u + 1024u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xF6\x03\0\0\0\0\0\0", 8));
    CStorable* loaded = GB_Storable_LoadObjectFromFile("pal.bin");
    ASSERT_NE(loaded, nullptr);
    // The class id is asserted first because the cast below does not check the type.
    ASSERT_EQ(loaded->Storable_GetClassId(), GB_CLASS_PALETTE);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ((*static_cast<CPalette*>(loaded))[i], palette[i]);
    delete loaded;

    CColorTable table(palette, palette, 0, 255);
    ASSERT_TRUE(table.Storable_SaveToFile("table.bin", true));
    EXPECT_EQ(ReadNativeFile("table.bin").size(), 8u + 256u);
    CStorable* loadedTable = GB_Storable_LoadObjectFromFile("table.bin");
    ASSERT_NE(loadedTable, nullptr);
    EXPECT_EQ(std::memcmp(static_cast<CColorTable*>(loadedTable)->GetTable(), table.GetTable(), 256), 0);
    delete loadedTable; // through the base's virtual destructor

    // A short palette is damaged data, refused without ending the program.
    WriteNativeFile("short.bin", bytes.substr(0, 500));
    const char* reason = nullptr;
    // The file holds the header and 492 of the 1024 palette bytes.
    EXPECT_EQ(GB_Storable_TryLoadObjectFromFile("short.bin", &reason), nullptr);
    EXPECT_NE(reason, nullptr);
}
