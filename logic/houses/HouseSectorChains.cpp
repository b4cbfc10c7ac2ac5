// Every house is linked into a chain of the sector grid by sector and player, so that the
// houses of a player near a node are found from the sectors around it.
#include "logic/houses/HouseList.h"

#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"

namespace NJ7Logic
{

CSectorMap::SObjectList* GetHouseChain(const CMapPos& anchor, int player, bool second)
{
    CSectorMap* sectors = CSectorMap::GetInstance();
    if (!sectors || anchor.x < 0 || anchor.y < 0)
        return nullptr;
    return sectors->GetObjectList(anchor.x / kHouseSectorNodes, anchor.y / kHouseSectorNodes, player,
                                  second ? CSectorMap::kSecondHouseList : CSectorMap::kFirstHouseList);
}

namespace
{
CHouse* HouseAt(int index)
{
    CHouseList* list = CHouseList::GetInstance();
    return list && index >= 0 && index < list->GetCapacity() ? list->GetRecord(index) : nullptr;
}
} // namespace

void CHouse::LinkIntoSectorList()
{
    CSectorMap::SObjectList* chain = GetHouseChain(position, player, IsSecondListHouseType(logicType));
    if (!chain)
        return;
    sectorNext = chain->first;
    if (CHouse* head = HouseAt(chain->first))
        head->sectorPrevious = index;
    sectorPrevious = -1;
    chain->first = index;
    ++chain->count;
}

void CHouse::UnlinkFromSectorList()
{
    CSectorMap::SObjectList* chain = GetHouseChain(position, player, IsSecondListHouseType(logicType));
    if (!chain)
        return;
    if (chain->first == index)
    {
        chain->first = sectorNext;
        if (CHouse* next = HouseAt(sectorNext))
            next->sectorPrevious = -1;
        --chain->count;
        return;
    }
    // The walk stops at the end of the chain (and after as many steps as there are houses): a
    // house that is not in it leaves the chain as it is.
    CHouseList* list = CHouseList::GetInstance();
    int steps = list ? list->GetCapacity() : 0;
    for (CHouse* at = HouseAt(chain->first); at && steps-- > 0; at = HouseAt(at->sectorNext))
        if (at->sectorNext == index)
        {
            at->sectorNext = sectorNext;
            --chain->count;
            return;
        }
}

} // namespace NJ7Logic
