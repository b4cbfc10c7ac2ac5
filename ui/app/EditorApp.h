// The editor program: one editor a user, the profile, the loading window while the game data load,
// the main window, and the end in the reverse order.
#pragma once

#include <wx/app.h>

#include <memory>
#include <string>

namespace NJ7Ui
{

class CEditorSession;

class CEditorApp : public wxApp
{
public:
    CEditorApp();
    ~CEditorApp() override;
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
    std::unique_ptr<CEditorSession> m_session;
    std::string m_file;
    std::string m_root;
    std::string m_instanceName = "map-editor";
    // Another editor took the file: this start ends at once, successfully.
    bool m_handedOff = false;
};

} // namespace NJ7Ui
