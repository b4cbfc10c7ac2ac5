/*
 * Holds four altitude values between the dialog's edits and the edit tool. Typed text goes through
 * the field lookup, the blank test, the parser and the range test; a value that passes them all is
 * stored, and then the four values go to the tool together. Because of that joint write,
 * LoadFromTool has to run first when the tool's values may have changed elsewhere, or old members
 * would overwrite them. The checked kind and the "Total" flag have no copy here: they are read
 * from the controls each time.
 */
#include "editor/dialogs/AltitudePresenter.h"

#include "editor/dialogs/ToolControls.h"
#include "editor/tool/EditTool.h"
#include "engine/access/TerrainHeights.h"

#include <cctype>
#include <cstdlib>
#include <iterator>

namespace NJ7Editor
{

namespace
{

// Both limits are allowed values. AC_Apply has no entry, so FindField gives null for it.
constexpr SAltitudeField kFields[] = {
    {AC_Absolute, 0, 100},
    {AC_Delta, 0, 20},
    {AC_Random, 0, 50},
    {AC_Threshold, 0, 100},
};

constexpr int kKinds[] = {TC_AltitudeSet, TC_AltitudeHigher, TC_AltitudeDeeper, TC_AltitudeRandom, TC_AltitudeSmooth};

// A whole number with an optional sign, blanks around it allowed.
bool l_ParseInt(const std::string& text, long& value)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    const std::string trimmed = text.substr(begin, end - begin);
    if (trimmed.empty())
        return false;
    // A sign alone is refused: "-" has size 1 and its digits would start at 1. "-5" does pass the
    // parser, and the range test then refuses it with the prompt that names the limits.
    std::size_t digits = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
    if (digits == trimmed.size())
        return false;
    for (std::size_t i = digits; i < trimmed.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(trimmed[i])))
            return false;
    // Too many digits give the largest value, which no range holds.
    value = std::strtol(trimmed.c_str(), nullptr, 10);
    return true;
}

bool l_IsBlank(const std::string& text)
{
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

CAltitudePresenter::CAltitudePresenter(CJ7EditTool& tool, CToolControls& controls) : m_tool(tool), m_controls(controls)
{
}

void CAltitudePresenter::Initialise()
{
    CheckKind(TC_AltitudeHigher);
    m_absolute = 0;
    m_delta = 1;
    m_random = 1;
    m_threshold = 1;
    l_WriteToTool();
}

void CAltitudePresenter::LoadFromTool()
{
    m_absolute = m_tool.GetAbsoluteHeight();
    m_delta = m_tool.GetHeightDelta();
    m_random = m_tool.GetRandomHeight();
    m_threshold = m_tool.GetSmoothThreshold();
}

const SAltitudeField* CAltitudePresenter::FindField(int id)
{
    for (const SAltitudeField& field : kFields)
        if (field.id == id)
            return &field;
    return nullptr;
}

// One body serves the const reader and the writing edit handler. Its return type is deduced, so
// the definition has to stand above both uses.
template <class TSelf>
auto& CAltitudePresenter::l_Value(TSelf& self, int id)
{
    switch (id)
    {
    case AC_Absolute:
        return self.m_absolute;
    case AC_Random:
        return self.m_random;
    case AC_Threshold:
        return self.m_threshold;
    default:
        return self.m_delta;
    }
}

int CAltitudePresenter::GetValue(int id) const { return l_Value(*this, id); }

CAltitudePresenter::SEditAnswer CAltitudePresenter::OnEditChanged(int id, const std::string& text)
{
    SEditAnswer answer;
    const SAltitudeField* field = FindField(id);
    if (!field)
        return answer;
    // An edit emptied while typing holds no value yet: nothing to refuse, nothing to take.
    if (l_IsBlank(text))
        return answer;
    long value = 0;
    if (!l_ParseInt(text, value))
    {
        answer.prompt = "Please enter a whole number.";
        return answer;
    }
    // The comparison is made on the long, before the value is narrowed to int. For AC_Delta 20 is
    // taken and 21 refused.
    if (value < field->min || value > field->max)
    {
        answer.prompt = "Please enter a whole number between " + std::to_string(field->min) + " and " +
                        std::to_string(field->max) + ".";
        return answer;
    }
    l_Value(*this, id) = int(value);
    l_WriteToTool();
    answer.accepted = true;
    return answer;
}

void CAltitudePresenter::l_WriteToTool()
{
    m_tool.SetAbsoluteHeight(m_absolute);
    m_tool.SetHeightDelta(m_delta);
    m_tool.SetRandomHeight(m_random);
    m_tool.SetSmoothThreshold(m_threshold);
}

void CAltitudePresenter::CheckKind(int radioId)
{
    // An id outside the five kinds matches nothing and leaves the radio buttons as they are.
    for (int kind : kKinds)
        if (kind == radioId)
            m_controls.CheckRadio(radioId, kKinds, int(std::size(kKinds)));
}

int CAltitudePresenter::GetCheckedKind() const
{
    // Should several be checked, the first in the order of kKinds wins.
    for (int kind : kKinds)
        if (m_controls.IsChecked(kind))
            return kind;
    return 0;
}

void CAltitudePresenter::SetTotal(bool checked) { m_controls.SetChecked(TC_SmoothTotal, checked); }

bool CAltitudePresenter::IsTotal() const { return m_controls.IsChecked(TC_SmoothTotal); }

void CAltitudePresenter::ApplyAltitude()
{
    // The snapshot has to come before the correction, which changes the heights it should keep.
    m_tool.TakeUndoSnapshotIfDue();
    NJ7Engine::CorrectTerrainHeights();
}

} // namespace NJ7Editor
