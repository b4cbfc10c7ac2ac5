// Two scripted computer players on one map, run tick by tick with the test driver for some game
// minutes: their orders come on their own turns, the attack starts when its condition turns
// true, and their stored state survives a save and load byte for byte all along.
#include "AIFixture.h"
#include "ChunkFiles.h"
#include "TickDriver.h"

#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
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
constexpr int kAttackTick = 1440;

struct SOrder
{
    int tick;
    int player; // the owner of the addressed human or vehicle, or the acting player
    int kind;   // 0 human command, 1 vehicle command, 2 game command
    int object;
    int code;
    int32_t values[4];
};

// Keeps every submitted game command.
class CRecordingQueue : public NJ7Logic::CGameCommandQueue
{
public:
    void Submit(const uint8_t (&command)[20], int flag, int value) override
    {
        (void)flag, (void)value;
        SOrder order{NJ7Logic::GetGameTime(), command[1], 2, -1, command[0], {}};
        std::memcpy(order.values, command + 4, sizeof(order.values));
        orders.push_back(order);
    }
    std::vector<SOrder> orders;
};

class AIScenarioTest : public AIWorld
{
protected:
    void SetUp() override
    {
        AIWorld::SetUp();
        delete NJ7Logic::CGameCommandQueue::GetInstance();
        m_queue = new CRecordingQueue();
    }
    void TearDown() override
    {
        delete m_queue;
        (void)NJ7Logic::CGameCommandQueue::Create();
        AIWorld::TearDown();
    }

    // A finished headquarters, three soldiers and three men beside it, and an unfinished hut.
    static void Settlement(int player, int x, int y)
    {
        ASSERT_GE(NJ7Logic::CreateHouse(player, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(x, y), true, 0), 0);
        ASSERT_GE(NJ7Logic::CreateHouse(player, NJ7Logic::DemoHouseGfx::kDwelling, 0, CMapPos(x + 14, y), false, 0), 0);
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_GE(NJ7Logic::CreateHuman(player, 1, kSoldierJob, CMapPos(x - 2 + 2 * i, y + 6), 0, 0), 0);
            ASSERT_GE(NJ7Logic::CreateHuman(player, 1, kCraftJob, CMapPos(x - 2 + 2 * i, y + 10), 0, 0), 0);
        }
    }

    // Takes the commands the tick left in the humans' and vehicles' slots, and empties them.
    void Collect(int tick)
    {
        NJ7Logic::CHumanIterator humans;
        for (int h = humans.StartAll(); h >= 0; h = humans.Next())
        {
            NJ7Logic::CHumanCreature& human = *NJ7Logic::FindHuman(h);
            for (const NJ7Logic::SGameCommandRecord& slot : human.commands)
                if (slot.code)
                {
                    SOrder order{tick, human.player, 0, h, slot.code, {}};
                    std::memcpy(order.values, slot.values, sizeof(order.values));
                    m_orders.push_back(order);
                }
            NJ7Logic::GetCreatureBehaviour().ClearCommands(human);
        }
        NJ7Logic::CVehicleIterator vehicles;
        for (int v = vehicles.StartAll(); v >= 0; v = vehicles.Next())
        {
            NJ7Logic::CVehicleCreature& vehicle = *NJ7Logic::FindVehicle(v);
            for (auto& slot : vehicle.commands)
                if (slot[0])
                {
                    SOrder order{tick, vehicle.player, 1, v, slot[0], {}};
                    std::memcpy(order.values, slot + 4, sizeof(order.values));
                    m_orders.push_back(order);
                    std::memset(slot, 0, sizeof(slot));
                }
        }
    }

    std::string SaveAI()
    {
        return LogicTest::SaveChunks([](NJ7Logic::CChunkStream& s) { Manager().Save(s); });
    }
    // Save, load into the manager, save again: the same bytes.
    void ExpectRoundTrip(int tick)
    {
        SCOPED_TRACE(tick);
        const std::string first = SaveAI();
        LogicTest::SChunkReader reader(first);
        ASSERT_TRUE(reader.atChunk);
        Manager().Load(reader.stream);
        ASSERT_FALSE(reader.stream.IsDamaged());
        EXPECT_EQ(SaveAI(), first);
    }

    std::vector<SOrder> m_orders;
    CRecordingQueue* m_queue = nullptr;
};

TEST_F(AIScenarioTest, TwoComputerPlayersGiveTheirOrdersOnTheirTurns)
{
    Settlement(0, 30, 30);
    Settlement(1, 90, 90);
    // Player 1 has a war vehicle: registered on the first turn, crewed from then on.
    ASSERT_GE(NJ7Logic::CreateVehicle(1, 1, 5, CMapPos(96, 100), 0), 0);
    // Player 0 attacks player 1's headquarters from the second game minute on.
    SAICondition onTime = SAICondition::Make(ACK_OnTime, false, 0);
    onTime.Param(24) = kAttackTick;
    ASSERT_TRUE(Manager().AddCondition(0, 0, onTime));
    SAITask attack{};
    attack.kind = ATK_Attack;
    attack.priority = 50;
    attack.conditionId = 0;
    attack.node = PackNode(90, 90);
    attack.rally = PackNode(60, 60);
    attack.first = 8;
    attack.value = 1;
    ASSERT_EQ(Manager().AddTask(0, attack), 0);

    CreatureTest::CTickDriver driver;
    constexpr int kTicks = 4 * 720;
    for (int t = 0; t < kTicks; ++t)
    {
        SetTick(t);
        if (t % 720 == 0)
            NJ7Logic::CPlayerStatisticsManager::GetInstance()->Refresh();
        Manager().RunScheduler();
        driver.Tick();
        Collect(t);
        // After every turn of either player.
        if (t % 60 == 0 || t % 60 == 3)
            ExpectRoundTrip(t);
    }
    m_orders.insert(m_orders.end(), m_queue->orders.begin(), m_queue->orders.end());
    ASSERT_FALSE(m_orders.empty());

    // Every order comes on the turn of its player: t mod 60 = 3p.
    for (const SOrder& order : m_orders)
    {
        ASSERT_TRUE(order.player == 0 || order.player == 1) << order.player;
        EXPECT_EQ(order.tick % 60, 3 * order.player) << "code " << order.code << " at " << order.tick;
    }
    auto count = [&](int player, int code, int from, int to)
    {
        int n = 0;
        for (const SOrder& order : m_orders)
            n += order.kind == 0 && order.player == player && order.code == code && order.tick >= from &&
                 order.tick < to;
        return n;
    };
    for (int p : {0, 1})
    {
        SCOPED_TRACE(p);
        // The first turn: combat mode 3 and the combat flag for each soldier, builders wanted
        // for the unfinished hut (a change of job to builder).
        EXPECT_EQ(count(p, 42, 3 * p, 3 * p + 1), 3);
        EXPECT_GE(count(p, 41, 3 * p, 3 * p + 1), 3);
        EXPECT_GE(count(p, 21, 3 * p, 3 * p + 1), 1);
        // Job orders follow up every 6 turns only.
        for (const SOrder& order : m_orders)
            if (order.kind == 0 && order.player == p && order.code == 21)
            {
                EXPECT_EQ((order.tick / 60) % 6, 0) << order.tick;
            }
    }
    // No attack walk before the condition holds; at its turn player 0's soldiers take the
    // attack and walk towards the target.
    int walksBefore = 0;
    for (const SOrder& order : m_orders)
        if (order.kind == 0 && order.player == 0 && order.code == 4 && order.tick < kAttackTick)
        {
            const int32_t node = order.values[0] ? order.values[0] : order.values[2];
            walksBefore += NJ7Logic::GetMapDistance(CMapPos(PackedX(node), PackedY(node)), CMapPos(90, 90)) < 30;
        }
    EXPECT_EQ(walksBefore, 0);
    EXPECT_EQ(count(0, 4, kAttackTick, kAttackTick + 1), 3);
    EXPECT_EQ(count(0, 41, kAttackTick, kAttackTick + 1), 3);
    EXPECT_EQ(count(1, 4, kAttackTick, kAttackTick + 60), 0);
    // The vehicle got its crew order from the soldiers beside it.
    EXPECT_GE(count(1, 38, 3, 4), 1);
    EXPECT_EQ(Image(1).vehicleCount, 1);
    int attackers = 0;
    for (int i = 0; i < Image(0).soldierCount; ++i)
        attackers += Image(0).soldiers[i].assignment[0] == ATK_Attack && Image(0).soldiers[i].state == 2;
    EXPECT_EQ(attackers, 3);
}
} // namespace
