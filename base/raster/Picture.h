// Pictures: PCX (8 bits in one plane, run-length encoded, 256 colours at the end) and BMP
// (8-bit with colour table, RLE8, 16, 24 and 32 bits, bottom-up or top-down) read into a bitmap
// and a palette.
#pragma once

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Grundbau
{

class CPicture
{
public:
    // Reads the picture; an unknown extension, an unsupported kind or damaged data is a fatal
    // report (a missing file is the file layer's).
    explicit CPicture(const char* path);
    ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // For pictures that the user chooses: never ends the program. Null and the reason on failure.
    static CPicture* TryLoad(const char* path, std::string* reason = nullptr);
    // Decodes bytes in memory; the extension (".pcx", ".bmp", any case) selects the kind. Null and
    // the reason on failure.
    static CPicture* Decode(const uint8_t* data, size_t size, const char* extension, std::string* reason = nullptr);

    CBitmap* GetBitmap() const { return m_bitmap; }
    CPalette* GetPalette() const { return m_palette; }
    CBitmap* DetachBitmap();
    CPalette* DetachPalette();

private:
    CPicture() = default;
    bool l_Decode(const uint8_t* data, size_t size, const char* extension, std::string& reason);
    bool l_UnPackPCX(const uint8_t* data, size_t size, std::string& reason);
    bool l_UnPackBMP(const uint8_t* data, size_t size, std::string& reason);

    CBitmap* m_bitmap = nullptr;
    CPalette* m_palette = nullptr;
    bool m_owner = false;
};

// Loads a picture and keeps only its palette (null for a 16/24/32-bit BMP).
CPalette* GB_Picture_LoadPalette(const char* path);

} // namespace Grundbau
