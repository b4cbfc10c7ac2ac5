// The player characteristics, tributes and trade offers dialogs: their controls bound to the
// presenters of the editor layer, which hold every rule.
#include "ui/dialogs/PlayerDialogs.h"

#include "editor/dialogs/PlayerCharacteristicsPresenter.h"
#include "editor/dialogs/PlayerDialogWorld.h"
#include "editor/dialogs/TradeOffersPresenter.h"
#include "editor/dialogs/TributesPresenter.h"
#include "editor/document/EditorDocument.h"
#include "editor/strings/EditorStrings.h"
#include "editor/tool/EditTool.h"
#include "ui/app/EditorSession.h"
#include "ui/dialogs/PlayerDialogBinding.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace NJ7Ui
{

using NJ7Editor::CPlayerCharacteristicsPresenter;
using NJ7Editor::CTradeOffersPresenter;
using NJ7Editor::CTributesPresenter;
using NJ7Editor::GetEditorString;

namespace
{

constexpr int kTradeOffersMode = 9, kTributesMode = 10;
// String id of player 0's name; the others follow in order, so player 3 is 132 + 3 = 135.
constexpr int kStringFirstPlayer = 132;

// The parts every player dialog shares: its control model, the binding of its windows, the
// questions over it and the game world of the edit tool.
class CPlayerDialogBase : public CToolDialog
{
public:
    // The binding takes a reference to m_model, and the host takes this dialog as the parent of
    // its message boxes.
    CPlayerDialogBase(wxWindow* parent, const SToolDialogContext& context, int dialogId, const wxString& title,
                      int editMode)
        : CToolDialog(parent, context, dialogId, title, editMode), m_binding(m_model), m_host(this)
    {
    }

    NJ7Editor::CPlayerDialogControls& Model() { return m_model; }
    CPlayerDialogBinding& Binding() { return m_binding; }

protected:
    // The model into the windows; the layout follows controls that were shown or hidden.
    void Push()
    {
        // Fitting again is left out when visibility did not change, so ordinary edits do not
        // resize the dialog.
        if (m_binding.Push())
            FitToRows();
    }
    // Built anew from the current tool at each call, so no handler holds on to a world between
    // events.
    NJ7Editor::CToolPlayerDialogWorld World() { return NJ7Editor::CToolPlayerDialogWorld(Tool()); }
    // Without a document there is no description to read or write. The showing and OK paths test
    // this before they call Document().
    bool HasDescription() const { return Session().GetDocument() != nullptr; }
    // The document took what the dialog's OK wrote.
    void AfterOk()
    {
        // Called only on the paths where OK has run through. The map is drawn again because the
        // presenter was given the tool's world as well as the description.
        Document().SetModified(true);
        Session().GetViewEditing().RenderMap();
    }
    wxChoice* MakeChoice(int id, int width = -1)
    {
        // The dialog itself is the parent here. Choices inside a static box are created by hand
        // instead, as they need the box as their parent.
        auto* choice = new wxChoice(this, id, wxDefaultPosition, wxSize(width, -1));
        m_binding.Bind(id, choice);
        return choice;
    }
    wxTextCtrl* MakeEdit(int id, int width, int limit = 0, long style = 0)
    {
        // The limit goes to the binding and not to the control, because a push decides whether it
        // can apply: with a limit of 30, a text of 35 lifts the limit and one of 20 restores it.
        auto* edit = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1), style);
        m_binding.Bind(id, edit, limit);
        return edit;
    }
    wxSizer* MakeOkCancel()
    {
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* ok = new wxButton(this, wxID_OK, "OK");
        auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
        // A button has no value to push or pull. Binding it lets the model enable, disable or hide
        // Cancel, under the same id in all the dialogs built on this class.
        m_binding.Bind(CPlayerCharacteristicsPresenter::kCancel, cancel);
        buttons->AddStretchSpacer();
        buttons->Add(ok, 0, wxRIGHT, 8);
        buttons->Add(cancel);
        // The button and the OK key both end in RunOk, so the checks of a dialog cannot be passed
        // by using the keyboard.
        ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunOk(); });
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelKey(); });
        return buttons;
    }
    // Hidden cells keep their place. Otherwise hiding one control would pull the rest of the grid
    // together and break the columns.
    static wxSizerFlags Cell() { return wxSizerFlags().Expand().ReserveSpaceEvenIfHidden(); }

    virtual void RunOk() = 0;
    bool OnOkKey() override
    {
        // RunOk hides the dialog itself when it succeeds and may leave it open when the presenter
        // refuses.
        RunOk();
        return false;
    }

    // The order of these members matters: the constructor hands m_model to m_binding, so the model
    // must be declared first, and it is then also destroyed last.
    NJ7Editor::CPlayerDialogControls m_model;
    CPlayerDialogBinding m_binding;
    CPlayerDialogHost m_host;
};

// ---- Player Characteristics (156) --------------------------------------------------------------

class CPlayerCharacteristicsDialog : public CPlayerDialogBase
{
public:
    // Builds one row of controls per player and a grid of attitudes, all bound to the model by id.
    // No values are filled in here; they arrive with the first push after the presenter has loaded
    // a description.
    CPlayerCharacteristicsDialog(wxWindow* parent, const SToolDialogContext& context)
        : CPlayerDialogBase(parent, context, NJ7Editor::TD_PlayerCharacteristics, "Player Characteristics",
                            NJ7Editor::EM_PlayerCharacteristics)
    {
        using P = CPlayerCharacteristicsPresenter;
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* players = new wxFlexGridSizer(6, 6, 8);
        for (const char* heading : {"", "Control", "Tribe", "Name or title", "Colour", "AI Script"})
            players->Add(new wxStaticText(this, wxID_ANY, heading), 0, wxALIGN_BOTTOM);
        // Each pass must add exactly six cells, matching the six headings, or the following rows
        // shift sideways.
        for (int p = 0; p < P::kPlayers; ++p)
        {
            players->Add(new wxStaticText(this, wxID_ANY, GetEditorString(kStringFirstPlayer + p)), 0,
                         wxALIGN_CENTER_VERTICAL);
            players->Add(MakeChoice(P::kControlTypeBase + p, 130), Cell());
            players->Add(MakeChoice(P::kTribeBase + p, 130), Cell());
            players->Add(MakeEdit(P::kNameBase + p, 200, P::kNameLimit), Cell());
            players->Add(MakeChoice(P::kColourBase + p, 110), Cell());
            // The box has no text of its own, as the column heading names it. It is bound by hand
            // because the base class has helpers only for choices and edits.
            auto* script = new wxCheckBox(this, P::kAiScriptBase + p, wxEmptyString);
            m_binding.Bind(P::kAiScriptBase + p, script);
            players->Add(script, wxSizerFlags().Center().ReserveSpaceEvenIfHidden());
            FindWindow(P::kNameBase + p)->SetToolTip("At most 30 characters");
        }
        top->Add(players, 0, wxALL, 12);

        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Diplomacy: the attitude of each player towards the others");
        auto* attitudes = new wxFlexGridSizer(5, 6, 8);
        attitudes->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, ""));
        for (int q = 0; q < P::kPlayers; ++q)
            attitudes->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY,
                                            wxString("towards ") + GetEditorString(kStringFirstPlayer + q)));
        for (int p = 0; p < P::kPlayers; ++p)
        {
            attitudes->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, GetEditorString(kStringFirstPlayer + p)), 0,
                           wxALIGN_CENTER_VERTICAL);
            for (int q = 0; q < P::kPlayers; ++q)
            {
                // A player has no attitude towards himself, so the diagonal gets an empty spacer.
                // The grid fills from left to right, and without the spacer the later choices
                // would slip one column to the left. No control with the id AttitudeId(p, p)
                // exists.
                if (p == q)
                {
                    attitudes->AddSpacer(0);
                    continue;
                }
                const int id = P::AttitudeId(p, q);
                auto* choice = new wxChoice(box->GetStaticBox(), id, wxDefaultPosition, wxSize(110, -1));
                m_binding.Bind(id, choice);
                attitudes->Add(choice, Cell());
            }
        }
        box->Add(attitudes, 0, wxALL, 8);
        top->Add(box, 0, wxLEFT | wxRIGHT | wxEXPAND, 12);
        top->Add(MakeOkCancel(), 0, wxALL | wxEXPAND, 12);

        // Choice and check box events are command events, which travel up from the child windows,
        // even those inside the static box. One handler on the dialog therefore serves all of them
        // and tells them apart by id.
        Bind(wxEVT_CHOICE, &CPlayerCharacteristicsDialog::l_OnChoice, this);
        Bind(wxEVT_CHECKBOX, &CPlayerCharacteristicsDialog::l_OnChoice, this);
        FinishLayout(top);
    }

    void TakeDescription(const NJ7Editor::CMapMetaDescription& description) override
    {
        // Another description (a new map, an opened or cleared document): the OK a new map
        // required belonged to the map before.
        m_presenter.SetOkRequired(false);
        // A hidden dialog needs no update, because OnShowing reads the document's description
        // afresh.
        if (IsShown())
        {
            m_presenter.Show(description, m_model);
            Push();
        }
    }

    void ShowForNewMap()
    {
        // The flag is set before the dialog appears, so Cancel and the close box are already
        // barred when the user first sees it. If it is on screen already, OnShowing reloads it in
        // place.
        m_presenter.SetOkRequired(true);
        if (IsShown())
            OnShowing();
        else
            ShowDialog(true);
    }

protected:
    void OnShowing() override
    {
        if (!HasDescription())
            return;
        m_presenter.Show(Document().Description(), m_model);
        Push();
    }
    void OnCancelKey() override
    {
        // While a new map still needs its OK, cancelling does nothing. OnCloseBox keeps the same
        // rule, since otherwise the dialog could be left that way.
        if (!m_presenter.IsOkRequired())
            CPlayerDialogBase::OnCancelKey();
    }
    void OnCloseBox() override
    {
        if (!m_presenter.IsOkRequired())
            CPlayerDialogBase::OnCloseBox();
    }
    void RunOk() override
    {
        if (!HasDescription())
            return;
        // Typed names send no event to this dialog's handlers, so they reach the model only
        // through a pull. It has to come before the presenter checks the values.
        m_binding.PullAll();
        NJ7Editor::CToolPlayerDialogWorld world = World();
        NJ7Editor::CMapMetaDescription& description = Document().Description();
        // There are three ways on from here: a refusal moves the focus to the control at fault,
        // any other result short of applied returns quietly, and applied goes on to refresh,
        // redraw and hide. In the first two the dialog stays open with its entries.
        const auto result = m_presenter.Ok(m_model, description, world, m_host);
        if (result == CPlayerCharacteristicsPresenter::OK_Refused)
        {
            // Window gives null when the refused id belongs to no bound window, and the focus then
            // stays where it is.
            if (wxWindow* window = m_binding.Window(m_presenter.GetRefusedControl()))
                window->SetFocus();
            return;
        }
        if (result != CPlayerCharacteristicsPresenter::OK_Applied)
            return;
        // Offers and orders of houses the OK took away are gone from the description: the
        // dialogs that keep copies of them take it again.
        if (m_presenter.DidClearHouses())
            for (int id : {NJ7Editor::TD_TradeOffers, NJ7Editor::TD_AIConduct})
                if (CToolDialog* dialog = Session().GetDialogWindows().Get(id))
                    dialog->TakeDescription(description);
        // Reached only after the other dialogs have dropped their old copies, so a later OK there
        // cannot write cleared houses back.
        AfterOk();
        ShowDialog(false);
    }

private:
    void l_OnChoice(wxCommandEvent& event)
    {
        using P = CPlayerCharacteristicsPresenter;
        const int id = event.GetId();
        // Everything the dialog shows goes back from the model: what was typed elsewhere first.
        m_binding.PullAll();
        // The id's distance from its base is the player, counted from 0: kColourBase + 2 reports
        // player 2. A control type and an AI script box lead to the same call, which gets the
        // whole model and no player. Tribe and attitude choices match neither test and are simply
        // stored by the pull.
        if (id >= P::kColourBase && id < P::kColourBase + P::kPlayers)
            m_presenter.OnColourChanged(id - P::kColourBase, m_model);
        else if ((id >= P::kControlTypeBase && id < P::kControlTypeBase + P::kPlayers) ||
                 (id >= P::kAiScriptBase && id < P::kAiScriptBase + P::kPlayers))
            m_presenter.OnControlTypeChanged(m_model);
        Push();
    }

    CPlayerCharacteristicsPresenter m_presenter;
};

// ---- Trade offers (158) ------------------------------------------------------------------------

class CTradeOffersDialog : public CPlayerDialogBase
{
public:
    // The presenter keeps the offers being edited while the user moves between players and
    // warehouses. The windows show only the current selection, and the description is written on
    // OK.
    CTradeOffersDialog(wxWindow* parent, const SToolDialogContext& context)
        : CPlayerDialogBase(parent, context, NJ7Editor::TD_TradeOffers, "Define Trade Offers", kTradeOffersMode)
    {
        using T = CTradeOffersPresenter;
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* players = new wxBoxSizer(wxHORIZONTAL);
        const char* labels[] = {"Player 1", "Player 2", "Player 3", "Any AI Opponents"};
        // wxRB_GROUP on the first button starts the group and the next three join it, so wx keeps
        // a single one chosen.
        for (int i = 0; i < 4; ++i)
        {
            auto* radio = new wxRadioButton(this, T::kPlayerButtonBase + i, labels[i], wxDefaultPosition, wxDefaultSize,
                                            i == 0 ? wxRB_GROUP : 0);
            m_binding.Bind(T::kPlayerButtonBase + i, radio);
            players->Add(radio, 0, wxRIGHT, 12);
        }
        top->Add(players, 0, wxALL, 12);

        auto* who = new wxFlexGridSizer(2, 6, 8);
        for (int id : {T::kTribeBox, T::kNameBox})
        {
            auto* label = new wxStaticText(this, wxID_ANY, id == T::kTribeBox ? "Tribe:" : "Name:");
            // The label shares the id of the edit made below, so both are shown or hidden
            // together. Pull and Window skip the label's entry and find the edit.
            m_binding.BindShown(id, label);
            who->Add(label, wxSizerFlags().CenterVertical().ReserveSpaceEvenIfHidden());
            who->Add(MakeEdit(id, 220, 0, wxTE_READONLY), Cell());
        }
        top->Add(who, 0, wxLEFT | wxRIGHT, 12);

        top->Add(new wxStaticText(this, wxID_ANY, "Warehouses:"), 0, wxLEFT | wxTOP, 12);
        auto* list = new wxListBox(this, T::kWarehouseList, wxDefaultPosition, wxSize(-1, 110));
        m_binding.Bind(T::kWarehouseList, list);
        top->Add(list, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 12);

        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Offers of the chosen warehouse");
        auto* rows = new wxFlexGridSizer(5, 6, 8);
        for (const char* heading : {"", "Demand", "", "Supply", ""})
            rows->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, heading));
        for (int r = 0; r < T::kRows; ++r)
        {
            rows->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, wxString::Format("Offer %d:", r + 1)), 0,
                      wxALIGN_CENTER_VERTICAL);
            // The ids are listed in the order of the columns, since the grid places them as they
            // come. For r = 1 they are the second demand amount, demand good, supply amount and
            // supply good, next to the heading "Offer 2:".
            for (int id :
                 {T::kDemandAmountBase + r, T::kDemandGoodBase + r, T::kSupplyAmountBase + r, T::kSupplyGoodBase + r})
            {
                const bool amount = id == T::kDemandAmountBase + r || id == T::kSupplyAmountBase + r;
                auto* choice = new wxChoice(box->GetStaticBox(), id, wxDefaultPosition, wxSize(amount ? 70 : 170, -1));
                m_binding.Bind(id, choice);
                rows->Add(choice, Cell());
            }
        }
        box->Add(rows, 0, wxALL, 8);
        top->Add(box, 0, wxALL | wxEXPAND, 12);

        auto* counts = new wxFlexGridSizer(2, 6, 8);
        counts->Add(new wxStaticText(this, wxID_ANY, "Offers of all AI opponents:"), 0, wxALIGN_CENTER_VERTICAL);
        counts->Add(MakeEdit(T::kAllCount, 50, 0, wxTE_READONLY));
        counts->Add(new wxStaticText(this, wxID_ANY, "Offers of the chosen player (at most 3):"), 0,
                    wxALIGN_CENTER_VERTICAL);
        counts->Add(MakeEdit(T::kPlayerCount, 50, 0, wxTE_READONLY));
        top->Add(counts, 0, wxLEFT | wxRIGHT, 12);
        top->Add(MakeOkCancel(), 0, wxALL | wxEXPAND, 12);

        Bind(wxEVT_RADIOBUTTON, &CTradeOffersDialog::l_OnPlayer, this);
        // This handler sits on the list itself, while the radio buttons and the choices are
        // handled on the dialog by events that travel up to it.
        list->Bind(wxEVT_LISTBOX, &CTradeOffersDialog::l_OnWarehouse, this);
        Bind(wxEVT_CHOICE, &CTradeOffersDialog::l_OnRow, this);
        FinishLayout(top);
    }

    void TakeDescription(const NJ7Editor::CMapMetaDescription& description) override
    {
        // Passed on even while the dialog is hidden, because the presenter must not keep offers of
        // an earlier description.
        m_presenter.TakeDescription(description);
        if (IsShown())
            OnShowing();
    }

protected:
    void OnShowing() override
    {
        if (!HasDescription())
            return;
        // The list of houses is read at each showing, so warehouses built or removed since the
        // last time are taken into account.
        m_presenter.Show(Document().Description(), World().ListHouses(), m_model);
        Push();
    }
    void RunOk() override
    {
        if (!HasDescription())
            return;
        NJ7Editor::CToolPlayerDialogWorld world = World();
        // No pull is needed first. The row and warehouse handlers pulled each change as it was
        // made, and the edits here are read-only. The dialog closes whatever the presenter
        // returns.
        m_presenter.Ok(m_model, Document().Description(), world, m_host);
        ShowDialog(false);
        AfterOk();
    }

private:
    void l_OnPlayer(wxCommandEvent& event)
    {
        // Buttons count from 0 but the players passed on count from 1: the first button gives 1
        // and the third gives 3. The button for any opponents is singled out first, as it stands
        // for no single player.
        m_presenter.SelectPlayer(event.GetId() == CTradeOffersPresenter::kAnyButton
                                     ? CTradeOffersPresenter::kAnyOpponents
                                     : event.GetId() - CTradeOffersPresenter::kPlayerButtonBase + 1,
                                 m_model);
        Push();
    }
    void l_OnWarehouse(wxCommandEvent&)
    {
        // Only the new list selection has to come back. The rows still show the warehouse chosen
        // before, and their values were pulled when they changed.
        m_binding.Pull(CTradeOffersPresenter::kWarehouseList);
        NJ7Editor::CToolPlayerDialogWorld world = World();
        m_presenter.OnWarehouseSelected(m_model, world);
        Push();
    }
    void l_OnRow(wxCommandEvent& event)
    {
        // Everything the dialog shows goes back from the model: what was chosen elsewhere first.
        m_binding.PullAll();
        // The id tells the presenter which amount or good was changed, and the host lets it put a
        // question or message to the user. The push afterwards shows whatever the presenter made
        // of the entry.
        m_presenter.OnRowChanged(event.GetId(), m_model, m_host);
        Push();
    }

    CTradeOffersPresenter m_presenter;
};

// ---- Tributes (155) ----------------------------------------------------------------------------

class CTributesDialog : public CPlayerDialogBase
{
public:
    // Builds one box for each of the players 1 to 3; player 0 gets none. Each box holds the goods
    // and amounts for two changes of attitude, side by side.
    CTributesDialog(wxWindow* parent, const SToolDialogContext& context)
        : CPlayerDialogBase(parent, context, NJ7Editor::TD_Tributes, "Tributes to Human Players", kTributesMode)
    {
        using T = CTributesPresenter;
        auto* top = new wxBoxSizer(wxVERTICAL);
        for (int p = 1; p <= 3; ++p)
        {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, this, GetEditorString(kStringFirstPlayer + p));
            wxWindow* owner = box->GetStaticBox();
            // Five columns: good, units, gap, good, units. The headings above and every line below
            // must fill all five.
            auto* grid = new wxFlexGridSizer(5, 4, 8);
            grid->Add(new wxStaticText(owner, wxID_ANY, "Hostile to neutral:"));
            grid->Add(new wxStaticText(owner, wxID_ANY, "Units"));
            grid->AddSpacer(16);
            grid->Add(new wxStaticText(owner, wxID_ANY, "Neutral to friendly:"));
            grid->Add(new wxStaticText(owner, wxID_ANY, "Units"));
            for (int line = 0; line < T::kLines; ++line)
                for (int column = 0; column < 2; ++column)
                {
                    // The gap belongs before the second pair only, which brings a line to 2 + 1 +
                    // 2 = 5 cells.
                    if (column == 1)
                        grid->AddSpacer(16);
                    const int good = T::GoodId(p, line, column), amount = T::AmountId(p, line, column);
                    auto* choice = new wxChoice(owner, good, wxDefaultPosition, wxSize(170, -1));
                    m_binding.Bind(good, choice);
                    grid->Add(choice, Cell());
                    auto* edit = new wxTextCtrl(owner, amount, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
                    // Bound without a limit, so the control accepts a text of any length and the
                    // model receives it as typed.
                    m_binding.Bind(amount, edit);
                    grid->Add(edit, Cell());
                }
            box->Add(grid, 0, wxALL, 8);
            top->Add(box, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 12);
            // Players count from 1 and the array from 0, so player 3 is kept in m_boxes[2].
            m_boxes[p - 1] = box;
        }
        top->Add(MakeOkCancel(), 0, wxALL | wxEXPAND, 12);
        m_top = top;
        // Only a change of good is acted on at once. Typed amounts wait for the next such change
        // or for OK, and both pull everything.
        Bind(wxEVT_CHOICE, &CTributesDialog::l_OnGood, this);
        FinishLayout(top);
    }

    // The dialog loads the description whenever it shows; one that arrives while it is shown is
    // shown at once.
    void TakeDescription(const NJ7Editor::CMapMetaDescription&) override
    {
        if (IsShown())
            OnShowing();
    }

protected:
    void OnShowing() override
    {
        if (!HasDescription())
            return;
        m_presenter.Show(Document().Description(), m_model);
        // The groups first: showing a group shows all it holds, and the controls then follow.
        l_ShowPlayerGroups();
        Push();
    }
    void RunOk() override
    {
        if (!HasDescription())
            return;
        m_binding.PullAll();
        NJ7Editor::CToolPlayerDialogWorld world = World();
        const bool written = m_presenter.Ok(m_model, Document().Description(), world, m_host);
        // Pushed before the result is looked at, so whatever the presenter changed in the model is
        // visible even when nothing was written and the dialog stays open.
        Push();
        if (!written)
            return;
        // Reached only when the presenter reports the tributes as written; otherwise the document
        // is not marked as modified.
        ShowDialog(false);
        AfterOk();
    }

private:
    void l_OnGood(wxCommandEvent&)
    {
        // Everything the dialog shows goes back from the model: what was typed elsewhere first.
        m_binding.PullAll();
        m_presenter.OnGoodChanged(m_model);
        Push();
    }

    // A player who is no computer player leaves no empty box behind.
    void l_ShowPlayerGroups()
    {
        bool changed = false;
        for (int p = 1; p <= 3; ++p)
        {
            const bool shown = m_presenter.IsPlayerShown(p);
            // The static box stands for its whole group. Comparing its state first avoids a
            // needless show and fit when the same players remain.
            if (m_boxes[p - 1]->GetStaticBox()->IsShown() != shown)
            {
                // The last argument makes the sizer search its nested sizers as well. Showing a
                // box this way also shows controls the model wants hidden, so a Push has to
                // follow.
                m_top->Show(m_boxes[p - 1], shown, true);
                changed = true;
            }
        }
        if (changed)
            FitToRows();
    }

    CTributesPresenter m_presenter;
    // These pointers own nothing: each box belongs to the top sizer it was added to. They are kept
    // only to show or hide a player's group later.
    wxStaticBoxSizer* m_boxes[3] = {};
    wxBoxSizer* m_top = nullptr;
};

} // namespace

// As with the two functions below, the new window belongs to its wx parent, which destroys it; the
// caller must not delete it.
CToolDialog* CreatePlayerCharacteristicsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CPlayerCharacteristicsDialog(parent, context);
}

CToolDialog* CreateTributesDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CTributesDialog(parent, context);
}

CToolDialog* CreateTradeOffersDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CTradeOffersDialog(parent, context);
}

void ShowPlayerCharacteristicsForNewMap(CToolDialog* dialog)
{
    // Only the characteristics dialog can demand an OK. Another kind of dialog is just shown, and
    // a null pointer is ignored.
    if (auto* players = dynamic_cast<CPlayerCharacteristicsDialog*>(dialog))
        players->ShowForNewMap();
    else if (dialog)
        dialog->ShowDialog(true);
}

NJ7Editor::CPlayerDialogControls* GetPlayerDialogControls(CToolDialog* dialog)
{
    // The cast gives null both for a null pointer and for a dialog that is not one of the three
    // here. The returned model is a member of the dialog and must not be used after the dialog is
    // destroyed. Changes made through it appear in the windows at the next push.
    auto* player = dynamic_cast<CPlayerDialogBase*>(dialog);
    return player ? &player->Model() : nullptr;
}

} // namespace NJ7Ui
