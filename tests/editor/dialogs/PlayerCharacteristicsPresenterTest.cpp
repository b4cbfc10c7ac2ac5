// The Player Characteristics dialog's rules without a window: what each box offers and where a
// value stands in it, which controls each control type offers, the colour swap, the name limit,
// and the OK with its questions before placed objects are removed or changed.
#include "editor/dialogs/PlayerCharacteristicsPresenter.h"

#include "PlayerDialogFakes.h"

#include <gtest/gtest.h>

using namespace NJ7Editor;
using namespace PlayerDialogTest;
using P = CPlayerCharacteristicsPresenter;

namespace
{

// The test plays the window's part. Show fills the controls from the description, a test changes
// the controls and calls the matching handler, and Ok carries the result back into the
// description. The members live for one test, so state left by one step is the start of the next.
class PlayerCharacteristicsPresenterTest : public ::testing::Test
{
protected:
    void Show() { presenter.Show(description, controls); }
    // Select takes an item's value, not its index: tribe 5 stands at index 4 and is chosen with 5.
    // Selecting does not tell the presenter, so the change handler has to be called here, after
    // the new value is in the box.
    void SetType(int player, int type)
    {
        controls.Select(P::kControlTypeBase + player, type);
        presenter.OnControlTypeChanged(controls);
    }
    P::TOkResult Ok() { return presenter.Ok(controls, description, world, host); }

    CMapMetaDescription description;
    CPlayerDialogControls controls;
    P presenter;
    CFakeWorld world;
    CFakeHost host;
};

} // namespace

// Control types of players 1 to 3 and colours stand at index = value, tribes and attitudes at
// index = value - 1: tribe 6 is at index 5, relation 3 at index 2. Values outside the box, such as
// tribe 0 or 7 and colour 10, give -1.
TEST_F(PlayerCharacteristicsPresenterTest, BoxesStandControlTypeAndColourByValueTribeAndAttitudeByValueLessOne)
{
    struct SCase
    {
        int player;
        const char* field;
        int value;
        int index; // -1: the box does not offer it
    };
    const SCase cases[] = {
        {0, "type", 1, 0}, // player 0 offers "human player" alone
        {1, "type", 0, 0},     {1, "type", 2, 2},     {2, "type", 1, 1},      {3, "type", 3, -1},
        {0, "tribe", 1, 0},    {1, "tribe", 1, 0},    {2, "tribe", 6, 5},     {3, "tribe", 7, -1},
        {3, "tribe", 0, -1},   {0, "colour", 0, 0},   {1, "colour", 9, 9},    {2, "colour", 10, -1},
        {1, "relation", 1, 0}, {2, "relation", 3, 2}, {3, "relation", 4, -1}, {0, "relation", 0, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.player) + " " + c.field + " " + std::to_string(c.value));
        // Each case starts from a default description, so a value set for one case cannot leak
        // into the next.
        description = CMapMetaDescription();
        PlayerDescription& player = description.players[c.player];
        const std::string field = c.field;
        int id = 0;
        // The comma operator keeps both assignments under the one condition: the field is set and
        // the id of its box is remembered.
        if (field == "type")
            player.controlType = c.value, id = P::kControlTypeBase + c.player;
        else if (field == "tribe")
            player.tribe = c.value, id = P::kTribeBase + c.player;
        else if (field == "colour")
            player.color = c.value, id = P::kColourBase + c.player;
        else
        {
            // No player has an attitude towards itself, so player 0 is tested towards player 1 and
            // the others towards player 0.
            const int towards = c.player == 0 ? 1 : 0;
            player.diplomacy[towards].relation = c.value;
            id = P::AttitudeId(c.player, towards);
        }
        if (field == "tribe" && c.player != 0)
            player.controlType = 2; // a human player's tribe box shows tribe 1
        Show();
        EXPECT_EQ(controls.GetIndex(id), c.index);
        if (c.index >= 0)
        {
            EXPECT_EQ(controls.Get(id).items[size_t(c.index)].data, c.value);
        }
        // What a box cannot show is kept, not lost, by reading the controls back.
        std::string refusal;
        int refused = 0;
        // Reading back must not refuse a value that has no item. Tribe 7 leaves the box at index
        // -1, yet the working copy still has to hold 7 and not -1 or a default.
        ASSERT_TRUE(presenter.FromControls(controls, refusal, refused));
        const P::SWorking& w = presenter.Working(c.player);
        if (field == "type" && c.player != 0)
        {
            EXPECT_EQ(w.controlType, c.value);
        }
        if (field == "tribe" && c.player != 0)
        {
            EXPECT_EQ(w.tribe, c.value);
        }
        if (field == "colour")
        {
            EXPECT_EQ(w.colour, c.value);
        }
    }
    // The boxes are still filled from the last case, so the size and texts of their lists can be
    // checked once here.
    EXPECT_EQ(controls.Get(P::kControlTypeBase + 1).items.size(), 3u);
    EXPECT_EQ(controls.Get(P::kControlTypeBase + 1).items[2].text, "ai player");
    EXPECT_EQ(controls.Get(P::kTribeBase + 2).items.size(), 6u);
    EXPECT_EQ(controls.Get(P::kColourBase).items[9].text, "black");
    EXPECT_EQ(controls.Get(P::AttitudeId(1, 2)).items.size(), 3u);
}

// Type 0 is an absent player, 1 a human and 2 a computer player. The type decides which of the
// player's own boxes are shown and enabled, and with the other player's type whether the attitude
// boxes between them are.
TEST_F(PlayerCharacteristicsPresenterTest, ControlTypesOfferTheirControls)
{
    struct SCase
    {
        int types[4];
    };
    const SCase cases[] = {{{1, 0, 0, 0}}, {{1, 1, 2, 0}}, {{1, 2, 2, 2}}, {{1, 0, 1, 2}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.types[1]) + std::to_string(c.types[2]) + std::to_string(c.types[3]));
        description = CMapMetaDescription();
        for (int p = 1; p < 4; ++p)
        {
            description.players[p].controlType = c.types[p];
            // Tribe 4 differs from the 1 shown for a human, so the tribe check below can tell a
            // forced value from a stored one. An absent player's hidden box still holds 4.
            description.players[p].tribe = 4;
        }
        Show();
        // Player 0 is always the human player: its type and tribe are locked, while name and
        // colour stay open.
        EXPECT_FALSE(controls.IsEnabled(P::kControlTypeBase));
        EXPECT_FALSE(controls.IsEnabled(P::kTribeBase));
        EXPECT_TRUE(controls.IsEnabled(P::kNameBase) && controls.IsEnabled(P::kColourBase));
        EXPECT_FALSE(controls.IsShown(P::kAiScriptBase));
        for (int p = 1; p < 4; ++p)
        {
            const bool present = c.types[p] != 0, human = c.types[p] == 1;
            EXPECT_TRUE(controls.IsEnabled(P::kControlTypeBase + p));
            EXPECT_EQ(controls.IsShown(P::kTribeBase + p), present) << p;
            EXPECT_EQ(controls.IsEnabled(P::kTribeBase + p), present && !human) << p;
            EXPECT_EQ(controls.GetValue(P::kTribeBase + p), human ? 1 : 4) << p;
            // This line and the next work as a pair: if both the "and" and the "or" of the two
            // flags equal present, then shown and enabled each equal it.
            EXPECT_EQ(controls.IsShown(P::kNameBase + p) && controls.IsEnabled(P::kNameBase + p), present) << p;
            EXPECT_EQ(controls.IsShown(P::kNameBase + p) || controls.IsEnabled(P::kNameBase + p), present) << p;
            EXPECT_EQ(controls.IsShown(P::kColourBase + p), present) << p;
            EXPECT_EQ(controls.IsShown(P::kAiScriptBase + p), present && !human) << p;
        }
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                if (a != b)
                {
                    // Attitudes are directional, so (a, b) and (b, a) are separate boxes, and both
                    // need both players. With types 1, 0, 1, 2 the boxes between 2 and 3 show,
                    // while those from or towards player 1 do not.
                    const bool both = (a == 0 || c.types[a] != 0) && (b == 0 || c.types[b] != 0);
                    EXPECT_EQ(controls.IsShown(P::AttitudeId(a, b)), both) << a << b;
                    EXPECT_EQ(controls.IsEnabled(P::AttitudeId(a, b)), both) << a << b;
                }
    }
    // Turning a computer player human in the dialog gives it tribe 1 at once.
    SetType(3, 1);
    // The last case left player 3 as a computer player with tribe 4, so the 1 comes from the type
    // change and not from an earlier fill.
    EXPECT_EQ(controls.GetValue(P::kTribeBase + 3), 1);
    EXPECT_FALSE(controls.IsEnabled(P::kTribeBase + 3));
    SetType(3, 0);
    // Removing player 3 also hides the box in another player's row that points at it.
    EXPECT_FALSE(controls.IsShown(P::AttitudeId(0, 3)));
}

// The presenter has to remember each player's previous colour, because by the time the handler
// runs the box already shows the new one. The former holder of the chosen colour receives that
// previous colour.
TEST_F(PlayerCharacteristicsPresenterTest, AColourTakenFromAnotherPlayerSwapsWithIt)
{
    Show(); // colours 0, 1, 2, 3
    auto choose = [&](int player, int colour)
    {
        controls.Select(P::kColourBase + player, colour);
        presenter.OnColourChanged(player, controls);
    };
    // Digit p of the string is the colour of player p, so "0321" means player 1 has colour 3 and
    // player 3 has colour 1.
    auto colours = [&]
    {
        std::string out;
        for (int p = 0; p < 4; ++p)
            out += std::to_string(controls.GetValue(P::kColourBase + p));
        return out;
    };
    // From 0123, player 1 takes 3 and player 3 gets player 1's old colour 1.
    choose(1, 3);
    EXPECT_EQ(colours(), "0321");
    choose(1, 7); // free
    EXPECT_EQ(colours(), "0721");
    // Player 2 held colour 2 and receives player 0's old colour 0.
    choose(0, 2);
    EXPECT_EQ(colours(), "2701");
    // Player 0 held colour 2 and gets 1, the colour player 3 received by the swap and never chose
    // itself. Remembering only chosen colours would hand out 3 here.
    choose(3, 2); // player 3 remembers the colour it took in the first swap
    EXPECT_EQ(colours(), "1702");
}

TEST_F(PlayerCharacteristicsPresenterTest, NamesAreRefusedAboveThirtyCharactersWithTheLimitShown)
{
    description.players[2].controlType = 2;
    Show();
    // The lengths 30 and 31 stand on either side of the limit, and an empty name is accepted too.
    for (size_t length : {size_t(0), size_t(29), size_t(30), size_t(31), size_t(60)})
    {
        SCOPED_TRACE(length);
        // The copy is taken anew for each length, because the accepted lengths before it have
        // changed the name.
        CMapMetaDescription before = description;
        controls.SetText(P::kNameBase + 2, std::string(length, 'n'));
        host.messages.clear();
        const P::TOkResult result = Ok();
        if (length <= 30)
        {
            EXPECT_EQ(result, P::OK_Applied);
            EXPECT_EQ(description.players[2].name, std::string(length, 'n'));
        }
        else
        {
            EXPECT_EQ(result, P::OK_Refused);
            // The presenter reports which control caused the refusal, here the name box of player
            // 2.
            EXPECT_EQ(presenter.GetRefusedControl(), P::kNameBase + 2);
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_NE(host.messages[0].find("30"), std::string::npos);
            EXPECT_TRUE(description == before); // nothing applied, nothing cut
        }
    }
}

// One human gives map type 5 and two or more give 6, however many computer players there are:
// types 1, 2, 1, 1 have three humans and give 6.
TEST_F(PlayerCharacteristicsPresenterTest, OkWritesThePlayersAndTheMapTypeFromTheHumanCount)
{
    // This value is not touched through the controls, so it shows that OK keeps the rest of the
    // player's data when it writes.
    description.players[1].aiConduct.maxSoldiers = 77;
    Show();
    struct SCase
    {
        int types[4];
        int mapType;
    };
    const SCase cases[] = {{{1, 0, 0, 0}, 5}, {{1, 2, 2, 2}, 5}, {{1, 1, 0, 0}, 6}, {{1, 2, 1, 1}, 6}};
    for (const SCase& c : cases)
    {
        // The dialog is not shown again between the cases: after an applied OK the same controls
        // can be changed and applied once more.
        for (int p = 1; p < 4; ++p)
            SetType(p, c.types[p]);
        ASSERT_EQ(Ok(), P::OK_Applied);
        EXPECT_EQ(description.texts.mapType, c.mapType);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(description.players[p].controlType, c.types[p]);
    }
    EXPECT_TRUE(host.questions.empty()); // nothing was placed: nothing asked
    // The last case left player 1 as a computer player, so the tribe and the AI script set below
    // are open to it.
    controls.SetText(P::kNameBase + 1, "North");
    controls.Select(P::kTribeBase + 1, 5);
    controls.Select(P::AttitudeId(1, 0), 3);
    controls.Select(P::AttitudeId(0, 1), 1);
    controls.SetChecked(P::kAiScriptBase + 1, true);
    ASSERT_EQ(Ok(), P::OK_Applied);
    const PlayerDescription& p1 = description.players[1];
    EXPECT_EQ(p1.name, "North");
    EXPECT_EQ(p1.tribe, 5);
    // The two directions of a relation are stored apart: player 1 towards 0 is 3, player 0 towards
    // 1 is 1.
    EXPECT_EQ(p1.diplomacy[0].relation, 3);
    EXPECT_EQ(description.players[0].diplomacy[1].relation, 1);
    EXPECT_TRUE(p1.aiConduct.aiScript);
    EXPECT_EQ(p1.aiConduct.maxSoldiers, 77);
    // Each applied OK sets the players up once: four cases and this last one make five.
    EXPECT_EQ(world.setups, 5);
    EXPECT_TRUE(world.log.empty());
}

TEST_F(PlayerCharacteristicsPresenterTest, RemovingAPlacedPlayerAsksOnceAndRemovesInOneBracket)
{
    for (int p = 1; p < 4; ++p)
        description.players[p].controlType = 2;
    // The edited flag marks a player with placed objects, and it is what makes OK ask. Player 3
    // has it too but is not changed, so the question must not name it.
    description.players[2].edited = true;
    description.players[3].edited = true;
    // The refusal runs first. It has to leave the description as it was, or the second pass would
    // not start from a placed player 2.
    for (const bool answer : {false, true})
    {
        SCOPED_TRACE(answer);
        // Showing again loads the working values from the description, so the declined removal is
        // not carried over.
        Show();
        SetType(2, 0);
        host.answers = {answer};
        host.questions.clear();
        const CMapMetaDescription before = description;
        const P::TOkResult result = Ok();
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0], "ok/cancel: If you change a player after editing,\nall objects belonging to this "
                                     "player will be removed as well:\n\nPlayer2");
        if (!answer)
        {
            EXPECT_EQ(result, P::OK_Declined);
            EXPECT_TRUE(description == before);
            EXPECT_TRUE(world.log.empty());
            continue;
        }
        EXPECT_EQ(result, P::OK_Applied);
        // The removal is enclosed by one begin and one end.
        EXPECT_EQ(world.log, (std::vector<std::string>{"begin", "remove 2", "end"}));
        // With its objects gone the player no longer counts as edited, while player 3 keeps its
        // flag.
        EXPECT_FALSE(description.players[2].edited);
        EXPECT_TRUE(description.players[3].edited);
        EXPECT_EQ(description.players[2].controlType, 0);
    }
}

TEST_F(PlayerCharacteristicsPresenterTest, ATribeChangeOfAPlacedPlayerAsksAndANoLeavesEverything)
{
    description.players[1].controlType = 1;
    description.players[1].edited = true;
    description.players[2].controlType = 2;
    description.players[2].edited = true;
    Show();
    // The type has to change before the tribe: a human's tribe box is disabled and fixed at tribe
    // 1.
    SetType(1, 2);
    controls.Select(P::kTribeBase + 1, 3);
    SetType(2, 0);
    // Both questions come first: a "no" to the second leaves the world and the description.
    host.answers = {true, false};
    const CMapMetaDescription before = description;
    EXPECT_EQ(Ok(), P::OK_Declined);
    // The removal question comes first and the tribe question second, although the tribe change
    // belongs to the lower player number.
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1], "yes/no: If you change the tribe of a player after editing,\nsome objects belonging "
                                 "to this player may be removed:\n\nPlayer1");
    EXPECT_TRUE(world.log.empty());
    EXPECT_TRUE(description == before);

    // There is no new Show here: a declined OK keeps the choices in the controls, so pressing it
    // again asks both questions again.
    host.answers = {true, true};
    EXPECT_EQ(Ok(), P::OK_Applied);
    // Removals run before tribe changes, each in a bracket of its own.
    EXPECT_EQ(world.log, (std::vector<std::string>{"begin", "remove 2", "end", "begin", "tribe 1 3", "end"}));
    EXPECT_EQ(description.players[1].tribe, 3);
    EXPECT_EQ(description.players[1].controlType, 2);
}

// Trade offers and barracks orders refer to houses by number, so they have to be brought in line
// after OK removes or rebuilds houses. A rebuilt house's offer takes the new number, and an entry
// whose house is gone returns to its empty state.
TEST_F(PlayerCharacteristicsPresenterTest, OffersAndOrdersOfHousesTheOkTookAwayAreClearedOrFollowTheirHouse)
{
    for (int p = 1; p < 4; ++p)
    {
        description.players[p].controlType = 2;
        description.players[p].edited = true;
    }
    world.Add(5, 1, 1, 20, 20);                     // warehouse of player 1
    world.Add(6, 2, 1, 40, 20);                     // warehouse of player 2
    world.Add(7, 2, 3, 60, 20, kBarracksLogicType); // barracks of player 2
    world.Add(8, 3, 1, 80, 20);                     // warehouse of player 3
    // The first value of an offer or order is the house's number, matching the first argument of
    // Add above.
    description.players[1].tradeOffers[0] = {5, 3, 4, 2, 2};
    description.players[2].tradeOffers[1] = {6, 3, 4, 5, 6};
    description.players[2].aiConduct.barracks[0] = {7, {31, 32, 0}, 12};
    description.players[3].tradeOffers[2] = {8, 7, 8, 1, 1};
    description.players[3].tradeOffers[0] = {2, 7, 8, 1, 1}; // a house that was already gone
    Show();
    SetType(2, 0);                         // player 2 and its houses go
    controls.Select(P::kTribeBase + 1, 2); // player 1's houses are built anew
    // One answer is for the removal of player 2, the other for the tribe change of player 1.
    host.answers = {true, true};
    ASSERT_EQ(Ok(), P::OK_Applied);
    EXPECT_TRUE(presenter.DidClearHouses());
    // An empty offer is not all zeros: its house is -1 and its last two values are 3.
    const TradeOffer empty{-1, 0, 0, 3, 3};
    // House 5 comes back as 105 after the tribe change. Only the number in the offer follows it,
    // and 3, 4, 2, 2 stay.
    EXPECT_EQ(description.players[1].tradeOffers[0], (TradeOffer{105, 3, 4, 2, 2}));
    EXPECT_EQ(description.players[2].tradeOffers[1], empty);
    EXPECT_EQ(description.players[2].aiConduct.barracks[0], BarracksOrder());
    // Player 3 is neither removed nor changed, so house 8 still stands and its offer is left
    // alone.
    EXPECT_EQ(description.players[3].tradeOffers[2], (TradeOffer{8, 7, 8, 1, 1}));
    // House 2 was never added to the world, so this offer is cleared as well, though this OK did
    // not take the house away.
    EXPECT_EQ(description.players[3].tradeOffers[0], empty);
}

// The flag is set before Show, which applies it to the Cancel button. An applied OK drops it, and
// the next Show enables Cancel again.
TEST_F(PlayerCharacteristicsPresenterTest, ANewMapDisablesCancelUntilOkSucceeds)
{
    presenter.SetOkRequired(true);
    Show();
    EXPECT_FALSE(controls.IsEnabled(P::kCancel));
    ASSERT_EQ(Ok(), P::OK_Applied);
    EXPECT_FALSE(presenter.IsOkRequired());
    Show();
    EXPECT_TRUE(controls.IsEnabled(P::kCancel));
}
