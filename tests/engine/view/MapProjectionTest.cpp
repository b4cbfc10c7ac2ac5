/*
 * Checks the conversions between map nodes, map pixels and view pixels, and the limits of
 * scrolling, against worked values and brute-force searches. Node heights come from a global table
 * that the projection reads through a function pointer. Tests that use the grid call UseMap before
 * they build the projection, because the metrics include the map's size in pixels. Random inputs
 * use fixed seeds, so a failure repeats.
 */
#include "engine/view/MapProjection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

using namespace NJ7Engine;
using Grundbau::CPoint;
using NJ7Logic::CMapPos;
using NJ7Logic::CMapRect;
using NJ7Logic::g_MapGridSizes;

namespace
{
// Global because FakeHeight is passed as a plain function and can carry no state. It holds one
// height per node, row after row.
std::vector<int> g_heights;

int FakeHeight(const CMapPos& node)
{
    // The index is not checked, so the projection has to ask for nodes on the grid only. On a grid
    // 40 nodes wide, node (4, 6) is entry 6 * 40 + 4 = 244.
    return g_heights[size_t(node.y) * size_t(g_MapGridSizes.nodeWidth) + size_t(node.x)];
}

// A node grid of the given cells with heights from a table, restored afterwards.
class MapProjectionTest : public ::testing::Test
{
protected:
    // The grid sizes are global. TearDown also runs after a failed ASSERT, so the next test gets
    // them back unchanged.
    void SetUp() override { m_saved = g_MapGridSizes; }
    void TearDown() override { g_MapGridSizes = m_saved; }

    void UseMap(int cellWidth, int cellHeight, int maxHeight, uint32_t seed)
    {
        NJ7Logic::SetMapGridSizes(cellWidth, cellHeight);
        // A cell is two nodes wide and two high: 20 x 10 cells make 40 x 20 nodes, or 800 entries.
        // With maxHeight 0 they stay flat; otherwise heights run from 0 to maxHeight inclusive.
        g_heights.assign(size_t(4 * cellWidth * cellHeight), 0);
        std::mt19937 random(seed);
        if (maxHeight > 0)
            for (int& h : g_heights)
                h = int(random() % uint32_t(maxHeight + 1));
    }

    NJ7Logic::SMapGridSizes m_saved;
};

int64_t Squared(CPoint a, CPoint b)
{
    // Widened before subtracting, so that neither the differences nor the squares overflow an int.
    int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}
} // namespace

TEST_F(MapProjectionTest, MetricsInFixedPointAndPixels)
{
    UseMap(20, 10, 0, 1);
    CMapProjection projection(&FakeHeight);
    const SViewMetrics& m = projection.GetMetrics();
    // Fixed-point values are pixels times 256: 19 * 256 = 4864 and 34 * 256 = 8704. Fractions are
    // cut off, so a height unit of 1.2 gives 307 and half a row of 9.5 pixels gives 9. The map is
    // 20 * 68 = 1360 by 10 * 38 = 380 pixels.
    const int expected[][2] = {
        {m.rowHeightFixed, 4864},       {m.nodeSpacingFixed, 8704},   {m.heightUnitFixed, 307},
        {m.halfNodeSpacingFixed, 4352}, {m.halfRowHeightFixed, 2432}, {m.rowHeightPixels, 19},
        {m.nodeSpacingPixels, 34},      {m.heightUnitPixels, 1},      {m.halfNodeSpacingPixels, 17},
        {m.halfRowHeightPixels, 9},     {m.cellHeightFixed, 9728},    {m.cellWidthFixed, 17408},
        {m.cellHeightUnitFixed, 307},   {m.halfCellWidthFixed, 8704}, {m.halfCellHeightFixed, 4864},
        {m.cellHeightPixels, 38},       {m.cellWidthPixels, 68},      {m.cellHeightUnitPixels, 1},
        {m.halfCellWidthPixels, 34},    {m.halfCellHeightPixels, 19}, {m.mapWidthPixels, 1360},
        {m.mapHeightPixels, 380},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(expected[i][0], expected[i][1]) << "field " << i;

    // Values that are too small are raised to lower limits: 1 for the row height, 2 for the node
    // spacing and 0 for the height unit.
    projection.SetMetrics(0.5f, 1.0f, -3.0f);
    EXPECT_EQ(projection.GetMetrics().rowHeight, 1.0f);
    EXPECT_EQ(projection.GetMetrics().nodeSpacing, 2.0f);
    EXPECT_EQ(projection.GetMetrics().heightUnit, 0.0f);
}

TEST_F(MapProjectionTest, NodesToMapPixels)
{
    UseMap(20, 10, 0, 1);
    CMapProjection projection(&FakeHeight);
    struct SCase
    {
        int x, y, height;
        bool clamp;
        int px, py;
    };
    // Even rows start at 17 and odd rows at 34, half a spacing further right. Node (4, 6) lies at
    // 17 + 4 * 34 = 153 and 6 * 19 = 114; height 100 lifts it by 120 to -6, which clamping turns
    // into 0. Nodes off the grid count as the nearest one on it, so (100, 100) becomes (39, 19).
    const SCase cases[] = {
        {0, 0, 0, false, 17, 0},   {0, 1, 0, false, 34, 19},        {1, 0, 0, false, 51, 0},
        {3, 3, 0, false, 136, 57}, {4, 6, 100, false, 153, -6},     {4, 6, 100, true, 153, 0},
        {-5, 2, 0, false, 17, 38}, {100, 100, 0, false, 1360, 361}, {100, 100, 0, true, 1359, 361},
    };
    for (const SCase& c : cases)
    {
        std::fill(g_heights.begin(), g_heights.end(), 0);
        CMapPos node(c.x, c.y);
        // The height is stored at the clamped node, because that is the one the projection looks
        // up for a position off the grid.
        node.Clamp();
        g_heights[size_t(node.y) * 40 + size_t(node.x)] = c.height;
        CPoint p = projection.NodeToMapPixel(CMapPos(c.x, c.y), c.clamp);
        EXPECT_EQ(p.x, c.px) << c.x << ", " << c.y;
        EXPECT_EQ(p.y, c.py) << c.x << ", " << c.y;
    }
    // Cutting off 100 * 307 / 256 = 119.9 would give 119, so the result has to be rounded.
    EXPECT_EQ(projection.HeightToPixels(100), 120);
}

// On a flat map the search finds a node as near as any; on a hilly one a node's own pixel finds
// a node on that pixel; points far off the map neither overflow nor find anything.
TEST_F(MapProjectionTest, FindsTheNearestNode)
{
    std::mt19937 random(5);
    for (int maxHeight : {0, 200})
    {
        UseMap(12, 9, maxHeight, 11);
        CMapProjection projection(&FakeHeight);
        const SViewMetrics& m = projection.GetMetrics();
        for (int trial = 0; trial < 400; ++trial)
        {
            CPoint p;
            if (maxHeight == 0)
                p = CPoint(int(random() % uint32_t(m.mapWidthPixels)), int(random() % uint32_t(m.mapHeightPixels)));
            else
                p = projection.NodeToMapPixel(CMapPos(int(random() % 24), int(random() % 18)), true);
            CMapPos found;
            ASSERT_TRUE(projection.FindNearestNode(p, found));
            int64_t best = INT64_MAX;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 24; ++x)
                    best = std::min(best, Squared(projection.NodeToMapPixel(CMapPos(x, y), true), p));
            // Distances are compared rather than nodes, since several nodes can be equally near.
            // On the hilly map the point is some node's own pixel, so the best distance is 0.
            ASSERT_EQ(Squared(projection.NodeToMapPixel(found, true), p), best) << p.x << ", " << p.y;
        }
        CMapPos node;
        // A point a little below the map still finds a node, in one of the last three of the 18
        // rows.
        EXPECT_TRUE(projection.FindNearestNode(CPoint(200, m.mapHeightPixels + 40), node));
        EXPECT_GE(node.y, 15);
        EXPECT_FALSE(projection.FindNearestNode(CPoint(INT_MAX - 5, INT_MIN + 5), node));
        EXPECT_FALSE(projection.FindNearestNode(CPoint(1000000, 1000000), node));
    }
}

TEST_F(MapProjectionTest, PixelRectangleToNodes)
{
    UseMap(20, 10, 0, 1);
    CMapProjection projection(&FakeHeight);
    // On the map: the nodes of the plain formula, clipped to the grid.
    std::mt19937 random(3);
    for (int trial = 0; trial < 2000; ++trial)
    {
        int x = int(random() % 3000), y = int(random() % 1000), w = int(random() % 800), h = int(random() % 600);
        // The row is y / 19, and an odd row adds 17 to x before dividing by 34. For (100, 20) the
        // row is 1 and the column 117 / 34 = 3. The masks change nothing at these sizes.
        int64_t ny = (int64_t(y & 0xFFFFFF) * 256) / 4864;
        int64_t nx = (((ny & 1) * 17 + (x & 0xFFFFFF)) * 256) / 8704;
        CMapRect expected;
        expected.SetClipped(int(nx), int(ny), w / 34, h / 19);
        ASSERT_EQ(projection.PixelRectToNodeRect(x, y, w, h), expected) << x << ", " << y;
    }
    // Left of and above the map the nodes before the first count, and nothing overflows.
    struct SCase
    {
        int x, y, w, h;
        CMapRect rect;
    };
    // Negative positions round down. For (-100, -200) the row is -11, which is odd, and the column
    // is -83 / 34, giving -3. The view spans 18 columns and 25 rows, of which 15 and 14 remain
    // after clipping at 0. A view wholly to the left keeps a negative width: 18 - 148 = -130.
    const SCase cases[] = {
        {-100, -200, 640, 480, CMapRect(0, 0, 15, 14)}, {-34, -19, 68, 38, CMapRect(0, 0, 1, 1)},
        {-1, 0, 340, 190, CMapRect(0, 0, 9, 10)},       {INT_MIN, INT_MIN, 640, 480, CMapRect()},
        {-5000, 0, 640, 480, CMapRect(0, 0, -130, 20)},
    };
    for (const SCase& c : cases)
    {
        CMapRect r = projection.PixelRectToNodeRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(r.x, c.rect.x) << c.x << ", " << c.y;
        EXPECT_EQ(r.y, c.rect.y) << c.x << ", " << c.y;
        if (c.x != INT_MIN)
        {
            EXPECT_EQ(r.width, c.rect.width) << c.x << ", " << c.y;
            EXPECT_EQ(r.height, c.rect.height) << c.x << ", " << c.y;
        }
        else
            EXPECT_TRUE(r.width <= 0 && r.height <= 0);
    }
}

// Every node whose picture lies in the view, however high it stands, is in the visible rectangle,
// for views anywhere, also left of and above the map.
TEST_F(MapProjectionTest, VisibleNodesCoverTheView)
{
    // Height 250 lifts a node by 300 pixels, so nodes some 16 rows below the view's lower edge can
    // still appear in it.
    UseMap(30, 25, 250, 8);
    CMapProjection projection(&FakeHeight);
    std::mt19937 random(21);
    for (int trial = 0; trial < 300; ++trial)
    {
        const int ox = int(random() % 2400) - 400, oy = int(random() % 1400) - 400;
        const int w = 100 + int(random() % 500), h = 80 + int(random() % 400);
        SVisibleNodes visible = ComputeVisibleNodes(projection, ox, oy, w, h);
        const CMapRect& r = visible.rect;
        for (int y = 0; y < g_MapGridSizes.nodeHeight; ++y)
            for (int x = 0; x < g_MapGridSizes.nodeWidth; ++x)
            {
                // Left unclamped, as clamping would pull nodes raised above the map's top onto its
                // edge and count them as seen.
                CPoint p = projection.NodeToMapPixel(CMapPos(x, y), false);
                if (p.x < ox || p.x >= ox + w || p.y < oy || p.y >= oy + h)
                    continue;
                ASSERT_TRUE(x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
                    << "node " << x << ", " << y << " view " << ox << ", " << oy << " " << w << " x " << h;
            }
        EXPECT_EQ(visible.x0, std::max<int>(r.x, 0));
        // x1 is inclusive and may be the column just right of the rectangle, but never beyond the
        // grid.
        EXPECT_EQ(visible.x1, std::min(r.x + r.width, g_MapGridSizes.nodeWidth - 1));
        // The pixel of the rectangle's corner relative to the view, without the half spacing of
        // even rows: column 3 with ox = 50 gives 102 - 50 = 52.
        EXPECT_EQ(visible.firstNodeX, ((r.x * 8704 + 127) >> 8) - ox);
        EXPECT_EQ(visible.firstNodeY, ((r.y * 4864 + 127) >> 8) - oy);
    }
}

TEST_F(MapProjectionTest, ViewPixelsAndZoom)
{
    std::mt19937 random(4);
    for (int zoom : {-2, -1, 0, 1, 2})
    {
        SViewPlacement view{-130, 75, 640, 480, zoom};
        for (int trial = 0; trial < 200; ++trial)
        {
            CPoint p(int(random() % 2000) - 1000, int(random() % 2000) - 1000);
            // Only one direction is exact for each sign of zoom. Shrinking puts several map pixels
            // on one screen pixel, so there the trip has to start from the screen.
            CPoint back = zoom >= 0 ? view.ScreenToMapPixel(view.MapPixelToView(p, true), true)
                                    : view.MapPixelToView(view.ScreenToMapPixel(p, true), true);
            ASSERT_EQ(back.x, p.x) << zoom;
            ASSERT_EQ(back.y, p.y) << zoom;
            CPoint plain = view.MapPixelToView(p, false);
            ASSERT_EQ(plain.x, p.x + 130);
            ASSERT_EQ(plain.y, p.y - 75);
        }
    }
    SViewPlacement magnified{0, 0, 640, 480, 1};
    // Zoom 1 doubles distances from the view's centre (320, 240): 330 is 10 to the right of it and
    // lands at 340.
    CPoint centre = magnified.MapPixelToView(CPoint(320, 240), true),
           corner = magnified.MapPixelToView(CPoint(330, 250), true);
    EXPECT_EQ(centre.x, 320);
    EXPECT_EQ(corner.x, 340);
    EXPECT_EQ(corner.y, 260);
}

TEST_F(MapProjectionTest, ScrollLimits)
{
    UseMap(100, 100, 0, 1);
    CMapProjection projection(&FakeHeight);
    const SViewMetrics& m = projection.GetMetrics();
    // The size is given in nodes: 200 * 34 = 6800 and 200 * 19 = 3800 pixels. The view may pass
    // the map by 100 pixels, or by 200 at the top.
    CPoint p = LimitScrollPosition(m, 200, 200, 640, 480, -500, -500);
    EXPECT_EQ(p.x, -100);
    EXPECT_EQ(p.y, -200);
    p = LimitScrollPosition(m, 200, 200, 640, 480, 100000, 100000);
    EXPECT_EQ(p.x, 6800 - 640 + 100);
    EXPECT_EQ(p.y, 3800 - 480 + 100);
    // A view larger than the map ends at the upper limits.
    p = LimitScrollPosition(m, 10, 10, 640, 480, -500, -500);
    // The upper limit, -200, is below the lower one, -100, and wins. Vertically it is 190 - 480 +
    // 100 = -190, above -200, so the lower limit holds.
    EXPECT_EQ(p.x, 340 - 640 + 100);
    EXPECT_EQ(p.y, -200);
}
