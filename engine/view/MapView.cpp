#include "engine/view/MapView.h"

#include "base/core/SystemClock.h"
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
    m_ring = std::make_unique<CScrollRing>(width, height, target ? target->GetType() : Grundbau::GB_PIXEL_32);
    m_projection.SetMetrics(19.0f, 34.0f, 1.2f);
    ResetMetrics();
    m_renderer.Settings().displayFlags = 7;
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
    m_renderer.SetMetrics(m_projection.GetMetrics());
    m_ring->SetMapSize(GetMetrics().mapWidthPixels, GetMetrics().mapHeightPixels);
}

void CMapView::ResetMetrics()
{
    m_projection.UpdateMetrics();
    const SViewMetrics& metrics = m_projection.GetMetrics();
    m_renderer.SetMetrics(metrics);
    uint32_t& flags = m_renderer.Settings().displayFlags;
    flags = metrics.nodeSpacingPixels > 10 ? flags | kViewDrawObjects : flags & ~kViewDrawObjects;
    flags = metrics.nodeSpacingPixels >= 6 ? flags | kViewDrawParticles : flags & ~kViewDrawParticles;
    m_ring->SetMapSize(metrics.mapWidthPixels, metrics.mapHeightPixels);
    m_ring->MarkDirty();
}

void CMapView::SetSources(const SMapDisplay* display, const SRenderGraphics* graphics)
{
    m_ownDisplay = display;
    m_ownGraphics = graphics;
}

void CMapView::l_UpdateSources()
{
    const SMapDisplay* display = m_ownDisplay;
    const SRenderGraphics* graphics = m_ownGraphics;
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
    SViewPlacement placement{m_ring->GetDrawnX(), m_ring->GetDrawnY(), m_ring->GetWidth(), m_ring->GetHeight(), m_zoom};
    return placement.MapPixelToView(point, zoomed);
}

CPoint CMapView::ScreenToMapPixel(CPoint point, bool zoomed) const
{
    SViewPlacement placement{m_ring->GetDrawnX(), m_ring->GetDrawnY(), m_ring->GetWidth(), m_ring->GetHeight(), m_zoom};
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
    m_requestedX = p.x;
    m_requestedY = p.y;
}

void CMapView::CenterOnNode(CMapPos node)
{
    const CPoint p = m_projection.NodeToMapPixel(node, true);
    SetScrollPosition(p.x - m_ring->GetWidth() / 2, p.y - m_ring->GetHeight() / 2);
}

void CMapView::SetDisplayFlags(uint32_t flags, bool on)
{
    uint32_t& current = m_renderer.Settings().displayFlags;
    current = on ? current | flags : current & ~flags;
    m_ring->MarkDirty();
}

void CMapView::SetWatchedPlayer(int player)
{
    m_renderer.Settings().watchedPlayer = player;
    m_ring->MarkDirty();
}

void CMapView::MarkNodesChanged(const CMapRect& nodes)
{
    if (nodes.width <= 0 || nodes.height <= 0 || m_ring->IsDirty())
        return;
    // Every triangle with a changed corner lies within one node of it; heights lift it by at most
    // the highest height, and positions round by a pixel.
    const SViewMetrics& m = GetMetrics();
    const int64_t lift = m_projection.HeightToPixels(kMaxHeight) + 2;
    // The sprites of the background pass standing on those nodes reach further.
    const SObjectReach& r = g_objectReach;
    const int64_t x0 = int64_t(nodes.x - 1) * m.nodeSpacingPixels - 2 - std::max(r.left, 0);
    const int64_t x1 =
        int64_t(nodes.x + nodes.width + 1) * m.nodeSpacingPixels + m.nodeSpacingPixels + 2 + std::max(r.right, 0);
    const int64_t y0 = int64_t(nodes.y - 1) * m.rowHeightPixels - lift - std::max(r.up, 0);
    const int64_t y1 = int64_t(nodes.y + nodes.height + 1) * m.rowHeightPixels + 2 + std::max(r.down, 0);
    if (m_changedX0 >= m_changedX1)
    {
        m_changedX0 = x0, m_changedY0 = y0, m_changedX1 = x1, m_changedY1 = y1;
        return;
    }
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
    if (outsideMap || (GetDisplayFlags() & kViewNoTerrain) || !(GetDisplayFlags() & kViewDrawObjects) ||
        !g_objectPasses)
        return;
    // The background-layer objects of the nodes the piece shows, with the margins that heights
    // and tall graphics need.
    const SViewMetrics& m = GetMetrics();
    mapX = NJ7Logic::WrapCoordinate(mapX, m.mapWidthPixels);
    mapY = NJ7Logic::WrapCoordinate(mapY, m.mapHeightPixels);
    const int64_t ny = int64_t(mapY) * 256 / std::max(m.rowHeightFixed, 1);
    const int64_t nx = (int64_t(mapX) + (ny & 1) * m.halfNodeSpacingPixels) * 256 / std::max(m.nodeSpacingFixed, 1) - 2;
    const int64_t offsetX = nx < 0 ? -int64_t(mapX) * 256 : m.nodeSpacingFixed * nx - int64_t(mapX) * 256;
    const int64_t offsetY = ny < 0 ? -int64_t(mapY) * 256 : m.rowHeightFixed * ny - int64_t(mapY) * 256;
    CMapRect nodes;
    nodes.SetClipped(int(nx), int(ny), piece.GetWidth() / std::max(m.nodeSpacingPixels, 1) + 7,
                     piece.GetHeight() / std::max(m.rowHeightPixels, 1) + 37);
    g_objectPasses->DrawObjects(*this, nodes, piece, int((offsetX + 127) >> 8), int((offsetY + 127) >> 8),
                                IMapObjectPasses::OP_Background);
}

void CMapView::SetZoom(int zoom)
{
    m_zoom = zoom;
    l_CreateBuffers();
}

void CMapView::l_CreateBuffers()
{
    const int width = m_target ? m_target->GetWidth() : 0, height = m_target ? m_target->GetHeight() : 0;
    const int type = m_target ? m_target->GetType() : Grundbau::GB_PIXEL_32;
    m_drawBitmap.reset();
    int scale = 1;
    if (m_zoom < 0)
    {
        // Composed larger and shrunk to half once: a view of such zooms shows more, not sharper.
        scale = 1 << std::min(-m_zoom, 3);
        m_drawBitmap = std::make_unique<CBitmap>(width * scale, height * scale, type);
    }
    m_ring = std::make_unique<CScrollRing>(width * scale, height * scale, type);
    const SViewMetrics& metrics = GetMetrics();
    m_ring->SetMapSize(metrics.mapWidthPixels, metrics.mapHeightPixels);
    m_ring->MarkDirty();
}

void CMapView::UpdateShake()
{
    if (m_shakeEnd == 0)
        return;
    if (Grundbau::GB_System_Milliseconds() > m_shakeEnd)
    {
        m_requestedX -= m_shakeX;
        m_requestedY -= m_shakeY;
        m_shakeX = m_shakeY = 0;
        m_shakeEnd = 0;
        return;
    }
    const int dx = int(m_shakeRandom.Next() % 41) - 20, dy = int(m_shakeRandom.Next() % 21) - 10;
    m_requestedX += dx;
    m_requestedY += dy;
    m_shakeX += dx;
    m_shakeY += dy;
}

int CMapView::l_FindMark(NJ7Logic::TWatchedObjectKind kind, int index) const
{
    using NJ7Logic::CWatchedObjectKey;
    auto matches = [&](const CWatchedObjectKey& key)
    {
        switch (kind)
        {
        case NJ7Logic::WOK_Human:
            return key.IsHuman(index);
        case NJ7Logic::WOK_Animal:
            return key.IsAnimal(index);
        case NJ7Logic::WOK_Vehicle:
            return key.IsVehicle(index);
        case NJ7Logic::WOK_Guide:
            return key.IsGuide(index);
        case NJ7Logic::WOK_House:
            return key.kind == NJ7Logic::WOK_House && key.pairs[CWatchedObjectKey::House].index == index;
        default:
            return false;
        }
    };
    if (m_watched && matches(m_watched->key))
        return m_watched->value;
    for (int i = 0; i < m_markCount; ++i)
        if (matches(m_marks[i].key))
            return m_marks[i].value;
    return 0;
}

int CMapView::GetHouseMark(int house) const { return l_FindMark(NJ7Logic::WOK_House, house); }
int CMapView::GetHumanMark(int human) const { return l_FindMark(NJ7Logic::WOK_Human, human); }
int CMapView::GetAnimalMark(int animal) const { return l_FindMark(NJ7Logic::WOK_Animal, animal); }
int CMapView::GetVehicleMark(int vehicle) const { return l_FindMark(NJ7Logic::WOK_Vehicle, vehicle); }
int CMapView::GetGuideMark(int guide) const { return l_FindMark(NJ7Logic::WOK_Guide, guide); }

bool CMapView::AddMark(NJ7Logic::TWatchedObjectKind kind, int index, int serial, int value)
{
    if (m_markCount >= kMarks)
        return false;
    SViewMark& mark = m_marks[m_markCount++];
    mark.key.Reset();
    mark.key.Watch(kind, index, serial);
    mark.value = value;
    return true;
}

void CMapView::ResetMarks()
{
    if (m_watched)
    {
        *m_watched = SViewMark{};
        m_watched->key.Reset();
    }
    m_markCount = 0;
}

void CMapView::DrawFrame()
{
    if (!m_target || m_ring->GetWidth() <= 0 || m_ring->GetHeight() <= 0)
        return;
    l_UpdateSources();
    UpdateShake();
    l_UpdateVisibleRect(m_requestedX, m_requestedY);
    m_ring->ScrollTo(m_requestedX, m_requestedY, *this);
    if (m_changedX0 < m_changedX1)
    {
        const int64_t limit = int64_t(1) << 30;
        auto clip = [&](int64_t v) { return int(std::clamp(v, -limit, limit)); };
        m_ring->RedrawMapRect(clip(m_changedX0), clip(m_changedY0), clip(m_changedX1 - m_changedX0),
                              clip(m_changedY1 - m_changedY0), *this);
        m_changedX0 = m_changedX1 = 0;
    }
    CBitmap& draw = *GetDrawBitmap();
    m_ring->CopyTo(draw);
    // The passes of every frame over the copy, in their order: fish swarms and the particle list,
    // the under-layer and the main objects, then weather, labels, debug texts and the broadcast.
    if (g_objectPasses)
    {
        g_objectPasses->DrawFrameStart(*this, draw);
        if (GetDisplayFlags() & kViewDrawObjects)
        {
            CMapRect nodes = m_visible.rect;
            g_objectPasses->DrawObjects(*this, nodes, draw, m_visible.firstNodeX, m_visible.firstNodeY,
                                        IMapObjectPasses::OP_Under);
            g_objectPasses->DrawObjects(*this, nodes, draw, m_visible.firstNodeX, m_visible.firstNodeY,
                                        IMapObjectPasses::OP_Main);
        }
        g_objectPasses->DrawFrameEnd(*this, draw);
    }
    for (int i = 0; i < m_zoom; ++i)
        draw.ZoomCenter2x();
    if (m_drawBitmap)
        m_drawBitmap->ShrinkToHalf(*m_target);
}

} // namespace NJ7Engine
