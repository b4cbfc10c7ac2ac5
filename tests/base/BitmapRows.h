// An 8-bit bitmap as text for test expectations: one line per row, '#' for a pixel of any
// index but 0 and '.' for index 0.
#pragma once

#include "base/raster/Bitmap.h"

#include <string>

namespace BaseTest
{

inline std::string Rows8(const Grundbau::CBitmap& b)
{
    std::string s;
    for (int y = 0; y < b.GetHeight(); ++y)
    {
        for (int x = 0; x < b.GetWidth(); ++x)
            s += b.GetPixel8(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

} // namespace BaseTest
