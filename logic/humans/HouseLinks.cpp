/*
 * Looks up houses by index, and by serial where one is given, and answers the simple questions
 * about them with false when there is no such house.
 */
#include "logic/humans/HouseLinks.h"

#include "logic/houses/House.h"
#include "logic/moveables/LiveRecords.h"

namespace NJ7Logic
{

CHouse* FindHouse(int index) { return FindLiveRecord<CHouseList>(index); }
CHouse* FindHouse(int index, uint32_t serial) { return FindLiveRecord<CHouseList>(index, serial); }

bool GetHouseDoor(int house, CMapPos& out)
{
    const CHouse* record = FindHouse(house);
    if (!record)
        return false;
    record->CopyDoorPosition(out);
    return true;
}

bool IsHouseFinished(int house)
{
    const CHouse* record = FindHouse(house);
    return record && record->state == HS_Finished;
}

bool IsHouseDemolished(int house)
{
    const CHouse* record = FindHouse(house);
    // A missing house is neither finished nor demolished, so false does not mean it stands.
    return record && record->demolished != 0;
}

} // namespace NJ7Logic
