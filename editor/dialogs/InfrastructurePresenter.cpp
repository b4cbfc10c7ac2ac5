/*
 * Keeps three things in step: the kind of infrastructure, the player it is set for, and which
 * controls are enabled. Neutral is not stored separately but is the state in which the player
 * section has no checked player (-1). The public choices change the kind or the player first and
 * then call l_Update, which derives the enabled controls and the player details from the result.
 */
#include "editor/dialogs/InfrastructurePresenter.h"

#include "editor/dialogs/ToolControls.h"

#include <algorithm>
#include <iterator>

namespace NJ7Editor
{

namespace
{

constexpr int kKinds[] = {IC_Signpost, IC_Roads, IC_Stockades, IC_Gates};

} // namespace

CInfrastructurePresenter::CInfrastructurePresenter(CJ7EditTool& tool, CToolControls& controls,
                                                   const IObjectCatalog& catalog)
    : m_controls(controls), m_players(tool, catalog)
{
}

void CInfrastructurePresenter::Initialise()
{
    m_players.Initialise();
    m_players.ChoosePlayer(-1);
    m_neutralEnabled = true;
    m_remembered = 0;
    m_kind = IC_Roads;
    m_controls.CheckRadio(IC_Roads, kKinds, int(std::size(kKinds)));
    m_controls.SetChecked(IC_GateClosed, true);
    l_Update();
}

void CInfrastructurePresenter::OnShow()
{
    // A player that is no longer present falls back to player 0.
    int player = m_players.GetCheckedPlayer();
    // Neutral (-1) is left alone; only a real player can have gone missing.
    if (player >= 0 && !m_players.IsPlayerPresent(player))
        player = 0;
    m_players.ChoosePlayer(player);
    l_Update();
}

void CInfrastructurePresenter::ChooseKind(int id)
{
    if (std::find(std::begin(kKinds), std::end(kKinds), id) == std::end(kKinds))
        return;
    if (id == IC_Roads)
    {
        // Only a real player is remembered. Choosing roads while neutral is already checked would
        // otherwise store -1 over the player to bring back. With player 2 checked, roads store 2
        // and switch to neutral, and choosing gates next restores player 2 if still present.
        if (!IsNeutralChecked())
        {
            m_remembered = m_players.GetCheckedPlayer();
            m_players.ChoosePlayer(-1);
        }
        m_neutralEnabled = true;
    }
    else
    {
        // The remembered player, or player 0 when it is no longer present.
        if (IsNeutralChecked())
            m_players.ChoosePlayer(m_players.IsPlayerPresent(m_remembered) ? m_remembered : 0);
        m_neutralEnabled = false;
    }
    // Must be set before l_Update, which reads it to enable the gate check box.
    m_kind = id;
    m_controls.CheckRadio(id, kKinds, int(std::size(kKinds)));
    l_Update();
}

void CInfrastructurePresenter::ChooseNeutral()
{
    if (!m_neutralEnabled)
        return;
    m_players.ChoosePlayer(-1);
    l_Update();
}

void CInfrastructurePresenter::ChoosePlayer(int player)
{
    // The controls are refreshed only if the player section accepts the choice.
    if (m_players.ChooseEnabledPlayer(player))
        l_Update();
}

void CInfrastructurePresenter::SetGateClosed(bool closed)
{
    if (IsGateClosedEnabled())
        m_controls.SetChecked(IC_GateClosed, closed);
}

bool CInfrastructurePresenter::IsGateClosedChecked() const { return m_controls.IsChecked(IC_GateClosed); }

bool CInfrastructurePresenter::IsGateClosedEnabled() const { return m_controls.IsEnabled(IC_GateClosed); }

void CInfrastructurePresenter::l_Update()
{
    if (IsNeutralChecked())
        m_players.DisableAllPlayers();
    else
        m_players.EnablePresentPlayers();
    // The check box is enabled for gates alone, and SetGateClosed relies on this state to ignore
    // changes for other kinds. Its checked state is kept while it is disabled.
    m_controls.SetEnabled(IC_GateClosed, m_kind == IC_Gates);
    m_players.SetDetailsShown(!IsNeutralChecked());
}

} // namespace NJ7Editor
