#include "logic/walls/PlanNodeRules.h"

#include "logic/houses/MapGoods.h"
#include "logic/map/LogicMap.h"

#include "LandFixture.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

class PlanNodeRulesTest : public LandMapTest
{
};

TEST_F(PlanNodeRulesTest, RoadAndWallNodesFollowTheGroundAndTheirNeighbours)
{
    const CMapPos node(20, 20);
    EXPECT_TRUE(CanPlaceRoadOrWallNode(0, true, node));
    EXPECT_TRUE(CanPlaceRoadOrWallNode(0, false, node));
    // The border ring, outside the grid, no walk direction, blocked, water, not explored.
    EXPECT_FALSE(CanPlaceRoadOrWall(0, true, CMapPos(1, 20)));
    EXPECT_FALSE(CanPlaceRoadOrWall(0, true, CMapPos(-1, 20)));
    Node(20, 20).walkDirections = 0;
    EXPECT_FALSE(CanPlaceRoadOrWall(0, true, node));
    Node(20, 20).walkDirections = 0x3F;
    Node(20, 20).walkState |= kNodeBlocked;
    EXPECT_FALSE(CanPlaceRoadOrWall(0, true, node));
    Node(20, 20).walkState = 0;
    g_LogicMapData.regions[1].kind = 2;
    EXPECT_FALSE(CanPlaceRoadOrWall(0, true, node));
    g_LogicMapData.regions[1].kind = 1;
    Node(20, 20).explored = 1;
    EXPECT_TRUE(CanPlaceRoadOrWallNode(0, true, node));
    EXPECT_FALSE(CanPlaceRoadOrWallNode(3, true, node));
    EXPECT_TRUE(CanPlaceRoadOrWall(3, true, node));
    // A tree on the node refuses both.
    ASSERT_TRUE(Place(24, 20, kTypeTree, 5, m_tree));
    EXPECT_FALSE(CanPlaceRoadOrWall(0, true, CMapPos(24, 20)));
    // A blocked tree two rings away refuses a wall but not a road; a wall there does not.
    const CMapPos beside(22, 20);
    EXPECT_TRUE(CanPlaceRoadOrWall(0, true, beside));
    EXPECT_FALSE(CanPlaceRoadOrWall(0, false, beside));
    CMapChangeBatch::Begin();
    CLogicMap::RemoveLandscape(CMapPos(24, 20));
    CMapChangeBatch::End();
    ASSERT_TRUE(PlaceWall(24, 20, 0));
    EXPECT_TRUE(CanPlaceRoadOrWall(0, false, beside));
    // A full pile of the good refuses; a pile below its maximum does not.
    ASSERT_TRUE(Place(16, 16, kTypePile, 8, m_pile));
    EXPECT_FALSE(CanDropGoodAt(kRoadPlanGood, CMapPos(16, 16)));
    ASSERT_TRUE(Place(16, 16, kTypePile, 3, m_pile));
    EXPECT_TRUE(CanDropGoodAt(kRoadPlanGood, CMapPos(16, 16)));
    EXPECT_FALSE(CanDropGoodAt(66, CMapPos(16, 16)));
}

TEST_F(PlanNodeRulesTest, RingsAreWalkedInOrderAroundTheCentre)
{
    std::vector<CMapPos> nodes;
    ForEachRingNode(CMapPos(20, 20), 0, 2, [&](const CMapPos& n) { nodes.push_back(n); });
    ASSERT_EQ(nodes.size(), 19u);
    EXPECT_EQ(nodes[0], CMapPos(20, 20));
    for (size_t i = 1; i < nodes.size(); ++i)
        EXPECT_EQ(GetMapDistance(nodes[i], CMapPos(20, 20)), i <= 6 ? 1 : 2) << i;
    // Ring 1 ends on its up-left corner.
    CMapPos corner(20, 20);
    corner.Step(4);
    EXPECT_EQ(nodes[6], corner);
}

} // namespace
