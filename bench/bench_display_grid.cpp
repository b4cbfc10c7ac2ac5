// The display grid on a 500 x 500 map: a radius-10 brush batch of patterns and one of heights
// (the grid's update at the batch's end included) against writing the same cells into a plain
// array; and the height correction of rough ground against a plain pass over its heights, with
// the correction lowering one unit at a time (a change announced per unit) for comparison.
// Printed as ratios to the plain runs.
#include "Ratio.h"
#include "StepwiseHeights.h"

#include "base/files/LibArchive.h"
#include "engine/Engine2D.h"
#include "engine/access/EngineAccess.h"
#include "engine/access/TerrainHeights.h"
#include "engine/display/DisplayGrid.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

// Pattern, height and correction runs all work on one map, which main creates and PrepareMap
// paints before the first benchmark starts. The brush benchmarks take their cells from BrushCells
// and alternate between two values, the real ones inside a change batch and the plain one in an
// array of its own. The height benchmarks write the same rough ground from HillyHeights back into
// the map in each round and then sum it or correct it. The order in main matters: archive, game
// and engine, map, benchmarks, and the archive is unregistered last.
constexpr int kSize = 500;
constexpr int kRadius = 10;
// The middle of the map, so a brush of ten steps stays clear of the edges and its cells can index
// a plain array without range checks.
const CMapPos kCentre(250, 250);

// Filled in by PrepareMap and read by the pattern benchmarks, so it has to run before them.
int g_meadow = 0, g_sand = 0, g_shore = 0;

// The cells within the brush's radius, centre first, ring by ring.
std::vector<CMapPos> BrushCells()
{
    // Each ring starts one cell further up-left and goes round in six legs of ring steps, ending
    // where it began; the start cell is therefore added last. Ring 2 adds 12 cells, and radius 10
    // gives 1 + 6 * 55 = 331 in all.
    std::vector<CMapPos> cells = {kCentre};
    CMapPos start = kCentre;
    for (int ring = 1; ring <= kRadius; ++ring)
    {
        start.StepCell(NJ7Logic::MD_UpLeft);
        CMapPos at = start;
        for (int direction = 0; direction < 6; ++direction)
            for (int step = 0; step < ring; ++step)
            {
                at.StepCell(direction);
                cells.push_back(at);
            }
    }
    return cells;
}

void PrepareMap()
{
    g_meadow = NJ7Engine::FindPatternGfxByName("meadow");
    g_sand = NJ7Engine::FindPatternGfxByName("sand");
    g_shore = NJ7Engine::FindPatternTransition("meadow over sand");
    // One batch spans all 500,000 writes, so the work at a batch's end is done once and not per
    // cell.
    NJ7Logic::CMapChangeBatch::Begin();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Sand goes where the sum is a multiple of 3, meadow elsewhere. The two triangles use
            // patches of 7 x 5 and 5 x 7 cells, so they can differ within a cell: at (5, 0) the
            // first gets sand (0) and the second meadow (1).
            NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), true, (x / 7 + y / 5) % 3 ? g_meadow : g_sand);
            NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), false, (x / 5 + y / 7) % 3 ? g_meadow : g_sand);
        }
    NJ7Logic::CMapChangeBatch::End();
    // Transitions in the brush's surroundings, so that the batch has variants to renew.
    NJ7Logic::CMapChangeBatch::Begin();
    for (int y = 230; y < 270; ++y)
        for (int x = 230; x < 270; ++x)
        {
            NJ7Engine::SetCellTransitionInBatch(CMapPos(x, y), true, g_shore, 0);
            NJ7Engine::SetCellTransitionInBatch(CMapPos(x, y), false, g_shore, 0);
        }
    NJ7Logic::CMapChangeBatch::End();
}

void BM_PlainBrushWrite(benchmark::State& state)
{
    const std::vector<CMapPos> cells = BrushCells();
    std::vector<uint16_t> patterns(size_t(kSize) * kSize * 2);
    int round = 0;
    for (auto _ : state)
    {
        const uint16_t pattern = uint16_t(++round & 1 ? g_sand : g_meadow);
        for (const CMapPos& cell : cells)
        {
            // Two entries per cell, one for each triangle: cell (250, 250) uses 250500 and 250501.
            const size_t i = (size_t(cell.y) * kSize + size_t(cell.x)) * 2;
            patterns[i] = patterns[i + 1] = pattern;
        }
        benchmark::DoNotOptimize(patterns.data());
        benchmark::ClobberMemory();
    }
}

void BM_PatternBrushBatch(benchmark::State& state)
{
    const std::vector<CMapPos> cells = BrushCells();
    int round = 0;
    for (auto _ : state)
    {
        // Odd rounds paint sand and even ones meadow, so each round after the first changes every
        // cell of the brush.
        const int pattern = ++round & 1 ? g_sand : g_meadow;
        NJ7Logic::CMapChangeBatch::Begin();
        for (const CMapPos& cell : cells)
        {
            NJ7Engine::SetCellPatternInBatch(cell, true, pattern);
            NJ7Engine::SetCellPatternInBatch(cell, false, pattern);
        }
        NJ7Logic::CMapChangeBatch::End();
    }
}

void BM_HeightBrushBatch(benchmark::State& state)
{
    const std::vector<CMapPos> cells = BrushCells();
    int round = 0;
    for (auto _ : state)
    {
        // Alternating heights make each later round move all the brush's cells by 6 units.
        const int height = ++round & 1 ? 26 : 20;
        NJ7Logic::CMapChangeBatch::Begin();
        for (const CMapPos& cell : cells)
            CLogicMap::SetCellHeight(cell, height);
        NJ7Logic::CMapChangeBatch::End();
    }
}

// Rough ground of every height up to the highest, which the correction has to bring down by
// dozens of units in most cells.
std::vector<uint8_t> HillyHeights()
{
    std::vector<uint8_t> heights(size_t(kSize) * kSize);
    // The fixed seed gives all three height benchmarks the same ground. The state wraps at 32 bits
    // and the remainder keeps heights within 0 to 250; the first one is 15422 % 251 = 111.
    uint32_t state = 4711;
    for (uint8_t& h : heights)
    {
        state = state * 214013 + 2531011;
        h = uint8_t(((state >> 16) & 0x7FFF) % 251);
    }
    return heights;
}

void RestoreHeights(const std::vector<uint8_t>& heights)
{
    // Writes straight into the cells, with no batch and no call to CLogicMap. The map must have at
    // least as many cells as there are heights.
    for (size_t i = 0; i < heights.size(); ++i)
        NJ7Logic::g_LogicMapData.cells[i].height = heights[i];
}

void BM_PlainHeightPass(benchmark::State& state)
{
    const std::vector<uint8_t> heights = HillyHeights();
    for (auto _ : state)
    {
        // The baseline restores the heights too, so this cost is on both sides of the ratio.
        RestoreHeights(heights);
        int sum = 0;
        for (int i = 0; i < NJ7Logic::g_LogicMapData.cellCount; ++i)
            sum += NJ7Logic::g_LogicMapData.cells[i].height;
        benchmark::DoNotOptimize(sum);
    }
}

void BM_HeightCorrection(benchmark::State& state)
{
    const std::vector<uint8_t> heights = HillyHeights();
    for (auto _ : state)
    {
        // The correction changes the heights in place; without this, later rounds would start from
        // ground already corrected.
        RestoreHeights(heights);
        NJ7Engine::CorrectTerrainHeights();
    }
}

void BM_HeightCorrectionStepwise(benchmark::State& state)
{
    const std::vector<uint8_t> heights = HillyHeights();
    for (auto _ : state)
    {
        RestoreHeights(heights);
        EngineTest::CorrectHeightsStepByStep();
    }
}

BENCHMARK(BM_PlainBrushWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatternBrushBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeightBrushBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainHeightPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightCorrection)->Unit(benchmark::kMillisecond);
// A fixed iteration count becomes part of the benchmark's name, which is why the pair in main ends
// in "/iterations:2".
BENCHMARK(BM_HeightCorrectionStepwise)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // The archive's path is relative to this folder.
    std::filesystem::current_path(DEMO_ROOT_DIR);
    Grundbau::CLibArchive archive("datax\\libs\\demo0001.lib");
    Grundbau::GB_File_RegisterArchive(&archive);
    {
        // The inner scope destroys the engine and the game before the archive is unregistered.
        NJ7Logic::CGame game;
        NJ7Engine::CEngine2D engine;
        game.CreateGame(kSize, kSize, false, nullptr);
        PrepareMap();
        benchmark::Initialize(&argc, argv);
        CRatioReporter reporter({{"BM_PatternBrushBatch", "BM_PlainBrushWrite"},
                                 {"BM_HeightBrushBatch", "BM_PlainBrushWrite"},
                                 {"BM_HeightCorrection", "BM_PlainHeightPass"},
                                 {"BM_HeightCorrectionStepwise/iterations:2", "BM_PlainHeightPass"}});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    }
    Grundbau::GB_File_UnregisterArchive(&archive);
    return 0;
}
