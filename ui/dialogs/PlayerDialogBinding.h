// Binds the wx controls of the player dialogs to their control model: the model's items,
// choices, texts, enabled and shown states go to the windows, and what the user chose or typed
// comes back into the model. Texts are Windows-1252 in the model and converted here.
#pragma once

#include "editor/dialogs/PlayerDialogControls.h"
#include "editor/dialogs/PlayerDialogWorld.h"

#include <wx/string.h>

#include <vector>

class wxWindow;

namespace NJ7Ui
{

wxString PlayerDialogText(const std::string& text);
// Characters Windows-1252 has no place for become '?'.
std::string PlayerDialogBytes(const wxString& text);

class CPlayerDialogBinding
{
public:
    explicit CPlayerDialogBinding(NJ7Editor::CPlayerDialogControls& model) : m_model(model) {}

    // The window must be a wxChoice, wxListBox, wxTextCtrl, wxCheckBox, wxRadioButton,
    // wxStaticText or wxButton. An edit's limit is the most characters it takes (0: none).
    void Bind(int id, wxWindow* window, int limit = 0);
    // A window (a label) that is shown and enabled with the control but holds nothing of it.
    void BindShown(int id, wxWindow* window);
    // The model into every bound window; true when a control was shown or hidden.
    bool Push();
    // The window's choice, text or check into the model.
    void Pull(int id);
    void PullAll();
    wxWindow* Window(int id) const;

private:
    struct SBound
    {
        int id;
        wxWindow* window;
        int limit;
        bool stateOnly;
        std::vector<NJ7Editor::SPlayerDialogItem> items; // what the window lists
    };
    void l_PushValue(SBound& bound);

    NJ7Editor::CPlayerDialogControls& m_model;
    std::vector<SBound> m_bound;
};

// Questions and messages as message boxes over a dialog.
class CPlayerDialogHost : public NJ7Editor::IPlayerDialogHost
{
public:
    explicit CPlayerDialogHost(wxWindow* parent) : m_parent(parent) {}
    bool AskOkCancel(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void ShowMessage(const std::string& text) override;

private:
    wxWindow* m_parent;
};

} // namespace NJ7Ui
