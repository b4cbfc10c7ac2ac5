// The editor's own small pictures: one for each tool bar button (16 x 15 pixels), the program's
// icon for the status bar's mode pane (16 x 16) and its window icon (48 x 48).
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

namespace NJ7Ui
{

// The button picture of a command; an empty bitmap for a command without one.
wxBitmap MakeToolBitmap(int command);
wxBitmap MakeProgramBitmap(int scale);
wxImage MakeProgramImage(int scale);
wxIcon MakeProgramIcon(int scale);
// Every command that has a button picture, for the tests.
int GetToolBitmapCommands(const int*& commands);

} // namespace NJ7Ui
