// staticobjects.inc with full pools (400 houses with stock, 1000 humans with homes and work
// places, 200 vehicles with cargo, 500 animals, 400 guides) written and read back, and a whole
// map of 250 x 250 cells with them saved and loaded again; each against a plain write and read
// of the same bytes. Printed as ratios.
#include "Ratio.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/Game.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/StaticObjectsFile.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/store/MapPersistence.h"
#include "logic/vehicles/VehicleCreature.h"

#include "StaticObjectsWorld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

using namespace NJ7Logic;
using StaticObjectsTest::ClearObjects;
using StaticObjectsTest::CNamedHouseGfx;

namespace
{
// A cell spans two nodes in each direction, so the node positions used below run up to 2 * 250 =
// 500.
constexpr int kCells = 250;
// Has one line for each of players 0 to 3, the four that BuildWorld marks present and FillPools
// hands objects to.
constexpr const char* kPlayerInc = "[playerdata]\r\nplayer 0 1 1 0\r\nplayer 1 1 1 1\r\nplayer 2 1 1 2\r\n"
                                   "player 3 1 1 3\r\n";

// Members are built top down, so the game exists before the grid and the house graphics and is
// destroyed after them.
struct SWorld
{
    CGame game;
    CMinimalDisplayGrid grid;
    CNamedHouseGfx houseGfx;
    std::filesystem::path folder;
};
std::unique_ptr<SWorld> g_world;

std::string ReadAll(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void FillPools()
{
    // Schools for players 0..3 on every fourth row of cells, a resident-free house with stock.
    std::vector<int> houses;
    // The loops offer 30 rows of 24 places, 720 in all, and stop at 400 houses. A place that
    // yields a negative index is passed over without using up a turn, so the owners still go 0, 1,
    // 2, 3 over the houses that were made.
    for (int y = 16; y < 2 * kCells - 16 && houses.size() < 400; y += 16)
        for (int x = 16; x < 2 * kCells - 16 && houses.size() < 400; x += 20)
            if (const int house = CreateHouse(int(houses.size() % 4), DemoHouseGfx::kSchool, 0, CMapPos(x, y), true,
                                              int(houses.size()));
                house >= 0)
                houses.push_back(house);
    // Humans between the houses, each a worker of the house beside it when it takes one.
    for (int i = 0; i < 1000; ++i)
    {
        // Forty humans to a row, 25 rows. The rows start at y = 24 and are 16 apart, which puts
        // them halfway between house rows at 16, 32 and so on; human 41 stands at (38, 40).
        const int x = 26 + (i % 40) * 12, y = 24 + (i / 40) * 16;
        const int human = CreateHuman(i % 4, 1, 8 + i % 10, CMapPos(x, y), i, 0);
        if (CHumanCreature* record = FindHuman(human))
        {
            record->experience[i % 78] = 100 + i;
            // The house is picked by index, not by distance. With 400 houses, human 405 tries
            // house 5, and both belong to player 1 because 400 is a multiple of 4. The human's
            // link is set after AddMember has accepted it, so house and human agree about the job;
            // index and serial are stored together.
            if (CHouse* house = GetHouseChecked(houses[size_t(i) % houses.size()]);
                house && house->player == record->player && house->AddMember(human, HR_Worker))
                record->workHouse = {house->index, uint32_t(house->serial)};
        }
    }
    // Ten rows of twenty. The cargo amount cycles through 1 to 20, and a creation whose lookup
    // gives null is skipped.
    for (int i = 0; i < 200; ++i)
        if (CVehicleCreature* vehicle =
                FindVehicle(CreateVehicle(i % 4, 1, 2, CMapPos(30 + (i % 20) * 22, 28 + (i / 20) * 40), i)))
            vehicle->SetCargo(3, 1 + i % 20);
    const int deer = FindTribeTypeByName("deer");
    // Twenty rows of 25 animals. Like the vehicles and guides, they are not counted by the check
    // at the end of BuildWorld.
    for (int i = 0; i < 500; ++i)
        CreateAnimal(20, deer, 49, CMapPos(22 + (i % 25) * 18, 20 + (i / 25) * 22), i, 0);
    for (int i = 0; i < 400; ++i)
        PlaceGuide(i % 4, CMapPos(18 + (i % 20) * 23, 30 + (i / 20) * 23), false);
}

bool BuildWorld()
{
    // The game loads its data through relative paths, so the demo tree must be the working folder
    // before the world is made.
    std::filesystem::current_path(DEMO_ROOT_DIR);
    g_world = std::make_unique<SWorld>();
    g_world->game.CreateGame(kCells, kCells, false, nullptr);
    // All cells get the same values and all nodes the same six direction bits, so the ground does
    // not vary from one place to another.
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = {1, 1, 100};
    g_LogicMapData.regions[0].kind = 1;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkDirections = 0x3F;
    for (int p = 0; p < 4; ++p)
        CPlayerDataManager::GetInstance()->GetPlayer(p)->present = 1;
    FillPools();
    // The map folder with its player lines, so that a load takes the objects again.
    g_world->folder = std::filesystem::temp_directory_path() / ("bench-static-objects-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_world->folder);
    // From here on relative names such as objects.inc, raw.bin and Map land in the temporary
    // folder, not in the demo tree.
    std::filesystem::current_path(g_world->folder);
    std::ofstream(g_world->folder / "player.inc", std::ios::binary) << kPlayerInc;
    // The counts must match exactly; otherwise main stops before a benchmark runs on half-filled
    // pools.
    return CHouseList::GetInstance()->GetUsedCount() == 400 && CHumanList::GetInstance()->GetUsedCount() == 1000;
}

std::string WriteObjects(const char* path)
{
    {
        // The inner scope ends the file object's life before ReadAll opens the same path.
        Grundbau::CFile file(path, false);
        file.OpenForWriting(false);
        WriteStaticObjects(file);
    }
    return ReadAll(path);
}

// The same bytes written and read back through the base library's files.
void RawWriteRead(benchmark::State& state, const std::string& bytes)
{
    std::vector<char> back(bytes.size());
    // One iteration times a write and a read, so the ratios of the write alone and of the read
    // alone both divide by the two together. The buffer is allocated before the timing starts.
    for (auto _ : state)
    {
        {
            Grundbau::CFile out("raw.bin", false);
            out.OpenForWriting(false);
            out.Write(bytes.data(), int(bytes.size()));
        }
        Grundbau::CFile in("raw.bin", false);
        in.OpenForReading(false);
        in.Read(back.data(), int(back.size()));
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// The objects are written once, before the timed loop, just to obtain the bytes.
void BM_RawObjectsBytes(benchmark::State& state) { RawWriteRead(state, WriteObjects("objects.inc")); }

void BM_WriteStaticObjects(benchmark::State& state)
{
    for (auto _ : state)
    {
        Grundbau::CFile file("objects.inc", false);
        file.OpenForWriting(false);
        WriteStaticObjects(file);
    }
}

void BM_ReadStaticObjects(benchmark::State& state)
{
    // The pools must be full on entry. The library may call this function several times, and each
    // call relies on the objects that the last read of the call before has put back.
    const std::string text = WriteObjects("objects.inc");
    for (auto _ : state)
    {
        // Emptying the pools is left out of the time. Without it the read would add its objects to
        // those already there.
        state.PauseTiming();
        ClearObjects();
        state.ResumeTiming();
        Grundbau::CIniFileReader ini("objects.inc");
        ReadStaticObjects(ini);
    }
    // Writing to a second file and comparing the text checks the whole round trip, outside the
    // timed loop.
    if (WriteObjects("again.inc") != text)
        state.SkipWithError("the objects read back are not the ones written");
}

std::string MapFolderBytes()
{
    std::string bytes;
    // The joined bytes serve as a payload of the right size; a file that is absent adds nothing to
    // it.
    for (const char* name :
         {"map.ini", "mission.inc", "staticobjects.inc", "ai.inc", "player.inc", "misc.inc", "map.dat"})
        bytes += ReadAll(g_world->folder / "Map" / name);
    return bytes;
}

void BM_RawMapBytes(benchmark::State& state)
{
    std::filesystem::create_directories(g_world->folder / "Map");
    // The player lines must be in Map for a load to take the objects. Skipping an existing copy
    // matters because a repeated call would otherwise throw.
    std::filesystem::copy_file(g_world->folder / "player.inc", g_world->folder / "Map" / "player.inc",
                               std::filesystem::copy_options::skip_existing);
    // Fills the folder once, untimed, so that its size can be measured. By order of registration
    // this runs before BM_SaveAndLoadMap, which uses the same folder.
    SaveMap("Map", true, false, 0, 0, false);
    RawWriteRead(state, MapFolderBytes());
}

void BM_SaveAndLoadMap(benchmark::State& state)
{
    for (auto _ : state)
        if (!SaveMap("Map", true, false, 0, 0, false))
            state.SkipWithError("the map was not saved and loaded");
    // A house count other than 400 after the last iteration marks the run as failed.
    if (CHouseList::GetInstance()->GetUsedCount() != 400)
        state.SkipWithError("the houses did not come back");
}

BENCHMARK(BM_RawObjectsBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteStaticObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadStaticObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawMapBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAndLoadMap)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    const auto start = std::filesystem::current_path();
    if (!BuildWorld())
    {
        std::fprintf(stderr, "bench_static_objects: the pools were not filled\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_WriteStaticObjects", "BM_RawObjectsBytes"},
                             {"BM_ReadStaticObjects", "BM_RawObjectsBytes"},
                             {"BM_SaveAndLoadMap", "BM_RawMapBytes"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Leaves the temporary folder before deleting it. The error code overload keeps a failed
    // removal from throwing.
    std::filesystem::current_path(start);
    std::error_code ec;
    std::filesystem::remove_all(g_world->folder, ec);
    // The world goes last because it holds the folder's path, and it goes inside main, ahead of
    // the destruction of globals.
    g_world.reset();
    return 0;
}
