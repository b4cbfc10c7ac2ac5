// Creatures stand only on nodes that belong to a region: every node of the current logic map
// becomes part of one land region.
#pragma once

#include "logic/map/LogicMap.h"

namespace LogicTest
{

inline void MarkAllNodesLand(int region = 1)
{
    using namespace NJ7Logic;
    g_LogicMapData.regionCount = region + 1;
    g_LogicMapData.regions[region].kind = 1;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].region = uint8_t(region);
}

} // namespace LogicTest
