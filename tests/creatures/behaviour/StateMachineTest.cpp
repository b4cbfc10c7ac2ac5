// One behaviour step of a human: the order watch, the blocked node, the urgent needs and their
// boundaries, the participants that engage a human, the reset to idle with what it keeps for
// later, and the bound on the routines one step runs.
#include "../humans/HumanWorld.h"

#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/static/StaticAtomicAnimations.h"

#include <cstring>

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
class StateMachineTest : public ::testing::Test
{
protected:
    // Each on a node of its own, in rows below the houses.
    CHumanCreature& Make(int job)
    {
        const int n = m_made++;
        const int index = CHumanWorld::Human(job, CMapPos(10 + 2 * (n % 30), 30 + 2 * (n / 30)));
        EXPECT_GE(index, 0);
        return CHumanWorld::H(index);
    }

    CHumanWorld m_world;
    int m_made = 0;
};

// A human fails when its pending goods action aims at an order that is gone, with the reason
// its order's kind gives; a valid order or no pending action leaves it alone.
TEST_F(StateMachineTest, TheOrderWatchFailsAStaleOrderWithTheReasonOfItsKind)
{
    const int house = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 50, 20);
    ASSERT_GE(house, 0);
    const int other = CHumanWorld::Human(kGatherer, CMapPos(60, 60));
    // A landscape type a worker gains a good from.
    const NJ7Logic::CLandscapeGoodTable& goods = *NJ7Logic::CLandscapeGoodTable::GetInstance();
    int landscape = 1;
    while (landscape < NJ7Logic::kLandscapeTypeCount && goods.GetHarvestGood(landscape) == 0)
        ++landscape;
    ASSERT_LT(landscape, NJ7Logic::kLandscapeTypeCount);
    struct SCase
    {
        const char* name;
        int kind;
        bool valid;
        int reason;
    };
    const SCase cases[] = {
        {"cell outside the map", 1, false, TF_NoPath},
        {"cell inside the map", 1, true, -1},
        {"landscape gone", 2, false, TF_NoGood},
        {"always valid 3", 3, true, -1},
        {"always valid 4", 4, true, -1},
        {"removed house", 5, false, TF_Generic},
        {"human elsewhere", 7, false, TF_WaitForGood},
        {"animal gone", 8, false, TF_Generic},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanCreature& h = Make(kGatherer);
        h.activity = HA_ExecuteJob;
        h.activityStatus = TS_Running;
        h.houseAction = PA_Bring;
        h.currentOrder = {};
        h.currentOrder.kind = c.kind;
        h.currentOrder.targetCell = h.currentOrder.secondCell = c.valid ? CMapPos(40, 40) : CMapPos(-5, 9000);
        if (c.kind == 2)
        {
            h.currentOrder.targetCell = h.currentOrder.secondCell = CMapPos(40, 40);
            h.currentOrder.expectedLandscape = landscape;
        }
        if (c.kind == 5)
        {
            h.currentOrder.objectIndex = house;
            h.currentOrder.objectSerial = int(CHumanWorld::HouseAt(house).serial) + 1;
        }
        if (c.kind == 7)
        {
            h.currentOrder.objectIndex = other;
            h.currentOrder.objectSerial = int(CHumanWorld::H(other).serial);
        }
        if (c.kind == 8)
            h.currentOrder.objectIndex = 3;
        h.failureReason = TF_NothingToDo;
        WatchOrder(h);
        if (c.reason < 0)
        {
            EXPECT_EQ(h.activityStatus, TS_Running);
            continue;
        }
        EXPECT_EQ(h.activityStatus, TS_Failed);
        EXPECT_EQ(h.failureReason, c.reason);
        if (c.kind == 2)
        {
            EXPECT_EQ(h.goodInUse, goods.GetHarvestGood(landscape)) << "the landscape's good becomes the pending good";
        }
        h.houseAction = PA_None;
    }
    // Without a pending action a stale order is no one's concern here.
    CHumanCreature& idle = Make(kGatherer);
    idle.activityStatus = TS_Running;
    idle.currentOrder.kind = 1;
    idle.currentOrder.targetCell = CMapPos(-5, 9000);
    WatchOrder(idle);
    EXPECT_EQ(idle.activityStatus, TS_Running);
}

TEST_F(StateMachineTest, AFailedStaleOrderEndsTheStepWithTheActivityStartedAgain)
{
    CHumanCreature& h = Make(kGatherer);
    h.activity = HA_Goto;
    h.activityStatus = TS_Running;
    h.houseAction = PA_Bring;
    h.goodInUse = kWood;
    h.currentOrder.kind = 1;
    h.currentOrder.targetCell = CMapPos(-5, 9000);
    RunStateMachine(h);
    EXPECT_EQ(h.houseAction, PA_None);
    EXPECT_EQ(h.goodInUse, 0);
    EXPECT_FALSE(h.HasOrder());
    EXPECT_EQ(h.failCounter, 1);
    EXPECT_EQ(h.activity, HA_Idle) << "a failed walk does not retry the job";
    EXPECT_EQ(h.failureReason, TF_NothingToDo);
    EXPECT_EQ(h.commandTakenThisTick, 0);
    EXPECT_EQ(h.needsCheckedThisTick, 0);
}

// Nine participants engage a human; the tenth is refused and leaves the count as it was. The
// human waits until the last one let go, then it is idle again.
TEST_F(StateMachineTest, TheTenthParticipantIsRefusedAndTheHumanWaitsUntilAllLetGo)
{
    CHumanCreature& h = Make(kGatherer);
    h.activity = HA_Idle;
    h.activityStatus = TS_Running;
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(AcceptParticipant(h)) << i;
    EXPECT_EQ(h.activity, HA_Wait4Human);
    EXPECT_EQ(h.activityStatus, TS_NeedToStart);
    EXPECT_FALSE(AcceptParticipant(h));
    EXPECT_EQ(h.participants, 9);
    h.activityStatus = TS_Done;
    FinishActivity(h);
    EXPECT_EQ(h.activity, HA_Wait4Human);
    EXPECT_EQ(h.activityStatus, TS_NeedToStart);
    h.bondPartner = 5;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(ReleaseParticipant(h));
    EXPECT_EQ(h.activity, HA_Wait4Human);
    EXPECT_EQ(h.bondPartner, 5);
    ASSERT_TRUE(ReleaseParticipant(h));
    EXPECT_EQ(h.activity, HA_Idle);
    EXPECT_EQ(h.bondPartner, -1);
    EXPECT_FALSE(ReleaseParticipant(h));
    EXPECT_EQ(h.participants, 0);
}

TEST_F(StateMachineTest, AHumanOnABlockedNodeIsResetToIdleBeforeAnythingElse)
{
    CHumanCreature& h = Make(kGatherer);
    h.activity = HA_ExecuteJob;
    h.activityStatus = TS_Running;
    h.currentOrder.kind = 1;
    h.currentOrder.targetCell = h.currentOrder.secondCell = CMapPos(44, 44);
    h.participants = 3;
    CLogicMap::GetNode(*h.GetPositionPtr()).walkState |= kNodeBlocked;
    RunStateMachine(h);
    EXPECT_EQ(h.pendingOrder.kind, 1) << "the job's order is kept for later";
    EXPECT_EQ(h.pendingOrder.targetCell, CMapPos(44, 44));
    EXPECT_EQ(h.participants, 0);
    // Reset to Idle, then stepped aside: the walk away from the blocked node is under way.
    EXPECT_EQ(h.activity, HA_GoAway);
    CLogicMap::GetNode(*h.GetPositionPtr()).walkState &= uint8_t(~kNodeBlocked);

    // Not blocked: the running job goes on untouched.
    CHumanCreature& free = Make(kGatherer);
    free.activity = HA_ExecuteJob;
    free.activityStatus = TS_Running;
    free.participants = 3;
    RunStateMachine(free);
    EXPECT_EQ(free.activity, HA_ExecuteJob);
    EXPECT_EQ(free.participants, 3);
}

// Food wins over stamina over social over religion, each urgent at 2000 and not at 2001; at a
// house in defence mode only food counts, on one that is not defended every need does.
TEST_F(StateMachineTest, UrgentNeedsAtTheirBoundariesAndAtAHouse)
{
    const int house = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 50, 60);
    ASSERT_GE(house, 0);
    const CMapPos atHouse = CHumanWorld::HouseAt(house).position;
    struct SCase
    {
        const char* name;
        int food, stamina, social;
        bool houseNode, defended;
        int need;
    };
    const SCase cases[] = {
        {"food at 2000 wins over stamina", 2000, 100, 100, false, false, NE_Food},
        {"food at 2001 leaves stamina", 2001, 100, 100, false, false, NE_Stamina},
        {"stamina at 2001 leaves social", 2001, 2001, 2000, false, false, NE_Social},
        {"nothing urgent", 2001, 2001, 2001, false, false, NE_None},
        {"on a house that is not defended stamina counts", 2001, 100, 100, true, false, NE_Stamina},
        {"at a defended house stamina does not count", 2001, 100, 100, true, true, NE_None},
        {"at a defended house food does", 2000, 100, 100, true, true, NE_Food},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanWorld::HouseAt(house).defenceMode = c.defended ? 1 : 0;
        CHumanCreature& h = c.houseNode ? CHumanWorld::H(CHumanWorld::Human(kGatherer, atHouse)) : Make(kGatherer);
        h.needs[NL_Food] = c.food;
        h.needs[NL_Stamina] = c.stamina;
        h.needs[NL_Social] = c.social;
        h.needs[NL_Religion] = 10000;
        h.activity = HA_ExecuteJob;
        h.activityStatus = TS_NeedToStart;
        CheckUrgentNeeds(h);
        EXPECT_EQ(h.needsCheckedThisTick, 1);
        if (c.need == NE_None)
        {
            EXPECT_EQ(h.activity, HA_ExecuteJob);
            continue;
        }
        EXPECT_EQ(h.activity, HA_FulfillNeeds);
        EXPECT_EQ(h.activityStatus, TS_NeedToStart);
        EXPECT_EQ(h.need, c.need);
        // Looked at once per step.
        h.activity = HA_ExecuteJob;
        h.need = NE_None;
        CheckUrgentNeeds(h);
        EXPECT_EQ(h.activity, HA_ExecuteJob);
    }
    CHumanCreature& carefree = Make(kGatherer);
    carefree.needs[NL_Food] = 0;
    carefree.behaviourFlags |= kNoNeedsFlag;
    carefree.need = NE_Stamina;
    CheckUrgentNeeds(carefree);
    EXPECT_EQ(carefree.need, NE_None);
    EXPECT_NE(carefree.activity, HA_FulfillNeeds);
}

// What the reset keeps for later: the order of a walk or a job, and the command that restarts
// a walk home, an equipping or a marriage.
TEST_F(StateMachineTest, ResetToIdleRequeuesWhatTheActivityWasDoing)
{
    struct SCase
    {
        const char* name;
        int activity;
        int command; // expected queued, 0 none
    };
    const SCase cases[] = {
        {"going home", HA_GotoHome, 6},        {"marrying", HA_Marry, 14},
        {"getting a boy", HA_GetBoy, 15},      {"getting a girl", HA_GetGirl, 16},
        {"opening a chest", HA_OpenChest, 18}, {"exploring", HA_ExploreArea, 20},
        {"equipping", HA_Equip, 61},           {"dropping", HA_Drop, 70},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanCreature& h = Make(kGatherer);
        h.activity = c.activity;
        h.activityStatus = TS_Running;
        h.currentCommand = c.command - 2; // the slot that started an equipping or a dropping
        ResetToIdle(h);
        EXPECT_EQ(h.activity, HA_Idle);
        EXPECT_EQ(h.activityStatus, TS_NeedToStart);
        EXPECT_TRUE(HasCommandQueued(h, c.command));
    }

    CHumanCreature& walker = Make(kGatherer);
    walker.activity = HA_Goto;
    walker.activityStatus = TS_Running;
    walker.currentOrder.kind = 1;
    walker.currentOrder.targetCell = CMapPos(50, 50);
    walker.goodInUse = kWood;
    walker.idleCounter = 4;
    walker.failCounter = 3;
    walker.need = NE_Food;
    ResetToIdle(walker);
    EXPECT_EQ(walker.pendingOrder.kind, 1);
    EXPECT_EQ(walker.pendingOrder.targetCell, CMapPos(50, 50));
    EXPECT_EQ(walker.pendingOrder.good, kWood);
    EXPECT_EQ(walker.goodInUse, 0);
    EXPECT_EQ(walker.need, NE_None);
    EXPECT_EQ(walker.idleCounter, 0);
    EXPECT_EQ(walker.failCounter, 0);

    CHumanCreature& waiter = Make(kGatherer);
    waiter.activity = HA_GotoAndWait;
    waiter.currentOrder.kind = 5;
    waiter.currentOrder.targetCell = CMapPos(52, 50);
    ResetToIdle(waiter);
    EXPECT_EQ(waiter.pendingOrder.kind, 1);
    EXPECT_EQ(waiter.pendingOrder.targetCell, CMapPos(52, 50));
}

TEST_F(StateMachineTest, NothingIsResetWhileAnAnimationMayNotBeInterrupted)
{
    int fixed = -1;
    for (int a = 0; a < NJ7Logic::g_AtomicAnimationCount && fixed == -1; ++a)
        if (!NJ7Logic::g_pAtomicAnimations[a].interruptable)
            fixed = a;
    ASSERT_NE(fixed, -1);
    CHumanCreature& h = Make(kGatherer);
    h.atomicAction = AA_HarvestTree;
    h.animation = fixed;
    h.animationRunning = 1;
    h.activity = HA_ExecuteJob;
    h.activityStatus = TS_NeedToStart;
    ResetToIdle(h);
    EXPECT_EQ(h.activity, HA_ExecuteJob);
    // A step that can start nothing ends and tries again in the next one.
    RunStateMachine(h);
    EXPECT_EQ(h.activity, HA_ExecuteJob);
    EXPECT_EQ(h.activityStatus, TS_NeedToStart);
    h.animationRunning = 0;
    RunStateMachine(h);
    EXPECT_EQ(h.activityStatus, TS_Running);
}

// Stored activities and statuses outside their ranges start over idle; no value makes a step
// run without end.
TEST_F(StateMachineTest, StoredActivitiesAndStatusesOutsideTheirRangesStartOverIdle)
{
    const int activities[] = {-1, 30, 31, 77, 1 << 30};
    for (int activity : activities)
    {
        CHumanCreature& h = Make(kGatherer);
        h.activity = activity;
        h.activityStatus = TS_Done;
        RunStateMachine(h);
        EXPECT_GE(h.activity, 0);
        EXPECT_LT(h.activity, HA_Count);
        EXPECT_EQ(h.activityStatus, TS_Running) << activity;
    }
    const int statuses[] = {-3, 4, 1000};
    for (int status : statuses)
    {
        CHumanCreature& h = Make(kGatherer);
        h.activity = HA_ExecuteJob;
        h.activityStatus = status;
        RunStateMachine(h);
        // Started as NeedToStart: the job step runs, or, failing in this bare world, the human
        // falls back to idling.
        EXPECT_TRUE(h.activity == HA_ExecuteJob || h.activity == HA_Idle) << h.activity;
        EXPECT_EQ(h.activityStatus, TS_Running) << status;
    }
    // Counters beyond what they count start over instead of running past their type's end.
    CHumanCreature& counted = Make(kGatherer);
    counted.activity = HA_Goto;
    counted.activityStatus = TS_Failed;
    counted.participants = 0x7FFFFFFF;
    counted.failCounter = 0x7FFFFFFF;
    counted.jobRetryCountdown = -0x7FFFFFFF - 1;
    RunStateMachine(counted);
    EXPECT_EQ(counted.participants, 0);
    EXPECT_EQ(counted.failCounter, 1);
    EXPECT_EQ(counted.jobRetryCountdown, 0);
    EXPECT_TRUE(AcceptParticipant(counted));
    for (int activity = 0; activity < HA_Count; ++activity)
        for (int status = TS_NeedToStart; status <= TS_Failed; ++status)
        {
            CHumanCreature& h = Make(kGatherer);
            h.activity = activity;
            h.activityStatus = status;
            h.failureReason = activity % 16;
            RunStateMachine(h);
            EXPECT_GE(h.activity, 0);
            EXPECT_LT(h.activity, HA_Count);
            EXPECT_EQ(h.failureReason, TF_NothingToDo);
        }
}

} // namespace
