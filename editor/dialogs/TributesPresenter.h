// The Tributes to Human Players dialog without its window: for each computer opponent (slots 1 to
// 3) three lines of goods that human players pay to turn it from hostile to neutral (left) and
// from neutral to friendly (right), loaded from the description when the dialog shows and written
// into it on OK once every amount of a chosen good lies in 1..99.
#pragma once

#include "editor/dialogs/PlayerDialogControls.h"
#include "editor/document/MapMetaDescription.h"

#include <string>

namespace NJ7Editor
{

class IPlayerDialogHost;
class IPlayerDialogWorld;

class CTributesPresenter
{
public:
    static constexpr int kLines = kStoredTributeEntries;
    static constexpr int kMinAmount = 1, kMaxAmount = 99, kResetAmount = 10;
    enum TColumn
    {
        TC_Neutral = 0, // hostile to neutral, the left column
        TC_Friendly = 1 // neutral to friendly, the right column
    };
    // The goods box and the amount edit of a player's (1..3) line in a column; -1 outside.
    static int GoodId(int player, int line, int column);
    static int AmountId(int player, int line, int column);

    // Fills the goods boxes, loads the working data from the description and applies the
    // visibility rule.
    void Show(const CMapMetaDescription& description, CPlayerDialogControls& controls);
    // A goods box changed.
    void OnGoodChanged(CPlayerDialogControls& controls) const { ApplyVisibility(controls); }
    void ApplyVisibility(CPlayerDialogControls& controls) const;
    // Takes the controls and checks the amounts; false leaves the description as it was (the
    // message told why and the controls show the amounts reset). True wrote both columns into
    // entries 0 to 2 of players 1 to 3 and had the game's players follow.
    bool Ok(CPlayerDialogControls& controls, CMapMetaDescription& description, IPlayerDialogWorld& world,
            IPlayerDialogHost& host);

    // Whether the player's (1..3) group is shown at all: only a computer player pays nothing and
    // is paid, so the group of any other player is hidden whole, its box and headings too.
    bool IsPlayerShown(int player) const;

    const TributeEntry& Working(int player, int line, int column) const { return m_entries[player][line][column]; }

private:
    void l_ToControls(CPlayerDialogControls& controls) const;

    TributeEntry m_entries[kEditedPlayerSlots][kLines][2];
    int m_controlType[kEditedPlayerSlots] = {};
};

} // namespace NJ7Editor
