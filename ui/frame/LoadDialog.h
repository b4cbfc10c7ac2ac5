// The small window shown while the game and graphics data load: the program's picture, a line of
// text and a progress bar of 41 steps. It takes no input, and closes itself at the first check
// after the main window stands (the first check a second after the dialog was made, then one
// every 100 ms).
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class wxGauge;

namespace NJ7Ui
{

class CLoadDialog : public wxDialog
{
public:
    static constexpr int kSteps = 41;
    static constexpr int kFirstCheckMs = 1000;
    static constexpr int kCheckMs = 100;

    CLoadDialog();

    // Advances the bar by one step, sets the caption "Editor - %i %% loaded." and lets the dialog
    // repaint.
    void StepProgress();
    // The two halves of a step, for a caller that writes the caption itself: one step of the bar
    // (the position afterwards), and the caption with a repaint.
    int StepBar();
    void ShowCaption(const wxString& caption);
    int GetPosition() const;
    int GetRangeUpper() const;
    // The main window the checks wait for.
    void WatchForMainWindow(wxWindow* mainWindow);

private:
    void l_OnTimer(wxTimerEvent& event);

    wxGauge* m_gauge = nullptr;
    wxTimer m_timer;
    // Weak: a main window that goes within the first second must not be read afterwards.
    wxWeakRef<wxWindow> m_mainWindow;
    bool m_watching = false;
};

} // namespace NJ7Ui
