/*
 * Keeps a view's ground in a bitmap used as a ring on both axes, so that a scroll moves the
 * offsets instead of the pixels. ScrollTo draws the uncovered strips or hands over to RedrawAll;
 * both, like RedrawMapRect, end in DrawStrip, which cuts the rectangle at map edges and ring ends
 * and passes each piece to the drawer. The state they share is one pairing: the map pixel at the
 * drawn origin lies in the buffer at the offset, so the two must change together. CopyTo uses the
 * offsets to lay the view out straight.
 */
#include "engine/view/ScrollRing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace NJ7Engine
{

using Grundbau::CBitmap;

namespace
{
// Into 0 to size - 1, for positions left of or above the ring's origin too.
int WrapInto(int64_t value, int size)
{
    // The remainder takes the sign of the value: -3 in a ring of 10 gives -3, which becomes 7.
    int64_t r = value % size;
    return int(r < 0 ? r + size : r);
}

struct SSegment
{
    int map, buffer, length;
};

// Splits a run of map pixels at the map's edges (0 and mapSize) and then at the ring's end.
int SplitRun(int map, int buffer, int length, int mapSize, int ringSize, SSegment* out)
{
    // Two cuts make at most three pieces and each can wrap once, so out needs room for six.
    SSegment byMap[3];
    int pieces = 0;
    int cuts[2] = {0, mapSize};
    int start = map, end = map + length;
    for (int cut : cuts)
    {
        // Strict comparisons keep a cut at the very start or end from making an empty piece.
        if (cut > start && cut < end)
        {
            byMap[pieces++] = {start, 0, cut - start};
            start = cut;
        }
    }
    byMap[pieces++] = {start, 0, end - start};
    int count = 0;
    for (int i = 0; i < pieces; ++i)
    {
        // With a ring of 100, a piece of 30 at 90 becomes 10 pixels at 90 and 20 at 0. One wrap is
        // enough only while the length does not exceed the ring size, which DrawStrip ensures.
        int at = WrapInto(int64_t(buffer) + (byMap[i].map - map), ringSize);
        int first = byMap[i].length;
        if (at + first > ringSize)
            first = ringSize - at;
        out[count++] = {byMap[i].map, at, first};
        if (first < byMap[i].length)
            out[count++] = {byMap[i].map + first, 0, byMap[i].length - first};
    }
    return count;
}
} // namespace

CScrollRing::CScrollRing(int width, int height, int pixelType)
    : m_buffer(std::make_unique<CBitmap>(width, height, pixelType)), m_width(m_buffer->GetWidth()),
      m_height(m_buffer->GetHeight())
{
}

void CScrollRing::SetMapSize(int mapWidthPixels, int mapHeightPixels)
{
    // The map size decides where strips are cut and which pieces count as outside, so pixels drawn
    // under the old size are given up.
    m_mapWidth = mapWidthPixels;
    m_mapHeight = mapHeightPixels;
    m_dirty = true;
}

void CScrollRing::ScrollTo(int x, int y, IMapRectDrawer& drawer)
{
    // Widened first, since the difference of two int positions can exceed an int.
    const int64_t dx = int64_t(x) - m_drawnX, dy = int64_t(y) - m_drawnY;
    const int w = m_width, h = m_height;
    if (w <= 0 || h <= 0)
        return;
    if (!m_dirty && std::llabs(dx) < w && std::llabs(dy) < h)
    {
        if (dx == 0 && dy == 0)
            return;
        // Compares the product of both shifts with the view's area. At 800 x 600, a move by 400
        // and 300 gives 25 and goes by strips; 700 and 520 gives 75 and redraws everything. A move
        // along one axis has product 0, so strips serve it up to the view's width or height.
        if (uint64_t(std::llabs(dx * dy)) * 100 / (uint64_t(w) * uint64_t(h)) < 75)
        {
            const int c = m_drawnX, d = m_drawnY, ox = m_offsetX, oy = m_offsetY;
            const int ddx = int(dx), ddy = int(dy);
            // The side strip has the full height at the new vertical position, so it includes the
            // corner. At width 100 and offset 30, a move right by 10 draws at 130, which wraps to
            // 30: the columns that just left the view.
            if (ddx > 0)
                DrawStrip(c + w, d + ddy, ox + w, oy + ddy, ddx, h, drawer);
            else if (ddx < 0)
                DrawStrip(c + ddx, d + ddy, ox + ddx, oy + ddy, -ddx, h, drawer);
            // The top or bottom strip spans only the columns both views share, as the side strip
            // has already drawn the corner.
            const int keptX = ddx > 0 ? ddx : 0;
            const int keptWidth = w - std::abs(ddx);
            if (ddy > 0)
                DrawStrip(c + keptX, d + h, ox + keptX, oy + h, keptWidth, ddy, drawer);
            else if (ddy < 0)
                DrawStrip(c + keptX, d + ddy, ox + keptX, oy + ddy, keptWidth, -ddy, drawer);
            m_offsetX = WrapInto(int64_t(ox) + ddx, w);
            m_offsetY = WrapInto(int64_t(oy) + ddy, h);
            m_drawnX = x;
            m_drawnY = y;
            return;
        }
    }
    RedrawAll(x, y, drawer);
}

void CScrollRing::RedrawAll(int x, int y, IMapRectDrawer& drawer)
{
    // A full redraw may start the ring anywhere; offset 0 leaves the buffer unwrapped.
    m_offsetX = 0;
    m_offsetY = 0;
    DrawStrip(x, y, 0, 0, m_width, m_height, drawer);
    m_dirty = false;
    m_drawnX = x;
    m_drawnY = y;
}

void CScrollRing::RedrawMapRect(int mapX, int mapY, int width, int height, IMapRectDrawer& drawer)
{
    // A dirty buffer is redrawn whole by the next scroll anyway.
    if (m_dirty || width <= 0 || height <= 0)
        return;
    // Cuts the rectangle to the map pixels the buffer holds now; without an overlap nothing is
    // drawn.
    const int64_t x0 = std::max<int64_t>(mapX, m_drawnX), y0 = std::max<int64_t>(mapY, m_drawnY);
    const int64_t x1 = std::min<int64_t>(int64_t(mapX) + width, int64_t(m_drawnX) + m_width);
    const int64_t y1 = std::min<int64_t>(int64_t(mapY) + height, int64_t(m_drawnY) + m_height);
    if (x0 >= x1 || y0 >= y1)
        return;
    DrawStrip(int(x0), int(y0), int(m_offsetX + (x0 - m_drawnX)), int(m_offsetY + (y0 - m_drawnY)), int(x1 - x0),
              int(y1 - y0), drawer);
}

void CScrollRing::DrawStrip(int mapX, int mapY, int bufferX, int bufferY, int width, int height, IMapRectDrawer& drawer)
{
    if (width <= 0 || height <= 0 || m_width <= 0 || m_height <= 0)
        return;
    // SplitRun counts on a run no longer than the ring; a longer one would also overwrite its own
    // pixels.
    if (width > m_width)
        width = m_width;
    if (height > m_height)
        height = m_height;
    SSegment columns[6], rows[6];
    const int columnCount = SplitRun(mapX, bufferX, width, m_mapWidth, m_width, columns);
    const int rowCount = SplitRun(mapY, bufferY, height, m_mapHeight, m_height, rows);
    for (int r = 0; r < rowCount; ++r)
    {
        for (int c = 0; c < columnCount; ++c)
        {
            const SSegment& col = columns[c];
            const SSegment& row = rows[r];
            // No piece crosses a map edge after the split, so testing its two ends settles it for
            // the whole piece.
            const bool outside = col.map >= m_mapWidth || col.map + col.length <= 0 || row.map >= m_mapHeight ||
                                 row.map + row.length <= 0;
            CBitmap piece(m_buffer.get(), col.buffer, row.buffer, col.length, row.length);
            drawer.DrawMapRect(piece, col.map, row.map, outside);
        }
    }
}

void CScrollRing::CopyTo(CBitmap& target) const
{
    if (target.GetType() != m_buffer->GetType() || target.GetWidth() < m_width || target.GetHeight() < m_height)
        return;
    const int ox = m_offsetX, oy = m_offsetY, w = m_width, h = m_height;
    const size_t pixel = size_t(m_buffer->GetBytesPerPixel());
    // Pitches count pixels.
    const size_t fromPitch = size_t(m_buffer->GetPitch()) * pixel, toPitch = size_t(target.GetPitch()) * pixel;
    const auto* from = static_cast<const uint8_t*>(m_buffer->GetPixelAddress(0, 0));
    auto* to = static_cast<uint8_t*>(target.GetPixelAddress(0, 0));
    // Row by row, each target row whole before the next: the part right of the offset to its left
    // end, the part left of the offset after it. Also where the rows follow each other in both
    // bitmaps: the block copy takes a band of rows that large past the caches, and is slower.
    const size_t rightBytes = size_t(w - ox) * pixel, leftBytes = size_t(ox) * pixel;
    for (int row = 0; row < h; ++row, to += toPitch)
    {
        // With height 100 and offset 30, target rows 0 to 69 come from 30 to 99 and rows 70 to 99
        // from 0 to 29.
        const uint8_t* source = from + size_t(row < h - oy ? oy + row : oy + row - h) * fromPitch;
        std::memcpy(to, source + leftBytes, rightBytes);
        if (leftBytes > 0)
            std::memcpy(to + rightBytes, source, leftBytes);
    }
}

} // namespace NJ7Engine
