#include "CreatureFixture.h"

using namespace CreatureTest;

namespace
{
class PassabilityTest : public ::testing::Test
{
protected:
    PassabilityTest() : m_world(30, 30, kMeadow) {}
    CCreatureWorld m_world;
};

CMapPos Vertex(int cx, int cy) { return NJ7Logic::CellVertexNode(CMapPos(cx, cy)); }
} // namespace

TEST_F(PassabilityTest, WalkingCostFollowsGroundRoadsAndRegions)
{
    CMapPos node = Vertex(10, 10);
    EXPECT_EQ(Cost(node.x, node.y), 2);
    CMapChangeBatch::Begin();
    CLogicMap::SetRoad(node, true);
    CMapChangeBatch::End();
    EXPECT_EQ(Cost(node.x, node.y), 1);
    CMapChangeBatch::Begin();
    CLogicMap::SetRoad(node, false);
    CMapChangeBatch::End();
    EXPECT_EQ(Cost(node.x, node.y), 2);

    // Ground dearer than the field holds is as dear as it holds, never "not walkable".
    CCreatureWorld::PaintBatch(CMapPos(10, 10), 1, kCliff);
    EXPECT_EQ(Cost(node.x, node.y), NJ7Creatures::kMaxWalkingCost);
    CCreatureWorld::PaintBatch(CMapPos(10, 10), 1, kRock);
    EXPECT_EQ(Cost(node.x, node.y), 13);

    // Water: the average over all six; a coast node of the land: over its land triangles only.
    CCreatureWorld::PaintBatch(CMapPos(20, 20), 3, kDeepWater);
    CMapPos water = Vertex(20, 20);
    EXPECT_EQ(Cost(water.x, water.y), 10);
    ExpectEqualsFullRecompute("sea");
    int coastNodes = 0;
    for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
        for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
        {
            const NJ7Logic::STrianglePatternTypeData* six[6];
            if (!CLogicMap::GetNodeTrianglePatterns(CMapPos(x, y), six) ||
                NJ7Logic::GetRegionKind(Node(x, y).region) != 1)
                continue;
            int land = 0;
            for (auto* t : six)
                land += t->island;
            if (land < 6)
            {
                ++coastNodes;
                EXPECT_EQ(Cost(x, y), 2) << x << "," << y;
            }
        }
    EXPECT_GT(coastNodes, 0);
}

TEST_F(PassabilityTest, LandNodeWithoutLandKeepsItsRegionKind)
{
    // A land region's node without any land triangle (ids out of step with the terrain, as a
    // stored map may have them): its cost stays as it was, and the region stays land.
    CMapPos node = Vertex(10, 10);
    const int region = Node(node.x, node.y).region;
    const int before = Cost(node.x, node.y);
    ASSERT_NE(before, 0);
    for (int cy = 9; cy <= 10; ++cy)
        for (int cx = 9; cx <= 10; ++cx)
            g_LogicMapData.cells[cy * g_LogicMapData.cellWidth + cx].patternA =
                g_LogicMapData.cells[cy * g_LogicMapData.cellWidth + cx].patternB = kWater;
    NJ7Creatures::UpdateNodeWalkingCost(node);
    EXPECT_EQ(Cost(node.x, node.y), before);
    EXPECT_EQ(NJ7Logic::GetRegionKind(region), 1);
}

TEST_F(PassabilityTest, WalkBitsAndBorder)
{
    CCreatureWorld::PaintBatch(CMapPos(15, 15), 3, kWater);
    for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
        for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
        {
            CMapPos p(x, y);
            const int bits = Node(x, y).walkDirections;
            if (p.IsOnMapBorder())
            {
                EXPECT_EQ(bits, 0) << x << "," << y;
                continue;
            }
            for (int d = 0; d < 6; ++d)
            {
                CMapPos n = p;
                n.Step(d);
                const NJ7Logic::STrianglePatternTypeData* edge[2];
                bool land = CLogicMap::GetEdgeTrianglePatterns(p, d, edge) && (edge[0]->island || edge[1]->island);
                bool water = CreatureOracles::OracleNodeKind(p) == 2 && CreatureOracles::OracleNodeKind(n) == 2;
                bool expected = !n.IsOnMapBorder() && (land || water);
                EXPECT_EQ((bits >> d) & 1, expected ? 1 : 0) << x << "," << y << " direction " << d;
                // Both ends agree.
                if (n.IsInNodeGrid())
                {
                    EXPECT_EQ((bits >> d) & 1, (Node(n.x, n.y).walkDirections >> ((d + 3) % 6)) & 1);
                }
            }
        }
}

TEST_F(PassabilityTest, SizeClassesAndBlockedNodes)
{
    CMapPos middle = Vertex(15, 15);
    EXPECT_EQ(SizeClass(middle.x, middle.y), NJ7Creatures::kMaxSizeClass);
    const SDerivedState before = SDerivedState::Take();
    CMapPos tree(middle.x + 1, middle.y);
    CMapChangeBatch::Begin();
    ASSERT_TRUE(m_world.PlaceTree(tree));
    CMapChangeBatch::End();
    EXPECT_EQ(SizeClass(tree.x, tree.y), 0);
    // Next to a blocked node ring 1 fails at once.
    EXPECT_EQ(SizeClass(middle.x, middle.y), 0);
    int changedBits = 0, changedCosts = 0, changedClasses = 0;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        changedBits += g_LogicMapData.nodes[i].walkDirections != before.nodes[size_t(i)].walkDirections;
        changedCosts += (g_LogicMapData.nodes[i].walkState & 0x78) != (before.nodes[size_t(i)].walkState & 0x78);
        changedClasses += (g_LogicMapData.nodes[i].walkState & 7) != (before.nodes[size_t(i)].walkState & 7);
    }
    EXPECT_EQ(changedBits, 0);
    EXPECT_EQ(changedCosts, 0);
    EXPECT_GT(changedClasses, 7);
    ExpectEqualsFullRecompute("tree");
    // Classes around a node rise one ring at a time.
    for (int r = 1; r <= 7; ++r)
    {
        CMapPos at = tree;
        at.StepTimes(NJ7Logic::MD_Right, r + 1);
        EXPECT_EQ(SizeClass(at.x, at.y), std::min(r, 7)) << r;
    }
}

TEST_F(PassabilityTest, PeninsulaCutOff)
{
    // A peninsula on a long neck, cut where it meets the mainland: the cut-off part is
    // relabelled as a whole, and its costs and classes follow.
    m_world.Fill(kWater);
    CCreatureWorld::PaintRect(3, 14, 20, 17, kMeadow);
    CCreatureWorld::PaintRect(20, 15, 27, 16, kMeadow);
    CMapPos tip = Vertex(26, 15);
    const int mainland = Node(tip.x, tip.y).region;
    ASSERT_NE(mainland, 0);
    ASSERT_NE(Cost(tip.x, tip.y), 0);
    CCreatureWorld::PaintRect(20, 15, 22, 16, kWater);
    ExpectRegionsMatchOracle("cut");
    EXPECT_NE(Node(tip.x, tip.y).region, mainland);
    EXPECT_EQ(Node(Vertex(10, 15).x, Vertex(10, 15).y).region, mainland);
    ExpectEqualsFullRecompute("cut");
}
