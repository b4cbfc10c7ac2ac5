/*
 * Ties one running editor together: the edit tool, the document, the main frame and the tool
 * dialogs reach each other through this session. Start builds them in order of dependence and End
 * takes them down again. Commands from the frame go through RunCommand to the document, the tool
 * or the dialog set, while the tool and the document call back here for the drawing surface,
 * questions, messages and refreshes. Callbacks may come while some parts do not exist yet, hence
 * the many null checks. Three flags shared by OpenDocument, ShowError and AskSaveChanges tell why
 * an open failed.
 */
#include "ui/app/EditorSession.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "editor/strings/EditorStrings.h"
#include "editor/wrapper/GameWrapper.h"
#include "ui/app/FileConfigProfile.h"
#include "ui/app/SingleInstance.h"
#include "ui/dialogs/ToolDialogs.h"
#include "ui/frame/Icons.h"
#include "ui/frame/LoadDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace NJ7Ui
{

using namespace NJ7Editor;

namespace
{

// A fatal report with the window up shows its text before the program ends.
void l_ReportToUser(Grundbau::TReportKind kind, const char* text, void*)
{
    // Warnings stay on standard error, as without a window.
    if (kind != Grundbau::TReportKind::Fatal)
    {
        std::fprintf(stderr, "\n\nGrundbau: WARNING:\n\n%s\n", text);
        return;
    }
    // Without an application object no message box can be shown.
    if (!wxTheApp)
        return;
    wxMessageBox(wxString(text, wxConvISO8859_1), wxString::FromUTF8(kProgramTitle), wxOK | wxICON_ERROR);
}

// Texts of the program are Windows-1252; the toolkit's are UTF-8.
wxString l_Text(const std::string& text) { return wxString(text.c_str(), wxCSConv(wxFONTENCODING_CP1252)); }

// A program path as the desktop names it (with its own separators), for the status bar.
wxString l_ShownPath(const std::string& path)
{
    // Falls back to the program path when no native path comes back, so the status bar does not
    // stay blank.
    const std::string native = Grundbau::GB_File_NativePath(path.c_str(), true);
    return l_Text(native.empty() ? path : native);
}

// Where the Open and Save dialogs start: the folder of the designer's maps.
wxString l_MapsFolder()
{
    const std::string native = Grundbau::GB_File_NativePath("UserMaps");
    std::error_code error;
    // The native path may be relative, so it is resolved against the current folder, which is the
    // game root after the application's start. An empty path or a failed lookup gives an empty
    // string, and the file dialog then picks its own start folder.
    const std::filesystem::path folder =
        native.empty() ? std::filesystem::path() : std::filesystem::absolute(native, error);
    return folder.empty() || error ? wxString() : wxString::FromUTF8(folder.string());
}

// The loading window as the edit tool's progress steps reach it.
class CLoadProgress : public ILoadProgress
{
public:
    // The dialog is borrowed, and only HasProgressBar accepts a null one; the other calls need a
    // real dialog. The step count is a reference to the session's counter, so it outlives this
    // object.
    CLoadProgress(CLoadDialog* dialog, int& steps) : m_dialog(dialog), m_steps(steps) {}
    bool HasProgressBar() const override { return m_dialog != nullptr; }
    int StepIt() override
    {
        ++m_steps;
        return m_dialog->StepBar();
    }
    int GetRangeUpper() const override { return m_dialog->GetRangeUpper(); }
    void SetCaption(const char* text) override { m_dialog->ShowCaption(l_Text(text)); }

private:
    CLoadDialog* m_dialog;
    int& m_steps;
};

} // namespace

CEditorSession::CEditorSession()
{
    // What the tool dialogs check when they are made: raise ground, lay roads, build finished houses.
    m_controls.SetChecked(TC_AltitudeHigher, true);
    m_controls.SetChecked(TC_Roads, true);
}

// End also has to cope with a session that was handed off or failed halfway, so it tests the
// members that may be missing.
CEditorSession::~CEditorSession() { End(); }

// Brings the editor up in three stages: the check for a running editor, the slow load behind the
// loading window, then the document, frame and dialogs. HandedOff and Failed leave the session
// unusable; the caller destroys it, and End clears whatever was made.
CEditorSession::TStart CEditorSession::Start(const std::string& instanceName, const std::string& file)
{
    m_instance = std::make_unique<CSingleInstance>(instanceName);
    // Asked before anything else is made, so a second start ends without reading the profile or
    // loading the game data.
    if (m_instance->HandToRunningEditor(file))
        return TStart::HandedOff;

    m_profile = std::make_unique<CFileConfigProfile>(CFileConfigProfile::DefaultPath());
    m_recent.ReadList(*m_profile);
    Grundbau::GB_SetReportListener(&l_ReportToUser, nullptr);
    // Made only if none exists yet; m_system stays empty otherwise, and End then leaves the
    // existing manager alone.
    if (!Grundbau::CSystemManager::Get())
        m_system = std::make_unique<Grundbau::CSystemManager>();

    auto* loading = new CLoadDialog;
    loading->Show();
    loading->Update();
    // The load below blocks the event loop, so the waiting display events are handled now to let
    // the loading window paint itself.
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);
    {
        CLoadProgress progress(loading, m_loadSteps);
        m_tool = std::make_unique<CJ7EditTool>();
        // From here on the tool can call the session back, although m_frame is not made until the
        // load is over. GetSurface, SetScrollBars and UpdateCommandStates therefore check for a
        // null frame.
        m_tool->SetView(this);
        SWrapperStart start;
        char folder[4096];
        // If the folder cannot be read, startFolder keeps its default.
        if (getcwd(folder, sizeof folder))
            start.startFolder = folder;
        m_tool->LoadEditorData(&progress, start);
        // The progress object lives in this block, so the tool has to let go of it before the
        // block ends.
        m_tool->ClearLoadProgress();
    }
    // The document works on the tool's wrapper by reference: it is made after the tool, and End
    // destroys it first.
    m_document = std::make_unique<CEditorDocument>(*m_tool->GetWrapper(), *this);
    m_commandStates.Attach(m_document.get(), m_tool.get());
    // The view's edits go to the tool. The two callbacks let it ask for a map and report a
    // finished action without knowing the session.
    m_viewEditing = std::make_unique<CMapViewEditing>(
        *m_tool, [this]() { return HasMap(); }, [this]() { l_AfterViewAction(); });

    m_frame = new CMainFrame(*m_profile, m_recent, *this, *m_viewEditing);
    // The bitmap passed in is ignored: the tool has this session as its view and can get the
    // frame's bitmap from GetSurface.
    m_frame->GetView()->SetRender(
        [this](Grundbau::CBitmap&)
        {
            m_tool->RenderMap();
            return true;
        });
    m_frame->GetView()->SetRedrawnHandler(
        [this]()
        {
            if (HasMap())
                m_dialogWindows.ForEach([](CToolDialog& dialog) { dialog.OnViewRedrawn(); });
        });
    // The dialogs get pointers to members of this session, so the context is valid only as long as
    // the session lives.
    const SToolDialogContext context{this, &m_dialogSet, &m_controls};
    if (!m_dialogWindows.Create(m_frame, context))
    {
        Grundbau::GB_Warning("The tool dialogs cannot be made.");
        return TStart::Failed;
    }
    m_frame->ShowAsPlaced();
    m_frame->Raise();
    loading->WatchForMainWindow(m_frame);
    m_tool->SetStartupFinished(true);
    UpdateViews();
    // A file that cannot be opened does not fail the start; the editor then runs on without it.
    if (!file.empty())
        OpenDocument(file);
    // Serving begins last, so a file handed over by another start finds the frame and document
    // ready and comes after this start's own file.
    m_instance->Serve([this](const std::string& handed) { l_Activate(handed); });
    return TStart::Running;
}

// Takes the parts down against their dependences: whatever points to the document or the tool is
// detached before its target is destroyed. The profile is written first, and not at all after a
// hand-off, because Start had not made it yet.
void CEditorSession::End()
{
    Grundbau::GB_SetReportListener(nullptr, nullptr);
    if (m_profile)
    {
        m_recent.WriteList(*m_profile);
        m_profile->Flush();
    }
    // The command states keep pointers to the document and the tool, so they are cleared before
    // both go.
    m_commandStates.Attach(nullptr, nullptr);
    m_document.reset();
    if (m_viewEditing)
        m_viewEditing->ReleaseTool();
    // The map view is destroyed while this session is still the tool's view; only then is the link
    // cut.
    if (m_tool)
    {
        m_tool->DestroyMapView();
        m_tool->SetView(nullptr);
    }
    m_tool.reset();
    m_system.reset();
    m_instance.reset();
    // The frame is not destroyed here; the session just forgets its pointer, which makes later
    // callbacks do nothing.
    m_frame = nullptr;
}

// Answers another start of the editor: the window is restored and raised, and a file, if one was
// handed over, is opened. An empty name only brings the window forward.
void CEditorSession::l_Activate(const std::string& file)
{
    if (!m_frame)
        return;
    if (m_frame->IsIconized())
        m_frame->Iconize(false);
    m_frame->Raise();
    if (!file.empty())
        OpenDocument(file);
}

void CEditorSession::l_ShowAbout()
{
    // The dialog lives on the stack and deletes its child controls itself, so the objects made
    // with new below need no delete.
    wxDialog about(m_frame, wxID_ANY, wxString::FromUTF8(kAboutTitle));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(&about, wxID_ANY, MakeProgramBitmap(2)), 0, wxALL, 12);
    row->Add(new wxStaticText(&about, wxID_ANY, wxString::FromUTF8(kAboutText)), 1, wxALL | wxALIGN_CENTER_VERTICAL,
             12);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(row, 0, wxEXPAND);
    all->Add(new wxButton(&about, wxID_OK, "OK"), 0, wxALL | wxALIGN_RIGHT, 10);
    about.SetSizerAndFit(all);
    about.CentreOnParent();
    about.ShowModal();
}

// Brings the frame in line after a new, opened or saved map. A path enters the recent list only
// when the caller asks for it and the document has a name; the title falls back to the program's
// own.
void CEditorSession::l_AfterDocumentChange(bool remember)
{
    if (remember && !m_document->IsUntitled())
    {
        m_recent.Add(m_document->GetPath());
        m_frame->UpdateRecentFiles();
    }
    m_frame->SetTitle(l_Text(m_document->GetTitle().empty() ? kProgramTitle : m_document->GetTitle()));
}

void CEditorSession::l_OpenWithDialog()
{
    wxFileDialog dialog(m_frame, "Open", l_MapsFolder(), wxEmptyString, "Editor Maps (*.j7e)|*.j7e",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        OpenDocument(dialog.GetPath().ToStdString(wxConvUTF8));
}

void CEditorSession::l_SaveAsWithDialog()
{
    std::string path;
    // A cancelled dialog stops before SaveAs, and a failed save leaves title, recent list and
    // status bar as they were.
    if (AskSavePath(path) && m_document->SaveAs(path))
    {
        l_AfterDocumentChange(true);
        m_frame->SetStatusMessage("Saved: " + l_ShownPath(path));
    }
}

// Carries out a command from the menu, the keys or a test. The state is checked again here because
// a caller may send a command that is disabled, such as a dialog command without a map. Commands
// without a case of their own go to the dialog set.
void CEditorSession::RunCommand(int command)
{
    if (!IsCommandEnabled(command))
        return;
    switch (command)
    {
    case CMD_AppAbout:
        l_ShowAbout();
        return;
    case CMD_FileNew:
        if (m_document->NewDocument())
            l_AfterDocumentChange(false);
        return;
    case CMD_FileOpen:
        l_OpenWithDialog();
        return;
    case CMD_FileSave:
        if (m_document->Save())
        {
            l_AfterDocumentChange(true);
            m_frame->SetStatusMessage("Saved: " + l_ShownPath(m_document->GetPath()));
        }
        return;
    case CMD_FileSaveAs:
        l_SaveAsWithDialog();
        return;
    case CMD_Export:
    {
        auto& view = m_frame->GetView()->GetController();
        // The view draws nothing while the export runs; drawing must be switched on again before
        // returning.
        view.SetDrawingEnabled(false);
        m_document->BeginExport();
        view.SetDrawingEnabled(true);
        return;
    }
    case CMD_EditUndo:
        m_document->Undo();
        // Undo changes the map data, so the view is rendered at once to show the result.
        m_frame->GetView()->RenderNow();
        return;
    case CMD_UndoActive:
        m_document->ToggleUndoActive();
        return;
    case CMD_Mapshot100:
    case CMD_Mapshot25:
    {
        // An empty path means no picture was written, and the status bar keeps its text.
        const std::string path = m_document->SaveMapshot(command == CMD_Mapshot100 ? 100 : 25);
        if (!path.empty())
            m_frame->SetStatusMessage(l_ShownPath(path));
        return;
    }
    case CMD_BrushUp:
    case CMD_BrushDown:
        m_tool->ChangeBrushSize(command == CMD_BrushUp ? +1 : -1);
        return;
    case CMD_DensityUp:
    case CMD_DensityDown:
        m_tool->ChangeDensity(command == CMD_DensityUp ? +1 : -1);
        return;
    case CMD_ValencyUp:
    case CMD_ValencyDown:
        m_tool->ChangeActiveEditValency(command == CMD_ValencyUp ? +1 : -1);
        return;
    default:
        m_dialogSet.RunCommand(command);
        return;
    }
}

bool CEditorSession::IsCommandEnabled(int command) const { return m_commandStates.IsEnabled(command); }

bool CEditorSession::IsCommandChecked(int command) const
{
    // The status bar's own visibility is the state here, so the check mark cannot drift from the
    // window.
    if (command == CMD_ViewStatusBar)
        return m_frame && m_frame->GetStatusBar() && m_frame->GetStatusBar()->IsShown();
    return m_commandStates.IsChecked(command);
}

int CEditorSession::GetEditMode() const { return m_commandStates.GetEditMode(); }

// Opens a map and, on failure, decides whether the path leaves the recent list. m_opening limits
// ShowError and AskSaveChanges to noting what happens during this call. Cancelling the question
// sets neither flag, so the path stays. If the user saves first and the map is still modified, the
// save failed and the path stays too. If the save worked and an error was then shown, the path is
// removed.
bool CEditorSession::OpenDocument(const std::string& path)
{
    if (!m_document)
        return false;
    // The document says why a file cannot be opened; a save question cancelled says nothing, and
    // a save before the open that failed (the map stays modified) kept the file from being tried.
    m_openFailed = m_savedFirst = false;
    m_opening = true;
    const bool opened = m_document->OpenDocument(path);
    m_opening = false;
    if (!opened)
    {
        // The open map stays as it was; only a file that cannot be opened leaves the list.
        if (m_openFailed && !(m_savedFirst && m_document->IsModified()))
        {
            m_recent.Remove(path);
            m_frame->UpdateRecentFiles();
        }
        return false;
    }
    l_AfterDocumentChange(true);
    return true;
}

// Without a document there is nothing to lose, so the answer is true and the caller may go on.
bool CEditorSession::SaveModified() { return !m_document || m_document->SaveModified(); }

NJ7Editor::IProfile* CEditorSession::GetProfile() const { return m_profile.get(); }

bool CEditorSession::HasMap() const { return m_commandStates.HasMap(); }

// Called by the view editing after an action on the map: the dialogs take up the new state, then
// the document is marked as modified.
void CEditorSession::l_AfterViewAction()
{
    m_dialogWindows.ForEach([](CToolDialog& dialog) { dialog.OnAfterAction(); });
    m_document->SetModified(true);
}

bool CEditorSession::IsRightButtonHeld() const
{
    return m_frame && m_frame->GetView() && m_frame->GetView()->GetController().IsRightHeld();
}

bool CEditorSession::IsControlChecked(int id) const { return m_controls.IsChecked(id); }

bool CEditorSession::IsControlEnabled(int id) const { return m_controls.IsEnabled(id); }

// The message box runs its own event loop in the middle of a view action, so the view controller
// is told before it opens and again after it closes.
void CEditorSession::ShowWarning(const char* text)
{
    CViewController* view = m_frame ? &m_frame->GetView()->GetController() : nullptr;
    if (view)
        view->BeginLimitWarning();
    wxMessageBox(l_Text(text), wxString::FromUTF8(kProgramTitle), wxOK | wxICON_WARNING, m_frame);
    if (view)
        view->OnLimitWarning();
}

void CEditorSession::UpdateCommandStates()
{
    if (m_frame)
        m_frame->UpdateCommandStates();
}

Grundbau::CBitmap* CEditorSession::GetSurface() { return m_frame ? m_frame->GetView()->GetSurfaceBitmap() : nullptr; }

void CEditorSession::SetScrollBars(int x, int y)
{
    if (m_frame)
        m_frame->GetView()->GetController().ShowViewPlace(x, y);
}

CMapMetaDescription* CEditorSession::GetDescription() { return m_document ? &m_document->Description() : nullptr; }

// A width above 0 makes RunCreateNewMapDialog answer with this size without showing a window. It
// holds for later maps too, until a width of 0 or less is set.
void CEditorSession::SetScriptedNewMapSize(int width, int height)
{
    m_scriptedWidth = width;
    m_scriptedHeight = height;
}

// The result is 1 for a scripted size, -1 when the dialog does not exist, and otherwise the
// dialog's own answer. Width and height are left untouched in the -1 case.
int CEditorSession::RunCreateNewMapDialog(int& width, int& height, bool& templateChosen)
{
    templateChosen = false;
    if (m_scriptedWidth > 0)
    {
        width = m_scriptedWidth;
        height = m_scriptedHeight;
        return 1;
    }
    CToolDialog* dialog = m_dialogWindows.Get(TD_CreateNewMap);
    return dialog ? NJ7Ui::RunCreateNewMapDialog(dialog, width, height, templateChosen) : -1;
}

void CEditorSession::ShowMessage(int stringId)
{
    wxMessageBox(l_Text(GetEditorString(stringId)), wxString::FromUTF8(kProgramTitle), wxOK | wxICON_WARNING, m_frame);
}

void CEditorSession::ShowError(const std::string& text)
{
    // Noted before the box is shown; OpenDocument reads it to tell a real failure from a cancelled
    // question.
    if (m_opening)
        m_openFailed = true;
    wxMessageBox(l_Text(text), wxString::FromUTF8(kProgramTitle), wxOK | wxICON_ERROR, m_frame);
}

void CEditorSession::ShowTextsForExport()
{
    if (CToolDialog* dialog = m_dialogWindows.Get(TD_Texts))
        NJ7Ui::ShowTextsForExport(dialog);
}

void CEditorSession::RunTemplateGeneration()
{
    if (CToolDialog* dialog = m_dialogWindows.Get(TD_CreateNewMap))
        NJ7Ui::RunTemplateGeneration(dialog);
}

void CEditorSession::PushDescriptionToDialogs(const CMapMetaDescription& description)
{
    m_dialogWindows.ForEach([&](CToolDialog& dialog) { dialog.TakeDescription(description); });
}

void CEditorSession::ShowPlayerCharacteristicsForNewMap()
{
    if (CToolDialog* dialog = m_dialogWindows.Get(TD_PlayerCharacteristics))
        NJ7Ui::ShowPlayerCharacteristicsForNewMap(dialog);
}

void CEditorSession::HideToolDialogs() { m_dialogSet.HideToolDialogs(); }

void CEditorSession::RefreshBrushDialog()
{
    if (CToolDialog* dialog = m_dialogWindows.Get(TD_Brush))
        dialog->RefreshFromData();
}

void CEditorSession::RefreshAltitudeDialog()
{
    if (CToolDialog* dialog = m_dialogWindows.Get(TD_Altitude))
        dialog->RefreshFromData();
}

// Closing the box counts as cancel, like every answer but yes and no. A yes given during an open
// is remembered, so that OpenDocument can recognise a failed save.
IEditorDocumentHost::TSaveAnswer CEditorSession::AskSaveChanges(const std::string& title)
{
    const int answer = wxMessageBox(wxString::Format("Save changes to %s?", l_Text(title)),
                                    wxString::FromUTF8(kProgramTitle), wxYES_NO | wxCANCEL | wxICON_QUESTION, m_frame);
    m_savedFirst = m_opening && answer == wxYES;
    return answer == wxYES ? SA_Save : answer == wxNO ? SA_Discard : SA_Cancel;
}

// Gives the path to save to, or false when the user cancels, with path left as it was. A scripted
// path is returned as it stands, without a window or an added ending.
bool CEditorSession::AskSavePath(std::string& path)
{
    if (!m_scriptedSavePath.empty())
    {
        path = m_scriptedSavePath;
        return true;
    }
    wxFileDialog dialog(m_frame, "Save as", l_MapsFolder(), "Map.j7e", "Editor Maps (*.j7e)|*.j7e",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxString chosen = dialog.GetPath();
    // The ending is compared without regard to case: "Valley" becomes "Valley.j7e", while
    // "Valley.J7E" stays as typed.
    if (!chosen.Lower().EndsWith(".j7e"))
        chosen += ".j7e";
    path = chosen.ToStdString(wxConvUTF8);
    return true;
}

void CEditorSession::SetWaitCursor(bool on)
{
    // wxWidgets counts nested busy cursors, so each switch on needs its own switch off. The
    // wxIsBusy test makes a surplus switch off harmless.
    if (on)
        wxBeginBusyCursor();
    else if (wxIsBusy())
        wxEndBusyCursor();
}

// Refreshes everything that shows the document: first the view, then the dialogs, the title and
// the command states. Calls before the frame exists do nothing, which is why Start calls it once
// after the dialogs are made.
void CEditorSession::UpdateViews()
{
    if (!m_frame)
        return;
    m_frame->GetView()->OnDocumentChanged();
    m_dialogWindows.ForEach([](CToolDialog& dialog) { dialog.OnDocumentChanged(); });
    m_frame->SetTitle(l_Text(m_document && !m_document->GetTitle().empty() ? m_document->GetTitle() : kProgramTitle));
    UpdateCommandStates();
}

} // namespace NJ7Ui
