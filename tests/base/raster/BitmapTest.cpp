// Bitmaps: owned, wrapped and viewed; copies, conversions, scaling, primitives, stored form.
#include "base/raster/Bitmap.h"
#include "BitmapRows.h"
#include "TestSupport.h"
#include "base/core/Bytes.h"
#include "base/core/System.h"
#include "base/files/File.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <random>
#include <utility>

using namespace Grundbau;
using BaseTest::Rows8;
using namespace TestSupport;

namespace
{
// Checks bitmap behaviour pixel by pixel, against literal values, small text pictures or a plain
// per-pixel formula worked out in the test. The fixture pins the 16-bit format and a palette
// before each test, and expected colours depend on both. Source bitmaps get a seeded pattern, and
// targets are usually cleared or filled first, so a pixel that should stay untouched can be told
// from one that was written. The storage tests write files in a temporary directory, load them
// back, and then damage single fields of a good file to see it refused.
class BitmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The 5-6-5 layout is fixed here because later tests use literal 16-bit values, such as
        // 0x0821 for one unit in each channel.
        GB_GetPixelFormat16()->SetMasks(0xF800, 0x07E0, 0x001F);
        // Red equals the index, so no two entries are the same colour and an exact RGB match leads
        // back to one index. Entry 77 is (77, 178, 27), since 77 * 7 = 539 and 539 & 255 = 27.
        for (int i = 0; i < 256; ++i)
            palette[i] = CColor(i, 255 - i, (i * 7) & 255);
    }
    CSystemManager system;
    CPalette palette;
};

// Draws one random number per pixel, row by row, so the same seed, size and type always give the
// same picture. 32-bit pixels keep the top byte zero.
void FillPattern(CBitmap& b, uint32_t seed)
{
    std::mt19937 random(seed);
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
        {
            uint32_t v = random();
            if (b.GetType() == GB_PIXEL_8)
                b.SetPixel(x, y, int(v & 255));
            else if (b.GetType() == GB_PIXEL_16)
                b.SetPixel16(x, y, uint16_t(v));
            else
                b.SetPixel32(x, y, v & 0xFFFFFF);
        }
}

// Reads through the accessor of the bitmap's own type and widens the result, so one comparison
// serves all three depths.
uint32_t Get(const CBitmap& b, int x, int y)
{
    return b.GetType() == GB_PIXEL_8    ? b.GetPixel8(x, y)
           : b.GetType() == GB_PIXEL_16 ? b.GetPixel16(x, y)
                                        : b.GetPixel32(x, y);
}

} // namespace

TEST_F(BitmapTest, ConstructionKindsAndTheirInvariants)
{
    CBitmap owned(CRect(5, 6, 7, 3), 9); // an unknown type becomes 8-bit; x and y are ignored
    EXPECT_EQ(owned.GetType(), GB_PIXEL_8);
    EXPECT_EQ(owned.GetRect(), CRect(0, 0, 7, 3));
    EXPECT_EQ(owned.GetRightEdge(), 6);
    EXPECT_EQ(owned.GetBottomEdge(), 2);
    EXPECT_EQ(owned.GetMemory()->GetSize(), 21);
    // Fresh pixels are not zero, so a test that needs a known background has to clear or fill it
    // first.
    EXPECT_EQ(owned.GetPixel8(0, 0), 0xEE);

    CBitmap deep(4, 4, GB_PIXEL_32);
    EXPECT_EQ(deep.GetPixels32(), reinterpret_cast<uint32_t*>(deep.GetPixels()));
    // The typed pointers answer only for the matching type; the others are null.
    EXPECT_EQ(deep.GetPixels16(), nullptr);
    EXPECT_EQ(deep.GetRowBytes(), 16);

    // Sizes whose byte count passes 31 bits give an empty bitmap, never a short block.
    CReportCapture reports;
    // 65536 * 65536 * 4 is 2^34, which would wrap to 0 in 32 bits.
    CBitmap huge(65536, 65536, GB_PIXEL_32);
    EXPECT_EQ(huge.GetPixels(), nullptr);
    // Drawing on a bitmap without pixels must do nothing, and reading gives 0. The single warning
    // counted below comes from the construction alone.
    huge.Clear(1);
    huge.SetPixel(0, 0, 1);
    EXPECT_EQ(huge.GetPixel32(0, 0), 0u);
    EXPECT_EQ(reports.Warnings().size(), 1u);
    // So do sides beyond the limit, even with no pixels at all (their row bytes pass an int).
    using TSides = std::pair<int, int>;
    for (auto [w, h] : {TSides{2000000000, 0}, TSides{0, 2000000000}, TSides{GB_MAX_BITMAP_SIDE + 1, 1}})
    {
        CBitmap wide(w, h, GB_PIXEL_32);
        EXPECT_EQ(wide.GetPixels(), nullptr) << w << " x " << h;
        EXPECT_EQ(wide.GetRowBytes(), 0) << w << " x " << h;
    }
    EXPECT_EQ(reports.Warnings().size(), 4u);
    // The limit itself is still allowed. With no rows there are no pixels, yet the row bytes are
    // worked out as usual.
    CBitmap edge(GB_MAX_BITMAP_SIDE, 0, GB_PIXEL_32);
    EXPECT_EQ(edge.GetRowBytes(), GB_MAX_BITMAP_SIDE * 4);

    uint16_t memory[6 * 3] = {};
    // The last argument is the pitch in pixels, not bytes: rows are 4 wide but start 6 apart, so
    // (3, 2) lands at element 2 * 6 + 3 = 15.
    CBitmap wrapped(4, 3, GB_PIXEL_16, memory, 6);
    wrapped.SetPixel16(3, 2, 0x1234);
    EXPECT_EQ(memory[2 * 6 + 3], 0x1234);
    EXPECT_EQ(wrapped.GetMemory(), nullptr);
}

TEST_F(BitmapTest, ViewsClipToTheirParent)
{
    CBitmap parent(10, 8, GB_PIXEL_16);
    parent.Fill16(0);
    // Columns 6 to 15 are cut to 6 to 9 and rows -2 to 2 to 0 to 2, which leaves 4 x 3 starting at
    // (6, 0). The pitch stays the parent's 10, since both share the same rows.
    CBitmap view(&parent, CRect(6, -2, 10, 5));
    EXPECT_TRUE(view.IsView());
    EXPECT_EQ(view.GetRect(), CRect(0, 0, 4, 3));
    EXPECT_EQ(view.GetViewX(), 6);
    EXPECT_EQ(view.GetViewY(), 0);
    EXPECT_EQ(view.GetPitch(), 10);
    view.Fill16(7);
    view.SetPixel16(4, 0, 9); // outside the view although inside the parent
    // The probes are the view's first and last pixel, then one just left of it and one just below
    // it.
    EXPECT_EQ(parent.GetPixel16(6, 0), 7);
    EXPECT_EQ(parent.GetPixel16(9, 2), 7);
    EXPECT_EQ(parent.GetPixel16(5, 0), 0);
    EXPECT_EQ(parent.GetPixel16(6, 3), 0);

    // Offsets add up through the chain: (1, 1) in the view is (7, 1) in the parent.
    CBitmap inner(&view, 1, 1, 2, 2); // a view of a view
    inner.Fill16(3);
    EXPECT_EQ(parent.GetPixel16(7, 1), 3);
    EXPECT_EQ(parent.GetPixel16(8, 2), 3);

    CBitmap outside(&parent, 20, 20, 4, 4);
    EXPECT_EQ(outside.GetPixels(), nullptr);
    EXPECT_EQ(outside.GetRect(), CRect());
    outside.Fill16(5);
    outside.FillCircle16(0, 0, 3, 5);
    EXPECT_EQ(outside.GetPixel16(0, 0), 0);
}

TEST_F(BitmapTest, BlitCopiesAndConverts)
{
    CBitmap source(5, 4, GB_PIXEL_8);
    FillPattern(source, 1);
    // Needed for the deeper targets, whose colours are looked up through the source's palette. An
    // 8-bit target receives the bare indices.
    source.SetPalette(&palette);
    for (int type : {GB_PIXEL_8, GB_PIXEL_16, GB_PIXEL_32})
        for (int dx : {-3, 0, 2, 6})
            for (int dy : {-2, 1, 3})
            {
                CBitmap target(6, 5, type);
                target.Clear(0);
                source.Blit(target, dx, dy);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 6; ++x)
                    {
                        // Maps the target pixel back to the source: with dx = -3, target column 0
                        // shows source column 3.
                        int sx = x - dx, sy = y - dy;
                        bool inside = sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
                        uint32_t expect = 0;
                        int index = inside ? source.GetPixel8(sx, sy) : 0;
                        if (type == GB_PIXEL_8)
                            expect = uint32_t(index);
                        else if (inside)
                            expect = type == GB_PIXEL_16 ? palette.Get16BitPixel(index) : palette.Get32BitPixel(index);
                        else
                            expect = target.IndexToPixel(0);
                        ASSERT_EQ(Get(target, x, y), expect)
                            << type << " " << dx << "," << dy << " at " << x << "," << y;
                    }
            }

    // 16 <-> 32 converts whole bitmaps of equal size only, whatever the position.
    CBitmap p16(3, 2, GB_PIXEL_16), p32(3, 2, GB_PIXEL_32), other(4, 2, GB_PIXEL_32);
    p16.Fill16(0xFFFF);
    p16.SetPixel16(1, 1, 0x0821); // one unit in each 5-6-5 channel
    other.Fill32(0);
    // The widths differ, 3 against 4, so the target must keep its zeros.
    p16.Blit(other, 0, 0);
    EXPECT_EQ(other.GetPixel32(0, 0), 0u);
    p16.Blit(p32, 50, 50);
    // A full five-bit channel becomes 31 << 3 = 0xF8; the low bits are not filled up to 0xFF.
    EXPECT_EQ(p32.GetPixel32(0, 0), 0xF8F8F8u);
    EXPECT_EQ(p32.GetPixel32(1, 1), 0x080008u); // green keeps only its top five bits
    p32.SetPixel32(2, 0, 0x00FF8040);
    p32.Blit(p16, 0, 0);
    EXPECT_EQ(p16.GetPixel16(2, 0), GB_GetPixelFormat16()->MakePixel(0xFF, 0x80, 0x40));

    // Deep into 8-bit does nothing.
    CBitmap eight(3, 2, GB_PIXEL_8);
    eight.Clear(4);
    p32.Blit(eight, 0, 0);
    EXPECT_EQ(eight.GetPixel8(0, 0), 4);
}

TEST_F(BitmapTest, HalfSizeStretchAndZoom)
{
    CBitmap source(9, 7, GB_PIXEL_32);
    FillPattern(source, 2);
    CBitmap half(6, 5, GB_PIXEL_32);
    half.Fill32(1);
    // The half-size image is 9 / 2 = 4 by 7 / 2 = 3, rounded down, and takes the even rows and
    // columns without averaging. At (2, 1) it just reaches the right edge of the 6-wide target.
    source.BlitHalfSize(half, 2, 1);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(half.GetPixel32(2 + i, 1 + j), source.GetPixel32(2 * i, 2 * j));
    EXPECT_EQ(half.GetPixel32(1, 1), 1u);
    // A negative corner skips as many half-size columns.
    half.Fill32(1);
    // Half-size column 1 lands in target column 0, so three columns remain and column 3 keeps its
    // fill.
    source.BlitHalfSize(half, -1, 0);
    EXPECT_EQ(half.GetPixel32(0, 0), source.GetPixel32(2, 0));
    EXPECT_EQ(half.GetPixel32(3, 0), 1u);
    // A target too small for the half-size image gets nothing at all.
    CBitmap small(3, 3, GB_PIXEL_32);
    // The image needs 4 x 3 and the target is one column short; it is not clipped on the right but
    // left out altogether.
    small.Fill32(1);
    source.BlitHalfSize(small, 0, 0);
    source.ShrinkToHalf(small);
    EXPECT_EQ(small.GetPixel32(0, 0), 1u);

    CBitmap wide(128, 6, GB_PIXEL_16), wideHalf(64, 3, GB_PIXEL_16);
    FillPattern(wide, 3);
    wide.ShrinkToHalf(wideHalf);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(wideHalf.GetPixel16(x, y), wide.GetPixel16(2 * x, 2 * y));

    CBitmap four(4, 4, GB_PIXEL_8), two(2, 2, GB_PIXEL_8);
    FillPattern(four, 4);
    four.StretchTo(two);
    EXPECT_EQ(two.GetPixel8(0, 0), four.GetPixel8(0, 0));
    EXPECT_EQ(two.GetPixel8(1, 0), four.GetPixel8(2, 0));
    EXPECT_EQ(two.GetPixel8(0, 1), four.GetPixel8(0, 2));
    EXPECT_EQ(two.GetPixel8(1, 1), four.GetPixel8(2, 2));
    CBitmap up(7, 5, GB_PIXEL_32);
    four.SetPalette(&palette);
    four.StretchTo(up);
    // The source position is the target position scaled and rounded down: x = 6 gives 24 / 7 = 3,
    // the last column.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(up.GetPixel32(x, y), palette.Get32BitPixel(four.GetPixel8(x * 4 / 7, y * 4 / 5)));

    CBitmap zoom(8, 12, GB_PIXEL_16);
    FillPattern(zoom, 5);
    CBitmap before(8, 12, GB_PIXEL_16);
    // The zoom works in place, so the comparison needs a copy taken beforehand.
    zoom.Blit(before, 0, 0);
    zoom.ZoomCenter2x();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(zoom.GetPixel16(x, y), before.GetPixel16(2 + x / 2, 3 + y / 2));
    // Sizes that are not multiples of 4 keep the rows and columns that no step reaches.
    CBitmap odd(6, 6, GB_PIXEL_8), oddBefore(6, 6, GB_PIXEL_8);
    FillPattern(odd, 6);
    odd.Blit(oddBefore, 0, 0);
    odd.ZoomCenter2x();
    const int from[6] = {1, 1, -1, -1, 3, 3}; // -1: a row or column that no step reaches
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // One unreached coordinate is enough to keep a pixel: (4, 0) takes its value from (3,
            // 1), while (2, 0) stays as it was.
            bool kept = from[y] < 0 || from[x] < 0;
            ASSERT_EQ(odd.GetPixel8(x, y), kept ? oddBefore.GetPixel8(x, y) : oddBefore.GetPixel8(from[x], from[y]))
                << x << "," << y;
        }
}

TEST_F(BitmapTest, DarkenHalvesChannels)
{
    CBitmap b(4, 2, GB_PIXEL_32);
    b.Fill32(0x00FF8041);
    b.DarkenRect(CRect(3, 2, -2, -1), 127, 127, 127); // normalised to (1, 1, 2, 1)
    // Each channel is halved and rounded down: 0xFF to 0x7F, 0x80 to 0x40, 0x41 to 0x20. Separate
    // halving keeps a channel's low bit from leaking into its neighbour.
    EXPECT_EQ(b.GetPixel32(1, 1), 0x007F4020u);
    EXPECT_EQ(b.GetPixel32(2, 1), 0x007F4020u);
    EXPECT_EQ(b.GetPixel32(0, 1), 0x00FF8041u);
    EXPECT_EQ(b.GetPixel32(1, 0), 0x00FF8041u);
    CBitmap c(2, 1, GB_PIXEL_16);
    c.Fill16(0xFFFF);
    c.DarkenRect(CRect(0, 0, 2, 1), 127, 127, 127);
    EXPECT_EQ(c.GetPixel16(0, 0), (15 << 11) | (31 << 5) | 15);
}

TEST_F(BitmapTest, LinesCirclesAndFrames)
{
    CBitmap b(8, 6, GB_PIXEL_8);
    b.Clear(0);
    // Both ends lie outside; clipping must not shift the visible part off the diagonal.
    b.DrawLine(-5, -5, 10, 10, 1);
    EXPECT_EQ(Rows8(b), "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n");
    b.Clear(0);
    // This line passes wholly left of the bitmap and leaves no mark. The other two are a shallow
    // and a steep one, the steep one drawn upwards.
    b.DrawLine(-5, 0, -1, 10, 1);
    b.DrawLine(0, 0, 7, 2, 1);
    b.DrawLine(7, 5, 6, 0, 1);
    EXPECT_EQ(Rows8(b), "##....#.\n..#####.\n......##\n.......#\n.......#\n.......#\n");

    b.Clear(0);
    b.DrawCircle(3, 3, 0, 1);
    EXPECT_EQ(Rows8(b), "........\n........\n........\n...#....\n........\n........\n");
    b.Clear(0);
    b.DrawCircle(3, 2, 2, 1);
    EXPECT_EQ(Rows8(b), "..###...\n.#...#..\n.#...#..\n.#...#..\n..###...\n........\n");
    b.Clear(0);
    // The filled form stops one column short of the outline on the right: row 2 covers columns 1
    // to 4, while the outline reaches column 5.
    b.FillCircle(3, 2, 2, 1);
    EXPECT_EQ(Rows8(b), "..##....\n.####...\n.####...\n.####...\n..##....\n........\n");

    b.Clear(0);
    b.FrameRect(CRect(6, 4, -4, -3), 1); // mirrored to (2, 1, 4, 3)
    EXPECT_EQ(Rows8(b), "........\n..####..\n..#..#..\n..####..\n........\n........\n");
    b.Clear(0);
    // Only the right side, column 2, is visible. The sides that fall outside are dropped, not
    // drawn along the bitmap's border.
    b.FrameRect(CRect(-2, -2, 5, 10), 1);
    b.DrawHLine(5, 5, -2, 1); // (3..4, 5)
    b.DrawVLine(7, 4, 9, 1);
    EXPECT_EQ(Rows8(b), "..#.....\n..#.....\n..#.....\n..#.....\n..#....#\n..###..#\n");

    // The 16 and 32 forms act only on their own type; the RGB form goes through the formats.
    CBitmap d(3, 1, GB_PIXEL_32);
    d.Fill32(0);
    d.DrawHLine16(0, 0, 3, 5);
    EXPECT_EQ(d.GetPixel32(0, 0), 0u);
    d.DrawHLineRGB(0, 0, 2, CColor(1, 2, 3));
    EXPECT_EQ(d.GetPixel32(1, 0), 0x010203u);
    CBitmap e(2, 1, GB_PIXEL_8);
    e.SetPalette(&palette);
    // An 8-bit target stores the index of the palette entry that matches the colour.
    e.FillRectRGB(CRect(0, 0, 2, 1), palette[77]);
    EXPECT_EQ(e.GetPixel8(1, 0), 77);
}

TEST_F(BitmapTest, StoresAndLoadsEveryType)
{
    CTempDir dir;
    for (int type : {GB_PIXEL_8, GB_PIXEL_16, GB_PIXEL_32})
    {
        CBitmap b(5, 3, type);
        FillPattern(b, 7 + type);
        ASSERT_TRUE(b.Storable_SaveToFile("b.bin", true));
        std::string bytes = ReadNativeFile("b.bin");
        // 40 bytes come before the pixels, which follow at 15 times the pixel size with no padding
        // between rows.
        ASSERT_EQ(bytes.size(), 8u + 4 + 16 + 12 + 15u * b.GetBytesPerPixel());
        CStorable* object = GB_Storable_LoadObjectFromFile("b.bin");
        ASSERT_NE(object, nullptr);
        auto* loaded = static_cast<CBitmap*>(object);
        EXPECT_EQ(loaded->GetType(), type);
        EXPECT_EQ(loaded->GetRect(), b.GetRect());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(Get(*loaded, x, y), Get(b, x, y));
        // Saving the loaded object again must give the same bytes, so nothing is lost or added on
        // the way.
        ASSERT_TRUE(loaded->Storable_SaveToFile("c.bin", true));
        EXPECT_EQ(ReadNativeFile("c.bin"), bytes);
        // The 16 and 32 forms ignore other types, so just one of these writes takes effect. (4, 2)
        // is the last pixel, the first to be rejected if the edges were too small.
        loaded->SetPixel32(4, 2, 1); // the edges are set on load
        loaded->SetPixel16(4, 2, 1);
        if (type == GB_PIXEL_8)
            loaded->SetPixel(4, 2, 1);
        EXPECT_EQ(Get(*loaded, 4, 2), 1u);
        // The loader hands over a new object that the caller has to delete.
        delete loaded;
    }
    // A wrapped bitmap saves a copy of the memory it looks at, without the pitch's padding.
    uint8_t memory[4 * 2] = {1, 2, 3, 9, 4, 5, 6, 9};
    CBitmap wrapped(3, 2, GB_PIXEL_8, memory, 4);
    ASSERT_TRUE(wrapped.Storable_SaveToFile("w.bin", true));
    // The pixels start at offset 40; the two 9s, which lie in the padding column, must not appear.
    EXPECT_EQ(ReadNativeFile("w.bin").substr(40), std::string("\1\2\3\4\5\6", 6));

    // A pixel block that does not match the type and size is refused.
    CBitmap b(4, 4, GB_PIXEL_16);
    b.Fill16(1);
    ASSERT_TRUE(b.Storable_SaveToFile("b.bin", true));
    std::string bytes = ReadNativeFile("b.bin");
    struct
    {
        size_t at;
        char value;
    } damages[] = {{8, 3}, {20, 5}, {24, 0x7F}, {28, char(0xFF)}, {36, 31}, {43, 0}};
    for (auto d : damages)
    {
        std::string broken = bytes;
        broken[d.at] = d.value;
        if (d.at == 43)
            broken.resize(43); // the pixels end early
        WriteNativeFile("broken.bin", broken);
        // Reset for each file, so that a reason left by the previous one cannot satisfy the check.
        const char* reason = nullptr;
        EXPECT_EQ(GB_Storable_TryLoadObjectFromFile("broken.bin", &reason), nullptr) << d.at;
        EXPECT_NE(reason, nullptr);
    }
    // Sides far beyond any picture are refused before their products are formed: a width of two
    // thousand million with no rows (whose pixel block is rightly empty), and two huge sides.
    using TStoredSides = std::pair<uint32_t, uint32_t>;
    // With a zero side the product is 0 and agrees with the empty block, so comparing sizes cannot
    // refuse these files; only a limit on each side can.
    for (auto [w, h] :
         {TStoredSides{2000000000u, 0u}, TStoredSides{0x7FFFFFFFu, 0x7FFFFFFFu}, TStoredSides{0u, 0x7FFFFFFFu}})
    {
        std::string broken = bytes.substr(0, 40);
        GB_PutU32(&broken[20], w);
        GB_PutU32(&broken[24], h);
        GB_PutU32(&broken[36], 0); // an empty pixel block
        WriteNativeFile("broken.bin", broken);
        const char* reason = nullptr;
        EXPECT_EQ(GB_Storable_TryLoadObjectFromFile("broken.bin", &reason), nullptr) << w << " x " << h;
        EXPECT_NE(reason, nullptr);
    }
}

TEST_F(BitmapTest, SavingAViewIsFatal)
{
    CTempDir dir;
    CBitmap parent(4, 4, GB_PIXEL_8);
    CBitmap view(&parent, 1, 1, 2, 2);
    // The save ends the process, so the macro runs it in a child and checks the exit code and the
    // error text. The view lies wholly inside its parent: being a view is what is refused, not
    // being clipped.
    EXPECT_EXIT(view.Storable_SaveToFile("v.bin", true), ::testing::ExitedWithCode(GB_FATAL_EXIT_CODE),
                "cannot save virtual bitmap");
}
