// Macro maps over the running game: a stamp captured from one game and pasted into a game of
// another size gives its heights, roads, patterns, landscapes and creatures at the new origin.
#include "editor/macromaps/LogicMacroMapWorld.h"
#include "editor/macromaps/MacroMap.h"

#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <gtest/gtest.h>

using namespace NJ7Editor;
using namespace NJ7Logic;

namespace
{

constexpr int kLand = 1;
constexpr int kTreeType = 5;

// Both games get the same ground: type kLand with its walking, building and growing flags set, on
// both triangles of every cell. The fill follows CreateGame because cellCount belongs to the map
// just created. Tree type kTreeType is allowed on that land, with a maximum valency of 10, above
// the amount of 6 that the test places.
void PrepareGame(CGame& game, int w, int h)
{
    game.CreateGame(w, h, false, nullptr);
    STrianglePatternTypeData& land = g_pTrianglePatternTypes[kLand];
    land.island = land.humanCanWalkOn = land.houseCanBeBuildOn = land.bioCanGrowOn = land.bioCanPlantOn = 1;
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i].patternA = g_LogicMapData.cells[i].patternB = kLand;
    g_pLandscapeTypes[kTreeType].allowedOnLand = 1;
    g_pLandscapeTypes[kTreeType].maximumValency = 10;
}

} // namespace

TEST(LogicMacroMapWorldTest, CaptureFromOneGamePasteIntoAnother)
{
    CMinimalLandscapeGfxTable gfx;
    const int tree = gfx.AddRecord(kTreeType, 8);
    // The tree's blocking area is one span of length 1 at offset (0, 0), so only its own node is
    // blocked. The bounds are computed after the span is filled in.
    auto* block = new CMapArea(1);
    block->Span(0).dx = 0;
    block->Span(0).dy = 0;
    block->Span(0).length = 1;
    block->ComputeBounds();
    gfx.AddArea(tree, MA_Block, 0, block);
    CLogicMacroMapWorld world;
    // The world and the stamp are declared outside the block because both outlive the first game.
    // The stamp has to hold copies of what it captured, and the same world object then works on
    // the second game.
    CMacroMap stamp;
    {
        CGame game;
        CMinimalDisplayGrid grid; // follows the game's map
        PrepareGame(game, 20, 20);
        CMapChangeBatch::Begin();
        CLogicMap::SetCellHeight(CMapPos(5, 5), 40);
        CLogicMap::SetCellHeight(CMapPos(8, 7), 12);
        CLogicMap::SetCellPattern(CMapPos(6, 6), false, 3);
        CLogicMap::SetRoad(CMapPos(12, 10), true);
        CMapChangeBatch::End();
        world.PlaceLandscape(CMapPos(10, 12), tree, 6, false, -1);
        world.SetCellVertexColor(CMapPos(7, 9), 5);
        // Transition 2 in slot 1 of triangle A reads back as byte 2 * 6 + 0 = 12, the index times
        // six plus the variant.
        world.SetCellTransition(CMapPos(9, 9), 2, 1, true);
        world.AddFish(CMapPos(14, 14), 20, 7);
        ASSERT_EQ(GetNodeLandscapeGfx(CMapPos(10, 12)), tree);
        stamp.Capture(world, "captured", true, 4, 4, 12, 12, false, false);
    }
    ASSERT_TRUE(stamp.IsInUse());
    EXPECT_EQ(stamp.heights.size(), 2u);
    EXPECT_EQ(stamp.landscapes.size(), 1u);
    EXPECT_EQ(stamp.landscapes[0].amount, 6);

    CGame game;
    CMinimalDisplayGrid grid;
    PrepareGame(game, 30, 26);
    // The origin moves from cell (4, 4) to (10, 8), an even row, so no row is shifted sideways.
    // The height at (5, 5) goes to (11, 9), and the tree at node (10, 12) moves by (12, 8) to (22,
    // 20).
    const CMapPos t(10, 8);
    stamp.PastePatterns(world, t);
    stamp.PasteTransitions(world, t);
    stamp.PasteHeights(world, t, 0);
    stamp.PasteVertexColors(world, t);
    stamp.PasteRoadNodes(world, t);
    stamp.PasteLandscapes(world, t);
    stamp.PasteFishSwarms(world, t);
    // Cells move by (t - (4, 4)), nodes by twice that.
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(11, 9)).height, 40);
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(14, 11)).height, 12);
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(12, 10)).patternB, 3);
    EXPECT_EQ(world.GetVertexColor(CMapPos(13, 13)), 5);
    EXPECT_EQ(world.GetTransitionByte(CMapPos(15, 13), 1, true), 12);
    EXPECT_TRUE(world.IsRoad(CMapPos(24, 18)));
    EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(22, 20)), tree);
    int amount = 0, owner = 0;
    ASSERT_TRUE(world.GetLandscapeObject(CMapPos(22, 20), amount, owner));
    EXPECT_EQ(amount, 6);
    EXPECT_EQ(owner, -1);
    int swarms = 0;
    // Counts only swarms that match both position and amount, so a swarm pasted twice fails the
    // test as well.
    world.ForEachFishSwarm([&](const CMapPos& p, int a) { swarms += p == CMapPos(26, 22) && a == 20; });
    EXPECT_EQ(swarms, 1);
}
