#include "engine/access/TerrainHeights.h"

#include "engine/view/MapProjection.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

namespace NJ7Engine
{

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace
{
// Keeps the vertex of a hill this far below the mean of the two vertices above it.
constexpr int kRowClearance = 14;

// The projected y of a cell's vertex, lifted by a height of our choice, and the height to which
// the cell must come down so that the vertex projects at the limit or below (never under 0).
class CVertexLift
{
public:
    explicit CVertexLift(const CMapProjection& projection) : m_projection(projection) {}

    int ProjectedY(const CMapPos& cell) const
    {
        return m_projection.NodeToMapPixel(NJ7Logic::CellVertexNode(cell), false).y;
    }

    int LoweredHeight(const CMapPos& cell, int limit) const
    {
        const CMapPos vertex = NJ7Logic::CellVertexNode(cell);
        int height = CLogicMap::GetCell(cell).height;
        // The row's own place without the height: the lift is the projection's own rounding.
        const int ground = m_projection.NodeToMapPixel(vertex, false).y + m_projection.HeightToPixels(height);
        // Every unit the same test as one step of lowering at a time; computed here without a
        // change announced per step.
        while (height > 0 && ground - m_projection.HeightToPixels(height) < limit)
            --height;
        return height;
    }

private:
    const CMapProjection& m_projection;
};

void LowerTo(const CMapPos& cell, int height)
{
    if (height != CLogicMap::GetCell(cell).height)
        CLogicMap::SetCellHeight(cell, height);
}
} // namespace

void CorrectTerrainHeights()
{
    const int width = NJ7Logic::g_MapGridSizes.cellWidth, height = NJ7Logic::g_MapGridSizes.cellHeight;
    if (!NJ7Logic::g_LogicMapData.cells || width <= 0 || height <= 0)
        return;
    NJ7Logic::CMapChangeBatch::Begin();
    // The projection of a map view with the standard metrics; no view or bitmap is needed.
    const CMapProjection projection;
    const CVertexLift lift(projection);
    // The border ring refuses every height change: its cells are passed over.
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x)
        {
            const CMapPos cell(x, y);
            LowerTo(cell, lift.LoweredHeight(cell, 0));
        }
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x)
        {
            const CMapPos cell(x, y);
            CMapPos upLeft = cell;
            upLeft.StepCellWrapped(NJ7Logic::MD_UpLeft);
            CMapPos upRight = upLeft;
            upRight.StepCellWrapped(NJ7Logic::MD_Right);
            const int mean = (lift.ProjectedY(upLeft) + lift.ProjectedY(upRight)) / 2;
            const int limit = mean < -kRowClearance ? 0 : mean + kRowClearance;
            LowerTo(cell, lift.LoweredHeight(cell, limit));
        }
    // The batch's end tells the views the rectangle that changed; nothing else is redrawn.
    NJ7Logic::CMapChangeBatch::End();
}

} // namespace NJ7Engine
