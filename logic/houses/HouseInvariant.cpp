/*
 * Cross-checks the places that repeat the same facts about houses, changes nothing, and returns a
 * text for the first disagreement or an empty string. CheckHouseInvariants recounts the pool
 * first, then takes each house in use through its index, its map marks and its members. A second
 * pass runs the other way, from the marked map nodes back to the houses, and the sector chains
 * come last. Both map passes are left out while no nodes are loaded, and the chain check while
 * there is no sector map.
 */
#include "logic/houses/HouseInvariant.h"

#include "logic/houses/HouseList.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"

#include <set>
#include <vector>

namespace NJ7Logic
{

namespace
{
std::string HouseText(int house, const char* what) { return "house " + std::to_string(house) + ": " + what; }

// Recounts by a full scan instead of trusting the bounds under test. In a full list firstFree
// stays at the capacity, so the hint must equal the capacity then.
std::string CheckPool(const CHouseList& list)
{
    int used = 0, lowest = -1, highest = -1, firstFree = list.GetCapacity();
    for (int i = 0; i < list.GetCapacity(); ++i)
        if (list.IsInUse(i))
        {
            ++used;
            lowest = lowest < 0 ? i : lowest;
            highest = i;
        }
        else if (firstFree == list.GetCapacity())
            firstFree = i;
    if (used != list.GetUsedCount())
        return "pool: used count " + std::to_string(list.GetUsedCount()) + ", records " + std::to_string(used);
    if (firstFree != list.GetFirstFreeHint())
        return "pool: first-free hint";
    // The bounds may be wider than the records but not narrower: houses at 3 and 7 pass with
    // bounds 2 to 9 and fail with 4 to 9. An empty list has no bounds to compare.
    if (used > 0 && (lowest < list.GetLowestUsed() || highest > list.GetHighestUsed()))
        return "pool: records outside the used bounds";
    return {};
}

std::string CheckMarks(const CHouse& house)
{
    const SLogicMapNode* anchor = CLogicMap::GetNodeChecked(house.position);
    if (!anchor || !anchor->IsHouseAnchor() || anchor->HouseIndex() != house.index)
        return HouseText(house.index, "anchor node not marked");
    // The door is held to less than the anchor: a door outside the map or without a house mark
    // passes, and only the mark of a different house is a fault.
    const SLogicMapNode* door = CLogicMap::GetNodeChecked(house.door);
    if (door && door->kind == NK_House && door->HouseIndex() != house.index)
        return HouseText(house.index, "door node marked for another house");
    std::string fault;
    if (const CMapArea* footprint = house.GetFootprintArea())
        footprint->ForEachNode(house.position,
                               [&](const CMapPos& node)
                               {
                                   // Nodes beyond the map edge have no record to read, so a
                                   // footprint that overhangs the edge is checked only on its
                                   // inner part.
                                   if (node.IsInNodeGrid() && !CLogicMap::GetNode(node).IsBlocked())
                                       fault = HouseText(house.index, "footprint node not blocked");
                                   return fault.empty();
                               });
    const SGfxHouseLogic* gfx = house.GetGfx();
    // The test for an empty fault keeps a footprint finding from being replaced by one about the
    // build block area.
    if (fault.empty() && gfx && gfx->buildBlockArea)
        gfx->buildBlockArea->ForEachNode(
            house.position,
            [&](const CMapPos& node)
            {
                if (node.IsInNodeGrid() && !(CLogicMap::GetNode(node).marks & kMarkExtraArea))
                    fault = HouseText(house.index, "build block node without its extra-area mark");
                return fault.empty();
            });
    return fault;
}

std::string CheckMembers(const CHouse& house)
{
    std::set<int> humans;
    for (const SHouseMember& member : house.members)
    {
        // A slot is free in both fields or taken in both: roles 0 goes with human -1 and with no
        // other value.
        if ((member.roles == 0) != (member.human == -1))
            return HouseText(house.index, "member slot with roles but no human, or the reverse");
        // 0x0F is the sum of the four role bits 1, 2, 4 and 8, so a roles value of 16 or more
        // fails.
        if (member.roles & ~0x0F)
            return HouseText(house.index, "member with an unknown role");
        // A human with several roles holds them as bits of one slot. The insert reports false when
        // the same human turns up in a second slot.
        if (member.roles != 0 && !humans.insert(member.human).second)
            return HouseText(house.index, "human in two member slots");
    }
    if (house.demolished && house.CountMembers() != 0)
        return HouseText(house.index, "ruin with members");
    return {};
}

std::string CheckChains(CHouseList& list)
{
    CSectorMap* sectors = CSectorMap::GetInstance();
    if (!sectors)
        return {};
    // Counts how often each house is met over all chains of the grid; exactly one visit is right.
    std::vector<int> seen(size_t(list.GetCapacity()), 0);
    for (int y = 0; y < GetSectorRows(); ++y)
        for (int x = 0; x < GetSectorColumns(); ++x)
            for (int player = 0; player < CSectorMap::kPlayerSlots; ++player)
                for (int second = 0; second < 2; ++second)
                {
                    const CSectorMap::SObjectList* chain = sectors->GetObjectList(
                        x, y, player, second ? CSectorMap::kSecondHouseList : CSectorMap::kFirstHouseList);
                    if (!chain)
                        continue;
                    int count = 0;
                    for (int at = chain->first; at != -1; at = list.GetRecord(at)->sectorNext)
                    {
                        // The range tests must come first, since the index is used for the pool
                        // and for seen right after. Counting the visit here also ends a chain that
                        // loops back on itself, because its second visit returns. The loop reads
                        // sectorNext only after the body has accepted the index.
                        if (at < 0 || at >= list.GetCapacity() || !list.IsInUse(at) || ++seen[size_t(at)] > 1)
                            return "sector chain names a house not in use, or one twice";
                        const CHouse& house = *list.GetRecord(at);
                        // The sector comes from the anchor by whole division: with 20 nodes per
                        // sector, an anchor at x 45 belongs to column 2.
                        if (house.player != player || house.position.x / kHouseSectorNodes != x ||
                            house.position.y / kHouseSectorNodes != y ||
                            IsSecondListHouseType(house.logicType) != (second != 0))
                            return HouseText(at, "in the chain of another sector, player or kind");
                        ++count;
                    }
                    if (count != chain->count)
                        return "sector chain count " + std::to_string(chain->count) + ", houses " +
                               std::to_string(count);
                }
    // A second visit has already returned above, so a count other than 1 means 0 here: no chain
    // leads to the house.
    for (int i = 0; i < list.GetCapacity(); ++i)
        if (list.IsInUse(i) && seen[size_t(i)] != 1)
            return HouseText(i, "in no sector chain");
    return {};
}
} // namespace

std::string CheckHouseInvariants()
{
    CHouseList* list = CHouseList::GetInstance();
    if (!list)
        return {};
    if (std::string fault = CheckPool(*list); !fault.empty())
        return fault;
    for (int i = 0; i < list->GetCapacity(); ++i)
    {
        if (!list->IsInUse(i))
            continue;
        const CHouse& house = *list->GetRecord(i);
        if (house.index != i)
            return HouseText(i, "holds another index");
        // Only a placed house has marks on the map, so the others are not asked for any.
        if (g_LogicMapData.nodes && house.placed)
            if (std::string fault = CheckMarks(house); !fault.empty())
                return fault;
        if (std::string fault = CheckMembers(house); !fault.empty())
            return fault;
    }
    // The reverse direction finds marks that no house accounts for, which the pass over the houses
    // cannot see.
    if (g_LogicMapData.nodes)
        for (int n = 0; n < g_LogicMapData.nodeCount; ++n)
        {
            const SLogicMapNode& node = g_LogicMapData.nodes[n];
            if (node.kind != NK_House)
                continue;
            // Nodes are stored row by row: with a width of 100, n = 250 is x 50, y 2.
            const CMapPos at(n % g_LogicMapData.nodeWidth, n / g_LogicMapData.nodeWidth);
            const int index = node.HouseIndex();
            if (index >= list->GetCapacity() || !list->IsInUse(index))
                return "house mark of a house not in use";
            const CHouse& house = *list->GetRecord(index);
            if (at != house.position && at != house.door)
                return HouseText(index, "marked on a node that is neither its anchor nor its door");
        }
    return CheckChains(*list);
}

} // namespace NJ7Logic
