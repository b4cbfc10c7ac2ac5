// A moveable item: a marker object that creature behaviour places for a human and that the
// creature drawing shows in its carrier's colour; the simplest owner of a map moveable.
#pragma once

#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct CMoveableItem
{
    static constexpr int kSize = 24;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    int32_t serial;
    int32_t moveable;  // -1 none
    int32_t kindValue; // creature behaviour creates items with 1
    int32_t carrier;   // human index, -1 none

    // False when in use or when no map moveable is free (the list then releases the slot).
    bool Create(int index, int kindValue, const CMapPos& node, int carrier);
    void Destroy();
    void MoveTo(const CMapPos& node);
    // -1 without a live carrier.
    int GetCarrierPlayer() const;
};
static_assert(sizeof(CMoveableItem) == CMoveableItem::kSize);
static_assert(offsetof(CMoveableItem, index) == 4 && offsetof(CMoveableItem, serial) == 8);
static_assert(offsetof(CMoveableItem, moveable) == 12 && offsetof(CMoveableItem, kindValue) == 16);
static_assert(offsetof(CMoveableItem, carrier) == 20);

} // namespace NJ7Logic
