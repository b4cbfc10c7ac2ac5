/*
 * Spreads particles of one weather kind over a 16-bit bitmap without storing any of them between
 * frames. Numbers drawn from the reseeded generator choose each particle's speeds and start; clock
 * and scroll shift it, and the remainder by width and height wraps it back into the picture. Apart
 * from a flake's white centre, colours come from a lookup table, which spares colour arithmetic
 * per pixel. Those tables are the only state that lasts from call to call.
 */
#include "engine/render/WeatherDrawing.h"

#include "base/core/Random.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"

#include <algorithm>
#include <array>
#include <memory>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CPixelFormat16;

namespace
{
// Both values divide the clock, so a larger one means slower movement: s1 serves y and s2 serves
// x. Neither may be zero.
struct SSpeed
{
    int s1, s2;
};
constexpr SSpeed kFalling[10] = {{20, 50}, {19, 51}, {15, 55}, {16, 60}, {22, 45},
                                 {25, 57}, {18, 64}, {16, 47}, {18, 52}, {16, 59}};
// The second half repeats the first with s1 negated, so those grains drift up instead of down.
constexpr SSpeed kBlowing[20] = {{90, 2},  {99, 3},  {95, 5},  {96, 7},  {82, 5},  {85, 6},  {88, 4},
                                 {86, 7},  {88, 2},  {86, 9},  {-90, 2}, {-99, 3}, {-95, 5}, {-96, 7},
                                 {-82, 5}, {-85, 6}, {-88, 4}, {-86, 7}, {-88, 2}, {-86, 9}};
// Fixed seeds, one per kind.
constexpr uint32_t kSeeds[3] = {4711, 815, 1234};

// What every 16-bit pixel becomes under a drop, a flake or a grain, for the format it was made
// with.
struct STable
{
    uint16_t red = 0, green = 0, blue = 0;
    std::unique_ptr<uint16_t[]> pixels;
};
STable g_tables[3];

// A table is reused while all three masks match. Otherwise it is replaced, which ends the life of
// a pointer returned earlier for the same kind.
const uint16_t* PixelTable(TWeather kind, const CPixelFormat16& format)
{
    STable& table = g_tables[int(kind)];
    if (table.pixels && table.red == format.Red().mask && table.green == format.Green().mask &&
        table.blue == format.Blue().mask)
        return table.pixels.get();
    table.red = uint16_t(format.Red().mask);
    table.green = uint16_t(format.Green().mask);
    table.blue = uint16_t(format.Blue().mask);
    table.pixels = std::make_unique<uint16_t[]>(65536);
    for (uint32_t p = 0; p < 65536; ++p)
    {
        const int r = int(format.Red().Top5(p)) * 8, g = int(format.Green().Top5(p)) * 8,
                  b = int(format.Blue().Top5(p)) * 8;
        int nr, ng, nb;
        switch (kind)
        {
        case TWeather::Rain:
            nr = std::min(r + 50, 255), ng = std::min(g + 50, 255), nb = std::min(b + 70, 255);
            break;
        case TWeather::Snow:
            nr = std::min(r + 170, 255), ng = std::min(g + 170, 255), nb = std::min(b + 170, 255);
            break;
        default:
            // Sand pulls colours toward a fixed tint instead of only brightening them: red 0
            // becomes 100, red 248 becomes 182.
            nr = std::min((r + 300) / 3, 255), ng = std::min((g + 300) / 3, 255), nb = std::min((b + 200) / 3, 255);
            break;
        }
        table.pixels[p] = format.MakePixel(nr, ng, nb);
    }
    return table.pixels.get();
}
} // namespace

int DrawWeather(TWeather kind, CBitmap& target, int intensity, int originX, int originY, uint32_t milliseconds)
{
    CPixelFormat16* format = Grundbau::GB_GetPixelFormat16();
    if (target.GetType() != Grundbau::GB_PIXEL_16 || !target.GetPixels() || !format || !format->IsSet())
        return 0;
    const int w = target.GetWidth(), h = target.GetHeight();
    const double factor = kind == TWeather::Rain ? 0.025 : kind == TWeather::Snow ? 0.02 : 0.05;
    // At intensity 10000 on 800 by 600 pixels, rain gets 480000 * 0.025 = 12000 drops.
    const int n = int(std::clamp(intensity, 0, 10000) * 0.0001 * w * h * factor);
    if (n <= 0 || w < 5 || h < 5)
        return 0;
    const uint16_t* table = PixelTable(kind, *format);
    Grundbau::CRandom random(kSeeds[int(kind)]);
    const int64_t t = kind == TWeather::Rain ? int64_t(milliseconds) * 2 : int64_t(milliseconds);
    // Particles move against the scroll. Snow and sand follow at nine tenths, so 100 pixels of
    // scroll shift them by 90.
    int64_t ox = -int64_t(originX) - w / 2, oy = -int64_t(originY) - h / 2;
    if (kind != TWeather::Rain)
        ox = ox * 9 / 10, oy = oy * 9 / 10;
    const SSpeed* speeds = kind == TWeather::Sand ? kBlowing : kFalling;
    const uint32_t count = kind == TWeather::Sand ? 20 : 10;
    uint16_t* pixels = reinterpret_cast<uint16_t*>(target.GetPixels());
    const int64_t pitch = target.GetPitch();
    auto at = [&](int x, int y) -> uint16_t& { return pixels[int64_t(y) * pitch + x]; };
    for (int k = 0; k < n; ++k)
    {
        // All four draws come before the margin test, so a skipped particle does not change the
        // numbers of those after it.
        const SSpeed& first = speeds[random.Next() % count];
        const SSpeed& second = speeds[random.Next() % count];
        const uint32_t r3 = random.Next(), r4 = random.Next();
        // Signed divisions of the clock, then unsigned sums and remainders.
        const uint32_t x = (uint32_t(t / second.s2) + uint32_t(ox) + r3) % uint32_t(w);
        const uint32_t y = (uint32_t(t / first.s1) + uint32_t(oy) + r4) % uint32_t(h);
        // The shapes below reach two pixels to the left and one in the other directions; this
        // margin keeps them inside the bitmap.
        if (!(x > 1 && x < uint32_t(w - 2) && y > 1 && y < uint32_t(h - 2)))
            continue;
        const int px = int(x), py = int(y);
        switch (kind)
        {
        case TWeather::Rain:
            for (int dy = -1; dy <= 1; ++dy)
                at(px, py + dy) = table[at(px, py + dy)];
            break;
        case TWeather::Snow:
            at(px, py) = 0xFFFF;
            if (k % 2 == 0)
                for (const auto& d : {std::array<int, 2>{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                    at(px + d[0], py + d[1]) = table[at(px + d[0], py + d[1])];
            break;
        case TWeather::Sand:
        {
            // Read once, before the streak overwrites its own centre pixel.
            const uint16_t grain = table[at(px, py)];
            for (int dx = -2; dx <= 1; ++dx)
                at(px + dx, py) = grain;
            break;
        }
        }
    }
    // Particles skipped at the margin are counted too.
    return n;
}

} // namespace NJ7Engine
