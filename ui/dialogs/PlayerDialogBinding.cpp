/*
 * Copies state between a control model and the wx windows listed in m_bound, where an entry pairs
 * a model id with a window. Push carries the model outwards, telling the kind of window by
 * dynamic_cast, and Pull carries one control's entry back. A caller has to pull before it pushes,
 * because a push overwrites whatever the user entered that the model has not yet received. The
 * setters used in a push send no wx change events, so a handler may push without starting itself
 * again. The host class at the end puts questions and warnings in message boxes over its parent
 * window.
 */
#include "ui/dialogs/PlayerDialogBinding.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace NJ7Ui
{

wxString PlayerDialogText(const std::string& text) { return wxString(text.c_str(), wxCSConv(wxFONTENCODING_CP1252)); }

// Converting one character at a time confines a failure to that character: an "a", a Chinese
// character and a "b" give "a?b". One conversion of the whole string would fail as a whole.
std::string PlayerDialogBytes(const wxString& text)
{
    wxCSConv convert(wxFONTENCODING_CP1252);
    std::string bytes;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxString one(*it);
        const wxCharBuffer converted = one.mb_str(convert);
        bytes += converted.length() == 1 ? converted.data()[0] : '?';
    }
    return bytes;
}

void CPlayerDialogBinding::Bind(int id, wxWindow* window, int limit)
{
    // The item copy starts empty, like the new window's own list, so the first push fills the
    // window as soon as the model has items.
    m_bound.push_back({id, window, limit, false, {}});
}

void CPlayerDialogBinding::BindShown(int id, wxWindow* window) { m_bound.push_back({id, window, 0, true, {}}); }

wxWindow* CPlayerDialogBinding::Window(int id) const
{
    // A label bound with BindShown can share its control's id and come earlier in the list, so
    // state-only entries are passed over. An unbound id gives null, which callers must check.
    for (const SBound& bound : m_bound)
        if (bound.id == id && !bound.stateOnly)
            return bound.window;
    return nullptr;
}

namespace
{

bool l_SameItems(const std::vector<NJ7Editor::SPlayerDialogItem>& a, const std::vector<NJ7Editor::SPlayerDialogItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].data != b[i].data || a[i].text != b[i].text)
            return false;
    return true;
}

wxArrayString l_Texts(const std::vector<NJ7Editor::SPlayerDialogItem>& items)
{
    wxArrayString texts;
    for (const NJ7Editor::SPlayerDialogItem& item : items)
        texts.Add(PlayerDialogText(item.text));
    return texts;
}

} // namespace

void CPlayerDialogBinding::l_PushValue(SBound& bound)
{
    const NJ7Editor::SPlayerDialogControl& state = m_model.Get(bound.id);
    wxWindow* window = bound.window;
    if (auto* choice = dynamic_cast<wxChoice*>(window))
    {
        // The list is rebuilt only when its items differ from the copy kept in the entry.
        // Rebuilding loses the selection, so the index is set afterwards, against the new items.
        if (!l_SameItems(bound.items, state.items))
        {
            choice->Set(l_Texts(state.items));
            bound.items = state.items;
        }
        const int index = m_model.GetIndex(bound.id);
        if (choice->GetSelection() != index)
            choice->SetSelection(index < 0 ? wxNOT_FOUND : index);
    }
    else if (auto* list = dynamic_cast<wxListBox*>(window))
    {
        if (!l_SameItems(bound.items, state.items))
        {
            list->Set(l_Texts(state.items));
            bound.items = state.items;
        }
        const int index = m_model.GetIndex(bound.id);
        if (index < 0)
            list->SetSelection(wxNOT_FOUND);
        else if (list->GetSelection() != index)
            list->SetSelection(index);
    }
    else if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
    {
        // A text longer than the limit (from a file) is shown whole, never cut by the control:
        // the OK refuses it until it is shortened.
        if (bound.limit > 0)
            edit->SetMaxLength(int(state.text.size()) > bound.limit ? 0 : bound.limit);
        // An unchanged text is not written again, which keeps the caret where the user is typing.
        const wxString text = PlayerDialogText(state.text);
        if (edit->GetValue() != text)
            edit->ChangeValue(text);
    }
    else if (auto* check = dynamic_cast<wxCheckBox*>(window))
        check->SetValue(state.value != 0);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(window))
    {
        // Only the chosen button is written; setting it clears the others of its wx group.
        if (state.value != 0)
            radio->SetValue(true);
    }
    else if (auto* label = dynamic_cast<wxStaticText*>(window))
    {
        const wxString text = PlayerDialogText(state.text);
        if (label->GetLabel() != text)
            label->SetLabel(text);
    }
}

bool CPlayerDialogBinding::Push()
{
    // Only a change of visibility asks for a new layout. Enabling or disabling a window leaves its
    // size alone.
    bool relayout = false;
    for (SBound& bound : m_bound)
    {
        if (!bound.stateOnly)
            l_PushValue(bound);
        const NJ7Editor::SPlayerDialogControl& state = m_model.Get(bound.id);
        if (bound.window->IsEnabled() != state.enabled)
            bound.window->Enable(state.enabled);
        if (bound.window->IsShown() != state.shown)
        {
            bound.window->Show(state.shown);
            relayout = true;
        }
    }
    return relayout;
}

void CPlayerDialogBinding::Pull(int id)
{
    for (const SBound& bound : m_bound)
    {
        // The search goes on past a state-only entry, since the window that holds the value may
        // follow under the same id.
        if (bound.id != id || bound.stateOnly)
            continue;
        if (auto* choice = dynamic_cast<wxChoice*>(bound.window))
            m_model.SelectIndex(id, choice->GetSelection());
        else if (auto* list = dynamic_cast<wxListBox*>(bound.window))
            m_model.SelectIndex(id, list->GetSelection());
        else if (auto* edit = dynamic_cast<wxTextCtrl*>(bound.window))
            m_model.SetText(id, PlayerDialogBytes(edit->GetValue()));
        else if (auto* check = dynamic_cast<wxCheckBox*>(bound.window))
            m_model.SetChecked(id, check->GetValue());
        else if (auto* radio = dynamic_cast<wxRadioButton*>(bound.window))
            m_model.SetChecked(id, radio->GetValue());
        // Static texts and buttons match no branch above and bring nothing back.
        return;
    }
}

void CPlayerDialogBinding::PullAll()
{
    // A state-only entry that shares an id makes its control be pulled twice, the second time with
    // the same value.
    for (const SBound& bound : m_bound)
        Pull(bound.id);
}

bool CPlayerDialogHost::AskOkCancel(const std::string& text)
{
    return wxMessageBox(PlayerDialogText(text), m_parent->GetLabel(), wxOK | wxCANCEL | wxICON_QUESTION, m_parent) ==
           wxOK;
}

bool CPlayerDialogHost::AskYesNo(const std::string& text)
{
    return wxMessageBox(PlayerDialogText(text), m_parent->GetLabel(), wxYES_NO | wxICON_QUESTION, m_parent) == wxYES;
}

void CPlayerDialogHost::ShowMessage(const std::string& text)
{
    wxMessageBox(PlayerDialogText(text), m_parent->GetLabel(), wxOK | wxICON_WARNING, m_parent);
}

} // namespace NJ7Ui
