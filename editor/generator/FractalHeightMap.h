// The fractal height field of the template map generator: a diamond-square bitmap of
// (d + 1) x (d + 1) 8-bit heights, d the smallest power of two not below the map's size. The
// object keeps the bitmap of its last run.
#pragma once

#include "base/core/Random.h"
#include "base/raster/Bitmap.h"

#include <memory>

namespace NJ7Editor
{

class CFractalHeightMap
{
public:
    static constexpr int kMaxHeight = 250;

    // A new height bitmap (the previous one is dropped); roughness lowers the noise per level,
    // amplitude is the first level's noise.
    const Grundbau::CBitmap* Create(int size, int roughness, int amplitude, Grundbau::CCrtRandom& random);
    const Grundbau::CBitmap* GetBitmap() const { return m_bitmap.get(); }

private:
    void l_SetPoint(int x, int y, int a, int b, int c, int d);
    int l_Read(int x, int y) const;

    std::unique_ptr<Grundbau::CBitmap> m_bitmap;
    Grundbau::CCrtRandom* m_random = nullptr;
    double m_amplitude = 0;
};

} // namespace NJ7Editor
