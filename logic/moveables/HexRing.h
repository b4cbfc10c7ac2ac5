// The hex ring of a radius around a node, in the order the logic walks it: from the corner in
// direction 4 (up-left), six sides of radius steps in directions 0..5.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

// Visits every node of the ring (also those outside the grid); stops when the visitor returns
// true and reports whether it did.
template <class FVisit>
bool WalkHexRing(const CMapPos& centre, int radius, FVisit&& visit)
{
    CMapPos node = centre;
    node.StepTimes(MD_UpLeft, radius);
    for (int side = 0; side < 6; ++side)
        for (int step = 0; step < radius; ++step)
        {
            if (visit(node))
                return true;
            node.Step(side);
        }
    return false;
}

} // namespace NJ7Logic
