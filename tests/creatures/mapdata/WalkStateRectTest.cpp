// The values a rectangle's update keeps in the nodes' walk state must equal the node-by-node
// updates over the same rectangle, whatever the nodes held before: on random terrain of odd sizes,
// with random rectangles that reach the map's border ring, its corners and one node beyond, and
// with stale values all over. The size classes, worked out from runs along the ring sides, equal
// the ring walks node by node in row order with the chains down-right beyond the rectangle (also
// on open land, where they reach the largest class, and in rows of either side of sixteen and
// thirty-two nodes, which are worked sixteen at a time); the walking costs, read from a table of the
// cells under the rectangle, equal UpdateNodeWalkingCost with roads, regions made up here and
// there and triangles whose pattern has no data.
#include "CreatureFixture.h"
#include "RandomTerrain.h"

#include "creatures/mapdata/NodePassability.h"
#include "creatures/search/NodeGrid.h"

#include <vector>

using namespace CreatureTest;

namespace
{

// The rectangle's update as it was before the runs: UpdateNodeSizeClass (which walks every ring)
// node by node, and from each changed node down-right until a class stays.
void ReferenceSizeClassesInRect(int x0, int y0, int x1, int y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, g_LogicMapData.nodeWidth - 1);
    y1 = std::min(y1, g_LogicMapData.nodeHeight - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const int before = NJ7Creatures::NodeSizeClass(NJ7Creatures::NodeAt(x, y));
            NJ7Creatures::UpdateNodeSizeClass(CMapPos(x, y));
            if (NJ7Creatures::NodeSizeClass(NJ7Creatures::NodeAt(x, y)) == before)
                continue;
            int qx, qy;
            if (!NJ7Creatures::StepNode(x, y, NJ7Logic::MD_DownRight, qx, qy) || (qx <= x1 && qy <= y1))
                continue;
            for (;;)
            {
                const CMapPos q(qx, qy);
                if (q.IsOnMapBorder())
                    break;
                const int old = NJ7Creatures::NodeSizeClass(NJ7Creatures::NodeAt(qx, qy));
                NJ7Creatures::UpdateNodeSizeClass(q);
                if (NJ7Creatures::NodeSizeClass(NJ7Creatures::NodeAt(qx, qy)) == old ||
                    !NJ7Creatures::StepNode(q.x, q.y, NJ7Logic::MD_DownRight, qx, qy))
                    break;
            }
        }
}

std::vector<uint8_t> WalkStates() { return NodeBytes(&SLogicMapNode::walkState); }
void SetWalkStates(const std::vector<uint8_t>& states) { SetNodeBytes(&SLogicMapNode::walkState, states); }

// The walking costs of the inclusive rectangle's nodes on the grid, node by node.
void WalkingCostsNodeByNode(int x0, int y0, int x1, int y1)
{
    for (int y = std::max(y0, 0); y <= std::min(y1, g_LogicMapData.nodeHeight - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, g_LogicMapData.nodeWidth - 1); ++x)
            NJ7Creatures::UpdateNodeWalkingCost(CMapPos(x, y));
}

// Roads and regions changed behind the updaters' back at random nodes, and made-up costs.
void ScribbleCostInputs(Grundbau::CRandom& random, int nodes)
{
    for (int k = 0; k < nodes; ++k)
    {
        SLogicMapNode& node = g_LogicMapData.nodes[Pick(random, g_LogicMapData.nodeCount)];
        node.marks = uint8_t(node.marks ^ NJ7Logic::kMarkRoad);
        node.region = uint8_t(Pick(random, g_LogicMapData.regionCount + 1));
        node.walkState = uint8_t((node.walkState & ~NJ7Logic::kNodeWalkCostMask) | ((random.Next() & 15) << 3));
    }
}

// The rectangle's update and the reference, each from the walk states before, leave the same.
template <class TReference, class TUpdate>
void ExpectSameWalkStates(const std::vector<uint8_t>& before, int x0, int y0, int x1, int y1, TReference reference,
                          TUpdate update)
{
    SetWalkStates(before);
    reference(x0, y0, x1, y1);
    const std::vector<uint8_t> expected = WalkStates();
    SetWalkStates(before);
    update(x0, y0, x1, y1);
    ASSERT_EQ(WalkStates(), expected) << "rect " << x0 << "," << y0 << " - " << x1 << "," << y1;
}

struct SRectCase
{
    int seed, cellWidth, cellHeight, fill, features;
};

class WalkStateRect : public ::testing::TestWithParam<SRectCase>
{
protected:
    const SRectCase c = GetParam();
    CCreatureWorld world{c.cellWidth, c.cellHeight, c.fill};
    Grundbau::CRandom random{uint32_t(c.seed)};
    const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;

    // The reference and the update over the inclusive rectangle, each from the walk states
    // before; the states the update left, compared node by node with the reference's.
    template <class TReference, class TUpdate>
    std::vector<uint8_t> Compare(const std::vector<uint8_t>& before, int x0, int y0, int x1, int y1,
                                 TReference reference, TUpdate update)
    {
        SetWalkStates(before);
        reference(x0, y0, x1, y1);
        const std::vector<uint8_t> expected = WalkStates();
        SetWalkStates(before);
        update(x0, y0, x1, y1);
        const std::vector<uint8_t> actual = WalkStates();
        for (size_t i = 0; i < expected.size(); ++i)
            if (actual[i] != expected[i])
            {
                ADD_FAILURE() << "node " << i % size_t(nw) << "," << i / size_t(nw) << " rect " << x0 << "," << y0
                              << " - " << x1 << "," << y1 << ": " << int(actual[i]) << " for " << int(expected[i]);
                break;
            }
        return actual;
    }
};

TEST_P(WalkStateRect, SizeClassRunsEqualRingWalks)
{
    int changed = 0, largest = 0;
    for (int round = 0; round < 10; ++round)
    {
        PaintRandomTerrain(random, world, c.features);
        // Classes from before the terrain changed, or made up, so that the updates change them;
        // and walk bits and regions made up here and there, so that every test of a ring counts.
        if (round % 3 == 1)
            for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
            {
                uint8_t& state = g_LogicMapData.nodes[i].walkState;
                state = uint8_t((state & ~NJ7Logic::kNodeClearanceMask) | (random.Next() & 7));
            }
        if (round % 3 == 2)
            for (int k = 0; k < g_LogicMapData.nodeCount / 50; ++k)
            {
                SLogicMapNode& node = g_LogicMapData.nodes[Pick(random, g_LogicMapData.nodeCount)];
                node.walkDirections = uint8_t(random.Next() & 63);
                node.region = uint8_t(Pick(random, 4));
            }
        const std::vector<uint8_t> before = WalkStates();
        for (int r = 0; r < 8; ++r)
        {
            // Corners of the rectangle from one node outside the grid to one beyond it; every
            // other one small, as a brush's change is.
            const int ax = Pick(random, nw + 2) - 1, ay = Pick(random, nh + 2) - 1;
            const int span = (r & 1) ? 1 + Pick(random, 12) : nw + nh;
            const int bx = std::clamp(ax + Pick(random, 2 * span + 1) - span, -1, nw);
            const int by = std::clamp(ay + Pick(random, 2 * span + 1) - span, -1, nh);
            const int x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
            const std::vector<uint8_t> actual =
                Compare(before, x0, y0, x1, y1, ReferenceSizeClassesInRect, NJ7Creatures::UpdateSizeClassesInRect);
            for (size_t i = 0; i < actual.size(); ++i)
            {
                changed += actual[i] != before[i];
                largest += (actual[i] & NJ7Logic::kNodeClearanceMask) == NJ7Creatures::kMaxSizeClass;
            }
            ASSERT_FALSE(HasFailure()) << "round " << round;
        }
    }
    // The updates changed classes, and open land reached the largest class.
    EXPECT_GT(changed, 100);
    if (c.fill == kMeadow)
    {
        EXPECT_GT(largest, 1000);
    }
}

// Rectangles whose near edge lies on either side of the distance at which a node's largest ring
// still fits in the window the runs are kept for (the largest class and one node from the grid's
// edge): nodes on both sides of that distance, from the runs and from the ring walks, equal the
// walks, and so do rectangles one and two nodes wide.
TEST(SizeClassRectEdges, RectanglesAroundTheWindowEdge)
{
    CCreatureWorld world(27, 25, kMeadow);
    Grundbau::CRandom random(41);
    PaintRandomTerrain(random, world, 4);
    const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
    const int fit = NJ7Creatures::kMaxSizeClass + 1;
    const std::vector<uint8_t> before = WalkStates();
    for (int edge : {fit - 2, fit - 1, fit, fit + 1, fit + 2})
        for (int size : {0, 1, 5, 14})
        {
            // From the top left, and mirrored from the bottom right.
            const int rects[2][4] = {{edge, edge, edge + size, edge + size},
                                     {nw - 1 - edge - size, nh - 1 - edge - size, nw - 1 - edge, nh - 1 - edge}};
            for (const auto& r : rects)
            {
                SetWalkStates(before);
                ReferenceSizeClassesInRect(r[0], r[1], r[2], r[3]);
                const std::vector<uint8_t> expected = WalkStates();
                SetWalkStates(before);
                NJ7Creatures::UpdateSizeClassesInRect(r[0], r[1], r[2], r[3]);
                ASSERT_EQ(WalkStates(), expected) << "rect " << r[0] << "," << r[1] << " - " << r[2] << "," << r[3];
            }
        }
}

// A clear ring of each radius in the middle of open land and at the grid's edge, closed by one
// blocked node on it, on either side of the largest class: the rectangle's classes equal the walks.
TEST(SizeClassRectEdges, BlockedNodeAtEachRadius)
{
    CCreatureWorld world(23, 23, kMeadow);
    const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
    for (const CMapPos& centre : {CMapPos(nw / 2, nh / 2), CMapPos(12, 12), CMapPos(nw - 13, nh - 12)})
        for (int radius = 1; radius <= NJ7Creatures::kMaxSizeClass + 1; ++radius)
            for (int corner = 0; corner < 6; ++corner)
            {
                CMapPos blocked = centre;
                for (int i = 0; i < radius; ++i)
                    blocked.Step(corner);
                uint8_t& state = NJ7Creatures::NodeAt(blocked.x, blocked.y).walkState;
                state |= NJ7Logic::kNodeBlocked;
                const std::vector<uint8_t> before = WalkStates();
                ReferenceSizeClassesInRect(0, 0, nw - 1, nh - 1);
                const std::vector<uint8_t> expected = WalkStates();
                SetWalkStates(before);
                NJ7Creatures::UpdateSizeClassesInRect(0, 0, nw - 1, nh - 1);
                ASSERT_EQ(WalkStates(), expected) << centre.x << "," << centre.y << " radius " << radius;
                // In the middle the blocked node alone bounds the class.
                const int own = NJ7Creatures::NodeSizeClass(NJ7Creatures::NodeAt(centre.x, centre.y));
                if (centre.x == nw / 2)
                {
                    EXPECT_EQ(own, std::min(radius - 1, NJ7Creatures::kMaxSizeClass)) << radius;
                }
                state &= uint8_t(~NJ7Logic::kNodeBlocked);
            }
}

// Rows whose nodes with every ring in the window number on either side of one and two times
// sixteen, the nodes a row's rings and runs are worked out for at once, starting on either side of
// the first column whose rings fit: with rings broken by made-up walk bits, regions and blocked
// nodes, sparsely (classes reach high) and densely, and from stale classes that set the floors
// differently, the classes equal the walks.
TEST(SizeClassRectEdges, RowsAroundSixteenNodes)
{
    CCreatureWorld world(32, 14, kMeadow);
    Grundbau::CRandom random(43);
    const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
    const int fit = NJ7Creatures::kMaxSizeClass + 1;
    int broken = 0;
    for (int density : {200, 12})
    {
        world.Fill(kMeadow);
        for (int k = 0; k < g_LogicMapData.nodeCount / density; ++k)
        {
            SLogicMapNode& node = g_LogicMapData.nodes[Pick(random, g_LogicMapData.nodeCount)];
            switch (k % 3)
            {
            case 0:
                node.walkDirections = uint8_t(node.walkDirections & ~(1u << Pick(random, 6)));
                break;
            case 1:
                node.region = uint8_t(1 + Pick(random, 3));
                break;
            default:
                node.walkState |= NJ7Logic::kNodeBlocked;
                break;
            }
        }
        for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            uint8_t& state = g_LogicMapData.nodes[i].walkState;
            state = uint8_t((state & ~NJ7Logic::kNodeClearanceMask) | (random.Next() & 7));
        }
        const std::vector<uint8_t> before = WalkStates();
        for (int x0 : {fit - 1, fit, fit + 5})
            for (int width : {1, 2, 15, 16, 17, 31, 32, 33})
            {
                const int x1 = x0 + width - 1, y0 = fit, y1 = fit + 3;
                ASSERT_LE(x1 + fit, nw - 1);
                ASSERT_LE(y1 + fit, nh - 1);
                ASSERT_NO_FATAL_FAILURE(ExpectSameWalkStates(before, x0, y0, x1, y1, ReferenceSizeClassesInRect,
                                                             NJ7Creatures::UpdateSizeClassesInRect))
                    << "density " << density;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        broken += NJ7Creatures::NodeSizeClass(NJ7Creatures::NodeAt(x, y)) < NJ7Creatures::kMaxSizeClass;
            }
    }
    // Rings were broken in the rows, not only at the largest class.
    EXPECT_GT(broken, 200);
}

TEST_P(WalkStateRect, WalkingCostTableEqualsNodeByNode)
{
    int changed = 0;
    for (int round = 0; round < 8; ++round)
    {
        PaintRandomTerrain(random, world, c.features);
        // Patterns, roads and regions changed behind the updaters' back, and made-up costs.
        SetStaleTriangles(random, 10, kRock);
        ScribbleCostInputs(random, g_LogicMapData.nodeCount / 40);
        const std::vector<uint8_t> before = WalkStates();
        for (int r = 0; r < 6; ++r)
        {
            const int ax = Pick(random, nw + 2) - 1, ay = Pick(random, nh + 2) - 1;
            const int bx = Pick(random, nw + 2) - 1, by = Pick(random, nh + 2) - 1;
            const int x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
            const std::vector<uint8_t> actual =
                Compare(before, x0, y0, x1, y1, WalkingCostsNodeByNode, NJ7Creatures::UpdateWalkingCostsInRect);
            for (size_t i = 0; i < actual.size(); ++i)
                changed += actual[i] != before[i];
            ASSERT_FALSE(HasFailure()) << "round " << round;
        }
    }
    EXPECT_GT(changed, 100);
}

// Rows on either side of one and two times the 32 nodes whose triangles are summed at once, from
// even and odd columns over the four places of a row among the cells, at the grid's edges and
// one node beyond: on land, water and coasts with roads, nodes of no region and land regions'
// nodes without land around them, with the rock's resistance on either side of the range of a
// byte, where the sums are kept in sixteen bits, and of the field of costs, they equal the
// updates node by node.
TEST(WalkingCostRowEdges, RowsAroundThirtyTwoNodes)
{
    CCreatureWorld world(36, 10, kMeadow);
    Grundbau::CRandom random(71);
    PaintRandomTerrain(random, world, 12);
    // Rock beside a lake, and strips of the two across the rows: water regions' nodes on the
    // coast sum dear rock.
    CCreatureWorld::PaintRect(14, 2, 24, 7, kRock);
    CCreatureWorld::PaintRect(20, 3, 30, 6, kWater);
    for (int x = 2; x < 34; x += 3)
        CCreatureWorld::PaintRect(x, 4, x, 5, x % 2 ? kRock : kDeepWater);
    SetStaleTriangles(random, 10, kWater);
    ScribbleCostInputs(random, g_LogicMapData.nodeCount / 8);
    const std::vector<uint8_t> before = WalkStates();
    const int nw = g_LogicMapData.nodeWidth;
    for (int resistance : {-1, 0, NJ7Creatures::kMaxWalkingCost, NJ7Creatures::kMaxWalkingCost + 1, 255, 256})
    {
        NJ7Logic::g_pTrianglePatternTypes[kRock].moveResistance = resistance;
        for (int width : {1, 2, 31, 32, 33, 63, 64, 65})
            for (int x0 : {-1, 0, 1, 6, 7, nw - width, nw - width + 1})
                ASSERT_NO_FATAL_FAILURE(ExpectSameWalkStates(before, x0, 3, x0 + width - 1, 7, WalkingCostsNodeByNode,
                                                             NJ7Creatures::UpdateWalkingCostsInRect))
                    << "resistance " << resistance;
    }
}

INSTANTIATE_TEST_SUITE_P(RandomMaps, WalkStateRect,
                         ::testing::Values(SRectCase{31, 25, 23, kMeadow, 3}, SRectCase{32, 31, 21, kWater, 8},
                                           SRectCase{33, 41, 9, kMeadow, 6}, SRectCase{34, 9, 33, kMeadow, 10},
                                           SRectCase{35, 27, 27, kMeadow, 0}));

} // namespace
