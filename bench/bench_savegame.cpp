// A whole save game of a map of 64, 128, 250 and 500 cells a side with every layer filled, and
// its load, against
// writing and reading the same number of bytes as one plain file through the same file layer
// (a replaced file for the write, so both sides pay for the same rename and flush). Printed as
// ratios, one per map size (a ratio should stay flat as the map grows). A load rebuilds the whole game (every pool and
// layer allocated anew), which the raw read does not.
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
constexpr int kMapSizes[] = {64, 128, 250, 500};
const char* const kSaveName = "bench";
const char* const kRawPath = "tempedit\\undosave\\raw.bin";

// A running game whose cells and nodes all hold varied values, in a folder of its own; the map
// is made anew for each size.
struct SWorld
{
    void MakeMap(int size)
    {
        if (size == this->size)
            return;
        this->size = size;
        game.CreateGame(size, size, false, nullptr);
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
    int size = 0;
    std::vector<char> bytes;
};

SWorld& World(const benchmark::State& state)
{
    static SWorld world;
    world.MakeMap(int(state.range(0)));
    return world;
}

void BM_RawWrite(benchmark::State& state) { RunRawWrite(state, kRawPath, World(state).bytes); }

void BM_SaveGame(benchmark::State& state) { RunSaveGame(state, kSaveName, World(state).bytes.size()); }

void BM_RawRead(benchmark::State& state)
{
    std::vector<char> buffer(World(state).bytes.size());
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
    World(state);
    for (auto _ : state)
        if (!LoadGame(kSaveName, false))
            state.SkipWithError("the load failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(World(state).bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(RegisterPerArgument({std::begin(kMapSizes), std::end(kMapSizes)},
                                                {{"BM_RawWrite", &BM_RawWrite},
                                                 {"BM_SaveGame", &BM_SaveGame},
                                                 {"BM_RawRead", &BM_RawRead},
                                                 {"BM_LoadGame", &BM_LoadGame}},
                                                {{"BM_SaveGame", "BM_RawWrite"}, {"BM_LoadGame", "BM_RawRead"}}));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
