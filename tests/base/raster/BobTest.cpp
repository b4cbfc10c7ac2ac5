// Sprite libraries: lookups, the stored form, the encoder, damaged files, and every blitter and
// effect print checked against a plain reference: the source pixels of each sprite composed
// pixel by pixel with the blend rule, over positions across every edge of the target.
#include "BitmapRows.h"
#include "TestSupport.h"
#include "base/core/Bytes.h"
#include "base/core/System.h"
#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/PictureWriter.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace Grundbau;
using BaseTest::Rows8;
using namespace TestSupport;

namespace
{
// A sprite as the encoder got it: index and second byte per pixel, coverage and hot spot.
struct SSprite
{
    // The three vectors hold width * height bytes row by row, so pixel (x, y) sits at y * width +
    // x; the accessors check no range. The hot spot is the sprite pixel that lands on the position
    // given to a print: with hotX 11, a print at x 5 puts column 0 at target column -6.
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint8_t> index, second, covered;
    uint8_t Index(int x, int y) const { return index[size_t(y * width + x)]; }
    uint8_t Second(int x, int y) const { return second[size_t(y * width + x)]; }
    bool Covered(int x, int y) const { return covered[size_t(y * width + x)] != 0; }
};

// Random runs of covered pixels; covered pixels never have index 0 (the transparent one) and,
// with `alpha`, never a second byte of 0.
SSprite MakeSprite(int width, int height, int hotX, int hotY, uint32_t seed, bool alpha)
{
    // The standard fixes the number sequence of std::mt19937 for a given seed, and the values are
    // used by plain remainder rather than through a distribution, whose results may differ between
    // libraries. The same arguments thus give the same sprite everywhere, which the golden
    // pictures rely on. Adding, dropping or reordering a draw changes the sprites.
    std::mt19937 random(seed);
    SSprite s;
    s.width = width;
    s.height = height;
    s.hotX = hotX;
    s.hotY = hotY;
    s.index.resize(size_t(width * height));
    s.second.resize(s.index.size());
    s.covered.resize(s.index.size());
    for (int y = 0; y < height; ++y)
    {
        bool on = random() % 2;
        for (int x = 0; x < width; ++x)
        {
            // Coverage flips with a chance of one in five, so runs and gaps come out about five
            // pixels long on average, and a row may begin or end in either state.
            if (random() % 5 == 0)
                on = !on;
            size_t i = size_t(y * width + x);
            s.covered[i] = on && y % 7 != 3; // every seventh row empty
            s.index[i] = s.covered[i] ? uint8_t(1 + random() % 255) : 0;
            s.second[i] = uint8_t(random());
            // With `alpha` the second byte alone tells covered from uncovered: 1 to 255 inside, 0
            // outside. Without it, uncovered pixels keep their random byte and a covered pixel may
            // hold 0, which the time mask tests use as a valid time.
            if (alpha && s.covered[i] && s.second[i] == 0)
                s.second[i] = 1;
            if (alpha && !s.covered[i])
                s.second[i] = 0;
        }
    }
    return s;
}

std::unique_ptr<CBitmap> Plane(const SSprite& s, const std::vector<uint8_t>& bytes)
{
    auto b = std::make_unique<CBitmap>(s.width, s.height, GB_PIXEL_8);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            b->SetPixel(x, y, bytes[size_t(y * s.width + x)]);
    return b;
}

// Bob numbers of the test library.
enum
{
    // The encoder hands out numbers upwards from kFirst in the order of the Add calls in SLibrary,
    // so this list and those calls must stay in step. A new bob goes at the end, or later numbers
    // shift, and the loop up to kTimes in the last test then has to be extended.
    kFirst = 100,
    kSprite = 100,
    kNone = 101,
    kAlpha = 102,
    kShadow = 103,
    kWide = 104,
    kTimes = 105,
};

// Keeps the source sprites beside the library encoded from them, because the tests derive the
// expected pixels from the sources and not from the stored streams.
struct SLibrary
{
    SSprite sprite, alpha, shadow, wide, times;
    std::unique_ptr<CBobManager> library;

    SLibrary()
    {
        sprite = MakeSprite(23, 17, 11, 8, 1, false);
        alpha = MakeSprite(19, 15, 3, 14, 2, true);
        shadow = MakeSprite(21, 13, 10, 12, 3, false);
        // Long runs and skips (split at 127) and a first covered column past 1023.
        wide = MakeSprite(1400, 3, 700, 1, 4, false);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 1400; ++x)
            {
                size_t i = size_t(y * 1400 + x);
                // Row 0 covers 290 pixels, which need three runs, such as 127 + 127 + 36. Row 1
                // has a gap of 301 pixels, too long for one skip code, and is covered at both
                // ends, so the bob's rectangle keeps the full width of 1400. Row 2 alternates 150
                // covered and 50 empty pixels.
                bool on =
                    (y == 0 && x >= 1100 && x < 1390) || (y == 1 && (x < 300 || x > 600)) || (y == 2 && x % 200 < 150);
                wide.covered[i] = on;
                // The index stays within 1 to 200, clear of the transparent 0, and differs between
                // neighbouring columns, so a run that is shifted by one pixel shows up as wrong
                // values.
                wide.index[i] = on ? uint8_t(1 + x % 200) : 0;
            }
        times = MakeSprite(17, 12, 8, 11, 5, false);
        CBobEncoder encoder(kFirst);
        // The last argument is the index to be taken as transparent. AddShadow gets the coverage
        // itself as its plane, since a shadow has no colours, and AddNone uses up number 101
        // without storing a bob. Each returned number is held against its enumerator.
        EXPECT_EQ(encoder.AddSprite(*Plane(sprite, sprite.index), sprite.hotX, sprite.hotY, 0), kSprite);
        EXPECT_EQ(encoder.AddNone(), kNone);
        EXPECT_EQ(encoder.AddAlpha(*Plane(alpha, alpha.index), *Plane(alpha, alpha.second), alpha.hotX, alpha.hotY),
                  kAlpha);
        EXPECT_EQ(encoder.AddShadow(*Plane(shadow, shadow.covered), shadow.hotX, shadow.hotY), kShadow);
        EXPECT_EQ(encoder.AddSprite(*Plane(wide, wide.index), wide.hotX, wide.hotY, 0), kWide);
        EXPECT_EQ(encoder.AddSecond(*Plane(times, times.index), *Plane(times, times.second), times.hotX, times.hotY, 0),
                  kTimes);
        // Words 0 and 3 are the first and the last of the four extra words in the stored header;
        // the saving test looks for them at bytes 20 and 32.
        encoder.SetExtraWord(0, 0x11223344);
        encoder.SetExtraWord(3, 7);
        library.reset(encoder.Finish());
    }
};

// Walks a bob's row streams on its own, to check what the encoder wrote.
struct SDecoded
{
    CRect rect;
    std::vector<int> index, second; // -1 where not covered
};

// Rebuilds a bob's rectangle from its entry and row streams without using a blitter, so a mistake
// of the encoder can be told from a mistake in drawing. Pixels that no run reaches keep the -1
// they are filled with.
SDecoded Decode(const CBobManager& library, int number)
{
    SDecoded d;
    BobEntry e;
    EXPECT_TRUE(library.GetBobEntry(number, e));
    d.rect.Set(e.x, e.y, e.width, e.height);
    d.index.assign(size_t(e.width * e.height), -1);
    d.second = d.index;
    // 0 for a shadow, whose stream holds only codes, 1 for a plain bob, and 2 where each pixel is
    // an index followed by its second byte. Shadow pixels are recorded as index 0, which still
    // counts as covered because it is not -1.
    const int bpp = GB_BobBytesPerPixel(e.type);
    for (int r = 0; r < e.height; ++r)
    {
        // A row entry packs the start column into the upper 10 bits and the offset into the stream
        // data into the lower 22. For example 0x00400007 means column 1, stream at byte 7. The
        // marker for an empty row has to be tested before unpacking, as it has no stream.
        uint32_t row = library.GetRowEntry(uint32_t(e.firstRow + r));
        if (row == GB_BOB_EMPTY_ROW)
            continue;
        int column = int(row >> 22);
        const uint8_t* s = library.GetRleData() + (row & 0x3FFFFF);
        // Code 0 ends the row, 1 to 127 announces that many pixels, and 0x80 + n skips n columns.
        // The bytes 02 05 06 81 01 07 00 give 5 and 6 in columns 0 and 1, nothing in column 2 and
        // 7 in column 3.
        while (uint8_t code = *s++)
        {
            if (code >= 0x80)
            {
                column += code - 0x80;
                continue;
            }
            for (int i = 0; i < code; ++i, ++column)
            {
                size_t at = size_t(r * e.width + column);
                d.index[at] = bpp ? s[i * bpp] : 0;
                d.second[at] = bpp == 2 ? s[i * 2 + 1] : 0;
            }
            // Steps over the pixel data to the next code; for a shadow this adds 0, since its
            // codes follow each other directly.
            s += code * bpp;
        }
    }
    return d;
}

void ExpectDecodesTo(const CBobManager& library, int number, const SSprite& s, bool withSecond)
{
    // The bob's rectangle is relative to the hot spot and may be smaller than the source, so
    // source coordinates are moved by both. In the wide bob hotX is 700 and the rectangle starts
    // at -700, hence bx equals x. A source pixel outside the rectangle counts as not covered,
    // which catches a rectangle cut too tight.
    SDecoded d = Decode(library, number);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
        {
            int bx = x - s.hotX - d.rect.x, by = y - s.hotY - d.rect.y;
            bool inside = bx >= 0 && by >= 0 && bx < d.rect.width && by < d.rect.height;
            int index = inside ? d.index[size_t(by * d.rect.width + bx)] : -1;
            // The ASSERT macros return from the enclosing function, which must be void for that;
            // here they end only this comparison, and the calling test goes on with the next bob.
            ASSERT_EQ(index >= 0, s.Covered(x, y)) << number << " at " << x << "," << y;
            if (index >= 0 && library.GetBobType(number) != GB_BOB_SHADOW)
            {
                ASSERT_EQ(index, s.Index(x, y));
            }
            if (index >= 0 && withSecond)
            {
                ASSERT_EQ(d.second[size_t(by * d.rect.width + bx)], s.Second(x, y));
            }
        }
}

uint32_t Pixel(const CBitmap& b, int x, int y)
{
    // Brings the three depths to one type, so that the sweep and the rules need no version for
    // each depth.
    return b.GetType() == GB_PIXEL_8    ? b.GetPixel8(x, y)
           : b.GetType() == GB_PIXEL_16 ? b.GetPixel16(x, y)
                                        : b.GetPixel32(x, y);
}

void Put(CBitmap& b, int x, int y, uint32_t v)
{
    if (b.GetType() == GB_PIXEL_8)
        static_cast<uint8_t*>(b.GetPixelAddress(x, y))[0] = uint8_t(v);
    else if (b.GetType() == GB_PIXEL_16)
        b.SetPixel16(x, y, uint16_t(v));
    else
        b.SetPixel32(x, y, v);
}

void Background(CBitmap& b, uint32_t seed)
{
    std::mt19937 random(seed);
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            Put(b, x, y, random() & (b.GetType() == GB_PIXEL_32 ? 0xFFFFFF : 0xFFFF));
}

// The new value of a covered target pixel, from the original target and the sprite's bytes.
using TRule = std::function<uint32_t(const CBitmap& original, int x, int y, int index, int second)>;
using TDraw = std::function<void(CBitmap& target, int x, int y)>;

// Draws at positions from wholly outside the left and top edges to wholly outside the right and
// bottom ones and compares every pixel of the target with the reference.
void Sweep(const SSprite& s, int type, const TDraw& draw, const TRule& rule, int step = 3)
{
    // The target is smaller than twice the sprites in use, so many positions clip on one side or
    // on two at a corner. `step` applies to both axes; with the default 3 a sprite of 23 x 17 is
    // drawn at 29 x 23 = 667 positions.
    const int w = 37, h = 29;
    CBitmap original(w, h, type);
    Background(original, 99);
    CBitmap target(w, h, type), expected(w, h, type);
    for (int y = -s.height - 2; y < h + s.height + 2; y += step)
        for (int x = -s.width - 2; x < w + s.width + 2; x += step)
        {
            // Both pictures start again from the untouched background at each position, otherwise
            // earlier draws would pile up and a mismatch could no longer be tied to one position.
            original.Blit(target, 0, 0);
            original.Blit(expected, 0, 0);
            for (int sy = 0; sy < s.height; ++sy)
                for (int sx = 0; sx < s.width; ++sx)
                {
                    // Sprite column hotX lands on x and row hotY on y. Clipping is done per pixel
                    // here, which keeps the reference free of the run arithmetic it is meant to
                    // check.
                    int tx = x - s.hotX + sx, ty = y - s.hotY + sy;
                    if (s.Covered(sx, sy) && tx >= 0 && ty >= 0 && tx < w && ty < h)
                        Put(expected, tx, ty, rule(original, tx, ty, s.Index(sx, sy), s.Second(sx, sy)));
                }
            draw(target, x, y);
            // The whole target is compared and not just the sprite's area, so a blitter that
            // writes outside its runs is caught as well. The first difference ends the sweep.
            for (int ty = 0; ty < h; ++ty)
                for (int tx = 0; tx < w; ++tx)
                    ASSERT_EQ(Pixel(target, tx, ty), Pixel(expected, tx, ty))
                        << "type " << type << " drawn at " << x << "," << y << ", pixel " << tx << "," << ty;
        }
}

// The blend rule, written out per channel.
uint32_t Blend(uint32_t src, uint32_t dst, uint32_t w, const SChannel& r, const SChannel& g, const SChannel& b)
{
    // The weight runs from 0, which leaves the target, to 256, which gives the source unchanged;
    // the shift rounds down. With source 255, target 0 and weight 97 a channel becomes 24735 >> 8
    // = 96. A weight byte of 255 still leaves 1/256 of the target.
    uint32_t out = 0;
    for (const SChannel* c : {&r, &g, &b})
        out |= ((c->Get(src) * w + c->Get(dst) * (256 - w)) >> 8) << c->position;
    return out;
}

class BobTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test and calls this before its body, so changes
    // that a test makes to the palette do not reach the next one.
    void SetUp() override
    {
        std::mt19937 random(7);
        for (int i = 0; i < 256; ++i)
        {
            // Drawn one at a time: the order of a call's arguments is the compiler's choice.
            const int blue = int(random() & 255), green = int(random() & 255), red = int(random() & 255);
            palette[i] = CColor(red, green, blue);
        }
        f32.SetMasks(0xFF0000, 0xFF00, 0xFF);
    }
    // The 16-bit layouts and the 32-bit target each test runs over.
    std::vector<int> Layouts() const { return {565, 555, 32}; }
    // Sets the global 16-bit format and returns the bitmap type to test with. For 32 the 16-bit
    // format stays as the previous call left it. Bitmaps filled and references computed afterwards
    // depend on this format, so call it before either.
    int UseLayout(int layout)
    {
        if (layout == 565)
            GB_GetPixelFormat16()->SetMasks(0xF800, 0x07E0, 0x001F);
        else if (layout == 555)
            GB_GetPixelFormat16()->SetMasks(0x7C00, 0x03E0, 0x001F);
        // The palette keeps tables of ready-made pixels; after a change of the 16-bit layout they
        // would still hold pixels of the old one. The same call is needed after changing a palette
        // entry.
        palette.InvalidateTables();
        return layout == 32 ? GB_PIXEL_32 : GB_PIXEL_16;
    }
    uint32_t Src(int type, int index)
    {
        return type == GB_PIXEL_16 ? palette.Get16BitPixel(index) : palette.Get32BitPixel(index);
    }
    uint32_t BlendFor(int type, uint32_t src, uint32_t dst, uint32_t w)
    {
        if (type == GB_PIXEL_32)
            return Blend(src, dst, w, f32.Red(), f32.Green(), f32.Blue());
        const CPixelFormat16* f = GB_GetPixelFormat16();
        return Blend(src, dst, w, f->Red(), f->Green(), f->Blue());
    }

    // Members are constructed in this order and destroyed in reverse, so the system object exists
    // before the palette and the library and outlives them. It starts without a 16-bit format,
    // hence UseLayout before a 16-bit test.
    CSystemManager system;
    CPalette palette;
    CPixelFormat32 f32;
    SLibrary lib;
};
} // namespace

TEST(BobLibraryTest, LookupsByNumber)
{
    SLibrary lib;
    const CBobManager& b = *lib.library;
    EXPECT_EQ(b.GetFirstBobNumber(), 100);
    // The number used up by AddNone counts too, although HasBob denies it.
    EXPECT_EQ(b.GetBobCount(), 6u);
    EXPECT_TRUE(b.HasBob(100));
    EXPECT_TRUE(b.HasBob(105));
    EXPECT_FALSE(b.HasBob(99));
    EXPECT_FALSE(b.HasBob(106));
    EXPECT_FALSE(b.HasBob(kNone));
    // INT32_MIN minus the first number 100 does not fit into a signed 32-bit integer, so this is
    // the case where a lookup by plain signed subtraction would overflow.
    EXPECT_FALSE(b.HasBob(INT32_MIN));
    EXPECT_EQ(b.GetBobType(kAlpha), GB_BOB_SECOND);
    EXPECT_EQ(b.GetBobType(kShadow), GB_BOB_SHADOW);
    EXPECT_EQ(b.GetBobType(99), 0);
    CRect r;
    EXPECT_FALSE(b.GetBobRect(kNone, r));
    ASSERT_TRUE(b.GetBobRect(kWide, r));
    EXPECT_EQ(r.x, 0 - 700); // row 1 starts covered at column 0
    EXPECT_EQ(r.width, 1400);

    // A library made without the encoder or a file has no tables, so lookups have to answer
    // without reading one.
    CBobManager empty;
    EXPECT_FALSE(empty.HasBob(0));
    EXPECT_FALSE(empty.GetBobRect(0, r));
}

TEST(BobLibraryTest, EncoderWritesEveryRowStreamKind)
{
    SLibrary lib;
    ExpectDecodesTo(*lib.library, kSprite, lib.sprite, false);
    ExpectDecodesTo(*lib.library, kAlpha, lib.alpha, true);
    ExpectDecodesTo(*lib.library, kShadow, lib.shadow, false);
    ExpectDecodesTo(*lib.library, kWide, lib.wide, false);
    ExpectDecodesTo(*lib.library, kTimes, lib.times, true);
    // The wide bob's first row starts at the highest start column and skips on from there.
    BobEntry e;
    ASSERT_TRUE(lib.library->GetBobEntry(kWide, e));
    // The start column has 10 bits, so it ends at 1023, while the first covered pixel of this row
    // is at column 1100. The remaining 77 columns have to be a skip code at the start of the
    // stream.
    EXPECT_EQ(lib.library->GetRowEntry(uint32_t(e.firstRow)) >> 22, 1023u);
}

TEST(BobLibraryTest, SavesTheBytesItLoaded)
{
    CTempDir dir;
    SLibrary lib;
    ASSERT_TRUE(lib.library->Storable_SaveToFile("lib.bmd", true));
    std::string bytes = ReadNativeFile("lib.bmd");
    // The stored form starts with two object words, then the first number, the bob count at 12,
    // the stream length at 16 and the four extra words from 20 on, 36 bytes in all. Each block
    // follows with its own two object words and its size before the data.
    EXPECT_EQ(GB_GetU32(bytes.data()), 1012u);
    EXPECT_EQ(GB_GetU32(bytes.data() + 4), 0u);
    EXPECT_EQ(GB_GetU32(bytes.data() + 8), 100u);
    EXPECT_EQ(GB_GetU32(bytes.data() + 20), 0x11223344u);
    EXPECT_EQ(GB_GetU32(bytes.data() + 32), 7u);
    EXPECT_EQ(GB_GetU32(bytes.data() + 36), 1001u); // the bob table block
    // A table entry takes six 32-bit words: type, x, y, width, height and first row. The number
    // without a bob has an entry as well, hence six entries.
    EXPECT_EQ(GB_GetU32(bytes.data() + 44), 6u * 24);

    // The temporary file object is destroyed at the end of this statement, so the checks below
    // work on a library that can no longer read from it.
    CBobManager* loaded =
        GB_Storable_LoadAs<CBobManager>(*std::make_unique<CFile>("lib.bmd", true), GB_CLASS_BOBMANAGER);
    ASSERT_NE(loaded, nullptr);
    ExpectDecodesTo(*loaded, kAlpha, lib.alpha, true);
    ASSERT_TRUE(loaded->Storable_SaveToFile("again.bmd", true));
    // Saving the loaded library again has to give identical bytes, which also covers what no
    // lookup shows here, such as the extra words.
    EXPECT_EQ(ReadNativeFile("again.bmd"), bytes);
    delete loaded;

    // A library without bobs ends after its header.
    CBobEncoder none(5);
    std::unique_ptr<CBobManager> empty(none.Finish());
    ASSERT_TRUE(empty->Storable_SaveToFile("empty.bmd", true));
    EXPECT_EQ(ReadNativeFile("empty.bmd").size(), 36u);
    CStorable* back = GB_Storable_LoadObjectFromFile("empty.bmd");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(static_cast<CBobManager*>(back)->HasBob(5));
    EXPECT_EQ(static_cast<CBobManager*>(back)->GetRleData(), nullptr);
    delete back;
}

TEST(BobLibraryTest, DamagedLibrariesAreRefused)
{
    CTempDir dir;
    // One 8-bit bob of 4 x 2 at row 0: row 0 "2 px, skip 1, 1 px", row 1 empty.
    auto build =
        [](std::function<void(std::string & bobs, std::string & rle, std::string & rows, std::string & header)> change)
    {
        auto u32 = [](uint32_t v)
        {
            // A string of four zero bytes is made first and then overwritten, so the value keeps
            // its zero bytes and the parts can be joined with +.
            std::string s(4, 0);
            GB_PutU32(s.data(), v);
            return s;
        };
        std::string bobs = u32(1) + u32(uint32_t(-2)) + u32(uint32_t(-1)) + u32(4) + u32(2) + u32(0);
        // The length is passed because the stream ends in a zero byte, which a string built from a
        // plain literal would lose.
        std::string rle("\x02\x05\x06\x81\x01\x07\x00", 7);
        std::string rows = u32(0) + u32(0xFFFFFFFF);
        std::string header = u32(0) + u32(1) + u32(uint32_t(rle.size())) + u32(0) + u32(0) + u32(0) + u32(0);
        // The change comes after the header is built but before block() measures the strings. A
        // shortened table thus gets a block size that fits it, while the header still states the
        // old count and a stream length of 7, and the loader has to notice the disagreement.
        change(bobs, rle, rows, header);
        auto block = [&](const std::string& b) { return u32(1001) + u32(0) + u32(uint32_t(b.size())) + b; };
        return u32(1012) + u32(0) + header + block(bobs) + block(rle) + block(rows);
    };
    // The unchanged library has to load first; only then can a refusal below be put down to the
    // one change made.
    WriteNativeFile("good.bmd", build([](auto&, auto&, auto&, auto&) {}));
    CStorable* good = GB_Storable_TryLoadObjectFromFile("good.bmd");
    ASSERT_NE(good, nullptr);
    delete good;

    struct
    {
        const char* what;
        // The changes poke single bytes of little-endian words: byte 15 of the bob table is the
        // top byte of the width, and byte 20 starts the first row, where 1 asks for rows 1 and 2
        // of a table with two entries. Byte 4 of the header is the count.
        std::function<void(std::string&, std::string&, std::string&, std::string&)> change;
    } cases[] = {
        {"bob table shorter than the count", [](auto& bobs, auto&, auto&, auto&) { bobs.resize(20); }},
        {"count larger than the table", [](auto&, auto&, auto&, auto& h) { h[4] = 2; }},
        {"negative width", [](auto& bobs, auto&, auto&, auto&) { bobs[15] = char(0x80); }},
        {"rows past the row table", [](auto& bobs, auto&, auto&, auto&) { bobs[20] = 1; }},
        {"row offset past the data", [](auto&, auto&, auto& rows, auto&) { rows[0] = 9; }},
        {"stream without its end", [](auto&, auto& rle, auto&, auto&) { rle.resize(6); }},
        {"run past the data", [](auto&, auto& rle, auto&, auto&) { rle = std::string("\x02\x05", 2); }},
        {"partial row entry", [](auto&, auto&, auto& rows, auto&) { rows.resize(5); }},
        {"blocks missing", [](auto& bobs, auto& rle, auto& rows, auto&) { bobs.clear(), rle.clear(), rows.clear(); }},
    };
    for (auto& c : cases)
    {
        std::string bytes = build(c.change);
        // Clearing the strings still leaves three empty blocks with their own headers. Cutting at
        // 36 bytes removes those too, so the file has the length of a valid empty library but
        // states a count of 1.
        if (std::string(c.what) == "blocks missing")
            bytes.resize(36);
        WriteNativeFile("bad.bmd", bytes);
        const char* reason = nullptr;
        CStorable* object = GB_Storable_TryLoadObjectFromFile("bad.bmd", &reason);
        EXPECT_EQ(object, nullptr) << c.what;
        // Deleting a null pointer does nothing, so this matters just when a damaged file was
        // accepted and the check above has failed.
        delete object;
        EXPECT_NE(reason, nullptr) << c.what;
    }
}

// Bobs that a stored library may hold but no blitter draws as they stand: a stream that runs
// past its bob's width is clipped to the width, a bob of a kind no blitter knows draws nothing,
// and the library's other bobs draw as ever.
TEST(BobLibraryTest, OddBobsDrawClippedOrNothingAndTheOthersWork)
{
    CTempDir dir;
    CSystemManager system;
    auto u32 = [](uint32_t v)
    {
        std::string s(4, 0);
        GB_PutU32(s.data(), v);
        return s;
    };
    auto entry = [&](int32_t type, int32_t width, int32_t firstRow)
    { return u32(uint32_t(type)) + u32(0) + u32(0) + u32(uint32_t(width)) + u32(1) + u32(uint32_t(firstRow)); };
    // Bob 0: 4 x 1, "2 px, skip 1, 1 px" at offset 0; bob 1: 2 x 1, "2 px" at offset 7.
    const std::string rle("\x02\x05\x06\x81\x01\x07\x00\x02\x08\x09\x00", 11);
    struct
    {
        const char* what;
        int32_t type;
        char skip;       // the skip code of bob 0's stream
        uint32_t start;  // bob 0's start column
        // With skip 0x83 the value 7 would land in column 5 and is dropped, as the bob is 4 wide.
        // With start column 3 the 5 fits into column 3, while the 6 in column 4 and the 7 in
        // column 6 are dropped.
        uint8_t row0[8]; // what bob 0 leaves in row 0 of the target
    } cases[] = {
        {"sound bob", 1, char(0x81), 0, {5, 6, 0, 7, 0, 0, 0, 0}},
        {"stream wider than the bob", 1, char(0x83), 0, {5, 6, 0, 0, 0, 0, 0, 0}},
        {"start column past the width", 1, char(0x81), 3, {0, 0, 0, 5, 0, 0, 0, 0}},
        {"start column past the whole bob", 1, char(0x81), 9, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"unknown type 3", 3, char(0x81), 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"type beyond any shift", 1000, char(0x81), 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative type", -7, char(0x81), 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        std::string stream = rle;
        stream[3] = c.skip;
        const std::string bobs = entry(c.type, 4, 0) + entry(1, 2, 1);
        // Shifting by 22 puts the start column into the upper bits and leaves stream offset 0 for
        // bob 0. Bob 1 starts in column 0 at offset 7.
        const std::string rows = u32(c.start << 22) + u32(7);
        const std::string header = u32(0) + u32(2) + u32(uint32_t(stream.size())) + u32(0) + u32(0) + u32(0) + u32(0);
        auto block = [&](const std::string& b) { return u32(1001) + u32(0) + u32(uint32_t(b.size())) + b; };
        WriteNativeFile("odd.bmd", u32(1012) + u32(0) + header + block(bobs) + block(stream) + block(rows));
        const char* reason = nullptr;
        std::unique_ptr<CStorable> object(GB_Storable_TryLoadObjectFromFile("odd.bmd", &reason));
        ASSERT_NE(object, nullptr) << c.what << ": " << (reason ? reason : "");
        auto& library = static_cast<CBobManager&>(*object);
        CPalette palette;
        // The target is 8 pixels wide for a bob of 4, so pixels that escape the clipping to the
        // bob's width would show in columns 4 to 7 rather than be cut off by the target's edge.
        CBitmap target(8, 2, GB_PIXEL_8), silhouette(8, 1, GB_PIXEL_32);
        target.Clear(0);
        silhouette.Fill32(0);
        library.PrintBob(0, target, 0, 0, &palette);
        library.PrintBob(1, target, 0, 1, &palette);
        // The effects walk the same clipped runs: a silhouette without margin covers them.
        library.PrintBob_Silhouette(0, silhouette, 0, 0, CColor(9, 9, 9), 0);
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_EQ(target.GetPixel8(x, 0), c.row0[x]) << c.what << ", column " << x;
            EXPECT_EQ(target.GetPixel8(x, 1), x == 0 ? 8 : x == 1 ? 9 : 0) << c.what << ", column " << x;
            EXPECT_EQ(silhouette.GetPixel32(x, 0), c.row0[x] ? 0x090909u : 0u) << c.what << ", column " << x;
        }
    }
}

TEST_F(BobTest, PlainBlittersMatchTheReference)
{
    const CBobManager& b = *lib.library;
    // 8-bit targets take the raw indices; without a palette nothing is drawn.
    Sweep(
        lib.sprite, GB_PIXEL_8, [&](CBitmap& t, int x, int y) { b.PrintBob(kSprite, t, x, y, &palette); },
        [](const CBitmap&, int, int, int index, int) { return uint32_t(index); });
    Sweep(
        lib.sprite, GB_PIXEL_8, [&](CBitmap& t, int x, int y) { b.PrintBob(kSprite, t, x, y, nullptr); },
        [](const CBitmap& o, int x, int y, int, int) { return Pixel(o, x, y); }, 9);
    uint8_t table[256];
    // Reverses the indices. As i = 255 - i has no whole solution, no index maps to itself, and a
    // blitter that ignored the table would read a different palette entry for each pixel.
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    Sweep(
        lib.sprite, GB_PIXEL_8,
        [&](CBitmap& t, int x, int y) { b.PrintBob_ColorTable(kSprite, t, x, y, &palette, table); },
        [](const CBitmap& o, int x, int y, int, int) { return Pixel(o, x, y); }, 9);
    for (int layout : Layouts())
    {
        int type = UseLayout(layout);
        Sweep(
            lib.sprite, type, [&](CBitmap& t, int x, int y) { b.PrintBob(kSprite, t, x, y, &palette); },
            [&](const CBitmap&, int, int, int index, int) { return Src(type, index); });
        Sweep(
            lib.sprite, type,
            [&](CBitmap& t, int x, int y) { b.PrintBob_ColorTable(kSprite, t, x, y, &palette, table); },
            [&](const CBitmap&, int, int, int index, int) { return Src(type, table[index]); });
        // Takes the two-byte bob but paints its index opaquely, so the pointer has to step over
        // the second bytes although their values are not used.
        Sweep(
            lib.alpha, type, [&](CBitmap& t, int x, int y) { b.PrintBob_NoAlpha(kAlpha, t, x, y, &palette); },
            [&](const CBitmap&, int, int, int index, int) { return Src(type, index); });
        // A bob of the wrong type draws nothing.
        Sweep(
            lib.alpha, type, [&](CBitmap& t, int x, int y) { b.PrintBob(kAlpha, t, x, y, &palette); },
            [](const CBitmap& o, int x, int y, int, int) { return Pixel(o, x, y); }, 11);
    }
    // The wide bob, clipped on both sides at once.
    UseLayout(32);
    Sweep(
        lib.wide, GB_PIXEL_32, [&](CBitmap& t, int x, int y) { b.PrintBob(kWide, t, x, y, &palette); },
        [&](const CBitmap&, int, int, int index, int) { return Src(GB_PIXEL_32, index); }, 97);
}

TEST_F(BobTest, BlendingBlittersMatchTheReference)
{
    const CBobManager& b = *lib.library;
    const CColor colour(200, 90, 17);
    for (int layout : Layouts())
    {
        int type = UseLayout(layout);
        // The weights 0 and 256 are the two ends, where the target or the source must come out
        // exactly; 97 lies between and exposes differences in rounding.
        for (int weight : {0, 97, 256})
            Sweep(
                lib.sprite, type,
                [&](CBitmap& t, int x, int y) { b.PrintBob_Translucent(kSprite, t, weight, x, y, &palette); },
                [&](const CBitmap& o, int x, int y, int index, int)
                { return BlendFor(type, Src(type, index), Pixel(o, x, y), uint32_t(weight)); });
        Sweep(
            lib.alpha, type, [&](CBitmap& t, int x, int y) { b.PrintBob_Alpha(kAlpha, t, x, y, &palette); },
            [&](const CBitmap& o, int x, int y, int index, int a)
            { return BlendFor(type, Src(type, index), Pixel(o, x, y), uint32_t(a)); });
        // The literal is the colour in bytes: 200 is C8, 90 is 5A and 17 is 11.
        uint32_t k = type == GB_PIXEL_16 ? GB_GetPixelFormat16()->ColorToPixel(colour) : 0xC85A11u;
        Sweep(
            lib.sprite, type, [&](CBitmap& t, int x, int y) { b.PrintBob_SingleColor(kSprite, t, x, y, colour); },
            [&](const CBitmap& o, int x, int y, int index, int)
            { return BlendFor(type, k, Pixel(o, x, y), uint32_t(index)); });
        // The channel masks in place: the bytes of a 32-bit pixel, the fields of the 16-bit format.
        const CPixelFormat16* f = GB_GetPixelFormat16();
        // The rule below works on channels left in place, so products grow far past 32 bits:
        // 0xFF0000 times 256 alone fills them before the brighter source is added. Hence the
        // 64-bit masks.
        const uint64_t masks[3] = {type == GB_PIXEL_32 ? 0xFF0000 : f->Red().mask,
                                   type == GB_PIXEL_32 ? 0xFF00 : f->Green().mask,
                                   type == GB_PIXEL_32 ? 0xFF : f->Blue().mask};
        for (int brightness : {0, 77, 128, 300})
            Sweep(
                lib.alpha, type,
                [&](CBitmap& t, int x, int y) { b.PrintBob_AlphaBrightness(kAlpha, t, x, y, &palette, brightness); },
                [&](const CBitmap& o, int x, int y, int index, int a)
                {
                    uint32_t s = Src(type, index), d = Pixel(o, x, y), out = 0;
                    for (int c = 0; c < 3; ++c)
                    {
                        const uint64_t m = masks[c];
                        // The source is scaled by alpha and by brightness / 128, then added to the
                        // weighted target. Since the sum can exceed a channel, it is held at the
                        // full mask: for blue 255, alpha 255 and brightness 300, 508 * 300 =
                        // 152400 is cut to 255 * 256. The final mask removes the fraction that
                        // falls into lower channels.
                        uint64_t v =
                            (d & m) * uint64_t(256 - a) + (((s & m) * uint64_t(a)) >> 7) * uint64_t(brightness);
                        out |= uint32_t(std::min(v, m * 256) >> 8) & uint32_t(m);
                    }
                    return out;
                },
                5);
    }
}

TEST_F(BobTest, BlendEdgeCases)
{
    const CBobManager& b = *lib.library;
    UseLayout(32);
    CBitmap target(40, 30, GB_PIXEL_32), plain(40, 30, GB_PIXEL_32);
    // The same seed gives both targets the same background, so after the two prints a single
    // memory comparison is enough.
    Background(target, 5);
    Background(plain, 5);
    b.PrintBob_Translucent(kSprite, target, 256, 12, 10, &palette);
    b.PrintBob(kSprite, plain, 12, 10, &palette);
    EXPECT_EQ(std::memcmp(target.GetPixels(), plain.GetPixels(), 40 * 30 * 4), 0);
    // Brightness 128 and alpha 255 give nearly the source: the target keeps 1/256.
    CBitmap white(1, 1, GB_PIXEL_32), black(1, 1, GB_PIXEL_32);
    CBobEncoder one(0);
    CBitmap index(1, 1, GB_PIXEL_8), alpha(1, 1, GB_PIXEL_8);
    index.SetPixel(0, 0, 9);
    alpha.SetPixel(0, 0, 255);
    one.AddAlpha(index, alpha, 0, 0);
    std::unique_ptr<CBobManager> single(one.Finish());
    palette[9] = CColor(255, 128, 0);
    // Entry 9 has just changed, so pixels kept for the old colour must be dropped before printing.
    palette.InvalidateTables();
    white.Fill32(0xFFFFFF);
    black.Fill32(0);
    single->PrintBob_AlphaBrightness(0, white, 0, 0, &palette, 128);
    single->PrintBob_AlphaBrightness(0, black, 0, 0, &palette, 128);
    // Red on white is (255 * 255 + 255) >> 8 = 255, on black 65025 >> 8 = 254, or FE. Green 128
    // gives 128 on white and 127 on black, and blue 0 loses the last 1/256 of white to rounding.
    EXPECT_EQ(white.GetPixel32(0, 0), 0xFF8000u);
    EXPECT_EQ(black.GetPixel32(0, 0), 0xFE7F00u);
    // 8-bit targets and missing tables draw nothing.
    CBitmap eight(4, 4, GB_PIXEL_8);
    eight.Clear(3);
    single->PrintBob_Alpha(0, eight, 0, 0, &palette);
    // Drawn at its hot spot (11, 8), the sprite has its top left corner at (0, 0), so it lies over
    // the small target and would leave a trace if it were drawn.
    b.PrintBob_ColorTable(kSprite, eight, 11, 8, &palette, nullptr);
    EXPECT_EQ(eight.GetPixel8(0, 0), 3);
}

// ---------------------------------------------------------------------------------------------
// Effect prints

namespace
{
uint32_t Shadow32(uint32_t p)
{
    // Each channel falls to two thirds, rounded down, and blue regains a sixteenth of the darkened
    // red and blue together. White becomes 170, 170 and 170 + (340 >> 4) = 191, or 0xAAAABF; this
    // is the largest blue, so it cannot spill into green.
    uint32_t r = ((p >> 16) & 255) * 2 / 3, g = ((p >> 8) & 255) * 2 / 3, b = (p & 255) * 2 / 3;
    return r << 16 | g << 8 | (b + ((r + b) >> 4));
}

// The sprite as a time mask lowered by `lower` rows draws it: the bottom rows of its rectangle
// are dropped and the rest moves down.
SSprite Lowered(const SSprite& s, int lower)
{
    // Finds the covered rows, as the library's rectangle is trimmed to them and the lowering
    // counts from its bottom edge, not from that of the source bitmap.
    int top = s.height, bottom = -1;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.Covered(x, y))
                top = std::min(top, y), bottom = std::max(bottom, y);
    SSprite out = s;
    // Clearing the coverage is enough: the old index and second bytes remain in rows not written
    // below, but the sweep does not look at uncovered pixels.
    std::fill(out.covered.begin(), out.covered.end(), 0);
    // Rows are read from `s` and written to `out`, so a row already moved is not moved again. If
    // `lower` equals the number of rows, the loop does not run and an empty sprite is left.
    for (int y = top; y <= bottom - lower; ++y)
        for (int x = 0; x < s.width; ++x)
        {
            size_t from = size_t(y * s.width + x), to = size_t((y + lower) * s.width + x);
            out.covered[to] = s.covered[from];
            out.index[to] = s.index[from];
            out.second[to] = s.second[from];
        }
    return out;
}

// Rows from the bottom of the sprite's rectangle before the first that holds a time above `time`.
int CountRows(const SSprite& s, int time)
{
    // Needs at least one covered pixel. Rows without coverage inside the rectangle count as
    // finished, since they hold no time above the limit; when no row does, the full height of the
    // rectangle is returned.
    int top = s.height, bottom = -1;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.Covered(x, y))
                top = std::min(top, y), bottom = std::max(bottom, y);
    for (int y = bottom; y >= top; --y)
        for (int x = 0; x < s.width; ++x)
            if (s.Covered(x, y) && s.Second(x, y) > time)
                return bottom - y;
    return bottom - top + 1;
}

} // namespace

TEST_F(BobTest, ShadowsMatchTheReference)
{
    const CBobManager& b = *lib.library;
    for (int layout : Layouts())
    {
        int type = UseLayout(layout);
        const CPixelFormat16* f = GB_GetPixelFormat16();
        // The 16-bit reference looks the whole pixel up in the format's own table, so that part
        // checks where and how often the table is applied. The 32-bit reference computes the shade
        // independently.
        auto shade = [&](uint32_t d) { return type == GB_PIXEL_16 ? uint32_t(f->GetShadowTable()[d]) : Shadow32(d); };
        Sweep(
            lib.shadow, type, [&](CBitmap& t, int x, int y) { b.PrintBob_Shadow(kShadow, t, x, y); },
            [&](const CBitmap& o, int x, int y, int, int) { return shade(Pixel(o, x, y)); });
        // Twice over the same place darkens twice.
        Sweep(
            lib.shadow, type,
            [&](CBitmap& t, int x, int y)
            {
                b.PrintBob_Shadow(kShadow, t, x, y);
                b.PrintBob_Shadow(kShadow, t, x, y);
            },
            [&](const CBitmap& o, int x, int y, int, int) { return shade(shade(Pixel(o, x, y))); }, 7);
        // A time mask of an 8-bit bob: the shadow where the pixel's byte is at most the time.
        Sweep(
            lib.sprite, type, [&](CBitmap& t, int x, int y) { b.PrintBob_1Bit_TimeMask(kSprite, 120, t, x, y); },
            [&](const CBitmap& o, int x, int y, int index, int)
            { return index <= 120 ? shade(Pixel(o, x, y)) : Pixel(o, x, y); });
    }
    UseLayout(565);
    const CPixelFormat16* f = GB_GetPixelFormat16();
    // Brightens a 5-bit channel by half. The value c is a multiple of 8, so 168 is the largest
    // below the limit and gives 252, whereas 176 would give 264 and is set to 255.
    auto up = [](uint32_t t)
    {
        uint32_t c = 8 * t;
        return int(c < 176 ? c * 3 / 2 : 255);
    };
    std::function<uint32_t(uint32_t)> modes[] = {
        [&](uint32_t d)
        {
            // Gives a pale grey from the sum of the channels: black becomes 60, and from a sum of
            // 49 on, where 4 * 49 + 60 = 256, the value is held at 255.
            int v = std::min<int>(255, int(4 * (f->Red().Top5(d) + f->Green().Top5(d) + f->Blue().Top5(d)) + 60));
            return uint32_t(f->MakePixel(v, v, v));
        },
        [&](uint32_t d)
        {
            // Halves the channel's contrast and lifts it by 128. The largest result is 4 * 31 +
            // 128 = 252, so this mode needs no limit.
            return uint32_t(f->MakePixel(int(4 * f->Red().Top5(d) + 128), int(4 * f->Green().Top5(d) + 128),
                                         int(4 * f->Blue().Top5(d) + 128)));
        },
        [&](uint32_t d)
        { return uint32_t(f->MakePixel(up(f->Red().Top5(d)), up(f->Green().Top5(d)), up(f->Blue().Top5(d)))); },
    };
    for (int mode = 1; mode <= 3; ++mode)
        Sweep(
            lib.shadow, GB_PIXEL_16, [&](CBitmap& t, int x, int y) { b.PrintBob_Shadow16(kShadow, t, x, y, mode); },
            [&](const CBitmap& o, int x, int y, int, int) { return modes[mode - 1](Pixel(o, x, y)); }, 5);

    // From here on warnings are collected, so that the two prints on an 8-bit target can be
    // checked for exactly one message each besides leaving the target alone.
    CReportCapture reports;
    CBitmap eight(8, 8, GB_PIXEL_8);
    eight.Clear(1);
    b.PrintBob_Shadow(kShadow, eight, 4, 4);
    b.PrintBob_1Bit_TimeMask(kSprite, 255, eight, 4, 4);
    ASSERT_EQ(reports.Warnings().size(), 2u);
    EXPECT_EQ(reports.Warnings()[0], "Grundbau::CBobManager::PrintBob_Shadow\n\nUnsupported bitmap depth!");
    EXPECT_EQ(reports.Warnings()[1], "Grundbau::CBobManager::PrintBob_1Bit_TimeMask\n\nUnsupported bitmap depth!");
    EXPECT_EQ(eight.GetPixel8(4, 4), 1);
}

TEST_F(BobTest, ColourEffectsMatchTheReference)
{
    const CBobManager& b = *lib.library;
    const CColor colour(30, 240, 99);
    for (int layout : Layouts())
    {
        int type = UseLayout(layout);
        uint32_t k = type == GB_PIXEL_16 ? GB_GetPixelFormat16()->ColorToPixel(colour) : f32.ColorToPixel(colour);
        // 128 is the neutral value and 511 drives channels of 65 and more to the limit.
        for (int brightness : {0, 64, 128, 201, 511})
            Sweep(
                lib.sprite, type,
                [&](CBitmap& t, int x, int y) { b.PrintBob_Brightness(kSprite, t, x, y, &palette, brightness); },
                [&](const CBitmap&, int, int, int index, int)
                {
                    // The palette colour is scaled with its full 8 bits and packed into the
                    // target's format afterwards; scaling the packed 16-bit pixel would round
                    // differently. With brightness 201 a channel of 100 becomes 20100 >> 7 = 157.
                    auto s = [&](int v) { return std::min(255, (v * brightness) >> 7); };
                    const CColor& c = palette[index];
                    return type == GB_PIXEL_16
                               ? uint32_t(GB_GetPixelFormat16()->MakePixel(s(c.red), s(c.green), s(c.blue)))
                               : f32.MakePixel(s(c.red), s(c.green), s(c.blue));
                },
                brightness == 128 ? 3 : 7);
        // The overlay uses just the coverage, so the one-byte and the two-byte bob must both work;
        // a wrong step through the two-byte stream would spoil the shape.
        for (int bob : {int(kSprite), int(kAlpha)})
            Sweep(
                bob == kSprite ? lib.sprite : lib.alpha, type,
                [&](CBitmap& t, int x, int y) { b.PrintBob_ColorOverlay(bob, t, x, y, colour, 77); },
                [&](const CBitmap& o, int x, int y, int, int) { return BlendFor(type, k, Pixel(o, x, y), 77); }, 5);
        Sweep(
            lib.sprite, type,
            [&](CBitmap& t, int x, int y) { b.PrintBob_ColorOverlayRange(kSprite, t, x, y, colour, 200, 40, 90); },
            [&](const CBitmap& o, int x, int y, int index, int)
            { return index >= 40 && index <= 90 ? BlendFor(type, k, Pixel(o, x, y), 200) : Pixel(o, x, y); },
            5);
        // Outline and silhouette strokes on an opaque sprite, margin 0: exactly its pixels.
        Sweep(
            lib.sprite, type, [&](CBitmap& t, int x, int y) { b.PrintBob_Silhouette(kSprite, t, x, y, colour, 0); },
            [&](const CBitmap&, int, int, int, int) { return k; }, 5);
    }
    // On 8-bit targets the colour becomes the nearest index of the target's palette.
    CBitmap eight(37, 29, GB_PIXEL_8);
    eight.SetPalette(&palette);
    eight.Clear(0);
    // At this position the whole sprite lies inside the target, from column 9 to 31 and row 7 to
    // 23, so the loop below can read each of its pixels without a range check.
    b.PrintBob_Silhouette(kSprite, eight, 20, 15, palette[33], 0);
    for (int y = 0; y < lib.sprite.height; ++y)
        for (int x = 0; x < lib.sprite.width; ++x)
            ASSERT_EQ(eight.GetPixel8(20 - lib.sprite.hotX + x, 15 - lib.sprite.hotY + y),
                      lib.sprite.Covered(x, y) ? 33 : 0);
}

TEST_F(BobTest, TimeMasksMatchTheReference)
{
    const CBobManager& b = *lib.library;
    BobEntry entry;
    ASSERT_TRUE(b.GetBobEntry(kTimes, entry));
    for (int layout : Layouts())
    {
        int type = UseLayout(layout);
        // Time 0 shows just the pixels whose byte is 0, 100 shows a part, and 255 shows the whole
        // sprite and leaves nothing for the rest print.
        for (int time : {0, 100, 255})
        {
            Sweep(
                lib.times, type,
                [&](CBitmap& t, int x, int y) { b.PrintBob_TimeMask(kTimes, time, t, x, y, &palette); },
                [&](const CBitmap& o, int x, int y, int index, int t)
                { return t <= time ? Src(type, index) : Pixel(o, x, y); },
                5);
            ASSERT_EQ(b.CountTimeMaskRows(time, entry), CountRows(lib.times, time)) << time;
            // The rest print shows the pixels that the time mask leaves out and moves them down by
            // the rows already finished at the bottom. Lowering the sprite beforehand lets the
            // ordinary sweep check both.
            Sweep(
                Lowered(lib.times, CountRows(lib.times, time)), type,
                [&](CBitmap& t, int x, int y) { b.PrintBob_TimeMaskRest(kTimes, time, t, x, y, &palette); },
                [&](const CBitmap& o, int x, int y, int index, int t)
                { return time < t ? Src(type, index) : Pixel(o, x, y); },
                5);
        }
        // The sprite is lowered by the rows finished at the earlier time, 60. Both limits are
        // excluded, so times 61 to 189 are drawn; with equal limits, as in the next sweep, nothing
        // lies between them.
        Sweep(
            Lowered(lib.times, CountRows(lib.times, 60)), type,
            [&](CBitmap& t, int x, int y) { b.PrintBob_TimeMaskRange(kTimes, 60, 190, t, x, y, &palette); },
            [&](const CBitmap& o, int x, int y, int index, int t)
            { return 60 < t && t < 190 ? Src(type, index) : Pixel(o, x, y); },
            5);
        Sweep(
            lib.times, type,
            [&](CBitmap& t, int x, int y) { b.PrintBob_TimeMaskRange(kTimes, 90, 90, t, x, y, &palette); },
            [](const CBitmap& o, int x, int y, int, int) { return Pixel(o, x, y); }, 13);
    }
}

TEST_F(BobTest, TimeMaskRestLowersTheRemainingRows)
{
    // A 2 x 4 mask whose bottom three rows hold only times up to 10.
    CBitmap index(2, 4, GB_PIXEL_8), times(2, 4, GB_PIXEL_8);
    index.Clear(1);
    times.Clear(5);
    // The mask now has one late pixel at the top right and a time of exactly 10 in the bottom row.
    // At time 10 three rows are finished, at 255 all four, and at 4 none, since the bottom row
    // holds a 5.
    times.SetPixel(1, 0, 200);
    times.SetPixel(0, 3, 10);
    CBobEncoder encoder(0);
    encoder.AddSecond(index, times, 0, 0, 0);
    std::unique_ptr<CBobManager> mask(encoder.Finish());
    BobEntry e;
    ASSERT_TRUE(mask->GetBobEntry(0, e));
    EXPECT_EQ(mask->CountTimeMaskRows(10, e), 3);
    EXPECT_EQ(mask->CountTimeMaskRows(255, e), 4);
    EXPECT_EQ(mask->CountTimeMaskRows(4, e), 0);
    UseLayout(32);
    palette[1] = CColor(255, 255, 255);
    palette.InvalidateTables();
    CBitmap target(2, 6, GB_PIXEL_32);
    target.Fill32(0);
    mask->PrintBob_TimeMaskRest(0, 10, target, 0, 0, &palette);
    // The late pixel moves from row 0 to row 3, down by the three finished rows, and stays in
    // column 1. No other pixel of the target may change.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(target.GetPixel32(x, y), (y == 3 && x == 1) ? 0xFFFFFFu : 0u) << x << "," << y;
}

TEST_F(BobTest, DisplaceReadsRowsBelow)
{
    // Displacements 0..8 (0 reads the pixel itself); 255 marks the transparent pixels.
    SSprite s = MakeSprite(15, 11, 7, 5, 9, false);
    CBitmap values(15, 11, GB_PIXEL_8);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
        {
            size_t i = size_t(y * 15 + x);
            // Reducing to 0 to 8 makes index 0 a real value on covered pixels, so 0 can no longer
            // stand for transparent; hence the 255 passed to the encoder.
            s.index[i] = uint8_t(s.index[i] % 9);
            values.SetPixel(x, y, s.covered[i] ? s.index[i] : 255);
        }
    CBobEncoder encoder(0);
    encoder.AddSprite(values, 7, 5, 255);
    std::unique_ptr<CBobManager> library(encoder.Finish());
    for (int layout : Layouts())
    {
        int type = UseLayout(layout);
        Sweep(
            s, type, [&](CBitmap& t, int x, int y) { library->PrintBob_Displace(0, t, x, y); },
            [](const CBitmap& o, int x, int y, int v, int)
            { return y + v < o.GetHeight() ? Pixel(o, x, y + v) : Pixel(o, x, y); });
    }
}

TEST_F(BobTest, OutlinesStrokeEachGroupOfRuns)
{
    CTempDir dir;
    // Row 0: two adjacent runs (one group); row 1: two runs with a skip between (two groups).
    auto u32 = [](uint32_t v)
    {
        std::string s(4, 0);
        GB_PutU32(s.data(), v);
        return s;
    };
    // Row 0 covers columns 0 to 3 with two runs of two. Row 1 has a run of two, a skip of two and
    // a run of one, so it covers columns 0, 1 and 4.
    std::string rle("\x02\x01\x01\x02\x01\x01\x00"
                    "\x02\x01\x01\x82\x01\x01\x00",
                    14);
    std::string bobs = u32(1) + u32(0) + u32(0) + u32(6) + u32(2) + u32(0);
    std::string rows = u32(0) + u32(7);
    auto block = [&](const std::string& b) { return u32(1001) + u32(0) + u32(uint32_t(b.size())) + b; };
    WriteNativeFile("o.bmd", u32(1012) + u32(0) + u32(0) + u32(1) + u32(14) + std::string(16, 0) + block(bobs) +
                                 block(rle) + block(rows));
    std::unique_ptr<CStorable> object(GB_Storable_LoadObjectFromFile("o.bmd"));
    auto* b = static_cast<CBobManager*>(object.get());
    palette[1] = CColor(255, 255, 255);
    CBitmap t(12, 3, GB_PIXEL_8);
    t.SetPalette(&palette);
    t.Clear(0);
    b->PrintBob_Outline(0, t, 3, 0, palette[1], 2);
    // Row 0 covers target columns 3 to 6 and gets two pixels on either side, with none where its
    // runs meet. In row 1 the strokes of both groups fall together on columns 5 and 6.
    EXPECT_EQ(Rows8(t), ".##....##...\n.##..##.##..\n............\n");
    t.Clear(0);
    b->PrintBob_Silhouette(0, t, 3, 0, palette[1], 1);
    // A silhouette fills the runs together with their margin: row 0 grows from columns 3 to 6 to 2
    // to 7, and in row 1 the margins close the gap.
    EXPECT_EQ(Rows8(t), "..######....\n..#######...\n............\n");
    // Clipped strokes at the edges.
    t.Clear(0);
    b->PrintBob_Outline(0, t, 0, 1, palette[1], 3);
    // The left strokes of the first groups fall off the target. In the last row the second group's
    // left stroke reaches from column 1 to 3 and paints over the covered column 1 of the first
    // group.
    EXPECT_EQ(Rows8(t), "............\n....###.....\n.#######....\n");
}

// ---------------------------------------------------------------------------------------------
// Golden pictures: one scene of every blitter, effect print and primitive on a 32-bit and a 16-bit
// target, compared byte for byte with BMP files beside this test. With UPDATE_GOLDEN=1 in the
// environment the test writes them anew.

namespace
{
void DrawScene(const SLibrary& lib, CBitmap& t, CPalette& palette)
{
    // The gradient makes the background differ from place to place, so blends, shadows and
    // displaced pixels that read from the wrong position change the picture.
    for (int y = 0; y < t.GetHeight(); ++y)
        for (int x = 0; x < t.GetWidth(); ++x)
            t.SetPixelRGB(x, y, CColor(x * 255 / t.GetWidth(), y * 255 / t.GetHeight(), 128));
    const CBobManager& b = *lib.library;
    const CColor red(230, 20, 20), gold(250, 200, 40);
    // The order of the prints is part of the golden pictures: several overlap, and the translucent
    // ones, the shadows and the displacement read what is already drawn.
    b.PrintBob(kSprite, t, 5, 6, &palette); // clipped at the top left
    b.PrintBob(kSprite, t, 40, 20, &palette);
    b.PrintBob_Translucent(kSprite, t, 128, 70, 20, &palette);
    b.PrintBob_Alpha(kAlpha, t, 100, 30, &palette);
    b.PrintBob_AlphaBrightness(kAlpha, t, 125, 30, &palette, 220);
    b.PrintBob_AlphaBrightness(kAlpha, t, 157, 30, &palette, 60); // clipped at the right
    b.PrintBob_SingleColor(kSprite, t, 20, 50, gold);
    b.PrintBob_Shadow(kShadow, t, 50, 60);
    b.PrintBob_Outline(kSprite, t, 80, 60, red, 2);
    b.PrintBob_Silhouette(kSprite, t, 110, 60, red, 1);
    b.PrintBob_Brightness(kSprite, t, 140, 60, &palette, 200);
    b.PrintBob_ColorOverlay(kSprite, t, 20, 90, gold, 100);
    b.PrintBob_TimeMask(kTimes, 128, t, 50, 110, &palette);
    b.PrintBob_TimeMaskRest(kTimes, 128, t, 75, 110, &palette);
    // The sprite's indices serve as displacements of up to 255 rows, so many reach past the end of
    // the picture and leave their pixel as it was.
    b.PrintBob_Displace(kSprite, t, 100, 90);
    b.PrintBob(kWide, t, 80, 100, &palette); // clipped on both sides
    b.PrintBob_Shadow(kShadow, t, 150, 125); // clipped at the bottom right
    t.FrameRectRGB(CRect(2, 2, t.GetWidth() - 4, t.GetHeight() - 4), CColor(255, 255, 255));
    t.DrawLineRGB(0, t.GetHeight() - 1, t.GetWidth() - 1, 0, CColor(255, 255, 255));
    t.DrawCircleRGB(140, 100, 14, CColor(0, 0, 0));
    t.FillCircleRGB(140, 100, 6, CColor(255, 255, 255));
}
} // namespace

TEST_F(BobTest, GoldenScenes)
{
    CTempDir dir;
    const std::string here = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/'));
    const bool update = std::getenv("UPDATE_GOLDEN") != nullptr;
    for (int layout : {32, 565})
    {
        int type = UseLayout(layout);
        CBitmap scene(160, 120, type);
        DrawScene(lib, scene, palette);
        const std::string name = here + "/golden/sprites" + std::to_string(layout) + ".bmp";
        // The 16-bit scene is converted to 24 bits as well, so both golden files can be opened in
        // an ordinary viewer when they differ.
        ASSERT_TRUE(GB_Picture_WriteBMP24("scene.bmp", scene));
        const std::string ours = ReadNativeFile("scene.bmp");
        // Writing comes before the checks, so a run with UPDATE_GOLDEN compares the scene with the
        // file it has just written; look at the new pictures before keeping them.
        if (update)
            WriteNativeFile(name, ours);
        ASSERT_TRUE(NativeExists(name)) << name << " is missing; run with UPDATE_GOLDEN=1";
        EXPECT_EQ(ours, ReadNativeFile(name)) << name << " differs; look at both, then run with UPDATE_GOLDEN=1";
    }
}

TEST_F(BobTest, UnsuitableTargetsDrawNothing)
{
    // UseLayout must not be called in this test: it would set the 16-bit format, and the 16-bit
    // half would then draw.
    const CBobManager& b = *lib.library;
    CReportCapture reports;
    uint8_t table[256] = {};
    const CColor colour(9, 9, 9);
    // Every print that needs 16 or 32 bits, on an 8-bit target; and everything on a 16-bit target
    // while the 16-bit format is not set (the system object starts without one).
    auto all = [&](CBitmap& t, bool eightBit)
    {
        // The loop passes each print the number without a bob and bobs of kinds it does not draw,
        // besides the suitable ones.
        for (int bob = kFirst; bob <= kTimes; ++bob)
        {
            b.PrintBob_ColorTable(bob, t, 10, 10, &palette, table);
            b.PrintBob_NoAlpha(bob, t, 10, 10, &palette);
            b.PrintBob_Translucent(bob, t, 100, 10, 10, &palette);
            b.PrintBob_Alpha(bob, t, 10, 10, &palette);
            b.PrintBob_SingleColor(bob, t, 10, 10, colour);
            b.PrintBob_AlphaBrightness(bob, t, 10, 10, &palette, 200);
            b.PrintBob_Shadow16(bob, t, 10, 10, 0);
            b.PrintBob_Shadow32(bob, t, 10, 10);
            b.PrintBob_Brightness(bob, t, 10, 10, &palette, 200);
            b.PrintBob_ColorOverlay(bob, t, 10, 10, colour, 100);
            b.PrintBob_ColorOverlayRange(bob, t, 10, 10, colour, 100, 0, 255);
            b.PrintBob_TimeMask(bob, 255, t, 10, 10, &palette);
            if (eightBit)
                b.PrintBob_Displace(bob, t, 10, 10); // needs no format on deeper targets
            else
            {
                // These three run on the 16-bit target only: on 8 bits PrintBob does draw, and the
                // two shadow prints report a warning, which would break the last check of this
                // test.
                b.PrintBob(bob, t, 10, 10, &palette);
                b.PrintBob_Shadow(bob, t, 10, 10);
                b.PrintBob_1Bit_TimeMask(bob, 255, t, 10, 10);
            }
        }
    };
    CBitmap eight(30, 30, GB_PIXEL_8);
    eight.Clear(5);
    all(eight, true);
    CBitmap sixteen(30, 30, GB_PIXEL_16);
    sixteen.Fill16(0x1234);
    all(sixteen, false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            ASSERT_EQ(eight.GetPixel8(x, y), 5);
            ASSERT_EQ(sixteen.GetPixel16(x, y), 0x1234);
        }
    // Without a suitable target or format these prints have to return silently, unlike the two
    // shadow prints on 8 bits.
    EXPECT_TRUE(reports.Warnings().empty());
}
