#include "creatures/search/FloodSearch.h"

#include "creatures/search/NodeGrid.h"
#include "logic/map/LogicMap.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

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

// The flood search's own marks, one stamp per node: a node is reached by the search under way
// when its stamp is the search's generation. Each search takes the next generation instead of
// clearing the marks of the square it may reach; the layer is cleared only when the counter
// wraps round to 0 (then the generations start again at 1) and when the grid's node count
// changes. Stamps left by earlier searches are all below the generation under way and so read
// as not reached. The layer is the search's alone: the logic map's search-mark layer is shared
// with searches that write values of their own into it.
struct SFloodMarks
{
    std::vector<uint16_t> stamps;
    uint16_t generation = 0;

    void Fit()
    {
        if (stamps.size() != size_t(g_LogicMapData.nodeCount))
        {
            stamps.assign(size_t(g_LogicMapData.nodeCount), 0);
            generation = 0;
        }
    }
    uint16_t Next()
    {
        if (++generation == 0)
        {
            std::fill(stamps.begin(), stamps.end(), uint16_t(0));
            generation = 1;
        }
        return generation;
    }
    // The generation of the next search, with the layer fitting the grid.
    uint16_t Begin()
    {
        Fit();
        return Next();
    }
};
SFloodMarks g_marks;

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

// Plain mode keeps its queue in one ring: the ring being expanded and, behind it, the nodes of
// the next, each ring holding at most a search list's capacity (which decides what a search
// reaches, as for the lists).
constexpr uint32_t kQueueSize = 8192;
static_assert((kQueueSize & (kQueueSize - 1)) == 0 && kQueueSize >= 2 * kSearchListCapacity);
// Each entry holds a node's index in its low half and the node as x | y << 16 in its high half;
// a step adds one packed move, (dy << 16 plus dx) << 32 plus the index offset, which gives both
// halves for every target on the grid (coordinates 0 .. 32767, fewer than 2^32 nodes).
uint64_t g_queue[kQueueSize];

// One copy with and one without the test for blocked nodes: the flag would otherwise be read back
// from the stack after every visitor call.
template <bool kSkipBlocked>
bool PlainSearch(const CMapPos& start, int maxDistance, TFloodSearchVisitor visitor, SFloodSearchContext& context)
{
    const uint16_t stamp = g_marks.Begin();
    uint16_t* const marks = g_marks.stamps.data();
    SLogicMapNode* const nodes = g_LogicMapData.nodes;
    const int width = g_LogicMapData.nodeWidth, height = g_LogicMapData.nodeHeight;
    // Nodes off the rim: x in 1 .. width - 2 and y in 1 .. height - 2, as x - 1 and y - 1 below
    // these (x or y 0 wraps round to the largest unsigned value); none on a grid under three wide.
    const unsigned innerWidth = unsigned(std::max(width - 2, 0)), innerHeight = unsigned(std::max(height - 2, 0));
    const SIndexMoves moves(width);
    uint64_t steps[2][6];
    for (int parity = 0; parity < 2; ++parity)
        for (int d = 0; d < 6; ++d)
            steps[parity][d] = (uint64_t(uint32_t(kStepDy[d] * 65536 + kStepDx[parity][d])) << 32) +
                               uint64_t(int64_t(moves.offset[parity][d]));
    constexpr uint32_t kMask = kQueueSize - 1;
    uint64_t* const queue = g_queue;
    const size_t startIndex = NodeIndex(start.x, start.y);
    queue[0] = uint64_t(uint32_t(start.x) | uint32_t(start.y) << 16) << 32 | startIndex;
    marks[startIndex] = stamp;
    uint32_t head = 0, tail = 1;
    int value = maxDistance;
    for (;;)
    {
        ++context.step;
        --value;
        const uint32_t end = tail;
        int appended = 0;
        for (; head != end; ++head)
        {
            const uint64_t entry = queue[head & kMask];
            const size_t index = uint32_t(entry);
            const int px = int((entry >> 32) & 0xFFFF), py = int(entry >> 48);
#if defined(__GNUC__)
            if (end - head > uint32_t(kFetchAhead))
                __builtin_prefetch(&nodes[uint32_t(queue[(head + kFetchAhead) & kMask])]);
#endif
            const unsigned bits = nodes[index].walkDirections & 63u;
            if (bits == 0)
                continue;
            const int parity = py & 1;
            // The directions to nodes not reached yet, found before any is reported: they are six
            // different nodes, so that reporting or marking one changes nothing for the others.
            // Off the rim every step stays on the grid, and the six marks are read without a
            // branch on each.
            unsigned fresh = 0;
            if (unsigned(px - 1) < innerWidth && unsigned(py - 1) < innerHeight)
            {
                // The marks by fixed offsets from the node's own and from the rows above and below,
                // those taken from the left neighbour's column on an even row and from the node's
                // own on an odd one (the moves of kStepDx).
                const uint16_t* const at = marks + index;
                const uint16_t* const above = at - width + parity - 1;
                const uint16_t* const below = at + width + parity - 1;
                fresh = unsigned(at[1] != stamp) | unsigned(below[1] != stamp) << 1 | unsigned(below[0] != stamp) << 2 |
                        unsigned(at[-1] != stamp) << 3 | unsigned(above[0] != stamp) << 4 |
                        unsigned(above[1] != stamp) << 5;
                fresh &= bits;
            }
            else
                for (int d = 0; d < 6; ++d)
                {
                    int nx, ny;
                    if ((bits & (1u << d)) && StepNode(px, py, d, nx, ny) && marks[NodeIndex(nx, ny)] != stamp)
                        fresh |= 1u << d;
                }
            // In increasing direction order, as the bits are set.
            for (; fresh != 0; fresh &= fresh - 1)
            {
                const uint64_t target = entry + steps[parity][std::countr_zero(fresh)];
                const size_t n = uint32_t(target);
                if (kSkipBlocked && nodes[n].IsBlocked())
                    continue;
                if (visitor(CMapPos(int((target >> 32) & 0xFFFF), int(target >> 48)), context))
                    return true;
                // A node that finds its ring full is reported but neither queued nor marked.
                if (appended < kSearchListCapacity)
                {
                    queue[tail++ & kMask] = target;
                    ++appended;
                    marks[n] = stamp;
                }
            }
        }
        if (appended == 0 || value <= 1)
            return false;
    }
}

bool WeightedSearch(const CMapPos& start, int maxDistance, bool skipBlocked, TFloodSearchVisitor visitor,
                    SFloodSearchContext& context)
{
    const int top = 2 * maxDistance + 12;
    const uint16_t stamp = g_marks.Begin();
    uint16_t* const marks = g_marks.stamps.data();
    for (SSearchList& list : g_SearchLists)
        list.count = 0;
    g_SearchLists[0].Append(start);
    marks[NodeIndex(start.x, start.y)] = stamp;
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
                uint16_t& mark = marks[NodeIndex(nx, ny)];
                if (mark == stamp)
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
                    mark = stamp;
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
    if (weighted)
        return WeightedSearch(start, maxDistance, skipBlocked, visitor, context);
    return skipBlocked ? PlainSearch<true>(start, maxDistance, visitor, context)
                       : PlainSearch<false>(start, maxDistance, visitor, context);
}

uint16_t GetFloodMarkGeneration() { return g_marks.generation; }

void AdvanceFloodMarkGeneration(uint16_t generation)
{
    g_marks.Fit();
    while (generation != 0 && g_marks.generation != generation)
        g_marks.Next();
}

} // namespace NJ7Creatures
