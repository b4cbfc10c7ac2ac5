/*
 * Keeps the list of placeable vehicle types in step with the tribe chosen in the player section
 * and passes the selected type to the edit tool. The list is refilled on start, on show and after
 * an accepted change of player.
 */
#include "editor/dialogs/VehiclesPresenter.h"

#include "editor/dialogs/ObjectCatalog.h"
#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

namespace
{

// The vehicle types the editor places: the others are never offered.
bool l_IsOffered(int type) { return type == 3 || type == 5; }

} // namespace

CVehiclesPresenter::CVehiclesPresenter(CJ7EditTool& tool, const IObjectCatalog& catalog)
    : m_tool(tool), m_catalog(catalog), m_players(tool, catalog)
{
}

void CVehiclesPresenter::Initialise()
{
    m_players.Initialise();
    FillList();
}

void CVehiclesPresenter::OnShow()
{
    m_players.OnShow();
    FillList();
}

void CVehiclesPresenter::ChoosePlayer(int player)
{
    if (m_players.ChooseEnabledPlayer(player))
        FillList();
}

void CVehiclesPresenter::FillList()
{
    m_list.Clear();
    const int tribe = m_players.GetTribes().GetSelectedData(-1);
    const int count = m_catalog.GetVehicleTypeCount();
    for (int type = 0; type < count; ++type)
        if (l_IsOffered(type) && m_catalog.TribeHasVehicleType(tribe, type))
            m_list.Add(m_catalog.GetVehicleTypeName(type), type);
    // When the new tribe lacks the tool's current type, the first entry is chosen, which also
    // changes the tool. An empty list leaves the tool's type as it was.
    if (!m_list.SelectData(m_tool.GetVehicleType()) && m_list.GetCount() > 0)
        SelectEntry(0);
}

void CVehiclesPresenter::SelectEntry(int index)
{
    if (index < 0 || index >= m_list.GetCount())
        return;
    m_list.Select(index);
    // The entry's data is the vehicle type; the index is just its place in the filtered list.
    m_tool.SetVehicleType(m_list.GetEntry(index).data);
}

} // namespace NJ7Editor
