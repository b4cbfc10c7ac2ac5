/*
 * Lets a node into a player's wall or road plans only if it passes the node rules, and starts road
 * lines with a search limit of 20.
 */
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include "logic/walls/PlanNodeRules.h"
#include "logic/walls/WallLinePath.h"

namespace NJ7Logic
{

bool CWallPlanManager::AddPlannedNode(int player, const CMapPos& node)
{
    return CanPlaceRoadOrWallNode(player, false, node) && AppendPlannedNode(player, node);
}

bool CRoadPlanManager::AddPlannedNode(int player, const CMapPos& node)
{
    // The node test runs first, as it turns down nodes outside the grid before GetNode reads the
    // record.
    if (!CanPlaceRoadOrWallNode(player, true, node) || (CLogicMap::GetNode(node).marks & kMarkRoad))
        return false;
    return AppendPlannedNode(player, node);
}

void CRoadPlanManager::StartLine(int player, CWallLinePath& path, const CMapPos& start, const CMapPos& end)
{
    path.Init(player, true, start, end, kLineRuns);
}

} // namespace NJ7Logic
