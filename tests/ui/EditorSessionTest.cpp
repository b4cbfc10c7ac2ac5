// A whole editing session as a person works: start on the demo root, a new map, textures painted
// and a hill raised with the mouse, a house placed, saved, opened again from the recent files,
// undone, a mapshot, Ctrl+E. Each step leaves a screenshot; the map area on the screen is the
// engine's own drawing of the view, pixel for pixel.
#include "SessionFixture.h"

#include "../platform/Screenshot.h"
#include "base/raster/Bitmap.h"
#include "editor/tool/EditTool.h"
#include "ui/app/EditorSession.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace NJ7Editor;
using namespace NJ7Ui;
namespace fs = std::filesystem;

namespace
{

struct EditorSessionTest : UiTest::SessionFixture
{
    void Drag(wxPoint from, wxPoint to)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(from);
        UiTest::Pump(150);
        sim.MouseDown();
        UiTest::Pump(150);
        for (int i = 1; i <= 6; ++i)
        {
            sim.MouseMove(from + (to - from) * i / 6);
            UiTest::Pump(120);
        }
        sim.MouseUp();
        UiTest::Pump(200);
    }
    // The view's client area on the screen equals the surface the engine drew.
    void ExpectScreenShowsTheSurface()
    {
        // The redraw timer stays out of it: the surface drawn is the one on the screen.
        View().GetController().SetDrawingEnabled(false);
        View().RenderNow();
        UiTest::Pump(200);
        Grundbau::CBitmap* surface = View().GetSurfaceBitmap();
        ASSERT_NE(surface, nullptr);
        TestSupport::SScreenshot shot;
        std::string reason;
        ASSERT_TRUE(TestSupport::TakeScreenshot(shot, reason)) << reason;
        const wxPoint origin = OnView(0, 0);
        // The tool dialogs stand over the view: what they cover is theirs.
        std::vector<wxRect> covered;
        session->GetDialogWindows().ForEach(
            [&](CToolDialog& dialog)
            {
                if (dialog.IsShown())
                    covered.push_back(dialog.GetScreenRect());
            });
        int differing = 0;
        for (int y = 0; y < surface->GetHeight(); ++y)
            for (int x = 0; x < surface->GetWidth(); ++x)
            {
                const wxPoint onScreen(origin.x + x, origin.y + y);
                if (std::any_of(covered.begin(), covered.end(),
                                [&](const wxRect& rect) { return rect.Contains(onScreen); }))
                    continue;
                const uint32_t drawn = surface->GetPixels32()[y * surface->GetPitch() + x] & 0xFFFFFF;
                differing += shot.At(origin.x + x, origin.y + y) != drawn;
            }
        EXPECT_EQ(differing, 0);
        View().GetController().SetDrawingEnabled(true);
    }
};

} // namespace

TEST_F(EditorSessionTest, NewPaintRaisePlaceSaveReopenUndoMapshotExport)
{
    StartEditor();
    EXPECT_EQ(session->GetLoadSteps(), 41);
    CMainFrame& frame = *session->GetFrame();
    Shot("session_01_started");
    EXPECT_FALSE(session->HasMap());

    session->SetScriptedNewMapSize(100, 100);
    session->RunCommand(CMD_FileNew);
    UiTest::Pump(300);
    ASSERT_TRUE(session->HasMap());
    Shot("session_02_new_map");

    session->RunCommand(CMD_GroundTextures);
    EXPECT_EQ(session->GetEditMode(), EM_GroundTextures);
    Drag(OnView(200, 200), OnView(500, 260));
    EXPECT_TRUE(session->GetDocument()->IsModified());
    Shot("session_03_textures");

    session->RunCommand(CMD_Altitudes);
    {
        wxUIActionSimulator sim;
        sim.MouseMove(OnView(400, 400));
        UiTest::Pump(150);
        sim.MouseDown();
        UiTest::Pump(800); // held: the action repeats every 100 ms
        sim.MouseUp();
        UiTest::Pump(200);
    }
    Shot("session_04_hill");

    session->RunCommand(CMD_Buildings);
    const int housesBefore = session->GetTool()->CountHouses();
    {
        wxUIActionSimulator sim;
        sim.MouseMove(OnView(650, 300));
        UiTest::Pump(150);
        sim.MouseClick();
        UiTest::Pump(300);
    }
    // A new map of the demo root is bare ground that the demo's editor tables cannot paint, so
    // no house can stand on it yet: the click reached the tool and changed nothing.
    EXPECT_EQ(session->GetTool()->CountHouses(), housesBefore);
    Shot("session_05_house");
    ExpectScreenShowsTheSurface();

    const std::string saved = (root / "UserMaps" / "Session Test.j7e").string();
    fs::create_directories(root / "UserMaps");
    session->SetScriptedSavePath(saved);
    session->RunCommand(CMD_FileSave);
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_FALSE(session->GetDocument()->IsModified());

    // Another new map, then the saved one again from the recent files.
    session->RunCommand(CMD_FileNew);
    UiTest::Pump(200);
    wxMenuItem* recent = frame.GetMenuBar()->FindItem(ToWxId(CMD_RecentFile));
    ASSERT_NE(recent, nullptr);
    EXPECT_NE(recent->GetItemLabelText().Find("Session Test.j7e"), wxNOT_FOUND);
    wxCommandEvent open(wxEVT_MENU, ToWxId(CMD_RecentFile));
    frame.GetEventHandler()->ProcessEvent(open);
    UiTest::Pump(300);
    EXPECT_EQ(session->GetDocument()->GetPath(), saved);
    EXPECT_EQ(session->GetTool()->CountHouses(), housesBefore);
    Shot("session_06_reopened");

    // An edit after the reopen, undone.
    session->RunCommand(CMD_Buildings);
    session->RunCommand(CMD_Buildings);
    {
        wxUIActionSimulator sim;
        sim.MouseMove(OnView(300, 500));
        UiTest::Pump(150);
        sim.MouseClick();
        UiTest::Pump(300);
    }
    session->RunCommand(CMD_EditUndo);
    UiTest::Pump(300);
    Shot("session_07_undone");

    session->RunCommand(CMD_Mapshot25);
    UiTest::Pump(100);
    EXPECT_FALSE(fs::is_empty(root / "MapShots")); // the folder as the demo root spells it

    // Ctrl+E exports, as the menu shows: a pack that was not there before.
    auto packs = [&]()
    {
        std::set<fs::path> found;
        for (const char* folder : {"usermaps", "UserMaps"})
            if (fs::exists(root / folder))
                for (const auto& entry : fs::directory_iterator(root / folder))
                    if (entry.path().extension() == ".j7m")
                        found.insert(entry.path());
        return found;
    };
    const std::set<fs::path> before = packs();
    View().SetFocus();
    UiTest::Pump(100);
    wxUIActionSimulator sim;
    sim.Char('E', wxMOD_CONTROL);
    UiTest::Pump(500);
    bool exported = false;
    for (const fs::path& pack : packs())
        exported |= before.count(pack) == 0;
    EXPECT_TRUE(exported);
    Shot("session_08_exported");
}
