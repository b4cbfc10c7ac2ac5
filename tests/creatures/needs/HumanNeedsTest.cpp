// The four needs: which one is due at 8000, whether fulfilling goes on at 2000, giving up, and
// a hungry passenger of a walking vehicle stopping it instead of leaving it.
#include "../everyday/LifeWorld.h"

#include "creatures/vehicles/Vehicle.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/vehicles/VehicleCreature.h"

#include <string>
#include <vector>

using namespace LifeTest;

namespace
{
constexpr int kMan = HumanTest::kGatherer;
constexpr int kOxCart = 2;
constexpr int kOxDriver = 25;

// A human with full needs that stands still.
CHumanCreature& Make(int job, const CMapPos& at)
{
    CHumanCreature& human = CLifeWorld::Make(job, at);
    ClearAtomicAction(human);
    return human;
}

class HumanNeedsTest : public ::testing::Test
{
protected:
    // A married couple in a home with food; the wife stands on its door.
    void SetUp() override
    {
        m_home = CHumanWorld::House(DemoHouseGfx::kDwelling, 40, 40);
        ASSERT_GE(m_home, 0);
        m_woman = &Make(JOB_Woman, CHumanWorld::Door(m_home));
        m_man = &Make(kMan, CMapPos(30, 60));
        ASSERT_TRUE(CHumanWorld::MoveIn(m_woman->index, m_home));
        ASSERT_TRUE(CHumanWorld::MoveIn(m_man->index, m_home));
        m_woman->spouse = m_man->index;
        m_man->spouse = m_woman->index;
        CHumanWorld::HouseAt(m_home).AddStock(16, 2, false);
    }

    // Gives the man an urgent need to pray and runs the world until he prays, within the ticks;
    // no step may run into the bound of the state machine on the way.
    void RunUntilPraying(CHumanCreature& man, int ticks)
    {
        man.combatOn = 1;
        man.needs[NL_Religion] = 1500;
        man.need = NE_Religion;
        man.activity = HA_FulfillNeeds;
        man.activityStatus = TS_NeedToStart;
        TestSupport::CReportCapture reports;
        ASSERT_TRUE(m_world.RunUntil(ticks, [&] { return man.atomicAction == AA_Pray; }))
            << man.activity << " " << man.activityStatus << " " << man.atomicAction;
        for (const std::string& text : reports.Warnings())
            EXPECT_EQ(text.find("routines"), std::string::npos) << text;
    }

    // Before the world: save games are written into the folder with every clock fixed.
    TestSupport::CTempDir m_dir;
    TestSupport::CFixedClocks m_clocks;
    CLifeWorld m_world;
    int m_home = -1;
    CHumanCreature* m_woman = nullptr;
    CHumanCreature* m_man = nullptr;
};
} // namespace

TEST_F(HumanNeedsTest, ANeedIsDueAtEightThousandAndNotAbove)
{
    struct SCase
    {
        int level; // TNeedLevel
        int value;
        int expectedNeed; // for the man
    };
    g_pJobTypes[kMan].needsReligion = 1;
    const SCase cases[] = {
        {NL_Stamina, 8000, NE_Stamina}, {NL_Stamina, 8001, NE_None},      {NL_Food, 8000, NE_Food},
        {NL_Food, 8001, NE_None},       {NL_Religion, 8000, NE_Religion}, {NL_Religion, 8001, NE_None},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.value);
        for (int& level : m_man->needs)
            level = 10000;
        m_man->needs[c.level] = c.value;
        m_man->activity = HA_ExecuteJob;
        DecideNeed(*m_man);
        EXPECT_EQ(m_man->need, c.expectedNeed);
        EXPECT_EQ(m_man->activity, c.expectedNeed != NE_None ? HA_FulfillNeeds : HA_ExecuteJob);
    }
    // Stamina comes before food, food before religion.
    m_man->needs[NL_Stamina] = m_man->needs[NL_Food] = m_man->needs[NL_Religion] = 100;
    DecideNeed(*m_man);
    EXPECT_EQ(m_man->need, NE_Stamina);
    m_man->needs[NL_Stamina] = 10000;
    DecideNeed(*m_man);
    EXPECT_EQ(m_man->need, NE_Food);

    // Without food in the home the food need never starts.
    m_man->needs[NL_Religion] = 10000;
    CHumanWorld::HouseAt(m_home).AddStock(16, -2, false);
    m_man->activity = HA_ExecuteJob;
    DecideNeed(*m_man);
    EXPECT_EQ(m_man->need, NE_None);
}

TEST_F(HumanNeedsTest, AMarriedManNeverGetsTheSocialNeedHisWifeDoesWhileHeStandsOnTheDoor)
{
    for (int value : {8000, 100})
    {
        m_man->needs[NL_Social] = value;
        DecideNeed(*m_man);
        EXPECT_EQ(m_man->need, NE_None);
        EXPECT_EQ(m_man->needs[NL_Social], 10000);
    }
    // The wife: her husband must stand on the door of his home.
    m_woman->needs[NL_Social] = 8000;
    DecideNeed(*m_woman);
    EXPECT_EQ(m_woman->need, NE_None) << "he is away";
    m_man->GetMoveable()->PlaceOnNode(CHumanWorld::Door(m_home));
    DecideNeed(*m_woman);
    EXPECT_EQ(m_woman->need, NE_Social);
    m_woman->needs[NL_Social] = 8001;
    m_woman->activity = HA_ExecuteJob;
    DecideNeed(*m_woman);
    EXPECT_EQ(m_woman->need, NE_None);

    // Tick by tick with a low social level he never takes it up: the need he finishes on the
    // home door decides his needs again, which fills his social level before the urgent check.
    m_man->needs[NL_Social] = 0;
    m_man->need = NE_Stamina;
    m_man->activity = HA_FulfillNeeds;
    m_man->activityStatus = TS_Done;
    m_world.Tick();
    EXPECT_EQ(m_man->needs[NL_Social], 10000);
    for (int tick = 0; tick < 1500; ++tick)
    {
        ASSERT_NE(m_man->need, NE_Social) << "tick " << tick;
        m_world.Tick();
    }
}

TEST_F(HumanNeedsTest, FulfillingGoesOnWhileTheLevelIsAtMostTwoThousand)
{
    struct SCase
    {
        int need;
        int level;
        int value;
        bool goesOn;
    };
    g_pJobTypes[kMan].needsReligion = 1;
    const SCase cases[] = {
        {NE_Food, NL_Food, 2000, true},         {NE_Food, NL_Food, 2001, false},
        {NE_Stamina, NL_Stamina, 2000, true},   {NE_Stamina, NL_Stamina, 2001, false},
        {NE_Social, NL_Social, 2000, true},     {NE_Social, NL_Social, 2001, false},
        {NE_Religion, NL_Religion, 2000, true}, {NE_Religion, NL_Religion, 2001, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "need " << c.need << " at " << c.value);
        CHumanCreature& human = *m_man;
        for (int& level : human.needs)
            level = 10000;
        human.needs[c.level] = c.value;
        human.need = c.need;
        human.activity = HA_FulfillNeeds;
        human.activityStatus = TS_Done;
        human.goodInUse = 16;
        human.jobRetryCountdown = 4;
        FinishNeed(human);
        if (c.goesOn)
        {
            EXPECT_EQ(human.activity, HA_FulfillNeeds);
            EXPECT_EQ(human.activityStatus, TS_NeedToStart);
            EXPECT_EQ(human.need, c.need);
        }
        else
        {
            EXPECT_EQ(human.activity, HA_ExecuteJob);
            EXPECT_EQ(human.activityStatus, TS_NeedToStart);
            EXPECT_EQ(human.need, NE_None);
            EXPECT_EQ(human.goodInUse, 0);
        }
        if (c.need == NE_Food)
        {
            EXPECT_EQ(human.jobRetryCountdown, 0);
        }
    }
    // A soldier's social need ends at once.
    CHumanCreature& soldier = Make(JOB_FirstSoldier, CMapPos(60, 60));
    soldier.needs[NL_Social] = 0;
    soldier.need = NE_Social;
    soldier.activity = HA_FulfillNeeds;
    soldier.activityStatus = TS_Done;
    FinishNeed(soldier);
    EXPECT_EQ(soldier.need, NE_None);
    // Food in the hands keeps the food need going.
    m_man->needs[NL_Food] = 9000;
    m_man->need = NE_Food;
    m_man->activity = HA_FulfillNeeds;
    m_man->activityStatus = TS_Done;
    m_man->SetCarriedGood(18);
    FinishNeed(*m_man);
    EXPECT_EQ(m_man->activityStatus, TS_NeedToStart);
}

TEST_F(HumanNeedsTest, AComputerPlayersHumanGivesUpWithItsLevelBackAtEightThousand)
{
    CPlayerDataManager::GetInstance()->GetBlock().players[0].type = 2;
    m_man->needs[NL_Food] = 300;
    m_man->need = NE_Food;
    m_man->goodInUse = 16;
    m_man->failCounter = 1;
    GiveUpNeed(*m_man);
    EXPECT_EQ(m_man->needs[NL_Food], 8000);
    EXPECT_EQ(m_man->need, NE_None);
    EXPECT_EQ(m_man->goodInUse, 0);
    EXPECT_EQ(m_man->failCounter, 0);

    // A human player's: below two failures only the pending good goes, the need stays.
    CPlayerDataManager::GetInstance()->GetBlock().players[0].type = 1;
    m_man->needs[NL_Food] = 300;
    m_man->need = NE_Food;
    m_man->goodInUse = 16;
    m_man->failCounter = 1;
    GiveUpNeed(*m_man);
    EXPECT_EQ(m_man->needs[NL_Food], 300);
    EXPECT_EQ(m_man->need, NE_Food);
    EXPECT_EQ(m_man->goodInUse, 0);
    EXPECT_EQ(m_man->failCounter, 1);
    m_man->failCounter = 2;
    GiveUpNeed(*m_man);
    EXPECT_EQ(m_man->need, NE_None);
    EXPECT_EQ(m_man->failCounter, 1);
    // The count never falls below 0.
    m_man->need = NE_Social;
    m_man->failCounter = 0;
    GiveUpNeed(*m_man);
    EXPECT_EQ(m_man->failCounter, 0);
}

TEST_F(HumanNeedsTest, AHungryPassengerStopsTheWalkingVehicleAndOtherwiseGoesForFood)
{
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 60, 20);
    ASSERT_GE(store, 0);
    CHumanWorld::HouseAt(store).AddStock(17, 5, false);
    const int index = CreateVehicle(0, 1, kOxCart, CMapPos(40, 64), 0);
    ASSERT_GE(index, 0);
    CVehicleCreature& cart = *FindVehicle(index);
    CVehicle vehicle(cart);
    CMapPos access;
    ASSERT_TRUE(cart.GetPassengerNode(access, 0));
    CHumanCreature& rider = Make(kOxDriver, access);
    ASSERT_TRUE(vehicle.AddPassenger(rider));
    rider.vehicle = {cart.index, cart.serial};
    ASSERT_TRUE(vehicle.MarkPassengerAboard(rider));
    rider.inVehicle = 1;
    rider.GetMoveable()->RemoveFromNode();
    rider.combatOn = 1;
    rider.needs[NL_Food] = 500;
    rider.need = NE_Food;
    rider.activity = HA_FulfillNeeds;
    rider.activityStatus = TS_NeedToStart;

    cart.atomicAction = 1; // walking
    FulfillFoodNeed(rider);
    std::string codes;
    for (const auto& slot : cart.commands)
        if (slot[0] != 0)
            codes += char(slot[0]);
    EXPECT_EQ(codes, "p");
    SGameCommandRecord stop = vehicle.GetCommand(0);
    EXPECT_EQ(stop.player, 0);
    EXPECT_EQ(stop.values[0], cart.index);
    EXPECT_EQ(stop.values[1], int32_t(cart.serial));
    EXPECT_EQ(rider.need, NE_None);
    EXPECT_EQ(rider.activity, HA_Idle);
    EXPECT_EQ(rider.activityStatus, TS_NeedToStart);
    EXPECT_EQ(rider.inVehicle, 1) << "it stays aboard";

    // Standing, the vehicle lets the rider out to fetch food and come back.
    vehicle.ClearCommandQueue();
    cart.atomicAction = 2;
    rider.need = NE_Food;
    rider.activity = HA_FulfillNeeds;
    FulfillFoodNeed(rider);
    EXPECT_EQ(rider.pendingOrder.kind, OK_Vehicle);
    EXPECT_EQ(rider.pendingOrder.objectIndex, cart.index);
    EXPECT_EQ(rider.goodInUse, 17);
    EXPECT_EQ(rider.activity, HA_Goto);
    EXPECT_EQ(rider.inVehicle, 0);
    EXPECT_EQ(rider.houseAction, PA_FetchSelf);
    CLifeWorld::ExpectSaveLoadSaveSame(m_dir);
}

TEST_F(HumanNeedsTest, AHungryHumanFetchesFoodFromHomeAndEatsIt)
{
    CHumanCreature& man = *m_man;
    man.combatOn = 1;
    man.needs[NL_Food] = 1500;
    man.need = NE_Food;
    man.activity = HA_FulfillNeeds;
    man.activityStatus = TS_NeedToStart;
    ASSERT_TRUE(m_world.RunUntil(2000, [&] { return man.atomicAction == AA_EatSlotFood; }))
        << man.activity << " " << man.activityStatus << " " << man.atomicAction;
    EXPECT_EQ(CHumanWorld::HouseAt(m_home).GetStock(16, false), 1) << "one unit fetched from the home";
    EXPECT_EQ(man.carriedGood, 0) << "eaten";
    m_world.Run(500);
    CLifeWorld::ExpectSaveLoadSaveSame(m_dir);
}

// Without good 15 at home the man goes to the store to pray: the walk ends on a cell beside the
// store, which counts as having arrived at the house, so the prayer starts there. No step runs
// into the bound of the state machine on the way.
TEST_F(HumanNeedsTest, AHumanWithoutPrayerGoodsAtHomePraysAtTheStore)
{
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    ASSERT_GE(store, 0);
    ASSERT_EQ(CHumanWorld::HouseAt(store).logicType, 1);
    g_pJobTypes[kMan].needsReligion = 1;
    CHumanCreature& man = *m_man;
    RunUntilPraying(man, 2000);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(man.GetOrderCell(), CHumanWorld::HouseAt(store).position);
    EXPECT_TRUE(man.HasReachedOrderTarget());
    CLifeWorld::ExpectSaveLoadSaveSame(m_dir);
}

// A hungry human inside its home takes a unit of food out of the stock; the units on their way
// to the house stay announced, however many there are.
TEST_F(HumanNeedsTest, FoodTakenFromTheStockOfTheHouseLeavesWhatIsOnItsWayThereAnnounced)
{
    const CMapPos homeAt = CHumanWorld::HouseAt(m_home).position, door = CHumanWorld::Door(m_home);
    for (const int onTheWay : {0, 1, 2})
    {
        SCOPED_TRACE(onTheWay);
        std::vector<CHumanCreature*> bringers;
        for (int i = 0; i < onTheWay; ++i)
        {
            bringers.push_back(&Make(kMan, CMapPos(30 + 2 * i, 64)));
            bringers.back()->carriedGood = 16;
            ASSERT_TRUE(WalkToBring(*bringers.back(), homeAt, door));
        }
        ASSERT_EQ(CHumanWorld::Incoming(m_home, 16), onTheWay);
        const int stock = CHumanWorld::HouseAt(m_home).GetStock(16, false);
        CHumanCreature& woman = *m_woman;
        woman.insideHouse = 1;
        woman.combatOn = 1;
        woman.needs[NL_Food] = 1500;
        woman.need = NE_Food;
        woman.activity = HA_FulfillNeeds;
        woman.activityStatus = TS_Running;
        FulfillFoodNeed(woman);
        EXPECT_EQ(woman.activityStatus, TS_Done);
        EXPECT_EQ(woman.carriedGood, 16);
        EXPECT_EQ(CHumanWorld::HouseAt(m_home).GetStock(16, false), stock - 1);
        EXPECT_EQ(CHumanWorld::Incoming(m_home, 16), onTheWay);
        for (CHumanCreature* bringer : bringers)
        {
            CancelPendingAction(*bringer);
            CHumanList::GetInstance()->DeleteHuman(bringer->index);
        }
        EXPECT_EQ(CHumanWorld::Incoming(m_home, 16), 0);
        woman.ClearCarriedGood();
        CHumanWorld::HouseAt(m_home).AddStock(16, 1, false);
    }
}

// A temple is the place of worship only when a prayer can be held there: finished and supplied.
// One under construction or without supplies is passed over for the store, instead of being
// walked to again and again by a human that can never pray there.
TEST_F(HumanNeedsTest, AHumanPraysAtATempleOnlyWhenItIsFinishedAndSupplied)
{
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    ASSERT_GE(store, 0);
    g_pJobTypes[kMan].needsReligion = 1;
    const struct
    {
        const char* name;
        bool finished;
        int supply;
        bool atTemple;
    } cases[] = {{"under construction", false, 1, false},
                 {"without supplies", true, 0, false},
                 {"finished and supplied", true, 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int temple = CHumanWorld::House(DemoHouseGfx::kTemple, 30, 72, c.finished);
        ASSERT_GE(temple, 0);
        ASSERT_EQ(CHumanWorld::HouseAt(temple).logicType, 37);
        CHumanWorld::HouseAt(temple).specials[HSP_Good15].counter = c.supply;
        CHumanCreature& man = Make(kMan, CMapPos(30, 60));
        RunUntilPraying(man, 3000);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(man.GetOrderCell(), CHumanWorld::HouseAt(c.atTemple ? temple : store).position);
        CHumanList::GetInstance()->DeleteHuman(man.index);
        RemoveHouseAt(CHumanWorld::HouseAt(temple).position);
    }
}
