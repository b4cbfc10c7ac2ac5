// The Define Trade Offers dialog's rules without a window: the warehouse list of the active
// player or of every computer player, the rows of the chosen warehouse, at most three offers per
// player in all its warehouses together, and the OK into the description.
#include "editor/dialogs/TradeOffersPresenter.h"

#include "PlayerDialogFakes.h"

#include <gtest/gtest.h>

using namespace NJ7Editor;
using namespace PlayerDialogTest;
using T = CTradeOffersPresenter;

namespace
{

// Drives the trade offers presenter through fake controls, a fake world and a fake host, and
// checks the listed warehouses, the offer rows and the stored slots. A test prepares offers in the
// description, calls Show, picks a warehouse and edits rows; each edit is reported to the
// presenter, which updates its slots. The description gets the result only with Ok. An offer is
// written as house, demanded good, supplied good, demanded amount, supplied amount, and an empty
// slot has house -1 and both goods 0.
const TradeOffer kEmpty{-1, 0, 0, 3, 3};

class TradeOffersPresenterTest : public ::testing::Test
{
protected:
    TradeOffersPresenterTest()
    {
        description.players[1].controlType = 2;
        description.players[1].name = "North";
        description.players[1].tribe = 2;
        description.players[2].controlType = 1; // human: no button, not among "any"
        description.players[3].controlType = 2;
        // The arguments are house id, owner, kind of house and position; kind 1 is the one that
        // appears in the warehouse list.
        world.Add(4, 1, 1, 10, 12);
        world.Add(5, 1, 2, 20, 12); // a dwelling
        world.Add(6, 2, 1, 30, 12);
        world.Add(9, 3, 1, 40, 14);
        world.Add(11, 1, 1, 50, 16);
        world.Add(12, 0, 1, 60, 16); // the human player 0's
    }
    void Show()
    {
        // Offers must be in the description before this point, because the presenter takes them
        // over here and the rows are filled from them.
        presenter.TakeDescription(description);
        presenter.Show(description, world.houses, controls);
    }
    std::vector<int> Listed() const
    {
        std::vector<int> out;
        // The entry's data is the house id; its text is only for display.
        for (const SPlayerDialogItem& item : controls.Get(T::kWarehouseList).items)
            out.push_back(item.data);
        return out;
    }
    void ChooseWarehouse(int index)
    {
        // The number is matched against the entry's data, so callers pass a house id: 11 picks the
        // third entry of {4, 9, 11}. Selecting does not notify the presenter, hence the call that
        // follows.
        controls.Select(T::kWarehouseList, index);
        presenter.OnWarehouseSelected(controls, world);
    }
    // The order here is amount before good, unlike in TradeOffer: SetRow(2, 5, 20, 6, 21) at
    // warehouse 4 becomes {4, 20, 21, 5, 6}. All four boxes are set before the single
    // notification, so the presenter never sees a half-filled row.
    void SetRow(int row, int demandAmount, int demandGood, int supplyAmount, int supplyGood)
    {
        controls.Select(T::kDemandAmountBase + row, demandAmount);
        controls.Select(T::kDemandGoodBase + row, demandGood);
        controls.Select(T::kSupplyAmountBase + row, supplyAmount);
        controls.Select(T::kSupplyGoodBase + row, supplyGood);
        presenter.OnRowChanged(T::kSupplyGoodBase + row, controls, host);
    }

    CMapMetaDescription description;
    CPlayerDialogControls controls;
    T presenter;
    CFakeWorld world;
    CFakeHost host;
};

} // namespace

TEST_F(TradeOffersPresenterTest, TheListShowsTheWarehousesOfTheActivePlayerOrOfEveryComputerPlayer)
{
    Show();
    EXPECT_EQ(presenter.GetActivePlayer(), T::kAnyOpponents);
    EXPECT_TRUE(controls.IsEnabled(T::kPlayerButtonBase));
    // Button offsets start at player 1, so offset 1 is player 2, the human.
    EXPECT_FALSE(controls.IsEnabled(T::kPlayerButtonBase + 1));
    EXPECT_TRUE(controls.IsEnabled(T::kPlayerButtonBase + 2));
    EXPECT_TRUE(controls.IsEnabled(T::kAnyButton));
    // House 5 is a dwelling, 6 belongs to the human player 2 and 12 to player 0, so three of the
    // six remain.
    EXPECT_EQ(Listed(), (std::vector<int>{4, 9, 11}));
    EXPECT_EQ(controls.GetIndex(T::kWarehouseList), 0);
    EXPECT_EQ(controls.Get(T::kWarehouseList).items[0].text, "4: Store - pos(10/12)");
    EXPECT_FALSE(controls.IsShown(T::kTribeBox));
    EXPECT_FALSE(controls.IsShown(T::kNameBox));

    presenter.SelectPlayer(1, controls);
    EXPECT_EQ(Listed(), (std::vector<int>{4, 11}));
    EXPECT_TRUE(controls.IsShown(T::kNameBox));
    EXPECT_EQ(controls.GetText(T::kNameBox), "North");
    EXPECT_FALSE(controls.GetText(T::kTribeBox).empty());
    presenter.SelectPlayer(2, controls); // a human player's warehouses, when its button were pressed
    EXPECT_EQ(Listed(), (std::vector<int>{6}));

    // With no warehouse to choose there is nothing a row could belong to, so the row boxes are
    // hidden too.
    world.houses.clear();
    Show();
    EXPECT_TRUE(Listed().empty());
    for (int r = 0; r < T::kRows; ++r)
        EXPECT_FALSE(controls.IsShown(T::kDemandGoodBase + r) || controls.IsShown(T::kSupplyAmountBase + r));
}

TEST_F(TradeOffersPresenterTest, RowsShowTheOffersOfTheChosenWarehouseWithAmountsByValueLessOne)
{
    // Slots 0 and 2 belong to warehouse 11 and slot 1 to warehouse 4, so choosing 11 has to skip
    // the middle slot and close the gap.
    description.players[1].tradeOffers[0] = {11, 5, 6, 1, 10};
    description.players[1].tradeOffers[1] = {4, 7, 8, 4, 2};
    description.players[1].tradeOffers[2] = {11, 9, 0, 3, 3};
    Show();
    EXPECT_TRUE(world.log.empty()); // showing does not move the view
    ChooseWarehouse(11);
    EXPECT_EQ(world.log, (std::vector<std::string>{"centre 50/16"}));
    EXPECT_EQ(controls.GetValue(T::kDemandGoodBase), 5);
    EXPECT_EQ(controls.GetValue(T::kSupplyGoodBase), 6);
    // The amount list starts at 1, so the index is the amount less one: 1 gives index 0 and 10
    // gives index 9.
    EXPECT_EQ(controls.GetIndex(T::kDemandAmountBase), 0);
    EXPECT_EQ(controls.GetIndex(T::kSupplyAmountBase), 9);
    // The second row shows the player's third slot, the next one that belongs to this warehouse.
    EXPECT_EQ(controls.GetValue(T::kDemandGoodBase + 1), 9);
    EXPECT_EQ(controls.GetIndex(T::kDemandAmountBase + 1), 2);
    EXPECT_TRUE(controls.IsShown(T::kDemandAmountBase + 1));
    EXPECT_FALSE(controls.IsShown(T::kSupplyAmountBase + 1)); // beside good 0
    EXPECT_EQ(controls.GetValue(T::kDemandGoodBase + 2), 0);
    EXPECT_EQ(controls.GetIndex(T::kDemandAmountBase + 2), 0); // cleared rows: amount 1
    EXPECT_FALSE(controls.IsShown(T::kDemandAmountBase + 2));
    EXPECT_TRUE(controls.IsShown(T::kDemandGoodBase + 2));
    // This counts the offer at warehouse 4 as well, although the rows show only the two of
    // warehouse 11.
    EXPECT_EQ(controls.GetText(T::kAllCount), "3");
    EXPECT_EQ(controls.Get(T::kDemandAmountBase).items.size(), 10u);
    // Goods 0 to 55, where 0 means that no good is chosen.
    EXPECT_EQ(controls.Get(T::kDemandGoodBase).items.size(), 56u);
}

TEST_F(TradeOffersPresenterTest, AFourthOfferOfAPlayerIsRefusedAndItsRowCleared)
{
    // Two offers at warehouse 4 and one at 11 use up the player's three slots. The third row of
    // warehouse 4 looks free, but the limit is per player and not per warehouse.
    description.players[1].tradeOffers[0] = {4, 5, 6, 1, 1};
    description.players[1].tradeOffers[1] = {4, 7, 8, 2, 2};
    description.players[1].tradeOffers[2] = {11, 9, 10, 3, 3};
    Show();
    ChooseWarehouse(4);
    SetRow(2, 5, 20, 6, 21);
    ASSERT_EQ(host.messages, (std::vector<std::string>{"Too many trade offers for this player!"}));
    EXPECT_EQ(controls.GetValue(T::kDemandGoodBase + 2), 0);
    EXPECT_EQ(controls.GetValue(T::kSupplyGoodBase + 2), 0);
    EXPECT_FALSE(controls.IsShown(T::kDemandAmountBase + 2));
    EXPECT_FALSE(controls.IsShown(T::kSupplyAmountBase + 2));
    // The refused row has not replaced any of the three offers already stored.
    EXPECT_EQ(presenter.CountUsed(1), 3);

    // Emptying a row (both goods 0) frees its slot at the next exchange; then the row fits.
    SetRow(0, 1, 0, 1, 0);
    EXPECT_EQ(presenter.CountUsed(1), 2);
    EXPECT_EQ(controls.GetText(T::kPlayerCount), "2");
    SetRow(2, 5, 20, 6, 21);
    // Still the one message from the first attempt, so the second was accepted.
    EXPECT_EQ(host.messages.size(), 1u);
    // The offers of warehouse 4 are stored again in row order: the second row moves up to slot 0
    // and the new one takes slot 1. Warehouse 11's offer stays in slot 2.
    EXPECT_EQ(presenter.Slot(1, 0), (TradeOffer{4, 7, 8, 2, 2}));
    EXPECT_EQ(presenter.Slot(1, 1), (TradeOffer{4, 20, 21, 5, 6}));
    EXPECT_EQ(presenter.Slot(1, 2), (TradeOffer{11, 9, 10, 3, 3}));
}

TEST_F(TradeOffersPresenterTest, ARowNeedsBothGoodsAndBothAmountsAboveZero)
{
    Show();
    ChooseWarehouse(9); // player 3's, through "any"
    struct SCase
    {
        int demandAmount, demandGood, supplyAmount, supplyGood;
        bool stored;
    };
    const SCase cases[] = {{1, 1, 1, 1, true},  {10, 55, 10, 55, true}, {1, 0, 1, 4, false},
                           {1, 4, 1, 0, false}, {0, 4, 1, 4, false},    {1, 4, 0, 4, false}};
    // The cases reuse row 0, so an incomplete row must also remove the offer stored before it: the
    // count goes from 1 after the second case to 0 after the third.
    for (const SCase& c : cases)
    {
        SetRow(0, c.demandAmount, c.demandGood, c.supplyAmount, c.supplyGood);
        EXPECT_EQ(presenter.CountUsed(3), c.stored ? 1 : 0) << c.demandAmount << c.demandGood;
        // The offer counts for the owner of the chosen warehouse, player 3, and for nobody else.
        EXPECT_EQ(presenter.CountUsed(1), 0);
    }
    // A changed goods box shows its amount box only beside a good.
    controls.Select(T::kDemandGoodBase + 1, 7);
    presenter.OnRowChanged(T::kDemandGoodBase + 1, controls, host);
    EXPECT_TRUE(controls.IsShown(T::kDemandAmountBase + 1));
    controls.Select(T::kDemandGoodBase + 1, 0);
    presenter.OnRowChanged(T::kDemandGoodBase + 1, controls, host);
    EXPECT_FALSE(controls.IsShown(T::kDemandAmountBase + 1));
}

TEST_F(TradeOffersPresenterTest, OffersOfAHouseThatIsGoneAreEmptiedAndOkWritesTheSlots)
{
    description.players[1].tradeOffers[0] = {4, 5, 6, 1, 1};
    description.players[1].tradeOffers[1] = {6, 7, 8, 2, 2}; // player 2's warehouse
    // There is no house 77, while house 6 above exists but has another owner; both offers are
    // emptied on OK.
    description.players[3].tradeOffers[2] = {77, 9, 10, 3, 3};
    description.players[0].tradeOffers[0] = {12, 1, 2, 3, 4};
    Show();
    ChooseWarehouse(9);
    SetRow(1, 2, 30, 3, 31);
    presenter.Ok(controls, description, world, host);
    EXPECT_EQ(description.players[1].tradeOffers[0], (TradeOffer{4, 5, 6, 1, 1}));
    EXPECT_EQ(description.players[1].tradeOffers[1], kEmpty);
    // The offer was typed into the second row and lands in slot 0, as slots are filled from the
    // front whatever the row.
    EXPECT_EQ(description.players[3].tradeOffers[0], (TradeOffer{9, 30, 31, 2, 3}));
    EXPECT_EQ(description.players[3].tradeOffers[2], kEmpty);
    EXPECT_EQ(description.players[0].tradeOffers[0], (TradeOffer{12, 1, 2, 3, 4})); // not the dialog's
    EXPECT_EQ(world.setups, 1);
}
