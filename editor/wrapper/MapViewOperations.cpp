// The wrapper's map view: create, destroy, draw, scroll, centre and the node under a point. The
// edit overlay runs on the main view's drawn event.
#include "editor/wrapper/GameWrapper.h"

#include "base/raster/GuiResources.h"
#include "editor/overlay/EditOverlay.h"
#include "engine/view/MapView.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/MapPos.h"

namespace NJ7Editor
{

namespace
{

// Whether the frame being drawn has had its overlay (the engine's broadcast, when its object
// passes send it, or the wrapper itself after the frame).
bool g_overlayDrawn = false;

} // namespace

// Any earlier view is destroyed first, so one view and one event subscription exist at a time. The
// new view draws into the given bitmap, which GameMap_Load and GameMap_Store read back through
// GetTarget to rebuild it.
void CGameWrapperManager::CreateMapView(Grundbau::CBitmap* bitmap)
{
    DestroyMapView();
    m_mapView = new NJ7Engine::CMapView(bitmap, true, g_pGuiFontSmall);
    m_mapView->SetDisplayFlags(4, false);
    SetRealTimeAnimation(true);
    // DestroyMapView unsubscribes with the same event, handler and 0, so a change to these here
    // must be made there too.
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MainViewDrawn, &CGameWrapperManager::OnMainViewDrawn, 0, 10);
}

void CGameWrapperManager::DestroyMapView()
{
    if (!m_mapView)
        return;
    // The subscription ends before the view is deleted. Without a hub there is nothing to
    // unsubscribe from, but the view must still go.
    if (NJ7Logic::CLogicEventManager* hub = NJ7Logic::CLogicEventManager::GetInstance())
        hub->Unsubscribe(NJ7Logic::LE_MainViewDrawn, &CGameWrapperManager::OnMainViewDrawn, 0);
    delete m_mapView;
    // The null pointer makes a second call return early, and the other view methods test it before
    // they touch the view.
    m_mapView = nullptr;
}

void CGameWrapperManager::DrawMapView()
{
    if (!m_mapView)
        return;
    // Cleared before the frame, since the broadcast may set it during DrawFrame. If it is still
    // false afterwards, the handler is called directly, so the overlay is drawn once either way.
    g_overlayDrawn = false;
    m_mapView->DrawFrame();
    if (!g_overlayDrawn)
        OnMainViewDrawn(NJ7Logic::LE_MainViewDrawn, 0, 0, 0, 0);
}

bool CGameWrapperManager::OnMainViewDrawn(int event, int, int, int, int)
{
    CGameWrapperManager* wrapper = s_pInstance;
    // The handler is static and finds its wrapper through s_pInstance. A second event within the
    // same frame ends here.
    if (event != NJ7Logic::LE_MainViewDrawn || !wrapper || !wrapper->m_mapView || g_overlayDrawn)
        return true;
    g_overlayDrawn = true;
    DrawEditOverlay(*wrapper, *wrapper->m_mapView);
    return true;
}

int CGameWrapperManager::GetMapPixelWidth() const
{
    if (!GameMap_IsPresent())
        return 0;
    // Each node column counts 34 pixels, so a map 100 nodes wide gives 3400. Without a map the
    // result is 0.
    return int(double(NJ7Logic::g_MapGridSizes.nodeWidth) * 34.0);
}

int CGameWrapperManager::GetMapPixelHeight() const
{
    if (!GameMap_IsPresent())
        return 0;
    // Each node row counts 19 pixels, so 100 rows give 1900.
    return int(double(NJ7Logic::g_MapGridSizes.nodeHeight) * 19.0);
}

void CGameWrapperManager::ScrollMapViewBy(int dx, int dy)
{
    if (!m_mapView)
        return;
    // The step is added to the requested origin: from (100, 50), a step of (-30, 10) asks for (70,
    // 60).
    const Grundbau::CPoint origin = m_mapView->GetRequestedOrigin();
    m_mapView->SetScrollPosition(origin.x + dx, origin.y + dy);
}

void CGameWrapperManager::SetMapViewScroll(int x, int y)
{
    if (m_mapView)
        m_mapView->SetScrollPosition(x, y);
}

void CGameWrapperManager::CenterMapViewOnNode(NJ7Logic::CMapPos position)
{
    if (m_mapView)
        m_mapView->CenterOnNode(position);
}

// Read this before DestroyMapView when a scroll position is to be restored, as without a view it
// reports (0, 0).
void CGameWrapperManager::GetMapViewScroll(int& x, int& y) const
{
    if (!m_mapView)
    {
        x = y = 0;
        return;
    }
    const Grundbau::CPoint origin = m_mapView->GetRequestedOrigin();
    x = origin.x;
    y = origin.y;
}

bool CGameWrapperManager::ViewPointToNode(int x, int y, NJ7Logic::CMapPos& position) const
{
    // Gives the caller a defined position even when there is no view and the result is false.
    position = NJ7Logic::CMapPos(0, 0);
    if (!m_mapView)
        return false;
    const Grundbau::CPoint pixel = m_mapView->ScreenToMapPixel(Grundbau::CPoint(x, y), true);
    return m_mapView->FindNearestNode(pixel, position);
}

} // namespace NJ7Editor
