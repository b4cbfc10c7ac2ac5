// Walking a walk request: the behaviour code starts a request (the logic's record holds the
// target) and then asks it, once per node the object has finished entering, for the next step.
// The request answers with a direction 0..7 (after moving its current node on) or with a result
// code, and plans its own path when it needs one: a straight line or a bounded local search
// around the object first, and when the target lies beyond that, waypoints one or two sectors
// along the sector route, or for walkers that follow guides the player's guide network.
//
// The record is the logic's (it is stored raw in save games); this class is the behaviour over
// one record and keeps nothing of its own beyond one plan.
#pragma once

#include "creatures/walk/PathSearch.h"
#include "logic/map/MapPos.h"
#include "logic/objects/PoolRecords.h"

namespace NJ7Creatures
{

// The results of CWalkRequest::Step besides a direction.
enum TWalkStepResult : int
{
    WSR_Lost = -1,     // target gone, on another region, no path, or the next node closed: Idle
    WSR_Arrived = -2,  // Idle
    WSR_Idle = -3,     // no walk under way
    WSR_Deferred = -4, // a long plan must wait for the owner's path allowance: ask again later
};

// Plans farther than this many nodes count against the owner's path allowance.
constexpr int kFreePlanDistance = 6;
// A followed moveable is planned for anew at every step within this distance of the planned
// target node.
constexpr int kReplanDistance = 3;

// How far a followed moveable may move from the planned target node before the walk plans anew,
// for the walker's distance to that node: 4 up to 10, 8 up to 20, 12 up to 50, 20 beyond.
int GetDriftAllowance(int walkerDistance);

class CWalkRequest
{
public:
    explicit CWalkRequest(NJ7Logic::CWalkRequest& record) : m_record(record) {}

    NJ7Logic::CWalkRequest& Record() { return m_record; }

    // The next direction (the current node has moved one node on) or a TWalkStepResult.
    int Step();
    // Fills the run list with a path from the node towards the target (the whole way, or the
    // next stretch through a sector waypoint); false when no search succeeds.
    bool PlanPath(const NJ7Logic::CMapPos& current, const NJ7Logic::CMapPos& target, int radius);

    // The local searches with the request's flags and size class; each leaves the directions in
    // the record and the chain in the search marks.
    bool TraceStraightLine(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);
    bool TraceStraightLineSized(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);
    bool SearchDirected(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);
    bool SearchDirectedSized(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);
    bool SearchWeighted(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);
    bool SearchWeightedSized(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);

private:
    using TSearch = bool (CWalkRequest::*)(const NJ7Logic::CMapPos&, const NJ7Logic::CMapPos&, int);

    SPathSearch l_Form(bool sized) const;
    bool l_Run(bool (*search)(SPathSearch&, const NJ7Logic::CMapPos&, const NJ7Logic::CMapPos&, int), bool sized,
               const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int radius);
    // The sector waypoint step: the second waypoint with the far search, then the first with
    // the line (when given) and the far search.
    bool l_TrySectorWaypoints(const NJ7Logic::CMapPos& current, const NJ7Logic::CMapPos& target, int radius,
                              TSearch line, TSearch search);
    // The guide route step: on over the network from the guide walked to, or a route planned
    // anew; the search leads to the guide's approach node, else to the fallback guide's.
    bool l_TryGuideRoute(const NJ7Logic::CMapPos& current, const NJ7Logic::CMapPos& target, int radius, TSearch search);
    int l_Lose();
    int l_Arrive();

    NJ7Logic::CWalkRequest& m_record;
    NJ7Logic::CMapPos m_pathEnd; // the node the last plan's chain leads to
};

} // namespace NJ7Creatures
