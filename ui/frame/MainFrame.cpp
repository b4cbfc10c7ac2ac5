/*
 * Builds the main window around the map view and links it to the command target and the profile.
 * Menu entries, tool buttons and accelerators all end in one command handler, which deals with
 * recent files, exit and the status bar itself and hands the rest to the target. Enabled and
 * checked states are pulled from the target through update events, while a timer polls the edit
 * mode and the lock keys for the status bar. ShowAsPlaced reads the saved placement after
 * construction, and closing writes it back together with the dock layout.
 */
#include "ui/frame/MainFrame.h"

#include "editor/app/WindowPlacement.h"
#include "editor/tool/EditTool.h"
#include "ui/frame/Icons.h"
#include "ui/view/MapViewWindow.h"

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <vector>

namespace NJ7Ui
{

using namespace NJ7Editor;

namespace
{

// Must match the widths in l_BuildStatusBar; panes 3 to 5 are written by number in l_OnIdleTimer.
constexpr int kStatusPanes = 6;
// The range of the commands' numbers.
constexpr int kFirstCommand = CMD_Export;
// Together with kFirstCommand this bounds the ids that the update handler answers, so a command
// numbered outside the range would never get its state from the target.
constexpr int kLastCommand = CMD_ViewStatusBar;
constexpr int kModePane = 1;
constexpr int kPositionPane = 2;
constexpr int kProgressRange = 20;
constexpr const char* kLayoutKey = "ToolBars";
// Leaves room for the mode picture before the mode's name.
constexpr const char* kModeTextIndent = "      ";

// Translates the named keys of the accelerator table. KEY_Char does not come through here, as
// l_BuildMenus takes the character itself; a key without a case gives 0.
int l_KeyCode(int key)
{
    switch (key)
    {
    case KEY_PageUp:
        return WXK_PAGEUP;
    case KEY_PageDown:
        return WXK_PAGEDOWN;
    case KEY_KeypadAdd:
        return WXK_NUMPAD_ADD;
    case KEY_KeypadSubtract:
        return WXK_NUMPAD_SUBTRACT;
    case KEY_Backspace:
        return WXK_BACK;
    case KEY_Insert:
        return WXK_INSERT;
    case KEY_Delete:
        return WXK_DELETE;
    case KEY_F6:
        return WXK_F6;
    default:
        return 0;
    }
}

} // namespace

// The order matters: the status bar stands before the view, whose position handler writes into it,
// and all panes are added before a saved layout is loaded, because the layout finds them by name.
CMainFrame::CMainFrame(IProfile& profile, CRecentFileList& recent, ICommandTarget& target, IViewEditing& editing)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(kProgramTitle)), m_profile(profile), m_recent(recent),
      m_target(target), m_dock(this), m_stateTimer(this)
{
    SetIcon(MakeProgramIcon(3));
    l_BuildMenus();
    l_BuildStatusBar();
    m_view = new CMapViewWindow(this, editing);
    m_view->SetNodePositionHandler([this](int x, int y) { ShowNodePosition(x, y); });
    l_BuildToolBars();
    m_dock.AddPane(m_view, wxAuiPaneInfo().Name("view").CenterPane());
    // An empty string means that no layout was saved, and the arrangement given with AddPane
    // stays. Loading passes false so that nothing is laid out until the corrections below are made
    // and Update applies everything at once.
    const std::string layout = m_profile.GetProfileString(kToolBarStateSection, kLayoutKey, std::string());
    if (!layout.empty())
        m_dock.LoadPerspective(wxString::FromUTF8(layout.c_str()), false);
    // Whatever the saved layout said, the bars keep no close box and the view stays.
    for (const char* name : {kStandardToolBarTitle, kEditModesToolBarTitle})
        m_dock.GetPane(name).CloseButton(false).Show();
    m_dock.GetPane("view").Show();
    m_dock.Update();

    // Tool bar clicks and accelerators arrive as menu events too, so this one binding serves all
    // three.
    Bind(wxEVT_MENU, &CMainFrame::l_OnCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::l_OnClose, this);
    Bind(wxEVT_DROP_FILES, &CMainFrame::l_OnDropFiles, this);
    Bind(wxEVT_TIMER, &CMainFrame::l_OnIdleTimer, this);
    // Size and move events are skipped so that the toolkit's own handling, such as the layout,
    // still takes place after the rectangle is noted.
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             event.Skip();
             l_TrackNormalRect();
         });
    Bind(wxEVT_MOVE,
         [this](wxMoveEvent& event)
         {
             event.Skip();
             l_TrackNormalRect();
         });
    // Once the window is minimised SavePlacement can no longer ask whether it was maximised, so
    // the answer is kept here.
    Bind(wxEVT_ICONIZE,
         [this](wxIconizeEvent& event)
         {
             event.Skip();
             if (event.IsIconized())
                 m_wasMaximisedBeforeMinimise = IsMaximized();
         });
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event)
         {
             const int id = FromWxId(event.GetId());
             // Only the commands' own ids: the windows of the frame (the view among them) ask too.
             if (id < kFirstCommand || id > kLastCommand)
             {
                 event.Skip();
                 return;
             }
             // The recent entries keep the state UpdateRecentFiles gave them; asking the target
             // here could enable the disabled placeholder.
             if (id >= CMD_RecentFile && id < CMD_RecentFile + kRecentFileCommands)
                 return;
             event.Enable(m_target.IsCommandEnabled(id));
             if (event.IsCheckable())
                 event.Check(m_target.IsCommandChecked(id));
         });
    DragAcceptFiles(true);
    SetStatusMessage(wxString::FromUTF8(kReadyText));
    // Five times a second the mode and lock key panes are brought up to date.
    m_stateTimer.Start(200);
}

CMainFrame::~CMainFrame()
{
    m_stateTimer.Stop();
    // The dock manager hooks into the frame's event handling and has to let go before the frame
    // itself is destroyed.
    m_dock.UnInit();
}

// Turns the menu and accelerator tables into toolkit objects. The CMD_RecentFile entry adds no
// item: it marks the menu that UpdateRecentFiles fills, which is why that call comes after the
// loop.
void CMainFrame::l_BuildMenus()
{
    auto* bar = new wxMenuBar;
    std::size_t menuCount = 0;
    const SMenu* menus = GetMainMenus(menuCount);
    for (std::size_t m = 0; m < menuCount; ++m)
    {
        auto* menu = new wxMenu;
        for (std::size_t e = 0; e < menus[m].count; ++e)
        {
            const SMenuEntry& entry = menus[m].entries[e];
            if (entry.command == CMD_None)
                menu->AppendSeparator();
            else if (entry.command == CMD_RecentFile)
                m_fileMenu = menu;
            else
                menu->Append(ToWxId(entry.command), wxString::FromUTF8(entry.label), wxEmptyString,
                             entry.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        bar->Append(menu, wxString::FromUTF8(menus[m].title));
    }
    SetMenuBar(bar);
    UpdateRecentFiles();

    std::size_t keyCount = 0;
    const SAccelerator* keys = GetAccelerators(keyCount);
    std::vector<wxAcceleratorEntry> entries;
    for (std::size_t i = 0; i < keyCount; ++i)
    {
        // Modifiers are combined as bits: MOD_Ctrl with MOD_Shift becomes wxACCEL_CTRL |
        // wxACCEL_SHIFT.
        int flags = wxACCEL_NORMAL;
        if (keys[i].modifiers & MOD_Ctrl)
            flags |= wxACCEL_CTRL;
        if (keys[i].modifiers & MOD_Shift)
            flags |= wxACCEL_SHIFT;
        if (keys[i].modifiers & MOD_Alt)
            flags |= wxACCEL_ALT;
        const int code = keys[i].key == KEY_Char ? keys[i].character : l_KeyCode(keys[i].key);
        entries.emplace_back(flags, code, ToWxId(keys[i].command));
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

// Removes the old entries and inserts the current ones, so it can be called after every change of
// the list. Without a marked menu it does nothing.
void CMainFrame::UpdateRecentFiles()
{
    if (!m_fileMenu)
        return;
    // The entries stand where the menu table puts them: after the separator that follows Export.
    std::size_t exportIndex = 0;
    for (std::size_t i = 0; i < m_fileMenu->GetMenuItemCount(); ++i)
        if (FromWxId(m_fileMenu->FindItemByPosition(i)->GetId()) == CMD_Export)
            exportIndex = i;
    // The inner loop repeats until the id is no longer found, so nothing left from an earlier call
    // can stand beside the new entries. These items lie behind Export, so removing them does not
    // shift exportIndex.
    for (int id = CMD_RecentFile; id < CMD_RecentFile + kRecentFileCommands; ++id)
        while (m_fileMenu->FindItem(ToWxId(id)))
            m_fileMenu->Destroy(ToWxId(id));
    // With Export at index 7 the separator is at 8 and the first recent entry goes to 9.
    std::size_t position = exportIndex + 2;
    const std::vector<std::string>& entries = m_recent.GetEntries();
    if (entries.empty())
    {
        // A disabled placeholder holds the place while the list is empty. It uses the first recent
        // id, so the next call removes it like a real entry.
        m_fileMenu->Insert(position, ToWxId(CMD_RecentFile), "Recent File");
        m_fileMenu->Enable(ToWxId(CMD_RecentFile), false);
        return;
    }
    for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(kRecentFileCommands); ++i)
    {
        const wxString path = wxString::FromUTF8(entries[i].c_str());
        wxString name = wxFileName(path).GetFullName();
        // A single ampersand would be taken as a mnemonic mark. The second entry, for a file
        // "A&B.map", gets the label "&2 A&&B.map"; the full path becomes the item's help text.
        name.Replace("&", "&&", true);
        const wxString label = wxString::Format("&%d ", static_cast<int>(i + 1)) + name;
        m_fileMenu->Insert(position++, ToWxId(CMD_RecentFile + static_cast<int>(i)), label, path);
    }
}

// Creates both bars through one helper and docks them at the top. The pane names are the bars'
// titles, by which the constructor finds them again and a saved layout refers to them.
void CMainFrame::l_BuildToolBars()
{
    auto make = [this](const char* title, const SToolButton* buttons, std::size_t count, bool checkable)
    {
        auto* bar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER | wxAUI_TB_PLAIN_BACKGROUND);
        bar->SetToolBitmapSize(wxSize(16, 15));
        for (std::size_t i = 0; i < count; ++i)
        {
            if (buttons[i].command == CMD_None)
                bar->AddSeparator();
            else
                bar->AddTool(ToWxId(buttons[i].command), wxString::FromUTF8(buttons[i].tip),
                             MakeToolBitmap(buttons[i].command), wxString::FromUTF8(buttons[i].tip),
                             checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        // Realize computes the bar's layout from its tools and so has to follow the last AddTool.
        bar->Realize();
        bar->SetName(title);
        return bar;
    };
    std::size_t count = 0;
    const SToolButton* standard = GetStandardToolBar(count);
    m_standardBar = make(kStandardToolBarTitle, standard, count, false);
    const SToolButton* modes = GetEditModesToolBar(count);
    // These buttons are check items, so the update handler can show them pressed when
    // IsCommandChecked says so.
    m_editModesBar = make(kEditModesToolBarTitle, modes, count, true);
    // "Editmodi" docks in the row of "Standard", directly after it.
    m_dock.AddPane(m_standardBar, wxAuiPaneInfo()
                                      .Name(kStandardToolBarTitle)
                                      .Caption(kStandardToolBarTitle)
                                      .ToolbarPane()
                                      .Top()
                                      .Row(0)
                                      .Position(0)
                                      .CloseButton(false));
    m_dock.AddPane(m_editModesBar, wxAuiPaneInfo()
                                       .Name(kEditModesToolBarTitle)
                                       .Caption(kEditModesToolBarTitle)
                                       .ToolbarPane()
                                       .Top()
                                       .Row(0)
                                       .Position(1)
                                       .CloseButton(false));
}

void CMainFrame::l_BuildStatusBar()
{
    wxStatusBar* status = CreateStatusBar(kStatusPanes);
    // The -1 pane takes what the fixed ones leave: they need 200 + 100 + 3 * 48 = 444 pixels, so a
    // bar 1000 wide leaves about 556 for messages.
    const int widths[kStatusPanes] = {-1, 200, 100, 48, 48, 48};
    status->SetStatusWidths(kStatusPanes, widths);
    m_modeIcon = new wxStaticBitmap(status, wxID_ANY, MakeProgramBitmap(1));
    m_progress = new wxGauge(status, wxID_ANY, kProgressRange);
    m_progress->Hide();
    // The panes move whenever the bar's size changes: the mode picture and the progress bar follow.
    status->Bind(wxEVT_SIZE,
                 [this](wxSizeEvent& event)
                 {
                     event.Skip();
                     l_PlaceStatusChildren();
                 });
    l_PlaceStatusChildren();
}

// The picture and the progress bar are plain children of the status bar, which does not lay them
// out; they are set over their panes by hand.
void CMainFrame::l_PlaceStatusChildren()
{
    wxStatusBar* status = GetStatusBar();
    if (!status)
        return;
    wxRect mode;
    // The picture is 16 pixels high and is centred: in a pane 22 high it starts 3 below the pane's
    // top.
    if (status->GetFieldRect(kModePane, mode))
        m_modeIcon->Move(mode.x + 2, mode.y + (mode.height - 16) / 2);
    wxRect position;
    if (status->GetFieldRect(kPositionPane, position))
        m_progress->SetSize(position);
}

void CMainFrame::SetStatusMessage(const wxString& text) { SetStatusText(text, 0); }

// While the progress bar covers the pane the position is dropped, not stored; the pane is filled
// again by the next call after the bar is hidden.
void CMainFrame::ShowNodePosition(int x, int y)
{
    char text[32];
    FormatNodePosition(x, y, text, sizeof text);
    if (!m_progressShown)
        SetStatusText(text, kPositionPane);
}

void CMainFrame::ShowProgress(bool show)
{
    m_progressShown = show;
    l_PlaceStatusChildren();
    m_progress->Show(show);
    if (show)
        SetStatusText(wxEmptyString, kPositionPane);
}

void CMainFrame::SetProgressPos(int position)
{
    if (m_progressShown)
    {
        // Values outside the gauge's range are clamped: -3 becomes 0 and 25 becomes 20. Update
        // then paints at once, even if the caller is busy and does not return to the event loop.
        m_progress->SetValue(position < 0 ? 0 : position > kProgressRange ? kProgressRange : position);
        m_progress->Update();
    }
}

// Sends update events through the frame and its children; the handler bound in the constructor
// answers them from the target.
void CMainFrame::UpdateCommandStates() { UpdateWindowUI(wxUPDATE_UI_RECURSE); }

void CMainFrame::l_OnCommand(wxCommandEvent& event)
{
    const int id = FromWxId(event.GetId());
    if (id >= CMD_RecentFile && id < CMD_RecentFile + kRecentFileCommands)
    {
        const std::size_t index = static_cast<std::size_t>(id - CMD_RecentFile);
        // The disabled placeholder shares the first recent id, and the list may be shorter than
        // the id range, so the index is checked against the list.
        if (index < m_recent.GetEntries().size())
        {
            // A copy, so the path stays valid even if opening the document changes the list.
            const std::string path = m_recent.GetEntries()[index];
            m_target.OpenDocument(path);
        }
        return;
    }
    if (id == CMD_AppExit)
    {
        // Goes through l_OnClose, so the question about unsaved changes and the saving of the
        // placement apply here too.
        Close();
        return;
    }
    if (id == CMD_ViewStatusBar)
    {
        GetStatusBar()->Show(!GetStatusBar()->IsShown());
        // Showing or hiding the bar does not lay out the frame again; the size event makes the
        // content take or give up the space.
        SendSizeEvent();
        return;
    }
    // The state is asked again when the command runs, since the last update of the menus may be
    // out of date.
    if (!m_target.IsCommandEnabled(id))
        return;
    m_target.RunCommand(id);
}

void CMainFrame::l_OnDropFiles(wxDropFilesEvent& event)
{
    // Of several dropped files the first is opened and the others are ignored.
    if (event.GetNumberOfFiles() < 1)
        return;
    const wxString file = event.GetFiles()[0];
    m_target.OpenDocument(file.ToStdString(wxConvUTF8));
}

void CMainFrame::l_OnIdleTimer(wxTimerEvent&)
{
    const int mode = m_target.GetEditMode();
    SetStatusText(wxString(kModeTextIndent) + wxString::FromUTF8(GetEditModeStatusText(mode)), kModePane);
    SetStatusText(wxGetKeyState(WXK_CAPITAL) ? "CAPS" : "", 3);
    SetStatusText(wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "", 4);
    SetStatusText(wxGetKeyState(WXK_SCROLL) ? "SCRL" : "", 5);
}

// Remembers the rectangle only while the window is in its normal state, so that a maximised or
// minimised one can still be saved with the size it returns to.
void CMainFrame::l_TrackNormalRect()
{
    if (IsShown() && !IsMaximized() && !IsIconized() && !IsFullScreen())
        m_normalRect = GetRect();
}

void CMainFrame::ShowAsPlaced()
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    // The placement uses edges, not sizes: an area at (0, 40) of 1920 x 1040 becomes right 1920
    // and bottom 1080.
    const SPlacementRect desktop{area.x, area.y, area.x + area.width, area.y + area.height};
    const SWindowPlacement placement = LoadWindowPlacement(m_profile, desktop);
    m_normalRect =
        wxRect(placement.normal.left, placement.normal.top, placement.normal.Width(), placement.normal.Height());
    // The normal rectangle is applied before maximising or minimising, so the window has a size to
    // return to.
    SetSize(m_normalRect);
    Show();
    if (placement.showCommand == kShowMaximised)
        Maximize();
    else if (placement.showCommand == kShowMinimisedInactive)
    {
        // Maximising first makes the minimised window return to the maximised state when it is
        // restored.
        if (placement.flags & kPlacementRestoreToMaximised)
            Maximize();
        Iconize();
    }
}

void CMainFrame::SavePlacement()
{
    SWindowPlacement placement;
    if (IsIconized())
    {
        placement.showCommand = kShowMinimised;
        placement.flags = m_wasMaximisedBeforeMinimise ? kPlacementRestoreToMaximised : 0;
    }
    else if (IsMaximized())
        placement.showCommand = kShowMaximised;
    else
        placement.showCommand = kShowNormal;
    // The tracked rectangle is empty if the window never stood in its normal state; the current
    // one serves then.
    const wxRect r = m_normalRect.IsEmpty() ? GetRect() : m_normalRect;
    placement.normal = {r.x, r.y, r.x + r.width, r.y + r.height};
    SaveWindowPlacement(m_profile, placement);
    m_profile.WriteProfileString(kToolBarStateSection, kLayoutKey, m_dock.SavePerspective().ToStdString(wxConvUTF8));
}

void CMainFrame::l_OnClose(wxCloseEvent& event)
{
    // Declining in SaveModified keeps the window open. A close that cannot be vetoed skips the
    // question and goes on to save the placement.
    if (event.CanVeto() && !m_target.SaveModified())
    {
        event.Veto();
        return;
    }
    // Has to come before Destroy, because it reads the state of the living window and the dock
    // panes.
    SavePlacement();
    Destroy();
}

} // namespace NJ7Ui
