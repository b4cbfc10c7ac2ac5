/*
 * Keeps the states in two maps by control id with opposite defaults: an id never written reads as
 * unchecked but enabled.
 */
#include "editor/dialogs/ToolControls.h"

namespace NJ7Editor
{

bool CToolControls::IsChecked(int id) const
{
    const auto found = m_checked.find(id);
    return found != m_checked.end() && found->second;
}

void CToolControls::SetChecked(int id, bool checked) { m_checked[id] = checked; }

void CToolControls::CheckRadio(int id, const int* group, int count)
{
    for (int i = 0; i < count; ++i)
        m_checked[group[i]] = group[i] == id;
    // Checks the id even when the group does not list it.
    m_checked[id] = true;
}

bool CToolControls::IsEnabled(int id) const
{
    const auto found = m_enabled.find(id);
    return found == m_enabled.end() || found->second;
}

void CToolControls::SetEnabled(int id, bool enabled) { m_enabled[id] = enabled; }

} // namespace NJ7Editor
