/*
 * Maps button ids to texture slots and writes the chosen slot into the edit tool as its left or
 * right texture. The presenter keeps no state of its own: the textures live in the tool, while the
 * radio pair and the check box live in the shared tool controls. Click reads both and returns the
 * buttons whose picture is out of date.
 */
#include "editor/dialogs/GroundTexturesPresenter.h"

#include "editor/dialogs/ToolControls.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

namespace
{

constexpr int kSides[] = {GT_LeftRadio, GT_RightRadio};

} // namespace

CGroundTexturesPresenter::CGroundTexturesPresenter(CJ7EditTool& tool, CToolControls& controls)
    : m_tool(tool), m_controls(controls)
{
}

void CGroundTexturesPresenter::Initialise() { CheckSide(GT_LeftRadio); }

int CGroundTexturesPresenter::SlotOfButton(int id)
{
    // Ids 1021 to 1040 become slots 0 to 19.
    return id >= GT_FirstButton && id <= GT_LastButton ? id - GT_FirstButton : -1;
}

bool CGroundTexturesPresenter::HasGroup(int slot) { return CRandomGroupTables::GetPatternEditGroup(slot) != nullptr; }

std::vector<int> CGroundTexturesPresenter::Click(int id, bool rightButton)
{
    const int slot = SlotOfButton(id);
    if (slot < 0 || !HasGroup(slot))
        return {};
    const bool setsRight = rightButton || !IsLeftChecked();
    // Read before the setter runs, since afterwards the tool no longer knows the old slot.
    const int previous = setsRight ? m_tool.GetRightTexture() : m_tool.GetLeftTexture();
    if (setsRight)
        m_tool.SetRightTexture(slot);
    else
        m_tool.SetLeftTexture(slot);
    std::vector<int> repaint;
    // The old slot may lie outside the button range, and choosing the same slot again must not
    // list its button twice.
    if (previous >= 0 && previous < kTextureButtons && previous != slot)
        repaint.push_back(ButtonOfSlot(previous));
    repaint.push_back(id);
    return repaint;
}

std::string CGroundTexturesPresenter::GetToolTip(int id) const
{
    const SRandomPatternGroup* group = CRandomGroupTables::GetPatternEditGroup(SlotOfButton(id));
    return group ? std::string(group->name).substr(0, kPreviewToolTipLength) : std::string();
}

bool CGroundTexturesPresenter::IsLeftChecked() const { return m_controls.IsChecked(GT_LeftRadio); }

void CGroundTexturesPresenter::CheckSide(int radioId)
{
    // Other ids are ignored, so the pair is never left with neither radio checked by a wrong id.
    if (radioId == GT_LeftRadio || radioId == GT_RightRadio)
        m_controls.CheckRadio(radioId, kSides, 2);
}

bool CGroundTexturesPresenter::IsRemoveLandscapesChecked() const { return m_controls.IsChecked(TC_RemoveLandscapes); }

void CGroundTexturesPresenter::SetRemoveLandscapes(bool checked)
{
    m_controls.SetChecked(TC_RemoveLandscapes, checked);
}

} // namespace NJ7Editor
