// An owner-drawn area of a dialog over a 32-bit window surface: the surface is made at the first
// paint, the owner draws into its bitmap and the area shows it. Dropping the surface makes a new
// one at the next paint.
#pragma once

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

class CSurfaceArea : public wxWindow
{
public:
    // draw: fills the surface's bitmap before it is shown; first: true on a new surface.
    using TDraw = std::function<void(Grundbau::CBitmap& bitmap, bool first)>;

    CSurfaceArea(wxWindow* parent, int id, const wxSize& size, TDraw draw);
    ~CSurfaceArea() override;

    // Deletes the surface (and tells nobody: the owner drops what it made over it first).
    void DropSurface();
    bool HasSurface() const { return m_surface != nullptr; }
    Grundbau::CBitmap* GetSurfaceBitmap() const;
    // Paints at once.
    void Repaint();

private:
    void l_OnPaint(wxPaintEvent& event);

    TDraw m_draw;
    std::unique_ptr<XWGTWinG> m_surface;
};

} // namespace NJ7Ui
