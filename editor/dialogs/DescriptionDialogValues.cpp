/*
 * Stores the state of dialog controls in maps by control id and checks typed values on their way
 * out. Reading an id that was never set gives a default and adds no entry. A CDataExchange reads
 * the values through a reference, so they must outlive it; it remembers its first refusal, so each
 * round of checks needs a new one. The marker functions at the end pass each call to the tool's
 * setter for that marker.
 */
#include "editor/dialogs/DescriptionDialogValues.h"

#include "editor/tool/EditTool.h"

#include <cerrno>
#include <cstdlib>

namespace NJ7Editor
{

namespace
{

template <typename T>
T l_Get(const std::map<int, T>& map, int id, T fallback)
{
    const auto it = map.find(id);
    return it == map.end() ? fallback : it->second;
}

} // namespace

const std::string& CDialogValues::GetText(int id) const
{
    // The result is a reference, so the empty text has to outlive the call.
    static const std::string s_empty;
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? s_empty : it->second;
}

void CDialogValues::SetText(int id, const std::string& text) { m_texts[id] = text; }

bool CDialogValues::IsChecked(int id) const { return l_Get(m_checked, id, false); }

void CDialogValues::SetChecked(int id, bool checked) { m_checked[id] = checked; }

bool CDialogValues::IsEnabled(int id) const { return l_Get(m_enabled, id, true); }

void CDialogValues::SetEnabled(int id, bool enabled) { m_enabled[id] = enabled; }

bool CDialogValues::IsShown(int id) const { return l_Get(m_shown, id, true); }

void CDialogValues::SetShown(int id, bool shown) { m_shown[id] = shown; }

const std::vector<SDialogItem>& CDialogValues::GetItems(int id) const
{
    static const std::vector<SDialogItem> s_none;
    const auto it = m_items.find(id);
    return it == m_items.end() ? s_none : it->second;
}

void CDialogValues::SetItems(int id, std::vector<SDialogItem> items)
{
    m_items[id] = std::move(items);
    // The old line number would point into the new list, so the selection is dropped.
    m_selection[id] = -1;
}

int CDialogValues::GetSelection(int id) const
{
    const int line = l_Get(m_selection, id, -1);
    return line >= 0 && line < int(GetItems(id).size()) ? line : -1;
}

void CDialogValues::SetSelection(int id, int line)
{
    m_selection[id] = line >= 0 && line < int(GetItems(id).size()) ? line : -1;
}

bool CDialogValues::SelectData(int id, int data)
{
    const std::vector<SDialogItem>& items = GetItems(id);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].data == data)
        {
            m_selection[id] = int(i);
            return true;
        }
    // A miss also clears the selection made before, so callers that want a default have to choose
    // it afterwards.
    m_selection[id] = -1;
    return false;
}

int CDialogValues::GetSelectedData(int id, int fallback) const
{
    const int line = GetSelection(id);
    // GetSelection gives only lines that exist or -1, so the index needs no further check.
    return line < 0 ? fallback : GetItems(id)[std::size_t(line)].data;
}

void ShowRefusal(CDialogValues& values, const CDataExchange& exchange)
{
    // A successful exchange clears and hides the note, so this has to be called after successes
    // too, or an old refusal would stay visible.
    values.SetText(IDC_RefusalNote, exchange.Failed() ? exchange.GetMessage() : std::string());
    values.SetShown(IDC_RefusalNote, exchange.Failed());
}

int CDataExchange::TakeNumber(int id, int min, int max, int current)
{
    if (Failed())
        return current;
    const std::string& text = m_values.GetText(id);
    // Blanks around the number are allowed, as in a native edit; anything else is refused.
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    // For " 42 " first is 1 and last is 2, which gives a length of 2. A text of blanks alone has
    // no first position and becomes empty.
    const std::string trimmed = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    char* end = nullptr;
    errno = 0;
    const long value = trimmed.empty() ? 0 : std::strtol(trimmed.c_str(), &end, 10);
    // The empty test must stay in front: strtol has not run then, and end is still null. The range
    // is tested on the long, so the narrowing below cannot change the value.
    if (trimmed.empty() || errno != 0 || *end != '\0' || value < min || value > max)
    {
        // Failed() tests for an id of 0 or more, so control ids must not be negative.
        m_failedId = id;
        m_message = "Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".";
        return current;
    }
    return int(value);
}

std::string CDataExchange::TakeText(int id, int maxChars, const std::string& current)
{
    if (Failed())
        return current;
    const std::string& text = m_values.GetText(id);
    // The size counts bytes, which equals characters as the texts hold one byte for each. A text
    // of exactly maxChars is taken.
    if (int(text.size()) > maxChars)
    {
        m_failedId = id;
        m_message = "Please enter no more than " + std::to_string(maxChars) + " characters.";
        return current;
    }
    return text;
}

void SetToolMarkerShown(CJ7EditTool& tool, TDescriptionMarker marker, bool shown)
{
    // There is no default case: a value outside the four markers does nothing.
    switch (marker)
    {
    case DM_GoalLocation:
        tool.SetGoalLocationShown(shown);
        break;
    case DM_LocationA:
        tool.SetLocationAShown(shown);
        break;
    case DM_LocationB:
        tool.SetLocationBShown(shown);
        break;
    case DM_AIConductPoint:
        tool.SetAIConductPointShown(shown);
        break;
    }
}

void SetToolMarkerPosition(CJ7EditTool& tool, TDescriptionMarker marker, int x, int y)
{
    switch (marker)
    {
    case DM_GoalLocation:
        tool.SetGoalLocationPosition(x, y);
        break;
    case DM_LocationA:
        tool.SetLocationAPosition(x, y);
        break;
    case DM_LocationB:
        tool.SetLocationBPosition(x, y);
        break;
    case DM_AIConductPoint:
        tool.SetAIConductPointPosition(x, y);
        break;
    }
}

void SetToolMarkerRange(CJ7EditTool& tool, TDescriptionMarker marker, int range)
{
    switch (marker)
    {
    case DM_GoalLocation:
        tool.SetGoalLocationRange(range);
        break;
    case DM_LocationA:
        tool.SetLocationARange(range);
        break;
    case DM_LocationB:
        tool.SetLocationBRange(range);
        break;
    case DM_AIConductPoint:
        tool.SetAIConductPointRange(range);
        break;
    }
}

} // namespace NJ7Editor
