/*
 * Passes changes of the map on to the registered views, which it refers to by plain pointers and
 * does not own. The marking calls end in l_MarkViews, which filters by player and visible nodes,
 * while MarkAllDirty and the resets reach every view. A view must be removed before it is deleted,
 * or the next pass over the list uses a dangling pointer.
 */
#include "engine/display/ViewList.h"

#include "engine/view/MapView.h"

#include <algorithm>

namespace NJ7Engine
{

using NJ7Logic::CMapPos;
using NJ7Logic::CMapRect;
using NJ7Logic::g_MapGridSizes;

CViewList::~CViewList() { m_views.clear(); }

void CViewList::AddView(CMapView* view)
{
    // A view already listed is ignored, so it is marked once per change and adding it again does
    // not make it the main view.
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    if (view->IsMainView())
        m_mainView = view;
}

void CViewList::RemoveView(CMapView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    if (m_mainView == view)
        m_mainView = nullptr;
}

void CViewList::MarkRectDirty(const CMapRect& rect, int player)
{
    m_lastDirty = rect;
    m_lastPlayer = player;
    ++m_dirtyCount;
    l_MarkViews(rect, player);
}

void CViewList::MarkGridChange(const CMapRect& rect) { l_MarkViews(rect, -1); }

void CViewList::l_MarkViews(const CMapRect& rect, int player)
{
    for (CMapView* view : m_views)
    {
        if (player != -1 && view->GetWatchedPlayer() != player)
            continue;
        if (view->GetVisibleNodes().rect.Intersects(rect))
            view->MarkNodesChanged(rect);
    }
}

void CViewList::MarkAllDirty()
{
    for (CMapView* view : m_views)
        view->MarkDirty();
}

void CViewList::ResetViews()
{
    ++m_resets;
    for (CMapView* view : m_views)
    {
        view->ResetMetrics();
        view->CenterOnNode(CMapPos(g_MapGridSizes.cellWidth, g_MapGridSizes.cellHeight));
    }
}

void CViewList::ResetMarks()
{
    for (CMapView* view : m_views)
        view->ResetMarks();
}

} // namespace NJ7Engine
