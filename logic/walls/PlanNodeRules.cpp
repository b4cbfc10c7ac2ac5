/*
 * Tells whether a node can take a planned road or wall. The node's own record is tested first, for
 * a wall the surroundings as well, and CanPlaceRoadOrWallNode also requires that the player has
 * explored the node.
 */
#include "logic/walls/PlanNodeRules.h"

#include "logic/houses/MapGoods.h"
#include "logic/map/LogicMap.h"

namespace NJ7Logic
{

bool IsWallOrGateType(int type)
{
    return type == kLandscapeWall || type == kLandscapeGateClosed || type == kLandscapeGateOpen;
}

bool CanPlaceRoadOrWall(int player, bool roadMode, const CMapPos& node)
{
    (void)player;
    // Keeps nodes outside the grid away from the GetNode below.
    if (!node.IsInNodeGrid() || node.IsOnMapBorder())
        return false;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    if (GetNodeRegionKind(record) != 1 || record.IsBlocked() || record.walkDirections == 0)
        return false;
    if (!CanDropGoodAt(roadMode ? kRoadPlanGood : kWallPlanGood, node))
        return false;
    if (record.kind == NK_LandscapePart || (record.kind == NK_Landscape && record.LandscapeType() > 1))
        return false;
    if (roadMode)
        return true;
    bool closed = true;
    // One blocked node that is no wall or gate, among the 6 + 12 nodes of the two rings, refuses
    // the wall; positions without a record are passed over.
    ForEachRingNode(node, 1, 2,
                    [&](const CMapPos& near)
                    {
                        const SLogicMapNode* other = CLogicMap::GetNodeChecked(near);
                        if (other && other->IsBlocked() &&
                            !(other->kind == NK_Landscape && IsWallOrGateType(other->LandscapeType())))
                            closed = false;
                    });
    return closed;
}

bool CanPlaceRoadOrWallNode(int player, bool roadMode, const CMapPos& node)
{
    return CanPlaceRoadOrWall(player, roadMode, node) && CLogicMap::IsExplored(player, node);
}

} // namespace NJ7Logic
