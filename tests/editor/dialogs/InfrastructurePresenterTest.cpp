// The Set Player Infrastructure dialog's rules: the kind of object the tool's mode 7 sets, read
// from the radios and "Gate Closed", and the player: roads are always neutral, and the player
// chosen before comes back with the other kinds.
#include "ObjectPresenterFixture.h"

#include "editor/dialogs/InfrastructurePresenter.h"

using namespace NJ7Editor;

namespace EditorTest
{

namespace
{

// The tool's infrastructure kind as the controls give it.
class CControlsView : public CTestView
{
public:
    // Keeps a reference to the controls, so they must outlive the view.
    explicit CControlsView(const CToolControls& controls) : m_controls(controls) {}
    // Answers from the controls the presenter writes to, so the tool sees the radios as the dialog
    // has set them.
    bool IsControlChecked(int id) const override { return m_controls.IsChecked(id); }

private:
    const CToolControls& m_controls;
};

} // namespace

class InfrastructurePresenterTest : public ObjectPresenterTest
{
protected:
    int Kind()
    {
        CControlsView view(m_controls);
        // The tool holds a pointer to a local view here, so the fixture's own view has to be put
        // back before returning. That one also carries the map description with the players.
        m_tool->SetView(&view);
        const int kind = m_tool->GetInfrastructureKind();
        m_tool->SetView(&m_view);
        return kind;
    }
    bool PlayerEnabled(const CInfrastructurePresenter& presenter, int player)
    {
        return presenter.Players().IsPlayerEnabled(player);
    }
};

TEST_F(InfrastructurePresenterTest, StartsNeutralWithRoadsAndAClosedGate)
{
    // Each row is one player: control type, tribe, colour and name. A control type of 0 means the
    // player is absent.
    SetPlayers({{1, 1, 0, "a"}, {1, 2, 0, "b"}});
    // Starts from another player so that the -1 below can only come from Initialise.
    m_tool->SetActivePlayer(3);
    CInfrastructurePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    EXPECT_TRUE(presenter.IsNeutralChecked());
    EXPECT_TRUE(presenter.IsNeutralEnabled());
    EXPECT_EQ(m_tool->GetActivePlayer(), -1);
    EXPECT_EQ(presenter.GetKind(), TC_Roads);
    EXPECT_EQ(presenter.GetRememberedPlayer(), 0);
    EXPECT_TRUE(presenter.IsGateClosedChecked());
    // The gate box is checked from the start, but can be used only while gates are the chosen
    // kind.
    EXPECT_FALSE(presenter.IsGateClosedEnabled());
    EXPECT_FALSE(presenter.Players().AreDetailsShown());
    for (int id : {TC_Signpost, TC_Stockades, TC_Gates})
        EXPECT_FALSE(m_controls.IsChecked(id)) << id;
    EXPECT_TRUE(m_controls.IsChecked(TC_Roads));
    EXPECT_EQ(Kind(), IK_Road);
    presenter.OnShow();
    // Players 0 and 1 are in the map, yet their radios are off too, because roads belong to
    // nobody.
    for (int player = 0; player < 4; ++player)
        EXPECT_FALSE(PlayerEnabled(presenter, player)) << player;
}

TEST_F(InfrastructurePresenterTest, EachKindSetsItsRadioForTheTool)
{
    SetPlayers({{1, 1, 0, "a"}});
    CInfrastructurePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    struct SStep
    {
        int kind; // 0: "Gate Closed" set to 'set'
        bool set;
        bool closed;
        int toolKind;
        bool gateEnabled;
        int player;
    };
    // The steps run on one presenter, so each row builds on the one before. The gate opened in the
    // fourth row is still open when gates are chosen again after the roads, since changing the
    // kind does not touch the box. Roads give player -1, and the other kinds bring player 0 back.
    const SStep steps[] = {
        {TC_Signpost, false, true, IK_Signpost, false, 0},
        {TC_Stockades, false, true, IK_Stockade, false, 0},
        {TC_Gates, false, true, IK_ClosedGate, true, 0},
        {0, false, false, IK_OpenGate, true, 0},
        {TC_Roads, false, false, IK_Road, false, -1},
        {0, true, false, IK_Road, false, -1}, // a disabled "Gate Closed" keeps its state
        {TC_Gates, false, false, IK_OpenGate, true, 0},
        {TC_GateClosed, false, false, IK_OpenGate, true, 0}, // not a kind
        {0, true, true, IK_ClosedGate, true, 0},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.kind << " " << step.set);
        if (step.kind == 0)
            presenter.SetGateClosed(step.set);
        else
            presenter.ChooseKind(step.kind);
        EXPECT_EQ(presenter.IsGateClosedChecked(), step.closed);
        EXPECT_EQ(presenter.IsGateClosedEnabled(), step.gateEnabled);
        EXPECT_EQ(Kind(), step.toolKind);
        EXPECT_EQ(m_tool->GetActivePlayer(), step.player);
        // The player's details are visible only while a player is active, so they vanish for
        // roads.
        EXPECT_EQ(presenter.Players().AreDetailsShown(), step.player >= 0);
    }
}

TEST_F(InfrastructurePresenterTest, RoadsRememberThePlayerAndTheOtherKindsBringItBack)
{
    // Player 1 has control type 0 and is therefore absent: its radio stays disabled and choosing
    // it does nothing.
    SetPlayers({{1, 1, 0, "a"}, {0, 1, 0, ""}, {2, 3, 5, "c"}, {1, 4, 6, "d"}});
    CInfrastructurePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    // With "Neutral" checked the player radios stay off.
    presenter.ChoosePlayer(2);
    EXPECT_EQ(m_tool->GetActivePlayer(), -1);

    // Leaving the roads unchecks and disables "Neutral". Player 0 becomes active, not 2, because
    // the choice made under "Neutral" was ignored and not remembered.
    presenter.ChooseKind(TC_Stockades);
    EXPECT_FALSE(presenter.IsNeutralChecked());
    EXPECT_FALSE(presenter.IsNeutralEnabled());
    EXPECT_EQ(m_tool->GetActivePlayer(), 0);
    const bool enabled[4] = {true, false, true, true};
    for (int player = 0; player < 4; ++player)
        EXPECT_EQ(PlayerEnabled(presenter, player), enabled[player]) << player;
    presenter.ChoosePlayer(1); // absent
    EXPECT_EQ(m_tool->GetActivePlayer(), 0);
    presenter.ChoosePlayer(2);
    EXPECT_EQ(m_tool->GetActivePlayer(), 2);
    // The tool takes over the tribe of the chosen player, here 3 from the third row.
    EXPECT_EQ(m_tool->GetCreatureTribe(), 3);
    EXPECT_EQ(presenter.Players().GetName(), "c");
    presenter.ChooseNeutral(); // disabled
    EXPECT_EQ(m_tool->GetActivePlayer(), 2);

    presenter.ChooseKind(TC_Roads);
    EXPECT_TRUE(presenter.IsNeutralChecked());
    EXPECT_TRUE(presenter.IsNeutralEnabled());
    EXPECT_EQ(m_tool->GetActivePlayer(), -1);
    EXPECT_EQ(presenter.GetRememberedPlayer(), 2);
    for (int player = 0; player < 4; ++player)
        EXPECT_FALSE(PlayerEnabled(presenter, player)) << player;
    // The active player is already -1 at this point, so remembering it a second time would lose
    // player 2.
    presenter.ChooseKind(TC_Roads); // again: player 2 stays remembered
    EXPECT_EQ(presenter.GetRememberedPlayer(), 2);

    presenter.ChooseKind(TC_Stockades);
    EXPECT_EQ(m_tool->GetActivePlayer(), 2);
    EXPECT_EQ(presenter.Players().GetCheckedPlayer(), 2);

    // A remembered player that has left the map comes back as player 0.
    presenter.ChooseKind(TC_Roads);
    // The player is removed in the map description alone, without telling the presenter, which has
    // to notice it when the next kind is chosen.
    m_view.description.players[2].controlType = 0;
    presenter.ChooseKind(TC_Gates);
    EXPECT_EQ(m_tool->GetActivePlayer(), 0);
    // So does a checked one when the dialog shows again.
    presenter.ChoosePlayer(3);
    m_view.description.players[3].controlType = 0;
    // Here no kind changes: showing the dialog again is enough to drop the missing player and
    // disable its radio.
    presenter.OnShow();
    EXPECT_EQ(m_tool->GetActivePlayer(), 0);
    EXPECT_FALSE(PlayerEnabled(presenter, 3));
}

TEST_F(InfrastructurePresenterTest, NeutralAndThePlayersShareTheRadiosWhileRoadsAreSet)
{
    SetPlayers({{1, 2, 4, "a"}, {1, 3, 0, "b"}});
    CInfrastructurePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    // "Neutral" is already checked for roads, so choosing it again changes nothing.
    presenter.ChooseNeutral();
    EXPECT_EQ(m_tool->GetActivePlayer(), -1);
    EXPECT_FALSE(presenter.Players().AreDetailsShown());
    presenter.ChooseKind(TC_Signpost);
    EXPECT_TRUE(presenter.Players().AreDetailsShown());
    // Tribe 2 and colour 4 come from the row of player 0, which the signpost kind made active.
    EXPECT_EQ(presenter.Players().GetTribes().GetSelectedData(-1), 2);
    EXPECT_EQ(presenter.Players().GetColours().GetSelectedData(-1), 4);
    EXPECT_EQ(m_tool->GetCreatureTribe(), 2);
    // Players outside 0 .. 3 are never chosen.
    for (int player : {-1, 4})
    {
        // Both numbers lie just outside the four players and must leave player 0 active.
        presenter.ChoosePlayer(player);
        EXPECT_EQ(m_tool->GetActivePlayer(), 0) << player;
    }
}

} // namespace EditorTest
