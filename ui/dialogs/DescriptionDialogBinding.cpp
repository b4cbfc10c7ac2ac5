/*
 * Moves dialog data between wx controls and the CDialogValues model, and lets presenter code act
 * on the edit tool and the map view. The binder's creating methods register each control by id in
 * m_controls; Read and Write walk that map and pick what to copy from the control's run-time type.
 * A user event goes through Handle, which reads, runs the handler and writes back, while m_writing
 * stops events raised by the write from starting another round. The host's view and marker methods
 * need a tool in the dialog's session and redraw the map after a change.
 */
#include "ui/dialogs/DescriptionDialogBinding.h"

#include "editor/tool/EditTool.h"
#include "logic/houses/House.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticTribeTypes.h"
#include "ui/app/EditorSession.h"
#include "ui/dialogs/ToolDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/strconv.h>
#include <wx/textctrl.h>

namespace NJ7Ui
{

using namespace NJ7Editor;

namespace
{

constexpr int kBarracksHouseType = 39;

} // namespace

wxString FromProgramText(const std::string& text)
{
    // The size is passed so that the conversion covers the whole string instead of ending at the
    // first zero byte.
    return wxString(text.c_str(), wxCSConv(wxFONTENCODING_CP1252), text.size());
}

std::string ToProgramText(const wxString& text)
{
    wxCSConv codePage(wxFONTENCODING_CP1252);
    std::string out;
    out.reserve(text.length());
    // Converting one character at a time confines a failure to that character; converting the
    // whole text at once could lose all of it. "a€中" gives 'a', the single byte 0x80 and '?', so
    // the result has one byte for each character.
    for (wxUniChar c : text)
    {
        const wxString one(c);
        const wxCharBuffer bytes = one.mb_str(codePage);
        out += bytes.length() == 1 ? bytes.data()[0] : '?';
    }
    return out;
}

wxTextCtrl* CControlBinder::Edit(int id, int width, bool multiLine, bool readOnly)
{
    long style = 0;
    if (multiLine)
        style |= wxTE_MULTILINE;
    // A figure to read, not to type into: no frame, the dialog's own background.
    if (readOnly)
        style |= wxTE_READONLY | wxBORDER_NONE;
    auto* edit = new wxTextCtrl(m_parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1), style);
    if (readOnly)
    {
        edit->SetBackgroundColour(m_parent->GetBackgroundColour());
        edit->SetCanFocus(false);
    }
    // The map holds one control per id: a second one created with the same id takes the first
    // one's place, and Read and Write no longer reach the first.
    m_controls[id] = edit;
    return edit;
}

wxCheckBox* CControlBinder::Check(int id, const wxString& label)
{
    auto* box = new wxCheckBox(m_parent, id, label);
    m_controls[id] = box;
    return box;
}

// wxRB_GROUP opens a group and the radio buttons created after it join it, so the order of
// creation decides which buttons exclude each other.
wxRadioButton* CControlBinder::Radio(int id, const wxString& label, bool firstOfGroup)
{
    auto* radio =
        new wxRadioButton(m_parent, id, label, wxDefaultPosition, wxDefaultSize, firstOfGroup ? wxRB_GROUP : 0);
    m_controls[id] = radio;
    return radio;
}

wxChoice* CControlBinder::Choice(int id)
{
    auto* choice = new wxChoice(m_parent, id);
    m_controls[id] = choice;
    return choice;
}

wxListBox* CControlBinder::List(int id, const wxSize& size)
{
    auto* list = new wxListBox(m_parent, id, wxDefaultPosition, size, 0, nullptr, wxLB_SINGLE);
    m_controls[id] = list;
    return list;
}

wxButton* CControlBinder::Button(int id, const wxString& label)
{
    auto* button = new wxButton(m_parent, id, label);
    m_controls[id] = button;
    return button;
}

// Read has no branch for static texts, so the text only travels from the values to the label.
wxStaticText* CControlBinder::Label(int id)
{
    auto* label = new wxStaticText(m_parent, id, wxEmptyString);
    m_controls[id] = label;
    return label;
}

// Gives null for an id that was never registered; buddies are not found here.
wxWindow* CControlBinder::Get(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

void CControlBinder::Read()
{
    // Buttons and labels match no branch and leave the values untouched. A choice or list with no
    // line selected stores wxNOT_FOUND, which is -1.
    for (const auto& [id, window] : m_controls)
    {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
            m_values.SetText(id, ToProgramText(edit->GetValue()));
        else if (auto* box = dynamic_cast<wxCheckBox*>(window))
            m_values.SetChecked(id, box->GetValue());
        else if (auto* radio = dynamic_cast<wxRadioButton*>(window))
            m_values.SetChecked(id, radio->GetValue());
        else if (auto* choice = dynamic_cast<wxChoice*>(window))
            m_values.SetSelection(id, choice->GetSelection());
        else if (auto* list = dynamic_cast<wxListBox*>(window))
            m_values.SetSelection(id, list->GetSelection());
    }
}

namespace
{

// The lines of a list or drop-down box, put anew only when they changed.
template <typename TBox>
void l_WriteItems(TBox* box, const std::vector<SDialogItem>& items, int selection)
{
    // The count is compared first, so the loop indexes the box only when both sides have the same
    // number of lines.
    bool same = box->GetCount() == items.size();
    for (unsigned i = 0; same && i < items.size(); ++i)
        same = box->GetString(i) == FromProgramText(items[i].text);
    if (!same)
    {
        box->Clear();
        for (const SDialogItem& item : items)
            box->Append(FromProgramText(item.text));
    }
    if (box->GetSelection() != selection)
        box->SetSelection(selection);
}

} // namespace

void CControlBinder::Write()
{
    // Handle returns at once while this is set, so an event caused by the changes below cannot
    // read half-written controls back into the values.
    m_writing = true;
    bool relayout = false;
    for (const auto& [id, window] : m_controls)
    {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
        {
            const wxString text = FromProgramText(m_values.GetText(id));
            // ChangeValue raises no text event, unlike SetValue. Skipping equal text also keeps
            // the caret where the user is typing.
            if (edit->GetValue() != text)
                edit->ChangeValue(text);
        }
        else if (auto* box = dynamic_cast<wxCheckBox*>(window))
            box->SetValue(m_values.IsChecked(id));
        else if (auto* radio = dynamic_cast<wxRadioButton*>(window))
        {
            // Only the checked button is set; the toolkit then clears the others of its group.
            if (m_values.IsChecked(id))
                radio->SetValue(true);
        }
        else if (auto* choice = dynamic_cast<wxChoice*>(window))
            l_WriteItems(choice, m_values.GetItems(id), m_values.GetSelection(id));
        else if (auto* list = dynamic_cast<wxListBox*>(window))
            l_WriteItems(list, m_values.GetItems(id), m_values.GetSelection(id));
        else if (auto* label = dynamic_cast<wxStaticText*>(window))
        {
            const wxString text = FromProgramText(m_values.GetText(id));
            if (label->GetLabel() != text)
            {
                label->SetLabel(text);
                relayout = true;
            }
        }
        // Runs for every registered control, so buttons, which have no contents to copy, still
        // follow the enabled and shown states.
        window->Enable(m_values.IsEnabled(id));
        if (window->IsShown() != m_values.IsShown(id))
        {
            window->Show(m_values.IsShown(id));
            relayout = true;
        }
        // Several buddies may share one id; each takes the shown state of that id, but not its
        // enabled state.
        const auto [first, last] = m_buddies.equal_range(id);
        for (auto it = first; it != last; ++it)
            if (it->second->IsShown() != m_values.IsShown(id))
            {
                it->second->Show(m_values.IsShown(id));
                relayout = true;
            }
    }
    // Collected over the loop so that the layout is redone at most once per Write, and only when a
    // label's text or a visibility really changed.
    if (relayout)
    {
        if (auto* dialog = dynamic_cast<CToolDialog*>(m_parent))
            dialog->FitToRows();
        else
            m_parent->Layout();
    }
    m_writing = false;
}

void CControlBinder::Handle(const std::function<void()>& handler)
{
    if (m_writing)
        return;
    // The handler must make its changes in the values: what it sets directly on a control is
    // overwritten by the Write that follows. The flag is set only during Write, so a Handle call
    // nested inside the handler runs in full.
    Read();
    handler();
    Write();
}

// ---- Host -----------------------------------------------------------------------------------

void CDescriptionHost::ShowMessage(const std::string& text)
{
    wxMessageBox(FromProgramText(text), m_dialog.GetTitle(), wxOK | wxICON_EXCLAMATION, &m_dialog);
}

void CDescriptionHost::Redraw()
{
    if (CMainFrame* frame = m_dialog.Session().GetFrame())
        frame->GetView()->RedrawMap();
}

void CDescriptionHost::MoveViewTo(int x, int y)
{
    // Tool() is used as a reference and cannot express a missing tool, so the session is asked
    // first.
    if (!m_dialog.Session().GetTool())
        return;
    // Coordinates are narrowed to 16 bits, so callers must stay within -32768 to 32767; 40000
    // would arrive as -25536.
    m_dialog.Tool().CenterMapOnNode(NJ7Logic::CMapPos(int16_t(x), int16_t(y)));
    m_dialog.Tool().UpdateScrollBars();
    Redraw();
}

void CDescriptionHost::SetMarkerShown(TDescriptionMarker marker, bool shown)
{
    if (!m_dialog.Session().GetTool())
        return;
    // Each marker setter redraws by itself, so changing position and range in turn asks for two
    // redraws.
    SetToolMarkerShown(m_dialog.Tool(), marker, shown);
    Redraw();
}

void CDescriptionHost::SetMarkerPosition(TDescriptionMarker marker, int x, int y)
{
    if (!m_dialog.Session().GetTool())
        return;
    SetToolMarkerPosition(m_dialog.Tool(), marker, x, y);
    Redraw();
}

void CDescriptionHost::SetMarkerRange(TDescriptionMarker marker, int range)
{
    if (!m_dialog.Session().GetTool())
        return;
    SetToolMarkerRange(m_dialog.Tool(), marker, range);
    Redraw();
}

std::string CDescriptionHost::GetTribeName(int tribe) { return CJ7EditTool::GetTribeNameOrError(tribe); }

std::string CDescriptionHost::GetGoodName(int good)
{
    // Tries the good's name, then its type name, then the bare number: good 7 with neither name
    // comes out as "7". An empty name counts as missing here, but an empty type name is returned
    // as it is.
    if (const char* name = NJ7Logic::GetGoodName(good, 1); name && *name)
        return name;
    const char* type = NJ7Logic::GetGoodTypeName(good);
    return type ? type : std::to_string(good);
}

std::string CDescriptionHost::GetJobName(int job) { return CJ7EditTool::GetJobNameOrError(job); }

bool CDescriptionHost::CanTribeUseJob(int tribe, int job)
{
    // The order matters: tribe and job are range-checked and the table tested for null before
    // allowJob is indexed. Anything out of range answers false.
    return NJ7Logic::CStaticTribeTypeDataManager::IsValidTribeType(tribe) && NJ7Logic::g_pTribeTypes && job >= 0 &&
           job < NJ7Logic::kTribeJobs && NJ7Logic::g_pTribeTypes[tribe].allowJob[job] != 0;
}

std::vector<SBarracksInfo> CDescriptionHost::ListBarracks(int player)
{
    std::vector<SBarracksInfo> barracks;
    const NJ7Logic::CHouse* houses = NJ7Logic::CHouseList::GetRecords();
    if (!houses || !m_dialog.Session().GetTool() || !m_dialog.Tool().IsMapPresent())
        return barracks;
    // Walks all slots up to the capacity, since used records need not be adjacent; the result
    // keeps slot order.
    for (int i = 0; i < NJ7Logic::CHouseList::kCapacity; ++i)
    {
        const NJ7Logic::CHouse& house = houses[i];
        if (!house.used || house.logicType != kBarracksHouseType || house.player != player)
            continue;
        const char* name = NJ7Logic::GetHouseName(house.logicType, 1);
        if (!name || !*name)
            name = NJ7Logic::GetHouseTypeName(house.logicType);
        // The first field is the slot index in the house list, not the place in this result:
        // matches in slots 3 and 10 are stored as 3 and 10.
        barracks.push_back({i, name ? name : "", house.position.x, house.position.y, house.player});
    }
    return barracks;
}

} // namespace NJ7Ui
