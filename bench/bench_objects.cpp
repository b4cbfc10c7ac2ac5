// The object passes over a 250 x 250 map of the demo data crowded with objects (a landscape on
// most nodes, 400 houses, rain over half of it): a full 1920 x 1080 32-bit redraw with the
// objects against the terrain-only redraw of the same view and against a memcpy of the frame,
// and one tree sprite printed into a 32-bit bitmap against a memcpy of its rectangle.
#include "DemoEngineWorld.h"
#include "Ratio.h"

#include "base/core/Storable.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Palette.h"
#include "engine/Engine2D.h"
#include "engine/EngineRegistration.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/view/MapView.h"
#include "engine/weather/WeatherMap.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/players/PlayerData.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Grundbau;
using namespace NJ7Engine;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace
{
// Measures what drawing objects adds to a map redraw, on one crowded scene that is built on first
// use and then shared. MakeView() gives a view of that scene with or without objects at the same
// scroll position, so the two redraw benchmarks differ only in that flag. Tree() takes one sprite
// from the same scene's graphics for the two sprite benchmarks. The memcpy benchmarks move the
// same number of pixels without any drawing logic, and main pairs them up as baselines.
constexpr int kWidth = 1920, kHeight = 1080, kCells = 250;

// The base class sets up the demo world, and Paint() then crowds it. The two counters hold what
// was really placed, and BM_ObjectsRedraw reports them, so a scene that stayed empty shows in the
// output.
struct SScene : SDemoEngineWorld
{
    int houses = 0, landscapes = 0;

    SScene() : SDemoEngineWorld(kCells) { Paint(); }

    // The order matters: the ground comes first, then the house permissions, then the houses, and
    // the landscapes last, because they fill only nodes that are still free.
    void Paint()
    {
        PaintMeadow();
        // Players 1 and 2 are the owners used for the houses below, so both get the house types
        // unlocked first.
        for (int p : {1, 2})
        {
            NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(p);
            for (int type = 0; type < NJ7Logic::kPlayerHouses; ++type)
                player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
        }
        // 400 houses in a grid over the middle, landscapes on most other nodes.
        const CHouseGraphics* houseGfx = CHouseGraphics::GetInstance();
        const int hut = houseGfx ? houseGfx->FindByName("hut 1") : -1;
        // Both placing loops run inside one change batch; Begin and End have to stay paired around
        // them.
        NJ7Logic::CMapChangeBatch::Begin();
        // Owners alternate, and the grid has 20 columns 20 nodes apart: k = 45 belongs to player 2
        // and stands at x = 40 + 20 * 5 = 140, y = 40 + 20 * 2 = 80. The last column and row are
        // at 420, well inside the 500 nodes.
        for (int k = 0; k < 400; ++k)
            houses +=
                NJ7Logic::CreateHouse(1 + k % 2, hut, 0, CMapPos(40 + 20 * (k % 20), 40 + 20 * (k / 20)), true, 0) >= 0;
        const char* names[] = {"oak", "pine", "boulder", "flowers", "grass tuft", "pile of wood", "berry bush"};
        std::vector<int> gfx;
        for (const char* name : names)
            gfx.push_back(FindLandscapeIndex(name));
        const CLandscapeGraphics* records = CLandscapeGraphics::GetInstance();
        for (int y = 6; y < 2 * kCells - 6; ++y)
            for (int x = 6; x < 2 * kCells - 6; ++x)
            {
                // Leaves out one node in five of each row, for example (10, 10), where 70 + 130 =
                // 200 divides by 5.
                if ((x * 7 + y * 13) % 5 == 0)
                    continue;
                // Picks one of the seven names by position, so the scene is the same in every run:
                // (11, 10) gives 43 % 7 = 1, the pine.
                const int g = gfx[size_t(x * 3 + y) % gfx.size()];
                const SGfxLandscape* record = records ? records->GetLandscape(g) : nullptr;
                // The test for NK_None keeps landscapes off nodes that the houses have already
                // taken.
                if (record && CLogicMap::GetNode(CMapPos(x, y)).kind == NJ7Logic::NK_None)
                    landscapes +=
                        CLogicMap::PlaceLandscape(CMapPos(x, y), record->logicType, 1 + (x + y) % 8, g, false, -1);
            }
        NJ7Logic::CMapChangeBatch::End();
        // Covers the full width and rows 0 to 250 of 500. Without a weather map there is no rain,
        // and the objects redraw is measured without it.
        if (CWeatherMap* weather = CWeatherMap::GetInstance())
            weather->SetRect(CMapPos(0, 0), CMapPos(2 * kCells - 1, kCells), CWeatherMap::WK_Rain, 8000);
    }
};

SScene& Scene()
{
    static SScene scene;
    return scene;
}

// The view draws into target through the pointer it is given, so the bitmap must outlive it; the
// callers declare the frame first, which destroys it last.
std::unique_ptr<CMapView> MakeView(CBitmap& target, bool objects)
{
    // Called for its effect alone: the view is given no map or graphics here, so the scene has to
    // exist before it.
    Scene();
    auto view = std::make_unique<CMapView>(&target, false, nullptr);
    view->SetDisplayFlags(kViewExploredOnly, false);
    // Only ever switches objects off; with objects set, the view keeps the setting it was
    // constructed with.
    if (!objects)
        view->SetDisplayFlags(kViewDrawObjects, false);
    view->SetScrollPosition(2000, 1200);
    return view;
}

void BM_MemcpyFrame(benchmark::State& state)
{
    CBitmap from(kWidth, kHeight, GB_PIXEL_32), to(kWidth, kHeight, GB_PIXEL_32);
    from.Fill32(0x123456);
    for (auto _ : state)
    {
        // Goes row by row through GetPixelAddress(), so it does not depend on rows lying back to
        // back. A row is 1920 * 4 = 7680 bytes.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(to.GetPixelAddress(0, y), from.GetPixelAddress(0, y), size_t(kWidth) * 4);
        benchmark::DoNotOptimize(to.GetPixels());
    }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

void BM_TerrainRedraw(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    auto view = MakeView(frame, false);
    for (auto _ : state)
    {
        // Without this, DrawFrame() could reuse the terrain kept from the last frame, and the loop
        // would not time a full redraw.
        view->MarkDirty();
        view->DrawFrame();
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_TerrainRedraw)->Unit(benchmark::kMillisecond);

void BM_ObjectsRedraw(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    auto view = MakeView(frame, true);
    for (auto _ : state)
    {
        view->MarkDirty();
        view->DrawFrame();
        benchmark::DoNotOptimize(frame.GetPixels());
    }
    state.counters["houses"] = Scene().houses;
    state.counters["landscapes"] = Scene().landscapes;
}
BENCHMARK(BM_ObjectsRedraw)->Unit(benchmark::kMillisecond);

// The grown oak's sprite and the shade palette it is drawn with.
struct STree
{
    // The library and the palette are borrowed from the scene's graphics and are not freed here.
    const CBobManager* library = nullptr;
    int bob = -1;
    CPalette* palette = nullptr;
    CRect rect;
};

STree Tree()
{
    // The graphics singletons used below are there only once the scene has been built.
    Scene();
    STree tree;
    const SGfxLandscape* oak = CLandscapeGraphics::GetInstance()->GetLandscape(FindLandscapeIndex("oak"));
    const SGfxPalette256* palette = CPaletteGraphics::GetInstance()->GetPalette256(oak->palette);
    tree.library = oak->bobLibrary;
    tree.bob = ChooseLandscapeBob(*oak, 10, 0, true);
    tree.palette = palette->GetShadePalette(128);
    tree.library->GetBobRect(tree.bob, tree.rect);
    return tree;
}

// Takes only the size of the sprite's rectangle, not its offset, and copies from the top left
// corner. The sprite must fit into the 256 x 256 bitmaps.
void BM_MemcpySpriteRect(benchmark::State& state)
{
    const STree tree = Tree();
    CBitmap from(256, 256, GB_PIXEL_32), to(256, 256, GB_PIXEL_32);
    from.Fill32(0x654321);
    for (auto _ : state)
    {
        for (int y = 0; y < tree.rect.height; ++y)
            std::memcpy(to.GetPixelAddress(0, y), from.GetPixelAddress(0, y), size_t(tree.rect.width) * 4);
        benchmark::DoNotOptimize(to.GetPixels());
    }
}
BENCHMARK(BM_MemcpySpriteRect);
void BM_SpriteMix(benchmark::State& state)
{
    const STree tree = Tree();
    CBitmap target(256, 256, GB_PIXEL_32);
    int k = 0;
    for (auto _ : state)
    {
        // The x position cycles through 100 to 107, so the sprite does not land on the same column
        // each time: k = 1 gives 101 and k = 8 gives 100. The target is not cleared, so later
        // prints mix over earlier ones.
        tree.library->PrintBob(tree.bob, target, 100 + (++k & 7), 200, tree.palette);
        benchmark::DoNotOptimize(target.GetPixels());
    }
}
BENCHMARK(BM_SpriteMix);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The objects redraw appears twice, once for the cost over bare terrain and once for the cost
    // over a plain copy of the frame. The strings must match the registered function names.
    CRatioReporter reporter({{"BM_ObjectsRedraw", "BM_TerrainRedraw"},
                             {"BM_ObjectsRedraw", "BM_MemcpyFrame"},
                             {"BM_SpriteMix", "BM_MemcpySpriteRect"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
