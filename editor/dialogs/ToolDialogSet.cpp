/*
 * Shows and hides the tool dialogs from two tables. The creation order gives each dialog its slot
 * in the window array, and the command table ties each command to a dialog, a hiding rule and a
 * check rule. RunCommand looks up the entry and toggles its dialog, while the enabled and checked
 * queries use the same lookup. Windows are held as plain pointers that the set does not own, so
 * each must be unregistered before it is destroyed. An empty slot counts as a hidden dialog.
 */
#include "editor/dialogs/ToolDialogSet.h"

#include "editor/app/Commands.h"
#include "editor/tool/EditTool.h"

namespace NJ7Editor
{
namespace
{

// The position here is also the slot in m_windows: TD_Brush is ninth and uses slot 8. Each id must
// appear once, or l_Slot cannot find its window.
constexpr int kCreationOrder[kToolDialogCount] = {
    TD_GroundTextures,
    TD_LandscapeElements,
    TD_Altitude,
    TD_Buildings,
    TD_Animals,
    TD_People,
    TD_Vehicles,
    TD_Infrastructure,
    TD_Brush,
    TD_GeneralMap,
    TD_CreateNewMap,
    TD_SketchMap,
    TD_PlayerCharacteristics,
    TD_AIConduct,
    TD_Tributes,
    TD_TradeOffers,
    TD_Texts,
    TD_VictoryConditions,
    TD_MapFeatures,
};

// Must differ from every edit mode used in checkedMode, since IsCommandChecked tests for it first.
constexpr int kCheckedWhenVisible = -2;

// CMD_MapInfo and CMD_MapFeatures share one dialog, so either closes what the other opened and
// both are checked together.
constexpr SToolDialogCommand kCommands[] = {
    {CMD_GroundTextures, TD_GroundTextures, true, EM_GroundTextures},
    {CMD_Landscapes, TD_LandscapeElements, true, EM_Landscape},
    {CMD_Altitudes, TD_Altitude, true, EM_Altitude},
    {CMD_Buildings, TD_Buildings, true, EM_Buildings},
    {CMD_Humans, TD_People, true, EM_People},
    {CMD_Vehicles, TD_Vehicles, true, EM_Vehicles},
    {CMD_Animals, TD_Animals, true, EM_Animals},
    {CMD_Roads, TD_Infrastructure, true, kCheckedWhenVisible},
    {CMD_BrushShape, TD_Brush, false, kCheckedWhenVisible},
    {CMD_GeneralMap, TD_GeneralMap, false, kCheckedWhenVisible},
    {CMD_PlayerSettings, TD_PlayerCharacteristics, true, kCheckedWhenVisible},
    {CMD_Tributes, TD_Tributes, true, kCheckedWhenVisible},
    {CMD_TradeOffers, TD_TradeOffers, true, kCheckedWhenVisible},
    {CMD_AIConduct, TD_AIConduct, true, kCheckedWhenVisible},
    {CMD_Texts, TD_Texts, true, kCheckedWhenVisible},
    {CMD_VictoryConditions, TD_VictoryConditions, true, kCheckedWhenVisible},
    {CMD_MapInfo, TD_MapFeatures, false, kCheckedWhenVisible},
    {CMD_MapFeatures, TD_MapFeatures, false, kCheckedWhenVisible},
};

// The brush dialog serves the modes with a brush: none of the object modes and none above 7.
bool l_ModeHasBrush(int mode)
{
    return mode != EM_None && mode != EM_Animals && mode != EM_People && mode != EM_Vehicles && mode != EM_Buildings &&
           !(mode >= 8 && mode <= 19);
}

} // namespace

const int* GetToolDialogCreationOrder(std::size_t& count)
{
    count = kToolDialogCount;
    return kCreationOrder;
}

const SToolDialogCommand* FindToolDialogCommand(int command)
{
    for (const SToolDialogCommand& entry : kCommands)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

int CToolDialogSet::l_Slot(int dialog)
{
    for (int i = 0; i < kToolDialogCount; ++i)
        if (kCreationOrder[i] == dialog)
            return i;
    return -1;
}

bool CToolDialogSet::Register(int dialog, IToolDialogWindow* window)
{
    const int slot = l_Slot(dialog);
    if (slot < 0)
        return false;
    // Registering a dialog again replaces its earlier window.
    m_windows[slot] = window;
    return true;
}

void CToolDialogSet::Unregister(int dialog)
{
    const int slot = l_Slot(dialog);
    if (slot >= 0)
        m_windows[slot] = nullptr;
}

IToolDialogWindow* CToolDialogSet::Get(int dialog) const
{
    const int slot = l_Slot(dialog);
    return slot < 0 ? nullptr : m_windows[slot];
}

bool CToolDialogSet::IsVisible(int dialog) const
{
    const IToolDialogWindow* window = Get(dialog);
    return window && window->IsDialogShown();
}

void CToolDialogSet::HideToolDialogs()
{
    for (int i = 0; i < kToolDialogCount; ++i)
    {
        const int dialog = kCreationOrder[i];
        // The same three dialogs whose commands do not hide the others: they can stay open beside
        // any tool dialog.
        if (dialog == TD_Brush || dialog == TD_GeneralMap || dialog == TD_MapFeatures)
            continue;
        if (m_windows[i] && m_windows[i]->IsDialogShown())
            m_windows[i]->ShowDialog(false);
    }
}

void CToolDialogSet::HideDialog(int dialog)
{
    if (IsVisible(dialog))
        Get(dialog)->ShowDialog(false);
}

void CToolDialogSet::ToggleToolDialog(int dialog, bool hideOthers)
{
    IToolDialogWindow* window = Get(dialog);
    if (!window)
        return;
    if (window->IsDialogShown())
    {
        window->ShowDialog(false);
        return;
    }
    if (hideOthers)
    {
        // Called while the old dialog is still visible, so the new mode is set before that dialog
        // is told to hide.
        window->BeforeOthersHide();
        HideToolDialogs();
    }
    // Comes last, as HideToolDialogs would hide this window too if it were already shown.
    window->ShowDialog(true);
}

bool CToolDialogSet::RunCommand(int command)
{
    const SToolDialogCommand* entry = FindToolDialogCommand(command);
    if (!entry)
        return false;
    // The enabled state is not tested here, and the result is true even when no window is
    // registered: it only says that the command belongs to the set.
    ToggleToolDialog(entry->dialog, entry->hidesOthers);
    return true;
}

bool CToolDialogSet::IsCommandEnabled(int command, const IToolDialogConditions& conditions) const
{
    const SToolDialogCommand* entry = FindToolDialogCommand(command);
    if (!entry || !conditions.HasMap())
        return false;
    switch (command)
    {
    case CMD_BrushShape:
        return l_ModeHasBrush(conditions.GetEditMode());
    case CMD_Tributes:
    case CMD_TradeOffers:
        return conditions.HasComputerPlayer(false);
    case CMD_AIConduct:
        return conditions.HasComputerPlayer(true);
    default:
        return true;
    }
}

bool CToolDialogSet::IsCommandChecked(int command, const IToolDialogConditions& conditions) const
{
    const SToolDialogCommand* entry = FindToolDialogCommand(command);
    if (!entry)
        return false;
    if (entry->checkedMode == kCheckedWhenVisible)
        return IsVisible(entry->dialog);
    // These commands follow the edit mode, not the window: in EM_Altitude the altitude command
    // stays checked even with its dialog hidden.
    return conditions.GetEditMode() == entry->checkedMode;
}

} // namespace NJ7Editor
