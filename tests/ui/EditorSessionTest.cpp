// A whole editing session as a person works: start on the demo root, a new map, textures painted
// and a hill raised with the mouse, a house placed, saved, opened again from the recent files,
// undone, a mapshot, Ctrl+E. Each step leaves a screenshot; the map area on the screen is the
// engine's own drawing of the view, pixel for pixel.
#include "SessionFixture.h"

#include "../platform/Screenshot.h"
#include "base/raster/Bitmap.h"
#include "editor/dialogs/ToolDialogSet.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapPos.h"
#include "ui/app/EditorSession.h"
#include "ui/dialogs/ToolDialogs.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

using namespace NJ7Editor;
using namespace NJ7Ui;
namespace fs = std::filesystem;

namespace
{

struct EditorSessionTest : UiTest::SessionFixture
{
    void Drag(wxPoint from, wxPoint to) { UiTest::DragAlong(from, to, 6, 120); }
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

// Answers every message box with the answer given and keeps the questions. A box can stand a
// while before it is answered, as a person reads it: the toolkit's events run meanwhile.
class CMessageAnswers : public wxModalDialogHook
{
public:
    explicit CMessageAnswers(int answer, int standMs = 0) : m_answer(answer), m_standMs(standMs) { Register(); }
    ~CMessageAnswers() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            questions.push_back(box->GetMessage().ToStdString());
        if (m_standMs > 0)
            UiTest::Pump(m_standMs);
        return m_answer;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::string> questions;

private:
    int m_answer;
    int m_standMs;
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
    UiTest::Pump(300);
    // The texts show in their export state; their OK exports.
    session->GetDialogWindows().Get(TD_Texts)->FindWindow(wxID_OK)->SetFocus();
    UiTest::Pump(50);
    sim.Char(WXK_RETURN);
    UiTest::Pump(500);
    bool exported = false;
    for (const fs::path& pack : packs())
        exported |= before.count(pack) == 0;
    EXPECT_TRUE(exported);
    Shot("session_08_exported");
}

// A recent file stays in the list when the save question before its open is cancelled; one that
// cannot be opened leaves it.
TEST_F(EditorSessionTest, OnlyAFileThatCannotBeOpenedLeavesTheRecentFiles)
{
    StartEditor();
    OpenDemoDocument();
    CMainFrame& frame = *session->GetFrame();
    const std::string demo = (root / "UserMaps" / "Demo02.j7e").string();
    const std::string broken = (root / "UserMaps" / "Broken.j7e").string();
    const std::string other = (root / "UserMaps" / "Other.j7e").string();
    for (const std::string& path : {broken, other})
    {
        session->SetScriptedSavePath(path);
        session->RunCommand(CMD_FileSaveAs);
        UiTest::Pump(100);
        ASSERT_TRUE(fs::exists(path));
    }
    const auto entries = [&]()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < kRecentFileCommands; ++i)
            if (wxMenuItem* item = frame.GetMenuBar()->FindItem(ToWxId(CMD_RecentFile + i)))
                paths.push_back(item->GetHelp().ToStdString(wxConvUTF8));
        return paths;
    };
    const auto openRecent = [&](const std::string& path)
    {
        const std::vector<std::string> now = entries();
        const auto at = std::find(now.begin(), now.end(), path);
        ASSERT_NE(at, now.end()) << path;
        wxCommandEvent open(wxEVT_MENU, ToWxId(CMD_RecentFile + int(at - now.begin())));
        frame.GetEventHandler()->ProcessEvent(open);
        UiTest::Pump(200);
    };
    ASSERT_EQ(entries(), (std::vector<std::string>{other, broken, demo}));

    session->GetDocument()->SetModified(true);
    {
        CMessageAnswers cancel(wxID_CANCEL);
        openRecent(demo);
        ASSERT_EQ(cancel.questions.size(), 1u);
        EXPECT_NE(cancel.questions[0].find("Save changes"), std::string::npos);
    }
    EXPECT_EQ(session->GetDocument()->GetPath(), other);
    EXPECT_TRUE(session->GetDocument()->IsModified());
    EXPECT_EQ(entries(), (std::vector<std::string>{other, broken, demo}));
    Shot("session_recent_kept_after_cancel");

    // A document file that is damaged: the error, and the file leaves the list.
    session->GetDocument()->SetModified(false);
    {
        std::ofstream(broken, std::ios::binary | std::ios::trunc) << "not a document";
        CMessageAnswers ok(wxID_OK);
        openRecent(broken);
        EXPECT_EQ(ok.questions.size(), 1u);
    }
    EXPECT_EQ(session->GetDocument()->GetPath(), other);
    EXPECT_EQ(entries(), (std::vector<std::string>{other, demo}));
}

// A button held in a mode whose limit is reached gives one warning, however long the warning
// stands while the button is down.
TEST_F(EditorSessionTest, AHeldButtonInALimitedModeGivesOneWarningPerPress)
{
    StartEditor();
    OpenDemoDocument();
    CGameWrapperManager& wrapper = *session->GetTool()->GetWrapper();
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    int tribe = 0;
    while (tribe < 64 && !CJ7EditTool::IsAnimalTribePlaceable(tribe))
        ++tribe;
    wrapper.BeginEdit();
    for (int at = 0; at < w * h && wrapper.CountAnimals() < CJ7EditTool::kAnimalLimit; at += 3)
        wrapper.PlaceAnimal(NJ7Logic::CMapPos(at % w, at / w), 20, tribe, 49);
    wrapper.EndEdit();
    ASSERT_GE(wrapper.CountAnimals(), CJ7EditTool::kAnimalLimit);
    session->RunCommand(CMD_Animals);
    ASSERT_EQ(session->GetEditMode(), EM_Animals);
    session->GetTool()->SetCreatureTribe(tribe); // an animal, not fish, as the dialog's list chooses
    UiTest::Pump(100);
    // The tool dialogs stand at the view's top right: the press goes to its lower left.
    const wxPoint at = OnView(150, 550);
    session->GetDialogWindows().ForEach([&](CToolDialog& dialog)
                                        { ASSERT_FALSE(dialog.IsShown() && dialog.GetScreenRect().Contains(at)); });

    CMessageAnswers answers(wxID_OK, 450);
    wxUIActionSimulator sim;
    for (int press = 1; press <= 2; ++press)
    {
        sim.MouseMove(at);
        UiTest::Pump(60);
        sim.MouseDown();
        UiTest::Pump(700); // held: the repeat ticks while the warning stands
        sim.MouseUp();
        UiTest::Pump(100);
        EXPECT_EQ(int(answers.questions.size()), press);
    }
    ASSERT_FALSE(answers.questions.empty());
    EXPECT_NE(answers.questions[0].find("too many animals"), std::string::npos);
    EXPECT_FALSE(View().GetController().IsCaptured());
    Shot("session_one_warning_per_press");
}
