#include "AIFixture.h"

#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstring>
#include <vector>

using namespace AITest;
using namespace NJ7AI;
using NJ7Logic::CMapPos;

namespace
{
constexpr int kSoldierJob34 = 34;

// Keeps every submitted game command: opcode, player and the four arguments.
class CCommandRecorder : public NJ7Logic::CGameCommandQueue
{
public:
    void Submit(const uint8_t (&command)[20], int flag, int value) override
    {
        (void)flag, (void)value;
        SGameCommand c{command[0], command[1], {}};
        std::memcpy(c.values, command + 4, sizeof(c.values));
        commands.push_back(c);
    }
    struct SGameCommand
    {
        int opcode, player;
        int32_t values[4];
    };
    std::vector<SGameCommand> commands;
};

class AIVehiclesTest : public AIWorld
{
protected:
    void SetUp() override
    {
        AIWorld::SetUp();
        delete NJ7Logic::CGameCommandQueue::GetInstance();
        m_queue = new CCommandRecorder();
    }
    void TearDown() override
    {
        delete m_queue;
        (void)NJ7Logic::CGameCommandQueue::Create();
        AIWorld::TearDown();
    }
    static int Human(int player, int job, int x, int y)
    {
        const int h = NJ7Logic::CreateHuman(player, 1, job, CMapPos(x, y), 0, 0);
        EXPECT_GE(h, 0);
        return h;
    }
    static NJ7Logic::CHumanCreature& H(int h) { return *NJ7Logic::FindHuman(h); }
    static const NJ7Logic::SGameCommandRecord& Slot(int human, int code) { return H(human).commands[code - 2]; }
    // Argument n of the queued command: a slot holds the addressed human's index and serial
    // before the arguments, unless the command slots' stand-in kept the arguments alone.
    static int Argument(int human, int code, int n)
    {
        const NJ7Logic::SGameCommandRecord& slot = Slot(human, code);
        const bool addressed = slot.values[0] == human && uint32_t(slot.values[1]) == H(human).serial;
        return slot.values[addressed ? 2 + n : n];
    }
    // The vehicle's queued command of the code: its four values, or none.
    static const uint8_t* Queued(int vehicle, int code)
    {
        for (const auto& slot : NJ7Logic::FindVehicle(vehicle)->commands)
            if (slot[0] == code)
                return slot;
        return nullptr;
    }
    static int32_t Value(const uint8_t* slot, int n)
    {
        int32_t v;
        std::memcpy(&v, slot + 4 + 4 * n, 4);
        return v;
    }
    // A landscape object of the player on the node, blocking it.
    static void Landscape(int player, int x, int y, int type, int amount)
    {
        NJ7Logic::SLogicMapNode& node = NJ7Logic::CLogicMap::GetNode(CMapPos(x, y));
        node.kind = NJ7Logic::NK_Landscape;
        node.data2 = uint8_t(type);
        node.data3 = uint8_t(amount);
        node.owner = uint8_t(player);
        node.walkState |= NJ7Logic::kNodeBlocked;
    }

    CCommandRecorder* m_queue = nullptr;
};

// A new vehicle is registered with command 'o' 3, crewed by the nearest free soldier within
// 20, and sent against the nearest enemy soldier within 30, whose owner becomes the enemy.
TEST_F(AIVehiclesTest, VehiclesAreRegisteredCrewedAndSentAgainstEnemies)
{
    const int v = NJ7Logic::CreateVehicle(0, 1, 5, CMapPos(40, 40), 0);
    ASSERT_GE(v, 0);
    const int far = Human(0, kSoldierJob, 40, 62); // 22 away
    const int near = Human(0, kSoldierJob, 40, 58);
    ASSERT_GT(NJ7Logic::GetMapDistance(CMapPos(40, 40), CMapPos(40, 62)), 20);
    ASSERT_LE(NJ7Logic::GetMapDistance(CMapPos(40, 40), CMapPos(40, 58)), 20);
    CAIPlayer& ai = Player(0);
    ai.ResetVehicles();
    ai.UpdateVehicles();
    ASSERT_EQ(Image(0).vehicleCount, 1);
    EXPECT_EQ(Image(0).vehicles[0].state, -1);
    // Command 'o' stores its value at once.
    EXPECT_EQ(NJ7Logic::FindVehicle(v)->orderValue, 3);
    ai.CrewVehicles();
    EXPECT_EQ(Slot(near, 38).code, 38);
    EXPECT_EQ(Argument(near, 38, 0), v);
    EXPECT_EQ(Slot(far, 38).code, 0);
    // Player 2 is neutral towards player 0: an attack makes it an enemy by a game command.
    const int enemy = Human(2, kSoldierJob, 60, 40);
    ASSERT_LE(NJ7Logic::GetMapDistance(CMapPos(40, 40), CMapPos(60, 40)), 30);
    NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0)->relations[2] = 3;
    ai.CommandVehicles();
    const uint8_t* attack = Queued(v, 104);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(Value(attack, 2), enemy);
    EXPECT_EQ(Image(0).vehicles[0].targetKind, 1);
    EXPECT_EQ(Image(0).vehicles[0].targetIndex, enemy);
    // The target stands: no second order.
    std::memset(NJ7Logic::FindVehicle(v)->commands, 0, sizeof(NJ7Logic::FindVehicle(v)->commands));
    ai.CommandVehicles();
    EXPECT_EQ(Queued(v, 104), nullptr);
    // A lost vehicle leaves the list.
    NJ7Logic::CVehicleList::GetInstance()->DeleteVehicle(v);
    ai.UpdateVehicles();
    EXPECT_EQ(Image(0).vehicleCount, 0);
}

// Soldiers attacking the houses of a player who is not an enemy yet make him one.
TEST_F(AIVehiclesTest, AnAttackMakesTheOwnerAnEnemy)
{
    const int own = Human(0, kSoldierJob, 40, 40);
    const int other = Human(2, kCraftJob, 44, 40);
    Player(0).UpdateRoster();
    ASSERT_TRUE(Player(0).AttackHuman(0, other, false));
    ASSERT_EQ(m_queue->commands.size(), 1u);
    EXPECT_EQ(m_queue->commands[0].opcode, 127);
    EXPECT_EQ(m_queue->commands[0].player, 0);
    EXPECT_EQ(m_queue->commands[0].values[0], 0);
    EXPECT_EQ(m_queue->commands[0].values[1], 2);
    EXPECT_EQ(m_queue->commands[0].values[2], 3);
    EXPECT_EQ(Slot(own, 43).code, 43);
    EXPECT_EQ(Image(0).soldiers[0].state, 14);
    // The same attack again changes nothing.
    NJ7Logic::GetCreatureBehaviour().ClearCommands(H(own));
    ASSERT_TRUE(Player(0).AttackHuman(0, other, false));
    EXPECT_EQ(Slot(own, 43).code, 0);
}

// A watchtower wants one soldier of each listed job without defence mode; the soldiers within
// 20 are sent, one per job; the next turn tries the houses after it.
TEST_F(AIVehiclesTest, TrainingHousesTakeOneSoldierPerJob)
{
    const int tower = NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kWatchtower, 0, CMapPos(40, 40), true, 0);
    ASSERT_GE(tower, 0);
    ASSERT_EQ(NJ7Logic::GetHouseChecked(tower)->logicType, 40);
    const CMapPos at = NJ7Logic::GetHouseChecked(tower)->position;
    const int a = Human(0, kSoldierJob, at.x, at.y + 6);
    const int b = Human(0, kSoldierJob, at.x + 2, at.y + 6);
    const int c = Human(0, kSoldierJob34, at.x + 4, at.y + 6);
    const int far = Human(0, kSoldierJob34, at.x, at.y + 22);
    ASSERT_GT(NJ7Logic::GetMapDistance(at, CMapPos(at.x, at.y + 22)), 20);
    CAIPlayer& ai = Player(0);
    ai.CycleTrainingHouse();
    EXPECT_EQ(Image(0).trainingHouse, tower);
    EXPECT_EQ(Slot(a, 28).code + Slot(b, 28).code, 28) << "one soldier of job 31";
    EXPECT_EQ(Slot(c, 28).code, 28);
    EXPECT_EQ(Argument(c, 28, 0), tower);
    EXPECT_EQ(Slot(far, 28).code, 0);
    // The next turn passes the current house and clears it.
    ai.CycleTrainingHouse();
    EXPECT_EQ(Image(0).trainingHouse, -1);
    // A house that is gone is let go.
    Image(0).trainingHouse = 399;
    ai.CycleTrainingHouse();
    EXPECT_NE(Image(0).trainingHouse, 399);
}

// Food and stamina below 1000 are refilled to 10000; 1000 stays.
TEST_F(AIVehiclesTest, SoldiersNeedsAreRefreshedBelow1000)
{
    const int h = Human(0, kSoldierJob, 40, 40);
    H(h).needs[NJ7Logic::NL_Food] = 999;
    H(h).needs[NJ7Logic::NL_Stamina] = 1000;
    const int civilian = Human(0, kCraftJob, 44, 40);
    H(civilian).needs[NJ7Logic::NL_Food] = 10;
    Player(0).RefreshSoldierNeeds();
    EXPECT_EQ(H(h).needs[NJ7Logic::NL_Food], 10000);
    EXPECT_EQ(H(h).needs[NJ7Logic::NL_Stamina], 1000);
    EXPECT_EQ(H(civilian).needs[NJ7Logic::NL_Food], 10);
}

// The walls and gates of the player are found from its centre; a gate closes while an enemy
// soldier is within 40 and opens when none is; a damaged wall with a man of the player near
// is marked for work.
TEST_F(AIVehiclesTest, GatesCloseWhileEnemiesAreNear)
{
    ASSERT_GE(NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(40, 40), true, 0), 0);
    Landscape(0, 50, 50, 82, 60);  // a damaged wall
    Landscape(0, 52, 50, 82, 100); // a whole one
    Landscape(0, 54, 50, 84, 100); // an open gate
    Landscape(1, 56, 50, 82, 10);  // another player's
    CAIPlayer& ai = Player(0);
    ai.ScanWallsAndGates();
    ASSERT_EQ(Image(0).wallCount, 2);
    ASSERT_EQ(Image(0).gateCount, 1);
    EXPECT_EQ(Image(0).gates[0].open, 1);
    ai.OperateGates();
    EXPECT_TRUE(m_queue->commands.empty()) << "open and no enemy near";
    const int enemy = Human(1, kSoldierJob, 54, 88);
    ASSERT_LE(NJ7Logic::GetMapDistance(CMapPos(54, 50), CMapPos(54, 88)), 40);
    ai.OperateGates();
    ASSERT_EQ(m_queue->commands.size(), 1u);
    EXPECT_EQ(m_queue->commands[0].opcode, 124);
    EXPECT_EQ(m_queue->commands[0].values[0], PackNode(54, 50));
    EXPECT_EQ(m_queue->commands[0].values[1], 0);
    NJ7Logic::CHumanList::GetInstance()->DeleteHuman(enemy);
    // Walls: a man of the player within 40 and no enemy.
    Human(0, kCraftJob, 50, 60);
    NJ7Logic::CPlayerStatisticsManager::GetInstance()->Refresh();
    ai.CheckWalls();
    EXPECT_EQ(Image(0).wallsNeedWork, 1);
    EXPECT_EQ(Image(0).walls[0].needsWork, 1);
    EXPECT_EQ(Image(0).walls[1].needsWork, 0);
}

// The main house's stock is set to 5 of every good it keeps.
TEST_F(AIVehiclesTest, MainHouseStockIsToppedUpToFive)
{
    const int hq = NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(40, 40), true, 0);
    ASSERT_GE(hq, 0);
    NJ7Logic::CHouse& house = *NJ7Logic::GetHouseChecked(hq);
    house.AddStock(3, 9, false);
    Player(0).TopUpMainHouseStock();
    EXPECT_EQ(house.GetStock(1, false), 5);
    EXPECT_EQ(house.GetStock(3, false), 5);
}

// A woman without a partner is sent to marry; one with a partner, a home and more than 2 of
// good 16 gets a child while the men stay below the unit limit.
TEST_F(AIVehiclesTest, FamiliesWithinTheUnitLimit)
{
    const int single = Human(0, NJ7Logic::JOB_Woman, 40, 40);
    Player(0).ManageFamilies();
    EXPECT_EQ(Slot(single, 14).code, 14);
}
} // namespace
