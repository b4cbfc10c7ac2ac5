// The AI conduct, victory conditions, texts and map features dialogs: each binds its controls to
// its presenter of the editor layer and does what the presenter's OK asks of the editor.
#include "ui/dialogs/ToolDialog.h"

#include "base/files/File.h"
#include "editor/dialogs/AIConductPresenter.h"
#include "editor/dialogs/MapFeaturesPresenter.h"
#include "editor/dialogs/TextsPresenter.h"
#include "editor/dialogs/VictoryConditionsPresenter.h"
#include "editor/document/EditorDocument.h"
#include "editor/store/MapStore.h"
#include "editor/tool/EditTool.h"
#include "logic/map/LogicMap.h"
#include "ui/app/EditorSession.h"
#include "ui/dialogs/DescriptionDialogBinding.h"
#include "ui/frame/MainFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <vector>

namespace NJ7Ui
{

using namespace NJ7Editor;

namespace
{

// The edit mode each dialog passes to CToolDialog; the map features dialog passes EM_None instead.
constexpr int kAIConductMode = 11;
constexpr int kTextsMode = 12;
constexpr int kVictoryMode = 13;
// The unit of spacing in pixels for the layouts below: kGap * 2 gives 12 and kGap / 2 gives 3.
constexpr int kGap = 6;

wxStaticText* l_Text(wxWindow* parent, const wxString& text) { return new wxStaticText(parent, wxID_ANY, text); }

// "label [control] tail" on one line; with a binder, the texts show and hide with the control.
wxSizer* l_Row(wxWindow* parent, const wxString& label, wxWindow* control, const wxString& tail = wxEmptyString,
               CControlBinder* binder = nullptr)
{
    // An empty label or tail adds no text at all, so l_Row(parent, "X:", edit) yields two items
    // and a row with a tail yields three.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto text = [&](const wxString& what)
    {
        wxStaticText* t = l_Text(parent, what);
        // The text is tied to the control by its id, so the control needs its final id before it
        // is passed to l_Row. Controls made by the binder have theirs from the start.
        if (binder)
            binder->AddBuddy(control->GetId(), t);
        return t;
    };
    if (!label.empty())
        row->Add(text(label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    if (!tail.empty())
        row->Add(text(tail), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    return row;
}

// The base of the four: its control model, binder and host, and the OK and Cancel buttons.
class CDescriptionDialog : public CToolDialog
{
public:
    // The presenters work on m_values and reach the editor through m_host, while m_binder carries
    // values between the model and the windows. A derived constructor builds its controls through
    // a binder, calls AddButtons and then FinishLayout, and binds its events last.
    CDescriptionDialog(wxWindow* parent, const SToolDialogContext& context, int dialogId, const wxString& title,
                       int editMode)
        : CToolDialog(parent, context, dialogId, title, editMode), m_binder(this, m_values), m_host(*this)
    {
    }

    NJ7Editor::CDialogValues& Values() { return m_values; }
    CControlBinder& Binder() { return m_binder; }
    // The OK button as a person presses it.
    void PressOk()
    {
        // A false result keeps the dialog open, for instance when the presenter refused a value.
        // The hiding is done here and not in OnOkKey, so an override reports success by returning
        // true.
        if (OnOkKey())
            ShowDialog(false);
    }

protected:
    // The handlers test this before they use Tool() or Document(), since a dialog can be asked to
    // show, hide or accept while the session has neither.
    bool HasDocument() const { return Session().GetDocument() && Session().GetTool(); }
    // OK and Cancel at the foot of the dialog's sizer.
    void AddButtons(wxSizer* sizer)
    {
        // Why a typed value was refused, over the buttons.
        wxStaticText* note = m_binder.Label(NJ7Editor::IDC_RefusalNote);
        note->SetForegroundColour(wxColour(176, 0, 0));
        // The note starts hidden in the model, as nothing has been refused yet.
        m_values.SetShown(NJ7Editor::IDC_RefusalNote, false);
        sizer->Add(note, 0, wxLEFT | wxRIGHT | wxTOP, kGap * 2);
        auto* buttons = new wxStdDialogButtonSizer;
        auto* ok = new wxButton(this, wxID_OK, "OK");
        auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
        buttons->AddButton(ok);
        buttons->AddButton(cancel);
        buttons->Realize();
        sizer->Add(buttons, 0, wxEXPAND | wxALL, kGap * 2);
        // Neither handler skips its event, so the click goes no further than the button and
        // toolkit defaults for wxID_OK and wxID_CANCEL do not close the dialog on their own. A
        // refused OK depends on this.
        ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelKey(); });
    }
    // Binds a control event of the id to a handler that sees the controls read and writes them
    // back afterwards.
    template <typename TEvent>
    void On(const TEvent& type, int id, std::function<void()> handler)
    {
        // The handler is copied into the binding and runs long after the constructor has returned.
        // It may capture this and plain ids by value, but no reference to a local of the
        // constructor.
        Bind(
            type, [this, handler](wxEvent&) { m_binder.Handle(handler); }, id);
    }
    // Moves the keyboard focus to the control a data exchange refused.
    void FocusControl(int id)
    {
        // If the binder has no window for the id, the focus stays where it is.
        if (wxWindow* window = m_binder.Get(id))
            window->SetFocus();
    }

    // The order of these members matters: the binder is constructed from the values, and members
    // are initialised in the order of their declaration.
    NJ7Editor::CDialogValues m_values;
    CControlBinder m_binder;
    CDescriptionHost m_host;
};

// The AI conduct and victory conditions dialogs: showing, hiding and OK copy the description
// into the markers; OK has the players of the description applied to the game.
template <typename TPresenter>
class TMarkerDialog : public CDescriptionDialog
{
public:
    // The base class is complete at this point, so its m_host can be handed to the presenter. The
    // derived constructors in turn may use m_presenter while they build their controls.
    TMarkerDialog(wxWindow* parent, const SToolDialogContext& context, int dialogId, const wxString& title,
                  int editMode)
        : CDescriptionDialog(parent, context, dialogId, title, editMode), m_presenter(m_host)
    {
    }

    void TakeDescription(const CMapMetaDescription& description) override { m_presenter.TakeDescription(description); }

protected:
    void OnShowing() override
    {
        if (!HasDocument())
            return;
        // The model takes in the controls' state first, then Show fills it from the description
        // and Write carries the result back. The markers are refreshed before Show, so map and
        // dialog start from the same description.
        m_binder.Read();
        Tool().UpdateMarkersFromDescription();
        m_presenter.Show(Document().Description(), m_values);
        m_binder.Write();
        // The set of visible controls may have changed with the description, so the window is
        // fitted to them again.
        Fit();
    }
    void OnHidden() override
    {
        if (HasDocument())
        {
            // Runs after OK and Cancel alike. Markers moved while the dialog was open and not
            // accepted return to what the description says, and the redraw makes that visible.
            Tool().UpdateMarkersFromDescription();
            m_host.Redraw();
        }
    }
    bool OnOkKey() override
    {
        // With no document there is nothing to store; true lets the dialog close.
        if (!HasDocument())
            return true;
        m_binder.Read();
        // A refusal returns before the players are set up and before the document is marked, so
        // the game and the modified flag stay as they were.
        if (!m_presenter.Ok(m_values, Document().Description()))
            return false;
        // The steps from here on read the description that Ok has just filled, so they must follow
        // it: first the players in the game, then the modified mark, then the markers.
        Tool().SetupPlayers(Document().Description());
        Document().SetModified(true);
        Tool().UpdateMarkersFromDescription();
        return true;
    }

    TPresenter m_presenter;
};

// ---- Script Military Conduct of AI Player (163) ----------------------------------------------

class CAIConductDialog : public TMarkerDialog<CAIConductPresenter>
{
    using CP = CAIConductPresenter;

public:
    // The constructor has three stages: build the controls through the binder, fill them from the
    // presenter's initial values, then bind the events. Showing the dialog later replaces the
    // initial values with those of the description.
    CAIConductDialog(wxWindow* parent, const SToolDialogContext& context)
        : TMarkerDialog(parent, context, TD_AIConduct, "Script Military Conduct of AI Player", kAIConductMode)
    {
        CControlBinder& b = m_binder;
        auto* top = new wxBoxSizer(wxVERTICAL);

        auto* players = new wxStaticBoxSizer(wxHORIZONTAL, this, "Computer player");
        players->Add(b.Radio(CP::IDC_Player1, "Player 1", true), 0, wxALL, kGap);
        players->Add(b.Radio(CP::IDC_Player2, "Player 2", false), 0, wxALL, kGap);
        players->Add(b.Radio(CP::IDC_Player3, "Player 3", false), 0, wxALL, kGap);
        players->Add(b.Radio(CP::IDC_AnyOpponent, "Any AI Opponents", false), 0, wxALL, kGap);
        top->Add(players, 0, wxEXPAND | wxALL, kGap);

        auto* who = new wxBoxSizer(wxHORIZONTAL);
        who->Add(l_Text(this, "Tribe:"), 0, wxRIGHT, kGap);
        who->Add(b.Label(CP::IDC_Tribe), 1, wxRIGHT, kGap * 3);
        who->Add(l_Text(this, "Name:"), 0, wxRIGHT, kGap);
        who->Add(b.Label(CP::IDC_Name), 1);
        top->Add(who, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap * 2);
        top->Add(l_Row(this, "Maximum number of soldiers:", b.Edit(CP::IDC_MaxSoldiers)), 0, wxALL, kGap * 2);

        auto* barracks = new wxStaticBoxSizer(wxVERTICAL, this, "Barracks");
        barracks->Add(b.List(CP::IDC_BarracksList, wxSize(420, 80)), 0, wxEXPAND | wxALL, kGap);
        auto* types = new wxBoxSizer(wxHORIZONTAL);
        types->Add(l_Text(this, "Soldier types:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        for (int id : {int(CP::IDC_SoldierType1), int(CP::IDC_SoldierType2), int(CP::IDC_SoldierType3)})
            types->Add(b.Choice(id), 1, wxRIGHT, kGap);
        barracks->Add(types, 0, wxEXPAND | wxALL, kGap);
        // This row gets no binder, so "Every" and "minutes." are not tied to the field's
        // visibility. The rows for the attack position below pass &b, and their labels come and go
        // with the fields.
        barracks->Add(l_Row(this, "Every", b.Edit(CP::IDC_Interval), "minutes."), 0, wxALL, kGap);
        top->Add(barracks, 0, wxEXPAND | wxALL, kGap);

        auto* attacks = new wxStaticBoxSizer(wxVERTICAL, this, "Attack points");
        attacks->Add(b.List(CP::IDC_AttackList, wxSize(420, 110)), 0, wxEXPAND | wxALL, kGap);
        auto* listButtons = new wxBoxSizer(wxHORIZONTAL);
        listButtons->Add(b.Button(CP::IDC_AddPoint, "Add New Attack Point"), 0, wxRIGHT, kGap);
        listButtons->Add(b.Button(CP::IDC_DeletePoint, "Delete this Attack Point"), 0);
        attacks->Add(listButtons, 0, wxALL, kGap);
        auto* position = new wxBoxSizer(wxHORIZONTAL);
        position->Add(l_Row(this, "X:", b.Edit(CP::IDC_AttackX), "", &b), 0, wxRIGHT, kGap * 2);
        position->Add(l_Row(this, "Y:", b.Edit(CP::IDC_AttackY), "", &b), 0, wxRIGHT, kGap * 2);
        position->Add(l_Row(this, "Range:", b.Edit(CP::IDC_AttackRange), "", &b), 0, wxRIGHT, kGap * 2);
        position->Add(b.Button(CP::IDC_JumpTo, "Jump to Pos."), 0, wxALIGN_CENTER_VERTICAL);
        attacks->Add(position, 0, wxALL, kGap);
        // Three columns hold label, field and unit, so the fields line up under each other.
        // Separate l_Row lines would start each field where its own label ends.
        auto* minutes = new wxFlexGridSizer(3, kGap, kGap);
        const std::pair<int, const char*> rows[] = {{CP::IDC_AttackEvery, "Attack every"},
                                                    {CP::IDC_AttackAfter, "Attack after"},
                                                    {CP::IDC_AttackFor, "Attack for"}};
        for (const auto& [id, label] : rows)
        {
            wxStaticText* before = l_Text(this, label);
            wxStaticText* after = l_Text(this, "minutes.");
            // Both texts follow the field's visibility. The link is made by id, which is why it
            // can be set up before the field is created a few lines further down.
            b.AddBuddy(id, before);
            b.AddBuddy(id, after);
            minutes->Add(before, 0, wxALIGN_CENTER_VERTICAL);
            minutes->Add(b.Edit(id), 0);
            minutes->Add(after, 0, wxALIGN_CENTER_VERTICAL);
        }
        attacks->Add(minutes, 0, wxALL, kGap);
        top->Add(attacks, 0, wxEXPAND | wxALL, kGap);
        AddButtons(top);

        // The model is filled and written before FinishLayout, so the layout is measured with the
        // initial contents. It also comes before the bindings, so events raised by this filling do
        // not reach the presenter.
        m_presenter.InitControls(m_values);
        b.Write();
        FinishLayout(top);

        // The ids of the three player buttons follow one another: p = 1 gives IDC_Player1 and p =
        // 3 gives IDC_Player1 + 2. Inserting an id between them would bind the wrong button. p is
        // captured by value, so each binding keeps its own number.
        for (int p = 1; p <= 3; ++p)
            On(wxEVT_RADIOBUTTON, CP::IDC_Player1 + p - 1, [this, p] { m_presenter.ChoosePlayer(p, m_values); });
        On(wxEVT_LISTBOX, CP::IDC_BarracksList, [this] { m_presenter.BarracksSelected(m_values); });
        On(wxEVT_LISTBOX, CP::IDC_AttackList, [this] { m_presenter.AttackPointSelected(m_values); });
        // wxEVT_TEXT comes with every change of the text, not at its end. Typing 120 calls the
        // presenter with 1, 12 and 120, so its handler has to cope with half-typed and empty
        // fields.
        for (int id : {int(CP::IDC_MaxSoldiers), int(CP::IDC_Interval)})
            On(wxEVT_TEXT, id, [this] { m_presenter.BarracksFieldChanged(m_values); });
        for (int id : {int(CP::IDC_SoldierType1), int(CP::IDC_SoldierType2), int(CP::IDC_SoldierType3)})
            On(wxEVT_CHOICE, id, [this] { m_presenter.BarracksFieldChanged(m_values); });
        // All six fields share one handler, which is not told which of them changed; the presenter
        // has the whole model to work from.
        for (int id : {int(CP::IDC_AttackX), int(CP::IDC_AttackY), int(CP::IDC_AttackRange), int(CP::IDC_AttackEvery),
                       int(CP::IDC_AttackAfter), int(CP::IDC_AttackFor)})
            On(wxEVT_TEXT, id, [this] { m_presenter.AttackFieldChanged(m_values); });
        // Like the other handlers these run through On, so a list that the presenter alters in the
        // model reaches the window when the handler returns.
        On(wxEVT_BUTTON, CP::IDC_JumpTo, [this] { m_presenter.JumpToPosition(m_values); });
        On(wxEVT_BUTTON, CP::IDC_AddPoint, [this] { m_presenter.AddAttackPoint(m_values); });
        On(wxEVT_BUTTON, CP::IDC_DeletePoint, [this] { m_presenter.DeleteAttackPoint(m_values); });
    }
};

// ---- Victory Conditions (159) ---------------------------------------------------------------

class CVictoryConditionsDialog : public TMarkerDialog<CVictoryConditionsPresenter>
{
    using CP = CVictoryConditionsPresenter;

public:
    // Unlike the AI conduct dialog, this constructor writes no initial values; the controls get
    // their contents from OnShowing.
    CVictoryConditionsDialog(wxWindow* parent, const SToolDialogContext& context)
        : TMarkerDialog(parent, context, TD_VictoryConditions, "Victory Conditions", kVictoryMode)
    {
        CControlBinder& b = m_binder;
        auto* top = new wxBoxSizer(wxVERTICAL);

        auto* goods = new wxStaticBoxSizer(wxVERTICAL, this, "Goods in the warehouses");
        auto* goodsGrid = new wxFlexGridSizer(3, kGap, kGap);
        // The boxes for the goods take their ids from a table, while the ids of the amounts run on
        // from IDC_Amount1. For k = 1 the label reads "Goal 2:" and the amount field is
        // IDC_Amount1 + 1.
        for (int k = 0; k < kVictoryGoods; ++k)
        {
            goodsGrid->Add(l_Text(this, wxString::Format("Goal %d:", k + 1)), 0, wxALIGN_CENTER_VERTICAL);
            goodsGrid->Add(b.Choice(CP::kGoodBoxes[k]), 0, wxEXPAND);
            goodsGrid->Add(l_Row(this, "Amount:", b.Edit(CP::IDC_Amount1 + k)), 0);
        }
        goods->Add(goodsGrid, 0, wxALL, kGap);
        top->Add(goods, 0, wxEXPAND | wxALL, kGap);

        auto* location = new wxStaticBoxSizer(wxVERTICAL, this, "Map location");
        location->Add(b.Check(CP::IDC_LocationFound, "Map location found:"), 0, wxALL, kGap);
        auto* position = new wxBoxSizer(wxHORIZONTAL);
        // No binder is passed for these three rows, so their labels stay visible whatever happens
        // to the fields.
        position->Add(l_Row(this, "X:", b.Edit(CP::IDC_LocationX)), 0, wxRIGHT, kGap * 2);
        position->Add(l_Row(this, "Y:", b.Edit(CP::IDC_LocationY)), 0, wxRIGHT, kGap * 2);
        position->Add(l_Row(this, "Range:", b.Edit(CP::IDC_LocationRange)), 0, wxRIGHT, kGap * 2);
        position->Add(b.Button(CP::IDC_JumpTo, "Jump to Pos."), 0, wxALIGN_CENTER_VERTICAL);
        location->Add(position, 0, wxALL, kGap);
        top->Add(location, 0, wxEXPAND | wxALL, kGap);

        auto* single = new wxStaticBoxSizer(wxVERTICAL, this, "Single player map");
        // The ids must follow one another: p = 2 makes the box "Player 3 destroyed." with the id
        // IDC_Player1Destroyed + 2.
        for (int p = 0; p < 3; ++p)
            single->Add(b.Check(CP::IDC_Player1Destroyed + p, wxString::Format("Player %d destroyed.", p + 1)), 0,
                        wxALL, kGap / 2);
        top->Add(single, 0, wxEXPAND | wxALL, kGap);
        auto* multi = new wxStaticBoxSizer(wxVERTICAL, this, "Multiplayer map");
        multi->Add(b.Check(CP::IDC_DefeatAllPlayers, "Defeat all other players (human and AI)."), 0, wxALL, kGap / 2);
        multi->Add(b.Check(CP::IDC_DefeatAllHumans, "Defeat all other human players."), 0, wxALL, kGap / 2);
        multi->Add(b.Check(CP::IDC_DefeatAllAI, "Defeat all AI players."), 0, wxALL, kGap / 2);
        top->Add(multi, 0, wxEXPAND | wxALL, kGap);
        AddButtons(top);
        FinishLayout(top);

        On(wxEVT_CHECKBOX, CP::IDC_LocationFound, [this] { m_presenter.LocationFoundClicked(m_values); });
        // X and Y share one handler because together they form one position; the range is reported
        // to the presenter on its own.
        for (int id : {int(CP::IDC_LocationX), int(CP::IDC_LocationY)})
            On(wxEVT_TEXT, id, [this] { m_presenter.PositionChanged(m_values); });
        On(wxEVT_TEXT, CP::IDC_LocationRange, [this] { m_presenter.RangeChanged(m_values); });
        On(wxEVT_BUTTON, CP::IDC_JumpTo, [this] { m_presenter.JumpToPosition(m_values); });
        // The three boxes share a handler, so the clicked id is passed along. It is captured by
        // value, as the loop variable is gone when the event comes.
        for (int id : {int(CP::IDC_DefeatAllPlayers), int(CP::IDC_DefeatAllHumans), int(CP::IDC_DefeatAllAI)})
            On(wxEVT_CHECKBOX, id, [this, id] { m_presenter.MultiplayerFlagClicked(id, m_values); });
    }
};

// ---- Texts (160) ----------------------------------------------------------------------------

class CTextsDialog : public CDescriptionDialog
{
    using CP = CTextsPresenter;

public:
    // The fields lie on three notebook pages, each with its own binder over the one m_values.
    // Values therefore travel through l_ReadAll and l_WriteAll, and events are bound with l_On:
    // the inherited On exchanges just the controls of m_binder, which holds none of the page
    // fields.
    CTextsDialog(wxWindow* parent, const SToolDialogContext& context)
        : CDescriptionDialog(parent, context, TD_Texts, "Texts", kTextsMode), m_presenter(m_host)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* book = new wxNotebook(this, wxID_ANY);
        top->Add(book, 1, wxEXPAND | wxALL, kGap);

        // Each page binds its own controls; the pages share the dialog's control model.
        auto* mapPage = new wxPanel(book);
        CControlBinder& map = l_Page(mapPage);
        auto* mapGrid = new wxFlexGridSizer(2, kGap, kGap);
        mapGrid->AddGrowableCol(1);
        auto AddField =
            [&](CControlBinder& binder, wxWindow* page, wxFlexGridSizer* grid, const char* label, int id, int height)
        {
            // A height of 0 means a single line with its label centred beside it. With a height
            // such as 48, the label sits at the top instead, 4 pixels down to meet the first line.
            // The border applies in that case alone, because the centring flag names no side. The
            // casts give both flags one type.
            grid->Add(l_Text(page, label), 0, height > 0 ? int(wxTOP) : int(wxALIGN_CENTER_VERTICAL), 4);
            wxTextCtrl* edit = binder.Edit(id, 420, height > 0);
            // The minimum size keeps the requested height when the sizer shares out the space; the
            // width may still grow with the second column.
            if (height > 0)
                edit->SetMinSize(wxSize(420, height));
            grid->Add(edit, 1, wxEXPAND);
        };
        AddField(map, mapPage, mapGrid, "Map name:", CP::IDC_MapName, 0);
        AddField(map, mapPage, mapGrid, "Map description:", CP::IDC_MapDescription, 48);
        AddField(map, mapPage, mapGrid, "Author:", CP::IDC_Author, 0);
        AddField(map, mapPage, mapGrid, "Briefing header:", CP::IDC_BriefingHeader, 0);
        AddField(map, mapPage, mapGrid, "Briefing:", CP::IDC_BriefingBody, 72);
        AddField(map, mapPage, mapGrid, "Won header:", CP::IDC_WonHeader, 0);
        AddField(map, mapPage, mapGrid, "Won text:", CP::IDC_WonBody, 56);
        AddField(map, mapPage, mapGrid, "Lost header:", CP::IDC_LostHeader, 0);
        AddField(map, mapPage, mapGrid, "Lost text:", CP::IDC_LostBody, 56);
        auto* mapSizer = new wxBoxSizer(wxVERTICAL);
        mapSizer->Add(mapGrid, 1, wxEXPAND | wxALL, kGap * 2);
        mapPage->SetSizer(mapSizer);
        book->AddPage(mapPage, "Map and briefing");

        auto* playerPage = new wxPanel(book);
        CControlBinder& players = l_Page(playerPage);
        auto* playerSizer = new wxBoxSizer(wxVERTICAL);
        for (int p = 0; p < 3; ++p)
        {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, playerPage, wxString::Format("Player %d", p + 1));
            auto* grid = new wxFlexGridSizer(2, kGap / 2, kGap);
            grid->AddGrowableCol(1);
            // The sighted fields come from a table, the other four kinds from consecutive ids.
            // Player 2 (p = 1) has IDC_Died1 + 1, IDC_Hostile1 + 1 and so on.
            AddField(players, playerPage, grid, "Sighted:", CP::kSightedBoxes[p], 0);
            AddField(players, playerPage, grid, "Died:", CP::IDC_Died1 + p, 0);
            AddField(players, playerPage, grid, "Hostile:", CP::IDC_Hostile1 + p, 0);
            AddField(players, playerPage, grid, "Neutral:", CP::IDC_Neutral1 + p, 0);
            AddField(players, playerPage, grid, "Friendly:", CP::IDC_Friendly1 + p, 0);
            box->Add(grid, 1, wxEXPAND | wxALL, kGap);
            playerSizer->Add(box, 0, wxEXPAND | wxALL, kGap);
        }
        playerPage->SetSizer(playerSizer);
        book->AddPage(playerPage, "Players");

        auto* locationPage = new wxPanel(book);
        CControlBinder& locations = l_Page(locationPage);
        auto* locationSizer = new wxBoxSizer(wxVERTICAL);
        // Gathers the ids of one location, so that the layout loop and the binding loop further
        // down work from the same rows and cannot drift apart.
        struct SLocation
        {
            const char* box;
            int check, text, x, y, range, jump;
        };
        const SLocation rows[] = {
            {"Location A", CP::IDC_LocationA, CP::IDC_LocationAText, CP::IDC_LocationAX, CP::IDC_LocationAY,
             CP::IDC_LocationARange, CP::IDC_JumpToA},
            {"Location B", CP::IDC_LocationB, CP::IDC_LocationBText, CP::IDC_LocationBX, CP::IDC_LocationBY,
             CP::IDC_LocationBRange, CP::IDC_JumpToB},
        };
        for (const SLocation& row : rows)
        {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, locationPage, row.box);
            box->Add(locations.Check(row.check, wxString(row.box) + " found:"), 0, wxALL, kGap);
            wxTextCtrl* text = locations.Edit(row.text, 420, true);
            text->SetMinSize(wxSize(420, 56));
            box->Add(text, 0, wxEXPAND | wxALL, kGap);
            auto* position = new wxBoxSizer(wxHORIZONTAL);
            position->Add(l_Row(locationPage, "X:", locations.Edit(row.x)), 0, wxRIGHT, kGap * 2);
            position->Add(l_Row(locationPage, "Y:", locations.Edit(row.y)), 0, wxRIGHT, kGap * 2);
            position->Add(l_Row(locationPage, "Range:", locations.Edit(row.range)), 0, wxRIGHT, kGap * 2);
            position->Add(locations.Button(row.jump, "Jump to"), 0, wxALIGN_CENTER_VERTICAL);
            box->Add(position, 0, wxALL, kGap);
            locationSizer->Add(box, 0, wxEXPAND | wxALL, kGap);
        }
        locationPage->SetSizer(locationSizer);
        book->AddPage(locationPage, "Locations");
        AddButtons(top);
        FinishLayout(top);
        // Each text shows its limit; a longer one is refused by OK at its field, never cut.
        int count = 0;
        const CTextsPresenter::STextField* fields = CTextsPresenter::GetTextFields(count);
        // The table does not say on which page a field lies, so each page is asked for the id and
        // those without it are passed over.
        for (int i = 0; i < count; ++i)
            for (auto& page : m_pages)
                if (wxWindow* field = page->Get(fields[i].id))
                    field->SetToolTip(wxString::Format("At most %d characters.", fields[i].maxChars));

        // The flag doubles as an index: false is row 0, Location A, and true is row 1, Location B.
        // The lambdas capture the flag and not the row, because rows ends with the constructor.
        for (bool b : {false, true})
        {
            const SLocation& row = rows[b];
            l_On(wxEVT_CHECKBOX, row.check, [this, b] { m_presenter.LocationClicked(b, m_values); });
            for (int id : {row.x, row.y})
                l_On(wxEVT_TEXT, id, [this, b] { m_presenter.PositionChanged(b, m_values); });
            l_On(wxEVT_TEXT, row.range, [this, b] { m_presenter.RangeChanged(b, m_values); });
            l_On(wxEVT_BUTTON, row.jump, [this, b] { m_presenter.JumpTo(b, m_values); });
        }
    }

    void TakeDescription(const CMapMetaDescription& description) override { m_presenter.TakeDescription(description); }
    // The export command: the dialog shows in its export state.
    void ShowForExport()
    {
        // The request is placed before the dialog shows, so the presenter already knows of it when
        // OnShowing asks for its values. OnOkKey picks it up once the texts are accepted.
        m_presenter.RequestExport();
        if (IsShown())
        {
            // A dialog that is already open just comes to the front. Its fields are not filled
            // again, so texts typed so far are kept.
            Raise();
            return;
        }
        ShowDialog(true);
        // With the focus on OK, Enter accepts the texts at once instead of adding a line to a text
        // of several lines.
        if (wxWindow* ok = FindWindow(wxID_OK))
            ok->SetFocus();
    }

protected:
    void OnShowing() override
    {
        if (!HasDocument())
            return;
        // Fills the model from the description and writes it to all pages, hidden ones included,
        // because a later OK reads them all back.
        m_presenter.Show(Document().Description(), m_values);
        l_WriteAll();
        Fit();
    }
    bool OnOkKey() override
    {
        // Enter in a text of several lines starts a new line there.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindFocus()); edit && edit->IsMultiLine())
        {
            edit->WriteText("\n");
            return false;
        }
        if (!HasDocument())
            return true;
        // The fields of every page are collected, not just those of the visible one, before the
        // presenter checks them.
        l_ReadAll();
        if (!m_presenter.Ok(m_values, Document().Description()))
        {
            // The focus goes to the refused field and the method ends here, leaving players, title
            // and modified flag alone. An export request is not taken either, so a later accepted
            // OK can still carry it out.
            l_FocusRefused();
            return false;
        }
        Tool().SetupPlayers(Document().Description());
        // The document's title is renewed from the accepted texts before the frame reads it; the
        // other way round the window would show the old one.
        Document().UpdateTitle();
        if (CMainFrame* frame = Session().GetFrame())
            frame->SetTitle(FromProgramText(Document().GetTitle()));
        Document().SetModified(true);
        if (m_presenter.TakeExportRequest())
        {
            // The dialog goes first, so that the wait and the view's redraw show over the map.
            ShowDialog(false);
            // The export runs after the description has been accepted and the players set up, so
            // the pack is made from the new texts. The status line reports success alone.
            const bool exported = Document().RunExport();
            if (exported && Session().GetFrame())
            {
                // Where the pack went, as the desktop names it.
                const std::string pack = ExportPackPath(Document().Description());
                const std::string native = Grundbau::GB_File_NativePath(pack.c_str(), true);
                // If no native path can be found, the program's own path is shown, so the message
                // does name a place.
                Session().GetFrame()->SetStatusMessage("Exported: " + FromProgramText(native.empty() ? pack : native));
            }
        }
        // PressOk now hides the dialog. After an export it is hidden already, so ShowDialog(false)
        // has to accept a second call.
        return true;
    }
    void OnCancelKey() override
    {
        // The presenter keeps state of its own between calls, such as the export request, so it
        // must learn of the cancel before the base acts on it. The close box takes the same two
        // steps.
        m_presenter.Cancel();
        CDescriptionDialog::OnCancelKey();
    }
    void OnCloseBox() override
    {
        m_presenter.Cancel();
        CDescriptionDialog::OnCloseBox();
    }

private:
    CControlBinder& l_Page(wxWindow* page)
    {
        // The binders are held by pointer, so the reference returned here stays valid when later
        // pages make the vector grow. The constructor relies on that while it fills the pages.
        m_pages.push_back(std::make_unique<CControlBinder>(page, m_values));
        return *m_pages.back();
    }
    void l_ReadAll()
    {
        for (auto& page : m_pages)
            page->Read();
    }
    void l_WriteAll()
    {
        for (auto& page : m_pages)
            page->Write();
    }
    template <typename TEvent>
    void l_On(const TEvent& type, int id, std::function<void()> handler)
    {
        // Bound at the dialog although the controls sit on the pages, since command events travel
        // up through the parent windows until a handler takes them.
        Bind(
            type,
            [this, handler](wxEvent&)
            {
                // Writing the model back can itself raise text events, which would enter this
                // handler again. For example, ticking Location A leads to l_WriteAll; a change
                // event from the X field during that write returns here at once, so the presenter
                // is not called on half-written fields.
                if (m_writing)
                    return;
                m_writing = true;
                l_ReadAll();
                handler();
                l_WriteAll();
                m_writing = false;
            },
            id);
    }
    void l_FocusRefused()
    {
        const int id = m_presenter.GetRefusedControl();
        // The refused field may lie on a page that is not showing. The notebook is first turned to
        // that page, because a hidden control cannot take the focus.
        for (auto& page : m_pages)
            if (wxWindow* window = page->Get(id))
            {
                // Expects the field to be a direct child of its page and the page a direct child
                // of the notebook. Another panel in between would make the cast fail, and the page
                // would not be turned.
                if (auto* book = dynamic_cast<wxNotebook*>(window->GetParent()->GetParent()))
                    book->SetSelection(book->FindPage(window->GetParent()));
                window->SetFocus();
            }
    }

    CTextsPresenter m_presenter;
    std::vector<std::unique_ptr<CControlBinder>> m_pages;
    // True while an l_On handler reads, runs and writes back; events that arrive meanwhile are
    // dropped.
    bool m_writing = false;
};

// ---- Map Features (164) ---------------------------------------------------------------------

class CMapFeaturesDialog : public CDescriptionDialog
{
    using CP = CMapFeaturesPresenter;

public:
    // This dialog just displays figures: no control event is bound and no field is read back into
    // the model. The values come from l_Refresh.
    CMapFeaturesDialog(wxWindow* parent, const SToolDialogContext& context)
        : CDescriptionDialog(parent, context, TD_MapFeatures, "Map Features", EM_None)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, kGap, kGap * 2);
        const std::pair<int, const char*> rows[] = {
            {CP::IDC_Width, "Width:"},       {CP::IDC_Height, "Height:"},       {CP::IDC_Continents, "Continents:"},
            {CP::IDC_Animals, "Animals:"},   {CP::IDC_Buildings, "Buildings:"}, {CP::IDC_Humans, "Humans:"},
            {CP::IDC_Vehicles, "Vehicles:"}, {CP::IDC_Signposts, "Signposts:"}};
        for (const auto& [id, label] : rows)
        {
            grid->Add(l_Text(this, label), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(m_binder.Edit(id, 80, false, true), 0);
        }
        top->Add(grid, 0, wxALL, kGap * 2);
        AddButtons(top);
        FinishLayout(top);
    }

    void OnAfterAction() override
    {
        // A hidden dialog skips the work, which would otherwise follow each action in the view.
        // Nothing is lost, as OnShowing refreshes the figures before they are seen.
        if (IsShown())
            l_Refresh();
    }
    void OnDocumentChanged() override
    {
        if (IsShown())
            l_Refresh();
    }

protected:
    void OnShowing() override { l_Refresh(); }
    // The figures have no mode of their own: Cancel leaves the mode of the dialog beside them.
    void OnCancelKey() override { ShowDialog(false); }

private:
    void l_Refresh()
    {
        SMapFeatures features;
        // The grid sizes are a global of the game logic and are used while a map is present.
        // Without a map the tool is still asked, but with a size of 0 by 0; without a tool the
        // figures keep the defaults of SMapFeatures.
        if (Session().GetTool() && Tool().IsMapPresent())
            features = CP::Read(Tool(), NJ7Logic::g_MapGridSizes.nodeWidth, NJ7Logic::g_MapGridSizes.nodeHeight);
        else if (Session().GetTool())
            features = CP::Read(Tool(), 0, 0);
        CP::Show(features, m_values);
        m_binder.Write();
    }
};

} // namespace

// The dialog classes are local to this source, so callers create them here and hold them as
// CToolDialog. The parent window destroys its child windows, so a caller that passes one need not
// delete the result.
CToolDialog* CreateAIConductDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CAIConductDialog(parent, context);
}

CToolDialog* CreateVictoryConditionsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CVictoryConditionsDialog(parent, context);
}

CToolDialog* CreateTextsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CTextsDialog(parent, context);
}

CToolDialog* CreateMapFeaturesDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CMapFeaturesDialog(parent, context);
}

void ShowTextsForExport(CToolDialog* dialog)
{
    // The cast finds the texts dialog behind the general pointer. For a null pointer or another
    // kind of dialog it yields null, and the call does nothing.
    if (auto* texts = dynamic_cast<CTextsDialog*>(dialog))
        texts->ShowForExport();
}

} // namespace NJ7Ui
