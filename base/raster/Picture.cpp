/*
 * Turns the bytes of a PCX or BMP file into a bitmap and, for 8-bit pictures, a palette linked to
 * it. The path constructor and TryLoad read the whole file into memory first; both then reach
 * l_Decode, which picks the unpacker by extension. The unpackers store their results straight into
 * the members and may leave them half built on failure, so l_Decode frees them there. After
 * success the picture owns both objects until a Detach call hands one to the caller.
 */
#include "base/raster/Picture.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/files/File.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Grundbau
{

namespace
{
constexpr int kPcxHeader = 128;
constexpr int kPcxPalette = 768;
constexpr int kMaxSide = 32767;
const char kCompressed[] = "The bitmap to load was compressed";

std::string LowerExtension(const char* path)
{
    // A dot counts only behind the last slash of either kind, so "maps.old/tile" has no extension
    // while "maps/Tile.PCX" gives ".pcx".
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::max(std::strrchr(path, '\\'), std::strrchr(path, '/'));
    std::string ext = dot && dot > slash ? dot : "";
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text longer than the buffer is cut, since vsnprintf ends it with a zero inside the given size.
// The format attribute on the declaration lets the compiler check the arguments.
std::string Format(const char* format, ...)
{
    char buffer[GB_REPORT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// Reads a whole file for the loader; soft: false and the reason instead of a fatal report.
bool ReadWholeFile(const char* path, bool soft, std::vector<uint8_t>& bytes, std::string& reason)
{
    CFile file(path, false);
    file.SetSoftErrors(soft);
    if (!file.OpenForReading(!soft))
    {
        reason = Format("cannot open %s", file.GetPath());
        return false;
    }
    uint32_t size = file.Size();
    // CFile::Read takes its count as an int, so a larger size could not be passed on.
    if (size > 0x7FFFFFFFu)
    {
        reason = Format("Grundbau::CPicture::CPicture\n\nfile %s - too large", file.GetPath());
        return false;
    }
    bytes.resize(size);
    // An empty file skips the read and succeeds with no bytes; the unpackers' own size checks then
    // refuse it before they touch the data.
    if (size && file.Read(bytes.data(), int(size)) != int(size))
    {
        reason = file.DamageText();
        return false;
    }
    return true;
}
} // namespace

// Decoding runs only if the read succeeded; either step fills the reason. It goes through "%s"
// because it can contain the path, whose percent signs must not be taken as format codes.
CPicture::CPicture(const char* path)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadWholeFile(path, false, bytes, reason) ||
        !l_Decode(bytes.data(), bytes.size(), LowerExtension(path).c_str(), reason))
        GB_FatalError("%s", reason.c_str());
}

// Only a failed read is reported here; from Decode on, the reason is filled there. The caller owns
// the returned picture.
CPicture* CPicture::TryLoad(const char* path, std::string* reason)
{
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, true, bytes, why))
    {
        if (reason)
            *reason = why;
        return nullptr;
    }
    return Decode(bytes.data(), bytes.size(), LowerExtension(path).c_str(), reason);
}

CPicture* CPicture::Decode(const uint8_t* data, size_t size, const char* extension, std::string* reason)
{
    auto* picture = new CPicture;
    std::string why;
    std::string ext = LowerExtension(extension);
    // An argument without a dot gives an empty result from LowerExtension; the caller's own text
    // is then passed on, so that the report can show it.
    if (!picture->l_Decode(data, size, ext.empty() ? extension : ext.c_str(), why))
    {
        delete picture;
        if (reason)
            *reason = why;
        return nullptr;
    }
    return picture;
}

CPicture::~CPicture()
{
    // The flag is set only at the end of a successful l_Decode. A detached member is null by now,
    // and deleting null does nothing.
    if (!m_owner)
        return;
    delete m_bitmap;
    delete m_palette;
}

bool CPicture::l_Decode(const uint8_t* data, size_t size, const char* extension, std::string& reason)
{
    // Only the first three characters decide, so ".pc" and ".bm" begin the two kinds.
    bool ok;
    if (std::strncmp(extension, ".pcx", 3) == 0)
        ok = l_UnPackPCX(data, size, reason);
    else if (std::strncmp(extension, ".bmp", 3) == 0)
        ok = l_UnPackBMP(data, size, reason);
    else
    {
        reason = Format("Grundbau::CPicture::CPicture\n\nunknown GFX format: %s", extension);
        return false;
    }
    // An unpacker may fail after allocating the bitmap or the palette. Both are freed and cleared
    // here, so the unpackers can return at any point without cleaning up.
    if (!ok)
    {
        delete m_bitmap;
        delete m_palette;
        m_bitmap = nullptr;
        m_palette = nullptr;
        return false;
    }
    if (m_palette)
        m_bitmap->SetPalette(m_palette);
    m_owner = true;
    return true;
}

// The palette stays with the picture and dies with it, so the link is cut before the bitmap
// leaves. The caller owns the bitmap and must give it a palette again if it needs one.
CBitmap* CPicture::DetachBitmap()
{
    CBitmap* bitmap = m_bitmap;
    if (bitmap)
        bitmap->SetPalette(nullptr);
    m_bitmap = nullptr;
    return bitmap;
}

CPalette* CPicture::DetachPalette()
{
    // The new owner may delete the palette at any time, so a bitmap still held here must not keep
    // pointing to it.
    if (m_bitmap)
        m_bitmap->SetPalette(nullptr);
    CPalette* palette = m_palette;
    m_palette = nullptr;
    return palette;
}

// PCX: bits per pixel at 3, xmin, ymin, xmax, ymax at 4..11, planes at 65, bytes per line at
// 66, the rows run-length encoded from byte 128, the palette in the last 768 bytes.
bool CPicture::l_UnPackPCX(const uint8_t* data, size_t size, std::string& reason)
{
    auto fail = [&](const char* what)
    {
        reason = Format("Grundbau::CPicture::l_UnPackPCX\n\n%s", what);
        return false;
    };
    // At least 128 + 768 = 896 bytes: this covers the fixed header offsets read below and keeps
    // the end of the pixel data from lying before its start.
    if (size < size_t(kPcxHeader + kPcxPalette))
        return fail("file shorter than a PCX header and its palette");
    if (data[3] != 8 || data[65] != 1)
        return fail("only 8-bit PCX pictures in one plane are supported");
    // The corners are inclusive: xmin 0 and xmax 319 give 320 pixels. Swapped corners give zero or
    // less and are refused below.
    const int width = int(GB_GetU16(data + 8)) - int(GB_GetU16(data + 4)) + 1;
    const int height = int(GB_GetU16(data + 10)) - int(GB_GetU16(data + 6)) + 1;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return fail("picture size out of range");
    // Rows are stored at the header's bytes per line. Writers round it up to an even number, as
    // the format asks, but some store the odd width itself; a value below the width falls back
    // to the even-rounded width.
    const int bytesPerLine = GB_GetU16(data + 66);
    // Width 5 with 5 bytes per line keeps 5; width 5 with 4 bytes per line falls back to 6.
    const int stride = bytesPerLine >= width ? bytesPerLine : (width + 1) & ~1;
    const uint8_t* in = data + kPcxHeader;
    const uint8_t* end = data + size - kPcxPalette;
    // Every row needs at least one byte per 63 pixels: a size that the data cannot hold is
    // refused before anything is allocated.
    if (int64_t(height) * ((stride + 62) / 63) > end - in)
        return fail("pixel data shorter than the picture");
    // The bitmap is first made as wide as the stored row, so that padding bytes have a place to be
    // decoded into; they are cut off after the loop.
    m_bitmap = new CBitmap(stride, height, GB_PIXEL_8);
    if (!m_bitmap->GetPixels())
        return fail("out of memory");
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = static_cast<uint8_t*>(m_bitmap->GetPixelAddress(0, y));
        // A run that passes the row's end is cut there: the next row starts at its own place.
        for (int x = 0; x < stride;)
        {
            if (in >= end)
                return fail("pixel data end inside the picture");
            uint8_t code = *in++;
            int count = 1;
            // The two top bits mark a run and the low six hold its length: C5 20 gives five pixels
            // of 20. A pixel value of C0 or more therefore needs a run even when single, as in C1
            // C8.
            if (code >= 0xC0)
            {
                if (in >= end)
                    return fail("pixel data end inside a run");
                count = code & 0x3F;
                code = *in++;
            }
            int n = std::min(count, stride - x);
            std::memset(row + x, code, size_t(n));
            x += count;
        }
    }
    if (width != stride)
    {
        auto* exact = new CBitmap(width, height, GB_PIXEL_8);
        m_bitmap->Blit(*exact, 0, 0);
        delete m_bitmap;
        // The member takes the new bitmap before its pixels are tested, so that the cleanup in
        // l_Decode frees it on failure.
        m_bitmap = exact;
        if (!exact->GetPixels())
            return fail("out of memory");
    }
    m_palette = new CPalette;
    const uint8_t* p = data + size - kPcxPalette;
    for (int i = 0; i < 256; ++i, p += 3)
        (*m_palette)[i] = CColor(p[0], p[1], p[2]);
    return true;
}

// BMP: the file header, an information header of at least 40 bytes (its size at 14; the colour
// table follows it), pixel rows from the data offset, padded to 4 bytes.
bool CPicture::l_UnPackBMP(const uint8_t* data, size_t size, std::string& reason)
{
    auto fail = [&](const char* what)
    {
        reason = Format("Grundbau::CPicture::l_UnPackBMP\n\n%s", what);
        return false;
    };
    // 54 bytes are the 14-byte file header plus the smallest information header. This test must
    // come first: the reads below rely on it, and so does size - 14, which would wrap for a
    // shorter file.
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return fail("not a BMP file");
    const uint32_t headerSize = GB_GetU32(data + 14);
    const uint32_t dataOffset = GB_GetU32(data + 10);
    const int32_t width = GB_GetI32(data + 18);
    const int32_t rawHeight = GB_GetI32(data + 22);
    const int bits = GB_GetU16(data + 28);
    const uint32_t compression = GB_GetU32(data + 30);
    uint32_t colours = GB_GetU32(data + 46);
    if (headerSize < 40 || headerSize > size - 14)
        return fail("information header does not fit the file");
    // INT32_MIN is refused because its negation below would overflow.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
        return fail("picture size out of range");
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    if (dataOffset > size)
        return fail("pixel data offset outside the file");
    // Past this point only uncompressed 8, 16, 24 and 32 bits and 8-bit run-length data remain,
    // which is what lets the row loop treat its default case as 32 bits.
    if (!(compression == 0 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
        !(compression == 1 && bits == 8))
        return fail(kCompressed);
    if (compression == 1 && topDown)
        return fail("run-length encoded pictures are stored bottom-up");

    if (bits == 8)
    {
        // Zero stands for the full 256 colours in this format; a larger count is cut to what the
        // palette holds.
        if (colours == 0 || colours > 256)
            colours = 256;
        const uint64_t table = 14 + uint64_t(headerSize);
        if (table + uint64_t(colours) * 4 > size)
            return fail("colour table does not fit the file");
        m_palette = new CPalette;
        for (uint32_t i = 0; i < colours; ++i)
        {
            // Table entries are four bytes in the order blue, green, red and one unused, hence the
            // reversed indices.
            const uint8_t* c = data + table + i * 4;
            (*m_palette)[int(i)] = CColor(c[2], c[1], c[0]);
        }
    }

    const uint8_t* pixels = data + dataOffset;
    const size_t available = size - dataOffset;
    if (compression == 1)
    {
        // Each pair of bytes gives at most 255 pixels; a size that the data cannot fill is
        // refused before anything is allocated.
        if (uint64_t(width) * height > uint64_t(available) * 128 + 65536)
            return fail("pixel data shorter than the picture");
        m_bitmap = new CBitmap(width, height, GB_PIXEL_8);
        if (!m_bitmap->GetPixels())
            return fail("out of memory");
        // Line ends, deltas and an early end can leave pixels unwritten; they keep index 0.
        m_bitmap->Clear(0);
        int x = 0, y = height - 1;
        // Writes outside the bitmap are dropped but x still advances, so a literal run that passes
        // the right edge is clipped.
        auto put = [&](uint8_t v)
        {
            if (x >= 0 && x < width && y >= 0)
                *static_cast<uint8_t*>(m_bitmap->GetPixelAddress(x, y)) = v;
            ++x;
        };
        size_t at = 0;
        while (at + 1 < available && y >= 0)
        {
            const uint8_t count = pixels[at], value = pixels[at + 1];
            at += 2;
            if (count > 0)
            {
                for (int i = 0; i < count && x < width; ++i)
                    put(value);
                continue;
            }
            if (value == 0)
            {
                // End of line: the rows are stored bottom-up, so the next one is one line higher
                // in the bitmap.
                x = 0;
                --y;
            }
            else if (value == 1)
                break;
            else if (value == 2)
            {
                if (at + 2 > available)
                    return fail("delta passes the end of the pixel data");
                // A delta moves right and up from the current place. It may leave the picture; the
                // loop stops once y is negative, and put drops pixels beyond the width.
                x += pixels[at];
                y -= pixels[at + 1];
                at += 2;
            }
            else
            {
                if (at + value > available)
                    return fail("literal run passes the end of the pixel data");
                for (int i = 0; i < value; ++i)
                    put(pixels[at + size_t(i)]);
                // Literal runs are padded to an even length: 3 pixels take 4 bytes. The check
                // above counts only the pixels, so a missing pad byte at the very end is accepted.
                at += (value + 1u) & ~1u;
            }
        }
        return true;
    }

    // Bits are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or
    // 16 bytes. The 64-bit type keeps the product with the height from wrapping.
    const uint64_t rowBytes = ((uint64_t(width) * bits + 31) / 32) * 4;
    if (rowBytes * height > available)
        return fail("pixel data shorter than the picture");
    m_bitmap = new CBitmap(width, height, bits == 8 ? GB_PIXEL_8 : GB_PIXEL_32);
    if (!m_bitmap->GetPixels())
        return fail("out of memory");
    const CPixelFormat32* f32 = GB_GetPixelFormat32();
    // True-colour pixels are built in the global 32-bit format as it is at load time. Without a
    // format, or before its masks are set, every pixel becomes 0.
    auto make = [f32](int r, int g, int b) { return f32 ? f32->MakePixel(r, g, b) : 0u; };
    for (int fileRow = 0; fileRow < height; ++fileRow)
    {
        const uint8_t* s = pixels + rowBytes * fileRow;
        const int y = topDown ? fileRow : height - 1 - fileRow;
        if (bits == 8)
        {
            std::memcpy(m_bitmap->GetPixelAddress(0, y), s, size_t(width));
            continue;
        }
        uint32_t* d = static_cast<uint32_t*>(m_bitmap->GetPixelAddress(0, y));
        for (int x = 0; x < width; ++x)
        {
            switch (bits)
            {
            case 16:
            {
                const uint32_t p = GB_GetU16(s + 2 * x);
                // Five bits per channel, red on top, are moved to the top of 8 bits: 0x7FFF
                // becomes 248, 248, 248.
                d[x] = make(int((p >> 7) & 0xF8), int((p >> 2) & 0xF8), int((p & 0x1F) << 3));
                break;
            }
            case 24:
                d[x] = make(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
                break;
            default:
                d[x] = make(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
                break;
            }
        }
    }
    return true;
}

// The local picture deletes its bitmap on return; the detached palette survives and belongs to the
// caller. A failed load is fatal, as in the path constructor.
CPalette* GB_Picture_LoadPalette(const char* path)
{
    CPicture picture(path);
    return picture.DetachPalette();
}

} // namespace Grundbau
