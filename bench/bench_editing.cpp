// The editing operations on the demo engine, as ratios to plain baselines of the same run: a
// texture stroke at brush sizes 1, 5 and 20 on a 250 x 250 map (with the batch's end and the
// redraw of what it touched) against one full 1920 x 1080 redraw; the height and landscape
// brushes at size 20; the room test of an animal (a flood of 50 rings) against a plain BFS of
// the same nodes; the template map generator at 200 x 200 and 500 x 500 nodes (against each
// other: growth should follow the node count, 6.25); removing every object of a player from
// full pools against one relink of all guides.
#include "Ratio.h"

#include "creatures/CreatureRegistration.h"
#include "editor/generator/FractalHeightMap.h"
#include "editor/generator/TemplateMapGenerator.h"
#include "editor/operations/EngineEditorGraphics.h"
#include "editor/operations/ObjectPlacement.h"
#include "editor/operations/TerrainOperations.h"
#include "engine/Engine2D.h"
#include "engine/EngineRegistration.h"
#include "engine/view/MapView.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"

#include "base/files/LibArchive.h"
#include "base/raster/Bitmap.h"
#include "operations/EditTestTables.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

constexpr int kCells = 250, kWidth = 1920, kHeight = 1080;

struct SWorld
{
    std::unique_ptr<Grundbau::CLibArchive> archive;
    std::unique_ptr<NJ7Logic::CGame> game;
    std::unique_ptr<NJ7Engine::CEngine2D> engine;
    std::unique_ptr<CEngineEditorGraphics> names;
    std::unique_ptr<EditTest::CEditTestTables> data;
    Grundbau::CRandom toolRandom{77};
    Grundbau::CCrtRandom crtRandom{1};
    std::unique_ptr<CTemplateMapGenerator> generator;
    STerrainEditContext context;
    std::unique_ptr<Grundbau::CBitmap> frame;
    std::unique_ptr<NJ7Engine::CMapView> view;

    SWorld()
    {
        std::filesystem::current_path(DEMO_ROOT_DIR);
        archive = std::make_unique<Grundbau::CLibArchive>("datax\\libs\\demo0001.lib");
        Grundbau::GB_File_RegisterArchive(archive.get());
        NJ7Creatures::RegisterCreatureServices();
        NJ7Engine::RegisterEngineServices();
        game = std::make_unique<NJ7Logic::CGame>();
        engine = std::make_unique<NJ7Engine::CEngine2D>();
        game->LinkGoodTypeGraphics();
        names = std::make_unique<CEngineEditorGraphics>();
        data = std::make_unique<EditTest::CEditTestTables>(
            std::filesystem::path(TestSupport::ScratchFile("root")).parent_path() / "root");
        generator = std::make_unique<CTemplateMapGenerator>(data->m_tables, crtRandom);
        context.tables = &data->m_tables;
        context.random = &toolRandom;
        context.generator = generator.get();
    }

    // A meadow map of the size, with its players and a view of 1920 x 1080 on its middle.
    void NewMap(int cells)
    {
        view.reset();
        game->CreateGame(cells, cells, false, nullptr);
        const int meadow = NJ7Engine::FindPatternGfxByName("meadow");
        NJ7Logic::BeginMapChange();
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x)
            {
                NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), true, meadow);
                NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), false, meadow);
                SetHeight(CMapPos(x, y), 50);
            }
        NJ7Logic::EndMapChange();
        NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
        for (int p = 0; p < 3; ++p)
        {
            players->GetPlayer(p)->present = 1;
            players->GetPlayer(p)->type = 1;
            players->GetPlayer(p)->tribe = 1;
        }
        players->ApplyTribeRules();
        frame = std::make_unique<Grundbau::CBitmap>(kWidth, kHeight, Grundbau::GB_PIXEL_32);
        view = std::make_unique<NJ7Engine::CMapView>(frame.get(), false, nullptr);
        view->CenterOnNode(CMapPos(cells, cells));
        view->DrawFrame();
    }
};

SWorld& World()
{
    static SWorld world;
    return world;
}

void BM_FullRedraw(benchmark::State& state)
{
    SWorld& w = World();
    w.NewMap(kCells);
    for (auto _ : state)
    {
        w.view->MarkDirty();
        w.view->DrawFrame();
        benchmark::DoNotOptimize(w.frame->GetPixels());
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// One stroke step as the held button makes it: the bracket's batch, the paint, the batch's
// end, and the view drawing what changed. Out of line, so that a profiler can collect inside
// the step alone (valgrind --toggle-collect='*StrokeStep*').
[[gnu::noinline]] void StrokeStep(SWorld& w, int slot, int size)
{
    NJ7Logic::BeginMapChange();
    PaintTexture(w.context, CMapPos(kCells, kCells), slot, size, false);
    NJ7Logic::EndMapChange();
    w.view->DrawFrame();
}

// The slots alternate, so every step changes the map.
void BM_TextureStroke(benchmark::State& state)
{
    SWorld& w = World();
    w.NewMap(kCells);
    const int size = int(state.range(0));
    int step = 0;
    for (auto _ : state)
    {
        StrokeStep(w, (step++ & 1) ? EditTest::TS_Water : EditTest::TS_Meadow, size);
        benchmark::DoNotOptimize(w.frame->GetPixels());
    }
}
BENCHMARK(BM_TextureStroke)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// The stroke's own part, without the redraw (which runs untimed, so that the view's dirty area
// stays that of one step): the batch, the paint and the batch's end, out of line for a
// profiler (valgrind --toggle-collect='*StrokeAlone*').
[[gnu::noinline]] void StrokeAlone(SWorld& w, int slot, int size)
{
    NJ7Logic::BeginMapChange();
    PaintTexture(w.context, CMapPos(kCells, kCells), slot, size, false);
    NJ7Logic::EndMapChange();
}

void BM_TextureStrokeAlone(benchmark::State& state)
{
    SWorld& w = World();
    w.NewMap(kCells);
    const int size = int(state.range(0));
    int step = 0;
    for (auto _ : state)
    {
        StrokeAlone(w, (step++ & 1) ? EditTest::TS_Water : EditTest::TS_Meadow, size);
        state.PauseTiming();
        w.view->DrawFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TextureStrokeAlone)->Arg(20)->Unit(benchmark::kMillisecond);
// A fixed number of steps, the same under a profiler as without.
BENCHMARK(BM_TextureStrokeAlone)
    ->Name("BM_TextureStrokeAlone20Steps")
    ->Arg(20)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The steady state of a stroke for a profiler: two steps (one of each slot) run before the
// timed ones, so that the first step's one-off work on the new map stays out of the counts
// (valgrind --toggle-collect='*StrokeAlone*' or '*StrokeStep*'). With redraw as 1, each step
// draws what it changed as BM_TextureStroke does.
void BM_TextureStrokeSteady(benchmark::State& state)
{
    SWorld& w = World();
    w.NewMap(kCells);
    const int size = int(state.range(0));
    const bool redraw = state.range(1) != 0;
    int step = 0;
    for (int warm = 0; warm < 2; ++warm)
    {
        // Not through StrokeAlone, which the profiler collects in.
        NJ7Logic::BeginMapChange();
        PaintTexture(w.context, CMapPos(kCells, kCells), (step++ & 1) ? EditTest::TS_Water : EditTest::TS_Meadow, size,
                     false);
        NJ7Logic::EndMapChange();
        w.view->DrawFrame();
    }
    for (auto _ : state)
    {
        const int slot = (step++ & 1) ? EditTest::TS_Water : EditTest::TS_Meadow;
        if (redraw)
            StrokeStep(w, slot, size);
        else
        {
            StrokeAlone(w, slot, size);
            state.PauseTiming();
            w.view->DrawFrame();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TextureStrokeSteady)
    ->Name("BM_TextureStrokeSteady20Steps")
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_HeightBrush20(benchmark::State& state)
{
    SWorld& w = World();
    w.NewMap(kCells);
    int step = 0;
    for (auto _ : state)
    {
        NJ7Logic::BeginMapChange();
        DeltaHeightBrush(CMapPos(kCells / 2, kCells / 2), (step++ & 1) ? 3 : -3, 20);
        NJ7Logic::EndMapChange();
        w.view->DrawFrame();
    }
}
BENCHMARK(BM_HeightBrush20)->Unit(benchmark::kMillisecond);

void BM_LandscapeBrush20(benchmark::State& state)
{
    SWorld& w = World();
    w.NewMap(kCells);
    int step = 0;
    for (auto _ : state)
    {
        NJ7Logic::BeginMapChange();
        if (step++ & 1)
            LandscapeRemovalBrush(w.context, CMapPos(kCells, kCells), 20, 100);
        else
            LandscapeBrush(w.context, CMapPos(kCells, kCells), EditTest::TG_Ground, -1, 20, 50);
        NJ7Logic::EndMapChange();
        w.view->DrawFrame();
    }
}
BENCHMARK(BM_LandscapeBrush20)->Unit(benchmark::kMillisecond);

// A textbook breadth-first search over the node grid's walk-direction bits, up to ring 49.
void BM_PlainBfs(benchmark::State& state)
{
    World().NewMap(kCells);
    const int width = NJ7Logic::g_MapGridSizes.nodeWidth, height = NJ7Logic::g_MapGridSizes.nodeHeight;
    std::vector<int> distance(size_t(width) * size_t(height), -1);
    std::vector<CMapPos> touched;
    for (auto _ : state)
    {
        for (const CMapPos& p : touched)
            distance[size_t(p.y) * size_t(width) + size_t(p.x)] = -1;
        touched.clear();
        std::deque<CMapPos> queue{CMapPos(kCells, kCells)};
        distance[size_t(kCells) * size_t(width) + size_t(kCells)] = 0;
        touched.push_back(queue.front());
        while (!queue.empty())
        {
            const CMapPos p = queue.front();
            queue.pop_front();
            const int d = distance[size_t(p.y) * size_t(width) + size_t(p.x)];
            if (d >= NJ7Editor::kAnimalRoomNodes - 1)
                continue;
            const uint8_t bits = NJ7Logic::CLogicMap::GetNode(p).walkDirections;
            for (int direction = 0; direction < 6; ++direction)
            {
                if (!(bits & (1 << direction)))
                    continue;
                CMapPos n = p;
                n.Step(direction);
                int& seen = distance[size_t(n.y) * size_t(width) + size_t(n.x)];
                if (n.IsInNodeGrid() && seen < 0 && !NJ7Logic::CLogicMap::GetNode(n).IsBlocked())
                {
                    seen = d + 1;
                    touched.push_back(n);
                    queue.push_back(n);
                }
            }
        }
        benchmark::DoNotOptimize(touched.size());
    }
    (void)height;
}
BENCHMARK(BM_PlainBfs)->Unit(benchmark::kMicrosecond);

void BM_AnimalRoom(benchmark::State& state)
{
    World().NewMap(kCells);
    for (auto _ : state)
        benchmark::DoNotOptimize(CountAnimalRoom(CMapPos(kCells, kCells)));
}
BENCHMARK(BM_AnimalRoom)->Unit(benchmark::kMicrosecond);

void BM_Generator(benchmark::State& state)
{
    SWorld& w = World();
    const int cells = int(state.range(0));
    w.generator->LoadTemplate("Editor\\Premaps\\Island.pcx");
    for (auto _ : state)
    {
        state.PauseTiming();
        w.view.reset();
        w.game->CreateGame(cells, cells, false, nullptr);
        w.crtRandom.SetSeed(1);
        state.ResumeTiming();
        CFractalHeightMap heights;
        w.generator->Run(heights);
    }
}
BENCHMARK(BM_Generator)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond)->Iterations(3);

// Full pools of player 1 (and some of player 2): houses, guides, humans.
void FillPools()
{
    World().NewMap(kCells);
    NJ7Logic::BeginMapChange();
    for (int y = 12; y < 2 * kCells - 12; y += 14)
        for (int x = 12; x < 2 * kCells - 12; x += 14)
        {
            const int player = (x / 14 + y / 14) % 3 == 0 ? 2 : 1;
            PlaceHouse(CMapPos(x, y), player, 1, 0, true);
            SetSignpost(CMapPos(x + 6, y + 6), player, true);
            PlaceHuman(CMapPos(x + 4, y), player, 1, 8, 0);
        }
    NJ7Logic::EndMapChange();
}

void BM_RelinkAllGuides(benchmark::State& state)
{
    FillPools();
    NJ7Logic::CGuideNetManager* guides = NJ7Logic::CGuideNetManager::GetInstance();
    const NJ7Logic::CGuideList* list = guides->GetGuideList();
    for (auto _ : state)
    {
        NJ7Logic::BeginMapChange();
        for (int i = 0; i < list->GetCapacity(); ++i)
            if (list->IsInUse(i))
                guides->LinkGuide(i);
        NJ7Logic::EndMapChange();
    }
    state.counters["guides"] = double(list->GetUsedCount());
}
BENCHMARK(BM_RelinkAllGuides)->Unit(benchmark::kMillisecond);

void BM_RemovePlayerObjects(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        FillPools();
        state.ResumeTiming();
        RemovePlayerObjects(1);
    }
}
BENCHMARK(BM_RemovePlayerObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_TextureStroke/1", "BM_FullRedraw"},
                             {"BM_TextureStroke/5", "BM_FullRedraw"},
                             {"BM_TextureStroke/20", "BM_FullRedraw"},
                             {"BM_TextureStrokeAlone/20", "BM_FullRedraw"},
                             {"BM_HeightBrush20", "BM_FullRedraw"},
                             {"BM_LandscapeBrush20", "BM_FullRedraw"},
                             {"BM_AnimalRoom", "BM_PlainBfs"},
                             {"BM_Generator/250/iterations:3", "BM_Generator/100/iterations:3"},
                             {"BM_RemovePlayerObjects/iterations:3", "BM_RelinkAllGuides"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
