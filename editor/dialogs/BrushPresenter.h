// The Brush Size and Object Density dialog: a slider and a read-only edit for the brush size of
// the active mode (in the mode's range) and for the object density (1 .. 100). It has no mode of
// its own, stays open beside the mode dialogs, and lets the main window's keys through (Page Up
// and Page Down change the brush, with Ctrl the density) while it has the focus.
#pragma once

#include <string>

namespace NJ7Editor
{

class CJ7EditTool;
enum class TScrollCode;

enum TBrushControl : int
{
    BC_SizeEdit = 1080,    // "Curr. size:"
    BC_DensityEdit = 1090, // "Density in %:"
    BC_DensitySlider = 1091,
    BC_SizeSlider = 1092,
};

struct SBrushSlider
{
    int min = 0, max = 0;
    int page = 1;
    int position = 0;
};

class CBrushPresenter
{
public:
    explicit CBrushPresenter(CJ7EditTool& tool);

    // The brush slider takes the active mode's brush range, the density slider 1 .. 100, both
    // step by 1; sliders and edits show the tool's brush size and density. Run when the dialog
    // shows and whenever the tool's values change elsewhere (keys, wheel, another mode).
    void LoadFromTool();
    // BC_SizeSlider or BC_DensitySlider.
    const SBrushSlider& GetSlider(int sliderId) const;
    // BC_SizeEdit or BC_DensityEdit.
    int GetEditValue(int editId) const;
    std::string GetEditText(int editId) const { return std::to_string(GetEditValue(editId)); }

    // A slider moved to the position it reports: the position (kept in the slider's range)
    // becomes its edit's value, then the tool takes the brush size and the density of the edits.
    // The end of a scroll changes nothing.
    void OnScroll(int sliderId, TScrollCode code, int position);

    // The main window's accelerator command of a key (NJ7Editor::TKey, its character for
    // KEY_Char, TKeyModifier bits); 0 when the main window has none.
    static int FindAcceleratorCommand(int key, char character, int modifiers);

private:
    CJ7EditTool& m_tool;
    SBrushSlider m_size, m_density;
    int m_sizeEdit = 0, m_densityEdit = 0;
};

} // namespace NJ7Editor
