/*
 * Brings the house list back from a stream and fits the sector chains to it. The loading
 * constructor checks each house in use, and a single unusable one empties the whole list;
 * otherwise it goes on to RestoreHouseSectorChains. That function clears the house chains of the
 * grid, groups the houses by sector, player and chain kind, and keeps the stored links of each
 * group that forms one chain. The other groups are linked anew. It does nothing unless both the
 * list and the sector map exist.
 */
#include "logic/houses/HouseList.h"

#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/stream/StoredDamage.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace NJ7Logic
{

namespace
{
// What a loaded house must hold before anything uses it: its own index, an owner, a size, a
// logic house type and (when the house graphics are known) a house graphics record of that size.
bool IsStoredHouseUsable(const CHouse& house, int slot)
{
    if (house.index != slot || house.player < 0 || house.player >= kHousePlayers || house.size < 0 ||
        house.size >= kHouseSizeCount || house.logicType < 0 || house.logicType >= kHouseTypeCount)
        return false;
    if (GetHouseGfxCount() > 0)
    {
        const SGfxHouseLogic* gfx = GetHouseGfxLogicTypes(house.graphicsIndex);
        // Sizes count from 0, so a record with three sizes accepts 0 to 2.
        if (!gfx || house.size >= gfx->sizeCount)
            return false;
    }
    return true;
}

using TChainKey = std::tuple<int, int, int, bool>; // sector y, sector x, player, second chain

TChainKey ChainKeyOf(const CHouse& house)
{
    return {house.position.y / kHouseSectorNodes, house.position.x / kHouseSectorNodes, house.player,
            IsSecondListHouseType(house.logicType)};
}

// True when the links of the houses form one chain from a head whose previous link is -1.
bool FormsOneChain(CHouseList& list, const std::vector<int>& houses, int& head)
{
    // Counts for each house how many others of the group name it as their next.
    std::map<int, int> incoming;
    for (int house : houses)
        incoming[house] = 0;
    for (int house : houses)
    {
        const int next = list.GetRecord(house)->sectorNext;
        if (next == -1)
            continue;
        // A link that leaves the group, or a second link to the same house, rules out a single
        // chain.
        auto found = incoming.find(next);
        if (found == incoming.end() || ++found->second > 1)
            return false;
    }
    // The head is the house no other points to. Two heads mean two chains, and no head means a
    // closed ring.
    head = -1;
    for (const auto& [house, count] : incoming)
        if (count == 0)
        {
            if (head != -1)
                return false;
            head = house;
        }
    if (head == -1 || list.GetRecord(head)->sectorPrevious != -1)
        return false;
    // Catches a ring beside a proper chain: with A to B, and C and D pointing at each other, A is
    // the only head, but the walk meets 2 of 4 houses.
    size_t walked = 0;
    for (int at = head; at != -1 && walked <= houses.size(); at = list.GetRecord(at)->sectorNext)
        ++walked;
    return walked == houses.size();
}
} // namespace

CHouseList::CHouseList() { RegisterHouseMapHooks(); }

CHouseList::CHouseList(CChunkStream& stream) : TObjectList(stream)
{
    RegisterHouseMapHooks();
    if (GetUsedCount() == 0)
        return;
    for (int i = GetLowestUsed(); i <= GetHighestUsed(); ++i)
        if (IsInUse(i) && !IsStoredHouseUsable(*GetRecord(i), i))
        {
            // Returns without restoring chains, since no house is left to link.
            ResetEmpty();
            ReportStoredDamage(stream, kChunkTag, "a stored house names no house it can be");
            return;
        }
    RestoreHouseSectorChains();
}

int RestoreHouseSectorChains()
{
    CHouseList* list = CHouseList::GetInstance();
    CSectorMap* sectors = CSectorMap::GetInstance();
    if (!list || !sectors)
        return 0;
    // Every house chain of the grid starts empty.
    for (int y = 0; y < GetSectorRows(); ++y)
        for (int x = 0; x < GetSectorColumns(); ++x)
            for (int player = 0; player < CSectorMap::kPlayerSlots; ++player)
                for (int chain : {CSectorMap::kFirstHouseList, CSectorMap::kSecondHouseList})
                    if (CSectorMap::SObjectList* entry = sectors->GetObjectList(x, y, player, chain))
                        *entry = {-1, 0};
    std::map<TChainKey, std::vector<int>> groups;
    if (list->GetUsedCount() > 0)
        for (int i = list->GetLowestUsed(); i <= list->GetHighestUsed(); ++i)
            if (list->IsInUse(i))
                groups[ChainKeyOf(*list->GetRecord(i))].push_back(i);
    int rebuilt = 0;
    for (const auto& [key, houses] : groups)
    {
        int head = -1;
        if (FormsOneChain(*list, houses, head))
        {
            // The links in the houses stay untouched; only the head and the count are written to
            // the sector.
            if (CSectorMap::SObjectList* chain =
                    GetHouseChain(list->GetRecord(head)->position, list->GetRecord(head)->player, std::get<3>(key)))
                *chain = {head, int32_t(houses.size())};
            continue;
        }
        ++rebuilt;
        // The chain was emptied above, so linking one by one starts from nothing and replaces the
        // stored links.
        for (int house : houses)
            list->GetRecord(house)->LinkIntoSectorList();
    }
    return rebuilt;
}

} // namespace NJ7Logic
