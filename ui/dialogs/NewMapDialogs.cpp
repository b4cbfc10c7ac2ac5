// The Create New Map and Sketch Map dialogs.
#include "ui/dialogs/ToolDialog.h"

#include "editor/document/EditorDocument.h"
#include "editor/tool/EditTool.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace NJ7Ui
{

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateCreateNewMapDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_CreateNewMap, "Create New Map", NJ7Editor::EM_NewMap);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateSketchMapDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_SketchMap, "Sketch Map", NJ7Editor::EM_SketchMap);
}

int RunCreateNewMapDialog(CToolDialog* dialog, int& width, int& height, bool& templateChosen)
{
    using NJ7Editor::CEditorDocument;
    templateChosen = false;
    // Stand-in until the dialog is built: a plain size chooser.
    wxDialog chooser(dialog->GetParent(), wxID_ANY, "Create New Map");
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    auto* w = new wxSpinCtrl(&chooser, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             CEditorDocument::kMinNewMapSide, CEditorDocument::kMaxNewMapSide, 200);
    auto* h = new wxSpinCtrl(&chooser, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             CEditorDocument::kMinNewMapSide, CEditorDocument::kMaxNewMapSide, 200);
    w->SetIncrement(CEditorDocument::kNewMapSideStep);
    h->SetIncrement(CEditorDocument::kNewMapSideStep);
    grid->Add(new wxStaticText(&chooser, wxID_ANY, "Width:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(w);
    grid->Add(new wxStaticText(&chooser, wxID_ANY, "Height:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(h);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 0, wxALL, 12);
    all->Add(chooser.CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    chooser.SetSizerAndFit(all);
    chooser.CentreOnParent();
    if (chooser.ShowModal() != wxID_OK)
        return 2;
    width = CEditorDocument::RoundNewMapSide(w->GetValue());
    height = CEditorDocument::RoundNewMapSide(h->GetValue());
    return 1;
}

// Stand-in until the dialog is built: no template picture is ever chosen.
void RunTemplateGeneration(CToolDialog*) {}

} // namespace NJ7Ui
