// A carter with its hand cart, tick by tick: it gathers the wood the player wants in the cart
// from the piles around, and when the player wants less it carries the surplus into the store.
// The goods on the map, in hands and in the cart match the start on every tick.
#include "TraderWorld.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kCarter = 24;
constexpr int kWood = 5;

TEST(CarterJob, FillsTheCartToTheWantedAmountAndCarriesTheSurplusIntoTheStore)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CTraderWorld world;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    ASSERT_GE(store, 0);
    CJobWorld::SetStock(store, kWood, 1);
    world.LinkOpenPile(kWood);
    const int pile = g_pGoodTypes[kWood].landscapeType;
    ASSERT_TRUE(world.PlaceLandscape(CMapPos(40, 44), pile, 2));
    ASSERT_TRUE(world.PlaceLandscape(CMapPos(46, 40), pile, 1));
    const int carter = world.Worker(kCarter, -1, 0, CMapPos(36, 36));
    ASSERT_GE(carter, 0);
    const int cart = CTraderWorld::Vehicle(kHandcart, CMapPos(38, 36), carter);
    ASSERT_GE(cart, 0);
    ASSERT_TRUE(CVehicle(CTraderWorld::V(cart)).SetWantedAmount(kWood, 3));
    const auto start = CJobWorld::CountAllGoods();

    ASSERT_TRUE(world.RunUntil(4000,
                               [&]
                               {
                                   world.ExpectGoodsConserved(start, "carter filling");
                                   return CTraderWorld::Cargo(cart, kWood) == 3;
                               }));
    EXPECT_EQ(CTraderWorld::Announced(cart, kWood), 3) << "every unit brought was loaded";
    EXPECT_EQ(CJobWorld::GoodsOnMap(kWood) - CTraderWorld::Cargo(cart, kWood), 1) << "one unit left behind";
    EXPECT_EQ(world.Made(kWood), 0);

    // The player wants one unit now: two go into the store.
    const int stored = CJobWorld::Stock(store, kWood);
    ASSERT_TRUE(CVehicle(CTraderWorld::V(cart)).SetWantedAmount(kWood, 1));
    ASSERT_TRUE(world.RunUntil(4000,
                               [&]
                               {
                                   world.ExpectGoodsConserved(start, "carter unloading");
                                   EXPECT_GE(CJobWorld::Incoming(store, kWood), 0);
                                   return CJobWorld::Stock(store, kWood) == stored + 2;
                               }));
    world.Run(200);
    world.ExpectGoodsConserved(start, "carter done");
    EXPECT_EQ(CTraderWorld::Cargo(cart, kWood), 1);
    EXPECT_EQ(CTraderWorld::Announced(cart, kWood), 1);
    EXPECT_EQ(CJobWorld::Stock(store, kWood), stored + 2);
    EXPECT_EQ(CJobWorld::Incoming(store, kWood), 0);

    CJobWorld::ExpectSaveLoadSaveSame(dir, "carter");
}
} // namespace
