// A map folder and a save game that hold something in every manager of the players and the map
// objects (player data, guide networks, fish swarms, wall and road plans, landscape timers) read
// back and write the same bytes again.
#include "base/core/SystemClock.h"
#include "logic/core/GameState.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LandscapeTimers.h"
#include "logic/players/PlayerData.h"
#include "logic/static/StaticData.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include "CreatureMap.h"
#include "MapDataFixture.h"
#include "store/SaveFiles.h"

#include <cstring>
#include <string>

using namespace NJ7Logic;
using namespace MapDataTest;

namespace
{

// Region number of the lake. FillLake raises the region count to at least 4, so that index 3
// counts as in use.
constexpr int kLake = 3;
constexpr int kTree = 5;

// Both clocks stand still, so two saves made at different moments can be compared byte for byte
// even where they store a time.
Grundbau::SLocalTime FixedTime() { return {2026, 12, 15, 18, 0, 0, 0}; }
uint32_t FixedMilliseconds() { return 7000; }

// The player lines of a map: four players, diplomacy, the misc flags, rights and items.
const char* const kPlayerLines = "[playerdata]\r\n"
                                 "player 0 1 1 0\r\n"
                                 "player 3 1 2 5\r\n"
                                 "player 4 2 7 0\r\n"
                                 "player 7 2 3 9\r\n"
                                 "diplomacy 3 4 3\r\n"
                                 "diplomacy 0 7 1\r\n"
                                 "[playermisc]\r\n"
                                 "relationhide 3 7\r\n"
                                 "relationhidedetails 0 4\r\n"
                                 "noseenfirstmessage 4 7\r\n"
                                 "playerneverdies 4\r\n"
                                 "[allowedthings]\r\n"
                                 "forbidgood 3 2 5\r\n"
                                 "forbidhouse 4 7 13\r\n"
                                 "forbidjob 0 1 12\r\n"
                                 "[specialitems]\r\n"
                                 "add 3 2 40\r\n"
                                 "add 7 5 -3\r\n";

// Puts a stopped clock under the map fixture and adds helpers that fill a lake and take the
// players' records or a written file as plain bytes to compare.
class FullDataRoundTrip : public MapDataFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so whatever that creates already reads the fixed clock.
        Grundbau::GB_System_SetLocalTimeSource(&FixedTime);
        Grundbau::GB_System_SetMillisecondSource(&FixedMilliseconds);
        MapDataFixture::SetUp();
    }
    void TearDown() override
    {
        // Null takes the fixed functions out again. Left in, they would stop the clock for the
        // tests that run later in the same process.
        Grundbau::GB_System_SetLocalTimeSource(nullptr);
        Grundbau::GB_System_SetMillisecondSource(nullptr);
    }

    // A lake of deep water in the middle of the map, with swarms of every kind of amount.
    static void FillLake()
    {
        // Only raises the count: a filled map may already use more regions than the lake needs.
        g_LogicMapData.regionCount = std::max(g_LogicMapData.regionCount, kLake + 1);
        g_LogicMapData.regions[kLake].kind = 2;
        for (int y = 14; y < 26; ++y)
            for (int x = 14; x < 30; ++x)
            {
                SLogicMapNode& node = CLogicMap::GetNode(CMapPos(x, y));
                node.region = kLake;
                // The clearance bits go in beside the region, since a swarm needs open deep water.
                // The four swarms below all stand inside x 14 to 29 and y 14 to 25.
                node.walkState |= kNodeClearanceMask;
            }
        CFishSwarmManager& fish = *CFishSwarmManager::GetInstance();
        // A failed ASSERT leaves only this helper, and the calling test runs on with fewer swarms.
        ASSERT_TRUE(fish.AddFish(CMapPos(16, 16), 50, 3));
        ASSERT_TRUE(fish.AddFish(CMapPos(24, 18), 12, 3));
        ASSERT_TRUE(fish.AddFish(CMapPos(20, 24), 1, 3));
        ASSERT_TRUE(fish.AddFish(CMapPos(28, 15), 7, 3));
        // Index 3 is the swarm added last, at (28, 15). It stays in the table with nothing in it,
        // so the count is still 4 after a load.
        fish.GetTable().swarms[3].amount = 0; // emptied, still in use
    }

    std::string File(const std::string& folder, const char* name) const
    {
        return TestSupport::ReadNativeFile(m_dir.Native(folder + "/" + name));
    }

    // A copy of the raw records of all players. Being a copy, it outlives the game it was taken
    // from and can be held against the records of a later load.
    static std::string PlayerBlock()
    {
        const auto* block = reinterpret_cast<const char*>(&CPlayerDataManager::GetInstance()->GetBlock());
        return std::string(block, block + sizeof(SPlayerDataBlock));
    }

    CMinimalLandscapeGfxTable m_landscapes;
};

TEST_F(FullDataRoundTrip, AMapWithPlayersAndFishWritesTheSameFilesAgain)
{
    // The first save comes from a map filled in memory, the second from the map loaded from that
    // save. Equal files therefore show that the load lost nothing the save writes.
    FillMap(11, false);
    FillLake();
    const SFishSwarmTable fish = CFishSwarmManager::GetInstance()->GetTable();
    for (const char* folder : {"Maps/Full", "Maps/Again"})
    {
        // The players checked after the load come from these lines, so both folders hold them
        // before anything is saved there.
        TestSupport::MakeNativeDirs(m_dir.Native(folder));
        TestSupport::WriteNativeFile(m_dir.Native(std::string(folder) + "/player.inc"), kPlayerLines);
    }
    ASSERT_TRUE(SaveMap("Maps\\Full", false, false, 0, 0, false));

    // An empty game of another size stands between save and load, so nothing checked below can be
    // left over from the filled map.
    m_game.CreateGame(5, 5, false, nullptr);
    ASSERT_TRUE(LoadMapFromFolder("Maps\\Full", false, false));
    EXPECT_EQ(std::memcmp(&fish, &CFishSwarmManager::GetInstance()->GetTable(), sizeof(fish)), 0);
    const CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
    EXPECT_TRUE(players.IsPresent(7));
    // The line "diplomacy 3 4 3" sets one direction: player 3 sees 4 as an enemy, while 4 still
    // sees 3 as neutral.
    EXPECT_EQ(players.GetDiplomacy(3, 4), REL_Enemy);
    EXPECT_EQ(players.GetDiplomacy(4, 3), REL_Neutral);
    EXPECT_EQ(players.GetBlock().players[3].relationHidden[7], 1);
    // A negative value survives the reading, and the first item added to player 7 takes slot 0.
    EXPECT_EQ(players.GetBlock().players[7].specialItems[0].value, -3);
    const std::string block = PlayerBlock();

    ASSERT_TRUE(SaveMap("Maps\\Again", false, false, 0, 0, false));
    for (const char* name :
         {"map.ini", "mission.inc", "staticobjects.inc", "ai.inc", "player.inc", "misc.inc", "map.dat"})
        EXPECT_TRUE(File("Maps/Full", name) == File("Maps/Again", name)) << name;
    m_game.CreateGame(5, 5, false, nullptr);
    ASSERT_TRUE(LoadMapFromFolder("Maps\\Again", false, false));
    EXPECT_TRUE(PlayerBlock() == block);
    EXPECT_TRUE(m_reports.Warnings().empty());
}

TEST_F(FullDataRoundTrip, ASaveGameWithEveryManagerFilledWritesTheSameBytesAgain)
{
    LogicTest::MarkAllNodesLand();
    STrianglePatternTypeData& land = g_pTrianglePatternTypes[1];
    land.island = land.humanCanWalkOn = 1;
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = SLogicMapCell{1, 1, uint8_t(90 + i % 7)};
    // Nodes that can be walked in all six directions and are explored by all sixteen bits give the
    // save values that a fresh map does not have.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        g_LogicMapData.nodes[i].walkDirections = 0x3F;
        g_LogicMapData.nodes[i].explored = 0xFFFF;
    }
    FillLake();

    // Players with relations, flags, items, names and counters.
    CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
    for (int p : {1, 2, 5})
    {
        SPlayerData& player = *players.GetPlayer(p);
        player.present = 1;
        player.type = p == 5 ? PT_Computer : PT_Human;
        player.tribe = p;
        player.colour = p + 2;
        for (int q : {0, 1, 2, 5})
            player.relations[q] = q == p ? REL_Self : REL_Neutral;
        // Player 0 is in the game already, so only its side of each relation is filled in here.
        players.GetPlayer(0)->relations[p] = REL_Neutral;
    }
    players.ApplyTribeRules();
    ASSERT_TRUE(players.SetDiplomacy(1, 2, REL_Enemy));
    ASSERT_TRUE(players.SetDiplomacy(5, 0, REL_Friend));
    ASSERT_TRUE(players.AddSpecialItem(2, 3, 17));
    ASSERT_TRUE(players.AddSpecialItem(2, 6, 1));
    ASSERT_TRUE(players.TryReservePathComputation(5));
    for (int p : {0, 1, 2, 5})
    {
        SPlayerData& player = *players.GetPlayer(p);
        std::snprintf(player.tribeName, sizeof(player.tribeName), "Tribe of %d", p);
        std::snprintf(player.shortTribeName, sizeof(player.shortTribeName), "T%d", p);
        // The counters are derived from the player's number, so a mixed-up player or field shows.
        // Player 2 gets 5 births, 4 humans lost, 42 in killCounters[1] and 200 in goodsTraded[3].
        player.births = 3 + p;
        player.humansLost = 2 * p;
        player.soldiersLost = p;
        player.killCounters[1] = 40 + p;
        player.goodsTraded[(p + 1) % 20] = 100 * p;
        player.met[(p + 2) % 20] = player.seen[(p + 3) % 20] = 1;
        player.searchCounters[2] = 9 * p;
    }
    players.GetBlock().gameKind = 1;

    // Wall and road plans for the present players, one entry taken by a builder.
    CWallPlanManager& walls = *CWallPlanManager::GetInstance();
    CRoadPlanManager& roads = *CRoadPlanManager::GetInstance();
    // The plan lists belong to present players, so they are made again now that 1, 2 and 5 are in
    // the game. Without this the list asked for below could be null.
    walls.ResetFresh();
    roads.ResetFresh();
    auto plan = [](auto& plans, int player, int x, int y, uint8_t reserved)
    {
        // Entry, count, reserved count and the mark on the node have to agree, and a plan is
        // spread over all of them. The marks are checked again after the load.
        auto* list = plans.GetPlayerList(player);
        ASSERT_NE(list, nullptr);
        list->entries[list->count++] = SPlannedNode{int16_t(x), int16_t(y), reserved, 0};
        list->reservedCount += reserved;
        CLogicMap::GetNode(CMapPos(x, y)).marks |= plans.GetMarkBit();
    };
    plan(walls, 1, 6, 6, 0);
    plan(walls, 1, 7, 6, 1);
    plan(walls, 5, 9, 30, 0);
    plan(roads, 2, 40, 8, 1);
    plan(roads, 0, 41, 8, 0);

    // Guide networks of two players, one guide removed again so that the pool has a gap.
    CGuideNetManager& net = *CGuideNetManager::GetInstance();
    // Players 1 and 2 take turns. The positions run (4, 34), (11, 31), (18, 28), (25, 34) and so
    // on, all south of the lake. The guide removed afterwards is the second, which leaves the gap
    // inside the pool and not at its end.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(net.AddGuide(i % 2 == 0 ? 1 : 2, CMapPos(4 + 7 * i, 34 - (i % 3) * 3), false));
    net.RemoveGuideAt(CMapPos(11, 31));
    ASSERT_EQ(net.GetGuideList()->GetUsedCount(), 5);

    // Trees with their transitions and lifetimes.
    g_pLandscapeTypes[kTree].allowedOnLand = 1;
    g_pLandscapeTypes[kTree].maximumValency = 10;
    const int tree = m_landscapes.AddRecord(kTree, 8);
    CMapChangeBatch::Begin();
    for (int i = 0; i < 4; ++i)
    {
        const CMapPos at(34 + 2 * i, 30);
        ASSERT_TRUE(CLogicMap::PlaceLandscape(at, kTree, 2 + i, tree, false, -1));
        CLandscapeLifetimeTimers::GetInstance()->AddLifetime(at, tree);
        // The first and third tree get a transition while all four get a lifetime, so the two
        // timer pools hold different numbers of entries.
        if (i % 2 == 0)
            CLandscapeTransitionTimers::GetInstance()->AddTransition(at);
    }
    CMapChangeBatch::End();
    // Timer 0 belongs to the first tree, at (34, 30). The check after the load works out the
    // progress it must show from these 30 and the timer's duration.
    CLandscapeTransitionTimers::GetInstance()->GetTimer(0).elapsed = 30;

    g_GameState.identity.clock.tick = 5000;
    g_GameState.identity.clock.baseTime = double(FixedMilliseconds());
    const std::string block = PlayerBlock();
    ASSERT_TRUE(SaveGame("full", "every manager", 2));

    // Another map size, so the load has to take the size from the save and make the map anew.
    m_game.CreateGame(30, 30, false, nullptr);
    ASSERT_TRUE(LoadGame("full", false));
    // A load measures the game's time from itself.
    EXPECT_EQ(g_GameState.identity.clock.baseTime, double(FixedMilliseconds()));
    EXPECT_TRUE(PlayerBlock() == block);
    EXPECT_EQ(CGuideNetManager::GetInstance()->GetGuideList()->GetUsedCount(), 5);
    EXPECT_EQ(CFishSwarmManager::GetInstance()->GetTable().count, 4);
    EXPECT_TRUE(CLogicMap::GetNode(CMapPos(7, 6)).marks & kMarkPlannedWall);
    EXPECT_TRUE(CLogicMap::GetNode(CMapPos(40, 8)).marks & kMarkPlannedRoad);
    EXPECT_EQ(CLandscapeTransitionTimers::GetInstance()->GetProgress(CMapPos(34, 30)),
              30 * 100 / CLandscapeTransitionTimers::GetInstance()->GetTimer(0).duration);
    // Title and number are the same as in the first save. Only the file name differs, so the equal
    // bytes also show that the name is not stored.
    ASSERT_TRUE(SaveGame("again", "every manager", 2));
    EXPECT_TRUE(LogicTest::ReadSaveBytes("full") == LogicTest::ReadSaveBytes("again"));
    // Two files that could not be read would both be empty and equal. The size shows that there
    // was something to compare.
    EXPECT_GT(LogicTest::ReadSaveBytes("full").size(), sizeof(SPlayerDataBlock));
}

} // namespace
