// Builders, tick by tick on the demo data: at a construction site with its material delivered
// they build it up to finished and leave it; on a planned road or wall node they fetch the
// material and build it in; a planned road node under a house leaves every player's plan; a
// vehicle builder takes the site near its post and, when the site is gone, tells the player's
// ships nearby.
#include "JobWorld.h"

#include "creatures/vehicles/Vehicle.h"
#include "logic/vehicles/VehicleCreature.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kBuilderJob = 7;
constexpr int kCarrierJob = 9;
constexpr int kStone = 3;
constexpr int kWoodGood = 5;
constexpr int kShipGood = 59;

void DeliverAllMaterial(CHouse& site)
{
    for (int e = 0; e < site.material.count; ++e)
        site.material.entries[e].delivered = site.material.entries[e].needed;
    site.material.totalDelivered = site.material.totalNeeded;
}
} // namespace

TEST(BuilderJob, BuildsASiteUpToFinishedAndLeavesIt)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CJobWorld world;
    const int site = CJobWorld::House(DemoHouseGfx::kWoodcutter, 40, 24, false);
    ASSERT_GE(site, 0);
    CHouse& house = CJobWorld::HouseAt(site);
    ASSERT_NE(house.state, HS_Finished);
    ASSERT_GT(house.material.totalNeeded, 0);
    DeliverAllMaterial(house);
    const int builder = world.Worker(kBuilderJob, -1, 0, CMapPos(44, 40));
    ASSERT_TRUE(house.AddMember(builder, HR_Builder));
    CJobWorld::H(builder).SetWorkHouse(site);
    ASSERT_TRUE(world.RunUntil(3000, [&] { return house.state == HS_Finished; }));
    EXPECT_EQ(world.CountEnded(builder, AA_BuildHouse), house.buildGoal / 30);
    world.Run(20);
    EXPECT_EQ(house.FindMemberSlot(builder), -1);
    CJobWorld::ExpectSaveLoadSaveSame(dir, "builder");
}

TEST(BuilderJob, ASiteWithoutMaterialOrSourceFailsWithReasonFour)
{
    CJobWorld world;
    const int site = CJobWorld::House(DemoHouseGfx::kWoodcutter, 40, 24, false);
    const int builder = world.Worker(kBuilderJob, -1, 0, CMapPos(44, 40));
    ASSERT_TRUE(CJobWorld::HouseAt(site).AddMember(builder, HR_Builder));
    CHumanCreature& h = CJobWorld::H(builder);
    h.SetWorkHouse(site);
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, 4);
}

struct SPlanCase
{
    bool wall;
    int good;
    int action;
};
class BuilderOnPlan : public ::testing::TestWithParam<SPlanCase>
{
};

TEST_P(BuilderOnPlan, FetchesTheMaterialAndBuildsItIn)
{
    const SPlanCase c = GetParam();
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CJobWorld world;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    ASSERT_GE(store, 0);
    CJobWorld::SetStock(store, c.good, 2);
    const CMapPos node(44, 44);
    CLogicMap::ExploreArea(0, node, 5);
    world.LinkPile(c.good);
    if (c.wall)
        ASSERT_TRUE(CWallPlanManager::GetInstance()->AddPlannedNode(0, node));
    else
        ASSERT_TRUE(CRoadPlanManager::GetInstance()->AddPlannedNode(0, node));
    const int builder = world.Worker(kBuilderJob, -1, 0, node);
    ASSERT_TRUE(c.wall ? CJobWorld::H(builder).HasWallWorkAtTarget() : CJobWorld::H(builder).HasRoadWorkAtTarget());
    const auto start = CJobWorld::CountAllGoods();
    ASSERT_TRUE(world.RunUntil(1500,
                               [&]
                               {
                                   world.ExpectGoodsConserved(start, "builder");
                                   return world.CountEnded(builder, c.action) == 1;
                               }));
    EXPECT_EQ(CJobWorld::Stock(store, c.good), 1);
    EXPECT_EQ(world.Made(c.good), -1);
    EXPECT_EQ(CJobWorld::H(builder).carriedGood, 0);
    world.Run(5);
    // Nothing left to build: the builder has nothing to do.
    EXPECT_EQ(world.LastFailureReason(builder), TF_NothingToDo);
    CJobWorld::ExpectSaveLoadSaveSame(dir, c.wall ? "wall" : "road");
}

INSTANTIATE_TEST_SUITE_P(Plans, BuilderOnPlan,
                         ::testing::Values(SPlanCase{false, kStone, AA_BuildRoad},
                                           SPlanCase{true, kWoodGood, AA_BuildWall}));

TEST(BuilderJob, APlannedRoadNodeUnderAHouseLeavesEveryPlayersPlan)
{
    CJobWorld world;
    world.LinkPile(kStone);
    const CMapPos node(40, 24);
    CLogicMap::ExploreArea(0, node, 5);
    CRoadPlanManager& plans = *CRoadPlanManager::GetInstance();
    ASSERT_TRUE(plans.AddPlannedNode(0, node));
    ASSERT_GE(CJobWorld::House(DemoHouseGfx::kWoodcutter, node.x, node.y), 0);
    const int builder = world.Worker(kBuilderJob, -1, 0, CMapPos(44, 44));
    CHumanCreature& h = CJobWorld::H(builder);
    h.targetCell = node;
    if (h.HasRoadWorkAtTarget())
        StartJobStep(h);
    for (int player = 0; player < 20; ++player)
        EXPECT_FALSE(plans.RemovePlannedNode(player, node)) << player;
}

TEST(VehicleBuilderJob, TakesTheSiteNearItsPostAndWhenItIsGoneTellsTheShipsNearby)
{
    CJobWorld world;
    CJobGoodEnabled ships(kCarrierJob, kShipGood);
    // The yard the builder works for keeps the ship as its product; the ship is built on a site
    // of its own.
    const int yard = CJobWorld::House(kShipSite, 20, 20);
    ASSERT_GE(yard, 0);
    // No house of the demo data takes this job as a worker: the link alone.
    const int builder = world.Worker(kCarrierJob, yard, kShipGood, CMapPos(44, 44), false);
    CHumanCreature& h = CJobWorld::H(builder);
    h.targetCell = CMapPos(50, 50);
    h.knownGoods.flags[kShipGood] = 1;
    h.SetGoodChoice(kShipGood, 1);
    ASSERT_FALSE(h.IsGoodSwitchedOff(kShipGood));
    // A ship site stands unfinished near the post.
    const int placed = CJobWorld::House(kShipSite, 52, 52, false);
    ASSERT_GE(placed, 0);
    StartJobStep(h);
    ASSERT_TRUE(h.HasTargetHouse()) << h.failureReason;
    EXPECT_EQ(h.targetHouse.index, placed);
    const CHouse& site = *FindHouse(h.targetHouse.index);
    EXPECT_EQ(site.logicType, 42);
    EXPECT_NE(site.state, HS_Finished);

    const int near = CVehicleList::GetInstance()->CreateVehicle(0, 1, 3, CMapPos(56, 52), 0);
    const int far = CVehicleList::GetInstance()->CreateVehicle(0, 1, 3, CMapPos(20, 70), 0);
    if (near < 0 || far < 0)
        GTEST_SKIP() << "no ship could be made on land";
    RemoveHouseAt(site.position);
    h.activity = HA_ExecuteJob;
    h.activityStatus = TS_NeedToStart;
    StartJobStep(h);
    EXPECT_FALSE(h.HasTargetHouse());
    CVehicle nearShip(*CVehicleList::GetInstance()->GetRecord(near));
    CVehicle farShip(*CVehicleList::GetInstance()->GetRecord(far));
    EXPECT_TRUE(nearShip.HasPendingCommand());
    EXPECT_EQ(nearShip.GetCommand(0).code, 103);
    EXPECT_FALSE(farShip.HasPendingCommand());
}
