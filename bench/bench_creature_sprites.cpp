// Creatures on screen: one person (body and head through their palettes) printed into a 32-bit
// bitmap against a memcpy of its rectangle, and a full 1920 x 1080 redraw of a 250 x 250 map of
// the demo data crowded with creatures (up to 2000; the pools hold 1000 people, 500 animals and
// 200 vehicles) and 200 fish swarms against the terrain-only redraw of the same view.
#include "DemoEngineWorld.h"
#include "Ratio.h"

#include "base/files/LibArchive.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Palette.h"
#include "engine/Engine2D.h"
#include "engine/EngineRegistration.h"
#include "engine/display/CreatureGfxTables.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/render/CreatureDrawing.h"
#include "engine/view/MapView.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace Grundbau;
using namespace NJ7Engine;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace
{
// The crowd world is built once, on the first call of Crowd, and shared by the benchmarks here.
// MakeView centres a view on the crowd and can leave the objects out, which separates the two
// redraw benchmarks; the terrain one also empties the fish swarm table while it runs. Person
// measures the first person's frames, so that the copy benchmark moves as many pixels as that
// person's rectangle holds, while the sprite benchmark draws the same moveable. The reporter in
// main sets each run against its baseline.
constexpr int kWidth = 1920, kHeight = 1080, kCells = 250;

struct SCrowd : SDemoEngineWorld
{
    int creatures = 0, swarms = 0;

    SCrowd() : SDemoEngineWorld(kCells)
    {
        PaintMeadow();
        Populate();
    }

    // People, animals and carts packed around the viewed part, and fish swarms among them.
    void Populate()
    {
        // The creatures below are created for players 1 and 2, who get the colours 0 and 1.
        for (int p : {1, 2})
        {
            NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(p);
            player.present = 1;
            player.colour = p - 1;
        }
        const int cattle = NJ7Logic::FindTribeTypeByName("cattle");
        // Nodes are filled in rows of 60, two nodes apart: k = 61 gives (62, 62). As 60 is a
        // multiple of 4, a column is offered the same kind in every row. The limit of 4000 tries
        // ends the loop when full pools keep the count below 2000.
        for (int k = 0; k < 4000 && creatures < 2000; ++k)
        {
            const CMapPos node(60 + (k % 60) * 2, 60 + (k / 60) * 2);
            int made = -1;
            // Half people, a quarter animals, a quarter carts, until the pools are full.
            if (k % 4 == 2)
                made = NJ7Logic::CAnimalList::GetInstance()->CreateAnimal(1, cattle, NJ7Logic::kGrownAnimalJob, node, 0,
                                                                          0);
            else if (k % 4 == 3)
                made = NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(1 + k % 2, 1, 2, node, 0);
            else
                made = NJ7Logic::CHumanList::GetInstance()->CreateHuman(1 + k % 2, 1, 5 + k % 4, node, 0, 0);
            // A negative result means that nothing was made, so only successes are counted.
            creatures += made >= 0;
        }
        NJ7Logic::SFishSwarmTable& table = NJ7Logic::CFishSwarmManager::GetInstance()->GetTable();
        // The swarms form a grid of 20 by 10, from (61, 61) for k = 0 to (156, 133) for k = 199.
        for (int k = 0; k < 200; ++k)
            table.swarms[k] = {int16_t(61 + (k % 20) * 5), int16_t(61 + (k / 20) * 8), 10 + k % 20, 0};
        table.count = swarms = 200;
    }
};

SCrowd& Crowd()
{
    static SCrowd crowd;
    return crowd;
}

std::unique_ptr<CMapView> MakeView(CBitmap& target, bool objects)
{
    // The world must exist before a view of it is made, and building it here keeps that cost out
    // of the timed loops.
    Crowd();
    auto view = std::make_unique<CMapView>(&target, false, nullptr);
    view->SetDisplayFlags(kViewExploredOnly, false);
    if (!objects)
        view->SetDisplayFlags(kViewDrawObjects, false);
    // This node lies inside the block of creatures, which starts at (60, 60).
    view->CenterOnNode(CMapPos(110, 110));
    return view;
}

void BM_CrowdTerrainRedraw(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    auto view = MakeView(frame, false);
    // No swarm may add to the terrain baseline. The count is put back after the loop, because the
    // table is shared with BM_CrowdRedraw; the swarm entries themselves stay untouched.
    NJ7Logic::CFishSwarmManager::GetInstance()->GetTable().count = 0;
    for (auto _ : state)
    {
        view->MarkDirty();
        view->DrawFrame();
        benchmark::DoNotOptimize(frame.GetPixels());
    }
    NJ7Logic::CFishSwarmManager::GetInstance()->GetTable().count = Crowd().swarms;
}
BENCHMARK(BM_CrowdTerrainRedraw)->Unit(benchmark::kMillisecond);

void BM_CrowdRedraw(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    auto view = MakeView(frame, true);
    for (auto _ : state)
    {
        view->MarkDirty();
        view->DrawFrame();
        benchmark::DoNotOptimize(frame.GetPixels());
    }
    // Reports how many were really placed, which can be fewer than the 2000 aimed at.
    state.counters["creatures"] = Crowd().creatures;
    state.counters["swarms"] = Crowd().swarms;
}
BENCHMARK(BM_CrowdRedraw)->Unit(benchmark::kMillisecond);

// The first person's moveable and the rectangle its body and head cover.
struct SPerson
{
    int moveable = -1;
    CRect rect;
};

SPerson Person()
{
    Crowd();
    SPerson person;
    const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(0);
    person.moveable = human->moveable;
    SBobFrameList frames;
    CollectMoveableFrames(person.moveable, nullptr, frames, -1);
    // The union starts from an empty rectangle at the origin, so the origin is always part of it:
    // a single frame at (-8, -30) of 16 x 30 gives x from -8 to 8 and y from -30 to 0.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < frames.count; ++i)
    {
        // Frames without a rectangle are left out of the union.
        CRect r;
        if (!frames.frames[i].library->GetBobRect(frames.frames[i].bob, r))
            continue;
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
    }
    person.rect = CRect(x0, y0, x1 - x0, y1 - y0);
    return person;
}

// Only the rectangle's size counts here, not its offset: the rows are copied from the top left
// corner, four bytes a pixel.
void BM_MemcpyPersonRect(benchmark::State& state)
{
    const SPerson person = Person();
    CBitmap from(256, 256, GB_PIXEL_32), to(256, 256, GB_PIXEL_32);
    from.Fill32(0x654321);
    for (auto _ : state)
    {
        for (int y = 0; y < person.rect.height; ++y)
            std::memcpy(to.GetPixelAddress(0, y), from.GetPixelAddress(0, y), size_t(person.rect.width) * 4);
        benchmark::DoNotOptimize(to.GetPixels());
    }
}
BENCHMARK(BM_MemcpyPersonRect);

void BM_PersonSpriteMix(benchmark::State& state)
{
    const SPerson person = Person();
    CBitmap target(256, 256, GB_PIXEL_32);
    int k = 0;
    for (auto _ : state)
    {
        // The x position cycles through 100 to 107, starting at 101, so that the prints do not all
        // land on the same columns.
        DrawMapMoveable(person.moveable, target, 100 + (++k & 7), 200, nullptr, false, -1);
        benchmark::DoNotOptimize(target.GetPixels());
    }
}
BENCHMARK(BM_PersonSpriteMix);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(
        {{"BM_CrowdRedraw", "BM_CrowdTerrainRedraw"}, {"BM_PersonSpriteMix", "BM_MemcpyPersonRect"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
