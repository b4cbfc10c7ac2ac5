#include "houses/HouseFixture.h"

#include "logic/houses/MapGoods.h"

using namespace HouseTest;

namespace
{
constexpr int kWood = 2; // pile landscape type 46 in the demo, up to 8 units per pile
}

TEST_F(HouseFixture, GoodsGoToTheCentreFirstThenRingByRing)
{
    const CMapPos centre(60, 60);
    // The centre takes a pile and then one unit after another up to the pile's maximum.
    EXPECT_TRUE(DropGoodsNear(kWood, 8, centre, 10, false));
    EXPECT_EQ(Node(centre).Valency(), 8);
    EXPECT_EQ(CountGoodsNear(kWood, centre, 1), 8);
    EXPECT_FALSE(CanDropGoodAt(kWood, centre)); // full
    // The rest goes to ring 1, starting right of its up-left corner.
    EXPECT_TRUE(DropGoodsNear(kWood, 3, centre, 10, false));
    CMapPos first = centre;
    first.Step(MD_UpLeft);
    first.Step(MD_Right);
    EXPECT_EQ(Node(first).Valency(), 3);
    EXPECT_TRUE(CanDropGoodAt(kWood, first));
    EXPECT_EQ(CountGoodsNear(kWood, centre, 2), 11);
    EXPECT_EQ(GoodsOnMap(kWood), 11);
    // A radius of 1 is the centre alone.
    EXPECT_FALSE(DropGoodsNear(kWood, 1, centre, 1, false));
    EXPECT_TRUE(DropGoodsNear(kWood, 0, centre, 1, false));

    // Taking: nearest first, piles vanish at zero.
    EXPECT_EQ(TakeGoodsNear(kWood, 10, centre, 5), 10);
    EXPECT_EQ(Node(centre).kind, NK_None);
    EXPECT_EQ(GoodsOnMap(kWood), 1);
    EXPECT_EQ(TakeGoodsNear(kWood, 10, centre, 5), 1);
    EXPECT_EQ(GoodsOnMap(kWood), 0);
}

TEST_F(HouseFixture, GoodsStayOnTheCentresRegionAndOffHousesAndOtherLandscapes)
{
    // An island: the centre's region is 1, every other node region 0.
    const CMapPos centre(60, 60);
    g_LogicMapData.regionCount = 2;
    g_LogicMapData.regions[1].kind = 1;
    CMapPos neighbour = centre;
    neighbour.Step(MD_Right);
    for (const CMapPos& node : {centre, neighbour})
        Node(node).region = 1;
    EXPECT_FALSE(DropGoodsNear(kWood, 20, centre, 10, false)); // two piles of 8; the rest is lost
    EXPECT_EQ(GoodsOnMap(kWood), 16);

    // A good without a pile graphic is never dropped; nor on houses, guides, blocked nodes or
    // other landscapes.
    EXPECT_FALSE(DropGoodsNear(60, 1, CMapPos(20, 20), 10, false));
    EXPECT_FALSE(CanDropGoodAt(60, CMapPos(20, 20)));
    const int house = Create(DemoHouseGfx::kSchool, 0, CMapPos(30, 40));
    ASSERT_GE(house, 0);
    EXPECT_FALSE(CanDropGoodAt(kWood, CMapPos(30, 40)));
    EXPECT_FALSE(DropOneGoodAt(kWood, CMapPos(30, 40), false));
    EXPECT_FALSE(CanDropGoodAt(kWood, CMapPos(31, 40))); // blocked
    CMapChangeBatch::Begin();
    ASSERT_TRUE(CLogicMap::PlaceLandscape(CMapPos(80, 80), kOak, 3, m_oak, false, -1));
    CMapChangeBatch::End();
    EXPECT_FALSE(CanDropGoodAt(kWood, CMapPos(80, 80)));
    EXPECT_FALSE(DropOneGoodAt(kWood, CMapPos(80, 80), false));
    EXPECT_FALSE(CanDropGoodAt(kWood, CMapPos(2, 60))); // the border ring
    ExpectInvariant();
}
