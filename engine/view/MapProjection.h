// The skewed projection of the node grid onto the map picture: nodes 34 pixels apart along a row,
// rows 19 pixels apart, odd rows shifted by half a node, each node lifted by 1.2 pixels per unit of
// its height. Metrics are held as 24.8 fixed point and as rounded pixels.
#pragma once

#include "base/core/Rect.h"
#include "logic/map/MapPos.h"

namespace NJ7Engine
{

struct SViewMetrics
{
    float rowHeight = 19.0f;
    float nodeSpacing = 34.0f;
    float heightUnit = 1.2f;

    // 24.8 fixed point, and the same rounded to pixels.
    int rowHeightFixed = 0, nodeSpacingFixed = 0, heightUnitFixed = 0;
    int halfNodeSpacingFixed = 0, halfRowHeightFixed = 0;
    int rowHeightPixels = 0, nodeSpacingPixels = 0, heightUnitPixels = 0;
    int halfNodeSpacingPixels = 0, halfRowHeightPixels = 0;
    int cellHeightFixed = 0, cellWidthFixed = 0, cellHeightUnitFixed = 0;
    int halfCellWidthFixed = 0, halfCellHeightFixed = 0;
    int cellHeightPixels = 0, cellWidthPixels = 0, cellHeightUnitPixels = 0;
    int halfCellWidthPixels = 0, halfCellHeightPixels = 0;
    // The whole map picture.
    int mapWidthPixels = 0, mapHeightPixels = 0;

    // Takes the metrics (row height at least 1, node spacing at least 2, height unit at least 0)
    // and derives every other field for a node grid of the given size.
    void Set(float rowHeightIn, float nodeSpacingIn, float heightUnitIn, int nodeWidth, int nodeHeight);
    void Update(int nodeWidth, int nodeHeight);
};

class CMapProjection
{
public:
    // The logic height of a node; the logic map's by default.
    using THeightSource = int (*)(const NJ7Logic::CMapPos& node);

    explicit CMapProjection(THeightSource heights = nullptr);

    // Derives the metrics for the current node grid.
    void SetMetrics(float rowHeight, float nodeSpacing, float heightUnit);
    void UpdateMetrics();
    const SViewMetrics& GetMetrics() const { return m_metrics; }

    int HeightToPixels(int height) const;
    // The node (clamped into the grid) in map pixels; clamp keeps the point on the map picture.
    Grundbau::CPoint NodeToMapPixel(NJ7Logic::CMapPos node, bool clamp) const;
    Grundbau::CPoint ClampToMapPixels(Grundbau::CPoint point) const;
    // The node whose projection lies nearest to a map pixel; false when none is in reach.
    bool FindNearestNode(Grundbau::CPoint point, NJ7Logic::CMapPos& node) const;
    // The nodes under a rectangle of map pixels, clipped to the node grid.
    NJ7Logic::CMapRect PixelRectToNodeRect(int x, int y, int width, int height) const;

private:
    SViewMetrics m_metrics;
    THeightSource m_heights;
};

// The nodes a view at a map-pixel origin has to draw: the nodes under it with a margin of 14 nodes
// left and right, 10 rows above and 36 rows below (heights lift nodes from below into the view),
// clamped into the grid, and where its first node lies in the view.
struct SVisibleNodes
{
    NJ7Logic::CMapRect rect;
    int16_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int firstNodeX = 0, firstNodeY = 0;
};
SVisibleNodes ComputeVisibleNodes(const CMapProjection& projection, int originX, int originY, int width, int height);

// Between map pixels and view pixels for a view whose top-left corner shows the map pixel origin;
// a positive zoom magnifies the centre 2^zoom times, a negative one composes 2^-zoom times larger.
struct SViewPlacement
{
    int originX = 0, originY = 0;
    int width = 0, height = 0;
    int zoom = 0;

    Grundbau::CPoint MapPixelToView(Grundbau::CPoint point, bool zoomed) const;
    Grundbau::CPoint ScreenToMapPixel(Grundbau::CPoint point, bool zoomed) const;
};

// The scroll origin a view may take: at most 100 pixels left of and 200 above the map, and 100
// beyond its right and bottom edges; the upper limits win for a view larger than the map.
Grundbau::CPoint LimitScrollPosition(const SViewMetrics& metrics, int nodeWidth, int nodeHeight, int viewWidth,
                                     int viewHeight, int x, int y);

} // namespace NJ7Engine
