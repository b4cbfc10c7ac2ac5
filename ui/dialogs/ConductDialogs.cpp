// The AI conduct, victory conditions, texts and map features dialogs.
#include "ui/dialogs/ToolDialog.h"

#include "editor/document/EditorDocument.h"
#include "editor/tool/EditTool.h"
#include "ui/app/EditorSession.h"
#include "ui/frame/MainFrame.h"

namespace NJ7Ui
{

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateAIConductDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_AIConduct, "Conduct of AI players",
                                   NJ7Editor::EM_None);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateVictoryConditionsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_VictoryConditions, "Victory Conditions", 13);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateTextsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_Texts, "Texts", 12);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateMapFeaturesDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_MapFeatures, "Map Features", NJ7Editor::EM_None);
}

// Stand-in until the texts dialog is built: its OK is what exports, so the export runs at once.
void ShowTextsForExport(CToolDialog* dialog)
{
    CEditorSession& session = dialog->Session();
    session.SetWaitCursor(true);
    const bool exported = dialog->Document().RunExport();
    session.SetWaitCursor(false);
    if (exported && session.GetFrame())
        session.GetFrame()->SetStatusMessage("Exported: " + wxString::FromUTF8(dialog->Document().GetMapName()));
}

} // namespace NJ7Ui
