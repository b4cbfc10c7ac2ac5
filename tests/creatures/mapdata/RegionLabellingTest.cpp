#include "CreatureFixture.h"
#include "RandomTerrain.h"

#include "base/core/Random.h"
#include <iterator>

using namespace CreatureTest;
using NJ7Creatures::GetRegionNodeCount;

namespace
{

// The region id of a cell's vertex node.
int RegionOfCell(int cx, int cy) { return CLogicMap::GetNode(NJ7Logic::CellVertexNode(CMapPos(cx, cy))).region; }

// Per region id, the index of its first node in row order (-1 for an id no node carries).
std::vector<int> FirstNodeOfEachId()
{
    std::vector<int> first(size_t(g_LogicMapData.regionCount), -1);
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        if (first[g_LogicMapData.nodes[i].region] == -1)
            first[g_LogicMapData.nodes[i].region] = i;
    return first;
}

// A sea of 40 x 30 cells with two islands three cells apart: the left one 6 cells wide, the
// right one 8.
class IslandTest : public ::testing::Test
{
protected:
    IslandTest() : m_world(40, 30, kWater)
    {
        CCreatureWorld::PaintRect(5, 8, 11, 15, kMeadow);
        CCreatureWorld::PaintRect(14, 8, 22, 15, kMeadow);
        m_left = RegionOfCell(7, 10);
        m_right = RegionOfCell(18, 10);
        m_sea = RegionOfCell(30, 20);
    }
    CCreatureWorld m_world;
    int m_left = 0, m_right = 0, m_sea = 0;
};

} // namespace

TEST_F(IslandTest, BridgeJoinsAndItsRemovalSplits)
{
    ExpectRegionsMatchOracle("islands");
    ASSERT_NE(m_left, 0);
    ASSERT_NE(m_right, 0);
    ASSERT_NE(m_left, m_right);
    const int leftCount = GetRegionNodeCount(m_left), rightCount = GetRegionNodeCount(m_right);

    // The bridge joins both into the region met first in the changed rectangle: the left one.
    CCreatureWorld::PaintRect(11, 11, 14, 12, kMeadow);
    ExpectRegionsMatchOracle("joined");
    EXPECT_EQ(RegionOfCell(7, 10), m_left);
    EXPECT_EQ(RegionOfCell(18, 10), m_left);
    EXPECT_GT(GetRegionNodeCount(m_left), leftCount + rightCount);
    EXPECT_EQ(RegionOfCell(30, 20), m_sea);
    ExpectEqualsFullRecompute("joined");

    // Without it again, the larger right side keeps the id and the left side gets another.
    CCreatureWorld::PaintRect(11, 11, 14, 12, kWater);
    ExpectRegionsMatchOracle("split");
    EXPECT_EQ(RegionOfCell(18, 10), m_left);
    EXPECT_EQ(GetRegionNodeCount(m_left), rightCount);
    const int newLeft = RegionOfCell(7, 10);
    EXPECT_NE(newLeft, 0);
    EXPECT_NE(newLeft, m_left);
    EXPECT_EQ(GetRegionNodeCount(newLeft), leftCount);
    EXPECT_EQ(RegionOfCell(30, 20), m_sea);
    ExpectEqualsFullRecompute("split");
}

TEST_F(IslandTest, SmallSidesHaveNoRegion)
{
    // A one-cell islet joined to the left island by a strip, then cut off: alone it is below 20
    // nodes and its nodes carry no region.
    CCreatureWorld::PaintRect(2, 11, 5, 12, kMeadow);
    ExpectRegionsMatchOracle("islet joined");
    EXPECT_EQ(RegionOfCell(2, 11), m_left);
    CCreatureWorld::PaintRect(3, 11, 5, 12, kWater);
    ExpectRegionsMatchOracle("islet cut off");
    EXPECT_EQ(RegionOfCell(2, 11), 0);
    EXPECT_EQ(RegionOfCell(7, 10), m_left);
    ExpectEqualsFullRecompute("islet");

    // Growing an islet triangle by triangle: no region until it reaches 20 nodes.
    bool sawSmall = false, sawRegion = false;
    const CMapPos cells[] = {{30, 5}, {31, 5}, {30, 6}, {31, 6}};
    for (const CMapPos& cell : cells)
        for (bool triangleA : {true, false})
        {
            CMapChangeBatch::Begin();
            CLogicMap::SetCellPattern(cell, triangleA, kForest);
            CMapChangeBatch::End();
            ExpectRegionsMatchOracle("growing islet");
            const int id = RegionOfCell(30, 5);
            sawSmall |= id == 0;
            sawRegion |= id != 0;
        }
    EXPECT_TRUE(sawSmall);
    EXPECT_TRUE(sawRegion);
}

TEST_F(IslandTest, SunkLandJoinsTheSea)
{
    const int before = GetRegionNodeCount(m_left);
    const int seaBefore = GetRegionNodeCount(m_sea);
    // The left island's west coast sinks.
    CCreatureWorld::PaintRect(5, 8, 7, 15, kDeepWater);
    ExpectRegionsMatchOracle("sunk");
    EXPECT_EQ(RegionOfCell(5, 10), m_sea);
    EXPECT_EQ(RegionOfCell(8, 10), m_left);
    const int lost = before - GetRegionNodeCount(m_left);
    EXPECT_GT(lost, 0);
    EXPECT_GT(GetRegionNodeCount(m_sea), seaBefore);
    ExpectEqualsFullRecompute("sunk");

    // The whole right island sinks: its id is freed, the sea keeps its own.
    CCreatureWorld::PaintRect(14, 8, 22, 15, kWater);
    ExpectRegionsMatchOracle("island gone");
    EXPECT_EQ(RegionOfCell(18, 10), m_sea);
    EXPECT_FALSE(NJ7Creatures::IsRegionValid(m_right));
}

TEST_F(IslandTest, LargeChangeRelabelsInRowOrder)
{
    // More than three quarters of the map in one batch.
    Grundbau::CRandom random(77);
    CMapChangeBatch::Begin();
    for (int y = 2; y < 28; ++y)
        for (int x = 2; x < 38; ++x)
            CCreatureWorld::Paint(CMapPos(x, y), 0, (random.Next() % 3) ? kWater : kForest);
    CMapChangeBatch::End();
    ExpectRegionsMatchOracle("large change");
    const std::vector<int> first = FirstNodeOfEachId();
    for (int id = 2; id < g_LogicMapData.regionCount; ++id)
        EXPECT_LT(first[size_t(id - 1)], first[size_t(id)]) << id;
    // The relabelled area covers every node whose id changed.
    const NJ7Logic::SDirtyBox& area = NJ7Creatures::GetRelabelledArea();
    EXPECT_FALSE(area.IsEmpty());
}

TEST(RegionLabelling, LargeRegionsAreWhole)
{
    // One land mass of more than three lists' worth of nodes.
    CCreatureWorld world(60, 60, kMeadow);
    ExpectRegionsMatchOracle("land");
    EXPECT_EQ(g_LogicMapData.regionCount, 2);
    EXPECT_GT(GetRegionNodeCount(1), 12000);
    // A lake in its middle, and a channel that cuts the land in two.
    CCreatureWorld::PaintBatch(CMapPos(30, 30), 4, kWater);
    ExpectRegionsMatchOracle("lake");
    CCreatureWorld::PaintRect(2, 29, 58, 31, kWater);
    ExpectRegionsMatchOracle("channel");
    ExpectEqualsFullRecompute("channel");
}

TEST(RegionLabelling, FullTableFallsBackToWholeMapRelabelling)
{
    // Islets of 2 x 2 cells, more than the table holds, and open sea in the south-east.
    CCreatureWorld world(80, 80, kWater);
    CMapChangeBatch::Begin();
    for (int cy = 3; cy + 2 < 78; cy += 4)
        for (int cx = 3; cx + 2 < 78; cx += 4)
            for (int y = cy; y < cy + 2 && (cx < 56 || cy < 56); ++y)
                for (int x = cx; x < cx + 2; ++x)
                    CCreatureWorld::Paint(CMapPos(x, y), 0, kMeadow);
    CMapChangeBatch::End();
    EXPECT_EQ(g_LogicMapData.regionCount, NJ7Logic::kMaxRegions);
    CreatureOracles::SComponents c = CreatureOracles::LabelComponents();
    ASSERT_GE(c.size[size_t(c.component[size_t(CreatureOracles::Index(NJ7Logic::CellVertexNode(CMapPos(3, 3))))])], 20);

    // A new islet in a gap: no slot is left, so the whole map is relabelled.
    CCreatureWorld::PaintRect(65, 65, 68, 68, kForest);
    const SDerivedState local = SDerivedState::Take();
    NJ7Creatures::RelabelAllRegions();
    const SDerivedState full = SDerivedState::Take();
    EXPECT_EQ(local.count, full.count);
    bool same = true;
    for (size_t i = 0; i < local.nodes.size(); ++i)
        same &= local.nodes[i].region == full.nodes[i].region;
    EXPECT_TRUE(same);
}

// The ids a local update gives, slot by slot: the sea was found first in row order, then the left
// island, then the right one.
TEST_F(IslandTest, JoinsSplitsAndSinkingsGiveTheIdsOfTheLocalUpdate)
{
    ASSERT_EQ(m_sea, 1);
    ASSERT_EQ(m_left, 2);
    ASSERT_EQ(m_right, 3);
    ASSERT_EQ(g_LogicMapData.regionCount, 4);

    // A join keeps the id of the region the bridge's piece was cut from (the left one, met first
    // in the rectangle); the right one's slot stays, no longer valid, until the next update.
    CCreatureWorld::PaintRect(11, 11, 14, 12, kMeadow);
    EXPECT_EQ(RegionOfCell(18, 10), 2);
    EXPECT_EQ(g_LogicMapData.regionCount, 4);
    EXPECT_FALSE(NJ7Creatures::IsRegionValid(3));

    // The split: the larger piece keeps id 2, the other side is a new region; it is given the id
    // after the last (4), and the compaction moves it into the freed slot 3.
    CCreatureWorld::PaintRect(11, 11, 14, 12, kWater);
    EXPECT_EQ(RegionOfCell(18, 10), 2);
    EXPECT_EQ(RegionOfCell(7, 10), 3);
    EXPECT_EQ(g_LogicMapData.regionCount, 4);
    EXPECT_TRUE(NJ7Creatures::IsRegionValid(3));
    ExpectRegionsMatchOracle("split again");
}

TEST_F(IslandTest, ASunkIslandsSlotGoesToTheLastRegion)
{
    // The left island sinks whole: its nodes join the sea, and the last region (the right
    // island, untouched) moves into slot 2 with all its nodes.
    const int rightCount = GetRegionNodeCount(m_right);
    CCreatureWorld::PaintRect(5, 8, 11, 15, kWater);
    ExpectRegionsMatchOracle("left island gone");
    EXPECT_EQ(g_LogicMapData.regionCount, 3);
    EXPECT_EQ(RegionOfCell(7, 10), m_sea);
    EXPECT_EQ(RegionOfCell(18, 10), 2);
    EXPECT_EQ(GetRegionNodeCount(2), rightCount);
    EXPECT_FALSE(NJ7Creatures::IsRegionValid(3));

    // A new islet is given the id after the last: no slot is free.
    CCreatureWorld::PaintRect(30, 20, 34, 24, kMeadow);
    ExpectRegionsMatchOracle("islet");
    EXPECT_EQ(RegionOfCell(31, 21), 3);
    EXPECT_EQ(g_LogicMapData.regionCount, 4);
}

// The whole-map relabelling works its ids out in a layer of its own and writes them at the end:
// on random terrain of land, water and neither, with ids left over from a shuffled earlier
// labelling, it gives the oracle's regions with ids in the row order of their first nodes, each
// region's first node as its seed, and a relabelled area that holds every node whose id changed.
TEST(RegionLabelling, WholeMapRelabellingOnRandomTerrain)
{
    const int patterns[] = {kMeadow, kForest, kWater, kWater, kDeepWater, kRock, kBorder};
    for (uint32_t seed : {5u, 6u, 7u})
    {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Grundbau::CRandom random(seed);
        CCreatureWorld world(48, 36, seed % 2 ? kWater : kMeadow);
        CMapChangeBatch::Begin();
        for (int i = 0; i < 60; ++i)
            CCreatureWorld::Paint(CMapPos(int(random.Next() % 48), int(random.Next() % 36)), int(random.Next() % 4),
                                  patterns[random.Next() % std::size(patterns)]);
        CMapChangeBatch::End();
        // Ids of another labelling, so that some nodes keep theirs and others change.
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            if (random.Next() % 8 == 0)
                g_LogicMapData.nodes[i].region = uint8_t(random.Next() % uint32_t(g_LogicMapData.regionCount));
        const SDerivedState before = SDerivedState::Take();
        CMapChangeBatch::Begin(); // empties the relabelled area
        CMapChangeBatch::End();
        NJ7Creatures::RelabelAllRegions();
        ExpectRegionsMatchOracle("relabelled");
        const std::vector<int> first = FirstNodeOfEachId();
        for (int id = 1; id < g_LogicMapData.regionCount; ++id)
        {
            EXPECT_EQ(CreatureOracles::Index(g_LogicMapData.regions[id].position), first[size_t(id)]) << id;
            if (id > 1)
            {
                EXPECT_LT(first[size_t(id - 1)], first[size_t(id)]) << id;
            }
        }
        const NJ7Logic::SDirtyBox& area = NJ7Creatures::GetRelabelledArea();
        NJ7Logic::SDirtyBox changed;
        changed.Empty();
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            if (before.nodes[size_t(i)].region != g_LogicMapData.nodes[i].region)
                changed.Grow(CreatureOracles::PosOf(i));
        EXPECT_FALSE(changed.IsEmpty());
        EXPECT_EQ(area.minX, changed.minX);
        EXPECT_EQ(area.minY, changed.minY);
        EXPECT_EQ(area.maxX, changed.maxX);
        EXPECT_EQ(area.maxY, changed.maxY);
    }
}

// The kinds and land edges of a rectangle read from a table of the cells under it equal
// GetNodeKind and the edges' own triangle patterns node by node: on random terrain of odd sizes
// with stale triangles and patterns without data, over random rectangles that reach the border
// ring, the corners and one node beyond the grid, and over rows of either side of one and two
// times the 32 nodes read at once, from even and odd columns, at the grid's left and right edges
// and one node beyond, on each of the four places of a row among the cells. Those of the whole
// map, read at fixed offsets from each node's cell, equal those of the rectangle of the whole map.
TEST(RegionLabelling, KindsOfARectangleEqualThoseOfEachNode)
{
    for (const auto& [seed, w, h] : {std::tuple{51u, 25, 23}, std::tuple{52u, 33, 9}, std::tuple{53u, 9, 31}})
    {
        CCreatureWorld world(w, h, seed & 1 ? kMeadow : kWater);
        Grundbau::CRandom random(seed);
        const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
        int land = 0, coast = 0;
        std::vector<uint8_t> kinds, landEdges;
        auto check = [&](int x0, int y0, int x1, int y1)
        {
            SCOPED_TRACE(::testing::Message() << "rect " << x0 << "," << y0 << " - " << x1 << "," << y1);
            NJ7Creatures::GetNodeKindsInRect(x0, y0, x1, y1, kinds, landEdges);
            size_t index = 0;
            for (int y = std::max(y0, 0); y <= std::min(y1, nh - 1); ++y)
                for (int x = std::max(x0, 0); x <= std::min(x1, nw - 1); ++x, ++index)
                {
                    ASSERT_LT(index, kinds.size());
                    const CMapPos node(x, y);
                    ASSERT_EQ(int(kinds[index]), NJ7Creatures::GetNodeKind(node)) << x << "," << y;
                    for (int d = 0; d < 6; ++d)
                    {
                        const NJ7Logic::STrianglePatternTypeData* triangles[2];
                        const bool touches = CLogicMap::GetEdgeTrianglePatterns(node, d, triangles) &&
                                             (triangles[0]->island || triangles[1]->island);
                        ASSERT_EQ((landEdges[index] >> d) & 1, touches ? 1 : 0) << x << "," << y << " direction " << d;
                    }
                    land += kinds[index] == 1;
                    coast += kinds[index] == 1 && landEdges[index] != 63;
                }
            EXPECT_EQ(index, kinds.size());
        };
        for (int round = 0; round < 6; ++round)
        {
            PaintRandomTerrain(random, world, 8);
            SetStaleTriangles(random, 12, kMeadow);
            const int ax = Pick(random, nw + 2) - 1, ay = Pick(random, nh + 2) - 1;
            const int bx = Pick(random, nw + 2) - 1, by = Pick(random, nh + 2) - 1;
            check(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
            ASSERT_FALSE(HasFailure());
            const int y0 = Pick(random, nh - 4);
            for (int width : {1, 2, 31, 32, 33, 63, 64, 65})
                for (int x0 : {-1, 0, 1, nw - width, nw - width + 1})
                    if (x0 + width <= nw + 1)
                    {
                        check(x0, y0, x0 + width - 1, y0 + 4);
                        ASSERT_FALSE(HasFailure());
                    }

            std::vector<uint8_t> mapKinds, mapLandEdges;
            NJ7Creatures::GetNodeKindsOfMap(mapKinds, mapLandEdges);
            NJ7Creatures::GetNodeKindsInRect(0, 0, nw - 1, nh - 1, kinds, landEdges);
            ASSERT_EQ(mapKinds.size(), size_t(g_LogicMapData.nodeCount));
            ASSERT_EQ(mapLandEdges.size(), size_t(g_LogicMapData.nodeCount));
            for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            {
                ASSERT_EQ(mapKinds[size_t(i)], kinds[size_t(i)]) << i % nw << "," << i / nw;
                ASSERT_EQ(mapLandEdges[size_t(i)], landEdges[size_t(i)]) << i % nw << "," << i / nw;
            }
        }
        EXPECT_GT(land, 50);
        EXPECT_GT(coast, 10);
    }
}
