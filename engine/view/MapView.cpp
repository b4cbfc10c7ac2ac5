/*
 * Keeps one camera's state and draws its frames. Scroll requests and node changes are merely
 * recorded; DrawFrame then brings the ring buffer up to date, copies it to the target and runs the
 * per-frame object passes over the copy. The ring receives the view as its drawer, and DrawMapRect
 * paints ground and background objects into the pieces it is handed. The object passes, sprite
 * reach and source provider are shared by the views, while the conversions to and from view pixels
 * follow the position last drawn, not the one requested.
 */
#include "engine/view/MapView.h"

#include "engine/display/ViewList.h"
#include "logic/map/LogicMap.h"

#include <algorithm>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CPoint;
using NJ7Logic::CMapPos;
using NJ7Logic::CMapRect;
using NJ7Logic::g_MapGridSizes;

namespace
{
// Held as a plain pointer and called during drawing, so the registered object must stay alive
// until it is replaced or set to null.
IMapObjectPasses* g_objectPasses = nullptr;
SObjectReach g_objectReach;
TRenderSourceProvider g_sourceProvider = nullptr;
// The highest a logic height (one byte) can lift a node.
constexpr int kMaxHeight = 255;
} // namespace

void SetMapObjectPasses(IMapObjectPasses* passes) { g_objectPasses = passes; }
void SetObjectReach(const SObjectReach& reach) { g_objectReach = reach; }
const SObjectReach& GetObjectReach() { return g_objectReach; }
IMapObjectPasses* GetMapObjectPasses() { return g_objectPasses; }
void SetRenderSourceProvider(TRenderSourceProvider provider) { g_sourceProvider = provider; }

bool GetRenderSources(const SMapDisplay*& display, const SRenderGraphics*& graphics)
{
    // Both are cleared first, so without a provider the caller gets nulls instead of stale
    // pointers. On a false result one of them may still be set, and l_UpdateSources makes use of
    // that.
    display = nullptr;
    graphics = nullptr;
    if (g_sourceProvider)
        g_sourceProvider(display, graphics);
    return display && graphics;
}

CMapView::CMapView(CBitmap* target, bool mainView, Grundbau::CFont* labelFont)
    : m_target(target), m_mainView(mainView), m_labelFont(labelFont)
{
    const int width = target ? target->GetWidth() : 0, height = target ? target->GetHeight() : 0;
    // The ring has to exist before the metrics calls below, which pass it the map size. A null
    // target gives a ring of size 0 by 0, and DrawFrame then returns at once.
    m_ring = std::make_unique<CScrollRing>(width, height, target ? target->GetType() : Grundbau::GB_PIXEL_32);
    m_projection.SetMetrics(19.0f, 34.0f, 1.2f);
    ResetMetrics();
    // This replaces the whole flag word, including the object and particle bits that ResetMetrics
    // has just derived.
    m_renderer.Settings().displayFlags = 7;
    // Registration comes last, once the ring and metrics are in place; the destructor takes the
    // pointer out again so that the list keeps no dead view.
    if (CViewList* list = CViewList::GetInstance())
        list->AddView(this);
}

CMapView::~CMapView()
{
    if (CViewList* list = CViewList::GetInstance())
        list->RemoveView(this);
}

void CMapView::SetMetrics(float rowHeight, float nodeSpacing, float heightUnit)
{
    m_projection.SetMetrics(rowHeight, nodeSpacing, heightUnit);
    // The renderer and ring take their values from the projection's result, so ground, objects and
    // scrolling agree on the same sizes.
    m_renderer.SetMetrics(m_projection.GetMetrics());
    m_ring->SetMapSize(GetMetrics().mapWidthPixels, GetMetrics().mapHeightPixels);
}

void CMapView::ResetMetrics()
{
    // Reads the grid size afresh while keeping the current spacing, which is what a change of map
    // needs.
    m_projection.UpdateMetrics();
    const SViewMetrics& metrics = m_projection.GetMetrics();
    m_renderer.SetMetrics(metrics);
    uint32_t& flags = m_renderer.Settings().displayFlags;
    // Small scales drop detail in two steps: at a spacing of 34 both flags go on, at 10 objects go
    // off while particles stay, and at 5 both are off.
    flags = metrics.nodeSpacingPixels > 10 ? flags | kViewDrawObjects : flags & ~kViewDrawObjects;
    flags = metrics.nodeSpacingPixels >= 6 ? flags | kViewDrawParticles : flags & ~kViewDrawParticles;
    m_ring->SetMapSize(metrics.mapWidthPixels, metrics.mapHeightPixels);
    m_ring->MarkDirty();
}

void CMapView::SetSources(const SMapDisplay* display, const SRenderGraphics* graphics)
{
    // The renderer sees these when the next DrawFrame calls l_UpdateSources.
    m_ownDisplay = display;
    m_ownGraphics = graphics;
}

void CMapView::l_UpdateSources()
{
    const SMapDisplay* display = m_ownDisplay;
    const SRenderGraphics* graphics = m_ownGraphics;
    // Each missing source is filled in separately, so a view may have its own display grid and
    // still borrow the provider's graphics. Asking again in every frame lets a newly registered
    // provider take effect.
    if (!display || !graphics)
    {
        const SMapDisplay* d = nullptr;
        const SRenderGraphics* g = nullptr;
        GetRenderSources(d, g);
        display = display ? display : d;
        graphics = graphics ? graphics : g;
    }
    m_renderer.SetSources(display, graphics);
}

CPoint CMapView::MapPixelToView(CPoint point, bool zoomed) const
{
    // The drawn origin is used because it matches the picture on screen; a scroll request changes
    // these results after the next DrawFrame.
    SViewPlacement placement{m_ring->GetDrawnX(), m_ring->GetDrawnY(), m_ring->GetWidth(), m_ring->GetHeight(), 0};
    return placement.MapPixelToView(point, zoomed);
}

CPoint CMapView::ScreenToMapPixel(CPoint point, bool zoomed) const
{
    SViewPlacement placement{m_ring->GetDrawnX(), m_ring->GetDrawnY(), m_ring->GetWidth(), m_ring->GetHeight(), 0};
    return placement.ScreenToMapPixel(point, zoomed);
}

CPoint CMapView::NodeToScreen(CMapPos node, bool zoomed) const
{
    return MapPixelToView(m_projection.NodeToMapPixel(node, true), zoomed);
}

void CMapView::SetScrollPosition(int x, int y)
{
    const CPoint p = LimitScrollPosition(GetMetrics(), g_MapGridSizes.nodeWidth, g_MapGridSizes.nodeHeight,
                                         m_ring->GetWidth(), m_ring->GetHeight(), x, y);
    // Nothing moves yet; DrawFrame passes this position to the ring.
    m_requestedX = p.x;
    m_requestedY = p.y;
}

void CMapView::CenterOnNode(CMapPos node)
{
    const CPoint p = m_projection.NodeToMapPixel(node, true);
    // The scroll limits still apply, so a node near the edge may end up off centre. On a large
    // map, node (0, 0) at height 0 in an 800 by 600 view asks for (-383, -300) and gets (-100,
    // -200).
    SetScrollPosition(p.x - m_ring->GetWidth() / 2, p.y - m_ring->GetHeight() / 2);
}

void CMapView::SetDisplayFlags(uint32_t flags, bool on)
{
    uint32_t& current = m_renderer.Settings().displayFlags;
    current = on ? current | flags : current & ~flags;
    // The buffer holds ground and background objects drawn under the old flags, so it has to be
    // redrawn in full.
    m_ring->MarkDirty();
}

void CMapView::SetWatchedPlayer(int player)
{
    m_renderer.Settings().watchedPlayer = player;
    m_ring->MarkDirty();
}

void CMapView::MarkNodesChanged(const CMapRect& nodes)
{
    // A dirty ring is redrawn completely anyway, so there is nothing to record for it.
    if (nodes.width <= 0 || nodes.height <= 0 || m_ring->IsDirty())
        return;
    // Every triangle with a changed corner lies within one node of it; heights lift it by at most
    // the highest height, and positions round by a pixel.
    const SViewMetrics& m = GetMetrics();
    // At 1.2 pixels per unit this is 306 + 2 = 308. It widens the top edge alone, because height
    // moves nodes upwards.
    const int64_t lift = m_projection.HeightToPixels(kMaxHeight) + 2;
    // The sprites of the background pass standing on those nodes reach further.
    const SObjectReach& r = g_objectReach;
    // For the single node (10, 10) at the default sizes and with no sprite reach, the area runs
    // from x = 304 to 444 and y = -137 to 230. The extra spacing on the right covers the shift of
    // odd rows. Negative reaches count as 0, so they cannot shrink the area.
    const int64_t x0 = int64_t(nodes.x - 1) * m.nodeSpacingPixels - 2 - std::max(r.left, 0);
    const int64_t x1 =
        int64_t(nodes.x + nodes.width + 1) * m.nodeSpacingPixels + m.nodeSpacingPixels + 2 + std::max(r.right, 0);
    const int64_t y0 = int64_t(nodes.y - 1) * m.rowHeightPixels - lift - std::max(r.up, 0);
    const int64_t y1 = int64_t(nodes.y + nodes.height + 1) * m.rowHeightPixels + 2 + std::max(r.down, 0);
    // The x pair alone tells whether an area is pending, since a positive node width always gives
    // x0 < x1.
    if (m_changedX0 >= m_changedX1)
    {
        m_changedX0 = x0, m_changedY0 = y0, m_changedX1 = x1, m_changedY1 = y1;
        return;
    }
    // Changes merge into one bounding box, so two distant edits in the same frame also redraw the
    // ground between them.
    m_changedX0 = std::min(m_changedX0, x0);
    m_changedY0 = std::min(m_changedY0, y0);
    m_changedX1 = std::max(m_changedX1, x1);
    m_changedY1 = std::max(m_changedY1, y1);
}

void CMapView::l_UpdateVisibleRect(int originX, int originY)
{
    m_visible = ComputeVisibleNodes(m_projection, originX, originY, m_ring->GetWidth(), m_ring->GetHeight());
}

void CMapView::DrawMapRect(CBitmap& piece, int mapX, int mapY, bool outsideMap)
{
    m_renderer.DrawMapRect(outsideMap, mapX, mapY, piece);
    // Background objects go into the same piece as the ground and are kept in the ring between
    // frames. Pieces outside the map get none.
    if (outsideMap || (GetDisplayFlags() & kViewNoTerrain) || !(GetDisplayFlags() & kViewDrawObjects) ||
        !g_objectPasses)
        return;
    // The background-layer objects of the nodes the piece shows, with the margins that heights
    // and tall graphics need.
    const SViewMetrics& m = GetMetrics();
    mapX = NJ7Logic::WrapCoordinate(mapX, m.mapWidthPixels);
    mapY = NJ7Logic::WrapCoordinate(mapY, m.mapHeightPixels);
    const int64_t ny = int64_t(mapY) * 256 / std::max(m.rowHeightFixed, 1);
    // Two columns are added on the left for sprites that reach in from there. With mapX = 680 on
    // an even row, the start is 20 - 2 = 18 and the offset is -68 pixels.
    const int64_t nx = (int64_t(mapX) + (ny & 1) * m.halfNodeSpacingPixels) * 256 / std::max(m.nodeSpacingFixed, 1) - 2;
    // When the margin runs off the left of the map, the offset is that of column 0: mapX = 34
    // gives nx = -1 and an offset of -34.
    const int64_t offsetX = nx < 0 ? -int64_t(mapX) * 256 : m.nodeSpacingFixed * nx - int64_t(mapX) * 256;
    const int64_t offsetY = ny < 0 ? -int64_t(mapY) * 256 : m.rowHeightFixed * ny - int64_t(mapY) * 256;
    CMapRect nodes;
    // The 37 extra rows extend downwards, where high nodes and tall graphics can rise into the
    // piece.
    nodes.SetClipped(int(nx), int(ny), piece.GetWidth() / std::max(m.nodeSpacingPixels, 1) + 7,
                     piece.GetHeight() / std::max(m.rowHeightPixels, 1) + 37);
    g_objectPasses->DrawObjects(*this, nodes, piece, int((offsetX + 127) >> 8), int((offsetY + 127) >> 8),
                                IMapObjectPasses::OP_Background);
}

void CMapView::DrawFrame()
{
    if (!m_target || m_ring->GetWidth() <= 0 || m_ring->GetHeight() <= 0)
        return;
    // Sources must be set before the ring is touched, because ScrollTo and RedrawMapRect draw
    // through this view's renderer.
    l_UpdateSources();
    // The visible nodes and the scroll take the same origin, so the offsets given to the object
    // passes line up with the ground.
    l_UpdateVisibleRect(m_requestedX, m_requestedY);
    m_ring->ScrollTo(m_requestedX, m_requestedY, *this);
    if (m_changedX0 < m_changedX1)
    {
        const int64_t limit = int64_t(1) << 30;
        // The recorded area is 64 bits wide and is limited to 2^30 either way before it is
        // narrowed to int.
        auto clip = [&](int64_t v) { return int(std::clamp(v, -limit, limit)); };
        m_ring->RedrawMapRect(clip(m_changedX0), clip(m_changedY0), clip(m_changedX1 - m_changedX0),
                              clip(m_changedY1 - m_changedY0), *this);
        // Equal x values mark the area as empty; the y values may stay, as the next change
        // overwrites them.
        m_changedX0 = m_changedX1 = 0;
    }
    // The later passes draw on the target and not in the ring, so moving objects leave no trace in
    // the stored ground.
    m_ring->CopyTo(*m_target);
    // The passes of every frame over the copy, in their order: fish swarms and the particle list,
    // the under-layer and the main objects, then weather, labels, debug texts and the broadcast.
    if (!g_objectPasses)
        return;
    g_objectPasses->DrawFrameStart(*this, *m_target);
    if (GetDisplayFlags() & kViewDrawObjects)
    {
        CMapRect nodes = m_visible.rect;
        // The under-layer is finished for the whole rectangle before the main pass starts, so no
        // node's under-layer can cover a neighbour's main object.
        g_objectPasses->DrawObjects(*this, nodes, *m_target, m_visible.firstNodeX, m_visible.firstNodeY,
                                    IMapObjectPasses::OP_Under);
        g_objectPasses->DrawObjects(*this, nodes, *m_target, m_visible.firstNodeX, m_visible.firstNodeY,
                                    IMapObjectPasses::OP_Main);
    }
    g_objectPasses->DrawFrameEnd(*this, *m_target);
}

} // namespace NJ7Engine
