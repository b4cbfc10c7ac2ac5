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

// Pushes an object of a pool at the head: its sector link becomes the old head, the count grows.
template <class TList>
void PushOnSectorList(SSectorObjectList* list, int index)
{
    TList* pool = TList::GetInstance();
    if (!list || !pool || !pool->IsInUse(index))
        return;
    pool->GetRecord(index)->sectorLink = list->first;
    list->first = index;
    ++list->count;
}

// Takes an object out of the chain (head, or its predecessor's link) and lowers the count;
// false when the chain does not hold it. A chain read from a file may name free slots or loop:
// the walk stops at anything that is not a live record and after as many steps as the pool has
// records.
template <class TList>
bool UnlinkFromSectorList(SSectorObjectList* list, int index)
{
    TList* pool = TList::GetInstance();
    if (!list || !pool)
        return false;
    int32_t* link = &list->first;
    for (int steps = 0; *link != -1 && steps <= pool->GetCapacity(); ++steps)
    {
        if (!pool->IsInUse(*link))
            return false;
        if (*link == index)
        {
            int32_t& own = pool->GetRecord(index)->sectorLink;
            *link = own;
            own = -1;
            --list->count;
            return true;
        }
        link = &pool->GetRecord(*link)->sectorLink;
    }
    return false;
}

} // namespace NJ7Logic
