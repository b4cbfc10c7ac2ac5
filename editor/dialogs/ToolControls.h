// The radio buttons and check boxes of the tool dialogs that the edit tool's actions read when
// they run, by control id, and the good chosen in the Set People dialog. The dialogs write them;
// the view hands them to the tool.
#pragma once

#include <map>

namespace NJ7Editor
{

class CToolControls
{
public:
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    // Checks one radio of a group and clears the others.
    void CheckRadio(int id, const int* group, int count);
    // A control no dialog has disabled is enabled.
    bool IsEnabled(int id) const;
    void SetEnabled(int id, bool enabled);
    int GetSelectedPeopleGood() const { return m_peopleGood; }
    void SetSelectedPeopleGood(int good) { m_peopleGood = good; }

private:
    std::map<int, bool> m_checked;
    std::map<int, bool> m_enabled;
    int m_peopleGood = 0;
};

} // namespace NJ7Editor
