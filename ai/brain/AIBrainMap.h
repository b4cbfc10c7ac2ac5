// Small map helpers of the brain's searches: a node's region and the hex ring walk.
#pragma once

#include "creatures/walk/BoundedWalkRequest.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapPos.h"

#include <algorithm>

namespace NJ7AI
{

// The region of the node, -1 outside the node grid.
inline int RegionAt(const NJ7Logic::CMapPos& node)
{
    const NJ7Logic::SLogicMapNode* n = NJ7Logic::CLogicMap::GetNodeChecked(node);
    return n ? n->region : -1;
}

// The hex ring of the radius around the centre: entered by steps in direction 4, walked in
// directions 0 to 5. The visitor answers true to stop; true when it did.
template <class F>
bool WalkRing(const NJ7Logic::CMapPos& centre, int radius, F&& visit)
{
    NJ7Logic::CMapPos at = centre;
    at.StepTimes(4, radius);
    for (int direction = 0; direction < 6; ++direction)
        for (int i = 0; i < radius; ++i)
        {
            if (visit(at))
                return true;
            at.Step(direction);
        }
    return false;
}

// Sets the walk (the brain's own request, not one of the map's pool) from the first node to the
// second inside their bounding box widened by the search distance.
inline void StartBrainWalk(NJ7Creatures::CBoundedWalkRequest& walk, const NJ7Logic::CMapPos& first,
                           const NJ7Logic::CMapPos& second, int distance)
{
    const int mapWidth = NJ7Logic::g_LogicMapData.nodeWidth, mapHeight = NJ7Logic::g_LogicMapData.nodeHeight;
    const int x0 = std::max(0, std::min(first.x, second.x) - distance);
    const int y0 = std::max(0, std::min(first.y, second.y) - distance);
    const int x1 = std::min(mapWidth - 1, std::max(first.x, second.x) + distance);
    const int y1 = std::min(mapHeight - 1, std::max(first.y, second.y) + distance);
    walk.Reset();
    walk.SetTarget(first, second,
                   NJ7Logic::CMapRect(int16_t(x0), int16_t(y0), int16_t(x1 - x0 + 1), int16_t(y1 - y0 + 1)));
    walk.radius = distance;
}

// At most this many steps of a brain walk: enough to cross the map twice in both directions.
inline int BrainWalkStepLimit()
{
    return 4 * (NJ7Logic::g_LogicMapData.nodeWidth + NJ7Logic::g_LogicMapData.nodeHeight);
}

} // namespace NJ7AI
