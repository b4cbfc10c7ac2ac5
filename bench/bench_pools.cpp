// The slot pool against a textbook free list doing the same random creations and deletions over
// 2000 records (the pool finds the lowest free record, so its cost grows with how densely the
// records in use stand), and a full human list (1000 records) saved to a file and loaded back against
// writing and reading the same number of bytes raw. Printed as ratios.
#include "Ratio.h"

#include "base/core/Storable.h"
#include "base/files/File.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/stream/ChunkStream.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace NJ7Logic;

namespace
{
constexpr int kRecords = 2000;
constexpr int kOperations = 100000;
const char* const kListFile = "humans.dat";
const char* const kRawFile = "raw.dat";

// Creations (-1) and deletions (an index) in a fixed random order: the pool is filled to half,
// then each step creates (one in three) or deletes a random record (which is in use about half
// the time), so that the pool stays about half full, as objects come and go in a running game.
const std::vector<int>& Operations()
{
    static const std::vector<int> operations = []
    {
        std::mt19937 random(42);
        std::vector<int> ops(kRecords / 2, -1);
        for (int i = 0; i < kOperations; ++i)
            ops.push_back(random() % 3 != 0 ? int(random() % kRecords) : -1);
        return ops;
    }();
    return operations;
}

void BM_PlainFreeList(benchmark::State& state)
{
    std::vector<uint8_t> records(size_t(kRecords) * CMapMoveable::kSize);
    std::vector<int> freeList;
    for (auto _ : state)
    {
        std::fill(records.begin(), records.end(), 0);
        freeList.clear();
        for (int i = kRecords - 1; i >= 0; --i)
            freeList.push_back(i);
        for (int op : Operations())
        {
            if (op < 0)
            {
                if (freeList.empty())
                    continue;
                int i = freeList.back();
                freeList.pop_back();
                records[size_t(i) * CMapMoveable::kSize] = 1;
            }
            else if (records[size_t(op) * CMapMoveable::kSize])
            {
                records[size_t(op) * CMapMoveable::kSize] = 0;
                freeList.push_back(op);
            }
        }
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_SlotPool(benchmark::State& state)
{
    std::vector<uint8_t> records(size_t(kRecords) * CMapMoveable::kSize);
    CSlotPool pool;
    for (auto _ : state)
    {
        pool.Init(kRecords, records.data(), CMapMoveable::kSize);
        for (int op : Operations())
        {
            if (op < 0)
            {
                int i = pool.Allocate();
                if (i >= 0)
                    *pool.GetEntry(i) = 1;
            }
            else if (pool.Free(op))
                *pool.GetEntry(op) = 0;
        }
        benchmark::DoNotOptimize(records.data());
    }
}

// A full human list, its stored size measured once.
size_t FullHumanList()
{
    static size_t bytes = 0;
    if (bytes)
        return bytes;
    // Humans stand only on nodes of a region.
    new CLogicMap(20, 20);
    g_LogicMapData.regionCount = 2;
    g_LogicMapData.regions[1].kind = 1;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].region = 1;
    new CRouteRecordPool();
    new CMapMoveableList();
    auto* humans = new CHumanList();
    while (humans->CreateHuman(0, 1, 5, CMapPos(10, 10), 0, 0) >= 0)
    {
    }
    Grundbau::CFile file(kListFile, false);
    file.OpenForWriting(true);
    CChunkWriter stream(&file);
    humans->Save(stream);
    bytes = size_t(file.Position());
    return bytes;
}

void BM_RawWriteRead(benchmark::State& state)
{
    std::vector<uint8_t> data(FullHumanList(), 7);
    for (auto _ : state)
    {
        {
            Grundbau::CFile file(kRawFile, false);
            file.OpenForWriting(true);
            file.Write(data.data(), int(data.size()));
        }
        Grundbau::CFile file(kRawFile, false);
        file.OpenForReading(true);
        file.Read(data.data(), int(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_HumanListSaveLoad(benchmark::State& state)
{
    const size_t bytes = FullHumanList();
    for (auto _ : state)
    {
        {
            Grundbau::CFile file(kListFile, false);
            file.OpenForWriting(true);
            CChunkWriter stream(&file);
            CHumanList::GetInstance()->Save(stream);
        }
        Grundbau::CFile file(kListFile, false);
        file.SetSoftErrors(true);
        file.OpenForReading(true);
        CChunkStream stream;
        stream.Attach(&file);
        stream.ReadNextChunk();
        benchmark::DoNotOptimize(CHumanList::Load(stream));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

BENCHMARK(BM_PlainFreeList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlotPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWriteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HumanListSaveLoad)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    const auto folder = std::filesystem::temp_directory_path() / ("bench-pools-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_SlotPool", "BM_PlainFreeList"}, {"BM_HumanListSaveLoad", "BM_RawWriteRead"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    return 0;
}
