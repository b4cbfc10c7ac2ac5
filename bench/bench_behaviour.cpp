// The behaviour step of the humans: one human's step against a plain switch over its activity
// and status, and the game tick of 200 humans going about their day (workers of woodcutters,
// women at home, free gatherers) against a plain loop over the same records. Printed as ratios
// to the plain baselines.
#include "Ratio.h"
#include "TickDriver.h"

#include "creatures/CreatureRegistration.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kCells = 60;
constexpr int kHumans = 200;
constexpr int kGatherer = 8;

struct SWorld
{
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable landscapes;
    CMinimalHouseGfxTable houseGfx;
    std::vector<int> humans;
    CreatureTest::CTickDriver driver;
};
std::unique_ptr<SWorld> g_world;

SWorld& World()
{
    if (g_world)
        return *g_world;
    std::filesystem::current_path(DEMO_ROOT_DIR);
    RegisterCreatureServices();
    g_world = std::make_unique<SWorld>();
    SWorld& world = *g_world;
    world.game.CreateGame(kCells, kCells, false, nullptr);
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = {1, 1, 100};
    RecomputeAllDerivedData();
    AddDemoHouseGfxRecords(world.houseGfx);
    SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(0);
    player.present = 1;
    player.type = 1;
    player.tribe = 1;
    for (int type = 0; type < kPlayerHouses; ++type)
        player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
    std::vector<int> dwellings, woodcutters;
    for (int y = 12; y < 2 * kCells - 12; y += 16)
        for (int x = 12; x < 2 * kCells - 12; x += 16)
        {
            const bool dwelling = (x / 16 + y / 16) % 2 == 0;
            const int house = CreateHouse(0, dwelling ? DemoHouseGfx::kDwelling : DemoHouseGfx::kWoodcutter, 0,
                                          CMapPos(x, y), true, 0);
            if (house >= 0)
                (dwelling ? dwellings : woodcutters).push_back(house);
        }
    CHumanList& humans = *CHumanList::GetInstance();
    for (int i = 0; i < kHumans; ++i)
    {
        const bool woman = i % 3 == 0;
        const CMapPos at(6 + 2 * (i % 50), 8 + 16 * (i / 50) + 6);
        const int human = humans.CreateHuman(0, 1, woman ? JOB_Woman : kGatherer, at, 0, 0);
        if (human < 0)
            continue;
        world.humans.push_back(human);
        CHumanCreature& record = *FindHuman(human);
        if (woman && !dwellings.empty())
        {
            CHouse& house = *GetHouseChecked(dwellings[size_t(i) % dwellings.size()]);
            if (house.AddMember(human, HR_Resident))
                record.home = {house.index, uint32_t(house.serial)};
        }
        else if (i % 3 == 1 && !woodcutters.empty())
        {
            const int house = woodcutters[size_t(i) % woodcutters.size()];
            if (GetHouseChecked(house)->AddMember(human, HR_Worker))
                record.SetWorkHouse(house);
        }
    }
    return world;
}

// The plain side of one step: the same three-way dispatch on a copy of the state, each case
// moving the status on until it runs.
int PlainStep(int& activity, int& status)
{
    int routines = 0;
    while (status != TS_Running && routines < 32)
    {
        switch (status)
        {
        case TS_NeedToStart:
            status = activity == HA_ExecuteJob ? TS_Running : TS_Done;
            break;
        case TS_Done:
            activity = HA_ExecuteJob;
            status = TS_NeedToStart;
            break;
        default:
            activity = HA_Idle;
            status = TS_NeedToStart;
            break;
        }
        ++routines;
    }
    return routines;
}

void BM_PlainSwitch(benchmark::State& state)
{
    int activity = HA_Idle, status = TS_Failed;
    for (auto _ : state)
    {
        activity = HA_Idle;
        status = TS_Failed;
        benchmark::DoNotOptimize(PlainStep(activity, status));
        benchmark::DoNotOptimize(activity);
    }
}

// A worker whose job step has ended: the step finishes it and starts the next one.
void BM_RunStateMachineOneHuman(benchmark::State& state)
{
    SWorld& world = World();
    CHumanCreature& human = *FindHuman(world.humans[1]);
    for (auto _ : state)
    {
        human.activity = HA_ExecuteJob;
        human.activityStatus = TS_Done;
        RunStateMachine(human);
        benchmark::DoNotOptimize(human.activityStatus);
    }
}

// The plain side of a tick: every record of the same humans visited, its state read and its
// need levels lowered.
void BM_PlainLoop200Humans(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        int running = 0;
        for (int index : world.humans)
        {
            CHumanCreature& human = *GetHumanByIndex(index);
            running += human.activityStatus == TS_Running;
            for (int32_t& level : human.needs)
                level = level > 0 ? level - 1 : 10000;
        }
        benchmark::DoNotOptimize(running);
    }
}

void BM_GameTick200Humans(benchmark::State& state)
{
    SWorld& world = World();
    if (world.humans.size() != size_t(kHumans))
        state.SkipWithError("the humans could not be made");
    for (auto _ : state)
        benchmark::DoNotOptimize(world.driver.GameTick());
}

BENCHMARK(BM_PlainSwitch);
BENCHMARK(BM_RunStateMachineOneHuman);
BENCHMARK(BM_PlainLoop200Humans)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameTick200Humans)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_RunStateMachineOneHuman", "BM_PlainSwitch"}, {"BM_GameTick200Humans", "BM_PlainLoop200Humans"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_world.reset();
    return 0;
}
