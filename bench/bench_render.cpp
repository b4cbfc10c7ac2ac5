// The terrain rasteriser over a full 1920 x 1080 32-bit frame against filling the frame with
// memset (with overlays over some triangles, drawn as triangles of their own or composited with
// the ground in one pass), a one-strip scroll of the ground's ring buffer against redrawing it
// whole, and the ring unrolled into the frame against a memcpy of the frame and against the full
// redraw.
#include "Ratio.h"

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "engine/render/TriangleRasterizer.h"
#include "engine/view/ScrollRing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Grundbau;
using namespace NJ7Engine;

namespace
{
constexpr int kWidth = 1920, kHeight = 1080;

struct SGraphics
{
    CPalette palette;
    CPixelFormat16 format16;
    CPixelFormat32 format32;
    std::vector<uint8_t> texture, alpha;

    SGraphics() : texture(256 * 256), alpha(256 * 256)
    {
        format16.SetMasks(0xF800, 0x07E0, 0x001F);
        format32.SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
        GB_SetGraphicsDefaults(&palette, &format16, &format32);
        std::mt19937 random(1);
        for (int i = 0; i < 256; ++i)
            palette[i].Set(int(random() & 255), int(random() & 255), int(random() & 255));
        for (size_t i = 0; i < texture.size(); ++i)
        {
            texture[i] = uint8_t(random());
            alpha[i] = uint8_t(i * 7);
        }
    }
};

SGraphics& Graphics()
{
    static SGraphics graphics;
    return graphics;
}

// Flat terrain of the map projection: nodes 34 pixels apart, rows 19 apart, odd rows shifted by
// 17; two triangles per node between each row and the next. Draws the triangles meeting a piece
// whose top-left shows map pixel (mapX, mapY).
class CTerrainDrawer : public IMapRectDrawer
{
public:
    // With overlays, every fourth triangle gets a masked overlay over it: drawn as a triangle of
    // its own, or as a second layer composited with the ground in one pass.
    explicit CTerrainDrawer(bool overlays, bool layered = false) : m_overlays(overlays), m_layered(layered) {}

    void DrawMapRect(CBitmap& piece, int mapX, int mapY, bool outsideMap) override
    {
        if (outsideMap)
        {
            piece.Fill32(0);
            return;
        }
        SGraphics& g = Graphics();
        CTriangleRasterizer r;
        r.target = &piece;
        r.texture = g.texture.data();
        r.alphaTexture = g.alpha.data();
        r.palette = &g.palette;
        const int row0 = mapY / 19 - 1, row1 = (mapY + piece.GetHeight()) / 19 + 1;
        const int col0 = mapX / 34 - 1, col1 = (mapX + piece.GetWidth()) / 34 + 1;
        auto node = [&](int i, int j)
        {
            SRasterVertex v;
            v.x = 17 + 34 * i + ((j & 1) ? 17 : 0) - mapX;
            v.y = 19 * j - mapY;
            v.u = (34 * (i & 3)) + 17 * (j & 1);
            v.v = 19 * (j & 7);
            v.shade = 96 + ((i * 7 + j * 13) & 63);
            v.red = v.green = v.blue = 128;
            return v;
        };
        for (int j = row0; j < row1; ++j)
            for (int i = col0; i < col1; ++i)
            {
                const int shift = (j & 1) ? 1 : 0;
                SRasterVertex tri[2][3] = {{node(i, j), node(i + 1, j), node(i + shift, j + 1)},
                                           {shift ? node(i, j) : node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)}};
                for (auto& t : tri)
                {
                    std::memcpy(r.vertices, t, sizeof(r.vertices));
                    const bool overlay = m_overlays && ((i + j) & 3) == 0;
                    if (overlay && m_layered)
                    {
                        SRasterLayer layers[2];
                        for (int l = 0; l < 2; ++l)
                        {
                            layers[l].kind = l == 0 ? CTriangleRasterizer::RK_Plain : CTriangleRasterizer::RK_Masked;
                            layers[l].texture = g.texture.data();
                            layers[l].alphaTexture = g.alpha.data();
                            layers[l].palette = &g.palette;
                            for (int k = 0; k < 3; ++k)
                            {
                                layers[l].u[k] = t[k].u;
                                layers[l].v[k] = t[k].v;
                            }
                        }
                        r.DrawLayers(layers, 2);
                        continue;
                    }
                    r.DrawTriangle();
                    if (overlay)
                        r.DrawMaskedTriangle();
                }
            }
    }

private:
    bool m_overlays, m_layered;
};

void BM_MemsetFrame(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    for (auto _ : state)
    {
        std::memset(frame.GetPixels(), int(state.iterations() & 255), size_t(kWidth) * kHeight * 4);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMillisecond);

void BM_RasteriseFrame(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    CTerrainDrawer drawer(false);
    for (auto _ : state)
    {
        drawer.DrawMapRect(frame, 1000, 1000, false);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_RasteriseFrame)->Unit(benchmark::kMillisecond);

void BM_RasteriseFrameWithOverlays(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    CTerrainDrawer drawer(true);
    for (auto _ : state)
    {
        drawer.DrawMapRect(frame, 1000, 1000, false);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_RasteriseFrameWithOverlays)->Unit(benchmark::kMillisecond);

void BM_RasteriseFrameWithLayeredOverlays(benchmark::State& state)
{
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    CTerrainDrawer drawer(true, true);
    for (auto _ : state)
    {
        drawer.DrawMapRect(frame, 1000, 1000, false);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_RasteriseFrameWithLayeredOverlays)->Unit(benchmark::kMillisecond);

// A ring of the frame's size over a map of 500 x 500 nodes, drawn whole at map pixel (1000, 1000).
std::unique_ptr<CScrollRing> DrawnRing(CTerrainDrawer& drawer)
{
    auto ring = std::make_unique<CScrollRing>(kWidth, kHeight, GB_PIXEL_32);
    ring->SetMapSize(34 * 500, 19 * 500);
    ring->RedrawAll(1000, 1000, drawer);
    return ring;
}

void BM_FullRedraw(benchmark::State& state)
{
    CTerrainDrawer drawer(false);
    auto ring = DrawnRing(drawer);
    for (auto _ : state)
        ring->RedrawAll(1000, 1000, drawer);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// Back and forth by 10 pixels: each scroll draws one 10 x 1080 strip.
void BM_ScrollOneStrip(benchmark::State& state)
{
    CTerrainDrawer drawer(false);
    auto ring = DrawnRing(drawer);
    int step = 0;
    for (auto _ : state)
        ring->ScrollTo(1000 + ((++step & 1) ? 10 : 0), 1000, drawer);
}
BENCHMARK(BM_ScrollOneStrip)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrame(benchmark::State& state)
{
    CBitmap from(kWidth, kHeight, GB_PIXEL_32), frame(kWidth, kHeight, GB_PIXEL_32);
    from.Fill32(0x123456);
    for (auto _ : state)
    {
        std::memcpy(frame.GetPixels(), from.GetPixels(), size_t(kWidth) * kHeight * 4);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

// The ring unrolled into a frame, scrolled by the argument's pixels in x and y (0: the two block
// copies of an unscrolled ring), as every frame of the map view begins.
void BM_CopyRing(benchmark::State& state)
{
    CTerrainDrawer drawer(false);
    auto ring = DrawnRing(drawer);
    const int step = int(state.range(0));
    ring->ScrollTo(1000 + step, 1000 + step, drawer);
    CBitmap frame(kWidth, kHeight, GB_PIXEL_32);
    for (auto _ : state)
    {
        ring->CopyTo(frame);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_CopyRing)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    Graphics();
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_RasteriseFrame", "BM_MemsetFrame"},
                             {"BM_RasteriseFrameWithOverlays", "BM_MemsetFrame"},
                             {"BM_RasteriseFrameWithLayeredOverlays", "BM_MemsetFrame"},
                             {"BM_ScrollOneStrip", "BM_FullRedraw"},
                             {"BM_CopyRing/0", "BM_MemcpyFrame"},
                             {"BM_CopyRing/10", "BM_MemcpyFrame"},
                             {"BM_CopyRing/10", "BM_FullRedraw"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
