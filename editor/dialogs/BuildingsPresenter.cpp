/*
 * Lets the user pick a house for the tool from those of one tribe, and keeps the level range and
 * the building site box in step with it. A change of player refills the list, the refill selects
 * an entry, and the selection sets the tool's house and both dependent controls. House and level
 * are held by the tool, so they are read back from it.
 */
#include "editor/dialogs/BuildingsPresenter.h"

#include "editor/dialogs/ObjectCatalog.h"
#include "editor/dialogs/ToolControls.h"
#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

CBuildingsPresenter::CBuildingsPresenter(CJ7EditTool& tool, CToolControls& controls, const IObjectCatalog& catalog)
    : m_tool(tool), m_controls(controls), m_catalog(catalog), m_players(tool, catalog)
{
}

void CBuildingsPresenter::Initialise()
{
    m_players.Initialise();
    m_levelMax = 10;
    m_controls.SetChecked(BC_BuildingSite, false);
    m_controls.SetEnabled(BC_BuildingSite, true);
}

void CBuildingsPresenter::OnShow()
{
    m_players.OnShow();
    FillList();
}

void CBuildingsPresenter::ChoosePlayer(int player)
{
    // The list depends on the tool's tribe, so it is refilled only when the player section accepts
    // the choice.
    if (m_players.ChooseEnabledPlayer(player))
        FillList();
}

void CBuildingsPresenter::FillList()
{
    m_list.Clear();
    const int tribe = m_tool.GetCreatureTribe();
    const int count = m_catalog.GetHouseGfxCount();
    for (int index = 0; index < count; ++index)
    {
        SHouseGfxEntry entry;
        if (!m_catalog.GetHouseGfx(index, entry) || entry.tribe != tribe)
            continue;
        // Levels count from 0: a record with 3 levels is judged and named by level 2, one without
        // levels by level 0.
        const int highest = entry.levels > 0 ? entry.levels - 1 : 0;
        if (m_catalog.GetHouseMainType(entry.logicTypes[highest]) == kMainTypeExcluded)
            continue;
        m_list.Add(m_catalog.GetHouseName(index, highest), index);
    }
    // The item data is the catalog index, not the line, so the tool's house is found again
    // whatever the filter left out.
    if (m_list.SelectData(m_tool.GetHouseGfx()))
    {
        // The slider and the check box follow the selected house.
        SelectEntry(m_list.GetSelection());
        return;
    }
    if (m_list.GetCount() > 0)
        SelectEntry(0);
}

void CBuildingsPresenter::SelectEntry(int index)
{
    if (index < 0 || index >= m_list.GetCount())
        return;
    m_list.Select(index);
    const int house = m_list.GetEntry(index).data;
    m_tool.SetHouseGfx(house);
    SHouseGfxEntry entry;
    // A missing record or a single level gives 0, and IsLevelShown then reports the slider as
    // hidden.
    m_levelMax = m_catalog.GetHouseGfx(house, entry) && entry.levels > 0 ? entry.levels - 1 : 0;
    l_UpdateBuildingSite();
}

void CBuildingsPresenter::SetLevel(int level)
{
    m_tool.SetHouseLevel(level);
    // The box depends on the level as well as on the house, so it is updated here too.
    l_UpdateBuildingSite();
}

int CBuildingsPresenter::GetLevel() const { return m_tool.GetHouseLevel(); }

void CBuildingsPresenter::SetBuildingSite(bool checked) { m_controls.SetChecked(BC_BuildingSite, checked); }

bool CBuildingsPresenter::IsBuildingSiteChecked() const { return m_controls.IsChecked(BC_BuildingSite); }

bool CBuildingsPresenter::IsBuildingSiteEnabled() const { return m_controls.IsEnabled(BC_BuildingSite); }

int CBuildingsPresenter::GetPreviewHouse() const { return m_tool.GetHouseGfx(); }

void CBuildingsPresenter::l_UpdateBuildingSite()
{
    // A house whose logic house type at the chosen level is 1 is never placed as a building site.
    SHouseGfxEntry entry;
    const int level = m_tool.GetHouseLevel();
    // The record is read only after a successful lookup, and the level is checked before it serves
    // as an index.
    const bool headquarters =
        m_catalog.GetHouseGfx(m_tool.GetHouseGfx(), entry) && level >= 0 && level < 5 && entry.logicTypes[level] == 1;
    m_controls.SetEnabled(BC_BuildingSite, !headquarters);
}

} // namespace NJ7Editor
