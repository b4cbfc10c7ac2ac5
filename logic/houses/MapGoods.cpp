/*
 * Puts units of a good on map nodes, counts them and takes them away, one unit at a time.
 * GetGoodPile first translates the good into the landscape type and graphics by which its piles
 * are recognised. The functions that work around a centre hand a visitor to WalkRings, and the
 * visitor ends the walk once its amount is used up. Walks that change the map run between
 * CMapChangeBatch::Begin and End, so the visitors must not leave the function on a path that
 * misses End. The two AroundPosition functions also use house stocks and return what is left over,
 * whereas TakeGoodsNear returns what it took.
 */
#include "logic/houses/MapGoods.h"

#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <algorithm>

namespace NJ7Logic
{

namespace
{
// Landscape actions that change a pile by one unit. A result of -1 from ApplyLandscapeAction means
// that nothing was done, and the loops below stop on it.
constexpr int kActionTakeUnit = 3;
constexpr int kActionAddUnit = 4;

// Both the type and the graphics must match, so a landscape object of the same type with other
// graphics is not taken for this good. The node must lie in the grid, which the callers test
// first.
bool IsPileOf(const CMapPos& node, int type, int gfx)
{
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    return record.kind == NK_Landscape && record.data2 == type && GetNodeLandscapeGfx(node) == gfx;
}

// The centre, then the rings 1 .. radius - 1 around it: each ring starts one step up-left of
// where the previous one ended and walks k steps in each direction 0..5. visit(node, ring)
// returns false to end the walk.
template <class F>
void WalkRings(const CMapPos& centre, int radius, F&& visit)
{
    // The centre is visited for any radius, even 0 or a negative one.
    if (!visit(centre, 0))
        return;
    CMapPos at = centre;
    // The radius itself is excluded: radius 3 visits the centre, 6 nodes and 12 nodes, 19 in all.
    // The walk goes on outside the grid to keep the shape of the ring, so a visitor has to test
    // each node before reading it.
    for (int k = 1; k < radius; ++k)
    {
        at.Step(MD_UpLeft);
        for (int direction = 0; direction < 6; ++direction)
            for (int step = 0; step < k; ++step)
            {
                at.Step(direction);
                if (!visit(at, k))
                    return;
            }
    }
}
// The finished house of the player whose stock node (a house node with bit 1 of its flags) the
// node is; null for any other node.
CHouse* PlayerHouseAtStockNode(const CMapPos& node, int player)
{
    if (!node.IsInNodeGrid())
        return nullptr;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    if (record.kind != NK_House || (record.data2 & 0x02) == 0)
        return nullptr;
    CHouse* house = GetHouseChecked(record.HouseIndex());
    return house && house->player == player && house->state == HS_Finished ? house : nullptr;
}
} // namespace

bool GetGoodPile(int good, int& landscapeType, int& gfx)
{
    if (!g_pGoodTypes || good < 0 || good >= kGoodTypeLinkedCount)
        return false;
    // Both results are written before the graphics is judged, so they can be changed even when
    // false is returned.
    landscapeType = g_pGoodTypes[good].landscapeType;
    gfx = g_pGoodTypes[good].landscapeGfx;
    return gfx >= 0;
}

// Only asks and changes nothing. It tests more than DropOneGoodAt does: the map border, the region
// kind and whether the landscape type is allowed on the node.
bool CanDropGoodAt(int good, const CMapPos& node)
{
    if (!g_LogicMapData.nodes || !node.IsInNodeGrid() || node.IsOnMapBorder())
        return false;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    if (GetNodeRegionKind(record) != 1 || record.IsBlocked() || record.kind == NK_House || record.kind == NK_Guide)
        return false;
    int type = 0, gfx = -1;
    if (!GetGoodPile(good, type, gfx) || !CLogicMap::IsLandscapeAllowedAt(node, type))
        return false;
    // On a node that already shows this pile graphics, the only question is whether the pile has
    // room for one more unit.
    if (GetNodeLandscapeGfx(node) == gfx)
        return record.kind == NK_Landscape && record.Valency() != GetLandscapeGfxMaxValency(gfx);
    // Landscape of type 0 or 1 does not stand in the way of a new pile; any other type does.
    return !(record.kind == NK_Landscape && record.data2 != 0 && record.data2 != 1);
}

bool DropOneGoodAt(int good, const CMapPos& node, bool checkAreas)
{
    int type = 0, gfx = -1;
    if (!GetGoodPile(good, type, gfx) || !g_LogicMapData.nodes || !node.IsInNodeGrid())
        return false;
    // An existing pile grows by one unit. When the action refuses, the false sends the spreading
    // callers on to their next node.
    if (GetNodeLandscapeGfx(node) == gfx)
        return CLogicMap::ApplyLandscapeAction(node, kActionAddUnit) != -1;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    if (record.IsBlocked() || record.kind == NK_House || record.kind == NK_Guide)
        return false;
    if (record.kind == NK_Landscape && record.data2 != 0 && record.data2 != 1)
        return false;
    // With checkAreas, landscape of type 1 stays if it has a block, extra or footprint area on
    // this node; without it such an object is no obstacle.
    if (checkAreas && record.kind == NK_Landscape && record.data2 == 1)
        for (int kind : {MA_Block, MA_Extra, MA_Footprint})
            if (GetNodeLandscapeArea(node, kind))
                return false;
    // DropGoodsNear and AddGoodsAroundPosition call this inside a batch of their own, so the
    // batches nest and each Begin needs its End.
    CMapChangeBatch::Begin();
    const bool placed = CLogicMap::PlaceLandscape(node, type, 1, gfx, true, -1);
    CMapChangeBatch::End();
    return placed;
}

bool DropGoodsNear(int good, int count, const CMapPos& centre, int radius, bool checkAreas)
{
    if (count <= 0)
        return true;
    if (!g_LogicMapData.nodes)
        return false;
    const SLogicMapNode* home = CLogicMap::GetNodeChecked(centre);
    const int region = home ? home->region : -1;
    CMapChangeBatch::Begin();
    WalkRings(centre, radius,
              [&](const CMapPos& node, int ring)
              {
                  // The centre is exempt from the border and region tests; DropOneGoodAt still
                  // checks that it lies in the grid.
                  if (ring > 0 &&
                      (!node.IsInNodeGrid() || node.IsOnMapBorder() || CLogicMap::GetNode(node).region != region))
                      return true;
                  // A node is filled before the walk moves on: with 5 units and room for 3 at the
                  // centre, 2 are left for ring 1.
                  while (count > 0 && DropOneGoodAt(good, node, checkAreas))
                      --count;
                  return count > 0;
              });
    CMapChangeBatch::End();
    return count == 0;
}

// Piles are counted in any region, whereas DropGoodsNear spreads only over the region of the
// centre.
int CountGoodsNear(int good, const CMapPos& centre, int radius)
{
    int type = 0, gfx = -1;
    if (!GetGoodPile(good, type, gfx) || !g_LogicMapData.nodes)
        return 0;
    int units = 0;
    WalkRings(centre, radius,
              [&](const CMapPos& node, int)
              {
                  if (node.IsInNodeGrid() && IsPileOf(node, type, gfx))
                      units += CLogicMap::GetNode(node).Valency();
                  return true;
              });
    return units;
}

int TakeGoodsNear(int good, int count, const CMapPos& centre, int radius)
{
    int type = 0, gfx = -1;
    if (count <= 0 || !GetGoodPile(good, type, gfx) || !g_LogicMapData.nodes)
        return 0;
    int taken = 0;
    CMapChangeBatch::Begin();
    WalkRings(centre, radius,
              [&](const CMapPos& node, int)
              {
                  // The pile is tested again before each unit, since the action just done may have
                  // changed what lies on the node.
                  while (taken < count && node.IsInNodeGrid() && IsPileOf(node, type, gfx) &&
                         CLogicMap::ApplyLandscapeAction(node, kActionTakeUnit) != -1)
                      ++taken;
                  return taken < count;
              });
    CMapChangeBatch::End();
    return taken;
}

int AddGoodsAroundPosition(int good, int amount, const CMapPos& centre, int radius, bool intoHouse, int player)
{
    // Without a map the full amount comes back as not placed; a negative amount comes back as 0.
    if (amount <= 0 || !g_LogicMapData.nodes)
        return std::max(amount, 0);
    CMapChangeBatch::Begin();
    // WalkRings excludes its radius, so 1 is added to include the last ring. A negative radius
    // leaves just the centre.
    WalkRings(centre, std::max(radius, 0) + 1,
              [&](const CMapPos& node, int)
              {
                  CHouse* house = intoHouse ? PlayerHouseAtStockNode(node, player) : nullptr;
                  // Either side of the stock may receive units. DropOneGoodAt refuses a house node
                  // that does not show the pile graphics, so what the stock cannot hold is offered
                  // to the following nodes.
                  if (house && (house->HasStockSlot(good, false) || house->HasStockSlot(good, true)))
                      while (amount > 0 && !house->IsStockFull(good) && house->AddStock(good, 1, false))
                          --amount;
                  while (amount > 0 && DropOneGoodAt(good, node, true))
                      --amount;
                  return amount > 0;
              });
    CMapChangeBatch::End();
    return amount;
}

int RemoveGoodsAroundPosition(int good, int amount, const CMapPos& centre, int radius, bool fromHouse, int player)
{
    int type = 0, gfx = -1;
    if (amount <= 0 || !g_LogicMapData.nodes)
        return std::max(amount, 0);
    // Kept as a flag instead of ending the call, because a good without a pile can still be taken
    // out of a house's stock.
    const bool piles = GetGoodPile(good, type, gfx);
    CMapChangeBatch::Begin();
    WalkRings(centre, std::max(radius, 0) + 1,
              [&](const CMapPos& node, int)
              {
                  CHouse* house = fromHouse ? PlayerHouseAtStockNode(node, player) : nullptr;
                  if (house && house->HasStockSlot(good, true))
                      while (amount > 0 && house->AddStock(good, -1, false))
                          --amount;
                  // The pile gives only what the stock did not: of 10 units wanted, 4 from the
                  // stock and 3 from piles leave 3 to return.
                  while (amount > 0 && piles && node.IsInNodeGrid() && IsPileOf(node, type, gfx) &&
                         CLogicMap::ApplyLandscapeAction(node, kActionTakeUnit) != -1)
                      --amount;
                  return amount > 0;
              });
    CMapChangeBatch::End();
    return amount;
}

} // namespace NJ7Logic
