// One producer cycle of the job steps: a miller on its mill's door asks for its next step (the
// walk to the door ends at once), starts grinding, and the grinding's end turns a unit of wheat
// into flour; against a plain sequence of the same stock changes. Printed as a ratio to the
// plain baseline.
#include "Ratio.h"

#include "creatures/CreatureRegistration.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kCells = 40;
constexpr int kMiller = 11;
constexpr int kWheat = 4;
constexpr int kFlour = 8;
constexpr int kMillType = 20;

struct SWorld
{
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable landscapes;
    CMinimalHouseGfxTable houseGfx;
    int mill = -1;
    int miller = -1;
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
    world.houseGfx.Record(DemoHouseGfx::kStatue).logicTypes[0] = kMillType;
    SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(0);
    player.present = 1;
    player.type = 1;
    player.tribe = 1;
    for (int type = 0; type < kPlayerHouses; ++type)
        player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
    world.mill = CreateHouse(0, DemoHouseGfx::kStatue, 0, CMapPos(40, 24), true, 0);
    CHouse* mill = world.mill >= 0 ? FindHouse(world.mill) : nullptr;
    if (!mill)
        return world;
    world.miller = CreateHuman(0, 1, kMiller, mill->door, 0, 0);
    if (CHumanCreature* human = world.miller >= 0 ? FindHuman(world.miller) : nullptr)
    {
        mill->AddMember(world.miller, HR_Worker);
        human->SetWorkHouse(world.mill);
        human->targetCell = mill->door;
        human->currentGood = kFlour;
        human->behaviourFlags |= kNoNeedsFlag;
        // Made on the door, it stands inside; a worker works at the door from outside.
        LeaveHouse(*human);
    }
    return world;
}

void Refill(CHouse& mill)
{
    mill.stock[mill.GetStockSlot(kWheat)] = 10;
    mill.stock[mill.GetStockSlot(kFlour)] = 0;
}

// The job steps of one cycle; the grinding atomic that was started, or -1.
int ProducerCycle(CHumanCreature& miller, CHouse& mill)
{
    miller.activity = HA_ExecuteJob;
    miller.activityStatus = TS_NeedToStart;
    StartJobStep(miller); // the walk to the door: already there, done at once
    miller.activity = HA_ExecuteJob;
    miller.activityStatus = TS_NeedToStart;
    StartJobStep(miller); // grinding starts
    const int action = miller.activityStatus == TS_Running ? miller.atomicAction : -1;
    // The end of the grinding animation: its produce event, then the step is finished.
    miller.animationRunning = 0;
    mill.AddStock(kWheat, -1, false);
    mill.AddStock(kFlour, 1, false);
    miller.activityStatus = TS_Done;
    FinishJobStep(miller);
    return action;
}

void BM_PlainStockChanges(benchmark::State& state)
{
    SWorld& world = World();
    CHouse* mill = world.mill >= 0 ? FindHouse(world.mill) : nullptr;
    if (!mill)
    {
        state.SkipWithError("no mill");
        return;
    }
    for (auto _ : state)
    {
        Refill(*mill);
        mill->StartEffectTimer(3, 48);
        mill->StartEffectTimer(4, 48);
        mill->AddStock(kWheat, -1, false);
        mill->AddStock(kFlour, 1, false);
        benchmark::DoNotOptimize(mill->stock);
    }
}

void BM_ProducerCycle(benchmark::State& state)
{
    SWorld& world = World();
    CHouse* mill = world.mill >= 0 ? FindHouse(world.mill) : nullptr;
    CHumanCreature* miller = world.miller >= 0 ? FindHuman(world.miller) : nullptr;
    if (!mill || !miller)
    {
        state.SkipWithError("no mill or miller");
        return;
    }
    Refill(*mill);
    if (ProducerCycle(*miller, *mill) != AA_MakeFlour)
    {

        state.SkipWithError("the miller did not grind");
        return;
    }
    for (auto _ : state)
    {
        Refill(*mill);
        benchmark::DoNotOptimize(ProducerCycle(*miller, *mill));
    }
}

BENCHMARK(BM_PlainStockChanges)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ProducerCycle)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(
        std::vector<std::pair<std::string, std::string>>{{"BM_ProducerCycle", "BM_PlainStockChanges"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_world.reset();
    return 0;
}
