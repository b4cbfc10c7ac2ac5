#include "ui/dialogs/ToolDialog.h"

#include "editor/tool/EditTool.h"
#include "ui/app/EditorSession.h"
#include "ui/frame/MainFrame.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace NJ7Ui
{

CToolDialog::CToolDialog(wxWindow* parent, const SToolDialogContext& context, int dialogId, const wxString& title,
                         int editMode)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      m_context(context), m_dialogId(dialogId), m_editMode(editMode)
{
    Bind(wxEVT_CLOSE_WINDOW, &CToolDialog::l_OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CToolDialog::l_OnCharHook, this);
    if (m_context.dialogs)
        m_context.dialogs->Register(m_dialogId, this);
}

CToolDialog::~CToolDialog()
{
    if (m_context.dialogs && m_context.dialogs->Get(m_dialogId) == this)
        m_context.dialogs->Unregister(m_dialogId);
}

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
        if (!m_placed && GetParent())
        {
            SetPosition(GetFirstPosition(GetParent()->GetScreenRect()));
            m_placed = true;
        }
        Show(true);
        return;
    }
    Hide();
    OnHidden();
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
        if (OnOkKey())
            ShowDialog(false);
        return;
    default:
        event.Skip();
    }
}

wxPoint CToolDialog::GetFirstPosition(const wxRect& owner) const
{
    return wxPoint(owner.GetRight() - GetSize().GetWidth() - 24, owner.GetTop() + 80);
}

void CToolDialog::FinishLayout(wxSizer* sizer)
{
    SetSizerAndFit(sizer);
    Layout();
}

namespace
{

class CPlaceholderDialog : public CToolDialog
{
public:
    CPlaceholderDialog(wxWindow* parent, const SToolDialogContext& context, int dialogId, const wxString& title,
                       int editMode)
        : CToolDialog(parent, context, dialogId, title, editMode)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, title), 0, wxALL, 16);
        FinishLayout(sizer);
    }
};

} // namespace

CToolDialog* CreatePlaceholderDialog(wxWindow* parent, const SToolDialogContext& context, int dialogId,
                                     const wxString& title, int editMode)
{
    return new CPlaceholderDialog(parent, context, dialogId, title, editMode);
}

} // namespace NJ7Ui
