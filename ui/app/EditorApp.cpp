/*
 * Runs the editor as a wxWidgets program, from the command line to the exit code. wxApp::OnInit
 * parses the arguments through OnInitCmdLine and OnCmdLineParsed; then OnInit enters the game
 * root, installs the display and starts the session. The session's answer decides whether OnRun
 * enters the event loop, returns 0 at once, or the start fails. OnExit releases the session before
 * the display.
 */
#include "ui/app/EditorApp.h"

#include "platform/WinGDisplay.h"
#include "ui/app/EditorSession.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <unistd.h>

namespace NJ7Ui
{

CEditorApp::CEditorApp()
{
    // The view's scroll bars stand beside it, not over the map (the toolkit reads this when it
    // starts, after the application object is made).
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
}
CEditorApp::~CEditorApp() = default;

void CEditorApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    parser.AddOption("r", "root", "the game root to start in (default: the current folder)");
    parser.AddOption("", "instance", "the name that tells running editors apart");
    parser.AddParam("map", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool CEditorApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    wxString value;
    if (parser.Found("root", &value))
        m_root = value.ToStdString(wxConvUTF8);
    if (parser.Found("instance", &value))
        m_instanceName = value.ToStdString(wxConvUTF8);
    if (parser.GetParamCount() > 0)
    {
        wxFileName file(parser.GetParam(0));
        // Made absolute before OnInit changes to the game root; a relative name would otherwise be
        // looked up there and not in the folder the user started from.
        file.MakeAbsolute();
        m_file = file.GetFullPath().ToStdString(wxConvUTF8);
    }
    return true;
}

bool CEditorApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    wxInitAllImageHandlers();
    SetAppName("Editor");
    SetVendorName("Brenholt");
    // The game root is the program's start folder.
    if (!m_root.empty() && chdir(m_root.c_str()) != 0)
    {
        wxLogError("The game root %s cannot be opened.", wxString::FromUTF8(m_root.c_str()));
        return false;
    }
    NPlatform::InstallWinGDisplay();
    m_session = std::make_unique<CEditorSession>();
    switch (m_session->Start(m_instanceName, m_file))
    {
    case CEditorSession::TStart::Running:
        return true;
    case CEditorSession::TStart::HandedOff:
        m_session.reset();
        // Returning true lets wxWidgets go on to OnRun, which then gives 0; false would count as a
        // failed start.
        m_handedOff = true;
        return true;
    case CEditorSession::TStart::Failed:
        break;
    }
    // wxWidgets does not call OnExit after a false OnInit, so the session ends here.
    m_session.reset();
    return false;
}

int CEditorApp::OnRun() { return m_handedOff ? 0 : wxApp::OnRun(); }

int CEditorApp::OnExit()
{
    m_session.reset();
    NPlatform::RemoveWinGDisplay();
    return wxApp::OnExit();
}

} // namespace NJ7Ui
