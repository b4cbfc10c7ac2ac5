// Guides, walls, a player's objects and fish on a land map of 200 x 200 nodes, each against a
// plain baseline of the same work in the same run: relinking 400 guides at the end of a batch
// against a breadth-first search of radius 40 from each of them; planning a 100-node wall line
// against a breadth-first search from its start to its end; removing every object of a player
// from full pools (guides, houses, humans, animals, vehicles) against a linear scan of the
// pools; the fish swarm update of 250 swarms against a linear scan of the swarm table.
#include "Ratio.h"

#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/walls/PlanNodeRules.h"
#include "logic/walls/WallLinePath.h"

#include <benchmark/benchmark.h>

#include <queue>
#include <vector>

using namespace NJ7Logic;

namespace
{

// One flat map with a net of guides is built on first use and then shared and altered by all
// benchmarks, so the order in which they run matters. The guide and wall measurements come first,
// on the land and the guides that the constructor made. The pool measurements then remove those
// guides and fill the object lists for player 1, and the fish measurements finally turn every node
// over to another region. Each measured call has a plain search or scan as its partner, and main
// pairs the two by name.
constexpr int kCells = 100;
// Columns and rows run from 6 to 186 in steps of 9, which is 21 each and 441 places in all, enough
// for the 400 guides that the loops stop at.
constexpr int kGuideSpacing = 9;

struct SWorld
{
    CGame game;
    CMinimalDisplayGrid grid;
    CMinimalLandscapeGfxTable gfx;
    CMinimalHouseGfxTable houseGfx;
    std::vector<CMapPos> guides;

    SWorld()
    {
        game.CreateGame(kCells, kCells, false, nullptr);
        STrianglePatternTypeData& land = g_pTrianglePatternTypes[1];
        land.island = land.humanCanWalkOn = 1;
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i].patternA = g_LogicMapData.cells[i].patternB = 1;
        g_LogicMapData.regionCount = 3;
        // Region 1 is given to all nodes below. Region 2 stays without nodes until FillSwarms
        // moves the whole map into it.
        g_LogicMapData.regions[1].kind = 1;
        g_LogicMapData.regions[2].kind = 2;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            // The node fields are written directly, so every node starts in one region with all
            // six directions open and explored for all 16 bits.
            SLogicMapNode& node = g_LogicMapData.nodes[i];
            node.region = 1;
            node.walkDirections = 0x3F;
            node.explored = 0xFFFF;
        }
        land.houseCanBeBuildOn = 1;
        AddDemoHouseGfxRecords(houseGfx);
        g_pLandscapeTypes[10].allowedOnLand = 1;
        g_pLandscapeTypes[10].maximumValency = 8;
        const int pile = gfx.AddRecord(10, 8);
        for (int good : {kRoadPlanGood, kWallPlanGood})
        {
            g_pGoodTypes[good].landscapeType = 10;
            g_pGoodTypes[good].landscapeGfx = pile;
        }
        for (int y = 6; y < 200 - 6 && guides.size() < 400; y += kGuideSpacing)
            for (int x = 6; x < 200 - 6 && guides.size() < 400; x += kGuideSpacing)
                if (CGuideNetManager::GetInstance()->AddGuide(0, CMapPos(x, y), false))
                    guides.push_back(CMapPos(x, y));
    }
};

SWorld& World()
{
    static SWorld world;
    return world;
}

// The textbook search over the walk directions: nodes reached within the radius.
int BreadthFirst(const CMapPos& start, int radius, const CMapPos* target)
{
    const int w = g_LogicMapData.nodeWidth;
    // Static, so the memory is allocated once, but all 40000 entries are reset on every call, and
    // that is part of the baseline's cost.
    static std::vector<int> distance;
    distance.assign(size_t(g_LogicMapData.nodeCount), -1);
    std::queue<CMapPos> queue;
    queue.push(start);
    distance[size_t(start.y * w + start.x)] = 0;
    int reached = 0;
    while (!queue.empty())
    {
        const CMapPos node = queue.front();
        queue.pop();
        ++reached;
        // Tested after counting, so the target is included in the result. Without a target the
        // search runs until the radius is exhausted.
        if (target && node == *target)
            break;
        const int d = distance[size_t(node.y * w + node.x)];
        // Nodes at distance radius - 1 are counted but not expanded. With radius 3 on open ground
        // the search takes in the distances 0, 1 and 2, which is 1 + 6 + 12 = 19 nodes.
        if (d + 1 >= radius)
            continue;
        for (int dir = 0; dir < 6; ++dir)
        {
            CMapPos next = node;
            next.Step(dir);
            // The grid test must stay first, because the index and GetNode need a position on the
            // map. Direction bits are not consulted: only the map edge, an earlier visit and a
            // blocked node stop a step.
            if (!next.IsInNodeGrid() || distance[size_t(next.y * w + next.x)] >= 0 ||
                CLogicMap::GetNode(next).IsBlocked())
                continue;
            // Marked when queued and not when taken out, so a node enters the queue only once.
            distance[size_t(next.y * w + next.x)] = d + 1;
            queue.push(next);
        }
    }
    return reached;
}

void BM_BreadthFirstFromGuides(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
        for (const CMapPos& guide : world.guides)
            benchmark::DoNotOptimize(BreadthFirst(guide, CGuideNetManager::kLinkReach, nullptr));
    state.counters["guides"] = double(world.guides.size());
}

void BM_RelinkGuides(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        // A batch whose changes span the map relinks every guide.
        CMapChangeBatch::Begin();
        // Only two opposite corners are reported and no node is really altered, so each iteration
        // relinks the same net on the same ground.
        CMapChangeBatch::NotifyNodeChanged(MC_Blocked, CMapPos(0, 0), 0);
        CMapChangeBatch::NotifyNodeChanged(MC_Blocked, CMapPos(199, 199), 0);
        CMapChangeBatch::End();
    }
    state.counters["guides"] = double(world.guides.size());
}

// The line is 100 steps long on row 101, between the guide rows 96 and 105, so no guide of the
// constructor stands on it. The limit of 110 used by both benchmarks leaves some room beyond the
// 100 steps.
const CMapPos kLineStart(50, 101), kLineEnd(150, 101);

void BM_BreadthFirstAlongLine(benchmark::State& state)
{
    World();
    for (auto _ : state)
        benchmark::DoNotOptimize(BreadthFirst(kLineStart, 110, &kLineEnd));
}

void BM_PlanWallLine(benchmark::State& state)
{
    World();
    int steps = 0;
    for (auto _ : state)
    {
        // A new path object for each iteration, so that every plan starts from nothing; Step
        // returns a negative value when there is nothing more to do.
        CWallLinePath path;
        path.Init(0, false, kLineStart, kLineEnd, 110);
        steps = 0;
        while (path.Step() >= 0)
            ++steps;
    }
    state.counters["steps"] = steps;
}

// Fills every pool a player's objects live in with objects of player 1: guides in the upper
// part of the map, houses below them, humans, animals and vehicles on one node.
int FillPools()
{
    // Counts successful creations only, so the counters show what was really made even if a place
    // is refused.
    int made = 0;
    CGuideNetManager* net = CGuideNetManager::GetInstance();
    // The loop ends when the list is full or the places run out: 9 rows of 48 guides, so 432 at
    // most. Records of other players count towards the capacity too.
    for (int y = 4; y < 40 && net->GetGuideList()->GetUsedCount() < CGuideList::kCapacity; y += 4)
        for (int x = 4; x < 196 && net->GetGuideList()->GetUsedCount() < CGuideList::kCapacity; x += 4)
            made += net->GetGuideList()->CreateGuide(1, CMapPos(x, y)) >= 0;
    CHouseList* houses = CHouseList::GetInstance();
    // House places start at row 48, below the last guide row 36, and offer 19 rows of 24, so 456
    // at most.
    for (int y = 48; y < 196 && houses->GetUsedCount() < CHouseList::kCapacity; y += 8)
        for (int x = 8; x < 196 && houses->GetUsedCount() < CHouseList::kCapacity; x += 8)
            made += houses->CreateHouse(1, DemoHouseGfx::kTradingPost, 0, CMapPos(x, y), true, 0) >= 0;
    CAnimalList* animals = CAnimalList::GetInstance();
    // A failed creation also ends the loop, which would otherwise never finish if the node refused
    // another animal. The humans and vehicles below follow the same pattern.
    while (animals->GetUsedCount() < CAnimalList::kCapacity &&
           animals->CreateAnimal(1, 30, 49, CMapPos(100, 44), 0, 0) >= 0)
        ++made;
    CHumanList* humans = CHumanList::GetInstance();
    while (humans->GetUsedCount() < CHumanList::kCapacity && humans->CreateHuman(1, 1, 12, CMapPos(100, 44), 0, 0) >= 0)
        ++made;
    CVehicleList* vehicles = CVehicleList::GetInstance();
    while (vehicles->GetUsedCount() < CVehicleList::kCapacity &&
           vehicles->CreateVehicle(1, 1, 2, CMapPos(100, 44), 0) >= 0)
        ++made;
    return made;
}

// Records of the player in one pool, found by a plain walk over every slot.
template <class TList>
int ScanPool(TList* list, int player)
{
    int found = 0;
    // A missing list counts as empty, and a record is read only after its slot is known to be in
    // use.
    for (int i = 0; list && i < list->GetCapacity(); ++i)
        found += list->IsInUse(i) && list->GetRecord(i)->player == player;
    return found;
}

void BM_ScanPools(benchmark::State& state)
{
    World();
    // The guides of the relinking give their records to the player whose objects go.
    RemoveObjectsOfPlayer(0, 0, true);
    state.counters["objects"] = FillPools();
    state.counters["houses"] = CHouseList::GetInstance()->GetUsedCount();
    state.counters["animals"] = CAnimalList::GetInstance()->GetUsedCount();
    state.counters["vehicles"] = CVehicleList::GetInstance()->GetUsedCount();
    state.counters["humans"] = CHumanList::GetInstance()->GetUsedCount();
    for (auto _ : state)
    {
        int found = ScanPool(CGuideNetManager::GetInstance()->GetGuideList(), 1);
        found += ScanPool(CHouseList::GetInstance(), 1) + ScanPool(CHumanList::GetInstance(), 1);
        found += ScanPool(CAnimalList::GetInstance(), 1) + ScanPool(CVehicleList::GetInstance(), 1);
        benchmark::DoNotOptimize(found);
    }
    // Empties the pools again, so that the next call or the next benchmark can fill them.
    RemoveObjectsOfPlayer(1, 0, true);
}

void BM_RemovePlayerObjects(benchmark::State& state)
{
    World();
    int made = 0;
    for (auto _ : state)
    {
        // Removing leaves nothing to remove, so the pools are filled again before each iteration
        // with the clock stopped.
        state.PauseTiming();
        made = FillPools();
        state.ResumeTiming();
        RemoveObjectsOfPlayer(1, 0, true);
    }
    state.counters["objects"] = made;
}

void FillSwarms()
{
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        // Overwrites the land set up by the constructor for the rest of the run; the guide, wall
        // and object benchmarks can't follow this.
        g_LogicMapData.nodes[i].region = 2;
        g_LogicMapData.nodes[i].walkState = kNodeClearanceMask;
    }
    SFishSwarmTable& table = CFishSwarmManager::GetInstance()->GetTable();
    table.count = 250;
    // The swarms stand on a grid of 25 columns and 10 rows, so no two share a node. Swarm 137 has
    // column 12 and row 5, which gives 92 and 98 as its first two values and 5 + 17 = 22 as the
    // third.
    for (int i = 0; i < 250; ++i)
        table.swarms[i] = SFishSwarm{int16_t(8 + (i % 25) * 7), int16_t(8 + (i / 25) * 18), 5 + i % 20, 2};
}

void BM_ScanSwarms(benchmark::State& state)
{
    World();
    // Filled once, since the scan only reads; BM_FishSwarmUpdate changes the table and so refills
    // it in every iteration.
    FillSwarms();
    for (auto _ : state)
    {
        const SFishSwarmTable& table = CFishSwarmManager::GetInstance()->GetTable();
        int sum = 0;
        for (int i = 0; i < table.count; ++i)
            sum += table.swarms[i].amount + CLogicMap::GetNode(CMapPos(table.swarms[i].x, table.swarms[i].y)).region;
        benchmark::DoNotOptimize(sum);
    }
}

void BM_FishSwarmUpdate(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        state.PauseTiming();
        FillSwarms();
        state.ResumeTiming();
        CFishSwarmManager::GetInstance()->Grow();
        benchmark::DoNotOptimize(CFishSwarmManager::GetInstance()->RemoveInvalidSwarms());
    }
}

// Benchmarks run in the order of registration, and this order is needed: the guide net must be
// measured before BM_ScanPools removes it, and the fish come last because they rewrite every node.
BENCHMARK(BM_BreadthFirstFromGuides)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelinkGuides)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreadthFirstAlongLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanWallLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanPools)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemovePlayerObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanSwarms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FishSwarmUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The names must match the registered functions exactly, with the measured call first and its
    // baseline second.
    CRatioReporter reporter({{"BM_RelinkGuides", "BM_BreadthFirstFromGuides"},
                             {"BM_PlanWallLine", "BM_BreadthFirstAlongLine"},
                             {"BM_RemovePlayerObjects", "BM_ScanPools"},
                             {"BM_FishSwarmUpdate", "BM_ScanSwarms"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
