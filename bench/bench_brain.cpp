// The computer player's brain on the demo map: one brain turn (districts, roles, military
// module, equipping, diplomacy) against a plain pass over the brain's records; the threat at
// a node for 100 requests with the cell values cached for the turn against computing every
// cell for every request; choosing a resource field over the whole node grid against a plain
// scan of the node array. Printed as ratios.
#include "Ratio.h"

#include "ai/AIRegistration.h"
#include "ai/brain/AIBrain.h"
#include "ai/brain/AIEconomy.h"
#include "ai/manager/AIManager.h"
#include "ai/military/AIMilitary.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/store/MapPersistence.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
constexpr int kPlayer = 1;
constexpr int kRequests = 100;

struct SBrainWorld
{
    SBrainWorld()
    {
        std::filesystem::current_path(DEMO_ROOT_DIR);
        NJ7Creatures::RegisterCreatureServices();
        NJ7AI::RegisterAIServices();
        game = std::make_unique<NJ7Logic::CGame>();
        if (!NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false))
            std::abort();
        NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(kPlayer);
        player.present = 1;
        player.type = NJ7Logic::PT_Computer;
        player.tribe = 1;
        NJ7AI::CAIManager::Get()->CreatePlayers(true);
        // Men and women near the map's middle, a few of them soldiers.
        const int w = NJ7Logic::g_LogicMapData.nodeWidth, h = NJ7Logic::g_LogicMapData.nodeHeight;
        for (int i = 0; i < 40; ++i)
            NJ7Logic::CreateHuman(kPlayer, 1,
                                  i % 5 == 0   ? 31
                                  : i % 3 == 0 ? 5
                                               : 6,
                                  NJ7Logic::CMapPos(w / 2 - 20 + 2 * (i % 20), h / 2 - 4 + 4 * (i / 20)), 0, 0);
        NJ7Logic::g_GameState.identity.clock.tick = 3 * kPlayer;
        Brain().Update(1);
        if (!Brain().IsEnabled() || Brain().Image().districts.count == 0)
            std::abort();
        for (int i = 0; i < kRequests; ++i)
            nodes[i] = NJ7Logic::CMapPos((i * 37) % w, (i * 53) % h);
    }

    static NJ7AI::CAIBrain& Brain() { return *NJ7AI::CAIManager::Get()->GetBrain(kPlayer); }

    std::unique_ptr<NJ7Logic::CGame> game;
    NJ7Logic::CMapPos nodes[kRequests];
};

SBrainWorld& World()
{
    static SBrainWorld world;
    return world;
}

void BM_BrainTurn(benchmark::State& state)
{
    SBrainWorld& world = World();
    int n = 2;
    for (auto _ : state)
    {
        NJ7Logic::g_GameState.identity.clock.tick = 60 * n + 3 * kPlayer;
        world.Brain().Update(n);
        n = n % 60 + 1;
    }
}

// What a turn cannot do with less: one look at every district's goods and every request.
void BM_PlainBrainPass(benchmark::State& state)
{
    SBrainWorld& world = World();
    const NJ7AI::SAIBrainImage& image = world.Brain().Image();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const NJ7AI::SAIDistrict& d : image.districts.districts)
            for (const NJ7AI::SAIDistrictGood& g : d.goods)
                sum += g.listed + g.requestCount;
        for (const NJ7AI::SAIRequest& r : image.military.requests)
            sum += r.used + r.radius;
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
}

void BM_ThreatPerRequest(benchmark::State& state)
{
    SBrainWorld& world = World();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const NJ7Logic::CMapPos& node : world.nodes)
            sum += NJ7AI::CAIMilitary::ThreatAt(node, kPlayer);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ThreatCachedPerTurn(benchmark::State& state)
{
    SBrainWorld& world = World();
    for (auto _ : state)
    {
        NJ7AI::CAIMilitary::BeginThreatCache();
        int64_t sum = 0;
        for (const NJ7Logic::CMapPos& node : world.nodes)
            sum += NJ7AI::CAIMilitary::ThreatAt(node, kPlayer);
        NJ7AI::CAIMilitary::EndThreatCache();
        benchmark::DoNotOptimize(sum);
    }
}

// The field of a resource kind on trees (landscape type 4), searched afresh each time.
void BM_PickField(benchmark::State& state)
{
    SBrainWorld& world = World();
    NJ7AI::SAIEconomyImage& economy = world.Brain().Image().economy;
    const NJ7AI::SAIEconomyImage saved = economy;
    economy.kindCount = 1;
    economy.kinds[0] = NJ7AI::SAIResourceKind{};
    economy.kinds[0].good = 5;
    economy.kinds[0].exemptLandscape = -1;
    std::fill(std::begin(economy.kindOfLandscape), std::end(economy.kindOfLandscape), -1);
    economy.kindOfLandscape[4] = 0;
    NJ7AI::CAIEconomy picker(world.Brain());
    for (auto _ : state)
    {
        NJ7AI::CAIMilitary::BeginThreatCache();
        economy.kinds[0].hasField = 1;
        picker.PickField(0);
        NJ7AI::CAIMilitary::EndThreatCache();
        benchmark::DoNotOptimize(economy.kinds[0].field);
    }
    economy = saved;
}

// One look at every node of the grid: its kind and landscape type.
void BM_PlainNodeScan(benchmark::State& state)
{
    World();
    const NJ7Logic::SLogicMapNode* nodes = NJ7Logic::g_LogicMapData.nodes;
    const int count = NJ7Logic::g_LogicMapData.nodeCount;
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum += nodes[i].kind == NJ7Logic::NK_Landscape && nodes[i].LandscapeType() == 4;
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PlainBrainPass);
BENCHMARK(BM_BrainTurn);
BENCHMARK(BM_ThreatPerRequest);
BENCHMARK(BM_ThreatCachedPerTurn);
BENCHMARK(BM_PlainNodeScan);
BENCHMARK(BM_PickField);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_BrainTurn", "BM_PlainBrainPass"},
                             {"BM_ThreatCachedPerTurn", "BM_ThreatPerRequest"},
                             {"BM_PickField", "BM_PlainNodeScan"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
