// An owner-drawn preview button of a tool dialog: a 32-bit window surface over the button, into
// which the edit tool draws the button's picture on every paint; the surface is then shown in
// the button. Left and right presses are handed to the dialog.
#pragma once

#include "editor/tool/EditTool.h"

#include <wx/window.h>

#include <functional>
#include <memory>

class XWGTWinG;

namespace NJ7Ui
{

class CPreviewButton : public wxWindow, public NJ7Editor::IPreviewButton
{
public:
    // The area the tool draws a preview for (a surface's width is a multiple of 4).
    static wxSize GetPreviewSize() { return wxSize(60, 65); }

    using TDraw = std::function<void(CPreviewButton& button)>;
    using TPress = std::function<void(int id, bool rightButton)>;

    CPreviewButton(wxWindow* parent, int id);
    ~CPreviewButton() override;

    void SetDraw(TDraw draw) { m_draw = std::move(draw); }
    void SetPress(TPress press) { m_press = std::move(press); }
    // The tool tip; an empty text removes it.
    void SetTip(const wxString& text);
    // Repaints the preview now.
    void Repaint();

    // IPreviewButton
    Grundbau::CBitmap* GetBitmap() override;
    void CopyToWindow() override;

private:
    void l_OnPaint(wxPaintEvent& event);
    void l_OnMouse(wxMouseEvent& event);
    bool l_EnsureSurface();

    std::unique_ptr<XWGTWinG> m_surface;
    wxSize m_surfaceSize;
    TDraw m_draw;
    TPress m_press;
    bool m_copied = false;
};

} // namespace NJ7Ui
