// The sector lists through which the logic finds creatures near a position: one singly linked
// chain per sector, player slot and list, chained through each object's own sector link. The
// lists live in the sector map; these helpers push onto and take out of one.
#pragma once

#include "logic/map/MapPos.h"
#include "logic/services/CreatureServices.h"

#include <cstdint>

namespace NJ7Logic
{

struct SSectorPos
{
    int32_t x = 0, y = 0;

    static SSectorPos OfNode(const CMapPos& node) { return {node.x / kSectorNodeSize, node.y / kSectorNodeSize}; }
    bool operator==(const SSectorPos& other) const { return x == other.x && y == other.y; }
};

// The list of the current sector map; null when there is none (no sector map, a sector or a
// player slot outside the grid).
SSectorObjectList* GetSectorObjectList(const SSectorPos& sector, int player, TSectorObjectList list);

// Pushes an object at the head: its link becomes the old head, the count grows.
template <class FLink> void PushOnSectorList(SSectorObjectList* list, int index, FLink&& linkOf)
{
    if (!list)
        return;
    linkOf(index) = list->first;
    list->first = index;
    ++list->count;
}

// Takes an object out of the chain (head, or its predecessor's link) and lowers the count;
// false when the chain does not hold it. The walk is bounded by the pool's capacity so that a
// damaged chain cannot loop.
template <class FLink> bool UnlinkFromSectorList(SSectorObjectList* list, int index, int capacity, FLink&& linkOf)
{
    if (!list)
        return false;
    int32_t* link = &list->first;
    for (int steps = 0; *link != -1 && steps <= capacity; ++steps)
    {
        if (*link == index)
        {
            *link = linkOf(index);
            linkOf(index) = -1;
            --list->count;
            return true;
        }
        if (*link < 0 || *link >= capacity)
            return false;
        link = &linkOf(*link);
    }
    return false;
}

} // namespace NJ7Logic
