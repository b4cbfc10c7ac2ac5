// The Set Ground Textures dialog: twenty preview buttons, one per texture slot (slot i shows
// pattern edit group i), that choose the textures the left and the right mouse button paint; a
// hidden radio pair that says which of the two a left click sets; and the check box that has the
// texture actions remove the landscape elements of the area first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace NJ7Editor
{

class CJ7EditTool;
class CToolControls;

enum TGroundTexturesControl : int
{
    GT_FirstButton = 1021, // five per row, four rows
    GT_LastButton = 1040,
    GT_LeftRadio = 1078,
    GT_RightRadio = 1079,
};

constexpr int kTextureButtons = 20;
// A tool tip keeps at most this many characters.
constexpr std::size_t kPreviewToolTipLength = 80;

class CGroundTexturesPresenter
{
public:
    CGroundTexturesPresenter(CJ7EditTool& tool, CToolControls& controls);

    // "left" checked; the check box keeps what it had.
    void Initialise();
    // The slot of a preview button, -1 for another control.
    static int SlotOfButton(int id);
    static int ButtonOfSlot(int slot) { return GT_FirstButton + slot; }
    // Whether the slot has a pattern edit group to show.
    static bool HasGroup(int slot);

    // A click on a button: the left button sets the left slot while "left" is checked and the
    // right slot otherwise; the right button always sets the right slot. The buttons to repaint
    // (the previous slot's and the new one's); none when the button has no group.
    std::vector<int> Click(int id, bool rightButton);
    // The name of the button's pattern edit group, empty when it has none.
    std::string GetToolTip(int id) const;

    bool IsLeftChecked() const;
    // One of the two hidden radios.
    void CheckSide(int radioId);
    bool IsRemoveLandscapesChecked() const;
    void SetRemoveLandscapes(bool checked);

private:
    CJ7EditTool& m_tool;
    CToolControls& m_controls;
};

} // namespace NJ7Editor
