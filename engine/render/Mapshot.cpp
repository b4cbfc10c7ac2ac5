/*
 * Renders the map into a 24-bit BMP without ever holding the whole picture. RenderMapshot points a
 * temporary view at one reusable strip bitmap, moves it up the map from the bottom, scales each
 * strip and passes it to a CBmpStripWriter, which turns the rows into file rows. The writer must
 * be opened first, then fed from the bottom strip up, then closed. Its failure flag joins the
 * steps: once set, no more rows are accepted and Close gives the file up instead of committing it.
 */
#include "engine/render/Mapshot.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "engine/view/MapView.h"
#include "logic/map/MapPos.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace NJ7Engine
{

using Grundbau::CBitmap;

CBmpStripWriter::~CBmpStripWriter() { Close(); }

// Example: 5 pixels need 15 bytes, which RowBytes pads to 16, so 5 x 10 pixels make 16 * 10 + 54 =
// 214 bytes. The product is formed in 64 bits, so large sizes are refused rather than wrapped.
bool CBmpStripWriter::FitsHeader(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // The file size is a 32-bit field; the file layer counts positions in a signed int.
    return RowBytes(width) * height + kHeaderBytes <= INT32_MAX;
}

// Only the first failure is reported; later ones usually follow from it. The path comes from
// m_file, so this must run before m_file is reset. Texts longer than the buffer are cut by
// vsnprintf.
void CBmpStripWriter::l_Fail(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!m_failed)
        Grundbau::GB_Warning("NJ7Engine::CBmpStripWriter\n\n%s - %s", m_file ? m_file->GetPath() : "", text);
    m_failed = true;
}

bool CBmpStripWriter::Open(int width, int height, const char* path)
{
    // Must come before the counters are reset: Close compares m_rowsWritten with m_height to
    // decide whether the previous file is complete.
    Close();
    m_rowsWritten = 0;
    m_width = width;
    m_height = height;
    m_failed = false;
    if (!FitsHeader(width, height))
    {
        Grundbau::GB_Warning("NJ7Engine::CBmpStripWriter\n\n%s - a picture of %d x %d pixels does not fit a BMP file",
                             path ? path : "", width, height);
        return false;
    }
    m_file = std::make_unique<Grundbau::CFile>(path, false);
    if (!m_file->OpenForReplacing(false))
    {
        Grundbau::GB_Warning("NJ7Engine::CBmpStripWriter\n\n%s - cannot create the file", path ? path : "");
        m_file.reset();
        return false;
    }
    // The cast cannot cut anything off, since FitsHeader has already held the whole file within
    // INT32_MAX.
    const uint32_t imageBytes = uint32_t(RowBytes(width) * height);
    uint8_t header[kHeaderBytes] = {};
    header[0] = 'B';
    header[1] = 'M';
    Grundbau::GB_PutU32(header + 2, imageBytes + kHeaderBytes);
    Grundbau::GB_PutU32(header + 10, kHeaderBytes);
    Grundbau::GB_PutU32(header + 14, 40);
    Grundbau::GB_PutU32(header + 18, uint32_t(width));
    Grundbau::GB_PutU32(header + 22, uint32_t(height));
    Grundbau::GB_PutU16(header + 26, 1);
    Grundbau::GB_PutU16(header + 28, 24);
    Grundbau::GB_PutU32(header + 34, imageBytes);
    // After a failed header the file object stays open with m_failed set. AppendStrip then refuses
    // strips, and the next Close, at the latest in the destructor, discards the file.
    if (m_file->Write(header, kHeaderBytes) != kHeaderBytes)
        l_Fail("cannot write the header");
    // The trailing () zeroes the buffer. The pixel loop never touches the padding bytes, so they
    // are written as 0 in each row.
    m_row.reset(new uint8_t[size_t(RowBytes(width))]());
    return !m_failed;
}

bool CBmpStripWriter::AppendStrip(const CBitmap& strip)
{
    if (!m_file)
        return false;
    if (strip.GetType() != Grundbau::GB_PIXEL_32 || strip.GetWidth() != m_width || !strip.GetPixels())
    {
        l_Fail("a strip of %d x %d pixels at %d bits does not belong to a 24-bit picture %d pixels wide",
               strip.GetWidth(), strip.GetHeight(), strip.GetBytesPerPixel() * 8, m_width);
        return false;
    }
    if (m_failed)
        return false;
    const int rowBytes = int(RowBytes(m_width));
    // Stops at m_height even in mid-strip: the topmost strip usually reaches above the picture,
    // and its surplus rows are left out.
    for (int y = strip.GetHeight() - 1; y >= 0 && m_rowsWritten < m_height; --y)
    {
        const uint32_t* in = static_cast<const uint32_t*>(strip.GetPixelAddress(0, y));
        uint8_t* out = m_row.get();
        for (int x = 0; x < m_width; ++x, out += 3)
        {
            // BMP wants blue, green, red. The low byte goes first and the top byte is dropped:
            // 0x00112233 becomes 33 22 11.
            const uint32_t pixel = in[x];
            out[0] = uint8_t(pixel);
            out[1] = uint8_t(pixel >> 8);
            out[2] = uint8_t(pixel >> 16);
        }
        if (m_file->Write(m_row.get(), rowBytes) != rowBytes)
        {
            l_Fail("cannot write row %d", m_rowsWritten);
            return false;
        }
        ++m_rowsWritten;
    }
    return true;
}

bool CBmpStripWriter::Close()
{
    if (!m_file)
        return false;
    // Too few rows count as a failure, so a picture broken off halfway is never committed.
    if (!m_failed && m_rowsWritten != m_height)
        l_Fail("%d of %d rows written", m_rowsWritten, m_height);
    bool kept = false;
    if (!m_failed)
    {
        kept = m_file->Commit();
        if (!kept)
            l_Fail("cannot finish the file");
    }
    // Without a commit the file layer drops the temporary file: the target stays as it was.
    m_file->Close();
    m_file.reset();
    m_row.reset();
    return kept;
}

bool RenderMapshot(const char* path, int percent, const SMapDisplay& display, const SRenderGraphics& graphics)
{
    const int nodeWidth = NJ7Logic::g_MapGridSizes.nodeWidth, nodeHeight = NJ7Logic::g_MapGridSizes.nodeHeight;
    const int64_t mapWidth = int64_t(double(nodeWidth) * 34.0), mapHeight = int64_t(double(nodeHeight) * 19.0);
    if (percent < 1 || percent > 100 || mapWidth <= 0 || mapHeight <= 0 || display.cellWidth * 2 != nodeWidth ||
        display.cellHeight * 2 != nodeHeight)
    {
        Grundbau::GB_Warning("NJ7Engine::RenderMapshot\n\n%s - no map to picture at %d %%", path ? path : "", percent);
        return false;
    }
    // Rounds down: 250 rows at 33 percent give 82. The range test below works on the 64-bit
    // values, before they are narrowed to int.
    const int64_t outWidth = mapWidth * percent / 100, outHeight = mapHeight * percent / 100;
    if (outWidth > INT32_MAX || outHeight > INT32_MAX || !CBmpStripWriter::FitsHeader(int(outWidth), int(outHeight)))
    {
        Grundbau::GB_Warning("NJ7Engine::RenderMapshot\n\n%s - a picture of %lld x %lld pixels does not fit a BMP file",
                             path ? path : "", static_cast<long long>(outWidth), static_cast<long long>(outHeight));
        return false;
    }
    // The view draws through the 32-bit pixel format; without one every pixel would be black.
    const Grundbau::CPixelFormat32* format = Grundbau::GB_GetPixelFormat32();
    if (!format || !format->IsSet())
    {
        Grundbau::GB_Warning("NJ7Engine::RenderMapshot\n\n%s - no 32-bit pixel format to draw with", path ? path : "");
        return false;
    }
    CBmpStripWriter writer;
    if (!writer.Open(int(outWidth), int(outHeight), path))
        return false;
    CBitmap strip(int(mapWidth), kMapshotStripRows, Grundbau::GB_PIXEL_32);
    // 100 strip rows shrink to exactly percent rows, so the scaled strips join without a
    // fractional row between them.
    CBitmap scaled(int(outWidth), percent, Grundbau::GB_PIXEL_32);
    if (!strip.GetPixels() || !scaled.GetPixels())
    {
        Grundbau::GB_Warning("NJ7Engine::RenderMapshot\n\n%s - no memory for a strip", path ? path : "");
        return false;
    }
    CMapView view(&strip, false, nullptr);
    view.SetSources(&display, &graphics);
    // The whole map, whatever the players have explored.
    view.SetDisplayFlags(kViewExploredOnly, false);
    // With 250 map rows the strips start at 150, 50 and -50; at 50 percent they yield 50, 50 and
    // 25 of the 125 rows. If the height is a multiple of 100, the last pass at -100 adds no rows,
    // because the writer is already full.
    for (int64_t y = mapHeight - kMapshotStripRows; y >= -kMapshotStripRows; y -= kMapshotStripRows)
    {
        // The strip is reused, so whatever the view leaves undrawn would otherwise show the
        // previous strip's pixels.
        strip.ClearRGB(Grundbau::CColor(0, 0, 0));
        view.SetScrollPosition(0, int(y));
        view.DrawFrame();
        strip.StretchTo(scaled);
        // Leaving early is enough: the writer has recorded the failure, so Close below discards
        // the file and returns false.
        if (!writer.AppendStrip(scaled))
            break;
    }
    return writer.Close();
}

} // namespace NJ7Engine

namespace NJ7Engine
{

bool RenderMapshot(const char* path, int percent)
{
    const SMapDisplay* display = nullptr;
    const SRenderGraphics* graphics = nullptr;
    if (!GetRenderSources(display, graphics))
    {
        Grundbau::GB_Warning("NJ7Engine::RenderMapshot\n\n%s - no display grid or graphics to draw from",
                             path ? path : "");
        return false;
    }
    return RenderMapshot(path, percent, *display, *graphics);
}

} // namespace NJ7Engine
