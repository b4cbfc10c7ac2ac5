/*
 * Keeps a rectangle of 8-bit palette, 16-bit or 32-bit pixels and fills, draws, copies, scales,
 * loads and saves it. The pixels are owned, shared with a parent bitmap or wrapped from the
 * caller's memory; in each case l_SetPixels sets the geometry and the typed pointers that the
 * other methods rely on. Drawing by index or RGB first makes one raw pixel with IndexToPixel or
 * ColorToPixel, then goes to a shared routine that ends in the row routines or in single clipped
 * pixels. Pitches count pixels, not bytes. A bitmap that got no pixels ignores drawing and
 * copying.
 */
#include "base/raster/Bitmap.h"

#include "base/core/Error.h"
#include "base/files/File.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Grundbau
{

// ---------------------------------------------------------------------------------------------
// Row routines

void GB_FillRows8(uint8_t* dst, int dstPitch, int width, int rows, uint8_t value)
{
    // The width must not be negative: as a size_t it would become a huge count. Only width bytes
    // of a row are written, so the bytes between width and pitch, which may belong to a parent
    // bitmap, stay as they are.
    for (int r = 0; r < rows; ++r, dst += dstPitch)
        std::memset(dst, value, static_cast<size_t>(width));
}

// Source and destination may share memory, as when a view is blitted onto its parent, so memmove
// is needed for an overlap within a row. Rows go from first to last, so a move towards lower
// addresses reads a row before it is overwritten.
void GB_CopyRows8(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int rows)
{
    for (int r = 0; r < rows; ++r, dst += dstPitch, src += srcPitch)
        std::memmove(dst, src, static_cast<size_t>(width));
}

// A fill of a value whose bytes differ writes the first row and copies it to the others: block
// copies beat a store loop of unknown length by far.
template <class T>
static void FillRows(T* dst, int dstPitch, int width, int rows, T value)
{
    // This test must come before the fill of the first row, which is written without looking at
    // rows; a negative width would also turn into a huge byte count.
    if (rows <= 0 || width <= 0)
        return;
    const size_t bytes = static_cast<size_t>(width) * sizeof(T);
    // Zero has equal bytes in every width of pixel, so memset can write each row directly, without
    // a first row to copy from.
    if (value == 0)
    {
        for (int r = 0; r < rows; ++r, dst += dstPitch)
            std::memset(dst, 0, bytes);
        return;
    }
    std::fill_n(dst, width, value);
    // Starts at 1 because row 0 is the pattern. memcpy needs rows that do not overlap, so the
    // width must not exceed the pitch. The offset is taken in 64 bits, since rows times pitch can
    // pass the range of an int.
    for (int r = 1; r < rows; ++r)
        std::memcpy(dst + int64_t(r) * dstPitch, dst, bytes);
}

void GB_FillRows16(uint16_t* dst, int dstPitch, int width, int rows, uint16_t value)
{
    FillRows(dst, dstPitch, width, rows, value);
}

void GB_CopyRows16(uint16_t* dst, int dstPitch, const uint16_t* src, int srcPitch, int width, int rows)
{
    // The width counts pixels while memmove wants bytes, hence the factor 2; the pitches need
    // none, as the pointers are typed.
    for (int r = 0; r < rows; ++r, dst += dstPitch, src += srcPitch)
        std::memmove(dst, src, static_cast<size_t>(width) * 2);
}

void GB_FillRows32(uint32_t* dst, int dstPitch, int width, int rows, uint32_t value)
{
    FillRows(dst, dstPitch, width, rows, value);
}

void GB_CopyRows32(uint32_t* dst, int dstPitch, const uint32_t* src, int srcPitch, int width, int rows)
{
    for (int r = 0; r < rows; ++r, dst += dstPitch, src += srcPitch)
        std::memmove(dst, src, static_cast<size_t>(width) * 4);
}

// The table is indexed with a whole source byte and without a test, so it needs 256 entries. Each
// pitch counts elements of its own side: 16-bit values for the destination, bytes for the source.
void GB_ConvertRows8To16(uint16_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int rows,
                         const uint16_t* table)
{
    for (int r = 0; r < rows; ++r, dst += dstPitch, src += srcPitch)
        for (int i = 0; i < width; ++i)
            dst[i] = table[src[i]];
}

void GB_ConvertRows8To32(uint32_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int rows,
                         const uint32_t* table)
{
    for (int r = 0; r < rows; ++r, dst += dstPitch, src += srcPitch)
        for (int i = 0; i < width; ++i)
            dst[i] = table[src[i]];
}

// ---------------------------------------------------------------------------------------------
// Construction

namespace
{
int BytesPerPixel(int type) { return type == GB_PIXEL_32 ? 4 : (type == GB_PIXEL_16 ? 2 : 1); }
// Anything but the 16 and 32-bit types becomes 8-bit, so the switches on m_type may treat their
// default case as the one type left over.
int ValidType(int type) { return (type == GB_PIXEL_16 || type == GB_PIXEL_32) ? type : GB_PIXEL_8; }

// The byte size of an owned bitmap, or -1 when it does not fit a memory block. Sides beyond the
// limit are refused before anything is multiplied, also when the other side is 0 (the row bytes
// would not fit an int); within it the product is taken in 64 bits.
int64_t PixelBytes(int width, int height, int type)
{
    if (width < 0 || height < 0 || width > GB_MAX_BITMAP_SIDE || height > GB_MAX_BITMAP_SIDE)
        return -1;
    // A memory block takes its size as an int, hence the limit. For example, 30000 x 20000 pixels
    // of 4 bytes would need 2,400,000,000 bytes, more than 2,147,483,647, and are refused.
    int64_t bytes = int64_t(width) * height * BytesPerPixel(type);
    return bytes > 0x7FFFFFFF ? -1 : bytes;
}
} // namespace

// Only the size of the rectangle counts; the bitmap's own coordinates start at 0, 0 whatever
// rect.x and rect.y hold.
CBitmap::CBitmap(const CRect& rect, int type) { l_InitOwned(rect.width, rect.height, type); }
CBitmap::CBitmap(int width, int height, int type) { l_InitOwned(width, height, type); }

void CBitmap::l_InitOwned(int width, int height, int type)
{
    // Type and pixel size are set before anything can fail, because l_SetPixels reads both, and
    // because a bitmap whose memory is refused still has a valid type.
    m_type = ValidType(type);
    m_bytesPerPixel = BytesPerPixel(m_type);
    int64_t bytes = PixelBytes(width, height, m_type);
    if (bytes < 0)
    {
        GB_Warning("Grundbau::CBitmap::CBitmap\n\nbitmap of %d x %d pixels is too large", width, height);
        return;
    }
    m_memory = new CMemoryBlock(static_cast<int>(bytes));
    // A bitmap with a side of 0 needs no bytes, so a null pointer counts as a failure only when
    // bytes were asked for.
    if (bytes > 0 && !m_memory->GetData())
        return; // allocation failed: an empty bitmap that draws nothing
    // Owned rows lie without gaps, so the pitch equals the width.
    l_SetPixels(m_memory->GetData(), width, height, width);
}

// Sets all that depends on the pixel memory, so m_type and m_bytesPerPixel must be set before the
// call. The pitch is in pixels: 640 at 2 bytes gives m_rowBytes 1280. It takes no ownership of the
// memory.
void CBitmap::l_SetPixels(uint8_t* pixels, int width, int height, int pitch)
{
    m_rect.Set(0, 0, width, height);
    // Last valid coordinates, for the bounds tests. An empty side gives -1, which makes every
    // coordinate from 0 up lie outside.
    m_right = width - 1;
    m_bottom = height - 1;
    m_pitch = pitch;
    m_rowBytes = pitch * m_bytesPerPixel;
    m_pixels = pixels;
    // Only the pointer that fits the type is set, so the other typed pointer stays null and must
    // not be used without a look at m_type.
    m_pixels16 = m_type == GB_PIXEL_16 ? reinterpret_cast<uint16_t*>(pixels) : nullptr;
    m_pixels32 = m_type == GB_PIXEL_32 ? reinterpret_cast<uint32_t*>(pixels) : nullptr;
}

CBitmap::CBitmap(CBitmap* parent, const CRect& rect) : CBitmap(parent, rect.x, rect.y, rect.width, rect.height) {}

// Makes a view: it allocates nothing and draws straight into the parent's pixels, so the parent's
// memory must outlive it. The requested area is cut to the parent first. An area wholly outside,
// or a parent without pixels, leaves a view without pixels.
CBitmap::CBitmap(CBitmap* parent, int x, int y, int width, int height)
{
    m_isView = true;
    m_parent = parent;
    m_type = parent ? parent->m_type : GB_PIXEL_8;
    m_bytesPerPixel = BytesPerPixel(m_type);
    if (!parent || !parent->m_pixels)
        return;
    CRect clipped(x, y, width, height);
    if (!clipped.Intersects(parent->m_rect))
        return;
    clipped.ClipTo(parent->m_rect);
    // Records the corner after clipping. Coordinates within the view count from here: a view asked
    // for at x = -5 with width 20 starts at the parent's column 0 and is 15 wide, so its x = 0 is
    // not the column asked for.
    m_viewX = clipped.x;
    m_viewY = clipped.y;
    // The parent's pitch is kept, not the view's width, since the next row of the view lies one
    // parent row further on.
    l_SetPixels(static_cast<uint8_t*>(parent->GetPixelAddress(clipped.x, clipped.y)), clipped.width, clipped.height,
                parent->m_pitch);
}

// Wraps memory that stays the caller's: m_memory is not set here, so the destructor does not free
// these pixels. The pitch counts pixels and must be at least the width, or rows would run into
// each other; its upper limit thereby bounds the width too.
CBitmap::CBitmap(int width, int height, int type, void* pixels, int pitch)
{
    m_type = ValidType(type);
    m_bytesPerPixel = BytesPerPixel(m_type);
    if (!pixels || width < 0 || height < 0 || pitch < width || pitch > GB_MAX_BITMAP_SIDE ||
        height > GB_MAX_BITMAP_SIDE)
        return;
    l_SetPixels(static_cast<uint8_t*>(pixels), width, height, pitch);
}

// Reads the fields in the order in which Storable_SaveData writes them. Whenever it returns early
// the bitmap has no pixels, so a caller can still use it, but it draws nothing.
CBitmap::CBitmap(CFile& file)
{
    uint32_t type = file.ReadU32();
    CRect rect;
    rect.x = file.ReadI32();
    rect.y = file.ReadI32();
    rect.width = file.ReadI32();
    rect.height = file.ReadI32();
    // One test after the whole group of reads is enough, as the values are not used before it.
    if (file.IsDamaged())
        return;
    // The type is compared while still unsigned, so a huge value cannot turn negative in the cast
    // and slip through. Unlike the other constructors, which fall back to 8-bit, this one refuses
    // an unknown type.
    if (type > GB_PIXEL_32 || PixelBytes(rect.width, rect.height, int(type)) < 0)
    {
        file.ReportDamage("Grundbau::CBitmap::CBitmap\n\nfile %s - bitmap of type %u and %d x %d pixels",
                          file.GetPath(), type, rect.width, rect.height);
        return;
    }
    m_type = int(type);
    m_bytesPerPixel = BytesPerPixel(m_type);
    CMemoryBlock* memory = GB_Storable_LoadAs<CMemoryBlock>(file, GB_CLASS_MEMORYBLOCK);
    if (!memory)
        return;
    // The drawing code trusts width, height and pitch, so the block must hold exactly the bytes
    // they imply. A 10 x 10 bitmap of 16-bit pixels needs 200; with fewer, drawing would run past
    // the end of the block.
    if (memory->GetSize() != PixelBytes(rect.width, rect.height, m_type))
    {
        file.ReportDamage("Grundbau::CBitmap::CBitmap\n\nfile %s - %d pixel bytes for %d x %d pixels", file.GetPath(),
                          memory->GetSize(), rect.width, rect.height);
        // The loaded block belongs to this constructor until m_memory takes it, so it has to be
        // freed here.
        delete memory;
        return;
    }
    m_memory = memory;
    // The stored position is read but not used: l_SetPixels puts the origin at 0, 0. The pitch is
    // the width because rows are saved without padding.
    l_SetPixels(memory->GetData(), rect.width, rect.height, rect.width);
}

// Views and wrapped bitmaps do not set m_memory in their constructors, so only memory that the
// bitmap allocated or loaded itself is released.
CBitmap::~CBitmap() { delete m_memory; }

// The pixels are written as a memory block without padding; a wrapped bitmap thus saves a copy
// of the memory that it looks at.
void CBitmap::Storable_SaveData(CFile& file)
{
    if (m_isView)
        GB_FatalError("Grundbau::CBitmap::Storable_SaveData\n\ncannot save virtual bitmap");
    file.WriteU32(uint32_t(m_type));
    file.WriteI32(m_rect.x);
    file.WriteI32(m_rect.y);
    file.WriteI32(m_rect.width);
    file.WriteI32(m_rect.height);
    int widthBytes = m_rect.width * m_bytesPerPixel;
    // From here on the output has the form of a stored memory block, written by hand because the
    // pixels may have gaps between rows. The loading constructor reads it back with
    // GB_Storable_LoadAs, so the order and width of these values must stay in step with that.
    file.WriteU32(GB_CLASS_MEMORYBLOCK);
    file.WriteU32(0);
    file.WriteI32(m_pixels ? widthBytes * m_rect.height : 0);
    if (!m_pixels)
        return;
    // Steps by the padded row but writes only the visible part: with width 100, pitch 128 and 2
    // bytes a pixel, it advances 256 bytes and writes 200.
    for (int y = 0; y < m_rect.height; ++y)
        file.Write(m_pixels + int64_t(y) * m_rowBytes, widthBytes);
}

// Does not test the coordinates, so callers clip or check first. With pitch 640 and 2 bytes a
// pixel, the pixel at 3, 2 lies (2 * 640 + 3) * 2 = 2566 bytes from the start. The caller casts
// the result to the type of the bitmap.
void* CBitmap::GetPixelAddress(int x, int y) const
{
    if (!m_pixels)
        return nullptr;
    return m_pixels + (int64_t(y) * m_pitch + x) * m_bytesPerPixel;
}

// ---------------------------------------------------------------------------------------------
// Palette and colours

CPalette* CBitmap::GetPalette() const { return m_palette ? m_palette : GB_GetDefaultPalette(); }

uint16_t CBitmap::PaletteIndexTo16(int index) const
{
    CPalette* palette = GetPalette();
    return palette ? palette->Get16BitPixel(index) : 0;
}

uint32_t CBitmap::PaletteIndexTo32(int index) const
{
    CPalette* palette = GetPalette();
    return palette ? palette->Get32BitPixel(index) : 0;
}

const uint16_t* CBitmap::Get16BitTable() const
{
    CPalette* palette = GetPalette();
    return palette ? palette->Get16BitTable() : nullptr;
}

const uint32_t* CBitmap::Get32BitTable() const
{
    CPalette* palette = GetPalette();
    return palette ? palette->Get32BitTable() : nullptr;
}

// Turns a palette index into the raw value that this bitmap stores. An 8-bit bitmap keeps the
// index itself, cut to its low byte, so 300 becomes 44; the deeper types look it up in the palette
// and get 0 when there is none.
uint32_t CBitmap::IndexToPixel(int index) const
{
    switch (m_type)
    {
    case GB_PIXEL_16:
        return PaletteIndexTo16(index);
    case GB_PIXEL_32:
        return PaletteIndexTo32(index);
    default:
        return uint32_t(index & 255);
    }
}

uint32_t CBitmap::ColorToPixel(const CColor& colour) const
{
    switch (m_type)
    {
    case GB_PIXEL_16:
    {
        CPixelFormat16* format = GB_GetPixelFormat16();
        return format ? format->ColorToPixel(colour) : 0;
    }
    case GB_PIXEL_32:
    {
        CPixelFormat32* format = GB_GetPixelFormat32();
        return format ? format->ColorToPixel(colour) : 0;
    }
    default:
    {
        // An 8-bit bitmap can hold only palette entries, so the colour is matched by a search.
        // That is why the RGB drawing methods convert once per call and not once per pixel.
        CPalette* palette = GetPalette();
        return palette ? uint32_t(palette->FindNearestColor(colour)) : 0;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Fills

void CBitmap::Clear(int index) { l_FillRectPixel(m_rect, IndexToPixel(index)); }

void CBitmap::Fill16(uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_FillRectPixel(m_rect, value);
}

void CBitmap::Fill32(uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_FillRectPixel(m_rect, value);
}

void CBitmap::ClearRGB(const CColor& colour) { l_FillRectPixel(m_rect, ColorToPixel(colour)); }

// ---------------------------------------------------------------------------------------------
// Copies between bitmaps

void CBitmap::Blit(CBitmap& target, int x, int y) const
{
    if (!m_pixels || !target.m_pixels)
        return;
    // This branch ignores x and y: both bitmaps must have the same rectangle, and row n goes to
    // row n. Each row is addressed with its own bitmap's pitch, as the two may differ.
    if ((m_type == GB_PIXEL_16 && target.m_type == GB_PIXEL_32) ||
        (m_type == GB_PIXEL_32 && target.m_type == GB_PIXEL_16))
    {
        // Depth conversions work on equal sizes only, over the whole bitmap.
        if (!(m_rect == target.m_rect))
            return;
        CPixelFormat16* f16 = GB_GetPixelFormat16();
        CPixelFormat32* f32 = GB_GetPixelFormat32();
        if (!f16 || !f32)
            return;
        for (int row = 0; row < m_rect.height; ++row)
        {
            if (m_type == GB_PIXEL_16)
            {
                const uint16_t* s = m_pixels16 + int64_t(row) * m_pitch;
                uint32_t* d = target.m_pixels32 + int64_t(row) * target.m_pitch;
                // The shift by 3 brings a five-bit channel to the eight-bit scale that MakePixel
                // is given here: 31 becomes 248 and 16 becomes 128.
                for (int i = 0; i < m_rect.width; ++i)
                    d[i] = f32->MakePixel(int(f16->Red().Top5(s[i]) << 3), int(f16->Green().Top5(s[i]) << 3),
                                          int(f16->Blue().Top5(s[i]) << 3));
            }
            else
            {
                const uint32_t* s = m_pixels32 + int64_t(row) * m_pitch;
                uint16_t* d = target.m_pixels16 + int64_t(row) * target.m_pitch;
                // Reads the 32-bit pixel as red in bits 16 to 23, green in 8 to 15 and blue in 0
                // to 7: 0x00FF8040 gives 255, 128 and 64. The bits above 23 are dropped.
                for (int i = 0; i < m_rect.width; ++i)
                    d[i] = f16->MakePixel(int(s[i] >> 16) & 255, int(s[i] >> 8) & 255, int(s[i]) & 255);
            }
        }
        return;
    }
    CRect area(x, y, m_rect.width, m_rect.height);
    if (!area.Intersects(target.m_rect))
        return;
    area.ClipTo(target.m_rect);
    // The clipped area is in target coordinates; taking off x and y gives the matching source
    // pixel. A source 50 wide drawn at x = -10 keeps 40 columns and starts at its own column 10.
    const uint8_t* src = static_cast<const uint8_t*>(GetPixelAddress(area.x - x, area.y - y));
    void* dst = target.GetPixelAddress(area.x, area.y);
    if (m_type == target.m_type)
    {
        switch (m_type)
        {
        case GB_PIXEL_8:
            GB_CopyRows8(static_cast<uint8_t*>(dst), target.m_pitch, src, m_pitch, area.width, area.height);
            break;
        case GB_PIXEL_16:
            GB_CopyRows16(static_cast<uint16_t*>(dst), target.m_pitch, reinterpret_cast<const uint16_t*>(src), m_pitch,
                          area.width, area.height);
            break;
        default:
            GB_CopyRows32(static_cast<uint32_t*>(dst), target.m_pitch, reinterpret_cast<const uint32_t*>(src), m_pitch,
                          area.width, area.height);
            break;
        }
        return;
    }
    // Equal types and the 16/32 pairs have been dealt with above, so an 8-bit source here always
    // meets a deeper target.
    if (m_type != GB_PIXEL_8)
        return; // 16/32-bit into 8-bit: no conversion
    if (target.m_type == GB_PIXEL_16)
    {
        // The table comes from the palette of the source, since its indices are what gets
        // translated. Without a table nothing is drawn.
        if (const uint16_t* table = Get16BitTable())
            GB_ConvertRows8To16(static_cast<uint16_t*>(dst), target.m_pitch, src, m_pitch, area.width, area.height,
                                table);
    }
    else if (const uint32_t* table = Get32BitTable())
        GB_ConvertRows8To32(static_cast<uint32_t*>(dst), target.m_pitch, src, m_pitch, area.width, area.height, table);
}

namespace
{
// Takes the left pixel of every second one in every second row, without averaging, so 8-bit
// palette indices can be halved the same way as colours.
template <class T>
void HalveRows(T* dst, int dstPitch, const T* src, int srcPitch, int width, int rows)
{
    for (int r = 0; r < rows; ++r, dst += dstPitch, src += 2 * int64_t(srcPitch))
        for (int i = 0; i < width; ++i)
            dst[i] = src[2 * i];
}
} // namespace

void CBitmap::BlitHalfSize(CBitmap& target, int x, int y) const
{
    if (!m_pixels || !target.m_pixels || m_type != target.m_type)
        return;
    // The division drops an odd last column or row: a width of 101 gives 50, so 2 * i stays within
    // the source.
    int width = m_rect.width / 2, height = m_rect.height / 2;
    int skipX = 0, skipY = 0;
    if (x < 0)
    {
        // The negative of INT32_MIN does not fit an int, so that value skips the whole width
        // instead. For any other negative x, the columns left of the target are counted here and
        // drawing starts at 0.
        skipX = x == INT32_MIN ? width : -x;
        x = 0;
    }
    if (y < 0)
    {
        skipY = y == INT32_MIN ? height : -y;
        y = 0;
    }
    // The skip is capped at the size, so an offset far outside ends at 0 and leaves through the
    // next test.
    width -= std::min(width, skipX);
    height -= std::min(height, skipY);
    if (width <= 0 || height <= 0)
        return;
    // Only an overhang on the left or top is cut, above. What remains must fit inside the target
    // as a whole; otherwise nothing is drawn.
    if (!CRect(x, y, width, height).IsInside(target.m_rect))
        return;
    // Skips were counted in target pixels, each worth two source pixels: x = -3 starts at source
    // column 6.
    const void* src = GetPixelAddress(2 * skipX, 2 * skipY);
    void* dst = target.GetPixelAddress(x, y);
    switch (m_type)
    {
    case GB_PIXEL_8:
        HalveRows(static_cast<uint8_t*>(dst), target.m_pitch, static_cast<const uint8_t*>(src), m_pitch, width, height);
        break;
    case GB_PIXEL_16:
        HalveRows(static_cast<uint16_t*>(dst), target.m_pitch, static_cast<const uint16_t*>(src), m_pitch, width,
                  height);
        break;
    default:
        HalveRows(static_cast<uint32_t*>(dst), target.m_pitch, static_cast<const uint32_t*>(src), m_pitch, width,
                  height);
        break;
    }
}

// The fast case (exact half size, 16 or 32 bits) gives the same pixels as the general one, which
// is already a straight loop over every second pixel; one routine serves both.
void CBitmap::ShrinkToHalf(CBitmap& target) const { BlitHalfSize(target, 0, 0); }

namespace
{
// Scales by picking the nearest lower source pixel, and passes each one through convert, so one
// loop serves plain copies and palette lookups. The source must not be empty; a target with a side
// of 0 runs no loop that would divide by it.
template <class S, class D, class F>
void StretchRows(const CBitmap& source, const S* src, CBitmap& target, D* dst, F convert)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = target.GetWidth(), dh = target.GetHeight();
    std::vector<int> columns(static_cast<size_t>(dw));
    // The column choice is the same for every row, so it is worked out once. From 4 to 6 columns
    // it gives 0, 0, 1, 2, 2, 3; the result stays below sw because j stays below dw.
    for (int j = 0; j < dw; ++j)
        columns[j] = static_cast<int>(int64_t(j) * sw / dw);
    // No source row is -1, so the first target row is always converted and never copied from a row
    // above it.
    int64_t previous = -1;
    for (int i = 0; i < dh; ++i)
    {
        const int64_t row = int64_t(i) * sh / dh;
        D* d = dst + int64_t(i) * target.GetPitch();
        if (row == previous) // an enlarged row repeats the one above
        {
            std::memcpy(d, d - target.GetPitch(), size_t(dw) * sizeof(D));
            continue;
        }
        previous = row;
        const S* s = src + row * source.GetPitch();
        for (int j = 0; j < dw; ++j)
            d[j] = convert(s[columns[j]]);
    }
}
} // namespace

void CBitmap::StretchTo(CBitmap& target) const
{
    // An empty source must be turned away here: the column table would still point at column 0,
    // which does not exist. Pairs of types not listed below, such as 16 into 32 bits, leave the
    // target unchanged.
    if (!m_pixels || !target.m_pixels || m_rect.width <= 0 || m_rect.height <= 0)
        return;
    if (m_type == GB_PIXEL_8)
    {
        if (target.m_type == GB_PIXEL_8)
            StretchRows(*this, m_pixels, target, target.m_pixels, [](uint8_t v) { return v; });
        else if (target.m_type == GB_PIXEL_16)
        {
            if (const uint16_t* table = Get16BitTable())
                StretchRows(*this, m_pixels, target, target.m_pixels16, [table](uint8_t v) { return table[v]; });
        }
        else if (const uint32_t* table = Get32BitTable())
            StretchRows(*this, m_pixels, target, target.m_pixels32, [table](uint8_t v) { return table[v]; });
    }
    else if (m_type == GB_PIXEL_16 && target.m_type == GB_PIXEL_16)
        StretchRows(*this, m_pixels16, target, target.m_pixels16, [](uint16_t v) { return v; });
    else if (m_type == GB_PIXEL_32 && target.m_type == GB_PIXEL_32)
        StretchRows(*this, m_pixels32, target, target.m_pixels32, [](uint32_t v) { return v; });
}

namespace
{
// Reads every source row and column from a snapshot, which gives what the in-place order from
// the outside in gives (it never overwrites a pixel before reading it).
template <class T>
void ZoomCenter(T* pixels, int pitch, int w, int h)
{
    // Each half of a row is filled from q source pixels, doubled. With w = 8, q is 2: columns 0 to
    // 3 come from 2 and 3, columns 4 to 7 from 4 and 5. When w is not a multiple of 4, the w % 4
    // columns in the middle keep their old pixels; rows follow the same rule.
    const int q = w / 4, p = h / 4;
    std::vector<T> old(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&old[size_t(y) * w], pixels + int64_t(y) * pitch, size_t(w) * sizeof(T));
    auto copyRow = [&](int targetRow, int sourceRow)
    {
        T* d = pixels + int64_t(targetRow) * pitch;
        // Reads from the snapshot, packed at w pixels a row, while the bitmap itself steps by its
        // pitch; pixels already overwritten thus do not matter.
        const T* s = &old[size_t(sourceRow) * w];
        for (int j = 0; j < q; ++j)
        {
            d[2 * j] = d[2 * j + 1] = s[q + j];
            d[w - 2 - 2 * j] = d[w - 1 - 2 * j] = s[q + w / 2 - 1 - j];
        }
    };
    // Each turn fills two rows at the top and two at the bottom. With h = 8, turn 0 writes rows 0
    // and 1 from row 2 and rows 6 and 7 from row 5.
    for (int i = 0; i < p; ++i)
    {
        copyRow(2 * i + 1, p + i);
        copyRow(2 * i, p + i);
        copyRow(h - 1 - 2 * i, p + h / 2 - 1 - i);
        copyRow(h - 2 - 2 * i, p + h / 2 - 1 - i);
    }
}
} // namespace

void CBitmap::ZoomCenter2x()
{
    if (!m_pixels || m_rect.width <= 0 || m_rect.height <= 0)
        return;
    switch (m_type)
    {
    case GB_PIXEL_8:
        ZoomCenter(m_pixels, m_pitch, m_rect.width, m_rect.height);
        break;
    case GB_PIXEL_16:
        ZoomCenter(m_pixels16, m_pitch, m_rect.width, m_rect.height);
        break;
    default:
        ZoomCenter(m_pixels32, m_pitch, m_rect.width, m_rect.height);
        break;
    }
}

void CBitmap::DarkenRect(const CRect& rect, int r, int g, int b)
{
    // An 8-bit pixel is a palette index, and halving an index would not darken its colour, so such
    // bitmaps are left alone.
    if (!m_pixels || m_type == GB_PIXEL_8)
        return;
    CRect area = rect;
    area.Normalize();
    if (!area.Intersects(m_rect))
        return;
    area.ClipTo(m_rect);
    // Shifting the whole pixel halves all channels at once, but the lowest bit of each slides into
    // its neighbour; the mask removes it. With a mask of 0x7F7F7F, 0xFF0180 shifts to 0x7F80C0 and
    // becomes 0x7F0040, so 255, 1, 128 turn into 127, 0, 64. The mask also limits which bits of
    // each channel can remain.
    uint32_t mask = ColorToPixel(CColor(r, g, b));
    for (int y = area.y; y < area.y + area.height; ++y)
    {
        if (m_type == GB_PIXEL_16)
        {
            uint16_t* d = static_cast<uint16_t*>(GetPixelAddress(area.x, y));
            for (int i = 0; i < area.width; ++i)
                d[i] = uint16_t((d[i] >> 1) & mask);
        }
        else
        {
            uint32_t* d = static_cast<uint32_t*>(GetPixelAddress(area.x, y));
            for (int i = 0; i < area.width; ++i)
                d[i] = (d[i] >> 1) & mask;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Per-pixel access

void CBitmap::l_PutPixelUnchecked(int x, int y, uint32_t pixel)
{
    // Neither this method nor GetPixelAddress tests the coordinates or the pixel pointer, so the
    // caller must have done so. Of the raw pixel, just the low bits that fit the type are stored.
    void* p = GetPixelAddress(x, y);
    switch (m_type)
    {
    case GB_PIXEL_8:
        *static_cast<uint8_t*>(p) = uint8_t(pixel);
        break;
    case GB_PIXEL_16:
        *static_cast<uint16_t*>(p) = uint16_t(pixel);
        break;
    default:
        *static_cast<uint32_t*>(p) = pixel;
        break;
    }
}

void CBitmap::SetPixel(int x, int y, int index) { l_PutPixel(x, y, IndexToPixel(index)); }

void CBitmap::SetPixel16(int x, int y, uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_PutPixel(x, y, value);
}

void CBitmap::SetPixel32(int x, int y, uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_PutPixel(x, y, value);
}

void CBitmap::SetPixelRGB(int x, int y, const CColor& colour) { l_PutPixel(x, y, ColorToPixel(colour)); }

// Kept for callers that know their coordinates; it clips all the same, since a wrong coordinate
// would write outside the pixels and the test costs next to nothing beside the colour search.
void CBitmap::SetPixelRGBUnchecked(int x, int y, const CColor& colour) { SetPixelRGB(x, y, colour); }

// Gives 0 for another pixel type, for a bitmap without pixels and for a place outside, so a caller
// cannot tell these from a stored 0.
uint8_t CBitmap::GetPixel8(int x, int y) const
{
    if (m_type != GB_PIXEL_8 || !m_pixels || x < 0 || y < 0 || x > m_right || y > m_bottom)
        return 0;
    return *static_cast<const uint8_t*>(GetPixelAddress(x, y));
}

uint16_t CBitmap::GetPixel16(int x, int y) const
{
    if (m_type != GB_PIXEL_16 || !m_pixels || x < 0 || y < 0 || x > m_right || y > m_bottom)
        return 0;
    return *static_cast<const uint16_t*>(GetPixelAddress(x, y));
}

uint32_t CBitmap::GetPixel32(int x, int y) const
{
    if (m_type != GB_PIXEL_32 || !m_pixels || x < 0 || y < 0 || x > m_right || y > m_bottom)
        return 0;
    return *static_cast<const uint32_t*>(GetPixelAddress(x, y));
}

// ---------------------------------------------------------------------------------------------
// Drawing primitives: every form ends in one routine taking the raw pixel of the bitmap's type.

void CBitmap::l_FillRectPixel(const CRect& rect, uint32_t pixel)
{
    if (!m_pixels)
        return;
    // Works on a copy, as the caller's rectangle is const. It is normalized before the overlap
    // test and clipped before the address is taken, because the row routines write whatever they
    // are given.
    CRect area = rect;
    area.Normalize();
    if (!area.Intersects(m_rect))
        return;
    area.ClipTo(m_rect);
    void* dst = GetPixelAddress(area.x, area.y);
    switch (m_type)
    {
    case GB_PIXEL_8:
        GB_FillRows8(static_cast<uint8_t*>(dst), m_pitch, area.width, area.height, uint8_t(pixel));
        break;
    case GB_PIXEL_16:
        GB_FillRows16(static_cast<uint16_t*>(dst), m_pitch, area.width, area.height, uint16_t(pixel));
        break;
    default:
        GB_FillRows32(static_cast<uint32_t*>(dst), m_pitch, area.width, area.height, pixel);
        break;
    }
}

void CBitmap::l_FrameRectPixel(const CRect& rect, uint32_t pixel)
{
    if (!m_pixels)
        return;
    CRect r = rect;
    r.Normalize();
    if (!r.Intersects(m_rect))
        return;
    // Each side is its own fill with its own clipping. Clipping the frame as a whole would draw a
    // false edge along the border of the bitmap where the frame runs out of it. The corners are
    // written twice with the same value.
    l_FillRectPixel(CRect(r.x, r.y, r.width, 1), pixel);
    l_FillRectPixel(CRect(r.x, r.y, 1, r.height), pixel);
    // The last row is y + height - 1, so a frame at y = 20 with height 4 ends on row 23. The sum
    // is taken in 64 bits, as y + height alone may pass the int range.
    l_FillRectPixel(CRect(r.x, int32_t(int64_t(r.y) + r.height - 1), r.width, 1), pixel);
    l_FillRectPixel(CRect(int32_t(int64_t(r.x) + r.width - 1), r.y, 1, r.height), pixel);
}

void CBitmap::l_LinePixel(int x0, int y0, int x1, int y1, uint32_t pixel)
{
    if (!m_pixels)
        return;
    // Skips a line whose ends both lie beyond the same edge, since no point between them can be
    // visible. Other lines are walked in full and the points outside are dropped one by one.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 > m_right && x1 > m_right) || (y0 > m_bottom && y1 > m_bottom))
        return;
    // The distance between two ints can need 33 bits, so the differences and the error term are
    // kept in 64.
    int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    int64_t x = x0, y = y0;
    // The first point is drawn here and the loops draw after stepping, so both ends are included.
    // When the ends coincide neither loop runs and this is the only pixel.
    l_PutPixel(int(x), int(y), pixel);
    if (ax < ay)
    {
        int64_t e = 2 * ax - ay;
        while (y != y1)
        {
            bool step = e >= 0;
            if (step)
                x += sx;
            y += sy;
            l_PutPixel(int(x), int(y), pixel);
            e += step ? 2 * ax - 2 * ay : 2 * ax;
        }
    }
    else
    {
        // The error term decides when the shorter axis moves. From 0, 0 to 5, 2 it starts at 2 * 2
        // - 5 = -1 and then takes 3, -3, 1 and -5, which puts y at 0, 0, 1, 1, 2, 2. The branch
        // above does the same with the axes swapped.
        int64_t e = 2 * ay - ax;
        while (x != x1)
        {
            bool step = e >= 0;
            if (step)
                y += sy;
            x += sx;
            l_PutPixel(int(x), int(y), pixel);
            e += step ? 2 * ay - 2 * ax : 2 * ay;
        }
    }
}

void CBitmap::l_CirclePixel(int cx, int cy, int radius, uint32_t pixel)
{
    if (!m_pixels)
        return;
    int64_t x = 0, y = radius, d = 3 - 2 * int64_t(radius);
    // One eighth of the circle is walked, with x rising by one each turn, and each point is
    // mirrored into the other seven. A negative radius draws nothing, as x starts above y; radius
    // 0 draws just the centre.
    while (x <= y)
    {
        l_PutPixel(int(cx + x), int(cy + y), pixel);
        l_PutPixel(int(cx - x), int(cy + y), pixel);
        l_PutPixel(int(cx + x), int(cy - y), pixel);
        l_PutPixel(int(cx - x), int(cy - y), pixel);
        l_PutPixel(int(cx + y), int(cy + x), pixel);
        l_PutPixel(int(cx - y), int(cy + x), pixel);
        l_PutPixel(int(cx + y), int(cy - x), pixel);
        l_PutPixel(int(cx - y), int(cy - x), pixel);
        if (d >= 0)
        {
            d += 4 * (x - y) + 6;
            --y;
        }
        else
            d += 4 * x + 2;
        ++x;
    }
}

void CBitmap::l_FillCirclePixel(int cx, int cy, int radius, uint32_t pixel)
{
    if (!m_pixels)
        return;
    int64_t x = 0, y = radius, d = 3 - 2 * int64_t(radius);
    auto line = [&](int64_t left, int64_t row, int64_t length)
    {
        // The spans are computed in 64 bits, but a CRect holds 32-bit values; a span whose
        // position or length does not fit is dropped, so that it cannot wrap round into the
        // visible area.
        if (row < INT32_MIN || row > INT32_MAX || left < INT32_MIN || left > INT32_MAX || length > INT32_MAX)
            return;
        l_FillRectPixel(CRect(int32_t(left), int32_t(row), int32_t(length), 1), pixel);
    };
    // Walks the same points as l_CirclePixel, but fills spans between mirrored points. Some rows
    // are filled more than once, which does no harm because a fill replaces the pixel without
    // blending.
    while (x <= y)
    {
        line(cx - x, cy + y, 2 * x);
        line(cx - x, cy - y, 2 * x);
        line(cx - y, cy + x, 2 * y);
        line(cx - y, cy - x, 2 * y);
        if (d >= 0)
        {
            d += 4 * (x - y) + 6;
            --y;
        }
        else
            d += 4 * x + 2;
        ++x;
    }
}

// The plain form converts a palette index like SetPixel; the 16 and 32 forms take a raw pixel and
// act only on a bitmap of that type; the RGB forms go through the colour conversion.
void CBitmap::FillRect(const CRect& rect, int index) { l_FillRectPixel(rect, IndexToPixel(index)); }
void CBitmap::FillRect16(const CRect& rect, uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_FillRectPixel(rect, value);
}
void CBitmap::FillRect32(const CRect& rect, uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_FillRectPixel(rect, value);
}

void CBitmap::FrameRect(const CRect& rect, int index) { l_FrameRectPixel(rect, IndexToPixel(index)); }
void CBitmap::FrameRect16(const CRect& rect, uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_FrameRectPixel(rect, value);
}
void CBitmap::FrameRect32(const CRect& rect, uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_FrameRectPixel(rect, value);
}

// A line along a row is a rectangle one pixel high, so it is clipped once and written by the row
// fill, which costs less than going pixel by pixel through l_LinePixel.
void CBitmap::DrawHLine(int x, int y, int length, int index)
{
    l_FillRectPixel(CRect(x, y, length, 1), IndexToPixel(index));
}
void CBitmap::DrawHLine16(int x, int y, int length, uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_FillRectPixel(CRect(x, y, length, 1), value);
}
void CBitmap::DrawHLine32(int x, int y, int length, uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_FillRectPixel(CRect(x, y, length, 1), value);
}

void CBitmap::DrawVLine(int x, int y, int length, int index)
{
    // A column is a rectangle one pixel wide: the row fill steps by the pitch and writes one pixel
    // in each row.
    l_FillRectPixel(CRect(x, y, 1, length), IndexToPixel(index));
}
void CBitmap::DrawVLine16(int x, int y, int length, uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_FillRectPixel(CRect(x, y, 1, length), value);
}
void CBitmap::DrawVLine32(int x, int y, int length, uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_FillRectPixel(CRect(x, y, 1, length), value);
}

// The index is turned into a raw pixel once, before the walk, so the line costs one palette lookup
// whatever its length.
void CBitmap::DrawLine(int x0, int y0, int x1, int y1, int index) { l_LinePixel(x0, y0, x1, y1, IndexToPixel(index)); }
void CBitmap::DrawLine16(int x0, int y0, int x1, int y1, uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_LinePixel(x0, y0, x1, y1, value);
}
void CBitmap::DrawLine32(int x0, int y0, int x1, int y1, uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_LinePixel(x0, y0, x1, y1, value);
}

void CBitmap::DrawCircle(int cx, int cy, int radius, int index) { l_CirclePixel(cx, cy, radius, IndexToPixel(index)); }
void CBitmap::DrawCircle16(int cx, int cy, int radius, uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_CirclePixel(cx, cy, radius, value);
}
void CBitmap::DrawCircle32(int cx, int cy, int radius, uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_CirclePixel(cx, cy, radius, value);
}

void CBitmap::FillCircle(int cx, int cy, int radius, int index)
{
    l_FillCirclePixel(cx, cy, radius, IndexToPixel(index));
}
void CBitmap::FillCircle16(int cx, int cy, int radius, uint16_t value)
{
    if (m_type == GB_PIXEL_16)
        l_FillCirclePixel(cx, cy, radius, value);
}
void CBitmap::FillCircle32(int cx, int cy, int radius, uint32_t value)
{
    if (m_type == GB_PIXEL_32)
        l_FillCirclePixel(cx, cy, radius, value);
}

// The RGB forms work on every pixel type. On an 8-bit bitmap they draw with the palette entry that
// ColorToPixel finds, so the colour on screen may differ from the one asked for.
void CBitmap::FillRectRGB(const CRect& rect, const CColor& colour) { l_FillRectPixel(rect, ColorToPixel(colour)); }
void CBitmap::FrameRectRGB(const CRect& rect, const CColor& colour) { l_FrameRectPixel(rect, ColorToPixel(colour)); }
void CBitmap::DrawHLineRGB(int x, int y, int length, const CColor& colour)
{
    l_FillRectPixel(CRect(x, y, length, 1), ColorToPixel(colour));
}
void CBitmap::DrawLineRGB(int x0, int y0, int x1, int y1, const CColor& colour)
{
    l_LinePixel(x0, y0, x1, y1, ColorToPixel(colour));
}
void CBitmap::DrawCircleRGB(int cx, int cy, int radius, const CColor& colour)
{
    l_CirclePixel(cx, cy, radius, ColorToPixel(colour));
}
void CBitmap::FillCircleRGB(int cx, int cy, int radius, const CColor& colour)
{
    l_FillCirclePixel(cx, cy, radius, ColorToPixel(colour));
}

} // namespace Grundbau
