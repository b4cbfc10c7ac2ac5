// Houses on a 250 x 250 cell map holding 400 of them: the placement test for every node of the
// map (what the object tools ask while the mouse hovers) against a plain scan of the same
// footprint; the houses of one player and of one area through the house iterator against a
// linear scan of the pool; the goods around a position at radius 5 and 20 against a plain scan
// of the square around it. Printed as ratios.
#include "Ratio.h"

#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/MapGoods.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace NJ7Logic;

namespace
{
// Sizes are counted in cells but positions in nodes, two to a cell each way: 250 cells give node
// coordinates 0 to 499, so kCentre at (250, 250) is the middle of the map.
constexpr int kCells = 250;
constexpr int kHouses = 400;
constexpr int kPlayer = 1;
const CMapPos kCentre(250, 250);
constexpr int kAreaRange = 40;

// Members are built from the top down and destroyed in reverse, so the game exists before the
// display grid and the graphics tables and outlives them.
struct SWorld
{
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable landscapes;
    CMinimalHouseGfxTable houseGfx;
};
std::unique_ptr<SWorld> g_world;

// Builds the one map that all the benchmarks share. The order matters: the game comes first
// because the cell array is filled after it, then the ground, the graphics, the houses and last
// the goods. Returns false when fewer than kHouses houses were created, and main then stops before
// measuring anything.
bool BuildWorld()
{
    std::filesystem::current_path(DEMO_ROOT_DIR);
    g_world = std::make_unique<SWorld>();
    g_world->game.CreateGame(kCells, kCells, false, nullptr);
    // Every cell gets the same values, so the ground itself does not vary from one node to the
    // next.
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = {1, 1, 100};
    g_LogicMapData.regions[0].kind = 1;
    AddDemoHouseGfxRecords(g_world->houseGfx);
    for (int good = 1; good < kGoodTypeLinkedCount; ++good)
    {
        const int type = g_pGoodTypes[good].landscapeType;
        // A good without a landscape type is passed over, and a record is added only where the
        // lookup finds none, so a type that already has a graphic does not get a second one.
        if (type != 0 && FindLandscapeGfxByLogicType(type, true) < 0)
            g_world->landscapes.Record(g_world->landscapes.AddRecord(type, 8)).pileable = true;
    }
    // Runs after the loop above, so that the lookup can already find the records just added. The
    // goods scan below reads landscapeGfx from the same good types.
    CStaticGoodTypeDataManager::LinkGraphics([](int type) { return FindLandscapeGfxByLogicType(type, true); });
    // A school every 16 nodes of every fourth row of cells, owners in turn.
    int created = 0;
    // Houses stand 20 nodes apart across and 16 down: 24 columns by 30 rows give 720 spots for 400
    // houses. A refused spot leaves the count and the next owner unchanged. If none is refused,
    // the last house is the 16th of row 17, at y = 272, and since 24 is a multiple of four each
    // owner keeps to fixed columns, player 1 to x = 36, 116, 196 and so on.
    for (int y = 16; y < 2 * kCells - 16 && created < kHouses; y += 16)
        for (int x = 16; x < 2 * kCells - 16 && created < kHouses; x += 20)
            created += CreateHouse(created % 4, DemoHouseGfx::kSchool, 0, CMapPos(x, y), true, 0) >= 0;
    // Wood lying around the centre: 300 units on the rings.
    DropGoodsNear(2, 300, kCentre, 30, false);
    return created == kHouses;
}

// ---- placement for every node

const CMapArea& LargestFootprint()
{
    const SGfxHouseLogic& gfx = *GetHouseGfxLogicTypes(DemoHouseGfx::kFortress);
    // Areas are indexed by size, so the last entry belongs to the last size. The graphics lookup
    // is dereferenced unchecked, which relies on BuildWorld having added the demo records.
    return *gfx.walkBlockAreas[gfx.sizeCount - 1];
}

// Baseline for BM_PlacementEveryNode: the footprint is laid on each of the 500 x 500 nodes and
// only the map records are read, with no question about player or house type.
void BM_PlainFootprintScan(benchmark::State& state)
{
    const CMapArea& footprint = LargestFootprint();
    for (auto _ : state)
    {
        int free = 0;
        for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
            for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
                free += footprint.ForEachNode(CMapPos(x, y),
                                              [](const CMapPos& node)
                                              {
                                                  // Near the edges the footprint reaches past the map;
                                                  // a null record then counts as not free.
                                                  const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
                                                  return record && !record->IsBlocked() &&
                                                         !(record->marks & kMarkExtraArea);
                                              });
        benchmark::DoNotOptimize(free);
    }
}

void BM_PlacementEveryNode(benchmark::State& state)
{
    for (auto _ : state)
    {
        int placeable = 0;
        for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
            for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
                placeable += CanPlaceHouseAt(kPlayer, DemoHouseGfx::kFortress, 0, CMapPos(x, y), false, true);
        benchmark::DoNotOptimize(placeable);
    }
}

// ---- houses of a player and of an area

void BM_PlayerLinearScan(benchmark::State& state)
{
    // The cost follows the capacity of the pool and not the number of houses, because unused slots
    // are visited too and dropped by the used flag.
    const CHouseList& list = *CHouseList::GetInstance();
    for (auto _ : state)
    {
        int found = 0;
        for (int i = 0; i < list.GetCapacity(); ++i)
            found += list.GetRecord(i)->used && list.GetRecord(i)->player == kPlayer;
        benchmark::DoNotOptimize(found);
    }
}

void BM_PlayerIterator(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHouseIterator it;
        int found = 0;
        // The iterator is made anew in each pass, so its setup is part of the measured time. An
        // index of -1 ends the walk.
        for (int i = it.StartPlayer(kPlayer); i != -1; i = it.Next())
            ++found;
        benchmark::DoNotOptimize(found);
    }
}

void BM_AreaLinearScan(benchmark::State& state)
{
    const CHouseList& list = *CHouseList::GetInstance();
    for (auto _ : state)
    {
        int found = 0;
        for (int i = 0; i < list.GetCapacity(); ++i)
        {
            const CHouse& house = *list.GetRecord(i);
            // The cheap tests on use and owner come first, so the distance is worked out only for
            // houses of kPlayer. A house at exactly kAreaRange still counts.
            found += house.used && house.player == kPlayer && GetMapDistance(house.position, kCentre) <= kAreaRange;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_AreaSectorWalk(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHouseIterator it;
        int found = 0;
        // A walk begun with StartSectorsInRange is continued with NextInSectors, not with the Next
        // used for a whole player.
        for (int i = it.StartSectorsInRange(kPlayer, kCentre, kAreaRange, false); i != -1; i = it.NextInSectors())
            ++found;
        benchmark::DoNotOptimize(found);
    }
}

// ---- goods around a position

void BM_GoodsSquareScan(benchmark::State& state)
{
    const int radius = int(state.range(0));
    const int gfx = g_pGoodTypes[2].landscapeGfx, type = g_pGoodTypes[2].landscapeType;
    for (auto _ : state)
    {
        int units = 0;
        // Both ends are included, so radius 5 reads 11 x 11 = 121 nodes and radius 20 reads 41 x
        // 41 = 1681. The larger square spans 230 to 270 on both axes, well inside the map, so
        // GetNode can be used without a bounds check.
        for (int y = kCentre.y - radius; y <= kCentre.y + radius; ++y)
            for (int x = kCentre.x - radius; x <= kCentre.x + radius; ++x)
            {
                const SLogicMapNode& node = CLogicMap::GetNode(CMapPos(x, y));
                // The graphic is looked up only after kind and type match. One node can hold
                // several units, so the valency is added rather than one per node.
                if (node.kind == NK_Landscape && node.data2 == type && GetNodeLandscapeGfx(CMapPos(x, y)) == gfx)
                    units += node.Valency();
            }
        benchmark::DoNotOptimize(units);
    }
}

void BM_GoodsAround(benchmark::State& state)
{
    const int radius = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CountGoodsNear(2, kCentre, radius));
}

BENCHMARK(BM_PlainFootprintScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacementEveryNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerLinearScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerIterator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaLinearScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaSectorWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GoodsSquareScan)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GoodsAround)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Taken before BuildWorld changes the working directory, and restored after the benchmarks.
    const auto start = std::filesystem::current_path();
    if (!BuildWorld())
    {
        std::fprintf(stderr, "bench_houses: the map did not take %d houses\n", kHouses);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // Each pair names the measured benchmark first and its baseline second. The names must match
    // the registered ones exactly; the library appends the argument, which gives the endings /5
    // and /20.
    CRatioReporter reporter({{"BM_PlacementEveryNode", "BM_PlainFootprintScan"},
                             {"BM_PlayerIterator", "BM_PlayerLinearScan"},
                             {"BM_AreaSectorWalk", "BM_AreaLinearScan"},
                             {"BM_GoodsAround/5", "BM_GoodsSquareScan/5"},
                             {"BM_GoodsAround/20", "BM_GoodsSquareScan/20"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The world goes here, while main still runs, and not during static destruction, whose order
    // across source files is not fixed.
    g_world.reset();
    std::filesystem::current_path(start);
    return 0;
}
