// A village of 300 working humans for 1000 ticks of the game's per-tick driver: woodcutters at
// their huts with trees around, women at home, and soldiers watching their posts; against a
// plain loop over the same records for the same ticks. Printed as a ratio to the plain baseline.
#include "Ratio.h"
#include "TickDriver.h"

#include "creatures/CreatureRegistration.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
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
constexpr int kCells = 70;
constexpr int kHumans = 300;
constexpr int kTicks = 1000;
constexpr int kGatherer = 8;
constexpr int kSoldier = 31;
constexpr int kWood = 5;
constexpr int kTree = 4;

// Everything the benchmarks share, built once by World() and kept until main resets it. Members
// are destroyed in reverse order, so the driver and the tables go before the game.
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

// A tree graphic that blocks its node and is worked from the node to its right.
int TreeGfx(CMinimalLandscapeGfxTable& table)
{
    // Each area is a single span of one node: {0, 0, 1} starts on the tree's own node, {1, 0, 1}
    // one node to the right. The bounds are computed from the span, so ComputeBounds comes after
    // it is set.
    const int gfx = table.AddRecord(kTree, 10);
    auto* block = new CMapArea(1);
    block->Span(0) = {0, 0, 1};
    block->ComputeBounds();
    table.AddArea(gfx, MA_Block, 0, block);
    auto* access = new CMapArea(1);
    access->Span(0) = {1, 0, 1};
    access->ComputeBounds();
    table.AddArea(gfx, MA_Access, 0, access);
    return gfx;
}

// Sets four trees in a row ten nodes below the hut, at x offsets -6, -2, 2 and 6. A hut at (28,
// 12) gets trees at x = 22, 26, 30 and 34 on row 22. The placements are made as one batch of map
// changes.
void PlaceTrees(const CMapPos& hut, int gfx)
{
    CMapChangeBatch::Begin();
    for (int i = 0; i < 4; ++i)
        CLogicMap::PlaceLandscape(CMapPos(hut.x - 6 + 4 * i, hut.y + 10), kTree, 8, gfx, false, -1);
    CMapChangeBatch::End();
}

// Builds the world on the first call and returns the same one afterwards. The benchmarks call it
// ahead of their loops, so the building is not timed. They share its state: need levels, positions
// and the clock carry over from one pass or benchmark to the next.
SWorld& World()
{
    if (g_world)
        return *g_world;
    std::filesystem::current_path(DEMO_ROOT_DIR);
    // Has to come before CreateGame, because the services take effect for the next logic map
    // created.
    RegisterCreatureServices();
    g_world = std::make_unique<SWorld>();
    SWorld& world = *g_world;
    // A fixed seed gives the random generator the same starting point in every run, which keeps
    // runs comparable.
    g_GameState.identity.random.SetSeed(4711);
    world.game.CreateGame(kCells, kCells, false, nullptr);
    // The cells are written straight into the array, past the map's change calls, so the data
    // derived from them has to be recomputed afterwards.
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = {1, 1, 100};
    RecomputeAllDerivedData();
    AddDemoHouseGfxRecords(world.houseGfx);
    const int tree = TreeGfx(world.landscapes);
    SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(0);
    player.present = 1;
    player.type = 1;
    player.tribe = 1;
    player.relations[0] = 4;
    for (int type = 0; type < kPlayerHouses; ++type)
        player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
    // With 70 cells this is (120, 120). The loops below stop short of 110, which keeps the other
    // houses away from the headquarters.
    CreateHouse(0, DemoHouseGfx::kHeadquarters, 0, CMapPos(2 * kCells - 20, 2 * kCells - 20), true, 0);
    std::vector<int> dwellings, huts;
    // Five rows (y = 12 to 92) of seven sites (x = 12 to 108), with dwellings and huts alternating
    // like a chessboard: (12, 12) gives 0 + 0, even, a dwelling; (28, 12) gives 1 + 0, odd, a hut.
    for (int y = 12; y < 2 * kCells - 30; y += 20)
        for (int x = 12; x < 2 * kCells - 30; x += 16)
        {
            const bool dwelling = (x / 16 + y / 20) % 2 == 0;
            const CMapPos at(x, y);
            const int house =
                CreateHouse(0, dwelling ? DemoHouseGfx::kDwelling : DemoHouseGfx::kWoodcutter, 0, at, true, 0);
            // A site where no house could be made is passed over and gets no trees either.
            if (house < 0)
                continue;
            (dwelling ? dwellings : huts).push_back(house);
            if (!dwelling)
                PlaceTrees(at, tree);
        }
    CHumanList& humans = *CHumanList::GetInstance();
    for (int i = 0; i < kHumans; ++i)
    {
        const int kind = i % 3; // 0 a woman, 1 a woodcutter, 2 a soldier
        // Five rows of 60 humans, two nodes apart: number 61 stands at x = 6 + 2 * 1 = 8, y = 8 +
        // 20 * 1 + 4 = 32.
        const CMapPos at(6 + 2 * (i % 60), 8 + 20 * (i / 60) + 4);
        const int job = kind == 0 ? JOB_Woman : kind == 1 ? kGatherer : kSoldier;
        const int human = humans.CreateHuman(0, 1, job, at, 0, 0);
        // A human that could not be made is left out of the list; BM_Village1000Ticks notices by
        // the count.
        if (human < 0)
            continue;
        world.humans.push_back(human);
        CHumanCreature& record = *FindHuman(human);
        record.targetCell = at;
        if (kind == 0 && !dwellings.empty())
        {
            CHouse& house = *GetHouseChecked(dwellings[size_t(i) % dwellings.size()]);
            // The human's link to the house is written only when the house has accepted the
            // member, so that both sides agree. The same holds for the workers below.
            if (house.AddMember(human, HR_Resident))
                record.home = {house.index, uint32_t(house.serial)};
        }
        else if (kind == 1 && !huts.empty())
        {
            CHouse& house = *GetHouseChecked(huts[size_t(i) % huts.size()]);
            if (house.AddMember(human, HR_Worker))
            {
                record.SetWorkHouse(house.index);
                record.targetCell = house.door;
                record.currentGood = kWood;
            }
        }
        else if (kind == 2)
        {
            record.combatMode = 2;
            record.combatOn = 1;
        }
        // Leaves the job waiting to be started, so that the start itself happens in the driver's
        // ticks.
        record.activity = HA_ExecuteJob;
        record.activityStatus = TS_NeedToStart;
    }
    return world;
}

// The plain side: the same records visited on every tick, their state read and their need
// levels lowered.
void BM_PlainLoopVillage(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        int running = 0;
        for (int tick = 0; tick < kTicks; ++tick)
            for (int index : world.humans)
            {
                CHumanCreature& human = *GetHumanByIndex(index);
                running += human.activityStatus == TS_Running;
                // A level at 0 jumps back to 10000 instead of staying there, so every visit writes
                // a changed value however long the benchmark runs: 2, 1, 0, 10000, 9999.
                for (int32_t& level : human.needs)
                    level = level > 0 ? level - 1 : 10000;
            }
        benchmark::DoNotOptimize(running);
    }
}

void BM_Village1000Ticks(benchmark::State& state)
{
    SWorld& world = World();
    // With fewer humans the ratio would compare a smaller village. After SkipWithError the loop
    // below makes no passes.
    if (world.humans.size() != size_t(kHumans))
        state.SkipWithError("the humans could not be made");
    for (auto _ : state)
    {
        int walks = 0;
        for (int tick = 0; tick < kTicks; ++tick)
        {
            // The driver's tick does not stand alone: the clock is moved on first, so that the
            // behaviour sees a new tick number each time.
            ++g_GameState.identity.clock.tick;
            walks += world.driver.GameTick();
        }
        benchmark::DoNotOptimize(walks);
    }
    // How many are at work when the ticks are over: a job step or a walk of their job running.
    int working = 0;
    // Counted after the timed loop, so it adds nothing to the result; it shows the state after the
    // last tick only.
    for (int index : world.humans)
    {
        const CHumanCreature& human = *GetHumanByIndex(index);
        working += human.activityStatus == TS_Running && (human.activity == HA_ExecuteJob || human.activity == HA_Goto);
    }
    state.counters["working"] = working;
}

BENCHMARK(BM_PlainLoopVillage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Village1000Ticks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(
        std::vector<std::pair<std::string, std::string>>{{"BM_Village1000Ticks", "BM_PlainLoopVillage"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Destroys the world inside main, while the logic's global data still exists; the order of
    // destruction of globals across source files is not fixed. With no benchmark run the pointer
    // is null and nothing happens.
    g_world.reset();
    return 0;
}
