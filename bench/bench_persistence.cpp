// Saving and loading a map folder of 64, 128, 250 and 500 cells a side with every layer in use,
// against writing and reading the same files with the same bytes raw (through the same
// replace-by-rename path, which syncs as the save does). Printed as ratios, one per map size, so
// that growth with the map shows: a ratio should stay flat.
#include "Ratio.h"

#include "base/core/Random.h"
#include "base/files/File.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/store/MapPersistence.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace NJ7Logic;

namespace
{
// For each map size a synthetic map is created and saved once into a temporary folder, and the
// bytes of the saved files are kept in memory. The raw benchmarks write those bytes or read those
// files, while the others call SaveMap and LoadMapFromFolder on the same folder. All four begin by
// asking World for the size in their argument, which rebuilds the map only when that size changes.
constexpr int kMapSizes[] = {64, 128, 250, 500};
const char* const kFolder = "Maps\\Bench";
const char* const kFiles[] = {"map.ini", "mission.inc", "staticobjects.inc", "map.dat"};

// Terrain in patches, smooth heights, landscapes and their parts, roads and marks on every
// layer: what a finished map holds.
void FillMap(int size)
{
    Grundbau::CRandom random;
    random.SetSeed(7);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            SLogicMapCell& cell = CLogicMap::GetCell(CMapPos(x, y));
            // Patches of 16 x 12 cells take the patterns 1 to 9 in turn: cell (40, 30) gives 2 +
            // 2, so pattern 5. The second triangle differs only in the first column of a patch,
            // where it takes the next pattern.
            cell.patternA = uint8_t(1 + (x / 16 + y / 12) % 9);
            cell.patternB = uint8_t(1 + (x / 16 + y / 12 + (x % 16 == 0)) % 9);
            // Stays between 60 and 179, so it fits the byte: cell (20, 10) gives 170 % 120 = 50,
            // and so 110.
            cell.height = uint8_t(60 + (x * 7 + y * 3) % 120);
        }
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        SLogicMapNode& n = g_LogicMapData.nodes[i];
        // One random number decides all the fields of a node, so they agree: the nodes where r
        // divides by 5 get a landscape here and the blocked bit and extra area mark below.
        unsigned r = random.Next();
        if (r % 5 == 0)
        {
            n.kind = NK_Landscape;
            n.data2 = uint8_t(1 + r % 40);
            n.data3 = uint8_t(1 + (r >> 8) % 10);
            n.owner = 255;
        }
        else if (r % 11 == 0)
        {
            n.kind = NK_LandscapePart;
            n.data2 = 0xFF;
            n.data3 = 0;
        }
        n.region = uint8_t(1 + (i / 5000) % 20);
        n.walkDirections = uint8_t(r % 7 == 0 ? 0x1F : 0x3F);
        // The low three bits and the four bits above them are filled from separate parts of r. For
        // r = 45 these are 5 and 5 << 3 = 40, together 45, and the blocked bit is added because 45
        // divides by 5.
        n.walkState = uint8_t((r % 8) | ((r >> 3) % 16) << 3 | (r % 5 == 0 ? kNodeBlocked : 0));
        n.marks = uint8_t((r % 5 == 0 ? kMarkExtraArea : 0) | (i % 500 < 2 ? kMarkRoad : 0));
    }
    // The nodes use regions 1 to 20, and the count includes region 0.
    g_LogicMapData.regionCount = 21;
}

// The game and the folder live as long as the run; the map is made anew for each size.
struct SWorld
{
    SWorld()
    {
        char pattern[] = "/tmp/bench-persistence-XXXXXX";
        folder = ::mkdtemp(pattern);
        // kFolder is a relative path, so from here on every file lands in the temporary folder
        // that the destructor removes.
        std::filesystem::current_path(folder);
    }
    ~SWorld() { std::filesystem::remove_all(folder); }
    void MakeMap(int size)
    {
        // The library may call a benchmark several times to settle its iteration count; repeated
        // calls with one size return here.
        if (size == this->size)
            return;
        this->size = size;
        game.CreateGame(size, size, false, nullptr);
        FillMap(size);
        // Saved here so that the reading benchmarks find their files even when BM_SaveMap is not
        // run.
        SaveMap(kFolder, false, false, 0, 0, false);
        contents.clear();
        for (const char* name : kFiles)
        {
            std::string path = std::string(kFolder) + "\\" + name;
            Grundbau::CFile file(path.c_str(), false);
            file.OpenForReading(true);
            std::vector<char> bytes(file.Size());
            file.Read(bytes.data(), int(bytes.size()));
            // Kept in the order of kFiles, because BM_RawWrite uses one index for both.
            contents.push_back(std::move(bytes));
        }
    }
    std::string folder;
    CGame game;
    CMinimalDisplayGrid grid;
    int size = 0;
    std::vector<std::vector<char>> contents;
};

SWorld& World(const benchmark::State& state)
{
    static SWorld world;
    world.MakeMap(int(state.range(0)));
    return world;
}

void BM_RawWrite(benchmark::State& state)
{
    SWorld& world = World(state);
    size_t bytes = 0;
    for (auto _ : state)
        for (size_t i = 0; i < world.contents.size(); ++i)
        {
            // The prefix keeps the raw copies apart from the saved files that BM_RawRead and
            // BM_LoadMap read.
            std::string path = std::string(kFolder) + "\\raw-" + kFiles[i];
            Grundbau::CFile file(path.c_str(), false);
            file.OpenForReplacing(true);
            file.Write(world.contents[i].data(), int(world.contents[i].size()));
            file.Commit();
            bytes += world.contents[i].size();
        }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_SaveMap(benchmark::State& state)
{
    World(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveMap(kFolder, false, false, 0, 0, false));
}

void BM_RawRead(benchmark::State& state)
{
    SWorld& world = World(state);
    std::vector<char> buffer;
    for (auto _ : state)
        for (const char* name : kFiles)
        {
            std::string path = std::string(kFolder) + "\\" + name;
            Grundbau::CFile file(path.c_str(), false);
            file.OpenForReading(true);
            // The buffer outlives the iterations, so it stops allocating once it has held the
            // largest file.
            buffer.resize(file.Size());
            file.Read(buffer.data(), int(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        }
    (void)world;
}

void BM_LoadMap(benchmark::State& state)
{
    // Loading doesn't change the size World remembers, so the map is not filled again for later
    // runs of that size.
    World(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadMapFromFolder(kFolder, false, false));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The sizes come from kMapSizes alone, so a size added there is registered for all four
    // functions.
    CRatioReporter reporter(RegisterPerArgument({std::begin(kMapSizes), std::end(kMapSizes)},
                                                {{"BM_RawWrite", &BM_RawWrite},
                                                 {"BM_SaveMap", &BM_SaveMap},
                                                 {"BM_RawRead", &BM_RawRead},
                                                 {"BM_LoadMap", &BM_LoadMap}},
                                                {{"BM_SaveMap", "BM_RawWrite"}, {"BM_LoadMap", "BM_RawRead"}}));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
