// What the derived-data updates read of a triangle's pattern (whether it has pattern data, land,
// water, or the pattern data itself), kept per cell over a window of the cell grid: the two
// triangles' patterns are looked up once instead of from each of their nodes and edges.
#pragma once

#include "logic/map/EdgeTriangles.h"
#include "logic/map/LogicMap.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NJ7Creatures
{

enum TTriangleFlags : uint8_t
{
    TF_Present = 1, // on the cell grid, with pattern data
    TF_Island = 2,
    TF_Water = 4
};

inline uint8_t FlagsOfPattern(int pattern)
{
    const NJ7Logic::STrianglePatternTypeData* data = NJ7Logic::GetTrianglePatternTypeData(pattern);
    if (!data)
        return 0;
    return uint8_t(TF_Present | (data->island ? TF_Island : 0) | (data->isWater ? TF_Water : 0));
}

inline const NJ7Logic::STrianglePatternTypeData* PatternData(int pattern)
{
    return NJ7Logic::GetTrianglePatternTypeData(pattern);
}

// What Of answers for each triangle of the window's cells, worked out from the pattern by From.
template <class T, T (*From)(int pattern)>
class TCellTriangles
{
public:
    // The inclusive cell rectangle, cut to the cell grid.
    void Build(int x0, int y0, int x1, int y1)
    {
        const NJ7Logic::SLogicMapData& map = NJ7Logic::g_LogicMapData;
        m_x0 = std::max(x0, 0);
        m_y0 = std::max(y0, 0);
        m_x1 = std::min(x1, map.cellWidth - 1);
        m_y1 = std::min(y1, map.cellHeight - 1);
        if (m_x0 > m_x1 || m_y0 > m_y1)
            return;
        m_width = m_x1 - m_x0 + 1;
        m_cells.resize(size_t(m_width) * size_t(m_y1 - m_y0 + 1));
        SCell* out = m_cells.data();
        for (int y = m_y0; y <= m_y1; ++y)
        {
            const NJ7Logic::SLogicMapCell* cell = &map.cells[size_t(y) * size_t(map.cellWidth) + size_t(m_x0)];
            for (int x = m_x0; x <= m_x1; ++x, ++cell, ++out)
                *out = {From(cell->patternA), From(cell->patternB)};
        }
    }

    // The triangle's value; off the cell grid that of no pattern data (From(-1)), and a cell
    // outside the window is looked up directly.
    T Of(const NJ7Logic::SEdgeTriangle& triangle) const
    {
        const int x = triangle.cell.x, y = triangle.cell.y;
        if (x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1)
        {
            const SCell& cell = m_cells[size_t(y - m_y0) * size_t(m_width) + size_t(x - m_x0)];
            return triangle.triangleA ? cell.a : cell.b;
        }
        if (const NJ7Logic::SLogicMapCell* cell = NJ7Logic::CLogicMap::GetCellChecked(triangle.cell))
            return From(triangle.triangleA ? cell->patternA : cell->patternB);
        return From(-1);
    }

private:
    struct SCell
    {
        T a, b;
    };
    int m_x0 = 0, m_y0 = 0, m_x1 = -1, m_y1 = -1, m_width = 0;
    std::vector<SCell> m_cells;
};

// The flags of each triangle, and the pattern data (null: none).
using CCellTriangleFlags = TCellTriangles<uint8_t, &FlagsOfPattern>;
using CCellTrianglePatterns = TCellTriangles<const NJ7Logic::STrianglePatternTypeData*, &PatternData>;

} // namespace NJ7Creatures
