// The map view window: a 32-bit window surface over its client area, copied to the screen in one
// blit a paint; mouse, wheel, keys, scroll bars and the 84 ms and 100 ms timers go to the view
// controller of the editor layer. The window alone makes and drops the surface; the map view
// that draws into it goes with it, and the next one starts where it stood.
#pragma once

#include "editor/app/ViewController.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>

class XWGTWinG;
namespace Grundbau
{
class CBitmap;
}

namespace NJ7Ui
{

class CMapViewWindow : public wxWindow, public NJ7Editor::IViewWindow
{
public:
    // Draws the visible part of the map into the surface's bitmap; null or false: grey.
    using TRender = std::function<bool(Grundbau::CBitmap& target)>;
    using TNodePosition = std::function<void(int x, int y)>;

    CMapViewWindow(wxWindow* parent, NJ7Editor::IViewEditing& editing);
    ~CMapViewWindow() override;

    void SetRender(TRender render) { m_render = std::move(render); }
    void SetNodePositionHandler(TNodePosition handler) { m_nodePosition = std::move(handler); }
    // Called after each redraw of a map (the general map follows the view).
    void SetRedrawnHandler(std::function<void()> handler) { m_redrawn = std::move(handler); }
    NJ7Editor::CViewController& GetController() { return *m_controller; }
    // A new, loaded or stored document: a fresh surface with a map view (a stored map where it
    // was, a new or opened one at its top-left corner), the bars over the whole map at that
    // place, the view drawn anew.
    void OnDocumentChanged();
    // The surface's bitmap (null before the first paint), for tests and mapshots of the view.
    Grundbau::CBitmap* GetSurfaceBitmap() const;
    // Renders into the surface and shows it at once.
    void RenderNow();

    // IViewWindow
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void RedrawMap() override;
    void ShowNodePosition(int x, int y) override;
    void SetScrollPosition(bool horizontal, int position) override;
    void SetScrollRange(bool horizontal, int range, int page) override;
    void SetRepeatTimerRunning(bool running) override;

private:
    void l_OnPaint(wxPaintEvent& event);
    void l_OnSize(wxSizeEvent& event);
    void l_OnMouse(wxMouseEvent& event);
    void l_OnKey(wxKeyEvent& event);
    void l_OnScroll(wxScrollWinEvent& event);
    void l_OnCaptureLost(wxMouseCaptureLostEvent& event);
    void l_RenderIntoSurface();
    bool l_EnsureSurface();
    void l_DropSurface();
    // A surface of the client's size with a map view over it, where the last one stood.
    void l_RenewSurface();

    NJ7Editor::IViewEditing& m_editing;
    std::unique_ptr<NJ7Editor::CViewController> m_controller;
    std::unique_ptr<XWGTWinG> m_surface;
    TRender m_render;
    TNodePosition m_nodePosition;
    std::function<void()> m_redrawn;
    wxTimer m_redrawTimer;
    wxTimer m_repeatTimer;
};

} // namespace NJ7Ui
