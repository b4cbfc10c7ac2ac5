/*
 * Stores the state of each control under its id and keeps value and choice apart: a control can
 * hold a value while no item is chosen. Writers create a missing entry through At, readers go
 * through Get and add nothing.
 */
#include "editor/dialogs/PlayerDialogControls.h"

namespace NJ7Editor
{

// An unknown id reads as a default control: enabled, shown, value 0, nothing chosen.
const SPlayerDialogControl& CPlayerDialogControls::Get(int id) const
{
    static const SPlayerDialogControl s_missing;
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? s_missing : found->second;
}

// The old value stays but counts as not chosen, even if a new item carries it, until Select is
// called again.
void CPlayerDialogControls::SetItems(int id, std::vector<SPlayerDialogItem> items)
{
    SPlayerDialogControl& state = At(id);
    state.items = std::move(items);
    state.none = true;
}

void CPlayerDialogControls::Select(int id, int value)
{
    SPlayerDialogControl& state = At(id);
    state.value = value;
    state.none = true;
    for (const SPlayerDialogItem& item : state.items)
        if (item.data == value)
        {
            state.none = false;
            return;
        }
}

void CPlayerDialogControls::SelectIndex(int id, int index)
{
    SPlayerDialogControl& state = At(id);
    // An index out of range clears the choice and keeps the last value.
    if (index < 0 || index >= int(state.items.size()))
    {
        state.none = true;
        return;
    }
    state.value = state.items[size_t(index)].data;
    state.none = false;
}

int CPlayerDialogControls::GetIndex(int id) const
{
    const SPlayerDialogControl& state = Get(id);
    if (state.none)
        return -1;
    // If two items carry the same value, the first one's index is returned.
    for (size_t i = 0; i < state.items.size(); ++i)
        if (state.items[i].data == state.value)
            return int(i);
    return -1;
}

void CPlayerDialogControls::Offer(int id, bool offered)
{
    SPlayerDialogControl& state = At(id);
    state.enabled = offered;
    state.shown = offered;
}

} // namespace NJ7Editor
