// Region labelling: every node of the logic map carries the id of the connected land mass or
// body of water it belongs to (0: none, or a connected set below 20 nodes), and the map's region
// table holds each region's kind, a seed node and its node count. Land nodes connect through
// edges that touch land (one of the edge's two triangles is land), water nodes through their
// neighbours that lie wholly in water. The labels follow the logic triangle patterns through the
// map-change events: at the end of a batch that changed patterns they are recomputed inside the
// changed rectangle and across the regions it touched, or over the whole map when the rectangle
// covers most of it.
#pragma once

#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include <cstdint>
#include <vector>

namespace NJ7Creatures
{

constexpr int kMinRegionSize = 20;
// Ids 1 .. 249; the table has 250 slots, slot 0 standing for no region.
constexpr int kRegionSlots = NJ7Logic::kMaxRegions;

// 0 when not all six triangles around the node exist; 1 (land) when one of them is land; 2
// (water) when all six are water; else 0.
int GetNodeKind(const NJ7Logic::CMapPos& node);
// GetNodeKind, and the directions whose edge touches land (one of its two triangles has land),
// of every node of the inclusive node rectangle cut to the grid, in row order: what the
// labelling reads, from one look at each triangle's pattern.
void GetNodeKindsInRect(int x0, int y0, int x1, int y1, std::vector<uint8_t>& kinds, std::vector<uint8_t>& landEdges);
// The same for the whole map (the whole-map relabelling's).
void GetNodeKindsOfMap(std::vector<uint8_t>& kinds, std::vector<uint8_t>& landEdges);

// The labelling's own fields of a region record.
int GetRegionNodeCount(int region);
bool IsRegionValid(int region);

// Subscribed to events 49, 50 and 51 with priority 40; returns true. Of the changes it collects
// only those of the kinds below.
bool OnRegionMapEvent(int event, int user, int a, int b, int c);
constexpr NJ7Logic::TMapChangeKinds kRegionChangeKinds = NJ7Logic::MapChangeKindBit(NJ7Logic::MC_LogicPattern);

// The whole map, in row order: ids 1 .. count - 1 follow the rows of the regions' first nodes.
void RelabelAllRegions();
// The nodes with min.x <= x < max.x and min.y <= y < max.y, and the regions they touch. Regions
// the change does not touch keep their ids; a region that two pieces join keeps the id of the
// one met first in the rectangle; a split region's id stays with its largest piece inside the
// rectangle. New regions take the id after the last; the slots of regions that are gone take
// the last regions of the table (a slot emptied by a join waits for the next update).
void RelabelRegionsInRect(const NJ7Logic::CMapPos& min, const NJ7Logic::CMapPos& max);

// The nodes whose region id changed at the end of the current batch (empty when none): the
// later handlers of the same batch end recompute what depends on the id there too.
const NJ7Logic::SDirtyBox& GetRelabelledArea();

} // namespace NJ7Creatures
