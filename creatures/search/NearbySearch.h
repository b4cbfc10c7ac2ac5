// The local questions of a human's routines answered by a flood search around it or its post:
// where to step aside, where to put down a good, which landscape object to work, where to rest,
// where to fish, which house has room for a good. Each search keeps a handful of the nodes its
// rule accepts and picks one at random, so that several humans with the same task spread out.
//
// The post of a human is its target cell. The job range is 10 for the two grower jobs (18 and
// 29) and 20 for every other job. Searches keep no state and write nothing to the human.
#pragma once

#include "creatures/search/NodeCollector.h"
#include "logic/map/MapPos.h"

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Creatures
{

// The node a search found and the node the human works it from.
struct SFoundPlace
{
    NJ7Logic::CMapPos node;
    NJ7Logic::CMapPos stand;
};

constexpr int kStepAsideDistance = 40;
constexpr int kRestDistance = 20;
constexpr int kWallDistance = 5;
constexpr int kRestLandscape = 4;
constexpr int kFishNearRadius = 20;

int GetJobRange(int job);

// A map moveable stands on the node whose walk is idle or has arrived.
bool IsSomebodyStandingOn(const NJ7Logic::CMapPos& node);
// A house's door (stock) node stays; otherwise down-right, or down-left and then down-right,
// along the node's walk directions; a step onto a blocked node or one of an extra area is
// taken back.
NJ7Logic::CMapPos GetStandNodeBelow(const NJ7Logic::CMapPos& node);
// The mirror: up-left, or up-right and then up-left.
NJ7Logic::CMapPos GetNodeAbove(const NJ7Logic::CMapPos& node);

// The collections the searches choose from, for the nodes they start at.
int CollectStepAsideNodes(const NJ7Logic::CMapPos& start, bool skipBlocked, int minStep, SNodeCandidates& out);
int CollectEmptyNodes(const NJ7Logic::CMapPos& start, SNodeCandidates& out);
int CollectUnexploredNodes(int player, const NJ7Logic::CMapPos& start, SNodeCandidates& out);
int CollectLandscapeNodes(const NJ7Logic::CMapPos& start, int maxDistance, int type, int minAmount,
                          SNodeCandidates& out);

// Two nodes a human may step aside to (not blocked, nobody standing there), one at random.
bool FindStepAsideNode(const NJ7Logic::CHumanCreature& human, NJ7Logic::CMapPos& out);
// The same at least minStep steps of the search away, blocked nodes skipped.
bool FindStepAsideNodeBeyond(const NJ7Logic::CHumanCreature& human, int minStep, NJ7Logic::CMapPos& out);
// One of eight unblocked nodes without any map moveable.
bool FindEmptyNodeNearby(const NJ7Logic::CHumanCreature& human, NJ7Logic::CMapPos& out);
// One of eight unblocked nodes near the post that the player has not explored; players 16 and
// above explore nothing and find nothing.
bool FindUnexploredNodeNearPost(const NJ7Logic::CHumanCreature& human, NJ7Logic::CMapPos& out);

// The first node from the node above the start on which the good can be put down (unblocked,
// no extra area), with the work spot below it.
bool FindDropNodeNear(int good, const NJ7Logic::CMapPos& node, SFoundPlace& out, int maxDistance = 40);
bool FindDropNodeForCarriedGood(const NJ7Logic::CHumanCreature& human, SFoundPlace& out);
bool FindDropNodeNearPost(const NJ7Logic::CHumanCreature& human, SFoundPlace& out);
bool FindDropNodeForGood(const NJ7Logic::CHumanCreature& human, int good, SFoundPlace& out);

// Up to twice the count random tries among the candidates for one that can be approached.
bool PickApproachable(const SNodeCandidates& candidates, SFoundPlace& out);

// Ten landscape objects of the type around the post (blocked nodes not skipped), one that can
// be approached at random.
bool FindLandscapeOfType(const NJ7Logic::CHumanCreature& human, int type, SFoundPlace& out);
// The same for objects of an amount of at least 3: the first found when it can be approached,
// else random tries.
bool FindRichLandscapeNearPost(const NJ7Logic::CHumanCreature& human, int type, SFoundPlace& out);
// A stockade piece or gate (82, 83, 84) of the player below 100 within 5 of the post.
bool FindUnfinishedWallNearPost(const NJ7Logic::CHumanCreature& human, SFoundPlace& out);
// A rest place (landscape 4) within 20; soldiers and humans without one rest where they stand
// (false, out is their own node).
bool FindRestNode(const NJ7Logic::CHumanCreature& human, SFoundPlace& out);
// A shore node near the post: unblocked, nobody on it, with a water neighbour it cannot walk to
// that has fish within 20. out.node is the shore node, out.stand the water node fished.
bool FindFishingSpot(const NJ7Logic::CHumanCreature& human, SFoundPlace& out);

// Whether the human may plant on the node; the human's own rule is passed in.
using TPlantableRule = bool (*)(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& node);

// One of five plantable nodes within 10 of the post (blocked nodes skipped); the human stands on
// the first neighbour, going round from a random direction, that the node's walk directions
// lead to, else on the node itself.
bool FindPlantNode(const NJ7Logic::CHumanCreature& human, TPlantableRule plantable, SFoundPlace& out);

enum TFieldWork : int
{
    FW_None = 0,
    FW_Plant = 1, // out is a place to plant
    FW_Work = 2   // out is a field of the type to work
};
// A grower's choice among the fields of the type within 10 of the post: with fewer than 25
// fields about and a place to plant, plant; else a grown field (amount above 4), the human's
// own by its serial first; else one of the least grown.
int FindFieldToWork(const NJ7Logic::CHumanCreature& human, int type, TPlantableRule plantable, SFoundPlace& out);

// A finished house of the player with room for the good in its first stock near the post: any
// that is no store first, else the one of two stores (main type 1) with the most room.
struct SHouseFound
{
    int house = -1;
    NJ7Logic::CMapPos position;
    NJ7Logic::CMapPos door;
};
bool FindHouseWithRoom(const NJ7Logic::CHumanCreature& human, int good, SHouseFound& out);
bool HasHouseWithRoom(const NJ7Logic::CHumanCreature& human, int good);

} // namespace NJ7Creatures
