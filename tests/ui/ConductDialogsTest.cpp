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
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

using namespace NJ7Editor;
using namespace NJ7Ui;
namespace fs = std::filesystem;

namespace
{

// Drives the tool dialogs of a running editor through wx events and compares three places after
// each step: the dialog's controls, the markers held by the game wrapper, and the document's
// description. The helpers find a control by dialog id and control id, act on it and then pump the
// event loop, so the handlers have run before the next line reads a result. They reach everything
// through the session, so a test calls StartEditor and then OpenDemo before using them. OpenDemo
// also notes which map packs already exist, and the export checks count only packs that appear
// after that.
struct ConductDialogsTest : UiTest::SessionFixture
{
    // The event goes straight to the frame's handler, so no menu has to be pulled down on the
    // screen. The pump gives the dialog time to show and fill itself.
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        session->GetFrame()->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(200);
    }
    // A dialog can still be looked up after it has closed, which is how the tests ask IsShown once
    // OK was pressed.
    CToolDialog* Dialog(int id) { return session->GetDialogWindows().Get(id); }
    // FindWindow searches all descendants, so a field on a notebook page that is not selected is
    // found too. A missing control or one of another class records a failure without ending the
    // test and returns null, which is why Text and Type check the pointer.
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
        // SetValue sends a text event, as typing does (ChangeValue would not), and that is what
        // runs the dialog's handler. The whole text arrives as one change: "104" is never seen as
        // "1" or "10" on the way.
        if (wxTextCtrl* edit = Control<wxTextCtrl>(dialog, id))
            edit->SetValue(text);
        UiTest::Pump(50);
    }
    void Press(int dialog, int id)
    {
        auto* button = dynamic_cast<wxButton*>(Dialog(dialog)->FindWindow(id));
        // ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        // A real click names its button as the event's source, so a handler that asks for the
        // source finds it here as well.
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(200);
    }
    // The caller picks the marker by passing the wrapper's getter as a member pointer. The result
    // is a reference into the wrapper, so each call reads the present state.
    SEditMarker& Marker(SEditMarker& (CGameWrapperManager::*which)())
    {
        return (session->GetTool()->GetWrapper()->*which)();
    }
    // The demo root's document with every field of its description set.
    void OpenDemo()
    {
        OpenDemoDocument();
        // packsBefore is still empty here, so ExportedPacks returns every pack on disk and that
        // becomes the baseline. Call this once per test: a second call would filter by the first
        // baseline and so drop the old packs from the new one.
        packsBefore = ExportedPacks();
    }
    // Packs are told apart by path alone, so one written over an existing file of the same name
    // does not count as new.
    std::vector<fs::path> ExportedPacks()
    {
        std::vector<fs::path> packs;
        // On a case-sensitive file system the two spellings are two folders, and either may be
        // absent.
        for (const char* folder : {"usermaps", "UserMaps"})
            if (fs::exists(root / folder))
                for (const auto& entry : fs::directory_iterator(root / folder))
                    if (entry.path().extension() == ".j7m" &&
                        std::find(packsBefore.begin(), packsBefore.end(), entry.path()) == packsBefore.end())
                        packs.push_back(entry.path());
        return packs;
    }
    std::vector<fs::path> packsBefore;
    // The dialog's static texts that read label.
    static std::vector<wxWindow*> Texts(wxWindow* parent, const wxString& label)
    {
        std::vector<wxWindow*> found;
        for (wxWindow* child : parent->GetChildren())
        {
            if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == label)
                found.push_back(child);
            // Each child is searched in turn, so texts inside nested panels are found; a child
            // without children adds nothing.
            const std::vector<wxWindow*> inner = Texts(child, label);
            found.insert(found.end(), inner.begin(), inner.end());
        }
        return found;
    }
};

using VC = CVictoryConditionsPresenter;
using TC = CTextsPresenter;
using AC = CAIConductPresenter;
using MF = CMapFeaturesPresenter;

} // namespace

TEST_F(ConductDialogsTest, EachDialogOpensFromItsMenuFilledFromTheDescription)
{
    StartEditor();
    OpenDemo();
    // Held by reference, so the expectations after each OK read what the dialog wrote.
    CMapMetaDescription& description = session->GetDocument()->Description();

    // Victory conditions: the goals of the description; the goal marker follows the edits.
    Menu(CMD_VictoryConditions);
    ASSERT_TRUE(Dialog(TD_VictoryConditions)->IsShown());
    EXPECT_EQ(session->GetEditMode(), 13);
    EXPECT_EQ(Text(TD_VictoryConditions, VC::IDC_LocationX), "100");
    EXPECT_EQ(Text(TD_VictoryConditions, VC::IDC_LocationRange), "10");
    EXPECT_EQ(Text(TD_VictoryConditions, VC::IDC_Amount1), "40");
    EXPECT_EQ(Control<wxChoice>(TD_VictoryConditions, VC::IDC_Good2)->GetSelection(), 3);
    // A single-player map with three computer players: no multiplayer goal.
    EXPECT_TRUE(Dialog(TD_VictoryConditions)->FindWindow(VC::IDC_Player1Destroyed + 1)->IsEnabled());
    EXPECT_FALSE(Dialog(TD_VictoryConditions)->FindWindow(VC::IDC_DefeatAllAI)->IsEnabled());
    EXPECT_TRUE(Marker(&CGameWrapperManager::GoalLocationMarker).visible);
    Shot("dialog_159_victory_conditions");
    Type(TD_VictoryConditions, VC::IDC_LocationX, "104");
    Type(TD_VictoryConditions, VC::IDC_LocationRange, "6");
    // Checked before OK is pressed: the marker has to follow the typing itself.
    EXPECT_EQ(Marker(&CGameWrapperManager::GoalLocationMarker).position.x, 104);
    EXPECT_EQ(Marker(&CGameWrapperManager::GoalLocationMarker).range, 6);
    Press(TD_VictoryConditions, wxID_OK);
    EXPECT_FALSE(Dialog(TD_VictoryConditions)->IsShown());
    EXPECT_EQ(session->GetEditMode(), EM_None);
    EXPECT_EQ(description.victory.goalLocationX, 104);
    EXPECT_EQ(description.victory.goalLocationRange, 6);
    EXPECT_FALSE(description.victory.defeatAllAI); // a disabled box is unchecked
    EXPECT_TRUE(session->GetDocument()->IsModified());

    // Texts: every text of the description, on three pages.
    Menu(CMD_Texts);
    ASSERT_TRUE(Dialog(TD_Texts)->IsShown());
    EXPECT_EQ(session->GetEditMode(), 12);
    EXPECT_EQ(Text(TD_Texts, TC::IDC_MapName), "Demo Valley");
    EXPECT_EQ(Text(TD_Texts, TC::IDC_Author), "Demo"); // kept in the map pack beside the document
    EXPECT_EQ(Text(TD_Texts, TC::IDC_Died1 + 2), "We have beaten the sea raiders.");
    // Towards player 0, player 1 is neutral, player 2 hostile, player 3 friendly.
    EXPECT_FALSE(Dialog(TD_Texts)->FindWindow(TC::IDC_Neutral1)->IsEnabled());
    // An id ending in 1 plus n belongs to player n + 1, so Hostile1 + 1 is player 2 and Friendly1
    // + 2 is player 3. The disabled field is the one for the stance the player already has, which
    // is why player 1's hostile field stays enabled.
    EXPECT_FALSE(Dialog(TD_Texts)->FindWindow(TC::IDC_Hostile1 + 1)->IsEnabled());
    EXPECT_FALSE(Dialog(TD_Texts)->FindWindow(TC::IDC_Friendly1 + 2)->IsEnabled());
    EXPECT_TRUE(Dialog(TD_Texts)->FindWindow(TC::IDC_Hostile1)->IsEnabled());
    Shot("dialog_160_texts");
    // The notebook is reached from one of its fields: the field's parent is the page, and the
    // page's parent is the book. A further panel between them would make the cast give null.
    auto* book = dynamic_cast<wxNotebook*>(Dialog(TD_Texts)->FindWindow(TC::IDC_MapName)->GetParent()->GetParent());
    ASSERT_NE(book, nullptr);
    book->SetSelection(1);
    UiTest::Pump(100);
    Shot("dialog_160_texts_players");
    book->SetSelection(2);
    UiTest::Pump(100);
    EXPECT_EQ(Text(TD_Texts, TC::IDC_LocationARange), "12");
    Type(TD_Texts, TC::IDC_LocationAX, "34");
    EXPECT_EQ(Marker(&CGameWrapperManager::LocationAMarker).position.x, 34);
    // Only X was typed; the range must keep the 12 read above.
    EXPECT_EQ(Marker(&CGameWrapperManager::LocationAMarker).range, 12);
    Shot("dialog_160_texts_locations");
    Type(TD_Texts, TC::IDC_BriefingHeader, "The green valley");
    Press(TD_Texts, wxID_OK);
    EXPECT_FALSE(Dialog(TD_Texts)->IsShown());
    EXPECT_EQ(description.texts.briefingHeader, "The green valley");
    EXPECT_EQ(description.texts.locationAX, 34);
    // Nobody edited location B, so OK has to write it back unchanged.
    EXPECT_EQ(description.texts.locationBRange, 8);
    EXPECT_TRUE(ExportedPacks().empty()); // a plain OK exports nothing

    // AI conduct: players 1 and 2 carry a script; the AI conduct marker on the selected point.
    Menu(CMD_AIConduct);
    ASSERT_TRUE(Dialog(TD_AIConduct)->IsShown());
    EXPECT_EQ(session->GetEditMode(), 11);
    EXPECT_TRUE(Dialog(TD_AIConduct)->FindWindow(AC::IDC_Player2)->IsEnabled());
    EXPECT_FALSE(Dialog(TD_AIConduct)->FindWindow(AC::IDC_Player3)->IsEnabled());
    EXPECT_EQ(Text(TD_AIConduct, AC::IDC_MaxSoldiers), "20");
    wxListBox* attacks = Control<wxListBox>(TD_AIConduct, AC::IDC_AttackList);
    ASSERT_NE(attacks, nullptr);
    EXPECT_EQ(attacks->GetCount(), 4u);
    EXPECT_EQ(attacks->GetString(1), "Attack: Pos( 32/ 36) every 20 / after 2 / for 3 minutes.");
    EXPECT_TRUE(Marker(&CGameWrapperManager::AIConductMarker).visible);
    // Entry 1 of the list lies at x 32, so the marker at 20 shows that another point is selected
    // when the dialog opens.
    EXPECT_EQ(Marker(&CGameWrapperManager::AIConductMarker).position.x, 20);
    attacks->SetSelection(1);
    // Selecting a row from code sends no event in wxWidgets, so the event a click would cause is
    // built by hand. Both are needed: the list holds the selection, and the event carries the row
    // number to the handler.
    wxCommandEvent select(wxEVT_LISTBOX, AC::IDC_AttackList);
    select.SetEventObject(attacks);
    select.SetInt(1);
    attacks->GetEventHandler()->ProcessEvent(select);
    UiTest::Pump(100);
    EXPECT_EQ(Text(TD_AIConduct, AC::IDC_AttackRange), "9");
    Type(TD_AIConduct, AC::IDC_AttackX, "48");
    EXPECT_EQ(Marker(&CGameWrapperManager::AIConductMarker).position.x, 48);
    EXPECT_EQ(Marker(&CGameWrapperManager::AIConductMarker).range, 9);
    // The row is rewritten while typing, with only X changed from 32 to 48.
    EXPECT_EQ(attacks->GetString(1), "Attack: Pos( 48/ 36) every 20 / after 2 / for 3 minutes.");
    Shot("dialog_163_ai_conduct");
    Press(TD_AIConduct, wxID_OK);
    EXPECT_FALSE(Dialog(TD_AIConduct)->IsShown());
    EXPECT_EQ(description.players[1].aiConduct.attackPoints[1].attackX, 48);
    EXPECT_FALSE(Marker(&CGameWrapperManager::AIConductMarker).visible);
    // The dialog's own marker is gone after OK, but the map's marker for player 1, point 1 has
    // taken the new place.
    EXPECT_EQ(session->GetTool()->GetWrapper()->AttackPointMarker(1, 1)->position.x, 48);

    // Map features: the size and the counts, read again after an edit action.
    Menu(CMD_MapFeatures);
    ASSERT_TRUE(Dialog(TD_MapFeatures)->IsShown());
    EXPECT_EQ(Text(TD_MapFeatures, MF::IDC_Width), wxString::Format("%d", NJ7Logic::g_MapGridSizes.nodeWidth));
    EXPECT_EQ(Text(TD_MapFeatures, MF::IDC_Animals), wxString::Format("%d", session->GetTool()->CountAnimals()));
    Shot("dialog_164_map_features");
    const int animals = session->GetTool()->CountAnimals();
    // Tribes are tried in turn until the count changes, so at most one placement takes effect: a
    // tribe that cannot be placed is skipped, and the first that adds an animal ends the loop.
    for (int tribe = 0; tribe < 64 && session->GetTool()->CountAnimals() == animals; ++tribe)
        if (CJ7EditTool::IsAnimalTribePlaceable(tribe))
            session->GetTool()->GetWrapper()->PlaceAnimal(NJ7Logic::CMapPos(50, 50), 0, tribe, 49);
    // The animal was placed directly through the wrapper, past the view's editing, so the step
    // that follows an edit is called by hand to make the dialog read its counts again.
    session->GetViewEditing().AfterAction();
    UiTest::Pump(50);
    EXPECT_EQ(Text(TD_MapFeatures, MF::IDC_Animals), wxString::Format("%d", session->GetTool()->CountAnimals()));
    Press(TD_MapFeatures, wxID_OK);
    EXPECT_FALSE(Dialog(TD_MapFeatures)->IsShown());
}

TEST_F(ConductDialogsTest, CtrlEOpensTheTextsWhoseOkExportsAndWhoseCancelDoesNot)
{
    StartEditor();
    OpenDemo();
    wxUIActionSimulator sim;
    auto CtrlE = [&]
    {
        // Simulated keys go to whichever window has the focus, so the view must have it before
        // Ctrl+E is sent.
        View().SetFocus();
        UiTest::Pump(100);
        sim.Char('E', wxMOD_CONTROL);
        UiTest::Pump(300);
    };
    CtrlE();
    ASSERT_TRUE(Dialog(TD_Texts)->IsShown());
    // Escape must reach the dialog and not the map view behind it.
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
    // Return presses the button that has the focus.
    Dialog(TD_Texts)->FindWindow(wxID_OK)->SetFocus();
    UiTest::Pump(50);
    sim.Char(WXK_RETURN);
    // Waits only until the pack appears, for 3 seconds at most; if none comes, the count below
    // fails.
    UiTest::PumpUntil([&] { return !ExportedPacks().empty(); }, 3000);
    EXPECT_FALSE(Dialog(TD_Texts)->IsShown());
    const std::vector<fs::path> packs = ExportedPacks();
    ASSERT_EQ(packs.size(), 1u);
    // The file is named after the map name just typed, with the space turned into an underscore,
    // while the description keeps the space.
    EXPECT_EQ(packs[0].stem(), "Valley_Export");
    EXPECT_EQ(session->GetDocument()->Description().texts.mapName, "Valley Export");

    // A later plain OK does not export again.
    fs::remove(packs[0]);
    Menu(CMD_Texts);
    Press(TD_Texts, wxID_OK);
    EXPECT_TRUE(ExportedPacks().empty());
}

// Rows the AI conduct dialog shows or hides take their room: OK and Cancel stay below the attack
// point's fields after "Add New Attack Point", and the dialog shrinks again when they go.
TEST_F(ConductDialogsTest, TheAIConductDialogMakesRoomForTheRowsItShows)
{
    StartEditor();
    OpenDemo();
    CMapMetaDescription& description = session->GetDocument()->Description();
    // An attackX of -1 marks a point as unused. With all of them unused the dialog has no attack
    // point to show and hides its rows.
    for (auto& point : description.players[1].aiConduct.attackPoints)
        point.attackX = -1;
    // The description was changed directly, so it is pushed to the view before the dialog opens.
    session->GetDocument()->PushDescriptionToView();
    Menu(CMD_AIConduct);
    CToolDialog* dialog = Dialog(TD_AIConduct);
    ASSERT_TRUE(dialog->IsShown());
    wxWindow* lastRow = dialog->FindWindow(AC::IDC_AttackFor);
    ASSERT_NE(lastRow, nullptr);
    EXPECT_FALSE(lastRow->IsShown());
    // The labels of the hidden fields are hidden with them.
    // "minutes." stands after the barracks' interval too, which stays.
    const wxString labels[] = {"X:", "Y:", "Range:", "Attack every", "Attack after", "Attack for"};
    for (const wxString& label : labels)
    {
        // Without this, a label that is not found would pass the loop below unchecked.
        ASSERT_FALSE(Texts(dialog, label).empty()) << label;
        for (wxWindow* text : Texts(dialog, label))
            EXPECT_FALSE(text->IsShown()) << label;
    }
    const auto shownMinutes = [&]()
    {
        const std::vector<wxWindow*> texts = Texts(dialog, "minutes.");
        return std::count_if(texts.begin(), texts.end(), [](wxWindow* w) { return w->IsShown(); });
    };
    // The one left is the barracks' interval. The rows for every, after and for bring one each,
    // which makes the 4 expected after the point is added.
    EXPECT_EQ(shownMinutes(), 1);
    const int heightWithout = dialog->GetSize().y;
    Shot("dialog_163_no_attack_point");

    wxWindow* add = dialog->FindWindow(AC::IDC_AddPoint);
    ASSERT_NE(add, nullptr);
    wxUIActionSimulator sim;
    // The middle of the button: its top left corner plus half its size, so a button at (200, 300)
    // of 80 by 24 is clicked at (240, 312).
    sim.MouseMove(add->GetScreenRect().GetPosition() + add->GetSize() / 2);
    UiTest::Pump(60);
    sim.MouseClick();
    ASSERT_TRUE(UiTest::PumpUntil([&]() { return lastRow->IsShown(); }, 1000));
    // The row may be shown before the layout has settled, and the rectangles below need the final
    // places.
    UiTest::Pump(100);
    const wxRect ok = dialog->FindWindow(wxID_OK)->GetScreenRect();
    const wxRect cancel = dialog->FindWindow(wxID_CANCEL)->GetScreenRect();
    // The client area in screen coordinates, like the other rectangles; controls with different
    // parents could not be compared by their own positions.
    const wxRect inside(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
    for (const int id : {int(AC::IDC_AttackX), int(AC::IDC_AttackEvery), int(AC::IDC_AttackAfter),
                         int(AC::IDC_AttackFor), int(AC::IDC_AddPoint), int(AC::IDC_AttackList)})
    {
        const wxRect row = dialog->FindWindow(id)->GetScreenRect();
        EXPECT_FALSE(row.Intersects(ok)) << id;
        EXPECT_FALSE(row.Intersects(cancel)) << id;
        EXPECT_TRUE(inside.Contains(row)) << id;
    }
    EXPECT_TRUE(inside.Contains(ok));
    EXPECT_GT(dialog->GetSize().y, heightWithout);
    for (const wxString& label : labels)
        for (wxWindow* text : Texts(dialog, label))
            EXPECT_TRUE(text->IsShown()) << label;
    EXPECT_EQ(shownMinutes(), 4);
    Shot("dialog_163_attack_point_added");

    // A value outside its range is refused, and the dialog says why until it is mended; the edges
    // 1 and 240 are taken.
    auto* note = dynamic_cast<wxStaticText*>(dialog->FindWindow(IDC_RefusalNote));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetLabel(), "");
    EXPECT_FALSE(note->IsShown());
    struct SCase
    {
        const char* typed;
        const char* note;
    };
    // Refused and accepted values alternate, so each accepted one also proves that the note of the
    // value before it goes away.
    const SCase cases[] = {{"0", "Please enter an integer between 1 and 240."},
                           {"1", ""},
                           {"241", "Please enter an integer between 1 and 240."},
                           {"240", ""}};
    for (const SCase& c : cases)
    {
        Type(TD_AIConduct, AC::IDC_AttackAfter, c.typed);
        EXPECT_EQ(note->GetLabel(), c.note) << c.typed;
        // An empty note has 0 as its first character, so the note is expected to be hidden; any
        // other text means shown.
        EXPECT_EQ(note->IsShown(), *c.note != 0) << c.typed;
        if (*c.note)
            Shot("dialog_163_refused_value");
    }
    const wxRect noteRect = note->GetScreenRect();
    EXPECT_FALSE(noteRect.Intersects(dialog->FindWindow(wxID_OK)->GetScreenRect()));

    Press(TD_AIConduct, AC::IDC_DeletePoint);
    EXPECT_FALSE(lastRow->IsShown());
    // The added point was the only one in use, so deleting it hides the rows again, and the height
    // must return exactly to the one measured before.
    EXPECT_EQ(dialog->GetSize().y, heightWithout);
}
