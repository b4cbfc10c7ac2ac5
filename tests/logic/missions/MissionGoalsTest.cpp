/*
 * Checks mission goals and the evaluation of whole missions against small worlds whose contents
 * are known exactly. A test places houses, humans, carts and landscape, then either asks one goal
 * through Holds, hands a mission record to EvaluateMission, or sends ticks so that a pass runs by
 * itself. Goals name their targets by the mission ids given at creation, while the fixture's own
 * handles reach the objects directly to change or inspect them. Thresholds are mostly tested in
 * pairs, with an amount or radius that is just enough and one that just misses. Some goals write
 * to the world or to their own record while being tested, so the order of the checks within a test
 * matters.
 */
#include "MissionWorldFixture.h"

#include "logic/map/LogicMap.h"
#include "logic/missions/MissionLookups.h"
#include "logic/players/TributeManager.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticVehicleTypes.h"

#include <set>
#include <string>

using namespace MissionWorldTest;

namespace
{

// The scene is built on request and not in SetUp, so tests that count what stands near a position
// can start without these objects. Changing a position, id or amount in BuildWorld shifts the
// limits that several tests rely on.
class MissionGoals : public MissionWorld
{
protected:
    // Player 0: a finished store (id 7) with 20 water and 5 of good 16, an unfinished one (id 8),
    // a woman (id 3), a soldier (id 4), a hero, a girl and a cart (id 9) near (40, 40), which
    // it has explored. Player 1: a craftsman (id 5) far away and an animal (id 12); nature: an
    // animal (id 11). Player 3 has died.
    void BuildWorld()
    {
        m_store = Store(CMapPos(30, 40), 0, 7);
        ASSERT_GE(m_store, 0);
        // The last argument leaves this store unfinished. It must stay so: the build goals ask for
        // one store and then for two, and two would hold if this one were finished.
        ASSERT_GE(Store(CMapPos(70, 80), 0, 8, false), 0);
        ASSERT_TRUE(House(m_store).AddStock(1, 20, false));
        ASSERT_TRUE(House(m_store).AddStock(16, 5, false));
        m_woman = Human(0, JOB_Woman, CMapPos(40, 40), 3);
        ASSERT_GE(m_woman, 0);
        ASSERT_GE(Human(0, 31, CMapPos(42, 40), 4), 0);
        ASSERT_GE(Human(0, 42, CMapPos(44, 40)), 0);
        ASSERT_GE(Human(0, JOB_Girl, CMapPos(40, 44)), 0);
        ASSERT_GE(Human(1, 8, CMapPos(100, 100), 5), 0);
        m_cart = Vehicle(0, 1, CMapPos(50, 50), 9);
        ASSERT_GE(m_cart, 0);
        ASSERT_GE(Animal(kNaturePlayer, 30, CMapPos(60, 60), 11), 0);
        ASSERT_GE(Animal(1, 30, CMapPos(62, 60), 12), 0);
        // The explored patch is what separates the find goals of player 0: the woman (id 3) stands
        // at its centre and is found, whereas the craftsman (id 5) at (100, 100) is not.
        CLogicMap::ExploreArea(0, CMapPos(40, 40), 4);
        Player(3).died = 1;
        // The two flags are set for different players, so a goal that read the wrong one would
        // show: MC_PlayerSeen must hold for player 1 and not 2, MC_PlayerAttackedByPlayer for 2
        // and not 1.
        Player(0).seen[1] = 1;
        Player(0).met[2] = 1;
        Player(0).soldiersLost = 5;
        Player(0).humansLost = 7;
        // The kill goal adds the counters up: 2 + 3 meets an amount of 5 and misses 6, which
        // neither counter alone would do.
        Player(0).killCounters[0] = 2;
        Player(0).killCounters[1] = 3;
        Player(0).goodsTraded[1] = 10;
        Player(0).EnabledJob(1, 8) = 1;
        Player(0).EnabledJob(1, 9) = 0;
        Player(0).EnabledGood(1, 5) = 1;
        CPlayerDataManager::GetInstance()->SetDiplomacy(0, 1, REL_Friend);
        CTributeManager::GetInstance()->InitSlot(0, 0, 2);
        // The oak is placed inside a map change, at (20, 20). It is the landscape that the point
        // goals look for, while (22, 20) stays bare for the opposite answer.
        BeginMapChange();
        PlaceLogicLandscapeInBatch(CMapPos(20, 20), kOak, 1, m_oak, true, -1);
        EndMapChange();
    }
    // Handles of the store, the woman and the cart for House, FindHuman and FindVehicle, -1 until
    // BuildWorld has run. They are not the mission ids 7, 3 and 9 that goals carry.
    int m_store = -1, m_woman = -1, m_cart = -1;
};

// All cases run in order in one world, so a case must not disturb those after it. The build goals
// retag what they match: the human cases pass 12345, which leaves the ids alone, and the house
// cases pass 7, which the finished store has already. Another number there would make the later
// goals about house 7 fail.
TEST_F(MissionGoals, EveryConditionTestsTheWorldAsItsRowSays)
{
    BuildWorld();
    struct SCase
    {
        // The arguments stand in the order in which the goal's row stores them. Each list's
        // backing array lives as long as the table because SCase is a plain aggregate; with a
        // constructor taking the list, the arrays would be gone before the loop reads them.
        int condition;
        std::initializer_list<int> args;
        bool holds;
    };
    // Distances are measured in map steps and the radius is inclusive. The woman at (40, 40) is 3
    // steps from (43, 40), so radius 3 finds her, but 4 steps from (44, 40), so it does not.
    // Amounts are inclusive too: 20 in stock meets 20 and misses 21. Rows with players, jobs,
    // goods or positions out of range expect a plain false, unless their own remark says
    // otherwise.
    const SCase cases[] = {
        {MC_True, {}, true},
        {MC_BuildHumans, {0, JOB_Woman, 1, 12345}, true},
        {MC_BuildHumans, {0, JOB_Woman, 2, 12345}, false},
        {MC_BuildHouses, {0, 1, 1, 7}, true}, // the unfinished one does not count
        {MC_BuildHouses, {0, 1, 2, 7}, false},
        {MC_GoodsInVehicles, {9, 1, 1}, false},
        {MC_GoodsInHouses, {7, 1, 20}, true},
        {MC_GoodsInHouses, {7, 1, 21}, false},
        {MC_GoodsGlobal, {0, 1, 20}, true},
        {MC_GoodsGlobal, {0, 1, 21}, false},
        {MC_GoodsGlobal, {1, 1, 1}, false},
        {MC_FindPos, {0, 40, 40}, true},
        {MC_FindPos, {0, 90, 90}, false},
        {MC_FindPos, {0, 70000, 40}, false}, // beyond the position's range: no wrap onto the map
        {MC_FindPos, {16, 90, 90}, true},    // players above 15 have explored everything
        {MC_FindPos, {-1, 40, 40}, false},
        {MC_FindHumans, {0, 3}, true},
        {MC_FindHumans, {0, 5}, false},
        {MC_FindVehicles, {16, 9}, true},
        {MC_FindVehicles, {16, 10}, false},
        {MC_FindHouses, {16, 7}, true},
        {MC_FindAnimals, {16, 11}, true},
        {MC_FindPosByHumans, {3, 43, 40, 3}, true},
        {MC_FindPosByHumans, {3, 44, 40, 3}, false},
        {MC_FindPosByVehicles, {9, 50, 52, 2}, true},
        {MC_FindHumansByHumans, {3, 4, 2}, true},
        {MC_FindHumansByHumans, {3, 4, 1}, false},
        {MC_FindHumansByVehicles, {9, 3, 30}, true},
        {MC_FindHumansByVehicles, {9, 5, 30}, false},
        {MC_FindVehiclesByVehicles, {9, 9, 0}, true},
        {MC_FindHousesByHumans, {3, 7, 10}, true},
        {MC_FindHousesByHumans, {3, 8, 10}, false},
        {MC_FindHousesByVehicles, {9, 7, 60}, true},
        {MC_FindHousesByVehicles, {9, 7, 1}, false},
        {MC_HumansDied, {3}, false},
        {MC_HumansDied, {99}, true},
        {MC_VehiclesDied, {9}, false},
        {MC_HousesDied, {8}, false},
        {MC_HousesDied, {99}, true},
        {MC_AnimalsDied, {11}, false},
        {MC_AnimalsDied, {99}, true},
        {MC_PlayerDied, {3}, true},
        {MC_PlayerDied, {0}, false},
        {MC_PlayerDied, {20}, false},
        {MC_PlayerDied, {-5}, false},
        {MC_FindPosByPlayersMapMoveable, {0, 50, 53, 3}, true}, // the cart
        {MC_FindPosByPlayersMapMoveable, {1, 50, 53, 3}, false},
        {MC_BuildHouseOnContinent, {0, 10, 10, 1}, true},
        {MC_BuildHouseOnContinent, {0, -1, 10, 1}, false},
        {MC_BuildHouseOnContinent, {0, 10, 10, 2}, false},
        {MC_DiplomacyState, {0, 1, REL_Friend}, true},
        {MC_DiplomacyState, {0, 2, REL_Friend}, false},
        {MC_HumansWithHome, {0, 1}, false},
        {MC_HumansWithHome, {0, 0}, true},
        {MC_NumberOfSoldiers, {0, 1}, true},
        {MC_NumberOfSoldiers, {0, 2}, false},
        {MC_DetectGuide, {0, 40, 40, 100}, false},
        {MC_CheckMission, {99}, false},
        {MC_PayTribute, {2}, true},
        {MC_PayTribute, {3}, false},
        {MC_PayTribute, {40}, false},
        {MC_PayTribute, {-1}, false},
        {MC_Population, {0, 4}, true},
        {MC_Population, {0, 5}, false},
        {MC_PlayerSeen, {0, 1}, true},
        {MC_PlayerSeen, {0, 2}, false},
        {MC_PlayerSeen, {0, 20}, false},
        {MC_PlayerSeen, {25, 1}, false},
        {MC_IsHumanInVehicle, {3, 9}, false},
        {MC_IsHumanInVehicle, {99, 9}, true}, // no such human
        {MC_FindHumansByPlayersMM, {3, 0, 0}, true},
        {MC_FindHumansByPlayersMM, {3, 1, 10}, false},
        {MC_SoldiersDied, {0, 5}, true},
        {MC_SoldiersDied, {0, 6}, false},
        {MC_SoldiersDied, {0, -1}, false}, // unsigned: -1 is the largest count
        {MC_PlayerAttackedByPlayer, {0, 2}, true},
        {MC_PlayerAttackedByPlayer, {0, 1}, false},
        {MC_JobEnabled, {0, 1, 8}, true},
        {MC_JobEnabled, {0, 1, 9}, false},
        {MC_JobEnabled, {0, 42, 8}, false},
        {MC_JobEnabled, {0, 1, 56}, false},
        {MC_GoodProduceable, {0, 1, 5}, true},
        {MC_GoodProduceable, {0, 1, 66}, false},
        {MC_NumberOfHumansDied, {0, 7}, true},
        {MC_NumberOfHumansDied, {0, 8}, false},
        {MC_NumberOfGoodsTraded, {0, 1, 10}, true},
        {MC_NumberOfGoodsTraded, {0, 1, 11}, false},
        {MC_NumberOfGoodsTraded, {0, 20, 0}, false},
        {MC_HumanAttachedToWorkHouse, {0, 31, 1}, false},
        {MC_HumanAttachedToWorkHouse, {0, 31, 0}, true},
        {MC_CheckNumberOfWildAnimals, {30, 1}, true},
        {MC_CheckNumberOfWildAnimals, {30, 2}, false},
        {MC_IfMissionIsActive, {0}, false}, // no missions
        {MC_NumberOfAnimals, {1, 30, 1}, true},
        {MC_NumberOfAnimals, {1, 31, 1}, false},
        {MC_NumberOfHumansKilled, {0, 5}, true},
        {MC_NumberOfHumansKilled, {0, 6}, false},
        {MC_HumanIsOnContinent, {3, 100, 100}, true},
        {MC_HumanIsOnContinent, {3, 100, 1000}, false},
        {MC_IsMissionDone, {0}, false},
        {MC_NumberOfSoldiersNearPos, {0, 42, 40, 0, 1}, true},
        {MC_NumberOfSoldiersNearPos, {0, 42, 40, 10, 2}, false}, // the hero does not count
        {MC_NumberOfCivilainsNearPos, {0, 40, 42, 2, 2}, true},  // the woman and the girl
        {MC_NumberOfCivilainsNearPos, {0, 40, 42, 2, 3}, false},
        {MC_ChestNearPos, {20, 20, 3}, false},
        {MC_NumberOfGoodsInArea, {0, 1, 20, 30, 40, 0}, true},
        {MC_NumberOfGoodsInArea, {0, 1, 21, 30, 40, 0}, false},
        {MC_NumberOfHousesInArea, {0, 1, 1, 31, 40, 1}, true},
        {MC_NumberOfHousesInArea, {0, 1, 1, 33, 40, 1}, false},
        {MC_NumberOfGoodsInHousesInArea, {0, 16, 5, 30, 40, 0}, true},
        {MC_NumberOfGoodsInHousesInArea, {0, 16, 6, 30, 40, 0}, false},
        {MC_NumberOfVehiclesInArea, {0, 1, 1, 50, 50, 0}, true},
        {MC_NumberOfVehiclesInArea, {0, 2, 1, 50, 50, 0}, false},
        {MC_NumberOfAnimalsInArea, {20, 30, 1, 60, 61, 1}, true},
        {MC_NumberOfAnimalsInArea, {20, 30, 1, 60, 64, 1}, false},
        {MC_CheckHumanJob, {4, 31}, true},
        {MC_CheckHumanJob, {4, 32}, false},
        {MC_NumberOfGoodsInVehiclesInArea, {0, 1, 1, 0, 50, 50, 0}, true},
        {MC_NumberOfGoodsInVehiclesInArea, {0, 1, 1, 1, 50, 50, 0}, false},
        {MC_IsAnyLandscapeOnPoint, {20, 20}, true},
        {MC_IsAnyLandscapeOnPoint, {22, 20}, false},
        {MC_IsAnyLandscapeOnPoint, {-20, 20}, false},
        {MC_IsLandscapePlayer10ConstructionSignOnPoint, {20, 20}, false},
        {MC_TimeGone, {0}, false}, // the mission's own test, not this one
        {MC_RandomTimeGone, {0}, false},
        {63, {}, false},
        {-1, {}, false},
    };
    // Collects the conditions that had a case, so that a condition added to the vocabulary without
    // one fails the loop at the end. The extra numbers 63 and -1 from the table do no harm, as
    // that loop looks up just the rows from 0 up to kMissionConditionCount.
    std::set<int> covered;
    for (const SCase& c : cases)
    {
        // Names the condition in the failure message; without it a failed case would show nothing
        // but the shared line of the loop.
        SCOPED_TRACE(::testing::Message() << "condition " << c.condition);
        EXPECT_EQ(Holds(Goal(c.condition, c.args)), c.holds);
        covered.insert(c.condition);
    }
    covered.insert(MC_BuildVehicles); // its own test below
    for (int row = 0; row < kMissionConditionCount; ++row)
        EXPECT_TRUE(covered.count(row)) << "no case for condition " << row;
}

// A rider could be met twice, as a human and through the vehicle. Asking for 1 and then for 2
// within radius 4 of (50, 50) pins the count to exactly one soldier and one civilian.
TEST_F(MissionGoals, ARiderNearAPositionCountsOnce)
{
    // Two carts, each with its driver: a soldier and a woman.
    const int cart = Vehicle(0, 1, CMapPos(50, 50)), other = Vehicle(0, 1, CMapPos(50, 52));
    const int soldier = Human(0, 31, CMapPos(52, 50)), woman = Human(0, JOB_Woman, CMapPos(48, 50));
    ASSERT_GE(cart, 0);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(FindVehicle(cart)->TakeSeat(FindVehicle(cart)->GetDriverSeat(), soldier));
    ASSERT_TRUE(FindVehicle(other)->TakeSeat(FindVehicle(other)->GetDriverSeat(), woman));
    // Makes sure that the soldier really rides; on foot the counts below would come out the same
    // and prove nothing about riders.
    ASSERT_TRUE(FindHuman(soldier)->HasValidVehicle());
    EXPECT_TRUE(Holds(Goal(MC_NumberOfSoldiersNearPos, {0, 50, 50, 4, 1})));
    EXPECT_FALSE(Holds(Goal(MC_NumberOfSoldiersNearPos, {0, 50, 50, 4, 2})));
    EXPECT_TRUE(Holds(Goal(MC_NumberOfCivilainsNearPos, {0, 50, 50, 4, 1})));
    EXPECT_FALSE(Holds(Goal(MC_NumberOfCivilainsNearPos, {0, 50, 50, 4, 2})));
}

// Three on foot and three riding give two civilians, two soldiers and two heroes, all within
// radius 6 of (80, 80).
TEST_F(MissionGoals, CiviliansNearAPositionAreNeitherSoldiersNorHeroesOnFootOrRiding)
{
    // On foot around (80, 80): a woman, a soldier and a hero; riding three carts there: a hero, a
    // soldier and a woman as their drivers.
    ASSERT_GE(Human(0, JOB_Woman, CMapPos(80, 80)), 0);
    ASSERT_GE(Human(0, 31, CMapPos(82, 80)), 0);
    ASSERT_GE(Human(0, 42, CMapPos(78, 80)), 0);
    const struct
    {
        // The driver is created beside the cart and then seated in it, so each ride needs two
        // positions of its own.
        CMapPos cart, driver;
        int job;
    } rides[] = {{{80, 84}, {80, 86}, 42}, {{84, 84}, {84, 86}, 31}, {{76, 84}, {76, 86}, JOB_Woman}};
    for (const auto& ride : rides)
    {
        const int cart = Vehicle(0, 1, ride.cart), driver = Human(0, ride.job, ride.driver);
        ASSERT_GE(cart, 0);
        ASSERT_TRUE(FindVehicle(cart)->TakeSeat(FindVehicle(cart)->GetDriverSeat(), driver));
    }
    // Two of each: the hero counts as neither.
    for (int condition : {int(MC_NumberOfCivilainsNearPos), int(MC_NumberOfSoldiersNearPos)})
    {
        SCOPED_TRACE(::testing::Message() << "condition " << condition);
        // Amount 2 needs both the one on foot and the rider. Amount 3 would be reached if a hero
        // were counted in either way, or if a rider were counted twice.
        EXPECT_TRUE(Holds(Goal(condition, {0, 80, 80, 6, 2})));
        EXPECT_FALSE(Holds(Goal(condition, {0, 80, 80, 6, 3})));
    }
}

TEST_F(MissionGoals, ChestsRidersAndCartGoodsMeetTheirConditions)
{
    BuildWorld();
    // A chest of type 86 two steps right of (30, 30): on ring 2, not on ring 1.
    CMapPos chest(30, 30);
    // Direction 0 taken twice puts the chest exactly two steps away, which makes radius 2 the
    // smallest that finds it from (30, 30).
    chest.StepTimes(0, 2);
    BeginMapChange();
    PlaceLogicLandscapeInBatch(chest, 86, 1, m_oak, true, -1);
    EndMapChange();
    // Without this check a placement that was refused would first show up as a failing goal below.
    ASSERT_EQ(CLogicMap::GetNode(chest).LandscapeType(), 86);
    EXPECT_TRUE(Holds(Goal(MC_ChestNearPos, {chest.x, chest.y, 0})));
    EXPECT_TRUE(Holds(Goal(MC_ChestNearPos, {30, 30, 2})));
    EXPECT_FALSE(Holds(Goal(MC_ChestNearPos, {30, 30, 1})));
    // The woman (id 3) drives the cart (id 9).
    CVehicleCreature& cart = *FindVehicle(m_cart);
    // Seating her turns the answer for human 3 and vehicle 9 round: the table test expects false
    // for the same goal while she is on foot.
    ASSERT_TRUE(cart.TakeSeat(cart.GetDriverSeat(), m_woman));
    EXPECT_TRUE(Holds(Goal(MC_IsHumanInVehicle, {3, 9})));
    EXPECT_FALSE(Holds(Goal(MC_IsHumanInVehicle, {3, 8})));
    // Goods in the cart: as many as asked, and one short.
    int good = 1;
    // Takes the first good from 1 upwards for which this cart type has a cargo slot, so the test
    // does not depend on which goods the demo data lets it carry.
    while (good < kGoodTypeCount && cart.GetTypeData()->cargoSlotOfGood[good] < 0)
        ++good;
    ASSERT_TRUE(cart.SetCargo(good, 4));
    // The two goals order their arguments differently: the area goal takes player, vehicle type,
    // good, amount, position and radius, the other takes the vehicle's id, good and amount. Both
    // must see the same 4 units.
    EXPECT_TRUE(Holds(Goal(MC_NumberOfGoodsInVehiclesInArea, {0, 1, good, 4, 50, 50, 0})));
    EXPECT_FALSE(Holds(Goal(MC_NumberOfGoodsInVehiclesInArea, {0, 1, good, 5, 50, 50, 0})));
    EXPECT_TRUE(Holds(Goal(MC_GoodsInVehicles, {9, good, 4})));
    EXPECT_FALSE(Holds(Goal(MC_GoodsInVehicles, {9, good, 5})));
}

TEST_F(MissionGoals, GoodsInHousesCountOnlyTheOutputSideOfAHousesStock)
{
    // A farm stores its produce (good 4) on the output side and what it works with (good 55) on
    // the input side: only the produce counts towards a goods goal.
    constexpr int kProduce = 4, kInput = 55;
    const int farm = CreateHouse(0, DemoHouseGfx::kFarm, 0, CMapPos(60, 40), true, 0);
    ASSERT_GE(farm, 0);
    // The farm must have a slot for the input good, and the stock is read back afterwards.
    // Otherwise the goal below could fail merely because nothing had been stored.
    ASSERT_TRUE(House(farm).HasStockSlot(kInput, false));
    ASSERT_TRUE(House(farm).AddStock(kInput, 7, false));
    ASSERT_EQ(House(farm).GetStock(kInput, false), 7);
    for (int condition : {int(MC_NumberOfGoodsInArea), int(MC_NumberOfGoodsInHousesInArea)})
    {
        SCOPED_TRACE(::testing::Message() << "condition " << condition);
        EXPECT_FALSE(Holds(Goal(condition, {0, kInput, 7, 60, 40, 3})));
        // The same goal with amount 0 holds, so the false answer above comes from a count that is
        // too low and not from arguments the goal refuses.
        EXPECT_TRUE(Holds(Goal(condition, {0, kInput, 0, 60, 40, 3})));
    }
    ASSERT_TRUE(House(farm).AddStock(kProduce, 7, false));
    for (int condition : {int(MC_NumberOfGoodsInArea), int(MC_NumberOfGoodsInHousesInArea)})
    {
        SCOPED_TRACE(::testing::Message() << "condition " << condition);
        // Seven units on the output side meet 7 and miss 8, although the farm holds 14 units in
        // all with its input stock.
        EXPECT_TRUE(Holds(Goal(condition, {0, kProduce, 7, 60, 40, 3})));
        EXPECT_FALSE(Holds(Goal(condition, {0, kProduce, 8, 60, 40, 3})));
    }
}

TEST_F(MissionGoals, TheConstructionSignGoalHoldsOnTheSignsGraphicsOnly)
{
    BuildWorld();
    // The oak at (20, 20) stands in for the sign: the lookup names its graphics so.
    static int s_sign = -1;
    // The variable is static because the lambda captures nothing and can still read it. Changing
    // it later changes the lookup's answer without installing a new one.
    s_sign = m_oak;
    SetLandscapeGfxByName([](const char* name)
                          { return std::string(name) == "player10 construction sign" ? s_sign : -1; });
    EXPECT_TRUE(Holds(Goal(MC_IsLandscapePlayer10ConstructionSignOnPoint, {20, 20})));
    EXPECT_FALSE(Holds(Goal(MC_IsLandscapePlayer10ConstructionSignOnPoint, {22, 20}))) << "no landscape there";
    s_sign = m_oak + 1;
    EXPECT_FALSE(Holds(Goal(MC_IsLandscapePlayer10ConstructionSignOnPoint, {20, 20}))) << "another graphics";
    // Takes the lookup out again. This gives the case without any known sign, and the lambda does
    // not stay installed after the test.
    SetLandscapeGfxByName(nullptr);
    EXPECT_FALSE(Holds(Goal(MC_IsLandscapePlayer10ConstructionSignOnPoint, {20, 20}))) << "no sign known";
}

TEST_F(MissionGoals, TheBuildConditionsTagEveryMatchUnlessTheIdIs12345)
{
    BuildWorld();
    const int second = Vehicle(0, 1, CMapPos(56, 50));
    ASSERT_GE(second, 0);
    // Amount 1 is reached by the first cart already, yet both carry 77 afterwards: the scan goes
    // through all matches instead of stopping at the amount.
    EXPECT_TRUE(Holds(Goal(MC_BuildVehicles, {0, 1, 1, 77})));
    EXPECT_EQ(FindVehicle(m_cart)->creationValue, 77);
    EXPECT_EQ(FindVehicle(second)->creationValue, 77); // tagged after the amount was reached
    // A goal that fails tags as well. Two carts miss the amount of 3 and still get 78, so merely
    // testing a build goal changes ids that other goals may look for.
    EXPECT_FALSE(Holds(Goal(MC_BuildVehicles, {0, 1, 3, 78})));
    EXPECT_EQ(FindVehicle(second)->creationValue, 78);

    EXPECT_TRUE(Holds(Goal(MC_BuildHumans, {0, JOB_Woman, 1, 12345})));
    EXPECT_EQ(FindHuman(m_woman)->creationValue, 3);
    EXPECT_TRUE(Holds(Goal(MC_BuildHumans, {0, JOB_Woman, 1, 44})));
    EXPECT_EQ(FindHuman(m_woman)->creationValue, 44);
    EXPECT_TRUE(Holds(Goal(MC_BuildHouses, {0, 1, 1, 55})));
    // Houses keep the tag in missionHouseId, whereas humans and vehicles keep it in creationValue.
    EXPECT_EQ(House(m_store).missionHouseId, 55);
    // A count equal to the amount is enough, one more is not; the unfinished store counts not.
    EXPECT_TRUE(Holds(Goal(MC_BuildVehicles, {0, 1, 2, 79})));
    EXPECT_FALSE(Holds(Goal(MC_BuildHumans, {0, JOB_Woman, 2, 12345})));
    EXPECT_FALSE(Holds(Goal(MC_BuildHouses, {0, 1, 2, 56})));
}

TEST_F(MissionGoals, HumansWithHomeCountAdultsWhoseHomeIsFinished)
{
    BuildWorld();
    const int unfinished = GetHouseIndexAt(CMapPos(70, 80));
    ASSERT_GE(unfinished, 0);
    const int other = Human(0, JOB_Woman, CMapPos(46, 46));
    ASSERT_GE(other, 0);
    // A home is stored as the house's index together with its serial, so both have to come from
    // the same house.
    FindHuman(m_woman)->home = {m_store, uint32_t(House(m_store).serial)};
    FindHuman(other)->home = {unfinished, uint32_t(House(unfinished).serial)};
    // Both women have a home, but one of the houses is unfinished: the count is 1, which meets 1
    // and misses 2.
    EXPECT_TRUE(Holds(Goal(MC_HumansWithHome, {0, 1})));
    EXPECT_FALSE(Holds(Goal(MC_HumansWithHome, {0, 2}))) << "a home still being built is none";
}

TEST_F(MissionGoals, APassRunsOnEvery36thTickAndOnlyOnTheLogicTick)
{
    // The goal always holds, so the mission is switched off by the first pass that reaches it. Its
    // active flag therefore tells whether a pass has run.
    const int n = Add(Mission({Goal(MC_True, {})}, {}));
    EXPECT_TRUE(Tick(35));
    EXPECT_EQ(MissionAt(n).active, 1);
    // The number 36 would be due for a pass, but it arrives with a house event, which must not
    // start one.
    EXPECT_TRUE(BroadcastLogicEvent(LE_House, true, 36, 0, 0));
    EXPECT_EQ(MissionAt(n).active, 1);
    EXPECT_TRUE(Tick(36));
    EXPECT_EQ(MissionAt(n).active, 0);
    EXPECT_EQ(MissionAt(n).succeeded, 1);
    // A met mission stays off, so it has to be switched on again before tick 72, the next multiple
    // of 36, can show a second pass.
    MissionAt(n).SetActive(true);
    EXPECT_TRUE(Tick(72));
    EXPECT_EQ(MissionAt(n).active, 0);
}

TEST_F(MissionGoals, TheSuccessRulesCountTheFulfilledGoals)
{
    struct SCase
    {
        int rule, goals, fulfilled;
        bool met;
    };
    // MSR_MostDone means at least half: 3 of 5 and 2 of 4 are enough, 2 of 5 and 1 of 4 are not,
    // and 0 of 0 is. With no goals MSR_AllDone is met too, but MSR_OneDone is not. Numbers outside
    // the rules are never met, even with 3 of 3 fulfilled.
    const SCase cases[] = {
        {MSR_AllDone, 0, 0, true},
        {MSR_AllDone, 3, 3, true},
        {MSR_AllDone, 3, 2, false},
        {MSR_OneDone, 3, 1, true},
        {MSR_OneDone, 0, 0, false},
        {MSR_MostDone, 5, 3, true},
        {MSR_MostDone, 5, 2, false},
        {MSR_MostDone, 4, 2, true},
        {MSR_MostDone, 4, 1, false},
        {MSR_MostDone, 0, 0, true},
        {MSR_NoneDone, 2, 0, true},
        {MSR_NoneDone, 2, 1, false},
        {4, 0, 0, false},
        {-1, 3, 3, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "rule " << c.rule << ", " << c.fulfilled << " of " << c.goals);
        SMissionRecord mission = Mission({}, {}, c.rule);
        // Condition 63 never holds, as the condition table shows, so the first goals are fulfilled
        // and the rest are not.
        for (int g = 0; g < c.goals; ++g)
            mission.goals[mission.goalCount++] = Goal(g < c.fulfilled ? MC_True : 63, {});
        // With false as the second argument the outcome is stored in the record, but the mission
        // stays active and its results do not run.
        EXPECT_EQ(Missions().EvaluateMission(mission, false), c.met);
        EXPECT_EQ(mission.succeeded, c.met);
        EXPECT_EQ(mission.active, 1); // not executed
        int stored = 0;
        for (int g = 0; g < c.goals; ++g)
            stored += mission.goals[g].fulfilled;
        // Each goal keeps its own flag whatever the rule decides, so a mission that is not met
        // still shows which goals are.
        EXPECT_EQ(stored, c.fulfilled);
    }
}

TEST_F(MissionGoals, TimeGoneCountsTwelveTicksASecondFromTheActivation)
{
    SetTick(100);
    SMissionRecord mission = Mission({Goal(MC_TimeGone, {10})}, {});
    // Switching on stamps the tick only when the mission was off. Without this line the activation
    // tick would not become 100.
    mission.active = 0;
    mission.SetActive(true);
    EXPECT_EQ(mission.activationTick, 100u);
    SetTick(219);
    EXPECT_FALSE(Missions().EvaluateMission(mission, false));
    // Ten seconds are 10 * 12 = 120 ticks, so the goal holds from tick 100 + 120 = 220 on and not
    // yet at 219.
    SetTick(220);
    EXPECT_TRUE(Missions().EvaluateMission(mission, false));
}

TEST_F(MissionGoals, RandomTimeGoneDrawsHalfToTwiceHalfAndDrawsAnewOnceFulfilled)
{
    std::set<int> delays;
    for (int round = 0; round < 200; ++round)
    {
        SetTick(0);
        SMissionRecord mission = Mission({Goal(MC_RandomTimeGone, {10})}, {});
        // The first evaluation draws the delay into args[1]. It cannot hold yet, since the
        // shortest delay for 10 is 5 seconds and the tick is 0.
        EXPECT_FALSE(Missions().EvaluateMission(mission, false));
        const int delay = mission.goals[0].args[1];
        delays.insert(delay);
        SetTick(uint32_t(12 * delay - 1));
        EXPECT_FALSE(Missions().EvaluateMission(mission, false));
        // The draw must survive an evaluation that fails; a new draw at each pass would keep
        // moving the deadline.
        EXPECT_EQ(mission.goals[0].args[1], delay);
        SetTick(uint32_t(12 * delay));
        EXPECT_TRUE(Missions().EvaluateMission(mission, false));
        // Once fulfilled, args[1] goes back to 0, which marks the delay as not drawn, so the next
        // evaluation draws again.
        EXPECT_EQ(mission.goals[0].args[1], 0);
    }
    // For 10 the delay is 5 plus a draw from 0 to 4, so 10 itself never comes up. The 200 rounds
    // make it practically certain that each of the five values appears.
    EXPECT_EQ(delays, (std::set<int>{5, 6, 7, 8, 9}));
    // One second leaves no range: the delay is 0 and the goal holds at once.
    SMissionRecord quick = Mission({Goal(MC_RandomTimeGone, {1})}, {});
    EXPECT_TRUE(Missions().EvaluateMission(quick, false));
}

TEST_F(MissionGoals, CheckMissionTestsAnotherMissionWithoutItsResultsAndAChainEnds)
{
    // Mission 1 is inactive; its result would activate mission 2.
    const int self = Add(Mission({Goal(MC_CheckMission, {1})}, {}));
    const int other = Add(Mission({Goal(MC_True, {})}, {Result(MA_ActivateMission, {2})}));
    const int third = Add(Mission({Goal(MC_CheckMission, {3})}, {})); // checks itself
    // Both are switched off to show that a check evaluates a mission that is not active, and that
    // the third mission is not switched on by the result of the second.
    MissionAt(other).active = 0;
    MissionAt(third).active = 0;
    // Evaluating the first mission evaluates the second inside it and stores the outcome and goal
    // flags there, but leaves its active flag and its results alone.
    EXPECT_TRUE(Missions().EvaluateMission(MissionAt(self), false));
    EXPECT_EQ(MissionAt(other).succeeded, 1);
    EXPECT_EQ(MissionAt(other).goals[0].fulfilled, 1);
    EXPECT_EQ(MissionAt(other).active, 0);
    EXPECT_EQ(MissionAt(third).active, 0);
    // A mission whose check leads back to itself answers its last outcome instead of recursing.
    MissionAt(self).goals[0].args[0] = self;
    // The last outcome is still 1 from the evaluation above, so the check holds. Clearing it on
    // the next line makes the same check fail, which proves that the stored value is what answers.
    EXPECT_TRUE(Missions().EvaluateMission(MissionAt(self), false));
    MissionAt(self).succeeded = 0;
    EXPECT_FALSE(Missions().EvaluateMission(MissionAt(self), false));
    EXPECT_TRUE(Holds(Goal(MC_IsMissionDone, {other})));
    EXPECT_FALSE(Holds(Goal(MC_IfMissionIsActive, {other})));
    EXPECT_TRUE(Holds(Goal(MC_IfMissionIsActive, {self})));
    EXPECT_FALSE(Holds(Goal(MC_IfMissionIsActive, {150})));
}

TEST_F(MissionGoals, AMissionMetWithoutGoalsRunsItsResultsOnceAndAMissionSwitchedOnWaitsItsTurn)
{
    // Mission 0 activates 1 (later: same pass) and itself (next pass).
    const int first = Add(Mission({}, {Result(MA_ActivateMission, {1}), Result(MA_ActivateMission, {0})}));
    const int second = Add(Mission({}, {Result(MA_SetVisible, {0, 0})}));
    MissionAt(second).active = 0;
    MissionAt(second).visible = 1;
    SetTick(36);
    EXPECT_TRUE(Missions().EvaluateMissions());
    // Inactive alone would also fit a mission that was never switched on. The visible flag of
    // mission 0, cleared by this mission's result, proves that it ran.
    EXPECT_EQ(MissionAt(second).active, 0); // ran in the same pass
    EXPECT_EQ(MissionAt(first).visible, 0);
    EXPECT_EQ(MissionAt(first).active, 1); // switched itself on again: waits for the next pass
    // The tick is stamped only on a change from off to on, so 36 shows that mission 0 was switched
    // off before its results ran. In the other order its own activation would have had no effect.
    EXPECT_EQ(MissionAt(first).activationTick, 36u);
}

} // namespace
