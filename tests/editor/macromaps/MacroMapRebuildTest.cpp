// A game made anew from a snapshot of itself: heights, roads and patterns come back at the
// origin, the size may change, the players may be reset, and the map keeps its guid when the
// display grid rebuilds it.
#include "editor/macromaps/MacroMapRebuild.h"

#include "editor/macromaps/LogicMacroMapWorld.h"
#include "editor/macromaps/MacroMap.h"
#include "engine/Engine2D.h"
#include "engine/display/DisplayGrid.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace NJ7Editor;
using namespace NJ7Logic;

namespace
{

void DrawSomething()
{
    CMapChangeBatch::Begin();
    CLogicMap::SetCellHeight(CMapPos(5, 5), 40);
    CLogicMap::SetCellHeight(CMapPos(9, 8), 12);
    CLogicMap::SetCellPattern(CMapPos(6, 6), false, 3);
    CLogicMap::SetRoad(CMapPos(12, 10), true);
    CMapChangeBatch::End();
}

void ExpectSomething()
{
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(5, 5)).height, 40);
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(9, 8)).height, 12);
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(6, 6)).patternB, 3);
    EXPECT_TRUE(CLogicMap::GetNode(CMapPos(12, 10)).marks & kMarkRoad);
}

} // namespace

TEST(MacroMapRebuildTest, ASnapshotRecreatesTheGameAtItsOwnOrAnotherSize)
{
    CGame game;
    CMinimalDisplayGrid grid;
    game.CreateGame(20, 20, false, nullptr);
    DrawSomething();
    RebuildMapFromMacroSnapshot(0, 0);
    EXPECT_EQ(g_MapGridSizes.cellWidth, 20);
    EXPECT_EQ(g_MapGridSizes.cellHeight, 20);
    ExpectSomething();
    // A larger game keeps what stood at the origin.
    RebuildMapFromMacroSnapshot(30, 24);
    EXPECT_EQ(g_MapGridSizes.cellWidth, 30);
    EXPECT_EQ(g_MapGridSizes.cellHeight, 24);
    ExpectSomething();

    // An empty macro map, or a size of 0 with an empty one, changes nothing.
    CMacroMap empty;
    RecreateGameFromMacroMap(empty, false, 10, 10, false);
    EXPECT_EQ(g_MapGridSizes.cellWidth, 30);

    // Reset players are all present.
    CLogicMacroMapWorld world;
    CMacroMap stamp;
    stamp.Capture(world, "", true, 0, 0, 30, 24, false, false);
    RecreateGameFromMacroMap(stamp, false, 0, 0, true);
    EXPECT_EQ(g_MapGridSizes.cellWidth, 30);
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    for (int p = 0; p < kPlayerSlots; ++p)
        EXPECT_EQ(players->GetPlayer(p)->present, 1) << p;
}

TEST(MacroMapRebuildTest, TheDisplayGridsRebuildKeepsTheMapGuidAndNeedsTheHook)
{
    CGame game;
    CMinimalDisplayGrid grid;
    game.CreateGame(20, 20, false, nullptr);
    DrawSomething();
    uint8_t guid[16];
    for (int i = 0; i < 16; ++i)
        guid[i] = uint8_t(i * 7 + 1);
    std::copy(std::begin(guid), std::end(guid), g_GameState.identity.guid);
    // Without the editor's macro maps nothing happens.
    NJ7Engine::SetEditorManagerHooks({});
    NJ7Engine::CEngineMap::RebuildMapFromSnapshot(24, 24);
    EXPECT_EQ(g_MapGridSizes.cellWidth, 20);
    NJ7Engine::SetEditorManagerHooks({nullptr, nullptr, &RebuildMapFromMacroSnapshot});
    NJ7Engine::CEngineMap::RebuildMapFromSnapshot(24, 24);
    NJ7Engine::SetEditorManagerHooks({});
    EXPECT_EQ(g_MapGridSizes.cellWidth, 24);
    ExpectSomething();
    EXPECT_TRUE(std::equal(std::begin(guid), std::end(guid), g_GameState.identity.guid));
    EXPECT_EQ(CMapChangeBatch::GetDepth(), 0);
}
