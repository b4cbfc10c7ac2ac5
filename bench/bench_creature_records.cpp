// Creature records on a 250 x 250 cell map with 1000 humans, 200 vehicles and 500 animals:
// finding the creatures around a position through the sector lists against a linear scan of
// the pools; creating and removing 1000 humans; a save game with those full pools against raw
// writes of the same bytes. Printed as ratios to the plain baselines.
#include "Ratio.h"
#include "SaveGameRuns.h"

#include "base/core/Random.h"
#include "base/files/File.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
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
constexpr int kRange = 15;
const char* const kSaveName = "creatures";
const char* const kRawPath = "tempedit\\undosave\\raw.bin";

struct SWorld
{
    SWorld()
    {
        NJ7Creatures::RegisterCreatureServices();
        game.CreateGame(kMapSize, kMapSize, false, nullptr);
        g_LogicMapData.regionCount = 2;
        g_LogicMapData.regions[1].kind = 1;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            g_LogicMapData.nodes[i].region = 1;
        random.SetSeed(11);
        for (int i = 0; i < 1000; ++i)
            CHumanList::GetInstance()->CreateHuman(int(random.Next() % 4), 1, 1 + int(random.Next() % 47), Node(), 0,
                                                   0);
        for (int i = 0; i < 200; ++i)
            CVehicleList::GetInstance()->CreateVehicle(int(random.Next() % 4), 1, 1 + int(random.Next() % 6), Node(),
                                                       0);
        for (int i = 0; i < 500; ++i)
            CAnimalList::GetInstance()->CreateAnimal(random.Next() % 2 ? 20 : 1, 30, 49, Node(), 0, 0);
        for (int i = 0; i < 64; ++i)
            centres.push_back(Node());
        bytes = SaveAndRead(kSaveName);
    }
    CMapPos Node()
    {
        return CMapPos(8 + int(random.Next() % (2 * kMapSize - 16)), 8 + int(random.Next() % (2 * kMapSize - 16)));
    }

    SBenchFolder folder{"bench-creatures"};
    CGame game;
    Grundbau::CRandom random;
    std::vector<CMapPos> centres;
    std::vector<char> bytes;
};

SWorld& World()
{
    static SWorld world;
    return world;
}

// Every player's humans, vehicles and animals around each centre, by a scan of the pools.
int ScanAround(const SWorld& world)
{
    int found = 0;
    for (const CMapPos& centre : world.centres)
        for (int player = 0; player < 4; ++player)
        {
            CHumanIterator h;
            for (int i = h.StartPlayerInRange(player, centre, kRange); i != -1; i = h.Next())
                ++found;
            CVehicleIterator v;
            for (int i = v.StartPlayerInRange(player, centre, kRange); i != -1; i = v.Next())
                ++found;
            CAnimalIterator a;
            for (int i = a.StartPlayerInRange(player, centre, kRange); i != -1; i = a.Next())
                ++found;
        }
    return found;
}

// The same through both lists of each kind in the sectors around each centre.
int WalkSectorsAround(const SWorld& world)
{
    int found = 0;
    for (const CMapPos& centre : world.centres)
        for (int player = 0; player < 4; ++player)
            for (bool second : {false, true})
            {
                CHumanIterator h;
                for (int i = h.StartSectorsInRange(player, centre, kRange, second); i != -1; i = h.NextInSectors())
                    ++found;
                CVehicleIterator v;
                for (int i = v.StartSectorsInRange(player, centre, kRange, second); i != -1; i = v.NextInSectors())
                    ++found;
                CAnimalIterator a;
                for (int i = a.StartSectorsInRange(player, centre, kRange, second, false); i != -1;
                     i = a.NextInSectors())
                    ++found;
            }
    return found;
}

void BM_LinearScanAround(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanAround(world));
}

void BM_SectorWalkAround(benchmark::State& state)
{
    SWorld& world = World();
    // The creatures stand where their moveables stand: both ways find the same ones.
    if (WalkSectorsAround(world) != ScanAround(world) || ScanAround(world) == 0)
        state.SkipWithError("the sector walk finds other creatures than the scan");
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkSectorsAround(world));
}

// The plain side: 1000 records of a human's size zeroed and marked.
void BM_RawRecordFill(benchmark::State& state)
{
    std::vector<uint8_t> records(size_t(1000) * 3160);
    for (auto _ : state)
    {
        for (size_t i = 0; i < 1000; ++i)
        {
            std::fill_n(records.begin() + i * 3160, 3160, uint8_t(0));
            records[i * 3160] = 1;
        }
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_CreateAndRemove1000Humans(benchmark::State& state)
{
    SWorld& world = World();
    // Room for them: the world's own humans wait in a save game.
    std::vector<int> mine;
    CHumanList& humans = *CHumanList::GetInstance();
    for (int i = 0; i < CHumanList::kCapacity; ++i)
        humans.DeleteHuman(i);
    for (auto _ : state)
    {
        mine.clear();
        for (int i = 0; i < 1000; ++i)
            mine.push_back(humans.CreateHuman(i % 4, 1, 5, world.centres[size_t(i) % world.centres.size()], 0, 0));
        for (int h : mine)
            humans.DeleteHuman(h);
    }
    if (!LoadGame(kSaveName, false))
        state.SkipWithError("the world could not be restored");
}

void BM_RawWrite(benchmark::State& state) { RunRawWrite(state, kRawPath, World().bytes); }

void BM_SaveGameFullPools(benchmark::State& state) { RunSaveGame(state, kSaveName, World().bytes.size()); }

BENCHMARK(BM_LinearScanAround)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectorWalkAround)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRecordFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAndRemove1000Humans)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGameFullPools)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_SectorWalkAround", "BM_LinearScanAround"},
                             {"BM_CreateAndRemove1000Humans", "BM_RawRecordFill"},
                             {"BM_SaveGameFullPools", "BM_RawWrite"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
