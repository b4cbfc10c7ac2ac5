// The height correction as its plain rule states it: every cell lowered one unit at a time
// through the logic's setter, a change announced per unit. The tests compare the engine's
// correction with it; the benchmark measures what computing each final height once saves.
#pragma once

#include "engine/view/MapProjection.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

namespace EngineTest
{

inline void CorrectHeightsStepByStep()
{
    using NJ7Logic::CLogicMap;
    using NJ7Logic::CMapPos;
    const int width = NJ7Logic::g_MapGridSizes.cellWidth, height = NJ7Logic::g_MapGridSizes.cellHeight;
    NJ7Logic::CMapChangeBatch::Begin();
    const NJ7Engine::CMapProjection projection;
    auto projected = [&](const CMapPos& cell)
    { return projection.NodeToMapPixel(NJ7Logic::CellVertexNode(cell), false).y; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const CMapPos cell(x, y);
            for (int h = CLogicMap::GetCell(cell).height; projected(cell) < 0 && h > 0;)
                CLogicMap::SetCellHeight(cell, --h);
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const CMapPos cell(x, y);
            CMapPos upLeft = cell;
            upLeft.StepCellWrapped(NJ7Logic::MD_UpLeft);
            CMapPos upRight = upLeft;
            upRight.StepCellWrapped(NJ7Logic::MD_Right);
            const int e = (projected(upLeft) + projected(upRight)) / 2;
            const int limit = e < -14 ? 0 : e + 14;
            for (int h = CLogicMap::GetCell(cell).height; projected(cell) < limit && h > 0;)
                CLogicMap::SetCellHeight(cell, --h);
        }
    NJ7Logic::CMapChangeBatch::End();
}

} // namespace EngineTest
