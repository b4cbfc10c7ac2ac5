// The Tributes to Human Players dialog's rules without a window: which boxes each opponent's
// control type offers, the amount check of 1..99 on OK, and what the OK writes.
#include "editor/dialogs/TributesPresenter.h"

#include "PlayerDialogFakes.h"

#include <gtest/gtest.h>

using namespace NJ7Editor;
using namespace PlayerDialogTest;
using T = CTributesPresenter;

namespace
{

// Fills the tributes dialog from a description, changes its boxes and checks what Ok accepts and
// writes. Players 1 and 3 are computer players and player 2 is human, which decides who gets
// usable boxes. Each player has three lines of two columns, neutral and friendly, with a good and
// an amount in each. Setting a fake control tells the presenter nothing, so a changed good is
// reported by hand, while typed amounts are read on Ok.
class TributesPresenterTest : public ::testing::Test
{
protected:
    TributesPresenterTest()
    {
        description.players[1].controlType = 2;
        description.players[2].controlType = 1;
        description.players[3].controlType = 2;
    }
    bool Ok() { return presenter.Ok(controls, description, world, host); }

    CMapMetaDescription description;
    CPlayerDialogControls controls;
    T presenter;
    CFakeWorld world;
    CFakeHost host;
};

} // namespace

TEST_F(TributesPresenterTest, OnlyComputerPlayersOfferGoodsAndAnAmountBesideAGood)
{
    // An entry is good then amount, and the index is the line: 12 units of good 7 in the second
    // line.
    description.players[1].neutralTribute[1] = {7, 12};
    description.players[3].friendlyTribute[2] = {55, 99};
    presenter.Show(description, controls);
    EXPECT_EQ(controls.Get(T::GoodId(1, 0, 0)).items.size(), 56u);
    for (int p = 1; p <= 3; ++p)
        for (int line = 0; line < 3; ++line)
            for (int column = 0; column < 2; ++column)
            {
                const int good = T::GoodId(p, line, column), amount = T::AmountId(p, line, column);
                const bool computer = p != 2;
                // Both conditions must hold for a computer player; for the human it is enough that
                // the box is hidden or disabled.
                EXPECT_EQ(controls.IsShown(good) && controls.IsEnabled(good), computer) << good;
                // Only two boxes hold a good at this point, so every other amount box must be
                // unusable, also those of computer players.
                const bool chosen = computer && controls.GetValue(good) != 0;
                EXPECT_EQ(controls.IsShown(amount) && controls.IsEnabled(amount), chosen) << amount;
            }
    EXPECT_EQ(controls.GetValue(T::GoodId(1, 1, T::TC_Neutral)), 7);
    EXPECT_EQ(controls.GetText(T::AmountId(1, 1, T::TC_Neutral)), "12");
    // The list starts with good 0, so index and good are the same number.
    EXPECT_EQ(controls.GetIndex(T::GoodId(3, 2, T::TC_Friendly)), 55);
    EXPECT_EQ(T::GoodId(1, 0, 0), 1103);
    EXPECT_EQ(T::AmountId(3, 2, 1), 1155);
    // Player 0 has no boxes in this dialog and gets -1 instead of an id.
    EXPECT_EQ(T::GoodId(0, 0, 0), -1);

    controls.Select(T::GoodId(1, 0, T::TC_Friendly), 4);
    presenter.OnGoodChanged(controls);
    EXPECT_TRUE(controls.IsShown(T::AmountId(1, 0, T::TC_Friendly)));
    EXPECT_EQ(controls.GetText(T::AmountId(1, 0, T::TC_Friendly)), "10"); // constructed amount
}

TEST_F(TributesPresenterTest, AmountsOfAChosenGoodMustLieInOneToNinetyNine)
{
    struct SCase
    {
        const char* amount;
        bool accepted;
        int stored;
    };
    // The stored value counts only for accepted cases. Spaces around a number are allowed, as " 42
    // " shows, but other characters or an empty box are not.
    const SCase cases[] = {{"1", true, 1},   {"99", true, 99},   {"0", false, 0},  {"100", false, 0},
                           {"-5", false, 0}, {" 42 ", true, 42}, {"4x", false, 0}, {"", false, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.amount);
        // An accepted case writes to the description, so the entry is reset for the next one.
        description.players[3].neutralTribute[0] = {0, 10};
        presenter.Show(description, controls);
        controls.Select(T::GoodId(3, 0, T::TC_Neutral), 9);
        controls.SetText(T::AmountId(3, 0, T::TC_Neutral), c.amount);
        host.messages.clear();
        const CMapMetaDescription before = description;
        EXPECT_EQ(Ok(), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(description.players[3].neutralTribute[0], (TributeEntry{9, c.stored}));
            EXPECT_TRUE(host.messages.empty());
            continue;
        }
        // The whole description is compared, so a refusal may not leave a partial write anywhere.
        EXPECT_TRUE(description == before);
        ASSERT_EQ(host.messages.size(), 1u);
        // Tells numbers out of range ("0", "100", "-5") from text that is no number ("4x" and the
        // empty box). The empty text needs its own test, because find_first_not_of finds nothing
        // in it either.
        const bool number =
            std::string(c.amount).find_first_not_of("-0123456789") == std::string::npos && *c.amount != '\0';
        if (number)
        {
            EXPECT_EQ(host.messages[0], "Valid amounts for tributes: 1-99 units!");
            // The box returns to 10, the amount the entry held before the OK.
            EXPECT_EQ(controls.GetText(T::AmountId(3, 0, T::TC_Neutral)), "10");
        }
    }
}

TEST_F(TributesPresenterTest, OkWritesBothColumnsOfEntriesZeroToTwoAndLeavesTheRest)
{
    description.players[1].neutralTribute[3] = {5, 5};
    description.players[1].friendlyTribute[4] = {6, 6};
    description.players[2].neutralTribute[0] = {3, 50}; // a human player's: kept
    presenter.Show(description, controls);
    controls.Select(T::GoodId(1, 2, T::TC_Friendly), 18);
    controls.SetText(T::AmountId(1, 2, T::TC_Friendly), "33");
    controls.SetText(T::AmountId(1, 0, T::TC_Neutral), "500"); // beside good 0: no check
    ASSERT_TRUE(Ok()) << (host.messages.empty() ? "" : host.messages[0]);
    const PlayerDescription& p1 = description.players[1];
    EXPECT_EQ(p1.friendlyTribute[2], (TributeEntry{18, 33}));
    // The 500 is written as typed, since the range applies only beside a chosen good.
    EXPECT_EQ(p1.neutralTribute[0], (TributeEntry{0, 500}));
    EXPECT_EQ(p1.neutralTribute[3], (TributeEntry{5, 5}));
    EXPECT_EQ(p1.friendlyTribute[4], (TributeEntry{6, 6}));
    EXPECT_EQ(description.players[2].neutralTribute[0], (TributeEntry{3, 50}));
    EXPECT_EQ(world.setups, 1);
}
