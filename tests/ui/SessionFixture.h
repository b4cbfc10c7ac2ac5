// A whole editor on a copy of the demo root of this process alone, with its settings in a folder
// of its own: the window tests start it, drive it as a person would and end it.
#pragma once

#include "UiSupport.h"

#include "editor/document/EditorDocument.h"
#include "ui/app/EditorSession.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace UiTest
{

struct SessionFixture : ::testing::Test
{
    std::filesystem::path root;
    std::filesystem::path previousFolder;
    NJ7Ui::CEditorSession* session = nullptr;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / ("editor-ui-" + std::to_string(getpid()));
        fs::remove_all(root);
        CopyTree(DEMO_ROOT_DIR, root.string());
        previousFolder = fs::current_path();
        fs::current_path(root);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        session = new NJ7Ui::CEditorSession;
    }
    void TearDown() override
    {
        if (session)
        {
            if (session->GetDocument())
                session->GetDocument()->SetModified(false);
            if (session->GetFrame())
                session->GetFrame()->Destroy();
            Pump(100);
            delete session;
        }
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(root);
    }
    // Starts the editor with its main window at 1200 x 860 and waits for the loading window to go.
    void StartEditor()
    {
        ASSERT_EQ(session->Start("editor-ui-" + std::to_string(getpid()), ""), NJ7Ui::CEditorSession::TStart::Running);
        session->GetFrame()->SetSize(wxRect(0, 0, 1200, 860));
        Pump(1500); // the loading window closes itself after a second
    }
    // A new map of the given size through File New (the size chooser answered by the script).
    void NewMap(int width, int height)
    {
        session->SetScriptedNewMapSize(width, height);
        session->RunCommand(NJ7Editor::CMD_FileNew);
        Pump(300);
        ASSERT_TRUE(session->HasMap());
    }
    // The demo root's document of the larger demo map: every field of its description is set.
    void OpenDemoDocument()
    {
        ASSERT_TRUE(session->OpenDocument((root / "UserMaps" / "Demo02.j7e").string()));
        Pump(300);
        ASSERT_TRUE(session->HasMap());
    }
    NJ7Ui::CMapViewWindow& View() { return *session->GetFrame()->GetView(); }
    wxPoint OnView(int x, int y) { return View().ClientToScreen(wxPoint(x, y)); }
    void Shot(const char* name) { EXPECT_TRUE(SaveScreenshot(name)); }
};

} // namespace UiTest
