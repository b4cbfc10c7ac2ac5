/*
 * Decides whether a house or a guide may stand on a node, and finds a free node of a construction
 * work area within a region. The functions only read the map, the graphics tables and the guide
 * list. Each of them runs through a row of refusals, with the tests of a single node before the
 * walks over areas or guides. The house test moves the given position to its cell vertex first,
 * and the areas and the door are then laid out from that vertex.
 */
#include "logic/houses/Placement.h"

#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"

namespace NJ7Logic
{

namespace
{
// Smallest distance between two guides of one player: 15 is refused, 16 is allowed.
constexpr int kGuideSpacing = 16;

bool IsHouseOrGuide(const SLogicMapNode& node) { return node.kind == NK_House || node.kind == NK_Guide; }

bool HasMap() { return g_LogicMapData.nodes != nullptr; }
} // namespace

bool CanPlaceHouseAt(int, int graphicsIndex, int size, const CMapPos& at, bool ignoreRegion, bool checkBioPatterns)
{
    const SGfxHouseLogic* gfx = graphicsIndex == -1 ? nullptr : GetHouseGfxLogicTypes(graphicsIndex);
    // The size must fit both the graphics' own count and the fixed tables, as it indexes
    // logicTypes and doorPoints below.
    if (!gfx || !HasMap() || size < 0 || size >= gfx->sizeCount || size >= kHouseSizeCount || gfx->sizeCount < 1 ||
        !at.IsInNodeGrid() || at.IsOnMapBorder())
        return false;
    const SLogicMapNode& first = CLogicMap::GetNode(at);
    if (!ignoreRegion && GetNodeRegionKind(first) != 1)
        return false;
    if (IsHouseOrGuide(first))
        return false;
    // The tests above look at the position as given, those below at the vertex it snaps to. The
    // two can be different nodes, so the grid is tested again.
    CMapPos node = at;
    node.SnapToCellVertex();
    if (!node.IsInNodeGrid() || !node.IsCellVertex())
        return false;

    // Index of the largest size, held within the table: a sizeCount of 3 gives 2, and one above
    // kHouseSizeCount gives the last entry.
    const int largest = gfx->sizeCount <= kHouseSizeCount ? gfx->sizeCount - 1 : kHouseSizeCount - 1;
    if (const CMapArea* walk = gfx->walkBlockAreas[largest])
    {
        if (!walk->IsFreeOfExtraMark(node))
            return false;
        if (!ignoreRegion && !walk->AllowsHouseBuilding(node))
            return false;
    }
    if (CLogicMap::GetNode(node).marks & kMarkNoHouseBuilding)
        return false;

    if (const CMapArea* block = gfx->buildBlockArea)
    {
        // The area's four tests in one walk: every node lies in the grid, is not blocked, is no
        // guide node and carries no mark that forbids houses; with the region test the anchor is
        // on land and every node on the anchor's region.
        const SLogicMapNode& anchor = CLogicMap::GetNode(node);
        if (!ignoreRegion && GetNodeRegionKind(anchor) != 1)
            return false;
        const int region = anchor.region;
        // The visitor's result is the result of the walk, so the first bad node refuses the house.
        // Inside the visitor "at" is the area's node and hides the parameter of the same name.
        if (!block->ForEachNode(node,
                                [&](const CMapPos& at)
                                {
                                    if (!at.IsInNodeGrid())
                                        return false;
                                    const SLogicMapNode& r = CLogicMap::GetNode(at);
                                    return !r.IsBlocked() && (ignoreRegion || r.region == region) &&
                                           r.kind != NK_Guide && !(r.marks & kMarkNoHouseBuilding);
                                }))
            return false;
        // The ground pattern is tested only when the caller asks for it, the house type of this
        // size demands it and there is a build block area.
        const int type = gfx->logicTypes[size];
        if (checkBioPatterns && g_pHouseTypes && type > 0 && type < kHouseTypeCount &&
            g_pHouseTypes[type].buildOnBioPattern && !block->AllowsBio(node))
            return false;
    }

    // The door is that of the requested size, not of the largest one, and may lie outside the
    // areas tested above, so it needs its own tests.
    CMapPos door = node;
    door.AddOffset(gfx->doorPoints[size].x, gfx->doorPoints[size].y);
    if (!door.IsInNodeGrid())
        return false;
    const SLogicMapNode& doorNode = CLogicMap::GetNode(door);
    if (!ignoreRegion && GetNodeRegionKind(doorNode) != 1)
        return false;
    return !IsHouseOrGuide(doorNode);
}

bool CanPlaceGuideAt(int player, const CMapPos& node, bool keepSpacing)
{
    if (!HasMap() || !node.IsInNodeGrid())
        return false;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    // A node that cannot be left in any walking direction is of no use for a guide, so it is
    // refused like a blocked one.
    if (GetNodeRegionKind(record) != 1 || record.walkDirections == 0 || IsHouseOrGuide(record) || record.IsBlocked() ||
        (record.marks & kMarkExtraArea))
        return false;
    if (!keepSpacing)
        return true;
    const CGuideList* guides = CGuideList::GetInstance();
    if (!guides || guides->GetUsedCount() == 0)
        return true;
    for (int i = guides->GetLowestUsed(); i <= guides->GetHighestUsed(); ++i)
    {
        if (!guides->IsInUse(i))
            continue;
        const CGuide& guide = *guides->GetRecord(i);
        // Guides of other players do not count for the spacing, and neither does a guide whose
        // position is (0, 0).
        if (guide.player != player || guide.position == CMapPos(0, 0))
            continue;
        if (GetMapDistance(guide.position, node) < kGuideSpacing)
            return false;
    }
    return true;
}

// Takes the first fitting node in the order of the area, not the nearest one. The given node must
// already be a cell vertex, since it is not snapped here. When false is returned, the out position
// is unchanged.
bool FindAreaNodeInRegion(const CMapPos& node, int graphicsIndex, int size, int region, CMapPos& out)
{
    const SGfxHouseLogic* gfx = GetHouseGfxLogicTypes(graphicsIndex);
    if (!gfx || !HasMap() || !node.IsInNodeGrid() || node.IsOnMapBorder() || !node.IsCellVertex() || size < 0 ||
        size >= kHouseSizeCount)
        return false;
    const CMapArea* area = gfx->constructionWorkAreas[size];
    if (!area || area->GetNodeTotal() <= 0)
        return false;
    bool found = false;
    area->ForEachNode(node,
                      [&](const CMapPos& at)
                      {
                          if (!at.IsInNodeGrid())
                              return true;
                          const SLogicMapNode& record = CLogicMap::GetNode(at);
                          if (record.region != region || record.IsBlocked())
                              return true;
                          out = at;
                          found = true;
                          return false;
                      });
    return found;
}

} // namespace NJ7Logic
