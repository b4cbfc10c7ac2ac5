/*
 * Builds complete PCX and 24-bit BMP files in memory and writes them to disk. Each write function
 * first checks that the bitmap suits its format, then encodes it and hands the bytes to
 * WriteReplacing. The encoders make no such checks, so a direct caller must see to the bitmap's
 * type, size and pixels itself.
 */
#include "base/raster/PictureWriter.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/files/File.h"

#include <cerrno>
#include <cstring>

namespace Grundbau
{

std::vector<uint8_t> GB_Picture_EncodePCX(const CBitmap& bitmap, const CPalette* palette)
{
    if (!palette)
        palette = bitmap.GetPalette();
    const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
    // Rows are padded to an even length, as the format asks: width 5 is stored as 6 bytes.
    const int stride = (width + 1) & ~1;
    std::vector<uint8_t> out(128, 0);
    out[0] = 10; // manufacturer
    out[1] = 5;  // version with a 256-colour palette
    out[2] = 1;  // run-length encoded
    out[3] = 8;  // bits per pixel
    // The inclusive right and bottom corners; the left and top ones stay 0 from the vector's fill.
    // Width 320 is stored as 319.
    GB_PutU16(&out[8], uint16_t(width - 1));
    GB_PutU16(&out[10], uint16_t(height - 1));
    GB_PutU16(&out[12], 72);
    GB_PutU16(&out[14], 72);
    out[65] = 1; // planes
    GB_PutU16(&out[66], uint16_t(stride));
    GB_PutU16(&out[68], 1); // colour palette
    std::vector<uint8_t> row(size_t(stride), 0);
    for (int y = 0; y < height; ++y)
    {
        // Only the first width bytes are rewritten for each row, so the pad byte keeps its initial
        // 0. Bitmaps of other types come out as index 0 throughout.
        for (int x = 0; x < width; ++x)
            row[size_t(x)] = bitmap.GetType() == GB_PIXEL_8 ? bitmap.GetPixel8(x, y) : 0;
        // Runs never cross a row; a single byte of 0xC0 or more is written as a run of one.
        for (int x = 0; x < stride;)
        {
            int n = 1;
            // The length has six bits, hence the limit of 63. Five bytes of 20 become C5 20, a
            // single 20 stays 20, and a single C8 becomes C1 C8, since alone it would read as a
            // run mark.
            while (x + n < stride && n < 63 && row[size_t(x + n)] == row[size_t(x)])
                ++n;
            if (n > 1 || row[size_t(x)] >= 0xC0)
                out.push_back(uint8_t(0xC0 | n));
            out.push_back(row[size_t(x)]);
            x += n;
        }
    }
    // The marker that announces a 256-colour palette; exactly 768 colour bytes must follow it to
    // the end of the file, where readers look for them.
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i)
    {
        CColor c = palette ? (*palette)[i] : CColor();
        out.push_back(c.red);
        out.push_back(c.green);
        out.push_back(c.blue);
    }
    return out;
}

std::vector<uint8_t> GB_Picture_EncodeBMP24(const CBitmap& bitmap)
{
    const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
    // Rows are padded to 4 bytes: width 5 gives 15 bytes of pixels in a row of 16. The pad bytes
    // stay 0 from the vector's fill.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * uint32_t(height);
    std::vector<uint8_t> out(54 + size_t(imageBytes), 0);
    out[0] = 'B';
    out[1] = 'M';
    GB_PutU32(&out[2], uint32_t(out.size()));
    GB_PutU32(&out[10], 54);
    GB_PutU32(&out[14], 40);
    GB_PutI32(&out[18], width);
    // A positive height declares the rows bottom-up, which the row address in the loop must match:
    // with height 3, bitmap row 0 is written as the third row.
    GB_PutI32(&out[22], height);
    GB_PutU16(&out[26], 1);
    GB_PutU16(&out[28], 24);
    GB_PutU32(&out[34], imageBytes);
    GB_PutU32(&out[38], 2835); // 72 dots per inch
    GB_PutU32(&out[42], 2835);
    const CPalette* palette = bitmap.GetPalette();
    const CPixelFormat16* f16 = GB_GetPixelFormat16();
    for (int y = 0; y < height; ++y)
    {
        uint8_t* d = &out[54 + size_t(rowBytes) * size_t(height - 1 - y)];
        for (int x = 0; x < width; ++x, d += 3)
        {
            // Starts black and stays so for an 8-bit bitmap without a palette or a 16-bit one
            // while the format is not set.
            CColor c;
            switch (bitmap.GetType())
            {
            case GB_PIXEL_8:
                if (palette)
                    c = (*palette)[bitmap.GetPixel8(x, y)];
                break;
            case GB_PIXEL_16:
                if (f16 && f16->IsSet())
                {
                    uint16_t p = bitmap.GetPixel16(x, y);
                    // Five bits moved up by three make 248 the brightest value; a sixth green bit
                    // is dropped.
                    c.Set(int(f16->Red().Top5(p) << 3), int(f16->Green().Top5(p) << 3), int(f16->Blue().Top5(p) << 3));
                }
                break;
            default:
                c = CColor(bitmap.GetPixel32(x, y));
                break;
            }
            d[0] = c.blue;
            d[1] = c.green;
            d[2] = c.red;
        }
    }
    return out;
}

namespace
{
bool WriteReplacing(const char* method, const char* path, const std::vector<uint8_t>& bytes)
{
    CFile file(path, false);
    if (!file.OpenForReplacing(false))
    {
        // Saved at once, because later calls may change errno before it is printed.
        const int error = errno;
        GB_Warning("%s\n\nfile %s cannot be created - errno %d: %s", method, file.GetPath(), error,
                   std::strerror(error));
        return false;
    }
    file.Write(bytes.data(), int(bytes.size()));
    return file.Commit(); // a failed write or rename is reported by the file
}
} // namespace

bool GB_Picture_WritePCX(const char* path, const CBitmap& bitmap, const CPalette* palette)
{
    // The PCX header has 16 bits for each corner and for the bytes per line. Other pixel types are
    // refused because the encoder would write them as index 0.
    if (bitmap.GetType() != GB_PIXEL_8 || !bitmap.GetPixels() || bitmap.GetWidth() > 65535 ||
        bitmap.GetHeight() > 65535)
    {
        GB_Warning("Grundbau::GB_Picture_WritePCX\n\n%s - only 8-bit bitmaps up to 65535 pixels a side", path);
        return false;
    }
    return WriteReplacing("Grundbau::GB_Picture_WritePCX", path, GB_Picture_EncodePCX(bitmap, palette));
}

bool GB_Picture_WriteBMP24(const char* path, const CBitmap& bitmap)
{
    // Computed in 64 bits: 40000 by 40000 pixels make 4.8 billion bytes, which would wrap in 32
    // bits and could pass the test.
    if (!bitmap.GetPixels() || int64_t(bitmap.GetWidth()) * 3 * bitmap.GetHeight() > 0x7FFF0000)
    {
        GB_Warning("Grundbau::GB_Picture_WriteBMP24\n\n%s - bitmap without pixels or too large", path);
        return false;
    }
    return WriteReplacing("Grundbau::GB_Picture_WriteBMP24", path, GB_Picture_EncodeBMP24(bitmap));
}

} // namespace Grundbau
