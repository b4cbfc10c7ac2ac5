// The ground of a view kept between frames in a wrap-around buffer: a scroll that leaves most of
// the view in place redraws only the strips it uncovers, and the buffer offsets tell where the
// view's top-left corner lies inside the ring.
#pragma once

#include "base/raster/Bitmap.h"

#include <memory>

namespace NJ7Engine
{

// Draws the ground of a rectangle of map pixels into a piece of the buffer, whose top-left pixel
// shows map pixel (mapX, mapY). outsideMap: the piece lies wholly off the map picture.
class IMapRectDrawer
{
public:
    virtual ~IMapRectDrawer() = default;
    virtual void DrawMapRect(Grundbau::CBitmap& piece, int mapX, int mapY, bool outsideMap) = 0;
};

class CScrollRing
{
public:
    CScrollRing(int width, int height, int pixelType);

    void SetMapSize(int mapWidthPixels, int mapHeightPixels);
    void MarkDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }

    // Brings the buffer to show the map from origin (x, y): by the uncovered strips when the view
    // keeps most of its pixels and is not dirty, else by a full redraw.
    void ScrollTo(int x, int y, IMapRectDrawer& drawer);
    void RedrawAll(int x, int y, IMapRectDrawer& drawer);
    // Redraws the part of a changed rectangle of map pixels that the buffer shows, and nothing
    // else, so that a change to the map need not dirty the whole view. The caller widens the
    // rectangle by what the changed nodes' drawing reaches (heights, textures, overlays).
    void RedrawMapRect(int mapX, int mapY, int width, int height, IMapRectDrawer& drawer);
    // Copies the ring, unrolled, to the top-left of a bitmap of the same pixel type.
    void CopyTo(Grundbau::CBitmap& target) const;

    Grundbau::CBitmap& GetBuffer() { return *m_buffer; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetOffsetX() const { return m_offsetX; }
    int GetOffsetY() const { return m_offsetY; }
    int GetDrawnX() const { return m_drawnX; }
    int GetDrawnY() const { return m_drawnY; }

    // Map pixels, buffer position and size of a rectangle drawn into the ring, split so that each
    // piece lies on one side of every map edge and inside the buffer. Buffer positions may lie
    // anywhere; they wrap into the ring.
    void DrawStrip(int mapX, int mapY, int bufferX, int bufferY, int width, int height, IMapRectDrawer& drawer);

private:
    std::unique_ptr<Grundbau::CBitmap> m_buffer;
    int m_width = 0, m_height = 0;
    int m_mapWidth = 0, m_mapHeight = 0;
    int m_offsetX = 0, m_offsetY = 0;
    int m_drawnX = 0, m_drawnY = 0;
    bool m_dirty = true;
};

} // namespace NJ7Engine
