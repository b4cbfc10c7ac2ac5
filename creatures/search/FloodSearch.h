// The general area search of the creature behaviour: from a start node it visits the reachable
// nodes of the logic map in order of increasing distance (plain step count, or walking cost)
// and hands each newly reached node to a visitor until the visitor says stop or the distance
// limit is reached. The module also owns the sixteen shared search lists that every node search
// uses; the flood search marks the nodes it reached in a layer of its own.
//
// Searches never nest: a search owns the lists and the marks from its start to its return, and
// a visitor never starts another node search or changes the marks.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Creatures
{

constexpr int kSearchListCount = 16;
constexpr int kSearchListCapacity = 4000;
constexpr int kMaxFloodDistance = 511;

struct SSearchList
{
    int32_t count;
    NJ7Logic::CMapPos nodes[kSearchListCapacity];

    bool IsFull() const { return count >= kSearchListCapacity; }
    // False, with nothing appended, when the list is full.
    bool Append(const NJ7Logic::CMapPos& node)
    {
        if (IsFull())
            return false;
        nodes[count++] = node;
        return true;
    }
};

// Zero at program start; each search clears the counts of the lists it uses.
extern SSearchList g_SearchLists[kSearchListCount];

struct SFloodSearchContext
{
    // 0 for the call on the start node; then the number of the current iteration: in plain mode
    // the ring distance of the node reported, in weighted mode the cost level of the node being
    // expanded plus one.
    int32_t step;
    void* user;
};

// Called on the start node first and then on every node the moment it is first reached, before
// it is queued; true stops the search.
using TFloodSearchVisitor = bool (*)(const NJ7Logic::CMapPos& node, SFloodSearchContext& context);

// Plain mode: breadth-first over the walk-direction bits; rings 1 .. maxDistance - 1 are
// reported (ring 1 alone for a maximum distance of 1). Weighted mode: cost-ordered, the cost of
// entering a node being its walking cost (nodes of cost 0 are never entered); cost levels
// 0 .. 2 x maxDistance - 1 are expanded. With skipBlocked, blocked nodes are neither reported
// nor entered. True when the visitor stopped the search; false when the search ended without
// that, or at once for a maximum distance outside 0 .. 511.
bool FloodSearch(const NJ7Logic::CMapPos& start, int maxDistance, bool skipBlocked, TFloodSearchVisitor visitor,
                 void* user, bool weighted);

// The generation of the flood search's mark stamps: a search that gets past its start takes the
// next one (1 .. 65535; the marks are cleared when the count wraps round). Advancing to a
// generation (1 .. 65535) goes as searches that mark nothing would, wrapping round when it lies
// below the current one, so that a test can run searches across the wrap.
uint16_t GetFloodMarkGeneration();
void AdvanceFloodMarkGeneration(uint16_t generation);

} // namespace NJ7Creatures
