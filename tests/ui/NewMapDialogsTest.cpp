// File New as a person meets it: the Create New Map dialog with a template picture of the demo
// root makes the generated map, which the view and the general map then show; a file chosen
// through "All files" that is no picture is refused with a message; OK corrects a size that is
// not a multiple of 20; the Sketch Map dialog shows its colour choices.
#include "SessionFixture.h"

#include "editor/dialogs/CreateNewMapPresenter.h"
#include "editor/dialogs/ToolDialogSet.h"
#include "editor/generator/TemplateMapGenerator.h"
#include "editor/minimap/MiniMapHost.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"
#include "ui/dialogs/NewMapDialogs.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <fstream>
#include <set>

using namespace NJ7Editor;
using namespace NJ7Ui;

namespace
{

struct NewMapDialogsTest : UiTest::SessionFixture
{
    std::vector<std::string> messages;

    void SetUp() override
    {
        SessionFixture::SetUp();
        CCreateNewMapPresenter::ResetBrowseFolder();
        SetNewMapMessageSink([this](const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override
    {
        SetNewMapMessageSink(nullptr);
        SetScriptedTemplatePath("");
        SetNewMapDialogScript(nullptr);
        SessionFixture::TearDown();
    }
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        session->GetFrame()->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(150);
    }
    CToolDialog* Dialog(int id) { return session->GetDialogWindows().Get(id); }
    static void Press(wxDialog& dialog, int id)
    {
        auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static void Type(wxDialog& dialog, int id, const char* text)
    {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->SetValue(text);
    }
    static std::string Text(wxDialog& dialog, int id)
    {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
        return edit ? edit->GetValue().utf8_string() : std::string();
    }
};

// Handles events while the modal dialog's own loop runs (the editor's loop waits meanwhile).
void ModalPump(int milliseconds)
{
    for (int waited = 0; waited <= milliseconds; waited += 10)
    {
        wxTheApp->ProcessPendingEvents();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop && loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(10);
    }
}

// Distinct heights of the map's cells: a generated map is not flat.
int CountHeights()
{
    std::set<int> heights;
    for (int y = 0; y < NJ7Logic::g_MapGridSizes.cellHeight; ++y)
        for (int x = 0; x < NJ7Logic::g_MapGridSizes.cellWidth; ++x)
            heights.insert(NJ7Logic::GetCellHeight(NJ7Logic::CMapPos(x, y)));
    return int(heights.size());
}

} // namespace

TEST_F(NewMapDialogsTest, FileNewWithATemplatePictureMakesTheGeneratedMapThatTheGeneralMapShows)
{
    StartEditor();
    SetScriptedTemplatePath((root / "Editor" / "Premaps" / "Island.pcx").string());
    bool scripted = false;
    SetNewMapDialogScript(
        [&](wxDialog& dialog)
        {
            scripted = true;
            Type(dialog, CCreateNewMapPresenter::kWidthEdit, "260");
            Type(dialog, CCreateNewMapPresenter::kHeightEdit, "200");
            auto* slider = dynamic_cast<wxSlider*>(dialog.FindWindow(CCreateNewMapPresenter::kWidthSlider));
            EXPECT_EQ(slider ? slider->GetValue() : -1, 8);
            EXPECT_FALSE(dialog.FindWindow(CCreateNewMapPresenter::kResetImage)->IsEnabled());
            Press(dialog, CCreateNewMapPresenter::kLoadImage);
            ModalPump(300);
            EXPECT_TRUE(dialog.FindWindow(CCreateNewMapPresenter::kResetImage)->IsEnabled());
            EXPECT_EQ(session->GetEditMode(), EM_NewMap);
            Shot("dialog_137_create_new_map");
            Press(dialog, wxID_OK);
        });
    session->RunCommand(CMD_FileNew);
    UiTest::Pump(300);
    ASSERT_TRUE(scripted);
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_TRUE(session->HasMap());
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.nodeWidth, 260);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.nodeHeight, 200);
    EXPECT_GT(CountHeights(), 5);
    // The next browse starts at the chosen picture.
    EXPECT_NE(CCreateNewMapPresenter::GetBrowseFolder().find("Island.pcx"), std::string::npos);

    // The player dialog of a new map may stand in front: the general map opens beside it.
    Menu(CMD_GeneralMap);
    ASSERT_TRUE(Dialog(TD_GeneralMap)->IsShown());
    UiTest::Pump(300);
    CMiniMap* miniMap = GetMiniMap();
    ASSERT_NE(miniMap, nullptr);
    // The whole 260 x 200 map fits the area; the view's yellow frame stands on it.
    EXPECT_GT(miniMap->GetScale(), 0);
    int frame = 0;
    const Grundbau::CBitmap& drawn = *miniMap->GetTarget();
    for (int y = 0; y < drawn.GetHeight(); ++y)
        for (int x = 0; x < drawn.GetWidth(); ++x)
            frame += (drawn.GetPixel32(x, y) & 0xFFFFFF) == 0xFFFF00;
    EXPECT_GT(frame, 20);
    Shot("dialog_136_general_map");

    // A click on the general map centres the main view on the node under it.
    wxWindow* area = Dialog(TD_GeneralMap)->FindWindow(1041);
    ASSERT_NE(area, nullptr);
    const wxSize size = area->GetClientSize();
    const wxPoint point(size.x * 3 / 4, size.y * 3 / 4);
    NJ7Logic::CMapPos node;
    ASSERT_TRUE(MiniMapPointToNode(point.x, point.y, node));
    int beforeX = 0, beforeY = 0;
    session->GetViewEditing().GetViewScroll(beforeX, beforeY);
    wxUIActionSimulator sim;
    sim.MouseMove(area->ClientToScreen(point));
    UiTest::Pump(100);
    sim.MouseClick();
    UiTest::Pump(300);
    int x = 0, y = 0;
    session->GetViewEditing().GetViewScroll(x, y);
    EXPECT_NE(std::make_pair(x, y), std::make_pair(beforeX, beforeY));
    session->GetTool()->GetWrapper()->CenterMapViewOnNode(node);
    int expectedX = 0, expectedY = 0;
    session->GetViewEditing().GetViewScroll(expectedX, expectedY);
    EXPECT_EQ(x, expectedX);
    EXPECT_EQ(y, expectedY);
    Shot("dialog_136_general_map_after_click");
}

TEST_F(NewMapDialogsTest, AFileThatIsNoPictureIsRefusedAndOkCorrectsTheSize)
{
    StartEditor();
    const std::string notAPicture = (root / "notes.pcx").string();
    std::ofstream(notAPicture) << "these are notes, not a picture";
    SetScriptedTemplatePath(notAPicture);
    bool scripted = false;
    SetNewMapDialogScript(
        [&](wxDialog& dialog)
        {
            scripted = true;
            Press(dialog, CCreateNewMapPresenter::kLoadImage);
            ModalPump(100);
            EXPECT_EQ(messages.size(), 1u);
            EXPECT_FALSE(dialog.FindWindow(CCreateNewMapPresenter::kResetImage)->IsEnabled());
            messages.clear();
            Type(dialog, CCreateNewMapPresenter::kWidthEdit, "230");
            Type(dialog, CCreateNewMapPresenter::kHeightEdit, "-5");
            EXPECT_EQ(messages, std::vector<std::string>{"Please enter an integer between 0 and 500."});
            messages.clear();
            // Typed a key at a time, 600 stands until OK brings it down.
            auto* height = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CCreateNewMapPresenter::kHeightEdit));
            ASSERT_NE(height, nullptr);
            height->SetFocus();
            height->SelectAll();
            ModalPump(50);
            wxUIActionSimulator sim;
            sim.Text("600");
            ModalPump(200);
            EXPECT_EQ(Text(dialog, CCreateNewMapPresenter::kHeightEdit), "600");
            EXPECT_TRUE(messages.empty());
            Press(dialog, wxID_OK);
            // Still open: the width came down to 220, the height to 500.
            EXPECT_EQ(messages, (std::vector<std::string>{"Map size must be divisible by 20!", "Map too big!"}));
            EXPECT_EQ(Text(dialog, CCreateNewMapPresenter::kWidthEdit), "220");
            EXPECT_EQ(Text(dialog, CCreateNewMapPresenter::kHeightEdit), "500");
            EXPECT_TRUE(dialog.IsShown());
            ModalPump(300);
            Shot("dialog_137_create_new_map_corrected");
            Press(dialog, wxID_CANCEL);
        });
    session->RunCommand(CMD_FileNew);
    UiTest::Pump(200);
    ASSERT_TRUE(scripted);
    EXPECT_FALSE(session->HasMap());
    EXPECT_EQ(session->GetEditMode(), EM_None);
}

TEST_F(NewMapDialogsTest, TheSketchMapDialogShowsItsColourChoices)
{
    StartEditor();
    NewMap(100, 100);
    Dialog(TD_SketchMap)->ShowDialog(true);
    UiTest::Pump(200);
    EXPECT_EQ(session->GetEditMode(), EM_SketchMap);
    Shot("dialog_138_sketch_map");
    Dialog(TD_SketchMap)->ShowDialog(false);
    UiTest::Pump(100);
    EXPECT_EQ(session->GetEditMode(), EM_None);
}
