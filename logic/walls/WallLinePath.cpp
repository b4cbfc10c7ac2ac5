/*
 * Turns a drawn line into single steps. Init stores both ends; each successful Step hands out one
 * direction and moves the path's own position along, searching at the first call and again
 * whenever the stored runs are used up. Both searches work from the end back to the start and
 * leave marks that point forward, which l_ReadTrail follows from the start. The search marks and
 * g_buckets are shared by all paths, so a trail must be read before another search begins;
 * ComputeRuns does both together.
 */
#include "logic/walls/WallLinePath.h"

#include "logic/map/LogicMap.h"
#include "logic/walls/PlanNodeRules.h"

#include <cstdlib>
#include <cstring>

namespace NJ7Logic
{

namespace
{

// Search marks of a trail: bits 10 .. 15 the directions to go on, bits 0 .. 8 a distance.
constexpr uint16_t kMarkDistanceMask = 0x01FF;
constexpr int kMarkDirectionShift = 10;
constexpr uint16_t kMarkDirectionMask = uint16_t(0x3F << kMarkDirectionShift);

// The buckets are used in a circle. A step costs 1 or 5 levels, so with 12 buckets a new node
// never lands in the one being worked off.
constexpr int kBucketCount = 12;
constexpr int kBucketCapacity = 4000;
// Below this budget a detour no longer pays.
constexpr int kBudgetFloor = 13;
constexpr int kDetourExtra = 4;

struct SBudgetBuckets
{
    int32_t counts[kBucketCount];
    CMapPos nodes[kBucketCount][kBucketCapacity];
};
SBudgetBuckets g_buckets;

uint16_t DirectionBit(int d) { return uint16_t(1u << (kMarkDirectionShift + d)); }

// Column in half steps: odd rows lie half a step to the right.
int HalfColumn(const CMapPos& node) { return 2 * node.x + (node.y & 1); }

bool InSquare(const CMapPos& node, const CMapPos& centre, int radius)
{
    return node.x >= centre.x - radius && node.x < centre.x + radius && node.y >= centre.y - radius &&
           node.y < centre.y + radius;
}

} // namespace

void ChooseLineDirections(const CMapPos& from, const CMapPos& to, int& main, int& side)
{
    const int dx2 = HalfColumn(to) - HalfColumn(from);
    const int dy = to.y - from.y;
    const bool left = dx2 < 0;
    if (std::abs(dy) < std::abs(dx2))
    {
        // Mostly sideways: a diagonal and the straight step.
        if (dy < 0)
        {
            main = left ? 4 : 5;
            side = left ? 3 : 0;
        }
        else
        {
            main = left ? 2 : 1;
            side = left ? 3 : 0;
        }
    }
    else if (dy < 0)
    {
        main = 5;
        side = 4;
    }
    else
    {
        main = 1;
        side = 2;
    }
}

void CWallLinePath::l_ChooseStepDirections(const CMapPos& from, const CMapPos& to)
{
    ChooseLineDirections(from, to, m_mainDirection, m_sideDirection);
    const int dx2 = HalfColumn(to) - HalfColumn(from);
    const int ady = std::abs(to.y - from.y), adx2 = std::abs(dx2);
    auto leansRight = [](int d) { return d == 0 || d == 1 || d == 5; };
    if (m_sideDirection == 0 || m_sideDirection == 3)
    {
        // Each diagonal uses up one row and one half column, each straight step two half columns:
        // dy 3 and dx2 7 give 3 diagonals and (7 - 3) / 2 = 2 straight steps.
        m_mainSteps = ady;
        m_sideSteps = adx2 > ady ? (adx2 - ady) / 2 : 0;
    }
    else
    {
        // Two diagonals: the one leaning toward the target takes the larger share.
        const int toward = (ady + adx2) / 2, away = (ady - adx2) / 2;
        // The two shares add up to the rows and differ by the half columns: 5 rows and 3 half
        // columns give 4 toward and 1 away.
        const bool mainToward = leansRight(m_mainDirection) == (dx2 >= 0);
        m_mainSteps = mainToward ? toward : away;
        m_sideSteps = mainToward ? away : toward;
    }
}

void CWallLinePath::Reset() { *this = CWallLinePath(); }

void CWallLinePath::Init(int player, bool roadMode, const CMapPos& start, const CMapPos& end, int limit)
{
    Reset();
    m_player = uint32_t(player);
    m_mode = roadMode ? 1 : 0;
    m_limit = uint32_t(limit);
    m_current = start;
    m_end = end;
    m_state = start == end ? LS_Arrived : LS_SetUp;
}

bool CWallLinePath::l_Passes(const CMapPos& node) const
{
    return CanPlaceRoadOrWallNode(int(m_player), m_mode != 0, node);
}

int32_t CWallLinePath::Step()
{
    if (m_state == LS_NotSet)
        return kNotSetUp;
    if (m_state == LS_Arrived)
        return kArrived;
    if (m_state == LS_SetUp)
    {
        if (m_current == m_end)
            return kArrived;
        const SLogicMapNode* current = CLogicMap::GetNodeChecked(m_current);
        const SLogicMapNode* end = CLogicMap::GetNodeChecked(m_end);
        // Nodes of different regions are turned down before any search. A failure leaves the state
        // at LS_SetUp, so the next Step tries again.
        if (!current || !end || current->region != end->region || !ComputeRuns(m_current, m_end, int(m_limit)))
            return kNoWay;
        m_state = LS_RunsComputed;
    }
    // The runs are used up before the end when the trail needed more than 20; the rest is then
    // searched from the current node. The index test must come first, as m_runIndex can be 20.
    if (m_runIndex >= kMaxRuns || m_runs[m_runIndex].count == 0)
        if (!ComputeRuns(m_current, m_end, int(m_limit)) || m_runs[0].count == 0)
            return kNoWay;
    SLineRun& run = m_runs[m_runIndex];
    const int d = run.direction;
    if (--run.count == 0)
        ++m_runIndex;
    m_current.Step(d);
    if (m_current == m_end)
        m_state = LS_Arrived;
    return d;
}

bool CWallLinePath::ComputeRuns(const CMapPos& current, const CMapPos& end, int limit)
{
    if (!l_Passes(end))
        return false;
    if (!SearchStraight(current, end, limit) && !SearchBudgeted(current, end, limit))
        return false;
    l_ReadTrail(current);
    m_runIndex = 0;
    m_state = LS_RunsComputed;
    return true;
}

void CWallLinePath::l_ReadTrail(const CMapPos& from)
{
    std::memset(m_runs, 0, sizeof(m_runs));
    int runs = 0, previous = -1;
    CMapPos walk = from;
    // Distances grow along a trail, so the walk ends; the bound guards against stale marks.
    for (int guard = 0; guard < kMaxRuns * 255 && runs <= kMaxRuns; ++guard)
    {
        const uint16_t bits = uint16_t(CLogicMap::GetSearchMark(walk) & kMarkDirectionMask);
        if (bits == 0)
            break;
        int d = previous;
        // Where a node offers several directions, the previous one is kept if it is among them,
        // which saves runs; otherwise the lowest number wins.
        if (d < 0 || !(bits & DirectionBit(d)))
            for (d = 0; d < 6 && !(bits & DirectionBit(d)); ++d)
            {
            }
        if (d == previous && runs > 0 && m_runs[runs - 1].count < 255)
            ++m_runs[runs - 1].count;
        else
        {
            if (runs == kMaxRuns)
                break;
            m_runs[runs++] = SLineRun{uint8_t(d), 1};
        }
        previous = d;
        walk.Step(d);
        if (!walk.IsInNodeGrid())
            break;
    }
}

bool CWallLinePath::SearchStraight(const CMapPos& start, const CMapPos& end, int limit)
{
    if (GetMapDistance(start, end) > limit || limit > kMaxLimit || limit < 1)
        return false;
    CLogicMap::ClearSearchMarks(end, limit + 2);
    CLogicMap::SetSearchMark(start, 0);
    CLogicMap::SetSearchMark(end, uint16_t(limit));
    CMapPos walk = end;
    for (int steps = 1; steps < limit && l_Passes(walk); ++steps)
    {
        l_ChooseStepDirections(walk, start);
        // The direction with more steps left goes first, chosen anew at each node, which spreads
        // the bends: 3 diagonals and 2 straight steps come out alternating. On a tie the side
        // direction goes first.
        int first = m_mainSteps > m_sideSteps ? m_mainDirection : m_sideDirection;
        int second = first == m_mainDirection ? m_sideDirection : m_mainDirection;
        CMapPos next = walk;
        next.Step(first);
        int taken = first;
        if (!l_Passes(next))
        {
            next = walk;
            next.Step(second);
            taken = second;
            if (!l_Passes(next))
                return false;
        }
        walk = next;
        // The walk goes from end to start, so the opposite direction is stored, the one that leads
        // on to the end; the distance falls by one per step.
        CLogicMap::SetSearchMark(
            walk, uint16_t(DirectionBit(GetOppositeDirection(taken)) | ((limit - steps) & kMarkDistanceMask)));
        if (walk == start)
            return true;
    }
    return false;
}

bool CWallLinePath::SearchBudgeted(const CMapPos& start, const CMapPos& end, int limit)
{
    // The budget is kept in the nine distance bits and must stay below 512, which allows limits up
    // to 127; a limit of 20 gives 80.
    const int budget = 4 * limit;
    if (GetMapDistance(start, end) > limit || limit < 1 || limit > kMaxLimit || budget >= 512 || !l_Passes(end))
        return false;
    const int radius = 2 * limit;
    CLogicMap::ClearSearchMarks(end, radius);
    CLogicMap::SetSearchMark(start, 0);
    CLogicMap::SetSearchMark(end, uint16_t(budget));
    std::memset(g_buckets.counts, 0, sizeof(g_buckets.counts));
    g_buckets.nodes[0][0] = end;
    g_buckets.counts[0] = 1;
    int pending = 1;
    // Nodes of a level were queued with the value budget - level, so the richest are worked off
    // first. With budget 80 the levels 0 .. 66 can run, as 80 - 67 is no longer above 13.
    for (int level = 0; pending > 0 && budget - level > kBudgetFloor; ++level)
    {
        const int b = level % kBucketCount;
        for (int i = 0; i < g_buckets.counts[b]; ++i)
        {
            const CMapPos node = g_buckets.nodes[b][i];
            const int current = CLogicMap::GetSearchMark(node) & kMarkDistanceMask;
            int main, side;
            ChooseLineDirections(node, start, main, side);
            for (int d = 0; d < 6; ++d)
            {
                CMapPos next = node;
                next.Step(d);
                if (!InSquare(next, end, radius) || !l_Passes(next))
                    continue;
                // A step in one of the two directions toward the start costs 1, any other 5:
                // beside the end with budget 80 these leave 79 and 75.
                const int extra = d == main || d == side ? 0 : kDetourExtra;
                const int value = current - 1 - extra;
                if (value <= 0)
                    continue;
                const uint16_t mark = CLogicMap::GetSearchMark(next);
                const int held = mark & kMarkDistanceMask;
                const uint16_t back = DirectionBit(GetOppositeDirection(d));
                // current - extra is value + 1, so a node that already holds more is left alone;
                // an equal value only adds another way on, and a smaller one is replaced and the
                // node queued.
                if (held >= current - extra)
                    continue;
                if (held == value)
                {
                    CLogicMap::SetSearchMark(next, uint16_t(mark | back));
                    continue;
                }
                CLogicMap::SetSearchMark(next, uint16_t(back | value));
                if (next == start)
                    return true;
                const int target = (b + 1 + extra) % kBucketCount;
                if (g_buckets.counts[target] < kBucketCapacity)
                {
                    g_buckets.nodes[target][g_buckets.counts[target]++] = next;
                    ++pending;
                }
            }
        }
        pending -= g_buckets.counts[b];
        g_buckets.counts[b] = 0;
    }
    return (CLogicMap::GetSearchMark(start) & kMarkDistanceMask) != 0;
}

void StartWallLinePath(int player, CWallLinePath& path, const CMapPos& start, const CMapPos& end)
{
    // The run count also serves as the search limit: an end at a map distance above 20 gives
    // kNoWay at the first Step.
    path.Init(player, false, start, end, CWallLinePath::kMaxRuns);
}

} // namespace NJ7Logic
