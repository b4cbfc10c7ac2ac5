/*
 * Walks a path one node per call of Step and plans it on demand. SetTarget stores both ends and
 * the rectangle; the next Step has PlanPath search the shared node marks and turn them into runs
 * of equal directions, which later calls use up. When the runs end short of the target, Step plans
 * again from the node reached. A lost walk falls back to idle, so the loss is reported once.
 */
#include "creatures/walk/BoundedWalkRequest.h"

#include "creatures/search/NodeGrid.h"
#include "creatures/walk/PathSearch.h"
#include "creatures/walk/WalkRequest.h"

namespace NJ7Creatures
{

using NJ7Logic::CMapPos;

void CBoundedWalkRequest::Reset() { *this = CBoundedWalkRequest(); }

void CBoundedWalkRequest::SetTarget(const CMapPos& start, const CMapPos& target, const NJ7Logic::CMapRect& bounds)
{
    currentNode = start;
    targetNode = target;
    rect = bounds;
    state = start == target ? NJ7Logic::WRS_Arrived : NJ7Logic::WRS_NeedsPlan;
}

bool CBoundedWalkRequest::PlanPath(const CMapPos& current, const CMapPos& target, int searchRadius)
{
    if (!current.IsInNodeGrid() || !target.IsInNodeGrid())
        return false;
    const NJ7Logic::SLogicMapNode& goal = NodeAt(target.x, target.y);
    if (goal.IsBlocked() || (minimumSizeClass > 0 && NodeSizeClass(goal) < minimumSizeClass))
        return false;
    SPathSearch search;
    search.sized = minimumSizeClass > 0;
    search.minimumSize = minimumSizeClass;
    search.bounded = true;
    search.bounds = rect;
    search.escapeOverBlockedOnly = true;
    const bool found = weighted ? SearchWeighted(search, current, target, searchRadius)
                                : SearchDirected(search, current, target, searchRadius);
    directionA = search.directionA;
    directionB = search.directionB;
    stepsA = search.stepsA;
    stepsB = search.stepsB;
    if (!found)
        return false;
    runIndex = 0;
    // Must follow the search directly: BuildRuns reads the marks it left, and another search would
    // overwrite them.
    BuildRuns(current, target, twoRowSteps, runs, escapeSteps);
    state = NJ7Logic::WRS_Walking;
    return true;
}

int CBoundedWalkRequest::Step()
{
    switch (state)
    {
    case NJ7Logic::WRS_Idle:
        return WSR_Idle;
    case NJ7Logic::WRS_Arrived:
        state = NJ7Logic::WRS_Idle;
        return WSR_Arrived;
    case NJ7Logic::WRS_NeedsPlan:
        if (currentNode == targetNode)
        {
            state = NJ7Logic::WRS_Idle;
            return WSR_Arrived;
        }
        // Differing regions end the walk before a search is spent on them.
        if (!currentNode.IsInNodeGrid() || !targetNode.IsInNodeGrid() ||
            NodeAt(currentNode.x, currentNode.y).region != NodeAt(targetNode.x, targetNode.y).region ||
            !PlanPath(currentNode, targetNode, radius))
        {
            state = NJ7Logic::WRS_Idle;
            return WSR_Lost;
        }
        break;
    default:
        break;
    }
    // A count of 0 closes the list, so a path longer than the runs can hold is continued by a new
    // plan.
    if (runIndex < 0 || runIndex >= NJ7Logic::CWalkRequest::kMaxRuns || runs[runIndex].count == 0)
    {
        if (!PlanPath(currentNode, targetNode, radius) || runs[runIndex].count == 0)
        {
            state = NJ7Logic::WRS_Idle;
            return WSR_Lost;
        }
    }
    NJ7Logic::SWalkRun& run = runs[runIndex];
    const int direction = run.direction;
    if (--run.count == 0)
        ++runIndex;
    CMapPos next = currentNode;
    next.Step(direction);
    if (!next.IsInNodeGrid())
    {
        state = NJ7Logic::WRS_Idle;
        return WSR_Lost;
    }
    // The first steps out of a closed start may cross blocked nodes; once the counter is 0, a
    // blocked node loses the walk and currentNode stays put.
    if (escapeSteps > 0)
        --escapeSteps;
    else if (NodeAt(next.x, next.y).IsBlocked())
    {
        state = NJ7Logic::WRS_Idle;
        return WSR_Lost;
    }
    currentNode = next;
    if (currentNode == targetNode)
        state = NJ7Logic::WRS_Arrived;
    return direction;
}

} // namespace NJ7Creatures
