// The nineteen tool dialogs as a person meets them: each dialog command of the menu opens its
// window over the main window, sets its edit mode, hides the others it must hide, and a second
// press, the close box or Escape hides it again.
#include "SessionFixture.h"

#include "editor/app/WindowPlacement.h"
#include "editor/dialogs/ToolDialogSet.h"
#include "editor/tool/EditTool.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/uiaction.h>

using namespace NJ7Editor;
using namespace NJ7Ui;

namespace
{

struct ToolDialogWindowsTest : UiTest::SessionFixture
{
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        session->GetFrame()->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(150);
    }
    CToolDialog* Dialog(int id) { return session->GetDialogWindows().Get(id); }
};

} // namespace

TEST_F(ToolDialogWindowsTest, EachCommandShowsItsDialogAndSetsItsMode)
{
    StartEditor();
    std::size_t count = 0;
    const int* order = GetToolDialogCreationOrder(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        ASSERT_NE(Dialog(order[i]), nullptr) << order[i];
        EXPECT_FALSE(Dialog(order[i])->IsShown()) << order[i];
    }
    // Without a map the commands do nothing.
    Menu(CMD_GroundTextures);
    EXPECT_FALSE(Dialog(TD_GroundTextures)->IsShown());

    NewMap(100, 100);
    struct SCase
    {
        int command, dialog, mode;
        const char* shot;
    };
    const SCase cases[] = {
        {CMD_GroundTextures, TD_GroundTextures, EM_GroundTextures, "dialog_130_ground_textures"},
        {CMD_Landscapes, TD_LandscapeElements, EM_Landscape, "dialog_135_landscape_elements"},
        {CMD_Altitudes, TD_Altitude, EM_Altitude, "dialog_144_altitude"},
        {CMD_Buildings, TD_Buildings, EM_Buildings, "dialog_147_buildings"},
        {CMD_Humans, TD_People, EM_People, "dialog_151_people"},
        {CMD_Vehicles, TD_Vehicles, EM_Vehicles, "dialog_152_vehicles"},
        {CMD_Animals, TD_Animals, EM_Animals, "dialog_153_animals"},
        {CMD_Roads, TD_Infrastructure, EM_Infrastructure, "dialog_149_infrastructure"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        Menu(c.command);
        EXPECT_TRUE(Dialog(c.dialog)->IsShown());
        EXPECT_EQ(session->GetEditMode(), c.mode);
        EXPECT_TRUE(session->IsCommandChecked(c.command));
        for (const SCase& other : cases)
            if (other.dialog != c.dialog)
            {
                EXPECT_FALSE(Dialog(other.dialog)->IsShown()) << other.dialog;
            }
        Shot(c.shot);
    }
    // A second press hides the dialog and ends the mode.
    Menu(CMD_Roads);
    EXPECT_FALSE(Dialog(TD_Infrastructure)->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);

    // The brush dialog stays beside a mode dialog; the close box ends the mode.
    Menu(CMD_GroundTextures);
    Menu(CMD_BrushShape);
    EXPECT_TRUE(Dialog(TD_Brush)->IsShown());
    EXPECT_TRUE(Dialog(TD_GroundTextures)->IsShown());
    Dialog(TD_GroundTextures)->Close();
    UiTest::Pump(100);
    EXPECT_FALSE(Dialog(TD_GroundTextures)->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);

    // The general map and the map features stay open over the others.
    Menu(CMD_GeneralMap);
    Menu(CMD_MapFeatures);
    Menu(CMD_PlayerSettings);
    EXPECT_TRUE(Dialog(TD_GeneralMap)->IsShown());
    EXPECT_TRUE(Dialog(TD_MapFeatures)->IsShown());
    EXPECT_TRUE(Dialog(TD_PlayerCharacteristics)->IsShown());
    Shot("dialog_136_164_156_together");
    Menu(CMD_Texts);
    EXPECT_FALSE(Dialog(TD_PlayerCharacteristics)->IsShown());
    EXPECT_TRUE(Dialog(TD_Texts)->IsShown());

    // Escape in a mode dialog ends the mode and hides it.
    Menu(CMD_Altitudes);
    Dialog(TD_Altitude)->SetFocus();
    UiTest::Pump(100);
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    UiTest::Pump(200);
    EXPECT_FALSE(Dialog(TD_Altitude)->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
}

TEST_F(ToolDialogWindowsTest, TheDemoDocumentOpensWithItsComputerPlayers)
{
    StartEditor();
    OpenDemoDocument();
    const CMapMetaDescription& description = session->GetDocument()->Description();
    EXPECT_EQ(description.texts.mapName, "Demo Valley");
    EXPECT_EQ(description.players[1].controlType, 2);
    // Computer players with scripts: the tributes, trade offers and AI conduct open.
    for (int command : {CMD_Tributes, CMD_TradeOffers, CMD_AIConduct})
        EXPECT_TRUE(session->IsCommandEnabled(command)) << command;
    Shot("session_demo_document");
}

// The frame's keys work while a tool dialog has the focus: the page keys change the brush, with
// Ctrl the density.
TEST_F(ToolDialogWindowsTest, TheFramesKeysWorkWhileAToolDialogHasTheFocus)
{
    StartEditor();
    NewMap(100, 100);
    Menu(CMD_GroundTextures);
    CToolDialog* dialog = Dialog(TD_GroundTextures);
    ASSERT_TRUE(dialog->IsShown());
    dialog->Raise();
    dialog->SetFocus();
    const auto inDialog = [&]()
    {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == dialog)
                return true;
        return false;
    };
    ASSERT_TRUE(UiTest::PumpUntil(inDialog, 1000));
    CJ7EditTool& tool = *session->GetTool();
    const int brush = tool.GetBrushSize(), density = tool.GetDensity();
    wxUIActionSimulator sim;
    sim.Char(WXK_PAGEUP);
    EXPECT_TRUE(UiTest::PumpUntil([&]() { return tool.GetBrushSize() == brush + 1; }, 1000));
    sim.Char(WXK_PAGEUP);
    sim.Char(WXK_PAGEDOWN);
    EXPECT_TRUE(UiTest::PumpUntil([&]() { return tool.GetBrushSize() == brush + 1; }, 1000));
    sim.Char(WXK_PAGEUP, wxMOD_CONTROL);
    EXPECT_TRUE(UiTest::PumpUntil([&]() { return tool.GetDensity() == density + 1; }, 1000));
    sim.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
    EXPECT_TRUE(UiTest::PumpUntil([&]() { return tool.GetDensity() == density; }, 1000));
    EXPECT_TRUE(inDialog());
    Shot("dialog_130_keys_over_the_dialog");
}

// Dialogs open where they cover no other open dialog; one the user moved comes back where it was
// put, after hiding and in the next run.
TEST_F(ToolDialogWindowsTest, DialogsOpenSideBySideAndKeepWhereTheUserPutThem)
{
    StartEditor();
    NewMap(100, 100);
    Menu(CMD_GeneralMap);
    Menu(CMD_MapFeatures);
    Menu(CMD_GroundTextures);
    Menu(CMD_BrushShape); // offered while a mode is active
    const int shown[] = {TD_GeneralMap, TD_MapFeatures, TD_Brush, TD_GroundTextures};
    for (int a : shown)
    {
        ASSERT_TRUE(Dialog(a)->IsShown()) << a;
        for (int b : shown)
            if (a < b)
            {
                EXPECT_FALSE(Dialog(a)->GetScreenRect().Intersects(Dialog(b)->GetScreenRect())) << a << " " << b;
            }
    }
    Shot("dialogs_side_by_side");

    // The user drags the texture dialog elsewhere: it stays there when shown again.
    const wxPoint put(40, 300);
    Dialog(TD_GroundTextures)->Move(put);
    UiTest::Pump(300);
    EXPECT_EQ(Dialog(TD_GroundTextures)->GetPosition(), put);
    Menu(CMD_GroundTextures);
    EXPECT_FALSE(Dialog(TD_GroundTextures)->IsShown());
    Menu(CMD_GroundTextures);
    EXPECT_EQ(Dialog(TD_GroundTextures)->GetPosition(), put);
    ASSERT_NE(session->GetProfile(), nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(LoadDialogPosition(*session->GetProfile(), TD_GroundTextures, x, y));
    EXPECT_EQ(wxPoint(x, y), put);

    // The next run opens it at the same place.
    session->GetDocument()->SetModified(false);
    session->GetFrame()->Destroy();
    UiTest::Pump(100);
    delete session;
    session = new NJ7Ui::CEditorSession;
    StartEditor();
    NewMap(100, 100);
    Menu(CMD_GroundTextures);
    ASSERT_TRUE(Dialog(TD_GroundTextures)->IsShown());
    EXPECT_EQ(Dialog(TD_GroundTextures)->GetPosition(), put);
    Shot("dialog_130_where_the_user_put_it");
}
