/*
 * Checks vehicles from creation to deletion: their starting values by type, where passengers get
 * on and off, who may take a seat, and what becomes of riders, cargo and carried vehicles at the
 * end. The fixture installs a drop callback that only counts, so a test reads from g_drops how
 * much a deletion dropped. Tests create vehicles through NewVehicle, work on them by index and
 * compare the outcome with the map, the sector lists and the recorded events. The callback and the
 * silent flag are global, so they are put back after each test.
 */
#include "../moveables/CreatureInvariants.h"
#include "../moveables/CreatureWorld.h"

#include "logic/moveables/CreatureRemains.h"

#include <vector>

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{

int g_drops = 0;
bool CountDrop(int, const CMapPos&, int)
{
    ++g_drops;
    return true;
}

class Vehicles_ : public CreatureWorld
{
protected:
    void SetUp() override
    {
        CreatureWorld::SetUp();
        g_drops = 0;
        SCreatureRemains remains;
        remains.dropGood = &CountDrop;
        SetCreatureRemains(remains);
    }
    void TearDown() override
    {
        // The default callbacks return before the base class tears the world down, so nothing
        // removed there reaches the counter.
        SetCreatureRemains(SCreatureRemains());
        bSilentDrops = 0;
        CreatureWorld::TearDown();
    }
    int NewVehicle(int type, CMapPos at = {40, 40}, int player = 0)
    {
        return Vehicles().CreateVehicle(player, kTribe, type, at, 5);
    }
    // Only the region changes, not the walk state, and repeated calls for a node do no harm.
    void MakeWater(const CMapPos& node)
    {
        g_LogicMapData.regionCount = 3;
        g_LogicMapData.regions[kWaterRegion].kind = 2;
        CLogicMap::GetNode(node).region = kWaterRegion;
    }
};

TEST_F(Vehicles_, EachTypeStartsWithItsHitPointsSightCrewAndList)
{
    struct SCase
    {
        int type, hitPoints, sight, crew;
        TSectorObjectList list;
    };
    for (const SCase& c : {SCase{1, 1000, 15, 50, SOL_Vehicles}, SCase{2, 1000, 15, 51, SOL_Vehicles},
                           SCase{3, 5000, 20, 52, SOL_Vehicles}, SCase{4, 5000, 25, 53, SOL_Vehicles},
                           SCase{5, 3000, 20, 54, SOL_Crew54Vehicles}, SCase{6, 1000, 15, 55, SOL_Vehicles}})
    {
        const int v = NewVehicle(c.type);
        ASSERT_NE(v, -1);
        EXPECT_EQ(Vehicle(v).hitPoints, c.hitPoints) << c.type;
        EXPECT_EQ(Vehicle(v).sightRadius, c.sight) << c.type;
        EXPECT_EQ(Vehicle(v).crewJob, c.crew) << c.type;
        EXPECT_EQ(Vehicle(v).creationValue, 5);
        EXPECT_EQ(Vehicle(v).carrier, -1);
        EXPECT_EQ(Vehicle(v).startPosition, CMapPos(40, 40));
        EXPECT_EQ(ListOf(2, 2, 0, c.list, &GetVehicleByIndex), std::vector<int>{v});
        const CMapMoveable& entry = *Vehicle(v).GetMoveable();
        EXPECT_EQ(entry.turnMode, 2);
        EXPECT_EQ(entry.kind, MMK_Vehicle);
        // Deleting the vehicle in each pass keeps the sector list down to one entry for the next
        // type and leaves a count of 0 at the end.
        Vehicles().DeleteVehicle(v);
    }
    // The first two events come from the first pass: third field 1 for the creation, 0 for the
    // deletion.
    EXPECT_EQ(g_events.front(), (SEvent{LE_Vehicle, 0, 1, 0}));
    EXPECT_EQ(g_events[1], (SEvent{LE_Vehicle, 0, 0, 0}));
    for (int type : {-1, 0, 7})
        EXPECT_EQ(NewVehicle(type), -1);
    EXPECT_EQ(NewVehicle(1, {40, 40}, 20), -1);
    EXPECT_EQ(Vehicles().GetUsedCount(), 0);
}

TEST_F(Vehicles_, ThePassengerNodeFollowsTheFacing)
{
    const int v = NewVehicle(1);
    CMapMoveable& entry = *Vehicle(v).GetMoveable();
    SVehicleTypeData& type = g_pVehicleTypes[1];
    // The first element is a turn added to the facing, the second a length. Length 3 is expected
    // to give 2 steps straight up but 3 steps down-right, so the step count depends on the
    // direction.
    type.passengerVector[0] = 0;
    type.passengerVector[1] = 3;
    entry.facing = MD_Up;
    CMapPos node, want(40, 40);
    ASSERT_TRUE(Vehicle(v).GetPassengerNode(node, 0));
    want.StepTimes(MD_Up, 2);
    EXPECT_EQ(node, want);
    // Facing right plus a turn of 1 is down-right. The type data is read at each call, so the
    // existing vehicle follows the change.
    type.passengerVector[0] = 1;
    entry.facing = MD_Right;
    ASSERT_TRUE(Vehicle(v).GetPassengerNode(node, 0));
    want = CMapPos(40, 40);
    want.StepTimes(MD_DownRight, 3);
    EXPECT_EQ(node, want);
    // A blocked node gives way to a free neighbour of its region, starting up-left.
    CLogicMap::GetNode(want).walkState |= kNodeBlocked;
    ASSERT_TRUE(Vehicle(v).GetPassengerNode(node, 0));
    CMapPos upLeft = want;
    upLeft.Step(MD_UpLeft);
    EXPECT_EQ(node, upLeft);
}

TEST_F(Vehicles_, ShipsDockAtTheFirstLandNodeOfTheirRing)
{
    // Type 3 reaches 2 nodes out; all of its ring is water but the node 2 steps right.
    const CMapPos at(40, 40);
    // The squares overlap, and the last one, 7 by 7 nodes, covers the whole ring at distance 2.
    for (int radius = 0; radius <= 3; ++radius)
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x)
                MakeWater(CMapPos(at.x + x, at.y + y));
    int ship = NewVehicle(3, at);
    ASSERT_NE(ship, -1);
    EXPECT_EQ(Vehicle(ship).docked, 0);
    EXPECT_EQ(Vehicle(ship).anchor, CMapPos(-1, -1));
    CMapPos land = at;
    land.StepTimes(MD_Right, 2);
    // Docking is checked on a second ship because the anchor is expected right after creation.
    CLogicMap::GetNode(land).region = 1;
    const int docked = NewVehicle(3, at);
    EXPECT_EQ(Vehicle(docked).docked, 1);
    EXPECT_EQ(Vehicle(docked).anchor, land);
    CMapPos access;
    ASSERT_TRUE(Vehicle(docked).GetPassengerNode(access, 0));
    EXPECT_EQ(access, land);
    // A rider of a docked ship stands at its anchor.
    const int h = NewHuman(0, 12, CMapPos(20, 20));
    ASSERT_TRUE(Vehicle(docked).TakeSeat(0, h));
    EXPECT_EQ(*Human(h).GetPositionPtr(), land);
    (void)ship;
}

TEST_F(Vehicles_, SeatsOutsideTheVehicleAndTakenSeatsAreRefused)
{
    const int v = NewVehicle(1);
    const int a = NewHuman(0, 12), b = NewHuman(0, 12);
    EXPECT_FALSE(Vehicle(v).TakeSeat(-1, a));
    EXPECT_FALSE(Vehicle(v).TakeSeat(4, a)); // 3 seats and the driver seat 3
    EXPECT_FALSE(Vehicle(v).TakeSeat(21, a));
    EXPECT_FALSE(Vehicle(v).TakeSeat(0, 5000));
    EXPECT_TRUE(Vehicle(v).TakeSeat(3, a));
    EXPECT_FALSE(Vehicle(v).TakeSeat(3, b));
    // Seat 1 is free, so the refusal comes from the rider already sitting in seat 3.
    EXPECT_FALSE(Vehicle(v).TakeSeat(1, a)); // rides already
    EXPECT_EQ(Vehicle(v).hasDriver, 1);
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

TEST_F(Vehicles_, RemovalUnloadsOntoLandOrTakesThePassengersAlong)
{
    // Land has to come first, since the water made in the second pass is not taken back.
    for (bool water : {false, true})
    {
        SCOPED_TRACE(water ? "water" : "land");
        const int v = NewVehicle(1);
        const int a = NewHuman(0, 12), b = NewHuman(0, 12);
        Vehicle(v).TakeSeat(0, a);
        Vehicle(v).TakeSeat(3, b);
        CMapPos access;
        // The node is read while the vehicle still exists; the riders are expected there after the
        // deletion.
        ASSERT_TRUE(Vehicle(v).GetPassengerNode(access, 0));
        if (water)
            MakeWater(access);
        Vehicles().DeleteVehicle(v);
        EXPECT_EQ(Humans().GetUsedCount(), water ? 0 : 2);
        if (!water)
        {
            EXPECT_EQ(GetMapMoveableByIndex(Human(a).moveable)->position, access);
            EXPECT_FALSE(Human(b).HasValidVehicle());
        }
        EXPECT_EQ(CheckCreatureInvariants(), "");
        // Runs over every slot, used or not, so that the next pass counts only its own two humans.
        for (int i = 0; i < CHumanList::kCapacity; ++i)
            Humans().DeleteHuman(i);
    }
}

TEST_F(Vehicles_, CargoStaysWithinTheStockAndIsDroppedUnlessDropsAreSilent)
{
    for (bool silent : {false, true})
    {
        bSilentDrops = silent;
        g_drops = 0;
        const int v = NewVehicle(1);
        EXPECT_TRUE(Vehicle(v).SetCargo(2, 4));
        // The limit applies to all goods together, and the refused amount leaves the 4 units of
        // good 2 untouched.
        EXPECT_FALSE(Vehicle(v).SetCargo(3, 7)); // 4 + 7 is beyond 10
        EXPECT_FALSE(Vehicle(v).SetCargo(9, 1)); // not carried
        EXPECT_FALSE(Vehicle(v).SetCargo(-1, 1));
        EXPECT_EQ(Vehicle(v).GetCargo(2), 4);
        EXPECT_EQ(Vehicle(v).GetCargo(70), 0);
        Vehicles().DeleteVehicle(v);
        EXPECT_EQ(g_drops, silent ? 0 : 4);
    }
}

TEST_F(Vehicles_, CarriedVehiclesGoWithTheirCarrierEvenInALoop)
{
    // The slots form the ring a, b, c, a. Deleting a must take b and c along and still end when c
    // leads back to a.
    const int a = NewVehicle(1), b = NewVehicle(2), c = NewVehicle(2);
    Vehicle(a).vehicleSlots[0] = {b, int32_t(Vehicle(b).serial), 1, {}};
    Vehicle(b).vehicleSlots[0] = {c, int32_t(Vehicle(c).serial), 1, {}};
    Vehicle(c).vehicleSlots[0] = {a, int32_t(Vehicle(a).serial), 1, {}}; // as a damaged file may hold
    Vehicles().DeleteVehicle(a);
    EXPECT_EQ(Vehicles().GetUsedCount(), 0);
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

} // namespace
