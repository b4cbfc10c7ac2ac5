#include "creatures/search/FloodSearch.h"

#include "creatures/search/NodeGrid.h"
#include "logic/map/LogicMap.h"

#include <algorithm>
#include <cstddef>

namespace NJ7Creatures
{

using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;
using NJ7Logic::SLogicMapNode;

SSearchList g_SearchLists[kSearchListCount];

namespace
{
// Weighted mode keeps its cost buckets in a ring of all sixteen lists, one more than the
// largest walking cost (15), so that every node lands in the bucket of its own cost level: a
// smaller ring would wrap the dearest ground round to the cheapest.
constexpr int kBucketCount = kSearchListCount;
static_assert(kBucketCount > 15);

// Clears the marks of the square (x - radius .. x + radius - 1, the same in y) cut to the grid.
// Every node a search can reach lies inside it: plain mode reports nodes within maxDistance - 1
// steps, and in weighted mode every node entered costs at least 1, so no node further than
// 2 x maxDistance steps is reported. Marks outside the square, left by earlier searches, are
// never looked at.
void ClearMarks(const CMapPos& centre, int radius)
{
    const int x0 = std::max(0, centre.x - radius), x1 = std::min<int>(g_LogicMapData.nodeWidth, centre.x + radius);
    const int y0 = std::max(0, centre.y - radius), y1 = std::min<int>(g_LogicMapData.nodeHeight, centre.y + radius);
    for (int y = y0; y < y1 && x0 < x1; ++y)
        std::fill_n(&g_LogicMapData.searchMarks[NodeIndex(x0, y)], x1 - x0, uint16_t(0));
}

uint16_t& Mark(int x, int y) { return g_LogicMapData.searchMarks[NodeIndex(x, y)]; }

// How many entries of a list ahead of the one expanded its node record is fetched: the nodes
// of a ring lie on many rows, and each row's records would otherwise wait for memory in turn.
// The fetch stands in the loops themselves: a function that only fetches has no effect the
// compiler keeps a call to.
constexpr int kFetchAhead = 8;

// Appends the node at (x, y) unless the list is full (as SSearchList::Append), field by field: a
// copy of the node just stored for the visitor would be read whole from its two halves, which
// the processor does not forward from the stores and waits for.
bool AppendNode(SSearchList& list, int x, int y)
{
    if (list.IsFull())
        return false;
    CMapPos& slot = list.nodes[list.count++];
    slot.x = int16_t(x);
    slot.y = int16_t(y);
    return true;
}

// Off the grid's outer ring every step of a node stays on the grid.
bool IsInnerNode(int x, int y)
{
    return x > 0 && y > 0 && x < g_LogicMapData.nodeWidth - 1 && y < g_LogicMapData.nodeHeight - 1;
}

bool PlainSearch(const CMapPos& start, int maxDistance, bool skipBlocked, TFloodSearchVisitor visitor,
                 SFloodSearchContext& context)
{
    ClearMarks(start, maxDistance + 2);
    g_SearchLists[0].count = 0;
    g_SearchLists[1].count = 0;
    g_SearchLists[0].Append(start);
    Mark(start.x, start.y) = uint16_t(maxDistance);
    const SIndexMoves moves(g_LogicMapData.nodeWidth);
    SLogicMapNode* const nodes = g_LogicMapData.nodes;
    uint16_t* const marks = g_LogicMapData.searchMarks;
    int current = 0;
    int value = maxDistance;
    for (;;)
    {
        ++context.step;
        --value;
        SSearchList& list = g_SearchLists[current];
        SSearchList& next = g_SearchLists[1 - current];
        next.count = 0;
        for (int i = 0; i < list.count; ++i)
        {
#if defined(__GNUC__)
            if (i + kFetchAhead < list.count)
                __builtin_prefetch(&nodes[NodeIndex(list.nodes[i + kFetchAhead].x, list.nodes[i + kFetchAhead].y)]);
#endif
            const CMapPos p = list.nodes[i];
            const size_t index = NodeIndex(p.x, p.y);
            const unsigned bits = nodes[index].walkDirections & 63u;
            if (bits == 0)
                continue;
            const bool inner = IsInnerNode(p.x, p.y);
            const int* offset = moves.offset[p.y & 1];
            for (int d = 0; d < 6; ++d)
            {
                if (!(bits & (1u << d)))
                    continue;
                int nx, ny;
                size_t n;
                if (inner)
                {
                    n = size_t(ptrdiff_t(index) + offset[d]);
                    nx = p.x + kStepDx[p.y & 1][d];
                    ny = p.y + kStepDy[d];
                }
                else
                {
                    if (!StepNode(p.x, p.y, d, nx, ny))
                        continue;
                    n = NodeIndex(nx, ny);
                }
                uint16_t& mark = marks[n];
                if (mark != 0 || (skipBlocked && nodes[n].IsBlocked()))
                    continue;
                if (visitor(CMapPos(nx, ny), context))
                    return true;
                if (AppendNode(next, nx, ny))
                    mark = uint16_t(value);
            }
        }
        current = 1 - current;
        if (g_SearchLists[current].count == 0 || value <= 1)
            return false;
    }
}

bool WeightedSearch(const CMapPos& start, int maxDistance, bool skipBlocked, TFloodSearchVisitor visitor,
                    SFloodSearchContext& context)
{
    const int top = 2 * maxDistance + 12;
    ClearMarks(start, top + 2);
    for (SSearchList& list : g_SearchLists)
        list.count = 0;
    g_SearchLists[0].Append(start);
    Mark(start.x, start.y) = uint16_t(top);
    int pending = 1;
    int bucket = 0;
    int value = top;
    for (;;)
    {
        ++context.step;
        --value;
        SSearchList& list = g_SearchLists[bucket];
        for (int i = 0; i < list.count; ++i)
        {
            --pending;
            const CMapPos p = list.nodes[i];
            const unsigned bits = NodeAt(p.x, p.y).walkDirections;
            for (int d = 0; d < 6; ++d)
            {
                int nx, ny;
                if (!(bits & (1u << d)) || !StepNode(p.x, p.y, d, nx, ny))
                    continue;
                uint16_t& mark = Mark(nx, ny);
                if (mark != 0)
                    continue;
                const SLogicMapNode& node = NodeAt(nx, ny);
                const int cost = NodeWalkingCost(node);
                if (cost == 0 || (skipBlocked && node.IsBlocked()))
                    continue;
                if (visitor(CMapPos(nx, ny), context))
                    return true;
                if (AppendNode(g_SearchLists[(bucket + cost) % kBucketCount], nx, ny))
                {
                    ++pending;
                    mark = uint16_t(value);
                }
            }
        }
        list.count = 0;
        if (pending == 0)
            return false;
        bucket = (bucket + 1) % kBucketCount;
        if (value <= 12)
            return false;
    }
}
} // namespace

bool FloodSearch(const CMapPos& start, int maxDistance, bool skipBlocked, TFloodSearchVisitor visitor, void* user,
                 bool weighted)
{
    if (maxDistance < 0 || maxDistance > kMaxFloodDistance || !visitor)
        return false;
    SFloodSearchContext context = {};
    context.user = user;
    if (visitor(start, context))
        return true;
    if (!start.IsInNodeGrid())
        return false;
    return weighted ? WeightedSearch(start, maxDistance, skipBlocked, visitor, context)
                    : PlainSearch(start, maxDistance, skipBlocked, visitor, context);
}

} // namespace NJ7Creatures
