// The two triangles on either side of a node's edge in one of the six directions: which cell
// and which of its triangles ('A' or 'B') they are. The logic map reads their triangle patterns
// and the display grid their display patterns through the same choice.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{

struct SEdgeTriangle
{
    CMapPos cell; // may lie outside the cell grid; the caller checks
    bool triangleA;
};

// False for a direction outside 0..5 (then nothing is set).
bool GetEdgeTriangles(const CMapPos& node, int direction, SEdgeTriangle (&out)[2]);
// The same for all six directions at once, for the updates that read every edge of a node.
void GetNodeEdgeTriangles(const CMapPos& node, SEdgeTriangle (&out)[6][2]);
// The six triangles around a node: the two of its edge in direction 1, then 3, then 5.
void GetNodeTriangles(const CMapPos& node, SEdgeTriangle (&out)[6]);

// A triangle's cell as a move from a node's cell (NodeToCell), and which of the cell's two it is.
struct STriangleMove
{
    int8_t dx, dy;
    bool triangleA;
};
// The moves of the six triangles of GetNodeTriangles, by the node's place in its cell
// (NodePlaceInCell: the x part plus twice the y part) and the row parity of its cell. The moves
// reach one cell left and right and one row up.
const STriangleMove (&NodeTriangleMoves(int place, int odd))[6];

} // namespace NJ7Logic
