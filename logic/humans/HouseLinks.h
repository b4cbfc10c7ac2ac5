// What humans and animals ask of the houses they are linked to. The house record's own fields
// (door, state, main type, members) arrive with the house code; until then these answer from the
// record's head (in use, serial) and know no door or state.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{

struct CHouse;

// The live house of an index (and serial); null outside the pool or for a free slot.
CHouse* FindHouse(int index);
CHouse* FindHouse(int index, uint32_t serial);

// Stand-ins until the house record exposes them: no door is known, no house is finished,
// demolished or blocked.
bool GetHouseDoor(int house, CMapPos& out);
bool IsHouseFinished(int house);
bool IsHouseDemolished(int house);

// The member roles a human holds at a house.
enum THouseMemberRole : int
{
    HMR_Resident = 1,
    HMR_Worker = 2,
    HMR_Builder = 4,
    HMR_Pupil = 8
};
// Drops the human from the house's members with the role.
void RemoveHouseMember(int house, int human, THouseMemberRole role);

} // namespace NJ7Logic
