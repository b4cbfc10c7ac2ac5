// Small helpers over the logic map's node grid shared by the searches and the derived-data
// updaters: stepping in the six directions by coordinates, and node records by coordinates.
#pragma once

#include "logic/map/LogicMap.h"

#include <algorithm>
#include <cstddef>

namespace NJ7Creatures
{

// One step in direction 0..5 from (x, y) (the moves of CMapPos::Step); false when the target
// lies off the node grid.
// The moves in x, by row parity (even, odd), and in y.
inline constexpr int kStepDx[2][6] = {{1, 0, -1, -1, -1, 0}, {1, 1, 0, -1, 0, 1}};
inline constexpr int kStepDy[6] = {0, 1, 1, 0, -1, -1};

inline bool StepNode(int x, int y, int direction, int& nx, int& ny)
{
    nx = x + kStepDx[y & 1][direction];
    ny = y + kStepDy[direction];
    return nx >= 0 && ny >= 0 && nx < NJ7Logic::g_LogicMapData.nodeWidth && ny < NJ7Logic::g_LogicMapData.nodeHeight;
}

// The same moves as node index offsets on a grid of the width, for the searches and ring walks
// that know their steps stay on the grid.
struct SIndexMoves
{
    int offset[2][6]; // by row parity

    explicit SIndexMoves(int width)
    {
        for (int parity = 0; parity < 2; ++parity)
            for (int d = 0; d < 6; ++d)
                offset[parity][d] = kStepDy[d] * width + kStepDx[parity][d];
    }
};

inline size_t NodeIndex(int x, int y) { return size_t(y) * size_t(NJ7Logic::g_LogicMapData.nodeWidth) + size_t(x); }
inline NJ7Logic::SLogicMapNode& NodeAt(int x, int y) { return NJ7Logic::g_LogicMapData.nodes[NodeIndex(x, y)]; }

// Cuts the inclusive node rectangle to the grid; false when nothing of it is left.
inline bool ClipToGrid(int& x0, int& y0, int& x1, int& y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, NJ7Logic::g_LogicMapData.nodeWidth - 1);
    y1 = std::min(y1, NJ7Logic::g_LogicMapData.nodeHeight - 1);
    return x0 <= x1 && y0 <= y1;
}

inline int OppositeDirection(int direction) { return (direction + 3) % 6; }

// Walking cost (0 = not walkable) and clearance of a node record.
inline int NodeWalkingCost(const NJ7Logic::SLogicMapNode& node)
{
    return (node.walkState & NJ7Logic::kNodeWalkCostMask) >> 3;
}
inline int NodeSizeClass(const NJ7Logic::SLogicMapNode& node) { return node.walkState & NJ7Logic::kNodeClearanceMask; }

} // namespace NJ7Creatures
