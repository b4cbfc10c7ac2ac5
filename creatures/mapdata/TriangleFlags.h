// What the derived-data updates read of a triangle's pattern (whether it has pattern data, land,
// water), kept per cell over a window of the cell grid: the two triangles' patterns are looked up
// once instead of from each of their nodes and edges.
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
    TF_Water = 4,
    TF_ShiftB = 4 // triangle B's flags lie this many bits higher
};

inline uint8_t FlagsOfPattern(int pattern)
{
    const NJ7Logic::STrianglePatternTypeData* data = NJ7Logic::GetTrianglePatternTypeData(pattern);
    if (!data)
        return 0;
    return uint8_t(TF_Present | (data->island ? TF_Island : 0) | (data->isWater ? TF_Water : 0));
}

class CCellTriangleFlags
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
        m_flags.resize(size_t(m_width) * size_t(m_y1 - m_y0 + 1));
        uint8_t* out = m_flags.data();
        for (int y = m_y0; y <= m_y1; ++y)
        {
            const NJ7Logic::SLogicMapCell* cell = &map.cells[size_t(y) * size_t(map.cellWidth) + size_t(m_x0)];
            for (int x = m_x0; x <= m_x1; ++x, ++cell)
                *out++ = uint8_t(FlagsOfPattern(cell->patternA) | (FlagsOfPattern(cell->patternB) << TF_ShiftB));
        }
    }

    // The triangle's flags: 0 off the cell grid; a cell outside the window is looked up directly.
    uint8_t Of(const NJ7Logic::SEdgeTriangle& triangle) const
    {
        const int x = triangle.cell.x, y = triangle.cell.y;
        uint8_t both;
        if (x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1)
            both = m_flags[size_t(y - m_y0) * size_t(m_width) + size_t(x - m_x0)];
        else if (const NJ7Logic::SLogicMapCell* cell = NJ7Logic::CLogicMap::GetCellChecked(triangle.cell))
            both = uint8_t(FlagsOfPattern(cell->patternA) | (FlagsOfPattern(cell->patternB) << TF_ShiftB));
        else
            return 0;
        return triangle.triangleA ? uint8_t(both & 15) : uint8_t(both >> TF_ShiftB);
    }

private:
    int m_x0 = 0, m_y0 = 0, m_x1 = -1, m_y1 = -1, m_width = 0;
    std::vector<uint8_t> m_flags;
};

} // namespace NJ7Creatures
