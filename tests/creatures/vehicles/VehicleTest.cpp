/*
 * Runs CVehicle, the behaviour laid over a CVehicleCreature record, against a real game on a flat
 * meadow. A test creates vehicles and humans through the logic, acts either on a CVehicle directly
 * or through the registered GetCreatureBehaviour(), and then reads the outcome from the raw
 * record. CVehicle works on the record it was given, so a test can force a state by writing fields
 * such as atomicAction, status or docked and then call the method under test. The map, the type
 * table and the message sink are global, so what a test changes there has to be put back or set up
 * anew.
 */
#include "creatures/vehicles/Vehicle.h"

#include "../../logic/CurrentFolder.h"
#include "../MeadowWorld.h"
#include "../TickDriver.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/knowledge/GameMessage.h"
#include "logic/Game.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/HexRing.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/store/SaveGame.h"
#include "logic/vehicles/VehicleCreature.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kMeadow = 1;
// Type numbers both create a vehicle and index g_pVehicleTypes. In atomicAction, which the tests
// often set by hand, 1 is walking, 2 is standing and 0 makes the next Update() settle the vehicle.
constexpr int kHandcart = 1, kOxCart = 2, kShip = 3;
constexpr int kCarter = 24, kOxDriver = 25;

SGameCommandRecord Cmd(int code, int c = 0, int d = 0)
{
    // values[0] and values[1] stay zero here. In a posted order they carry the vehicle's index and
    // serial, so the arguments proper start at values[2]: Cmd('m', 5, 4) wishes for 4 of good 5.
    SGameCommandRecord command = {};
    command.code = uint8_t(code);
    command.values[2] = c;
    command.values[3] = d;
    return command;
}

// A command straight into a slot of the queue.
void Put(CVehicleCreature& v, int slot, int code)
{
    const SGameCommandRecord command = Cmd(code);
    // Writing the bytes goes around QueueCommand, so even a code that would be answered at once,
    // such as 'm', comes to lie in the queue.
    std::memcpy(v.commands[slot], &command, sizeof command);
}

// A 60 x 60 cell meadow of one land region, open ground with room for every vehicle size, on
// the demo data; players 0 and 1 are present.
class VehicleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services are registered before the game exists, because the vehicles and humans made
        // later are set up and asked through them. The meadow is laid over the map that CreateGame
        // makes, so it has to follow it.
        RegisterCreatureServices();
        m_game.CreateGame(60, 60, false, nullptr);
        CreatureTest::MakeMeadowOfOneRegion(kMeadow);
        CreatureTest::MakePlayersPresent({0, 1});
        // The type table outlives a test, and the cargo test rewrites the ox cart's stock slots
        // and cargo slots.
        m_saved = g_pVehicleTypes[kOxCart];
    }
    // GoogleTest runs this even when an ASSERT has ended the test body early, so a changed ox cart
    // never reaches the next test.
    void TearDown() override { g_pVehicleTypes[kOxCart] = m_saved; }

    static CVehicleCreature& Vehicle(int type, int x, int y, int player = 0)
    {
        // An ASSERT macro can only stand in a function returning void, so the helpers that return
        // a value check with EXPECT.
        const int v = NJ7Logic::CreateVehicle(player, 1, type, CMapPos(x, y), 0);
        EXPECT_GE(v, 0);
        return *FindVehicle(v);
    }
    static CHumanCreature& Human(int job, const CMapPos& at, int player = 0)
    {
        const int h = NJ7Logic::CreateHuman(player, 1, job, at, 0, 0);
        EXPECT_GE(h, 0);
        return *FindHuman(h);
    }
    // The node is worked out from where the vehicle is now, so it must be asked for again after a
    // move. The 0 is the size of what has to stand there; the unloading test passes a carried
    // vehicle's size instead.
    static CMapPos Access(const CVehicleCreature& v)
    {
        CMapPos at;
        EXPECT_TRUE(v.GetPassengerNode(at, 0));
        return at;
    }
    // What the human behaviour does when a seated human at the access node gets in.
    static void GetIn(CVehicle& vehicle, CHumanCreature& human)
    {
        // The human needs a seat first, from AddPassenger or BoardVehicle. A failed ASSERT here
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(vehicle.MarkPassengerAboard(human));
        human.vehicle = {vehicle.Record().index, vehicle.Record().serial};
        human.inVehicle = 1;
        // A human who is inside takes up no map node; its position is then that of the vehicle.
        human.GetMoveable()->RemoveFromNode();
    }
    // Joins the codes in slot order and skips empty slots, so the string shows what is queued and
    // in which order but not where the gaps are.
    static int QueuedCodes(const CVehicleCreature& v, std::string& codes)
    {
        codes.clear();
        for (const auto& slot : v.commands)
            if (slot[0] != 0)
                codes += char(slot[0]);
        return int(codes.size());
    }

    // Members are built in the order of declaration and destroyed in reverse, so the current
    // folder is set before the game is constructed and outlives it.
    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
    SVehicleTypeData m_saved;
};

TEST_F(VehicleTest, CargoIsCutToTheCapacityAndARemovalOfMoreThanIsLoadedIsRefused)
{
    CVehicleCreature& cart = Vehicle(kOxCart, 40, 40); // 40 stock slots
    CVehicle v(cart);
    ASSERT_EQ(v.GetCapacity(), 40);
    // Too much cargo is cut and still counts as a success: 300 becomes 40. Taking out too much is
    // refused as a whole: -41 from 40 changes nothing. The -1 stands for no requester, so no
    // booking is settled.
    EXPECT_TRUE(v.LoadGoods(5, 300, -1));
    EXPECT_EQ(v.GetGoodAmount(5), 40);
    EXPECT_TRUE(v.IsFull());
    EXPECT_FALSE(v.LoadGoods(5, -41, -1));
    EXPECT_EQ(v.GetGoodAmount(5), 40);
    EXPECT_TRUE(v.LoadGoods(5, -40, -1));
    EXPECT_EQ(v.GetLoadTotal(), 0);
    EXPECT_EQ(v.GetWantedAmount(5), 0) << "without a carter the wish follows the load";

    // Goods without a slot of their own ride in good 16's or good 17's.
    SVehicleTypeData& type = g_pVehicleTypes[kOxCart];
    // -1 means that the type has no slot for the good, which forces the lookup onto its
    // substitute.
    for (int good : {18, 19, 20, 21, 22})
        type.cargoSlotOfGood[good] = -1;
    ASSERT_GE(type.cargoSlotOfGood[16], 0);
    EXPECT_EQ(v.GetCargoSlot(18), type.cargoSlotOfGood[16]);
    EXPECT_EQ(v.GetCargoSlot(22), type.cargoSlotOfGood[16]);
    EXPECT_EQ(v.GetCargoSlot(20), type.cargoSlotOfGood[17]);
    // With the substitute's slot gone as well, good 19 has nowhere left to ride, and loading it
    // fails instead of being cut to zero.
    type.cargoSlotOfGood[16] = -1;
    EXPECT_FALSE(v.CanCarryGood(19));
    EXPECT_FALSE(v.LoadGoods(19, 1, -1));
    EXPECT_FALSE(v.CanCarryGood(0));
    EXPECT_FALSE(v.CanCarryGood(66));

    // More stock slots than a byte counts: the amounts stop at 255 instead of wrapping.
    type.stockSlots = 300;
    EXPECT_EQ(v.GetCapacity(), 255);
    EXPECT_TRUE(v.LoadGoods(5, 200, -1));
    EXPECT_TRUE(v.LoadGoods(6, 200, -1));
    // The first 200 leave 255 - 200 = 55 for good 6, so the second load is cut to that.
    EXPECT_EQ(v.GetGoodAmount(6), 55);
    EXPECT_EQ(v.GetLoadTotal(), 255);
    // Bookings have a total of their own: the vehicle is already loaded to 255, and yet another
    // 255 can be announced.
    EXPECT_TRUE(v.ReserveGoods(7, 300, -1));
    EXPECT_EQ(v.GetAnnouncedAmount(7), 255);
    EXPECT_TRUE(v.SetWantedAmount(8, 300));
    EXPECT_EQ(v.GetWantedTotal(), 255);
}

TEST_F(VehicleTest, AWishIsKeptWhileACarterRidesAndCutToTheFreeWishCapacity)
{
    CVehicleCreature& cart = Vehicle(kHandcart, 40, 40); // 10 stock slots, carters drive
    CVehicle v(cart);
    EXPECT_TRUE(v.SetWantedAmount(3, 6));
    EXPECT_TRUE(v.SetWantedAmount(4, 9));
    // The wishes share the 10 slots: good 3 holds 6, so the 9 asked for good 4 become 10 - 6 = 4.
    EXPECT_EQ(v.GetWantedAmount(4), 4) << "only 4 of the 10 are left to wish for";
    // A new wish for the same good replaces the old one and is not added to it: 4 becomes 2, not
    // 6.
    EXPECT_TRUE(v.SetWantedAmount(4, 2));
    EXPECT_EQ(v.GetWantedAmount(4), 2);
    CHumanCreature& carter = Human(kCarter, Access(cart));
    // A seat is enough for the carter to count; he need not have got in. Without him, loading 1 of
    // good 3 would pull its wish of 6 along with the load.
    ASSERT_TRUE(v.AddPassenger(carter));
    EXPECT_TRUE(v.LoadGoods(3, 1, -1));
    EXPECT_EQ(v.GetWantedAmount(3), 6) << "a carter keeps its own wishes";
}

TEST_F(VehicleTest, ReservationsAreSettledAndAFullListRefusesANewOne)
{
    CVehicleCreature& ship = Vehicle(kShip, 40, 40); // 60 stock slots
    CVehicle v(ship);
    // Each requester books 2 and takes one entry. The 42 announced afterwards mean 21 entries, and
    // 42 is below the capacity of 60, so the refusal that follows comes from the list and not from
    // the amount.
    for (int requester = 100; requester < 100 + kVehicleReservations; ++requester)
        ASSERT_TRUE(v.ReserveGoods(1, 2, requester)) << requester;
    EXPECT_EQ(v.GetAnnouncedAmount(1), 42);
    EXPECT_FALSE(v.ReserveGoods(1, 2, 500)) << "no entry left: refused";
    EXPECT_EQ(v.GetAnnouncedAmount(1), 42) << "and the announced amount is as it was";
    EXPECT_FALSE(v.HasReservation(500));
    EXPECT_TRUE(v.ReserveGoods(1, 2, -1)) << "a booking without a requester needs no entry";
    EXPECT_EQ(v.GetAnnouncedAmount(1), 44);

    // Loading settles the requester's booking, which frees its entry for another.
    EXPECT_TRUE(v.LoadGoods(1, 2, 105));
    // Only the entry goes. The announced amount stays at 44, as the later total shows: 44 and two
    // bookings of 1 make 46.
    EXPECT_FALSE(v.HasReservation(105));
    EXPECT_TRUE(v.ReserveGoods(1, 1, 500));
    EXPECT_TRUE(v.HasReservation(500));
    // A requester already listed has its entry settled.
    EXPECT_TRUE(v.ReserveGoods(1, 1, 500));
    // The second booking by 500 adds its 1 to the amount but clears the entry that the first one
    // made, so a repeated booking does not leave two entries.
    EXPECT_FALSE(v.HasReservation(500));
    EXPECT_EQ(v.GetAnnouncedAmount(1), 46);
    EXPECT_FALSE(v.ReserveGoods(1, -47, 600)) << "more than announced";
    // Like cargo, a booking is cut to what is free: of the 100 only 60 - 46 = 14 are added. Taking
    // back more than is announced was refused outright just before.
    EXPECT_TRUE(v.ReserveGoods(1, 100, -1));
    EXPECT_EQ(v.GetAnnouncedTotal(), 60);
    EXPECT_TRUE(v.IsAnnouncedFull());
}

// One row of the queue's rules: the vehicle's state, the command, the answer and the codes
// left in the queue (in slot order).
struct SQueueCase
{
    const char* name;
    int type;
    bool docked;
    const char* queued; // before
    SGameCommandRecord command;
    int status;
    // Puts the vehicle in the middle of a walk to the table's target, the one state in which a
    // move there counts as already answered.
    bool walkingToTarget;
    // False only when the queue is full and the command needs a slot; a command dealt with at once
    // is true without ever being queued.
    bool answer;
    const char* after;
};

TEST_F(VehicleTest, TheQueueAnswersItsImmediateCommandsAndQueuesTheRest)
{
    const CMapPos target(50, 50);
    const int packed = target.GetPacked();
    // Where the codes before and after are equal, the command was answered on the spot or refused.
    // Otherwise it took the first free slot, and the other entries kept theirs: in "epgeg" the 'f'
    // empties slots 0, 2, 3 and 4, then takes slot 0 ahead of the 'p' in slot 1, which gives "fp".
    // The same clearing is what makes room for 'f' in a full queue.
    const SQueueCase cases[] = {
        {"code 0 is done", kOxCart, false, "p", Cmd(0), 0, false, true, "p"},
        {"a move to where it walks is answered", kOxCart, false, "", Cmd('e', packed), 0, true, true, ""},
        {"a move elsewhere is queued", kOxCart, false, "", Cmd('e', packed + 1), 0, true, true, "e"},
        {"a move while standing is queued", kOxCart, false, "", Cmd('e', packed), 0, false, true, "e"},
        {"a wish is answered", kOxCart, false, "e", Cmd('m', 5, 4), 0, false, true, "e"},
        {"clearing wishes is answered", kOxCart, false, "", Cmd('n'), 0, false, true, ""},
        {"a value is stored", kOxCart, false, "", Cmd('o', 7), 0, false, true, ""},
        {"a stop query answered", kOxCart, false, "", Cmd('s'), VS_StopAnswered, false, true, ""},
        {"a stop query queued", kOxCart, false, "", Cmd('s'), 0, false, true, "s"},
        {"a stop is queued", kOxCart, false, "e", Cmd('p'), 0, false, true, "ep"},
        {"f drops e and g on a cart", kOxCart, false, "epgeg", Cmd('f'), 0, false, true, "fp"},
        {"f drops e and g on a docked ship", kShip, true, "ege", Cmd('f'), 0, false, true, "f"},
        {"f keeps them on a ship at sea", kShip, false, "eg", Cmd('f'), 0, false, true, "egf"},
        {"a full queue refuses", kOxCart, false, "pppppppppppppppppppppp", Cmd('p'), 0, false, false,
         "pppppppppppppppppppppp"},
        {"a full queue still answers", kOxCart, false, "pppppppppppppppppppppp", Cmd('o', 7), 0, false, true,
         "pppppppppppppppppppppp"},
        {"f frees room in a full queue", kOxCart, false, "eppppppppppppppppppppp", Cmd('f'), 0, false, true,
         "fppppppppppppppppppppp"},
    };
    for (const SQueueCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new vehicle for each row, on the same node each time; the deletion at the end of the
        // loop frees that node for the next row.
        CVehicleCreature& record = Vehicle(c.type, 40, 40);
        CVehicle v(record);
        record.docked = c.docked ? 1 : 0;
        record.status = c.status;
        for (const char* code = c.queued; *code; ++code)
            Put(record, int(code - c.queued), *code);
        if (c.walkingToTarget)
        {
            record.atomicAction = 1;
            record.walkDestination = target;
        }
        // Gives 'n' something to clear; with no wish at all the check for a total of zero would
        // prove nothing.
        record.wanted[0] = 3;
        EXPECT_EQ(v.QueueCommand(c.command), c.answer);
        std::string codes;
        QueuedCodes(record, codes);
        EXPECT_EQ(codes, c.after);
        if (c.command.code == 'o')
        {
            // A new vehicle starts with 3, so the 7 can only have come from the command.
            EXPECT_EQ(record.orderValue, 7);
        }
        if (c.command.code == 'm')
        {
            EXPECT_EQ(v.GetWantedAmount(5), 4);
        }
        if (c.command.code == 'n')
        {
            EXPECT_EQ(v.GetWantedTotal(), 0);
        }
        CVehicleList::GetInstance()->DeleteVehicle(record.index);
    }
}

TEST_F(VehicleTest, APendingCommandIsOneTheTickCarriesOut)
{
    CVehicleCreature& record = Vehicle(kOxCart, 40, 40);
    CVehicle v(record);
    EXPECT_EQ(record.orderValue, 3) << "at creation";
    EXPECT_FALSE(v.HasPendingCommand());
    // QueueCommand answers these three at once and would never store them, so they are written
    // straight into slots 0 to 2. There they must not count as work for the tick, while the 'g'
    // queued behind them does.
    for (int code : {'m', 'n', 'o'})
        Put(record, code - 'm', code);
    EXPECT_FALSE(v.HasPendingCommand());
    ASSERT_TRUE(v.QueueCommand(Cmd('g', 1)));
    EXPECT_TRUE(v.HasPendingCommand());
    v.ClearCommandQueue();
    EXPECT_FALSE(v.HasPendingCommand());
    std::string codes;
    EXPECT_EQ(QueuedCodes(record, codes), 0);

    // The logic's orders reach the queue through the registered behaviour.
    ASSERT_TRUE(GetCreatureBehaviour().QueueVehicleCommand(record, Cmd('o', 9)));
    EXPECT_EQ(record.orderValue, 9);
    EXPECT_EQ(QueuedCodes(record, codes), 0);
}

// The sink is a plain function that can carry no state of its own, so the messages are gathered in
// a global.
std::vector<CGameMessage> g_messages;
void RecordMessage(const CGameMessage& message) { g_messages.push_back(message); }

// 'm' and 'n' tell the player that the cargo order changed (kind 58, the vehicle and its type),
// unless a carter rides, who keeps the orders of his own; no other command does.
TEST_F(VehicleTest, ACargoOrderChangeIsAnnouncedUnlessACarterRides)
{
    SetGameMessageSink(&RecordMessage);
    // Owned by player 1, so that the message's player cannot match merely by being left at zero.
    CVehicleCreature& cart = Vehicle(kOxCart, 40, 40, 1);
    CVehicleCreature& handcart = Vehicle(kHandcart, 60, 40, 1);
    struct SCase
    {
        CVehicleCreature* vehicle;
        int code;
        bool announced;
    };
    // The handcart's row runs before its carter boards. It shows that the silence checked at the
    // end comes from the carter and not from the type.
    for (const SCase& c : {SCase{&cart, 'm', true}, SCase{&cart, 'n', true}, SCase{&cart, 'o', false},
                           SCase{&cart, 'p', false}, SCase{&handcart, 'm', true}})
    {
        SCOPED_TRACE(c.code);
        g_messages.clear();
        ASSERT_TRUE(CVehicle(*c.vehicle).QueueCommand(Cmd(c.code, 5, 2)));
        ASSERT_EQ(g_messages.size(), c.announced ? 1u : 0u);
        if (!c.announced)
            continue;
        const CGameMessage& m = g_messages[0];
        EXPECT_EQ(m.kind, GMK_VehicleCargoOrder);
        EXPECT_EQ(m.player, 1);
        EXPECT_EQ(m.vehicle, c.vehicle->index);
        EXPECT_EQ(m.vehicleSerial, int32_t(c.vehicle->serial));
        EXPECT_EQ(m.human, -1);
        ASSERT_EQ(m.argumentCount, 1);
        EXPECT_EQ(m.arguments[0], c.vehicle->type);
    }
    // The carter has to belong to player 1 too, since a human of another player may not board.
    CHumanCreature& carter = Human(kCarter, Access(handcart), 1);
    ASSERT_TRUE(CVehicle(handcart).AddPassenger(carter));
    g_messages.clear();
    ASSERT_TRUE(CVehicle(handcart).QueueCommand(Cmd('n')));
    EXPECT_TRUE(g_messages.empty()) << "a carter rides";
    // The sink is global; taking it out keeps later tests from reporting into g_messages.
    SetGameMessageSink(nullptr);
}

// What a human sends its vehicle: the vehicle's own index and serial with the arguments.
TEST_F(VehicleTest, AHumansOrderNamesTheVehicle)
{
    CVehicleCreature& cart = Vehicle(kOxCart, 40, 40);
    // Both orders end up in the queue, in slots 0 and 1: a stop is always queued here, and a move
    // is answered at once only while the vehicle is already walking to that place.
    ASSERT_TRUE(CVehicle(cart).PostCommand('p', 0, 0, 0));
    ASSERT_TRUE(CVehicle(cart).PostCommand('e', 1, CMapPos(50, 50).GetPacked(), 0));
    const SGameCommandRecord stop = CVehicle(cart).GetCommand(0), move = CVehicle(cart).GetCommand(1);
    EXPECT_EQ(stop.code, 'p');
    EXPECT_EQ(stop.values[0], cart.index);
    EXPECT_EQ(stop.values[1], int32_t(cart.serial));
    EXPECT_EQ(move.player, 1);
    EXPECT_EQ(move.values[2], CMapPos(50, 50).GetPacked());
}

// A boarded human gets in from the vehicle's access node only; the logic asks through the
// registered behaviour.
TEST_F(VehicleTest, ABoardedHumanGetsInFromTheAccessNode)
{
    CVehicleCreature& cart = Vehicle(kOxCart, 40, 40);
    CMapPos away = Access(cart);
    away.StepTimes(0, 4);
    CHumanCreature& near = Human(kOxDriver, Access(cart));
    CHumanCreature& far = Human(kOxDriver, away);
    // Standing on the access node is not enough. Getting in needs a seat as well, and the far
    // human below shows the opposite case, a seat but the wrong node.
    EXPECT_FALSE(GetCreatureBehaviour().EnterVehicle(near)) << "not boarded";
    ASSERT_TRUE(GetCreatureBehaviour().BoardVehicle(near, cart.index, int(cart.serial)));
    ASSERT_TRUE(GetCreatureBehaviour().BoardVehicle(far, cart.index, int(cart.serial)));
    EXPECT_FALSE(GetCreatureBehaviour().EnterVehicle(far));
    EXPECT_EQ(far.inVehicle, 0);
    ASSERT_TRUE(GetCreatureBehaviour().EnterVehicle(near));
    EXPECT_EQ(near.inVehicle, 1);
    EXPECT_FALSE(near.GetMoveable()->IsPlaced());
    EXPECT_TRUE(CVehicle(cart).HasDriverAboard());
    // The index alone still finds the cart; only the serial shows that the order was meant for a
    // different vehicle.
    EXPECT_FALSE(GetCreatureBehaviour().BoardVehicle(near, cart.index, int(cart.serial) + 1)) << "a stale serial";
}

// A mission's vehicle comes with a crew member of its type's crew job, who boards it as its driver:
// every demo type lists that job among those that may ride.
TEST_F(VehicleTest, EveryTypeTakesItsCrewJobAsDriver)
{
    for (int type = 1; type <= 6; ++type)
    {
        // Types 1 to 6 stand at x = 18, 26 and so on up to 58, because the vehicles stay on the
        // map together.
        CVehicleCreature& record = Vehicle(type, 10 + 8 * type, 30);
        CHumanCreature& crew = Human(record.crewJob, Access(record));
        EXPECT_TRUE(GetCreatureBehaviour().BoardVehicle(crew, record.index, int(record.serial))) << "type " << type;
        EXPECT_EQ(CVehicle(record).GetDriverIndex(), crew.index) << "type " << type;
    }
}

TEST_F(VehicleTest, CrewAndPassengersBoardRideAndLeave)
{
    CVehicleCreature& record = Vehicle(kOxCart, 40, 40); // 2 seats, jobs 25 and 26, an ox draws it
    CVehicle v(record);
    const CMapPos access = Access(record);
    CHumanCreature& driver = Human(kOxDriver, access);
    CHumanCreature& second = Human(kOxDriver, access);
    CHumanCreature& third = Human(26, access);
    CHumanCreature& fourth = Human(kOxDriver, access);
    CHumanCreature& worker = Human(8, access);
    CHumanCreature& stranger = Human(kOxDriver, access, 1);

    EXPECT_FALSE(v.CanBoard(worker)) << "a job that may not ride";
    EXPECT_FALSE(v.CanBoard(stranger)) << "another player's";
    EXPECT_TRUE(v.CanDrive(driver));
    ASSERT_TRUE(GetCreatureBehaviour().BoardVehicle(driver, record.index, int(record.serial)));
    // Seats are numbered with the passengers first: 0 and 1 on this cart, and the driver in 2.
    EXPECT_EQ(v.FindSeatOfHuman(driver.index), 2) << "the driver seat follows the passenger seats";
    EXPECT_TRUE(record.hasDriver);
    EXPECT_EQ(driver.vehicle.index, record.index);
    // A human keeps each command in the slot of its code minus 2, so code 25 lies in slot 23.
    EXPECT_EQ(driver.commands[25 - 2].code, 25) << "told to get in";
    // hasDriver says that the seat is taken, HasDriverAboard that the driver has really got in;
    // boarding sets only the first.
    EXPECT_FALSE(v.HasDriverAboard());
    EXPECT_FALSE(v.CanDrive(second));
    ASSERT_TRUE(v.AddPassenger(second));
    ASSERT_TRUE(v.AddPassenger(third));
    EXPECT_EQ(v.FindSeatOfHuman(second.index), 0);
    EXPECT_EQ(v.FindSeatOfHuman(third.index), 1);
    EXPECT_FALSE(v.CanBoard(fourth)) << "both passenger seats taken";
    EXPECT_FALSE(v.AddPassenger(fourth));
    EXPECT_EQ(v.CountPassengers(false), 2);
    EXPECT_EQ(v.CountPassengers(true), 3);
    EXPECT_FALSE(GetCreatureBehaviour().CanTakeHuman(record, fourth));

    // Not aboard yet: the cart refuses to move, first for its crew, then for its ox.
    EXPECT_FALSE(v.IsCrewReady());
    EXPECT_FALSE(v.MoveTo(CMapPos(80, 60), false));
    // MoveTo leaves its reason for refusing in status. The crew is checked before the animal, so
    // the missing ox shows up only once all three are inside.
    EXPECT_EQ(record.status, VS_CrewNotReady);
    for (CHumanCreature* h : {&driver, &second, &third})
        GetIn(v, *h);
    EXPECT_TRUE(v.IsCrewReady());
    EXPECT_TRUE(v.HasDriverAboard());
    EXPECT_FALSE(v.MoveTo(CMapPos(80, 60), false));
    EXPECT_EQ(record.status, VS_DraggingAnimalMissing);
    record.draggingAnimal = 1;

    // Riding: the passengers stand where the cart stands.
    const CMapPos goal(80, 60);
    ASSERT_TRUE(v.MoveTo(goal, false));
    EXPECT_EQ(record.atomicAction, 1);
    EXPECT_EQ(record.walkDestination, goal);
    EXPECT_FALSE(v.LetPassengerOut(second)) << "not while it walks";
    CreatureTest::CTickDriver driverOfTicks;
    driverOfTicks.RunUntilIdle(400);
    ASSERT_EQ(record.GetPosition(), goal);
    // The rider is on no node of its own, so its position is read through the vehicle and has
    // moved along with it.
    EXPECT_EQ(*second.GetPositionPtr(), goal);
    // Nobody is let out of a vehicle that walks, so the cart is put into the standing state first.
    record.atomicAction = 2;

    // Leaving: out on the new access node; the driver's seat goes to the next who may drive.
    const CMapPos exit = Access(record);
    // Getting out and giving up the seat are two steps: this one places the human on the map, and
    // RemovePassenger then clears the seat and the human's link to the vehicle.
    ASSERT_TRUE(v.LetPassengerOut(driver));
    EXPECT_EQ(driver.GetMoveable()->position, exit);
    EXPECT_EQ(driver.inVehicle, 0);
    ASSERT_TRUE(v.RemovePassenger(driver));
    EXPECT_EQ(driver.vehicle.index, -1);
    EXPECT_EQ(v.GetDriverIndex(), second.index) << "promoted";
    // The new driver moves from seat 0 to the driver's seat.
    EXPECT_EQ(v.FindSeatOfHuman(second.index), 2);
    EXPECT_FALSE(v.RemovePassenger(driver));
    v.ReleaseAll(true);
    EXPECT_EQ(v.CountPassengers(true), 0);
    EXPECT_FALSE(record.hasDriver);
    EXPECT_EQ(third.GetMoveable()->position, exit);
}

TEST_F(VehicleTest, AVehiclePutOnFreeGroundStandsWhereItWasPut)
{
    // Made through the logic: the registered behaviour settles it, and on free ground that is
    // standing (atomic action 2) on the node it was put on.
    for (const int type : {kHandcart, kOxCart})
    {
        CVehicleCreature& record = Vehicle(type, 40, 40 + 20 * type);
        EXPECT_EQ(record.atomicAction, 2) << type;
        EXPECT_EQ(record.GetPosition(), CMapPos(40, 40 + 20 * type)) << type;
    }
}

TEST_F(VehicleTest, ACartWithoutADriverMovesOnlyWhenAllowed)
{
    CVehicleCreature& record = Vehicle(kHandcart, 40, 40); // no seats but the driver's, no animal
    CVehicle v(record);
    EXPECT_FALSE(v.MoveTo(CMapPos(60, 40), false));
    // MoveTo also writes to status when it refuses, so the permission has to be set after the
    // refused attempt and not before it.
    record.status = VS_MayMoveWithoutDriver;
    EXPECT_TRUE(v.MoveTo(CMapPos(60, 40), false));
    record.atomicAction = 2;
    // No ticks have run since the last order, so the cart may still be on (40, 40); either an
    // accepted move or already being there will do.
    EXPECT_TRUE(v.MoveTo(CMapPos(40, 40), true) || record.GetPosition() == CMapPos(40, 40));
    const CMapPos here = record.GetPosition();
    // A target that is plainly wrong, to show that a move to the cart's own node still stores the
    // new target although no walk is needed.
    record.moveTarget = CMapPos(1, 1);
    EXPECT_TRUE(v.MoveTo(here, false)) << "already there";
    EXPECT_EQ(record.moveTarget, here);
}

TEST_F(VehicleTest, ACartThatMayNotStandParksTowardsTheOriginAndShovesHumansOff)
{
    CVehicleCreature& other = Vehicle(kOxCart, 60, 60);
    CVehicleCreature& record = Vehicle(kOxCart, 40, 80);
    CVehicle v(record);
    // A blocked node: a free place no farther from the origin than the start.
    const CMapPos start = record.GetPosition();
    CLogicMap::GetNode(start).walkState |= kNodeBlocked;
    // With 0 the next Update() has to decide whether the cart may stand here. The blocked node
    // sends it off to park instead.
    record.atomicAction = 0;
    v.Update();
    ASSERT_EQ(record.atomicAction, 1) << "moving";
    EXPECT_LE(GetMapDistance(record.walkDestination, CMapPos(0, 0)), GetMapDistance(start, CMapPos(0, 0)));
    EXPECT_LE(GetMapDistance(record.walkDestination, start), 20);
    // ~ works on an int, so the mask is cast back to the byte that walkState holds. The node is
    // freed for the parts that follow.
    CLogicMap::GetNode(start).walkState &= uint8_t(~kNodeBlocked);

    // With a driver next to another vehicle it parks away from it, measured from its own node.
    CVehicleCreature& near = Vehicle(kOxCart, 64, 60);
    CVehicle parked(near);
    CHumanCreature& driver = Human(kOxDriver, Access(near));
    ASSERT_TRUE(parked.AddPassenger(driver));
    GetIn(parked, driver);
    // Parking is a move like any other and needs a driver aboard and the ox.
    near.draggingAnimal = 1;
    ASSERT_TRUE(parked.IsNearOtherVehicle(near.GetPosition()));
    near.atomicAction = 0;
    parked.Update();
    ASSERT_EQ(near.atomicAction, 1);
    EXPECT_FALSE(parked.IsNearOtherVehicle(near.walkDestination));
    EXPECT_LE(GetMapDistance(near.walkDestination, CMapPos(64, 60)), 10);
    // It started 4 from the other cart at (60, 60), so it must end up farther away than it was.
    EXPECT_GT(GetMapDistance(near.walkDestination, other.GetPosition()), 4);

    // Standing: humans on its footprint are told to step aside; its own and those beyond not.
    CVehicleCreature& standing = Vehicle(kOxCart, 40, 20);
    CVehicle s(standing);
    CMapPos onIt = standing.GetPosition();
    // Two steps is the outermost ring of the ox cart's footprint, which has size 2; three steps
    // lies just outside it.
    onIt.StepTimes(0, 2);
    CMapPos beyond = standing.GetPosition();
    beyond.StepTimes(0, 3);
    CHumanCreature& inTheWay = Human(8, onIt);
    CHumanCreature& clear = Human(8, beyond);
    CHumanCreature& crew = Human(kOxDriver, onIt);
    ASSERT_TRUE(s.AddPassenger(crew));
    // Linked to the cart but not inside, so the crew member still stands on the footprint and is
    // spared only because it belongs to the vehicle.
    crew.vehicle = {standing.index, standing.serial};
    standing.atomicAction = 0;
    s.Update();
    EXPECT_EQ(inTheWay.commands[5 - 2].code, 5);
    // The order carries the centre and the radius of the area to clear: the cart's node and its
    // size of 2.
    EXPECT_EQ(inTheWay.commands[5 - 2].values[2], standing.GetPosition().GetPacked());
    EXPECT_EQ(inTheWay.commands[5 - 2].values[3], 2);
    EXPECT_EQ(clear.commands[5 - 2].code, 0);
    EXPECT_EQ(crew.commands[5 - 2].code, 0);
}

TEST_F(VehicleTest, AShipDocksAtTheNearestPlaceFromItsOwnNode)
{
    CVehicleCreature& ship = Vehicle(kShip, 60, 60);
    CVehicle v(ship);
    const CMapPos at = ship.GetPosition();
    // Its node lacks the room: the place is a neighbour (the first ring that has one) as near
    // the origin as any of them.
    CLogicMap::GetNode(at).walkState = uint8_t((1 << 3) | 1);
    int nearest = 1 << 30;
    // The comma makes the callback return false after each comparison, so the walk covers the
    // whole ring and nearest ends as the smallest distance on it.
    WalkHexRing(at, 1, [&](const CMapPos& n) { return nearest = std::min(nearest, GetMapDistance(n, {0, 0})), false; });
    CMapPos place;
    ASSERT_TRUE(v.FindDockingPlace(place));
    EXPECT_EQ(GetMapDistance(place, at), 1);
    EXPECT_EQ(GetMapDistance(place, CMapPos(0, 0)), nearest);
    ship.atomicAction = 0;
    ship.docked = 1;
    v.Update();
    EXPECT_EQ(ship.atomicAction, 1);
    EXPECT_EQ(ship.walkDestination, place);
    EXPECT_EQ(ship.docked, 0) << "a move undocks";
}

// A seated human walks off only where its vehicle lets it out: a ship while it lies docked at the
// shore, any other vehicle wherever it stands.
TEST_F(VehicleTest, AShipLetsItsPassengersWalkOffOnlyWhileItIsDocked)
{
    const struct
    {
        const char* name;
        int type;
        bool docked;
        bool getsOut;
    } cases[] = {
        {"a docked ship", kShip, true, true},
        {"a ship off the shore", kShip, false, false},
        {"a docked ship of the other transporter type", 4, true, true},
        {"a ship of the other transporter type off the shore", 4, false, false},
        {"a cart, which is never docked", kOxCart, false, true},
    };
    int x = 20;
    for (const auto& c : cases)
    {
        CVehicleCreature& record = Vehicle(c.type, x, 40);
        x += 20;
        record.docked = c.docked ? 1 : 0;
        CVehicle v(record);
        CHumanCreature& rider = Human(record.crewJob, Access(record));
        ASSERT_TRUE(GetCreatureBehaviour().BoardVehicle(rider, record.index, int(record.serial))) << c.name;
        GetIn(v, rider);
        // The goal lies six steps past the access node, so the rider has to leave the vehicle to
        // get there.
        CMapPos goal = Access(record);
        goal.StepTimes(0, 6);
        const bool walks = WalkTo(rider, goal, goal);
        EXPECT_EQ(rider.inVehicle == 0, c.getsOut) << c.name;
        if (!c.getsOut)
        {
            EXPECT_FALSE(walks) << c.name;
        }
    }
}

TEST_F(VehicleTest, CarriedVehiclesStandAtTheirCarrierAndAClosedChainEnds)
{
    CVehicleCreature& ship = Vehicle(kShip, 60, 60); // 2 vehicle slots
    CVehicleCreature& cart = Vehicle(kHandcart, 20, 20);
    CVehicle carrier(ship), carried(cart);
    // A coupling is kept on both sides: the ship's slot holds the cart's index, serial and loaded
    // mark, and the cart holds the ship's index and serial. Both have to agree.
    ship.vehicleSlots[0] = {cart.index, int32_t(cart.serial), 1, {}};
    cart.carrier = ship.index;
    cart.carrierSerial = ship.serial;
    cart.carried = 1;
    ship.docked = 0;
    // The cart's own node is still (20, 20); while it is carried, its place on the map is taken
    // from the ship.
    EXPECT_EQ(carried.GetMapPosition(), ship.GetPosition());
    EXPECT_TRUE(carrier.AreCarriedVehiclesStowed());
    int coupled = -1, serial = 0;
    ASSERT_TRUE(GetCreatureBehaviour().GetCoupledVehicle(cart, coupled, serial));
    EXPECT_EQ(coupled, ship.index);

    // A chain that closes on itself (a damaged file) ends.
    cart.vehicleSlots[0] = {ship.index, int32_t(ship.serial), 1, {}};
    // Now the cart is carried by the ship and the ship by the cart. The call that follows only has
    // to return; the position it gives does not matter.
    ship.carrier = cart.index;
    ship.carrierSerial = cart.serial;
    ship.carried = 1;
    (void)carried.GetMapPosition();
    // Undoes just the false half of the loop. The cart stays loaded on the ship for the unloading
    // below.
    ship.carried = 0;
    ship.carrier = -1;
    cart.vehicleSlots[0] = {-1, 0, 0, {}};

    // Unloading puts it down on the access node at its own size; releasing frees the slot.
    ship.atomicAction = 1;
    EXPECT_FALSE(carrier.UnloadCarriedVehicle(cart.index)) << "not while the carrier walks";
    ship.atomicAction = 2;
    CMapPos access;
    ASSERT_TRUE(ship.GetPassengerNode(access, carried.GetLogicSize()));
    ASSERT_TRUE(carrier.UnloadCarriedVehicle(cart.index));
    EXPECT_EQ(cart.GetPosition(), access);
    EXPECT_EQ(cart.carried, 0);
    EXPECT_EQ(ship.vehicleSlots[0].loaded, 0);
    // Unloading clears the loaded mark but keeps the slot, so the cart still belongs to the ship
    // while standing outside. Only the release gives up the slot and the cart's link.
    EXPECT_FALSE(carrier.AreCarriedVehiclesStowed());
    ASSERT_TRUE(carrier.ReleaseCarriedVehicle(cart.index));
    EXPECT_EQ(ship.vehicleSlots[0].vehicle, -1);
    EXPECT_EQ(cart.carrier, -1);
    EXPECT_FALSE(GetCreatureBehaviour().GetCoupledVehicle(cart, coupled, serial));
}

TEST_F(VehicleTest, AttackersStandOnTheFootprintRingNearestTheTarget)
{
    CVehicleCreature& record = Vehicle(kOxCart, 40, 40); // size 2
    CVehicle v(record);
    const CMapPos at = record.GetPosition();
    const CMapPos target(80, 44);
    CMapPos out;
    ASSERT_TRUE(v.FindAttackNodeNear(target, out, 1, false));
    // Without the check the node lies on the footprint's outer ring, 2 from the centre for a
    // vehicle of size 2.
    EXPECT_EQ(GetMapDistance(out, at), 2);
    int nearest = 1 << 30;
    WalkHexRing(at, 2, [&](const CMapPos& n) { return nearest = std::min(nearest, GetMapDistance(n, target)), false; });
    EXPECT_EQ(GetMapDistance(out, target), nearest);
    CMapPos near = at;
    near.StepTimes(0, 2);
    EXPECT_FALSE(v.FindAttackNodeNear(near, out, 1, false)) << "a target on the footprint";

    // With the check the node lies one ring farther out, and one an attacker holds is passed over.
    ASSERT_TRUE(v.FindAttackNodeNear(target, out, 1, true));
    EXPECT_EQ(GetMapDistance(out, at), 3);
    CHumanCreature& soldier = Human(31, out, 1);
    soldier.atomicAction = 81;
    CMapPos other;
    ASSERT_TRUE(v.FindAttackNodeNear(target, other, 1, true));
    EXPECT_NE(other, out);
    EXPECT_EQ(GetMapDistance(other, at), 3);

    EXPECT_TRUE(v.IsAccessPointOnLand(0));
    // The meadow is one single region, so changing its kind turns the ground under the access node
    // into something other than land. It is set back because the map data is global.
    g_LogicMapData.regions[1].kind = 2;
    EXPECT_FALSE(v.IsAccessPointOnLand(0));
    g_LogicMapData.regions[1].kind = 1;
}

TEST_F(VehicleTest, AVehicleChangesItsOwner)
{
    CVehicleCreature& record = Vehicle(kOxCart, 40, 40);
    GetCreatureBehaviour().ChangeVehicleOwner(record, 1);
    EXPECT_EQ(record.player, 1);
    // The walk request has its own copy of the owner, which has to change along with the record's
    // player.
    EXPECT_EQ(record.GetMoveable()->GetWalkRequest()->owner, 1);
    EXPECT_TRUE(record.GetMoveable()->IsPlaced());
}

TEST_F(VehicleTest, ASaveGameKeepsCargoBookingsSeatsAndQueueByteForByte)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CVehicleCreature& record = Vehicle(kOxCart, 40, 40);
    CVehicle v(record);
    ASSERT_TRUE(v.LoadGoods(5, 7, -1));
    ASSERT_TRUE(v.ReserveGoods(6, 3, 1234));
    ASSERT_TRUE(v.SetWantedAmount(9, 2));
    ASSERT_TRUE(v.AddPassenger(Human(kOxDriver, Access(record))));
    // The cart stands, so the move stays in the queue and is saved there; the 'o' after it only
    // sets orderValue.
    ASSERT_TRUE(v.QueueCommand(Cmd('e', CMapPos(50, 50).GetPacked())));
    ASSERT_TRUE(v.QueueCommand(Cmd('o', 5)));
    record.status = VS_MayMoveWithoutDriver;
    const int index = record.index;
    // The bytes are copied out before saving, because loading rebuilds the game's state and the
    // old reference must not be relied on afterwards. The vehicle is looked up again by its index.
    std::vector<uint8_t> before(sizeof record);
    std::memcpy(before.data(), &record, sizeof record);
    ASSERT_TRUE(SaveGame("vehicles", "x", 1));
    ASSERT_TRUE(LoadGame("vehicles", false));
    const CVehicleCreature* loaded = FindVehicle(index);
    ASSERT_NE(loaded, nullptr);
    // The whole record is compared, padding included, so a field that loading fills in differently
    // makes this fail even if no other test reads it.
    EXPECT_EQ(std::memcmp(before.data(), loaded, sizeof *loaded), 0);
}

} // namespace
