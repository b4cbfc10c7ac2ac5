// The rules of the Set Player Infrastructure dialog: what mode 7 sets (roads, signposts,
// stockades or gates, read by the tool from the radios 1300 .. 1303 and the check box 1304 "Gate
// Closed") and for which player. Roads are always neutral: choosing them checks "Neutral" and
// remembers the player, choosing any other kind brings that player back.
#pragma once

#include "editor/dialogs/PlayerSection.h"

namespace NJ7Editor
{

class CToolControls;

enum TInfrastructureControl : int
{
    IC_Signpost = 1300,
    IC_Roads = 1301,
    IC_Stockades = 1302,
    IC_Gates = 1303,
    IC_GateClosed = 1304,
};

class CInfrastructurePresenter
{
public:
    CInfrastructurePresenter(CJ7EditTool& tool, CToolControls& controls, const IObjectCatalog& catalog);

    // "Neutral" checked and enabled with no active player, "Set Roads" and "Gate Closed" checked,
    // player 0 remembered.
    void Initialise();
    void OnShow();
    // One of the four kinds (1300 .. 1303).
    void ChooseKind(int id);
    void ChooseNeutral();
    // A player radio (0 .. 3).
    void ChoosePlayer(int player);
    void SetGateClosed(bool closed);

    CPlayerSection& Players() { return m_players; }
    const CPlayerSection& Players() const { return m_players; }
    int GetKind() const { return m_kind; }
    bool IsNeutralChecked() const { return m_players.GetCheckedPlayer() < 0; }
    bool IsNeutralEnabled() const { return m_neutralEnabled; }
    bool IsGateClosedChecked() const;
    bool IsGateClosedEnabled() const;
    int GetRememberedPlayer() const { return m_remembered; }

private:
    // The player radios, "Gate Closed" and the player's details follow the kind and the player.
    void l_Update();

    CToolControls& m_controls;
    CPlayerSection m_players;
    int m_kind = IC_Roads;
    bool m_neutralEnabled = true;
    int m_remembered = 0;
};

} // namespace NJ7Editor
