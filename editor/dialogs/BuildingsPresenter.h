// The rules of the Set Buildings dialog: the player section, the list of the houses of the active
// player's tribe, the upgrade level slider and the check box "Set house as building site?" that
// the house placement reads.
#pragma once

#include "editor/dialogs/PlayerSection.h"

namespace NJ7Editor
{

class CToolControls;

enum TBuildingsControl : int
{
    BC_List = 1068,
    BC_Preview = 1069,
    BC_Level = 1070,
    BC_BuildingSite = 1071,
    BC_LevelLabel = 1072,
};

class CBuildingsPresenter
{
public:
    static constexpr int kMainTypeExcluded = 6;

    CBuildingsPresenter(CJ7EditTool& tool, CToolControls& controls, const IObjectCatalog& catalog);

    // Slider 0 .. 10 at 0, the check box cleared, the player section as it starts.
    void Initialise();
    // The radios of the present players, the checked one (or player 0) active, the list refilled.
    void OnShow();
    // A player radio (0 .. 3).
    void ChoosePlayer(int player);
    // Every house graphics record of the tool's tribe whose type is not a site or decoration, by
    // its name at its highest level; the tool's house is selected, else the first is chosen.
    void FillList();
    // A list entry: its house becomes the tool's house; the slider and the check box follow.
    void SelectEntry(int index);
    // The slider moved: the upgrade level (clamped by the tool).
    void SetLevel(int level);
    void SetBuildingSite(bool checked);

    CPlayerSection& Players() { return m_players; }
    const CPlayerSection& Players() const { return m_players; }
    const CChoiceModel& GetList() const { return m_list; }
    int GetLevelMin() const { return 0; }
    int GetLevelMax() const { return m_levelMax; }
    int GetLevel() const;
    bool IsLevelShown() const { return m_levelMax != 0; }
    bool IsBuildingSiteChecked() const;
    bool IsBuildingSiteEnabled() const;
    // The house and level the preview shows (-1: none).
    int GetPreviewHouse() const;

private:
    void l_UpdateBuildingSite();

    CJ7EditTool& m_tool;
    CToolControls& m_controls;
    const IObjectCatalog& m_catalog;
    CPlayerSection m_players;
    CChoiceModel m_list;
    int m_levelMax = 10;
};

} // namespace NJ7Editor
