// The terrain tool dialogs: ground textures, landscape elements, altitude and brush. Their rules
// live in the presenters of editor/dialogs; these windows bind the controls to them.
#include "ui/dialogs/ToolDialog.h"

#include "editor/app/Commands.h"
#include "editor/app/ViewController.h"
#include "editor/dialogs/AltitudePresenter.h"
#include "editor/dialogs/BrushPresenter.h"
#include "editor/dialogs/GroundTexturesPresenter.h"
#include "editor/dialogs/LandscapeElementsPresenter.h"
#include "editor/tool/EditTool.h"
#include "ui/app/EditorSession.h"
#include "ui/dialogs/PreviewButton.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <utility>
#include <vector>

namespace NJ7Ui
{

using namespace NJ7Editor;

namespace
{

// The unit of spacing in pixels: controls inside a box or grid stand one gap apart, while blocks
// and the dialog's edge mostly get two, that is 12.
constexpr int kGap = 6;

// The tables' names are Windows-1252; the toolkit's texts are UTF-8.
wxString l_Text(const std::string& text) { return wxString(text.c_str(), wxCSConv(wxFONTENCODING_CP1252)); }

// The scroll code of a scroll event of a slider or a scroll bar.
TScrollCode l_ScrollCode(wxEventType type)
{
    // The toolkit's event types are variables given their values at run time, not constants, so a
    // switch over them would not compile.
    if (type == wxEVT_SCROLL_LINEUP)
        return TScrollCode::LineUp;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return TScrollCode::LineDown;
    if (type == wxEVT_SCROLL_PAGEUP)
        return TScrollCode::PageUp;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return TScrollCode::PageDown;
    if (type == wxEVT_SCROLL_TOP)
        return TScrollCode::Top;
    if (type == wxEVT_SCROLL_BOTTOM)
        return TScrollCode::Bottom;
    if (type == wxEVT_SCROLL_THUMBTRACK)
        return TScrollCode::ThumbTrack;
    if (type == wxEVT_SCROLL_THUMBRELEASE)
        return TScrollCode::ThumbPosition;
    // Of the nine types bound by l_BindScrollEvents only wxEVT_SCROLL_CHANGED gets this far; it
    // reports that a movement is finished.
    return TScrollCode::EndScroll;
}

// Binds one handler to every kind of scroll event, so that the handler can tell them apart by the
// event's type. Each Bind keeps its own copy of the handler, which outlives this call: it may
// capture this or values, but no reference to a local variable.
template <class THandler>
void l_BindScrollEvents(wxWindow* window, THandler handler)
{
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP,
          wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        window->Bind(type, handler);
}

// ---- Set Ground Textures ----------------------------------------------------------------------

class CGroundTexturesDialog : public CToolDialog
{
public:
    // The base class is built first, which lets the presenter take Tool() and Controls() from it.
    // The controls are then created and laid out, and only after that does Initialise() supply the
    // state they show.
    CGroundTexturesDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, TD_GroundTextures, "Set Ground Textures", EM_GroundTextures),
          m_presenter(Tool(), Controls())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(
            new wxStaticText(this, wxID_ANY, "Choose a ground texture here. \n(for the left or right mouse button)"), 0,
            wxALL, 2 * kGap);
        auto* grid = new wxGridSizer(4, kTextureButtons / 4, kGap, kGap);
        for (int slot = 0; slot < kTextureButtons; ++slot)
        {
            // The slot tells the tool which texture to draw, while the window id made from it is
            // what a press reports and what l_OnPress looks up. The grid fills row by row, so the
            // slots run from left to right.
            auto* button = new CPreviewButton(this, CGroundTexturesPresenter::ButtonOfSlot(slot));
            button->SetDraw([this, slot](CPreviewButton& b) { Tool().DrawTexturePreview(b, slot); });
            button->SetPress([this](int id, bool right) { l_OnPress(id, right); });
            m_buttons[slot] = button;
            grid->Add(button);
        }
        sizer->Add(grid, 0, wxLEFT | wxRIGHT, 2 * kGap);
        // Which mouse button a left click chooses for; never shown, so a left click is the left
        // button's texture.
        m_left = new wxRadioButton(this, GT_LeftRadio, "left", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_right = new wxRadioButton(this, GT_RightRadio, "right");
        m_left->Hide();
        m_right->Hide();
        m_remove = new wxCheckBox(this, TC_RemoveLandscapes, "Remove landscape elements before placing textures");
        sizer->Add(m_remove, 0, wxALL, 2 * kGap);
        m_left->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_presenter.CheckSide(GT_LeftRadio); });
        m_right->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_presenter.CheckSide(GT_RightRadio); });
        m_remove->Bind(wxEVT_CHECKBOX,
                       [this](wxCommandEvent& event) { m_presenter.SetRemoveLandscapes(event.IsChecked()); });
        FinishLayout(sizer);

        m_presenter.Initialise();
        // SetValue sends no event on these controls, so showing the presenter's state does not
        // come back to it as a user's choice.
        m_left->SetValue(m_presenter.IsLeftChecked());
        m_right->SetValue(!m_presenter.IsLeftChecked());
        m_remove->SetValue(m_presenter.IsRemoveLandscapesChecked());
        wxToolTip::Enable(true);
        for (int slot = 0; slot < kTextureButtons; ++slot)
            m_buttons[slot]->SetTip(l_Text(m_presenter.GetToolTip(CGroundTexturesPresenter::ButtonOfSlot(slot))));
    }

private:
    void l_OnPress(int id, bool right)
    {
        // Click() answers with the ids of the buttons to redraw. They are first only marked, and
        // the one Update() below paints them all at once; an id without a window is passed over.
        for (int button : m_presenter.Click(id, right))
            if (wxWindow* window = FindWindow(button))
                window->Refresh(false);
        Update();
    }

    CGroundTexturesPresenter m_presenter;
    CPreviewButton* m_buttons[kTextureButtons] = {};
    wxRadioButton* m_left = nullptr;
    wxRadioButton* m_right = nullptr;
    wxCheckBox* m_remove = nullptr;
};

// ---- Set Landscape Elements -------------------------------------------------------------------

class CLandscapeElementsDialog : public CToolDialog
{
public:
    // Builds the controls only. The two category lists stay empty here and are filled in
    // AfterCreation(), so nothing in this constructor may count on a selected category.
    CLandscapeElementsDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, TD_LandscapeElements, "Set Landscape Elements", EM_Landscape),
          m_presenter(Tool())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* hint = new wxStaticText(this, wxID_ANY,
                                      "Choose the main and sub categories of the landscape elements you want to "
                                      "set. Then choose one of the objects below to edit with it ...");
        auto* categories = new wxFlexGridSizer(2, kGap, kGap);
        categories->AddGrowableCol(1);
        m_main = new wxChoice(this, LC_MainCategory);
        m_sub = new wxChoice(this, LC_SubCategory);
        categories->Add(new wxStaticText(this, wxID_ANY, "Main category:"), 0, wxALIGN_CENTER_VERTICAL);
        categories->Add(m_main, 1, wxEXPAND);
        categories->Add(new wxStaticText(this, wxID_ANY, "Sub category:"), 0, wxALIGN_CENTER_VERTICAL);
        categories->Add(m_sub, 1, wxEXPAND);

        // Five columns of four, numbered down each column.
        constexpr int kColumns = kLandscapeButtons / kLandscapeButtonRows;
        auto* grid = new wxGridSizer(kLandscapeButtonRows, kColumns, kGap, kGap);
        for (int row = 0; row < kLandscapeButtonRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                // The grid sizer takes its cells row by row, but the numbers run down the columns.
                // With four rows, the cell in row 1, column 2 gets index 2 * 4 + 1 = 9, and its
                // right neighbour gets 13. Scrolling by a column therefore shifts the groups by
                // whole columns on the screen.
                const int index = column * kLandscapeButtonRows + row;
                auto* button = new CPreviewButton(this, LC_FirstButton + index);
                // The group is asked for at paint time, from the button's id. A new category or a
                // scrolled list thus needs no new callbacks, only a repaint of the buttons.
                button->SetDraw([this](CPreviewButton& b)
                                { Tool().DrawLandscapeGroupPreview(b, m_presenter.GroupOfButton(b.GetId())); });
                button->SetPress([this](int id, bool right) { l_OnPress(id, right); });
                m_buttons[index] = button;
                grid->Add(button);
            }
        m_scroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
        l_ShowScrollBar();

        sizer->Add(hint, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * kGap);
        sizer->Add(categories, 0, wxEXPAND | wxALL, 2 * kGap);
        sizer->Add(grid, 0, wxLEFT | wxRIGHT, 2 * kGap);
        sizer->Add(m_scroll, 0, wxEXPAND | wxALL, 2 * kGap);
        m_main->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { l_OnMainCategory(); });
        m_sub->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { l_OnSubCategory(); });
        l_BindScrollEvents(m_scroll, [this](wxScrollEvent& event) { l_OnScroll(event); });
        FinishLayout(sizer);
        // The hint wraps at the width of the buttons.
        hint->Wrap(grid->GetMinSize().x);
        // Wrapping breaks the hint into more lines and changes its height, so the layout made
        // before it no longer fits and is done again.
        FinishLayout(sizer);
        wxToolTip::Enable(true);
    }

    // The category lists read the editor's tables once every dialog exists.
    void AfterCreation() override
    {
        // Fill() comes first because the items and both selections are read from the presenter
        // afterwards. Clearing the list keeps a second call from doubling its entries, and a
        // negative selection leaves it with nothing chosen.
        m_presenter.Fill();
        m_main->Clear();
        for (const SCategoryItem& item : m_presenter.GetMainItems())
            m_main->Append(l_Text(item.name));
        if (m_presenter.GetMainSelection() >= 0)
            m_main->SetSelection(m_presenter.GetMainSelection());
        l_ShowSubCategories();
    }

protected:
    // Enter leaves the dialog open.
    bool OnOkKey() override { return false; }

private:
    // Rebuilds the sub category list for the current main category and then everything that
    // depends on it. Selecting in the list by code sends no choice event, so l_ShowList() has to
    // be called here directly.
    void l_ShowSubCategories()
    {
        m_sub->Clear();
        for (const SCategoryItem& item : m_presenter.GetSubItems())
            m_sub->Append(l_Text(item.name));
        if (m_presenter.GetSubSelection() >= 0)
            m_sub->SetSelection(m_presenter.GetSubSelection());
        l_ShowList();
    }

    void l_ShowScrollBar()
    {
        // The toolkit's bar counts from 0, the presenter's from bar.min. With min 1, max 10, page
        // 5 and position 3, the bar gets position 2, a thumb of 5 and a range of 10. Its last
        // position is then 10 - 5 = 5, which is 6 for the presenter.
        const SLandscapeScrollBar& bar = m_presenter.GetScrollBar();
        m_scroll->SetScrollbar(bar.position - bar.min, bar.page, bar.max - bar.min + 1, bar.page);
    }

    // What the buttons show changed: the bar, the tool tips and every preview.
    void l_ShowList()
    {
        l_ShowScrollBar();
        for (CPreviewButton* button : m_buttons)
        {
            button->SetTip(l_Text(m_presenter.GetToolTip(button->GetId())));
            button->Refresh(false);
        }
        Update();
    }

    void l_OnMainCategory()
    {
        // A true answer means that the selection changed. The change then runs downwards: the sub
        // category list is rebuilt, and after it the scroll bar, tool tips and previews. On false
        // the dialog stays as it is.
        if (m_presenter.SelectMainCategory(m_main->GetSelection()))
            l_ShowSubCategories();
    }

    void l_OnSubCategory()
    {
        if (m_presenter.SelectSubCategory(m_sub->GetSelection()))
            l_ShowList();
    }

    void l_OnScroll(wxScrollEvent& event)
    {
        const SLandscapeScrollBar& bar = m_presenter.GetScrollBar();
        // Adding bar.min undoes the shift made in l_ShowScrollBar(): with min 1, a bar position of
        // 2 is the presenter's 3. The two conversions must be changed together.
        const bool moved = m_presenter.OnScroll(l_ScrollCode(event.GetEventType()), event.GetPosition() + bar.min);
        // The bar may have moved further than one column on its own: it shows the position kept.
        l_ShowScrollBar();
        // One drag sends many events, and those that leave the position where it was cost no
        // repaint of the previews.
        if (moved)
            l_ShowList();
    }

    void l_OnPress(int id, bool right)
    {
        // Only a left press chooses an element here; in the ground textures dialog the right
        // button is passed on to the presenter as well.
        if (right)
            return;
        for (int button : m_presenter.Click(id))
            if (wxWindow* window = FindWindow(button))
                window->Refresh(false);
        Update();
    }

    CLandscapeElementsPresenter m_presenter;
    wxChoice* m_main = nullptr;
    wxChoice* m_sub = nullptr;
    // Indexed by the number in the button's id, thus column by column, not in the order in which
    // the grid holds them.
    CPreviewButton* m_buttons[kLandscapeButtons] = {};
    wxScrollBar* m_scroll = nullptr;
};

// ---- Change Altitude --------------------------------------------------------------------------

class CAltitudeDialog : public CToolDialog
{
public:
    // l_Radio() and l_Edit() enter each control in m_radios or m_edits as they create it, and the
    // later loops work on these lists alone. A control made without these helpers would be neither
    // loaded from the tool nor checked on Enter.
    CAltitudeDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, TD_Altitude, "Change Altitude", EM_Altitude), m_presenter(Tool(), Controls())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* absolute = l_Box(sizer, "Absolute Mode");
        l_Radio(absolute, TC_AltitudeSet, "Set");
        absolute->Add(new wxStaticText(this, wxID_ANY, "V:"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2 * kGap);
        l_Edit(absolute, AC_Absolute);
        auto* delta = l_Box(sizer, "Delta Mode");
        l_Radio(delta, TC_AltitudeHigher, "Higher");
        l_Radio(delta, TC_AltitudeDeeper, "Deeper");
        l_Edit(delta, AC_Delta);
        auto* random = l_Box(sizer, "Random Mode");
        l_Radio(random, TC_AltitudeRandom, "Random");
        l_Edit(random, AC_Random);
        auto* smoothing = l_Box(sizer, "Smoothing Mode");
        l_Radio(smoothing, TC_AltitudeSmooth, "Smooth");
        l_Edit(smoothing, AC_Threshold);
        m_total = new wxCheckBox(this, TC_SmoothTotal, "Total");
        smoothing->Add(m_total, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2 * kGap);
        m_total->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_presenter.SetTotal(event.IsChecked()); });

        auto* apply = new wxButton(this, AC_Apply, "Apply Altitude");
        apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { l_Apply(); });
        sizer->Add(apply, 0, wxLEFT | wxRIGHT | wxTOP, 2 * kGap);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Change value in edit box: NUMPAD + -"), 0, wxALL, 2 * kGap);
        FinishLayout(sizer);

        // Initialise() must precede l_ToControls(), which copies the presenter's texts and checks
        // into the controls.
        m_presenter.Initialise();
        l_ToControls();
    }

    // The keypad's plus and minus changed a value.
    void RefreshFromData() override { l_ToControls(); }

protected:
    void OnShowing() override { l_ToControls(); }
    // Enter takes every edit; a value out of its range keeps the dialog open.
    bool OnOkKey() override
    {
        // The edits are taken in the order of their creation, up to the first one refused; those
        // before it have already reached the presenter. l_Refuse() puts the kept value back into
        // the refused edit, so pressing Enter again goes on from a valid text.
        for (const auto& [id, edit] : m_edits)
        {
            const CAltitudePresenter::SEditAnswer answer = m_presenter.OnEditChanged(id, l_Std(edit->GetValue()));
            if (!answer.prompt.empty())
            {
                l_Refuse(id, answer.prompt);
                return false;
            }
        }
        return true;
    }

private:
    static std::string l_Std(const wxString& text) { return text.ToStdString(wxConvUTF8); }

    wxStaticBoxSizer* l_Box(wxSizer* sizer, const char* title)
    {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, title);
        sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * kGap);
        return box;
    }

    void l_Radio(wxStaticBoxSizer* box, int id, const char* label)
    {
        // One group across the four boxes: the radios are the dialog's own children, in order.
        auto* radio =
            new wxRadioButton(this, id, label, wxDefaultPosition, wxDefaultSize, m_radios.empty() ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON,
                    [this, id](wxCommandEvent&)
                    {
                        // The presenter records the kind first, because l_ShowKinds() reads the
                        // checks back from the control model and not from the radio that was
                        // clicked.
                        m_presenter.CheckKind(id);
                        l_ShowKinds();
                    });
        box->Add(radio, 0, wxALL | wxALIGN_CENTER_VERTICAL, kGap);
        // Entering the radio here is what ends the group test above: only the first one, "Set",
        // finds the list empty and gets wxRB_GROUP. The later ones join its group, so the order of
        // the l_Radio() calls matters.
        m_radios.emplace_back(id, radio);
    }

    void l_Edit(wxStaticBoxSizer* box, int id)
    {
        auto* edit = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 6, -1));
        // The event comes with each change of the text, not when the edit is left, so a value is
        // checked while it is being typed.
        edit->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { l_OnEdit(id); });
        box->Add(edit, 0, wxALL | wxALIGN_CENTER_VERTICAL, kGap);
        m_edits.emplace_back(id, edit);
    }

    // Finds an edit by its control id; the answer is null for an id that l_Edit() never made, and
    // both callers test for it.
    wxTextCtrl* l_EditOf(int id) const
    {
        for (const auto& [editId, edit] : m_edits)
            if (editId == id)
                return edit;
        return nullptr;
    }

    void l_ShowKinds()
    {
        // Checking one clears the others of the group.
        for (const auto& [id, radio] : m_radios)
            if (Controls().IsChecked(id) && !radio->GetValue())
                radio->SetValue(true);
    }

    // The values as the tool holds them, into the controls.
    void l_ToControls()
    {
        // Loading first makes the presenter hold what the tool has now; the controls are then
        // compared with it. ChangeValue sends no text event, whereas SetValue would run l_OnEdit()
        // for a change the user never made. Edits that already show the right text are left alone,
        // which keeps their cursor in place.
        m_presenter.LoadFromTool();
        for (const auto& [id, edit] : m_edits)
            if (l_Std(edit->GetValue()) != m_presenter.GetText(id))
                edit->ChangeValue(m_presenter.GetText(id));
        l_ShowKinds();
        m_total->SetValue(m_presenter.IsTotal());
    }

    void l_OnEdit(int id)
    {
        wxTextCtrl* edit = l_EditOf(id);
        // While a prompt is open, l_Refuse() is still at work on an edit; checking a text now
        // could open a second prompt on top of the first.
        if (!edit || m_refusing)
            return;
        // An empty prompt means that the value was accepted. Any other text is the message to
        // show, and the edit then returns to the kept value.
        const CAltitudePresenter::SEditAnswer answer = m_presenter.OnEditChanged(id, l_Std(edit->GetValue()));
        if (!answer.prompt.empty())
            l_Refuse(id, answer.prompt);
    }

    // The prompt with the range; the edit gets back the value the tool kept.
    void l_Refuse(int id, const std::string& prompt)
    {
        wxTextCtrl* edit = l_EditOf(id);
        // The message box runs its own event loop, so events can reach the dialog before it
        // closes. The flag stays set until the old text is back and the focus has returned.
        m_refusing = true;
        wxMessageBox(wxString::FromUTF8(prompt), GetTitle(), wxOK | wxICON_EXCLAMATION, this);
        if (edit)
        {
            edit->ChangeValue(m_presenter.GetText(id));
            edit->SetFocus();
            // With the whole text selected, the next key typed replaces the restored value.
            edit->SelectAll();
        }
        m_refusing = false;
    }

    void l_Apply()
    {
        if (!Session().HasMap())
            return;
        // The order matters: the heights change first, AfterAction() then reports the change, and
        // only after that is the view rendered, so that it shows the new heights at once.
        m_presenter.ApplyAltitude();
        // The heights are a change of the map as any edit is: the document is modified and the
        // views show it.
        Session().GetViewEditing().AfterAction();
        if (Session().GetFrame())
            Session().GetFrame()->GetView()->RenderNow();
    }

    CAltitudePresenter m_presenter;
    // Both lists hold pairs of control id and control in the order of creation. The pointers do
    // not own anything: the controls are children of the dialog and are destroyed with it.
    std::vector<std::pair<int, wxRadioButton*>> m_radios;
    std::vector<std::pair<int, wxTextCtrl*>> m_edits;
    wxCheckBox* m_total = nullptr;
    bool m_refusing = false;
};

// ---- Brush Size and Object Density ------------------------------------------------------------

class CBrushDialog : public CToolDialog
{
public:
    // Both rows must exist before l_ToControls() runs, since it fills exactly the rows entered in
    // m_rows.
    CBrushDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, TD_Brush, "Brush Size and Object Density", EM_None), m_presenter(Tool())
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* rows = new wxFlexGridSizer(3, 2 * kGap, 2 * kGap);
        rows->AddGrowableCol(0);
        l_Row(rows, BC_SizeSlider, BC_SizeEdit, "Curr. size:", "Page_UP", "PAGE_DOWN");
        l_Row(rows, BC_DensitySlider, BC_DensityEdit, "Density in %:", "CTRL+PAGE_UP", "CTRL+PAGE_DOWN");
        sizer->Add(rows, 1, wxEXPAND | wxALL, 2 * kGap);
        FinishLayout(sizer);
        // The hook sees a key before the focused control does. Without it a slider with the focus
        // would take the page keys for itself, and the commands on them would not run.
        Bind(wxEVT_CHAR_HOOK, &CBrushDialog::l_OnKey, this);
        l_ToControls();
    }

    // The page keys, the wheel or another mode changed the brush or the density.
    void RefreshFromData() override { l_ToControls(); }

protected:
    void OnShowing() override { l_ToControls(); }
    // Escape only hides this dialog: the mode stays.
    void OnCancelKey() override { ShowDialog(false); }
    // Below the mode dialogs, which open at the top right.
    wxPoint GetFirstPosition(const wxRect& owner) const override
    {
        // The dialog keeps 24 pixels from the owner's right edge and 60 from its bottom. With an
        // owner ending at 1279, 1023 and a dialog of 400 by 150, it opens at 855, 813.
        return wxPoint(owner.GetRight() - GetSize().GetWidth() - 24, owner.GetBottom() - GetSize().GetHeight() - 60);
    }

private:
    // Slider, label, edit and the keys that change the value, in the columns of the grid.
    void l_Row(wxFlexGridSizer* rows, int sliderId, int editId, const char* label, const char* up, const char* down)
    {
        // The range 0 to 1 only serves to create the slider; l_ToControls() sets the real one,
        // which can change with the active mode.
        auto* slider = new wxSlider(this, sliderId, 0, 0, 1, wxDefaultPosition, wxSize(GetCharWidth() * 28, -1));
        auto* edit = new wxTextCtrl(this, editId, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 6, -1),
                                    wxTE_READONLY);
        // The edit only displays the value; input comes from the slider and the keys.
        edit->Disable();
        auto* field = new wxBoxSizer(wxHORIZONTAL);
        field->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        field->Add(edit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        auto* keys = new wxBoxSizer(wxVERTICAL);
        keys->Add(new wxStaticText(this, wxID_ANY, up));
        keys->Add(new wxStaticText(this, wxID_ANY, down));
        rows->Add(slider, 1, wxEXPAND);
        rows->Add(field, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        rows->Add(keys, 0, wxALIGN_CENTER_VERTICAL);
        // The handlers capture the slider's id by value, because they run long after this method's
        // parameters are gone.
        l_BindScrollEvents(slider, [this, sliderId](wxScrollEvent& event)
                           { l_OnScroll(sliderId, l_ScrollCode(event.GetEventType()), event.GetPosition()); });
        // Whatever moved the slider, its edit and the tool follow.
        slider->Bind(wxEVT_SLIDER, [this, sliderId, slider](wxCommandEvent&)
                     { l_OnScroll(sliderId, TScrollCode::ThumbPosition, slider->GetValue()); });
        m_rows.push_back({sliderId, editId, slider, edit});
    }

    void l_OnScroll(int sliderId, TScrollCode code, int position)
    {
        // l_ToControls() moves the sliders itself. An event caused by that must not be taken for
        // the user's and written back to the tool halfway through the refresh.
        if (m_showing)
            return;
        // The presenter decides what becomes of the movement. Loading the controls again
        // afterwards puts the slider on the value kept and brings its edit into line.
        m_presenter.OnScroll(sliderId, code, position);
        l_ToControls();
    }

    // The tool's brush size and density, with the active mode's range, into the controls.
    void l_ToControls()
    {
        m_presenter.LoadFromTool();
        m_showing = true;
        for (const SRow& row : m_rows)
        {
            const SBrushSlider& state = m_presenter.GetSlider(row.sliderId);
            // The range goes before the position, since a slider clips its position to the range
            // it has: on a new slider with 0 to 1, a position of 7 set first would end up as 1.
            // Unchanged values are not set again, which spares the slider needless redraws during
            // a drag.
            if (row.slider->GetMin() != state.min || row.slider->GetMax() != state.max)
                row.slider->SetRange(state.min, state.max);
            row.slider->SetLineSize(1);
            row.slider->SetPageSize(state.page);
            if (row.slider->GetValue() != state.position)
                row.slider->SetValue(state.position);
            const wxString text = m_presenter.GetEditText(row.editId);
            if (row.edit->GetValue() != text)
                row.edit->ChangeValue(text);
        }
        m_showing = false;
    }

    // The main window's keys work while this dialog has the focus.
    void l_OnKey(wxKeyEvent& event)
    {
        // KEY_Char stands for every key not named in the switch; such a key is then known by its
        // character alone.
        int key = KEY_Char;
        switch (event.GetKeyCode())
        {
        // The keypad sends codes of its own for the page keys, so both variants are mapped to the
        // same key.
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            key = KEY_PageUp;
            break;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            key = KEY_PageDown;
            break;
        case WXK_NUMPAD_ADD:
            key = KEY_KeypadAdd;
            break;
        case WXK_NUMPAD_SUBTRACT:
            key = KEY_KeypadSubtract;
            break;
        case WXK_BACK:
            key = KEY_Backspace;
            break;
        case WXK_INSERT:
            key = KEY_Insert;
            break;
        case WXK_DELETE:
            key = KEY_Delete;
            break;
        case WXK_F6:
            key = KEY_F6;
            break;
        default:
            break;
        }
        const int code = event.GetKeyCode();
        // Only codes from 33 to 126 count as characters. The A key gives 65 and so 'A', while the
        // space bar (32), Enter (13) and the toolkit's codes for special keys, which lie above
        // 127, give 0.
        const char character = key == KEY_Char && code > 32 && code < 127 ? char(code) : 0;
        int modifiers = MOD_None;
        if (event.ControlDown())
            modifiers |= MOD_Ctrl;
        if (event.ShiftDown())
            modifiers |= MOD_Shift;
        if (event.AltDown())
            modifiers |= MOD_Alt;
        // A key that is neither named nor a character cannot have a command and is not looked up.
        // Ctrl with Page Down, for example, is looked up as KEY_PageDown, character 0 and
        // MOD_Ctrl.
        const int command =
            key == KEY_Char && !character ? 0 : CBrushPresenter::FindAcceleratorCommand(key, character, modifiers);
        CMainFrame* frame = Session().GetFrame();
        if (!command || !frame)
        {
            // Skipping passes the key on. Without it the hook would swallow each key that has no
            // command, such as Tab or the arrows, and the dialog could not be used from the
            // keyboard.
            event.Skip();
            return;
        }
        // The command is sent to the main window as if chosen from its menu, so it takes the same
        // path there. The event is handled before ProcessEvent() returns, and the key itself is
        // not skipped, so Page Down does not move a focused slider as well.
        wxCommandEvent menu(wxEVT_MENU, ToWxId(command));
        menu.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(menu);
    }

    // Ties a slider to its edit and to the ids under which the presenter knows them. The controls
    // belong to the dialog, not to the row.
    struct SRow
    {
        int sliderId, editId;
        wxSlider* slider;
        wxTextCtrl* edit;
    };

    CBrushPresenter m_presenter;
    std::vector<SRow> m_rows;
    // True only while l_ToControls() writes to the controls; l_OnScroll() ignores what arrives in
    // that time.
    bool m_showing = false;
};

} // namespace

// The dialog classes are local to this source, so callers know them only as CToolDialog. The
// dialog is made on the heap and belongs to the toolkit, which destroys it along with its parent.
CToolDialog* CreateGroundTexturesDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CGroundTexturesDialog(parent, context);
}

// The new dialog still needs a call of AfterCreation(); until then its category lists are empty.
CToolDialog* CreateLandscapeElementsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CLandscapeElementsDialog(parent, context);
}

CToolDialog* CreateAltitudeDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CAltitudeDialog(parent, context);
}

CToolDialog* CreateBrushDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CBrushDialog(parent, context);
}

} // namespace NJ7Ui
