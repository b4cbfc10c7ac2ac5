// What mission goals and results read of the world: checked arguments (players, positions, table
// indices), the positions of objects, bounded walks over a node and its hex rings, and the area
// counts of goods, houses and vehicles some goals and info lines use.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{

struct SPlayerData;

namespace MissionWorld
{

// A node of script arguments; values beyond the position's range become nodes outside the grid
// instead of wrapping onto the map.
CMapPos NodeArg(int x, int y);
bool IsPlayerArg(int player);
// Null outside players 0..19 or without player data.
SPlayerData* PlayerArg(int player);
bool IsTribeArg(int tribe);
bool IsJobArg(int job);
bool IsGoodArg(int good);
bool IsHouseTypeArg(int type);

// Null for a slot not in use.
const CMapPos* HumanPosition(int human);
const CMapPos* VehiclePosition(int vehicle);
const CMapPos* HousePosition(int house);
const CMapPos* AnimalPosition(int animal);

// The largest ring radius worth walking around the centre (rings beyond hold no node of the
// grid); -1 when no ring around it can reach the grid.
int RingReach(const CMapPos& centre);

// Visits the node and then the rings 1..radius (each from its corner in direction 4, six sides
// in directions 0..5), also nodes outside the grid, bounded by RingReach; stops when the
// visitor returns true and reports whether it did.
template <class FVisit>
bool WalkNodeAndRings(const CMapPos& centre, int radius, FVisit&& visit);

// The area counts: finished houses of the player within the distance of a node; a house's
// goods are those of the output side of its stock.
int CountPlayerHouseGoodsInRange(int player, int good, const CMapPos& node, int radius);
int CountGoodsOnMapInRadius(int good, const CMapPos& node, int radius);
int CountPlayerHousesInRange(int player, int houseType, const CMapPos& node, int radius);
int CountPlayerVehicleGoodsInRange(int player, int vehicleType, int good, const CMapPos& node, int radius);

} // namespace MissionWorld

} // namespace NJ7Logic

#include "logic/moveables/HexRing.h"

#include <algorithm>

template <class FVisit>
bool NJ7Logic::MissionWorld::WalkNodeAndRings(const CMapPos& centre, int radius, FVisit&& visit)
{
    if (visit(centre))
        return true;
    const int reach = std::min(radius, RingReach(centre));
    for (int ring = 1; ring <= reach; ++ring)
        if (WalkHexRing(centre, ring, visit))
            return true;
    return false;
}
