// The shadow and alpha blitters of 32-bit targets over every channel value: a wide sprite across
// a target whose pixels take each value in each channel (and in the unused top byte), against
// the plain per-pixel rules, so that the spans handled several pixels at a time and the pixels
// left at their ends give the same pixels.
#include "base/core/Random.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Palette.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Grundbau;

namespace
{
uint32_t PlainShadow(uint32_t p)
{
    const uint32_t r = ((p >> 16) & 255) * 2 / 3, g = ((p >> 8) & 255) * 2 / 3, b = (p & 255) * 2 / 3;
    return r << 16 | g << 8 | (b + ((r + b) >> 4));
}

uint32_t PlainBlend(uint32_t src, uint32_t dst, uint32_t w)
{
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= ((((src >> shift) & 255) * w + ((dst >> shift) & 255) * (256 - w)) >> 8) << shift;
    return out;
}

// Pixel (x, y) holds x in red, y in green, their sum in blue and their difference in the top byte.
uint32_t Background(int x, int y)
{
    return uint32_t(x - y) << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((x + y) & 255);
}
} // namespace

// The formats are the process's own: the previous ones come back at the end.
struct SRestoreFormats
{
    CPalette* palette = GB_GetDefaultPalette();
    CPixelFormat16* format16 = GB_GetPixelFormat16();
    CPixelFormat32* format32 = GB_GetPixelFormat32();
    ~SRestoreFormats() { GB_SetGraphicsDefaults(palette, format16, format32); }
};

TEST(BobSpanTest, ShadowAndAlphaOverEveryChannelValue)
{
    SRestoreFormats restore;
    CPixelFormat32 format;
    format.SetMasks(0xFF0000, 0xFF00, 0xFF);
    CPalette palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = CColor((i * 7) & 255, (i * 13 + 5) & 255, 255 - i);
    GB_SetGraphicsDefaults(&palette, GB_GetPixelFormat16(), &format);

    // Sprites of odd widths, so that rows end in every remainder of four, with ragged rows.
    CBobEncoder encoder(0);
    const int widths[] = {253, 255, 254, 256};
    for (int w : widths)
    {
        CBitmap mask(w, 256, GB_PIXEL_8), index(w, 256, GB_PIXEL_8), alpha(w, 256, GB_PIXEL_8);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < w; ++x)
            {
                const bool covered = (x + 3 * y) % 37 != 0;
                mask.SetPixel(x, y, covered ? 1 : 0);
                index.SetPixel(x, y, covered ? 1 + (x * 5 + y) % 255 : 0);
                alpha.SetPixel(x, y, covered ? 1 + (x * 3 + y * 11) % 255 : 0);
            }
        encoder.AddShadow(mask, 0, 0);
        encoder.AddAlpha(index, alpha, 0, 0);
    }
    std::unique_ptr<CBobManager> library(encoder.Finish());
    ASSERT_TRUE(library);
    const uint32_t* colours = palette.Get32BitTable();
    for (int i = 0; i < 4; ++i)
    {
        const int w = widths[i];
        for (bool shadow : {true, false})
        {
            CBitmap target(256, 256, GB_PIXEL_32);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    target.SetPixel32(x, y, Background(x, y));
            if (shadow)
                library->PrintBob_Shadow(2 * i, target, 0, 0);
            else
                library->PrintBob_Alpha(2 * i + 1, target, 0, 0, &palette);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                {
                    const uint32_t d = Background(x, y);
                    uint32_t expected = d;
                    if (x < w && (x + 3 * y) % 37 != 0)
                        expected = shadow ? PlainShadow(d)
                                          : PlainBlend(colours[1 + (x * 5 + y) % 255], d, 1 + (x * 3 + y * 11) % 255);
                    ASSERT_EQ(target.GetPixel32(x, y), expected)
                        << (shadow ? "shadow" : "alpha") << " of width " << w << " at " << x << ", " << y;
                }
        }
    }
}

// Random sprites of every width from 1 to 33 (rows of every remainder of four and spans of 0 to
// 33 pixels once clipped) with random holes, drawn plain, as shadows and alpha-blended on random
// backgrounds at places across each edge and corner of the target and inside it, on a small
// target and on one larger than the caches: every pixel is the per-pixel rule's, and no pixel
// outside the sprite changes.
TEST(BobSpanTest, RandomSpritesAcrossEveryClipEdge)
{
    SRestoreFormats restore;
    CPixelFormat32 format;
    format.SetMasks(0xFF0000, 0xFF00, 0xFF);
    CPalette palette;
    Grundbau::CRandom random(31337);
    for (int i = 0; i < 256; ++i)
        palette[i] = CColor(int(random.Next() % 256), int(random.Next() % 256), int(random.Next() % 256));
    GB_SetGraphicsDefaults(&palette, GB_GetPixelFormat16(), &format);
    const uint32_t* colours = palette.Get32BitTable();

    constexpr int kHeight = 7, kSide = 40;
    struct SSprite
    {
        int width;
        std::vector<uint8_t> index, alpha; // alpha 0: not covered
    };
    std::vector<SSprite> sprites;
    CBobEncoder encoder(0);
    for (int w = 1; w <= 33; ++w)
    {
        SSprite s{w, std::vector<uint8_t>(size_t(w) * kHeight), std::vector<uint8_t>(size_t(w) * kHeight)};
        CBitmap mask(w, kHeight, GB_PIXEL_8), index(w, kHeight, GB_PIXEL_8), alpha(w, kHeight, GB_PIXEL_8);
        // Rows of holes only now and then, so that long runs stay.
        const uint32_t holes = 1 + random.Next() % 8;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < w; ++x)
            {
                const bool covered = random.Next() % 16 >= holes || x == 0 || y == 0;
                const size_t at = size_t(y) * size_t(w) + size_t(x);
                s.index[at] = covered ? uint8_t(1 + random.Next() % 255) : 0;
                s.alpha[at] = covered ? uint8_t(1 + random.Next() % 255) : 0;
                mask.SetPixel(x, y, covered ? 1 : 0);
                index.SetPixel(x, y, s.index[at]);
                alpha.SetPixel(x, y, s.alpha[at]);
            }
        // Bobs 3k, 3k + 1, 3k + 2: plain, shadow, alpha of sprite k.
        encoder.AddSprite(index, 0, 0, 0);
        encoder.AddShadow(mask, 0, 0);
        encoder.AddAlpha(index, alpha, 0, 0);
        sprites.push_back(std::move(s));
    }
    std::unique_ptr<CBobManager> library(encoder.Finish());
    ASSERT_TRUE(library);

    // Sprite k plain (kind 0), as a shadow (1) or alpha-blended (2).
    auto draw = [&](CBitmap& target, size_t k, int kind, int px, int py)
    {
        const int bob = int(3 * k) + kind;
        if (kind == 0)
            library->PrintBob(bob, target, px, py, &palette);
        else if (kind == 1)
            library->PrintBob_Shadow(bob, target, px, py);
        else
            library->PrintBob_Alpha(bob, target, px, py, &palette);
    };

    // A target larger than the caches, which the blitters fetch ahead of the rows they draw: every
    // sprite once across each edge and corner, one after another, against the rules applied in
    // the same order.
    {
        constexpr int kWide = 1024, kTall = 640;
        for (int kind = 0; kind < 3; ++kind)
        {
            CBitmap target(kWide, kTall, GB_PIXEL_32);
            std::vector<uint32_t> expected(size_t(kWide) * kTall);
            for (int y = 0; y < kTall; ++y)
                for (int x = 0; x < kWide; ++x)
                    target.SetPixel32(x, y, expected[size_t(y) * kWide + size_t(x)] = Background(x, y));
            for (size_t k = 0; k < sprites.size(); ++k)
            {
                const SSprite& s = sprites[k];
                const int cut = int(k % 8), at = 20 + 29 * int(k);
                const std::pair<int, int> places[] = {{-cut, at % 600}, {kWide - s.width + cut, at % 600},
                                                      {at, -cut},       {at, kTall - kHeight + cut},
                                                      {-cut, -cut},     {kWide - s.width + cut, kTall - kHeight + cut}};
                for (const auto& [px, py] : places)
                {
                    draw(target, k, kind, px, py);
                    for (int sy = 0; sy < kHeight; ++sy)
                        for (int sx = 0; sx < s.width; ++sx)
                        {
                            const int x = px + sx, y = py + sy;
                            const size_t from = size_t(sy) * size_t(s.width) + size_t(sx);
                            if (x < 0 || y < 0 || x >= kWide || y >= kTall || s.alpha[from] == 0)
                                continue;
                            uint32_t& d = expected[size_t(y) * kWide + size_t(x)];
                            d = kind == 0   ? colours[s.index[from]]
                                : kind == 1 ? PlainShadow(d)
                                            : PlainBlend(colours[s.index[from]], d, s.alpha[from]);
                        }
                }
            }
            for (int y = 0; y < kTall; ++y)
                for (int x = 0; x < kWide; ++x)
                    ASSERT_EQ(target.GetPixel32(x, y), expected[size_t(y) * kWide + size_t(x)])
                        << "kind " << kind << " on the large target: pixel " << x << ", " << y;
        }
    }

    for (size_t k = 0; k < sprites.size(); ++k)
    {
        const SSprite& s = sprites[k];
        // Across the left, right, top and bottom edges by every amount up to the whole sprite,
        // and inside.
        std::vector<std::pair<int, int>> places = {{3, 5}, {kSide - s.width, kSide - kHeight}};
        for (int cut = 0; cut <= s.width; ++cut)
        {
            places.push_back({-cut, int(random.Next() % (kSide - kHeight))});
            places.push_back({kSide - s.width + cut, int(random.Next() % (kSide - kHeight))});
        }
        for (int cut = 0; cut <= kHeight; ++cut)
        {
            places.push_back({int(random.Next() % (kSide - s.width + 1)), -cut});
            places.push_back({int(random.Next() % (kSide - s.width + 1)), kSide - kHeight + cut});
            places.push_back({-cut, -cut});
            places.push_back({kSide - s.width + cut, kSide - kHeight + cut});
        }
        for (const auto& [px, py] : places)
            for (int kind = 0; kind < 3; ++kind)
            {
                CBitmap target(kSide, kSide, GB_PIXEL_32);
                std::vector<uint32_t> background(size_t(kSide) * kSide);
                for (int y = 0; y < kSide; ++y)
                    for (int x = 0; x < kSide; ++x)
                    {
                        background[size_t(y) * kSide + size_t(x)] = random.Next() << 17 ^ random.Next() << 2;
                        target.SetPixel32(x, y, background[size_t(y) * kSide + size_t(x)]);
                    }
                draw(target, k, kind, px, py);
                for (int y = 0; y < kSide; ++y)
                    for (int x = 0; x < kSide; ++x)
                    {
                        const uint32_t d = background[size_t(y) * kSide + size_t(x)];
                        const int sx = x - px, sy = y - py;
                        uint32_t expected = d;
                        if (sx >= 0 && sy >= 0 && sx < s.width && sy < kHeight)
                        {
                            const size_t at = size_t(sy) * size_t(s.width) + size_t(sx);
                            if (s.alpha[at] != 0)
                                expected = kind == 0   ? colours[s.index[at]]
                                           : kind == 1 ? PlainShadow(d)
                                                       : PlainBlend(colours[s.index[at]], d, s.alpha[at]);
                        }
                        ASSERT_EQ(target.GetPixel32(x, y), expected)
                            << "kind " << kind << " width " << s.width << " at " << px << ", " << py << ": pixel " << x
                            << ", " << y;
                    }
            }
    }
}
