/*
 * Carries a house through its life on the logic map: creation, marks, ruin, removal, change of
 * owner, and the lookups that lead from a node or mission id back to its record. Creation checks
 * everything first, then alters the map in one change batch. Demolition normally only starts the
 * ruin countdown, while destruction takes back the marks and scatters remains and goods. Nodes
 * store just the house index, so a lookup by node is checked against the house list again. The map
 * reaches the remark and explore functions through hooks, which have to be registered first.
 */
#include "logic/houses/House.h"

#include "base/core/Error.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/HousePlayerRules.h"
#include "logic/houses/HouseStock.h"
#include "logic/houses/MapGoods.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/walls/RoadPlanManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace NJ7Logic
{

namespace
{
constexpr uint8_t kHouseAnchorBit = 0x01;
constexpr uint8_t kHouseDoorBit = 0x02;
constexpr int kDropRadius = 10;
// Ruin length of a house that is not under construction; one still being built gets a share of it
// in proportion to its build percentage.
constexpr int kRuinSteps = 24;
constexpr int kPositionEffectRuin = 42;
// Demolish writes to this last byte of an animal record through a raw byte pointer, so a field
// added behind it, or a change of kSize, silently redirects that write.
constexpr int kAnimalStateFlagOffset = CAnimalCreature::kSize - 1;

// Claims a node only while its kind is NK_None, so landscape has to be gone before the call. If
// door and anchor are the same node, the second call changes nothing and the anchor bit stays. The
// index is split over two bytes: house 300 (0x012C) stores 44 in owner and 1 in data5.
void MarkHouseNode(const CMapPos& node, int house, uint8_t bit)
{
    SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    if (!record || record->kind != NK_None)
        return;
    record->kind = NK_House;
    record->data2 = bit;
    record->owner = uint8_t(house & 0xFF);
    record->data5 = uint8_t((house >> 8) & 0xFF);
}

// Frees the node only if it still carries this house's index, so a node that was never claimed, or
// belongs to another house, is left as it is.
void UnmarkHouseNode(const CMapPos& node, int house)
{
    SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    if (record && record->kind == NK_House && record->HouseIndex() == house)
    {
        record->kind = NK_None;
        record->data2 = 0;
        record->owner = record->data5 = 0;
    }
}

// Calls visit(moveable) for every map moveable standing on the node.
template <class F>
void ForEachMoveableOn(const CMapPos& node, F&& visit)
{
    CMapMoveableList* moveables = CMapMoveableList::GetInstance();
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    if (!moveables || !record)
        return;
    // A chain longer than the pool is damaged; the walk stops there.
    int steps = moveables->GetCapacity();
    for (int m = record->firstMoveable; m >= 0 && m < moveables->GetCapacity() && steps-- > 0;)
    {
        CMapMoveable& moveable = *moveables->GetRecord(m);
        // The successor is read before the visit, because a visitor may take the moveable off this
        // node and change its link.
        const int next = moveable.nextOnNode;
        if (moveable.used)
            visit(moveable);
        m = next;
    }
}

void AbortHumansOn(const CMapPos& node)
{
    ForEachMoveableOn(node,
                      [](const CMapMoveable& m)
                      {
                          if (m.kind == MMK_Human)
                              GetHouseHumanBehaviour().AbortHouseActivity(m.objectIndex);
                      });
}

// Adds the pile on a single node to the counters, which are indexed by good. Landscape that yields
// no good (0 or below), or one beyond the counter array, adds nothing.
void AddLandscapeGoodsAt(const CMapPos& node, int (&counts)[kGoodCounterCount])
{
    const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    const CLandscapeGoodTable* table = CLandscapeGoodTable::GetInstance();
    if (!record || !table || record->kind != NK_Landscape || record->data2 == 0)
        return;
    const int good = table->GetPileGood(record->data2);
    if (good > 0 && good < kGoodCounterCount)
        counts[good] += record->data3;
}

void RemoveGuideAt(const CMapPos& node)
{
    if (CGuideNetManager* guides = CGuideNetManager::GetInstance())
        guides->RemoveGuideAt(node);
}

// Hook target: sets the marks of one house again, for instance after a neighbour's removal cleared
// nodes that both areas share. An index that is not in use is ignored.
void RemarkHouse(int index)
{
    if (const CHouse* house = GetHouseChecked(index))
        house->MarkAreas();
}

// The players that have explored the whole build block area of a house, remembered while the
// exploration only grows (CLogicMap::CGrowingExplorationScope): every ring that reaches a house's
// anchor explores its area, and once one has, the others find it explored. An entry holds for
// its round and for the house's life: the house's creation and destruction forget it, and a
// house keeps its place and graphics while it stands. A ring that meets a remembered house
// reads neither the house nor its graphics.
struct SExploredHouseArea
{
    // Growing-exploration round the entry belongs to; 0 stands for none, so a zeroed entry never
    // matches.
    uint32_t round;
    // One bit per player, which is why only players 0 to 15 are remembered.
    uint16_t players;
};
// Indexed by house index and grown on demand, so an index past the end simply means nothing is
// remembered yet.
std::vector<SExploredHouseArea> g_exploredHouseAreas;

void ForgetExploredHouseArea(int index)
{
    if (index >= 0 && size_t(index) < g_exploredHouseAreas.size())
        g_exploredHouseAreas[size_t(index)] = {};
}

// Explores the build block area of the house on the node for the player and returns whether that
// changed anything. A node without a house gives false, as does an area already remembered for
// this player in the current round.
bool ExploreHouseAt(int player, const CMapPos& node)
{
    const uint32_t round = CLogicMap::GetGrowingExplorationRound();
    const bool remembers = round != 0 && player >= 0 && player <= 15;
    // The quick way out uses the raw index from the node without checking the house. That holds
    // because creating or destroying a house resets its entry, so a reused index can't inherit the
    // old bits.
    if (const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
        remembers && record && record->kind == NK_House)
        if (const size_t index = size_t(record->HouseIndex()); index < g_exploredHouseAreas.size())
            if (const SExploredHouseArea& entry = g_exploredHouseAreas[index];
                entry.round == round && (entry.players >> player) & 1)
                return false;
    const CHouse* house = GetHouseChecked(GetHouseIndexAt(node));
    if (!house)
        return false;
    auto explore = [&]
    {
        const SGfxHouseLogic* gfx = house->GetGfx();
        return gfx && CLogicMap::ExploreAreaShape(player, house->position, gfx->buildBlockArea);
    };
    if (!remembers)
        return explore();
    // The resize may move the entries, so the reference below is taken only after it.
    if (g_exploredHouseAreas.size() <= size_t(house->index))
        g_exploredHouseAreas.resize(size_t(house->index) + 1, SExploredHouseArea{});
    SExploredHouseArea& entry = g_exploredHouseAreas[size_t(house->index)];
    // An entry from an earlier round is worthless, since its bits were set under another
    // exploration; it restarts with no players.
    if (entry.round != round)
        entry = {round, 0};
    // Every node of the area inside the grid holds the player's bit after this (a house without
    // graphics has no area to explore, now or later).
    const bool changed = explore();
    entry.players = uint16_t(entry.players | (1u << player));
    return changed;
}
} // namespace

// Hands the map its two ways back into the house code. Both functions are local to this file, so
// the map can't reach them until this has run.
void RegisterHouseMapHooks()
{
    SetHouseAreaRemarker(&RemarkHouse);
    SetHouseAreaExplorer(&ExploreHouseAt);
}

bool IsSecondListHouseType(int logicType)
{
    return logicType == 1 || logicType == 39 || logicType == 40 || logicType == 41;
}

// ---- lookups

const SGfxHouseLogic* CHouse::GetGfx() const { return GetHouseGfxLogicTypes(graphicsIndex); }

// Null when the table is not loaded or the logic type is outside 1 to kHouseTypeCount - 1; type 0
// counts as no type, so callers have to test the result.
const SHouseTypeData* CHouse::GetTypeData() const
{
    if (!g_pHouseTypes || logicType <= 0 || logicType >= kHouseTypeCount)
        return nullptr;
    return &g_pHouseTypes[logicType];
}

int CHouse::GetMainType() const
{
    const SHouseTypeData* type = GetTypeData();
    return type ? type->mainType : 0;
}

// The walk block area depends on the house size, so the size must be set before any marking. Null
// without graphics or with a size out of range.
const CMapArea* CHouse::GetFootprintArea() const
{
    const SGfxHouseLogic* gfx = GetGfx();
    return gfx && size >= 0 && size < kHouseSizeCount ? gfx->walkBlockAreas[size] : nullptr;
}

int CHouse::GetMaxHitPoints() const
{
    const SGfxHouseLogic* gfx = GetGfx();
    return gfx && size >= 0 && size < kHouseSizeCount ? gfx->hitPoints[size] : 0;
}

// The checked way from an index to a record: null without a list, out of range or for a free slot.
// The range test has to come before IsInUse, which is asked only about valid slots.
CHouse* GetHouseChecked(int index)
{
    CHouseList* list = CHouseList::GetInstance();
    if (!list || index < 0 || index >= list->GetCapacity() || !list->IsInUse(index))
        return nullptr;
    return list->GetRecord(index);
}

// Answers for the anchor and the door, the nodes that MarkHouseNode claims; a footprint node that
// is merely blocked gives -1. The stored index must also name a house in use, so a leftover mark
// gives -1 too.
int GetHouseIndexAt(const CMapPos& node)
{
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    if (!record || record->kind != NK_House)
        return -1;
    return GetHouseChecked(record->HouseIndex()) ? record->HouseIndex() : -1;
}

// ---- map marks

void CHouse::MarkAreas() const
{
    if (const CMapArea* footprint = GetFootprintArea())
        footprint->SetBlocked(position, true);
    if (const SGfxHouseLogic* gfx = GetGfx(); gfx && gfx->buildBlockArea)
        gfx->buildBlockArea->SetExtraMark(position, true);
}

// Clears this house's marks, then has the surroundings marked again, because areas of neighbours
// may overlap and clearing takes their marks along.
void CHouse::UnmarkAreas() const
{
    const SGfxHouseLogic* gfx = GetGfx();
    if (const CMapArea* footprint = GetFootprintArea())
        footprint->SetBlocked(position, false);
    if (!gfx || !gfx->buildBlockArea)
        return;
    const CMapArea& block = *gfx->buildBlockArea;
    block.SetExtraMark(position, false);
    // The rectangle is the block area widened by this margin on each side. With MinX -3 and MaxX 4
    // it starts at x - 18 and is 4 + 3 + 1 + 30 = 38 wide, so it ends at x + 19.
    constexpr int kMargin = 15;
    CMapRect rect;
    rect.SetClipped(position.x + block.MinX() - kMargin, position.y + block.MinY() - kMargin,
                    block.MaxX() - block.MinX() + 1 + 2 * kMargin, block.MaxY() - block.MinY() + 1 + 2 * kMargin);
    CLogicMap::RemarkAreasInRect(rect);
}

// Pulls the ground under the build block area towards the height of the anchor's cell. Nothing
// happens without graphics, a block area or a valid anchor cell.
void CHouse::l_LevelGround() const
{
    const SGfxHouseLogic* gfx = GetGfx();
    if (!gfx || !gfx->buildBlockArea)
        return;
    CMapPos anchorCell;
    anchorCell.FromNodePos(position);
    const SLogicMapCell* anchor = CLogicMap::GetCellChecked(anchorCell);
    if (!anchor)
        return;
    // Read once before the walk, so that every cell aims at the same height.
    const int target = anchor->height;
    gfx->buildBlockArea->ForEachNode(position,
                                     [&](const CMapPos& node)
                                     {
                                         // Heights belong to cells, so nodes that are not cell
                                         // vertices are passed over.
                                         if (!node.IsInNodeGrid() || !node.IsCellVertex())
                                             return true;
                                         CMapPos cell;
                                         cell.FromNodePos(node);
                                         // One call moves a cell by at most 10. With a target of
                                         // 50, a cell at 70 drops to 60 and stays uneven, while
                                         // one at 45 rises by 5 and is level.
                                         if (const SLogicMapCell* record = CLogicMap::GetCellChecked(cell))
                                             CLogicMap::AddCellHeight(
                                                 cell, std::clamp(target - int(record->height), -10, 10));
                                         return true;
                                     });
}

void CHouse::ExploreAround() { CLogicMap::ExploreArea(player, position, logicType == 1 ? 30 : 15); }

// Progress of the ruin from 0 to 255: 12 of 24 steps give 255 * 12 / 24 = 127. A house without a
// ruin duration reads 255, the same as a finished ruin, so the value alone doesn't tell whether a
// house is being demolished.
int CHouse::GetRuinFade() const
{
    if (ruinDuration <= 0 || ruinElapsed >= ruinDuration)
        return 255;
    return ruinElapsed <= 0 ? 0 : 255 * ruinElapsed / ruinDuration;
}

// ---- creation

bool CHouse::Create(int newIndex, int newPlayer, int newGraphicsIndex, int newSize, const CMapPos& at, bool finished,
                    int newMissionHouseId)
{
    // A record in use is refused untouched. The later checks also come before the first map
    // change, so a refused house leaves the map as it was.
    if (used)
        return false;
    ForgetExploredHouseArea(newIndex);
    // Wipes the leftovers of the slot's previous house, so fields not set below start at 0;
    // anything assigned before this line would be lost.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    position = at;
    // Snapped before the placement check, so that the check, the marks and the door all work from
    // the same node.
    position.SnapToCellVertex();

    index = newIndex;
    player = newPlayer;
    size = newSize;
    graphicsIndex = newGraphicsIndex;
    const SGfxHouseLogic* gfx = GetGfx();
    if (!gfx || newSize < 0 || newSize >= gfx->sizeCount || newSize >= kHouseSizeCount || newPlayer < 0 ||
        newPlayer >= kHousePlayers)
        return false;
    logicType = gfx->logicTypes[newSize];
    tribe = gfx->tribeType;
    const SHouseTypeData* type = GetTypeData();
    if (!type || !CanPlaceHouseAt(player, graphicsIndex, size, position, type->ignoreContinents != 0, false))
        return false;

    serial = NextObjectSerial();
    hitPoints = finished ? gfx->hitPoints[size] : 1;
    // The wipe left 0 here, which would read as a human's index; -1 means no human.
    for (SHouseMember& member : members)
        member.human = -1;
    door = position;
    door.AddOffset(gfx->doorPoints[size].x, gfx->doorPoints[size].y);
    NotifyMembersOfDoor();
    // For the same reason the sector links need -1, and they need it before the house is linked
    // below.
    sectorPrevious = sectorNext = -1;

    // The batch gathers all map changes up to its end, so listeners such as the guide network
    // react once to the finished state instead of after each node.
    CMapChangeBatch::Begin();
    const CMapArea* footprint = GetFootprintArea();
    // Piles under the house are counted before their landscape is removed; afterwards the amounts
    // could no longer be read.
    int goods[kGoodCounterCount] = {};
    if (footprint)
        footprint->SumLandscapeGoods(position, goods);
    AddLandscapeGoodsAt(door, goods);
    if (door.IsInNodeGrid())
        CLogicMap::RemoveLandscape(door);
    CLogicMap::RemoveLandscape(position);
    if (footprint)
        footprint->RemoveLandscapes(position);
    // Comes after the removals above, since a node still holding landscape would refuse the mark.
    MarkHouseNode(position, index, kHouseAnchorBit);
    MarkHouseNode(door, index, kHouseDoorBit);
    MarkAreas();
    // Road plans and guides on ground that is now blocked go for all players. Either manager may
    // be absent.
    if (footprint)
        footprint->ForEachNode(position,
                               [](const CMapPos& node)
                               {
                                   if (node.IsInNodeGrid())
                                   {
                                       CLogicMap::RemoveLandscape(node);
                                       if (CRoadPlanManager* plans = CRoadPlanManager::GetInstance())
                                           plans->RemoveNodeAllPlayers(node);
                                       RemoveGuideAt(node);
                                   }
                                   return true;
                               });
    l_LevelGround();
    if (CRoadPlanManager* plans = CRoadPlanManager::GetInstance())
        plans->RemoveNodeAllPlayers(door);
    // The rescued piles are put down again near the door. This waits until the house is marked and
    // its ground blocked, so the drop sees the new state of the map.
    for (int good = 1; good < kGoodCounterCount; ++good)
        if (goods[good] > 0)
            DropGoodsNear(good, goods[good], door, kDropRadius, false);
    CMapChangeBatch::End();

    LinkIntoSectorList();
    // Tells Destroy that there are marks and a sector link to take back; without it, Destroy skips
    // the whole map part.
    placed = 1;
    if (finished)
    {
        state = HS_Finished;
        ExploreAround();
    }
    else
        StartConstruction(size, false);
    if (type->mainType == kHouseMainDwelling)
    {
        specials[HSP_Good28].enabled = IsGoodEnabledForPlayer(player, tribe, 28);
        specials[HSP_Good29].enabled = IsGoodEnabledForPlayer(player, tribe, 29);
        specials[HSP_Good15].enabled = IsGoodEnabledForPlayer(player, tribe, 15);
    }
    else if (logicType == 1 || logicType == 37)
    {
        specials[HSP_Good15].enabled = 1;
        specials[HSP_Good15].counter = 1;
    }
    missionHouseId = newMissionHouseId;
    specials[HSP_OrderStop].counter = 1000000;
    std::memset(userFlags, 0, sizeof(userFlags));
    return true;
}

// ---- demolition and removal

void CHouse::Demolish()
{
    if (!used)
        return;
    StopAllEffectTimers();
    ReleaseAllMembers();
    ForEachMoveableOn(door,
                      [](CMapMoveable& m)
                      {
                          switch (m.kind)
                          {
                          case MMK_Human:
                              GetHouseHumanBehaviour().AbortHouseActivity(m.objectIndex);
                              break;
                          case MMK_Animal:
                              if (CAnimalList* animals = CAnimalList::GetInstance();
                                  animals && m.objectIndex >= 0 && m.objectIndex < animals->GetCapacity())
                                  reinterpret_cast<uint8_t*>(
                                      animals->GetRecord(m.objectIndex))[kAnimalStateFlagOffset] = 0;
                              break;
                          case MMK_Vehicle:
                          case MMK_Item:
                              break;
                          default:
                              Grundbau::GB_Warning("unknown map moveable type on house\xB4s door point!");
                              break;
                          }
                      });
    if (state == HS_UnderConstruction)
    {
        ruinElapsed = 0;
        // Integer division decides the course: 50% built gives 12 steps, 49% gives 11, and 4% or
        // less gives 0.
        ruinDuration = int16_t(GetBuildPercent() * kRuinSteps / 100);
    }
    else
        ruinDuration = kRuinSteps;
    // With no ruin to show, the house goes at once. The return matters, because the record may no
    // longer be this house's after the removal and must not be written again.
    if (ruinDuration == 0)
    {
        if (CHouseList* list = CHouseList::GetInstance())
            list->RemoveHouse(index);
        return;
    }
    // Ruins of 1 to 11 steps only announce the demolition; from 12 steps on, the position effect
    // is sent instead.
    if (ruinDuration < 12)
        BroadcastLogicEvent(LE_HouseDemolished, true, index, 0, 0);
    else
        BroadcastLogicEvent(LE_PositionEffect, true, kPositionEffectRuin, position.GetPacked(), 1);
    demolished = 1;
}

// Scatters tribe-specific landscape over the footprint, with half as many tries as it has nodes:
// 15 nodes give 7. A try without matching graphics, or outside the grid, places nothing.
void CHouse::l_DropRemains() const
{
    const CMapArea* footprint = GetFootprintArea();
    if (!bSilentRemains && footprint)
        for (int n = footprint->GetNodeTotal() / 2; n > 0; --n)
        {
            int dx = 0, dy = 0;
            if (!footprint->PickRandomNode(dx, dy))
                break;
            CMapPos node = position;
            node.AddOffset(dx, dy);
            const int gfx = PickTribeHouseLandscape(tribe, logicType);
            if (gfx >= 0 && node.IsInNodeGrid())
                CLogicMap::PlaceLandscape(node, GetLandscapeGfxLogicType(gfx), 1, gfx, false, -1);
        }
}

// Takes the house off the map and frees the record. Members and timers are released first, while
// door and marks are still valid.
void CHouse::Destroy()
{
    if (!used)
        return;
    ForgetExploredHouseArea(index);
    StopAllEffectTimers();
    ReleaseAllMembers();
    AbortHumansOn(door);
    if (placed)
    {
        // This batch is closed before the next one opens, so that remains and goods are placed on
        // ground already released.
        CMapChangeBatch::Begin();
        UnmarkHouseNode(position, index);
        UnmarkHouseNode(door, index);
        UnmarkAreas();
        CMapChangeBatch::End();
        UnlinkFromSectorList();

        // Houses of main type 6 vanish without remains or goods.
        if (GetMainType() != 6)
        {
            CMapChangeBatch::Begin();
            l_DropRemains();
            if (!bSilentDrops)
            {
                // Runs over enum values, so any special numbered between these two is cleared as
                // well; reordering the enum changes what is reset.
                for (int which = HSP_Good29; which <= HSP_Good15; ++which)
                    specials[which].counter = 0;
                const bool ai = player >= 0 && player < kHousePlayers && GetPlayerControlType(player) == 2;
                const int mainType = GetMainType();
                // Players of control type 2 drop at most 25 of each stocked good. Their houses of
                // main type 1 or 4 drop no stock at all; type 1 leaves a fixed 25 of good 16
                // instead.
                if (!(ai && (mainType == 1 || mainType == 4)))
                {
                    if (const SHouseTypeData* type = GetTypeData())
                        for (int e = 0; e < type->stockCount && e < kHouseStockEntries; ++e)
                        {
                            const int good = type->stock[e].good;
                            int amount = GetStock(good, false);
                            if (ai)
                                amount = std::min(amount, 25);
                            DropGoodsNear(good, amount, position, kDropRadius, false);
                        }
                }
                else if (mainType == 1)
                    DropGoodsNear(16, 25, position, kDropRadius, false);
                // A house that has been completed once gives back half of its material, rounded
                // up: 5 needed returns 3.
                if (state != HS_UnderConstruction)
                {
                    SBuildingMaterialList built;
                    ComputeBuildingMaterial(graphicsIndex, size, false, built);
                    for (int e = 0; e < built.count; ++e)
                        DropGoodsNear(built.entries[e].good, (built.entries[e].needed + 1) / 2, position, kDropRadius,
                                      false);
                }
                // Material of work in progress: the unused part returns in full, the built-in part
                // by half, rounded up. With 8 delivered and 5 built in, that is 3 + 3 = 6. A state
                // that is neither finished nor under construction passes through both blocks.
                if (state != HS_Finished)
                    for (int e = 0; e < material.count && e < kBuildingMaterialEntries; ++e)
                    {
                        const SBuildingMaterial& m = material.entries[e];
                        DropGoodsNear(m.good, m.delivered - m.builtIn + (m.builtIn + 1) / 2, position, kDropRadius,
                                      false);
                    }
            }
            CMapChangeBatch::End();
        }
    }
    // Cleared last; from here on a second call returns at the top and the record can be created
    // anew.
    used = 0;
}

void CHouse::ChangeOwner(int newPlayer)
{
    if (!used || newPlayer < 0 || newPlayer >= kHousePlayers)
        return;
    // Unlinked while player still names the old owner and linked again under the new one. The map
    // marks can stay, as they hold the house index and not the player.
    UnlinkFromSectorList();
    player = newPlayer;
    LinkIntoSectorList();
    ExploreAround();
}

// ---- facades

int CHouseList::CreateHouse(int newPlayer, int graphicsIndex, int size, const CMapPos& position, bool finished,
                            int missionHouseId)
{
    // The slot is chosen first, because the house stores its own index and writes it into the map
    // nodes; the callback then fills the record and reports a refusal as false.
    int index = Allocate();
    return l_CreateAt(
        index, [&](CHouse& house)
        { return house.Create(index, newPlayer, graphicsIndex, size, position, finished, missionHouseId); });
}

int CreateHouse(int player, int graphicsIndex, int size, const CMapPos& node, bool finished, int missionHouseId)
{
    CHouseList* list = CHouseList::GetInstance();
    if (graphicsIndex == -1 || !list)
        return -1;
    return list->CreateHouse(player, graphicsIndex, size, node, finished, missionHouseId);
}

void RemoveHouseAt(const CMapPos& node)
{
    // An index of 0 or more already proves that the list exists, so the instance needs no test of
    // its own below.
    const int house = GetHouseIndexAt(node);
    if (house >= 0)
        CHouseList::GetInstance()->RemoveHouse(house);
}

// Walks the used range upwards, so of several houses with the same id the one with the lowest
// index is returned; -1 when none has it.
int FindHouseByMissionId(int id)
{
    CHouseList* list = CHouseList::GetInstance();
    if (!list || list->GetUsedCount() == 0)
        return -1;
    for (int i = list->GetLowestUsed(); i <= list->GetHighestUsed(); ++i)
        if (list->IsInUse(i) && list->GetRecord(i)->missionHouseId == id)
            return i;
    return -1;
}

// Proposes one more than the highest id in use and never less than 1000: ids 1000 and 1005 give
// 1006, leaving the gap alone. The id isn't reserved, so a second call before a house takes it
// returns the same number.
int GetNextMissionHouseId()
{
    constexpr int kFirstId = 1000;
    CHouseList* list = CHouseList::GetInstance();
    std::vector<int> ids;
    if (list && list->GetUsedCount() > 0)
        for (int i = list->GetLowestUsed(); i <= list->GetHighestUsed(); ++i)
            if (list->IsInUse(i))
                ids.push_back(list->GetRecord(i)->missionHouseId);
    const int highest = ids.empty() ? kFirstId - 1 : *std::max_element(ids.begin(), ids.end());
    if (highest < kFirstId)
        return kFirstId;
    if (highest < INT32_MAX)
        return highest + 1;
    // Nothing lies above the highest id: the lowest id from the start on that no house holds.
    std::sort(ids.begin(), ids.end());
    // Needs the sorted order: with 5, 1000, 1000, 1001 and INT32_MAX, next climbs to 1001 and 1002
    // and stays there. Lower ids and duplicates don't match and are passed over.
    int next = kFirstId;
    for (int id : ids)
        if (id == next)
            ++next;
    return next;
}

} // namespace NJ7Logic
