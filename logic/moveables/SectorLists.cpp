/*
 * Checks the player slot before asking the sector map for a list, and leaves the sector
 * coordinates to GetObjectList.
 */
#include "logic/moveables/SectorLists.h"

namespace NJ7Logic
{

SSectorObjectList* GetSectorObjectList(const SSectorPos& sector, int player, TSectorObjectList list)
{
    CSectorMap* map = CSectorMap::GetInstance();
    if (!map || player < 0 || player >= kSectorPlayerSlotCount)
        return nullptr;
    return map->GetObjectList(sector.x, sector.y, player, list);
}

} // namespace NJ7Logic
