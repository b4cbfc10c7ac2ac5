// A fisher on a lake shore, tick by tick: it finds a shore node beside water with fish, casts
// out its rod there, and brings the catch into its fishery, which keeps it in the slot of fish.
#include "JobWorld.h"

#include "logic/map/FishSwarmManager.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kFisherJob = 22;
constexpr int kCatch = 22;
constexpr int kFish = 16;
constexpr int kWater = 7;
} // namespace

TEST(FisherJob, CastsOutBesideFishAndBringsTheCatchHome)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CJobWorld world;
    // A lake of cells 24..31 across and down, deep in its middle.
    for (int y = 24; y < 32; ++y)
        for (int x = 24; x < 32; ++x)
            g_LogicMapData.cells[y * g_LogicMapData.cellWidth + x] = {uint8_t(kWater), uint8_t(kWater), 100};
    NJ7Creatures::RecomputeAllDerivedData();
    ASSERT_TRUE(CFishSwarmManager::GetInstance()->AddFish(CMapPos(56, 56), 10, 5));
    const int fishery = CJobWorld::House(kFishery, 40, 40);
    ASSERT_GE(fishery, 0);
    const int fisher = world.Worker(kFisherJob, fishery, kCatch, CMapPos(44, 46));
    ASSERT_GE(fisher, 0);
    const bool caught =
        world.RunUntil(1500, [&] { return CJobWorld::Stock(fishery, kFish) == 1 || world.CountFailures(fisher) > 3; });
    ASSERT_TRUE(caught);
    EXPECT_EQ(world.CountEnded(fisher, AA_CastOutRod), 1);
    EXPECT_EQ(CJobWorld::Stock(fishery, kCatch), 1); // the catch is counted as fish
    // Only the next fishing trip, when one has started, is booked.
    const CHumanCreature& h = CJobWorld::H(fisher);
    EXPECT_EQ(CJobWorld::Incoming(fishery, kFish), h.houseAction == PA_FetchWork ? 1 : 0);
    EXPECT_EQ(h.carriedGood, 0);
    CJobWorld::ExpectSaveLoadSaveSame(dir, "fisher");
}

TEST(FisherJob, WithoutFishNearFindsNoPlace)
{
    CJobWorld world;
    const int fishery = CJobWorld::House(kFishery, 40, 40);
    const int fisher = world.Worker(kFisherJob, fishery, kCatch, CMapPos(44, 46));
    CHumanCreature& h = CJobWorld::H(fisher);
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, TF_NoGood);
}
