// The AI conduct, victory conditions, texts and map features dialogs as a person meets them:
// each opens from its menu command over the main window filled from the map's description, its
// edits move the markers and its OK writes the description; Ctrl+E opens the texts, whose OK
// exports the map and whose Cancel does not.
#include "SessionFixture.h"

#include "editor/dialogs/AIConductPresenter.h"
#include "editor/dialogs/MapFeaturesPresenter.h"
#include "editor/dialogs/TextsPresenter.h"
#include "editor/dialogs/ToolDialogSet.h"
#include "editor/dialogs/VictoryConditionsPresenter.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "logic/map/MapPos.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

using namespace NJ7Editor;
using namespace NJ7Ui;
namespace fs = std::filesystem;

namespace
{

struct ConductDialogsTest : UiTest::SessionFixture
{
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        session->GetFrame()->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(200);
    }
    CToolDialog* Dialog(int id) { return session->GetDialogWindows().Get(id); }
    template <typename T>
    T* Control(int dialog, int id)
    {
        T* control = dynamic_cast<T*>(Dialog(dialog)->FindWindow(id));
        EXPECT_NE(control, nullptr) << dialog << " " << id;
        return control;
    }
    wxString Text(int dialog, int id)
    {
        wxTextCtrl* edit = Control<wxTextCtrl>(dialog, id);
        return edit ? edit->GetValue() : wxString();
    }
    // Typed into an edit: the change reaches the dialog's handler.
    void Type(int dialog, int id, const wxString& text)
    {
        if (wxTextCtrl* edit = Control<wxTextCtrl>(dialog, id))
            edit->SetValue(text);
        UiTest::Pump(50);
    }
    void Press(int dialog, int id)
    {
        auto* button = dynamic_cast<wxButton*>(Dialog(dialog)->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(200);
    }
    SEditMarker& Marker(SEditMarker& (CGameWrapperManager::*which)())
    {
        return (session->GetTool()->GetWrapper()->*which)();
    }
    // A description with every field the four dialogs show.
    void FillDescription()
    {
        CMapMetaDescription& d = session->GetDocument()->Description();
        d.texts.mapName = "Conduct Demo";
        d.texts.mapDescription = "Three computer players guard the river valley.";
        d.texts.authorName = "Map Maker";
        d.texts.briefingHeader = "The Valley";
        d.texts.briefingBody = "Settle the valley and hold it against your neighbours.";
        d.texts.wonHeader = "The valley is yours";
        d.texts.wonBody = "Your people live in peace.";
        d.texts.lostHeader = "The valley is lost";
        d.texts.lostBody = "Your people had to leave.";
        d.texts.locationAEnabled = true;
        d.texts.locationAText = "You found the old ford.";
        d.texts.locationAX = 40;
        d.texts.locationAY = 60;
        d.texts.locationARange = 4;
        d.texts.locationBEnabled = true;
        d.texts.locationBText = "You reached the hill fort.";
        d.texts.locationBX = 62;
        d.texts.locationBY = 44;
        d.texts.locationBRange = 3;
        d.victory.goodType[0] = 3;
        d.victory.goodAmount[0] = 120;
        d.victory.goodType[1] = 7;
        d.victory.goodAmount[1] = 40;
        d.victory.goalLocationEnabled = true;
        d.victory.goalLocationX = 54;
        d.victory.goalLocationY = 52;
        d.victory.goalLocationRange = 5;
        d.victory.playerDestroyed[0] = true;
        d.victory.playerDestroyed[2] = true;
        for (int p = 1; p <= 3; ++p)
        {
            PlayerDescription& player = d.players[p];
            player.controlType = 2;
            player.name = "Warden " + std::to_string(p);
            player.diplomacy[0].relation = p; // friendly, neutral, hostile
            player.aiConduct.aiScript = p != 2;
            player.aiConduct.maxSoldiers = 60 + p;
            for (int k = 0; k < 2 + p; ++k)
                player.aiConduct.attackPoints[k] = AttackPoint{30 + 8 * k, 36 + 6 * p, 4 + k, 5, 10 + k, 3};
        }
        session->GetDocument()->PushDescriptionToView();
        UiTest::Pump(100);
        packsBefore = ExportedPacks();
    }
    std::vector<fs::path> ExportedPacks()
    {
        std::vector<fs::path> packs;
        for (const char* folder : {"usermaps", "UserMaps"})
            if (fs::exists(root / folder))
                for (const auto& entry : fs::directory_iterator(root / folder))
                    if (entry.path().extension() == ".j7m" &&
                        std::find(packsBefore.begin(), packsBefore.end(), entry.path()) == packsBefore.end())
                        packs.push_back(entry.path());
        return packs;
    }
    std::vector<fs::path> packsBefore;
};

using VC = CVictoryConditionsPresenter;
using TC = CTextsPresenter;
using AC = CAIConductPresenter;
using MF = CMapFeaturesPresenter;

} // namespace

TEST_F(ConductDialogsTest, EachDialogOpensFromItsMenuFilledFromTheDescription)
{
    StartEditor();
    NewMap(100, 100);
    FillDescription();
    CMapMetaDescription& description = session->GetDocument()->Description();

    // Victory conditions: the goals of the description; the goal marker follows the edits.
    Menu(CMD_VictoryConditions);
    ASSERT_TRUE(Dialog(TD_VictoryConditions)->IsShown());
    EXPECT_EQ(session->GetEditMode(), 13);
    EXPECT_EQ(Text(TD_VictoryConditions, VC::IDC_LocationX), "54");
    EXPECT_EQ(Text(TD_VictoryConditions, VC::IDC_LocationRange), "5");
    EXPECT_EQ(Text(TD_VictoryConditions, VC::IDC_Amount1), "120");
    EXPECT_EQ(Control<wxChoice>(TD_VictoryConditions, VC::IDC_Good2)->GetSelection(), 7);
    EXPECT_FALSE(Dialog(TD_VictoryConditions)->FindWindow(VC::IDC_DefeatAllAI)->IsEnabled());
    EXPECT_TRUE(Marker(&CGameWrapperManager::GoalLocationMarker).visible);
    Shot("dialog_159_victory_conditions");
    Type(TD_VictoryConditions, VC::IDC_LocationX, "58");
    Type(TD_VictoryConditions, VC::IDC_LocationRange, "6");
    EXPECT_EQ(Marker(&CGameWrapperManager::GoalLocationMarker).position.x, 58);
    EXPECT_EQ(Marker(&CGameWrapperManager::GoalLocationMarker).range, 6);
    Press(TD_VictoryConditions, wxID_OK);
    EXPECT_FALSE(Dialog(TD_VictoryConditions)->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
    EXPECT_EQ(description.victory.goalLocationX, 58);
    EXPECT_EQ(description.victory.goalLocationRange, 6);
    EXPECT_TRUE(session->GetDocument()->IsModified());

    // Texts: every text of the description, on three pages.
    Menu(CMD_Texts);
    ASSERT_TRUE(Dialog(TD_Texts)->IsShown());
    EXPECT_EQ(session->GetEditMode(), 12);
    EXPECT_EQ(Text(TD_Texts, TC::IDC_MapName), "Conduct Demo");
    EXPECT_EQ(Text(TD_Texts, TC::IDC_Author), "Map Maker");
    EXPECT_EQ(Text(TD_Texts, TC::IDC_Died1 + 2), "Player 3 has died.");
    // Player 1 is friendly: no friendly text; player 3 hostile: no hostile text.
    EXPECT_FALSE(Dialog(TD_Texts)->FindWindow(TC::IDC_Friendly1)->IsEnabled());
    EXPECT_TRUE(Dialog(TD_Texts)->FindWindow(TC::IDC_Hostile1)->IsEnabled());
    EXPECT_FALSE(Dialog(TD_Texts)->FindWindow(TC::IDC_Hostile1 + 2)->IsEnabled());
    Shot("dialog_160_texts");
    auto* book = dynamic_cast<wxNotebook*>(Dialog(TD_Texts)->FindWindow(TC::IDC_MapName)->GetParent()->GetParent());
    ASSERT_NE(book, nullptr);
    book->SetSelection(1);
    UiTest::Pump(100);
    Shot("dialog_160_texts_players");
    book->SetSelection(2);
    UiTest::Pump(100);
    EXPECT_EQ(Text(TD_Texts, TC::IDC_LocationARange), "4");
    Type(TD_Texts, TC::IDC_LocationAX, "44");
    EXPECT_EQ(Marker(&CGameWrapperManager::LocationAMarker).position.x, 44);
    EXPECT_EQ(Marker(&CGameWrapperManager::LocationAMarker).range, 4);
    Shot("dialog_160_texts_locations");
    Type(TD_Texts, TC::IDC_BriefingHeader, "The Green Valley");
    Press(TD_Texts, wxID_OK);
    EXPECT_FALSE(Dialog(TD_Texts)->IsShown());
    EXPECT_EQ(description.texts.briefingHeader, "The Green Valley");
    EXPECT_EQ(description.texts.locationAX, 44);
    EXPECT_EQ(description.texts.locationBRange, 3);
    EXPECT_TRUE(ExportedPacks().empty()); // a plain OK exports nothing

    // AI conduct: players 1 and 3 carry a script; the AI conduct marker on the selected point.
    Menu(CMD_AIConduct);
    ASSERT_TRUE(Dialog(TD_AIConduct)->IsShown());
    EXPECT_EQ(session->GetEditMode(), 11);
    EXPECT_TRUE(Dialog(TD_AIConduct)->FindWindow(AC::IDC_Player1)->IsEnabled());
    EXPECT_FALSE(Dialog(TD_AIConduct)->FindWindow(AC::IDC_Player2)->IsEnabled());
    EXPECT_EQ(Text(TD_AIConduct, AC::IDC_MaxSoldiers), "61");
    wxListBox* attacks = Control<wxListBox>(TD_AIConduct, AC::IDC_AttackList);
    ASSERT_NE(attacks, nullptr);
    EXPECT_EQ(attacks->GetCount(), 3u);
    EXPECT_EQ(attacks->GetString(1), "Attack: Pos( 38/ 42) every 5 / after 11 / for 3 minutes.");
    EXPECT_EQ(Control<wxListBox>(TD_AIConduct, AC::IDC_BarracksList)->GetString(0), "(no barracks set)");
    EXPECT_TRUE(Marker(&CGameWrapperManager::AIConductMarker).visible);
    EXPECT_EQ(Marker(&CGameWrapperManager::AIConductMarker).position.x, 30);
    Type(TD_AIConduct, AC::IDC_AttackX, "48");
    EXPECT_EQ(Marker(&CGameWrapperManager::AIConductMarker).position.x, 48);
    EXPECT_EQ(attacks->GetString(0), "Attack: Pos( 48/ 42) every 5 / after 10 / for 3 minutes.");
    Shot("dialog_163_ai_conduct");
    Press(TD_AIConduct, AC::IDC_AddPoint);
    EXPECT_EQ(attacks->GetCount(), 4u);
    Press(TD_AIConduct, wxID_OK);
    EXPECT_FALSE(Dialog(TD_AIConduct)->IsShown());
    EXPECT_EQ(description.players[1].aiConduct.attackPoints[0].attackX, 48);
    EXPECT_EQ(description.players[1].aiConduct.attackPoints[3], (AttackPoint{0, 0, 40, 1, 1, 1}));
    EXPECT_FALSE(Marker(&CGameWrapperManager::AIConductMarker).visible);
    EXPECT_TRUE(session->GetTool()->GetWrapper()->AttackPointMarker(1, 0)->visible);

    // Map features: the size and the counts, read again after an edit action.
    Menu(CMD_MapFeatures);
    ASSERT_TRUE(Dialog(TD_MapFeatures)->IsShown());
    EXPECT_EQ(Text(TD_MapFeatures, MF::IDC_Width), wxString::Format("%d", NJ7Logic::g_MapGridSizes.nodeWidth));
    EXPECT_EQ(Text(TD_MapFeatures, MF::IDC_Animals), wxString::Format("%d", session->GetTool()->CountAnimals()));
    Shot("dialog_164_map_features");
    const int animals = session->GetTool()->CountAnimals();
    for (int tribe = 0; tribe < 64 && session->GetTool()->CountAnimals() == animals; ++tribe)
        if (CJ7EditTool::IsAnimalTribePlaceable(tribe))
            session->GetTool()->GetWrapper()->PlaceAnimal(NJ7Logic::CMapPos(50, 50), 0, tribe, 49);
    session->AfterAction();
    UiTest::Pump(50);
    EXPECT_EQ(Text(TD_MapFeatures, MF::IDC_Animals), wxString::Format("%d", session->GetTool()->CountAnimals()));
    Press(TD_MapFeatures, wxID_OK);
    EXPECT_FALSE(Dialog(TD_MapFeatures)->IsShown());
}

TEST_F(ConductDialogsTest, CtrlEOpensTheTextsWhoseOkExportsAndWhoseCancelDoesNot)
{
    StartEditor();
    NewMap(100, 100);
    FillDescription();
    wxUIActionSimulator sim;
    auto CtrlE = [&]
    {
        View().SetFocus();
        UiTest::Pump(100);
        sim.Char('E', wxMOD_CONTROL);
        UiTest::Pump(300);
    };
    CtrlE();
    ASSERT_TRUE(Dialog(TD_Texts)->IsShown());
    Dialog(TD_Texts)->SetFocus();
    UiTest::Pump(50);
    sim.Char(WXK_ESCAPE);
    UiTest::Pump(200);
    EXPECT_FALSE(Dialog(TD_Texts)->IsShown());
    EXPECT_TRUE(ExportedPacks().empty());

    CtrlE();
    ASSERT_TRUE(Dialog(TD_Texts)->IsShown());
    Type(TD_Texts, TC::IDC_MapName, "Valley Export");
    Shot("dialog_160_texts_export");
    Dialog(TD_Texts)->FindWindow(wxID_OK)->SetFocus();
    UiTest::Pump(50);
    sim.Char(WXK_RETURN);
    UiTest::PumpUntil([&] { return !ExportedPacks().empty(); }, 3000);
    EXPECT_FALSE(Dialog(TD_Texts)->IsShown());
    const std::vector<fs::path> packs = ExportedPacks();
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].stem(), "Valley_Export");
    EXPECT_EQ(session->GetDocument()->Description().texts.mapName, "Valley Export");

    // A later plain OK does not export again.
    fs::remove(packs[0]);
    Menu(CMD_Texts);
    Press(TD_Texts, wxID_OK);
    EXPECT_TRUE(ExportedPacks().empty());
}
