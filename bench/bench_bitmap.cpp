// Bitmap operations on a 1920 x 1080 32-bit frame and a mix of sprites blitted into it, printed
// as ratios to a memcpy of the same bytes in the same run.
#include "base/core/System.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Grundbau;

namespace
{
constexpr int kWidth = 1920, kHeight = 1080;

CSystemManager* g_system;
CPalette* g_palette;
std::unique_ptr<CBobManager> g_library;
// Covered sprite pixels of one pass over the mix: all kinds, plain only, shadows only, alpha only.
int64_t g_mixPixels[4];
const char* const kKinds[4] = {"mix", "plain", "shadow", "alpha"};

// Sprites of three sizes, each as an 8-bit sprite, a shadow and an alpha sprite: an ellipse
// with a ragged edge, as landscape and creature sprites are.
void MakeLibrary()
{
    std::mt19937 random(1);
    CBobEncoder encoder(0);
    for (auto [w, h] : {std::pair{16, 16}, std::pair{64, 64}, std::pair{128, 96}})
    {
        CBitmap index(w, h, GB_PIXEL_8), alpha(w, h, GB_PIXEL_8), mask(w, h, GB_PIXEL_8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
                bool in = dx * dx + dy * dy < 0.9 + (random() % 10) / 100.0;
                index.SetPixel(x, y, in ? 1 + int(random() % 255) : 0);
                alpha.SetPixel(x, y, in ? 128 + int(random() % 128) : 0);
                mask.SetPixel(x, y, in);
            }
        encoder.AddSprite(index, w / 2, h - 1, 0);
        encoder.AddShadow(mask, w / 2, h - 1);
        encoder.AddAlpha(index, alpha, w / 2, h - 1);
    }
    g_library.reset(encoder.Finish());
}

// Positions of the mix: spread over the frame, some across its edges.
struct SDraw
{
    int bob, x, y;
};
const std::vector<SDraw>& Mix()
{
    static std::vector<SDraw> mix = []
    {
        std::mt19937 random(2);
        std::vector<SDraw> m;
        for (int i = 0; i < 3000; ++i)
            m.push_back({int(random() % 9), int(random() % (kWidth + 100)) - 50, int(random() % (kHeight + 100)) - 50});
        return m;
    }();
    return mix;
}

// Draws the sprites of one kind (1 plain, 2 shadow, 3 alpha) or of all kinds (0).
void DrawMix(CBitmap& target, int kind)
{
    for (const SDraw& d : Mix())
    {
        if (kind != 0 && d.bob % 3 != kind - 1)
            continue;
        switch (d.bob % 3)
        {
        case 0:
            g_library->PrintBob(d.bob, target, d.x, d.y, g_palette);
            break;
        case 1:
            g_library->PrintBob_Shadow(d.bob, target, d.x, d.y);
            break;
        default:
            g_library->PrintBob_Alpha(d.bob, target, d.x, d.y, g_palette);
            break;
        }
    }
}

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<uint32_t> a(size_t(kWidth) * kHeight, 1), b(a.size());
    for (auto _ : state)
    {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

void BM_Clear(benchmark::State& state)
{
    CBitmap b(kWidth, kHeight, GB_PIXEL_32);
    uint32_t v = 0;
    for (auto _ : state)
    {
        b.Fill32(++v);
        benchmark::ClobberMemory();
    }
}

void BM_Blit(benchmark::State& state)
{
    CBitmap a(kWidth, kHeight, GB_PIXEL_32), b(kWidth, kHeight, GB_PIXEL_32);
    a.Fill32(5);
    for (auto _ : state)
    {
        a.Blit(b, 0, 0);
        benchmark::ClobberMemory();
    }
}

void BM_StretchTo(benchmark::State& state)
{
    CBitmap a(kWidth / 2, kHeight / 2, GB_PIXEL_32), b(kWidth, kHeight, GB_PIXEL_32);
    a.Fill32(5);
    for (auto _ : state)
    {
        a.StretchTo(b);
        benchmark::ClobberMemory();
    }
}

void BM_ShrinkToHalf(benchmark::State& state)
{
    CBitmap a(kWidth, kHeight, GB_PIXEL_32), b(kWidth / 2, kHeight / 2, GB_PIXEL_32);
    a.Fill32(5);
    for (auto _ : state)
    {
        a.ShrinkToHalf(b);
        benchmark::ClobberMemory();
    }
}

// The baseline of the mix: a memcpy of as many 32-bit pixels as the mix covers.
void BM_MemcpyMixPixels(benchmark::State& state)
{
    std::vector<uint32_t> a(size_t(g_mixPixels[0]), 1), b(a.size());
    for (auto _ : state)
    {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * g_mixPixels[0]);
}

void BM_SpriteMix(benchmark::State& state)
{
    CBitmap target(kWidth, kHeight, GB_PIXEL_32);
    target.Fill32(0x406080);
    const int kind = int(state.range(0));
    state.SetLabel(kKinds[kind]);
    for (auto _ : state)
    {
        DrawMix(target, kind);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * g_mixPixels[kind]);
}

BENCHMARK(BM_MemcpyFrame);
BENCHMARK(BM_Clear);
BENCHMARK(BM_Blit);
BENCHMARK(BM_StretchTo);
BENCHMARK(BM_ShrinkToHalf);
BENCHMARK(BM_MemcpyMixPixels);
BENCHMARK(BM_SpriteMix)->DenseRange(0, 3);

// Prints each run's time per iteration as a ratio to its baseline.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const std::string name = run.benchmark_name();
            double t = run.GetAdjustedRealTime();
            if (name == "BM_MemcpyFrame" || name == "BM_MemcpyMixPixels")
            {
                m_baselines[name] = t;
                continue;
            }
            if (name.rfind("BM_SpriteMix/", 0) == 0)
            {
                // Time per pixel against a memcpy's time per pixel.
                const int kind = std::stoi(name.substr(13));
                const char* base = "BM_MemcpyMixPixels";
                if (m_baselines.count(base))
                    std::printf("  ratio %s (%s) per pixel / %s per pixel = %.2f\n", name.c_str(), kKinds[kind], base,
                                (t / double(g_mixPixels[kind])) / (m_baselines[base] / double(g_mixPixels[0])));
                continue;
            }
            if (m_baselines.count("BM_MemcpyFrame"))
                std::printf("  ratio %s / BM_MemcpyFrame = %.2f\n", name.c_str(), t / m_baselines["BM_MemcpyFrame"]);
        }
    }

private:
    std::map<std::string, double> m_baselines;
};

// Counts the pixels of the mix (of one kind, or all for 0) that land inside the frame.
int64_t CountMixPixels(int kind)
{
    CBitmap probe(kWidth, kHeight, GB_PIXEL_32);
    int64_t total = 0;
    for (const SDraw& d : Mix())
    {
        if (kind != 0 && d.bob % 3 != kind - 1)
            continue;
        CRect r;
        g_library->GetBobRect(d.bob, r);
        r.Offset(d.x, d.y);
        probe.FillRect32(r, 0xFFFFFF);
        if (d.bob % 3 == 1)
            g_library->PrintBob_Shadow(d.bob, probe, d.x, d.y);
        else
            g_library->PrintBob_Silhouette(d.bob, probe, d.x, d.y, CColor(0, 0, 0), 0);
        for (int y = std::max(0, r.y); y < std::min(kHeight, r.y + r.height); ++y)
            for (int x = std::max(0, r.x); x < std::min(kWidth, r.x + r.width); ++x)
                total += probe.GetPixel32(x, y) != 0xFFFFFF;
    }
    return total;
}
} // namespace

int main(int argc, char** argv)
{
    g_system = new CSystemManager;
    g_palette = new CPalette;
    for (int i = 0; i < 256; ++i)
        (*g_palette)[i] = CColor(i, 255 - i, i / 2);
    MakeLibrary();
    for (int kind = 0; kind < 4; ++kind)
        g_mixPixels[kind] = CountMixPixels(kind);
    std::printf("sprite mix: %zu sprites, %lld pixels per pass\n", Mix().size(),
                static_cast<long long>(g_mixPixels[0]));
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_library.reset();
    delete g_palette;
    delete g_system;
    return 0;
}
