#include "houses/HouseFixture.h"

#include "logic/houses/HouseStock.h"
#include "logic/houses/MapGoods.h"
#include "logic/players/PlayerData.h"

using namespace HouseTest;

namespace
{
class HouseStock : public HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        m_store = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 40));
        m_hut = Create(DemoHouseGfx::kDwelling, 0, CMapPos(70, 40));
        m_cutter = Create(DemoHouseGfx::kWoodcutter, 0, CMapPos(30, 80));
        m_temple = Create(DemoHouseGfx::kTemple, 0, CMapPos(70, 80));
        ASSERT_GE(m_store, 0);
        ASSERT_GE(m_hut, 0);
        ASSERT_GE(m_cutter, 0);
        ASSERT_GE(m_temple, 0);
    }
    int m_store = -1, m_hut = -1, m_cutter = -1, m_temple = -1;
};
} // namespace

TEST_F(HouseStock, UnitsAndTenthsStayWithinTheSlotAndMoreIsCappedAtTheLimit)
{
    struct SCase
    {
        int units, tenths;       // before
        int addUnits, addTenths; // added
        bool result;
        int afterUnits, afterTenths;
    };
    const SCase cases[] = {
        {2, 0, -3, 0, false, 2, 0},      // below zero
        {0, 5, 0, 7, true, 1, 2},        // tenths carry into a unit
        {3, 0, 0, -3, true, 2, 7},       // and borrow from one
        {999, 0, 1, 0, true, 1000, 0},   // up to the limit
        {999, 0, 0, 9, true, 999, 9},    // just below it
        {999, 0, 25, 15, true, 1000, 0}, // beyond it: capped, the tenths dropped
        {1000, 0, 0, 1, true, 1000, 0},  {600, 0, 600, 0, true, 1000, 0},
    };
    CHouse& store = House(m_store);
    const int slot = store.GetStockSlot(5);
    ASSERT_GE(slot, 0);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.units << "." << c.tenths << " + " << c.addUnits << "." << c.addTenths);
        store.stock[slot] = c.units;
        store.tenths[slot] = c.tenths;
        EXPECT_EQ(store.AddStockWithTenths(5, c.addUnits, c.addTenths, false), c.result);
        EXPECT_EQ(store.stock[slot], c.afterUnits);
        EXPECT_EQ(store.tenths[slot], c.afterTenths);
    }
    store.tenths[slot] = 4;
    EXPECT_FLOAT_EQ(store.GetStockExact(5, false), 1000.4f);
    EXPECT_FALSE(store.AddStock(66, 1, false));
    EXPECT_EQ(store.GetStock(66, false), 0);

    // Incoming units: not below zero, capped at the limit.
    EXPECT_FALSE(store.AddIncoming(5, -1, false));
    EXPECT_EQ(store.incoming[slot], 0);
    EXPECT_TRUE(store.AddIncoming(5, 999, false));
    EXPECT_EQ(store.incoming[slot], 999);
    EXPECT_FALSE(store.IsIncomingFull(5) && store.GetSlotCapacity(slot) > 999);
    EXPECT_TRUE(store.AddIncoming(5, 2, false));
    EXPECT_EQ(store.incoming[slot], 1000);
    EXPECT_TRUE(store.AddIncoming(5, 1, false));
    EXPECT_EQ(store.incoming[slot], 1000);
    EXPECT_TRUE(store.AddIncoming(5, -1000, false));
    EXPECT_EQ(store.incoming[slot], 0);
    EXPECT_TRUE(store.AddIncoming(5, 1000, false));
    EXPECT_TRUE(store.IsIncomingFull(5));
}

TEST_F(HouseStock, DwellingsKeepSpecialGoodsInCountersAndShareTheirGroups)
{
    CHouse& hut = House(m_hut);
    // Good 19 has no slot of its own; it lies in the slot of good 16.
    EXPECT_EQ(hut.GetStockSlot(19), hut.GetStockSlot(16));
    EXPECT_TRUE(hut.AddStock(19, 2, false));
    EXPECT_EQ(hut.GetStock(16, false), 2);
    int good = 21;
    EXPECT_EQ(GetStockOfGoodGroup(hut, good, false), 2);
    EXPECT_EQ(good, 16);
    good = 20;
    EXPECT_EQ(GetStockOfGoodGroup(hut, good, false), 0); // group B: good 17's slot is empty
    EXPECT_EQ(good, 17);

    // Good 28: 100 per delivery whatever its units, up to 500; each unit of the food group then
    // takes 5 and adds one unit more.
    EXPECT_TRUE(hut.HasStockSlot(28, false));
    EXPECT_FALSE(hut.HasStockSlot(28, true));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(hut.AddStock(28, 3, false));
    EXPECT_EQ(hut.GetStock(28, false), 500);
    EXPECT_FALSE(hut.CanTakeMore(28));
    EXPECT_TRUE(hut.AddStock(16, 1, false));
    EXPECT_EQ(hut.GetStock(16, false), 4);
    EXPECT_EQ(hut.GetStock(28, false), 495);
    // Good 15 needs size 2 in a dwelling.
    EXPECT_FALSE(hut.HasStockSlot(15, false));
    EXPECT_EQ(hut.GetFreeCapacity(15), 0);
    EXPECT_TRUE(hut.IsStockFull(15));

    // The temple keeps good 15 in its counter too (created with 1), and its input counts as zero
    // where asked.
    CHouse& temple = House(m_temple);
    EXPECT_EQ(temple.GetStock(15, false), 1);
    EXPECT_FALSE(temple.CanTakeMore(15));
    EXPECT_TRUE(temple.HasSupplyOfKind2());
    EXPECT_TRUE(temple.AddStock(14, 3, false));
    EXPECT_EQ(temple.GetStock(14, false), 3);
    EXPECT_EQ(temple.GetStock(14, true), 0);
    EXPECT_EQ(temple.GetCapacity(14, true), 0);
    EXPECT_EQ(temple.GetCapacity(14, false), 10);
}

TEST_F(HouseStock, ProductionSidesCapacitiesShortageAndTheOrderCounter)
{
    CHouse& cutter = House(m_cutter);
    EXPECT_TRUE(cutter.HasStockSlot(5, true));
    EXPECT_FALSE(cutter.HasStockSlot(5, false));
    EXPECT_FALSE(cutter.CanTakeMore(5)); // its own output
    EXPECT_EQ(cutter.GetFreeCapacity(5), 0);
    EXPECT_EQ(cutter.GetCapacity(5, false), 30);
    CPlayerDataManager::GetInstance()->GetBlock().gameKind = 2;
    EXPECT_EQ(cutter.GetCapacity(5, false), 150);
    CPlayerDataManager::GetInstance()->GetBlock().gameKind = 0;

    EXPECT_EQ(cutter.PollStock(5, false), 0);
    EXPECT_EQ(cutter.PollStock(5, false), 0);
    EXPECT_EQ(cutter.GetShortageCounter(5), 2);
    cutter.AddStock(5, 1, false);
    cutter.PollStock(5, false);
    EXPECT_EQ(cutter.GetShortageCounter(5), 0);
    cutter.SetStockReserve(5, 7);
    EXPECT_EQ(cutter.GetStockReserve(5), 7);

    CHouse& store = House(m_store);
    EXPECT_EQ(store.specials[HSP_OrderStop].counter, 1000000);
    store.ChangeOrderCounter(-1);
    EXPECT_EQ(store.specials[HSP_OrderStop].counter, 10);
    store.specials[HSP_OrderStop].counter = 1;
    store.ChangeOrderCounter(-1);
    EXPECT_EQ(store.specials[HSP_OrderStop].counter, 0);
    EXPECT_EQ(store.specials[HSP_OrderStop].enabled, 1);
    store.ChangeOrderCounter(1);
    EXPECT_EQ(store.specials[HSP_OrderStop].counter, 1);
    EXPECT_EQ(store.specials[HSP_OrderStop].enabled, 0);
    EXPECT_TRUE(store.SetStockSlotFlag(0, 1));
    EXPECT_FALSE(store.SetStockSlotFlag(0, 1));
    EXPECT_FALSE(store.SetStockSlotFlag(4, 1));
}

TEST_F(HouseStock, MaterialIsDeliveredBookedBuiltInAndAnUpgradeCancelledDropsTheRest)
{
    const int site = Create(DemoHouseGfx::kWoodcutter, 1, CMapPos(100, 40), false);
    ASSERT_GE(site, 0);
    CHouse& house = House(site);
    // Sizes 0 and 1: wood 3, stone 3, clay 2.
    ASSERT_EQ(house.material.count, 3);
    EXPECT_TRUE(house.IsMaterialMissing());
    EXPECT_TRUE(house.BookMaterial(2, 2));
    EXPECT_FALSE(house.BookMaterial(2, -3));
    EXPECT_FALSE(house.BookMaterial(9, 1)); // not needed at all
    // Delivered and booked together reach at most 254; down to 0 booked, not below.
    EXPECT_TRUE(house.BookMaterial(2, 252));
    EXPECT_FALSE(house.BookMaterial(2, 1));
    EXPECT_EQ(house.material.entries[0].booked, 254);
    EXPECT_TRUE(house.BookMaterial(2, -254));
    EXPECT_FALSE(house.BookMaterial(2, -1));
    EXPECT_TRUE(house.BookMaterial(2, 2));
    EXPECT_TRUE(house.AddStock(2, 1, true)); // a delivery: taken as material
    EXPECT_EQ(house.material.entries[0].delivered, 1);
    EXPECT_EQ(house.material.entries[0].booked, 1);
    EXPECT_TRUE(house.AddIncoming(1, 1, true));
    EXPECT_TRUE(house.NeedsMaterial(2));
    EXPECT_FALSE(house.IsStockFull(2));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(house.DeliverMaterial(2));
    EXPECT_FALSE(house.DeliverMaterial(2)); // all three there
    EXPECT_TRUE(house.IsStockFull(2));
    EXPECT_EQ(house.material.totalDelivered, 3);

    EXPECT_TRUE(house.CanBuildInMaterial());
    EXPECT_TRUE(house.BuildInMaterial());
    EXPECT_EQ(house.buildableProgress, 30);
    EXPECT_TRUE(house.HasBuildWork());
    EXPECT_FALSE(house.CanBuildInMaterial()); // the progress lags behind
    house.buildProgress = 30;
    EXPECT_EQ(house.GetBuildPercent(), 30 * 100 / house.buildGoal);
    EXPECT_TRUE(house.BuildInMaterial());

    // An upgrade of a finished dwelling to size 1 (wood, stone, clay twice each), cancelled with
    // 2 wood delivered and 1 built in, 2 stone delivered: 1 wood and 2 stone are dropped.
    const int hut = m_hut;
    CHouse& dwelling = House(hut);
    ASSERT_TRUE(dwelling.CanUpgrade());
    g_events.clear();
    dwelling.SetDefenceMode(true);
    ASSERT_TRUE(dwelling.Upgrade());
    EXPECT_EQ(dwelling.state, HS_Upgrading);
    EXPECT_EQ(dwelling.size, 0);
    EXPECT_EQ(dwelling.defenceMode, 0);
    ASSERT_EQ(dwelling.material.entries[0].good, 2);
    for (int good : {2, 2, 3, 3})
        EXPECT_TRUE(dwelling.DeliverMaterial(good));
    EXPECT_TRUE(dwelling.BuildInMaterial());
    EXPECT_TRUE(dwelling.CancelUpgrade());
    EXPECT_FALSE(dwelling.CancelUpgrade());
    EXPECT_EQ(dwelling.state, HS_Finished);
    EXPECT_EQ(CountGoodsNear(2, dwelling.door, 10), 1);
    EXPECT_EQ(CountGoodsNear(3, dwelling.door, 10), 2);
    ExpectInvariant();
}

TEST_F(HouseStock, ADwellingsGoodsAndAnUpgradeFollowThePlayersData)
{
    SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(1);
    player.EnabledGood(1, 28) = 0;
    const int hut = Create(DemoHouseGfx::kDwelling, 0, CMapPos(100, 80));
    ASSERT_GE(hut, 0);
    EXPECT_EQ(House(hut).specials[HSP_Good28].enabled, 0);
    EXPECT_EQ(House(hut).specials[HSP_Good29].enabled, 1);
    // The next size's type must be both allowed and enabled for the tribe.
    EXPECT_TRUE(House(hut).CanUpgrade());
    player.EnabledHouse(1, 3) = 0;
    EXPECT_FALSE(House(hut).CanUpgrade());
    player.EnabledHouse(1, 3) = 1;
    player.AllowedHouse(1, 3) = 0;
    EXPECT_FALSE(House(hut).CanUpgrade());
    // A player whose data enable nothing.
    const int bare = Create(DemoHouseGfx::kDwelling, 0, CMapPos(100, 20), true, 5);
    ASSERT_GE(bare, 0);
    for (int special : {HSP_Good28, HSP_Good29, HSP_Good15})
        EXPECT_EQ(House(bare).specials[special].enabled, 0);
    EXPECT_FALSE(House(bare).CanUpgrade());
}
