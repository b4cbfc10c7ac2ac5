// mission.inc with a full table of 150 missions of 30 goals and 30 results, every condition and
// action in turn with names of the demo data, written and read through the mission data manager,
// against writing and reading the same bytes raw; an evaluation pass over those missions on a map
// with full pools against a plain loop over the same records; the statistics snapshot of 20
// players against a plain count of the pools. Printed as ratios.
#include "Ratio.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionVocabulary.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/vehicles/VehicleCreature.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace NJ7Logic;

namespace
{

// Times two groups of benchmarks that share one game and one mission manager. World() is built on
// first use: it fills the manager, saves it to mission.inc in a temporary folder and keeps the
// bytes, which the raw and the mission file benchmarks are measured by. FullWorld() builds on top
// of it, remaking the game on a larger map, filling the object pools and refilling the manager, so
// the file benchmarks have to run before it. Both worlds are fetched ahead of the timed loops, and
// main pairs the timings with their baselines.
void FillMissions(CMissionDataManager& missions)
{
    for (int m = 0; m < SMissionDataBlock::kMaxMissions; ++m)
    {
        SMissionRecord mission;
        mission.Init();
        std::snprintf(mission.debugInfo, sizeof mission.debugInfo, "mission %d", m);
        mission.description = m;
        // Cycles through the rules 0 to 3; SFullWorld later overwrites the field with 4, so it
        // must do so after this function has run.
        mission.successRule = m % 4;
        for (int i = 0; i < SMissionRecord::kMaxGoals; ++i)
        {
            // The count doubles as the write index, so it relies on Init() having reset it, and
            // the loop bound keeps it inside the array.
            SMissionGoal& goal = mission.goals[mission.goalCount++];
            // The running number goes on from one mission to the next, with 30 standing for the
            // goals per mission: mission 2, goal 5 is number 65, wrapped by the size of the
            // condition table.
            goal.condition = (m * 30 + i) % kMissionConditionCount;
            // Only the arguments that the condition takes are set; the rest stay as Init() left
            // them. Values run from 0 to 11: mission 10, goal 5, argument 0 gives 15 % 12 = 3.
            for (int a = 0; a < MissionConditionTable[goal.condition].argCount; ++a)
                goal.args[a] = (m + i + a) % 12;
        }
        for (int i = 0; i < SMissionRecord::kMaxResults; ++i)
        {
            SMissionResult& result = mission.results[mission.resultCount++];
            result.action = (m * 30 + i) % kMissionActionCount;
            // A text argument gets 0, since its content is the string in result.text. The others
            // run from 0 to 39: mission 7, result 9, argument 1 gives (63 + 1) % 40 = 24.
            for (int a = 0; a < MissionActionTable[result.action].argCount; ++a)
                result.args[a] = IsMissionTextArg(MissionActionTable[result.action].types[a]) ? 0 : (m * i + a) % 40;
            std::strcpy(result.text, "hut 1");
        }
        missions.InsertMission(m, mission, false);
    }
}

// The game, the filled mission manager and the saved file behind the benchmarks. The constructor
// moves the working directory twice and leaves it in the temporary folder, which is why the
// benchmarks can use bare file names.
struct SWorld
{
    SWorld()
    {
        // The demo root's static data gives the names; the files go to a folder of our own.
        std::filesystem::current_path(DEMO_ROOT_DIR);
        // Has to run while the demo root is the working directory, because the static data is
        // found from there.
        game.CreateGame(20, 20, false, nullptr);
        // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over
        // the X characters in place.
        char pattern[] = "/tmp/bench-missions-XXXXXX";
        folder = ::mkdtemp(pattern);
        std::filesystem::current_path(folder);
        FillMissions(*CMissionDataManager::GetInstance());
        Grundbau::CFile file(kFile, false);
        file.OpenForWriting(true);
        CMissionDataManager::GetInstance()->WriteMissionSections(file);
        // Closed before the file is opened again, so that Size() and Read() below see the complete
        // text.
        file.Close();
        Grundbau::CFile written(kFile, false);
        written.OpenForReading(true);
        // These bytes are the payload of the raw write, and their number is the throughput base of
        // the four file benchmarks.
        bytes.resize(written.Size());
        written.Read(bytes.data(), int(bytes.size()));
    }
    // Runs at program exit, since the only instance is a static local; the files of the write
    // benchmarks go with the folder.
    ~SWorld() { std::filesystem::remove_all(folder); }
    static constexpr const char* kFile = "mission.inc";
    std::string folder;
    CGame game;
    std::vector<char> bytes;
};

// The library may call a benchmark function several times while it settles the iteration count;
// the static makes the costly setup happen once.
SWorld& World()
{
    static SWorld world;
    return world;
}

// The baseline of writing: the same open and write calls, but with text that is already formatted.
// The file object lives inside the loop, so opening and destroying it are timed here just as in
// BM_WriteMissionInc.
void BM_RawWrite(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        Grundbau::CFile file("raw.inc", false);
        file.OpenForWriting(true);
        file.Write(world.bytes.data(), int(world.bytes.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.bytes.size()));
}

void BM_WriteMissionInc(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        Grundbau::CFile file("written.inc", false);
        file.OpenForWriting(true);
        CMissionDataManager::GetInstance()->WriteMissionSections(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.bytes.size()));
}

void BM_RawRead(benchmark::State& state)
{
    SWorld& world = World();
    // Kept outside the loop, so that the memory is allocated in the first pass and reused
    // afterwards.
    std::vector<char> buffer;
    for (auto _ : state)
    {
        Grundbau::CFile file(SWorld::kFile, false);
        file.OpenForReading(true);
        buffer.resize(file.Size());
        file.Read(buffer.data(), int(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.bytes.size()));
}

// Times the parsing of the ini file together with the transfer into the manager. It reads into the
// shared manager, so the table there is no longer the one FillMissions() made, but the one from
// the file.
void BM_ReadMissionInc(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        // Parsed as a map's ini is, where mission.inc stands.
        Grundbau::CIniFileReader ini(SWorld::kFile, false, Grundbau::CIniFileReader::TP_OnePassKeptAsText);
        CMissionDataManager::GetInstance()->ReadMissionSections(ini);
        benchmark::DoNotOptimize(CMissionDataManager::GetInstance()->GetMissionCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.bytes.size()));
}

// A map of land with every human, vehicle and animal slot used, 20 players present, and the 150 missions with a success
// rule that is never met (the pass tests every goal and carries out no result).
struct SFullWorld
{
    SFullWorld()
    {
        // The game of the file benchmarks, made anew on a larger map.
        World().game.CreateGame(64, 64, false, nullptr);
        // Gives the cells the same land values by hand, and makes sure that region 0 exists: a
        // region count of 0 becomes 1, while a larger one is kept.
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {1, 1, 100};
        g_LogicMapData.regionCount = std::max(g_LogicMapData.regionCount, 1);
        g_LogicMapData.regions[0].kind = 1;
        SPlayerDataBlock& players = CPlayerDataManager::GetInstance()->GetBlock();
        for (int p = 0; p < kPlayerSlots; ++p)
        {
            players.players[p].present = 1;
            players.players[p].type = p == 0 ? PT_Human : PT_Computer;
        }
        // Away from the border; every slot of each pool is tried.
        const int width = g_LogicMapData.nodeWidth - 8, height = g_LogicMapData.nodeHeight - 8;
        // Spreads index i over the nodes with a margin of 4. On 128 nodes across, width is 120, so
        // i = 250 with step 7 gives x = 4 + 1750 % 120 = 74 and y = 4 + 250 / 120 = 6.
        auto at = [&](int i, int step) { return CMapPos(4 + (step * i) % width, 4 + (i / width) % height); };
        // The comparison yields 0 or 1, so the sum counts the humans really created; a negative
        // index means that none was. The vehicles and animals below are counted the same way.
        for (int i = 0; i < CHumanList::GetInstance()->GetCapacity(); ++i)
            humans += CHumanList::GetInstance()->CreateHuman(i % kPlayerSlots, 1, 5 + i % 40, at(i, 1), i % 50, 0) >= 0;
        for (int i = 0; i < CVehicleList::GetInstance()->GetCapacity(); ++i)
            vehicles +=
                CVehicleList::GetInstance()->CreateVehicle(i % kPlayerSlots, 1, 1 + i % 2, at(i, 7), i % 50) >= 0;
        for (int i = 0; i < CAnimalList::GetInstance()->GetCapacity(); ++i)
            animals += CAnimalList::GetInstance()->CreateAnimal(kNaturePlayer, 30, 49, at(i, 5), i % 50, 0) >= 0;
        std::printf("full pools: %d humans, %d vehicles, %d animals\n", humans, vehicles, animals);
        CMissionDataManager& missions = *CMissionDataManager::GetInstance();
        FillMissions(missions);
        for (int m = 0; m < missions.GetMissionCount(); ++m)
            missions.GetMission(m).successRule = 4;
        // The new object is not stored here: BM_StatisticsSnapshot fetches it through
        // GetInstance(), so this relies on the constructor installing it. Deleting first keeps two
        // managers from existing at once.
        delete CPlayerStatisticsManager::GetInstance();
        new CPlayerStatisticsManager();
    }
    int humans = 0, vehicles = 0, animals = 0;
};

SFullWorld& FullWorld()
{
    static SFullWorld world;
    return world;
}

// The floor for an evaluation: it reads the whole argument array of each goal, used or not, and
// tests nothing. The sum is 64 bits wide so that adding 32-bit arguments cannot overflow it.
void BM_PlainGoalLoop(benchmark::State& state)
{
    FullWorld();
    const CMissionDataManager& missions = *CMissionDataManager::GetInstance();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int m = 0; m < missions.GetMissionCount(); ++m)
        {
            const SMissionRecord& mission = missions.GetMission(m);
            for (int g = 0; g < mission.goalCount; ++g)
                for (int32_t arg : mission.goals[g].args)
                    sum += arg;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_EvaluationPass(benchmark::State& state)
{
    FullWorld();
    CMissionDataManager& missions = *CMissionDataManager::GetInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(missions.EvaluateMissions());
}

void BM_PlainPoolCount(benchmark::State& state)
{
    FullWorld();
    for (auto _ : state)
    {
        // One bucket more than there are players: std::min sends an owner number of kPlayerSlots
        // or above to the last one, so it cannot index past the array.
        int counts[kPlayerSlots + 1] = {};
        const CHumanList& humans = *CHumanList::GetInstance();
        for (int i = 0; i < humans.GetCapacity(); ++i)
            if (humans.IsInUse(i))
                ++counts[std::min(humans.GetRecord(i)->player, kPlayerSlots)];
        const CHouseList& houses = *CHouseList::GetInstance();
        for (int i = 0; i < houses.GetCapacity(); ++i)
            if (houses.IsInUse(i))
                for (int32_t units : houses.GetRecord(i)->stock)
                    counts[std::min(houses.GetRecord(i)->player, kPlayerSlots)] += units;
        benchmark::DoNotOptimize(counts);
    }
}

void BM_StatisticsSnapshot(benchmark::State& state)
{
    FullWorld();
    for (auto _ : state)
        CPlayerStatisticsManager::GetInstance()->Refresh();
}

// The library runs benchmarks in the order registered. The file benchmarks must stay ahead of the
// last four, whose FullWorld() refills the manager with success rule 4; text written after that
// would no longer match the bytes World() kept.
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMissionInc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMissionInc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGoalLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluationPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPoolCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatisticsSnapshot)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Each pair holds a benchmark and its baseline, by the names the library reports, so renaming
    // a function means changing its string here too. The evaluation pass is shown in milliseconds
    // but its baseline in microseconds, so their printed times cannot be compared digit by digit.
    CRatioReporter reporter({{"BM_WriteMissionInc", "BM_RawWrite"},
                             {"BM_ReadMissionInc", "BM_RawRead"},
                             {"BM_EvaluationPass", "BM_PlainGoalLoop"},
                             {"BM_StatisticsSnapshot", "BM_PlainPoolCount"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
