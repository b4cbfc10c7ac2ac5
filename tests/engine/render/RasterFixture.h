// Pixel formats, a palette, a texture and an alpha texture for drawing terrain triangles, and a
// plain per-pixel oracle of the rasteriser's rule: which pixels a triangle covers and what each
// becomes, evaluated pixel by pixel from the vertices in 64-bit arithmetic (no span walking, no
// clipping steps), to compare every pixel of a drawing with.
#pragma once

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "engine/render/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace RenderTest
{

// Sets up repeatable drawing input and judges the result. A test draws through Prepare and Draw,
// keeping a Copy of the target made before drawing, then hands both bitmaps to ExpectOracle. For
// each pixel, Covers decides from the vertices whether the triangle reaches it and interpolates
// the values there, and Shaded turns those values and the old pixel into the expected one. The
// fixture's palette and formats are installed as process-wide defaults, so SetUp must run before
// drawing and TearDown must put the earlier ones back.
enum TOracleKind
{
    OK_Plain,
    OK_Tinted,
    OK_Transition,
    OK_Masked,
};

inline void Draw(NJ7Engine::CTriangleRasterizer& r, int kind)
{
    switch (kind)
    {
    case OK_Plain:
        r.DrawTriangle();
        break;
    case OK_Tinted:
        r.DrawTintedTriangle();
        break;
    case OK_Transition:
        r.DrawTransitionTriangle();
        break;
    default:
        r.DrawMaskedTriangle();
        break;
    }
}

// Installs the global pixel formats for the test's lifetime and restores the previous ones.
class CRasterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous globals must be read before UseFormats replaces them, or TearDown would
        // have nothing to restore.
        m_previousPalette = Grundbau::GB_GetDefaultPalette();
        m_previous16 = Grundbau::GB_GetPixelFormat16();
        m_previous32 = Grundbau::GB_GetPixelFormat32();
        UseFormats(0xF800, 0x07E0, 0x001F, 0xFF0000, 0x00FF00, 0x0000FF);
        // The fixed seed gives every test the same palette on each run.
        std::mt19937 random(1234);
        for (int i = 0; i < 256; ++i)
            m_palette[i].Set(int(random() & 255), int(random() & 255), int(random() & 255));
        // Full channels so that brightening saturates somewhere.
        m_palette[0].Set(255, 255, 255);
        // Tests rely on this entry: at shade 255 its 100 becomes 199 while its 200 saturates at
        // 255.
        m_palette[1].Set(100, 200, 0);
        m_texture.resize(256 * 256);
        m_alpha.resize(256 * 256);
        for (int v = 0; v < 256; ++v)
            for (int u = 0; u < 256; ++u)
            {
                // Blocks of 16 x 16 texels alternate between two patterns, and the cast keeps only
                // the low 8 bits of the second, which can reach 510.
                m_texture[size_t(v) * 256 + size_t(u)] = uint8_t(((u / 16 + v / 16) & 1) ? (u ^ v) : (u + 3 * v) >> 1);
                m_alpha[size_t(v) * 256 + size_t(u)] = uint8_t((u * 7 + v * 3) & 255);
            }
    }
    void TearDown() override { Grundbau::GB_SetGraphicsDefaults(m_previousPalette, m_previous16, m_previous32); }

    void UseFormats(uint16_t r16, uint16_t g16, uint16_t b16, uint32_t r32, uint32_t g32, uint32_t b32)
    {
        // Assigning a new format frees the one the globals may still point to, so the defaults
        // have to be set again after both assignments.
        m_format16 = std::make_unique<Grundbau::CPixelFormat16>();
        m_format16->SetMasks(r16, g16, b16);
        m_format32 = std::make_unique<Grundbau::CPixelFormat32>();
        m_format32->SetMasks(r32, g32, b32);
        Grundbau::GB_SetGraphicsDefaults(&m_palette, m_format16.get(), m_format32.get());
    }

    void Prepare(NJ7Engine::CTriangleRasterizer& r, Grundbau::CBitmap& target) const
    {
        // The rasteriser only gets pointers into the fixture and the target, which must outlive
        // its drawing; the vertices are left to the caller.
        r.target = &target;
        r.texture = m_texture.data();
        r.alphaTexture = m_alpha.data();
        r.palette = &m_palette;
    }

    static void FillRandom(Grundbau::CBitmap& bitmap, uint32_t seed)
    {
        // Two bitmaps of the same size and type filled from the same seed start out identical,
        // which the comparisons of two drawings depend on.
        std::mt19937 random(seed);
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            for (int x = 0; x < bitmap.GetWidth(); ++x)
            {
                if (bitmap.GetType() == Grundbau::GB_PIXEL_16)
                    bitmap.SetPixel16(x, y, uint16_t(random()));
                else
                    bitmap.SetPixel32(x, y, uint32_t(random()) & 0xFFFFFF);
            }
    }

    static uint32_t Pixel(const Grundbau::CBitmap& b, int x, int y)
    {
        return b.GetType() == Grundbau::GB_PIXEL_16 ? b.GetPixel16(x, y) : b.GetPixel32(x, y);
    }

    // Which pixels of a width x height target the triangle covers, and the 16.16 values u, v,
    // shade, red, green, blue there.
    static bool Covers(const NJ7Engine::SRasterVertex in[3], int width, int height, int px, int py, int64_t values[6])
    {
        if (px < 0 || py < 0 || px >= width || py >= height)
            return false;
        // Top: of vertices 0 and 1 the higher (0 on a tie), unless vertex 2 is strictly higher.
        int top = in[1].y < in[0].y ? 1 : 0;
        int rest[2] = {1 - top, 2};
        if (in[2].y < in[top].y)
        {
            top = 2;
            rest[0] = 0;
            rest[1] = 1;
        }
        // The strict comparison keeps the existing order when both rows are equal.
        if (in[rest[1]].y < in[rest[0]].y)
            std::swap(rest[0], rest[1]);
        const NJ7Engine::SRasterVertex &t = in[top], &m = in[rest[0]], &b = in[rest[1]];
        // The top row belongs to the triangle and the bottom row does not. This also rejects
        // triangles of zero height, so the division by b.y - t.y below cannot be by zero.
        if (py < t.y || py >= b.y)
            return false;
        auto component = [](const NJ7Engine::SRasterVertex& v, int i) -> int64_t
        {
            // Index 0 is x, which only bounds the span; indices 1 to 6 become values[0] to
            // values[5].
            const int c[7] = {v.x, v.u, v.v, v.shade, v.red, v.green, v.blue};
            return c[i];
        };
        auto edgeAt = [&](const NJ7Engine::SRasterVertex& from, const NJ7Engine::SRasterVertex& to, int64_t line, int i)
        {
            int64_t h = int64_t(to.y) - from.y;
            int64_t step = h ? (component(to, i) - component(from, i)) * 65536 / h : 0;
            return component(from, i) * 65536 + line * step;
        };
        bool longOnLeft;
        // With a flat top the x order decides, as the upper short edge has no height. Otherwise
        // the truncated slopes are compared, and equal ones put the long edge on the left: 95 /
        // 173 and 218 / 397 both give 35987.
        if (m.y == t.y)
            longOnLeft = t.x <= m.x;
        else
            longOnLeft = (int64_t(b.x) - t.x) * 65536 / (int64_t(b.y) - t.y) <=
                         (int64_t(m.x) - t.x) * 65536 / (int64_t(m.y) - t.y);
        const int64_t line = int64_t(py) - t.y, middleLine = int64_t(m.y) - t.y;
        int64_t longEdge[7], shortEdge[7];
        for (int i = 0; i < 7; ++i)
        {
            longEdge[i] = edgeAt(t, b, line, i);
            // From the middle row on, the short edge starts afresh at the middle vertex, so no
            // rounding carries over from the upper part.
            shortEdge[i] = line < middleLine ? edgeAt(t, m, line, i) : edgeAt(m, b, line - middleLine, i);
        }
        const int64_t* l = longOnLeft ? longEdge : shortEdge;
        const int64_t* r = longOnLeft ? shortEdge : longEdge;
        const int64_t left = l[0] >> 16, right = r[0] >> 16;
        // The left pixel is included and the right one excluded, so neighbours sharing an edge do
        // not both draw it. Corners (0,0), (8,0), (0,8) give rows of 8, 7, down to 1 pixels, 36 in
        // all. Past this test right - left is at least 1.
        if (px < left || px >= right)
            return false;
        // Counting starts at the unclipped left end, so a span beginning outside the target still
        // has the right values at its first visible pixel.
        for (int i = 1; i < 7; ++i)
            values[i - 1] = l[i] + (px - left) * ((r[i] - l[i]) / (right - left));
        return true;
    }

    // The pixel the rule makes at a covered position from the destination pixel there.
    uint32_t Shaded(int kind, bool is16, const int64_t values[6], uint32_t destination) const
    {
        // Texel coordinates wrap at 256 in both directions: u 300 reads column 44 and u -1 reads
        // column 255.
        const int texel = int(((values[1] >> 16) & 255) * 256 + ((values[0] >> 16) & 255));
        const Grundbau::CColor& colour = m_palette[m_texture[size_t(texel)]];
        const int alpha = m_alpha[size_t(texel)];
        // Shade 128 becomes 65536, a factor of exactly one; shade 255 becomes 130560, just under
        // two.
        const int64_t m = values[2] >> 7;
        const Grundbau::SChannel* channels[3];
        if (is16)
            channels[0] = &m_format16->Red(), channels[1] = &m_format16->Green(), channels[2] = &m_format16->Blue();
        else
            channels[0] = &m_format32->Red(), channels[1] = &m_format32->Green(), channels[2] = &m_format32->Blue();
        const int source[3] = {colour.red, colour.green, colour.blue};
        uint32_t pixel = 0;
        for (int k = 0; k < 3; ++k)
        {
            const Grundbau::SChannel& ch = *channels[k];
            const int64_t product = m * source[k];
            const int64_t plain = (m > 65536 && product >= (1 << 24)) ? 255 : product >> 16;
            // The tint multiplies the shaded channel before that is clamped: 200 at shade 255 is
            // 398, and a tint of 64 halves it to 199, not 127. Tint 128 leaves the channel as it
            // is, and results of 256 or more become 255.
            const int64_t w = (values[3 + k] >> 8) * (product >> 16);
            const int64_t tinted = w < 0x800000 ? w >> 15 : 255;
            // In 16 bits the low three bits of the result are always zero, so the blend sees a
            // coarser destination than in 32 bits.
            const uint64_t destinationChannel =
                is16 ? ((destination & ch.mask) >> ch.shift5) << 3 : (destination & ch.mask) >> ch.position;
            int64_t value = 0;
            switch (kind)
            {
            case OK_Plain:
                value = plain;
                break;
            case OK_Tinted:
                value = tinted;
                break;
            case OK_Transition:
                // The weights add up to 255 but the sum is divided by 256, so even alpha 0 darkens
                // slightly: a destination of 200 becomes 199.
                value = (tinted * alpha + int64_t(destinationChannel) * (255 - alpha)) >> 8;
                break;
            default:
            {
                // This blend works on the channel in its place within the pixel and ignores the
                // tint. A channel in the top byte times alpha exceeds 32 bits, hence the 64-bit
                // products; the mask then drops the fraction bits that fall below the channel.
                const uint64_t placed = uint64_t(plain >> ch.shift8) << ch.position;
                pixel |= uint32_t(
                    ((placed * uint64_t(alpha) + uint64_t(destination & ch.mask) * uint64_t(255 - alpha)) >> 8) &
                    ch.mask);
                // The channel is already in the pixel, so the common packing after the switch must
                // be skipped.
                continue;
            }
            }
            pixel |= uint32_t(uint64_t(value >> ch.shift8) << ch.position);
        }
        return pixel;
    }

    // Applies the oracle to a copy of the target as it was before drawing.
    void ExpectOracle(const NJ7Engine::SRasterVertex v[3], int kind, const Grundbau::CBitmap& before,
                      const Grundbau::CBitmap& after, const char* what) const
    {
        const bool is16 = after.GetType() == Grundbau::GB_PIXEL_16;
        // Reporting stops after five wrong pixels, so that one bad triangle does not flood the
        // output.
        int wrong = 0;
        for (int y = 0; y < after.GetHeight() && wrong < 5; ++y)
            for (int x = 0; x < after.GetWidth() && wrong < 5; ++x)
            {
                int64_t values[6];
                // A pixel outside the triangle must keep its old value, so stray writes are caught
                // too.
                uint32_t expected = Pixel(before, x, y);
                if (Covers(v, after.GetWidth(), after.GetHeight(), x, y, values))
                    expected = Shaded(kind, is16, values, expected);
                if (Pixel(after, x, y) != expected)
                {
                    ++wrong;
                    ADD_FAILURE() << what << " kind " << kind << (is16 ? " 16" : " 32") << "-bit pixel (" << x << ", "
                                  << y << ") is " << std::hex << Pixel(after, x, y) << ", rule gives " << expected;
                }
            }
    }

    Grundbau::CPalette m_palette;
    std::vector<uint8_t> m_texture, m_alpha;
    std::unique_ptr<Grundbau::CPixelFormat16> m_format16;
    std::unique_ptr<Grundbau::CPixelFormat32> m_format32;

private:
    // Borrowed pointers, handed back in TearDown and never freed here.
    Grundbau::CPalette* m_previousPalette = nullptr;
    Grundbau::CPixelFormat16* m_previous16 = nullptr;
    Grundbau::CPixelFormat32* m_previous32 = nullptr;
};

// A copy of a bitmap's pixels in a new owned bitmap.
inline std::unique_ptr<Grundbau::CBitmap> Copy(const Grundbau::CBitmap& source)
{
    auto copy = std::make_unique<Grundbau::CBitmap>(source.GetWidth(), source.GetHeight(), source.GetType());
    // Copying row by row through the pixel addresses does not assume that rows follow each other
    // without padding.
    for (int y = 0; y < source.GetHeight(); ++y)
        std::memcpy(copy->GetPixelAddress(0, y), source.GetPixelAddress(0, y),
                    size_t(source.GetWidth()) * size_t(source.GetBytesPerPixel()));
    return copy;
}

} // namespace RenderTest
