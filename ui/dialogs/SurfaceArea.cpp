/*
 * Keeps one surface across paints: the first paint creates it, and each paint lets the callback
 * draw into its bitmap before it is shown. Only DropSurface() or a missing bitmap discards it; a
 * change of the window's size does not.
 */
#include "ui/dialogs/SurfaceArea.h"

#include "base/raster/WinG.h"
#include "platform/PaintTarget.h"

#include <wx/dcclient.h>

namespace NJ7Ui
{

CSurfaceArea::CSurfaceArea(wxWindow* parent, int id, const wxSize& size, TDraw draw)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN), m_draw(std::move(draw))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &CSurfaceArea::l_OnPaint, this);
}

CSurfaceArea::~CSurfaceArea() = default;

void CSurfaceArea::DropSurface() { m_surface.reset(); }

Grundbau::CBitmap* CSurfaceArea::GetSurfaceBitmap() const { return m_surface ? m_surface->GetBitmap() : nullptr; }

void CSurfaceArea::Repaint()
{
    Refresh(false);
    Update();
}

void CSurfaceArea::l_OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    bool first = false;
    if (!m_surface)
    {
        const wxSize client = GetClientSize();
        if (client.x < 4 || client.y < 1)
            return;
        m_surface.reset(CaptureTheWindow32(static_cast<wxWindow*>(this)));
        first = true;
    }
    Grundbau::CBitmap* bitmap = GetSurfaceBitmap();
    if (!bitmap)
    {
        // Forgetting a surface without a bitmap lets the next paint try again, again with first
        // set to true.
        m_surface.reset();
        return;
    }
    if (m_draw)
        m_draw(*bitmap, first);
    NPlatform::CPaintScope scope(this, &dc);
    m_surface->Draw();
}

} // namespace NJ7Ui
