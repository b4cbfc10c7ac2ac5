#include "AIFixture.h"

#include "creatures/humans/HumanVocabulary.h"
#include "creatures/sectors/SectorConnectivity.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/AIServices.h"

using namespace AITest;
using namespace NJ7AI;
using NJ7Logic::CMapPos;

namespace
{
constexpr int kWoodcutterJob = 8;

class AIUpkeepTest : public AIWorld
{
protected:
    static int Human(int player, int job, int x, int y)
    {
        const int h = NJ7Logic::CreateHuman(player, 1, job, CMapPos(x, y), 0, 0);
        EXPECT_GE(h, 0);
        return h;
    }
    static int House(int player, int gfx, int x, int y, bool finished)
    {
        const int h = NJ7Logic::CreateHouse(player, gfx, 0, CMapPos(x, y), finished, 0);
        EXPECT_GE(h, 0) << "house at " << x << "," << y;
        return h;
    }
    static int CountHouses(int player)
    {
        int n = 0;
        NJ7Logic::CHouseIterator it;
        for (int h = it.StartPlayer(player); h >= 0; h = it.Next())
            ++n;
        return n;
    }
    static int UsedOrders(int player, int kind = -1)
    {
        int n = 0;
        for (const SAIJobOrder& order : Image(player).jobOrders)
            n += order.kind != 0 && (kind < 0 || order.kind == kind);
        return n;
    }
    static const NJ7Logic::SGameCommandRecord& Slot(int human, int code)
    {
        return NJ7Logic::FindHuman(human)->commands[code - 2];
    }
    // Argument n of the queued command: a slot holds the addressed human's index and serial
    // before the arguments, unless the command slots' stand-in kept the arguments alone.
    static int Argument(int human, int code, int n)
    {
        const NJ7Logic::SGameCommandRecord& slot = Slot(human, code);
        const NJ7Logic::CHumanCreature& record = *NJ7Logic::FindHuman(human);
        const bool addressed = slot.values[0] == record.index && uint32_t(slot.values[1]) == record.serial;
        return slot.values[addressed ? 2 + n : n];
    }
    // One lost woodcutter of player 0 to rebuild at (60, 60), a man of the player beside it.
    static void LostWoodcutter(int y = 60)
    {
        Image(0).houseCount = 1;
        Image(0).houses[0] = {NJ7Logic::DemoHouseGfx::kWoodcutter, PackNode(60, y), 0, 0};
        Human(0, kCraftJob, 66, y);
        NJ7Logic::CPlayerStatisticsManager::GetInstance()->Refresh();
    }
};

// Three unfinished houses stop the rebuilding; with two the lost house is put up again as a
// building site, and that makes three.
TEST_F(AIUpkeepTest, NoRebuildWithThreeUnfinishedHouses)
{
    LostWoodcutter();
    for (int i = 0; i < 2; ++i)
        House(0, NJ7Logic::DemoHouseGfx::kDwelling, 20 + 12 * i, 100, false);
    const int before = CountHouses(0);
    Player(0).RebuildHouses();
    ASSERT_EQ(CountHouses(0), before + 1) << "two unfinished: the woodcutter is rebuilt";
    NJ7Logic::CHouseIterator it;
    int site = -1;
    for (int h = it.StartPlayer(0); h >= 0; h = it.Next())
        if (NJ7Logic::GetHouseChecked(h)->graphicsIndex == NJ7Logic::DemoHouseGfx::kWoodcutter)
            site = h;
    ASSERT_GE(site, 0);
    EXPECT_NE(NJ7Logic::GetHouseChecked(site)->state, NJ7Logic::HS_Finished);
    EXPECT_LE(NJ7Logic::GetMapDistance(NJ7Logic::GetHouseChecked(site)->position, CMapPos(60, 60)), 12);
    // Now three are unfinished: the next pass builds nothing, even with the site gone.
    NJ7Logic::CHouseList::GetInstance()->RemoveHouse(site);
    House(0, NJ7Logic::DemoHouseGfx::kDwelling, 44, 100, false);
    const int three = CountHouses(0);
    Player(0).RebuildHouses();
    EXPECT_EQ(CountHouses(0), three);
}

// A house of the same graphics within 12 nodes stands for the lost one; at 13 it does not.
TEST_F(AIUpkeepTest, NoRebuildWhereTheSameGraphicsStandWithinTwelve)
{
    for (int distance : {12, 13})
    {
        SCOPED_TRACE(distance);
        // Each case on rows of its own: a removed house leaves its remains.
        const int row = distance == 12 ? 40 : 90;
        NJ7Logic::CHouseIterator all;
        for (int h = all.StartAll(); h >= 0; h = all.Next())
            NJ7Logic::CHouseList::GetInstance()->RemoveHouse(h);
        LostWoodcutter(row);
        const CMapPos lost(60, row);
        // The anchor of a house may move off the node asked for: the first that stands at the
        // distance wanted.
        int standing = -1;
        for (int y = row - 4; y <= row + 4 && standing < 0; ++y)
            for (int x = 60 + distance - 3; x <= 60 + distance + 3 && standing < 0; ++x)
            {
                standing = NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kWoodcutter, 0, CMapPos(x, y), true, 0);
                if (standing >= 0 &&
                    NJ7Logic::GetMapDistance(NJ7Logic::GetHouseChecked(standing)->position, lost) != distance)
                {
                    NJ7Logic::CHouseList::GetInstance()->RemoveHouse(standing);
                    standing = -1;
                }
            }
        ASSERT_GE(standing, 0);
        const int before = CountHouses(0);
        Player(0).RebuildHouses();
        EXPECT_EQ(CountHouses(0), before + (distance > 12 ? 1 : 0));
    }
}

// Builders for 30 building sites: the orders stop at 20, and a house with a pending worker
// order gets no second one.
TEST_F(AIUpkeepTest, AtMostTwentyJobOrders)
{
    for (int i = 0; i < 40; ++i)
        Human(0, kCraftJob, 10 + 4 * (i % 20), 104 + 4 * (i / 20));
    for (int i = 0; i < 30; ++i)
        House(0, NJ7Logic::DemoHouseGfx::kDwelling, 12 + 12 * (i % 9), 10 + 10 * (i / 9), false);
    Player(0).ManageWorkforce();
    EXPECT_EQ(UsedOrders(0), kAIJobOrders);
    EXPECT_EQ(UsedOrders(0, 2), kAIJobOrders);
    for (const SAIJobOrder& order : Image(0).jobOrders)
        EXPECT_EQ(Argument(order.human, 21, 0), NJ7Logic::JOB_Builder);
    // A finished woodcutter wants a worker: one order after two passes, with room for it.
    Image(0) = {};
    Player(0).Init(0, true);
    NJ7Logic::CHouseIterator all;
    for (int h = all.StartAll(); h >= 0; h = all.Next())
        NJ7Logic::CHouseList::GetInstance()->RemoveHouse(h);
    const int woodcutter = House(0, NJ7Logic::DemoHouseGfx::kWoodcutter, 100, 100, true);
    NJ7Logic::CHouse& house = *NJ7Logic::GetHouseChecked(woodcutter);
    (void)house;
    Player(0).ManageWorkforce();
    Player(0).ManageWorkforce();
    int forWoodcutter = 0;
    for (const SAIJobOrder& order : Image(0).jobOrders)
        forWoodcutter += order.kind == 1 && order.target == woodcutter;
    EXPECT_EQ(forWoodcutter, 1);
    for (const SAIJobOrder& order : Image(0).jobOrders)
        if (order.kind == 1 && order.target == woodcutter)
        {
            EXPECT_EQ(order.job, kWoodcutterJob);
        }
}

// A soldier in state 16 waits for its equipment unless its activity may be interrupted.
TEST_F(AIUpkeepTest, ReequippingSoldierWaitsForItsEquipment)
{
    const int h = Human(0, kSoldierJob, 40, 40);
    CAIPlayer& ai = Player(0);
    ai.UpdateRoster();
    ASSERT_EQ(Image(0).soldierCount, 1);
    SAISoldierEntry& entry = Image(0).soldiers[0];
    entry.assignment[0] = ATK_Defend;
    entry.assignment[1] = PackNode(40, 40);
    entry.assignment[2] = 10;
    NJ7Logic::CHumanCreature& human = *NJ7Logic::FindHuman(h);
    struct SCase
    {
        int weapon, armour, activityStatus;
        int state;
    };
    const SCase cases[] = {
        {entry.weapon + 1, entry.armour, NJ7Creatures::TS_Running, 16}, // other weapon, busy
        {entry.weapon, entry.armour + 1, NJ7Creatures::TS_Running, 16}, // other armour, busy
        {entry.weapon, entry.armour, NJ7Creatures::TS_Running, 1},      // the wanted equipment
        {entry.weapon + 1, entry.armour, 2, 1},                         // may be interrupted
    };
    const int weapon = human.weapon, armour = human.armour;
    for (const SCase& c : cases)
    {
        entry.state = 16;
        human.weapon = c.weapon;
        human.armour = c.armour;
        human.activity = NJ7Creatures::HA_Attack;
        human.activityStatus = c.activityStatus;
        ai.CommandSoldiers();
        EXPECT_EQ(entry.state, c.state) << c.weapon << " " << c.armour << " " << c.activityStatus;
        human.weapon = weapon;
        human.armour = armour;
    }
}

// A soldier without an assignment attacks the nearest enemy soldier within 25 and no farther.
TEST_F(AIUpkeepTest, FreeSoldierAttacksTheNearestEnemyWithinRange)
{
    const int own = Human(0, kSoldierJob, 40, 40);
    for (int distance : {26, 25})
    {
        SCOPED_TRACE(distance);
        const int enemy = Human(1, kSoldierJob, 40 + distance, 40);
        ASSERT_EQ(NJ7Logic::GetMapDistance(CMapPos(40, 40), CMapPos(40 + distance, 40)), distance);
        Player(0).ResetRoster();
        Player(0).UpdateRoster();
        NJ7Logic::GetCreatureBehaviour().ClearCommands(*NJ7Logic::FindHuman(own));
        Player(0).CommandSoldiers();
        const SAISoldierEntry& entry = Image(0).soldiers[0];
        if (distance > 25)
        {
            EXPECT_NE(entry.state, 14);
            EXPECT_EQ(Slot(own, 43).code, 0);
        }
        else
        {
            EXPECT_EQ(entry.state, 14);
            EXPECT_EQ(entry.targetKind, 1);
            EXPECT_EQ(entry.targetIndex, enemy);
            EXPECT_TRUE(entry.chasing);
            EXPECT_EQ(Slot(own, 43).code, 43);
            EXPECT_EQ(Argument(own, 43, 0), enemy);
        }
        NJ7Logic::CHumanList::GetInstance()->DeleteHuman(enemy);
    }
}

// The failure reactions of the creature layer reach the AI player of the human's owner through
// the logic's AI manager.
TEST_F(AIUpkeepTest, FailedWalkReportsReachThePlayer)
{
    const int h = Human(0, kSoldierJob, 40, 40);
    NJ7Logic::CAIManager* logicManager = NJ7Logic::CAIManager::GetInstance();
    ASSERT_EQ(logicManager, &Manager());
    SAITask defend{};
    defend.kind = ATK_Defend;
    defend.priority = 5;
    defend.conditionId = kConditionAlwaysTrue;
    defend.node = PackNode(80, 80);
    defend.first = 5;
    ASSERT_EQ(Player(0).AddTask(defend), 0);
    NJ7Creatures::CCreatureSectorConnectivity* links = NJ7Creatures::CCreatureSectorConnectivity::Get();
    if (!links)
        GTEST_SKIP() << "no sector links in this world";
    links->RebuildAll();
    logicManager->ForwardOrderFailure(NJ7Logic::FindHuman(h)->moveable, PackNode(80, 80));
    EXPECT_EQ(Image(0).tasks[0].substituteInUse, 1);
    EXPECT_EQ(Image(0).tasks[0].substituteKind, 3);
    EXPECT_EQ(Image(0).tasks[0].replacedNode, PackNode(80, 80));
    EXPECT_NE(Image(0).tasks[0].node, PackNode(80, 80));
    EXPECT_TRUE(Manager().WalkMemory().valid);
    // A walk hint gives the human a walk to a reachable node.
    NJ7Logic::GetCreatureBehaviour().ClearCommands(*NJ7Logic::FindHuman(h));
    logicManager->ForwardWalkHint(NJ7Logic::FindHuman(h)->moveable, PackNode(80, 80));
    EXPECT_EQ(Slot(h, 4).code, 4);
}
} // namespace
