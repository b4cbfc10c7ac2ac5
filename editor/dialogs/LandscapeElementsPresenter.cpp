/*
 * Narrows the landscape edit groups in a chain: the main category fills the sub categories, both
 * together filter the groups into m_list, and the scroll position decides which part of that list
 * the buttons show. A change at one stage reruns all later ones, so Fill has to come first. The
 * chosen group itself is held by the edit tool, and both filtering and clicking write it there.
 */
#include "editor/dialogs/LandscapeElementsPresenter.h"

#include "editor/app/ViewController.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tool/EditTool.h"

#include <algorithm>

namespace NJ7Editor
{

namespace
{

bool l_Contains(const int32_t* values, int32_t count, int value)
{
    // The count comes from the table, so it is limited to the array's size before it is used as an
    // end pointer; a negative count searches nothing.
    return std::find(values, values + std::clamp(count, 0, kMaxGroupCategories), value) !=
           values + std::clamp(count, 0, kMaxGroupCategories);
}

} // namespace

CLandscapeElementsPresenter::CLandscapeElementsPresenter(CJ7EditTool& tool) : m_tool(tool) {}

void CLandscapeElementsPresenter::Fill()
{
    m_mains.clear();
    const auto& categories = CRandomGroupTables::GetCategories();
    for (std::size_t i = 0; i < categories.size() && i < std::size_t(kMainCategories); ++i)
        m_mains.push_back({categories[i].name, int(i)});
    m_mainSelection = m_mains.empty() ? -1 : 0;
    l_FillSubCategories();
}

bool CLandscapeElementsPresenter::SelectMainCategory(int index)
{
    if (index < 0 || index >= int(m_mains.size()))
        return false;
    m_mainSelection = index;
    l_FillSubCategories();
    return true;
}

bool CLandscapeElementsPresenter::SelectSubCategory(int index)
{
    if (index < 0 || index >= int(m_subs.size()))
        return false;
    m_subSelection = index;
    l_Filter();
    return true;
}

void CLandscapeElementsPresenter::l_FillSubCategories()
{
    m_subs.clear();
    const auto& categories = CRandomGroupTables::GetCategories();
    if (m_mainSelection >= 0)
    {
        // The item's data is the index into the category table, so the list position is translated
        // through m_mains first.
        const SLandscapeCategory& main = categories[std::size_t(m_mains[std::size_t(m_mainSelection)].data)];
        for (uint32_t i = 0; i < main.subCount && i < uint32_t(kMaxCategorySubs); ++i)
            m_subs.push_back({CRandomGroupTables::GetSubCategoryName(int(main.subs[i])), int(main.subs[i])});
    }
    // Without sub categories the selection becomes -1, and the filter then leaves the list empty.
    m_subSelection = m_subs.empty() ? -1 : 0;
    l_Filter();
}

void CLandscapeElementsPresenter::l_Filter()
{
    m_list.clear();
    if (m_mainSelection >= 0 && m_subSelection >= 0)
    {
        const int main = m_mains[std::size_t(m_mainSelection)].data;
        const int sub = m_subs[std::size_t(m_subSelection)].data;
        const auto& groups = CRandomGroupTables::GetLandscapeEditGroups();
        for (std::size_t i = 0; i < groups.size() && m_list.size() < std::size_t(kLandscapeListLimit); ++i)
            if (l_Contains(groups[i].mains, groups[i].mainCount, main) &&
                l_Contains(groups[i].subs, groups[i].subCount, sub))
                m_list.push_back(int(i));
    }
    // One position per column of four; the position stays where the new range allows it.
    m_scroll.min = 0;
    // For 50 groups the maximum is 50 / 4 = 12 and the page is 5, so the last position is 12 - 5 +
    // 1 = 8. The first button then shows entry 32 and the twenty buttons reach past entry 49. For
    // 12 groups the result would be -1, so the last position is 0.
    m_scroll.max = int(m_list.size()) / kLandscapeButtonRows;
    m_scroll.page = kLandscapeButtons / kLandscapeButtonRows;
    // Needs the new maximum and page, as the limit is computed from them.
    l_SetPosition(m_scroll.position);
    // The tool follows the filter without a click: it gets the group on the first button at the
    // current scroll position, which need not be entry 0. An empty list leaves the tool's group
    // unchanged.
    const int first = GroupOfButton(LC_FirstButton);
    if (first >= 0)
        m_tool.SetLandscapeGroup(first);
}

void CLandscapeElementsPresenter::l_SetPosition(int position)
{
    m_scroll.position = std::clamp(position, m_scroll.min, m_scroll.GetLastPosition());
}

bool CLandscapeElementsPresenter::OnScroll(TScrollCode code, int position)
{
    const int before = m_scroll.position;
    switch (code)
    {
    case TScrollCode::LineDown:
    case TScrollCode::PageDown:
    case TScrollCode::Bottom:
        l_SetPosition(before + 1);
        break;
    case TScrollCode::ThumbPosition:
    case TScrollCode::ThumbTrack:
        l_SetPosition(position);
        break;
    case TScrollCode::LineUp:
    case TScrollCode::PageUp:
    case TScrollCode::Top:
        l_SetPosition(before - 1);
        break;
    default:
        break;
    }
    // Compares after clamping, so a scroll against either end reports no change.
    return m_scroll.position != before;
}

int CLandscapeElementsPresenter::GroupOfButton(int id) const
{
    if (id < LC_FirstButton || id > LC_LastButton)
        return -1;
    // Each position skips one column of four. At position 3, button 1006 shows entry 5 + 4 * 3 =
    // 17.
    const long entry = long(id - LC_FirstButton) + long(kLandscapeButtonRows) * m_scroll.position;
    return entry >= 0 && entry < long(m_list.size()) ? m_list[std::size_t(entry)] : -1;
}

int CLandscapeElementsPresenter::ButtonOfGroup(int group) const
{
    // Searches only the twenty visible buttons, so a group scrolled out of view gives 0. The group
    // >= 0 test keeps -1 from matching an empty button.
    for (int id = LC_FirstButton; id <= LC_LastButton; ++id)
        if (group >= 0 && GroupOfButton(id) == group)
            return id;
    return 0;
}

std::vector<int> CLandscapeElementsPresenter::Click(int id)
{
    const int group = GroupOfButton(id);
    if (group < 0)
        return {};
    std::vector<int> repaint;
    // Has to be looked up before SetLandscapeGroup replaces the tool's group.
    const int previous = ButtonOfGroup(m_tool.GetLandscapeGroup());
    if (previous != 0 && previous != id)
        repaint.push_back(previous);
    repaint.push_back(id);
    m_tool.SetLandscapeGroup(group);
    return repaint;
}

std::string CLandscapeElementsPresenter::GetToolTip(int id) const
{
    const int group = GroupOfButton(id);
    const auto& groups = CRandomGroupTables::GetLandscapeEditGroups();
    return group >= 0 ? std::string(groups[std::size_t(group)].name) : std::string();
}

} // namespace NJ7Editor
