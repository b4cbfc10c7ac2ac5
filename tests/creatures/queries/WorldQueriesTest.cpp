/*
 * Checks the queries that creature code puts to the world: a player's centre, free nodes, nearby
 * enemies and animals, nodes covered by vehicles, and goods counted, laid down or taken up. SetUp
 * makes a meadow and the relations of three players for each test. The static helpers then place
 * houses, humans, animals and vehicles, while some tests write map nodes directly. The collecting
 * queries fill an array of the caller, sorted by distance, and the picking ones choose among those
 * entries within a tolerance. Several queries take a position by reference and change it into
 * their answer, so tests reset it between calls.
 */
#include "creatures/queries/WorldQueries.h"

#include "DemoMeadow.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/houses/MapGoods.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/HexRing.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/vehicles/VehicleCreature.h"

#include <gtest/gtest.h>

#include <set>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kSoldierJob = 31;

// A 60 x 60 cell meadow of one land region on the demo data, with the demo house graphics;
// players 0, 1 and 2 are present, 0 and 1 hostile towards each other.
class WorldQueriesTest : public CreatureTest::CDemoMeadowTest
{
protected:
    void SetUp() override
    {
        CreateMeadow(60, {0, 1, 2});
        CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
        // Each player holds its own row of relations: 4 towards itself and 2, neutral, towards the
        // others.
        for (int p : {0, 1, 2})
            for (int q : {0, 1, 2})
                players.GetPlayer(p)->relations[q] = p == q ? 4 : 2;
        // Hostility is written after the loop, which would overwrite it, and in both rows, since
        // each player keeps its own view.
        players.GetPlayer(0)->relations[1] = 3;
        players.GetPlayer(1)->relations[0] = 3;
    }

    static int House(int gfx, int player, int x, int y) { return CreateHouse(player, gfx, 0, CMapPos(x, y), true, 0); }
    static int Human(int player, int job, int x, int y)
    {
        return NJ7Logic::CreateHuman(player, 1, job, CMapPos(x, y), 0, 0);
    }
    // Adds the one bit and leaves the rest of the walk state alone, so blocking a node twice does
    // no harm.
    static void Block(int x, int y) { CLogicMap::GetNode(CMapPos(x, y)).walkState |= kNodeBlocked; }
    static int Animal(int player, const CMapPos& at) { return NJ7Logic::CreateAnimal(player, 30, 49, at, 0, 0); }
    static int Vehicle(int player, int type, const CMapPos& at, int atomicAction = 2)
    {
        const int v = NJ7Logic::CreateVehicle(player, 1, type, at, 0);
        // When no vehicle could be made there is nothing to set, and the index is still returned
        // for the caller to check.
        if (CVehicleCreature* vehicle = FindVehicle(v))
            vehicle->atomicAction = atomicAction;
        return v;
    }
    static CMapPos Away(const CMapPos& from, int direction, int steps)
    {
        // Steps in a straight line, so the distance from the start equals the number of steps. The
        // tests below rely on that for their distances.
        CMapPos at = from;
        at.StepTimes(direction, steps);
        return at;
    }
};

TEST_F(WorldQueriesTest, CentreIsTheDoorOfTheFirstStoreEvenWithHumansElsewhere)
{
    // Built first but not a store, so it must be passed over in the search for the first store.
    ASSERT_GE(House(DemoHouseGfx::kWatchtower, 0, 20, 20), 0);
    const int store = House(DemoHouseGfx::kHeadquarters, 0, 60, 60);
    ASSERT_GE(store, 0);
    // If humans counted as well, this one at (100, 100) would pull the centre away from the door.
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
    // The mean of (40, 40) and (60, 40).
    EXPECT_EQ(centre, CMapPos(50, 40));
    Block(50, 40);
    ASSERT_TRUE(GetPlayerCenterPosition(2, centre));
    // Any free neighbour will do, so the distance is checked and not a particular node.
    EXPECT_EQ(GetMapDistance(centre, CMapPos(50, 40)), 1);
    EXPECT_FALSE(CLogicMap::GetNode(centre).IsBlocked());
}

TEST_F(WorldQueriesTest, MoveToFreeNodeKeepsAFreeNodeAndFindsTheNearestOtherwise)
{
    CMapPos node(30, 30);
    // A free start is its own answer and stays unchanged.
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
                        // Returning false lets the walk go on, so the whole ring gets blocked.
                        return false;
                    });
    }
    // The node still holds (30, 30), the blocked centre, because the first call left it in place.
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
    // The nearest free nodes now lie on ring 10, one ring too far.
    Block(80, 80);
    EXPECT_FALSE(MoveToFreeNodeNearby(far, false));
}

TEST_F(WorldQueriesTest, MoveToFreeNodeAvoidsHouseNodesOnlyWhenAsked)
{
    const int house = House(DemoHouseGfx::kHeadquarters, 0, 60, 60);
    ASSERT_GE(house, 0);
    CMapPos anchor = GetHouseChecked(house)->position;
    ASSERT_EQ(CLogicMap::GetNode(anchor).kind, NK_House);
    // A house node is normally blocked. Clearing the bit leaves the kind of the node as the one
    // reason to avoid it, which is what the flag decides.
    CLogicMap::GetNode(anchor).walkState &= uint8_t(~kNodeBlocked);
    CMapPos kept = anchor;
    EXPECT_TRUE(MoveToFreeNodeNearby(kept, false));
    EXPECT_EQ(kept, anchor);
    CMapPos moved = anchor;
    // The same free node as above, but now house nodes are refused and the search has to move on.
    ASSERT_TRUE(MoveToFreeNodeNearby(moved, true));
    EXPECT_NE(CLogicMap::GetNode(moved).kind, NK_House);
}

TEST_F(WorldQueriesTest, NearestListKeepsOrderAndPushesTheFarthestOut)
{
    SNearestEntry entries[3];
    // The list works in the caller's array and holds at most three entries.
    CNearestList list(entries, 3);
    // Traced: 1 at 5; then 2 at 3 goes before it; 3 at 5 goes behind 1, its equal. The list is
    // full, so 4 at 9 is refused. 5 at 4 goes between 2 and 1 and pushes 3 out, leaving 2, 5, 1.
    for (auto [index, distance] : {std::pair{1, 5}, {2, 3}, {3, 5}, {4, 9}, {5, 4}})
        list.Add(index, distance);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0].index, 2);
    EXPECT_EQ(list[1].index, 5);
    EXPECT_EQ(list[2].index, 1) << "equal distances keep their order";
    // The farthest entry kept is at distance 5, so another 5 would gain nothing and 4 is the first
    // to get in.
    EXPECT_FALSE(list.Accepts(5)) << "a full list takes only nearer entries";
    EXPECT_TRUE(list.Accepts(4));
}

TEST_F(WorldQueriesTest, EnemyHumansSkipChildrenAndFriendsAndKeepTheDistanceWindow)
{
    const int soldier = Human(1, kSoldierJob, 34, 30);
    const int worker = Human(1, 8, 30, 36);
    // The girl and the neutral soldier stand nearer than the soldier and the worker, so a missing
    // filter would put them at the head of the list.
    ASSERT_GE(Human(1, JOB_Girl, 31, 30), 0);
    ASSERT_GE(Human(2, kSoldierJob, 32, 30), 0) << "player 2 is neutral";
    ASSERT_GE(soldier, 0);
    ASSERT_GE(worker, 0);
    SNearestEntry out[4];
    // The fifth argument chooses the group and does not widen it: false gives the worker without
    // the soldier, true the soldier without the worker.
    const int count = CollectNearestEnemyHumans(0, CMapPos(30, 30), 0, 20, false, 4, out, true, false);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0].index, worker);
    const int soldiers = CollectNearestEnemyHumans(0, CMapPos(30, 30), 0, 20, true, 4, out, true, false);
    ASSERT_EQ(soldiers, 1);
    EXPECT_EQ(out[0].index, soldier);
    // Both bounds of the window are inclusive: a window from d to d still finds the soldier, while
    // starting one later or ending one earlier loses him.
    const int d = GetMapDistance(CMapPos(34, 30), CMapPos(30, 30));
    EXPECT_EQ(CollectNearestEnemyHumans(0, CMapPos(30, 30), d + 1, 20, true, 4, out, true, false), 0);
    EXPECT_EQ(CollectNearestEnemyHumans(0, CMapPos(30, 30), 0, d - 1, true, 4, out, true, false), 0);
    EXPECT_EQ(CollectNearestEnemyHumans(0, CMapPos(30, 30), d, d, true, 4, out, true, false), 1);
    EXPECT_EQ(PickNearbyEnemyHuman(0, CMapPos(30, 30), 0, 20, true, 4, 0, true, false), soldier);
    // Player 2 has no enemies, and -1 is the answer for nobody found.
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
        // Three fields make an enemy object here: the landscape kind, a type other than 0 in
        // data2, and a hostile owner.
        SLogicMapNode& node = CLogicMap::GetNode(at);
        node.kind = NK_Landscape;
        node.data2 = 4;
        node.owner = 1;
    }
    // The nearest is at 4, so the limit is 4 + 3 = 7, itself included. There is room for four
    // entries, so the object at 9 is kept out by the tolerance and not by a full list. Many draws
    // are made so that each candidate turns up.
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
    // An object with owner 255 belongs to nobody and is not an enemy, even for the asker -1.
    node.owner = 255;
    EXPECT_FALSE(IsEnemyObjectAt(-1, CMapPos(20, 20)));
    node.owner = 2;
    // For the asker -1 any owned object counts; player 0 below is neutral towards the same owner.
    EXPECT_TRUE(IsEnemyObjectAt(-1, CMapPos(20, 20)));
    EXPECT_FALSE(IsEnemyObjectAt(0, CMapPos(20, 20)));
    node.owner = 1;
    EXPECT_TRUE(IsEnemyObjectAt(0, CMapPos(20, 20)));
    // The owner is still hostile, but with type 0 there is no object on the node.
    node.data2 = 0;
    EXPECT_FALSE(IsEnemyObjectAt(0, CMapPos(20, 20)));
    // A position off the map is answered with false.
    EXPECT_FALSE(IsEnemyObjectAt(0, CMapPos(-1, 20)));
}

TEST_F(WorldQueriesTest, GoodsOnTheMapCountTheCentreAndTheRingsUpToTheRadius)
{
    const int good = 5;
    CLandscapeGoodTable::GetInstance()->SetPileGood(9, good);
    auto pile = [](const CMapPos& at, int amount)
    {
        SLogicMapNode& node = CLogicMap::GetNode(at);
        // A pile is a landscape node with its type in data2 and the number of units in data3.
        node.kind = NK_Landscape;
        node.data2 = 9;
        node.data3 = uint8_t(amount);
    };
    const CMapPos centre(40, 40);
    pile(centre, 3);
    CMapPos ring2 = centre;
    ring2.StepTimes(MD_UpLeft, 2);
    pile(ring2, 4);
    // The pile of 4 lies on ring 2, so radius 0 and 1 find the centre's 3, and radius 2 finds 3 +
    // 4 = 7.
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
    // Measured from the unfinished tower itself, so its distance cannot be the reason for leaving
    // it out.
    const CMapPos at = GetHouseChecked(site)->position;
    EXPECT_EQ(CountPlayerHousesInRange(0, 40, at, 100), 2);
    // Another player and then another type, each changed alone, must bring the count to 0.
    EXPECT_EQ(CountPlayerHousesInRange(1, 40, at, 100), 0);
    EXPECT_EQ(CountPlayerHousesInRange(0, 39, at, 100), 0);
    EXPECT_STREQ(GetSingleplayerFolderName(), "singleplayer");
}

TEST_F(WorldQueriesTest, HostileAnimalsAreNaturesAndTheEnemiesButNeverTheAskersOwn)
{
    const CMapPos centre(30, 30);
    // The distances all differ: nature 3, enemy 5, neutral 2, own 1. The two that must not count
    // for player 0 are the nearest, so an error in the filter shows in the first entry.
    const int nature = Animal(kNaturePlayer, Away(centre, MD_Right, 3));
    const int enemy = Animal(1, Away(centre, MD_Left, 5));
    const int neutral = Animal(2, Away(centre, MD_DownLeft, 2));
    const int own = Animal(0, Away(centre, MD_UpLeft, 1));
    ASSERT_GE(nature, 0);
    ASSERT_GE(enemy, 0);
    ASSERT_GE(neutral, 0);
    ASSERT_GE(own, 0);
    SNearestEntry out[8];
    ASSERT_EQ(CollectNearestHostileAnimals(0, centre, 0, 20, false, false, 8, out), 2);
    EXPECT_EQ(out[0].index, nature);
    EXPECT_EQ(out[0].distance, 3);
    EXPECT_EQ(out[1].index, enemy);
    // Nature fears every player's animals but not its own.
    ASSERT_EQ(CollectNearestHostileAnimals(kNaturePlayer, centre, 0, 20, false, false, 8, out), 3);
    // Sorted by distance 1, 2 and 5; nature's own animal at 3 is missing.
    EXPECT_EQ(out[0].index, own);
    EXPECT_EQ(out[1].index, neutral);
    EXPECT_EQ(out[2].index, enemy);
    // The distance window, on both sides of each bound.
    EXPECT_EQ(CollectNearestHostileAnimals(0, centre, 3, 5, false, false, 8, out), 2);
    EXPECT_EQ(CollectNearestHostileAnimals(0, centre, 4, 5, false, false, 8, out), 1);
    EXPECT_EQ(CollectNearestHostileAnimals(0, centre, 3, 4, false, false, 8, out), 1);
    EXPECT_EQ(CollectNearestHostileAnimals(0, centre, 0, 2, false, false, 8, out), 0);
    // The picker: the nearest alone without tolerance; both with a tolerance of the gap.
    EXPECT_EQ(PickNearbyHostileAnimal(0, centre, 0, 20, false, false, 8, 0), nature);
    std::set<int> picked;
    for (int i = 0; i < 100; ++i)
        picked.insert(PickNearbyHostileAnimal(0, centre, 0, 20, false, false, 8, 2));
    // Comparing the sets shows that both were picked and nothing else was.
    EXPECT_EQ(picked, (std::set<int>{nature, enemy}));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(PickNearbyHostileAnimal(0, centre, 0, 20, false, false, 8, 1), nature);
    // A window without any hostile animal and, below, a list with room for no entries both answer
    // -1, whatever the tolerance.
    EXPECT_EQ(PickNearbyHostileAnimal(0, centre, 0, 2, false, false, 8, 5), -1);
    EXPECT_EQ(PickNearbyHostileAnimal(0, centre, 0, 20, false, false, 0, 5), -1);
}

TEST_F(WorldQueriesTest, FreeVehicleNodeIsOnTheFirstFreeRingNearestTheTarget)
{
    OpenGround(1);
    const CMapPos start(30, 30), target = Away(start, MD_Right, 10);
    // Goes in as the target and comes out as the node found, so it is set again before each
    // search.
    CMapPos moved = target;
    ASSERT_TRUE(FindFreeVehicleNodeTowards(1, start, moved, 20, 2));
    EXPECT_EQ(GetMapDistance(start, moved), 2);
    // The ring is fixed by the minimum of 2; on that ring the node straight towards the target
    // wins, 10 - 2 = 8 away.
    EXPECT_EQ(GetMapDistance(moved, target), 8);
    // The minimum distance, on both sides.
    moved = target;
    ASSERT_TRUE(FindFreeVehicleNodeTowards(1, start, moved, 20, 3));
    EXPECT_EQ(GetMapDistance(start, moved), 3);
    moved = target;
    ASSERT_TRUE(FindFreeVehicleNodeTowards(1, start, moved, 20, 0));
    EXPECT_EQ(GetMapDistance(start, moved), 1) << "the start itself never counts";
    // A ring without room for the type is passed over: size 2 needs clearance 2.
    for (int r = 1; r <= 3; ++r)
        WalkHexRing(start, r,
                    [&](const CMapPos& node)
                    {
                        // Replaces the whole walk state: the low bits hold the clearance, 1 on
                        // rings 1 and 2 and 2 on ring 3, so ring 3 is the first with room for a
                        // vehicle of size 2.
                        CLogicMap::GetNode(node).walkState = uint8_t((1 << 3) | (r == 3 ? 2 : 1));
                        return false;
                    });
    moved = target;
    ASSERT_TRUE(FindFreeVehicleNodeTowards(2, start, moved, 20, 1));
    EXPECT_EQ(GetMapDistance(start, moved), 3);
    moved = target;
    // The search ends at ring 3, where the clearance is 2 at best. A failed search leaves the
    // position as it was.
    EXPECT_FALSE(FindFreeVehicleNodeTowards(3, start, moved, 3, 1)) << "no room for size 3 within the search";
    EXPECT_EQ(moved, target);
}

TEST_F(WorldQueriesTest, FreeVehicleNodeKeepsCloserToTheTargetUnlessItLiesInsideTheMinimum)
{
    OpenGround(1);
    const CMapPos start(30, 30);
    // A target beside the start and a minimum of 3: no node is as near, yet one is taken.
    const CMapPos beside = Away(start, MD_Right, 1);
    CMapPos moved = beside;
    ASSERT_TRUE(FindFreeVehicleNodeTowards(1, start, moved, 20, 3));
    EXPECT_EQ(GetMapDistance(start, moved), 3);
    // A node three steps from the start is at least 3 - 1 = 2 from a target one step away, so this
    // is the best that can be had.
    EXPECT_EQ(GetMapDistance(moved, beside), 2);
    // A target exactly at the minimum is itself the nearest node: it stays.
    const CMapPos atMinimum = Away(start, MD_Right, 3);
    moved = atMinimum;
    // False means that nothing better was found, not that the target is out of reach.
    EXPECT_FALSE(FindFreeVehicleNodeTowards(1, start, moved, 20, 3));
    EXPECT_EQ(moved, atMinimum);
    EXPECT_FALSE(FindFreeVehicleNodeTowards(0, start, moved, 20, 1)) << "no vehicle type 0";
}

TEST_F(WorldQueriesTest, VehiclesCoverTheirSizeAroundThemWhileTheyStand)
{
    const CMapPos at(30, 30);
    ASSERT_GE(Vehicle(0, 2, at), 0); // size 2
    // The covered area depends on the size in the type table, so the size is checked before the
    // distances.
    ASSERT_EQ(g_pVehicleTypes[2].logicSize, 2);
    EXPECT_TRUE(IsCoveredByVehicle(at));
    EXPECT_TRUE(IsCoveredByVehicle(Away(at, MD_Right, 2)));
    EXPECT_FALSE(IsCoveredByVehicle(Away(at, MD_Right, 3)));
    const CMapPos big(50, 30);
    ASSERT_GE(Vehicle(1, 3, big), 0); // size 3
    ASSERT_EQ(g_pVehicleTypes[3].logicSize, 3);
    // The far edge belongs to the area: size 3 covers the node three steps away and not the one
    // four steps away.
    EXPECT_TRUE(IsCoveredByVehicle(Away(big, MD_Left, 3)));
    EXPECT_FALSE(IsCoveredByVehicle(Away(big, MD_Left, 4))) << "beyond the three rings";
}

// The vehicle behaviour's state decides, not the atomic action: only state 1 leaves the nodes free,
// whether the vehicle walks (action 1) or stands (action 2).
TEST_F(WorldQueriesTest, OnlyAVehicleInBehaviourState1LeavesItsNodesFree)
{
    const CMapPos at(30, 60);
    const int v = Vehicle(0, 2, at);
    ASSERT_GE(v, 0);
    CVehicleCreature& vehicle = *FindVehicle(v);
    struct SCase
    {
        int state, action;
        bool covered;
    };
    // States 0 and 1 are tried with both actions, which shows that the action changes nothing; the
    // other states are tried with one action each.
    const SCase cases[] = {{0, 2, true}, {0, 1, true}, {1, 2, false}, {1, 1, false},
                           {2, 1, true}, {3, 2, true}, {4, 1, true},  {6, 2, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", action " << c.action);
        // Set directly, without running the behaviour, so each case tests exactly the pair from
        // the table.
        vehicle.status = c.state;
        vehicle.atomicAction = c.action;
        EXPECT_EQ(IsCoveredByVehicle(at), c.covered);
        EXPECT_EQ(IsCoveredByVehicle(Away(at, MD_Right, 2)), c.covered) << "at its size";
        EXPECT_FALSE(IsCoveredByVehicle(Away(at, MD_Right, 3))) << "beyond its size";
    }
}

TEST_F(WorldQueriesTest, VehicleGoodsCountTheTypeOfThePlayerWithinTheRange)
{
    int good = -1;
    // Finds the first good that vehicle type 2 has a cargo slot for; good stays -1 when there is
    // none, and the assertion below stops the test.
    for (int g = 1; g < kGoodTypeCount && good < 0; ++g)
        if (g_pVehicleTypes[2].cargoSlotOfGood[g] >= 0)
            good = g;
    ASSERT_GE(good, 0);
    const CMapPos centre(30, 30), far = Away(centre, MD_Right, 6);
    // The other player's vehicle is of the same type and at the same centre, so the owner alone
    // keeps its cargo of 9 out of the sums.
    const int a = Vehicle(0, 2, centre), b = Vehicle(0, 2, far), other = Vehicle(1, 2, centre);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(FindVehicle(a)->SetCargo(good, 4));
    ASSERT_TRUE(FindVehicle(b)->SetCargo(good, 7));
    ASSERT_TRUE(FindVehicle(other)->SetCargo(good, 9));
    // The second vehicle is exactly 6 away and the range is inclusive: 4 + 7 = 11 at range 6, but
    // 4 at range 5.
    EXPECT_EQ(CountPlayerVehicleGoodsInRange(0, 2, good, centre, 6), 11);
    EXPECT_EQ(CountPlayerVehicleGoodsInRange(0, 2, good, centre, 5), 4);
    EXPECT_EQ(CountPlayerVehicleGoodsInRange(0, 1, good, centre, 6), 0) << "another type";
    EXPECT_EQ(CountPlayerVehicleGoodsInRange(1, 2, good, centre, 0), 9);
}

TEST_F(WorldQueriesTest, GoodsGoDownAndComeUpNearestRingsFirst)
{
    const int good = 2; // wood: a pile of up to 8 units
    const int type = g_pGoodTypes[good].landscapeType;
    ASSERT_NE(type, 0);
    // The graphic of the pile must exist before LinkGraphics runs, since linking looks it up by
    // its type.
    m_landscapes.Record(m_landscapes.AddRecord(type, 8)).pileable = true;
    CStaticGoodTypeDataManager::LinkGraphics([](int t) { return FindLandscapeGfxByLogicType(t, true); });
    int pileType = 0, pileGfx = -1;
    ASSERT_TRUE(GetGoodPile(good, pileType, pileGfx));
    CLandscapeGoodTable::GetInstance()->SetPileGood(pileType, good);
    const CMapPos centre(40, 40);
    const int maxPile = 8;
    // More than the centre takes: the rest goes to ring 1, nothing beyond.
    const int amount = maxPile + 2;
    // Ten units: 8 fill the centre and 2 go to ring 1. The result is what could not be placed,
    // here 0.
    EXPECT_EQ(AddGoodsAroundPosition(good, amount, centre, 2, false, 0), 0);
    EXPECT_EQ(GetLandscapeGoodsAt(good, centre), maxPile);
    EXPECT_EQ(CountGoodsOnMapInRadius(good, centre, 1), amount);
    EXPECT_EQ(CountGoodsOnMapInRadius(good, centre, 2), amount);
    // Radius 0: the centre only, which is full.
    EXPECT_EQ(AddGoodsAroundPosition(good, 3, centre, 0, false, 0), 3);
    // Taking: the centre first, then ring 1; what is not there is answered.
    EXPECT_EQ(RemoveGoodsAroundPosition(good, 1, centre, 0, false, 0), 0);
    EXPECT_EQ(GetLandscapeGoodsAt(good, centre), maxPile - 1);
    // Asks for 15 where 7 + 2 = 9 are lying, so 15 - 9 = 6 remain unserved.
    EXPECT_EQ(RemoveGoodsAroundPosition(good, amount + 5, centre, 1, false, 0), 6);
    EXPECT_EQ(CountGoodsOnMapInRadius(good, centre, 2), 0);
    EXPECT_EQ(AddGoodsAroundPosition(good, 0, centre, 2, false, 0), 0);
}

TEST_F(WorldQueriesTest, GoodsGoIntoTheStockOfTheAskersHouseFirst)
{
    const int h = House(DemoHouseGfx::kHeadquarters, 0, 60, 60);
    ASSERT_GE(h, 0);
    CHouse& house = *GetHouseChecked(h);
    int good = -1;
    // Takes the first good that the house can store and has capacity for, so the test does not
    // depend on a particular good.
    for (int g = 1; g < kGoodTypeCount && good < 0; ++g)
        if (house.HasStockSlot(g, true) && house.GetCapacity(g, false) > 0)
            good = g;
    ASSERT_GE(good, 0);
    const int before = house.GetStock(good, false);
    // Another player's house takes nothing; the owner's takes what it has room for.
    EXPECT_EQ(AddGoodsAroundPosition(good, 3, house.door, 0, true, 1), 3);
    EXPECT_EQ(house.GetStock(good, false), before);
    EXPECT_EQ(AddGoodsAroundPosition(good, 3, house.door, 0, true, 0), 0);
    EXPECT_EQ(house.GetStock(good, false), before + 3);
    EXPECT_EQ(RemoveGoodsAroundPosition(good, 2, house.door, 0, true, 0), 0);
    EXPECT_EQ(house.GetStock(good, false), before + 1);
    // One more than the starting stock is there and four more are asked for, so the stock runs
    // down to 0 and 3 are reported as missing.
    EXPECT_EQ(RemoveGoodsAroundPosition(good, before + 4, house.door, 0, true, 0), 3);
    EXPECT_EQ(house.GetStock(good, false), 0);
}

TEST_F(WorldQueriesTest, AFullHouseLetsTheGoodsDropAroundIt)
{
    const int good = 2; // wood: a pile of up to 8 units
    m_landscapes.Record(m_landscapes.AddRecord(g_pGoodTypes[good].landscapeType, 8)).pileable = true;
    CStaticGoodTypeDataManager::LinkGraphics([](int t) { return FindLandscapeGfxByLogicType(t, true); });
    const int h = House(DemoHouseGfx::kHeadquarters, 0, 60, 60);
    ASSERT_GE(h, 0);
    CHouse& house = *GetHouseChecked(h);
    ASSERT_TRUE(house.HasStockSlot(good, true));
    // Adds exactly the room that is left, so the house is full and cannot take a single unit of
    // what follows.
    ASSERT_TRUE(house.AddStock(good, house.GetCapacity(good, false) - house.GetStock(good, false), false));
    ASSERT_TRUE(house.IsStockFull(good));
    const int stock = house.GetStock(good, false);
    // At 8 units a pile, 50 need at least seven nodes, so the goods must spread over the rings
    // around the door.
    EXPECT_EQ(AddGoodsAroundPosition(good, 50, house.door, 10, true, 0), 0);
    EXPECT_EQ(house.GetStock(good, false), stock);
    EXPECT_EQ(CountGoodsOnMapInRadius(good, house.door, 10), 50);
}

TEST_F(WorldQueriesTest, TheLogicsFreeNodeSearchIsTheWorldQuery)
{
    Block(30, 30);
    CMapPos mine(30, 30), logics(30, 30);
    ASSERT_TRUE(MoveToFreeNodeNearby(mine, false));
    // The logic reaches the search through the registered creature services. Both copies start on
    // the same blocked node and must end on the same free one.
    ASSERT_TRUE(GetCreatureBehaviour().MoveToFreeNodeNearby(logics, false));
    EXPECT_EQ(logics, mine);
}

TEST_F(WorldQueriesTest, DefenceModeSwitchesThePlayersHousesThatAllowIt)
{
    const int tower = House(DemoHouseGfx::kWatchtower, 0, 20, 20);
    // The farm is the player's own but does not allow the mode, and the second tower allows it but
    // belongs to player 1, so each condition is tested alone.
    const int farm = House(DemoHouseGfx::kFarm, 0, 40, 40);
    const int theirs = House(DemoHouseGfx::kWatchtower, 1, 60, 20);
    ASSERT_GE(tower, 0);
    ASSERT_GE(farm, 0);
    ASSERT_GE(theirs, 0);
    // The result is -1 on entering, on leaving and for a player without houses alike, so the
    // effect has to be read from the houses.
    EXPECT_EQ(EnterDefenceMode(0), -1);
    EXPECT_EQ(GetHouseChecked(tower)->defenceMode, 1);
    EXPECT_EQ(GetHouseChecked(farm)->defenceMode, 0);
    EXPECT_EQ(GetHouseChecked(theirs)->defenceMode, 0);
    EXPECT_EQ(LeaveDefenceMode(0), -1);
    EXPECT_EQ(GetHouseChecked(tower)->defenceMode, 0);
    EXPECT_EQ(EnterDefenceMode(7), -1) << "a player without houses";
}

} // namespace
