// Where a node lies among the cells, as inline arithmetic: the edge and terrain queries of every
// derived-data update ask it for each node, and the out-of-line forms in MapPos delegate here.
#pragma once

namespace NJ7Logic
{

// The cell whose vertex, right, lower or lower-right node the node is.
inline void NodeToCell(int nx, int ny, int& cx, int& cy)
{
    cy = ny >> 1;
    switch (ny & 3)
    {
    case 1:
        cx = (nx + 1) >> 1;
        break;
    case 2:
        cx = (nx - 1) >> 1;
        break;
    default:
        cx = nx >> 1;
        break;
    }
}

// The node's place in that cell: x part 0 or 1, y part 0 or 1.
inline void NodePlaceInCell(int nx, int ny, int& xPart, int& yPart)
{
    const int row = ny & 3;
    const int n = (row == 1 || row == 2) ? nx - 1 : nx;
    xPart = n & 1;
    yPart = ny & 1;
}

} // namespace NJ7Logic
