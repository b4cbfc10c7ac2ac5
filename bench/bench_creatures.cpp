// Creature searches and the derived data of the logic map on a map of 500 x 500 nodes, against
// the textbook algorithms of the tests: the flood search at radius 5, 40 and 511 against a
// std::queue breadth-first search (plain) and Dijkstra (weighted), which visit the same nodes,
// so the ratio of their times is the ratio per visited node; a whole-map region relabelling
// against union-find labelling; the four end-of-batch handlers for a brush batch of radius 5
// against a copy of the node layer; everything derived for the whole map against union-find
// labelling. Printed as ratios.
#include "Ratio.h"

#include "Oracles.h"
#include "TestTerrain.h"

#include "base/core/Random.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/mapdata/NodePassability.h"
#include "creatures/mapdata/RegionLabelling.h"
#include "creatures/search/FloodSearch.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{
constexpr int kCells = 250; // 500 x 500 nodes

// Meadow and forest with lakes, rocks and a few islands, every value derived.
struct SWorld
{
    SWorld()
    {
        NJ7Creatures::RegisterCreatureServices();
        SetUpPatterns();
        game.CreateGame(kCells, kCells, false, nullptr);
        Grundbau::CRandom random(2024);
        PaintLakeTerrain(random, kCells, 60);
        NJ7Creatures::RecomputeAllDerivedData();
        distances.Prepare();
    }
    CGame game;
    CreatureOracles::SDistances distances;
};

SWorld& World()
{
    static SWorld world;
    return world;
}

const CMapPos kCentre(kCells, kCells);

struct SCount
{
    int visits = 0;
};

bool Count(const CMapPos&, NJ7Creatures::SFloodSearchContext& context)
{
    ++static_cast<SCount*>(context.user)->visits;
    return false;
}

void FloodBenchmark(benchmark::State& state, bool weighted)
{
    World();
    const int radius = int(state.range(0));
    SCount count;
    for (auto _ : state)
    {
        count.visits = 0;
        NJ7Creatures::FloodSearch(kCentre, radius, false, &Count, &count, weighted);
        benchmark::DoNotOptimize(count.visits);
    }
    state.counters["nodes"] = count.visits;
}

void BM_FloodPlain(benchmark::State& state) { FloodBenchmark(state, false); }
void BM_FloodWeighted(benchmark::State& state) { FloodBenchmark(state, true); }

void BM_BreadthFirst(benchmark::State& state)
{
    SWorld& world = World();
    std::vector<CreatureOracles::SReached> out;
    for (auto _ : state)
    {
        CreatureOracles::BreadthFirst(kCentre, int(state.range(0)), false, world.distances, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["nodes"] = double(out.size());
}

void BM_Dijkstra(benchmark::State& state)
{
    SWorld& world = World();
    std::vector<CreatureOracles::SReached> out;
    for (auto _ : state)
    {
        CreatureOracles::Dijkstra(kCentre, int(state.range(0)), false, world.distances, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["nodes"] = double(out.size());
}

void BM_UnionFindLabelling(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        CreatureOracles::SComponents components = CreatureOracles::LabelComponents();
        benchmark::DoNotOptimize(components.size.data());
    }
}

void BM_RelabelAllRegions(benchmark::State& state)
{
    World();
    for (auto _ : state)
        NJ7Creatures::RelabelAllRegions();
}

void BM_AllDerivedData(benchmark::State& state)
{
    World();
    for (auto _ : state)
        NJ7Creatures::RecomputeAllDerivedData();
}

void BM_NodeLayerCopy(benchmark::State& state)
{
    World();
    std::vector<SLogicMapNode> copy(size_t(g_LogicMapData.nodeCount));
    for (auto _ : state)
    {
        std::memcpy(static_cast<void*>(copy.data()), g_LogicMapData.nodes, copy.size() * sizeof(SLogicMapNode));
        benchmark::ClobberMemory();
    }
}

// A brush of radius 5 around a cell, both triangles, inside one batch; alternately water and
// meadow, so that every batch changes the terrain and the regions.
void BM_BrushBatch(benchmark::State& state)
{
    World();
    bool water = false;
    const CMapPos centre(120, 120);
    for (auto _ : state)
    {
        water = !water;
        const int pattern = water ? kWater : kMeadow;
        CMapChangeBatch::Begin();
        auto paint = [&](const CMapPos& c)
        {
            CLogicMap::SetCellPattern(c, true, pattern);
            CLogicMap::SetCellPattern(c, false, pattern);
        };
        paint(centre);
        CMapPos ring = centre;
        for (int r = 1; r <= 5; ++r)
        {
            ring.StepCell(MD_UpLeft);
            CMapPos at = ring;
            for (int d = 0; d < 6; ++d)
                for (int i = 0; i < r; ++i)
                {
                    paint(at);
                    at.StepCell(d);
                }
        }
        CMapChangeBatch::End();
    }
}
} // namespace

BENCHMARK(BM_BreadthFirst)->Arg(5)->Arg(40)->Arg(511);
BENCHMARK(BM_FloodPlain)->Arg(5)->Arg(40)->Arg(511);
BENCHMARK(BM_Dijkstra)->Arg(5)->Arg(40)->Arg(511);
BENCHMARK(BM_FloodWeighted)->Arg(5)->Arg(40)->Arg(511);
BENCHMARK(BM_UnionFindLabelling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelabelAllRegions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllDerivedData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeLayerCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushBatch)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_FloodPlain/5", "BM_BreadthFirst/5"},
                             {"BM_FloodPlain/40", "BM_BreadthFirst/40"},
                             {"BM_FloodPlain/511", "BM_BreadthFirst/511"},
                             {"BM_FloodWeighted/5", "BM_Dijkstra/5"},
                             {"BM_FloodWeighted/40", "BM_Dijkstra/40"},
                             {"BM_FloodWeighted/511", "BM_Dijkstra/511"},
                             {"BM_RelabelAllRegions", "BM_UnionFindLabelling"},
                             {"BM_AllDerivedData", "BM_UnionFindLabelling"},
                             {"BM_BrushBatch", "BM_NodeLayerCopy"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
