// The job step dispatcher: what it does before any job's handler, the job table's plain rows,
// the families whose steps do not stand yet, and the bounds that keep a step from being asked
// the same question for ever. The counts a job reads from the good data are cut to the lists.
#include "JobWorld.h"

#include "creatures/humans/HumanLinks.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kMiller = 11;
constexpr int kWheat = 4;
constexpr int kFlour = 8;

struct SPlainRow
{
    int job;
    int activity;
    int idleCounter; // -1: left as it was
};
class DispatcherPlainRows : public ::testing::TestWithParam<SPlainRow>
{
};
} // namespace

TEST_P(DispatcherPlainRows, ChildrenAndJobsWithoutStepsGoIdle)
{
    const SPlainRow row = GetParam();
    CJobWorld world;
    const int human = world.Worker(row.job, -1, 0, CMapPos(40, 40));
    ASSERT_GE(human, 0);
    CHumanCreature& h = CJobWorld::H(human);
    h.idleCounter = 3;
    StartJobStep(h);
    EXPECT_EQ(h.activity, row.activity);
    EXPECT_EQ(h.activityStatus, TS_NeedToStart);
    EXPECT_EQ(h.idleCounter, row.idleCounter < 0 ? 3 : row.idleCounter);
}

INSTANTIATE_TEST_SUITE_P(Jobs, DispatcherPlainRows,
                         ::testing::Values(SPlainRow{1, HA_Idle, 10}, SPlainRow{2, HA_Idle, 10},
                                           SPlainRow{3, HA_Idle, 10}, SPlainRow{4, HA_Idle, 10},
                                           SPlainRow{6, HA_Idle, -1}, SPlainRow{27, HA_Idle, -1}));

// Builders, carters and soldiers have nothing to do until their steps stand: they fail once with
// reason 2 rather than being asked again and again.
TEST(JobDispatcher, FamiliesNotBuiltYetHaveNothingToDo)
{
    CJobWorld world;
    for (const int job : {7, 24})
    {
        const int human = world.Worker(job, -1, 0, CMapPos(30 + job, 40));
        ASSERT_GE(human, 0) << job;
        CHumanCreature& h = CJobWorld::H(human);
        StartJobStep(h);
        EXPECT_EQ(h.activityStatus, TS_Failed) << job;
        EXPECT_EQ(h.failureReason, TF_NothingToDo) << job;
    }
}

TEST(JobDispatcher, AWorkHouseStillBeingBuiltOrMissingFailsWithReasonTwo)
{
    CJobWorld world;
    const int site = CJobWorld::House(kMill, 40, 24, false);
    ASSERT_GE(site, 0);
    const int miller = world.Worker(kMiller, site, kFlour, CMapPos(44, 40));
    CHumanCreature& h = CJobWorld::H(miller);
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, TF_NothingToDo);

    const int homeless = world.Worker(kMiller, -1, kFlour, CMapPos(50, 40));
    CHumanCreature& other = CJobWorld::H(homeless);
    StartJobStep(other);
    EXPECT_EQ(other.activityStatus, TS_Failed);
    EXPECT_EQ(other.failureReason, TF_NothingToDo);
}

TEST(JobDispatcher, StopWorkingFlagSendsTheHumanIdleAndGivesBackItsBooking)
{
    CJobWorld world;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int mill = CJobWorld::House(kMill, 40, 24);
    CJobWorld::SetStock(store, kWheat, 3);
    const int miller = world.Worker(kMiller, mill, kFlour, CMapPos(44, 40));
    CHumanCreature& h = CJobWorld::H(miller);
    StartJobStep(h);
    ASSERT_EQ(h.houseAction, PA_FetchWork);
    ASSERT_EQ(CJobWorld::Incoming(mill, kWheat), 1);
    world.Run(5);
    h.behaviourFlags |= 1u << 1;
    h.activity = HA_ExecuteJob;
    h.activityStatus = TS_NeedToStart;
    StartJobStep(h);
    EXPECT_EQ(h.activity, HA_Idle);
    EXPECT_EQ(h.houseAction, PA_None);
    EXPECT_EQ(CJobWorld::Incoming(mill, kWheat), 0);
}

TEST(JobDispatcher, AnInvalidJobIsReportedAndFailsInsteadOfBeingAskedAgain)
{
    CJobWorld world;
    const int human = world.Worker(50, -1, 0, CMapPos(40, 40));
    ASSERT_GE(human, 0);
    CHumanCreature& h = CJobWorld::H(human);
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, TF_Generic);
}

// A step that would leave the human to start again with nothing changed fails instead; one
// that waits for its animation to end stays to be asked again.
TEST(JobDispatcher, AStepThatChangesNothingFailsButAWaitingOneStays)
{
    CJobWorld world;
    const int mill = CJobWorld::House(kMill, 40, 24);
    const int miller = world.Worker(kMiller, mill, kFlour, CMapPos(44, 40));
    CHumanCreature& h = CJobWorld::H(miller);
    h.houseAction = PA_FetchSelf; // a producer has nothing to do for it in a job step
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, TF_Generic);

    h.houseAction = PA_None;
    h.activityStatus = TS_NeedToStart;
    ASSERT_TRUE(StartAtomicAction(h, AA_MakeFlour, -1));
    ASSERT_FALSE(CanStartNewAction(h));
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_NeedToStart);
}

TEST(JobDispatcher, FinishingAStepClearsTheOrderExceptForBuildersAndGatherers)
{
    CJobWorld world;
    for (const int job : {7, 8, 11})
    {
        const int human = world.Worker(job, -1, 0, CMapPos(30 + job, 40));
        CHumanCreature& h = CJobWorld::H(human);
        h.SetOrderTarget(CMapPos(20, 20), CMapPos(20, 21));
        h.activityStatus = TS_Done;
        FinishJobStep(h);
        EXPECT_EQ(h.activityStatus, TS_NeedToStart) << job;
        EXPECT_EQ(h.HasOrder(), job == 7 || job == 8) << job;
    }
}

// The input list of a good is read no further than its stored count and the list's size allow:
// a count beyond the list reads the list, a negative one reads nothing, and goods outside the
// table are passed over.
TEST(JobDispatcher, ProductionInputCountsFromTheDataAreCutToTheList)
{
    CJobWorld world;
    SGoodTypeData& flour = g_pGoodTypes[kFlour];
    const SGoodTypeData saved = flour;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int mill = CJobWorld::House(kMill, 40, 24);
    CJobWorld::SetStock(store, kWheat, 3);
    const int miller = world.Worker(kMiller, mill, kFlour, CMapPos(44, 40));
    CHumanCreature& h = CJobWorld::H(miller);

    flour.distinctInputCount = 100000;
    for (int i = 1; i < kGoodProductionInputs; ++i)
        flour.distinctInputs[i] = 999;
    StartJobStep(h);
    EXPECT_EQ(h.activity, HA_Goto);
    EXPECT_EQ(h.goodInUse, kWheat);

    CancelPendingAction(h);
    h.activity = HA_ExecuteJob;
    h.activityStatus = TS_NeedToStart;
    flour.distinctInputCount = -7;
    world.Run(1);
    ASSERT_TRUE(world.RunUntil(400, [&] { return h.atomicAction == AA_MakeFlour; }));
    flour = saved;
}
