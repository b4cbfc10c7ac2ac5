// Posting and taking human commands: a mix of combat, need and attack commands posted to one
// human of a small meadow and taken at its decision points, against a plain loop that writes the
// same slot records and the same fields of the taken command. Printed as a ratio to the plain
// baseline.
#include "Ratio.h"

#include "creatures/CreatureRegistration.h"
#include "creatures/commands/HumanCommands.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace NJ7Logic;

namespace
{
constexpr int kSoldier = 31;
// Combat mode, combat flag, rest, attack: each is started when taken.
constexpr int kMix[][3] = {{41, 2, 0}, {42, 1, 0}, {8, 0, 0}, {48, 0, 0}};

struct SWorld
{
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable landscapes;
    int human = -1;
};
std::unique_ptr<SWorld> g_world;

SWorld& World()
{
    if (g_world)
        return *g_world;
    std::filesystem::current_path(DEMO_ROOT_DIR);
    NJ7Creatures::RegisterCreatureServices();
    g_world = std::make_unique<SWorld>();
    SWorld& world = *g_world;
    world.game.CreateGame(20, 20, false, nullptr);
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = {1, 1, 100};
    NJ7Creatures::RecomputeAllDerivedData();
    SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(0);
    player.present = 1;
    player.tribe = 1;
    world.human = CHumanList::GetInstance()->CreateHuman(0, 1, kSoldier, CMapPos(20, 20), 0, 0);
    return world;
}

void BM_PlainSlotWrites(benchmark::State& state)
{
    static CHumanCreature human; // zeroed
    for (auto _ : state)
    {
        for (const auto& command : kMix)
        {
            SGameCommandRecord& slot = human.commands[command[0] - 2];
            slot = MakeGameCommand(command[0], 0, 1, 2, command[1], command[2]);
            benchmark::ClobberMemory();
            slot.code = 0;
            human.currentCommand = command[0] - 2;
            human.commandTakenThisTick = 1;
            human.activity = 1;
            human.activityStatus = 0;
        }
        benchmark::DoNotOptimize(human);
    }
}

void BM_PostAndPickCommands(benchmark::State& state)
{
    SWorld& world = World();
    CHumanCreature* human = FindHuman(world.human);
    if (!human)
    {
        state.SkipWithError("no human");
        return;
    }
    int taken = 0;
    for (auto _ : state)
    {
        for (const auto& command : kMix)
        {
            NJ7Creatures::PostCommand(*human, command[0], 0, human->index, int(human->serial), command[1], command[2]);
            human->commandTakenThisTick = 0;
            taken += NJ7Creatures::PickCommand(*human);
            human->activity = 1;
            human->activityStatus = 0;
        }
    }
    if (taken != int(state.iterations()) * 4)
        state.SkipWithError("a command was not taken");
}

BENCHMARK(BM_PlainSlotWrites);
BENCHMARK(BM_PostAndPickCommands);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(
        std::vector<std::pair<std::string, std::string>>{{"BM_PostAndPickCommands", "BM_PlainSlotWrites"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_world.reset();
    return 0;
}
