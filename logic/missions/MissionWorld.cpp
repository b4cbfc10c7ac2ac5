/*
 * Turns the plain numbers of mission arguments into players, positions and counts taken from the
 * world. The range checks tell whether a number fits its table, and the position lookups give null
 * when their object is not found. The counts around a node walk a player's houses or vehicles and
 * look up each index again before reading it, except for goods on the map, whose search is first
 * cut to the map's reach. Nothing is cached between calls.
 */
#include "logic/missions/MissionWorld.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/MapGoods.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstdlib>
#include <limits>

namespace NJ7Logic::MissionWorld
{

// Coordinates beyond 16 bits are pinned to the nearest end, so x = 40000 becomes 32767 and stays
// on the same side of the map.
CMapPos NodeArg(int x, int y)
{
    constexpr int kLow = std::numeric_limits<int16_t>::min(), kHigh = std::numeric_limits<int16_t>::max();
    return CMapPos(std::clamp(x, kLow, kHigh), std::clamp(y, kLow, kHigh));
}

bool IsPlayerArg(int player) { return player >= 0 && player < kPlayerSlots; }

SPlayerData* PlayerArg(int player)
{
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    return players ? players->GetPlayer(player) : nullptr;
}

bool IsTribeArg(int tribe) { return tribe >= 0 && tribe < kPlayerTribes; }
bool IsJobArg(int job) { return job >= 0 && job < kPlayerJobs; }
bool IsGoodArg(int good) { return good >= 0 && good < kPlayerGoods; }
bool IsHouseTypeArg(int type) { return type >= 0 && type < kPlayerHouses; }

const CMapPos* HumanPosition(int human)
{
    const CHumanCreature* record = FindHuman(human);
    return record ? record->GetPositionPtr() : nullptr;
}

const CMapPos* VehiclePosition(int vehicle)
{
    const CVehicleCreature* record = FindVehicle(vehicle);
    return record ? record->GetMapPositionPtr() : nullptr;
}

// The pointer leads into the house's own record, so it must not be kept longer than that record.
const CMapPos* HousePosition(int house)
{
    const CHouse* record = GetHouseChecked(house);
    return record ? &record->position : nullptr;
}

// The index is checked against the capacity before IsInUse sees it, and the record is fetched only
// for a slot in use.
const CMapPos* AnimalPosition(int animal)
{
    CAnimalList* list = CAnimalList::GetInstance();
    if (!list || animal < 0 || animal >= list->GetCapacity() || !list->IsInUse(animal))
        return nullptr;
    return list->GetRecord(animal)->GetPosition();
}

int RingReach(const CMapPos& centre)
{
    const int width = g_LogicMapData.nodeWidth, height = g_LogicMapData.nodeHeight;
    if (width <= 0 || height <= 0)
        return -1;
    // How far the centre lies outside the grid, in nodes along each axis.
    const int outside =
        std::max({0, -centre.x, centre.x - (width - 1)}) + std::max({0, -centre.y, centre.y - (height - 1)});
    // On a 100 by 80 grid, centre (-5, 90) lies 5 + 11 = 16 outside and gives 196; one more than
    // 180 outside gives -1, as does an empty grid.
    if (outside > width + height)
        return -1;
    return outside + width + height;
}

int CountPlayerHouseGoodsInRange(int player, int good, const CMapPos& node, int radius)
{
    // Summed in 64 bits and capped on return, so a huge total stays at the largest int instead of
    // turning negative.
    int64_t units = 0;
    CHouseIterator houses;
    for (int i = houses.StartPlayerInRange(player, node, radius); i != -1; i = houses.Next())
        // The output side only: what a house works with or keeps for its dwellers is not its
        // stock of the good (as the creature layer's goods count has it).
        if (const CHouse* house = GetHouseChecked(i);
            house && house->state == HS_Finished && house->HasStockSlot(good, true))
            units += house->GetStock(good, true);
    return int(std::min<int64_t>(units, std::numeric_limits<int>::max()));
}

int CountGoodsOnMapInRadius(int good, const CMapPos& node, int radius)
{
    if (radius < 0)
        return 0;
    // Cutting the radius to the reach bounds the search and keeps the + 1 from overflowing for a
    // huge radius; a reach of -1 counts as 0, so 1 is passed on.
    const int reach = RingReach(node);
    return CountGoodsNear(good, node, std::min(radius, std::max(reach, 0)) + 1);
}

// Houses not yet in the finished state do not count, even when their type matches.
int CountPlayerHousesInRange(int player, int houseType, const CMapPos& node, int radius)
{
    int count = 0;
    CHouseIterator houses;
    for (int i = houses.StartPlayerInRange(player, node, radius); i != -1; i = houses.Next())
        if (const CHouse* house = GetHouseChecked(i);
            house && house->state == HS_Finished && house->logicType == houseType)
            ++count;
    return count;
}

int CountPlayerVehicleGoodsInRange(int player, int vehicleType, int good, const CMapPos& node, int radius)
{
    int64_t units = 0;
    CVehicleIterator vehicles;
    for (int i = vehicles.StartPlayerInRange(player, node, radius); i != -1; i = vehicles.Next())
        if (const CVehicleCreature* vehicle = FindVehicle(i); vehicle && vehicle->type == vehicleType)
            units += vehicle->GetCargo(good);
    return int(std::min<int64_t>(units, std::numeric_limits<int>::max()));
}

} // namespace NJ7Logic::MissionWorld
