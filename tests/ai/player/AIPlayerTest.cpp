#include "AIFixture.h"

#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"

using namespace AITest;
using namespace NJ7AI;

namespace
{

class AIPlayerTest : public AIWorld
{
protected:
    static SAITask Task(int kind, int priority, int condition, int x, int y)
    {
        SAITask t{};
        t.kind = kind;
        t.priority = priority;
        t.conditionId = condition;
        t.node = PackNode(x, y);
        return t;
    }
    static SAITask Attack(int priority, int x, int y, int rx, int ry)
    {
        SAITask t = Task(ATK_Attack, priority, kConditionAlwaysTrue, x, y);
        t.rally = PackNode(rx, ry);
        t.first = 5;
        t.second = 2;
        t.third = 4;
        return t;
    }
    static int Humans(int player)
    {
        int n = 0;
        NJ7Logic::CHumanIterator it;
        for (int i = it.StartPlayer(player); i >= 0; i = it.Next())
            ++n;
        return n;
    }
    // Evaluates at the tick (turn n = tick / 60 unless given).
    static bool EvaluateAt(CAIPlayer& ai, int tick, int n = 1)
    {
        SetTick(tick);
        return ai.EvaluateConditions(n);
    }
};

// First delay 720, on 60, off 7200: true just after tick 720, false 60 ticks later, true again
// just after 7200 further ticks.
TEST_F(AIPlayerTest, TimerConditionAtItsBoundaryTicks)
{
    CAIPlayer& ai = Player(0);
    SAICondition timer = SAICondition::Make(ACK_OnTimer, false, 0);
    timer.Param(24) = 720;
    timer.Param(28) = 60;
    timer.Param(32) = 7200;
    ASSERT_TRUE(ai.AddCondition(0, timer));
    const struct
    {
        int tick;
        bool state;
    } steps[] = {{720, false},  {721, true},  {780, true},  {781, false},
                 {7981, false}, {7982, true}, {8041, true}, {8042, false}};
    for (const auto& step : steps)
    {
        EvaluateAt(ai, step.tick);
        EXPECT_EQ(ai.IsConditionTrue(0), step.state) << step.tick;
    }
}

TEST_F(AIPlayerTest, PlayerDeadWaitsForTick721)
{
    CAIPlayer& ai = Player(0);
    SAICondition dead = SAICondition::Make(ACK_OnPlayerDead, true, 0);
    dead.Param(24) = 1; // player 1 has no humans
    ASSERT_TRUE(ai.AddCondition(2, dead));
    EXPECT_FALSE(EvaluateAt(ai, 720));
    EXPECT_FALSE(ai.IsConditionTrue(2));
    EXPECT_TRUE(EvaluateAt(ai, 721));
    EXPECT_TRUE(ai.IsConditionTrue(2));
    // Latched: a human of player 1 later does not bring it back.
    NJ7Logic::CreateHuman(1, 1, 6, NJ7Logic::CMapPos(40, 40), 0, 0);
    RenewStatistics();
    EvaluateAt(ai, 800);
    EXPECT_TRUE(ai.IsConditionTrue(2));
}

TEST_F(AIPlayerTest, FixedIdsAndTheOperatorsOfConditionLists)
{
    CAIPlayer& ai = Player(0);
    EXPECT_TRUE(ai.IsConditionTrue(kConditionAlwaysTrue));
    EXPECT_FALSE(ai.IsConditionTrue(kConditionNeverTrue));
    EXPECT_FALSE(ai.IsConditionTrue(kConditionNeverTrueToo));
    EXPECT_FALSE(ai.IsConditionTrue(42)) << "a free slot";
    ASSERT_TRUE(ai.AddCondition(0, SAICondition::Make(ACK_True, true, 0)));
    auto list = [&](int id, int op, std::initializer_list<int> ids)
    {
        SAICondition c = SAICondition::Make(ACK_OnConditions, false, 0);
        c.Param(24) = op;
        int i = 0;
        for (int other : ids)
            c.Param(32 + 4 * i++) = other;
        c.Param(28) = i;
        ASSERT_TRUE(ai.AddCondition(id, c));
    };
    list(10, ACO_All, {});
    list(11, ACO_All, {0, 100000});
    list(12, ACO_All, {0, 42});
    list(13, ACO_Any, {});
    list(14, ACO_Any, {42, 0});
    list(15, ACO_Not, {42});
    list(16, ACO_ExclusiveOr, {0, 100000});
    list(17, ACO_ExclusiveOr, {0, 100001});
    EvaluateAt(ai, 60);
    const bool expected[] = {true, true, false, false, true, true, false, true};
    for (int id = 10; id <= 17; ++id)
        EXPECT_EQ(ai.IsConditionTrue(id), expected[id - 10]) << id;
}

// Each pass sees the changes of the slots before it at once; a chain that runs backwards
// needs a pass per link, and there are at most 10 passes.
TEST_F(AIPlayerTest, AtMostTenPassesPerTurn)
{
    CAIPlayer& ai = Player(0);
    for (int id = 0; id < 12; ++id)
    {
        SAICondition c = SAICondition::Make(ACK_OnConditions, false, 0);
        c.Param(24) = ACO_All;
        c.Param(28) = 1;
        c.Param(32) = id + 1;
        ASSERT_TRUE(ai.AddCondition(id, c));
    }
    ASSERT_TRUE(ai.AddCondition(12, SAICondition::Make(ACK_True, true, 0)));
    EXPECT_TRUE(EvaluateAt(ai, 60));
    EXPECT_TRUE(ai.IsConditionTrue(3));
    EXPECT_FALSE(ai.IsConditionTrue(2));
    EvaluateAt(ai, 120);
    EXPECT_TRUE(ai.IsConditionTrue(0));
}

// A latched creature condition stays true when the creature leaves; one without the latch
// turns false at its next evaluation, which comes on turns that are multiples of 10.
TEST_F(AIPlayerTest, CreatureInRangeAndTheLatch)
{
    CAIPlayer& ai = Player(0);
    for (int id : {0, 1})
    {
        SAICondition c = SAICondition::Make(ACK_OnCreatureInRange, id == 0, 0);
        c.SetParamNode(30, 30);
        c.Param(28) = 5;
        c.Param(32) = 20;
        c.SetParamByte(36, 1); // enemies only
        ASSERT_TRUE(ai.AddCondition(id, c));
    }
    const int enemy = NJ7Logic::CreateHuman(1, 1, 6, NJ7Logic::CMapPos(34, 30), 0, 0);
    ASSERT_GE(enemy, 0);
    EvaluateAt(ai, 60, 1);
    EXPECT_FALSE(ai.IsConditionTrue(1)) << "not due on turn 1";
    EvaluateAt(ai, 600, 10);
    EXPECT_TRUE(ai.IsConditionTrue(0));
    EXPECT_TRUE(ai.IsConditionTrue(1));
    // At distance 5 it is no longer closer than the radius.
    NJ7Logic::FindHuman(enemy)->GetMoveable()->PlaceOnNode(NJ7Logic::CMapPos(35, 30));
    EvaluateAt(ai, 660, 11);
    EXPECT_TRUE(ai.IsConditionTrue(1));
    EvaluateAt(ai, 1200, 20);
    EXPECT_TRUE(ai.IsConditionTrue(0));
    EXPECT_FALSE(ai.IsConditionTrue(1));
    // The AI player's own humans and friends do not count as enemies.
    NJ7Logic::CreateHuman(0, 1, 6, NJ7Logic::CMapPos(31, 30), 0, 0);
    NJ7Logic::CreateHuman(2, 1, 6, NJ7Logic::CMapPos(31, 31), 0, 0);
    EvaluateAt(ai, 1800, 30);
    EXPECT_FALSE(ai.IsConditionTrue(1));
}

TEST_F(AIPlayerTest, TasksAreRefusedOnTheBorderRingAndWhenFull)
{
    CAIPlayer& ai = Player(0);
    EXPECT_EQ(ai.AddTask(Task(ATK_Defend, 1, 0, 0, 10)), -1);
    EXPECT_EQ(ai.AddTask(Attack(1, 20, 20, 1, 1)), -1);
    EXPECT_EQ(ai.AddTask(Task(ATK_ChangeDiplomacy, 1, 0, 0, 0)), 0) << "no position to check";
    for (int i = 1; i < kAITaskSlots; ++i)
        EXPECT_EQ(ai.AddTask(Task(ATK_Defend, 1, 0, 20, 20)), i);
    EXPECT_EQ(ai.AddTask(Task(ATK_Defend, 1, 0, 20, 20)), -1);
    EXPECT_EQ(Image(0).highestTask, kAITaskSlots - 1);
    EXPECT_TRUE(Image(0).tasksChanged);
}

// Two attacks on one target with priorities 30 and 20 form one operation of weight 50 whose
// rally node is the midpoint; a third target forms a second operation.
TEST_F(AIPlayerTest, AttacksOnOneTargetAreGrouped)
{
    CAIPlayer& ai = Player(0);
    ai.AddTask(Attack(20, 40, 40, 20, 20));
    ai.AddTask(Attack(30, 40, 40, 31, 25));
    ai.AddTask(Attack(25, 50, 30, 30, 30));
    SAITask defend = Task(ATK_Defend, 25, kConditionAlwaysTrue, 20, 20);
    defend.first = 9;
    ai.AddTask(defend);
    ai.AddTask(Task(ATK_Defend, 40, kConditionNeverTrue, 20, 20));
    ai.RunTasks();
    const SAIPlayerImage& m = Image(0);
    ASSERT_EQ(m.activeCount, 4);
    EXPECT_EQ(m.activeSlots[0], 1);
    EXPECT_EQ(m.activeSlots[1], 2) << "equal weights keep slot order";
    EXPECT_EQ(m.activeSlots[2], 3);
    ASSERT_EQ(m.operationCount, 3);
    const SAITaskGroup& joined = m.operations[0];
    EXPECT_EQ(joined.kind, ATK_Attack);
    EXPECT_EQ(joined.weight, 50);
    EXPECT_EQ(joined.taskCount, 2);
    EXPECT_EQ(joined.minimum, 4);
    EXPECT_EQ(joined.maximum, 8);
    EXPECT_EQ(joined.rally, PackNode(25, 22));
    EXPECT_EQ(joined.state, 2);
    EXPECT_DOUBLE_EQ(joined.share, 50.0);
    EXPECT_EQ(m.operations[1].weight, 25);
    EXPECT_EQ(m.operations[1].kind, ATK_Attack);
    EXPECT_EQ(m.operations[2].kind, ATK_Defend);
    EXPECT_EQ(m.operations[2].radius, 9);
    EXPECT_DOUBLE_EQ(m.operations[2].share, 25.0);
}

// At most 10 tasks join an operation; the eleventh opens another one.
TEST_F(AIPlayerTest, AnOperationHoldsTenTasks)
{
    CAIPlayer& ai = Player(0);
    for (int i = 0; i < 11; ++i)
        ai.AddTask(Attack(10, 40, 40, 20, 20));
    ai.RunTasks();
    ASSERT_EQ(Image(0).operationCount, 2);
    EXPECT_EQ(Image(0).operations[0].taskCount, 10);
    EXPECT_EQ(Image(0).operations[1].taskCount, 1);
}

// Negative priorities weigh nothing: no operation gets a share from a total of 0.
TEST_F(AIPlayerTest, NegativePrioritiesNeverDivideByZero)
{
    CAIPlayer& ai = Player(0);
    ai.AddTask(Task(ATK_Defend, -20, kConditionAlwaysTrue, 20, 20));
    ai.AddTask(Task(ATK_Defend, 20, kConditionAlwaysTrue, 22, 20));
    ai.AddTask(Task(ATK_Defend, -20, kConditionAlwaysTrue, 24, 20));
    ai.RunTasks();
    ASSERT_EQ(Image(0).operationCount, 1);
    EXPECT_DOUBLE_EQ(Image(0).operations[0].share, 100.0);
    EXPECT_EQ(Image(0).tasks[0].weight, 0);
}

// Without the once flag the creatures come again on every pass while the condition holds; one
// execution creates at most the capped count.
TEST_F(AIPlayerTest, CreateCreaturesRepeatsAndIsCapped)
{
    CAIPlayer& ai = Player(0);
    SAITask create = Task(ATK_CreateCreatures, 100, kConditionAlwaysTrue, 30, 30);
    create.first = 1;
    create.second = 6;
    create.third = 2;
    ai.AddTask(create);
    SAITask many = create;
    many.third = 100000;
    many.rally = 1; // once
    many.conditionId = 7;
    ai.AddTask(many);
    ai.RunTasks();
    EXPECT_EQ(Humans(0), 2);
    ai.RunTasks();
    EXPECT_EQ(Humans(0), 4);
    ASSERT_TRUE(ai.AddCondition(7, SAICondition::Make(ACK_True, true, 0)));
    EvaluateAt(ai, 60);
    ai.RunTasks();
    EXPECT_EQ(Humans(0), 6 + CAIPlayer::kMaxCreatedPerExecution);
    EXPECT_TRUE(Image(0).tasks[1].done);
    ai.RunTasks();
    EXPECT_EQ(Humans(0), 8 + CAIPlayer::kMaxCreatedPerExecution);
}

TEST_F(AIPlayerTest, OneShotTasks)
{
    CAIPlayer& ai = Player(0);
    SAITask diplomacy = Task(ATK_ChangeDiplomacy, 5, kConditionAlwaysTrue, 0, 0);
    diplomacy.first = 2;
    diplomacy.node = NJ7Logic::REL_Enemy;
    ai.AddTask(diplomacy);
    for (int i = 0; i < 3; ++i)
        NJ7Logic::CreateHuman(0, 1, 6, NJ7Logic::CMapPos(30 + i, 30), 0, 0);
    ai.AddTask(Task(ATK_SelfDestroyPlayer, 1, kConditionAlwaysTrue, 0, 0));
    ai.RunTasks();
    EXPECT_EQ(NJ7Logic::CPlayerDataManager::GetInstance()->GetDiplomacy(0, 2), NJ7Logic::REL_Enemy);
    EXPECT_EQ(Humans(0), 0);
    EXPECT_TRUE(Image(0).tasks[0].done);
    EXPECT_TRUE(Image(0).tasks[1].done);
    EXPECT_EQ(Image(0).activeCount, 0);
}

// The first turn sets the default position to the player's centre and adds the home guard when
// the player has no task.
TEST_F(AIPlayerTest, FirstTurnAddsTheHomeGuard)
{
    NJ7Logic::CreateHuman(0, 1, 6, NJ7Logic::CMapPos(30, 30), 0, 0);
    SetTick(0);
    Player(0).Update(0);
    const SAIPlayerImage& m = Image(0);
    EXPECT_FALSE(m.firstTurnPending);
    EXPECT_EQ(m.defaultRadius, 15);
    EXPECT_EQ(m.defaultNode.x, 30);
    ASSERT_EQ(m.tasks[0].kind, ATK_Defend);
    EXPECT_EQ(m.tasks[0].priority, 10);
    EXPECT_EQ(m.tasks[0].conditionId, kConditionAlwaysTrue);
    EXPECT_EQ(m.tasks[0].first, 40);
    EXPECT_EQ(m.operationCount, 1);
}

TEST_F(AIPlayerTest, ExternalConditions)
{
    CAIPlayer& ai = Player(1);
    SAICondition external = SAICondition::Make(ACK_OnExternal, false, 0);
    ASSERT_TRUE(ai.AddCondition(4, external));
    EXPECT_FALSE(Manager().SetExternalFlag(1, 5, 1)) << "not an external condition";
    EXPECT_TRUE(Manager().SetExternalFlag(1, 4, 1));
    EvaluateAt(ai, 63);
    EXPECT_TRUE(ai.IsConditionTrue(4));
    EXPECT_TRUE(Manager().SetExternalFlag(1, 4, 0));
    EvaluateAt(ai, 123);
    EXPECT_FALSE(ai.IsConditionTrue(4)) << "not latched";
    EXPECT_FALSE(Manager().SetExternalFlag(7, 4, 1)) << "no AI player";
}
} // namespace

namespace
{
// A failed walk of a computer player's human is reported once per target within 12 ticks,
// whichever computer player reports it; the memory belongs to the game's manager.
TEST_F(AIPlayerTest, RepeatedWalkFailuresAreIgnoredFor12Ticks)
{
    const int a = NJ7Logic::CreateHuman(0, 1, 6, NJ7Logic::CMapPos(30, 30), 0, 0);
    const int b = NJ7Logic::CreateHuman(1, 1, 6, NJ7Logic::CMapPos(50, 30), 0, 0);
    const int32_t target = PackNode(40, 40);
    SetTick(100);
    Manager().ForwardOrderFailure(NJ7Logic::FindHuman(a)->moveable, target);
    EXPECT_TRUE(Manager().WalkMemory().valid);
    EXPECT_EQ(Manager().WalkMemory().target, target);
    EXPECT_EQ(Manager().WalkMemory().tick, 100);
    SetTick(111);
    Manager().ForwardOrderFailure(NJ7Logic::FindHuman(b)->moveable, target);
    EXPECT_EQ(Manager().WalkMemory().tick, 100);
    SetTick(112);
    Manager().ForwardOrderFailure(NJ7Logic::FindHuman(b)->moveable, target);
    EXPECT_EQ(Manager().WalkMemory().tick, 112);
    // A moveable that is no human, or out of range, is no report.
    Manager().ForwardOrderFailure(-1, PackNode(1, 2));
    Manager().ForwardOrderFailure(100000, PackNode(1, 2));
    EXPECT_EQ(Manager().WalkMemory().target, target);
    // A new game starts with no memory.
    m_game.CreateGame(20, 20, false, nullptr);
    EXPECT_FALSE(Manager().WalkMemory().valid);
}
} // namespace
