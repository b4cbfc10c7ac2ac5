/*
 * Runs the life of a modeless tool dialog: how it takes and gives up the tool's edit mode, where
 * it stands on the screen and which keys it handles. Showing sets the mode, hides the other
 * dialogs, lets the subclass prepare, then places and shows the window; hiding calls the subclass
 * hook and clears the mode if the tool still has it. Keys arrive through the char hook, which
 * passes the frame's shortcuts on to the main frame. Placing and the move handler share m_chosen,
 * m_placing and m_userPlaced to tell the user's moves from the dialog's own.
 */
#include "ui/dialogs/ToolDialog.h"

#include "editor/app/WindowPlacement.h"
#include "editor/tool/EditTool.h"
#include "ui/app/EditorSession.h"
#include "ui/frame/MainFrame.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <utility>
#include <vector>

namespace NJ7Ui
{

namespace
{

// The toolkit's codes of the frame's keys other than letters and digits.
constexpr std::pair<int, int> kFrameKeys[] = {
    {WXK_PAGEUP, NJ7Editor::KEY_PageUp},        {WXK_NUMPAD_PAGEUP, NJ7Editor::KEY_PageUp},
    {WXK_PAGEDOWN, NJ7Editor::KEY_PageDown},    {WXK_NUMPAD_PAGEDOWN, NJ7Editor::KEY_PageDown},
    {WXK_NUMPAD_ADD, NJ7Editor::KEY_KeypadAdd}, {WXK_NUMPAD_SUBTRACT, NJ7Editor::KEY_KeypadSubtract},
    {WXK_BACK, NJ7Editor::KEY_Backspace},       {WXK_INSERT, NJ7Editor::KEY_Insert},
    {WXK_DELETE, NJ7Editor::KEY_Delete},        {WXK_F6, NJ7Editor::KEY_F6},
};

// The frame's key of a key event, false for keys the frame has none of.
bool l_FrameKey(const wxKeyEvent& event, int& key, char& character)
{
    character = 0;
    const int code = event.GetKeyCode();
    for (const auto& [wxCode, frameKey] : kFrameKeys)
        if (code == wxCode)
        {
            key = frameKey;
            return true;
        }
    // Char hook events give letters by their upper-case code whatever Shift is, so 'a' to 'z' need
    // no test: Ctrl+S arrives as 'S' and yields KEY_Char with character 'S'.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
    {
        key = NJ7Editor::KEY_Char;
        character = char(code);
        return true;
    }
    return false;
}

// Sorts the focused control by how it uses keys, which the shortcut lookup takes into account.
// With no focus the casts of null fail and the answer is Other.
NJ7Editor::TKeyFocus l_FocusKind(const wxWindow* focus)
{
    using NJ7Editor::TKeyFocus;
    if (auto* edit = dynamic_cast<const wxTextCtrl*>(focus))
        return edit->IsMultiLine() ? TKeyFocus::TextArea : TKeyFocus::TextField;
    // A spin control is a text with buttons: it edits as a text.
    if (dynamic_cast<const wxComboBox*>(focus) || dynamic_cast<const wxSpinCtrl*>(focus))
        return TKeyFocus::TextField;
    if (dynamic_cast<const wxListBox*>(focus) || dynamic_cast<const wxChoice*>(focus))
        return TKeyFocus::List;
    return TKeyFocus::Other;
}

} // namespace

CToolDialog::CToolDialog(wxWindow* parent, const SToolDialogContext& context, int dialogId, const wxString& title,
                         int editMode)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      m_context(context), m_dialogId(dialogId), m_editMode(editMode)
{
    Bind(wxEVT_CLOSE_WINDOW, &CToolDialog::l_OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CToolDialog::l_OnCharHook, this);
    Bind(wxEVT_MOVE, &CToolDialog::l_OnMove, this);
    if (m_context.dialogs)
        m_context.dialogs->Register(m_dialogId, this);
}

CToolDialog::~CToolDialog()
{
    // Another dialog may have registered under this id since; its entry must stay.
    if (m_context.dialogs && m_context.dialogs->Get(m_dialogId) == this)
        m_context.dialogs->Unregister(m_dialogId);
}

// Needs a session that has a tool; there is no null check here, unlike in l_SetMode and
// ShowDialog.
NJ7Editor::CJ7EditTool& CToolDialog::Tool() const { return *m_context.session->GetTool(); }
NJ7Editor::CEditorDocument& CToolDialog::Document() const { return *m_context.session->GetDocument(); }

void CToolDialog::l_SetMode(int mode)
{
    if (m_context.session && m_context.session->GetTool())
        m_context.session->GetTool()->SetEditMode(mode);
    if (m_context.session)
        m_context.session->UpdateCommandStates();
}

void CToolDialog::ShowDialog(bool show)
{
    // Stops repeated calls from running the hooks, the placing and the mode change a second time.
    if (show == IsShown())
        return;
    if (show)
    {
        if (m_editMode != NJ7Editor::EM_None)
        {
            // The mode first: the dialog hidden next no longer holds the mode, so the tool goes
            // from its mode to this one and keeps the brush size of each (through -1 it would not).
            l_SetMode(m_editMode);
            if (m_context.dialogs)
                m_context.dialogs->HideToolDialogs();
        }
        OnShowing();
        l_Place();
        Show(true);
        return;
    }
    Hide();
    OnHidden();
    // Clears the mode just when the tool is still in this dialog's own. If another dialog has set
    // its mode before this one hides, the modes differ and the newer one survives; then the
    // command states alone are updated.
    if (m_editMode != NJ7Editor::EM_None && m_context.session && m_context.session->GetTool() &&
        m_context.session->GetTool()->GetEditMode() == m_editMode)
        l_SetMode(NJ7Editor::EM_None);
    else if (m_context.session)
        m_context.session->UpdateCommandStates();
}

void CToolDialog::BeforeOthersHide()
{
    if (m_editMode != NJ7Editor::EM_None)
        l_SetMode(m_editMode);
}

void CToolDialog::OnCancelKey()
{
    ShowDialog(false);
    // ShowDialog leaves a mode alone that is not the dialog's own, so this second call is what
    // ends it, also for a dialog with EM_None.
    l_SetMode(NJ7Editor::EM_None);
}

void CToolDialog::OnCloseBox()
{
    ShowDialog(false);
    l_SetMode(NJ7Editor::EM_None);
}

void CToolDialog::l_OnClose(wxCloseEvent& event)
{
    if (event.CanVeto())
    {
        // The veto keeps the window alive, so closing just hides it and it can be shown again. A
        // close that cannot be vetoed goes on to the default handling.
        event.Veto();
        OnCloseBox();
        return;
    }
    event.Skip();
}

void CToolDialog::l_OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_ESCAPE:
        OnCancelKey();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter is consumed whatever OnOkKey answers; false just keeps the dialog open.
        if (OnOkKey())
            ShowDialog(false);
        return;
    default:
        if (l_RunFrameKey(event))
            return;
        event.Skip();
    }
}

bool CToolDialog::l_RunFrameKey(const wxKeyEvent& event)
{
    CMainFrame* frame = m_context.session ? m_context.session->GetFrame() : nullptr;
    int key = 0;
    char character = 0;
    if (!frame || !l_FrameKey(event, key, character))
        return false;
    // The flags add up: Ctrl+Shift+S looks up MOD_Ctrl | MOD_Shift with KEY_Char and 'S'.
    int modifiers = NJ7Editor::MOD_None;
    if (event.GetModifiers() & wxMOD_CONTROL)
        modifiers |= NJ7Editor::MOD_Ctrl;
    if (event.GetModifiers() & wxMOD_SHIFT)
        modifiers |= NJ7Editor::MOD_Shift;
    if (event.GetModifiers() & wxMOD_ALT)
        modifiers |= NJ7Editor::MOD_Alt;
    const int command = NJ7Editor::FindDialogKeyCommand(modifiers, key, character, l_FocusKind(FindFocus()));
    if (command == 0)
        return false;
    // As the frame's own accelerator would: through its command handler, which checks the state.
    wxCommandEvent menu(wxEVT_MENU, ToWxId(command));
    menu.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(menu);
    // The key counts as used even if the frame's handler did nothing with the command.
    return true;
}

void CToolDialog::l_Place()
{
    wxWindow* owner = GetParent();
    if (!owner || m_userPlaced)
        return; // a dialog the user moved stays where it was left
    const int displayIndex = wxDisplay::GetFromWindow(owner);
    const wxRect area = wxDisplay(displayIndex == wxNOT_FOUND ? 0u : unsigned(displayIndex)).GetClientArea();
    // GetRight and GetBottom name the last pixel inside, while these edges lie one past it: x 0
    // and width 1920 give GetRight 1919 and a right edge of 1920.
    const NJ7Editor::SPlacementRect desktop{area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1};
    const wxSize size = GetSize();
    int x = 0, y = 0;
    NJ7Editor::IProfile* profile = m_context.session ? m_context.session->GetProfile() : nullptr;
    if (profile && NJ7Editor::LoadDialogPosition(*profile, m_dialogId, x, y))
    {
        NJ7Editor::KeepDialogOnDesktop(size.x, size.y, desktop, x, y);
        // A saved place counts as the user's, so later shows return above without reading the
        // profile again.
        m_userPlaced = true;
    }
    else
    {
        // Until the user moves the dialog, each show chooses afresh around the tool dialogs open
        // at that moment.
        std::vector<NJ7Editor::SPlacementRect> open;
        for (wxWindow* child : owner->GetChildren())
            if (auto* dialog = dynamic_cast<CToolDialog*>(child); dialog && dialog != this && dialog->IsShown())
            {
                const wxRect r = dialog->GetScreenRect();
                open.push_back({r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1});
            }
        const wxPoint preferred = GetFirstPosition(owner->GetScreenRect());
        NJ7Editor::ChooseDialogPosition(size.x, size.y, preferred.x, preferred.y, desktop, open.data(),
                                        int(open.size()), x, y);
    }
    m_chosen = wxPoint(x, y);
    // SetPosition can send the move event before it returns; the flag keeps l_OnMove from saving
    // this place as the user's.
    m_placing = true;
    SetPosition(m_chosen);
    m_placing = false;
}

void CToolDialog::l_OnMove(wxMoveEvent& event)
{
    event.Skip();
    if (m_placing || !IsShown())
        return;
    const wxPoint at = GetPosition();
    // A move event that comes late, after m_placing is cleared, still reports the chosen place and
    // is dropped here.
    if (at == m_chosen)
        return;
    // The user moved it: it stays there, in this run and the next.
    m_userPlaced = true;
    m_chosen = at;
    if (NJ7Editor::IProfile* profile = m_context.session ? m_context.session->GetProfile() : nullptr)
        NJ7Editor::SaveDialogPosition(*profile, m_dialogId, at.x, at.y);
}

wxPoint CToolDialog::GetFirstPosition(const wxRect& owner) const
{
    // For an owner at 0,0 that is 1600 wide and a dialog 300 wide: 1599 - 300 - 24 = 1275 across
    // and 80 down.
    return wxPoint(owner.GetRight() - GetSize().GetWidth() - 24, owner.GetTop() + 80);
}

void CToolDialog::FinishLayout(wxSizer* sizer)
{
    SetSizerAndFit(sizer);
    Layout();
}

void CToolDialog::FitToRows()
{
    // Sets the new minimum size as well as fitting the window; the old minimum would otherwise
    // keep it from shrinking when rows are hidden.
    if (wxSizer* sizer = GetSizer())
        sizer->SetSizeHints(this);
    Layout();
}

} // namespace NJ7Ui
