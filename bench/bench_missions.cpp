// mission.inc with a full table of 150 missions of 30 goals and 30 results, every condition and
// action in turn with names of the demo data, written and read through the mission data manager,
// against writing and reading the same bytes raw. Printed as ratios.
#include "Ratio.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/Game.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionVocabulary.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace NJ7Logic;

namespace
{

void FillMissions(CMissionDataManager& missions)
{
    for (int m = 0; m < SMissionDataBlock::kMaxMissions; ++m)
    {
        SMissionRecord mission;
        mission.Init();
        std::snprintf(mission.debugInfo, sizeof mission.debugInfo, "mission %d", m);
        mission.description = m;
        mission.successRule = m % 4;
        for (int i = 0; i < SMissionRecord::kMaxGoals; ++i)
        {
            SMissionGoal& goal = mission.goals[mission.goalCount++];
            goal.condition = (m * 30 + i) % kMissionConditionCount;
            for (int a = 0; a < MissionConditionTable[goal.condition].argCount; ++a)
                goal.args[a] = (m + i + a) % 12;
        }
        for (int i = 0; i < SMissionRecord::kMaxResults; ++i)
        {
            SMissionResult& result = mission.results[mission.resultCount++];
            result.action = (m * 30 + i) % kMissionActionCount;
            for (int a = 0; a < MissionActionTable[result.action].argCount; ++a)
                result.args[a] = IsMissionTextArg(MissionActionTable[result.action].types[a]) ? 0 : (m * i + a) % 40;
            std::strcpy(result.text, "hut 1");
        }
        missions.InsertMission(m, mission, false);
    }
}

struct SWorld
{
    SWorld()
    {
        // The demo root's static data gives the names; the files go to a folder of our own.
        std::filesystem::current_path(DEMO_ROOT_DIR);
        game.CreateGame(20, 20, false, nullptr);
        char pattern[] = "/tmp/bench-missions-XXXXXX";
        folder = ::mkdtemp(pattern);
        std::filesystem::current_path(folder);
        FillMissions(*CMissionDataManager::GetInstance());
        Grundbau::CFile file(kFile, false);
        file.OpenForWriting(true);
        CMissionDataManager::GetInstance()->WriteMissionSections(file);
        file.Close();
        Grundbau::CFile written(kFile, false);
        written.OpenForReading(true);
        bytes.resize(written.Size());
        written.Read(bytes.data(), int(bytes.size()));
    }
    ~SWorld() { std::filesystem::remove_all(folder); }
    static constexpr const char* kFile = "mission.inc";
    std::string folder;
    CGame game;
    std::vector<char> bytes;
};

SWorld& World()
{
    static SWorld world;
    return world;
}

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

void BM_ReadMissionInc(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        Grundbau::CIniFileReader ini(SWorld::kFile);
        CMissionDataManager::GetInstance()->ReadMissionSections(ini);
        benchmark::DoNotOptimize(CMissionDataManager::GetInstance()->GetMissionCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.bytes.size()));
}

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMissionInc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMissionInc)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_WriteMissionInc", "BM_RawWrite"}, {"BM_ReadMissionInc", "BM_RawRead"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
