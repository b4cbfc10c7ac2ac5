// A guide: a signpost of a player on the map. Guides of one player within walking reach of each
// other are linked (each to at most 8, always both ways) and the linked groups form networks;
// each guide counts the goods it knows of around it.
#pragma once

#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct SGuideLink
{
    int32_t distance; // hex distance between the two guides
    int32_t guide;
};
static_assert(sizeof(SGuideLink) == 8);

struct CGuide
{
    static constexpr int kSize = 388;
    static constexpr int kMaxLinks = 8;
    static constexpr int kGoodCounters = 66;

    uint8_t used;
    uint8_t spare1[3];
    int32_t player;
    int32_t index;     // -1 while the guide is being removed
    int32_t networkId; // -1 none
    int32_t serial;
    CMapPos position;
    uint8_t spare24[32];
    SGuideLink links[kMaxLinks];
    int32_t linkCount;
    int32_t goodCounters[kGoodCounters];

    // In use with its player, index, position, no network and a serial; the node must take a
    // guide. Inside a map-change batch the landscape object on the node goes; the node is marked.
    bool Create(int index, int player, const CMapPos& node);
    // Drops the links and unmarks the node.
    void Destroy();

    // Links both ways; false when either side is full (a full other side gives up its farthest
    // link that is farther than this one).
    bool AddLink(int other);
    bool AcceptLink(int from);
    void RemoveLinkTo(int other);
    // Every linked guide drops its link to this one.
    void ClearLinks();
    // Clears the network id over the linked guides, stopping at guides without one.
    void UnsetNetwork();
    // Sets the id over the linked guides whose id differs.
    void SpreadNetwork(int id);
    // The first unblocked neighbour in a walk direction of the node, in direction order.
    CMapPos GetApproachNode() const;
};
static_assert(sizeof(CGuide) == CGuide::kSize);
static_assert(offsetof(CGuide, player) == 4 && offsetof(CGuide, index) == 8);
static_assert(offsetof(CGuide, networkId) == 12 && offsetof(CGuide, serial) == 16);
static_assert(offsetof(CGuide, position) == 20 && offsetof(CGuide, links) == 56);
static_assert(offsetof(CGuide, linkCount) == 120 && offsetof(CGuide, goodCounters) == 124);

} // namespace NJ7Logic
