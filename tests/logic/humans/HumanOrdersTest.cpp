/*
 * Checks what a human makes of its current order and of the houses, ground and goods around it.
 * Each test starts from a fresh creature world to which the fixture adds house graphics, then
 * places humans, houses or landscapes and queries the human. The tests then change a single field
 * of the map or of a house record and ask again, so a changed answer can be put down to that
 * field. Orders refer to their things by cell, landscape type, or index with serial, and the
 * queries look those up again in the live lists.
 */
#include "../moveables/CreatureWorld.h"
#include "logic/houses/House.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{

class HumanOrders : public CreatureWorld
{
protected:
    void SetUp() override
    {
        CreatureWorld::SetUp();
        // NewHouse creates its trading posts from these records, so they must be in place before a
        // test calls it.
        AddDemoHouseGfxRecords(m_houseGfx);
        g_pHouseTypes[34].ignoreContinents = 1;
    }
    // A finished trading post (logic type 34) of the player with its anchor at the node.
    static int NewHouse(int player, const CMapPos& at)
    {
        return CHouseList::GetInstance()->CreateHouse(player, DemoHouseGfx::kTradingPost, 0, at, true, 0);
    }
    // Dereferences the record unchecked, so the tests assert that a new house's index is not
    // negative before they come here.
    static CHouse& House(int index) { return *CHouseList::GetInstance()->GetRecord(index); }

    CMinimalHouseGfxTable m_houseGfx;
};

// Type 0 empties the node. Any other type is stored in data2, which a kind 2 order compares with
// the type it carries.
void SetLandscape(const CMapPos& node, int type)
{
    SLogicMapNode& record = CLogicMap::GetNode(node);
    record.kind = type ? NK_Landscape : NK_None;
    record.data2 = uint8_t(type);
    record.data3 = 1;
}

} // namespace

TEST_F(HumanOrders, AnOrderStaysValidWhileItsThingIsThereAsItNamesIt)
{
    const int h = NewHuman(0, 12, CMapPos(20, 20)), other = NewHuman(0, 12, CMapPos(30, 30));
    const int house = NewHouse(0, CMapPos(50, 50));
    ASSERT_GE(house, 0);
    const int animal = Animals().CreateAnimal(20, kAnimalType, 49, CMapPos(60, 20), 0, 0);
    ASSERT_GE(animal, 0);
    SetLandscape(CMapPos(24, 20), 5);
    // A house order holds index and serial; the row with serial + 1 shows that a matching index
    // alone does not keep it valid.
    const uint32_t houseSerial = uint32_t(House(house).serial);
    struct SCase
    {
        SHumanOrder order;
        bool valid;
    };
    // Each row gives kind, target cell, second cell, landscape type, an unused 0, index and
    // serial. Kind 1 needs both cells on the map, while kinds 3 and 4 hold whatever their cells.
    // Kind 7 also needs the other human on the target cell: (30, 30) passes, (31, 30) fails. Kind
    // 8 passes with target (0, 0) although the animal stands at (60, 20), so there the serial
    // decides. Kinds 0, 9 and -1 are never valid.
    const SCase cases[] = {
        {{0, {20, 20}, {20, 20}, 0, 0, 0, 0}, false},
        {{1, {20, 20}, {21, 20}, 0, 0, 0, 0}, true},
        {{1, {20, 20}, {-1, 20}, 0, 0, 0, 0}, false},
        {{1, {160, 20}, {21, 20}, 0, 0, 0, 0}, false},
        {{2, {24, 20}, {23, 20}, 5, 0, 0, 0}, true},
        {{2, {24, 20}, {23, 20}, 6, 0, 0, 0}, false},
        {{2, {25, 20}, {23, 20}, 5, 0, 0, 0}, false},
        {{3, {-5, -5}, {-5, -5}, 0, 0, 0, 0}, true},
        {{4, {0, 0}, {0, 0}, 0, 0, 0, 0}, true},
        {{5, {50, 50}, {50, 51}, 0, 0, house, int32_t(houseSerial)}, true},
        {{5, {50, 50}, {50, 51}, 0, 0, house, int32_t(houseSerial + 1)}, false},
        {{5, {50, 50}, {50, 51}, 0, 0, 5000, 1}, false},
        {{7, {30, 30}, {31, 30}, 0, 0, other, int32_t(Human(other).serial)}, true},
        {{7, {31, 30}, {31, 30}, 0, 0, other, int32_t(Human(other).serial)}, false},
        {{8, {0, 0}, {0, 0}, 0, 0, animal, int32_t(Animal(animal).serial)}, true},
        {{8, {0, 0}, {0, 0}, 0, 0, animal, int32_t(Animal(animal).serial) + 1}, false},
        {{9, {20, 20}, {20, 20}, 0, 0, 0, 0}, false},
        {{-1, {20, 20}, {20, 20}, 0, 0, 0, 0}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.order.kind << " target " << c.order.targetCell.x);
        EXPECT_EQ(c.order.IsStillValid(), c.valid);
        Human(h).currentOrder = c.order;
        EXPECT_EQ(Human(h).IsOrderValid(), c.valid);
    }
    // A demolished house is no longer a valid order.
    House(house).demolished = 1;
    // Row 9 is the house order that passed above. Its serial still matches, so the demolished flag
    // alone ends it; inserting a row before it would shift this index.
    EXPECT_FALSE(cases[9].order.IsStillValid());
}

TEST_F(HumanOrders, AnOrderIsReachedOnItsSecondCellOrAtOnceForHumansAndAnimals)
{
    const int h = NewHuman(0, 12, CMapPos(20, 20)), other = NewHuman(0, 12, CMapPos(30, 30));
    CHumanCreature& human = Human(h);
    SetLandscape(CMapPos(21, 20), 5);
    // The human stands on the second cell (20, 20), not on the target (22, 20), and that counts as
    // arrival.
    human.currentOrder = {1, {22, 20}, {20, 20}, 0, 0, 0, 0};
    EXPECT_TRUE(human.HasReachedOrderTarget());
    human.currentOrder.secondCell = CMapPos(21, 21);
    EXPECT_FALSE(human.HasReachedOrderTarget());
    human.currentOrder = {2, {21, 20}, {20, 20}, 5, 0, 0, 0};
    EXPECT_TRUE(human.HasReachedOrderTarget());
    // The human has not moved, but type 6 no longer matches the order's 5, and an invalid order is
    // never reached.
    SetLandscape(CMapPos(21, 20), 6);
    EXPECT_FALSE(human.HasReachedOrderTarget());
    human.currentOrder = {7, {30, 30}, {31, 31}, 0, 0, other, int32_t(Human(other).serial)};
    // Reached from (20, 20), far from both cells of the order, because the other human is still at
    // (30, 30).
    EXPECT_TRUE(human.HasReachedOrderTarget());
    human.currentOrder.targetCell = CMapPos(31, 31);
    EXPECT_FALSE(human.HasReachedOrderTarget()); // no longer valid
}

TEST_F(HumanOrders, HousesAtTheTargetAndUnderfootAndTheirUse)
{
    const int own = NewHouse(0, CMapPos(50, 50)), foreign = NewHouse(1, CMapPos(20, 60));
    ASSERT_GE(own, 0);
    ASSERT_GE(foreign, 0);
    const CMapPos anchor = House(own).position;
    ASSERT_TRUE(CLogicMap::GetNode(anchor).IsHouseAnchor());
    const int h = NewHuman(0, 12, CMapPos(20, 20));
    CHumanCreature& human = Human(h);
    // A plain kind 1 order carries no house index, so the house has to be found through the anchor
    // node on the map.
    human.currentOrder = {1, anchor, anchor, 0, 0, 0, 0};
    EXPECT_EQ(human.GetHouseAtOrderTarget(), own);
    EXPECT_EQ(human.GetOwnHouseAt(anchor), own);
    EXPECT_EQ(human.GetOwnHouseAt(House(foreign).position), -1);
    EXPECT_EQ(human.GetOwnHouseAt(CMapPos(20, 20)), -1);
    // A trading post is no house of type 1: it serves only with a supply of good 15.
    human.targetCell = anchor;
    EXPECT_FALSE(human.IsTargetUsableHouse());
    House(own).specials[HSP_Good15].counter = 1;
    EXPECT_TRUE(human.IsTargetUsableHouse());
    EXPECT_FALSE(human.IsUsableHouseAt(House(own).door)) << "only the anchor node";
    // The supply of good 15 is still 1 here, so the unfinished state alone makes the house
    // unusable.
    House(own).state = HS_UnderConstruction;
    EXPECT_FALSE(human.IsTargetUsableHouse());
    House(own).state = HS_Finished;
    House(own).demolished = 1;
    // The record and its map node remain after the flag is set, so each lookup has to test the
    // flag itself.
    EXPECT_EQ(human.GetHouseAtOrderTarget(), -1);
    EXPECT_EQ(human.GetOwnHouseAt(anchor), -1);
    EXPECT_FALSE(human.IsTargetUsableHouse());
    House(own).demolished = 0;

    // Standing on the door of a house: only a house in defence mode shelters the human.
    human.ClearOrder();
    // The order is cleared first because an order to a defended house also counts as being at it,
    // as the end of this test shows. The argument -1 asks for any house.
    EXPECT_FALSE(human.IsAtHouse(-1));
    human.GetMoveable()->PlaceOnNode(House(own).door);
    EXPECT_EQ(human.GetHouseAtPosition(), -1);
    EXPECT_FALSE(human.IsAtHouse(-1)) << "a house that is not defended is only passed";
    House(own).defenceMode = 1;
    EXPECT_EQ(human.GetHouseAtPosition(), own);
    EXPECT_TRUE(human.IsAtHouse(-1));
    EXPECT_TRUE(human.IsAtHouse(own));
    EXPECT_FALSE(human.IsAtHouse(foreign));
    const int soldier = NewHuman(0, 31, House(own).door);
    EXPECT_FALSE(Human(soldier).IsAtHouse(-1)) << "fighters are never at a house";

    // Away from it, a house order counts while its house is defended.
    human.GetMoveable()->PlaceOnNode(CMapPos(20, 20));
    EXPECT_FALSE(human.IsAtHouse(-1));
    human.SetOrderTarget(House(foreign).position, House(foreign).door);
    ASSERT_EQ(human.GetOrderHouse(), foreign);
    EXPECT_FALSE(human.IsAtHouse(-1));
    House(foreign).defenceMode = 1;
    // The human stands at (20, 20) and the house belongs to player 1, yet the order alone yields
    // it once it is defended.
    EXPECT_EQ(human.GetHouseAtPosition(), foreign);
    EXPECT_TRUE(human.IsAtHouse(foreign));
}

TEST_F(HumanOrders, APlantNeedsFreeGroundOfPlantablePatterns)
{
    // Patterns 0 and 1 take plants and pattern 2 does not; the cells changed further down use 2.
    for (int pattern = 0; pattern < 3; ++pattern)
        g_pTrianglePatternTypes[pattern].bioCanPlantOn = pattern != 2;
    const CMapPos node(40, 40);
    EXPECT_TRUE(IsNodePlantable(node));
    EXPECT_FALSE(IsNodePlantable(CMapPos(-1, 40)));
    SLogicMapNode& record = CLogicMap::GetNode(node);
    for (uint8_t mark : {kMarkExtraArea, kMarkRoad})
    {
        record.marks = mark;
        EXPECT_FALSE(IsNodePlantable(node)) << int(mark);
    }
    // Unlike a built road, a planned one leaves the ground plantable.
    record.marks = kMarkPlannedRoad;
    EXPECT_TRUE(IsNodePlantable(node));
    record.marks = 0;
    SetLandscape(node, 5);
    EXPECT_FALSE(IsNodePlantable(node));
    record.kind = NK_Guide;
    EXPECT_FALSE(IsNodePlantable(node));
    record.kind = NK_None;
    // One of the six triangles around the node of a pattern that takes no plant.
    for (int y = 18; y <= 21; ++y)
        for (int x = 18; x <= 21; ++x)
            g_LogicMapData.cells[y * g_LogicMapData.cellWidth + x].patternA = 2;
    EXPECT_FALSE(IsNodePlantable(node));
    const int h = NewHuman(0, 12, CMapPos(20, 20));
    // Node (60, 60) lies in cell (30, 30), outside the changed cells 18 to 21, so the ground there
    // is unaffected.
    Human(h).targetCell = CMapPos(60, 60);
    EXPECT_TRUE(Human(h).IsTargetPlantable());
}

TEST_F(HumanOrders, AGoodIsObtainableOnlyAsKnownEquipmentWithASource)
{
    const int h = NewHuman(0, 31);
    CHumanCreature& human = Human(h);
    // Good 0 stands for no good and needs neither knowledge nor a source.
    EXPECT_TRUE(human.CanObtainGood(0, true));
    EXPECT_FALSE(human.CanObtainGood(37, true)); // not known
    human.knownEquipment[37] = 1;
    EXPECT_FALSE(human.CanObtainGood(37, true)); // the minimal behaviour finds no source
    EXPECT_FALSE(human.CanObtainGood(60, true));
    EXPECT_FALSE(human.CanObtainGood(-4, true));
}
