// The editor's main window: the menu, the accelerators, the dockable "Standard" and "Editmodi" tool
// bars, the map view and a status bar with the mode's name and picture, the cursor's node and a
// progress bar. Its placement and tool bar layout are kept in the profile.
#pragma once

#include "editor/app/Commands.h"
#include "editor/app/Profile.h"
#include "editor/app/RecentFiles.h"
#include "editor/app/ViewController.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/timer.h>

class wxGauge;
class wxStaticBitmap;

namespace NJ7Ui
{

class CMapViewWindow;

// The toolkit takes window ids below 32767 only: a command's id less this offset.
constexpr int kWxIdOffset = 30000;
inline int ToWxId(int command) { return command - kWxIdOffset; }
inline int FromWxId(int id) { return id + kWxIdOffset; }

class CMainFrame : public wxFrame
{
public:
    CMainFrame(NJ7Editor::IProfile& profile, NJ7Editor::CRecentFileList& recent, NJ7Editor::ICommandTarget& target,
               NJ7Editor::IViewEditing& editing);
    ~CMainFrame() override;

    CMapViewWindow* GetView() const { return m_view; }
    // Shows the window as the profile left it.
    void ShowAsPlaced();
    void SetStatusMessage(const wxString& text);
    void ShowNodePosition(int x, int y);
    void ShowProgress(bool show);
    void SetProgressPos(int position);
    // Rebuilds the recent-file entries of the File menu.
    void UpdateRecentFiles();
    // Enabled and checked states of every menu entry and tool bar button, from the command target.
    void UpdateCommandStates();
    wxAuiManager& GetDockManager() { return m_dock; }
    // Writes the placement and the tool bar layout into the profile.
    void SavePlacement();

private:
    void l_BuildMenus();
    void l_BuildToolBars();
    void l_BuildStatusBar();
    void l_PlaceStatusChildren();
    void l_OnCommand(wxCommandEvent& event);
    void l_OnClose(wxCloseEvent& event);
    void l_OnDropFiles(wxDropFilesEvent& event);
    void l_OnIdleTimer(wxTimerEvent& event);
    void l_TrackNormalRect();

    NJ7Editor::IProfile& m_profile;
    NJ7Editor::CRecentFileList& m_recent;
    NJ7Editor::ICommandTarget& m_target;
    wxAuiManager m_dock;
    wxAuiToolBar* m_standardBar = nullptr;
    wxAuiToolBar* m_editModesBar = nullptr;
    CMapViewWindow* m_view = nullptr;
    wxMenu* m_fileMenu = nullptr;
    wxGauge* m_progress = nullptr;
    wxStaticBitmap* m_modeIcon = nullptr;
    bool m_progressShown = false;
    wxTimer m_stateTimer;
    wxRect m_normalRect;
    bool m_wasMaximisedBeforeMinimise = false;
};

} // namespace NJ7Ui
