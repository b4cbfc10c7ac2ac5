// The trader with its ox cart: a two-stop route run tick by tick from the store to the mill, a
// route whose two stops are one house, where the vehicle counts as arrived at a stop and where
// a free place for it is looked for, and trade agreements whose amounts the map's data gives.
#include "TraderWorld.h"

#include "creatures/jobs/TraderJobs.h"
#include "logic/players/PlayerData.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kTrader = 25;
constexpr int kWheat = 4;
constexpr int kWood = 5;

// A trader of player 0 at the node, without needs, on its job. An ox-cart driver must have a
// work house: a store of its own far off, which takes the bookings of its fetches.
int Trader(CTraderWorld& world, const CMapPos& at)
{
    const int depot = CJobWorld::House(DemoHouseGfx::kHeadquarters, 70, 10);
    EXPECT_GE(depot, 0);
    const int trader = world.Worker(kTrader, depot, 0, at, false);
    if (trader >= 0)
        CJobWorld::H(trader).targetCell = at;
    return trader;
}

// A node at exactly that distance from the door, to the right of it (away from the house).
CMapPos NodeAtDistance(const CMapPos& door, int distance)
{
    for (int dx = 1; dx < 4 * distance + 4; ++dx)
        for (const int dy : {0, 1, -1, 2, -2})
        {
            const CMapPos node(door.x + dx, door.y + dy);
            if (GetMapDistance(door, node) == distance)
                return node;
        }
    ADD_FAILURE() << "no node at distance " << distance;
    return door;
}

// A store with wheat, a mill that takes it, and a trader beside its ox cart whose route starts
// at the store.
class TraderRoute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GE(m_store, 0);
        ASSERT_GE(m_mill, 0);
        CJobWorld::SetStock(m_store, kWheat, 6);
        m_trader = Trader(m_world, CMapPos(30, 36));
        ASSERT_GE(m_trader, 0);
        m_cart = CTraderWorld::Vehicle(kOxCart, CMapPos(34, 36), m_trader);
        ASSERT_GE(m_cart, 0);
        ASSERT_TRUE(Route().AddStop(m_store, CJobWorld::HouseAt(m_store).serial, false));
    }
    CTradeRoute& Route() const { return CTraderWorld::RouteOf(m_trader); }

    // The clocks are fixed before the world is made: the save games compare bytes.
    TestSupport::CTempDir m_dir;
    TestSupport::CFixedClocks m_clocks;
    CTraderWorld m_world;
    const int m_store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int m_mill = CJobWorld::House(kMill, 44, 30);
    int m_trader = -1, m_cart = -1;
};

TEST_F(TraderRoute, CarriesWheatFromTheStoreIntoTheMillOnItsTwoStopRoute)
{
    ASSERT_TRUE(Route().AddStop(m_mill, CJobWorld::HouseAt(m_mill).serial, false));
    const auto start = CJobWorld::CountAllGoods();

    bool loaded = false;
    ASSERT_TRUE(m_world.RunUntil(6000,
                                 [&]
                                 {
                                     m_world.ExpectGoodsConserved(start, "trader");
                                     EXPECT_GE(CJobWorld::Incoming(m_mill, kWheat), 0);
                                     loaded = loaded || CTraderWorld::Cargo(m_cart, kWheat) > 0;
                                     return CJobWorld::Stock(m_mill, kWheat) >= 2;
                                 }));
    EXPECT_TRUE(loaded) << "the wheat went by cart";
    EXPECT_GT(CTraderWorld::V(m_cart).moveTarget.x, 0) << "the cart was driven";
    // It goes on until the cart is empty at the mill.
    ASSERT_TRUE(m_world.RunUntil(3000,
                                 [&]
                                 {
                                     m_world.ExpectGoodsConserved(start, "trader unloading");
                                     return CTraderWorld::Cargo(m_cart, kWheat) == 0 &&
                                            CJobWorld::H(m_trader).carriedGood == 0;
                                 }));
    EXPECT_EQ(CJobWorld::Stock(m_store, kWheat) + CJobWorld::Stock(m_mill, kWheat), 6);
    EXPECT_GE(CJobWorld::Stock(m_mill, kWheat), 2);
    EXPECT_EQ(CTraderWorld::Announced(m_cart, kWheat), 0);
    EXPECT_EQ(m_world.Made(kWheat), 0);

    CJobWorld::ExpectSaveLoadSaveSame(m_dir, "trader");
}

TEST_F(TraderRoute, ARouteWhoseStopsAreTheSameHouseIdles)
{
    CTradeRoute& route = Route();
    // A stored route may name one house twice; the route's own rules refuse that.
    route.stops[1] = route.stops[0];
    route.stopCount = 2;
    const auto start = CJobWorld::CountAllGoods();

    for (int tick = 0; tick < 300; ++tick)
    {
        m_world.Tick();
        m_world.ExpectGoodsConserved(start, "same house");
        const CHumanCreature& h = CJobWorld::H(m_trader);
        ASSERT_TRUE(h.activity == HA_Idle || h.activity == HA_ExecuteJob) << h.activity;
        ASSERT_EQ(h.carriedGood, 0);
    }
    EXPECT_EQ(CJobWorld::Stock(m_store, kWheat), 6);
    EXPECT_EQ(CTraderWorld::Cargo(m_cart, kWheat), 0);
    EXPECT_FALSE(CVehicle(CTraderWorld::V(m_cart)).HasPendingCommand());
    EXPECT_EQ(m_world.CountFailures(m_trader), 0);
    // A single stop is the same: its next stop is itself.
    route.stops[1].house = -1;
    route.stopCount = 1;
    m_world.Run(50);
    EXPECT_EQ(CJobWorld::Stock(m_store, kWheat), 6);
    EXPECT_EQ(m_world.CountFailures(m_trader), 0);

    CJobWorld::ExpectSaveLoadSaveSame(m_dir, "same");
}

// The current stop has wheat for the next one: a vehicle within five cells of its door stays and
// the trader fetches; at six the vehicle is sent on with command 'e'.
TEST(TraderJob, TheVehicleCountsAsArrivedWithinFiveCellsOfTheStopDoor)
{
    for (const int distance : {5, 6})
    {
        SCOPED_TRACE(distance);
        CTraderWorld world;
        const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
        const int mill = CJobWorld::House(kMill, 60, 60);
        ASSERT_GE(mill, 0);
        CJobWorld::SetStock(store, kWheat, 6);
        const CMapPos door = CJobWorld::HouseAt(store).door;
        const int trader = Trader(world, NodeAtDistance(door, distance + 2));
        const int cart = CTraderWorld::Vehicle(kOxCart, NodeAtDistance(door, distance), trader);
        ASSERT_GE(cart, 0);
        ASSERT_EQ(GetMapDistance(CTraderWorld::V(cart).GetMapPosition(), door), distance);
        CTradeRoute& route = CTraderWorld::RouteOf(trader);
        ASSERT_TRUE(route.AddStop(store, CJobWorld::HouseAt(store).serial, false));
        ASSERT_TRUE(route.AddStop(mill, CJobWorld::HouseAt(mill).serial, false));
        CHumanCreature& h = CJobWorld::H(trader);
        ASSERT_EQ(ChooseGoodToLoad(h), kWheat);

        StartJobStep(h);
        const CVehicle vehicle(CTraderWorld::V(cart));
        if (distance == 5)
        {
            EXPECT_FALSE(vehicle.HasPendingCommand());
            EXPECT_EQ(h.activity, HA_Goto) << "off to fetch the wheat";
            EXPECT_EQ(h.goodInUse, kWheat);
            EXPECT_EQ(h.GetOrderHouse(), store);
        }
        else
        {
            ASSERT_TRUE(vehicle.HasPendingCommand());
            const SGameCommandRecord command = vehicle.GetCommand(0);
            EXPECT_EQ(command.code, 'e');
            EXPECT_EQ(command.values[0], cart);
            CMapPos place;
            place.SetPacked(command.values[2]);
            EXPECT_LE(GetMapDistance(place, door), kStopPlaceDistance);
            EXPECT_GE(GetMapDistance(place, door), kStopPlaceMinimum);
            EXPECT_EQ(h.activity, HA_Idle);
            EXPECT_EQ(h.activityStatus, TS_NeedToStart);
        }
    }
}

// Only one node around the door has room for the ox cart: it is taken from 2 to 20 cells from
// the door, and nearer or farther the trader fails and leaves its vehicle.
TEST(TraderJob, AFreePlaceIsLookedForFromTwoToTwentyCellsFromTheDoor)
{
    struct SCase
    {
        int distance;
        bool found;
    };
    for (const SCase c : {SCase{1, false}, SCase{2, true}, SCase{20, true}, SCase{21, false}})
    {
        SCOPED_TRACE(c.distance);
        CTraderWorld world(60);
        const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
        ASSERT_GE(store, 0);
        const CMapPos door = CJobWorld::HouseAt(store).door;
        const int trader = Trader(world, NodeAtDistance(door, 32));
        const int cart = CTraderWorld::Vehicle(kOxCart, NodeAtDistance(door, 30), trader);
        ASSERT_GE(cart, 0);
        const CMapPos free = NodeAtDistance(door, c.distance);
        // The one node has room for the cart, next to the house too.
        SLogicMapNode& place = CLogicMap::GetNode(free);
        place.walkState = uint8_t((place.walkState & ~kNodeClearanceMask) | kOxCart);
        // No room for the cart anywhere near the door but on the one node.
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            const CMapPos node(int16_t(i % g_LogicMapData.nodeWidth), int16_t(i / g_LogicMapData.nodeWidth));
            if (GetMapDistance(node, door) <= 26 && !(node == free))
                g_LogicMapData.nodes[i].walkState &= uint8_t(~kNodeClearanceMask);
        }
        CHumanCreature& h = CJobWorld::H(trader);
        h.activity = HA_ExecuteJob;

        EXPECT_TRUE(DriveToStop(h, CJobWorld::HouseAt(store)));
        const CVehicle vehicle(CTraderWorld::V(cart));
        if (c.found)
        {
            ASSERT_TRUE(vehicle.HasPendingCommand());
            EXPECT_EQ(vehicle.GetCommand(0).values[2], free.GetPacked());
            EXPECT_EQ(h.activity, HA_Idle);
            EXPECT_TRUE(h.HasValidVehicle());
        }
        else
        {
            EXPECT_FALSE(vehicle.HasPendingCommand());
            EXPECT_EQ(h.activityStatus, TS_Failed);
            EXPECT_EQ(h.failureReason, TF_NoPath) << "it has left the vehicle";
            EXPECT_FALSE(h.HasValidVehicle());
        }
    }
}

// The vehicle stands still far from the door and was sent to the free place already: it is sent
// on to another place near that one.
TEST(TraderJob, AVehicleSentToThePlaceAlreadyIsSentToAnotherNearIt)
{
    CTraderWorld world;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    ASSERT_GE(store, 0);
    const CMapPos door = CJobWorld::HouseAt(store).door;
    const int trader = Trader(world, NodeAtDistance(door, 14));
    const int cart = CTraderWorld::Vehicle(kOxCart, NodeAtDistance(door, 12), trader);
    ASSERT_GE(cart, 0);
    CHumanCreature& h = CJobWorld::H(trader);
    CVehicleCreature& record = CTraderWorld::V(cart);
    ASSERT_TRUE(DriveToStop(h, CJobWorld::HouseAt(store)));
    CVehicle vehicle(record);
    ASSERT_TRUE(vehicle.HasPendingCommand());
    CMapPos first;
    first.SetPacked(vehicle.GetCommand(0).values[2]);
    vehicle.ClearCommandQueue();
    record.moveTarget = first;

    ASSERT_TRUE(DriveToStop(h, CJobWorld::HouseAt(store)));
    ASSERT_TRUE(vehicle.HasPendingCommand());
    CMapPos second;
    second.SetPacked(vehicle.GetCommand(0).values[2]);
    EXPECT_FALSE(second == first);
    EXPECT_LE(GetMapDistance(second, first), kStopPlaceDistance);
    EXPECT_EQ(h.activity, HA_Idle);
}

// An agreement with the house of a friendly computer player: the trader's home stop is the
// store, the other stop the partner's house.
class TraderAgreement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreatureTest::MakePlayersPresent({1});
        CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
        players.GetPlayer(1)->type = 2;
        players.GetPlayer(0)->relations[1] = 1;
        players.GetPlayer(1)->relations[0] = 1;
        players.GetPlayer(1)->relations[1] = 4;
        m_store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
        m_partner = CreateHouse(1, DemoHouseGfx::kHeadquarters, 0, CMapPos(40, 40), true, 1001);
        ASSERT_GE(m_store, 0);
        ASSERT_GE(m_partner, 0);
        CJobWorld::SetStock(m_store, kWood, 8);
        CJobWorld::SetStock(m_partner, kWheat, 8);
        m_trader = Trader(m_world, CMapPos(30, 30));
        m_cart = CTraderWorld::Vehicle(kOxCart, CMapPos(30, 26), m_trader);
        ASSERT_GE(m_cart, 0);
    }
    // The offer's goods and amounts as the map's line gives them; the route is bound to it.
    CTradeRoute& Bind(int firstAmount, int secondAmount)
    {
        const int32_t values[4] = {kWood, firstAmount, kWheat, secondAmount};
        CTradeManager::GetInstance()->AddAgreementsForHouse(1001, values);
        CTradeRoute& route = CTraderWorld::RouteOf(m_trader);
        EXPECT_TRUE(route.AddStop(m_store, CJobWorld::HouseAt(m_store).serial, false));
        EXPECT_TRUE(route.AddStop(m_partner, CJobWorld::HouseAt(m_partner).serial, true));
        route.agreement = CTradeManager::GetInstance()->GetOffers().count - 1;
        return route;
    }

    // The clocks are fixed before the world is made: the save games compare bytes.
    TestSupport::CTempDir m_dir;
    TestSupport::CFixedClocks m_clocks;
    CTraderWorld m_world;
    int m_store = -1, m_partner = -1, m_trader = -1, m_cart = -1;
};

TEST_F(TraderAgreement, AnAgreementWithoutAPositiveFirstAmountIsNotUsable)
{
    struct SCase
    {
        int amount;
        bool usable;
    };
    for (const SCase c : {SCase{-1, false}, SCase{0, false}, SCase{1, true}})
    {
        SCOPED_TRACE(c.amount);
        CTradeRoute& route = Bind(c.amount, 2);
        EXPECT_EQ(IsAgreementUsable(route, 0), c.usable);
        int good = 0;
        const int delivery =
            CheckAgreementDelivery(CJobWorld::H(m_trader), CJobWorld::HouseAt(m_store), route.agreement, good);
        EXPECT_EQ(delivery, c.usable ? 1 : 0) << "the store holds wood to fetch";
        route.RemoveStop(m_store, CJobWorld::HouseAt(m_store).serial);
        route.RemoveStop(m_partner, CJobWorld::HouseAt(m_partner).serial);
    }
}

TEST_F(TraderAgreement, AnAgreementOfAmountZeroMovesNothing)
{
    CTradeRoute& route = Bind(0, 2);
    const auto start = CJobWorld::CountAllGoods();
    for (int tick = 0; tick < 300; ++tick)
    {
        m_world.Tick();
        m_world.ExpectGoodsConserved(start, "agreement of amount 0");
        ASSERT_EQ(route.tradeCounters[0], 0);
        ASSERT_EQ(route.tradeCounters[1], 0);
    }
    EXPECT_GT(m_world.CountFailures(m_trader), 0);
    EXPECT_EQ(m_world.LastFailureReason(m_trader), kReasonAgreementNotUsable);
    EXPECT_EQ(CJobWorld::Stock(m_store, kWood), 8);
    EXPECT_EQ(CJobWorld::Stock(m_partner, kWheat), 8);
    EXPECT_EQ(CTraderWorld::Cargo(m_cart, kWood), 0);
    EXPECT_EQ(CPlayerDataManager::GetInstance()->GetPlayer(0)->goodsTraded[1], 0);

    CJobWorld::ExpectSaveLoadSaveSame(m_dir, "agreement");
}
} // namespace

namespace
{
// Two wood for one wheat: the trader loads the store's wood, hands it over at the partner's
// house two at a time, brings one wheat back into the cart for each delivery and unloads the
// wheat at home.
TEST_F(TraderAgreement, DeliversTheFirstGoodInItsAmountAndBringsTheSecondBack)
{
    CTradeRoute& route = Bind(2, 1);
    const auto start = CJobWorld::CountAllGoods();
    ASSERT_TRUE(m_world.RunUntil(20000,
                                 [&]
                                 {
                                     m_world.ExpectGoodsConserved(start, "agreement");
                                     EXPECT_LE(route.tradeCounters[0], 2);
                                     EXPECT_LE(route.tradeCounters[1], 1);
                                     return CJobWorld::Stock(m_store, kWheat) == 4;
                                 }));
    EXPECT_EQ(CJobWorld::Stock(m_partner, kWood), 8);
    EXPECT_EQ(CJobWorld::Stock(m_store, kWood), 0);
    EXPECT_EQ(CJobWorld::Stock(m_partner, kWheat), 4);
    EXPECT_EQ(CPlayerDataManager::GetInstance()->GetPlayer(0)->goodsTraded[1], 4);
    EXPECT_EQ(CTraderWorld::Cargo(m_cart, kWood) + CTraderWorld::Cargo(m_cart, kWheat), 0);

    CJobWorld::ExpectSaveLoadSaveSame(m_dir, "delivered");
}
} // namespace

namespace
{
// Two stores on a route, the trader's cart holding one wood at the first: what it unloads there
// and what it takes along, by the goods the stops select.
TEST(TraderChoice, TheStopsSelectionsDecideWhatIsUnloadedAndLoaded)
{
    struct SCase
    {
        const char* name;
        int selectHere, selectThere; // a good selected at the stop, 0 none
        int woodThere;
        int unload, load;
    };
    const SCase cases[] = {
        {"nothing selected, the next store richer", 0, 0, 4, kWood, kWheat},
        {"nothing selected, the next store as poor", 0, 0, 0, 0, kWheat},
        {"selected at neither stop: out at once", 0, kWheat, 0, kWood, kWheat},
        {"selected for the next stop", 0, kWood, 4, 0, 0},
        {"selected here only", kWood, 0, 0, kWood, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTraderWorld world;
        const int here = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
        const int there = CJobWorld::House(DemoHouseGfx::kHeadquarters, 50, 50);
        ASSERT_GE(there, 0);
        CJobWorld::SetStock(here, kWheat, 6);
        CJobWorld::SetStock(there, kWood, c.woodThere);
        const int trader = Trader(world, CMapPos(30, 30));
        const int cart = CTraderWorld::Vehicle(kOxCart, CMapPos(30, 26), trader);
        ASSERT_GE(cart, 0);
        ASSERT_TRUE(CVehicle(CTraderWorld::V(cart)).LoadGoods(kWood, 1, -1));
        CTradeRoute& route = CTraderWorld::RouteOf(trader);
        ASSERT_TRUE(route.AddStop(here, CJobWorld::HouseAt(here).serial, false));
        ASSERT_TRUE(route.AddStop(there, CJobWorld::HouseAt(there).serial, false));
        if (c.selectHere)
            route.stops[0].SetGoodSelected(c.selectHere, true);
        if (c.selectThere)
            route.stops[1].SetGoodSelected(c.selectThere, true);
        CHumanCreature& h = CJobWorld::H(trader);
        EXPECT_EQ(ChooseGoodToUnload(h), c.unload);
        EXPECT_EQ(ChooseGoodToLoad(h), c.load);
    }
}
} // namespace
