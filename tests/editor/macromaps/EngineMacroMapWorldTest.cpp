// Macro maps over the running game and the demo engine: a stamp captured from one game and pasted
// into a game of another size brings every layer (display patterns, transitions, vertex colours,
// landscapes, heights, roads, houses, humans, animals, fish) to the new origin; the world's reads
// stop at the grid's edges.
#include "MacroMapLayers.h"

#include "editor/macromaps/EngineMacroMapWorld.h"
#include "editor/macromaps/MacroMap.h"
#include "editor/macromaps/MacroMapRebuild.h"

using namespace EditTest;
using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

using EngineMacroMapWorldTest = MacroMapWorldTest;

} // namespace

TEST_F(EngineMacroMapWorldTest, CaptureFromOneGamePasteIntoAnotherOfAnotherSize)
{
    DrawMap();
    // The window leaves out the stamp's outermost cells, whose transitions and shading depend on
    // what lies around the stamp.
    const TMapLayers source = ReadMapLayers({3, 3, 26, 22}, false);
    ExpectEveryLayerUsed(source);
    CEngineMacroMapWorld world;
    CMacroMap stamp;
    stamp.Capture(world, "captured", true, 1, 1, 30, 26, false, false); // (2, 2)..(30, 26)
    ASSERT_TRUE(stamp.IsInUse());
    EXPECT_EQ(stamp.GetWidth(), 28);
    EXPECT_EQ(stamp.GetHeight(), 24);
    EXPECT_EQ(stamp.houses.size(), 2u);

    NewMeadowGame(44, 36);
    SetupTwoPlayers();
    // An even target row keeps the rows' parity: cells move by (6, 4), nodes by (12, 8).
    PasteWholeMacroMap(stamp, world, CMapPos(8, 6));
    ExpectSameMapLayers(source, ReadMapLayers({9, 7, 26, 22}, false));
}

TEST_F(EngineMacroMapWorldTest, ReadsOffTheGridGiveNothingAndAHouseOfNoGraphicsRemovesTheHouse)
{
    DrawMap();
    CEngineMacroMapWorld world;
    EXPECT_EQ(world.GetCellWidth(), kW);
    EXPECT_EQ(world.GetCellHeight(), kH);
    for (const CMapPos& cell : {CMapPos(-1, 5), CMapPos(kW, 5), CMapPos(5, -1), CMapPos(5, kH)})
    {
        EXPECT_EQ(world.GetDisplayPattern(cell, true), 0);
        EXPECT_EQ(world.GetLogicPattern(cell, false), 0);
        EXPECT_EQ(world.GetTransitionByte(cell, 0, true), NJ7Engine::kNoTransition);
        EXPECT_EQ(world.GetVertexColor(cell), 0);
        EXPECT_EQ(world.GetHeight(cell), 0);
    }
    for (const CMapPos& node : {CMapPos(-1, 5), CMapPos(2 * kW, 5), CMapPos(5, -1), CMapPos(5, 2 * kH)})
    {
        int amount = 0, owner = 0;
        EXPECT_EQ(world.GetNodeLandscapeGfx(node), -1);
        EXPECT_FALSE(world.GetLandscapeObject(node, amount, owner));
        EXPECT_FALSE(world.IsRoad(node));
    }
    // A shore cell: its slots 0 and 1 read, no third.
    CMapPos shore(-1, -1);
    for (int y = 0; y < kH && shore.x < 0; ++y)
        for (int x = 0; x < kW && shore.x < 0; ++x)
            if (NJ7Engine::GetCellTransitionInfo(CMapPos(x, y), 1, true) >= 0)
                shore = CMapPos(x, y);
    ASSERT_GE(shore.x, 0);
    EXPECT_NE(world.GetTransitionByte(shore, 1, true), NJ7Engine::kNoTransition);
    EXPECT_EQ(world.GetTransitionByte(shore, 1, true) / 6, NJ7Engine::GetCellTransitionInfo(shore, 1, true));
    EXPECT_EQ(world.GetTransitionByte(shore, 2, true), NJ7Engine::kNoTransition);
    EXPECT_EQ(world.GetTransitionByte(shore, -1, true), NJ7Engine::kNoTransition);

    int houses = 0;
    world.ForEachHouse([&](const SMacroHouse&) { ++houses; });
    EXPECT_EQ(houses, 2);
    NJ7Logic::CMapChangeBatch::Begin();
    world.SetHouseAt(0, -1, 0, kHutNode, false);
    NJ7Logic::CMapChangeBatch::End();
    houses = 0;
    world.ForEachHouse(
        [&](const SMacroHouse& house)
        {
            ++houses;
            EXPECT_EQ(house.position, kHeadquartersNode);
            EXPECT_TRUE(house.finished);
        });
    EXPECT_EQ(houses, 1);
}

TEST_F(EngineMacroMapWorldTest, PatternsTransitionsAndLandscapesAreWrittenInsideABatchOnly)
{
    DrawMap();
    CEngineMacroMapWorld world;
    const CMapPos cell(24, 8), node(50, 26);
    const int sand = Pattern("sand"), oak = Landscape("oak");
    ASSERT_EQ(world.GetDisplayPattern(cell, true), Pattern("meadow"));
    ASSERT_EQ(world.GetNodeLandscapeGfx(node), -1);
    // A shore cell whose second layer is free.
    CMapPos shore(-1, -1);
    for (int y = 0; y < kH && shore.x < 0; ++y)
        for (int x = 0; x < kW && shore.x < 0; ++x)
            if (world.GetTransitionByte(CMapPos(x, y), 0, false) != NJ7Engine::kNoTransition &&
                world.GetTransitionByte(CMapPos(x, y), 1, false) == NJ7Engine::kNoTransition)
                shore = CMapPos(x, y);
    ASSERT_GE(shore.x, 0);
    const int shoreByte = world.GetTransitionByte(shore, 0, false);
    auto write = [&]
    {
        world.SetCellPattern(cell, true, sand);
        world.PlaceLandscape(node, oak, 4, false, -1);
        world.SetCellTransition(shore, shoreByte / 6, 1, false);
    };
    write();
    EXPECT_EQ(world.GetDisplayPattern(cell, true), Pattern("meadow"));
    EXPECT_EQ(world.GetNodeLandscapeGfx(node), -1);
    EXPECT_EQ(world.GetTransitionByte(shore, 1, false), NJ7Engine::kNoTransition);
    Batch(write);
    EXPECT_EQ(world.GetDisplayPattern(cell, true), sand);
    EXPECT_EQ(world.GetLogicPattern(cell, true), NJ7Engine::GetPatternGfxRecord(sand)->logicType);
    EXPECT_EQ(world.GetNodeLandscapeGfx(node), oak);
    int amount = 0, owner = 0;
    ASSERT_TRUE(world.GetLandscapeObject(node, amount, owner));
    EXPECT_EQ(amount, 4);
    EXPECT_EQ(owner, -1);
    // The same transition over the same ground takes the same variant.
    EXPECT_EQ(world.GetTransitionByte(shore, 1, false), shoreByte);
    // A transition of no index clears nothing.
    Batch([&] { world.SetCellTransition(shore, -1, 1, false); });
    EXPECT_EQ(world.GetTransitionByte(shore, 1, false), shoreByte);
}
