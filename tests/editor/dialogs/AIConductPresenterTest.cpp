// The AI conduct dialog's rules without a window: which computer players can be chosen, what
// the soldier boxes offer, the barracks orders and attack points with their limits and ranges,
// the AI conduct marker on the point being edited, and what OK copies.
#include "editor/dialogs/AIConductPresenter.h"

#include "DescriptionDialogHostFake.h"

#include <gtest/gtest.h>

using namespace NJ7Editor;
using CP = CAIConductPresenter;

namespace
{

// Runs the AI conduct dialog's presenter on a set of control values instead of real controls. A
// test sets a value and then calls the handler a real dialog would call, because setting alone
// tells the presenter nothing. Show loads the description into working copies for players 1 to 3,
// the handlers edit these copies, and only Ok writes them back to a description. Messages, view
// moves and the map marker end up in the fake host, where the tests read them. Show has to come
// before the other handlers, and each test calls it itself so that it can change the description
// first.
class AIConductPresenterTest : public ::testing::Test
{
protected:
    AIConductPresenterTest()
    {
        for (int p = 1; p <= 3; ++p)
        {
            m_description.players[p].controlType = 2;
            m_description.players[p].aiConduct.aiScript = true;
            m_description.players[p].tribe = p;
            m_description.players[p].name = "Opponent " + std::to_string(p);
        }
        // Each entry holds the house number, name, x, y and owning player. Player 1 gets four
        // houses, one more than there are order slots, player 2 gets one and player 3 none, so the
        // full, normal and empty cases are all at hand.
        m_host.barracks = {{12, "Barracks", 30, 40, 1},
                           {15, "Barracks", 130, 7, 1},
                           {20, "Barracks", 5, 5, 1},
                           {21, "Barracks", 6, 6, 1},
                           {30, "Barracks", 60, 61, 2}};
        m_presenter.InitControls(m_values);
    }
    void Show() { m_presenter.Show(m_description, m_values); }
    // A value typed into an edit, taken as its change handler takes it.
    void Type(int id, const std::string& text)
    {
        m_values.SetText(id, text);
        // The barracks fields and the attack fields have separate handlers, so the control number
        // decides which one is told.
        if (id == CP::IDC_MaxSoldiers || id == CP::IDC_Interval)
            m_presenter.BarracksFieldChanged(m_values);
        else
            m_presenter.AttackFieldChanged(m_values);
    }
    void ChooseTypes(int a, int b, int c)
    {
        m_values.SelectData(CP::IDC_SoldierType1, a);
        m_values.SelectData(CP::IDC_SoldierType2, b);
        m_values.SelectData(CP::IDC_SoldierType3, c);
        // Called once after all three boxes are set, so the presenter sees the finished choice and
        // no half-changed one.
        m_presenter.BarracksFieldChanged(m_values);
    }
    void SelectBarracks(int house)
    {
        // A failed assertion leaves only this helper, and the test that called it goes on.
        ASSERT_TRUE(m_values.SelectData(CP::IDC_BarracksList, house));
        m_presenter.BarracksSelected(m_values);
    }
    // Returns the data numbers of the list lines in order. A placeholder line shows up as -1.
    std::vector<int> ListData(int id) const
    {
        std::vector<int> data;
        for (const SDialogItem& item : m_values.GetItems(id))
            data.push_back(item.data);
        return data;
    }

    CMapMetaDescription m_description;
    EditorTest::CDescriptionHostFake m_host;
    // Declared after m_host, because it is built with a reference to it.
    CAIConductPresenter m_presenter{m_host};
    CDialogValues m_values;
};

} // namespace

TEST_F(AIConductPresenterTest, OnlyComputerPlayersWithAScriptCanBeChosen)
{
    struct SCase
    {
        int control[3];
        bool script[3];
        int checkedBefore; // 0: none
        int active;
    };
    // A player needs both control type 2 and the script flag. If the checked one no longer
    // qualifies, the first that does takes over: with control {2, 0, 2} and player 2 checked,
    // player 1 becomes active. In the last row player 1 lacks the flag and the other two the
    // control type, so nobody is left and the result is -1.
    const SCase cases[] = {
        {{2, 2, 2}, {true, true, true}, 0, 1},   {{1, 2, 2}, {true, true, true}, 0, 2}, // a human is not scripted
        {{2, 2, 2}, {false, false, true}, 0, 3},                                        // the flag decides
        {{2, 2, 2}, {true, true, true}, 3, 3},                                          // the checked button stays
        {{2, 0, 2}, {true, true, true}, 2, 1}, // a checked button that went off
        {{2, 1, 0}, {false, true, true}, 0, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        CDialogValues values;
        for (int p = 1; p <= 3; ++p)
        {
            m_description.players[p].controlType = c.control[p - 1];
            m_description.players[p].aiConduct.aiScript = c.script[p - 1];
            // The checked button is the input here: Show reads it to decide whether the earlier
            // choice can stay.
            values.SetChecked(CP::IDC_Player1 + p - 1, p == c.checkedBefore);
        }
        m_presenter.Show(m_description, values);
        EXPECT_EQ(m_presenter.GetActivePlayer(), c.active);
        for (int p = 1; p <= 3; ++p)
        {
            EXPECT_EQ(values.IsEnabled(CP::IDC_Player1 + p - 1), c.control[p - 1] == 2 && c.script[p - 1]) << p;
            EXPECT_EQ(values.IsChecked(CP::IDC_Player1 + p - 1), p == c.active) << p;
        }
        EXPECT_FALSE(values.IsEnabled(CP::IDC_AnyOpponent));
        const bool any = c.active > 0;
        for (int id : {CP::IDC_MaxSoldiers, CP::IDC_AttackList, CP::IDC_AddPoint, CP::IDC_AttackX, CP::IDC_AttackFor})
            EXPECT_EQ(values.IsEnabled(id), any) << id;
        EXPECT_EQ(values.IsShown(CP::IDC_Tribe), any);
        EXPECT_EQ(values.IsShown(CP::IDC_Name), any);
    }
    // A disabled button does nothing (the last case: player 2 is human).
    m_presenter.Show(m_description, m_values);
    // The loop changed the fixture's own description, so the last row still applies and no player
    // is active.
    m_presenter.ChoosePlayer(2, m_values);
    EXPECT_EQ(m_presenter.GetActivePlayer(), -1);
}

TEST_F(AIConductPresenterTest, ThePlayerShowsItsTribeNameSoldierTypesAndBarracks)
{
    Show();
    m_presenter.ChoosePlayer(2, m_values);
    EXPECT_EQ(m_values.GetText(CP::IDC_Tribe), "Tribe 2");
    EXPECT_EQ(m_values.GetText(CP::IDC_Name), "Opponent 2");
    // The first entry, 0, means no soldier. The numbers between 31 and 41 have gaps, so the data
    // has to be used and not the position in the list.
    EXPECT_EQ(ListData(CP::IDC_SoldierType2), (std::vector<int>{0, 31, 32, 34, 35, 36, 37, 38, 39, 41}));
    EXPECT_EQ(m_values.GetItems(CP::IDC_SoldierType1)[0].text, "Job 0");
    ASSERT_EQ(m_values.GetItems(CP::IDC_BarracksList).size(), 1u);
    EXPECT_EQ(m_values.GetItems(CP::IDC_BarracksList)[0].text, "30: Barracks - Pos( 60/ 61)");
    // Choosing the player also selects its first barracks, and the view goes to that house.
    EXPECT_EQ(m_host.moves.back(), std::make_pair(60, 61));

    m_presenter.ChoosePlayer(3, m_values);
    // An empty list still has one line, with -1 as its data, so a selection exists that stands for
    // no house.
    EXPECT_EQ(m_values.GetItems(CP::IDC_BarracksList), (std::vector<SDialogItem>{{"(no barracks set)", -1}}));
    for (int id : {CP::IDC_BarracksList, CP::IDC_SoldierType1, CP::IDC_SoldierType3, CP::IDC_Interval})
        EXPECT_FALSE(m_values.IsEnabled(id)) << id;
    EXPECT_EQ(m_values.GetItems(CP::IDC_AttackList), (std::vector<SDialogItem>{{"(no attack points defined)", -1}}));
    EXPECT_FALSE(m_values.IsShown(CP::IDC_AttackX));
    EXPECT_FALSE(m_values.IsShown(CP::IDC_DeletePoint));
    EXPECT_TRUE(m_values.IsShown(CP::IDC_AddPoint));
    EXPECT_FALSE(m_host.markers[DM_AIConductPoint].shown);

    // Changing the maximum soldiers while the placeholder is selected is not kept.
    Type(CP::IDC_MaxSoldiers, "120");
    m_presenter.ChoosePlayer(1, m_values);
    // Going to another player and back reloads the fields from the working copy, which shows that
    // 120 never reached it.
    m_presenter.ChoosePlayer(3, m_values);
    EXPECT_EQ(m_values.GetText(CP::IDC_MaxSoldiers), "50");
    EXPECT_EQ(m_presenter.GetConduct(3).maxSoldiers, 50);
}

TEST_F(AIConductPresenterTest, BarracksOrdersAreStoredDeletedAndLimitedToThree)
{
    Show();
    EXPECT_EQ(ListData(CP::IDC_BarracksList), (std::vector<int>{12, 15, 20, 21}));
    EXPECT_EQ(m_values.GetSelectedData(CP::IDC_BarracksList), 12);
    // Typed before any soldier type is chosen. The interval is not lost: it is part of the order
    // once the types below create one.
    Type(CP::IDC_Interval, "7");
    ChooseTypes(31, 0, 35);
    Type(CP::IDC_MaxSoldiers, "120");
    // The order keeps the places of the boxes, so the 0 in the middle stays between 31 and 35.
    EXPECT_EQ(m_presenter.GetConduct(1).barracks[0], (BarracksOrder{12, {31, 0, 35}, 7}));
    EXPECT_EQ(m_presenter.GetConduct(1).maxSoldiers, 120);

    SelectBarracks(15);
    EXPECT_EQ(m_values.GetSelectedData(CP::IDC_SoldierType1), 0); // cleared for a house without order
    ChooseTypes(32, 32, 32);
    SelectBarracks(20);
    ChooseTypes(0, 36, 0);
    EXPECT_TRUE(m_host.messages.empty());
    // The fourth order has no slot.
    SelectBarracks(21);
    ChooseTypes(37, 0, 0);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], "Too many data for this player!");
    // The refused choice is also taken out of the boxes, so the dialog does not show an order that
    // was not stored.
    EXPECT_EQ(m_values.GetSelectedData(CP::IDC_SoldierType1), 0);

    // Back on the first barracks its order shows; type 0 in all three boxes deletes it.
    SelectBarracks(12);
    EXPECT_EQ(m_values.GetSelectedData(CP::IDC_SoldierType3), 35);
    EXPECT_EQ(m_values.GetText(CP::IDC_Interval), "7");
    ChooseTypes(0, 0, 0);
    // A deleted order is a slot with house -1, no types and an interval of 1.
    EXPECT_EQ(m_presenter.GetConduct(1).barracks[0], (BarracksOrder{-1, {0, 0, 0}, 1}));
    SelectBarracks(21);
    ChooseTypes(37, 0, 0);
    // The slot that house 12 gave up is used again, so the limit counts the orders in use and not
    // those ever made.
    EXPECT_EQ(m_presenter.GetConduct(1).barracks[0].barracksHouse, 21);
    EXPECT_EQ(m_host.messages.size(), 1u);
}

TEST_F(AIConductPresenterTest, EveryTypedValueIsCheckedAgainstItsRange)
{
    Show();
    // The attack fields belong to a selected point, so one has to exist before their ranges can be
    // tested.
    m_presenter.AddAttackPoint(m_values);
    struct SCase
    {
        int id;
        const char* text;
        bool taken;
    };
    // Most limits are tried on the last value inside and the first one outside, such as 200 and
    // 201 soldiers. The interval and the three attack times start at 1, while soldiers and
    // coordinates may be 0. Text has to be a number as a whole, so "12x" and an empty field fail,
    // but blanks around the 9 do no harm.
    const SCase cases[] = {
        {CP::IDC_MaxSoldiers, "0", true},   {CP::IDC_MaxSoldiers, "200", true},  {CP::IDC_MaxSoldiers, "201", false},
        {CP::IDC_MaxSoldiers, "-1", false}, {CP::IDC_Interval, "0", false},      {CP::IDC_Interval, "1", true},
        {CP::IDC_Interval, "240", true},    {CP::IDC_Interval, "241", false},    {CP::IDC_AttackX, "500", true},
        {CP::IDC_AttackX, "501", false},    {CP::IDC_AttackY, "0", true},        {CP::IDC_AttackY, "-1", false},
        {CP::IDC_AttackRange, "100", true}, {CP::IDC_AttackRange, "101", false}, {CP::IDC_AttackEvery, "0", false},
        {CP::IDC_AttackEvery, "1", true},   {CP::IDC_AttackAfter, "240", true},  {CP::IDC_AttackAfter, "241", false},
        {CP::IDC_AttackFor, "12x", false},  {CP::IDC_AttackFor, "", false},      {CP::IDC_AttackFor, " 9 ", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " '" << c.text << "'");
        // A copy for each row, so a refused value doesn't stay behind and spoil the next one.
        CDialogValues values = m_values;
        values.SetText(c.id, c.text);
        m_host.messages.clear();
        // The second argument asks for a message box on refusal. The call further down passes
        // false and has only the note to show for it.
        EXPECT_EQ(m_presenter.TakeData(values, true), c.taken);
        EXPECT_EQ(m_host.messages.size(), c.taken ? 0u : 1u);
        // The dialog's note says why, or is hidden, also when the change is not reported.
        values.SetText(IDC_RefusalNote, "stale");
        m_presenter.TakeData(values, false);
        EXPECT_EQ(values.IsShown(IDC_RefusalNote), !c.taken);
        EXPECT_EQ(values.GetText(IDC_RefusalNote), c.taken ? "" : m_host.messages.at(0));
    }
    // Typing while the point is selected: the refusal shows, and goes once the value is mended.
    m_values.SetText(CP::IDC_AttackAfter, "0");
    m_presenter.AttackFieldChanged(m_values);
    EXPECT_EQ(m_values.GetText(IDC_RefusalNote), "Please enter an integer between 1 and 240.");
    EXPECT_TRUE(m_values.IsShown(IDC_RefusalNote));
    m_values.SetText(CP::IDC_AttackAfter, "1");
    m_presenter.AttackFieldChanged(m_values);
    EXPECT_EQ(m_values.GetText(IDC_RefusalNote), "");
    EXPECT_FALSE(m_values.IsShown(IDC_RefusalNote));
    m_values.SetText(CP::IDC_AttackEvery, "0");
    m_host.messages.clear();
    CMapMetaDescription before = m_description;
    // One bad field stops everything: Ok returns false, reports once and leaves the description
    // untouched.
    EXPECT_FALSE(m_presenter.Ok(m_values, m_description));
    EXPECT_EQ(m_host.messages, (std::vector<std::string>{"Please enter an integer between 1 and 240."}));
    EXPECT_TRUE(m_description == before);
}

TEST_F(AIConductPresenterTest, AttackPointsAreAddedUpToTenEditedAndDeleted)
{
    Show();
    for (int k = 0; k < 10; ++k)
        m_presenter.AddAttackPoint(m_values);
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(ListData(CP::IDC_AttackList), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    m_presenter.AddAttackPoint(m_values);
    EXPECT_EQ(m_host.messages, (std::vector<std::string>{"Too many data for this player!"}));

    // The line of a point, the marker on it, the view on it.
    m_values.SetSelection(CP::IDC_AttackList, 4);
    m_presenter.AttackPointSelected(m_values);
    Type(CP::IDC_AttackX, "88");
    Type(CP::IDC_AttackY, "9");
    Type(CP::IDC_AttackRange, "12");
    Type(CP::IDC_AttackEvery, "15");
    Type(CP::IDC_AttackAfter, "30");
    Type(CP::IDC_AttackFor, "5");
    // The fields stand in the order x, y, range, every, after, for.
    EXPECT_EQ(m_presenter.GetConduct(1).attackPoints[4], (AttackPoint{88, 9, 12, 15, 30, 5}));
    EXPECT_EQ(m_values.GetItems(CP::IDC_AttackList)[4].text,
              "Attack: Pos( 88/  9) every 15 / after 30 / for 5 minutes.");
    EXPECT_EQ(m_values.GetSelectedData(CP::IDC_AttackList), 4);
    // Held by reference, so the last check of this test sees the marker as it is by then.
    const EditorTest::SFakeMarker& marker = m_host.markers[DM_AIConductPoint];
    EXPECT_TRUE(marker.shown);
    EXPECT_EQ(marker.x, 88);
    EXPECT_EQ(marker.y, 9);
    EXPECT_EQ(marker.range, 12);
    m_presenter.JumpToPosition(m_values);
    EXPECT_EQ(m_host.moves.back(), std::make_pair(88, 9));

    // Deleting selects the line at the same place, else the one before.
    m_presenter.DeleteAttackPoint(m_values);
    EXPECT_EQ(ListData(CP::IDC_AttackList), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(m_values.GetSelectedData(CP::IDC_AttackList), 5);
    // A free slot is known by its coordinates of -1. The times go back to 1, but the range of 12
    // remains.
    EXPECT_EQ(m_presenter.GetConduct(1).attackPoints[4], (AttackPoint{-1, -1, 12, 1, 1, 1}));
    m_values.SetSelection(CP::IDC_AttackList, 8);
    m_presenter.DeleteAttackPoint(m_values);
    EXPECT_EQ(m_values.GetSelectedData(CP::IDC_AttackList), 8);

    // An edited point goes into the first free place, and the selection follows it.
    m_values.SelectData(CP::IDC_AttackList, 7);
    m_presenter.AttackPointSelected(m_values);
    Type(CP::IDC_AttackX, "140");
    // Slot 4 is the first free one since the deletion above, so the edited point moves there from
    // slot 7, and slot 7 becomes free.
    EXPECT_EQ(m_presenter.GetConduct(1).attackPoints[4].attackX, 140);
    EXPECT_EQ(m_presenter.GetConduct(1).attackPoints[7].attackX, -1);
    EXPECT_EQ(m_values.GetSelectedData(CP::IDC_AttackList), 4);

    // The last point deleted: the placeholder, no marker.
    for (int k = 0; k < 8; ++k)
        m_presenter.DeleteAttackPoint(m_values);
    // Ten points were added and two deleted, and the move from 7 to 4 did not change the number,
    // so eight deletions empty the list.
    EXPECT_EQ(ListData(CP::IDC_AttackList), (std::vector<int>{-1}));
    EXPECT_FALSE(m_values.IsShown(CP::IDC_AttackX));
    EXPECT_FALSE(marker.shown);
}

TEST_F(AIConductPresenterTest, OkCopiesTheWorkingCopiesOfTheThreePlayers)
{
    m_description.players[2].aiConduct.barracks[1] = BarracksOrder{-1, {33, 34, 35}, 9};
    // Slots 0 and 1 before it are free, which is what lets the point move forward at the end of
    // this test.
    m_description.players[3].aiConduct.attackPoints[2] = AttackPoint{70, 80, 25, 3, 4, 5};
    Show();
    Type(CP::IDC_Interval, "11");
    ChooseTypes(31, 32, 0);
    m_presenter.AddAttackPoint(m_values);
    Type(CP::IDC_AttackX, "250");
    // The edits made for player 1 have to survive this change of player, as Ok is only called
    // afterwards.
    m_presenter.ChoosePlayer(3, m_values);
    EXPECT_EQ(m_values.GetText(CP::IDC_AttackRange), "25"); // the range of the file, not the dialog's 40
    ASSERT_TRUE(m_presenter.Ok(m_values, m_description));
    EXPECT_EQ(m_description.players[1].aiConduct.barracks[0], (BarracksOrder{12, {31, 32, 0}, 11}));
    // Only x was typed. The rest is what a new point starts with: y 0, range 40 and 1 for each of
    // the times.
    EXPECT_EQ(m_description.players[1].aiConduct.attackPoints[0], (AttackPoint{250, 0, 40, 1, 1, 1}));
    // An order without a house keeps the interval and types it had.
    EXPECT_EQ(m_description.players[2].aiConduct.barracks[1], (BarracksOrder{-1, {33, 34, 35}, 9}));
    // The point being edited was taken again and went into the first free place.
    EXPECT_EQ(m_description.players[3].aiConduct.attackPoints[0], (AttackPoint{70, 80, 25, 3, 4, 5}));
    EXPECT_EQ(m_description.players[3].aiConduct.attackPoints[2].attackX, -1);
}
