// The victory conditions dialog's rules without a window: the defeat boxes the map type and the
// players allow, the goods goals, the goal location and its marker, the ranges, and OK.
#include "editor/dialogs/VictoryConditionsPresenter.h"

#include "DescriptionDialogHostFake.h"

#include <gtest/gtest.h>

using namespace NJ7Editor;
using CP = CVictoryConditionsPresenter;

namespace
{

// Exercises the victory conditions presenter on a set of dialog values and a fake host that
// records markers and view moves. A test fills a description, shows it, changes values and then
// calls the handler that belongs to the change, because setting a value alone triggers nothing.
// The handlers update the other values and the marker at once, while Ok checks the ranges and
// writes to the description. For goals to be shown, they have to be handed over with
// TakeDescription before Show.
struct VictoryConditionsPresenterTest : ::testing::Test
{
    CMapMetaDescription description;
    EditorTest::CDescriptionHostFake host;
    // Members are constructed in declaration order, so the host already exists when the presenter
    // receives it.
    CVictoryConditionsPresenter presenter{host};
    CDialogValues values;
};

} // namespace

TEST_F(VictoryConditionsPresenterTest, TheDefeatBoxesFollowTheMapTypeAndThePlayers)
{
    struct SCase
    {
        int mapType;
        int control[3];
        bool destroyed[3];    // enabled 1092..1094
        bool all, humans, ai; // enabled 1095, 1096, 1097
    };
    // Map type 5 offers one box for each player whose control type is not 0. Map type 6 offers the
    // group goals instead, and only with a human among players 1 to 3; "all players" and "AI" need
    // a computer player as well.
    const SCase cases[] = {
        {5, {2, 0, 1}, {true, false, true}, false, false, false},
        {5, {0, 0, 0}, {false, false, false}, false, false, false},
        {6, {1, 1, 1}, {false, false, false}, false, true, false}, // all human: only "human players"
        {6, {1, 2, 0}, {false, false, false}, true, true, true},
        {6, {2, 2, 0}, {false, false, false}, false, false, false}, // no human among 1..3
        {6, {0, 0, 0}, {false, false, false}, false, false, false},
    };
    for (const SCase& c : cases)
    {
        // The pointer difference is the index of the case, which names it in a failure message.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        description.texts.mapType = c.mapType;
        VictoryConditions all;
        // Every goal is switched on beforehand, so a box that ends up unchecked was cleared by the
        // presenter.
        all.defeatAllPlayers = all.defeatAllAI = all.defeatAllHumans = true;
        for (int p = 1; p <= 3; ++p)
        {
            description.players[p].controlType = c.control[p - 1];
            all.playerDestroyed[p - 1] = true;
        }
        CMapMetaDescription checked = description;
        checked.victory = all;
        // Only this copy carries the goals; the description given to Show has the same map type
        // and players but no goals, so the checks come from what was taken here.
        presenter.TakeDescription(checked);
        presenter.Show(description, values);
        for (int p = 0; p < 3; ++p)
        {
            EXPECT_EQ(values.IsEnabled(CP::IDC_Player1Destroyed + p), c.destroyed[p]) << p;
            // A disabled box is also unchecked.
            EXPECT_EQ(values.IsChecked(CP::IDC_Player1Destroyed + p), c.destroyed[p]) << p;
        }
        EXPECT_EQ(values.IsEnabled(CP::IDC_DefeatAllPlayers), c.all);
        EXPECT_EQ(values.IsEnabled(CP::IDC_DefeatAllHumans), c.humans);
        EXPECT_EQ(values.IsEnabled(CP::IDC_DefeatAllAI), c.ai);
        EXPECT_EQ(values.IsChecked(CP::IDC_DefeatAllHumans), c.humans);
    }
}

TEST_F(VictoryConditionsPresenterTest, CheckingOneMultiplayerGoalClearsTheOtherTwo)
{
    // Map type 6 with a human and a computer player enables all three group goals, so each can be
    // clicked.
    description.texts.mapType = 6;
    description.players[1].controlType = 1;
    description.players[2].controlType = 2;
    presenter.Show(description, values);
    values.SetChecked(CP::IDC_DefeatAllPlayers, true);
    // The box is set before the click is reported, since the presenter goes by its new state:
    // checked clears the other two, unchecked changes nothing.
    presenter.MultiplayerFlagClicked(CP::IDC_DefeatAllPlayers, values);
    values.SetChecked(CP::IDC_DefeatAllHumans, true);
    presenter.MultiplayerFlagClicked(CP::IDC_DefeatAllHumans, values);
    values.SetChecked(CP::IDC_DefeatAllAI, true);
    presenter.MultiplayerFlagClicked(CP::IDC_DefeatAllAI, values);
    EXPECT_FALSE(values.IsChecked(CP::IDC_DefeatAllPlayers));
    EXPECT_FALSE(values.IsChecked(CP::IDC_DefeatAllHumans));
    EXPECT_TRUE(values.IsChecked(CP::IDC_DefeatAllAI));
    // Unchecking leaves the others as they are.
    values.SetChecked(CP::IDC_DefeatAllAI, false);
    presenter.MultiplayerFlagClicked(CP::IDC_DefeatAllAI, values);
    EXPECT_FALSE(values.IsChecked(CP::IDC_DefeatAllAI));
    ASSERT_TRUE(presenter.Ok(values, description));
    // With the last box unchecked again, OK must write no group goal at all.
    EXPECT_FALSE(description.victory.defeatAllAI || description.victory.defeatAllHumans ||
                 description.victory.defeatAllPlayers);
}

TEST_F(VictoryConditionsPresenterTest, TheGoalLocationMovesItsMarkerAndTheRangesAreChecked)
{
    description.victory.goalLocationEnabled = true;
    description.victory.goalLocationX = 40;
    description.victory.goalLocationY = 60;
    description.victory.goalLocationRange = 17;
    // Index 2 is the third good, shown in IDC_Good3; the amount boxes have consecutive ids, so its
    // amount is at IDC_Amount1 + 2.
    description.victory.goodType[2] = 55;
    description.victory.goodAmount[2] = 500;
    presenter.TakeDescription(description);
    presenter.Show(description, values);
    ASSERT_EQ(values.GetItems(CP::IDC_Good3).size(), 56u);
    EXPECT_EQ(values.GetItems(CP::IDC_Good3)[55].text, "Good 55");
    EXPECT_EQ(values.GetSelectedData(CP::IDC_Good3), 55);
    EXPECT_EQ(values.GetSelectedData(CP::IDC_Good1), 0);
    EXPECT_EQ(values.GetText(CP::IDC_Amount1 + 2), "500");
    EXPECT_EQ(values.GetText(CP::IDC_LocationRange), "17");
    // This is a reference and not a copy, so the checks further down see each later change of the
    // marker.
    const EditorTest::SFakeMarker& marker = host.markers[DM_GoalLocation];
    EXPECT_TRUE(marker.shown);
    EXPECT_EQ(marker.x, 40);
    EXPECT_EQ(marker.y, 60);
    EXPECT_EQ(marker.range, 17);

    values.SetText(CP::IDC_LocationX, "123");
    presenter.PositionChanged(values);
    values.SetText(CP::IDC_LocationRange, "3");
    presenter.RangeChanged(values);
    EXPECT_EQ(marker.x, 123);
    EXPECT_EQ(marker.range, 3);
    presenter.JumpToPosition(values);
    // The jump uses the typed x of 123 together with the y of 60 that was never changed.
    EXPECT_EQ(host.moves.back(), std::make_pair(123, 60));

    values.SetChecked(CP::IDC_LocationFound, false);
    presenter.LocationFoundClicked(values);
    // Unchecking the goal hides the marker and disables its three fields and the jump button.
    EXPECT_FALSE(marker.shown);
    for (int id : {CP::IDC_LocationX, CP::IDC_LocationY, CP::IDC_LocationRange, CP::IDC_JumpTo})
        EXPECT_FALSE(values.IsEnabled(id)) << id;

    struct SCase
    {
        int id;
        const char* text;
        bool taken;
    };
    // The pairs mark the limits: amounts and coordinates go up to 500, the range up to 100. The
    // location fields are checked even though the location goal is unchecked by now.
    const SCase cases[] = {
        {CP::IDC_Amount1, "500", true},       {CP::IDC_Amount1 + 4, "501", false},   {CP::IDC_Amount1 + 1, "-1", false},
        {CP::IDC_LocationX, "0", true},       {CP::IDC_LocationY, "500", true},      {CP::IDC_LocationY, "501", false},
        {CP::IDC_LocationRange, "100", true}, {CP::IDC_LocationRange, "101", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.text);
        // Each case works on a copy, so exactly one field differs from values that OK would take.
        CDialogValues typed = values;
        typed.SetText(c.id, c.text);
        CMapMetaDescription target;
        EXPECT_EQ(presenter.Ok(typed, target), c.taken);
        // A refused OK leaves the target as constructed; an accepted one changes it, if only by
        // the third good and its amount.
        EXPECT_EQ(target == CMapMetaDescription(), !c.taken);
    }
    // A marker does not move on a refused value, and the dialog says why until it is mended.
    values.SetText(CP::IDC_LocationX, "900");
    presenter.PositionChanged(values);
    EXPECT_EQ(marker.x, 123);
    EXPECT_EQ(values.GetText(IDC_RefusalNote), "Please enter an integer between 0 and 500.");
    EXPECT_TRUE(values.IsShown(IDC_RefusalNote));
    values.SetText(CP::IDC_LocationX, "500");
    presenter.PositionChanged(values);
    // 500 is the highest coordinate allowed, so the marker moves again and the note is emptied and
    // hidden.
    EXPECT_EQ(marker.x, 500);
    EXPECT_EQ(values.GetText(IDC_RefusalNote), "");
    EXPECT_FALSE(values.IsShown(IDC_RefusalNote));
}
