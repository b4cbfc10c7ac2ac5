// The service jobs' first steps on the demo data: a jester walks up to a villager whose social
// need is low and finds nobody otherwise, a healer walks to someone hurt and finds nobody
// otherwise, and a woman without a finished home supplies nothing.
#include "JobWorld.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kJester = 28;
constexpr int kHealer = 30;
constexpr int kGatherer = 8;
} // namespace

TEST(JesterJob, WalksUpToAVillagerInNeedOfCompanyOrFindsNobody)
{
    CJobWorld world;
    const int stage = CJobWorld::House(kStage, 30, 24);
    ASSERT_GE(stage, 0);
    const int jester = world.Worker(kJester, stage, 0, CMapPos(40, 40));
    ASSERT_GE(jester, 0);
    CHumanCreature& h = CJobWorld::H(jester);
    const int villager = CreateHuman(0, 1, kGatherer, CMapPos(34, 30), 0, 0);
    ASSERT_GE(villager, 0);
    CJobWorld::H(villager).needs[NL_Social] = 9000;
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, 6);

    CJobWorld::H(villager).needs[NL_Social] = 5000;
    h.activityStatus = TS_NeedToStart;
    StartJobStep(h);
    EXPECT_EQ(h.activity, HA_Goto);
    EXPECT_EQ(h.houseAction, PA_FetchWork);
    EXPECT_EQ(h.GetOrderKind(), 7);
    EXPECT_EQ(h.currentOrder.objectIndex, villager);
    ASSERT_TRUE(world.RunUntil(300, [&] { return world.CountEnded(jester, AA_Jest) > 0; }));
}

TEST(HealerJob, WalksToSomeoneHurtOrFindsNobody)
{
    CJobWorld world;
    const int temple = CJobWorld::House(DemoHouseGfx::kTemple, 30, 24);
    ASSERT_GE(temple, 0);
    const int healer = world.Worker(kHealer, temple, 0, CMapPos(40, 40));
    ASSERT_GE(healer, 0);
    CHumanCreature& h = CJobWorld::H(healer);
    const int patient = CreateHuman(0, 1, kGatherer, CMapPos(34, 30), 0, 0);
    ASSERT_GE(patient, 0);
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    // At a temple the healer's step fails as nothing to do when it found neither supply nor patient.
    EXPECT_EQ(h.failureReason, TF_NothingToDo);

    CJobWorld::H(patient).hitPoints = 100;
    h.activityStatus = TS_NeedToStart;
    StartJobStep(h);
    EXPECT_EQ(h.activity, HA_Goto);
    EXPECT_EQ(h.GetOrderKind(), 7);
    EXPECT_EQ(h.currentOrder.objectIndex, patient);
    ASSERT_TRUE(world.RunUntil(300, [&] { return world.CountEnded(healer, AA_Heal) > 0; }));
}

TEST(HomeSupplyJob, WithoutAFinishedHomeSuppliesNothing)
{
    CJobWorld world;
    const int woman = world.Worker(JOB_Woman, -1, 0, CMapPos(40, 40));
    CHumanCreature& h = CJobWorld::H(woman);
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, TF_NothingToDo);
}
