// A miller's whole cycle, tick by tick: it fetches wheat from the store, brings it into the
// mill, grinds it into flour, carries the flour out when the mill's stock is full and piles it
// up in the store. The goods on the map match the ledger of the rules on every tick.
#include "JobWorld.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kMiller = 11;
constexpr int kWheat = 4;
constexpr int kFlour = 8;
} // namespace

TEST(ProducerJob, MillerFetchesWheatGrindsAndCarriesTheFlourToTheStore)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CJobWorld world;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int mill = CJobWorld::House(kMill, 40, 24);
    ASSERT_GE(store, 0);
    ASSERT_GE(mill, 0);
    CJobWorld::SetStock(store, kWheat, 5);
    CJobWorld::SetStock(mill, kFlour, 19);
    const int miller = world.Worker(kMiller, mill, kFlour, CMapPos(44, 40));
    ASSERT_GE(miller, 0);
    const auto start = CJobWorld::CountAllGoods();

    bool stored = false;
    for (int tick = 0; tick < 3000 && !stored; ++tick)
    {
        world.Tick();
        world.ExpectGoodsConserved(start, "miller");
        ASSERT_GE(CJobWorld::Incoming(mill, kWheat), 0);
        ASSERT_GE(CJobWorld::Incoming(store, kFlour), 0);
        stored = CJobWorld::Stock(store, kFlour) > 0;
    }
    ASSERT_TRUE(stored);
    EXPECT_EQ(world.CountEnded(miller, AA_MakeFlour), 1);
    EXPECT_EQ(world.Made(kFlour), 1);
    EXPECT_EQ(world.Made(kWheat), -1);
    EXPECT_EQ(CJobWorld::Stock(mill, kFlour), 19);
    EXPECT_EQ(CJobWorld::Stock(store, kFlour), 1);
    // Every booking made on the way was given back when the goods arrived; the next fetch of
    // wheat may be under way.
    const CHumanCreature& h = CJobWorld::H(miller);
    const bool fetching = h.goodInUse == kWheat && (h.houseAction == PA_FetchWork || h.houseAction == PA_Bring);
    EXPECT_EQ(CJobWorld::Incoming(mill, kWheat), fetching ? 1 : 0);
    EXPECT_EQ(CJobWorld::Stock(store, kWheat) + (h.carriedGood == kWheat), 4);
    EXPECT_EQ(CJobWorld::Incoming(store, kFlour), 0);

    CJobWorld::ExpectSaveLoadSaveSame(dir, "miller");
}
