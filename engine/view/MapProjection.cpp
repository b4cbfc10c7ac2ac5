/*
 * Turns node positions into map pixels and back, and works out which nodes a view must draw.
 * SViewMetrics turns three float sizes into fixed-point and pixel values, and CMapProjection
 * combines these with a node height source. ComputeVisibleNodes widens the projection's node
 * rectangle by margins, while SViewPlacement moves between map pixels and one view's pixels. The
 * derived sizes are a snapshot of g_MapGridSizes, so UpdateMetrics or SetMetrics has to run again
 * after the grid changes size.
 */
#include "engine/view/MapProjection.h"

#include "logic/map/LogicMap.h"

#include <algorithm>
#include <cstdint>

namespace NJ7Engine
{

using Grundbau::CPoint;
using NJ7Logic::CMapPos;
using NJ7Logic::CMapRect;
using NJ7Logic::g_MapGridSizes;

namespace
{
// The cast drops the remainder: 1.2 * 256 = 307.2 becomes 307.
int ToFixed(float value) { return static_cast<int>(value * 256.0f); }
// Adding 127 rather than 128 sends an exact half down: 128 gives 0 pixels and 129 gives 1.
int ToPixels(int fixed) { return (fixed + 127) >> 8; }

// Division rounding towards minus infinity, so that pixels left of or above the map fall into the
// node before the first rather than into the first.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    // With divisor 4864, -1 divides to 0 with a remainder and opposite signs, so the result is -1;
    // -4864 divides exactly and stays -1.
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

int16_t ToInt16(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// The rectangle clipped to the node grid in wide integers, then stored in the rectangle's 16 bits.
CMapRect ClipToNodeGrid(int64_t x, int64_t y, int64_t width, int64_t height)
{
    // Moving the left edge to 0 takes the cut columns off the width, so the right edge stays put:
    // x = -14, width = 51 becomes x = 0, width = 37. A rectangle wholly outside the grid ends with
    // a zero or negative size, which callers must read as empty.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    if (x + width > g_MapGridSizes.nodeWidth)
        width = g_MapGridSizes.nodeWidth - x;
    if (y + height > g_MapGridSizes.nodeHeight)
        height = g_MapGridSizes.nodeHeight - y;
    CMapRect rect;
    rect.x = ToInt16(x);
    rect.y = ToInt16(y);
    rect.width = ToInt16(width);
    rect.height = ToInt16(height);
    return rect;
}
} // namespace

void SViewMetrics::Set(float rowHeightIn, float nodeSpacingIn, float heightUnitIn, int nodeWidth, int nodeHeight)
{
    // These minimums make the fixed row height at least 256 and the fixed spacing at least 512,
    // both of which serve as divisors later.
    rowHeight = std::max(rowHeightIn, 1.0f);
    nodeSpacing = std::max(nodeSpacingIn, 2.0f);
    heightUnit = std::max(heightUnitIn, 0.0f);
    Update(nodeWidth, nodeHeight);
}

void SViewMetrics::Update(int nodeWidth, int nodeHeight)
{
    rowHeightFixed = ToFixed(rowHeight);
    nodeSpacingFixed = ToFixed(nodeSpacing);
    heightUnitFixed = ToFixed(heightUnit);
    halfNodeSpacingFixed = nodeSpacingFixed / 2;
    halfRowHeightFixed = rowHeightFixed / 2;
    rowHeightPixels = ToPixels(rowHeightFixed);
    nodeSpacingPixels = ToPixels(nodeSpacingFixed);
    heightUnitPixels = ToPixels(heightUnitFixed);
    halfNodeSpacingPixels = ToPixels(halfNodeSpacingFixed);
    halfRowHeightPixels = ToPixels(halfRowHeightFixed);
    // Cells are two nodes wide and two rows high. They are converted from the floats, not doubled
    // from the fixed values, so they can differ by one unit: a row height of 19.3 gives 4940, but
    // its cell gives 9881.
    cellHeightFixed = ToFixed(2.0f * rowHeight);
    cellWidthFixed = ToFixed(2.0f * nodeSpacing);
    cellHeightUnitFixed = heightUnitFixed;
    halfCellWidthFixed = cellWidthFixed / 2;
    halfCellHeightFixed = cellHeightFixed / 2;
    cellHeightPixels = ToPixels(cellHeightFixed);
    cellWidthPixels = ToPixels(cellWidthFixed);
    cellHeightUnitPixels = ToPixels(cellHeightUnitFixed);
    halfCellWidthPixels = ToPixels(halfCellWidthFixed);
    halfCellHeightPixels = ToPixels(halfCellHeightFixed);
    // The product is formed in 64 bits because fixed spacing times the node count can outgrow an
    // int on a large grid.
    mapWidthPixels = int((int64_t(nodeSpacingFixed) * nodeWidth + 127) >> 8);
    mapHeightPixels = int((int64_t(rowHeightFixed) * nodeHeight + 127) >> 8);
}

CMapProjection::CMapProjection(THeightSource heights)
    : m_heights(heights ? heights : &NJ7Logic::CLogicMap::GetNodeHeight)
{
    UpdateMetrics();
}

void CMapProjection::SetMetrics(float rowHeight, float nodeSpacing, float heightUnit)
{
    m_metrics.Set(rowHeight, nodeSpacing, heightUnit, g_MapGridSizes.nodeWidth, g_MapGridSizes.nodeHeight);
}

void CMapProjection::UpdateMetrics() { m_metrics.Update(g_MapGridSizes.nodeWidth, g_MapGridSizes.nodeHeight); }

int CMapProjection::HeightToPixels(int height) const
{
    return int((int64_t(height) * m_metrics.heightUnitFixed + 127) >> 8);
}

CPoint CMapProjection::NodeToMapPixel(CMapPos node, bool clamp) const
{
    node.Clamp();
    // At the default sizes, node (3, 5) lies at x = 17 + 102, plus 17 for the odd row, so 136. Its
    // y is 95 less the lift; a height of 10 lifts it by 12, to 83.
    int x = m_metrics.halfNodeSpacingPixels + ((node.x * m_metrics.nodeSpacingFixed + 127) >> 8);
    if (node.y & 1)
        x += m_metrics.halfNodeSpacingPixels;
    int y = ((node.y * m_metrics.rowHeightFixed + 127) >> 8) - HeightToPixels(m_heights(node));
    CPoint point(x, y);
    return clamp ? ClampToMapPixels(point) : point;
}

CPoint CMapProjection::ClampToMapPixels(CPoint point) const
{
    // The inner max keeps the upper bound from falling below 0 on an empty map, since std::clamp
    // requires ordered bounds.
    point.x = std::clamp(point.x, 0, std::max(m_metrics.mapWidthPixels - 1, 0));
    point.y = std::clamp(point.y, 0, std::max(m_metrics.mapHeightPixels - 1, 0));
    return point;
}

bool CMapProjection::FindNearestNode(CPoint point, CMapPos& node) const
{
    // The clamped position serves just to guess a starting node; the distances below are measured
    // from the caller's own point.
    const int64_t qx = std::clamp<int64_t>(int64_t(point.x) - m_metrics.halfNodeSpacingPixels, 0,
                                           std::max(m_metrics.mapWidthPixels - 1, 0));
    const int64_t qy = std::clamp<int64_t>(int64_t(point.y) - m_metrics.rowHeightPixels, 0,
                                           std::max(m_metrics.mapHeightPixels - 1, 0));
    const CPoint q{int(qx), int(qy)};
    const int nx = int(int64_t(q.x) * 256 / std::max(m_metrics.nodeSpacingFixed, 1));
    const int ny = int(int64_t(q.y) * 256 / std::max(m_metrics.rowHeightFixed, 1));
    // Squared distances in 64 bits: a point far off the map would overflow 32.
    int64_t best = 100000000;
    bool found = false;
    // The search reaches much further down than up because height lifts nodes towards the top of
    // the picture. For y = 100 at the default sizes the guess is row 4, and rows 2 to 19 are
    // tried.
    for (int dy = -2; dy <= 15; ++dy)
    {
        for (int dx = -2; dx <= 4; ++dx)
        {
            CMapPos candidate(nx + dx, ny + dy);
            if (!candidate.IsInNodeGrid())
                continue;
            CPoint p = NodeToMapPixel(candidate, true);
            int64_t ex = int64_t(p.x) - point.x, ey = int64_t(p.y) - point.y;
            int64_t distance = ex * ex + ey * ey;
            if (distance < best)
            {
                best = distance;
                node = candidate;
                found = true;
            }
        }
    }
    return found;
}

CMapRect CMapProjection::PixelRectToNodeRect(int x, int y, int width, int height) const
{
    // Floor division in 64 bits: the same nodes as truncating division on the map, and the nodes
    // before the first for pixels left of or above it.
    int64_t ny = FloorDivide(int64_t(y) * 256, std::max(m_metrics.rowHeightFixed, 1));
    // The row has to be known first, as its parity decides whether half a spacing is added to x.
    int64_t nx = FloorDivide((int64_t(ny & 1) * m_metrics.halfNodeSpacingPixels + x) * 256,
                             std::max(m_metrics.nodeSpacingFixed, 1));
    // The sizes are whole nodes, with the rest dropped: 800 by 600 pixels give 23 by 31 nodes at
    // the default sizes. Partly covered nodes at the far edges are left to the caller's margins.
    return ClipToNodeGrid(nx, ny, width / std::max(m_metrics.nodeSpacingPixels, 1),
                          height / std::max(m_metrics.rowHeightPixels, 1));
}

SVisibleNodes ComputeVisibleNodes(const CMapProjection& projection, int originX, int originY, int width, int height)
{
    const SViewMetrics& metrics = projection.GetMetrics();
    CMapRect under = projection.PixelRectToNodeRect(originX, originY, width, height);
    SVisibleNodes visible;
    // The sizes grow by both margins together: 14 + 14 columns and 10 + 36 rows. Clipping again
    // takes off whatever margin falls outside the grid.
    visible.rect = ClipToNodeGrid(int64_t(under.x) - 14, int64_t(under.y) - 10, int64_t(under.width) + 28,
                                  int64_t(under.height) + 46);
    const CMapRect& r = visible.rect;
    visible.x0 = std::max<int16_t>(r.x, 0);
    // This is one past the rectangle's last column unless the grid's last index caps it: x = 0,
    // width = 37 gives 37. The same holds for y1.
    visible.x1 = int16_t(std::min(r.x + r.width, g_MapGridSizes.nodeWidth - 1));
    visible.y0 = std::max<int16_t>(r.y, 0);
    visible.y1 = int16_t(std::min(r.y + r.height, g_MapGridSizes.nodeHeight - 1));
    // This is the plain grid position, without the half-node offset, odd-row shift or height lift
    // that NodeToMapPixel applies. With originX = 646 and r.x = 5 it is 170 - 646 = -476, or 14
    // spacings left of the view.
    visible.firstNodeX = ((r.x * metrics.nodeSpacingFixed + 127) >> 8) - originX;
    visible.firstNodeY = ((r.y * metrics.rowHeightFixed + 127) >> 8) - originY;
    return visible;
}

CPoint SViewPlacement::MapPixelToView(CPoint point, bool zoomed) const
{
    CPoint p(point.x - originX, point.y - originY);
    if (zoomed && zoom > 0)
    {
        // The distance from the centre is scaled, so the centre stays fixed: in a view 800 wide at
        // zoom 1, 500 moves to 600.
        p.x = width / 2 + ((p.x - width / 2) << zoom);
        p.y = height / 2 + ((p.y - height / 2) << zoom);
    }
    else if (zoomed && zoom < 0)
    {
        p.x >>= -zoom;
        p.y >>= -zoom;
    }
    return p;
}

CPoint SViewPlacement::ScreenToMapPixel(CPoint point, bool zoomed) const
{
    CPoint p = point;
    if (zoomed && zoom > 0)
    {
        // This undoes MapPixelToView in reverse order, zoom first and origin last. The shift drops
        // low bits, so 600 and 601 both return to 500 in a view 800 wide at zoom 1.
        p.x = width / 2 + ((p.x - width / 2) >> zoom);
        p.y = height / 2 + ((p.y - height / 2) >> zoom);
    }
    else if (zoomed && zoom < 0)
    {
        p.x <<= -zoom;
        p.y <<= -zoom;
    }
    return CPoint(p.x + originX, p.y + originY);
}

CPoint LimitScrollPosition(const SViewMetrics& metrics, int nodeWidth, int nodeHeight, int viewWidth, int viewHeight,
                           int x, int y)
{
    const int mapWidth = int(metrics.nodeSpacing * float(nodeWidth));
    const int mapHeight = int(metrics.rowHeight * float(nodeHeight));
    x = std::max(x, -100);
    y = std::max(y, -200);
    // The upper limits must come last to win. A map 340 wide in a view 800 wide gives 340 - 800 +
    // 100 = -360, which overrides the -100 above.
    x = std::min(x, mapWidth - viewWidth + 100);
    y = std::min(y, mapHeight - viewHeight + 100);
    return CPoint(x, y);
}

} // namespace NJ7Engine
