/*
 * Turns window input into edit actions, scrolling and redraws. Edit actions are rationed by one
 * shared permission: a mouse move or repeat tick grants it, and the next action of either button
 * spends it. The scroll bars and the view follow each other through two separate paths, one for
 * when the view moved first and one for when a bar did. A limit warning blocks actions from
 * BeginLimitWarning until OnLimitWarning.
 */
#include "editor/app/ViewController.h"

#include <algorithm>

namespace NJ7Editor
{

CViewController::CViewController(IViewWindow& window, IViewEditing& editing) : m_window(window), m_editing(editing) {}

void CViewController::OnMouseMove(bool middleDown, int x, int y)
{
    m_actionAllowed = true;
    if (middleDown && m_editing.HasMap())
    {
        // Dragging from x 100 to 110 scrolls by 20.
        m_editing.ScrollViewBy(2 * (x - m_lastX), 2 * (y - m_lastY));
        SyncScrollBarsToView();
        l_RenderAndShow();
    }
    // Stored on moves without the middle button too, so a drag starts from the current point and
    // does not jump.
    m_lastX = x;
    m_lastY = y;
    int nodeX = 0, nodeY = 0;
    // Comes after the scroll, so the node is looked up in the view as it now stands.
    if (m_editing.UpdateCursor(x, y, nodeX, nodeY))
        m_window.ShowNodePosition(nodeX, nodeY);
    if (m_captured)
    {
        // With both buttons held, the left one acts.
        if (m_leftHeld)
            l_ApplyLeft(x, y);
        else if (m_rightHeld)
            l_ApplyRight(x, y);
        l_RenderAndShow();
    }
}

void CViewController::OnLeftDown(int x, int y)
{
    // Both buttons share one capture, so a second button pressed meanwhile does not request it
    // again.
    if (!m_captured)
    {
        m_window.CaptureMouse();
        m_captured = true;
    }
    m_leftHeld = true;
    // The repeat timer acts at this point while the mouse rests.
    m_lastX = x;
    m_lastY = y;
    // A press grants no permission itself; it acts if the last move or tick left one unspent.
    l_ApplyLeft(x, y);
}

void CViewController::OnRightDown(int x, int y)
{
    if (!m_captured)
    {
        m_window.CaptureMouse();
        m_captured = true;
    }
    m_rightHeld = true;
    m_lastX = x;
    m_lastY = y;
    l_ApplyRight(x, y);
}

void CViewController::OnLeftUp()
{
    // The capture stays while the right button is still down; OnRightUp then releases it.
    if (m_captured && !m_rightHeld)
    {
        m_window.ReleaseMouse();
        m_captured = false;
    }
    m_leftHeld = false;
}

void CViewController::OnRightUp()
{
    if (m_captured && !m_leftHeld)
    {
        m_window.ReleaseMouse();
        m_captured = false;
    }
    m_rightHeld = false;
}

void CViewController::OnWheel(int delta)
{
    // Rolled forward, the brush gets smaller.
    if (delta > 0)
        m_editing.ChangeBrushSize(-1);
    else if (delta < 0)
        m_editing.ChangeBrushSize(+1);
}

void CViewController::OnRedrawTimer()
{
    // The drawing switch is tested here and not in l_RenderAndShow, so input handlers still render
    // while it is off.
    if (m_drawingEnabled && m_editing.HasMap())
    {
        m_editing.RenderMap();
        m_window.RedrawMap();
    }
}

void CViewController::OnRepeatTimer()
{
    m_actionAllowed = true;
    if (m_leftHeld)
        l_ApplyLeft(m_lastX, m_lastY);
    else if (m_rightHeld)
        l_ApplyRight(m_lastX, m_lastY);
}

void CViewController::OnArrowKey(int dx, int dy)
{
    if (!m_editing.HasMap() || (dx == 0 && dy == 0))
        return;
    m_editing.ScrollViewBy(dx * kKeyScroll, dy * kKeyScroll);
    SyncScrollBarsToView();
    l_RenderAndShow();
}

void CViewController::OnScroll(bool horizontal, TScrollCode code, int thumbPosition)
{
    if (!m_editing.HasMap())
        return;
    // A reference, so the switch and the clamp below change the stored position of the chosen bar.
    int& position = horizontal ? m_hPos : m_vPos;
    const int range = horizontal ? m_hRange : m_vRange;
    switch (code)
    {
    case TScrollCode::LineUp:
    case TScrollCode::PageUp:
    // Line, page and end codes all move by the same step. From 50, a step up gives -50, which the
    // clamp turns into 0.
    case TScrollCode::Top:
        position -= kKeyScroll;
        break;
    case TScrollCode::LineDown:
    case TScrollCode::PageDown:
    case TScrollCode::Bottom:
        position += kKeyScroll;
        break;
    case TScrollCode::ThumbPosition:
    case TScrollCode::ThumbTrack:
        position = thumbPosition;
        break;
    case TScrollCode::EndScroll:
        break;
    }
    // A bar holds its position inside its range.
    position = std::clamp(position, 0, std::max(0, range));
    m_window.SetScrollPosition(horizontal, position);
    l_SyncViewToScrollBars();
}

void CViewController::OnSize(int clientWidth, int clientHeight)
{
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    // Must follow the two assignments, because the client size is passed on as the page of each
    // bar.
    UpdateScrollRanges();
    l_RenderAndShow();
}

void CViewController::BeginLimitWarning()
{
    m_window.SetRepeatTimerRunning(false);
    m_actionAllowed = false;
    m_warningShown = true;
}

void CViewController::OnLimitWarning()
{
    if (m_warningShown)
        m_window.SetRepeatTimerRunning(true);
    // Cleared before OnCaptureLost, which derives the action permission from this flag; the other
    // way round the next press could be refused.
    m_warningShown = false;
    OnCaptureLost();
}

void CViewController::OnCaptureLost()
{
    m_leftHeld = false;
    m_rightHeld = false;
    if (m_captured)
        m_window.ReleaseMouse();
    m_captured = false;
    // If the capture is lost while a warning shows, actions stay blocked.
    m_actionAllowed = !m_warningShown;
}

void CViewController::UpdateScrollRanges()
{
    int width = 0, height = 0;
    // Without a map both ranges become 0.
    if (m_editing.HasMap())
        m_editing.GetMapPixelSize(width, height);
    m_hRange = std::max(0, width);
    m_vRange = std::max(0, height);
    m_window.SetScrollRange(true, m_hRange, m_clientWidth);
    m_window.SetScrollRange(false, m_vRange, m_clientHeight);
}

void CViewController::SyncScrollBarsToView()
{
    int x = 0, y = 0;
    if (m_editing.HasMap())
        m_editing.GetViewScroll(x, y);
    ShowViewPlace(x, y);
}

// Only records and shows the position. It does not move the view, so following the view cannot
// start another scroll.
void CViewController::ShowViewPlace(int x, int y)
{
    m_hPos = x;
    m_vPos = y;
    m_window.SetScrollPosition(true, m_hPos);
    m_window.SetScrollPosition(false, m_vPos);
}

// The opposite direction: the bars have changed and the view is set to match.
void CViewController::l_SyncViewToScrollBars()
{
    m_editing.SetViewScroll(m_hPos, m_vPos);
    l_RenderAndShow();
}

void CViewController::l_RenderAndShow()
{
    if (m_editing.HasMap())
        m_editing.RenderMap();
    // Runs without a map as well, so the window is still repainted.
    m_window.RedrawMap();
}

void CViewController::l_ApplyLeft(int x, int y)
{
    if (!m_editing.HasMap() || !m_actionAllowed || m_warningShown)
        return;
    m_editing.LeftAction(x, y);
    m_editing.AfterAction();
    // Spent after the action, so further calls do nothing until a move or tick grants it again.
    m_actionAllowed = false;
}

void CViewController::l_ApplyRight(int x, int y)
{
    // Tests the same flag as the left button, so the two together get one action per move or tick.
    if (!m_editing.HasMap() || !m_actionAllowed || m_warningShown)
        return;
    m_editing.RightAction(x, y);
    m_editing.AfterAction();
    m_actionAllowed = false;
}

} // namespace NJ7Editor
