// Map edits through the logic map against plain loops over the same cells writing the same
// bytes: one batch that repaints every cell of a 250 x 250 cell map (two change events per cell),
// and placing and removing 10,000 landscapes with their areas. Printed as ratios.
#include "Ratio.h"

#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace NJ7Logic;

namespace
{
constexpr int kMapSize = 250;
// The last landscape stands at 10 + 99 * 4 = 406 on each axis, inside the 500 nodes. The extra
// area below is at most three nodes wide, so neighbours four nodes apart do not overlap.
constexpr int kLandscapeRows = 100; // 100 x 100 landscapes, four nodes apart
constexpr int kLandscapeStep = 4;
constexpr int kLandscapeType = 5;

// A running game of 250 x 250 cells with a minimal display grid and one tree graphic.
struct SWorld
{
    // The members are constructed before this body runs, so the game, the grid and the graphics
    // table already exist when the map is created and the tree is added.
    SWorld()
    {
        game.CreateGame(kMapSize, kMapSize, false, nullptr);
        // The repaint switches between pattern types 1 and 2, so both get the same island value.
        STrianglePatternTypeData& land = g_pTrianglePatternTypes[1];
        land.island = 1;
        g_pTrianglePatternTypes[2].island = 1;
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i].patternA = g_LogicMapData.cells[i].patternB = 1;
        g_pLandscapeTypes[kLandscapeType].allowedOnLand = 1;
        g_pLandscapeTypes[kLandscapeType].maximumValency = 10;
        tree = gfx.AddRecord(kLandscapeType, 10);
        auto* block = new CMapArea(1);
        // A span is a start offset in x and y and a length. The block covers only the landscape's
        // own node; the three extra spans cover 2 + 3 + 2 = 7 nodes, the same ones
        // BM_PlainLandscapes lists in kExtra. Bounds are computed once the spans are set and
        // before the areas go to the table.
        block->Span(0) = {0, 0, 1};
        block->ComputeBounds();
        auto* extra = new CMapArea(3);
        extra->Span(0) = {-1, -1, 2};
        extra->Span(1) = {-1, 0, 3};
        extra->Span(2) = {-1, 1, 2};
        extra->ComputeBounds();
        gfx.AddArea(tree, 0, 0, block);
        gfx.AddArea(tree, 1, 0, extra);
    }
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable gfx;
    int tree = -1;
};

SWorld& World()
{
    // Built by the first benchmark that asks and kept until the program exits, so all benchmarks
    // here edit the same map.
    static SWorld world;
    return world;
}

// Leaves out a border two cells wide: 246 x 246 = 60,516 of the 62,500 cells remain for the plain
// repaint.
bool IsInterior(int x, int y) { return x >= 2 && y >= 2 && x < kMapSize - 2 && y < kMapSize - 2; }

void BM_PlainRepaint(benchmark::State& state)
{
    World();
    // The plain loop writes to an array of its own, so the game's map stays as it was.
    std::vector<SLogicMapCell> cells(size_t(kMapSize) * kMapSize);
    uint8_t pattern = 1;
    for (auto _ : state)
    {
        // The pattern flips on every pass, so each pass after the first writes values that differ
        // from those already there.
        pattern = pattern == 1 ? 2 : 1;
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
                if (IsInterior(x, y))
                {
                    SLogicMapCell& cell = cells[size_t(y) * kMapSize + size_t(x)];
                    cell.patternA = pattern;
                    cell.patternB = pattern;
                }
        benchmark::DoNotOptimize(cells.data());
        benchmark::ClobberMemory();
    }
}

void BM_BatchRepaint(benchmark::State& state)
{
    World();
    int pattern = 1;
    long events = 0;
    for (auto _ : state)
    {
        pattern = pattern == 1 ? 2 : 1;
        CMapChangeBatch::Begin();
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x)
            {
                // Each cell has two patterns, set by separate calls. Border cells are passed in
                // too, and the results are summed so that the counter shows the events of one
                // pass; interior cells alone would give 121,032 at one event per call.
                events += CLogicMap::SetCellPattern(CMapPos(x, y), true, pattern);
                events += CLogicMap::SetCellPattern(CMapPos(x, y), false, pattern);
            }
        CMapChangeBatch::End();
    }
    state.counters["events"] = double(events) / double(state.iterations());
}

void BM_PlainLandscapes(benchmark::State& state)
{
    World();
    std::vector<SLogicMapNode> nodes(size_t(4) * kMapSize * kMapSize);
    const int width = 2 * kMapSize;
    static const int kExtra[7][2] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}};
    for (auto _ : state)
    {
        // Pass 0 sets the landscapes and pass 1 clears them again, so every iteration starts with
        // the flags off.
        for (int pass = 0; pass < 2; ++pass)
            for (int row = 0; row < kLandscapeRows; ++row)
                for (int column = 0; column < kLandscapeRows; ++column)
                {
                    int x = 10 + column * kLandscapeStep, y = 10 + row * kLandscapeStep;
                    SLogicMapNode& node = nodes[size_t(y) * width + size_t(x)];
                    node.kind = pass == 0 ? NK_Landscape : NK_None;
                    node.data2 = kLandscapeType;
                    node.data3 = 5;
                    // Only the blocked bit changes and the other bits of the byte are kept; the
                    // cast is needed because the operators widen to int.
                    node.walkState =
                        uint8_t(pass == 0 ? node.walkState | kNodeBlocked : node.walkState & ~kNodeBlocked);
                    for (const auto& offset : kExtra)
                    {
                        // The smallest coordinate reached is 10 - 1 = 9, so the index cannot go
                        // negative.
                        SLogicMapNode& n = nodes[size_t(y + offset[1]) * width + size_t(x + offset[0])];
                        n.marks = uint8_t(pass == 0 ? n.marks | kMarkExtraArea : n.marks & ~kMarkExtraArea);
                    }
                }
        benchmark::DoNotOptimize(nodes.data());
        benchmark::ClobberMemory();
    }
}

void BM_PlaceAndRemoveLandscapes(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        CMapChangeBatch::Begin();
        // Valency 5 places all 10,000 landscapes and valency 0 removes them, both inside one
        // batch, so the next iteration finds the map empty again.
        for (int valency : {5, 0})
            for (int row = 0; row < kLandscapeRows; ++row)
                for (int column = 0; column < kLandscapeRows; ++column)
                    CLogicMap::PlaceLandscape(CMapPos(10 + column * kLandscapeStep, 10 + row * kLandscapeStep),
                                              kLandscapeType, valency, world.tree, false, -1);
        CMapChangeBatch::End();
    }
}

BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLandscapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceAndRemoveLandscapes)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Each pair gives the measured benchmark and then its plain baseline, by registered name;
    // renaming a function means changing it here too.
    CRatioReporter reporter(
        {{"BM_BatchRepaint", "BM_PlainRepaint"}, {"BM_PlaceAndRemoveLandscapes", "BM_PlainLandscapes"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
