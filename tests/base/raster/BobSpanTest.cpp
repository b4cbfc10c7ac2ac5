// The shadow and alpha blitters of 32-bit targets over every channel value: a wide sprite across
// a target whose pixels take each value in each channel (and in the unused top byte), against
// the plain per-pixel rules, so that the spans handled several pixels at a time and the pixels
// left at their ends give the same pixels.
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Palette.h"

#include <gtest/gtest.h>
#include <memory>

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

TEST(BobSpanTest, ShadowAndAlphaOverEveryChannelValue)
{
    // The formats are the process's own: the previous ones come back at the end.
    struct SRestore
    {
        CPalette* palette = GB_GetDefaultPalette();
        CPixelFormat16* format16 = GB_GetPixelFormat16();
        CPixelFormat32* format32 = GB_GetPixelFormat32();
        ~SRestore() { GB_SetGraphicsDefaults(palette, format16, format32); }
    } restore;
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
