// The main window as a person uses it: tool bar buttons clicked, keys pressed, the window's place
// kept between two starts, the loading window's steps.
#include "UiSupport.h"

#include "editor/app/Profile.h"
#include "editor/app/RecentFiles.h"
#include "ui/frame/Icons.h"
#include "ui/frame/LoadDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <algorithm>

using namespace NJ7Editor;
using namespace NJ7Ui;
using UiTest::CRecordingTarget;

namespace
{

// Tests the main window, the loading window and the tool bar pictures, with a recording target
// standing in for the editor. Open puts a known rectangle into an in-memory profile and builds the
// frame on it; clicks, keys and menu events then pass through the frame to the target, whose
// recorded commands and opened files are checked. Profile, recent list and target outlive a frame
// within one test, so a second frame can start from what the first one stored. The loading window
// and picture tests work without the fixture.
struct MainFrameTest : ::testing::Test
{
    CMemoryProfile profile;
    CRecentFileList recent;
    CRecordingTarget target;
    CMainFrame* frame = nullptr;

    void Open()
    {
        // The numbers are left, top, right and bottom, not a size: 1064 - 40 = 1024 wide and 798 -
        // 30 = 768 high.
        profile.WriteProfileString("Window size", "Rect", "0040 0030 1064 0798");
        frame = new CMainFrame(profile, recent, target, target);
        frame->ShowAsPlaced();
        frame->Raise();
        UiTest::Pump(300);
    }
    void TearDown() override
    {
        if (frame)
        {
            // Destroy skips the question that Close asks, so it cannot be refused. Deletion waits
            // for the event loop, hence the pump.
            frame->Destroy();
            UiTest::Pump(100);
        }
    }
    bool Ran(int command) const
    {
        return std::find(target.commands.begin(), target.commands.end(), command) != target.commands.end();
    }
    // Clicks the centre of a tool bar button.
    void ClickTool(int command)
    {
        wxAuiToolBar* bar = nullptr;
        for (const char* name : {kStandardToolBarTitle, kEditModesToolBarTitle})
        {
            // An unknown pane name yields an empty pane whose window is null, so the pointer is
            // tested before use.
            auto* candidate = static_cast<wxAuiToolBar*>(frame->GetDockManager().GetPane(name).window);
            if (candidate && candidate->FindTool(ToWxId(command)))
                bar = candidate;
        }
        ASSERT_NE(bar, nullptr) << command;
        const wxRect rect = bar->GetToolRect(ToWxId(command));
        UiTest::ClickAt(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)), 200);
    }
};

} // namespace

TEST_F(MainFrameTest, ToolBarButtonsAndKeysReachTheirCommands)
{
    Open();
    EXPECT_EQ(frame->GetRect(), wxRect(40, 30, 1024, 768));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Bereit");
    UiTest::Pump(300);
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(1).Find("Set buildings"), wxNOT_FOUND);
    EXPECT_TRUE(UiTest::SaveScreenshot("ui_main_frame"));

    ClickTool(CMD_Buildings);
    EXPECT_TRUE(Ran(CMD_Buildings));
    ClickTool(CMD_FileSave);
    EXPECT_TRUE(Ran(CMD_FileSave));

    // A disabled command does not run, however it is reached.
    target.disabled.insert(CMD_Roads);
    UiTest::Pump(300);
    ClickTool(CMD_Roads);
    EXPECT_FALSE(Ran(CMD_Roads));

    struct SKey
    {
        int key;
        int modifiers;
        int command;
    };
    const SKey keys[] = {
        {'E', wxMOD_CONTROL, CMD_Export},
        {'Z', wxMOD_CONTROL, CMD_EditUndo},
        {'S', wxMOD_CONTROL, CMD_FileSave},
        {WXK_PAGEUP, wxMOD_NONE, CMD_BrushUp},
        {WXK_PAGEDOWN, wxMOD_NONE, CMD_BrushDown},
        {WXK_PAGEUP, wxMOD_CONTROL, CMD_DensityUp},
        {WXK_NUMPAD_ADD, wxMOD_NONE, CMD_ValencyUp},
    };
    wxUIActionSimulator sim;
    for (const SKey& k : keys)
    {
        // A command left from an earlier key or click, such as CMD_FileSave from the tool bar
        // above, would satisfy Ran by itself.
        target.commands.clear();
        // Simulated keys go to whichever window has the focus.
        frame->GetView()->SetFocus();
        UiTest::Pump(50);
        sim.Char(k.key, k.modifiers);
        UiTest::Pump(200);
        EXPECT_TRUE(Ran(k.command)) << k.command;
    }
}

TEST_F(MainFrameTest, TheRecentFilesStandInTheFileMenuAndOpen)
{
    recent.Add("/maps/First.j7e");
    recent.Add("/maps/Second & Third.j7e");
    Open();
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    wxMenuItem* first = file->FindItem(ToWxId(CMD_RecentFile));
    ASSERT_NE(first, nullptr);
    // The newest file comes first. The label text has its mnemonic marks removed, so the single &
    // shows that the one in the file name was escaped for the menu.
    EXPECT_EQ(first->GetItemLabelText(), "1 Second & Third.j7e");
    EXPECT_NE(file->FindItem(ToWxId(CMD_RecentFile + 1)), nullptr);
    EXPECT_EQ(file->FindItem(ToWxId(CMD_RecentFile + 2)), nullptr);
    wxCommandEvent open(wxEVT_MENU, ToWxId(CMD_RecentFile + 1));
    frame->GetEventHandler()->ProcessEvent(open);
    ASSERT_EQ(target.opened.size(), 1u);
    EXPECT_EQ(target.opened[0], "/maps/First.j7e");
}

TEST_F(MainFrameTest, PlacementAndLayoutComeBackAtTheNextStart)
{
    Open();
    frame->SetSize(wxRect(120, 90, 900, 640));
    UiTest::Pump(200);
    frame->Close();
    // The closed frame deletes itself; a pointer kept here would make TearDown destroy it a second
    // time.
    frame = nullptr;
    UiTest::Pump(200);
    // Edges again: 120 + 900 = 1020 and 90 + 640 = 730.
    EXPECT_EQ(profile.GetProfileString("Window size", "Rect", ""), "0120 0090 1020 0730");
    EXPECT_EQ(profile.GetProfileInt("Window size", "max", -1), 0);
    EXPECT_FALSE(profile.GetProfileString("General", "ToolBars", "").empty());

    // Open is not used here, as it would overwrite the rectangle just saved.
    frame = new CMainFrame(profile, recent, target, target);
    frame->ShowAsPlaced();
    UiTest::Pump(200);
    EXPECT_EQ(frame->GetRect(), wxRect(120, 90, 900, 640));
    EXPECT_TRUE(frame->GetDockManager().GetPane(kEditModesToolBarTitle).IsShown());
}

TEST_F(MainFrameTest, ClosingAsksTheDocumentFirst)
{
    Open();
    target.modifiedAnswer = false; // the user cancels the save question
    frame->Close();
    UiTest::Pump(100);
    // The refused close leaves the frame alive, so the pointer stays valid for TearDown.
    EXPECT_TRUE(frame->IsShown());
    target.modifiedAnswer = true;
}

TEST(LoadDialogTest, StepsCaptionsAndTheEnd)
{
    auto* dialog = new CLoadDialog;
    dialog->Show();
    UiTest::Pump(100);
    for (int i = 0; i < 20; ++i)
        dialog->StepProgress();
    EXPECT_EQ(dialog->GetTitle(), "Editor - 48 % loaded.");
    for (int i = 0; i < 25; ++i) // more steps than the bar holds stop at its end
        dialog->StepProgress();
    EXPECT_EQ(dialog->GetPosition(), CLoadDialog::kSteps);
    EXPECT_EQ(dialog->GetTitle(), "Editor - 100 % loaded.");
    UiTest::SaveScreenshot("ui_load_dialog");

    // A load longer than the first second: the checks run, the dialog stays without a main
    // window, and closes at the first check after the main window stands.
    UiTest::Pump(CLoadDialog::kFirstCheckMs + 2 * CLoadDialog::kCheckMs);
    // Find compares pointers without reading the window, so it may be asked about a dialog already
    // deleted.
    EXPECT_NE(wxTopLevelWindows.Find(dialog), nullptr);
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "main");
    dialog->WatchForMainWindow(main);
    main->Show();
    // Checks now come every kCheckMs, so the next is at most that far off; 60 ms is slack.
    EXPECT_TRUE(
        UiTest::PumpUntil([&]() { return wxTopLevelWindows.Find(dialog) == nullptr; }, CLoadDialog::kCheckMs + 60));
    main->Destroy();
    UiTest::Pump(50);
}

TEST(IconsTest, EveryButtonHasItsOwnPicture)
{
    std::size_t standardCount = 0, modesCount = 0;
    const SToolButton* standard = GetStandardToolBar(standardCount);
    const SToolButton* modes = GetEditModesToolBar(modesCount);
    std::vector<wxImage> seen;
    auto check = [&](const SToolButton& button)
    {
        if (button.command == CMD_None)
            return;
        const wxBitmap bitmap = MakeToolBitmap(button.command);
        // A failed ASSERT leaves only this lambda: the loops go on, and the count at the end falls
        // short.
        ASSERT_TRUE(bitmap.IsOk()) << button.command;
        EXPECT_EQ(bitmap.GetWidth(), 16);
        EXPECT_EQ(bitmap.GetHeight(), 15);
        const wxImage image = bitmap.ConvertToImage();
        int opaque = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += image.GetAlpha(x, y) != 0;
        EXPECT_GT(opaque, 40) << button.command;
        // Compares the 720 colour bytes only (16 x 15 pixels, 3 each), so pictures that differ in
        // transparency alone count as equal.
        for (const wxImage& other : seen)
            EXPECT_FALSE(std::equal(image.GetData(), image.GetData() + 16 * 15 * 3, other.GetData())) << button.command;
        seen.push_back(image);
    };
    for (std::size_t i = 0; i < standardCount; ++i)
        check(standard[i]);
    for (std::size_t i = 0; i < modesCount; ++i)
        check(modes[i]);
    EXPECT_EQ(seen.size(), 21u);
}

TEST(LoadDialogTest, AMainWindowGoneBeforeTheFirstCheckIsNeverRead)
{
    auto* dialog = new CLoadDialog;
    dialog->Show();
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "main");
    dialog->WatchForMainWindow(main);
    // The window goes away during the pump that follows, leaving the dialog watching a window that
    // no longer exists. It must still close by itself within the 3 seconds allowed.
    main->Destroy();
    UiTest::Pump(100);
    EXPECT_TRUE(UiTest::PumpUntil([&]() { return wxTopLevelWindows.Find(dialog) == nullptr; }, 3000));
}
