#include "logic/walls/PlanNodeRules.h"

#include "logic/map/LogicMap.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticGoodTypes.h"

namespace NJ7Logic
{

bool IsWallOrGateType(int type)
{
    return type == kLandscapeWall || type == kLandscapeGateClosed || type == kLandscapeGateOpen;
}

bool CanDropGoodAtForPlans(int good, const CMapPos& node)
{
    if (!node.IsInNodeGrid() || node.IsOnMapBorder() || !g_pGoodTypes || good < 0 || good >= kGoodTypeCount)
        return false;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    if (GetNodeRegionKind(record) != 1 || record.IsBlocked() || record.kind == NK_House || record.kind == NK_Guide)
        return false;
    const SGoodTypeData& type = g_pGoodTypes[good];
    if (type.landscapeGfx < 0 || !CLogicMap::IsLandscapeAllowedAt(node, type.landscapeType))
        return false;
    if (GetNodeLandscapeGfx(node) == type.landscapeGfx)
        return record.Valency() != GetLandscapeGfxMaxValency(type.landscapeGfx);
    return !(record.kind == NK_Landscape && record.LandscapeType() > 1) && record.kind != NK_LandscapePart;
}

bool CanPlaceRoadOrWall(int player, bool roadMode, const CMapPos& node)
{
    (void)player;
    if (!node.IsInNodeGrid() || node.IsOnMapBorder())
        return false;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    if (GetNodeRegionKind(record) != 1 || record.IsBlocked() || record.walkDirections == 0)
        return false;
    if (!CanDropGoodAtForPlans(roadMode ? kRoadPlanGood : kWallPlanGood, node))
        return false;
    if (record.kind == NK_LandscapePart || (record.kind == NK_Landscape && record.LandscapeType() > 1))
        return false;
    if (roadMode)
        return true;
    bool closed = true;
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
