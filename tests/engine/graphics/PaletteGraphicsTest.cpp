/*
 * Checks how palettes are read from their data file: the choice of a shade by brightness, the
 * effect of key order within a section, and the handling of absent or unreadable files. The tests
 * write their pictures and sections first and then build CPaletteGraphics, which reads them on
 * construction. Warnings raised on the way are collected in m_reports, where the tests count them.
 */
#include "DataFiles.h"

#include "engine/graphics/PaletteGraphics.h"

using namespace NJ7Engine;
using EngineTest::DataFileTest;

TEST(PaletteShades, BrightnessPicksTheShade)
{
    // The rows fit 15 + (brightness - 128) / 8, cut towards zero and held within 0 to 30. So 121
    // and 135 both stay at 15, 120 gives 14, and 260 would give 31 but is held at 30.
    const int cases[][2] = {{128, 15}, {135, 15}, {121, 15}, {120, 14}, {0, 0},
                            {-50, 0},  {255, 30}, {260, 30}, {400, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(SGfxPalette256::ShadeIndex(c[0]), c[1]) << c[0];
}

TEST_F(DataFileTest, PalettesKeysActInTheirOrder)
{
    EngineTest::WritePicture("data\\engine2d\\bin\\palettes\\grey.pcx", 4, 4);
    EngineTest::WritePicture(CPaletteGraphics::kVertexColours, 4, 4);
    // The first section asks for shades before it has a picture and for a remap to a record not
    // yet read, so neither takes effect. The second has the picture first and gets its shades, and
    // the third can remap to it.
    EngineTest::WriteDataFile(
        CPaletteGraphics::kFile,
        "[GfxPalette256]\neditname = \"early shade\"\ngfxpreshade\ngfxfile = "
        "\"data\\engine2d\\bin\\palettes\\grey.pcx\"\n"
        "gfxremaptopreshaded = \"later\"\n"
        "[GfxPalette256]\neditname = \"Later\"\ngfxfile = "
        "\"data\\engine2d\\bin\\palettes\\grey.pcx\"\ngfxpreshade\n"
        "[GfxPalette256]\neditname = \"remapped\"\ngfxfile = \"data\\engine2d\\bin\\palettes\\grey.pcx\"\n"
        "gfxremaptopreshaded = \"LATER\"\n"
        "[GfxPalette16]\neditname = \"range16\"\ngfxcolorrange = \"later\", 16\n"
        "[GfxPalette16]\neditname = \"unknown\"\ngfxcolorrange = \"nowhere\", 3\n"
        "[GfxPalette16]\neditname = \"fine\"\ngfxcolorrange = \"later\", 15\n");
    CPaletteGraphics palettes;
    ASSERT_EQ(palettes.GetPalette256Count(), 3);
    const SGfxPalette256* early = palettes.GetPalette256(0);
    EXPECT_FALSE(early->HasShades());
    EXPECT_EQ(early->remap, nullptr); // names a later record
    // Without shades the palette itself stands in for every brightness.
    EXPECT_EQ(early->GetShadePalette(40), early->palette.get());
    const SGfxPalette256* later = palettes.GetPalette256(1);
    ASSERT_TRUE(later->HasShades());
    // The grey picture's palette has red equal to the index. Brightness 128 leaves 200 as it is,
    // while 0 takes the darkest shade: 160 / 16 = 10.
    EXPECT_EQ((*later->GetShadePalette(128))[200].red, 200);
    EXPECT_EQ((*later->GetShadePalette(0))[160].red, 10); // factor 1/16
    EXPECT_EQ(palettes.GetPalette256(2)->remapTarget, later);
    // Ranges go up to 15; 16 falls back to 0, but the link to the palette is kept.
    EXPECT_EQ(palettes.GetPalette16(0)->range, 0);
    EXPECT_EQ(palettes.GetPalette16(0)->paletteIndex, 1);
    EXPECT_EQ(palettes.GetPalette16(1)->paletteIndex, -1);
    EXPECT_EQ(palettes.GetPalette16(2)->range, 15);
    EXPECT_EQ(palettes.FindPalette16("FINE"), 2);
    EXPECT_EQ(palettes.GetFishesIndex(), -1);
    EXPECT_EQ(palettes.GetPalette256(3), nullptr);
    EXPECT_EQ(palettes.GetPalette(-1), nullptr);
}

TEST_F(DataFileTest, WithoutPalettesIniTheTablesStayEmptyAndNothingIsReported)
{
    CPaletteGraphics palettes;
    EXPECT_EQ(palettes.GetPalette256Count(), 0);
    EXPECT_EQ(palettes.GetPalette16Count(), 0);
    EXPECT_EQ(palettes.GetBlackPalette(), nullptr);
    EXPECT_EQ(palettes.FindPalette256("fishes"), -1);
    EXPECT_TRUE(m_reports.Warnings().empty());
}

// A gfxfile that is missing, a folder or not a picture is reported with the data file and the
// picture's name, and that palette is left out; the sections after it are read as usual.
TEST_F(DataFileTest, PalettePicturesThatCannotBeReadAreReportedAndLeftOut)
{
    EngineTest::WritePicture("data\\p\\grey.pcx", 4, 4);
    EngineTest::WritePicture(CPaletteGraphics::kVertexColours, 4, 4);
    EngineTest::WriteDataFile("data/p/text.pcx", "not a picture");
    std::filesystem::create_directories("data/p/folder.pcx");
    EngineTest::WriteDataFile(CPaletteGraphics::kFile,
                              "[GfxPalette256]\neditname = \"missing\"\ngfxfile = \"data\\p\\none.pcx\"\n"
                              "[GfxPalette256]\neditname = \"text\"\ngfxfile = \"data\\p\\text.pcx\"\n"
                              "[GfxPalette256]\neditname = \"folder\"\ngfxfile = \"data\\p\\folder.pcx\"\n"
                              "[GfxPalette256]\neditname = \"grey\"\ngfxfile = \"data\\p\\grey.pcx\"\n");
    CPaletteGraphics palettes;
    // A palette left out still keeps its record, so the indices of the sections after it do not
    // shift; only its palette pointer is null.
    ASSERT_EQ(palettes.GetPalette256Count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(palettes.GetPalette256(i)->palette, nullptr) << i;
    EXPECT_NE(palettes.GetPalette256(3)->palette, nullptr);
    ASSERT_EQ(m_reports.Warnings().size(), 3u);
    for (const char* name : {"none.pcx", "text.pcx", "folder.pcx"})
    {
        bool named = false;
        // The order of the warnings does not matter, but one and the same warning must name both
        // the picture and the data file.
        for (const std::string& warning : m_reports.Warnings())
            named |= warning.find(name) != std::string::npos && warning.find("palettes.ini") != std::string::npos;
        EXPECT_TRUE(named) << name;
    }
}
