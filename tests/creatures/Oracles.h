// Textbook answers the creature searches and the region labelling are checked against, written
// without the code under test: a breadth-first search with std::queue over the walk-direction
// bits, Dijkstra with node-entry costs, and union-find labelling of the connected sets.
#pragma once

#include "logic/map/LogicMap.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>
#include <vector>

namespace CreatureOracles
{

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;
using NJ7Logic::SLogicMapNode;

inline int Index(const CMapPos& p) { return p.y * g_LogicMapData.nodeWidth + p.x; }
inline CMapPos PosOf(int index) { return CMapPos(index % g_LogicMapData.nodeWidth, index / g_LogicMapData.nodeWidth); }
inline int EntryCost(const SLogicMapNode& node) { return (node.walkState >> 3) & 15; }

struct SReached
{
    CMapPos node;
    int distance; // ring, or cost level
};

// A workspace of one distance per node, -1 everywhere between searches.
struct SDistances
{
    std::vector<int> distance;
    void Prepare() { distance.assign(size_t(g_LogicMapData.nodeCount), -1); }
};

// Rings 0 .. max(1, maxDistance - 1) of a breadth-first search from the start.
inline void BreadthFirst(const CMapPos& start, int maxDistance, bool skipBlocked, SDistances& work,
                         std::vector<SReached>& out)
{
    out.clear();
    const int last = std::max(1, maxDistance - 1);
    std::queue<CMapPos> queue;
    work.distance[size_t(Index(start))] = 0;
    out.push_back({start, 0});
    queue.push(start);
    while (!queue.empty())
    {
        CMapPos p = queue.front();
        queue.pop();
        const int d = work.distance[size_t(Index(p))];
        if (d >= last)
            continue;
        const SLogicMapNode& node = CLogicMap::GetNode(p);
        for (int dir = 0; dir < 6; ++dir)
        {
            if (!(node.walkDirections & (1 << dir)))
                continue;
            CMapPos n = p;
            n.Step(dir);
            if (!n.IsInNodeGrid() || work.distance[size_t(Index(n))] != -1)
                continue;
            if (skipBlocked && CLogicMap::GetNode(n).IsBlocked())
                continue;
            work.distance[size_t(Index(n))] = d + 1;
            out.push_back({n, d + 1});
            queue.push(n);
        }
    }
    for (const SReached& r : out)
        work.distance[size_t(Index(r.node))] = -1;
}

// The start and every node entered from a node of cost level 0 .. 2 x maxDistance - 1, with
// its cheapest level; entering a node costs its walking cost, and cost 0 cannot be entered.
inline void Dijkstra(const CMapPos& start, int maxDistance, bool skipBlocked, SDistances& work,
                     std::vector<SReached>& out)
{
    out.clear();
    using TEntry = std::pair<int, int>; // level, node index
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> queue;
    std::vector<int> touched;
    work.distance[size_t(Index(start))] = 0;
    touched.push_back(Index(start));
    queue.push({0, Index(start)});
    while (!queue.empty())
    {
        auto [level, index] = queue.top();
        queue.pop();
        if (level != work.distance[size_t(index)] || level > 2 * maxDistance - 1)
            continue;
        const CMapPos p = PosOf(index);
        const SLogicMapNode& node = CLogicMap::GetNode(p);
        for (int dir = 0; dir < 6; ++dir)
        {
            if (!(node.walkDirections & (1 << dir)))
                continue;
            CMapPos n = p;
            n.Step(dir);
            if (!n.IsInNodeGrid())
                continue;
            const SLogicMapNode& next = CLogicMap::GetNode(n);
            const int cost = EntryCost(next);
            if (cost == 0 || (skipBlocked && next.IsBlocked()))
                continue;
            int& known = work.distance[size_t(Index(n))];
            if (known == -1)
                touched.push_back(Index(n));
            if (known == -1 || level + cost < known)
            {
                known = level + cost;
                queue.push({known, Index(n)});
            }
        }
    }
    for (int index : touched)
    {
        out.push_back({PosOf(index), work.distance[size_t(index)]});
        work.distance[size_t(index)] = -1;
    }
}

// The connected sets of the map: land nodes (an island triangle among their six) joined
// through edges that have an island triangle on either side, water nodes (all six triangles
// water) joined to water neighbours; nodes of neither kind, or missing a triangle, are alone.
struct SComponents
{
    std::vector<int> component; // per node: the set's representative
    std::vector<int> size;      // per representative
    std::vector<int> kind;      // per node: 0, 1 land, 2 water
    bool IsRegion(int node) const { return kind[size_t(node)] != 0 && size[size_t(component[size_t(node)])] >= 20; }
};

inline int OracleNodeKind(const CMapPos& node)
{
    const NJ7Logic::STrianglePatternTypeData* six[6];
    if (!CLogicMap::GetNodeTrianglePatterns(node, six))
        return 0;
    bool water = true;
    for (auto* t : six)
    {
        if (t->island)
            return 1;
        water = water && t->isWater;
    }
    return water ? 2 : 0;
}

inline SComponents LabelComponents()
{
    const int count = g_LogicMapData.nodeCount;
    SComponents c;
    c.kind.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        c.kind[size_t(i)] = OracleNodeKind(PosOf(i));
    std::vector<int> parent(static_cast<size_t>(count));
    std::iota(parent.begin(), parent.end(), 0);
    std::function<int(int)> find = [&](int i)
    {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    for (int i = 0; i < count; ++i)
    {
        const int kind = c.kind[size_t(i)];
        if (kind == 0)
            continue;
        const CMapPos p = PosOf(i);
        for (int dir = 0; dir < 3; ++dir)
        {
            CMapPos n = p;
            n.Step(dir);
            if (!n.IsInNodeGrid() || c.kind[size_t(Index(n))] != kind)
                continue;
            if (kind == 1)
            {
                const NJ7Logic::STrianglePatternTypeData* edge[2];
                if (!CLogicMap::GetEdgeTrianglePatterns(p, dir, edge) || !(edge[0]->island || edge[1]->island))
                    continue;
            }
            int a = find(i), b = find(Index(n));
            if (a != b)
                parent[size_t(std::max(a, b))] = std::min(a, b);
        }
    }
    c.component.resize(size_t(count));
    c.size.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i)
    {
        c.component[size_t(i)] = find(i);
        ++c.size[size_t(c.component[size_t(i)])];
    }
    return c;
}

// Dijkstra over the steps of the node grid from the source: cost(p, d, n) is the cost of the
// step from p in direction d to its neighbour n, or -1 where the step is not allowed. Only nodes
// whose distance is at most maxExpand are expanded, and no node gets a distance above
// maxDistance. The distance of every node, -1 where none.
template <class FCost>
std::vector<int> DijkstraSteps(const CMapPos& source, FCost cost, int maxExpand, int maxDistance)
{
    std::vector<int> distance(size_t(g_LogicMapData.nodeCount), -1);
    using TEntry = std::pair<int, int>; // distance, node index
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> queue;
    distance[size_t(Index(source))] = 0;
    queue.push({0, Index(source)});
    while (!queue.empty())
    {
        auto [d, index] = queue.top();
        queue.pop();
        if (d != distance[size_t(index)] || d > maxExpand)
            continue;
        const CMapPos p = PosOf(index);
        for (int dir = 0; dir < 6; ++dir)
        {
            CMapPos n = p;
            n.Step(dir);
            if (!n.IsInNodeGrid())
                continue;
            const int c = cost(p, dir, n);
            if (c < 0 || d + c > maxDistance)
                continue;
            int& known = distance[size_t(Index(n))];
            if (known == -1 || d + c < known)
            {
                known = d + c;
                queue.push({known, Index(n)});
            }
        }
    }
    return distance;
}

} // namespace CreatureOracles
