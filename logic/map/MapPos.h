// Places on the hexagonal map. One position type serves the node grid (2W x 2H, where objects
// stand; the default) and the cell grid (W x H, each cell a pair of triangles; the methods with
// Cell in their name). Both grids are staggered: odd rows are shifted right by half a step, so a
// position has six neighbours. The grid sizes are the two global size pairs the logic map sets.
#pragma once

#include "logic/map/NodeCellPlace.h"

#include <cstdint>

namespace NJ7Logic
{

// The sizes every position operation reads; set by the logic map, zero while no map exists.
struct SMapGridSizes
{
    int16_t nodeWidth = 0, nodeHeight = 0;
    int16_t cellWidth = 0, cellHeight = 0;
};
extern SMapGridSizes g_MapGridSizes;
// Sets both size pairs from a cell size (the node grid is twice as wide and high).
void SetMapGridSizes(int cellWidth, int cellHeight);

// Directions: 0 right, 1 down-right, 2 down-left, 3 left, 4 up-left, 5 up-right (clockwise from
// the right, y grows downwards), 6 two rows up and 7 two rows down for the eight-way mode.
enum TMapDirection : int
{
    MD_Right = 0,
    MD_DownRight = 1,
    MD_DownLeft = 2,
    MD_Left = 3,
    MD_UpLeft = 4,
    MD_UpRight = 5,
    MD_Up = 6,
    MD_Down = 7
};

// The moves of the eight directions from an even and an odd row.
inline constexpr int8_t kMapStepX[2][8] = {{1, 0, -1, -1, -1, 0, 0, 0}, {1, 1, 0, -1, 0, 1, 0, 0}};
inline constexpr int8_t kMapStepY[8] = {0, 1, 1, 0, -1, -1, -2, 2};

class CMapRect;

// Wraps one coordinate into 0 .. size - 1; a size of 0 or less gives 0.
int WrapCoordinate(int value, int size);

class CMapPos
{
public:
    int16_t x = 0, y = 0;

    CMapPos() = default;
    CMapPos(int px, int py) : x(int16_t(px)), y(int16_t(py)) {}

    // Construction and conversion; the wrap flag wraps the result into its grid.
    CMapPos& InitNode(int px, int py, bool wrap = false);
    CMapPos& Set(int px, int py, bool wrap = false) { return InitNode(px, py, wrap); }
    CMapPos& InitCell(int px, int py, bool wrap = false)
    {
        x = int16_t(px);
        y = int16_t(py);
        if (wrap)
            WrapCell();
        return *this;
    }
    CMapPos& SetCell(int px, int py, bool wrap = false) { return InitCell(px, py, wrap); }
    CMapPos& Assign(const CMapPos& other)
    {
        x = other.x;
        y = other.y;
        return *this;
    }
    // The vertex node of a cell.
    CMapPos& FromCellPos(const CMapPos& cell, bool wrap = false);
    // The cell of a node.
    CMapPos& FromNodePos(const CMapPos& node, bool wrap = false)
    {
        int cx, cy;
        NodeToCell(node.x, node.y, cx, cy);
        return InitCell(cx, cy, wrap);
    }
    CMapPos& FromOffset(const CMapPos& base, int dx, int dy, bool wrap = false);

    void SetPacked(int32_t packed)
    {
        x = int16_t(uint32_t(packed) & 0xFFFF);
        y = int16_t(uint32_t(packed) >> 16);
    }
    int32_t GetPacked() const { return int32_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)); }

    void SnapToCellVertex();
    bool IsCellVertex() const;

    // Bounds.
    bool IsInNodeGrid() const
    {
        return x >= 0 && y >= 0 && x < g_MapGridSizes.nodeWidth && y < g_MapGridSizes.nodeHeight;
    }
    bool IsInCellGrid() const
    {
        return x >= 0 && y >= 0 && x < g_MapGridSizes.cellWidth && y < g_MapGridSizes.cellHeight;
    }
    // Inline: a coordinate already on its grid, as nearly all are, is kept without a call (the
    // node heights and cell look-ups of every drawn node wrap their cells).
    void Wrap()
    {
        x = l_Wrapped(x, g_MapGridSizes.nodeWidth);
        y = l_Wrapped(y, g_MapGridSizes.nodeHeight);
    }
    void WrapCell()
    {
        WrapCellX();
        WrapCellY();
    }
    void WrapCellX() { x = l_Wrapped(x, g_MapGridSizes.cellWidth); }
    void WrapCellY() { y = l_Wrapped(y, g_MapGridSizes.cellHeight); }
    void Clamp();
    void ClampCell();
    // The two-cell ring along the map edge on which the logic map refuses every edit; a
    // position outside the grid counts as border.
    // Inline: every cell edit tests it first.
    bool IsCellOnMapBorder() const
    {
        return x < 2 || x >= g_MapGridSizes.cellWidth - 2 || y < 2 || y >= g_MapGridSizes.cellHeight - 2;
    }
    bool IsOnMapBorder() const;
    bool IsInRect(const CMapRect& rect) const;

    // Stepping (no wrap; directions above 7 do nothing). Inline: the brush and ring walks step
    // through every node they visit.
    void Step(int direction)
    {
        if (unsigned(direction) > 7u)
            return;
        x = int16_t(x + kMapStepX[y & 1][direction]);
        y = int16_t(y + kMapStepY[direction]);
    }
    void StepCell(int direction) { Step(direction); }
    void StepTimes(int direction, int n);
    void StepCellTimes(int direction, int n) { StepTimes(direction, n); }
    // The same moves with each coordinate wrapped into its grid; true when one wrapped.
    bool StepWrapped(int direction);
    void StepCellWrapped(int direction);
    bool IncXWrapped();
    bool DecXWrapped();
    void IncCellXWrapped();
    void DecCellXWrapped();
    void IncX() { ++x; }
    void DecX() { --x; }
    // x + dx, one more when dy is odd and y is odd; then y + dy. An offset measured from an even
    // row stays at the same place on the map from any row. Inline: every area operation moves
    // its anchor by each span's offset.
    void AddOffset(int dx, int dy)
    {
        x = int16_t(x + dx + (dy & y & 1));
        y = int16_t(y + dy);
    }

    bool operator==(const CMapPos& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CMapPos& other) const { return !(*this == other); }

private:
    bool l_StepWithWrap(int direction, int width, int height);
    static int16_t l_Wrapped(int value, int size)
    {
        return int16_t(size > 0 && unsigned(value) < unsigned(size) ? value : WrapCoordinate(value, size));
    }
};
static_assert(sizeof(CMapPos) == 4);

class CMapRect
{
public:
    int16_t x = 0, y = 0, width = 0, height = 0;

    CMapRect() = default;
    CMapRect(int px, int py, int w, int h) : x(int16_t(px)), y(int16_t(py)), width(int16_t(w)), height(int16_t(h)) {}

    void SetClipped(int px, int py, int w, int h);
    void ClipToNodeGrid();
    void SetClippedToCells(int px, int py, int w, int h);
    void ClipToCellGrid();
    bool Intersects(const CMapRect& other) const;
    void Clear() { x = y = width = height = 0; }
    bool operator==(const CMapRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }

private:
    void l_Clip(int gridWidth, int gridHeight);
};
static_assert(sizeof(CMapRect) == 8);

// Grid relations.
void ConvertNodeToCell(int nx, int ny, int& cx, int& cy);
void GetNodePlaceInCell(int nx, int ny, int& xPart, int& yPart);
void SnapNodeToCellVertex(int nx, int ny, int& x, int& y);
inline CMapPos CellVertexNode(const CMapPos& cell) { return CMapPos(2 * cell.x + (cell.y & 1), 2 * cell.y); }

// Directions, angle and distance.
int GetOppositeDirection(int direction);
int GetAngleToward(int x1, int y1, int x2, int y2);
int GetDirectionToward(int x1, int y1, int x2, int y2, bool eightWay);
int GetTurnDelta(int from, int to, bool eightWay);
int TurnDirectionToward(int from, int to, bool eightWay);
int GetMapDistance(int x1, int y1, int x2, int y2);
inline int GetMapDistance(const CMapPos& a, const CMapPos& b) { return GetMapDistance(a.x, a.y, b.x, b.y); }

} // namespace NJ7Logic
