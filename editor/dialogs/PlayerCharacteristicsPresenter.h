// The Player Characteristics dialog without its window: the control type, tribe, name, colour and
// AI-script flag of players 0 to 3 and their attitudes towards each other, as working copies of
// the map's description; which controls a player's control type offers; the colour swap; and the
// OK, which asks before objects already placed for a player are removed or changed, has the
// world follow, and writes the working copies into the description.
#pragma once

#include "editor/dialogs/PlayerDialogControls.h"
#include "editor/document/MapMetaDescription.h"

#include <string>

namespace NJ7Editor
{

class IPlayerDialogHost;
class IPlayerDialogWorld;

class CPlayerCharacteristicsPresenter
{
public:
    static constexpr int kPlayers = kEditedPlayerSlots;
    static constexpr int kNameLimit = 30;
    static constexpr int kTribes = 6;
    static constexpr int kColours = 10;
    static constexpr int kOk = 1, kCancel = 2;
    static constexpr int kControlTypeBase = 1100, kTribeBase = 1104, kNameBase = 1108, kColourBase = 1112;
    static constexpr int kAiScriptBase = 1122;
    // The attitude box from player a towards player b; -1 towards itself.
    static int AttitudeId(int from, int towards);

    enum TOkResult
    {
        OK_Applied,  // written into the description; the dialog closes
        OK_Refused,  // a control holds what its field does not take; nothing applied
        OK_Declined, // a question was answered no; nothing applied
        OK_NoHuman,  // no human player: the players are written, the rest not; the dialog stays
    };

    // Fills every box with its items (names from the game's tables).
    void FillBoxes(CPlayerDialogControls& controls) const;
    // The working copies of players 0 to 3 from the description.
    void Load(const CMapMetaDescription& description);
    void ToControls(CPlayerDialogControls& controls);
    void ApplyEnableRules(CPlayerDialogControls& controls) const;
    // All of the above, and Cancel unless the OK is required.
    void Show(const CMapMetaDescription& description, CPlayerDialogControls& controls);

    // A control type changed or an AI-script box was clicked.
    void OnControlTypeChanged(CPlayerDialogControls& controls) const { ApplyEnableRules(controls); }
    // Player p's colour box shows a new colour: the first other box that shows it takes p's old one.
    void OnColourChanged(int player, CPlayerDialogControls& controls);

    // The controls into the working copies; false (with the message and the control that
    // refused) when a name is longer than the limit, and nothing is taken.
    bool FromControls(const CPlayerDialogControls& controls, std::string& refusal, int& refusedControl);
    TOkResult Ok(const CPlayerDialogControls& controls, CMapMetaDescription& description, IPlayerDialogWorld& world,
                 IPlayerDialogHost& host);

    // A new map: Cancel is disabled and Cancel and the close box do nothing until OK succeeds.
    void SetOkRequired(bool required) { m_okRequired = required; }
    bool IsOkRequired() const { return m_okRequired; }

    struct SWorking
    {
        int controlType = 0, tribe = 1, colour = 0;
        std::string name;
        bool aiScript = false;
        int relation[kPlayers] = {2, 2, 2, 2};
    };
    const SWorking& Working(int player) const { return m_working[player]; }
    // Whether the last OK emptied or moved trade offers or barracks orders of houses that its
    // removal or tribe change took away or built anew (the dialogs that keep copies of them
    // take the description again).
    bool DidClearHouses() const { return m_clearedHouses; }
    // The control whose value the last OK refused, 0 when none.
    int GetRefusedControl() const { return m_refusedControl; }

private:
    static bool l_IsPresent(const CPlayerDialogControls& controls, int player);

    SWorking m_working[kPlayers];
    int m_shownColour[kPlayers] = {0, 1, 2, 3};
    bool m_okRequired = false;
    bool m_clearedHouses = false;
    int m_refusedControl = 0;
};

} // namespace NJ7Editor
