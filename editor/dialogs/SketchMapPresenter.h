// The rules of the Sketch Map dialog: made hidden with the view's tool dialogs, four colour
// choices without behaviour and the standard OK and Cancel, which only close it.
#pragma once

namespace NJ7Editor
{

class CSketchMapPresenter
{
public:
    static constexpr const char* kColourNames[4] = {"Colour_A", "Colour_B", "Colour_C", "Colour_D"};
    // Nothing is exchanged: OK always closes the dialog.
    static bool OnOk() { return true; }
};

} // namespace NJ7Editor
