#include "engine/display/ViewList.h"

#include "engine/display/DisplayGrid.h"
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

void CViewList::ResetMarks() {}

void CViewList::OnDisplayGridChange(void* user, const SDisplayGridChange& change)
{
    CViewList* list = static_cast<CViewList*>(user);
    if (!list)
        return;
    // A changed cell reaches the nodes of its two triangles: its vertex node, the next vertex
    // to the right and the two of the row below; a changed node reaches the overlay triangles
    // around it, within two nodes.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    auto add = [&](int ax, int ay, int bx, int by)
    {
        x0 = std::min(x0, ax);
        y0 = std::min(y0, ay);
        x1 = std::max(x1, bx);
        y1 = std::max(y1, by);
    };
    if (change.HasCells())
        add(2 * change.cellMinX - 1, 2 * change.cellMinY, 2 * change.cellMaxX + 3, 2 * change.cellMaxY + 2);
    if (change.HasNodes())
        add(change.nodeMinX - 2, change.nodeMinY - 2, change.nodeMaxX + 2, change.nodeMaxY + 2);
    if (x0 > x1)
        return;
    CMapRect rect;
    rect.SetClipped(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    list->MarkRectDirty(rect, -1);
}

} // namespace NJ7Engine
