// A whole save game of a 250 x 250 cell map with every layer filled, and its load, against
// writing and reading the same number of bytes as one plain file through the same file layer
// (a replaced file for the write, so both sides pay for the same rename and flush). Printed as
// ratios. A load rebuilds the whole game (every pool and layer allocated anew), which the raw
// read does not.
#include "Ratio.h"
#include "SaveGameRuns.h"

#include "base/core/Random.h"
#include "base/files/File.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/store/SaveGame.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace NJ7Logic;

namespace
{
constexpr int kMapSize = 250;
const char* const kSaveName = "bench";
const char* const kRawPath = "tempedit\\undosave\\raw.bin";

// A running game whose cells and nodes all hold varied values, in a folder of its own.
struct SWorld
{
    SWorld()
    {
        game.CreateGame(kMapSize, kMapSize, false, nullptr);
        Grundbau::CRandom random;
        random.SetSeed(7);
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        {
            SLogicMapCell& cell = g_LogicMapData.cells[i];
            cell.height = uint8_t(random.Next() % 251);
            cell.patternA = uint8_t(1 + random.Next() % 20);
            cell.patternB = uint8_t(1 + random.Next() % 20);
        }
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            SLogicMapNode& node = g_LogicMapData.nodes[i];
            node.region = uint8_t(1 + random.Next() % 4);
            node.walkDirections = uint8_t(random.Next() & 0x3F);
            node.walkState = uint8_t(random.Next());
            node.marks = uint8_t(random.Next() & 0x33);
            node.explored = uint16_t(random.Next());
            if (random.Next() % 8 == 0)
            {
                node.kind = NK_Landscape;
                node.data2 = uint8_t(1 + random.Next() % 30);
                node.data3 = uint8_t(1 + random.Next() % 10);
                node.owner = 255;
            }
        }
        bytes = SaveAndRead(kSaveName);
        Grundbau::CFile raw(kRawPath, false);
        raw.OpenForWriting(true);
        raw.Write(bytes.data(), int(bytes.size()));
    }
    SBenchFolder folder{"bench-savegame"};
    CGame game;
    std::vector<char> bytes;
};

SWorld& World()
{
    static SWorld world;
    return world;
}

void BM_RawWrite(benchmark::State& state) { RunRawWrite(state, kRawPath, World().bytes); }

void BM_SaveGame(benchmark::State& state) { RunSaveGame(state, kSaveName, World().bytes.size()); }

void BM_RawRead(benchmark::State& state)
{
    std::vector<char> buffer(World().bytes.size());
    for (auto _ : state)
    {
        Grundbau::CFile file(kRawPath, false);
        file.OpenForReading(true);
        benchmark::DoNotOptimize(file.Read(buffer.data(), int(buffer.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

void BM_LoadGame(benchmark::State& state)
{
    World();
    for (auto _ : state)
        if (!LoadGame(kSaveName, false))
            state.SkipWithError("the load failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(World().bytes.size()));
}

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_SaveGame", "BM_RawWrite"}, {"BM_LoadGame", "BM_RawRead"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
