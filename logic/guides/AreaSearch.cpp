/*
 * Passes an area search either to the hook held in g_search or to a built-in breadth-first walk;
 * both hand nodes to a visitor that ends the search by returning true.
 */
#include "logic/guides/AreaSearch.h"

#include "logic/map/LogicMap.h"

#include <cstdlib>
#include <vector>

namespace NJ7Logic
{

namespace
{
TAreaSearch g_search = nullptr;
}

void SetAreaSearch(TAreaSearch search) { g_search = search; }

bool SearchArea(const CMapPos& start, int maxDistance, bool skipBlocked, TAreaVisitor visitor, void* user,
                bool weighted)
{
    if (g_search)
        return g_search(start, maxDistance, skipBlocked, visitor, user, weighted);
    // The weighted flag has no effect here, since the plain walk counts every step as one.
    return SearchAreaPlain(start, maxDistance, skipBlocked, visitor, user);
}

bool SearchAreaPlain(const CMapPos& start, int maxDistance, bool skipBlocked, TAreaVisitor visitor, void* user)
{
    // The cap of 511 bounds the seen square at 1023 by 1023 bytes. A maxDistance of 0 or 1 visits
    // the start alone.
    if (!start.IsInNodeGrid() || maxDistance < 0 || maxDistance > 511)
        return false;
    if (visitor(start, user))
        return true;
    // The bounding square of the reach, so that a search costs what it covers.
    const int side = 2 * maxDistance + 1;
    std::vector<uint8_t> seen(size_t(side) * size_t(side), 0);
    // With maxDistance 2 the side is 5, so the start falls on index 12 and the node with x one
    // higher on 13.
    auto seenAt = [&](const CMapPos& node) -> uint8_t&
    { return seen[size_t(node.y - start.y + maxDistance) * size_t(side) + size_t(node.x - start.x + maxDistance)]; };
    seenAt(start) = 1;
    std::vector<CMapPos> ring{start}, next;
    for (int distance = 1; distance < maxDistance && !ring.empty(); ++distance)
    {
        next.clear();
        for (const CMapPos& node : ring)
        {
            const uint8_t walk = CLogicMap::GetNode(node).walkDirections;
            for (int d = 0; d < 6; ++d)
            {
                if (!(walk & (1u << d)))
                    continue;
                CMapPos near = node;
                near.Step(d);
                if (!near.IsInNodeGrid() || std::abs(near.x - start.x) > maxDistance ||
                    std::abs(near.y - start.y) > maxDistance || seenAt(near))
                    continue;
                // Marked before the blocked test, so a blocked node is looked up once, however
                // many neighbours lead to it.
                seenAt(near) = 1;
                if (skipBlocked && CLogicMap::GetNode(near).IsBlocked())
                    continue;
                if (visitor(near, user))
                    return true;
                next.push_back(near);
            }
        }
        ring.swap(next);
    }
    return false;
}

} // namespace NJ7Logic
