// Fonts from bytes: the stored font and its glyph library, then every character measured and
// drawn, through a palette and in one colour, into bitmaps of each depth.
#include "FuzzFile.h"

#include "base/core/Storable.h"
#include "base/core/System.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Font.h"
#include "base/raster/Palette.h"

#include <initializer_list>

using namespace Grundbau;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSystemManager system;
    static bool formats = []
    {
        GB_GetPixelFormat16()->SetMasks(0xF800, 0x07E0, 0x001F);
        return true;
    }();
    (void)formats;
    CStorable* object = GB_Storable_TryLoadObjectFromFile(FuzzWriteInput(data, size));
    if (object && object->Storable_GetClassId() == GB_CLASS_FONT)
    {
        auto* font = static_cast<CFont*>(object);
        CPalette palette;
        font->SetPalette(&palette);
        char text[256];
        for (int i = 0; i < 255; ++i)
            text[i] = static_cast<char>(i + 1);
        text[255] = 0;
        (void)font->GetTextWidth(text);
        for (int type : {GB_PIXEL_8, GB_PIXEL_16, GB_PIXEL_32})
        {
            CBitmap target(64, 48, type);
            DrawText(target, *font, -3, -2, text);
            DrawTextColored(target, *font, CColor(10, 200, 30), 20, 30, text);
        }
    }
    delete object;
    return 0;
}
