// Showing a window surface: Draw of a 1920 x 1080 32-bit surface into a real window (until the
// display has carried it out), against a memcpy of its pixels. Needs a display: run it under
// xvfb-run -s "-screen 0 1920x1200x24".
#include "Ratio.h"

#include "base/core/System.h"
#include "base/raster/Bitmap.h"
#include "base/raster/WinG.h"
#include "platform/Gui.h"
#include "platform/PictureWindow.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Size of the window, and of the memcpy baseline too: 1920 * 1080 = 2,073,600 pixels.
constexpr int kWidth = 1920, kHeight = 1080;

std::unique_ptr<NPlatform::CPictureWindow> g_window;
std::unique_ptr<XWGTWinG> g_surface;

void BM_MemcpyPixels(benchmark::State& state)
{
    // Both buffers are allocated and filled before the loop, so the timing covers the copy alone:
    // 2,073,600 * 4 = 8,294,400 bytes a pass.
    std::vector<uint32_t> from(kWidth * kHeight, 0x123456), to(kWidth * kHeight);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        // Makes the compiler assume that the copied pixels are read; without it the copy could be
        // dropped as having no effect.
        benchmark::ClobberMemory();
    }
}

void BM_Draw1920x1080x32(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_surface->Draw());
}

BENCHMARK(BM_MemcpyPixels);
BENCHMARK(BM_Draw1920x1080x32);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!NPlatform::StartGui(argc, argv))
    {
        std::fprintf(stderr, "no display: run under xvfb-run -s \"-screen 0 1920x1200x24\"\n");
        return 1;
    }
    {
        Grundbau::CSystemManager system;
        g_window = std::make_unique<NPlatform::CPictureWindow>("bench", 0, 0, kWidth, kHeight);
        if (!g_window->ShowAndWait())
            return 1;
        // The surface is made from the window's handle, so the window has to be created and shown
        // first.
        g_surface.reset(CaptureTheWindow32(g_window->GetHandle()));
        Grundbau::CBitmap& bitmap = *g_surface->GetBitmap();
        // Gives neighbouring pixels different values: x = 2, y = 5 becomes 0x020406 + 5 =
        // 0x02040B.
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            for (int x = 0; x < bitmap.GetWidth(); ++x)
                bitmap.SetPixel32(x, y, static_cast<uint32_t>(x * 0x010203 + y));
        CRatioReporter reporter(
            std::vector<std::pair<std::string, std::string>>{{"BM_Draw1920x1080x32", "BM_MemcpyPixels"}});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The surface goes before the window it was made from, and both go while the system object
        // and the GUI still exist. Left to the globals' destructors, they would go only after
        // main.
        g_surface.reset();
        g_window.reset();
    }
    benchmark::Shutdown();
    NPlatform::StopGui();
    return 0;
}
