/*
 * Shows a picture in a small child window by way of an off-screen surface. Each paint makes sure
 * that a surface of the client size exists, then runs the draw callback, which can fill
 * GetBitmap() and push the result out with CopyToWindow(). If the callback did not copy, the paint
 * handler draws the surface itself. Mouse presses go to the press callback with the button's id.
 */
#include "ui/dialogs/PreviewButton.h"

#include "base/raster/Bitmap.h"
#include "base/raster/WinG.h"
#include "platform/PaintTarget.h"

#include <wx/dcclient.h>

namespace NJ7Ui
{

CPreviewButton::CPreviewButton(wxWindow* parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, GetPreviewSize(), wxBORDER_NONE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetInitialSize(GetPreviewSize());
    Bind(wxEVT_PAINT, &CPreviewButton::l_OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPreviewButton::l_OnMouse, this);
    // A quick second press arrives as a double click instead of a button-down, so both are bound;
    // otherwise every other fast click would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CPreviewButton::l_OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CPreviewButton::l_OnMouse, this);
    Bind(wxEVT_RIGHT_DCLICK, &CPreviewButton::l_OnMouse, this);
}

CPreviewButton::~CPreviewButton() = default;

void CPreviewButton::SetTip(const wxString& text)
{
    if (text.empty())
        UnsetToolTip();
    else if (GetToolTipText() != text)
        SetToolTip(text);
}

void CPreviewButton::Repaint()
{
    Refresh(false);
    Update();
}

bool CPreviewButton::l_EnsureSurface()
{
    const wxSize size = GetClientSize();
    if (m_surface && size == m_surfaceSize)
        return true;
    // Released before the size test, so a button too small for a surface has none and GetBitmap()
    // answers null.
    m_surface.reset();
    if (size.x < 4 || size.y < 1)
        return false;
    // The surface lives until the button changes its size: each paint draws all of it anew.
    m_surface.reset(CaptureTheWindow32(static_cast<wxWindow*>(this)));
    m_surfaceSize = size;
    if (m_surface && !m_surface->GetBitmap())
        m_surface.reset();
    return m_surface != nullptr;
}

Grundbau::CBitmap* CPreviewButton::GetBitmap() { return m_surface ? m_surface->GetBitmap() : nullptr; }

void CPreviewButton::CopyToWindow()
{
    if (!m_surface)
        return;
    m_surface->Draw();
    m_copied = true;
}

void CPreviewButton::l_OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!l_EnsureSurface())
        return;
    NPlatform::CPaintScope scope(this, &dc);
    m_copied = false;
    if (m_draw)
        m_draw(*this);
    // A preview that drew nothing of its own (an empty slot) still shows its background.
    if (!m_copied)
        m_surface->Draw();
}

void CPreviewButton::l_OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (m_press)
        m_press(GetId(), type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK);
}

} // namespace NJ7Ui
