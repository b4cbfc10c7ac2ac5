// The local path searches of the walk requests: between a walker's node (the start) and a target
// no farther than a search radius. Each search works backwards from the target towards the
// start and leaves in the search-mark layer a chain of direction bits that leads from the start
// to the target; the run builder reads that chain from the start into runs.
//
// Three kinds: a straight hex line traced from the target (cheap, tried first where allowed), a
// goal-directed bucket search with uniform steps (dearer off the two directions that point at
// the start), and the same weighted by the nodes' walking cost. Each has a plain form (the
// walk-direction bits decide where a walker may go) and a sized form for walkers that need a
// size class (size class, blocked bit and the node grid decide). A start that stands on a node
// it could not enter first has the connected blocked area around it marked as escape area, so
// that the walker can leave it.
//
// Every search clears the marks of a square around the target that holds every node it can
// reach, and never enters a node outside it, so that no mark of an earlier search is read as
// its own (an old escape bit would make a blocked node passable).
#pragma once

#include "logic/map/MapPos.h"
#include "logic/objects/PoolRecords.h"

#include <cstdint>

namespace NJ7Creatures
{

// The search-mark bits: a remaining value, the escape bit and one bit per direction in which the
// chain goes on towards the target.
constexpr uint16_t kMarkValueMask = 0x01FF;
constexpr uint16_t kMarkEscape = 0x0200;
constexpr int kMarkDirectionShift = 10;
constexpr uint16_t kMarkDirectionMask = 0xFC00;
constexpr int kMaxSearchValue = 511;

// The bucket rings of the two bucket searches and the budget each spends per radius.
constexpr int kDirectedBuckets = 12;
constexpr int kDirectedBudgetPerRadius = 4;
constexpr int kDirectedStopBudget = 13;
constexpr int kDirectedOffCost = 4; // a step off the preferred directions costs 1 + 4
constexpr int kWeightedBuckets = 16;
constexpr int kWeightedBudgetPerRadius = 8;
constexpr int kWeightedStopBudget = 17;
constexpr int kWeightedOffCost = 4;
// A weighted step costs at least 1, so that the values along a chain rise strictly (equal values
// would let two nodes point at each other), and at most 15, the farthest bucket of the ring.
constexpr int kWeightedMinStepCost = 1;
constexpr int kWeightedMaxStepCost = kWeightedBuckets - 1;

// The form and limits of one search, and the directions it leaves.
struct SPathSearch
{
    int minimumSize = 0;       // sized form: the size class a node needs
    bool sized = false;        // size class, blocked bit and the node grid decide; walk bits are ignored
    bool straightLine = false; // the line trace chooses deterministically
    bool bounded = false;      // nodes outside the bounds are never entered
    NJ7Logic::CMapRect bounds;
    bool escapeOverBlockedOnly = false; // the escape area ignores size classes
    int32_t directionA = 0, directionB = 0;
    int32_t stepsA = 0, stepsB = 0;
};

// The two directions of the hex line from one node to another with their step counts.
void SetLineDirections(SPathSearch& search, const NJ7Logic::CMapPos& from, const NJ7Logic::CMapPos& to);
// The same two directions without counts (the preferred directions of the bucket searches).
void SetPreferredDirections(SPathSearch& search, const NJ7Logic::CMapPos& from, const NJ7Logic::CMapPos& to);

// All true when a chain from the start to the target has been marked. They fail when the start
// is farther from the target than the radius, the radius or the budget exceeds 511, the target is
// too small (sized forms), the line is blocked on both sides, or the budget or the buckets run
// out. The caller has tested that the target is not blocked.
bool TraceStraightLine(SPathSearch& search, const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target,
                       int radius);
// Budget 4 x radius in 12 buckets; a step costs 1 along a preferred direction, else 5.
bool SearchDirected(SPathSearch& search, const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);
// Budget 8 x radius in 16 buckets; a step costs the walking cost of the node entered, 4 more off
// the preferred directions, within 1..15.
bool SearchWeighted(SPathSearch& search, const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);

// Whether a walker of the form may stand on the node: not blocked and, in the sized form, of
// the size class; a node of the escape area always.
bool IsSearchPassable(const SPathSearch& search, const NJ7Logic::CMapPos& node);

// The escape area of the last search: the connected nodes around the start that the walker could
// not enter, spread over their walk-direction bits inside the search's square.
void MarkEscapeArea(const SPathSearch& search, const NJ7Logic::CMapPos& start);

// Reads the chain left by a successful search from the start into at most 20 runs, merging two
// zig-zag steps into one step two rows up or down where allowed (farther than 3 nodes from the
// target). A run list shorter than 20 ends with a run of count 0. Returns the run count; the
// escape steps are the nodes after the start that carry the escape bit, up to the first that
// does not.
int BuildRuns(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, bool twoRowSteps,
              NJ7Logic::SWalkRun (&runs)[NJ7Logic::CWalkRequest::kMaxRuns], int32_t& escapeSteps);

} // namespace NJ7Creatures
