#include "AIFixture.h"

#include "logic/humans/HumanCreature.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"

using namespace AITest;
using namespace NJ7AI;

namespace
{
class AISoldiersTest : public AIWorld
{
protected:
    static SAITask Attack(int priority, int x, int y, int maximum)
    {
        SAITask t{};
        t.kind = ATK_Attack;
        t.priority = priority;
        t.conditionId = kConditionAlwaysTrue;
        t.node = PackNode(x, y);
        t.rally = PackNode(x - 10, y);
        t.first = 5;
        t.third = maximum;
        t.value = 1;
        return t;
    }
    static void Soldiers(int count, int x, int y)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_GE(NJ7Logic::CreateHuman(0, 1, kSoldierJob, NJ7Logic::CMapPos(x + 2 * i, y), 0, 0), 0);
    }
    static int Taken(int operation)
    {
        int n = 0;
        for (int i = 0; i < Image(0).soldierCount; ++i)
            n += Image(0).soldiers[i].operation == operation;
        return n;
    }
};

// Ten soldiers, attacks of shares 75 and 25: allotments 8 and 3 from the same count of 10; the
// first takes its 8, the second the 2 that remain.
TEST_F(AISoldiersTest, AllotmentsRoundHalfUpFromTheSameCount)
{
    Soldiers(10, 20, 40);
    CAIPlayer& ai = Player(0);
    ai.AddTask(Attack(75, 60, 60, 0));
    ai.AddTask(Attack(25, 80, 60, 0));
    ai.UpdateRoster();
    ASSERT_EQ(Image(0).soldierCount, 10);
    ai.RunTasks();
    ai.AllocateSoldiers();
    EXPECT_EQ(Image(0).operationAllotments[0], 8);
    EXPECT_EQ(Image(0).operationAllotments[1], 3);
    EXPECT_EQ(Taken(0), 8);
    EXPECT_EQ(Taken(1), 2);
    // The taken soldiers carry the task with the operation's radius.
    const SAISoldierEntry& first = Image(0).soldiers[0];
    EXPECT_EQ(first.assignment[0], ATK_Attack);
    EXPECT_EQ(first.assignment[1], PackNode(60, 60));
    EXPECT_EQ(first.state, 1);
    // The next task pass without those tasks releases them.
    Image(0).tasks[0].conditionId = kConditionNeverTrue;
    ai.RunTasks();
    ai.ReleaseStrayAssignments();
    int attacking = 0;
    for (int i = 0; i < Image(0).soldierCount; ++i)
        attacking += Image(0).soldiers[i].assignment[0] == ATK_Attack;
    EXPECT_EQ(attacking, 2) << "the second attack leads the only operation now";
    EXPECT_EQ(Image(0).soldiers[0].assignment[0], ATK_Free);
    EXPECT_EQ(Image(0).soldiers[0].operation, -1);
}

// An attack with 6 soldiers of which only one stands near the target gathers, radius 6 / 3.
TEST_F(AISoldiersTest, ScatteredAttackersGather)
{
    ASSERT_GE(NJ7Logic::CreateHuman(0, 1, kSoldierJob, NJ7Logic::CMapPos(60, 62), 0, 0), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_GE(NJ7Logic::CreateHuman(0, 1, kSoldierJob, NJ7Logic::CMapPos(10 + 20 * i, 110), 0, 0), 0);
    CAIPlayer& ai = Player(0);
    ai.AddTask(Attack(50, 60, 60, 6));
    ai.UpdateRoster();
    ai.RunTasks();
    ai.AllocateSoldiers();
    const SAITaskGroup& op = Image(0).operations[0];
    EXPECT_EQ(Image(0).operationAllotments[0], 6);
    EXPECT_EQ(op.state, 1);
    EXPECT_EQ(op.gatherRadius, 2);
}

// Soldiers no operation takes guard the default position.
TEST_F(AISoldiersTest, TheRestGuardTheDefaultPosition)
{
    Soldiers(3, 30, 30);
    CAIPlayer& ai = Player(0);
    ASSERT_TRUE(ai.SetSoldiersDefaultPosition(NJ7Logic::CMapPos(40, 40), 12));
    ai.UpdateRoster();
    ai.RunTasks();
    ai.AllocateSoldiers();
    for (int i = 0; i < 3; ++i)
    {
        const SAISoldierEntry& entry = Image(0).soldiers[i];
        EXPECT_TRUE(entry.isDefault);
        EXPECT_EQ(entry.assignment[0], ATK_Defend);
        EXPECT_EQ(entry.assignment[2], 12);
        EXPECT_EQ(entry.operation, -1);
    }
    // A lost soldier leaves the roster at the next update.
    NJ7Logic::CHumanList::GetInstance()->DeleteHuman(Image(0).soldiers[1].human);
    ai.UpdateRoster();
    EXPECT_EQ(Image(0).soldierCount, 2);
}
} // namespace
