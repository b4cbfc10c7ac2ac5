// The records of the object pools. Save games store every record in use byte for byte, so each
// record is a plain struct of its exact size; the fields named here are the common head that the
// pools and their lists rely on (used flag, own index, serial, and where the list needs them the
// owner, the map moveable and the creation arguments). The bytes behind them belong to each
// object's own code and stay opaque until that code exists.
#pragma once

#include "logic/animals/AnimalCreature.h"
#include "logic/guides/Guide.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/MapPos.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/MoveableItem.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

// A walk of a map moveable, driven by creature behaviour; only the used flag is the logic's.
struct CWalkRequest
{
    static constexpr int kSize = 132;

    // Offsets of the fields a fresh request starts with (the rest is creature behaviour's).
    static constexpr int kRadiusOffset = 12;
    static constexpr int kDestinationGuideOffset = 28;
    static constexpr int kWaypointGuideOffset = 36;
    static constexpr int kOwnerOffset = 44;
    static constexpr int32_t kDefaultRadius = 5;

    uint8_t used;
    uint8_t body[kSize - 1];

    // Zeroes the request and marks it used: idle, no owner, no guides, the default search
    // radius.
    void Reset();
};
static_assert(sizeof(CWalkRequest) == CWalkRequest::kSize);

// An entry of the session slot pool: stored and restored, never read.
struct SSessionSlotEntry
{
    static constexpr int kSize = 48;

    uint8_t used;
    uint8_t body[kSize - 1];
};
static_assert(sizeof(SSessionSlotEntry) == SSessionSlotEntry::kSize);

} // namespace NJ7Logic
