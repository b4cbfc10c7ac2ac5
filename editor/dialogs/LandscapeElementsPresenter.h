// The Set Landscape Elements dialog: the landscape edit groups of a main and a sub category, shown
// twenty at a time on preview buttons in five columns of four (numbered down each column) over a
// scroll bar that moves them by one column; a click chooses the group the landscape brush paints.
#pragma once

#include <string>
#include <vector>

namespace NJ7Editor
{

class CJ7EditTool;
enum class TScrollCode;

enum TLandscapeElementsControl : int
{
    LC_FirstButton = 1001,
    LC_LastButton = 1020,
    LC_MainCategory = 1073, // "Main category:"
    LC_SubCategory = 1074,  // "Sub category:"
};

constexpr int kLandscapeButtons = 20;
constexpr int kLandscapeButtonRows = 4;
// The filtered list holds at most this many groups.
constexpr int kLandscapeListLimit = 500;

struct SCategoryItem
{
    std::string name;
    int data; // the main category's index, the sub-category's id
};

// A scroll bar as the dialog sets it: positions min .. max with a thumb of page positions, so
// the position goes up to max - page + 1.
struct SLandscapeScrollBar
{
    int min = 0, max = 500;
    int page = 200;
    int position = 100;
    int GetLastPosition() const { return max - page + 1 > min ? max - page + 1 : min; }
};

class CLandscapeElementsPresenter
{
public:
    explicit CLandscapeElementsPresenter(CJ7EditTool& tool);

    // The four main categories of the random group tables, the first chosen; then the sub
    // categories of it (and so the filter).
    void Fill();
    // The main category at an index of its list: its sub categories, the first chosen, and the
    // filter. False for an index outside the list.
    bool SelectMainCategory(int index);
    // The sub category at an index of its list, and the filter.
    bool SelectSubCategory(int index);
    const std::vector<SCategoryItem>& GetMainItems() const { return m_mains; }
    const std::vector<SCategoryItem>& GetSubItems() const { return m_subs; }
    int GetMainSelection() const { return m_mainSelection; }
    int GetSubSelection() const { return m_subSelection; }

    // The filtered landscape edit groups, in table order.
    const std::vector<int>& GetList() const { return m_list; }
    const SLandscapeScrollBar& GetScrollBar() const { return m_scroll; }
    // A scroll of the bar with the position it reports; true when the position changed.
    bool OnScroll(TScrollCode code, int position);

    // The landscape edit group a button shows, -1 for none (or another control).
    int GroupOfButton(int id) const;
    // The button that shows a group now, 0 when none does.
    int ButtonOfGroup(int group) const;
    // A click on a button with a group chooses it: the buttons to repaint (the previous group's
    // where it shows, and the clicked one); none for a button without a group.
    std::vector<int> Click(int id);
    // The name of the button's group, empty without one.
    std::string GetToolTip(int id) const;

private:
    void l_FillSubCategories();
    void l_Filter();
    void l_SetPosition(int position);

    CJ7EditTool& m_tool;
    std::vector<SCategoryItem> m_mains, m_subs;
    int m_mainSelection = -1, m_subSelection = -1;
    std::vector<int> m_list;
    SLandscapeScrollBar m_scroll;
};

} // namespace NJ7Editor
