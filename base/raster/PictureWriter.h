// Writers of the two picture kinds that the program reads: an 8-bit PCX with its 256-colour
// palette (the demo data's pictures and palettes) and a 24-bit BMP (mapshots). Both write
// through a temporary file that replaces the target only when complete; a failure is a warning
// and false, the old file stays.
#pragma once

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"

#include <cstdint>
#include <vector>

namespace Grundbau
{

// An 8-bit bitmap with a palette (null: the bitmap's palette) as PCX bytes.
std::vector<uint8_t> GB_Picture_EncodePCX(const CBitmap& bitmap, const CPalette* palette);
bool GB_Picture_WritePCX(const char* path, const CBitmap& bitmap, const CPalette* palette = nullptr);

// Any bitmap as 24-bit BMP bytes, bottom-up: 8-bit through its palette, 16-bit through the
// 16-bit format's top five bits of each channel, 32-bit read as 8-8-8.
std::vector<uint8_t> GB_Picture_EncodeBMP24(const CBitmap& bitmap);
bool GB_Picture_WriteBMP24(const char* path, const CBitmap& bitmap);

} // namespace Grundbau
