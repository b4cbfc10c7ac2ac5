/*
 * Opens a frame with one child window as its client area and paints that child through a handler
 * the caller sets. While the handler runs, the paint event's context is registered for the child,
 * so drawing code that knows just the window can fetch it with GetPaintTarget. The object and the
 * bound paint event share one state block. Showing, resizing and destroying all go through
 * ProcessEvents, because no main loop runs to handle the events they cause.
 */
#include "platform/PictureWindow.h"

#include "base/core/SystemClock.h"
#include "platform/Gui.h"
#include "platform/PaintTarget.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/strconv.h>
#include <wx/window.h>

namespace NPlatform
{

namespace
{
wxWindow* g_paintWindow = nullptr;
wxDC* g_paintDc = nullptr;
} // namespace

wxDC* GetPaintTarget(wxWindow* window) { return window && window == g_paintWindow ? g_paintDc : nullptr; }

// The earlier pair is kept so that a paint nested in another hands the outer context back when it
// ends. Scopes must therefore end in the reverse order of their start.
CPaintScope::CPaintScope(wxWindow* window, wxDC* dc) : m_previousWindow(g_paintWindow), m_previousDc(g_paintDc)
{
    g_paintWindow = window;
    g_paintDc = dc;
}

CPaintScope::~CPaintScope()
{
    g_paintWindow = m_previousWindow;
    g_paintDc = m_previousDc;
}

struct CPictureWindow::SImpl
{
    wxFrame* frame = nullptr;
    wxWindow* client = nullptr;
    std::function<void()> paint;
    // Set by the first paint event, with or without a handler, and not reset afterwards.
    bool painted = false;
};

CPictureWindow::CPictureWindow(const char* title, int x, int y, int clientWidth, int clientHeight)
    : m_impl(std::make_shared<SImpl>())
{
    // The paint handler shares the state: it lives as long as the window, which the toolkit may
    // delete later than this object.
    std::shared_ptr<SImpl> impl = m_impl;
    impl->frame = new wxFrame(nullptr, wxID_ANY, wxString(title, wxCSConv(wxFONTENCODING_CP1252)), wxPoint(x, y),
                              wxDefaultSize, wxDEFAULT_FRAME_STYLE);
    impl->client = new wxWindow(impl->frame, wxID_ANY, wxPoint(0, 0), wxSize(clientWidth, clientHeight),
                                wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
    // The picture covers the whole client area: no background is painted under it.
    impl->client->SetBackgroundStyle(wxBG_STYLE_PAINT);
    impl->client->Bind(wxEVT_PAINT,
                       [impl](wxPaintEvent&)
                       {
                           wxPaintDC dc(impl->client);
                           impl->painted = true;
                           if (impl->paint)
                           {
                               CPaintScope scope(impl->client, &dc);
                               impl->paint();
                           }
                       });
    impl->frame->SetClientSize(clientWidth, clientHeight);
}

CPictureWindow::~CPictureWindow()
{
    if (m_impl->frame)
    {
        // Destroy defers the deletion of a frame, so a paint may still arrive; with the handler
        // cleared it no longer calls into the owner.
        m_impl->paint = nullptr;
        m_impl->frame->Destroy();
        m_impl->frame = nullptr;
        // The idle step in here lets the toolkit carry out the deferred deletion.
        ProcessEvents();
    }
}

TWinGWindow CPictureWindow::GetHandle() const { return m_impl->client; }

void CPictureWindow::SetPaintHandler(std::function<void()> handler) { m_impl->paint = std::move(handler); }

bool CPictureWindow::ShowAndWait()
{
    m_impl->frame->Show();
    m_impl->frame->Raise();
    // Bounded: a display that never maps the window fails the call instead of hanging.
    for (int tries = 0; tries < 500; ++tries)
    {
        ProcessEvents();
        if (m_impl->client->IsShownOnScreen() && m_impl->painted)
        {
            // The paint may have queued more work, which is handled before the caller looks at the
            // screen.
            ProcessEvents();
            return true;
        }
        Grundbau::GB_System_Wait(10);
    }
    return false;
}

void CPictureWindow::GetClientOriginOnScreen(int& x, int& y) const
{
    wxPoint p = m_impl->client->ClientToScreen(wxPoint(0, 0));
    x = p.x;
    y = p.y;
}

void CPictureWindow::SetClientSize(int width, int height)
{
    m_impl->client->SetSize(width, height);
    m_impl->frame->SetClientSize(width, height);
    ProcessEvents();
}

} // namespace NPlatform
