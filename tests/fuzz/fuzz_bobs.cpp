// Sprite libraries from bytes; a library that loads is drawn by every blitter and effect print
// at a few positions across the edges of a small target. An input whose first byte is odd is
// laid out as a well-formed file (header and block sizes that agree) around its bytes, so that
// most inputs reach the row checks and the blitters.
#include "FuzzFile.h"

#include "base/core/Bytes.h"

#include "base/core/System.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"

#include <initializer_list>
#include <string>

using namespace Grundbau;

namespace
{
std::string U32(uint32_t v)
{
    std::string s(4, 0);
    GB_PutU32(s.data(), v);
    return s;
}

// Byte 1: bob count (1..8); then count x 24 bytes of bob table; byte: row count (0..63); row
// count x 4 bytes of row table; the rest is the run-length data.
std::string Structured(const uint8_t* data, size_t size)
{
    size_t at = 1;
    auto take = [&](size_t n)
    {
        std::string s(n, 0);
        for (size_t i = 0; i < n && at < size; ++i)
            s[i] = char(data[at++]);
        return s;
    };
    uint32_t count = at < size ? 1 + data[at++] % 8 : 1;
    std::string bobs = take(count * 24);
    uint32_t rows = at < size ? data[at++] % 64 : 0;
    std::string rowTable = take(rows * 4);
    std::string rle(reinterpret_cast<const char*>(data) + at, size - at);
    auto block = [](const std::string& b) { return U32(1001) + U32(0) + U32(uint32_t(b.size())) + b; };
    return U32(1012) + U32(0) + U32(0) + U32(count) + U32(uint32_t(rle.size())) + std::string(16, 0) + block(bobs) +
           block(rle) + block(rowTable);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSystemManager system;
    static bool once = []
    {
        GB_GetPixelFormat16()->SetMasks(0xF800, 0x07E0, 0x001F);
        return true;
    }();
    (void)once;
    std::string laid;
    if (size > 0 && (data[0] & 1))
    {
        laid = Structured(data, size);
        data = reinterpret_cast<const uint8_t*>(laid.data());
        size = laid.size();
    }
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
