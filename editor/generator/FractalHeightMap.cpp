/*
 * Fills a square bitmap with random heights by halving a grid level by level, each point taking
 * the average of four neighbours plus noise that shrinks per level. Neighbours off the bitmap read
 * as 0, which pulls the rim down. The random generator is borrowed and must outlive the Create
 * call.
 */
#include "editor/generator/FractalHeightMap.h"

#include <cmath>

using Grundbau::CBitmap;

namespace NJ7Editor
{

int CFractalHeightMap::l_Read(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_bitmap->GetWidth() || y >= m_bitmap->GetHeight())
        return 0;
    return m_bitmap->GetPixel8(x, y);
}

// A point from the average of four others and the level's noise; 250 stays, above it 249.
void CFractalHeightMap::l_SetPoint(int x, int y, int a, int b, int c, int d)
{
    if (x < 0 || y < 0 || x >= m_bitmap->GetWidth() || y >= m_bitmap->GetHeight())
        return;
    const int average = (a + b + c + d) / 4;
    const int f = int(m_amplitude);
    // The noise spans f + 1 values around zero: f = 24 gives -12 to 12, f = 5 gives -2 to 3.
    int v = average + int(unsigned(m_random->Next()) % unsigned(f + 1)) - f / 2;
    if (v < 0)
        v = 0;
    if (v > kMaxHeight)
        v = kMaxHeight - 1;
    m_bitmap->SetPixel(x, y, v);
}

const CBitmap* CFractalHeightMap::Create(int size, int roughness, int amplitude, Grundbau::CCrtRandom& random)
{
    int d = 1;
    while (d < size)
        d *= 2;
    m_bitmap = std::make_unique<CBitmap>(d + 1, d + 1, Grundbau::GB_PIXEL_8);
    for (int y = 0; y <= d; ++y)
        for (int x = 0; x <= d; ++x)
            m_bitmap->SetPixel(x, y, 0);
    m_random = &random;
    m_amplitude = 2.0 * amplitude;
    // Each level multiplies the noise by 2^exponent: roughness 10 gives 2^-0.25, about 0.84.
    const double exponent = roughness * -0.025;
    if (d < 2)
        return m_bitmap.get();
    for (int g = 2; g <= d; g *= 2)
    {
        const int s = d / g, h = s / 2;
        for (int i = 0; i < g; ++i)
            for (int j = 0; j < g; ++j)
            {
                const int x = j * s, y = i * s;
                l_SetPoint(x + h, y + h, l_Read(x, y), l_Read(x + s, y), l_Read(x + s, y + s), l_Read(x, y + s));
            }
        // The edge middles read the square centres, so all centres of a level must be set first.
        // Middles shared by two squares are set twice, drawing a random number each time.
        for (int i = 0; i < g; ++i)
            for (int j = 0; j < g; ++j)
            {
                const int x = j * s, y = i * s;
                l_SetPoint(x + h, y, l_Read(x + h, y - h), l_Read(x + h, y + h), l_Read(x, y), l_Read(x + s, y));
                l_SetPoint(x + h, y + s, l_Read(x + h, y + s - h), l_Read(x + h, y + s + h), l_Read(x, y + s),
                           l_Read(x + s, y + s));
                l_SetPoint(x, y + h, l_Read(x - h, y + h), l_Read(x + h, y + h), l_Read(x, y), l_Read(x, y + s));
                l_SetPoint(x + s, y + h, l_Read(x + s - h, y + h), l_Read(x + s + h, y + h), l_Read(x + s, y),
                           l_Read(x + s, y + s));
            }
        m_amplitude *= std::pow(2.0, exponent);
    }
    return m_bitmap.get();
}

} // namespace NJ7Editor
