// What humans and animals ask of the houses they are linked to: the live house of an index,
// its door, whether it is finished or demolished.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{

struct CHouse;

// The live house of an index (and serial); null outside the pool or for a free slot.
CHouse* FindHouse(int index);
CHouse* FindHouse(int index, uint32_t serial);

// False (and out unchanged) when no house of that index is in use.
bool GetHouseDoor(int house, CMapPos& out);
bool IsHouseFinished(int house);
bool IsHouseDemolished(int house);

} // namespace NJ7Logic
