/*
 * Checks the arithmetic of map positions: steps, wrapping, distances, angles, turns, offsets, and
 * the conversion between the node grid and the cell grid, which has half as many places along each
 * side. Most tests run a table of inputs and expected results, or compare a method with a simpler
 * rule over a whole range. Odd node rows lie half a place to the right of even ones, which is why
 * many cases come in pairs, one for each kind of row. Tests that wrap, clip or look for the border
 * depend on the global g_MapGridSizes and set it through CGridSizes first.
 */
#include "logic/map/MapPos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace NJ7Logic;

namespace
{
// Sets the global grid sizes for one test and clears them again.
class CGridSizes
{
public:
    // Takes sizes in cells; 20 x 20 cells give a grid of 40 x 40 nodes.
    CGridSizes(int cellWidth, int cellHeight) { SetMapGridSizes(cellWidth, cellHeight); }
    // Goes back to the default sizes and not to the ones set before, so two objects of this class
    // must not be nested.
    ~CGridSizes() { g_MapGridSizes = SMapGridSizes(); }
};

// A start node, the direction stepped, and the node expected after it.
struct SStepCase
{
    int x, y, direction, ex, ey;
};
} // namespace

TEST(MapPos, StepsFromOddAndEvenRows)
{
    // Directions 0 to 5 run clockwise from right: right, down-right, down-left, left, up-left,
    // up-right. 6 and 7 go two rows straight up and down. A diagonal step to the right raises x
    // only from an odd row, and one to the left lowers x only from an even row.
    const SStepCase cases[] = {
        {4, 3, 1, 5, 4}, {4, 2, 1, 4, 3}, {4, 3, 2, 4, 4}, {4, 2, 2, 3, 3}, {4, 3, 4, 4, 2},
        {4, 2, 4, 3, 1}, {4, 3, 5, 5, 2}, {4, 2, 5, 4, 1}, {4, 3, 0, 5, 3}, {4, 3, 3, 3, 3},
        {4, 3, 6, 4, 1}, {4, 3, 7, 4, 5}, {4, 3, 8, 4, 3}, // unknown direction: no move
    };
    for (const SStepCase& c : cases)
    {
        CMapPos pos(c.x, c.y);
        pos.Step(c.direction);
        EXPECT_EQ(pos, CMapPos(c.ex, c.ey)) << c.x << "," << c.y << " dir " << c.direction;
    }
    CMapPos pos(4, 2);
    pos.StepTimes(1, 2); // (4,3) then (5,4)
    EXPECT_EQ(pos, CMapPos(5, 4));
}

TEST(MapPos, EverySixWayStepIsUndoneByTheOppositeOne)
{
    for (int y = 0; y < 4; ++y)
        for (int d = 0; d < 8; ++d)
        {
            CMapPos pos(10, y + 10);
            pos.Step(d);
            pos.Step(GetOppositeDirection(d));
            EXPECT_EQ(pos, CMapPos(10, y + 10)) << "dir " << d;
            CMapPos step(10, y + 10);
            step.Step(d);
            // Directions 6 and 7 cross two rows and so cover a distance of 2; only the six
            // neighbour directions are one step long.
            if (d < 6)
            {
                EXPECT_EQ(GetMapDistance(10, y + 10, step.x, step.y), 1) << "dir " << d;
            }
        }
}

TEST(MapPos, WrapsCoordinatesAndNeverDividesByZero)
{
    // A negative value wraps from the far end, as -41 + 2 * 40 = 39, and a size of 0 gives 0 for
    // either sign.
    struct SCase
    {
        int value, size, expected;
    } cases[] = {{-1, 40, 39}, {40, 40, 0}, {-40, 40, 0}, {-41, 40, 39},
                 {85, 40, 5},  {7, 40, 7},  {5, 0, 0},    {-5, 0, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(WrapCoordinate(c.value, c.size), c.expected) << c.value << " in " << c.size;

    CGridSizes sizes(20, 20);
    CMapPos pos(-1, 40);
    pos.Wrap();
    EXPECT_EQ(pos, CMapPos(39, 0));
    CMapPos edge(39, 5);
    // The result tells whether the step crossed an edge: x 39 goes to 40 and wraps to 0, while the
    // step from (5, 5) below stays inside and returns false.
    EXPECT_TRUE(edge.StepWrapped(0));
    EXPECT_EQ(edge, CMapPos(0, 5));
    CMapPos inside(5, 5);
    EXPECT_FALSE(inside.StepWrapped(0));
    CMapPos left(0, 0);
    EXPECT_TRUE(left.DecXWrapped());
    EXPECT_EQ(left.x, 39);
    // Cells wrap at 20 here, not at the 40 used for nodes.
    CMapPos cell(20, -1);
    cell.WrapCell();
    EXPECT_EQ(cell, CMapPos(0, 19));
}

// A coordinate on its grid is kept without the division: every coordinate on both sides of 0
// and of the grid's size, and the ends of the coordinates' range, wraps as WrapCoordinate says,
// in both grids and both directions, on grids of one cell, of odd sizes and of the largest width.
TEST(MapPos, WrappingKeepsWhatLiesOnTheGridAndWrapsTheRestAsTheRuleSays)
{
    struct SSize
    {
        int w, h;
    };
    for (const SSize size : {SSize{1, 1}, SSize{3, 5}, SSize{20, 20}, SSize{16383, 2}})
    {
        // Made anew in each pass, so every size starts from the defaults.
        CGridSizes sizes(size.w, size.h);
        // The loop below reaches only -42 to 82 on the 20 x 20 grid, so the ends of the 16-bit
        // range are added by hand.
        std::vector<int> values = {-32768, -32767, 32766, 32767};
        for (int v = -2 * std::max(size.w, size.h) - 2; v <= 4 * std::max(size.w, size.h) + 2; ++v)
            values.push_back(v);
        for (const int v : values)
        {
            SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << ", value " << v);
            CMapPos node(v, v);
            node.Wrap();
            // Values past 32767, which the widest grid produces, are cut to 16 bits when a CMapPos
            // is built, so the expected side needs the same cast: 40000 becomes -25536 before it
            // is wrapped.
            EXPECT_EQ(node, CMapPos(WrapCoordinate(int16_t(v), 2 * size.w), WrapCoordinate(int16_t(v), 2 * size.h)));
            CMapPos cell(v, v);
            cell.WrapCell();
            EXPECT_EQ(cell, CMapPos(WrapCoordinate(int16_t(v), size.w), WrapCoordinate(int16_t(v), size.h)));
            // The widest grid alone has nearly a hundred thousand values, so the first failing one
            // ends the test.
            if (testing::Test::HasFailure())
                return;
        }
    }
}

TEST(MapPos, WrappingOnAMapWithoutSizeGivesZero)
{
    // Sets the defaults itself, so the test doesn't depend on what ran before it.
    g_MapGridSizes = SMapGridSizes();
    CMapPos pos(-3, 7);
    pos.Wrap();
    EXPECT_EQ(pos, CMapPos(0, 0));
    pos.Set(5, 5);
    pos.StepWrapped(1);
    EXPECT_EQ(pos, CMapPos(0, 0));
}

TEST(MapPos, Distances)
{
    // Each row crossed allows half a place of sideways movement for free. From (10, 10) to row 16
    // the six rows cover up to 3 places, so x 13 is 6 away and x 14 is 7. From (0, 0) the
    // neighbour down-right is (0, 1), so (1, 1) takes 2 steps.
    struct SCase
    {
        int x1, y1, x2, y2, expected;
    } cases[] = {{0, 0, 0, 2, 2}, {0, 0, 0, 1, 1},    {0, 0, 1, 1, 2},     {0, 0, 3, 0, 3},     {0, 1, 1, 2, 1},
                 {5, 5, 5, 5, 0}, {10, 10, 4, 10, 6}, {10, 10, 10, 16, 6}, {10, 10, 13, 16, 6}, {10, 10, 14, 16, 7}};
    for (const SCase& c : cases)
        EXPECT_EQ(GetMapDistance(c.x1, c.y1, c.x2, c.y2), c.expected)
            << "(" << c.x1 << "," << c.y1 << ") to (" << c.x2 << "," << c.y2 << ")";
}

TEST(MapPos, AnglesAndDirections)
{
    // Angles are in degrees, clockwise from straight up. Straight up and down have directions of
    // their own, 6 and 7, only in the eight-way form; the six-way form settles on 5 and 2. In the
    // last case the target lies half a place right and one row down, about 26.6 degrees short of
    // 180, which gives 153.
    struct SCase
    {
        int x1, y1, x2, y2, angle, eight, six;
    } cases[] = {
        {5, 5, 5, 3, 0, 6, 5},   // two rows up
        {5, 5, 7, 5, 90, 0, 0},  // right
        {5, 5, 3, 5, 270, 3, 3}, // left
        {5, 5, 5, 7, 180, 7, 2}, // two rows down
        {4, 4, 4, 5, 153, 1, 1}, // down-right neighbour of an even row
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(GetAngleToward(c.x1, c.y1, c.x2, c.y2), c.angle) << c.x2 << "," << c.y2;
        EXPECT_EQ(GetDirectionToward(c.x1, c.y1, c.x2, c.y2, true), c.eight) << c.x2 << "," << c.y2;
        EXPECT_EQ(GetDirectionToward(c.x1, c.y1, c.x2, c.y2, false), c.six) << c.x2 << "," << c.y2;
    }
}

TEST(MapPos, TurningTowardADirection)
{
    // The sign of delta is the way to turn, positive for clockwise, and next is the direction
    // after one turn. In the six-way form an opposite target keeps the sign of the plain
    // difference, 3 for 1 to 4 and -3 for 4 to 1; with a direction outside 0 to 5 delta is 0 and
    // next is the target itself.
    struct SCase
    {
        int from, to;
        bool eightWay;
        // In the eight-way ring 6 lies between 4 and 5, and 7 between 1 and 2. The size of delta
        // doesn't count the turns there: 5 to 3 gives -2, although both 6 and 4 lie between them.
        int delta, next;
    } cases[] = {
        {0, 0, false, 0, 0}, {0, 1, false, 1, 1}, {0, 5, false, -1, 5}, {1, 4, false, 3, 2}, {4, 1, false, -3, 3},
        {5, 0, false, 1, 0}, {0, 6, false, 0, 6}, {6, 2, false, 0, 2},  {6, 3, true, -1, 4}, {6, 0, true, 1, 5},
        {7, 3, true, 1, 2},  {7, 0, true, -1, 1}, {1, 6, true, -1, 0},  {4, 6, true, 1, 6},  {2, 7, true, -1, 7},
        {5, 7, true, 1, 0},  {5, 3, true, -2, 6}, {2, 0, true, -2, 7},  {4, 0, true, 2, 6},  {1, 3, true, 2, 7},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(GetTurnDelta(c.from, c.to, c.eightWay), c.delta) << c.from << "->" << c.to << " " << c.eightWay;
        EXPECT_EQ(TurnDirectionToward(c.from, c.to, c.eightWay), c.next) << c.from << "->" << c.to << " " << c.eightWay;
    }
}

TEST(MapPos, OffsetsKeepTheirPlaceFromAnyRow)
{
    // The offset (2, 1) names the same place on the map from either row, so from odd row 3 x grows
    // by 3 and from even row 2 by 2.
    CMapPos odd(10, 3);
    odd.AddOffset(2, 1);
    EXPECT_EQ(odd, CMapPos(13, 4));
    CMapPos even(10, 2);
    even.AddOffset(2, 1);
    EXPECT_EQ(even, CMapPos(12, 3));
    CMapPos from;
    from.FromOffset(CMapPos(10, 3), 0, 2);
    EXPECT_EQ(from, CMapPos(10, 5));
}

TEST(MapPos, NodeAndCellGridsConvert)
{
    // Every cell's vertex node converts back to the cell, sits at place (0, 0) and snaps to itself.
    for (int cy = 0; cy < 6; ++cy)
        for (int cx = 0; cx < 6; ++cx)
        {
            CMapPos vertex = CellVertexNode(CMapPos(cx, cy));
            int x, y;
            ConvertNodeToCell(vertex.x, vertex.y, x, y);
            EXPECT_EQ(CMapPos(x, y), CMapPos(cx, cy));
            EXPECT_TRUE(vertex.IsCellVertex());
            CMapPos snapped = vertex;
            snapped.SnapToCellVertex();
            EXPECT_EQ(snapped, vertex);
        }
    // The four nodes of a cell: vertex, right midpoint, the two lower midpoints.
    int xPart, yPart;
    GetNodePlaceInCell(3, 2, xPart, yPart); // vertex of cell (1, 1)
    // Joins both parts into one number, x in the tens and y in the ones, so 10 is the right
    // midpoint and 1 the lower left one.
    EXPECT_EQ(xPart * 10 + yPart, 0);
    GetNodePlaceInCell(4, 2, xPart, yPart);
    EXPECT_EQ(xPart * 10 + yPart, 10);
    GetNodePlaceInCell(2, 3, xPart, yPart);
    EXPECT_EQ(xPart * 10 + yPart, 1);
    GetNodePlaceInCell(3, 3, xPart, yPart);
    EXPECT_EQ(xPart * 10 + yPart, 11);
    for (CMapPos node : {CMapPos(4, 2), CMapPos(2, 3), CMapPos(3, 3)})
    {
        int cx, cy;
        ConvertNodeToCell(node.x, node.y, cx, cy);
        EXPECT_EQ(CMapPos(cx, cy), CMapPos(1, 1)) << node.x << "," << node.y;
    }

    // The negative x checks that its sign bits don't spill into y: y fills the upper 16 bits and x
    // the lower, so this packs to 0x012CFFFE.
    CMapPos packed(-2, 300);
    CMapPos unpacked;
    unpacked.SetPacked(packed.GetPacked());
    EXPECT_EQ(unpacked, packed);
    EXPECT_EQ(CMapPos(3, 2).GetPacked(), 0x00020003);
}

// A node on the border ring is one off the grid or one whose cell, as FromNodePos gives it, lies
// on the cell border ring: every node of grids of one to seven cells a side, and two beyond each
// edge.
TEST(MapPos, TheBorderRingOfNodesFollowsTheirCells)
{
    // With a ring two cells deep, as the next test shows it, grids of up to four cells a side are
    // all border, and 5 x 5 is the first to have an inner cell, (2, 2).
    for (int w = 1; w <= 7; ++w)
        for (int h = 1; h <= 7; ++h)
        {
            CGridSizes small(w, h);
            for (int y = -2; y < 2 * h + 2; ++y)
                for (int x = -2; x < 2 * w + 2; ++x)
                {
                    const CMapPos node(x, y);
                    CMapPos cell;
                    cell.FromNodePos(node);
                    // The grid test comes first because a node off the grid counts as border
                    // whatever cell it converts to.
                    ASSERT_EQ(node.IsOnMapBorder(), !node.IsInNodeGrid() || cell.IsCellOnMapBorder())
                        << w << " x " << h << " node " << x << "," << y;
                }
        }
}

TEST(MapPos, BorderRingAndRectangles)
{
    CGridSizes sizes(20, 20);
    // The ring is two cells deep, so on 20 cells it takes in 0, 1, 18 and 19, and (2, 17) is
    // already inside.
    for (int v : {0, 1, 18, 19})
    {
        EXPECT_TRUE(CMapPos(v, 10).IsCellOnMapBorder());
        EXPECT_TRUE(CMapPos(10, v).IsCellOnMapBorder());
    }
    EXPECT_FALSE(CMapPos(2, 17).IsCellOnMapBorder());
    EXPECT_TRUE(CMapPos(-1, 10).IsOnMapBorder());
    EXPECT_TRUE(CMapPos(40, 10).IsOnMapBorder());
    EXPECT_FALSE(CMapPos(10, 10).IsOnMapBorder());

    CMapRect rect;
    // Clipping cuts the size along with the corner: x -3 with width 10 ends before 7, which leaves
    // 0 with width 7.
    rect.SetClipped(-3, 5, 10, 4);
    EXPECT_EQ(rect, CMapRect(0, 5, 7, 4));
    rect.SetClipped(35, 38, 10, 10);
    EXPECT_EQ(rect, CMapRect(35, 38, 5, 2));
    // Clips at 20 cells instead of 40 nodes, so x 15 keeps a width of 5, and y -2 with height 5
    // leaves 0 with height 3.
    rect.SetClippedToCells(15, -2, 10, 5);
    EXPECT_EQ(rect, CMapRect(15, 0, 5, 3));

    // The right and lower edges are exclusive: this covers 0 to 3, so a rectangle starting at x 4
    // only touches it. One of width 0 intersects nothing, even when it lies inside.
    CMapRect a(0, 0, 4, 4);
    EXPECT_TRUE(a.Intersects(CMapRect(3, 3, 2, 2)));
    EXPECT_FALSE(a.Intersects(CMapRect(4, 0, 2, 2)));
    EXPECT_FALSE(a.Intersects(CMapRect(1, 1, 0, 3)));
    EXPECT_TRUE(CMapPos(3, 3).IsInRect(a));
    EXPECT_FALSE(CMapPos(4, 3).IsInRect(a));

    // Clamping stops at the nearest edge, where wrapping would give (10, 36).
    CMapPos far(50, -4);
    far.Clamp();
    EXPECT_EQ(far, CMapPos(39, 0));
}
