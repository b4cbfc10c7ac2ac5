/*
 * Implements position, rectangle, direction and distance arithmetic for the two staggered grids.
 * The grid sizes are shared global state, so SetMapGridSizes has to run before wrapping, clamping
 * or clipping gives useful results. Wrapped steps look up their move by row parity and pass each
 * moved coordinate through WrapCoordinate, while rectangles are cut to the grid by one common
 * routine. Directions come from an angle that is sorted into sectors, and turning then works on
 * direction numbers alone.
 */
#include "logic/map/MapPos.h"

#include "logic/map/NodeCellPlace.h"

#include <cmath>
#include <cstdlib>

namespace NJ7Logic
{

SMapGridSizes g_MapGridSizes;

void SetMapGridSizes(int cellWidth, int cellHeight)
{
    g_MapGridSizes.cellWidth = int16_t(cellWidth);
    g_MapGridSizes.cellHeight = int16_t(cellHeight);
    // Sizes are kept in 16 bits, so a cell size above 16383 would not fit once doubled.
    g_MapGridSizes.nodeWidth = int16_t(2 * cellWidth);
    g_MapGridSizes.nodeHeight = int16_t(2 * cellHeight);
}

int WrapCoordinate(int value, int size)
{
    // A grid without extent has no place to wrap to; 0 keeps callers away from a division.
    if (size <= 0)
        return 0;
    if (value >= size)
        return value % size;
    if (value < 0)
    {
        // For size 10, -1 gives 9. A multiple such as -10 gives 10, which is off the grid, so the
        // next line turns it into 0.
        int wrapped = size - ((-value) % size);
        return wrapped == size ? 0 : wrapped;
    }
    return value;
}

namespace
{
int ClampCoordinate(int value, int size)
{
    // With size 0 this yields -1, which the return raises to 0.
    if (value >= size)
        value = size - 1;
    return value < 0 ? 0 : value;
}

constexpr int kOpposite[8] = {3, 4, 5, 0, 1, 2, 7, 6};
// Indexed by 45 degree sectors clockwise from straight up, which is why up (6) is first and down
// (7) is fifth.
constexpr int kEightWaySector[8] = {6, 5, 0, 1, 7, 2, 3, 4};
constexpr int kSixWaySector[6] = {5, 0, 1, 2, 3, 4};

// The move of one step from a row of the given parity; false for an unknown direction.
bool StepOffset(int direction, bool oddRow, int& dx, int& dy)
{
    dx = dy = 0;
    if (unsigned(direction) > 7u)
        return false;
    dx = kMapStepX[oddRow ? 1 : 0][direction];
    dy = kMapStepY[direction];
    return true;
}

bool IsOneOf(int value, int a, int b, int c) { return value == a || value == b || value == c; }
} // namespace

CMapPos& CMapPos::InitNode(int px, int py, bool wrap)
{
    // The cut to 16 bits comes before the wrap, so px and py must fit 16 bits to land on the right
    // place.
    x = int16_t(px);
    y = int16_t(py);
    if (wrap)
        Wrap();
    return *this;
}

CMapPos& CMapPos::FromCellPos(const CMapPos& cell, bool wrap)
{
    *this = CellVertexNode(cell);
    if (wrap)
        Wrap();
    return *this;
}

CMapPos& CMapPos::FromOffset(const CMapPos& base, int dx, int dy, bool wrap)
{
    *this = base;
    AddOffset(dx, dy);
    if (wrap)
        Wrap();
    return *this;
}

void CMapPos::SnapToCellVertex()
{
    int sx, sy;
    SnapNodeToCellVertex(x, y, sx, sy);
    x = int16_t(sx);
    y = int16_t(sy);
}

bool CMapPos::IsCellVertex() const
{
    int xPart, yPart;
    GetNodePlaceInCell(x, y, xPart, yPart);
    return xPart == 0 && yPart == 0;
}

void CMapPos::Clamp()
{
    x = int16_t(ClampCoordinate(x, g_MapGridSizes.nodeWidth));
    y = int16_t(ClampCoordinate(y, g_MapGridSizes.nodeHeight));
}

void CMapPos::ClampCell()
{
    x = int16_t(ClampCoordinate(x, g_MapGridSizes.cellWidth));
    y = int16_t(ClampCoordinate(y, g_MapGridSizes.cellHeight));
}

bool CMapPos::IsOnMapBorder() const
{
    if (!IsInNodeGrid())
        return true;
    // The node's cell as FromNodePos gives it, without its wrap: a cell it would wrap lies one
    // beyond the grid's edge, on the border ring whether wrapped or not.
    int cx, cy;
    NodeToCell(x, y, cx, cy);
    return CMapPos(cx, cy).IsCellOnMapBorder();
}

bool CMapPos::IsInRect(const CMapRect& rect) const
{
    // The last column and row are inclusive, and a rectangle with no width or height contains
    // nothing.
    return x >= rect.x && y >= rect.y && x <= rect.x + rect.width - 1 && y <= rect.y + rect.height - 1;
}

void CMapPos::StepTimes(int direction, int n)
{
    // Steps one at a time because a diagonal move depends on the row's parity: two steps
    // down-right from (4, 4) go through (4, 5) to (5, 6).
    for (int i = 0; i < n; ++i)
        Step(direction);
}

bool CMapPos::l_StepWithWrap(int direction, int width, int height)
{
    int dx, dy;
    // The parity is read from y before either coordinate changes. An unknown direction leaves the
    // position alone and reports no wrap.
    if (!StepOffset(direction, (y & 1) != 0, dx, dy))
        return false;
    bool wrapped = false;
    // A coordinate the step does not move is not wrapped either, so one that was already off the
    // grid stays there.
    if (dx != 0)
    {
        int moved = x + dx;
        int w = WrapCoordinate(moved, width);
        wrapped |= w != moved;
        x = int16_t(w);
    }
    if (dy != 0)
    {
        int moved = y + dy;
        int h = WrapCoordinate(moved, height);
        wrapped |= h != moved;
        y = int16_t(h);
    }
    return wrapped;
}

bool CMapPos::StepWrapped(int direction)
{
    return l_StepWithWrap(direction, g_MapGridSizes.nodeWidth, g_MapGridSizes.nodeHeight);
}

void CMapPos::StepCellWrapped(int direction)
{
    l_StepWithWrap(direction, g_MapGridSizes.cellWidth, g_MapGridSizes.cellHeight);
}

bool CMapPos::IncXWrapped() { return l_StepWithWrap(0, g_MapGridSizes.nodeWidth, g_MapGridSizes.nodeHeight); }
bool CMapPos::DecXWrapped() { return l_StepWithWrap(3, g_MapGridSizes.nodeWidth, g_MapGridSizes.nodeHeight); }
void CMapPos::IncCellXWrapped() { l_StepWithWrap(0, g_MapGridSizes.cellWidth, g_MapGridSizes.cellHeight); }
void CMapPos::DecCellXWrapped() { l_StepWithWrap(3, g_MapGridSizes.cellWidth, g_MapGridSizes.cellHeight); }

void CMapRect::l_Clip(int gridWidth, int gridHeight)
{
    int nx = x, ny = y, w = width, h = height;
    if (nx < 0)
    {
        // Adding the negative start removes the part cut off on the left: x -3 with width 10
        // becomes x 0 with width 7.
        w += nx;
        nx = 0;
    }
    if (ny < 0)
    {
        h += ny;
        ny = 0;
    }
    // A rectangle wholly past the edge ends with a size of 0 or less, which Intersects and
    // IsInRect treat as empty.
    if (nx + w > gridWidth)
        w = gridWidth - nx;
    if (ny + h > gridHeight)
        h = gridHeight - ny;
    x = int16_t(nx);
    y = int16_t(ny);
    width = int16_t(w);
    height = int16_t(h);
}

void CMapRect::SetClipped(int px, int py, int w, int h)
{
    *this = CMapRect(px, py, w, h);
    ClipToNodeGrid();
}

void CMapRect::ClipToNodeGrid() { l_Clip(g_MapGridSizes.nodeWidth, g_MapGridSizes.nodeHeight); }

void CMapRect::SetClippedToCells(int px, int py, int w, int h)
{
    *this = CMapRect(px, py, w, h);
    ClipToCellGrid();
}

void CMapRect::ClipToCellGrid() { l_Clip(g_MapGridSizes.cellWidth, g_MapGridSizes.cellHeight); }

bool CMapRect::Intersects(const CMapRect& other) const
{
    // Without this check an empty rectangle lying inside the other would pass the comparisons
    // below.
    if (width <= 0 || height <= 0 || other.width <= 0 || other.height <= 0)
        return false;
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
}

void ConvertNodeToCell(int nx, int ny, int& cx, int& cy) { NodeToCell(nx, ny, cx, cy); }

void GetNodePlaceInCell(int nx, int ny, int& xPart, int& yPart) { NodePlaceInCell(nx, ny, xPart, yPart); }

// Vertices sit on even rows, at even x when the row is a multiple of 4 and at odd x otherwise, so
// the rule repeats every four rows. Odd rows snap to the row above: (3, 5) becomes (4, 4).
void SnapNodeToCellVertex(int nx, int ny, int& x, int& y)
{
    switch (ny & 3)
    {
    case 0:
        x = nx & ~1;
        break;
    case 1:
        x = (nx + 1) & ~1;
        break;
    case 2:
        x = (nx - 1) | 1;
        break;
    default:
        x = nx | 1;
        break;
    }
    y = ny & ~1;
}

int GetOppositeDirection(int direction) { return (direction >= 0 && direction < 8) ? kOpposite[direction] : direction; }

// Gives whole degrees clockwise from straight up, so right is 90; two equal positions also give
// 90.
int GetAngleToward(int x1, int y1, int x2, int y2)
{
    int dy2 = int16_t(2 * (y2 - y1));
    // Doubling turns the half-step shift of odd rows into a whole number. From (4, 4) to (4, 5)
    // this gives dx2 = 1 and dy2 = 2, an angle of 153.
    int dx2 = int16_t(2 * (x2 - x1) + (y2 & 1) - (y1 & 1));
    if (dy2 == 0)
        return dx2 >= 0 ? 90 : 270;
    double radians = std::atan2(double(dy2), double(dx2));
    int degrees = int(radians * 1000.0 / 3.1415926535 * 180.0 * 0.001);
    int angle = (90 + degrees) % 360;
    return angle < 0 ? angle + 360 : angle;
}

int GetDirectionToward(int x1, int y1, int x2, int y2, bool eightWay)
{
    int angle = GetAngleToward(x1, y1, x2, y2);
    // Adding 22 centres each sector on its direction, and the mask brings 338 to 359 degrees back
    // to sector 0, up.
    if (eightWay)
        return kEightWaySector[((angle + 22) / 45) & 7];
    return kSixWaySector[(angle / 60) % 6];
}

// Positive means clockwise. Between the six directions the result is the number of steps, -3 to 3;
// turns from or to up or down in eight-way mode give only the sign.
int GetTurnDelta(int from, int to, bool eightWay)
{
    if (from == to)
        return 0;
    if (eightWay)
    {
        if (from == 6)
            return IsOneOf(to, 2, 3, 4) ? -1 : 1;
        if (from == 7)
            return IsOneOf(to, 2, 3, 4) ? 1 : -1;
        if (to == 6)
            return IsOneOf(from, 0, 1, 5) ? -1 : 1;
        if (to == 7)
            return IsOneOf(from, 2, 3, 4) ? -1 : 1;
    }
    if (from >= 6 || to >= 6)
        return 0;
    int delta = to - from;
    // Takes the shorter way round: from 5 to 0 is -5, which becomes 1. Opposite directions are
    // left at 3 or -3.
    if (delta > 3)
        delta -= 6;
    else if (delta < -3)
        delta += 6;
    return delta;
}

// Returns the next direction on the way, not the final one, so callers repeat it until it equals
// the target. From up to down in eight-way mode it passes 6, 5, 0, 1, 7.
int TurnDirectionToward(int from, int to, bool eightWay)
{
    if (from == to)
        return to;
    if (eightWay)
    {
        if (from == 6)
            return IsOneOf(to, 2, 3, 4) ? 4 : 5;
        if (from == 7)
            return IsOneOf(to, 2, 3, 4) ? 2 : 1;
        if (to == 6)
        {
            static constexpr int kToUp[6] = {5, 0, 3, 4, 6, 6};
            return (from >= 0 && from < 6) ? kToUp[from] : to;
        }
        if (to == 7)
        {
            static constexpr int kToDown[6] = {1, 7, 7, 2, 3, 0};
            return (from >= 0 && from < 6) ? kToDown[from] : to;
        }
    }
    if (from >= 6 || to >= 6 || from < 0 || to < 0)
        return to;
    if (GetTurnDelta(from, to, false) < 0)
    {
        int r = from == 0 ? 5 : from - 1;
        // Up lies between 5 and 4, and down between 1 and 2, so a turn across either gap stops
        // there first: 5 toward 3 gives 6, and the next call gives 4.
        if (eightWay && r == 4)
            return 6;
        if (eightWay && r == 1)
            return 7;
        return r;
    }
    int r = from == 5 ? 0 : from + 1;
    if (eightWay && r == 5)
        return 6;
    if (eightWay && r == 2)
        return 7;
    return r;
}

int GetMapDistance(int x1, int y1, int x2, int y2)
{
    int dx = int16_t(x2 - x1);
    int dy = int16_t(y2 - y1);
    int ax = std::abs(dx);
    int ay = std::abs(dy);
    // An odd row difference gains half a column toward one side, so one column less is needed
    // there: (4, 4) to (2, 5) takes two steps, down-left and left.
    if (ay & 1)
    {
        bool y2Odd = (y2 & 1) != 0;
        if ((y2Odd && dx < 0) || (!y2Odd && dx > 0))
            ax -= 1;
    }
    // Diagonal steps cover half a column per row for free, and only the rest costs extra: (0, 0)
    // to (5, 4) is 4 + (5 - 2) = 7.
    int halfY = ay / 2;
    return ax > halfY ? ay + (ax - halfY) : ay;
}

} // namespace NJ7Logic
