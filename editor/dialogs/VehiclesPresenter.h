// The rules of the Set Vehicles dialog: the player section and the list of the vehicle types the
// tribe in the tribe box has.
#pragma once

#include "editor/dialogs/PlayerSection.h"

namespace NJ7Editor
{

enum TVehiclesControl : int
{
    VC_List = 1074,
};

class CVehiclesPresenter
{
public:
    CVehiclesPresenter(CJ7EditTool& tool, const IObjectCatalog& catalog);

    void Initialise();
    void OnShow();
    void ChoosePlayer(int player);
    // Of the vehicle types the tribe has, the water vehicle 3 and the land vehicle 5, by name; the
    // tool's type is selected, else the first is chosen.
    void FillList();
    void SelectEntry(int index);

    CPlayerSection& Players() { return m_players; }
    const CPlayerSection& Players() const { return m_players; }
    const CChoiceModel& GetList() const { return m_list; }

private:
    CJ7EditTool& m_tool;
    const IObjectCatalog& m_catalog;
    CPlayerSection m_players;
    CChoiceModel m_list;
};

} // namespace NJ7Editor
