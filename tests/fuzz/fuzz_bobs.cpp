// Sprite libraries from bytes; a library that loads is drawn by every blitter and effect print
// at a few positions across the edges of a small target.
#include "FuzzFile.h"

#include "base/Bitmap.h"
#include "base/BobManager.h"
#include "base/System.h"

#include <initializer_list>

using namespace Grundbau;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSystemManager system;
    static bool once = [] {
        GB_GetPixelFormat16()->SetMasks(0xF800, 0x07E0, 0x001F);
        return true;
    }();
    (void)once;
    CStorable* object = GB_Storable_TryLoadObjectFromFile(FuzzWriteInput(data, size));
    if (object && object->Storable_GetClassId() == GB_CLASS_BOBMANAGER)
    {
        auto* library = static_cast<CBobManager*>(object);
        CPalette palette;
        CBitmap t8(16, 12, GB_PIXEL_8), t16(16, 12, GB_PIXEL_16), t32(16, 12, GB_PIXEL_32);
        uint8_t table[256] = {};
        const CColor colour(1, 2, 3);
        const int first = library->GetFirstBobNumber();
        const uint32_t count = library->GetBobCount() < 64 ? library->GetBobCount() : 64;
        for (uint32_t n = 0; n < count; ++n)
            for (int x : {-20, 3, 14})
                for (int y : {-9, 2, 11})
                    for (CBitmap* t : {&t8, &t16, &t32})
                    {
                        const int bob = first + int(n);
                        library->PrintBob(bob, *t, x, y, &palette);
                        library->PrintBob_ColorTable(bob, *t, x, y, &palette, table);
                        library->PrintBob_NoAlpha(bob, *t, x, y, &palette);
                        library->PrintBob_Translucent(bob, *t, 100, x, y, &palette);
                        library->PrintBob_Alpha(bob, *t, x, y, &palette);
                        library->PrintBob_SingleColor(bob, *t, x, y, colour);
                        library->PrintBob_AlphaBrightness(bob, *t, x, y, &palette, 300);
                        if (t != &t8)
                        {
                            library->PrintBob_Shadow(bob, *t, x, y);
                            library->PrintBob_1Bit_TimeMask(bob, 100, *t, x, y);
                        }
                        library->PrintBob_Shadow16(bob, *t, x, y, 2);
                        library->PrintBob_Outline(bob, *t, x, y, colour, 2);
                        library->PrintBob_Silhouette(bob, *t, x, y, colour, 1);
                        library->PrintBob_Brightness(bob, *t, x, y, &palette, 200);
                        library->PrintBob_ColorOverlay(bob, *t, x, y, colour, 100);
                        library->PrintBob_ColorOverlayRange(bob, *t, x, y, colour, 100, 3, 90);
                        library->PrintBob_Displace(bob, *t, x, y);
                        library->PrintBob_TimeMask(bob, 100, *t, x, y, &palette);
                        library->PrintBob_TimeMaskRest(bob, 100, *t, x, y, &palette);
                        library->PrintBob_TimeMaskRange(bob, 10, 200, *t, x, y, &palette);
                    }
    }
    delete object;
    return 0;
}
