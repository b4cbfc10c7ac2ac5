// Creating and removing 1000 humans with their links: residents of dwellings, workers of
// woodcutters and free gatherers with their station markers, all released again when they go,
// against a raw fill of their records. Printed as a ratio to the plain baseline.
#include "Ratio.h"

#include "creatures/CreatureRegistration.h"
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

namespace
{
constexpr int kCells = 120;
constexpr int kHumans = 1000;
constexpr int kGatherer = 8;

// The two house lists hold indices returned by CreateHouse, and places holds the nodes where
// humans are created. All three are filled once by World and only read by the rounds.
struct SWorld
{
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable landscapes;
    CMinimalHouseGfxTable houseGfx;
    std::vector<int> dwellings, woodcutters;
    std::vector<CMapPos> places;
};
std::unique_ptr<SWorld> g_world;

// Builds the world on the first call and returns the same one afterwards. The benchmark calls it
// ahead of its timed loop, so the setup is not measured.
SWorld& World()
{
    if (g_world)
        return *g_world;
    std::filesystem::current_path(DEMO_ROOT_DIR);
    NJ7Creatures::RegisterCreatureServices();
    g_world = std::make_unique<SWorld>();
    SWorld& world = *g_world;
    world.game.CreateGame(kCells, kCells, false, nullptr);
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = {1, 1, 100};
    // The cells were written straight into the array above, so the derived data is recomputed from
    // them before houses and humans are placed.
    NJ7Creatures::RecomputeAllDerivedData();
    AddDemoHouseGfxRecords(world.houseGfx);
    SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(0);
    player.present = 1;
    player.type = 1;
    player.tribe = 1;
    // Player 0, the owner of all the houses and humans here, gets every house type both allowed
    // and enabled.
    for (int type = 0; type < kPlayerHouses; ++type)
        player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
    // Rows of dwellings and woodcutters, and room for the humans between them.
    for (int y = 12; y < 2 * kCells - 12; y += 12)
        for (int x = 12; x < 2 * kCells - 12; x += 12)
        {
            // Rows and columns run from 12 to 216, 18 each way, so there are 324 spots: 108 where
            // the sum divides by three are for woodcutters, 216 for dwellings. At (12, 24) the sum
            // is 1 + 2 = 3, a woodcutter.
            const bool dwelling = (x / 12 + y / 12) % 3 != 0;
            const int house = CreateHouse(0, dwelling ? DemoHouseGfx::kDwelling : DemoHouseGfx::kWoodcutter, 0,
                                          CMapPos(x, y), true, 0);
            if (house >= 0)
                (dwelling ? world.dwellings : world.woodcutters).push_back(house);
            // The place is added even when the house was refused, so the list has 324 entries and
            // the modulo in CreateLinkAndRemove never divides by zero.
            world.places.push_back(CMapPos(x + 5, y + 6));
        }
    return world;
}

// One round: every human is created, moves into a home or starts work where there is room, and
// is removed again, which releases its links and its marker.
int CreateLinkAndRemove(SWorld& world, std::vector<int>& made)
{
    CHumanList& humans = *CHumanList::GetInstance();
    made.clear();
    // These cursors only move forward within a round. A house that takes a member keeps its turn
    // for the next human, and one that refuses is not asked again, so the search does not restart
    // for every human. Once a cursor reaches the end, the remaining humans of that kind stay
    // unlinked.
    size_t dwelling = 0, woodcutter = 0;
    int linked = 0;
    for (int i = 0; i < kHumans; ++i)
    {
        const bool woman = i % 2 == 0;
        // Even numbers make women and odd ones gatherers, 500 attempts each. With 1000 humans on
        // 324 places, the first 28 places are used four times and the others three times.
        const int human = humans.CreateHuman(0, 1, woman ? JOB_Woman : kGatherer,
                                             world.places[size_t(i) % world.places.size()], 0, 0);
        if (human < 0)
            continue;
        made.push_back(human);
        CHumanCreature& record = *FindHuman(human);
        if (woman)
            for (; dwelling < world.dwellings.size(); ++dwelling)
            {
                CHouse& house = *GetHouseChecked(world.dwellings[dwelling]);
                if (house.AddMember(human, HR_Resident))
                {
                    // The link is recorded on both sides: AddMember on the house, then the home
                    // field on the human, which keeps the index together with the serial.
                    record.home = {house.index, uint32_t(house.serial)};
                    ++linked;
                    break;
                }
            }
        else
            for (; woodcutter < world.woodcutters.size(); ++woodcutter)
                if (GetHouseChecked(world.woodcutters[woodcutter])->AddMember(human, HR_Worker))
                {
                    record.SetWorkHouse(world.woodcutters[woodcutter]);
                    ++linked;
                    break;
                }
    }
    // Removal waits until all are linked, so the houses really fill up during a round. The next
    // round starts at the first house again and depends on these members being gone.
    for (int human : made)
        humans.DeleteHuman(human);
    return linked;
}

// The plain side: 1000 records of a human's size zeroed and marked.
void BM_RawRecordFill(benchmark::State& state)
{
    // One block of bytes is allocated ahead of the loop, so the baseline measures only the writing
    // and no allocation.
    std::vector<uint8_t> records(size_t(kHumans) * sizeof(CHumanCreature));
    for (auto _ : state)
    {
        for (size_t i = 0; i < size_t(kHumans); ++i)
        {
            std::fill_n(records.begin() + ptrdiff_t(i * sizeof(CHumanCreature)), sizeof(CHumanCreature), uint8_t(0));
            records[i * sizeof(CHumanCreature)] = 1;
        }
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_CreateLinkAndRemove1000Humans(benchmark::State& state)
{
    SWorld& world = World();
    std::vector<int> made;
    // An untimed trial round checks that all 1000 humans are made and at least 400 links formed.
    // After SkipWithError the timed loop does not run, so a broken setup yields no figure.
    const int linked = CreateLinkAndRemove(world, made);
    if (made.size() != size_t(kHumans) || linked < 400)
        state.SkipWithError("the humans or their links could not be made");
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateLinkAndRemove(world, made));
    state.counters["linked"] = double(linked);
}

BENCHMARK(BM_RawRecordFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateLinkAndRemove1000Humans)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(
        std::vector<std::pair<std::string, std::string>>{{"BM_CreateLinkAndRemove1000Humans", "BM_RawRecordFill"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Does nothing if a filter kept the human benchmark from running and no world was built.
    g_world.reset();
    return 0;
}
