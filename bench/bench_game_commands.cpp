// The game command executor: 10000 mixed commands (orders to humans, house settings, vehicle
// values, the game speed) submitted through the logic's queue, against a plain loop that writes
// the same fields of the same records directly. Printed as a ratio to the plain baseline.
#include "Ratio.h"

#include "base/core/Random.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/vehicles/VehicleCreature.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace NJ7Logic;

namespace
{
// Positions count in half cells here: the loops below place objects in a range of 2 * kCells = 120
// on each axis.
constexpr int kCells = 60;
constexpr int kCommands = 10000;
constexpr int kHumans = 200, kVehicles = 20;

// The game stands first, so it is constructed before the grid and the tables and destroyed after
// them.
struct SWorld
{
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable landscapes;
    CMinimalHouseGfxTable houseGfx;
    std::vector<int> humans, houses, vehicles;
    std::vector<SGameCommandRecord> commands;
};
std::unique_ptr<SWorld> g_world;

// Builds the world on the first call and returns the same one afterwards. Both benchmarks call it
// ahead of their timed loop, so the set-up is not measured and both work on the same records and
// commands.
SWorld& World()
{
    if (g_world)
        return *g_world;
    // Set before the game is constructed, so that relative data paths start at the demo tree.
    std::filesystem::current_path(DEMO_ROOT_DIR);
    NJ7Creatures::RegisterCreatureServices();
    g_world = std::make_unique<SWorld>();
    SWorld& world = *g_world;
    world.game.CreateGame(kCells, kCells, false, nullptr);
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = {1, 1, 100};
    // The cells were just overwritten directly, so everything computed from them has to be brought
    // up to date before anything is placed.
    NJ7Creatures::RecomputeAllDerivedData();
    AddDemoHouseGfxRecords(world.houseGfx);
    SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(0);
    player.present = 1;
    player.tribe = 1;
    // Opens all house types to the player, before the first CreateHouse call.
    for (int type = 0; type < kPlayerHouses; ++type)
        player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
    // x and y take the values 12, 36, 60 and 84, which gives up to 16 sites. A negative index
    // means that no house was created, and the site is left out.
    for (int y = 12; y < 2 * kCells - 12; y += 24)
        for (int x = 12; x < 2 * kCells - 12; x += 24)
            if (const int house = CreateHouse(0, DemoHouseGfx::kHeadquarters, 0, CMapPos(x, y), true, 0); house >= 0)
                world.houses.push_back(house);
    Grundbau::CRandom random;
    // The fixed seed gives the same positions and the same command mix in every run.
    random.SetSeed(5);
    for (int i = 0; i < kHumans; ++i)
    {
        // Gives 4 to 115, which keeps a margin of 4 to the border at 120.
        const int x = 4 + int(random.Next() % (2 * kCells - 8));
        const int y = 4 + int(random.Next() % (2 * kCells - 8));
        if (const int h = CreateHuman(0, 1, 8, CMapPos(x, y), 0, 0); h >= 0)
            world.humans.push_back(h);
    }
    for (int i = 0; i < kVehicles; ++i)
        if (const int v = CreateVehicle(0, 1, 2, CMapPos(10 + 4 * i, 110), 0); v >= 0)
            world.vehicles.push_back(v);
    // The mix: half orders to humans, the rest house settings, vehicle values and the speed.
    for (int i = 0; i < kCommands; ++i)
    {
        // 0 to 4 are orders to humans, 5 to 7 house settings, 8 a vehicle value and 9 the speed.
        const int pick = int(random.Next() % 10);
        // A creation may fail, so the lists can be shorter than planned, but each needs at least
        // one entry: the remainder by a size of zero is undefined.
        const int h = world.humans[random.Next() % world.humans.size()];
        const int house = world.houses[random.Next() % world.houses.size()];
        const int v = world.vehicles[random.Next() % world.vehicles.size()];
        const CHumanCreature& human = *FindHuman(h);
        const CHouse& record = *GetHouseChecked(house);
        const CVehicleCreature& vehicle = *FindVehicle(v);
        const int value = int(random.Next() % 8);
        switch (pick)
        {
        case 0:
        case 1:
        case 2:
            // The third to sixth arguments become values[0] to values[3]: index of the target, its
            // serial, then the payload. WriteFields reads them by these positions.
            world.commands.push_back(MakeGameCommand(4, 0, h, int(human.serial), CMapPos(value, value).GetPacked(), 0));
            break;
        case 3:
        case 4:
            world.commands.push_back(MakeGameCommand(83, 0, h, int(human.serial), 30 + value % 3, 0));
            break;
        case 5:
            world.commands.push_back(MakeGameCommand(94, 0, house, int(record.serial), value % 2, 0));
            break;
        case 6:
            world.commands.push_back(MakeGameCommand(96, 0, house, int(record.serial), 1 + value, value));
            break;
        case 7:
            world.commands.push_back(MakeGameCommand(97, 0, house, int(record.serial), value % 2, 0));
            break;
        case 8:
            world.commands.push_back(MakeGameCommand('o', 0, v, int(vehicle.serial), value, 0));
            break;
        default:
            // The speed has no target, so its value, 12 to 19, stands in values[0].
            world.commands.push_back(MakeGameCommand(135, 0, 12 + value, 0, 0, 0));
            break;
        }
    }
    return world;
}

// What each command comes to, written straight into its record.
void WriteFields(const SGameCommandRecord& c)
{
    switch (c.code)
    {
    case 4:
    case 83:
        // Stores the whole record, code 4 in slot 2 and code 83 in slot 81. The serial is not
        // compared here; the baseline is only the bare write.
        GetHumanByIndex(c.values[0])->commands[c.code - 2] = c;
        break;
    case 94:
        CHouseList::GetInstance()->GetRecord(c.values[0])->specials[HSP_OrderStop].enabled = c.values[2] != 0;
        break;
    case 96:
    {
        CHouse& house = *CHouseList::GetInstance()->GetRecord(c.values[0]);
        // values[2] is 1 to 8 and has to go through GetStockSlot to become an index into reserve;
        // values[3] is the amount written.
        house.reserve[house.GetStockSlot(c.values[2])] = c.values[3];
        break;
    }
    case 97:
        CHouseList::GetInstance()->GetRecord(c.values[0])->defenceMode = c.values[2] != 0;
        break;
    case 'o':
        GetVehicleByIndex(c.values[0])->orderValue = c.values[2];
        break;
    case 135:
        g_GameState.identity.clock.speed = c.values[0];
        break;
    default:
        break;
    }
}

void BM_PlainFieldWrites(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        for (const SGameCommandRecord& command : world.commands)
            WriteFields(command);
        // Makes the compiler treat the written memory as read, so it cannot drop the stores of a
        // pass.
        benchmark::ClobberMemory();
    }
}

void BM_ExecuteGameCommands(benchmark::State& state)
{
    SWorld& world = World();
    CGameCommandQueue& queue = *CGameCommandQueue::GetInstance();
    for (auto _ : state)
    {
        // The world is not advanced between passes, so the indices and serials taken when the
        // commands were built still fit.
        for (const SGameCommandRecord& command : world.commands)
        {
            uint8_t bytes[20];
            // Submit is given raw bytes, so each command is copied into a fresh 20-byte buffer and
            // the stored list stays unchanged for the next pass. The copy is part of the measured
            // time.
            std::memcpy(bytes, &command, sizeof bytes);
            queue.Submit(bytes, 0, 0);
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PlainFieldWrites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecuteGameCommands)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(
        std::vector<std::pair<std::string, std::string>>{{"BM_ExecuteGameCommands", "BM_PlainFieldWrites"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Tears the world down while main is still running, and not during static destruction, when
    // other static objects may already be gone.
    g_world.reset();
    return 0;
}
