/*
 * Advances a walk by one node per call and finds the path it follows. Step drives the record's
 * state from NeedsPlan through Walking to Arrived and Idle, calling PlanPath when a plan is due or
 * the runs are used up. PlanPath tries the local searches through l_Run, then sector waypoints or
 * guides, and has BuildRuns turn the chain in the search marks into runs. That chain and m_pathEnd
 * belong together, so no other search may run between the successful one and BuildRuns.
 */
#include "creatures/walk/WalkRequest.h"

#include "creatures/search/NodeGrid.h"
#include "creatures/sectors/SectorConnectivity.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/CreatureServices.h"

namespace NJ7Creatures
{

using NJ7Logic::CMapPos;
using NJ7Logic::GetMapDistance;
using NJ7Logic::WRS_Arrived;
using NJ7Logic::WRS_Idle;
using NJ7Logic::WRS_NeedsPlan;
using NJ7Logic::WRS_Walking;
using NJ7Logic::WTK_Moveable;
using NJ7Logic::WTK_Node;

namespace
{
// The bound is inclusive and the first band that fits is taken, so the table must stay in
// ascending order.
struct SDriftBand
{
    int upToDistance;
    int allowance;
};
constexpr SDriftBand kDriftBands[] = {{10, 4}, {20, 8}, {50, 12}};
constexpr int kFarDriftAllowance = 20;

// Without a player manager nothing is rationed and the plan goes ahead.
bool ReservePathComputation(int owner)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return !players || players->TryReservePathComputation(owner);
}

const NJ7Logic::SLogicMapNode& NodeOf(const CMapPos& p) { return NodeAt(p.x, p.y); }

// An index of -1 gives null, so callers can pass an unset guide; the range is tested before the
// list is asked about the slot.
const NJ7Logic::CGuide* GuideAt(int index)
{
    NJ7Logic::CGuideNetManager* net = NJ7Logic::CGuideNetManager::GetInstance();
    NJ7Logic::CGuideList* list = net ? net->GetGuideList() : nullptr;
    if (!list || index < 0 || index >= list->GetCapacity() || !list->IsInUse(index))
        return nullptr;
    return list->GetRecord(index);
}

// The guide while its record is in use with the remembered serial; null otherwise.
const NJ7Logic::CGuide* ValidGuide(int index, int serial)
{
    const NJ7Logic::CGuide* guide = GuideAt(index);
    return guide && guide->serial == serial ? guide : nullptr;
}
} // namespace

// A distance of 10 gives 4, 11 gives 8, and 51 lies past the last band and gives 20.
int GetDriftAllowance(int walkerDistance)
{
    for (const SDriftBand& band : kDriftBands)
        if (walkerDistance <= band.upToDistance)
            return band.allowance;
    return kFarDriftAllowance;
}

// Both guide indices are cleared so that no later plan goes on along this route. The serials can
// stay, since index -1 finds no guide.
int CWalkRequest::l_Lose()
{
    m_record.state = WRS_Idle;
    m_record.destinationGuide = m_record.waypointGuide = -1;
    return WSR_Lost;
}

int CWalkRequest::l_Arrive()
{
    m_record.state = WRS_Idle;
    m_record.destinationGuide = m_record.waypointGuide = -1;
    return WSR_Arrived;
}

int CWalkRequest::Step()
{
    NJ7Logic::CWalkRequest& r = m_record;
    // A record that could not be walked (damaged, or written by something else) stops here.
    if (!r.IsConsistent())
    {
        r.MakeIdle();
        return WSR_Idle;
    }
    if (r.state == WRS_Idle)
        return WSR_Idle;
    CMapPos followed;
    const bool following = r.targetKind == WTK_Moveable;
    // The step that reached the goal returned its direction, so the arrival itself is reported one
    // call later.
    if (r.state == WRS_Arrived)
    {
        if (!following)
            return l_Arrive();
        if (!r.GetTargetMoveableNode(followed))
            return l_Lose();
        if (GetMapDistance(r.currentNode, followed) <= r.range)
            return l_Arrive();
        // The moveable has left the range since the last step; control goes on into the planning
        // below within this call.
        r.state = WRS_NeedsPlan;
    }
    if (r.state == WRS_NeedsPlan)
    {
        if (following)
        {
            if (!r.GetTargetMoveableNode(followed))
                return l_Lose();
            r.targetNode = followed;
        }
        // A deferral leaves the state at NeedsPlan and the current node untouched, so the next
        // call returns here and reads the moveable's node afresh. A distance of 6 plans freely, 7
        // asks for allowance.
        if (GetMapDistance(r.targetNode, r.currentNode) > kFreePlanDistance && !ReservePathComputation(r.owner))
            return WSR_Deferred;
    }
    else if (r.state == WRS_Walking && following)
    {
        // The followed moveable may have moved away from the node the path leads to.
        if (!r.GetTargetMoveableNode(followed))
            return l_Lose();
        const int walker = GetMapDistance(r.currentNode, r.targetNode);
        const int drift = GetMapDistance(followed, r.targetNode);
        // With the walker 15 nodes from the planned node, a drift of 8 keeps the path and 9
        // replans.
        if (walker <= kReplanDistance || drift > GetDriftAllowance(walker))
        {
            // The block below plans in this same call, without asking for path allowance.
            r.state = WRS_NeedsPlan;
            r.targetNode = followed;
        }
    }
    if (r.state == WRS_NeedsPlan)
    {
        if (r.currentNode == r.targetNode)
            return l_Arrive();
        // The grid test must come before NodeOf reads the target's node. Differing regions end the
        // walk before any search is spent on it.
        if (!r.targetNode.IsInNodeGrid() || NodeOf(r.currentNode).region != NodeOf(r.targetNode).region)
            return l_Lose();
        if (!PlanPath(r.currentNode, r.targetNode, r.searchRadius))
            return l_Lose();
    }
    // The index is tested first because a full list of 20 runs has no closing run of count 0. A
    // successful plan sets the index back to 0, so the inner count test looks at the new first
    // run.
    if (r.runIndex >= NJ7Logic::CWalkRequest::kMaxRuns || r.runs[r.runIndex].count == 0)
    {
        // A long path is walked in pieces: the next one from where the runs ended.
        if (!PlanPath(r.currentNode, r.targetNode, r.searchRadius) || r.runs[r.runIndex].count == 0)
            return l_Lose();
    }
    NJ7Logic::SWalkRun& run = r.runs[r.runIndex];
    const int direction = run.direction;
    // A run of count 3 yields its direction three times, then the index moves to the next run.
    if (--run.count == 0)
        ++r.runIndex;
    CMapPos next = r.currentNode;
    next.Step(direction);
    // Escape steps may cross closed nodes, never leave the map.
    if (!next.IsInNodeGrid())
        return l_Lose();
    // A node open at planning time may have closed since, so it is tested again. Escape steps skip
    // this because their chain leads over nodes the walker could not enter.
    if (r.escapeSteps > 0)
        --r.escapeSteps;
    else if (NodeOf(next).IsBlocked() || NodeSizeClass(NodeOf(next)) < r.minimumSizeClass)
        return l_Lose();
    r.currentNode = next;
    if (!following)
    {
        if (r.currentNode == r.targetNode)
            r.state = WRS_Arrived;
    }
    else
    {
        // Only the success of the lookup matters here: the range is measured to the planned node,
        // and the next call measures it to the moveable's real position.
        if (!r.GetTargetMoveableNode(followed))
            return l_Lose();
        if (GetMapDistance(r.currentNode, r.targetNode) <= r.range)
            r.state = WRS_Arrived;
    }
    return direction;
}

SPathSearch CWalkRequest::l_Form(bool sized) const
{
    SPathSearch form;
    form.sized = sized;
    form.minimumSize = sized ? m_record.minimumSizeClass : 0;
    form.straightLine = m_record.straightLine != 0;
    return form;
}

// The directions are copied back even when the search fails, so after several attempts the record
// holds those of the last one run.
bool CWalkRequest::l_Run(bool (*search)(SPathSearch&, const CMapPos&, const CMapPos&, int), bool sized,
                         const CMapPos& start, const CMapPos& target, int radius)
{
    SPathSearch form = l_Form(sized);
    const bool found = search(form, start, target, radius);
    m_record.directionA = form.directionA;
    m_record.directionB = form.directionB;
    m_record.stepsA = form.stepsA;
    m_record.stepsB = form.stepsB;
    return found;
}

bool CWalkRequest::TraceStraightLine(const CMapPos& start, const CMapPos& target, int radius)
{
    // The namespace must be spelled out, as the plain name would find the member of the same name.
    return l_Run(&NJ7Creatures::TraceStraightLine, false, start, target, radius);
}

bool CWalkRequest::TraceStraightLineSized(const CMapPos& start, const CMapPos& target, int radius)
{
    return l_Run(&NJ7Creatures::TraceStraightLine, true, start, target, radius);
}

bool CWalkRequest::SearchDirected(const CMapPos& start, const CMapPos& target, int radius)
{
    return l_Run(&NJ7Creatures::SearchDirected, false, start, target, radius);
}

bool CWalkRequest::SearchDirectedSized(const CMapPos& start, const CMapPos& target, int radius)
{
    return l_Run(&NJ7Creatures::SearchDirected, true, start, target, radius);
}

bool CWalkRequest::SearchWeighted(const CMapPos& start, const CMapPos& target, int radius)
{
    return l_Run(&NJ7Creatures::SearchWeighted, false, start, target, radius);
}

bool CWalkRequest::SearchWeightedSized(const CMapPos& start, const CMapPos& target, int radius)
{
    return l_Run(&NJ7Creatures::SearchWeighted, true, start, target, radius);
}

bool CWalkRequest::l_TrySectorWaypoints(const CMapPos& current, const CMapPos& target, int radius, TSearch line,
                                        TSearch search)
{
    CMapPos first, second;
    bool hasSecond = false;
    const bool land = NJ7Logic::GetRegionKind(NodeOf(current).region) == 1;
    // A first waypoint equal to the current node would bring no progress, so it counts as failure.
    if (!FindSectorWaypoints(current, target, m_record.minimumSizeClass, land, first, second, hasSecond, radius,
                             m_record.owner) ||
        first == current)
        return false;
    // A null search is skipped, which is how weighted plans leave out the line. The path end moves
    // only on success, so it matches the chain in the marks.
    auto attempt = [&](TSearch s, const CMapPos& waypoint)
    {
        if (!s || !waypoint.IsInNodeGrid() || !(this->*s)(current, waypoint, radius))
            return false;
        m_pathEnd = waypoint;
        return true;
    };
    // The second waypoint is tried only when one was given; the first serves when it cannot be
    // reached.
    return (hasSecond && attempt(search, second)) || attempt(line, first) || attempt(search, first);
}

bool CWalkRequest::l_TryGuideRoute(const CMapPos& current, const CMapPos& target, int radius, TSearch search)
{
    NJ7Logic::CWalkRequest& r = m_record;
    NJ7Logic::CGuideNetManager* net = NJ7Logic::CGuideNetManager::GetInstance();
    if (!net)
        return false;
    // The guide walked to so far remains the fallback if the route continues but its next guide
    // cannot be reached.
    int fallback = r.waypointGuide;
    // Equal indices mean that the destination guide was the last one walked to, or that both are
    // -1; clearing them forces a new route below.
    if (r.waypointGuide == r.destinationGuide)
        r.waypointGuide = r.destinationGuide = -1;
    const NJ7Logic::CGuide* destination = ValidGuide(r.destinationGuide, r.destinationGuideSerial);
    const NJ7Logic::CGuide* waypoint = ValidGuide(r.waypointGuide, r.waypointGuideSerial);
    if (destination && waypoint && waypoint->networkId >= 0 && waypoint->networkId == destination->networkId)
        r.waypointGuide = net->NextGuideOnRoute(r.waypointGuide, r.destinationGuide);
    else
    {
        int last = -1, first = -1;
        r.waypointGuide = net->PlanGuideRoute(r.owner, radius, current, target, last, first);
        r.destinationGuide = last;
        fallback = first;
        if (const NJ7Logic::CGuide* guide = GuideAt(last))
            r.destinationGuideSerial = guide->serial;
    }
    // The way to the guide's approach node; failing that, to the fallback's.
    for (int guide : {r.waypointGuide, fallback})
    {
        // A missing record ends the attempt, so the fallback is tried only after a failed search.
        const NJ7Logic::CGuide* record = GuideAt(guide);
        if (!record)
            return false;
        const CMapPos approach = record->GetApproachNode();
        if ((this->*search)(current, approach, radius))
        {
            // Index and serial of the guide actually chosen are stored together, so that the next
            // piece can check it and continue from there.
            r.waypointGuide = guide;
            r.waypointGuideSerial = record->serial;
            m_pathEnd = approach;
            return true;
        }
    }
    return false;
}

bool CWalkRequest::PlanPath(const CMapPos& current, const CMapPos& target, int radius)
{
    NJ7Logic::CWalkRequest& r = m_record;
    if (!current.IsInNodeGrid() || !target.IsInNodeGrid() || NodeOf(target).IsBlocked())
        return false;
    const bool sized = r.minimumSizeClass > 0;
    if (sized && NodeSizeClass(NodeOf(target)) < r.minimumSizeClass)
        return false;
    // Holds for the direct searches; the waypoint and guide steps replace it when they succeed.
    m_pathEnd = target;
    bool found;
    if (!r.weighted)
    {
        const TSearch line = sized ? &CWalkRequest::TraceStraightLineSized : &CWalkRequest::TraceStraightLine;
        const TSearch search = sized ? &CWalkRequest::SearchDirectedSized : &CWalkRequest::SearchDirected;
        // Evaluation stops at the first success, which keeps that search's marks intact. Guides
        // serve only walkers without a size class that do not use sectors.
        found = (this->*line)(current, target, radius) || (this->*search)(current, target, radius) ||
                (r.useSectors && l_TrySectorWaypoints(current, target, radius, line, search)) ||
                (!sized && !r.useSectors && r.useGuides && l_TryGuideRoute(current, target, radius, search));
    }
    else
    {
        const TSearch search = sized ? &CWalkRequest::SearchWeightedSized : &CWalkRequest::SearchWeighted;
        found = (this->*search)(current, target, radius) ||
                (r.useSectors && l_TrySectorWaypoints(current, target, radius, nullptr, search)) ||
                (!sized && !r.useSectors && r.useGuides && l_TryGuideRoute(current, target, radius, search));
    }
    // A failure leaves the runs and the state as they were; Step then ends the walk.
    if (!found)
        return false;
    r.runIndex = 0;
    // The runs lead to m_pathEnd, which may be a waypoint short of the target; Step plans the next
    // piece once they are used up.
    BuildRuns(current, m_pathEnd, r.twoRowSteps != 0, r.runs, r.escapeSteps);
    r.state = WRS_Walking;
    return true;
}

} // namespace NJ7Creatures
