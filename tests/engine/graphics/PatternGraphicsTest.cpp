/*
 * Checks edit groups, ground patterns with their textures, and the transitions between patterns.
 * The tables build on each other: patterns enter their textures in the texture list and their
 * groups in a shared group table, and the point types of the transitions refer to those groups by
 * index. The tests therefore create the texture list first, then the patterns, then the
 * transitions.
 */
#include "DataFiles.h"

#include "base/raster/PictureWriter.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/graphics/PatternTransitions.h"

#include <string>

using namespace NJ7Engine;
using EngineTest::DataFileTest;

TEST(EditGroupTable, FindsAddsAndNamesGroups)
{
    CEditGroupTable table;
    EXPECT_EQ(table.FindOrAdd("Land"), 0);
    EXPECT_EQ(table.FindOrAdd("land"), 0);
    // "Land" already holds index 0, so the loop starts at 1 and fills the table exactly; the next
    // new name must be refused and not stored.
    for (int i = 1; i < CEditGroupTable::kCapacity; ++i)
        EXPECT_EQ(table.FindOrAdd(("g" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(table.FindOrAdd("one too many"), -1);
    EXPECT_EQ(table.Find("one too many"), -1);
    EXPECT_STREQ(table.GetName(-1), "<invalid group id>");
    EXPECT_STREQ(table.GetName(CEditGroupTable::kCapacity), "<invalid group id>");
    EXPECT_STREQ(table.GetName(0), "Land");
}

TEST_F(DataFileTest, PatternsShareTexturesAndKeepThreeGroups)
{
    EngineTest::WritePicture("data\\tex\\grass.pcx", 256, 256);
    EngineTest::WritePicture("data\\tex\\narrow.pcx", 128, 256);
    EngineTest::WritePicture("data\\tex\\short.pcx", 256, 64);
    Grundbau::CBitmap deep(256, 256, Grundbau::GB_PIXEL_32);
    // The size is right here, so the 24-bit depth alone is what gets this picture refused.
    ASSERT_TRUE(Grundbau::GB_Picture_WriteBMP24("data/tex/deep.bmp", deep));
    EngineTest::WriteDataFile(
        CPatternGraphics::kFile,
        "[GfxPattern]\neditname = \"a\"\neditgroups = \"g1\", \"g2\", \"g3\", \"g4\"\nlogictype = 4\n"
        "gfxtexture = \"data\\tex\\grass.pcx\"\ngfxcoordsa = 1, 2, 3, 4, 5, 6\n"
        "[GfxPattern]\neditname = \"border\"\ngfxtexture = \"DATA\\TEX\\GRASS.PCX\"\n"
        "[GfxPattern]\neditname = \"narrow\"\ngfxtexture = \"data\\tex\\narrow.pcx\"\n"
        "[GfxPattern]\neditname = \"short\"\ngfxtexture = \"data\\tex\\short.pcx\"\n"
        "[GfxPattern]\neditname = \"deep\"\ngfxtexture = \"data\\tex\\deep.bmp\"\n"
        "[GfxPattern]\neditname = \"missing\"\ngfxtexture = \"data\\tex\\none.pcx\"\n");
    CPatternTextureList textures;
    CPatternGraphics patterns;
    ASSERT_EQ(patterns.GetCount(), 6);
    const SGfxPattern* a = patterns.GetPattern(0);
    // The fourth group is dropped before it reaches the group table, which is why the table also
    // holds 3.
    EXPECT_EQ(a->groupCount, 3);
    EXPECT_EQ(patterns.GetGroupCount(), 3);
    EXPECT_EQ(a->logicType, 4);
    EXPECT_EQ(a->mapping.coordsA[5], 6);
    EXPECT_EQ(a->mapping.texture, 0);
    // The path differs only in case, so the texture is shared and the list still holds one entry.
    EXPECT_EQ(patterns.GetPattern(1)->mapping.texture, 0);
    EXPECT_EQ(textures.GetCount(), 1);
    // Textures the rasteriser cannot read are refused, each with a report; a missing one silently.
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(patterns.GetPattern(i)->mapping.texture, -1) << i;
    // Narrow, short and deep are reported; the fourth refused pattern names a missing file and
    // adds no warning.
    EXPECT_EQ(m_reports.Warnings().size(), 3u);
    EXPECT_EQ(patterns.GetBorderPattern(), 1);
    EXPECT_EQ(patterns.GetRoadOverlayPattern(), -1);
}

namespace
{
// Builds a transitions file with count sections, the first under the overlay's name. The point
// type names one group that exists and one that does not; without it the sections refer to an
// unknown "land".
std::string Transitions(int count, bool withPointType)
{
    std::string text =
        withPointType ? "[pointtype]\nname = \"land\"\npatterngroup = \"g1\"\npatterngroup = \"nope\"\n" : "";
    for (int i = 0; i < count; ++i)
        text += "[transition]\nname = \"" + std::string(i == 0 ? "overlay road 1" : "t" + std::to_string(i)) +
                "\"\npointtype = \"land\"\n" + std::string(7, ' ') + "\ngfxcoordsa = 1, 1, 1, 1, 1, 1\n";
    return text;
}
} // namespace

TEST_F(DataFileTest, TransitionsNeedPointTypesAndAtMost42Sections)
{
    EngineTest::WriteDataFile(CPatternGraphics::kFile, "[GfxPattern]\neditname = \"a\"\neditgroups = \"g1\"\n");
    CPatternTextureList textures;
    CPatternGraphics patterns;
    struct SCase
    {
        int sections;
        bool pointType;
        int loaded;
    };
    // One section too many refuses the whole file: 43 gives 0, not the first 42. Without the point
    // type no section loads either. The pattern data stays the same while the transitions file is
    // rewritten in each round.
    for (const SCase& c : {SCase{42, true, 42}, SCase{43, true, 0}, SCase{5, false, 0}})
    {
        EngineTest::WriteDataFile(CPatternTransitions::kFile, Transitions(c.sections, c.pointType));
        CPatternTransitions transitions;
        EXPECT_EQ(transitions.GetCount(), c.loaded) << c.sections;
        EXPECT_EQ(transitions.GetRoadOverlay(1), c.loaded ? 0 : -1);
        EXPECT_EQ(transitions.GetHouseOverlay(2), -1);
        if (c.loaded)
        {
            // The unknown group "nope" keeps its place as -1 and is counted, so code that walks
            // the groups meets invalid indices.
            EXPECT_EQ(transitions.GetPointType(0)->groupCount, 2);
            EXPECT_EQ(transitions.GetPointType(0)->groups[0], 0);
            EXPECT_EQ(transitions.GetPointType(0)->groups[1], -1);
            EXPECT_EQ(transitions.GetTransition(3)->pointType, 0);
            EXPECT_EQ(transitions.GetTransition(3)->alphaTexture, -1);
        }
    }
}
