// Pictures: PCX and BMP decoded as ImageMagick decodes the same files, our PCX and BMP writers
// read back by ImageMagick, and damaged files refused with a reason.
#include "base/raster/Picture.h"
#include "TestSupport.h"
#include "base/core/Bytes.h"
#include "base/core/System.h"
#include "base/files/File.h"
#include "base/raster/PictureWriter.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Grundbau;
using namespace TestSupport;

namespace
{
// Compares picture decoding and writing with ImageMagick by turning both results into the same
// string of red, green and blue bytes: OurRGB for our bitmap, Decoded for the tool. The sources
// come from seeded random numbers, so a failing case can be repeated. Other tests need no tool and
// check warnings, ownership, file kinds and damaged data. REQUIRE_IMAGEMAGICK declares the local
// convert that later calls use, and its skip returns from the enclosing function, so it has to
// stand directly in the test body.
#define REQUIRE_IMAGEMAGICK()                                                                                          \
    const std::string convert = ImageMagick();                                                                         \
    if (convert.empty())                                                                                               \
    GTEST_SKIP() << "ImageMagick's convert is not installed (/usr/bin/convert); apt-get install imagemagick"

// A picture of colours from a table, in runs or (without runs) a new colour at every pixel, so
// that ImageMagick needs 8 bits per pixel even for small pictures.
std::string MakePPM(int width, int height, uint32_t seed, int colours, bool runs = true)
{
    // The C++ standard fixes the sequence of this generator, and its raw numbers are used without
    // a library distribution, so a seed gives the same picture everywhere.
    std::mt19937 random(seed);
    std::vector<uint32_t> table(static_cast<size_t>(colours));
    for (uint32_t& c : table)
        c = random() & 0xFFFFFF;
    std::string out = "P6 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
    for (int y = 0; y < height; ++y)
    {
        uint32_t c = table[random() % table.size()];
        for (int x = 0; x < width; ++x)
        {
            // With runs, about one pixel in four draws again from the table, so runs are around
            // four pixels long. Without runs every pixel draws, though it may hit the same colour
            // twice.
            if (!runs || random() % 4 == 0)
                c = table[random() % table.size()];
            out += char(c >> 16);
            out += char(c >> 8);
            out += char(c);
        }
    }
    return out;
}

// Our decode as red, green, blue triples (through the palette for 8-bit bitmaps).
std::string OurRGB(const CPicture& picture)
{
    const CBitmap* b = picture.GetBitmap();
    std::string out;
    for (int y = 0; y < b->GetHeight(); ++y)
        for (int x = 0; x < b->GetWidth(); ++x)
        {
            // Only 8-bit and 32-bit bitmaps are handled here, and an 8-bit one must come with a
            // palette. A 16-bit bitmap would wrongly take the GetPixel32 branch, so callers keep
            // to the two types.
            CColor c =
                b->GetType() == GB_PIXEL_8 ? (*picture.GetPalette())[b->GetPixel8(x, y)] : CColor(b->GetPixel32(x, y));
            out += char(c.red);
            out += char(c.green);
            out += char(c.blue);
        }
    return out;
}

// A BMP of 16 or 32 bits per pixel, uncompressed, written here (ImageMagick writes these with
// bit fields only). Pixels are random; rows bottom-up, or top-down with a negative height.
std::string MakeDeepBMP(int bits, int width, int height, bool topDown, uint32_t seed)
{
    std::mt19937 random(seed);
    // BMP rows are padded to a multiple of four bytes: 9 pixels of 16 bits take 18 bytes, and (18
    // + 3) & ~3 makes 20.
    const int rowBytes = (width * bits / 8 + 3) & ~3;
    // The file header takes 14 bytes and the info header 40. Filling with zeros also sets the
    // compression field to 0, uncompressed, and leaves the row padding clear.
    std::string out(54 + size_t(rowBytes) * size_t(height), 0);
    out[0] = 'B';
    out[1] = 'M';
    GB_PutU32(&out[2], uint32_t(out.size()));
    GB_PutU32(&out[10], 54);
    GB_PutU32(&out[14], 40);
    GB_PutI32(&out[18], width);
    // A negative height marks rows stored from the top down. The pixel bytes themselves are
    // written the same way in both cases, so the same seed shows the picture upside down.
    GB_PutI32(&out[22], topDown ? -height : height);
    GB_PutU16(&out[26], 1);
    GB_PutU16(&out[28], uint16_t(bits));
    // Only the pixel bytes are random, not the padding. At 32 bits this includes the fourth byte
    // of each pixel, which must not affect the decoded colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bits / 8; ++x)
            out[54 + size_t(y * rowBytes + x)] = char(random());
    // Pixels are little-endian, so bit 15 is the top bit of the second byte, at 2 * x + 1.
    if (bits == 16) // bit 15 of 5-5-5 pixels stays clear
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[54 + size_t(y * rowBytes + 2 * x + 1)] &= 0x7F;
    return out;
}

// Gives each test its own system object and temporary folder. Members are destroyed in reverse
// order, so the system object outlives the folder.
class PictureTest : public ::testing::Test
{
protected:
    CSystemManager system;
    CTempDir dir;
};
} // namespace

TEST_F(PictureTest, PcxAndBmpDecodeAsImageMagickDoes)
{
    REQUIRE_IMAGEMAGICK();
    // The widths are mostly odd so that rows need padding: 13 bytes become 16 in a BMP, and 7
    // pixels of 24 bits take 21 bytes padded to 24. No palette case can hold more than 256
    // colours, even where the table has 1000: w3.bmp has just 27 pixels.
    struct
    {
        const char* name;
        int width, height, colours;
        bool runs;
        const char* options; // how ImageMagick writes the fixture
        int type;            // the bitmap we deliver
    } cases[] = {
        {"odd.pcx", 13, 7, 200, true, "-type Palette PCX:", GB_PIXEL_8},
        {"one.pcx", 1, 3, 30, true, "-type Palette PCX:", GB_PIXEL_8},
        {"runs.pcx", 200, 9, 250, true, "-type Palette PCX:", GB_PIXEL_8},
        {"w3.bmp", 3, 9, 1000, false, "-type Palette -compress None BMP3:", GB_PIXEL_8},
        {"odd8.bmp", 13, 6, 100, false, "-type Palette -compress None BMP3:", GB_PIXEL_8},
        {"rle.bmp", 17, 9, 60, true, "-type Palette -compress RLE BMP3:", GB_PIXEL_8},
        {"rle-wide.bmp", 301, 4, 20, true, "-type Palette -compress RLE BMP3:", GB_PIXEL_8},
        {"rgb.bmp", 7, 5, 1000, false, "-type TrueColor BMP3:", GB_PIXEL_32},
        {"v5.bmp", 9, 4, 1000, false, "-type TrueColor BMP:", GB_PIXEL_32},
        {"v5pal.bmp", 11, 4, 90, false, "-type Palette -compress None BMP:", GB_PIXEL_8},
    };
    uint32_t seed = 1;
    for (auto& c : cases)
    {
        WriteNativeFile("in.ppm", MakePPM(c.width, c.height, seed++, c.colours, c.runs));
        // The options end in a format prefix, so the name joins it directly, as in PCX:odd.pcx.
        // The prefix fixes the format that is written, whereas our loader goes by the extension.
        RunTool(convert + " in.ppm " + c.options + c.name);
        std::unique_ptr<CPicture> picture(CPicture::TryLoad(c.name));
        ASSERT_NE(picture, nullptr) << c.name;
        ASSERT_EQ(picture->GetBitmap()->GetType(), c.type) << c.name;
        EXPECT_EQ(picture->GetBitmap()->GetWidth(), c.width) << c.name;
        EXPECT_EQ(picture->GetBitmap()->GetHeight(), c.height) << c.name;
        EXPECT_EQ(picture->GetPalette() != nullptr, c.type == GB_PIXEL_8) << c.name;
        EXPECT_EQ(OurRGB(*picture), Decoded(convert, c.name)) << c.name;
        // Guards the fixtures rather than the decoder: if ImageMagick chose another depth or
        // compression, the case would pass without testing what it is for. The offsets are those
        // of a BMP, so PCX files are left out.
        if (c.type == GB_PIXEL_8 && std::string(c.name).find(".bmp") != std::string::npos)
        {
            std::string file = ReadNativeFile(c.name); // really an 8-bit file, compressed as asked
            EXPECT_EQ(GB_GetU16(&file[28]), 8) << c.name;
            EXPECT_EQ(GB_GetU32(&file[30]), std::string(c.options).find("RLE") != std::string::npos ? 1u : 0u)
                << c.name;
        }
    }
    // The V5 file really has the large header, so its colour table is found after it.
    std::string v5 = ReadNativeFile("v5pal.bmp");
    // With 124 bytes of info header the colour table begins at 14 + 124 = 138. A reader that
    // assumed 40 would look at 54, inside the header.
    EXPECT_EQ(GB_GetU32(&v5[14]), 124u);
    EXPECT_EQ(GB_GetU16(&v5[28]), 8);
}

TEST_F(PictureTest, DeepAndTopDownBmpsDecodeAsImageMagickDoes)
{
    REQUIRE_IMAGEMAGICK();
    // The widths give rows with and without padding: at 24 bits they take 3, 18 and 27 bytes,
    // stored as 4, 20 and 28, while 32-bit rows need none.
    for (int bits : {16, 24, 32})
        for (bool topDown : {false, true})
            for (int width : {1, 6, 9})
            {
                std::string name =
                    "deep" + std::to_string(bits) + (topDown ? "t" : "b") + std::to_string(width) + ".bmp";
                WriteNativeFile(name, MakeDeepBMP(bits, width, 5, topDown, uint32_t(bits + width)));
                std::unique_ptr<CPicture> picture(CPicture::TryLoad(name.c_str()));
                ASSERT_NE(picture, nullptr) << name;
                EXPECT_EQ(picture->GetPalette(), nullptr);
                ASSERT_EQ(picture->GetBitmap()->GetHeight(), 5);
                std::string ours = OurRGB(*picture), theirs = Decoded(convert, name);
                ASSERT_EQ(ours.size(), theirs.size()) << name;
                for (size_t i = 0; i < ours.size(); ++i)
                {
                    // A 5-bit channel: we keep its value times 8; ImageMagick scales it to 255.
                    int expect = uint8_t(theirs[i]);
                    // This undoes ImageMagick's scaling with rounding. A channel of 15 arrives as
                    // 123; (123 * 31 + 127) / 255 is 15 again, and 15 << 3 gives the 120 we
                    // deliver.
                    if (bits == 16)
                        expect = ((expect * 31 + 127) / 255) << 3;
                    // The cast to uint8_t matters where char is signed, since bytes above 127
                    // would otherwise compare as negative numbers.
                    ASSERT_EQ(uint8_t(ours[i]), expect) << name << " byte " << i;
                }
            }
    // A top-down 8-bit BMP made from a bottom-up one by reversing its rows.
    WriteNativeFile("in.ppm", MakePPM(10, 6, 77, 120, false));
    RunTool(convert + " in.ppm -type Palette -compress None BMP3:up.bmp");
    std::string up = ReadNativeFile("up.bmp");
    // The start of the pixels is read from the file because the length of the colour table in
    // front of them is the tool's choice.
    const uint32_t offset = GB_GetU32(&up[10]);
    std::string down = up;
    // Ten pixels of one byte are stored as 12. The rows are copied from one string to the other,
    // so no row is overwritten before it has been read.
    for (int row = 0; row < 6; ++row)
        std::memcpy(&down[offset + size_t(row) * 12], &up[offset + size_t(5 - row) * 12], 12);
    // With the rows reversed and the height negated, the file describes the same picture as
    // up.bmp, so both must decode alike.
    GB_PutI32(&down[22], -6);
    WriteNativeFile("down.bmp", down);
    std::string reason;
    std::unique_ptr<CPicture> a(CPicture::TryLoad("up.bmp", &reason));
    ASSERT_NE(a, nullptr) << reason;
    std::unique_ptr<CPicture> b(CPicture::TryLoad("down.bmp", &reason));
    ASSERT_NE(b, nullptr) << reason;
    EXPECT_EQ(OurRGB(*b), OurRGB(*a));
    EXPECT_EQ(OurRGB(*b), Decoded(convert, "down.bmp"));
}

TEST_F(PictureTest, WritersAreReadBackByImageMagick)
{
    REQUIRE_IMAGEMAGICK();
    CPalette palette;
    std::mt19937 random(3);
    for (int i = 0; i < 256; ++i)
        palette[i] = CColor(uint32_t(random() & 0xFFFFFF));
    // Odd widths test the padding of PCX rows. Width 64 is one more than the 63 pixels a single
    // PCX run can count.
    for (int width : {1, 5, 64, 131})
    {
        CBitmap b(width, 4, GB_PIXEL_8);
        // At width 131, columns 70 to 130 hold 61 equal pixels. A PCX byte with both top bits set
        // is a run count, so even a single 0xC7 has to be written as a run of one, 0xC1 0xC7.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x)
                b.SetPixel(x, y, (x / 70) % 2 ? 0xC7 : int(random() % 256)); // long runs of an index above 0xC0
        // The writers below get no palette argument, so the colours have to come from the bitmap's
        // own palette.
        b.SetPalette(&palette);
        ASSERT_TRUE(GB_Picture_WritePCX("ours.pcx", b));
        std::string expect;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x)
            {
                CColor c = palette[b.GetPixel8(x, y)];
                // The expected bytes are built straight from the indices and the palette, without
                // our decoder, so a mistake shared by writer and reader cannot hide.
                expect += {char(c.red), char(c.green), char(c.blue)};
            }
        EXPECT_EQ(Decoded(convert, "ours.pcx"), expect) << width;
        std::unique_ptr<CPicture> back(CPicture::TryLoad("ours.pcx"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(OurRGB(*back), expect);
        // Equal colours are not enough: two palette entries may happen to be the same, so the
        // indices are compared as well.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(back->GetBitmap()->GetPixel8(x, y), b.GetPixel8(x, y));

        ASSERT_TRUE(GB_Picture_WriteBMP24("ours.bmp", b));
        EXPECT_EQ(Decoded(convert, "ours.bmp"), expect) << width;
        CBitmap deep(width, 4, GB_PIXEL_32);
        // The blit turns the indices into 32-bit pixels through the palette, so both routes to a
        // 24-bit file must give identical bytes.
        b.Blit(deep, 0, 0);
        ASSERT_TRUE(GB_Picture_WriteBMP24("deep.bmp", deep));
        EXPECT_EQ(ReadNativeFile("deep.bmp"), ReadNativeFile("ours.bmp"));
        std::unique_ptr<CPicture> deepBack(CPicture::TryLoad("deep.bmp"));
        ASSERT_NE(deepBack, nullptr);
        EXPECT_EQ(OurRGB(*deepBack), expect);
    }
}

// A picture that cannot be written (its folder does not exist, or its temporary file cannot be
// made there) is a warning and false, and leaves nothing behind.
TEST_F(PictureTest, WritersWarnWhenTheFileCannotBeCreated)
{
    CBitmap b(3, 2, GB_PIXEL_8);
    MakeNativeDirs("Closed");
    ::chmod("Closed", 0500);
    // Removing the write permission does not stop the superuser. The closed folder is then left
    // out, while the missing folder is still tested.
    const bool canWriteAnyway = ::access("Closed", W_OK) == 0; // as the superuser
    for (const char* path : {"missing\\x.pcx", "closed\\x.pcx"})
    {
        if (canWriteAnyway && std::string(path).rfind("closed", 0) == 0)
            continue;
        // A new capture for each path keeps the counts apart: index 0 is the PCX writer's warning
        // and index 1 the BMP writer's, in the order of the calls.
        CReportCapture reports;
        EXPECT_FALSE(GB_Picture_WritePCX(path, b)) << path;
        EXPECT_FALSE(GB_Picture_WriteBMP24(path, b)) << path;
        ASSERT_EQ(reports.Warnings().size(), 2u) << path;
        EXPECT_NE(reports.Warnings()[0].find("GB_Picture_WritePCX"), std::string::npos);
        EXPECT_NE(reports.Warnings()[0].find("cannot be created"), std::string::npos);
        EXPECT_NE(reports.Warnings()[1].find("GB_Picture_WriteBMP24"), std::string::npos);
    }
    ::chmod("Closed", 0700);
    // A temporary file left over from a failed write would show up here.
    EXPECT_TRUE(std::filesystem::is_empty("Closed"));
}

TEST_F(PictureTest, KindsByExtensionAndPalettes)
{
    CPalette palette;
    palette[4] = CColor(1, 2, 3);
    CBitmap b(5, 2, GB_PIXEL_8);
    b.Clear(4);
    ASSERT_TRUE(GB_Picture_WritePCX("PAL.PCX", b, &palette));
    {
        CPicture picture("PAL.PCX");                   // capitals are lower-cased before the comparison
        EXPECT_EQ(picture.GetBitmap()->GetWidth(), 5); // decoded at stride 6, delivered 5 wide
        EXPECT_EQ(picture.GetBitmap()->GetOwnPalette(), picture.GetPalette());
        // The caller now owns the bitmap and has to delete it. Its link to the palette is cleared,
        // because the palette does not go with it.
        CBitmap* detached = picture.DetachBitmap();
        EXPECT_EQ(detached->GetOwnPalette(), nullptr);
        delete detached;
    }
    std::unique_ptr<CPalette> loaded(GB_Picture_LoadPalette("PAL.PCX"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ((*loaded)[4], CColor(1, 2, 3));

    WriteNativeFile("deep.bmp", MakeDeepBMP(16, 3, 3, false, 1));
    // A 16-bit file has no palette to deliver, so the result is null even though the picture
    // itself can be decoded.
    EXPECT_EQ(GB_Picture_LoadPalette("deep.bmp"), nullptr);
    // A 32-bit picture delivers pixels of the 8-8-8 format.
    WriteNativeFile("deep.bmp", MakeDeepBMP(24, 1, 1, false, 1));
    std::string raw = ReadNativeFile("deep.bmp");
    CPicture deep("deep.bmp");
    // The only pixel is stored as blue, green and red at bytes 54 to 56. The casts stop a negative
    // char from spilling ones into the higher channels.
    EXPECT_EQ(deep.GetBitmap()->GetPixel32(0, 0),
              uint32_t(uint8_t(raw[56])) << 16 | uint32_t(uint8_t(raw[55])) << 8 | uint8_t(raw[54]));

    WriteNativeFile("x.jpg", "nothing");
    // The constructor ends the program on failure, so it runs in a child process whose exit code
    // and message are checked. TryLoad reports the same refusal through its reason.
    EXPECT_EXIT(CPicture("x.jpg"), ::testing::ExitedWithCode(GB_FATAL_EXIT_CODE), "unknown GFX format: .jpg");
    std::string reason;
    EXPECT_EQ(CPicture::TryLoad("x.JPG", &reason), nullptr);
    EXPECT_NE(reason.find("unknown GFX format: .jpg"), std::string::npos);
    EXPECT_EQ(CPicture::TryLoad("missing.pcx", &reason), nullptr);
    EXPECT_NE(reason.find("cannot open"), std::string::npos);
}

TEST_F(PictureTest, DamagedPicturesAreRefused)
{
    CPalette palette;
    CBitmap b(6, 3, GB_PIXEL_8);
    b.Clear(7);
    const std::vector<uint8_t> pcx = GB_Picture_EncodePCX(b, &palette);
    CBitmap deep(3, 2, GB_PIXEL_32);
    deep.Fill32(0x123456);
    const std::vector<uint8_t> bmp = GB_Picture_EncodeBMP24(deep);
    // Fields that are not set below, such as the file size and the number of planes, stay 0, and
    // the decoder accepts them so.
    std::string rle(54 + 1024, 0); // an RLE8 picture of 4 x 2: one run per row
    rle[0] = 'B';
    rle[1] = 'M';
    GB_PutU32(&rle[10], 54 + 1024);
    GB_PutU32(&rle[14], 40);
    GB_PutI32(&rle[18], 4);
    GB_PutI32(&rle[22], 2);
    GB_PutU16(&rle[28], 8);
    GB_PutU32(&rle[30], 1);
    // 04 01 is a run of four pixels of index 1, 00 00 ends the row and 00 01 ends the picture. The
    // length is given because a C string would stop at the first zero. Two later cases replace
    // these eight bytes: 00 09 announces nine literal pixels but only two follow, and 00 02 is a
    // jump that lacks its second byte.
    rle += std::string("\x04\x01\x00\x00\x04\x02\x00\x01", 8);
    {
        // The unchanged data must decode, so that the refusals of its altered copies below are due
        // to the alteration.
        std::unique_ptr<CPicture> ok(
            CPicture::Decode(reinterpret_cast<const uint8_t*>(rle.data()), rle.size(), ".bmp"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->GetBitmap()->GetPixel8(3, 1), 1); // bottom row first
        EXPECT_EQ(ok->GetBitmap()->GetPixel8(0, 0), 2);
    }

    auto bytes = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    // Each case changes one aspect of a fresh copy, mostly through a lambda called on the spot.
    // The order matters: the case with bit fields, index 16 counted from 0, is used again after
    // the loop, so an insertion before it would shift that index.
    struct
    {
        const char* what;
        const char* extension;
        std::string data;
    } cases[] = {
        {"PCX shorter than its header and palette", ".pcx", bytes(pcx).substr(0, 800)},
        {"PCX of 4 bits", ".pcx",
         [&]
         {
             auto s = bytes(pcx);
             s[3] = 4;
             return s;
         }()},
        {"PCX of 3 planes", ".pcx",
         [&]
         {
             auto s = bytes(pcx);
             s[65] = 3;
             return s;
         }()},
        {"PCX with xmax below xmin", ".pcx",
         [&]
         {
             auto s = bytes(pcx);
             s[4] = 9;
             return s;
         }()},
        {"PCX taller than its data", ".pcx",
         [&]
         {
             auto s = bytes(pcx);
             // This is the high byte of ymax, so it adds 0x7000 = 28672 rows to a picture that has
             // data for three.
             s[11] = 0x70;
             return s;
         }()},
        {"PCX rows ending early", ".pcx",
         [&]
         {
             auto s = bytes(pcx);
             // Three bytes go missing right after the 128-byte header. The palette at the end is
             // untouched, but the rows before it come up short.
             s.erase(128, 3);
             return s;
         }()},
        {"PCX run without its byte", ".pcx",
         [&]
         {
             auto s = bytes(pcx);
             // Five data bytes are kept and the last becomes 0xC3, a run of three whose colour
             // byte is missing. The 768 zeros keep the space of a palette at the end.
             s.resize(128 + 5);
             s.back() = char(0xC3);
             s += std::string(768, 0);
             return s;
         }()},
        {"BMP without signature", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             s[0] = 'X';
             return s;
         }()},
        {"BMP shorter than its headers", ".bmp", bytes(bmp).substr(0, 40)},
        {"BMP header larger than the file", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             GB_PutU32(&s[14], 4000);
             return s;
         }()},
        {"BMP header smaller than 40", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             GB_PutU32(&s[14], 12);
             return s;
         }()},
        {"BMP of width 0", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             GB_PutI32(&s[18], 0);
             return s;
         }()},
        {"BMP of the lowest height", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             // The lowest 32-bit number has no positive counterpart, so turning this height into a
             // row count by negation would overflow.
             GB_PutI32(&s[22], INT32_MIN);
             return s;
         }()},
        {"BMP rows past the file", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             // Three rows of 12 bytes would end at 54 + 36 = 90, but the file has two rows and
             // ends at 78.
             GB_PutI32(&s[22], 3);
             return s;
         }()},
        {"BMP data offset past the file", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             GB_PutU32(&s[10], 9999);
             return s;
         }()},
        {"BMP of 4 bits", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             GB_PutU16(&s[28], 4);
             return s;
         }()},
        {"BMP with bit fields", ".bmp",
         [&]
         {
             auto s = bytes(bmp);
             GB_PutU32(&s[30], 3);
             return s;
         }()},
        {"8-bit BMP whose colour table passes the file", ".bmp",
         [&]
         {
             auto s = rle;
             // The header still fits, ending at 14 + 1070 = 1084 of 1086 bytes. The 1024 bytes of
             // colour table after it do not.
             GB_PutU32(&s[14], 40 + 1030);
             return s;
         }()},
        {"RLE8 literal run past the data", ".bmp", rle.substr(0, rle.size() - 8) + std::string("\x00\x09\x01\x02", 4)},
        {"RLE8 delta past the data", ".bmp", rle.substr(0, rle.size() - 8) + std::string("\x00\x02\x01", 3)},
        {"RLE8 stored top-down", ".bmp",
         [&]
         {
             auto s = rle;
             GB_PutI32(&s[22], -2);
             return s;
         }()},
        {"RLE8 far larger than its data", ".bmp",
         [&]
         {
             auto s = rle;
             // The header now claims 900 million pixels for eight bytes of data.
             GB_PutI32(&s[18], 30000);
             GB_PutI32(&s[22], 30000);
             return s;
         }()},
    };
    for (auto& c : cases)
    {
        std::string reason;
        std::unique_ptr<CPicture> picture(
            CPicture::Decode(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size(), c.extension, &reason));
        EXPECT_EQ(picture, nullptr) << c.what;
        // The function's name in the reason shows that the unpacking step refused the data.
        EXPECT_NE(reason.find("Grundbau::CPicture::l_UnPack"), std::string::npos) << c.what << ": " << reason;
    }
    // The fatal form of the same refusal, and its text for unsupported kinds.
    WriteNativeFile("fields.bmp", cases[16].data);
    EXPECT_EXIT(CPicture("fields.bmp"), ::testing::ExitedWithCode(GB_FATAL_EXIT_CODE),
                "The bitmap to load was compressed");
}

TEST_F(PictureTest, DemoRootHoldsTheEditorPalette)
{
    std::string reason;
    // This reads the picture from the demo folder, not from the test's temporary one, so that data
    // must be present.
    std::unique_ptr<CPicture> picture(
        CPicture::TryLoad((std::string(DEMO_ROOT_DIR) + "/data/edit/misc/PAL.PCX").c_str(), &reason));
    ASSERT_NE(picture, nullptr) << reason;
    EXPECT_EQ(picture->GetBitmap()->GetWidth(), 128);
    EXPECT_EQ(picture->GetBitmap()->GetPixel8(127, 127), 255);
    EXPECT_EQ((*picture->GetPalette())[15], CColor(255, 255, 255));
}
