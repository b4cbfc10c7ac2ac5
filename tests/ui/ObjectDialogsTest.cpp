// The object tool dialogs as a person uses them: each opened from its tool bar button over the
// main window on a new map of the demo root, a choice made with the mouse, what the tool then
// holds, and a click on the view that reaches the tool's action.
#include "SessionFixture.h"

#include "editor/dialogs/ToolDialogSet.h"
#include "editor/tool/EditTool.h"
#include "logic/humans/HumanCreature.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using namespace NJ7Editor;
using namespace NJ7Ui;

namespace
{

struct ObjectDialogsTest : UiTest::SessionFixture
{
    CToolDialog* Dialog(int id) { return session->GetDialogWindows().Get(id); }
    CJ7EditTool& Tool() { return *session->GetTool(); }
    template <class T>
    T* Control(int dialog, int id)
    {
        T* control = dynamic_cast<T*>(Dialog(dialog)->FindWindow(id));
        EXPECT_NE(control, nullptr) << dialog << " " << id;
        return control;
    }
    void ClickAt(wxPoint onScreen) { UiTest::ClickAt(onScreen); }
    void Click(wxWindow* window)
    {
        ASSERT_NE(window, nullptr);
        const wxSize size = window->GetSize();
        // Radio buttons and check boxes take a click on their mark at the left.
        const int x = dynamic_cast<wxRadioButton*>(window) || dynamic_cast<wxCheckBox*>(window) ? 10 : size.x / 2;
        ClickAt(window->ClientToScreen(wxPoint(x, size.y / 2)));
    }
    // Clicks the centre of a tool bar button.
    void ClickTool(int command)
    {
        wxAuiToolBar* bar = nullptr;
        for (const char* name : {kStandardToolBarTitle, kEditModesToolBarTitle})
        {
            auto* candidate = static_cast<wxAuiToolBar*>(session->GetFrame()->GetDockManager().GetPane(name).window);
            if (candidate && candidate->FindTool(ToWxId(command)))
                bar = candidate;
        }
        ASSERT_NE(bar, nullptr) << command;
        const wxRect rect = bar->GetToolRect(ToWxId(command));
        ClickAt(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    }
    // Scrolls the item into view and clicks the middle of its row.
    void ClickItem(wxListBox* list, int item)
    {
        ASSERT_NE(list, nullptr);
        list->SetFirstItem(item);
        UiTest::Pump(150);
        const wxSize size = list->GetClientSize();
        int top = -1, bottom = -1;
        for (int y = 0; y < size.y; ++y)
            if (list->HitTest(wxPoint(20, y)) == item)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        ASSERT_GE(top, 0) << "item " << item << " not on the screen";
        ClickAt(list->ClientToScreen(wxPoint(20, (top + bottom) / 2)));
    }
    // A click on the view where no dialog covers it. The view takes the focus, which raises the
    // main window; without a window manager nothing keeps the dialog above it, so it is raised
    // again, as a window manager keeps a dialog over its owner.
    void ClickView(CToolDialog* dialog, int x, int y)
    {
        ClickAt(OnView(x, y));
        dialog->Raise();
        UiTest::Pump(100);
    }
    // A click on the view reaches the tool, whose action runs and marks the document changed.
    // A new map of the demo root is bare ground on which its editor tables let nothing stand yet,
    // so what the action places is left to the tests on the demo map.
    void ExpectClickReachesTheTool(CToolDialog* dialog)
    {
        session->GetDocument()->SetModified(false);
        ClickView(dialog, 300, 400);
        EXPECT_TRUE(session->GetDocument()->IsModified());
    }
    void Key(CToolDialog* dialog, int key)
    {
        dialog->SetFocus();
        UiTest::Pump(100);
        wxUIActionSimulator sim;
        sim.Char(key);
        UiTest::Pump(200);
    }
    // Player 1 joins the new map with tribe 2.
    void AddPlayerOne()
    {
        PlayerDescription& player = session->GetDocument()->Description().players[1];
        player.controlType = 1;
        player.tribe = 2;
        player.color = 3;
        player.name = "Second";
    }
};

} // namespace

TEST_F(ObjectDialogsTest, BuildingsAndPeopleTakeTheirChoicesFromTheMouse)
{
    StartEditor();
    NewMap(100, 100);
    AddPlayerOne();

    ClickTool(CMD_Buildings);
    CToolDialog* buildings = Dialog(TD_Buildings);
    ASSERT_TRUE(buildings->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_Buildings);
    EXPECT_TRUE(Control<wxRadioButton>(TD_Buildings, 1201)->IsEnabled());
    EXPECT_TRUE(Control<wxRadioButton>(TD_Buildings, 1202)->IsEnabled());
    EXPECT_FALSE(Control<wxRadioButton>(TD_Buildings, 1203)->IsEnabled());
    // Every demo house has one level: no slider; the first house is of logic type 1, never a site.
    EXPECT_FALSE(Control<wxSlider>(TD_Buildings, 1070)->IsShown());
    EXPECT_EQ(Tool().GetHouseGfx(), 0);
    EXPECT_FALSE(Control<wxCheckBox>(TD_Buildings, 1071)->IsShown());

    ClickItem(Control<wxListBox>(TD_Buildings, 1068), 3);
    EXPECT_EQ(Tool().GetHouseGfx(), 3);
    EXPECT_TRUE(Control<wxCheckBox>(TD_Buildings, 1071)->IsShown());
    Click(Control<wxCheckBox>(TD_Buildings, 1071));
    EXPECT_TRUE(session->IsControlChecked(TC_BuildingSite));
    EXPECT_TRUE(session->IsControlEnabled(TC_BuildingSite));
    ExpectClickReachesTheTool(buildings);

    Click(Control<wxRadioButton>(TD_Buildings, 1202));
    EXPECT_EQ(Tool().GetActivePlayer(), 1);
    EXPECT_EQ(Tool().GetCreatureTribe(), 2);
    EXPECT_EQ(Control<wxChoice>(TD_Buildings, 1076)->GetSelection(), 1);
    EXPECT_EQ(Control<wxChoice>(TD_Buildings, 1078)->GetSelection(), 3);
    EXPECT_EQ(Tool().GetHouseGfx(), 54); // the first house of tribe 2
    Shot("dialog_147_buildings_second_player");
    // Enter does nothing here.
    Key(buildings, WXK_RETURN);
    EXPECT_TRUE(buildings->IsShown());

    ClickTool(CMD_Humans);
    EXPECT_FALSE(buildings->IsShown());
    ASSERT_TRUE(Dialog(TD_People)->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_People);
    EXPECT_EQ(Tool().GetActivePlayer(), 0);
    EXPECT_EQ(Tool().GetCreatureJob(), 1);
    wxChoice* goods = Control<wxChoice>(TD_People, 1079);
    EXPECT_FALSE(goods->IsEnabled());
    ClickItem(Control<wxListBox>(TD_People, 1073), 7); // the eighth job: 8
    EXPECT_EQ(Tool().GetCreatureJob(), 8);
    EXPECT_TRUE(goods->IsEnabled());
    Shot("dialog_151_people_gatherer");
    ClickItem(Control<wxListBox>(TD_People, 1073), 44);
    EXPECT_EQ(Control<wxListBox>(TD_People, 1073)->GetString(44), "hero: Ykol");
    EXPECT_EQ(Tool().GetCreatureJob(), 45);
    EXPECT_FALSE(goods->IsEnabled());
    EXPECT_EQ(session->GetSelectedPeopleGood(), 0);

    ExpectClickReachesTheTool(Dialog(TD_People));
    // Escape ends the mode and hides the dialog.
    Key(Dialog(TD_People), WXK_ESCAPE);
    EXPECT_FALSE(Dialog(TD_People)->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
}

TEST_F(ObjectDialogsTest, VehiclesAnimalsAndInfrastructureTakeTheirChoicesFromTheMouse)
{
    StartEditor();
    NewMap(100, 100);

    ClickTool(CMD_Vehicles);
    ASSERT_TRUE(Dialog(TD_Vehicles)->IsShown());
    wxListBox* vehicles = Control<wxListBox>(TD_Vehicles, 1074);
    ASSERT_EQ(vehicles->GetCount(), 2u);
    EXPECT_EQ(Tool().GetVehicleType(), 3);
    ClickItem(vehicles, 1);
    EXPECT_EQ(Tool().GetVehicleType(), 5);
    Shot("dialog_152_vehicles_land");
    ExpectClickReachesTheTool(Dialog(TD_Vehicles));

    ClickTool(CMD_Animals);
    ASSERT_TRUE(Dialog(TD_Animals)->IsShown());
    EXPECT_EQ(Tool().GetActivePlayer(), 20);
    EXPECT_EQ(Tool().GetCreatureJob(), 49);
    EXPECT_EQ(Tool().GetCreatureTribe(), 0);
    ClickItem(Control<wxListBox>(TD_Animals, 1075), 1);
    EXPECT_EQ(Tool().GetCreatureTribe(), 8);
    Shot("dialog_153_animals_deer");
    ExpectClickReachesTheTool(Dialog(TD_Animals));
    // Escape only ends the dialog; the player before comes back.
    Key(Dialog(TD_Animals), WXK_ESCAPE);
    EXPECT_FALSE(Dialog(TD_Animals)->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
    EXPECT_EQ(Tool().GetActivePlayer(), 0);

    ClickTool(CMD_Roads);
    CToolDialog* infrastructure = Dialog(TD_Infrastructure);
    ASSERT_TRUE(infrastructure->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_Infrastructure);
    EXPECT_EQ(Tool().GetActivePlayer(), -1);
    EXPECT_EQ(Tool().GetInfrastructureKind(), IK_Road);
    EXPECT_FALSE(Control<wxRadioButton>(TD_Infrastructure, 1201)->IsEnabled());
    EXPECT_FALSE(Control<wxCheckBox>(TD_Infrastructure, 1304)->IsEnabled());
    // The brush size of this mode stays with it.
    session->GetViewEditing().ChangeBrushSize(1);
    session->GetViewEditing().ChangeBrushSize(1);
    EXPECT_EQ(Tool().GetBrushSize(), 2);

    Click(Control<wxRadioButton>(TD_Infrastructure, 1303));
    EXPECT_EQ(Tool().GetActivePlayer(), 0);
    EXPECT_TRUE(Control<wxRadioButton>(TD_Infrastructure, 1201)->IsEnabled());
    EXPECT_FALSE(Control<wxRadioButton>(TD_Infrastructure, 1200)->IsEnabled());
    EXPECT_EQ(Tool().GetInfrastructureKind(), IK_ClosedGate);
    Click(Control<wxCheckBox>(TD_Infrastructure, 1304));
    EXPECT_EQ(Tool().GetInfrastructureKind(), IK_OpenGate);
    Click(Control<wxRadioButton>(TD_Infrastructure, 1300));
    EXPECT_EQ(Tool().GetInfrastructureKind(), IK_Signpost);
    EXPECT_FALSE(Control<wxCheckBox>(TD_Infrastructure, 1304)->IsEnabled());
    Shot("dialog_149_infrastructure_signpost");
    ExpectClickReachesTheTool(infrastructure);

    Click(Control<wxRadioButton>(TD_Infrastructure, 1301));
    EXPECT_EQ(Tool().GetActivePlayer(), -1);
    EXPECT_EQ(Tool().GetInfrastructureKind(), IK_Road);
    ClickTool(CMD_Buildings);
    EXPECT_EQ(Tool().GetBrushSize(), 0);
    ClickTool(CMD_Roads);
    EXPECT_EQ(Tool().GetBrushSize(), 2);
    // Enter ends this dialog.
    Key(infrastructure, WXK_RETURN);
    EXPECT_FALSE(infrastructure->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
}

TEST_F(ObjectDialogsTest, OnTheDemoDocumentAHumanIsPlacedForTheChosenPlayer)
{
    StartEditor();
    OpenDemoDocument();
    ClickTool(CMD_Humans);
    CToolDialog* people = Dialog(TD_People);
    ASSERT_TRUE(people->IsShown());
    // The document has four players: each radio is enabled.
    for (int id = 1201; id <= 1204; ++id)
        EXPECT_TRUE(Control<wxRadioButton>(TD_People, id)->IsEnabled()) << id;
    Click(Control<wxRadioButton>(TD_People, 1204));
    EXPECT_EQ(Tool().GetActivePlayer(), 3);
    EXPECT_EQ(Tool().GetCreatureTribe(), 2);
    EXPECT_EQ(Control<wxChoice>(TD_People, 1076)->GetSelection(), 1);
    EXPECT_EQ(Control<wxTextCtrl>(TD_People, 1145)->GetValue(), "Sea Raiders");
    ClickItem(Control<wxListBox>(TD_People, 1073), 2);
    EXPECT_EQ(Tool().GetCreatureJob(), 3);
    Shot("dialog_151_people_demo_document");

    std::vector<bool> before;
    for (int i = 0; i < 1000; ++i)
        before.push_back(NJ7Logic::FindHuman(i) != nullptr);
    const int humans = Tool().CountHumans();
    for (int y = 150; y <= 650 && Tool().CountHumans() == humans; y += 100)
        for (int x = 100; x <= 700 && Tool().CountHumans() == humans; x += 100)
            ClickView(people, x, y);
    ASSERT_EQ(Tool().CountHumans(), humans + 1);
    for (int i = 0; i < 1000; ++i)
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i); human && !before[size_t(i)])
        {
            EXPECT_EQ(human->player, 3);
            EXPECT_EQ(human->tribe, 2);
            EXPECT_EQ(human->job, 3);
        }
}
