// The walk bits of a rectangle worked out edge by edge must equal the node-by-node update in row
// order over the same rectangle, whatever the bits held before: on random terrain, with random
// rectangles that reach the map's border ring and its corners, with stale bits all over and
// triangles whose pattern has no data.
#include "CreatureFixture.h"
#include "RandomTerrain.h"

#include "creatures/mapdata/NodePassability.h"

#include <algorithm>
#include <vector>

using namespace CreatureTest;

namespace
{

std::vector<uint8_t> WalkBits() { return NodeBytes(&SLogicMapNode::walkDirections); }
void SetWalkBits(const std::vector<uint8_t>& bits) { SetNodeBytes(&SLogicMapNode::walkDirections, bits); }

// The rectangle's update from the bits before equals the node-by-node update in row order of the
// rectangle's nodes on the grid.
void ExpectRectEqualsNodeByNode(const std::vector<uint8_t>& before, int x0, int y0, int x1, int y1)
{
    SetWalkBits(before);
    for (int y = std::max(y0, 0); y <= std::min(y1, g_LogicMapData.nodeHeight - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, g_LogicMapData.nodeWidth - 1); ++x)
            NJ7Creatures::UpdateNodeWalkBits(CMapPos(x, y));
    const std::vector<uint8_t> expected = WalkBits();
    SetWalkBits(before);
    NJ7Creatures::UpdateWalkBitsInRect(x0, y0, x1, y1);
    ASSERT_EQ(WalkBits(), expected) << "rect " << x0 << "," << y0 << " - " << x1 << "," << y1;
}

struct SRectCase
{
    int seed, cellWidth, cellHeight, fill;
};

class WalkBitsRect : public ::testing::TestWithParam<SRectCase>
{
};

TEST_P(WalkBitsRect, EdgeByEdgeEqualsNodeByNode)
{
    const SRectCase c = GetParam();
    CCreatureWorld world(c.cellWidth, c.cellHeight, c.fill);
    Grundbau::CRandom random(uint32_t(c.seed));
    const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
    for (int round = 0; round < 12; ++round)
    {
        PaintRandomTerrain(random, world, 6);
        // Patterns changed behind the updaters' back, so that the bits are stale somewhere.
        SetStaleTriangles(random, 8, kMeadow);
        if (round % 3 == 0)
            for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
                g_LogicMapData.nodes[i].walkDirections = uint8_t(random.Next() & 63);
        const std::vector<uint8_t> before = WalkBits();
        for (int r = 0; r < 6; ++r)
        {
            // Corners of the rectangle from one node outside the grid to one beyond it.
            const int ax = Pick(random, nw + 2) - 1;
            const int ay = Pick(random, nh + 2) - 1;
            const int bx = Pick(random, nw + 2) - 1;
            const int by = Pick(random, nh + 2) - 1;
            const int x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
            SetWalkBits(before);
            for (int y = std::max(y0, 0); y <= std::min(y1, nh - 1); ++y)
                for (int x = std::max(x0, 0); x <= std::min(x1, nw - 1); ++x)
                    NJ7Creatures::UpdateNodeWalkBits(CMapPos(x, y));
            const std::vector<uint8_t> expected = WalkBits();
            SetWalkBits(before);
            NJ7Creatures::UpdateWalkBitsInRect(x0, y0, x1, y1);
            const std::vector<uint8_t> actual = WalkBits();
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(int(actual[i]), int(expected[i]))
                    << "node " << i % size_t(nw) << "," << i / size_t(nw) << " rect " << x0 << "," << y0 << " - " << x1
                    << "," << y1 << " round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RandomMaps, WalkBitsRect,
                         ::testing::Values(SRectCase{11, 24, 24, kMeadow}, SRectCase{12, 24, 24, kWater},
                                           SRectCase{13, 40, 9, kWater}, SRectCase{14, 9, 30, kMeadow},
                                           // Maps of one and two inner cells across: the border
                                           // ring takes all but a few nodes.
                                           SRectCase{15, 5, 7, kMeadow}, SRectCase{16, 6, 5, kWater}));

// Rectangles whose edges lie around the border ring (on it, one node inside it and further in)
// and that are one to four nodes wide: nodes next to the rectangle's edges and to the ring, whose
// right and lower edges the rectangle's own update decides, and those further in, which leave them
// to their neighbours, equal the node-by-node update.
TEST(WalkBitsRectEdges, RectanglesAroundTheBorderRing)
{
    CCreatureWorld world(20, 18, kMeadow);
    Grundbau::CRandom random(9);
    PaintRandomTerrain(random, world, 8);
    const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
    for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkDirections = uint8_t(random.Next() & 63);
    const std::vector<uint8_t> before = WalkBits();
    for (int edge = 2; edge <= 7; ++edge)
        for (int size = 0; size <= 3; ++size)
        {
            const int rects[3][4] = {{edge, edge, edge + size, edge + size},
                                     {nw - 1 - edge - size, nh - 1 - edge - size, nw - 1 - edge, nh - 1 - edge},
                                     {edge, edge, nw - 1 - edge, edge + size}};
            for (const auto& r : rects)
                ASSERT_NO_FATAL_FAILURE(ExpectRectEqualsNodeByNode(before, r[0], r[1], r[2], r[3]));
        }
}

// Rows whose nodes that decide their earlier edges without further tests (all but the first and
// last of a row inside the border ring and above the last row) number on either side of one and
// two times the 32 worked out at once, from even and odd columns, over the four places of a row
// among the cells, and reaching into the border ring on either side: on land, water and coasts,
// where an edge between two water triangles is open only if both its ends lie in water, with
// stale bits and triangles whose pattern has no data, they equal the node-by-node update.
TEST(WalkBitsRectEdges, RowsAroundThirtyTwoNodes)
{
    CCreatureWorld world(40, 12, kWater);
    Grundbau::CRandom random(10);
    PaintRandomTerrain(random, world, 14);
    SetStaleTriangles(random, 10, kMeadow);
    const int nw = g_LogicMapData.nodeWidth;
    for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkDirections = uint8_t(random.Next() & 63);
    const std::vector<uint8_t> before = WalkBits();
    int open = 0;
    for (int y0 : {3, 8, 14})
        for (int x0 : {4, 5, 10})
            for (int deep : {1, 31, 32, 33, 63, 64, 65})
                ASSERT_NO_FATAL_FAILURE(ExpectRectEqualsNodeByNode(before, x0, y0, x0 + deep + 1, y0 + 4));
    // From the ring's edge and one node beyond the grid, and to them.
    for (int width : {34, 35, 66, 67})
        for (int x0 : {-1, 0, 1, 2, nw - width - 1, nw - width, nw - width + 1})
            ASSERT_NO_FATAL_FAILURE(ExpectRectEqualsNodeByNode(before, x0, 5, x0 + width - 1, 9));
    for (uint8_t bits : WalkBits())
        open += bits != 0;
    EXPECT_GT(open, 100);
}

TEST(WalkBitsRectEdges, SingleNodeAndEmptyRectangles)
{
    CCreatureWorld world(16, 16, kMeadow);
    Grundbau::CRandom random(5);
    PaintRandomTerrain(random, world, 10);
    for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkDirections = uint8_t((i * 7) & 63);
    const std::vector<uint8_t> before = WalkBits();
    // An empty rectangle (x1 < x0) and one wholly off the grid change nothing.
    NJ7Creatures::UpdateWalkBitsInRect(5, 5, 4, 9);
    NJ7Creatures::UpdateWalkBitsInRect(-9, -9, -2, -2);
    EXPECT_EQ(WalkBits(), before);
    // One node, inside and on the border ring.
    for (const CMapPos& p : {CMapPos(10, 11), CMapPos(0, 7), CMapPos(1, 1)})
    {
        SetWalkBits(before);
        NJ7Creatures::UpdateNodeWalkBits(p);
        const std::vector<uint8_t> expected = WalkBits();
        SetWalkBits(before);
        NJ7Creatures::UpdateWalkBitsInRect(p.x, p.y, p.x, p.y);
        EXPECT_EQ(WalkBits(), expected) << p.x << "," << p.y;
    }
}

} // namespace
