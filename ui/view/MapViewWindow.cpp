/*
 * Shows the map through an off-screen surface as large as the client area and turns the toolkit's
 * events into calls of the view controller. The controller answers through this window's own
 * overrides for scroll bars, mouse capture, redrawing and the repeat timer. The edit tool's map
 * view lies over the surface, so the two are renewed together: the map view is dropped first, then
 * the surface, and rendering makes it again. Painting copies the surface and renders only when
 * there is none yet.
 */
#include "ui/view/MapViewWindow.h"

#include "base/raster/Bitmap.h"
#include "base/raster/WinG.h"
#include "platform/PaintTarget.h"

#include <wx/dcclient.h>

namespace NJ7Ui
{

namespace
{

// Both timers report to the same handler, which tells them apart by these ids.
constexpr int kRedrawTimerId = 1;
constexpr int kRepeatTimerId = 2;

// The eight scroll events bound in the constructor each have a case; other types would give
// EndScroll. Releasing the thumb becomes ThumbPosition, dragging it ThumbTrack.
NJ7Editor::TScrollCode l_ScrollCode(const wxEventType type)
{
    using NJ7Editor::TScrollCode;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        return TScrollCode::LineUp;
    if (type == wxEVT_SCROLLWIN_LINEDOWN)
        return TScrollCode::LineDown;
    if (type == wxEVT_SCROLLWIN_PAGEUP)
        return TScrollCode::PageUp;
    if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        return TScrollCode::PageDown;
    if (type == wxEVT_SCROLLWIN_TOP)
        return TScrollCode::Top;
    if (type == wxEVT_SCROLLWIN_BOTTOM)
        return TScrollCode::Bottom;
    if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        return TScrollCode::ThumbTrack;
    if (type == wxEVT_SCROLLWIN_THUMBRELEASE)
        return TScrollCode::ThumbPosition;
    return TScrollCode::EndScroll;
}

} // namespace

// wxWANTS_CHARS lets the arrow keys reach l_OnKey instead of being used for keyboard navigation.
CMapViewWindow::CMapViewWindow(wxWindow* parent, NJ7Editor::IViewEditing& editing)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS),
      m_editing(editing), m_controller(std::make_unique<NJ7Editor::CViewController>(*this, editing)),
      m_redrawTimer(this, kRedrawTimerId), m_repeatTimer(this, kRepeatTimerId)
{
    // The toolkit erases no background, which avoids flicker; l_OnPaint draws the surface instead.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Provisional position, thumb size and range, until the controller sets the real range and
    // page through SetScrollRange.
    SetScrollbar(wxHORIZONTAL, 100, 200, 500);
    SetScrollbar(wxVERTICAL, 100, 200, 500);
    Bind(wxEVT_PAINT, &CMapViewWindow::l_OnPaint, this);
    Bind(wxEVT_SIZE, &CMapViewWindow::l_OnSize, this);
    Bind(wxEVT_MOTION, &CMapViewWindow::l_OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &CMapViewWindow::l_OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CMapViewWindow::l_OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CMapViewWindow::l_OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &CMapViewWindow::l_OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &CMapViewWindow::l_OnMouse, this);
    Bind(wxEVT_MIDDLE_DOWN, &CMapViewWindow::l_OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CMapViewWindow::l_OnKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMapViewWindow::l_OnCaptureLost, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CMapViewWindow::l_OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CMapViewWindow::l_OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CMapViewWindow::l_OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CMapViewWindow::l_OnScroll, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CMapViewWindow::l_OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CMapViewWindow::l_OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CMapViewWindow::l_OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CMapViewWindow::l_OnScroll, this);
    Bind(wxEVT_TIMER,
         [this](wxTimerEvent& event)
         {
             if (event.GetId() == kRedrawTimerId)
                 m_controller->OnRedrawTimer();
             else
                 m_controller->OnRepeatTimer();
         });
    m_redrawTimer.Start(NJ7Editor::CViewController::kRedrawTimerMs);
    m_repeatTimer.Start(NJ7Editor::CViewController::kRepeatTimerMs);
}

// The timers stop first, so that no tick reaches the controller during teardown. Dropping the
// surface still calls m_editing, which therefore has to outlive this window.
CMapViewWindow::~CMapViewWindow()
{
    m_redrawTimer.Stop();
    m_repeatTimer.Stop();
    l_DropSurface();
    if (HasCapture())
        wxWindow::ReleaseMouse();
}

void CMapViewWindow::l_DropSurface()
{
    if (!m_surface)
        return;
    // The map view goes before the surface it lies over; the other order would leave it on freed
    // memory.
    m_editing.DropMapView();
    m_surface.reset();
}

Grundbau::CBitmap* CMapViewWindow::GetSurfaceBitmap() const { return m_surface ? m_surface->GetBitmap() : nullptr; }

// Makes the surface on first need. A client area narrower than 4 pixels or without height gets
// none, for example 3 x 200, and the next call tries again.
bool CMapViewWindow::l_EnsureSurface()
{
    if (m_surface)
        return true;
    const wxSize size = GetClientSize();
    if (size.x < 4 || size.y < 1)
        return false;
    m_editing.DropMapView();
    m_surface.reset(CaptureTheWindow32(static_cast<wxWindow*>(this)));
    return m_surface != nullptr && m_surface->GetBitmap() != nullptr;
}

// Fills the surface from the render callback. A missing callback, no map, or a callback that
// returns false leads to the grey fill, so old picture content never stays.
void CMapViewWindow::l_RenderIntoSurface()
{
    if (!l_EnsureSurface())
        return;
    Grundbau::CBitmap& bitmap = *m_surface->GetBitmap();
    if (!m_render || !m_editing.HasMap() || !m_render(bitmap))
    {
        // Without a map the view is grey.
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            bitmap.DrawHLine32(0, y, bitmap.GetWidth(), 0x00808080);
    }
}

// Update paints at once instead of waiting for the next paint event.
void CMapViewWindow::RenderNow()
{
    l_RenderIntoSurface();
    Refresh(false);
    Update();
}

void CMapViewWindow::l_RenewSurface()
{
    // The view keeps its place over the new surface (a new or opened map has no map view left,
    // and starts at the top-left corner).
    int x = 0, y = 0;
    // Read before the drop, because the position goes with the map view.
    m_editing.GetViewScroll(x, y);
    l_DropSurface();
    if (!l_EnsureSurface() || !m_editing.HasMap())
        return;
    // The first render makes the map view over the new surface.
    m_editing.RenderMap();
    // Can only follow the render, since before it there is no map view to take the position.
    m_editing.SetViewScroll(x, y);
}

// The map may have a new size, so the surface and map view come first, then the ranges, then the
// bars' positions, which must fit those ranges, and the picture last.
void CMapViewWindow::OnDocumentChanged()
{
    l_RenewSurface();
    m_controller->UpdateScrollRanges();
    m_controller->SyncScrollBarsToView();
    RenderNow();
}

void CMapViewWindow::l_OnPaint(wxPaintEvent&)
{
    // The paint DC is created even if nothing is drawn: on Windows it marks the area as painted,
    // and without it paint events would keep coming.
    wxPaintDC dc(this);
    if (!m_surface)
        l_RenderIntoSurface();
    if (!m_surface)
        return;
    // Draw takes no device context, so the scope has to stand around it with this window and the
    // paint DC.
    NPlatform::CPaintScope scope(this, &dc);
    m_surface->Draw();
}

void CMapViewWindow::l_OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The surface has the size of the client area, so each resize replaces it before the
    // controller hears of the new size.
    l_RenewSurface();
    const wxSize size = GetClientSize();
    m_controller->OnSize(size.x, size.y);
    // The new view size may clamp the place: the bars show where the view stands.
    m_controller->SyncScrollBarsToView();
}

void CMapViewWindow::l_OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    const int x = event.GetX();
    const int y = event.GetY();
    if (type == wxEVT_MOTION)
        m_controller->OnMouseMove(event.MiddleIsDown(), x, y);
    else if (type == wxEVT_LEFT_DOWN)
    {
        // A click takes the focus, so that the arrow keys go to the map afterwards.
        SetFocus();
        m_controller->OnLeftDown(x, y);
    }
    else if (type == wxEVT_LEFT_UP)
        m_controller->OnLeftUp();
    else if (type == wxEVT_RIGHT_DOWN)
    {
        SetFocus();
        m_controller->OnRightDown(x, y);
    }
    else if (type == wxEVT_RIGHT_UP)
        m_controller->OnRightUp();
    else if (type == wxEVT_MOUSEWHEEL)
        m_controller->OnWheel(event.GetWheelRotation());
    else if (type == wxEVT_MIDDLE_DOWN)
    {
        SetFocus();
        // The press itself is passed on as a move with the middle button up, at the place of the
        // press; the motions that follow report it as down.
        m_controller->OnMouseMove(false, x, y);
    }
}

void CMapViewWindow::l_OnKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_LEFT:
        m_controller->OnArrowKey(-1, 0);
        break;
    case WXK_RIGHT:
        m_controller->OnArrowKey(+1, 0);
        break;
    case WXK_UP:
        m_controller->OnArrowKey(0, -1);
        break;
    case WXK_DOWN:
        m_controller->OnArrowKey(0, +1);
        break;
    default:
        // Other keys are passed on, so that the toolkit can process them further.
        event.Skip();
    }
}

void CMapViewWindow::l_OnScroll(wxScrollWinEvent& event)
{
    m_controller->OnScroll(event.GetOrientation() == wxHORIZONTAL, l_ScrollCode(event.GetEventType()),
                           event.GetPosition());
}

// The system has already taken the capture away, so the controller is told; the toolkit requires
// this event to be handled by a window that captures the mouse.
void CMapViewWindow::l_OnCaptureLost(wxMouseCaptureLostEvent&) { m_controller->OnCaptureLost(); }

// The toolkit treats nested captures and unmatched releases as errors, so both overrides check
// HasCapture. The qualified call reaches the base class and not this override again.
void CMapViewWindow::CaptureMouse()
{
    if (!HasCapture())
        wxWindow::CaptureMouse();
}

void CMapViewWindow::ReleaseMouse()
{
    if (HasCapture())
        wxWindow::ReleaseMouse();
}

// Repaints from the surface as it stands, without rendering the map anew, and then tells the
// redraw callback, if one is set.
void CMapViewWindow::RedrawMap()
{
    // Without a surface the paint makes one and draws into it.
    Refresh(false);
    Update();
    if (m_redrawn)
        m_redrawn();
}

void CMapViewWindow::ShowNodePosition(int x, int y)
{
    if (m_nodePosition)
        m_nodePosition(x, y);
}

// Moving the bar from code raises no scroll event, so the call does not come back through
// l_OnScroll.
void CMapViewWindow::SetScrollPosition(bool horizontal, int position)
{
    SetScrollPos(horizontal ? wxHORIZONTAL : wxVERTICAL, position);
}

// The toolkit takes the page before the range. With a range of 3000 and a page of 800 the position
// runs from 0 to 2200.
void CMapViewWindow::SetScrollRange(bool horizontal, int range, int page)
{
    const int orientation = horizontal ? wxHORIZONTAL : wxVERTICAL;
    // The bars always show: one that cannot scroll is disabled rather than hidden.
    SetScrollbar(orientation, GetScrollPos(orientation), page, range);
}

void CMapViewWindow::SetRepeatTimerRunning(bool running)
{
    // A running timer is left alone: starting it again would put off the tick that is already due.
    if (!running)
        m_repeatTimer.Stop();
    else if (!m_repeatTimer.IsRunning())
        m_repeatTimer.Start(NJ7Editor::CViewController::kRepeatTimerMs);
}

} // namespace NJ7Ui
