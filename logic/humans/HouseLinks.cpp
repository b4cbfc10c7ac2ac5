#include "logic/humans/HouseLinks.h"

#include "logic/moveables/LiveRecords.h"

namespace NJ7Logic
{

CHouse* FindHouse(int index) { return FindLiveRecord<CHouseList>(index); }
CHouse* FindHouse(int index, uint32_t serial) { return FindLiveRecord<CHouseList>(index, serial); }

bool GetHouseDoor(int house, CMapPos& out)
{
    (void)house, (void)out;
    return false;
}

bool IsHouseFinished(int house)
{
    (void)house;
    return false;
}

bool IsHouseDemolished(int house)
{
    (void)house;
    return false;
}

void RemoveHouseMember(int house, int human, THouseMemberRole role)
{
    // The house's member lists are updated here once the house records keep them.
    (void)house, (void)human, (void)role;
}

} // namespace NJ7Logic
