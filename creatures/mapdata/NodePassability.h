// The per-node values of the logic map that all path finding reads, derived from the terrain:
// the walk-direction bits (which of the six neighbours a walker or ship may move to), the
// walking cost of entering the node (0 = not walkable) and the size class (how many rings
// around the node are open, walkable and of its region). Each value has its own handler on the
// map-change events; at the end of a batch it recomputes the rectangle of the changes it
// collected, widened by a margin and by the area whose region ids changed.
#pragma once

#include "logic/core/LogicEvents.h"
#include "logic/map/MapPos.h"

namespace NJ7Creatures
{

constexpr int kMaxWalkingCost = 15;
constexpr int kMaxSizeClass = 7;

// Subscribed to events 49, 50 and 51 with priorities 30, 20 and 10; they return true. Of the
// changes each collects only those of its kinds below.
bool OnWalkingCostMapEvent(int event, int user, int a, int b, int c);
bool OnWalkBitsMapEvent(int event, int user, int a, int b, int c);
bool OnSizeClassMapEvent(int event, int user, int a, int b, int c);
constexpr NJ7Logic::TMapChangeKinds kWalkingCostChangeKinds =
    NJ7Logic::MapChangeKinds({NJ7Logic::MC_LogicPattern, NJ7Logic::MC_Road});
constexpr NJ7Logic::TMapChangeKinds kWalkBitsChangeKinds =
    NJ7Logic::MapChangeKinds({NJ7Logic::MC_LogicPattern, NJ7Logic::MC_Road});
constexpr NJ7Logic::TMapChangeKinds kSizeClassChangeKinds =
    NJ7Logic::MapChangeKinds({NJ7Logic::MC_LogicPattern, NJ7Logic::MC_Blocked});

void UpdateNodeWalkingCost(const NJ7Logic::CMapPos& node);
// UpdateNodeWalkingCost for every node of the inclusive node rectangle.
void UpdateWalkingCostsInRect(int x0, int y0, int x1, int y1);
// ClearNodeWalkBits, then ComputeNodeWalkBits.
void UpdateNodeWalkBits(const NJ7Logic::CMapPos& node);
// The walk bits of every edge with an end in the inclusive node rectangle, each edge worked out
// once: the same bits as UpdateNodeWalkBits node by node in row order over the rectangle.
void UpdateWalkBitsInRect(int x0, int y0, int x1, int y1);
// Clears the node's six bits and, in each neighbour, the bit that points back to it.
void ClearNodeWalkBits(const NJ7Logic::CMapPos& node);
void ComputeNodeWalkBits(const NJ7Logic::CMapPos& node);
// Sets bit d on the node and the opposite bit on its neighbour in direction d.
void SetWalkBitPair(const NJ7Logic::CMapPos& node, int direction);
void UpdateNodeSizeClass(const NJ7Logic::CMapPos& node);
// The size classes of the inclusive node rectangle: UpdateNodeSizeClass node by node in row order,
// and then, from each node whose class changed, down-right beyond the rectangle (a node's floor
// comes from its up-left neighbour) until a class stays as it was or the walk meets the border.
void UpdateSizeClassesInRect(int x0, int y0, int x1, int y1);
// Whether the hex ring of the radius around the node is open: every position on the grid, not
// blocked, of the region, and with the walk-direction bit along the ring.
bool IsRingClear(const NJ7Logic::CMapPos& node, int radius, int region);

// Walking cost, walk-direction bits and size classes of every node, in the handlers' order.
void RecomputeAllPassability();
// Everything derived from the terrain over the whole map: regions, then the node values.
void RecomputeAllDerivedData();

} // namespace NJ7Creatures
