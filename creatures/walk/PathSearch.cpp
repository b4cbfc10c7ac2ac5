#include "creatures/walk/PathSearch.h"

#include "creatures/search/FloodSearch.h"
#include "creatures/search/NodeGrid.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"

#include <algorithm>
#include <cstdlib>

namespace NJ7Creatures
{

using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;
using NJ7Logic::SLogicMapNode;

namespace
{
// The inclusive node rectangle a search may enter: its cleared square cut to the grid and to
// the search's bounds. Searches never nest, so the current one is kept here for the escape
// marking.
struct SSearchArea
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Contains(int x, int y) const { return x >= x0 && y >= y0 && x <= x1 && y <= y1; }
};
SSearchArea g_area;

uint16_t& Mark(int x, int y) { return g_LogicMapData.searchMarks[NodeIndex(x, y)]; }
uint16_t& Mark(const CMapPos& p) { return Mark(p.x, p.y); }

// Makes the square of the half-width around the centre, cut to the grid and to the search's
// bounds, the area of the search and clears its marks.
void BeginSearchArea(const SPathSearch& search, const CMapPos& centre, int halfWidth)
{
    SSearchArea area;
    area.x0 = std::max(0, centre.x - halfWidth);
    area.y0 = std::max(0, centre.y - halfWidth);
    area.x1 = std::min<int>(g_LogicMapData.nodeWidth - 1, centre.x + halfWidth);
    area.y1 = std::min<int>(g_LogicMapData.nodeHeight - 1, centre.y + halfWidth);
    if (search.bounded)
    {
        area.x0 = std::max<int>(area.x0, search.bounds.x);
        area.y0 = std::max<int>(area.y0, search.bounds.y);
        area.x1 = std::min<int>(area.x1, search.bounds.x + search.bounds.width - 1);
        area.y1 = std::min<int>(area.y1, search.bounds.y + search.bounds.height - 1);
    }
    for (int y = area.y0; y <= area.y1 && area.x0 <= area.x1; ++y)
        std::fill_n(&Mark(area.x0, y), area.x1 - area.x0 + 1, uint16_t(0));
    g_area = area;
}

bool InArea(const CMapPos& p) { return g_area.Contains(p.x, p.y); }

// The neighbour in direction d that the form lets a walker try from p: inside the area and, in
// the plain form, along a walk-direction bit of p.
bool NeighbourOf(const SPathSearch& search, const CMapPos& p, int d, CMapPos& out)
{
    if (!search.sized && !(NodeAt(p.x, p.y).walkDirections & (1u << d)))
        return false;
    int nx, ny;
    if (!StepNode(p.x, p.y, d, nx, ny) || !g_area.Contains(nx, ny))
        return false;
    out = CMapPos(nx, ny);
    return true;
}

// mark(n) = (mark(n) AND escape bit) OR the bit pointing back along d OR the value.
void MarkFrom(const CMapPos& n, int d, int value)
{
    uint16_t& mark = Mark(n);
    mark = uint16_t((mark & kMarkEscape) | (1u << (kMarkDirectionShift + OppositeDirection(d))) |
                    (unsigned(value) & kMarkValueMask));
}

bool IsTooSmall(const SPathSearch& search, const SLogicMapNode& node)
{
    return search.sized && NodeSizeClass(node) < search.minimumSize;
}

// The start's mark, and the escape area when the walker could not enter the start.
void MarkStart(const SPathSearch& search, const CMapPos& start)
{
    Mark(start) = 0;
    const SLogicMapNode& node = NodeAt(start.x, start.y);
    if (node.IsBlocked() || IsTooSmall(search, node))
        MarkEscapeArea(search, start);
}

bool IsTargetTooSmall(const SPathSearch& search, const CMapPos& target)
{
    return IsTooSmall(search, NodeAt(target.x, target.y));
}

bool InReach(const CMapPos& start, const CMapPos& target, int radius)
{
    return start.IsInNodeGrid() && target.IsInNodeGrid() && NJ7Logic::GetMapDistance(start, target) <= radius &&
           radius <= kMaxSearchValue;
}

bool IsPreferred(const SPathSearch& search, int d) { return d == search.directionA || d == search.directionB; }

// The per-search rules of the two bucket searches.
struct SBucketRules
{
    int buckets;
    int stopBudget;
    int bucketOffset; // added to the step cost to find the bucket
    bool weighted;
};

// The bucket search from the target back to the start (the budget is the target's value).
bool BucketSearch(SPathSearch& search, const CMapPos& start, const CMapPos& target, int budget,
                  const SBucketRules& rules)
{
    MarkStart(search, start);
    for (int i = 0; i < rules.buckets; ++i)
        g_SearchLists[i].count = 0;
    g_SearchLists[0].Append(target);
    Mark(target) = uint16_t(budget);
    int pending = 1;
    int bucket = 0;
    int b = budget;
    for (;;)
    {
        const int v = b - 1;
        SSearchList& list = g_SearchLists[bucket];
        // A weighted step may land in the bucket being processed: the count is read anew.
        for (int i = 0; i < list.count; ++i)
        {
            --pending;
            const CMapPos e = list.nodes[i];
            SetPreferredDirections(search, e, start);
            // NeighbourOf and IsSearchPassable with the neighbour's index worked out once.
            const unsigned open = search.sized ? 63u : NodeAt(e.x, e.y).walkDirections;
            for (int d = 0; d < 6; ++d)
            {
                int nx, ny;
                if (!(open & (1u << d)) || !StepNode(e.x, e.y, d, nx, ny) || !g_area.Contains(nx, ny))
                    continue;
                const size_t index = NodeIndex(nx, ny);
                uint16_t& mark = g_LogicMapData.searchMarks[index];
                const SLogicMapNode& record = g_LogicMapData.nodes[index];
                if (!(mark & kMarkEscape) && (record.IsBlocked() || IsTooSmall(search, record)))
                    continue;
                int p;
                if (rules.weighted)
                    p = std::clamp(NodeWalkingCost(record) + (IsPreferred(search, d) ? 0 : kWeightedOffCost),
                                   kWeightedMinStepCost, kWeightedMaxStepCost);
                else
                    p = IsPreferred(search, d) ? 0 : kDirectedOffCost;
                const int value = v - p;
                // Values below 1 would read as unreached (0) or spill into the flag bits.
                if (value < 1)
                    continue;
                const int o = mark & kMarkValueMask;
                if (o >= b - p)
                    continue;
                if (o == value)
                {
                    mark |= uint16_t(1u << (kMarkDirectionShift + OppositeDirection(d)));
                    continue;
                }
                const CMapPos n(nx, ny);
                if (!g_SearchLists[(bucket + p + rules.bucketOffset) % rules.buckets].Append(n))
                    continue;
                ++pending;
                MarkFrom(n, d, value);
                if (n == start)
                    return true;
            }
        }
        list.count = 0;
        if (pending == 0)
            return false;
        bucket = (bucket + 1) % rules.buckets;
        b = v;
        if (b <= rules.stopBudget)
            return false;
    }
}
} // namespace

void SetLineDirections(SPathSearch& search, const CMapPos& from, const CMapPos& to)
{
    const int dx = to.x - from.x, dy = to.y - from.y;
    int ax = std::abs(dx);
    const int ay = std::abs(dy);
    const bool toOdd = (to.y & 1) != 0;
    if ((ay & 1) && ((!toOdd && dx > 0) || (toOdd && dx < 0)))
        --ax;
    const int h = ay / 2;
    if (ax > h)
    {
        search.directionA = dy >= 0 ? (dx >= 0 ? 1 : 2) : (dx >= 0 ? 5 : 4);
        search.directionB = dx >= 0 ? 0 : 3;
        search.stepsA = ay;
        search.stepsB = ax - h;
        return;
    }
    search.directionA = dy >= 0 ? 1 : 5;
    search.directionB = dy >= 0 ? 2 : 4;
    if (h > 0)
    {
        const int lean = h - ax;
        search.stepsA = dx >= 0 ? ay - lean : lean;
        search.stepsB = dx >= 0 ? lean : ay - lean;
    }
    else if (ay == 0)
        search.stepsA = search.stepsB = 0;
    else if (dx > 0 || (dx == 0 && toOdd))
    {
        search.stepsA = ay;
        search.stepsB = 0;
    }
    else
    {
        search.stepsA = 0;
        search.stepsB = ay;
    }
}

void SetPreferredDirections(SPathSearch& search, const CMapPos& from, const CMapPos& to)
{
    // The line's two directions; its step counts stay as they were.
    SPathSearch line;
    SetLineDirections(line, from, to);
    search.directionA = line.directionA;
    search.directionB = line.directionB;
}

bool IsSearchPassable(const SPathSearch& search, const CMapPos& node)
{
    if (Mark(node) & kMarkEscape)
        return true;
    const SLogicMapNode& record = NodeAt(node.x, node.y);
    return !record.IsBlocked() && !IsTooSmall(search, record);
}

void MarkEscapeArea(const SPathSearch& search, const CMapPos& start)
{
    g_SearchLists[0].count = 0;
    g_SearchLists[1].count = 0;
    g_SearchLists[0].Append(start);
    Mark(start) = kMarkEscape;
    int current = 0;
    // Every node is marked once and the area is finite: the passes end.
    while (g_SearchLists[current].count > 0)
    {
        SSearchList& list = g_SearchLists[current];
        SSearchList& next = g_SearchLists[1 - current];
        next.count = 0;
        for (int i = 0; i < list.count; ++i)
        {
            const CMapPos p = list.nodes[i];
            const unsigned bits = NodeAt(p.x, p.y).walkDirections;
            for (int d = 0; d < 6; ++d)
            {
                int nx, ny;
                if (!(bits & (1u << d)) || !StepNode(p.x, p.y, d, nx, ny) || !g_area.Contains(nx, ny))
                    continue;
                uint16_t& mark = Mark(nx, ny);
                if (mark & kMarkEscape)
                    continue;
                const SLogicMapNode& node = NodeAt(nx, ny);
                const bool closed = node.IsBlocked() || (!search.escapeOverBlockedOnly && IsTooSmall(search, node));
                if (closed && next.Append(CMapPos(nx, ny)))
                    mark = kMarkEscape;
            }
        }
        list.count = 0;
        current = 1 - current;
    }
}

bool TraceStraightLine(SPathSearch& search, const CMapPos& start, const CMapPos& target, int radius)
{
    if (!InReach(start, target, radius) || IsTargetTooSmall(search, target))
        return false;
    BeginSearchArea(search, target, radius + 2);
    if (!InArea(start) || !InArea(target))
        return false;
    MarkStart(search, start);
    Mark(target) = uint16_t(radius);
    CMapPos r = target;
    // Marks one step of the line from p in direction d; false when the node is not there or
    // the walker may not enter it.
    auto enter = [&](const CMapPos& p, int d, int k)
    {
        CMapPos n;
        if (!NeighbourOf(search, p, d, n) || !IsSearchPassable(search, n))
            return false;
        MarkFrom(n, d, k - 1);
        r = n;
        return true;
    };
    // One step per pass while the remaining value lasts (the first pass always runs).
    int k = radius;
    do
    {
        SetLineDirections(search, r, start);
        const int total = search.stepsA + search.stepsB;
        bool takeA;
        if (search.straightLine)
            takeA = search.stepsA > search.stepsB;
        else
            takeA = total > 0 && int(NJ7Logic::CGame::Random() % unsigned(total)) < search.stepsA;
        const int g = takeA ? search.directionA : search.directionB;
        const CMapPos p = r;
        // TrySideStep: the other direction of the pair, when the line still has steps in it.
        auto trySideStep = [&]
        {
            const bool sideIsB = g == search.directionA;
            return (sideIsB ? search.stepsB : search.stepsA) > 0 &&
                   enter(p, sideIsB ? search.directionB : search.directionA, k);
        };
        if (!enter(p, g, k) && !trySideStep())
            return false;
        if (r == start)
            return true;
        --k;
    } while (k > 1);
    return false;
}

namespace
{
bool StartBucketSearch(SPathSearch& search, const CMapPos& start, const CMapPos& target, int radius,
                       int budgetPerRadius, const SBucketRules& rules)
{
    if (!InReach(start, target, radius) || IsTargetTooSmall(search, target))
        return false;
    const int budget = budgetPerRadius * radius;
    if (budget > kMaxSearchValue)
        return false;
    // Every step spends at least one unit, so no node farther than the budget is reached.
    BeginSearchArea(search, target, budget);
    if (!InArea(start) || !InArea(target))
        return false;
    return BucketSearch(search, start, target, budget, rules);
}
} // namespace

bool SearchDirected(SPathSearch& search, const CMapPos& start, const CMapPos& target, int radius)
{
    return StartBucketSearch(search, start, target, radius, kDirectedBudgetPerRadius,
                             {kDirectedBuckets, kDirectedStopBudget, 1, false});
}

bool SearchWeighted(SPathSearch& search, const CMapPos& start, const CMapPos& target, int radius)
{
    return StartBucketSearch(search, start, target, radius, kWeightedBudgetPerRadius,
                             {kWeightedBuckets, kWeightedStopBudget, 0, true});
}

int BuildRuns(const CMapPos& start, const CMapPos& target, bool twoRowSteps,
              NJ7Logic::SWalkRun (&runs)[NJ7Logic::CWalkRequest::kMaxRuns], int32_t& escapeSteps)
{
    constexpr int kMaxRuns = NJ7Logic::CWalkRequest::kMaxRuns;
    escapeSteps = 0;
    int n = 0;
    int previous = -1;
    bool escape = (Mark(start) & kMarkEscape) != 0;
    CMapPos cursor = start;
    // Each pass raises a count (at most 255 per run) or starts a run (at most 20): bounded.
    while (cursor.IsInNodeGrid() && (Mark(cursor) & kMarkDirectionMask))
    {
        const unsigned bits = unsigned(Mark(cursor)) >> kMarkDirectionShift;
        int d = 0;
        if (previous >= 0 && previous < 6 && (bits & (1u << previous)))
            d = previous;
        else
            while (!(bits & (1u << d)))
                ++d;
        if (twoRowSteps && NJ7Logic::GetMapDistance(cursor, target) > 3 && (d == 1 || d == 2 || d == 4 || d == 5))
        {
            CMapPos next = cursor;
            next.Step(d);
            const unsigned nextBits = next.IsInNodeGrid() ? unsigned(Mark(next)) >> kMarkDirectionShift : 0u;
            if ((d == 1 && (nextBits & 4u)) || (d == 2 && (nextBits & 2u)))
                d = NJ7Logic::MD_Down;
            else if ((d == 4 && (nextBits & 32u)) || (d == 5 && (nextBits & 16u)))
                d = NJ7Logic::MD_Up;
        }
        if (d == previous && runs[n - 1].count < 255)
            ++runs[n - 1].count;
        else
        {
            if (n == kMaxRuns)
                break;
            runs[n++] = {uint8_t(d), 1};
        }
        previous = d;
        cursor.Step(d);
        if (escape)
        {
            if (cursor.IsInNodeGrid() && (Mark(cursor) & kMarkEscape))
                ++escapeSteps;
            else
                escape = false;
        }
    }
    if (n < kMaxRuns)
        runs[n] = {0, 0};
    return n;
}

} // namespace NJ7Creatures
