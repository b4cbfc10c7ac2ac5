// The vehicle commands of a human: boarding takes a seat and tells the human to get in, getting
// in follows its vehicle link, leaving waits while the vehicle moves and asks it to stop, and a
// vehicle of another serial is never boarded.
#include "CommandWorld.h"

#include "creatures/humans/HumanVocabulary.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/queries/LogicQueries.h"
#include "logic/vehicles/VehicleCreature.h"

using namespace CommandTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kOxCart = 2, kOxDriver = 25;

class VehicleCommandsTest : public ::testing::Test
{
protected:
    CCommandWorld m_world;
};
} // namespace

TEST_F(VehicleCommandsTest, AHumanBoardsGetsInAndLeavesItsVehicle)
{
    const int v = CreateVehicle(0, 1, kOxCart, CMapPos(40, 40), 0);
    ASSERT_GE(v, 0);
    CVehicleCreature& cart = *FindVehicle(v);
    CVehicle vehicle(cart);
    CMapPos access;
    ASSERT_TRUE(cart.GetPassengerNode(access, 0));
    const int h = CCommandWorld::Human(kOxDriver, access);
    CHumanCreature& human = CCommandWorld::H(h);

    // Another serial: nothing happens.
    CCommandWorld::Post(h, 38, v, int(cart.serial) + 1);
    EXPECT_FALSE(CCommandWorld::Pick(h));
    EXPECT_EQ(vehicle.FindSeatOfHuman(h), -1);
    EXPECT_EQ(human.vehicle.index, -1);
    EXPECT_FALSE(CCommandWorld::Queued(h, 25));

    CCommandWorld::Post(h, 38, v, int(cart.serial));
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_GE(vehicle.FindSeatOfHuman(h), 0);
    EXPECT_EQ(human.vehicle.index, v);
    EXPECT_TRUE(CCommandWorld::Queued(h, 25)) << "told to go on with its job";
    human.commands[25 - 2].code = 0;

    // Getting in follows the vehicle link only.
    CCommandWorld::Post(h, 40, v, int(cart.serial) + 1);
    EXPECT_FALSE(CCommandWorld::Pick(h));
    CCommandWorld::Post(h, 40, v, int(cart.serial));
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.activity, HA_EnterVehicle);
    CCommandWorld::Post(h, 40, v, int(cart.serial));
    EXPECT_FALSE(CCommandWorld::Pick(h)) << "already getting in";
    ASSERT_TRUE(vehicle.MarkPassengerAboard(human));
    human.inVehicle = 1;

    // While the cart walks, leaving waits and the cart is told to stop where it is.
    cart.atomicAction = 1;
    CCommandWorld::Post(h, 39);
    EXPECT_FALSE(CCommandWorld::Pick(h));
    EXPECT_TRUE(CCommandWorld::Queued(h, 39));
    ASSERT_TRUE(vehicle.HasPendingCommand());
    const SGameCommandRecord stop = vehicle.GetCommand(0);
    EXPECT_EQ(stop.code, 101);
    EXPECT_EQ(stop.values[0], v);
    EXPECT_EQ(stop.values[2], cart.GetMoveable()->position.GetPacked());
    cart.atomicAction = 2;
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(vehicle.FindSeatOfHuman(h), -1);
    EXPECT_EQ(human.vehicle.index, -1);
    EXPECT_EQ(human.inVehicle, 0);
    CCommandWorld::Post(h, 39);
    EXPECT_FALSE(CCommandWorld::Pick(h)) << "without a vehicle it is dropped";
    EXPECT_FALSE(CCommandWorld::Queued(h, 39));
}

TEST_F(VehicleCommandsTest, AHumanInAVehicleGetsOutBeforeItTakesWork)
{
    const int v = CreateVehicle(0, 1, kOxCart, CMapPos(40, 40), 0);
    ASSERT_GE(v, 0);
    CVehicleCreature& cart = *FindVehicle(v);
    CMapPos access;
    ASSERT_TRUE(cart.GetPassengerNode(access, 0));
    const int h = CCommandWorld::Human(kOxDriver, access);
    CHumanCreature& human = CCommandWorld::H(h);
    ASSERT_TRUE(BoardVehicle(human, v, int(cart.serial)));
    const int house = CCommandWorld::House(DemoHouseGfx::kWoodcutter, 20, 20);
    ASSERT_GE(house, 0);
    // Work or not, the vehicle is left first.
    CCommandWorld::Post(h, 28, house, CCommandWorld::HouseAt(house).serial);
    CCommandWorld::Pick(h);
    EXPECT_EQ(human.vehicle.index, -1);
    EXPECT_EQ(CVehicle(cart).FindSeatOfHuman(h), -1);
}
