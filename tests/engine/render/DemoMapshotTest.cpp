// The larger demo map's whole-map picture at 25 %, drawn with the render fixture's graphics from
// the display grid the demo generator stored with the map: its patterns, brightness,
// transitions, road variants and overlay marks as the engine's grid computed them, each graphic
// found by its stored name among the fixture's.
#include "EngineFixture.h"
#include "GoldenFiles.h"
#include "MapFixture.h"
#include "RasterFixture.h"
#include "TestSupport.h"

#include "base/raster/PictureWriter.h"
#include "engine/render/Mapshot.h"
#include "logic/Game.h"
#include "logic/map/DisplayGridChunks.h"
#include "logic/map/LogicMap.h"
#include "logic/store/MapPersistence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace NJ7Engine;
using namespace RenderTest;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

class DemoMapshotTest : public CRasterFixture
{
};

// Translates the stored grid into the fixture's pattern and transition indices, checks that it
// holds enough variety to be worth drawing, then renders it to a scratch file and compares that
// byte for byte with the golden picture.
TEST_F(DemoMapshotTest, TheLargerDemoMapAtAQuarter)
{
    EngineTest::CDemoRoot root;
    NJ7Logic::CGame game;
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo02", false, false));
    const int w = NJ7Logic::g_MapGridSizes.cellWidth, h = NJ7Logic::g_MapGridSizes.cellHeight;
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    const NJ7Logic::CDisplayGridChunks* stored = NJ7Logic::CDisplayGridChunks::GetInstance();
    ASSERT_NE(stored, nullptr);
    const NJ7Logic::CDisplayGridChunks::SArrays& arrays = stored->GetArrays();
    const size_t cellCount = size_t(w) * size_t(h);
    ASSERT_EQ(arrays.patternA.size(), cellCount);
    // Nodes are twice as dense as cells in each direction: 4096 cells, 16384 nodes.
    ASSERT_EQ(arrays.nodeFlags.size(), cellCount * 4);
    // The demo data's graphics by name onto the fixture's.
    auto patternOf = [&](int stored)
    {
        // An index outside the name list gives an empty name, which matches no row below and so
        // ends as the border pattern. The parameter hides the outer pointer of the same name.
        const std::string name =
            stored >= 0 && size_t(stored) < arrays.patternNames.size() ? arrays.patternNames[size_t(stored)] : "";
        // Several names share one index, since the fixture has fewer graphics than the demo data:
        // rock and mountain both become 4.
        const std::pair<const char*, int> table[] = {{"meadow", 1},
                                                     {"island grass", 1},
                                                     {"forest floor", 2},
                                                     {"field soil", 3},
                                                     {"rock", 4},
                                                     {"mountain", 4},
                                                     {"sand", 5},
                                                     {"shallow water", 6},
                                                     {"deep water", 6},
                                                     {"overlay road", kRoadPattern},
                                                     {"overlay house", kHousePattern}};
        for (const auto& [known, index] : table)
            if (name == known)
                return uint16_t(index);
        // Both returns are cast because a lambda without a declared return type needs the same
        // type from each.
        return uint16_t(kBorderPattern);
    };
    auto transitionOf = [&](uint8_t byte)
    {
        // The no-transition mark is tested before the division, as it is not a packed value. A
        // name index past the list also counts as no transition.
        if (byte == kNoTransition || size_t(byte / 6) >= arrays.transitionNames.size())
            return kNoTransition;
        // A byte packs name index * 6 + variant: 14 is name 2, variant 2. Only the name index is
        // translated and the variant is carried over, so 14 becomes kWaterTransition * 6 + 2 if
        // name 2 is the water shore.
        const std::string& name = arrays.transitionNames[size_t(byte / 6)];
        const int index = name == "water shore" ? kWaterTransition : name == "meadow over sand" ? kLandTransition : -1;
        return index < 0 ? kNoTransition : uint8_t(index * 6 + byte % 6);
    };
    std::vector<SEngineMapCell> cells(cellCount);
    for (size_t i = 0; i < cellCount; ++i)
    {
        SEngineMapCell& c = cells[i];
        c.patternA = patternOf(arrays.patternA[i]);
        c.patternB = patternOf(arrays.patternB[i]);
        c.brightness = arrays.brightness[i];
        c.vertexColour = arrays.vertexColour[i];
        c.overlayMask = arrays.overlay[i];
        // The stored arrays run A0, B0, A1, B1, so the second one belongs to pattern B and not to
        // A's second transition.
        c.transitionA0 = transitionOf(arrays.transitions[0][i]);
        c.transitionB0 = transitionOf(arrays.transitions[1][i]);
        c.transitionA1 = transitionOf(arrays.transitions[2][i]);
        c.transitionB1 = transitionOf(arrays.transitions[3][i]);
    }
    // Only the flags are filled in from the map; the first member stays -1 in every node.
    std::vector<SEngineMapNode> nodes(cellCount * 4, SEngineMapNode{-1, 0});
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i].flags = arrays.nodeFlags[i];
    // The map holds every kind of display data the picture is to show.
    EXPECT_GT(std::count_if(cells.begin(), cells.end(), [](const SEngineMapCell& c) { return c.brightness != 0; }),
              3000);
    // These minimums guard the golden comparison: a map that lost its transitions or node marks
    // would otherwise still give a picture, and an updated golden would hide the loss.
    EXPECT_GT(std::count_if(cells.begin(), cells.end(),
                            [](const SEngineMapCell& c) { return c.transitionA0 != kNoTransition; }),
              20);
    EXPECT_GT(std::count_if(nodes.begin(), nodes.end(), [](const SEngineMapNode& n) { return (n.flags & 0x0C) != 0; }),
              50);
    // The grounds of the village's eight houses.
    EXPECT_GT(std::count_if(nodes.begin(), nodes.end(), [](const SEngineMapNode& n) { return (n.flags & 0x30) != 0; }),
              40);
    // The display only points into the two vectors, so they must stay alive and unresized until
    // the picture is rendered.
    SMapDisplay display;
    display.cellWidth = w;
    display.cellHeight = h;
    display.cells = cells.data();
    display.nodes = nodes.data();
    CFixtureGraphics graphics;

    const std::string path = TestSupport::ScratchFile("demo02.bmp");
    ASSERT_TRUE(RenderMapshot(path.c_str(), 25, display, graphics.graphics));
    const std::string picture = ReadAll(path);
    // 54 bytes are the BMP file and info headers (14 + 40), followed by 608 rows for a picture
    // 1088 pixels wide.
    ASSERT_EQ(picture.size(), size_t(54 + CBmpStripWriter::RowBytes(1088) * 608));
    const std::string golden = GoldenPath("demo02_25.bmp");
    // With UPDATE_GOLDEN set, the new picture replaces the golden one first, so the comparison
    // below then passes if the write worked.
    if (std::getenv("UPDATE_GOLDEN"))
        TestSupport::WriteNativeFile(golden, picture);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files. A golden file
    // that cannot be opened reads as empty and fails here.
    EXPECT_TRUE(ReadAll(golden) == picture) << "the picture differs from " << golden;
}
