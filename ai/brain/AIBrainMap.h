// Small map helpers of the brain's searches: a node's region and the hex ring walk.
#pragma once

#include "logic/map/LogicMap.h"
#include "logic/map/MapPos.h"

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

} // namespace NJ7AI
