// The rules of the "Victory Conditions" dialog (159): its own copy of the victory conditions, the
// goods goals, the goal location with its marker, the defeat flags that the map type and the
// players allow, and what OK copies into the description.
#pragma once

#include "editor/dialogs/DescriptionDialogValues.h"
#include "editor/document/MapMetaDescription.h"

namespace NJ7Editor
{

class CVictoryConditionsPresenter
{
public:
    enum TControl : int
    {
        IDC_Good1 = 1130,
        IDC_Good2 = 1131,
        IDC_Good3 = 1107,
        IDC_Good4 = 1108,
        IDC_Good5 = 1109,
        IDC_Amount1 = 1102, // .. 1106
        IDC_LocationFound = 1098,
        IDC_LocationX = 1128,
        IDC_LocationY = 1129,
        IDC_LocationRange = 1147,
        IDC_Player1Destroyed = 1092, // .. 1094
        IDC_DefeatAllPlayers = 1095,
        IDC_DefeatAllHumans = 1096,
        IDC_DefeatAllAI = 1097,
        IDC_JumpTo = 1101
    };
    static constexpr int kGoodsCount = 56; // goods 0..55
    static constexpr int kAmountMax = 500;
    static constexpr int kPositionMax = 500;
    static constexpr int kRangeMax = 100;
    static constexpr int kGoodBoxes[kVictoryGoods] = {IDC_Good1, IDC_Good2, IDC_Good3, IDC_Good4, IDC_Good5};

    explicit CVictoryConditionsPresenter(IDescriptionDialogHost& host) : m_host(host) {}

    // The document handed over its description: the dialog's copy, its goal range included.
    void TakeDescription(const CMapMetaDescription& description);
    // The dialog shows: the copy into the controls, the enable rules of the map's type and
    // players, the goal marker as the dialog shows it.
    void Show(const CMapMetaDescription& description, CDialogValues& values);
    void LocationFoundClicked(CDialogValues& values);
    void PositionChanged(CDialogValues& values);
    void RangeChanged(CDialogValues& values);
    void JumpToPosition(CDialogValues& values);
    // 1095..1097: checking one clears the other two.
    void MultiplayerFlagClicked(int id, CDialogValues& values);
    // Takes the data and copies it into the description; false (with the refusal shown) leaves
    // the description as it was.
    bool Ok(CDialogValues& values, CMapMetaDescription& description);
    // The values of the controls into the copy; a value outside its range stores nothing.
    bool TakeData(CDialogValues& values, bool report);

    const VictoryConditions& GetCopy() const { return m_copy; }

private:
    void l_ApplyEnableRules(const CMapMetaDescription& description, CDialogValues& values) const;

    IDescriptionDialogHost& m_host;
    VictoryConditions m_copy;
};

} // namespace NJ7Editor
