#include "engine/access/TerrainHeights.h"

#include "engine/view/MapProjection.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include <vector>

namespace NJ7Engine
{

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace
{
// Keeps the vertex of a hill this far below the mean of the two vertices above it.
constexpr int kRowClearance = 14;

// The heights being corrected, apart from the logic map until every cell's final height is
// known, and where each cell's vertex projects with them.
class CCorrection
{
public:
    CCorrection(int width, int height) : m_width(width), m_height(height)
    {
        const size_t cells = size_t(width) * size_t(height);
        m_heights.resize(cells);
        m_ground.resize(cells);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const CMapPos cell(x, y);
                const CMapPos vertex = NJ7Logic::CellVertexNode(cell);
                const size_t i = Index(cell);
                m_heights[i] = CLogicMap::GetCell(cell).height;
                // The row's place in the picture without the lift of its height.
                m_ground[i] = m_projection.NodeToMapPixel(vertex, false).y +
                              m_projection.HeightToPixels(CLogicMap::GetNodeHeight(vertex));
            }
    }

    int ProjectedY(const CMapPos& cell) const
    {
        const size_t i = Index(cell);
        return m_ground[i] - m_projection.HeightToPixels(m_heights[i]);
    }

    // Lowers the cell one unit at a time while its vertex projects above the limit.
    void Lower(const CMapPos& cell, int limit)
    {
        int& h = m_heights[Index(cell)];
        while (h > 0 && ProjectedY(cell) < limit)
            --h;
    }

    // Each changed cell once, through the logic's setter.
    void Apply() const
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                const CMapPos cell(x, y);
                if (m_heights[Index(cell)] != CLogicMap::GetCell(cell).height)
                    CLogicMap::SetCellHeight(cell, m_heights[Index(cell)]);
            }
    }

private:
    size_t Index(const CMapPos& cell) const { return size_t(cell.y) * size_t(m_width) + size_t(cell.x); }

    // A map view's projection with the standard metrics; no view or bitmap is needed.
    const CMapProjection m_projection;
    int m_width, m_height;
    std::vector<int> m_heights, m_ground;
};
} // namespace

void CorrectTerrainHeights()
{
    const int width = NJ7Logic::g_MapGridSizes.cellWidth, height = NJ7Logic::g_MapGridSizes.cellHeight;
    if (!NJ7Logic::g_LogicMapData.cells || width <= 0 || height <= 0)
        return;
    CCorrection correction(width, height);
    // The border ring refuses every height change: its cells are passed over.
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x)
            correction.Lower(CMapPos(x, y), 0);
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x)
        {
            const CMapPos cell(x, y);
            CMapPos upLeft = cell;
            upLeft.StepCellWrapped(NJ7Logic::MD_UpLeft);
            CMapPos upRight = upLeft;
            upRight.StepCellWrapped(NJ7Logic::MD_Right);
            const int mean = (correction.ProjectedY(upLeft) + correction.ProjectedY(upRight)) / 2;
            correction.Lower(cell, mean < -kRowClearance ? 0 : mean + kRowClearance);
        }
    NJ7Logic::CMapChangeBatch::Begin();
    correction.Apply();
    // The batch's end tells the views the rectangle that changed; nothing else is redrawn.
    NJ7Logic::CMapChangeBatch::End();
}

} // namespace NJ7Engine
