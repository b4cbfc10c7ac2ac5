// Path finding of the walk requests and the sector links on a map of 256 x 256 cells (512 x 512
// nodes) of meadow and forest with lakes and rocks, against plain baselines measured in the same
// run: a walk request's plan at radius 5 and 50 against a binary-heap A* between the same nodes;
// a rebuild of every sector link against a plain pass over the nodes; a sector route against
// Dijkstra on the sector graph; the rebuild after one house is placed (its sector and the links
// to its four neighbours) against the same plain pass. Printed as ratios.
#include "Ratio.h"

#include "TestTerrain.h"

#include "base/core/Random.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/mapdata/NodePassability.h"
#include "creatures/sectors/SectorConnectivity.h"
#include "creatures/walk/WalkRequest.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/services/LandscapeGfx.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <vector>

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{
// Builds one random map on first use, draws walk requests on it that are known to have a route,
// and times the game's path and sector code on it next to simple searches of the same questions.
// The benchmarks share the static world, so its construction stays outside their timed loops, and
// what one of them does to the map is seen by those after it. The A* here has two jobs: it is the
// baseline for PlanPath and the filter that decides which start and target pairs are kept.
constexpr int kCells = 256;

struct SPair
{
    CMapPos start, target;
};

struct SWorld
{
    SWorld()
    {
        NJ7Creatures::RegisterCreatureServices();
        SetUpPatterns();
        tree = AddTreeGraphic(gfx);
        game.CreateGame(kCells, kCells, false, nullptr);
        // The fixed seed gives the same lakes and the same pairs in every run, which keeps the
        // ratios of two runs comparable.
        Grundbau::CRandom random(2025);
        PaintLakeTerrain(random, kCells, 150);
        // This has to come before the pairs are drawn, because their test reads region, the
        // blocked state and walkDirections of the finished terrain.
        NJ7Creatures::RecomputeAllDerivedData();
        NJ7Creatures::CCreatureSectorConnectivity::Get()->RebuildAll();
        walker.Reset();
        for (int radius : {5, 50})
        {
            // Slot 0 holds the pairs for radius 5 and slot 1 those for 50. PairsOf uses the same
            // rule, so any radius other than 5 would read the list for 50.
            std::vector<SPair>& list = pairs[radius == 5 ? 0 : 1];
            // Draws until 16 pairs pass the test; a rejected draw costs only another try.
            while (list.size() < 16)
            {
                // Starts lie between 60 and 449 on both axes of the 512 node grid, which leaves
                // room on every side for the up to 49 steps to the target.
                const CMapPos start(60 + int(random.Next() % 390), 60 + int(random.Next() % 390));
                CMapPos target = start;
                // A straight line of 4 or 49 steps in one of the six directions, one less than the
                // radius later handed to PlanPath.
                target.StepTimes(int(random.Next() % 6), radius - 1);
                // The cheap lookups come first, and the full search runs only for pairs that pass
                // them. Without it a pair could be kept whose nodes share a region but have no
                // route over the direction bits.
                if (CLogicMap::GetNode(start).region != 0 &&
                    CLogicMap::GetNode(start).region == CLogicMap::GetNode(target).region &&
                    !CLogicMap::GetNode(target).IsBlocked() && AStar(start, target) >= 0)
                    list.push_back({start, target});
            }
        }
    }

    // Binary-heap A* over the walk-direction bits onto unblocked nodes, steps of 1, the hex
    // distance as the estimate: the length of the shortest route, -1 without one.
    int AStar(const CMapPos& start, const CMapPos& target)
    {
        const size_t n = size_t(g_LogicMapData.nodeCount);
        // Between calls every entry is -1, meaning not reached. The array is filled only when the
        // map size differs; after that each call restores just the entries it changed.
        if (cost.size() != n)
            cost.assign(n, -1);
        auto index = [](const CMapPos& p) { return size_t(p.y) * size_t(g_LogicMapData.nodeWidth) + size_t(p.x); };
        using TEntry = std::pair<int, int>; // estimate, index
        std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
        touched.clear();
        cost[index(start)] = 0;
        touched.push_back(index(start));
        open.push({GetMapDistance(start, target), int(index(start))});
        int found = -1;
        while (!open.empty())
        {
            const auto [estimate, i] = open.top();
            open.pop();
            const CMapPos p(i % g_LogicMapData.nodeWidth, i / g_LogicMapData.nodeWidth);
            const int g = cost[size_t(i)];
            // The queue can't lower an entry, so a better cost pushes a second one and the old one
            // is dropped here. A node queued at cost 7 with distance 3 has estimate 10; if it is
            // then reached at cost 5 it is queued again with 8, and the entry with 10 no longer
            // equals 5 + 3.
            if (estimate != g + GetMapDistance(p, target))
                continue;
            // The hex distance never exceeds the real number of steps, so the first time the
            // target is taken from the queue its cost is the shortest.
            if (p == target)
            {
                found = g;
                break;
            }
            const SLogicMapNode& node = CLogicMap::GetNode(p);
            for (int d = 0; d < 6; ++d)
            {
                if (!(node.walkDirections & (1 << d)))
                    continue;
                CMapPos q = p;
                q.Step(d);
                // The grid test must come first, since GetNode and the cost index below need a
                // position inside the map.
                if (!q.IsInNodeGrid() || CLogicMap::GetNode(q).IsBlocked())
                    continue;
                int& known = cost[index(q)];
                if (known != -1 && known <= g + 1)
                    continue;
                // Recorded only on the first visit, so touched holds each index once.
                if (known == -1)
                    touched.push_back(index(q));
                known = g + 1;
                open.push({known + GetMapDistance(q, target), int(index(q))});
            }
        }
        // Runs after success and failure alike, and keeps the rule that the next search finds only
        // -1. It costs as much as the search touched, not the whole map.
        for (size_t t : touched)
            cost[t] = -1;
        return found;
    }

    // These members are built before the constructor body runs, so the display grid and the
    // graphics table already exist when the body adds the tree graphic and creates the game.
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable gfx;
    int tree = -1;
    CWalkRequest walker;
    std::vector<SPair> pairs[2];
    std::vector<int> cost;
    std::vector<size_t> touched;
};

SWorld& World()
{
    static SWorld world;
    return world;
}

const std::vector<SPair>& PairsOf(int radius) { return World().pairs[radius == 5 ? 0 : 1]; }

void BM_AStar(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
        for (const SPair& pair : PairsOf(int(state.range(0))))
            benchmark::DoNotOptimize(world.AStar(pair.start, pair.target));
}

void BM_PlanPath(benchmark::State& state)
{
    SWorld& world = World();
    const int radius = int(state.range(0));
    // A copy for each run, which starts from the state that Reset left in world.walker.
    NJ7Creatures::CWalkRequest walk(world.walker);
    int planned = 0;
    for (auto _ : state)
        for (const SPair& pair : PairsOf(radius))
            planned += walk.PlanPath(pair.start, pair.target, radius);
    benchmark::DoNotOptimize(planned);
}

void BM_NodePass(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        // Unsigned, so that the sum over all nodes may wrap without undefined behaviour.
        unsigned sum = 0;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            sum += g_LogicMapData.nodes[i].walkState + g_LogicMapData.nodes[i].region;
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ConnectivityRebuild(benchmark::State& state)
{
    World();
    for (auto _ : state)
        NJ7Creatures::CCreatureSectorConnectivity::Get()->RebuildAll();
}

NJ7Creatures::CSectorCoord Sector(int x, int y)
{
    NJ7Creatures::CSectorCoord s;
    s.Set(x, y);
    return s;
}

// Searches from the far corner sector back to sector (1, 1) with a cost of 1 per link. Sectors are
// numbered row by row: with 10 columns and 10 rows the start is 11 and the target 8 * 10 + 8 = 88.
// The best array is refilled in each iteration, so that cost is part of the baseline.
void BM_SectorDijkstra(benchmark::State& state)
{
    World();
    NJ7Creatures::CCreatureSectorConnectivity& links = *NJ7Creatures::CCreatureSectorConnectivity::Get();
    const int columns = links.GetColumns(), rows = links.GetRows();
    std::vector<int> best;
    for (auto _ : state)
    {
        best.assign(size_t(columns * rows), -1);
        using TEntry = std::pair<int, int>;
        std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
        const int target = (rows - 2) * columns + columns - 2, start = columns + 1;
        best[size_t(target)] = 0;
        open.push({0, target});
        while (!open.empty())
        {
            const auto [d, i] = open.top();
            open.pop();
            if (d != best[size_t(i)])
                continue;
            if (i == start)
                break;
            const NJ7Creatures::SSectorLink& link = *links.GetLandLink(Sector(i % columns, i / columns));
            for (int k = 0; k < 8; ++k)
            {
                NJ7Creatures::CSectorCoord n = Sector(i % columns, i / columns);
                n.Step(k);
                // The inside test guards the index below: a step left from column 0 would give x =
                // -1, which is the number of the last sector in the row before.
                if (!(link.connectionMask & (1 << k)) || !links.IsInside(n))
                    continue;
                int& known = best[size_t(n.y * columns + n.x)];
                if (known == -1 || known > d + 1)
                {
                    known = d + 1;
                    open.push({known, n.y * columns + n.x});
                }
            }
        }
        benchmark::DoNotOptimize(best[size_t(start)]);
    }
}

void BM_SectorRoute(benchmark::State& state)
{
    World();
    NJ7Creatures::CCreatureSectorConnectivity& links = *NJ7Creatures::CCreatureSectorConnectivity::Get();
    const int columns = links.GetColumns(), rows = links.GetRows();
    // The same two corner sectors as in BM_SectorDijkstra; the ratio means something only while
    // both agree.
    for (auto _ : state)
        benchmark::DoNotOptimize(links.SearchSectorRoute(Sector(1, 1), Sector(columns - 2, rows - 2), 0, true, -1));
}

// A house is a block of nodes that turn blocked: placed in one batch and taken away in the next;
// each batch rebuilds the sector and relinks it with its neighbours.
void BM_HouseRebuild(benchmark::State& state)
{
    SWorld& world = World();
    // The block covers the nodes 250 to 252 on both axes, nine in all.
    const CMapPos corner(250, 250);
    NJ7Creatures::CCreatureSectorConnectivity& links = *NJ7Creatures::CCreatureSectorConnectivity::Get();
    const int before = links.GetRebuildCount();
    for (auto _ : state)
        for (bool place : {true, false})
        {
            // The nine changes are gathered between Begin and End, so the rebuild happens once per
            // batch and not once per node.
            CMapChangeBatch::Begin();
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x)
                {
                    const CMapPos node(corner.x + x, corner.y + y);
                    if (place)
                        CLogicMap::PlaceLandscape(node, kTreeType, 1, world.tree, false, -1);
                    else
                        CLogicMap::RemoveLandscape(node);
                }
            CMapChangeBatch::End();
        }
    // Each iteration runs two batches, hence the factor 2. If the rebuild count rises by 2000 over
    // 1000 iterations, the counter shows 1 sector per batch.
    state.counters["sectors"] = double(links.GetRebuildCount() - before) / double(2 * state.iterations());
}
} // namespace

// Arg adds its value to the name, which gives the BM_AStar/5 and BM_AStar/50 that main looks up.
BENCHMARK(BM_AStar)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanPath)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectivityRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectorDijkstra)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectorRoute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HouseRebuild)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_PlanPath/5", "BM_AStar/5"},
                             {"BM_PlanPath/50", "BM_AStar/50"},
                             {"BM_ConnectivityRebuild", "BM_NodePass"},
                             {"BM_SectorRoute", "BM_SectorDijkstra"},
                             {"BM_HouseRebuild", "BM_NodePass"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
