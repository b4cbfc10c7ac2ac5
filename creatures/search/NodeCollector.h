// The collecting flood searches the nearby searches are made of: a weighted flood search whose
// visitor keeps the nodes a rule accepts until it holds the stop count, and the random choice
// among them with which humans with the same task spread out.
#pragma once

#include "creatures/search/FloodSearch.h"
#include "logic/map/MapPos.h"
#include "logic/queries/LogicQueries.h"

namespace NJ7Creatures
{

struct SNodeCandidates
{
    static constexpr int kCapacity = 25;
    int count = 0;
    NJ7Logic::CMapPos nodes[kCapacity];

    bool Add(const NJ7Logic::CMapPos& node)
    {
        if (count >= kCapacity)
            return false;
        nodes[count++] = node;
        return true;
    }
};

// A stored count cut to 0 .. most, so that a damaged one never indexes beyond its array.
inline int ClampCount(int count, int most) { return count < 0 ? 0 : count > most ? most : count; }

// 0 .. n - 1 from the logic's random generator; n at least 1.
inline int RandomBelow(int n) { return n <= 1 ? 0 : int(NJ7Logic::GetGameRandom() % unsigned(n)); }

namespace Detail
{
template <class FAccept>
struct SCollect
{
    SNodeCandidates* out;
    int stopCount;
    FAccept* accept;
};

template <class FAccept>
bool CollectVisitor(const NJ7Logic::CMapPos& node, SFloodSearchContext& context)
{
    SCollect<FAccept>& collect = *static_cast<SCollect<FAccept>*>(context.user);
    if (!(*collect.accept)(node, context.step))
        return false;
    collect.out->Add(node);
    return collect.out->count >= collect.stopCount;
}
} // namespace Detail

// A weighted flood search from the start that keeps every node accept(node, step) takes, the
// start included, until stopCount of them are kept (at most the capacity). The number kept.
template <class FAccept>
int CollectNodes(const NJ7Logic::CMapPos& start, int maxDistance, bool skipBlocked, int stopCount, SNodeCandidates& out,
                 FAccept accept)
{
    out.count = 0;
    if (stopCount > SNodeCandidates::kCapacity)
        stopCount = SNodeCandidates::kCapacity;
    Detail::SCollect<FAccept> collect{&out, stopCount, &accept};
    FloodSearch(start, maxDistance, skipBlocked, &Detail::CollectVisitor<FAccept>, &collect, true);
    return out.count;
}

} // namespace NJ7Creatures
