#include "ui/app/EditorSession.h"

#include "base/core/Error.h"
#include "ui/app/FileConfigProfile.h"
#include "ui/app/SingleInstance.h"
#include "ui/frame/Icons.h"
#include "ui/frame/LoadDialog.h"
#include "ui/frame/MainFrame.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

namespace NJ7Ui
{

using namespace NJ7Editor;

namespace
{

// A fatal report with the window up shows its text before the program ends.
void l_ReportToUser(Grundbau::TReportKind kind, const char* text, void*)
{
    if (kind != Grundbau::TReportKind::Fatal || !wxTheApp)
        return;
    wxMessageBox(wxString(text, wxConvISO8859_1), wxString::FromUTF8(kProgramTitle), wxOK | wxICON_ERROR);
}

void l_StepLoadDialog(void* user) { static_cast<CLoadDialog*>(user)->StepProgress(); }

} // namespace

CEditorSession::CEditorSession() = default;

CEditorSession::~CEditorSession() { End(); }

CEditorSession::TStart CEditorSession::Start(const std::string& instanceName, const std::string& file)
{
    m_instance = std::make_unique<CSingleInstance>(instanceName);
    if (m_instance->HandToRunningEditor(file))
        return TStart::HandedOff;

    m_profile = std::make_unique<CFileConfigProfile>(CFileConfigProfile::DefaultPath());
    m_recent.ReadList(*m_profile);
    Grundbau::GB_SetReportListener(&l_ReportToUser, nullptr);

    auto* loading = new CLoadDialog;
    loading->Show();
    loading->Update();
    Grundbau::GB_SetLoadingProgressCallback(&l_StepLoadDialog, loading);
    // The game world loads here, stepping the dialog once for each manager it builds.
    Grundbau::GB_SetLoadingProgressCallback(nullptr, nullptr);

    m_frame = new CMainFrame(*m_profile, m_recent, *this, *this);
    m_frame->ShowAsPlaced();
    m_frame->Raise();
    loading->WatchForMainWindow(m_frame);
    if (!file.empty())
        OpenDocument(file);
    m_instance->Serve([this](const std::string& handed) { l_Activate(handed); });
    return TStart::Running;
}

void CEditorSession::End()
{
    Grundbau::GB_SetReportListener(nullptr, nullptr);
    if (m_profile)
    {
        m_recent.WriteList(*m_profile);
        m_profile->Flush();
    }
    m_instance.reset();
    m_frame = nullptr;
}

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

void CEditorSession::RunCommand(int command)
{
    if (command == CMD_AppAbout)
        l_ShowAbout();
}

bool CEditorSession::IsCommandEnabled(int command) const
{
    return command == CMD_AppAbout || command == CMD_AppExit || command == CMD_ViewStatusBar;
}

bool CEditorSession::IsCommandChecked(int command) const
{
    return command == CMD_ViewStatusBar && m_frame && m_frame->GetStatusBar() && m_frame->GetStatusBar()->IsShown();
}

int CEditorSession::GetEditMode() const { return -1; }

bool CEditorSession::OpenDocument(const std::string& path)
{
    wxMessageBox(wxString::Format("The map \"%s\" cannot be opened.", wxString::FromUTF8(path.c_str())),
                 wxString::FromUTF8(kProgramTitle), wxOK | wxICON_WARNING, m_frame);
    return false;
}

bool CEditorSession::SaveModified() { return true; }

bool CEditorSession::HasMap() const { return false; }
void CEditorSession::LeftAction(int, int) {}
void CEditorSession::RightAction(int, int) {}
void CEditorSession::AfterAction() {}
void CEditorSession::ScrollViewBy(int, int) {}
void CEditorSession::SetViewScroll(int, int) {}
void CEditorSession::GetViewScroll(int& x, int& y) const { x = y = 0; }
void CEditorSession::GetMapPixelSize(int& width, int& height) const { width = height = 0; }
void CEditorSession::ChangeBrushSize(int) {}
bool CEditorSession::UpdateCursor(int, int, int&, int&) { return false; }
void CEditorSession::RenderMap() {}

} // namespace NJ7Ui
