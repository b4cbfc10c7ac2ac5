/*
 * Edits a private copy of the victory conditions and keeps the goal marker on the map in step with
 * it. TakeDescription fills the copy and Show puts it into the controls, reading just the players
 * and the map type from the description it is given. Changes to the position or range, the jump
 * and OK all pass through TakeData, which takes over the whole dialog or nothing. The description
 * itself changes only in Ok.
 */
#include "editor/dialogs/VictoryConditionsPresenter.h"

namespace NJ7Editor
{

namespace
{

using CP = CVictoryConditionsPresenter;

constexpr int kLocationControls[] = {CP::IDC_LocationX, CP::IDC_LocationY, CP::IDC_LocationRange, CP::IDC_JumpTo};
constexpr int kMultiplayerBoxes[] = {CP::IDC_DefeatAllPlayers, CP::IDC_DefeatAllHumans, CP::IDC_DefeatAllAI};

// A disabled box is also unchecked.
void l_Allow(CDialogValues& values, int id, bool enabled)
{
    values.SetEnabled(id, enabled);
    if (!enabled)
        values.SetChecked(id, false);
}

} // namespace

// Needed before Show. What TakeData puts into the copy later survives closing the dialog without
// OK, until this is called again.
void CVictoryConditionsPresenter::TakeDescription(const CMapMetaDescription& description)
{
    m_copy = description.victory;
}

void CVictoryConditionsPresenter::Show(const CMapMetaDescription& description, CDialogValues& values)
{
    std::vector<SDialogItem> goods;
    // Each item carries its good number as data, which is how SelectData finds the stored good and
    // TakeData reads it back.
    for (int good = 0; good < kGoodsCount; ++good)
        goods.push_back({m_host.GetGoodName(good), good});
    for (int k = 0; k < kVictoryGoods; ++k)
    {
        values.SetItems(kGoodBoxes[k], goods);
        values.SelectData(kGoodBoxes[k], m_copy.goodType[k]);
        // The amount ids run on from 1102 to 1106, while the goods boxes have scattered ids and
        // need the kGoodBoxes table.
        values.SetNumber(IDC_Amount1 + k, m_copy.goodAmount[k]);
    }
    values.SetChecked(IDC_LocationFound, m_copy.goalLocationEnabled);
    values.SetNumber(IDC_LocationX, m_copy.goalLocationX);
    values.SetNumber(IDC_LocationY, m_copy.goalLocationY);
    values.SetNumber(IDC_LocationRange, m_copy.goalLocationRange);
    values.SetChecked(IDC_DefeatAllPlayers, m_copy.defeatAllPlayers);
    values.SetChecked(IDC_DefeatAllHumans, m_copy.defeatAllHumans);
    values.SetChecked(IDC_DefeatAllAI, m_copy.defeatAllAI);
    for (int p = 0; p < kOpponentTexts; ++p)
        values.SetChecked(IDC_Player1Destroyed + p, m_copy.playerDestroyed[p]);
    // Must follow the SetChecked calls above, or a flag from the copy would check a box that has
    // just been disabled and cleared.
    l_ApplyEnableRules(description, values);
    LocationFoundClicked(values);
    m_host.SetMarkerPosition(DM_GoalLocation, m_copy.goalLocationX, m_copy.goalLocationY);
    m_host.SetMarkerRange(DM_GoalLocation, m_copy.goalLocationRange);
}

// Map type 6 allows the three group flags, other types the flags for single players. On type 6
// with player 1 human and players 2 and 3 of control type 0, only the box for defeating all humans
// is enabled; the other two also need a computer player.
void CVictoryConditionsPresenter::l_ApplyEnableRules(const CMapMetaDescription& description,
                                                     CDialogValues& values) const
{
    bool human = false, computer = false;
    for (int p = 1; p <= kOpponentTexts; ++p)
    {
        human |= description.players[p].controlType == 1;
        computer |= description.players[p].controlType == 2;
    }
    const bool multiplayer = description.texts.mapType == 6;
    for (int p = 1; p <= kOpponentTexts; ++p)
        l_Allow(values, IDC_Player1Destroyed + p - 1, !multiplayer && description.players[p].controlType != 0);
    l_Allow(values, IDC_DefeatAllHumans, multiplayer && human);
    l_Allow(values, IDC_DefeatAllPlayers, multiplayer && human && computer);
    l_Allow(values, IDC_DefeatAllAI, multiplayer && human && computer);
}

// Changes the controls and the marker but not the copy, which takes the check mark at the next
// successful TakeData.
void CVictoryConditionsPresenter::LocationFoundClicked(CDialogValues& values)
{
    const bool found = values.IsChecked(IDC_LocationFound);
    for (int id : kLocationControls)
        values.SetEnabled(id, found);
    m_host.SetMarkerShown(DM_GoalLocation, found);
}

// Passes false so that a half-typed number brings up no message box; until the input is valid, the
// marker stays where it was. Success stores all the other fields too, not just the position.
void CVictoryConditionsPresenter::PositionChanged(CDialogValues& values)
{
    if (TakeData(values, false))
        m_host.SetMarkerPosition(DM_GoalLocation, m_copy.goalLocationX, m_copy.goalLocationY);
}

void CVictoryConditionsPresenter::RangeChanged(CDialogValues& values)
{
    if (TakeData(values, false))
        m_host.SetMarkerRange(DM_GoalLocation, m_copy.goalLocationRange);
}

void CVictoryConditionsPresenter::JumpToPosition(CDialogValues& values)
{
    // Unlike the two handlers above, this one reports a refusal, and the view does not move then.
    if (TakeData(values, true))
        m_host.MoveViewTo(m_copy.goalLocationX, m_copy.goalLocationY);
}

void CVictoryConditionsPresenter::MultiplayerFlagClicked(int id, CDialogValues& values)
{
    // Reads the state after the click. Unchecking a box leaves the others alone, so all three may
    // be off.
    if (!values.IsChecked(id))
        return;
    for (int other : kMultiplayerBoxes)
        if (other != id)
            values.SetChecked(other, false);
}

// Collects into a local copy and assigns it at the end. An X of 501 is above kPositionMax, so even
// valid amounts entered alongside it are not stored.
bool CVictoryConditionsPresenter::TakeData(CDialogValues& values, bool report)
{
    CDataExchange exchange(values);
    VictoryConditions taken = m_copy;
    for (int k = 0; k < kVictoryGoods; ++k)
        taken.goodAmount[k] = exchange.TakeNumber(IDC_Amount1 + k, 0, kAmountMax, m_copy.goodAmount[k]);
    taken.goalLocationX = exchange.TakeNumber(IDC_LocationX, 0, kPositionMax, m_copy.goalLocationX);
    taken.goalLocationY = exchange.TakeNumber(IDC_LocationY, 0, kPositionMax, m_copy.goalLocationY);
    taken.goalLocationRange = exchange.TakeNumber(IDC_LocationRange, 0, kRangeMax, m_copy.goalLocationRange);
    // Called before the test for failure, so it runs after successful exchanges too.
    ShowRefusal(values, exchange);
    if (exchange.Failed())
    {
        if (report)
            m_host.ShowMessage(exchange.GetMessage());
        return false;
    }
    // A goods box with no selection keeps the good already in the copy.
    for (int k = 0; k < kVictoryGoods; ++k)
        if (values.GetSelection(kGoodBoxes[k]) >= 0)
            taken.goodType[k] = values.GetSelectedData(kGoodBoxes[k]);
    taken.goalLocationEnabled = values.IsChecked(IDC_LocationFound);
    taken.defeatAllPlayers = values.IsChecked(IDC_DefeatAllPlayers);
    taken.defeatAllHumans = values.IsChecked(IDC_DefeatAllHumans);
    taken.defeatAllAI = values.IsChecked(IDC_DefeatAllAI);
    for (int p = 0; p < kOpponentTexts; ++p)
        taken.playerDestroyed[p] = values.IsChecked(IDC_Player1Destroyed + p);
    m_copy = taken;
    return true;
}

// A refused value is reported and returns false before the description is touched.
bool CVictoryConditionsPresenter::Ok(CDialogValues& values, CMapMetaDescription& description)
{
    if (!TakeData(values, true))
        return false;
    description.victory = m_copy;
    return true;
}

} // namespace NJ7Editor
