// What other dialogs ask of the General Map dialog.
#pragma once

namespace NJ7Ui
{

class CToolDialog;

// Drops the dialog's drawing surface and the general map over it (made anew at its next paint).
void DropGeneralMap(CToolDialog* dialog);

} // namespace NJ7Ui
