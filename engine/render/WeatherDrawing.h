// Rain, snow and sand drawn over a finished 16-bit frame: as many drops, flakes or grains as the
// intensity at the view's centre calls for, each from a generator seeded anew in every frame so
// that it keeps its identity and moves only with the millisecond clock and the scroll.
#pragma once

#include <cstdint>

namespace Grundbau
{
class CBitmap;
}

namespace NJ7Engine
{

enum class TWeather
{
    Rain,
    Snow,
    Sand,
};

// Draws one kind at an intensity 0..10000 over a 16-bit bitmap whose top-left shows the map
// pixel (originX, originY); nothing for other depths. Returns the number of particles counted.
int DrawWeather(TWeather kind, Grundbau::CBitmap& target, int intensity, int originX, int originY,
                uint32_t milliseconds);

} // namespace NJ7Engine
