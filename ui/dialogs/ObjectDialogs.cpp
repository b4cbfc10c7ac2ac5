// The object tool dialogs: buildings, people, vehicles, infrastructure and animals. Each binds its
// controls to its presenter and shows the presenter's state again after every change.
#include "ui/dialogs/ToolDialog.h"

#include "base/raster/WinG.h"
#include "editor/dialogs/AnimalsPresenter.h"
#include "editor/dialogs/BuildingsPresenter.h"
#include "editor/dialogs/InfrastructurePresenter.h"
#include "editor/dialogs/ObjectCatalog.h"
#include "editor/dialogs/PeoplePresenter.h"
#include "editor/dialogs/VehiclesPresenter.h"
#include "editor/tool/EditTool.h"
#include "platform/PaintTarget.h"
#include "ui/app/EditorSession.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <utility>

namespace NJ7Ui
{

using namespace NJ7Editor;

namespace
{

// Texts of the game data and of the map are Windows-1252; the toolkit's are UTF-8.
wxString l_Text(const std::string& text) { return wxString(text.c_str(), wxCSConv(wxFONTENCODING_CP1252)); }

// Made at the first call and kept until the program ends, so the presenters can hold the reference
// for as long as they live. All dialogs in here share this one catalogue.
const IObjectCatalog& l_Catalog()
{
    static const CGameObjectCatalog catalog;
    return catalog;
}

// Fills a list or combo box from its model when the texts differ, then shows its selection and
// its enabled and shown states.
void l_SyncChoice(wxControlWithItems* control, const CChoiceModel& model)
{
    // Comparing first avoids needless refills, since Set throws away the control's selection and
    // scroll position. The counts are compared before the texts, so GetString is not asked for an
    // entry the control lacks, and the loop stops at the first difference.
    const std::vector<SChoiceEntry>& entries = model.GetEntries();
    bool same = control->GetCount() == entries.size();
    for (size_t i = 0; same && i < entries.size(); ++i)
        same = control->GetString(unsigned(i)) == l_Text(entries[i].text);
    if (!same)
    {
        wxArrayString texts;
        for (const SChoiceEntry& entry : entries)
            texts.Add(l_Text(entry.text));
        control->Set(texts);
    }
    // Comes after the refill, which has cleared the selection. A negative model selection means
    // none. SetSelection sends no command event, so the handlers that call this function are not
    // entered again.
    if (control->GetSelection() != model.GetSelection())
        control->SetSelection(model.GetSelection() >= 0 ? model.GetSelection() : wxNOT_FOUND);
    control->Enable(model.enabled);
    control->Show(model.shown);
}

// The size is only the initial one; the sizers the dialogs put the list in can stretch it.
wxListBox* l_MakeList(wxWindow* parent, int id)
{
    auto* list = new wxListBox(parent, id, wxDefaultPosition, wxSize(300, 200), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    return list;
}

// The section "Active player:" of four dialogs: the player radios (and "Neutral" where the
// dialog has it), the player's tribe, colour and name.
class CPlayerSectionControls
{
public:
    // Builds the controls as children of the static box, but is itself no window. The dialog that
    // holds this object has to add GetSizer() to its own sizer, otherwise the controls are never
    // laid out.
    CPlayerSectionControls(wxWindow* parent, bool withNeutral)
    {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "Active player:");
        wxWindow* area = box->GetStaticBox();
        auto* radios = new wxBoxSizer(wxHORIZONTAL);
        // Goes to the first radio made, "Neutral" if there is one and player 0 otherwise. It is
        // then cleared, so that all the radios form one group and exclude one another.
        long style = wxRB_GROUP;
        if (withNeutral)
        {
            m_neutral = new wxRadioButton(area, PSC_Neutral, "Neutral", wxDefaultPosition, wxDefaultSize, style);
            radios->Add(m_neutral, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 12);
            style = 0;
        }
        for (int player = 0; player < CPlayerSection::kPlayers; ++player)
        {
            // Ids run on from PSC_Player0, so player 2 has PSC_Player0 + 2. BindPlayers finds the
            // radios by the same sum.
            m_players[player] = new wxRadioButton(area, PSC_Player0 + player, wxString::Format("%d", player),
                                                  wxDefaultPosition, wxDefaultSize, style);
            radios->Add(m_players[player], 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 12);
            style = 0;
        }
        box->Add(radios, 0, wxALL, 4);
        auto* grid = new wxFlexGridSizer(2, 4, 8);
        grid->AddGrowableCol(1);
        m_tribeLabel = new wxStaticText(area, wxID_ANY, "Tribe:");
        m_tribe = new wxChoice(area, PSC_Tribe, wxDefaultPosition, wxSize(160, -1));
        m_colourLabel = new wxStaticText(area, wxID_ANY, "Colour:");
        m_colour = new wxChoice(area, PSC_Colour, wxDefaultPosition, wxSize(160, -1));
        m_nameLabel = new wxStaticText(area, wxID_ANY, "Name:");
        m_name = new wxTextCtrl(area, PSC_Name, "", wxDefaultPosition, wxSize(160, -1));
        for (auto [label, control] :
             {std::pair<wxWindow*, wxWindow*>{m_tribeLabel, m_tribe}, {m_colourLabel, m_colour}, {m_nameLabel, m_name}})
        {
            // Hidden while no player is chosen, without the dialog changing its layout.
            grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
            grid->Add(control, 1, wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
        }
        box->Add(grid, 0, wxEXPAND | wxALL, 4);
        m_sizer = box;
    }

    // The sizer it is added to takes ownership, so it may be added only once.
    wxSizer* GetSizer() const { return m_sizer; }

    // A click on a player radio reaches the handler with the player (0 .. 3).
    void BindPlayers(wxWindow* dialog, const std::function<void(int)>& handler)
    {
        // The events rise from the static box to the dialog, where each id is bound separately.
        // Each lambda keeps its own copy of the handler and its player number.
        for (int player = 0; player < CPlayerSection::kPlayers; ++player)
            dialog->Bind(
                wxEVT_RADIOBUTTON, [handler, player](wxCommandEvent&) { handler(player); }, PSC_Player0 + player);
    }

    // Shows the section's state without sending events back. A checked player below 0 means that
    // none is chosen: "Neutral" is then set if the dialog has it, otherwise the radios stay as
    // they are. neutralEnabled has no effect without that radio.
    void Sync(const CPlayerSection& section, bool neutralEnabled)
    {
        const int checked = section.GetCheckedPlayer();
        if (m_neutral)
        {
            m_neutral->Enable(neutralEnabled);
            if (checked < 0)
                m_neutral->SetValue(true);
        }
        for (int player = 0; player < CPlayerSection::kPlayers; ++player)
        {
            m_players[player]->Enable(section.IsPlayerEnabled(player));
            // Setting one radio clears the others of its group, so nothing needs to be unset: with
            // player 2 checked, only radio 2 is written.
            if (player == checked)
                m_players[player]->SetValue(true);
        }
        l_SyncChoice(m_tribe, section.GetTribes());
        l_SyncChoice(m_colour, section.GetColours());
        // ChangeValue sends no text event, and an unchanged name is not written again.
        if (m_name->GetValue() != l_Text(section.GetName()))
            m_name->ChangeValue(l_Text(section.GetName()));
        // The name is for reading only here, whichever player is chosen.
        m_name->Enable(false);
        // Must follow the two l_SyncChoice calls: they show or hide tribe and colour by their own
        // models, and this sets all six controls to one common state.
        ShowDetails(section.AreDetailsShown());
    }

    void ShowDetails(bool shown)
    {
        for (wxWindow* window :
             std::initializer_list<wxWindow*>{m_tribeLabel, m_tribe, m_colourLabel, m_colour, m_nameLabel, m_name})
            window->Show(shown);
    }

private:
    // This and the pointers below do not own anything: the toolkit deletes the controls with their
    // parent and the sizer with the sizer that holds it.
    wxSizer* m_sizer = nullptr;
    wxRadioButton* m_neutral = nullptr;
    wxRadioButton* m_players[CPlayerSection::kPlayers] = {};
    wxStaticText *m_tribeLabel, *m_colourLabel, *m_nameLabel;
    wxChoice *m_tribe, *m_colour;
    wxTextCtrl* m_name;
};

// The owner-drawn preview of the house to place: one 32-bit surface, made on the first paint,
// into which the tool draws the house at its level (grey without one).
class CHousePreview : public wxWindow, public IPreviewButton
{
public:
    // The paint style stops the toolkit from erasing the background first, which would flicker. In
    // return, painting has to cover the whole window itself.
    CHousePreview(wxWindow* parent, int id, CJ7EditTool& tool)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(128, 128), wxBORDER_SUNKEN), m_tool(tool)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CHousePreview::l_OnPaint, this);
    }

    // Only notes what to show; the drawing happens in l_OnPaint when the refresh arrives. A
    // negative house means none.
    void ShowHouse(int house, int level)
    {
        m_house = house;
        m_level = level;
        Refresh(false);
    }

    // Null until the first paint has made the surface, so callers must expect that.
    Grundbau::CBitmap* GetBitmap() override { return m_surface ? m_surface->GetBitmap() : nullptr; }
    void CopyToWindow() override
    {
        if (m_surface)
            m_surface->Draw();
    }

private:
    // The tool gets this object as an IPreviewButton: it draws into GetBitmap and shows the result
    // through CopyToWindow. The wxPaintDC is made before any return, because a paint handler that
    // makes none can leave the area invalid on some platforms and be called again and again.
    void l_OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        // If no surface could be made, this is tried again at the next paint.
        if (!m_surface)
            m_surface.reset(CaptureTheWindow32(static_cast<wxWindow*>(this)));
        if (!GetBitmap())
            return;
        // Must live until the last CopyToWindow below, since that drawing belongs to this paint.
        NPlatform::CPaintScope scope(this, &dc);
        m_tool.DrawHousePreview(*this, m_house, m_level);
        // The grey of no house is not copied by the tool: show it all the same.
        if (m_house < 0)
            CopyToWindow();
    }

    // A reference only: the tool has to outlive the window.
    CJ7EditTool& m_tool;
    std::unique_ptr<XWGTWinG> m_surface;
    // -1 makes a paint before the first ShowHouse come out as no house.
    int m_house = -1, m_level = 0;
};

// ---- The dialogs with a player section over a list ------------------------------------------

// Set Buildings, Set People and Set Vehicles: the player radios and the list reach the presenter,
// which refills the list for the chosen player when the dialog shows; Enter does nothing in them.
template <class TPresenter>
class TPlayerListDialog : public CToolDialog
{
public:
    // The trailing arguments go to the presenter's constructor as they are. No SyncControls here:
    // a virtual call at this point would reach only this class's version, and the controls of the
    // derived dialog do not exist yet. Each derived constructor therefore ends with Start.
    template <class... TArgs>
    TPlayerListDialog(wxWindow* parent, const SToolDialogContext& context, int dialogId, const wxString& title,
                      int editMode, int listId, TArgs&&... presenterArgs)
        : CToolDialog(parent, context, dialogId, title, editMode), m_presenter(std::forward<TArgs>(presenterArgs)...),
          m_players(this, false), m_list(l_MakeList(this, listId))
    {
        // The presenter changes first and then everything is shown again, because another player
        // can mean another list, tribe, colour and name.
        m_players.BindPlayers(this,
                              [this](int player)
                              {
                                  m_presenter.ChoosePlayer(player);
                                  SyncControls();
                              });
        m_list->Bind(wxEVT_LISTBOX,
                     [this](wxCommandEvent& event)
                     {
                         m_presenter.SelectEntry(event.GetSelection());
                         SyncControls();
                     });
    }

    // A hidden dialog skips this, as it reads the new state through OnShowing when it next
    // appears.
    void OnDocumentChanged() override
    {
        if (IsShown())
            OnShowing();
    }

protected:
    // The presenter starts, the controls show it, and the dialog takes the size of its sizer.
    void Start(wxSizer* sizer)
    {
        // Call once, as the last step of the derived constructor: SyncControls then runs that
        // class's override, which uses the controls made there. The layout comes last, so it
        // measures filled controls and knows which ones are hidden.
        m_presenter.Initialise();
        SyncControls();
        FinishLayout(sizer);
    }
    // Without OnShow first, the controls would show the state from the previous showing.
    void OnShowing() override
    {
        m_presenter.OnShow();
        SyncControls();
    }
    bool OnOkKey() override { return false; }
    // The controls show the presenter's state.
    virtual void SyncControls()
    {
        // The section was made without "Neutral", so the false changes nothing.
        m_players.Sync(m_presenter.Players(), false);
        l_SyncChoice(m_list, m_presenter.GetList());
    }

    // Members are built in this order, the presenter before the controls that show it.
    TPresenter m_presenter;
    CPlayerSectionControls m_players;
    wxListBox* m_list;
};

// ---- Set Buildings ----------------------------------------------------------------------------

class CBuildingsDialog : public TPlayerListDialog<CBuildingsPresenter>
{
public:
    // The presenter's arguments come from the context, because Tool() and Controls() cannot be
    // called while the base class's arguments are still being evaluated. The session's tool and
    // the controls are dereferenced here, so neither may be null.
    CBuildingsDialog(wxWindow* parent, const SToolDialogContext& context)
        : TPlayerListDialog(parent, context, TD_Buildings, "Set Buildings", EM_Buildings, BC_List,
                            *context.session->GetTool(), *context.controls, l_Catalog())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_players.GetSizer(), 0, wxEXPAND | wxALL, 8);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
        auto* previewColumn = new wxBoxSizer(wxVERTICAL);
        previewColumn->Add(new wxStaticText(this, wxID_ANY, "Preview"), 0, wxBOTTOM, 4);
        m_preview = new CHousePreview(this, BC_Preview, Tool());
        previewColumn->Add(m_preview, 0);
        row->Add(previewColumn, 0);
        sizer->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* levelRow = new wxBoxSizer(wxHORIZONTAL);
        m_levelLabel = new wxStaticText(this, BC_LevelLabel, "Upgrade level:");
        levelRow->Add(m_levelLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 8);
        // The range 0 to 10 is only a start; SyncControls sets the one that fits the chosen
        // building.
        m_level = new wxSlider(this, BC_Level, 0, 0, 10, wxDefaultPosition, wxSize(200, -1),
                               wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_LABELS);
        m_level->SetPageSize(1);
        levelRow->Add(m_level, 1, wxALIGN_CENTER_VERTICAL | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
        sizer->Add(levelRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        m_site = new wxCheckBox(this, BC_BuildingSite, "Set house as building site?");
        sizer->Add(m_site, 0, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 8);

        // The level is read back from the presenter afterwards, so the slider ends on the value
        // the presenter holds, not necessarily on the one dragged to.
        m_level->Bind(wxEVT_SLIDER,
                      [this](wxCommandEvent&)
                      {
                          m_presenter.SetLevel(m_level->GetValue());
                          SyncControls();
                      });
        // Keypad plus and minus change the level through the tool: the slider follows.
        m_level->Bind(wxEVT_UPDATE_UI,
                      [this](wxUpdateUIEvent&)
                      {
                          if (IsShown() && m_level->GetValue() != m_presenter.GetLevel())
                              SyncControls();
                      });
        // Passes the tick on without a SyncControls: the box already shows it.
        m_site->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_presenter.SetBuildingSite(event.IsChecked()); });
        Start(sizer);
    }

protected:
    // Extends the common part with level, building site and preview. It runs after every choice,
    // so each line must work for no selected house too.
    void SyncControls() override
    {
        TPlayerListDialog::SyncControls();
        // The range is set before the value, which would otherwise be held against the limits of
        // the previous building. The maximum is raised to the minimum if it lies below: a minimum
        // of 1 with a maximum of 0 gives the range 1 to 1.
        m_level->SetRange(m_presenter.GetLevelMin(), std::max(m_presenter.GetLevelMax(), m_presenter.GetLevelMin()));
        m_level->SetValue(m_presenter.GetLevel());
        m_level->Show(m_presenter.IsLevelShown());
        m_levelLabel->Show(m_presenter.IsLevelShown());
        m_site->SetValue(m_presenter.IsBuildingSiteChecked());
        m_site->Enable(m_presenter.IsBuildingSiteEnabled());
        // One flag decides both: a building that cannot be a site hides the box instead of showing
        // it grey.
        m_site->Show(m_presenter.IsBuildingSiteEnabled());
        // Also asks for a repaint, so the preview follows each change of house or level.
        m_preview->ShowHouse(m_presenter.GetPreviewHouse(), m_presenter.GetLevel());
        // Last, when it is settled which rows are visible.
        FitToRows();
    }

private:
    CHousePreview* m_preview = nullptr;
    wxStaticText* m_levelLabel = nullptr;
    wxSlider* m_level = nullptr;
    wxCheckBox* m_site = nullptr;
};

// ---- Set People -------------------------------------------------------------------------------

class CPeopleDialog : public TPlayerListDialog<CPeoplePresenter>
{
public:
    // The goods choice must exist before Start, because the first SyncControls already fills it.
    CPeopleDialog(wxWindow* parent, const SToolDialogContext& context)
        : TPlayerListDialog(parent, context, TD_People, "Set People", EM_People, PC_List, *context.session->GetTool(),
                            *context.controls, l_Catalog())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_players.GetSizer(), 0, wxEXPAND | wxALL, 8);
        sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* goodsBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Stop production (extractors only):");
        goodsBox->Add(new wxStaticText(goodsBox->GetStaticBox(), wxID_ANY, "Goods:"), 0,
                      wxALIGN_CENTER_VERTICAL | wxALL, 4);
        m_goods = new wxChoice(goodsBox->GetStaticBox(), PC_Goods);
        goodsBox->Add(m_goods, 1, wxEXPAND | wxALL, 4);
        sizer->Add(goodsBox, 0, wxEXPAND | wxALL, 8);
        // Everything is shown again after a choice of goods, not just this control, so the list
        // follows if the presenter changed its entries.
        m_goods->Bind(wxEVT_CHOICE,
                      [this](wxCommandEvent& event)
                      {
                          m_presenter.SelectGood(event.GetSelection());
                          SyncControls();
                      });
        Start(sizer);
    }

protected:
    // The goods follow each choice of player or person, since both handlers of the base class end
    // here. Their model carries its own enabled and shown flags, which l_SyncChoice applies.
    void SyncControls() override
    {
        TPlayerListDialog::SyncControls();
        l_SyncChoice(m_goods, m_presenter.GetGoods());
    }

private:
    wxChoice* m_goods = nullptr;
};

// ---- Set Vehicles -----------------------------------------------------------------------------

class CVehiclesDialog : public TPlayerListDialog<CVehiclesPresenter>
{
public:
    // Has no controls with state beyond the player section and the list, so the base class's
    // SyncControls is enough. Its presenter needs the tool and the catalogue but not the shared
    // controls.
    CVehiclesDialog(wxWindow* parent, const SToolDialogContext& context)
        : TPlayerListDialog(parent, context, TD_Vehicles, "Set Vehicles", EM_Vehicles, VC_List,
                            *context.session->GetTool(), l_Catalog())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_players.GetSizer(), 0, wxEXPAND | wxALL, 8);
        sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Note: Not all tribes have all vehicle types available!"), 0, wxALL,
                   8);
        Start(sizer);
    }
};

// ---- Set Animals ------------------------------------------------------------------------------

class CAnimalsDialog : public CToolDialog
{
public:
    // Has no player section and so builds directly on CToolDialog. The presenter is a member,
    // built after the base class, which is why Tool() can be used here while the dialogs above
    // have to go through the context.
    CAnimalsDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, TD_Animals, "Set Animals", EM_Animals), m_presenter(Tool(), l_Catalog())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* text =
            new wxStaticText(this, wxID_ANY, "Choose the kind of animal you want to place on the map from the list.");
        // Breaks the text at 300 pixels; on one line it would set the width of the whole dialog.
        text->Wrap(300);
        sizer->Add(text, 0, wxALL, 8);
        m_list = l_MakeList(this, AC_List);
        sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        // The list is written back from the model, so it shows the entry the presenter really
        // holds.
        m_list->Bind(wxEVT_LISTBOX,
                     [this](wxCommandEvent& event)
                     {
                         m_presenter.SelectEntry(event.GetSelection());
                         l_SyncChoice(m_list, m_presenter.GetList());
                     });

        // The list takes its entries from the presenter, so Initialise has to come before the
        // first sync, and the layout after both.
        m_presenter.Initialise();
        l_SyncChoice(m_list, m_presenter.GetList());
        FinishLayout(sizer);
    }

protected:
    void OnShowing() override
    {
        m_presenter.OnShow();
        l_SyncChoice(m_list, m_presenter.GetList());
    }
    // Tells the presenter each time the dialog goes away, the counterpart of OnShow above.
    void OnHidden() override { m_presenter.OnHide(); }
    // Escape only ends the dialog (hiding it ends its mode all the same).
    void OnCancelKey() override { ShowDialog(false); }

private:
    CAnimalsPresenter m_presenter;
    wxListBox* m_list = nullptr;
};

// ---- Set Player Infrastructure ----------------------------------------------------------------

class CInfrastructureDialog : public CToolDialog
{
public:
    // Two independent choices meet here, the owner and the kind of object, with a box for closed
    // gates. Each handler changes the presenter and then calls l_Sync, because one choice can
    // decide what the others allow, such as whether the gate box is enabled.
    CInfrastructureDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, TD_Infrastructure, "Set Player Infrastructure", EM_Infrastructure),
          m_presenter(Tool(), Controls(), l_Catalog()), m_players(this, true)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* text = new wxStaticText(this, wxID_ANY,
                                      "Here you can select the active player.\nIf you set certain objects, these will "
                                      "belong to the active player. (Roads are always neutral!)");
        text->Wrap(340);
        sizer->Add(text, 0, wxALL, 8);
        sizer->Add(m_players.GetSizer(), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* kinds = new wxBoxSizer(wxVERTICAL);
        // The control ids double as the kinds: ChooseKind receives the id, and l_Sync compares it
        // with GetKind. A new kind needs an id the presenter knows.
        const std::pair<int, const char*> kindTexts[] = {{IC_Roads, "Set Roads"},
                                                         {IC_Signpost, "Set Signpost"},
                                                         {IC_Stockades, "Set Stockades"},
                                                         {IC_Gates, "Set Stockade Gates"}};
        // Starts a second radio group, so that choosing a kind does not clear the chosen player.
        long style = wxRB_GROUP;
        for (const auto& [id, label] : kindTexts)
        {
            auto* radio = new wxRadioButton(this, id, label, wxDefaultPosition, wxDefaultSize, style);
            style = 0;
            m_kinds.push_back(radio);
            kinds->Add(radio, 0, wxTOP, 4);
            // "id = id" makes a copy, since a structured binding cannot be captured by name before
            // C++20.
            radio->Bind(wxEVT_RADIOBUTTON,
                        [this, id = id](wxCommandEvent&)
                        {
                            m_presenter.ChooseKind(id);
                            l_Sync();
                        });
        }
        m_gateClosed = new wxCheckBox(this, IC_GateClosed, "Gate Closed");
        kinds->Add(m_gateClosed, 0, wxTOP | wxLEFT, 4);
        sizer->Add(kinds, 0, wxALL, 8);

        // Bound on the dialog by id, because the radio itself is private to the player section.
        // BindPlayers covers the numbered players only.
        Bind(
            wxEVT_RADIOBUTTON,
            [this](wxCommandEvent&)
            {
                m_presenter.ChooseNeutral();
                l_Sync();
            },
            PSC_Neutral);
        m_players.BindPlayers(this,
                              [this](int player)
                              {
                                  m_presenter.ChoosePlayer(player);
                                  l_Sync();
                              });
        m_gateClosed->Bind(wxEVT_CHECKBOX,
                           [this](wxCommandEvent& event)
                           {
                               m_presenter.SetGateClosed(event.IsChecked());
                               l_Sync();
                           });

        m_presenter.Initialise();
        l_Sync();
        FinishLayout(sizer);
    }

    // Takes up the new document's state at once only if the dialog is visible; otherwise OnShowing
    // does it later.
    void OnDocumentChanged() override
    {
        if (IsShown())
            OnShowing();
    }

protected:
    void OnShowing() override
    {
        m_presenter.OnShow();
        l_Sync();
    }

private:
    // Shows the presenter's whole state. Setting values from code sends no command events, so the
    // handlers that call this are not started again.
    void l_Sync()
    {
        m_players.Sync(m_presenter.Players(), m_presenter.IsNeutralEnabled());
        // Only the matching radio is set, and its group clears the rest. If no id equals the kind,
        // the radios stay as they are.
        for (wxRadioButton* radio : m_kinds)
            if (radio->GetId() == m_presenter.GetKind())
                radio->SetValue(true);
        m_gateClosed->SetValue(m_presenter.IsGateClosedChecked());
        m_gateClosed->Enable(m_presenter.IsGateClosedEnabled());
        // Arranges the controls again within the present size of the dialog.
        Layout();
    }

    CInfrastructurePresenter m_presenter;
    CPlayerSectionControls m_players;
    // In the order of the table in the constructor; the dialog owns the radios as its child
    // windows.
    std::vector<wxRadioButton*> m_kinds;
    wxCheckBox* m_gateClosed = nullptr;
};

} // namespace

// The parent window owns the result. The context must carry a session with a tool, and the
// controls, as the constructor dereferences them.
CToolDialog* CreateBuildingsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CBuildingsDialog(parent, context);
}

// Needs the same complete context as the buildings dialog, for the same reason.
CToolDialog* CreatePeopleDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CPeopleDialog(parent, context);
}

// The constructor itself dereferences only the session and its tool.
CToolDialog* CreateVehiclesDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CVehiclesDialog(parent, context);
}

CToolDialog* CreateInfrastructureDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CInfrastructureDialog(parent, context);
}

CToolDialog* CreateAnimalsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CAnimalsDialog(parent, context);
}

} // namespace NJ7Ui
