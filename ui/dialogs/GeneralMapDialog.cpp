// The general map dialog.
#include "ui/dialogs/ToolDialog.h"

#include "editor/tool/EditTool.h"

namespace NJ7Ui
{

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateGeneralMapDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_GeneralMap, "General Map", NJ7Editor::EM_None);
}

} // namespace NJ7Ui
