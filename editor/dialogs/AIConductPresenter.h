// The rules of the "Script Military Conduct of AI Player" dialog (163): working copies of the
// scripted conduct of the computer players 1..3 (maximum soldiers, barracks orders, attack
// points), the data exchange with its ranges, the barracks and attack lists, and what OK copies
// into the description.
#pragma once

#include "editor/dialogs/DescriptionDialogValues.h"
#include "editor/document/MapMetaDescription.h"

namespace NJ7Editor
{

class CAIConductPresenter
{
public:
    enum TControl : int
    {
        IDC_MaxSoldiers = 1090,
        IDC_SoldierType1 = 1091,
        IDC_SoldierType2 = 1092,
        IDC_SoldierType3 = 1093,
        IDC_Interval = 1094,
        IDC_AttackEvery = 1095,
        IDC_AttackAfter = 1096,
        IDC_AttackFor = 1097,
        IDC_Tribe = 1076,
        IDC_Name = 1145,
        IDC_BarracksList = 1136,
        IDC_AttackList = 1137,
        IDC_AddPoint = 1138,
        IDC_DeletePoint = 1139,
        IDC_AttackX = 1140,
        IDC_AttackY = 1141,
        IDC_JumpTo = 1142,
        IDC_AttackRange = 1146,
        IDC_Player1 = 1202,
        IDC_Player2 = 1203,
        IDC_Player3 = 1204,
        IDC_AnyOpponent = 1205
    };
    static constexpr int kMinutesMax = 240;
    static constexpr int kSoldiersMax = 200;
    static constexpr int kPositionMax = 500;
    static constexpr int kRangeMax = 100;

    explicit CAIConductPresenter(IDescriptionDialogHost& host) : m_host(host) {}

    // A new dialog's values into its controls.
    void InitControls(CDialogValues& values) const;
    // The document handed over its description: the working copies of players 1..3.
    void TakeDescription(const CMapMetaDescription& description);
    // The dialog shows: the working copies from the description, the player buttons, the active
    // player and everything shown of it.
    void Show(const CMapMetaDescription& description, CDialogValues& values);
    // Buttons 1202..1204.
    void ChoosePlayer(int player, CDialogValues& values);
    void BarracksSelected(CDialogValues& values);
    void AttackPointSelected(CDialogValues& values);
    // 1090..1094 changed: the barracks order and the selected point are stored.
    void BarracksFieldChanged(CDialogValues& values);
    // 1140, 1141, 1146, 1095..1097 changed: stored, the attack list rebuilt on the same point.
    void AttackFieldChanged(CDialogValues& values);
    void JumpToPosition(CDialogValues& values);
    void AddAttackPoint(CDialogValues& values);
    void DeleteAttackPoint(CDialogValues& values);
    // Takes the data and copies the working copies into the description; false (with the
    // refusal shown) leaves the description as it was.
    bool Ok(CDialogValues& values, CMapMetaDescription& description);

    // Takes the values of the controls; a value outside its range stores nothing (and is
    // reported when report is set). The barracks order and the selected point are stored.
    bool TakeData(CDialogValues& values, bool report);

    int GetActivePlayer() const { return m_active; }
    const AIConduct& GetConduct(int player) const { return m_conduct[player - 1]; }

private:
    void l_Refresh(CDialogValues& values);
    void l_FillBarracks(CDialogValues& values);
    void l_LoadBarracks(CDialogValues& values);
    void l_FillAttackList(CDialogValues& values, int selectPoint);
    void l_LoadPoint(CDialogValues& values);
    void l_StoreBarracks(CDialogValues& values);
    // The index the point went to, -1 when it was emptied.
    int l_StorePoint(CDialogValues& values);
    void l_PutAttackFields(CDialogValues& values) const;
    void l_SetAttackControlsShown(CDialogValues& values, bool shown) const;
    bool l_HasPlayer() const { return m_active >= 1 && m_active <= 3; }

    IDescriptionDialogHost& m_host;
    AIConduct m_conduct[kOpponentTexts];
    int m_controlType[kOpponentTexts] = {};
    int m_tribe[kOpponentTexts] = {1, 1, 1};
    std::string m_name[kOpponentTexts];
    int m_active = -1;
    std::vector<SBarracksInfo> m_barracks;
    int m_storedPoint = -1; // where the last data exchange put the selected point

    // The values of the edits as last taken (a new dialog's defaults).
    int m_maxSoldiers = 50;
    int m_interval = 1;
    int m_types[kBarracksSoldierTypes] = {};
    int m_x = 0, m_y = 0, m_range = 40;
    int m_every = 1, m_after = 1, m_for = 1;
};

} // namespace NJ7Editor
