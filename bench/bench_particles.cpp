// The particle system on the demo data: one logic tick of 10000 live particles drifting with the
// wind against a memcpy of the pool's bytes, and a frame's visible list of them in a 1920 x 1080
// view against the same memcpy.
#include "DemoEngineWorld.h"
#include "Ratio.h"

#include "base/core/Storable.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "engine/Engine2D.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/view/MapView.h"
#include "logic/Game.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Grundbau;
using namespace NJ7Engine;
using NJ7Logic::CMapPos;

namespace
{
// Two timed loops work on one shared demo world and one global particle pool, and a memcpy of as
// many bytes as the pool's records hold is the yardstick for both. Each loop is preceded by Scene,
// which builds the world on the first call, and then by FillPool, which resets the pool so that
// neither measurement depends on what the other left behind. main pairs the results by name.
constexpr int kCells = 100;

struct SScene : SDemoEngineWorld
{
    SScene() : SDemoEngineWorld(kCells) {}
};

SScene& Scene()
{
    static SScene scene;
    return scene;
}

// Every slot live: looping smoke with the wind, spread over the middle of the map.
void FillPool()
{
    CParticleSystem& system = *CParticleSystem::GetInstance();
    system.Reset();
    const int smoke = CParticleTypes::GetInstance()->FindByName("smoke");
    for (int i = 0; i < CParticleSystem::kParticles; ++i)
    {
        SParticle* p = system.AllocParticle();
        p->InitFromType(smoke);
        p->movement = PM_Still;
        p->EnableWind();
        p->fixedFrame = true;
        // The particles fill a block of 80 x 80 nodes from (60, 60) to (139, 139) and then start
        // over, so some nodes carry two. Particle 100 lands on (80, 61), and so does particle
        // 6500: 6500 % 80 is 20, and 6500 / 80 is 81, which wraps to 1.
        p->SetPosition(CMapPos(60 + i % 80, 60 + (i / 80) % 80), 0, 0, 0);
        // About a billion, far beyond the ticks of a run, so that the particles don't reach the
        // end of their life while being measured.
        p->total = p->remaining = 1u << 30;
        p->active = true;
    }
}

void BM_MemcpyPool(benchmark::State& state)
{
    std::vector<uint8_t> from(sizeof(SParticle) * CParticleSystem::kParticles, 1), to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MemcpyPool);

void BM_TickFullPool(benchmark::State& state)
{
    Scene();
    FillPool();
    for (auto _ : state)
        CParticleSystem::GetInstance()->Tick();
    // Read after the loop, so the report shows whether the pool was still full at the end.
    state.counters["active"] = CParticleSystem::GetInstance()->CountActive();
}
BENCHMARK(BM_TickFullPool);

void BM_VisibleListFullPool(benchmark::State& state)
{
    Scene();
    FillPool();
    CBitmap frame(1920, 1080, GB_PIXEL_32);
    CMapView view(&frame, false, nullptr);
    view.ResetMetrics();
    view.SetDisplayFlags(kViewExploredOnly, false);
    view.CenterOnNode(CMapPos(kCells, kCells));
    // One frame is drawn untimed, so that work done only for the first frame stays out of the
    // loop.
    view.DrawFrame();
    for (auto _ : state)
    {
        // The tick is inside the timed loop, so this result covers a tick plus the list built from
        // the moved particles.
        CParticleSystem::GetInstance()->Tick();
        CParticleSystem::GetInstance()->BuildVisibleList(view, frame);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
    state.counters["rows"] = CParticleSystem::GetInstance()->GetRowCount();
}
BENCHMARK(BM_VisibleListFullPool);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_TickFullPool", "BM_MemcpyPool"}, {"BM_VisibleListFullPool", "BM_MemcpyPool"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
