// A nearby search of radius 20 (the landscape search of a worker around its post, on ground where
// it finds nothing, so that it runs its whole radius) against a textbook breadth-first search
// with std::queue that visits the same nodes: on open meadow every node costs the same, so the
// cost rings of the search are the rings of the breadth-first search. The node counts of both
// are reported; the ratio of the times is the cost per visited node. Also the step-aside search
// that stops after two finds, to show what an early stop saves.
#include "Ratio.h"

#include "Oracles.h"
#include "TestTerrain.h"

#include "creatures/CreatureRegistration.h"
#include "creatures/mapdata/NodePassability.h"
#include "creatures/search/NearbySearch.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"

#include <benchmark/benchmark.h>

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{
constexpr int kCells = 100; // 200 x 200 nodes
constexpr int kRadius = 20;
constexpr int kAbsentType = 77;

struct SWorld
{
    SWorld()
    {
        NJ7Creatures::RegisterCreatureServices();
        SetUpPatterns();
        game.CreateGame(kCells, kCells, false, nullptr);
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i].patternA = g_LogicMapData.cells[i].patternB = uint8_t(kMeadow);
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

void BM_NearbySearch(benchmark::State& state)
{
    World();
    NJ7Creatures::SNodeCandidates found;
    int asked = 0;
    for (auto _ : state)
    {
        asked = 0; // the nodes the rule is asked about
        NJ7Creatures::CollectNodes(kCentre, kRadius, false, 10, found,
                                   [&asked](const CMapPos& node, int)
                                   {
                                       ++asked;
                                       const SLogicMapNode& record = CLogicMap::GetNode(node);
                                       return record.kind == NK_Landscape && record.LandscapeType() == kAbsentType;
                                   });
        benchmark::DoNotOptimize(found.count);
    }
    state.counters["nodes"] = asked;
}

void BM_TextbookBreadthFirst(benchmark::State& state)
{
    SWorld& world = World();
    std::vector<CreatureOracles::SReached> reached;
    int matched = 0;
    for (auto _ : state)
    {
        // Rings 0 .. kRadius.
        CreatureOracles::BreadthFirst(kCentre, kRadius + 1, false, world.distances, reached);
        matched = 0;
        for (const auto& r : reached)
        {
            const SLogicMapNode& record = CLogicMap::GetNode(r.node);
            matched += record.kind == NK_Landscape && record.LandscapeType() == kAbsentType;
        }
        benchmark::DoNotOptimize(matched);
    }
    state.counters["nodes"] = double(reached.size());
}

void BM_StepAsideSearch(benchmark::State& state)
{
    World();
    NJ7Creatures::SNodeCandidates found;
    for (auto _ : state)
    {
        NJ7Creatures::CollectStepAsideNodes(kCentre, false, 0, found);
        benchmark::DoNotOptimize(found.count);
    }
}
} // namespace

BENCHMARK(BM_TextbookBreadthFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearbySearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAsideSearch)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(
        {{"BM_NearbySearch", "BM_TextbookBreadthFirst"}, {"BM_StepAsideSearch", "BM_TextbookBreadthFirst"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
