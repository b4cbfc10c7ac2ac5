// The orders of the demo map's missions reach the humans and vehicles they name: the convoy
// mission of the demo map, read from the map folder the build made, has each of its results
// carried out in turn on that map with the creature behaviour registered. A vehicle made with
// its crew has it aboard as the behaviour gets a human in, and keeps it there through a save.
#include "../../logic/CurrentFolder.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/Game.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionLookups.h"
#include "logic/missions/MissionRows.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/store/MapPersistence.h"
#include "logic/vehicles/VehicleCreature.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kCart = 20, kRider = 21, kShip = 22;

class MissionOrdersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterCreatureServices();
        AddDemoHouseGfxRecords(m_houseGfx);
        ASSERT_TRUE(LoadMapFromFolder("maps\\DEMO01", false, false));
        CMissionDataManager& missions = *CMissionDataManager::GetInstance();
        for (int n = 0; n < missions.GetMissionCount(); ++n)
            if (std::string(missions.GetMission(n).debugInfo) == "the convoy")
                m_convoy = n;
        ASSERT_GE(m_convoy, 0);
    }
    // Carries out the next result of the convoy; its action number.
    int RunNext()
    {
        const SMissionRecord& convoy = CMissionDataManager::GetInstance()->GetMission(m_convoy);
        EXPECT_LT(m_next, convoy.resultCount);
        const SMissionResult& result = convoy.results[m_next++];
        CMissionDataManager::GetInstance()->ExecuteResult(result);
        return result.action;
    }
    static CHumanCreature* HumanOf(int id)
    {
        const int h = FindHumanByMissionId(id);
        return h >= 0 ? FindHuman(h) : nullptr;
    }
    static CVehicleCreature* VehicleOf(int id)
    {
        const int v = FindVehicleByMissionId(id);
        return v >= 0 ? FindVehicle(v) : nullptr;
    }
    static const SGameCommandRecord& Slot(const CHumanCreature& human, int code) { return human.commands[code - 2]; }
    static std::string QueuedCodes(const CVehicleCreature& vehicle)
    {
        std::string codes;
        for (const auto& slot : vehicle.commands)
            if (slot[0] != 0)
                codes += char(slot[0]);
        return codes;
    }
    static SGameCommandRecord Queued(const CVehicleCreature& vehicle, int slot)
    {
        SGameCommandRecord command;
        std::memcpy(&command, vehicle.commands[slot], sizeof command);
        return command;
    }

    // The vehicle of the mission id and its crew member sit together: the member holds the
    // vehicle's driver seat (or a passenger seat) and is seated in it, off the map.
    static void ExpectAboard(int id)
    {
        SCOPED_TRACE(::testing::Message() << "mission id " << id);
        const int v = FindVehicleByMissionId(id);
        ASSERT_NE(v, -1);
        CVehicleCreature& vehicle = *FindVehicle(v);
        // Its crew member carries the vehicle's mission id (other humans may carry it too).
        std::vector<int> crews;
        for (int h = FindHumanByMissionId(id); h != -1; h = FindNextHumanByMissionId(id, h))
            if (FindHuman(h)->vehicle.index == vehicle.index)
                crews.push_back(h);
        ASSERT_EQ(crews.size(), 1u);
        const CHumanCreature& crew = *FindHuman(crews[0]);
        EXPECT_EQ(crew.job, vehicle.crewJob);
        EXPECT_EQ(crew.GetValidVehicle(), &vehicle);
        const int seat = vehicle.FindSeatOf(crew.index);
        ASSERT_NE(seat, -1);
        EXPECT_EQ(vehicle.seats[seat].seated, 1);
        EXPECT_EQ(crew.inVehicle, 1);
        EXPECT_FALSE(crew.GetMoveable()->IsPlaced()) << "a rider stands on no node";
        if (seat == vehicle.GetDriverSeat())
        {
            EXPECT_TRUE(CVehicle(vehicle).HasDriverAboard());
        }
    }

    TestSupport::CReportCapture m_reports;
    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
    int m_convoy = -1;
    int m_next = 0;
};

TEST_F(MissionOrdersTest, TheConvoysOrdersReachItsHumansAndVehicles)
{
    // The cart comes with its driver aboard.
    ASSERT_EQ(RunNext(), MA_SetVehicle);
    CVehicleCreature* cart = VehicleOf(kCart);
    ASSERT_NE(cart, nullptr);
    CHumanCreature* driver = HumanOf(kCart);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->job, cart->crewJob);
    EXPECT_EQ(CVehicle(*cart).GetDriverIndex(), driver->index);
    EXPECT_TRUE(CVehicle(*cart).HasDriverAboard());
    EXPECT_EQ(driver->inVehicle, 1);
    EXPECT_FALSE(driver->GetMoveable()->IsPlaced()) << "a rider stands on no node";

    // The rider is told to board the cart: the cart takes him.
    ASSERT_EQ(RunNext(), MA_SetHuman);
    CHumanCreature* rider = HumanOf(kRider);
    ASSERT_NE(rider, nullptr);
    ASSERT_EQ(RunNext(), MA_AttachHumanToVehicle);
    const SGameCommandRecord& board = Slot(*rider, 38);
    EXPECT_EQ(board.code, 38);
    EXPECT_EQ(board.values[0], rider->index);
    EXPECT_EQ(board.values[1], int(rider->serial));
    EXPECT_EQ(board.values[2], cart->index);
    EXPECT_EQ(board.values[3], int(cart->serial));
    EXPECT_TRUE(CVehicle(*cart).CanBoard(*rider));

    // The cart is sent off: a move in its queue; the rider walks.
    ASSERT_EQ(RunNext(), MA_SendVehicle);
    ASSERT_EQ(QueuedCodes(*cart), "e");
    EXPECT_EQ(Queued(*cart, 0).values[0], cart->index);
    EXPECT_EQ(Queued(*cart, 0).values[2], CMapPos(30, 36).GetPacked());
    ASSERT_EQ(RunNext(), MA_SendHuman);
    EXPECT_EQ(Slot(*rider, 4).code, 4);
    EXPECT_EQ(Slot(*rider, 4).values[2], CMapPos(24, 36).GetPacked());

    // The ship on the lake comes with its crew and is sent to dock.
    ASSERT_EQ(RunNext(), MA_SetVehicle);
    CVehicleCreature* ship = VehicleOf(kShip);
    ASSERT_NE(ship, nullptr);
    EXPECT_NE(HumanOf(kShip), nullptr) << "its crew";
    ASSERT_EQ(RunNext(), MA_DockVehicle);
    EXPECT_EQ(QueuedCodes(*ship), "g");
    EXPECT_EQ(Queued(*ship, 0).values[0], ship->index);

    // The cart's driver is told to step out; the rider, on his node, is not stopped.
    ASSERT_EQ(RunNext(), MA_DetachHumanFromVehicle);
    EXPECT_EQ(Slot(*driver, 39).code, 39);
    EXPECT_EQ(Slot(*driver, 39).values[1], int(driver->serial));
    EXPECT_EQ(Slot(*rider, 39).code, 0) << "not in a vehicle";
    ASSERT_EQ(RunNext(), MA_StopHumanByPlayerId);
    CHumanIterator humans;
    for (int h = humans.StartPlayer(0); h != -1; h = humans.Next())
    {
        const CHumanCreature& human = *FindHuman(h);
        const CMapMoveable* moveable = human.GetMoveable();
        if (Slot(human, 17).code != 17 || !moveable)
            continue;
        CMapPos node;
        moveable->GetCurrentNode(node);
        EXPECT_EQ(Slot(human, 17).values[2], node.GetPacked()) << "held where it stands";
    }

    // The rider is moved, and then moved on with the units around him.
    ASSERT_EQ(RunNext(), MA_MoveHuman);
    EXPECT_EQ(*rider->GetPositionPtr(), CMapPos(24, 40));
    EXPECT_EQ(Slot(*rider, 4).values[2], CMapPos(24, 40).GetPacked());
    ASSERT_EQ(RunNext(), MA_MoveUnitsInArea);
    EXPECT_EQ(*rider->GetPositionPtr(), CMapPos(30, 42));
    EXPECT_EQ(Slot(*rider, 4).values[2], CMapPos(30, 42).GetPacked());
    EXPECT_EQ(QueuedCodes(*cart), "e") << "the cart stood outside the area";
    EXPECT_EQ(m_next, CMissionDataManager::GetInstance()->GetMission(m_convoy).resultCount);
}

TEST_F(MissionOrdersTest, AMissionsCrewGetsInAndIsSavedInItsVehicle)
{
    // The results of the demo's missions that make a vehicle with its crew, one after the other.
    std::vector<int> ids;
    const CMissionDataManager& missions = *CMissionDataManager::GetInstance();
    std::vector<SMissionResult> crewed;
    for (int n = 0; n < missions.GetMissionCount(); ++n)
        for (int r = 0; r < missions.GetMission(n).resultCount; ++r)
            if (const SMissionResult& result = missions.GetMission(n).results[r];
                result.action == MA_SetVehicle && result.args[6] != 0)
                crewed.push_back(result);
    ASSERT_GE(crewed.size(), 2u);
    for (const SMissionResult& result : crewed)
    {
        CMissionDataManager::GetInstance()->ExecuteResult(result);
        ids.push_back(result.args[5]);
        ExpectAboard(ids.back());
    }

    // Saved and read again: each crew member is written in its vehicle and gets in again.
    TestSupport::CTempDir dir;
    ASSERT_TRUE(SaveMap("Crew", false, false, 0, 0, false));
    // The players and the rest of misc.inc come from the exporter: the demo map's own.
    for (const char* file : {"player.inc", "ai.inc", "misc.inc"})
        TestSupport::WriteNativeFile(dir.Native(std::string("Crew/") + file),
                                     TestSupport::ReadNativeFile(std::string(DEMO_ROOT_DIR) + "/Maps/Demo01/" + file));
    const std::string objects = TestSupport::ReadNativeFile(dir.Native("Crew/staticobjects.inc"));
    ASSERT_TRUE(LoadMapFromFolder("Crew", false, false)) << objects;
    for (int id : ids)
    {
        ExpectAboard(id);
        if (FindVehicleByMissionId(id) == -1)
            continue;
        const CVehicleCreature& vehicle = *FindVehicle(FindVehicleByMissionId(id));
        const CMapPos at = vehicle.GetMapPosition();
        const std::string line =
            "attachtovehicle " + std::to_string(at.x) + " " + std::to_string(at.y) + "\r\nmoveintovehicle\r\n";
        EXPECT_NE(objects.find(line), std::string::npos) << id << "\n" << objects;
    }
    ASSERT_TRUE(SaveMap("Again", false, false, 0, 0, false));
    EXPECT_EQ(TestSupport::ReadNativeFile(dir.Native("Again/staticobjects.inc")), objects);
}

} // namespace
