// Woodcutters, foresters and gatherers of any good, tick by tick on the demo data: a tree is cut
// while its value is 3 or more and never below, a forester plants on open meadow and harvests
// a field at value 5 while it cultivates one at 4. Goods on the map match the ledger of the
// rules on every tick, and bookings are given back.
#include "JobWorld.h"

#include "creatures/jobs/JobSteps.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kGatherer = 8;
constexpr int kForesterJob = 18;
constexpr int kWood = 5;
constexpr int kTree = 4;
constexpr int kAnyGood = 65;

struct SWoodcutterCase
{
    int treeValue;
    int cuts; // down to value 2, which is left standing
};

class WoodcutterJob : public ::testing::TestWithParam<SWoodcutterCase>
{
};
} // namespace

TEST_P(WoodcutterJob, CutsATreeWhileItsValueIsThreeOrMore)
{
    const SWoodcutterCase c = GetParam();
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CJobWorld world;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int hut = CJobWorld::House(DemoHouseGfx::kWoodcutter, 40, 24);
    ASSERT_GE(store, 0);
    ASSERT_GE(hut, 0);
    const CMapPos tree(46, 36);
    ASSERT_TRUE(world.PlaceLandscape(tree, kTree, c.treeValue));
    const int cutter = world.Worker(kGatherer, hut, kWood, CMapPos(44, 40));
    ASSERT_GE(cutter, 0);
    ASSERT_TRUE(CJobWorld::H(cutter).CanWorkOnGood(kWood));
    const auto start = CJobWorld::CountAllGoods();

    for (int tick = 0; tick < 800; ++tick)
    {
        world.Tick();
        world.ExpectGoodsConserved(start, "woodcutter");
        ASSERT_GE(CJobWorld::Incoming(hut, kWood), 0);
        ASSERT_GE(CJobWorld::Incoming(store, kWood), 0);
    }
    const CHumanCreature& h = CJobWorld::H(cutter);
    EXPECT_EQ(world.CountEnded(cutter, AA_HarvestTree), c.cuts);
    EXPECT_EQ(CJobWorld::ValueAt(tree), c.treeValue - c.cuts);
    EXPECT_EQ(world.Made(kWood), c.cuts);
    // The cut wood lies in a stock; the woodcutter stands idle-handed, its bookings given back,
    // and finds no tree of value 3 or more any longer.
    EXPECT_EQ(CJobWorld::Stock(store, kWood) + CJobWorld::Stock(hut, kWood), c.cuts);
    EXPECT_EQ(h.carriedGood, 0);
    EXPECT_EQ(CJobWorld::Incoming(hut, kWood), 0);
    EXPECT_EQ(CJobWorld::Incoming(store, kWood), 0);
    EXPECT_EQ(world.LastFailureReason(cutter), TF_NoGood);

    CJobWorld::ExpectSaveLoadSaveSame(dir, "cutter");
}

INSTANTIATE_TEST_SUITE_P(TreeValues, WoodcutterJob,
                         ::testing::Values(SWoodcutterCase{2, 0}, SWoodcutterCase{3, 1}, SWoodcutterCase{5, 3}));

TEST(GathererJob, AnyGoodWithNothingWorkableFailsWithoutMoving)
{
    CJobWorld world;
    const int hut = CJobWorld::House(DemoHouseGfx::kWoodcutter, 40, 24);
    const CMapPos at(44, 40);
    const int gatherer = world.Worker(kGatherer, hut, kAnyGood, at);
    ASSERT_GE(gatherer, 0);
    CHumanCreature& h = CJobWorld::H(gatherer);
    StartJobStep(h);
    EXPECT_EQ(h.activity, HA_ExecuteJob);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, TF_NoGood);
    EXPECT_EQ(*h.GetPositionPtr(), at);
    EXPECT_EQ(h.houseAction, PA_None);
}

TEST(GathererJob, AnyGoodTakesTheGoodOfTheLandscapeFound)
{
    CJobWorld world;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int hut = CJobWorld::House(DemoHouseGfx::kWoodcutter, 40, 24);
    ASSERT_GE(store, 0);
    const CMapPos tree(46, 36);
    ASSERT_TRUE(world.PlaceLandscape(tree, kTree, 4));
    const int gatherer = world.Worker(kGatherer, hut, kAnyGood, CMapPos(44, 40));
    CHumanCreature& h = CJobWorld::H(gatherer);
    StartJobStep(h);
    EXPECT_EQ(h.activity, HA_Goto);
    EXPECT_EQ(h.goodInUse, kWood);
    EXPECT_EQ(h.gatheredGood, kWood);
    EXPECT_EQ(h.houseAction, PA_FetchWork);
    EXPECT_EQ(CJobWorld::Incoming(hut, kWood), 1);
    EXPECT_TRUE(world.RunUntil(400, [&] { return world.CountEnded(gatherer, AA_HarvestTree) == 1; }));
    EXPECT_EQ(CJobWorld::ValueAt(tree), 3);
}

namespace
{
struct SFieldCase
{
    int value;
    int action;
};
class ForesterAtField : public ::testing::TestWithParam<SFieldCase>
{
};
} // namespace

// A forester that has walked up to a tree of its field harvests it from value 5 and cultivates
// it below.
TEST_P(ForesterAtField, HarvestsFromValueFiveAndCultivatesBelow)
{
    const SFieldCase c = GetParam();
    CJobWorld world;
    const int hut = CJobWorld::House(kForester, 40, 24);
    ASSERT_GE(hut, 0);
    const CMapPos field(46, 36);
    ASSERT_TRUE(world.PlaceLandscape(field, kTree, c.value));
    const int forester = world.Worker(kForesterJob, hut, kWood, CMapPos(47, 36));
    ASSERT_GE(forester, 0);
    CHumanCreature& h = CJobWorld::H(forester);
    h.goodInUse = kWood;
    ASSERT_TRUE(FetchFor(h, field, CMapPos(47, 36)));
    ASSERT_EQ(h.GetOrderKind(), OK_Landscape);
    h.activity = HA_ExecuteJob;
    h.activityStatus = TS_NeedToStart;
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Running);
    EXPECT_EQ(h.atomicAction, c.action);
}

INSTANTIATE_TEST_SUITE_P(FieldValues, ForesterAtField,
                         ::testing::Values(SFieldCase{4, AA_Cultivate}, SFieldCase{5, AA_HarvestTree},
                                           SFieldCase{7, AA_HarvestTree}));

TEST(ForesterJob, PlantsOnOpenMeadowAndTendsWhatItPlanted)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CJobWorld world;
    const int hut = CJobWorld::House(kForester, 40, 24);
    ASSERT_GE(hut, 0);
    const int forester = world.Worker(kForesterJob, hut, kWood, CMapPos(44, 40));
    ASSERT_GE(forester, 0);
    const auto start = CJobWorld::CountAllGoods();
    for (int tick = 0; tick < 1500; ++tick)
    {
        world.Tick();
        world.ExpectGoodsConserved(start, "forester");
        ASSERT_GE(CJobWorld::Incoming(hut, kWood), 0);
        ASSERT_LE(CJobWorld::Incoming(hut, kWood), 1);
    }
    EXPECT_GE(world.CountEnded(forester, AA_Plant), 2);
    int trees = 0;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        trees += g_LogicMapData.nodes[i].kind == NK_Landscape && g_LogicMapData.nodes[i].LandscapeType() == kTree;
    EXPECT_EQ(trees, world.CountEnded(forester, AA_Plant));

    CJobWorld::ExpectSaveLoadSaveSame(dir, "forester");
}
