// The player characteristics, tributes and trade offers dialogs beyond their factories (declared
// with the other tool dialogs in ToolDialog.h).
#pragma once

#include "ui/dialogs/ToolDialog.h"

namespace NJ7Editor
{
class CPlayerDialogControls;
}

namespace NJ7Ui
{

// The control model of one of the three dialogs, null for any other dialog.
NJ7Editor::CPlayerDialogControls* GetPlayerDialogControls(CToolDialog* dialog);

} // namespace NJ7Ui
