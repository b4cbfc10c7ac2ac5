// PCX and BMP pictures from bytes: the first byte picks the kind, the rest is the file.
#include "base/core/System.h"
#include "base/raster/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Grundbau::CSystemManager system;
    if (size < 1)
        return 0;
    const char* extension = (data[0] & 1) ? ".bmp" : ".pcx";
    Grundbau::CPicture* picture = Grundbau::CPicture::Decode(data + 1, size - 1, extension);
    if (picture)
    {
        const Grundbau::CBitmap* b = picture->GetBitmap();
        // Touch the last pixel: the bitmap must be as large as it says.
        if (b->GetWidth() > 0 && b->GetHeight() > 0)
            (void)*static_cast<volatile uint8_t*>(b->GetPixelAddress(b->GetWidth() - 1, b->GetHeight() - 1));
    }
    delete picture;
    return 0;
}
