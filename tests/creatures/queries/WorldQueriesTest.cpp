#include "creatures/queries/WorldQueries.h"

#include "../../logic/CurrentFolder.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/HexRing.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kMeadow = 1;
constexpr int kSoldierJob = 31;

// A 60 x 60 cell meadow of one land region on the demo data, with the demo house graphics;
// players 0, 1 and 2 are present, 0 and 1 hostile towards each other.
class WorldQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterCreatureServices();
        m_game.CreateGame(60, 60, false, nullptr);
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {uint8_t(kMeadow), uint8_t(kMeadow), 100};
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            g_LogicMapData.nodes[i].region = 1;
        g_LogicMapData.regionCount = 2;
        g_LogicMapData.regions[1].kind = 1;
        AddDemoHouseGfxRecords(m_houseGfx);
        CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
        for (int p : {0, 1, 2})
        {
            SPlayerData& player = *players.GetPlayer(p);
            player.present = 1;
            player.type = 1;
            player.tribe = 1;
            for (int type = 0; type < kPlayerHouses; ++type)
                player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
            for (int q : {0, 1, 2})
                player.relations[q] = p == q ? 4 : 2;
        }
        players.GetPlayer(0)->relations[1] = 3;
        players.GetPlayer(1)->relations[0] = 3;
    }
    void TearDown() override { RegisterCreatureServices(); }

    static int House(int gfx, int player, int x, int y) { return CreateHouse(player, gfx, 0, CMapPos(x, y), true, 0); }
    static int Human(int player, int job, int x, int y)
    {
        return NJ7Logic::CreateHuman(player, 1, job, CMapPos(x, y), 0, 0);
    }
    static void Block(int x, int y) { CLogicMap::GetNode(CMapPos(x, y)).walkState |= kNodeBlocked; }

    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
};

TEST_F(WorldQueriesTest, CentreIsTheDoorOfTheFirstStoreEvenWithHumansElsewhere)
{
    ASSERT_GE(House(DemoHouseGfx::kWatchtower, 0, 20, 20), 0);
    const int store = House(DemoHouseGfx::kHeadquarters, 0, 60, 60);
    ASSERT_GE(store, 0);
    ASSERT_GE(Human(0, 8, 100, 100), 0);
    CMapPos centre;
    ASSERT_TRUE(GetPlayerCenterPosition(0, centre));
    EXPECT_EQ(centre, GetHouseChecked(store)->door);
}

TEST_F(WorldQueriesTest, CentreWithoutStoreIsTheMeanMovedOffBlockedNodes)
{
    CMapPos centre;
    EXPECT_FALSE(GetPlayerCenterPosition(2, centre)) << "no houses, no humans: no centre";
    ASSERT_GE(Human(2, 8, 40, 40), 0);
    ASSERT_GE(Human(2, 8, 60, 40), 0);
    ASSERT_TRUE(GetPlayerCenterPosition(2, centre));
    EXPECT_EQ(centre, CMapPos(50, 40));
    Block(50, 40);
    ASSERT_TRUE(GetPlayerCenterPosition(2, centre));
    EXPECT_EQ(GetMapDistance(centre, CMapPos(50, 40)), 1);
    EXPECT_FALSE(CLogicMap::GetNode(centre).IsBlocked());
}

TEST_F(WorldQueriesTest, MoveToFreeNodeKeepsAFreeNodeAndFindsTheNearestOtherwise)
{
    CMapPos node(30, 30);
    EXPECT_TRUE(MoveToFreeNodeNearby(node, true));
    EXPECT_EQ(node, CMapPos(30, 30));
    // The centre and rings 1 and 2 blocked: the answer lies on ring 3, in the same region.
    for (int r = 0; r <= 2; ++r)
    {
        Block(30, 30);
        WalkHexRing(CMapPos(30, 30), r,
                    [](const CMapPos& at)
                    {
                        Block(at.x, at.y);
                        return false;
                    });
    }
    ASSERT_TRUE(MoveToFreeNodeNearby(node, true));
    EXPECT_EQ(GetMapDistance(node, CMapPos(30, 30)), 3);
    // Ring 9 is the last one looked at; beyond it there is no answer.
    CMapPos far(80, 80);
    for (int r = 0; r <= 9; ++r)
        WalkHexRing(far, r,
                    [](const CMapPos& at)
                    {
                        Block(at.x, at.y);
                        return false;
                    });
    Block(80, 80);
    EXPECT_FALSE(MoveToFreeNodeNearby(far, false));
}

TEST_F(WorldQueriesTest, MoveToFreeNodeAvoidsHouseNodesOnlyWhenAsked)
{
    const int house = House(DemoHouseGfx::kHeadquarters, 0, 60, 60);
    ASSERT_GE(house, 0);
    CMapPos anchor = GetHouseChecked(house)->position;
    ASSERT_EQ(CLogicMap::GetNode(anchor).kind, NK_House);
    CLogicMap::GetNode(anchor).walkState &= uint8_t(~kNodeBlocked);
    CMapPos kept = anchor;
    EXPECT_TRUE(MoveToFreeNodeNearby(kept, false));
    EXPECT_EQ(kept, anchor);
    CMapPos moved = anchor;
    ASSERT_TRUE(MoveToFreeNodeNearby(moved, true));
    EXPECT_NE(CLogicMap::GetNode(moved).kind, NK_House);
}

TEST_F(WorldQueriesTest, NearestListKeepsOrderAndPushesTheFarthestOut)
{
    SNearestEntry entries[3];
    CNearestList list(entries, 3);
    for (auto [index, distance] : {std::pair{1, 5}, {2, 3}, {3, 5}, {4, 9}, {5, 4}})
        list.Add(index, distance);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0].index, 2);
    EXPECT_EQ(list[1].index, 5);
    EXPECT_EQ(list[2].index, 1) << "equal distances keep their order";
    EXPECT_FALSE(list.Accepts(5)) << "a full list takes only nearer entries";
    EXPECT_TRUE(list.Accepts(4));
}

TEST_F(WorldQueriesTest, EnemyHumansSkipChildrenAndFriendsAndKeepTheDistanceWindow)
{
    const int soldier = Human(1, kSoldierJob, 34, 30);
    const int worker = Human(1, 8, 30, 36);
    ASSERT_GE(Human(1, JOB_Girl, 31, 30), 0);
    ASSERT_GE(Human(2, kSoldierJob, 32, 30), 0) << "player 2 is neutral";
    ASSERT_GE(soldier, 0);
    ASSERT_GE(worker, 0);
    SNearestEntry out[4];
    const int count = CollectNearestEnemyHumans(0, CMapPos(30, 30), 0, 20, false, 4, out, true, false);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0].index, worker);
    const int soldiers = CollectNearestEnemyHumans(0, CMapPos(30, 30), 0, 20, true, 4, out, true, false);
    ASSERT_EQ(soldiers, 1);
    EXPECT_EQ(out[0].index, soldier);
    const int d = GetMapDistance(CMapPos(34, 30), CMapPos(30, 30));
    EXPECT_EQ(CollectNearestEnemyHumans(0, CMapPos(30, 30), d + 1, 20, true, 4, out, true, false), 0);
    EXPECT_EQ(CollectNearestEnemyHumans(0, CMapPos(30, 30), 0, d - 1, true, 4, out, true, false), 0);
    EXPECT_EQ(CollectNearestEnemyHumans(0, CMapPos(30, 30), d, d, true, 4, out, true, false), 1);
    EXPECT_EQ(PickNearbyEnemyHuman(0, CMapPos(30, 30), 0, 20, true, 4, 0, true, false), soldier);
    EXPECT_EQ(PickNearbyEnemyHuman(2, CMapPos(30, 30), 0, 20, true, 4, 0, true, false), -1);
}

TEST_F(WorldQueriesTest, PickerChoosesOnlyAmongEntriesWithinTheTolerance)
{
    // Enemy landscape objects at distances 4, 6, 7 and 9 with tolerance 3: only the first three
    // are candidates, and each of them is chosen at times.
    int seen[3] = {};
    const CMapPos centre(30, 30);
    for (int d : {4, 6, 7, 9})
    {
        CMapPos at = centre;
        at.StepTimes(MD_UpLeft, d);
        SLogicMapNode& node = CLogicMap::GetNode(at);
        node.kind = NK_Landscape;
        node.data2 = 4;
        node.owner = 1;
    }
    for (int i = 0; i < 200; ++i)
    {
        CMapPos out;
        ASSERT_TRUE(PickNearbyEnemyLandscape(0, centre, 0, 12, false, 4, 3, out));
        const int d = GetMapDistance(out, centre);
        ASSERT_TRUE(d == 4 || d == 6 || d == 7) << d;
        ++seen[d == 4 ? 0 : d == 6 ? 1 : 2];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(WorldQueriesTest, EnemyLandscapeNeedsAnOwnerThatIsAnEnemy)
{
    SLogicMapNode& node = CLogicMap::GetNode(CMapPos(20, 20));
    node.kind = NK_Landscape;
    node.data2 = 4;
    node.owner = 255;
    EXPECT_FALSE(IsEnemyObjectAt(-1, CMapPos(20, 20)));
    node.owner = 2;
    EXPECT_TRUE(IsEnemyObjectAt(-1, CMapPos(20, 20)));
    EXPECT_FALSE(IsEnemyObjectAt(0, CMapPos(20, 20)));
    node.owner = 1;
    EXPECT_TRUE(IsEnemyObjectAt(0, CMapPos(20, 20)));
    node.data2 = 0;
    EXPECT_FALSE(IsEnemyObjectAt(0, CMapPos(20, 20)));
    EXPECT_FALSE(IsEnemyObjectAt(0, CMapPos(-1, 20)));
}

TEST_F(WorldQueriesTest, GoodsOnTheMapCountTheCentreAndTheRingsUpToTheRadius)
{
    const int good = 5;
    CLandscapeGoodTable::GetInstance()->SetPileGood(9, good);
    auto pile = [](const CMapPos& at, int amount)
    {
        SLogicMapNode& node = CLogicMap::GetNode(at);
        node.kind = NK_Landscape;
        node.data2 = 9;
        node.data3 = uint8_t(amount);
    };
    const CMapPos centre(40, 40);
    pile(centre, 3);
    CMapPos ring2 = centre;
    ring2.StepTimes(MD_UpLeft, 2);
    pile(ring2, 4);
    EXPECT_EQ(CountGoodsOnMapInRadius(good, centre, 0), 3);
    EXPECT_EQ(CountGoodsOnMapInRadius(good, centre, 1), 3);
    EXPECT_EQ(CountGoodsOnMapInRadius(good, centre, 2), 7);
    EXPECT_EQ(CountGoodsOnMapInRadius(good + 1, centre, 2), 0);
    EXPECT_EQ(GetLandscapeGoodsAt(good, CMapPos(-3, 0)), 0);
}

TEST_F(WorldQueriesTest, HousesInRangeCountOnlyFinishedHousesOfTheType)
{
    ASSERT_GE(House(DemoHouseGfx::kWatchtower, 0, 20, 20), 0);
    ASSERT_GE(House(DemoHouseGfx::kWatchtower, 0, 40, 20), 0);
    const int site = CreateHouse(0, DemoHouseGfx::kWatchtower, 0, CMapPos(20, 40), false, 0);
    ASSERT_GE(site, 0);
    const CMapPos at = GetHouseChecked(site)->position;
    EXPECT_EQ(CountPlayerHousesInRange(0, 40, at, 100), 2);
    EXPECT_EQ(CountPlayerHousesInRange(1, 40, at, 100), 0);
    EXPECT_EQ(CountPlayerHousesInRange(0, 39, at, 100), 0);
    EXPECT_STREQ(GetSingleplayerFolderName(), "singleplayer");
}

} // namespace
