#include "GoldenFiles.h"
#include "RasterFixture.h"
#include "TestSupport.h"

#include "base/raster/PictureWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace Grundbau;
using namespace NJ7Engine;
using namespace RenderTest;

namespace
{
SRasterVertex RandomVertex(std::mt19937& random, int minX, int maxX, int minY, int maxY)
{
    auto in = [&](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    SRasterVertex v;
    v.x = in(minX, maxX);
    v.y = in(minY, maxY);
    v.u = in(0, 255);
    v.v = in(0, 255);
    v.shade = in(0, 255);
    v.red = in(0, 255);
    v.green = in(0, 255);
    v.blue = in(0, 255);
    return v;
}

struct SRange
{
    const char* name;
    int width, height;
    int minX, maxX, minY, maxY;
};

// Sizes of target and vertex ranges: small triangles inside, triangles crossing every edge,
// coordinates far beyond 32767 whose 16.16 edges leave 32 bits, tops far above the target (more
// lines skipped than the span table holds), and a target taller than the span table.
const SRange kRanges[] = {
    {"inside", 40, 30, 0, 39, 0, 29},
    {"crossing edges", 48, 36, -40, 90, -30, 70},
    {"wide coordinates", 64, 24, -200000, 200000, -40, 60},
    {"far above and below", 32, 40, -20, 50, -9000, 9000},
    {"taller than the span table", 6, 3000, -4, 10, -500, 3500},
};
} // namespace

class TriangleRasterizerTest : public CRasterFixture
{
protected:
    // Lets the fast path run again when a test that turns it off ends, also by a failed assertion.
    struct SAllowVectorAtEnd
    {
        ~SAllowVectorAtEnd() { CTriangleRasterizer::AllowVectorSpans(true); }
    };
    // The same drawing on the fast path into one target and on the plain path into the other.
    template <typename TDraw>
    void DrawOnBothPaths(CBitmap& fast, CBitmap& plain, const SRasterVertex (&vertices)[3], TDraw draw)
    {
        for (bool vector : {true, false})
        {
            CTriangleRasterizer r;
            CTriangleRasterizer::AllowVectorSpans(vector);
            Prepare(r, vector ? fast : plain);
            std::copy(vertices, vertices + 3, r.vertices);
            draw(r);
        }
        CTriangleRasterizer::AllowVectorSpans(true);
    }

    // A layer of a kind over the fixture's textures and palette.
    void UseTextures(SRasterLayer& layer, int kind) const
    {
        layer.kind = kind;
        layer.texture = m_texture.data();
        layer.alphaTexture = m_alpha.data();
        layer.palette = &m_palette;
    }

    // The layers drawn on the fast path into a target of random pixels and on the plain path into
    // another; the first pixel where they differ, or none.
    std::string FirstPathDifference(int w, int h, int type, uint32_t seed, const SRasterVertex (&vertices)[3],
                                    const SRasterLayer* layers, int count)
    {
        CBitmap fast(w, h, type), plain(w, h, type);
        FillRandom(fast, seed);
        FillRandom(plain, seed);
        DrawOnBothPaths(fast, plain, vertices, [&](CTriangleRasterizer& r) { r.DrawLayers(layers, count); });
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Pixel(fast, x, y) != Pixel(plain, x, y))
                    return std::to_string(x) + ", " + std::to_string(y);
        return "";
    }

    // The layers composited in one pass into a target of random pixels, and each drawn as a triangle
    // of its own on the plain path into another; the first pixel where they differ, or none.
    std::string FirstLayerDifference(int w, int h, int type, uint32_t seed, const SRasterVertex (&vertices)[3],
                                     const SRasterLayer* layers, int count)
    {
        CBitmap layered(w, h, type), separate(w, h, type);
        FillRandom(layered, seed);
        FillRandom(separate, seed);
        CTriangleRasterizer r;
        Prepare(r, layered);
        std::copy(vertices, vertices + 3, r.vertices);
        r.DrawLayers(layers, count);
        DrawOneByOne(separate, vertices, layers, count);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Pixel(layered, x, y) != Pixel(separate, x, y))
                    return std::to_string(x) + ", " + std::to_string(y);
        return "";
    }

    // A layer of each kind of a mix over the fixture's textures, with random texels at the corners.
    void MixLayers(const std::vector<int>& mix, std::mt19937& random, SRasterLayer* layers) const
    {
        for (size_t l = 0; l < mix.size(); ++l)
        {
            layers[l].kind = mix[l];
            layers[l].texture = m_texture.data();
            layers[l].alphaTexture = m_alpha.data();
            layers[l].palette = &m_palette;
            for (int slot = 0; slot < 3; ++slot)
            {
                layers[l].u[slot] = int(random() % 512) - 128;
                layers[l].v[slot] = int(random() % 512) - 128;
            }
        }
    }

    void DrawOneByOne(CBitmap& target, const SRasterVertex (&vertices)[3], const SRasterLayer* layers, int count)
    {
        CTriangleRasterizer::AllowVectorSpans(false);
        for (int l = 0; l < count; ++l)
        {
            CTriangleRasterizer one;
            Prepare(one, target);
            std::copy(vertices, vertices + 3, one.vertices);
            one.texture = layers[l].texture;
            one.alphaTexture = layers[l].alphaTexture;
            one.palette = layers[l].palette;
            for (int slot = 0; slot < 3; ++slot)
            {
                one.vertices[slot].u = layers[l].u[slot];
                one.vertices[slot].v = layers[l].v[slot];
            }
            Draw(one, layers[l].kind);
        }
        CTriangleRasterizer::AllowVectorSpans(true);
    }
};

// Every pixel of random triangles of every kind and both depths, against the per-pixel rule, with
// and without the spans filled several pixels at a time.
TEST_F(TriangleRasterizerTest, MatchesThePerPixelRuleEverywhere)
{
    SAllowVectorAtEnd restore;
    std::mt19937 random(77);
    for (bool vector : {true, false})
        for (const SRange& range : kRanges)
            for (int type : {GB_PIXEL_16, GB_PIXEL_32})
                for (int kind = OK_Plain; kind <= OK_Masked; ++kind)
                    for (int trial = 0; trial < (range.height > 1000 ? 3 : 25); ++trial)
                    {
                        CBitmap target(range.width, range.height, type);
                        FillRandom(target, uint32_t(random()));
                        auto before = Copy(target);
                        CTriangleRasterizer r;
                        CTriangleRasterizer::AllowVectorSpans(vector);
                        Prepare(r, target);
                        for (SRasterVertex& v : r.vertices)
                            v = RandomVertex(random, range.minX, range.maxX, range.minY, range.maxY);
                        Draw(r, kind);
                        ExpectOracle(r.vertices, kind, *before, target, range.name);
                        if (HasFailure())
                            return;
                    }
}

// Triangles at each edge and corner of the clip box, and the shapes with ties.
TEST_F(TriangleRasterizerTest, ClipsAtEveryEdge)
{
    struct SCase
    {
        const char* name;
        int x[3], y[3];
        int pixels; // -1: only the rule is checked
    };
    const SCase cases[] = {
        {"flat top, 36 pixels", {0, 8, 0}, {0, 0, 8}, 36},
        {"flat bottom", {5, 0, 10}, {0, 10, 10}, -1},
        {"zero height", {0, 30, 12}, {7, 7, 7}, 0},
        {"zero width", {4, 4, 4}, {0, 5, 20}, 0},
        {"wholly left", {-30, -5, -20}, {2, 9, 20}, 0},
        {"wholly right", {33, 50, 40}, {2, 9, 20}, 0},
        {"wholly above", {2, 20, 9}, {-30, -10, -1}, 0},
        {"wholly below", {2, 20, 9}, {24, 30, 60}, 0},
        {"across the left edge", {-10, 12, 5}, {3, 8, 20}, -1},
        {"across the right edge", {20, 45, 25}, {2, 9, 20}, -1},
        {"across the top", {3, 28, 14}, {-15, -15, 12}, -1},
        {"across the bottom", {3, 28, 14}, {10, 10, 40}, -1},
        {"over the top-left corner", {-20, 15, -5}, {-20, 2, 14}, -1},
        {"over the bottom-right corner", {20, 50, 30}, {15, 20, 50}, -1},
        {"covering the whole target", {-100, 200, -100}, {-100, -100, 200}, 32 * 24},
        {"middle above the target", {0, 31, 10}, {-40, -5, 23}, -1},
        {"equal y of vertices 0 and 2", {16, 2, 30}, {4, 20, 4}, -1},
    };
    for (const SCase& c : cases)
        for (int type : {GB_PIXEL_16, GB_PIXEL_32})
        {
            CBitmap target(32, 24, type);
            FillRandom(target, 5);
            auto before = Copy(target);
            CTriangleRasterizer r;
            Prepare(r, target);
            for (int i = 0; i < 3; ++i)
            {
                r.vertices[i].x = c.x[i];
                r.vertices[i].y = c.y[i];
                r.vertices[i].u = 20 * i + 5;
                r.vertices[i].v = 200 - 30 * i;
                r.vertices[i].shade = 128;
            }
            r.DrawTriangle();
            ExpectOracle(r.vertices, OK_Plain, *before, target, c.name);
            if (c.pixels >= 0)
            {
                int changed = 0;
                int64_t values[6];
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 32; ++x)
                        changed += Covers(r.vertices, 32, 24, x, y, values) ? 1 : 0;
                EXPECT_EQ(changed, c.pixels) << c.name;
            }
        }
}

// Neutral shades give the palette's colours; shade 255 doubles a channel of 100 to 199 and
// saturates one of 200; a neutral tint gives the plain pixels.
TEST_F(TriangleRasterizerTest, ShadesAndTints)
{
    auto drawFlat = [&](CBitmap& target, int shade, int tint, int kind)
    {
        CTriangleRasterizer r;
        Prepare(r, target);
        const int xs[3] = {-10, 100, -10}, ys[3] = {-10, -10, 100};
        for (int i = 0; i < 3; ++i)
        {
            r.vertices[i] = SRasterVertex{xs[i], ys[i], 3, 0, shade, tint, tint, tint};
        }
        Draw(r, kind);
    };
    m_texture.assign(m_texture.size(), 1); // red 100, green 200, blue 0
    CBitmap neutral(8, 8, GB_PIXEL_32), bright(8, 8, GB_PIXEL_32), tinted(8, 8, GB_PIXEL_32);
    drawFlat(neutral, 128, 0, OK_Plain);
    EXPECT_EQ(neutral.GetPixel32(3, 3), m_palette[1].GetValue() & 0xFFFFFF);
    drawFlat(bright, 255, 0, OK_Plain);
    EXPECT_EQ(bright.GetPixel32(3, 3), 0xC7FF00u);
    for (int type : {GB_PIXEL_16, GB_PIXEL_32})
    {
        CBitmap plain(40, 40, type), tint(40, 40, type);
        for (int shade : {0, 37, 128, 200, 255})
        {
            drawFlat(plain, shade, 0, OK_Plain);
            drawFlat(tint, shade, 128, OK_Tinted);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(Pixel(tint, x, y), Pixel(plain, x, y)) << "shade " << shade;
        }
    }
}

// The overlay blend with a channel in the top byte of a 32-bit pixel: its products with the
// alpha leave 32 bits and must still give the rule's pixels.
TEST_F(TriangleRasterizerTest, MaskedBlendOfTheTopByte)
{
    UseFormats(0xF800, 0x07E0, 0x001F, 0xFF000000, 0x00FF0000, 0x0000FF00);
    std::mt19937 random(9);
    for (int trial = 0; trial < 30; ++trial)
    {
        CBitmap target(40, 30, GB_PIXEL_32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                target.SetPixel32(x, y, uint32_t(random()));
        auto before = Copy(target);
        CTriangleRasterizer r;
        Prepare(r, target);
        for (SRasterVertex& v : r.vertices)
            v = RandomVertex(random, -10, 50, -10, 40);
        r.DrawMaskedTriangle();
        ExpectOracle(r.vertices, OK_Masked, *before, target, "top byte");
    }
}

// Depths other than 16 and 32 bits, and a missing texture, draw nothing.
TEST_F(TriangleRasterizerTest, DrawsNothingWithoutTargetDepthOrTexture)
{
    CBitmap indexed(16, 16, GB_PIXEL_8);
    indexed.Clear(7);
    CTriangleRasterizer r;
    Prepare(r, indexed);
    r.vertices[1].x = 15;
    r.vertices[2].y = 15;
    r.DrawTriangle();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(indexed.GetPixel8(x, y), 7);
    CBitmap target(16, 16, GB_PIXEL_32);
    target.Fill32(0x123456);
    Prepare(r, target);
    r.texture = nullptr;
    r.DrawTriangle();
    r.texture = m_texture.data();
    r.alphaTexture = nullptr;
    r.DrawMaskedTriangle();
    r.DrawTransitionTriangle();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(target.GetPixel32(x, y), 0x123456u);
}

// A small scene of every kind of triangle, as a picture a person can open, in both depths. Set
// UPDATE_GOLDEN=1 to write the pictures anew after a deliberate change of the rule.
TEST_F(TriangleRasterizerTest, GoldenScene)
{
    // A smooth ramp, so that shading and blends are easy to see.
    for (int i = 0; i < 256; ++i)
        m_palette[i].Set(i, 40 + i * 3 / 4, 255 - i);
    for (int type : {GB_PIXEL_16, GB_PIXEL_32})
    {
        CBitmap target(96, 64, type);
        target.ClearRGB(CColor(40, 60, 90));
        std::mt19937 random(2024);
        for (int i = 0; i < 24; ++i)
        {
            CTriangleRasterizer r;
            Prepare(r, target);
            for (SRasterVertex& v : r.vertices)
                v = RandomVertex(random, -20, 115, -15, 80);
            Draw(r, i % 4);
        }
        const std::vector<uint8_t> bmp = GB_Picture_EncodeBMP24(target);
        const std::string name = type == GB_PIXEL_16 ? "triangles16.bmp" : "triangles32.bmp";
        const std::string path = GoldenPath(name.c_str());
        if (std::getenv("UPDATE_GOLDEN"))
        {
            ASSERT_TRUE(GB_Picture_WriteBMP24(path.c_str(), target));
        }
        const std::string golden = ReadAll(path);
        ASSERT_FALSE(golden.empty()) << path;
        EXPECT_TRUE(golden == std::string(bmp.begin(), bmp.end())) << name << " differs from the golden picture";

        // ImageMagick reads the golden picture with the pixels drawn.
        const std::string convert = TestSupport::ImageMagick();
        if (convert.empty())
            continue;
        const std::string rgb = TestSupport::Decoded(convert, path);
        ASSERT_EQ(rgb.size(), size_t(96 * 64 * 3));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x)
            {
                // The BMP stores rows bottom-up as blue, green, red.
                const uint8_t* b =
                    reinterpret_cast<const uint8_t*>(bmp.data()) + 54 + size_t(63 - y) * 288 + size_t(x) * 3;
                const uint8_t* m = reinterpret_cast<const uint8_t*>(rgb.data()) + (size_t(y) * 96 + size_t(x)) * 3;
                ASSERT_TRUE(m[0] == b[2] && m[1] == b[1] && m[2] == b[0]) << name << " at " << x << ", " << y;
            }
    }
}

// The terrain's triangles share their edges: drawn one by one, they cover every pixel of a
// target lying inside the mesh exactly once, with no cracks and no pixel drawn twice.
TEST_F(TriangleRasterizerTest, NeighbouringTrianglesMeetWithoutGapsOrOverlaps)
{
    m_texture.assign(m_texture.size(), 0); // white
    const int w = 120, h = 90;
    std::mt19937 random(31);
    // Nodes 34 apart, rows 19 apart, odd rows shifted by 17, each lifted a little at random as
    // heights do; the mesh reaches beyond the target on every side.
    const int columns = 7, rows = 8;
    std::vector<SRasterVertex> nodes(size_t(columns * rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            SRasterVertex& v = nodes[size_t(j * columns + i)];
            v.x = -40 + 34 * i + ((j & 1) ? 17 : 0) + int(random() % 9) - 4;
            v.y = -30 + 19 * j + int(random() % 15) - 7;
            v.shade = 128;
        }
    auto node = [&](int i, int j) { return nodes[size_t(j * columns + i)]; };
    std::vector<int> counts(size_t(w * h), 0);
    CBitmap target(w, h, GB_PIXEL_32);
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i)
        {
            const int shift = (j & 1) ? 1 : 0;
            const SRasterVertex triangles[2][3] = {
                {node(i, j), node(i + 1, j), node(i + shift, j + 1)},
                {shift ? node(i, j) : node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)}};
            for (const auto& triangle : triangles)
            {
                target.Fill32(0);
                CTriangleRasterizer r;
                Prepare(r, target);
                std::copy(triangle, triangle + 3, r.vertices);
                r.DrawTriangle();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        counts[size_t(y * w + x)] += target.GetPixel32(x, y) != 0 ? 1 : 0;
            }
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(counts[size_t(y * w + x)], 1) << "pixel " << x << ", " << y;
}

// The fast path against the plain path, pixel for pixel: random triangles of every kind over
// random pixels in targets of odd sizes, in the usual layouts of both depths and in others, with
// spans of every length ending inside the target and at its right edge.
TEST_F(TriangleRasterizerTest, FastPathMatchesThePlainPath)
{
    SAllowVectorAtEnd restore;
    struct SFormat
    {
        uint16_t r16, g16, b16;
        uint32_t r32, g32, b32;
    };
    const SFormat formats[] = {{0xF800, 0x07E0, 0x001F, 0xFF0000, 0x00FF00, 0x0000FF},
                               {0x7C00, 0x03E0, 0x001F, 0x0000FF, 0x00FF00, 0xFF0000},
                               {0x001F, 0x07E0, 0xF800, 0xFF000000, 0x00FF0000, 0x0000FF00}};
    const int sizes[][2] = {{1, 1}, {7, 5}, {9, 13}, {33, 17}, {61, 3}, {127, 45}};
    std::mt19937 random(4242);
    for (const SFormat& f : formats)
    {
        UseFormats(f.r16, f.g16, f.b16, f.r32, f.g32, f.b32);
        for (const auto& size : sizes)
            for (int type : {GB_PIXEL_16, GB_PIXEL_32})
                for (int trial = 0; trial < 40; ++trial)
                {
                    const int w = size[0], h = size[1], kind = trial % 4;
                    SRasterVertex vertices[3];
                    for (SRasterVertex& v : vertices)
                        v = RandomVertex(random, -w / 2, w + w / 2, -h / 2, h + h / 2);
                    CBitmap fast(w, h, type), plain(w, h, type);
                    FillRandom(fast, uint32_t(trial));
                    FillRandom(plain, uint32_t(trial));
                    DrawOnBothPaths(fast, plain, vertices, [&](CTriangleRasterizer& r) { Draw(r, kind); });
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            ASSERT_EQ(Pixel(fast, x, y), Pixel(plain, x, y))
                                << w << " x " << h << " kind " << kind << " at " << x << ", " << y;
                }
    }
}

// Layers composited in one pass give the pixels of drawing each layer as a triangle of its own on
// the plain path: random kinds, textures, palettes and texels per layer (up to more layers than
// one pass takes, a layer without its texture left out), over random pixels in targets of odd
// sizes, in the usual layouts of both depths and in others.
TEST_F(TriangleRasterizerTest, LayersMatchTrianglesDrawnOneByOne)
{
    SAllowVectorAtEnd restore;
    std::mt19937 random(909);
    std::vector<uint8_t> texture2(256 * 256), alpha2(256 * 256);
    for (size_t i = 0; i < texture2.size(); ++i)
    {
        texture2[i] = uint8_t(random());
        alpha2[i] = uint8_t(i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : random());
    }
    CPalette palette2;
    for (int i = 0; i < 256; ++i)
        palette2[i].Set(int(random() & 255), int(random() & 255), int(random() & 255));
    const uint32_t formats[][6] = {{0xF800, 0x07E0, 0x001F, 0xFF0000, 0x00FF00, 0x0000FF},
                                   {0x7C00, 0x03E0, 0x001F, 0x0000FF, 0x00FF00, 0xFF0000}};
    const int sizes[][2] = {{1, 1}, {8, 8}, {13, 7}, {37, 29}, {70, 9}};
    for (const auto& f : formats)
    {
        UseFormats(uint16_t(f[0]), uint16_t(f[1]), uint16_t(f[2]), f[3], f[4], f[5]);
        for (const auto& size : sizes)
            for (int type : {GB_PIXEL_16, GB_PIXEL_32})
                for (int trial = 0; trial < 60; ++trial)
                {
                    const int w = size[0], h = size[1];
                    SRasterVertex vertices[3];
                    for (SRasterVertex& v : vertices)
                        v = RandomVertex(random, -w / 2, w + w / 2, -h / 2, h + h / 2);
                    const int count = 2 + trial % 3;
                    SRasterLayer layers[4];
                    for (int l = 0; l < count; ++l)
                    {
                        SRasterLayer& layer = layers[l];
                        layer.kind = int(random() % 4);
                        const bool second = random() & 1;
                        layer.texture = second ? texture2.data() : m_texture.data();
                        layer.alphaTexture = second ? m_alpha.data() : alpha2.data();
                        layer.palette = second ? &palette2 : &m_palette;
                        for (int slot = 0; slot < 3; ++slot)
                        {
                            layer.u[slot] = int(random() % 300) - 20;
                            layer.v[slot] = int(random() % 300) - 20;
                        }
                    }
                    if (trial % 7 == 6)
                        layers[1].texture = nullptr;
                    ASSERT_EQ(FirstLayerDifference(w, h, type, uint32_t(trial), vertices, layers, count), "")
                        << w << " x " << h << ", " << count << " layers, trial " << trial;
                }
    }
}

// The mixes of layer kinds whose spans are made for them (a pattern, plain or tinted, under
// transitions; transitions alone; the house ground and road overlays) and mixes whose spans switch
// on the kinds, against each layer drawn as a triangle of its own on the plain path, in 32-bit
// targets whose widths end spans with one to eight pixels in their last block of eight, on each
// side of the four that the last block computes alone.
TEST_F(TriangleRasterizerTest, EveryLayerMixMatchesTrianglesDrawnOneByOne)
{
    SAllowVectorAtEnd restore;
    const std::vector<int> mixes[] = {{0, 2},    {1, 2}, {2, 2}, {3, 3}, {0, 3},    {3, 0},    {0, 2, 2},
                                      {1, 2, 2}, {1, 3}, {2, 0}, {0, 0}, {2, 2, 2}, {3, 1, 2}, {0, 3, 3}};
    const int widths[] = {1, 3, 4, 5, 8, 9, 12, 13, 16, 20, 29};
    std::mt19937 random(3141);
    for (const std::vector<int>& mix : mixes)
        for (int w : widths)
            for (int trial = 0; trial < 10; ++trial)
            {
                const int h = 24, count = int(mix.size());
                SRasterVertex vertices[3];
                for (SRasterVertex& v : vertices)
                    v = RandomVertex(random, -w, 2 * w, -4, h + 4);
                SRasterLayer layers[3];
                MixLayers(mix, random, layers);
                ASSERT_EQ(FirstLayerDifference(w, h, GB_PIXEL_32, uint32_t(trial), vertices, layers, count), "")
                    << "kinds " << ::testing::PrintToString(mix) << ", width " << w << ", trial " << trial;
            }
}

// Triangles whose values lie just inside and just outside the range that the fast path works in
// 32-bit lanes (positions and texels within +-16383, rows within +-2^29) and shades in 16-bit
// lanes (shades and tints 0 to 255), single and layered, against the plain path: on each side of
// each limit the pixels are those of the plain rule.
TEST_F(TriangleRasterizerTest, FastPathLimitsOnBothSides)
{
    SAllowVectorAtEnd restore;
    struct SCase
    {
        const char* name;
        int x, y, u, v; // of the first vertex; the others lie in the target
        int shade, tint;
    };
    const SCase cases[] = {
        {"inside", 20, -5, 100, 7, 130, 140},
        {"x at the limit", 16383, 3, 10, 10, 128, 128},
        {"x beyond the limit", 16384, 3, 10, 10, 128, 128},
        {"x at the negative limit", -16383, 20, 10, 10, 128, 128},
        {"x beyond the negative limit", -16384, 20, 10, 10, 128, 128},
        {"u at the limit", 5, 2, 16383, 300, 200, 90},
        {"u beyond the limit", 5, 2, 16384, 300, 200, 90},
        {"v at the negative limit", 5, 2, 40, -16383, 60, 250},
        {"v beyond the negative limit", 5, 2, 40, -16384, 60, 250},
        {"row at the limit", 10, -(1 << 29), 10, 10, 128, 128},
        {"row beyond the limit", 10, -(1 << 29) - 1, 10, 10, 128, 128},
        {"brightest shade and tint", 10, 0, 10, 10, 255, 255},
        {"shade beyond 255", 10, 0, 10, 10, 256, 128},
        {"tint beyond 255", 10, 0, 10, 10, 128, 256},
        {"darkest shade and tint", 10, 0, 10, 10, 0, 0},
        {"shade below 0", 10, 0, 10, 10, -1, 128},
        {"tint below 0", 10, 0, 10, 10, 128, -1},
    };
    std::mt19937 random(5150);
    const int w = 45, h = 31;
    for (const SCase& c : cases)
        for (int type : {GB_PIXEL_16, GB_PIXEL_32})
            for (int trial = 0; trial < 12; ++trial)
            {
                SRasterVertex vertices[3];
                for (SRasterVertex& v : vertices)
                    v = RandomVertex(random, -4, w + 4, -4, h + 4);
                SRasterVertex& first = vertices[trial % 3];
                first.x = c.x;
                first.y = c.y;
                first.u = c.u;
                first.v = c.v;
                first.shade = c.shade;
                first.red = first.blue = c.tint;
                // Single kinds for the first trials, layered ones after.
                const int layerCount = trial < 4 ? 1 : 2 + trial % 2;
                SRasterLayer layers[3];
                for (int l = 0; l < layerCount; ++l)
                {
                    UseTextures(layers[l], trial < 4 ? trial : int(random() % 4));
                    for (int slot = 0; slot < 3; ++slot)
                    {
                        layers[l].u[slot] = slot == trial % 3 && l == 0 ? c.u : int(random() % 256);
                        layers[l].v[slot] = slot == trial % 3 && l == 0 ? c.v : int(random() % 256);
                    }
                }
                ASSERT_EQ(FirstPathDifference(w, h, type, uint32_t(trial), vertices, layers, layerCount), "")
                    << c.name << ", " << layerCount << " layers, trial " << trial;
            }
}

// Spans whose steps are whole quotients, where a product with a rounded reciprocal can fall just
// short of the whole number (as it does for 49 x 65536 / 49 and 2045 x 65536 / 4090), and spans of lengths on each side
// of those whose reciprocals the fast path keeps (4096), with texel, shade and tint differences rising and falling
// along them, single and layered, against the plain path. The first row of each triangle is one span of the length
// given; the rows below it are shorter.
TEST_F(TriangleRasterizerTest, SpanStepsOfWholeQuotientsAndLongSpans)
{
    SAllowVectorAtEnd restore;
    struct SCase
    {
        int length, texels; // u at the span's far end, from 0 at its start
        int shadeFrom, shadeTo;
    };
    const SCase cases[] = {
        {1, 1, 0, 255},         {2, -2, 255, 0},        {3, 3, 128, 131},        {3, -3, 131, 128},
        {49, 49, 0, 49},        {49, -49, 49, 0},       {197, 197, 0, 197},      {4090, 2045, 0, 255},
        {4090, -2045, 255, 0},  {8, 16383, 0, 255},     {9, -16383, 255, 0},     {255, 255, 0, 255},
        {4095, 4095, 0, 255},   {4095, -4095, 255, 0},  {4096, 16383, 0, 255},   {4096, -16383, 255, 0},
        {4096, 4096, 128, 128}, {4097, 4097, 0, 255},   {4097, -4097, 255, 0},   {4097, 16383, 17, 241},
        {8192, 16383, 255, 0},  {16383, 16383, 0, 255}, {16383, -16383, 255, 0},
    };
    std::mt19937 random(6174);
    for (const SCase& c : cases)
        for (int type : {GB_PIXEL_16, GB_PIXEL_32})
            for (int trial = 0; trial < 6; ++trial)
            {
                const int w = c.length + 9, h = 5;
                SRasterVertex vertices[3];
                vertices[0] = {0, 0, 0, 7, c.shadeFrom, c.shadeFrom, 128, 255 - c.shadeFrom};
                vertices[1] = {c.length, 0, c.texels, 7 + c.texels / 2, c.shadeTo, c.shadeTo, 128, 255 - c.shadeTo};
                vertices[2] = {c.length / 3, 4, 5, 200, 128, 0, 255, 128};
                const int layerCount = trial < 4 ? 1 : trial - 2;
                SRasterLayer layers[3];
                for (int l = 0; l < layerCount; ++l)
                {
                    UseTextures(layers[l], trial < 4 ? trial : int(random() % 4));
                    for (int slot = 0; slot < 3; ++slot)
                    {
                        layers[l].u[slot] = vertices[slot].u * (l + 1);
                        layers[l].v[slot] = vertices[slot].v - l * vertices[slot].u;
                    }
                }
                ASSERT_EQ(FirstPathDifference(w, h, type, uint32_t(trial), vertices, layers, layerCount), "")
                    << "length " << c.length << ", texels " << c.texels << ", " << layerCount << " layers, trial "
                    << trial;
            }
}

// Edges whose steps are whole quotients (49 x 65536 / 49, 2045 x 65536 / 4090) and edges of heights on each side of
// 4096 and beyond, with x, texel and shade differences rising and falling down them; a flat top and a flat bottom; a
// middle corner on the line from the top to the bottom, a pixel to either side of it and a hair beside it, which decide
// the side that line lies on; single and layered, against the plain path.
TEST_F(TriangleRasterizerTest, EdgeStepsOfWholeQuotientsAndTallTriangles)
{
    SAllowVectorAtEnd restore;
    struct SCase
    {
        const char* name;
        int height, bottomX;  // the bottom corner below the top one at x 10, row 0
        int middleX, middleY; // the third corner
        int texels;           // u at the bottom corner, from 0 at the top
    };
    const SCase cases[] = {
        {"one line", 1, 1, 40, 0, 1},
        {"flat bottom", 3, 3, 0, 3, -3},
        {"whole x steps", 49, 49, 0, 20, 49},
        {"whole texel steps", 4090, 45, 0, 2000, 2045},
        {"below the reciprocals", 4095, -8, 50, 100, -4095},
        {"at the reciprocals", 4096, 40, 0, 4000, 16383},
        {"above the reciprocals", 4097, 40, 60, 17, -16383},
        {"twice the reciprocals", 8192, 16, 60, 8000, 16383},
        {"middle on the long edge", 64, 32, 26, 32, 640},
        {"middle left of the long edge", 64, 32, 25, 32, -640},
        {"middle right of the long edge", 64, 32, 27, 32, 640},
        // 95 / 173 and 218 / 397 differ by less than their steps' rounding: the steps are equal.
        {"middle a hair right of the long edge", 397, 218, 105, 173, 397},
    };
    std::mt19937 random(1729);
    for (const SCase& c : cases)
        for (int type : {GB_PIXEL_16, GB_PIXEL_32})
            for (int trial = 0; trial < 6; ++trial)
            {
                const int w = 15 + std::max({60, c.bottomX, c.middleX}), h = c.height + 3;
                SRasterVertex vertices[3];
                vertices[0] = {10, 0, 0, 7, 0, 0, 128, 255};
                vertices[1] = {10 + c.bottomX, c.height, c.texels, 7 - c.texels / 3, 255, 255, 128, 0};
                vertices[2] = {c.middleX, c.middleY, c.texels / 2, 200, 128, 40, 255, 128};
                const int layerCount = trial < 4 ? 1 : trial - 2;
                SRasterLayer layers[3];
                for (int l = 0; l < layerCount; ++l)
                {
                    UseTextures(layers[l], trial < 4 ? trial : int(random() % 4));
                    for (int slot = 0; slot < 3; ++slot)
                    {
                        layers[l].u[slot] = vertices[slot].u * (l + 1) / 2;
                        layers[l].v[slot] = vertices[slot].v - l * vertices[slot].u / 2;
                    }
                }
                ASSERT_EQ(FirstPathDifference(w, h, type, uint32_t(trial), vertices, layers, layerCount), "")
                    << c.name << ", " << layerCount << " layers, trial " << trial;
            }
}

// Tinted layers and transitions whose corners all carry the neutral tint are drawn without the
// tint, as plain layers and overlay blends. Mixes with tinted layers and transitions, single and
// layered, with the neutral tint at every corner and with one channel of one corner one step off
// it on either side, with shades within 0 to 255 and with one beyond, against each layer drawn as
// a triangle of its own on the plain path.
TEST_F(TriangleRasterizerTest, NeutralTintsOnBothSides)
{
    SAllowVectorAtEnd restore;
    struct STint
    {
        const char* name;
        int corner, channel, value; // one channel of one corner changed (corner -1: none)
    };
    const STint tints[] = {
        {"neutral", -1, 0, 128},           {"red below neutral", 0, 0, 127},  {"green above neutral", 1, 1, 129},
        {"blue below neutral", 2, 2, 127}, {"blue above neutral", 0, 2, 129},
    };
    int SRasterVertex::*const kChannels[3] = {&SRasterVertex::red, &SRasterVertex::green, &SRasterVertex::blue};
    const std::vector<int> mixes[] = {{1}, {2}, {0, 2}, {1, 2}, {2, 2}, {0, 2, 2}, {1, 2, 2}, {2, 0}, {1, 3}, {3, 1}};
    const int widths[] = {7, 16, 29};
    std::mt19937 random(8128);
    for (const STint& tint : tints)
        for (bool shadeBeyond : {false, true})
            for (const std::vector<int>& mix : mixes)
                for (int w : widths)
                    for (int trial = 0; trial < 4; ++trial)
                    {
                        const int h = 21, count = int(mix.size());
                        SRasterVertex vertices[3];
                        for (SRasterVertex& v : vertices)
                        {
                            v = RandomVertex(random, -w / 2, w + w / 2, -4, h + 4);
                            v.red = v.green = v.blue = 128;
                        }
                        if (tint.corner >= 0)
                            vertices[tint.corner].*kChannels[tint.channel] = tint.value;
                        if (shadeBeyond)
                            vertices[trial % 3].shade = 256;
                        SRasterLayer layers[3];
                        MixLayers(mix, random, layers);
                        for (int type : {GB_PIXEL_16, GB_PIXEL_32})
                            ASSERT_EQ(FirstLayerDifference(w, h, type, uint32_t(trial), vertices, layers, count), "")
                                << tint.name << (shadeBeyond ? ", a shade beyond 255" : "") << ", kinds "
                                << ::testing::PrintToString(mix) << ", width " << w << ", trial " << trial;
                    }
}
