// What the description dialogs (AI conduct, victory conditions, texts, map features) share in
// the window layer: the binder that copies their wx controls into the control model of their
// presenter and back, and the host that answers the presenters over the edit tool and the view.
#pragma once

#include "editor/dialogs/DescriptionDialogValues.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <string>

class wxWindow;
class wxTextCtrl;
class wxCheckBox;
class wxRadioButton;
class wxChoice;
class wxListBox;
class wxButton;
class wxStaticText;

namespace NJ7Ui
{

class CToolDialog;

// Texts of the program are Windows-1252; the toolkit's are UTF-8. A character the code page
// lacks becomes '?'.
wxString FromProgramText(const std::string& text);
std::string ToProgramText(const wxString& text);

// The controls of one dialog by their ids, created on the parent given.
class CControlBinder
{
public:
    CControlBinder(wxWindow* parent, NJ7Editor::CDialogValues& values) : m_parent(parent), m_values(values) {}

    wxTextCtrl* Edit(int id, int width = 60, bool multiLine = false, bool readOnly = false);
    wxCheckBox* Check(int id, const wxString& label);
    wxRadioButton* Radio(int id, const wxString& label, bool firstOfGroup);
    wxChoice* Choice(int id);
    wxListBox* List(int id, const wxSize& size);
    wxButton* Button(int id, const wxString& label);
    // A static text the presenter fills.
    wxStaticText* Label(int id);

    // The controls' contents into the values (texts, checks, selections).
    void Read();
    // The values into the controls (texts, checks, lines, selections, enabled and shown),
    // without raising change events.
    void Write();
    // Runs the handler with the values read first and written after, unless a Write is running.
    void Handle(const std::function<void()>& handler);

    wxWindow* Get(int id) const;
    // A label that stands beside the control: shown and hidden with it.
    void AddBuddy(int id, wxWindow* label) { m_buddies.emplace(id, label); }

private:
    wxWindow* m_parent;
    NJ7Editor::CDialogValues& m_values;
    std::map<int, wxWindow*> m_controls;
    std::multimap<int, wxWindow*> m_buddies;
    bool m_writing = false;
};

// The presenters' host over the edit tool and the map view of the dialog's session.
class CDescriptionHost : public NJ7Editor::IDescriptionDialogHost
{
public:
    explicit CDescriptionHost(CToolDialog& dialog) : m_dialog(dialog) {}

    void ShowMessage(const std::string& text) override;
    void MoveViewTo(int x, int y) override;
    void SetMarkerShown(NJ7Editor::TDescriptionMarker marker, bool shown) override;
    void SetMarkerPosition(NJ7Editor::TDescriptionMarker marker, int x, int y) override;
    void SetMarkerRange(NJ7Editor::TDescriptionMarker marker, int range) override;
    std::string GetTribeName(int tribe) override;
    std::string GetGoodName(int good) override;
    std::string GetJobName(int job) override;
    bool CanTribeUseJob(int tribe, int job) override;
    std::vector<NJ7Editor::SBarracksInfo> ListBarracks(int player) override;
    // The map view draws the markers anew.
    void Redraw();

private:
    CToolDialog& m_dialog;
};

} // namespace NJ7Ui
