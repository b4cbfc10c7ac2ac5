// The map renderer over a 250 x 250 map with every pattern, transition and overlay in use: a
// full redraw of a 1920 x 1080 32-bit view against filling the frame with memset, a one-strip
// scroll against the full redraw and against the copy of the ring into the frame that every frame
// makes (the least a scroll can cost), and whole-map pictures at 25 % and 100 % with their time and
// the peak memory they add.
#include "MapFixture.h"
#include "Ratio.h"

#include "base/raster/Bitmap.h"
#include "engine/render/Mapshot.h"
#include "engine/view/MapView.h"
#include "engine/view/ScrollRing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Grundbau;
using namespace NJ7Engine;
using namespace RenderTest;

namespace
{
constexpr int kWidth = 1920, kHeight = 1080, kCells = 250;

struct SScene
{
    CPixelFormat16 format16;
    CPixelFormat32 format32;
    CPalette palette;
    CFixtureGraphics graphics;
    std::unique_ptr<CFixtureMap> map;

    SScene()
    {
        format16.SetMasks(0xF800, 0x07E0, 0x001F);
        format32.SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
        GB_SetGraphicsDefaults(&palette, &format16, &format32);
        map = std::make_unique<CFixtureMap>(kCells, kCells);
        // Roads and house grounds all over, so that every overlay variant is drawn.
        for (int y = 4; y < 2 * kCells - 4; ++y)
            for (int x = 4; x < 2 * kCells - 4; ++x)
            {
                if (y % 11 == 0 || x % 17 == 0)
                    map->Node(x, y).flags = (x + y) % 2 ? 0x04 : 0x08;
                else if (y % 23 < 3 && x % 29 < 4)
                    map->Node(x, y).flags = (x + y) % 2 ? 0x10 : 0x20;
            }
    }
};

SScene& Scene()
{
    static SScene scene;
    return scene;
}

std::unique_ptr<CMapView> MakeView(CBitmap& target)
{
    SScene& s = Scene();
    auto view = std::make_unique<CMapView>(&target, false, nullptr);
    view->SetSources(&s.map->display, &s.graphics.graphics);
    view->SetDisplayFlags(kViewExploredOnly, false);
    view->SetScrollPosition(3000, 2000);
    return view;
}

void BM_MemsetFrame(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    int value = 0;
    for (auto _ : state)
    {
        for (int y = 0; y < kHeight; ++y)
            std::memset(frame.GetPixelAddress(0, y), ++value & 255, size_t(kWidth) * 4);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    auto view = MakeView(frame);
    for (auto _ : state)
    {
        view->MarkDirty();
        view->DrawFrame();
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// What every frame of a scroll costs at least: the ring, scrolled so that it wraps, copied whole
// into the frame that the object passes then draw over.
void BM_CopyRing(benchmark::State& state)
{
    struct SBlankDrawer : IMapRectDrawer
    {
        void DrawMapRect(CBitmap& piece, int, int, bool) override { piece.Clear(0); }
    } drawer;
    CScrollRing ring(kWidth, kHeight, GB_PIXEL_32);
    ring.SetMapSize(1 << 20, 1 << 20);
    ring.RedrawAll(3000, 2000, drawer);
    ring.ScrollTo(3010, 2000, drawer);
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    for (auto _ : state)
    {
        ring.CopyTo(frame);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_CopyRing)->Unit(benchmark::kMillisecond);

void BM_ScrollOneStrip(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    auto view = MakeView(frame);
    view->DrawFrame();
    int step = 0;
    for (auto _ : state)
    {
        // Ten pixels right, then back: one uncovered strip per frame.
        view->SetScrollPosition(3000 + ((++step & 1) ? 10 : 0), 2000);
        view->DrawFrame();
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_ScrollOneStrip)->Unit(benchmark::kMillisecond);

// A field of the process status in kB (the resident set, its high-water mark).
long ReadKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Hands freed memory back first, so that the peak counts what the picture itself needs.
void ResetPeak()
{
    ::malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void BM_Mapshot(benchmark::State& state)
{
    SScene& s = Scene();
    const int percent = int(state.range(0));
    const std::string path = "/tmp/bench-mapshot-" + std::to_string(::getpid()) + ".bmp";
    long added = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long before = ReadKilobytes("VmRSS:");
        if (!RenderMapshot(path.c_str(), percent, s.map->display, s.graphics.graphics))
            state.SkipWithError("the mapshot failed");
        added = std::max(added, ReadKilobytes("VmHWM:") - before);
    }
    std::remove(path.c_str());
    state.counters["peak_added_kB"] = double(added);
}
BENCHMARK(BM_Mapshot)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_FullRedraw", "BM_MemsetFrame"},
                             {"BM_CopyRing", "BM_MemsetFrame"},
                             {"BM_CopyRing", "BM_FullRedraw"},
                             {"BM_ScrollOneStrip", "BM_FullRedraw"},
                             {"BM_ScrollOneStrip", "BM_CopyRing"},
                             {"BM_Mapshot/25/iterations:2", "BM_FullRedraw"},
                             {"BM_Mapshot/100/iterations:2", "BM_FullRedraw"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
