// The larger demo map's whole-map picture at 25 %, drawn with the render fixture's graphics over
// a display grid taken from the saved logic map: each logic pattern shown by a pattern of its
// own, the brightness from the slopes, the roads as road overlays.
#include "EngineFixture.h"
#include "GoldenFiles.h"
#include "MapFixture.h"
#include "RasterFixture.h"
#include "TestSupport.h"

#include "base/raster/PictureWriter.h"
#include "engine/render/Mapshot.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/store/MapPersistence.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace NJ7Engine;
using namespace RenderTest;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

class DemoMapshotTest : public CRasterFixture
{
};

TEST_F(DemoMapshotTest, TheLargerDemoMapAtAQuarter)
{
    EngineTest::CDemoRoot root;
    NJ7Logic::CGame game;
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo02", false, false));
    const int w = NJ7Logic::g_MapGridSizes.cellWidth, h = NJ7Logic::g_MapGridSizes.cellHeight;
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    std::vector<SEngineMapCell> cells(size_t(w) * size_t(h));
    std::vector<SEngineMapNode> nodes(size_t(w) * size_t(h) * 4, SEngineMapNode{-1, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const NJ7Logic::SLogicMapCell& logic = CLogicMap::GetCell(CMapPos(x, y));
            SEngineMapCell& c = cells[size_t(y) * size_t(w) + size_t(x)];
            c.transitionA0 = c.transitionA1 = c.transitionB0 = c.transitionB1 = kNoTransition;
            const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            // The demo data's patterns (meadow, forest floor, field soil, rock, mountain, sand,
            // shallow and deep water, island grass, map border) onto the fixture's.
            auto shown = [](int type)
            {
                const int table[11] = {kBorderPattern, 1, 2, 3, 4, 4, 5, 6, 6, 1, kBorderPattern};
                return type >= 0 && type <= 10 ? table[type] : kBorderPattern;
            };
            c.patternA = uint16_t(shown(logic.patternA));
            c.patternB = uint16_t(shown(logic.patternB));
            c.brightness =
                border ? 0 : uint8_t(std::clamp(127 + 2 * (GetCellHeightXY(x, y) - GetCellHeightXY(x, y + 1)), 4, 255));
            c.overlayMask = 3;
            // Where the pattern changes towards the row below, a transition blends: water on the
            // coasts and banks, land elsewhere.
            const NJ7Logic::SLogicMapCell* next = CLogicMap::GetCellChecked(CMapPos(x, y + 1));
            const int below = next ? next->patternA : logic.patternA;
            if (!border && below != logic.patternA)
            {
                const bool water = shown(below) == 6 || shown(logic.patternA) == 6;
                c.transitionA0 = uint8_t((water ? kWaterTransition : kLandTransition) * 6 + (x % 6));
            }
        }
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            if (CLogicMap::GetNode(CMapPos(x, y)).marks & NJ7Logic::kMarkRoad)
                nodes[size_t(y) * size_t(2 * w) + size_t(x)].flags = (x % 3) ? 0x04 : 0x08;
    SMapDisplay display;
    display.cellWidth = w;
    display.cellHeight = h;
    display.cells = cells.data();
    display.nodes = nodes.data();
    CFixtureGraphics graphics;

    const std::string path = TestSupport::ScratchFile("demo02.bmp");
    ASSERT_TRUE(RenderMapshot(path.c_str(), 25, display, graphics.graphics));
    const std::string picture = ReadAll(path);
    ASSERT_EQ(picture.size(), size_t(54 + CBmpStripWriter::RowBytes(1088) * 608));
    const std::string golden = GoldenPath("demo02_25.bmp");
    if (std::getenv("UPDATE_GOLDEN"))
        TestSupport::WriteNativeFile(golden, picture);
    EXPECT_TRUE(ReadAll(golden) == picture) << "the picture differs from " << golden;
}
