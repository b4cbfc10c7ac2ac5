// Events that hand a record to their subscribers: the missile of a ranged attack (event 35) and
// a human event (event 39). Event arguments are integers, so the record travels beside the
// broadcast, as the stream does for the stream events.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{

// A missile in flight: from the shooter's node to the target's, with heights in logic height
// units, screen offsets in pixels, the weapon's munition type and the flight time in ticks.
struct SMissileRecord
{
    CMapPos from;
    int fromHeight = 0;
    CMapPos to;
    int fromOffsetX = 0, fromOffsetY = 0;
    int toOffsetX = 0, toOffsetY = 0;
    int munition = -1;
    int ticks = 1;
};

// Something that happened to a human: the human by index and serial, its node, a second node
// the effect turns toward and a value (the player whose colour the effect may take).
struct SHumanEventRecord
{
    int human = -1;
    uint32_t serial = 0;
    CMapPos node;
    CMapPos secondNode;
    int value = 0;
};

// Event 35 forward with (0, 0, 0) while the record is the event's missile.
bool BroadcastMissile(const SMissileRecord& missile);
// Event 39 forward with (human index, serial, 0) while the record is the event's human event.
bool BroadcastHumanEvent(const SHumanEventRecord& record);
// The records of the broadcasts under way; null outside one.
const SMissileRecord* GetEventMissile();
const SHumanEventRecord* GetEventHumanRecord();

} // namespace NJ7Logic
