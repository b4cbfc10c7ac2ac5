#include "ui/frame/LoadDialog.h"

#include "editor/app/Commands.h"
#include "ui/frame/Icons.h"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace NJ7Ui
{

CLoadDialog::CLoadDialog()
    : wxDialog(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxSTAY_ON_TOP),
      m_timer(this)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, MakeProgramBitmap(2)), 0, wxALL | wxALIGN_TOP, 10);
    auto* text = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(NJ7Editor::kLoadingText));
    text->Wrap(260);
    top->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    m_gauge = new wxGauge(this, wxID_ANY, kSteps, wxDefaultPosition, wxSize(-1, 16));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 0, wxEXPAND);
    all->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(all);
    CentreOnScreen();
    Bind(wxEVT_TIMER, &CLoadDialog::l_OnTimer, this);
    // The first check comes a second after the dialog stands, whatever the load does meanwhile;
    // then one every 100 ms.
    m_timer.StartOnce(kFirstCheckMs);
    // Key presses and clicks have no effect on it: they are swallowed, so that it still looks as
    // it should (a disabled window would grey its text and its bar).
    auto swallow = [](wxEvent&) {};
    for (wxWindow* window :
         {static_cast<wxWindow*>(this), static_cast<wxWindow*>(text), static_cast<wxWindow*>(m_gauge)})
    {
        window->Bind(wxEVT_CHAR_HOOK, swallow);
        window->Bind(wxEVT_KEY_DOWN, swallow);
        window->Bind(wxEVT_LEFT_DOWN, swallow);
        window->Bind(wxEVT_RIGHT_DOWN, swallow);
        window->Bind(wxEVT_MIDDLE_DOWN, swallow);
    }
}

void CLoadDialog::StepProgress()
{
    StepBar();
    char caption[64];
    NJ7Editor::FormatLoadCaption(m_gauge->GetValue(), m_gauge->GetRange(), caption, sizeof caption);
    ShowCaption(wxString::FromUTF8(caption));
}

int CLoadDialog::StepBar()
{
    if (m_gauge->GetValue() < m_gauge->GetRange())
        m_gauge->SetValue(m_gauge->GetValue() + 1);
    return m_gauge->GetValue();
}

void CLoadDialog::ShowCaption(const wxString& caption)
{
    SetTitle(caption);
    Update();
    // Repaints without handing the user's input to anything.
    if (wxTheApp)
        wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);
}

int CLoadDialog::GetPosition() const { return m_gauge->GetValue(); }

int CLoadDialog::GetRangeUpper() const { return m_gauge->GetRange(); }

void CLoadDialog::WatchForMainWindow(wxWindow* mainWindow)
{
    m_mainWindow = mainWindow;
    m_watching = true;
}

void CLoadDialog::l_OnTimer(wxTimerEvent&)
{
    wxWindow* main = m_mainWindow.get();
    if (m_watching && (!main || main->IsShown()))
    {
        // Shown, or already gone again: either way the wait is over.
        Destroy();
        if (main)
            main->Raise();
        return;
    }
    m_timer.StartOnce(kCheckMs);
}

} // namespace NJ7Ui
