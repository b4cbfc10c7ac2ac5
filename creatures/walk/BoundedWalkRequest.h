// The walk request cut down to a rectangle, with which the sector connectivity tests whether
// two sectors' anchors are joined: a node target only, no moveables, no path allowance, no
// sectors and no guides; exactly one search (directed or weighted, plain or sized) whose start,
// target and every node lie inside the rectangle; after a step only the blocked bit is tested.
#pragma once

#include "logic/map/MapPos.h"
#include "logic/objects/PoolRecords.h"

#include <cstdint>

namespace NJ7Creatures
{

class CBoundedWalkRequest
{
public:
    // Idle, radius 5, no size class, both flags off, no runs.
    void Reset();
    // A walk from the start to the target inside the rectangle: NeedsPlan, or Arrived when the
    // start is the target.
    void SetTarget(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, const NJ7Logic::CMapRect& rect);
    // As CWalkRequest::Step: a direction, or -1 lost, -2 arrived, -3 idle.
    int Step();
    bool PlanPath(const NJ7Logic::CMapPos& current, const NJ7Logic::CMapPos& target, int radius);

    int32_t state = NJ7Logic::WRS_Idle;
    int32_t radius = NJ7Logic::CWalkRequest::kDefaultRadius;
    int32_t minimumSizeClass = 0;
    bool weighted = false;
    bool twoRowSteps = false;
    int32_t directionA = 0, directionB = 0, stepsA = 0, stepsB = 0;
    NJ7Logic::CMapPos currentNode, targetNode;
    NJ7Logic::CMapRect rect;
    int32_t runIndex = 0;
    int32_t escapeSteps = 0;
    NJ7Logic::SWalkRun runs[NJ7Logic::CWalkRequest::kMaxRuns] = {};
};

} // namespace NJ7Creatures
