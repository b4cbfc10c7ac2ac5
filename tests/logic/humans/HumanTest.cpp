/*
 * Tests the human creatures of the logic: what a new human is given, which events and dropped
 * goods its creation and removal cause, how its links to relatives, vehicles and houses are
 * released, and how its orders and building work are read. Humans are addressed by the index that
 * creation returns, with -1 for a refusal, and the tests write the fields of the records directly
 * to reach the state they need. Events collect in a shared list and dropped goods in another, so
 * both content and order can be compared. The drop switch, the plan player query and the game tick
 * are global, so they are put back after use.
 */
#include "../moveables/CreatureInvariants.h"
#include "../moveables/CreatureWorld.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticHouseTypes.h"

#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/moveables/CreatureRemains.h"
#include "logic/players/PlayerData.h"
#include "logic/walls/RoadPlanManager.h"

#include <vector>

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{

// Goods handed to the drop hook, in the order of the calls. The hook is a plain function without a
// context, so it can reach the list only as a global.
std::vector<int> g_dropped;
// Keeps the good alone, ignores the position and the last argument, and answers true for every
// good.
bool RecordDrop(int good, const CMapPos&, int)
{
    g_dropped.push_back(good);
    return true;
}

// Adds the recording drop hook to the creature world. The base set-up runs first and the base
// tear-down last, so the hook is put in and taken out while that world stands.
class Humans_ : public CreatureWorld
{
protected:
    void SetUp() override
    {
        CreatureWorld::SetUp();
        // The list outlives a single test, so goods of an earlier one would otherwise be compared
        // too.
        g_dropped.clear();
        SCreatureRemains remains;
        remains.dropGood = &RecordDrop;
        SetCreatureRemains(remains);
    }
    void TearDown() override
    {
        // An empty record takes the hook out again, so that tests of other fixtures do not reach
        // RecordDrop.
        SetCreatureRemains(SCreatureRemains());
        // Reset here as well as in the tests: one of them ends with the switch still on, and a
        // failed ASSERT leaves a test before its own reset.
        bSilentDrops = 0;
        CreatureWorld::TearDown();
    }
};

namespace
{
// A house of the logic's demo house graphics (the caller holds the table), of a type that
// stands on any ground.
int CreateDemoHouse(int player, const CMapPos& node)
{
    g_pHouseTypes[34].ignoreContinents = 1;
    return CHouseList::GetInstance()->CreateHouse(player, DemoHouseGfx::kTradingPost, 0, node, true, 0);
}
} // namespace

TEST_F(Humans_, CreationArmsEachJobAsItsTribeAndJobSay)
{
    struct SCase
    {
        int tribe, job, flags;
        int wantJob, weapon, armour, combatMode, itemA, sight;
        // Whether bit 0x80 of the behaviour flags is expected.
        bool flag80;
    };
    // Each row gives the tribe, job and creation flags, then the expected values. The row with job
    // 38 expects job 31, and the tribe 6 row passes flag 0x10000 and expects combat mode 2, where
    // the tribe 5 row without it expects 1.
    const SCase cases[] = {
        {1, 5, 0, 5, 2, 0, 2, 0, 10, false},   // a woman
        {1, 3, 0, 3, 1, 0, 2, 0, 5, false},    // a child
        {1, 12, 0, 12, 1, 0, 2, 0, 10, false}, // a craftsman
        {1, 38, 0, 31, 1, 0, 2, 0, 10, false}, // soldier jobs 36..39 become 31
        {1, 32, 0, 32, 4, 0, 2, 0, 10, false},       {1, 41, 0, 41, 17, 0, 2, 0, 10, false},
        {1, 43, 0, 43, 6, 4, 2, 30, 20, true},   // heroes
        {2, 47, 0, 47, 18, 2, 2, 30, 20, false}, // tribe 2's job 47 lacks 0x80
        {3, 47, 0, 47, 18, 2, 2, 30, 20, true},      {5, 12, 0, 12, 1, 2, 1, 0, 10, false}, // tribes 5 and 6
        {6, 12, 0x10000, 12, 1, 2, 2, 0, 10, false}, {1, 27, 0, 27, 1, 0, 2, 0, 20, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tribe " << c.tribe << " job " << c.job);
        const int h = Humans().CreateHuman(0, c.tribe, c.job, CMapPos(30, 30), 77, c.flags);
        // A refused human has index -1 and no record to read, so the test stops here instead of
        // going on.
        ASSERT_NE(h, -1);
        const CHumanCreature& human = Human(h);
        EXPECT_EQ(human.job, c.wantJob);
        EXPECT_EQ(human.weapon, c.weapon);
        EXPECT_EQ(human.armour, c.armour);
        EXPECT_EQ(human.combatMode, c.combatMode);
        EXPECT_EQ(human.combatOn, 1);
        EXPECT_EQ(human.itemA, c.itemA);
        EXPECT_EQ(human.sightRadius, c.sight);
        EXPECT_EQ((human.behaviourFlags & 0x80) != 0, c.flag80);
        // The qualification belongs to the job asked for, not the one given: in the row with job
        // 38 entry 38 must be 1, although the human's job is 31.
        EXPECT_EQ(human.jobQualifications[c.job], 1);
        EXPECT_EQ(human.creationValue, 77);
        EXPECT_EQ(human.autoOrders[0], 1);
        EXPECT_EQ(human.activity, 1);
        EXPECT_EQ(human.atomicAction, 2);
        EXPECT_EQ(human.targetCell, CMapPos(30, 30));
        // The needs have no fixed start value, so only their range of 5000 to 9999 is checked.
        for (int need : human.needs)
            EXPECT_TRUE(need >= 5000 && need < 10000);
        EXPECT_EQ(human.knownGoods.flags[0], 1);
        EXPECT_EQ(human.home.index, -1);
        EXPECT_EQ(human.spouse, -1);
        // Removed before the next row, so every human of the table is created on the node without
        // the one before it.
        Humans().DeleteHuman(h);
    }
    const int baby = NewHuman(0, 1);
    EXPECT_EQ(Human(baby).idleCounter, 10);
    // Tribe and job also decide the hit points: 20000 for job 32 of tribe 3 against 5000 for the
    // baby.
    const int strong = Humans().CreateHuman(0, 3, 32, CMapPos(30, 30), 0, 0);
    EXPECT_EQ(Human(strong).hitPoints, 20000);
    EXPECT_EQ(Human(baby).hitPoints, 5000);
}

TEST_F(Humans_, OutOfRangeNumbersAndNodesWithoutARegionAreRefused)
{
    struct SCase
    {
        int player, tribe, job;
    };
    // Each case has one bad number beside two good ones, so every check must refuse by itself.
    // Both ends are tried: player -1 and 20, tribe -1 and 99, job -3 and 56.
    for (const SCase& c : {SCase{-1, 1, 5}, SCase{20, 1, 5}, SCase{0, -1, 5}, SCase{0, 99, 5}, SCase{0, 15, 5},
                           SCase{0, 1, -3}, SCase{0, 1, 56}})
        EXPECT_EQ(Humans().CreateHuman(c.player, c.tribe, c.job, CMapPos(30, 30), 0, 0), -1)
            << c.player << " " << c.tribe << " " << c.job;
    CLogicMap::GetNode(CMapPos(31, 31)).region = 0;
    g_LogicMapData.regions[0].kind = 0;
    EXPECT_EQ(NewHuman(0, 5, CMapPos(31, 31)), -1);
    // The same node now gets a region of kind 2 and takes a human, so the refusal above came from
    // the region and not from the position.
    g_LogicMapData.regionCount = 3;
    g_LogicMapData.regions[kWaterRegion].kind = 2;
    CLogicMap::GetNode(CMapPos(31, 31)).region = kWaterRegion;
    // Index 0 shows that none of the refused attempts kept a slot. The two counts below say the
    // same for humans and for map moveables.
    EXPECT_EQ(NewHuman(0, 5, CMapPos(31, 31)), 0);
    EXPECT_EQ(Humans().GetUsedCount(), 1);
    EXPECT_EQ(CMapMoveableList::GetInstance()->GetUsedCount(), 1);
}

TEST_F(Humans_, CreationAndRemovalAnnounceTheirEventsInOrder)
{
    const int h = NewHuman(0, 31, CMapPos(30, 30));
    EXPECT_EQ(g_events, (std::vector<SEvent>{
                            {LE_HumanGoodChanged, h, 1, 0}, {LE_HumanJobChanged, h, 0, 31}, {LE_Human, h, 1, 0}}));
    // Drops the three creation events, so the next comparison starts with the first armour change.
    g_events.clear();
    Human(h).SetArmorType(3);
    Human(h).SetArmorType(7); // no armour type 7: refused
    Human(h).ClearArmor();
    Human(h).SetCarriedGood(4);
    Humans().DeleteHuman(h);
    const int packed = CMapPos(30, 30).GetPacked();
    // The refused armour type 7 leaves no event between 3 and 0. The node effect comes after the
    // human's own removal event and carries the good and the packed node, since the human can no
    // longer be asked for them.
    EXPECT_EQ(g_events, (std::vector<SEvent>{{LE_HumanArmorChanged, h, 3, 0},
                                             {LE_HumanArmorChanged, h, 0, 0},
                                             {LE_HumanGoodChanged, h, 1, 4},
                                             {LE_Human, h, 0, 0},
                                             {LE_NodeEffect, 4, packed, 0}}));
    EXPECT_EQ(g_dropped, std::vector<int>{4});
}

TEST_F(Humans_, RemovalDropsWholeGoodsUnlessDropsAreSilent)
{
    for (bool silent : {false, true})
    {
        bSilentDrops = silent;
        g_dropped.clear();
        g_events.clear();
        const int h = NewHuman(0, 12);
        CHumanCreature& human = Human(h);
        human.carriedGood = 9;
        // An inventory amount of 100 is one whole good and 99 is not, so good 11 is dropped and
        // good 12 is lost.
        human.inventory[0] = {11, 100};
        human.inventory[1] = {12, 99};
        // The items sit on both sides of another limit: at 9000 item 31 is dropped, at 8999 item
        // 30 is not.
        human.itemB = 31;
        human.wearB = 9000;
        human.itemA = 30;
        human.wearA = 8999;
        Humans().DeleteHuman(h);
        // The order is fixed: the carried good, then the item, then the inventory.
        EXPECT_EQ(g_dropped, silent ? std::vector<int>{} : (std::vector<int>{9, 31, 11}));
        // Three goods are dropped but only one node effect is raised, and a silent removal raises
        // none.
        EXPECT_EQ(
            std::count_if(g_events.begin(), g_events.end(), [](const SEvent& e) { return e.event == LE_NodeEffect; }),
            silent ? 0 : 1);
    }
}

TEST_F(Humans_, ReleasingLinksClearsRelativesBothWaysButKeepsASiblingsLinks)
{
    const int father = NewHuman(0, 12), mother = NewHuman(0, 5), first = NewHuman(0, 3), second = NewHuman(0, 4);
    Human(father).spouse = mother;
    Human(mother).spouse = father;
    Human(father).child = second; // raising the younger one
    Human(mother).child = second;
    for (int kid : {first, second})
    {
        Human(kid).father = father;
        Human(kid).mother = mother;
    }
    // The older child goes: the parents' child links name its sibling and stay.
    Humans().DeleteHuman(first);
    // The parents' links must be compared with the removed human before they are cleared; clearing
    // them unseen would lose the second child here.
    EXPECT_EQ(Human(father).child, second);
    EXPECT_EQ(Human(mother).child, second);
    // The mother goes: the father is no longer married, the child loses its mother only.
    Humans().DeleteHuman(mother);
    EXPECT_EQ(Human(father).spouse, -1);
    EXPECT_EQ(Human(father).bondPartner, -1);
    EXPECT_EQ(Human(second).mother, -1);
    EXPECT_EQ(Human(second).father, father);
    Humans().DeleteHuman(second);
    // Now the link does name the removed child, so the same release clears it.
    EXPECT_EQ(Human(father).child, -1);
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

TEST_F(Humans_, ABondPartnerEndsTheJointActivity)
{
    const int a = NewHuman(0, 12), b = NewHuman(0, 5);
    Human(a).bondPartner = b;
    Human(b).bondPartner = a;
    // Sets up a joint activity in progress on the side that survives. After the removal it must be
    // back at 1, the activity a newly created human has.
    Human(b).activity = 9;
    Human(b).participants = 1;
    Humans().DeleteHuman(a);
    EXPECT_EQ(Human(b).bondPartner, -1);
    EXPECT_EQ(Human(b).participants, 0);
    EXPECT_EQ(Human(b).activity, 1);
}

TEST_F(Humans_, ARiderLeavesOntoTheVehiclesNodeOrPostsCommand39)
{
    const int v = Vehicles().CreateVehicle(0, kTribe, 1, CMapPos(40, 40), 0);
    const int h = NewHuman(0, 12, CMapPos(30, 30));
    ASSERT_TRUE(Vehicle(v).TakeSeat(Vehicle(v).GetDriverSeat(), h));
    EXPECT_EQ(Vehicle(v).hasDriver, 1);
    // A seated human's position is read through its vehicle, so it changes from (30, 30) to (40,
    // 40) without a step.
    EXPECT_EQ(*Human(h).GetPositionPtr(), CMapPos(40, 40));
    // Owner change without unbinding: the vehicle of another player is left by a command.
    Vehicle(v).player = 2;
    Human(h).ReleaseLinks(false);
    // Commands are stored by their code minus 2, so command 39 lies in slot 37. The human is still
    // seated at this point, as the next check shows.
    EXPECT_EQ(Human(h).commands[39 - 2].code, 39);
    EXPECT_TRUE(Human(h).HasValidVehicle());
    // With the owner matching again, the release takes effect at once and also clears the
    // vehicle's driver flag.
    Vehicle(v).player = 0;
    Human(h).ReleaseLinks(true);
    EXPECT_FALSE(Human(h).HasValidVehicle());
    EXPECT_EQ(Vehicle(v).hasDriver, 0);
    // Reads the human's own map moveable instead of the position pointer, which shows that its own
    // entry was moved to the vehicle's node.
    EXPECT_EQ(GetMapMoveableByIndex(Human(h).moveable)->position, CMapPos(40, 40));
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

TEST_F(Humans_, PendingOrdersAreTakenOverByTheirAction)
{
    const int h = NewHuman(0, 12);
    CHumanCreature& human = Human(h);
    human.pendingOrder = {1, CMapPos(33, 33), CMapPos(34, 33), 0, 17, -1, 0};
    human.orderAction = 1; // goods 16..23 are not taken by action 1
    human.ApplyPendingOrder();
    EXPECT_EQ(human.currentOrder.kind, 0);
    // An order that is not taken is still used up: nothing becomes current, and nothing stays
    // pending to be tried again.
    EXPECT_EQ(human.pendingOrder.kind, 0);
    // Here kind and action agree, so the order becomes the current one and its good 4 becomes the
    // good in use.
    human.pendingOrder = {5, CMapPos(33, 33), CMapPos(34, 33), 0, 4, 2, 9};
    human.orderAction = 5;
    human.ApplyPendingOrder();
    EXPECT_EQ(human.currentOrder.kind, 5);
    EXPECT_EQ(human.goodInUse, 4);
    EXPECT_EQ(human.houseAction, 5);
    // Kind 7 ends up as command 4, in slot 2, with the human's index in the first value and the
    // packed target node in the third.
    human.pendingOrder = {7, CMapPos(35, 36), CMapPos(), 0, 0, 0, 0};
    human.ApplyPendingOrder();
    EXPECT_EQ(human.commands[4 - 2].values[0], h);
    EXPECT_EQ(human.commands[4 - 2].values[2], CMapPos(35, 36).GetPacked());
}

TEST_F(Humans_, OrdersOnAHouseOriginNameTheHouseWhileItIsTheSameOne)
{
    const int h = NewHuman(0, 12);
    CMinimalHouseGfxTable houseGfx;
    AddDemoHouseGfxRecords(houseGfx);
    const int house = CreateDemoHouse(0, CMapPos(40, 40));
    SLogicMapNode& origin = CLogicMap::GetNode(CMapPos(40, 40));
    origin.kind = NK_House;
    origin.data2 = 1;
    // The node holds the low eight bits of the house number here, and GetOrderHouse must lead back
    // to the full number.
    origin.owner = uint8_t(house);
    origin.data5 = 0;
    Human(h).SetOrderTarget(CMapPos(40, 40), CMapPos(41, 41));
    EXPECT_EQ(Human(h).GetOrderKind(), 5);
    EXPECT_EQ(Human(h).GetOrderHouse(), house);
    CHouseList::GetInstance()->RemoveHouse(house);
    // The order is not set again after the removal, so the lookup itself has to notice that its
    // house is gone.
    EXPECT_EQ(Human(h).GetOrderHouse(), -1);
    Human(h).SetOrderTarget(CMapPos(44, 40), CMapPos(45, 41));
    EXPECT_EQ(Human(h).GetOrderKind(), 1);
    EXPECT_EQ(Human(h).GetOrderSecondCell(), CMapPos(45, 41));
    // The landscape under the target.
    SLogicMapNode& tree = CLogicMap::GetNode(CMapPos(44, 40));
    tree.kind = NK_Landscape;
    tree.data2 = 5;
    tree.data3 = 3;
    Human(h).targetCell = CMapPos(44, 40);
    EXPECT_EQ(Human(h).GetLandscapeTypeAtTarget(), 5);
    EXPECT_EQ(Human(h).GetLandscapeValueAtTarget(), 3);
    // This one reads the node the human stands on, not its target, and so does not see the tree.
    EXPECT_EQ(Human(h).GetLandscapeTypeHere(), 0);
    // A target off the map gives no node, and the landscape query must answer 0 instead of reading
    // through the null pointer.
    Human(h).targetCell = CMapPos(-3, 0);
    EXPECT_EQ(Human(h).GetTargetNode(), nullptr);
    EXPECT_EQ(Human(h).GetLandscapeTypeAtTarget(), 0);
}

TEST_F(Humans_, ABuildersWorkIsTheRoadPlanAtItsTarget)
{
    // Lets every player count as one with road plans; the query is global and is taken out again
    // at the end.
    SetPlanPlayerQuery([](int) { return true; });
    CRoadPlanManager::GetInstance()->ResetFresh();
    // The getter hands out a read-only list. The cast lets the test write a plan entry directly,
    // and the count must be raised with it.
    auto* plan = const_cast<SRoadPlanList*>(CRoadPlanManager::GetInstance()->GetPlayerList(2));
    ASSERT_NE(plan, nullptr);
    plan->entries[0] = {33, 34, 0, 0};
    plan->count = 1;
    const int builder = NewHuman(2, 7), other = NewHuman(1, 7), smith = NewHuman(2, 12);
    for (int h : {builder, other, smith})
        Human(h).targetCell = CMapPos(33, 34);
    EXPECT_TRUE(Human(builder).HasRoadWorkAtTarget());
    EXPECT_TRUE(Human(builder).HasBuildWork());
    EXPECT_FALSE(Human(builder).HasWallWorkAtTarget());
    EXPECT_FALSE(Human(other).HasRoadWorkAtTarget()); // another player's plan
    EXPECT_FALSE(Human(smith).HasRoadWorkAtTarget()); // not a builder
    Human(builder).targetCell = CMapPos(35, 34);
    EXPECT_FALSE(Human(builder).HasBuildWork());
    // Atomic action 42 is enough for wall work, even with no wall placed at the target.
    Human(builder).atomicAction = 42;
    EXPECT_TRUE(Human(builder).HasWallWorkAtTarget());
    SetPlanPlayerQuery(nullptr);
}

TEST_F(Humans_, BirthsAndLossesAreCountedInThePlayerData)
{
    // A reference to the live record, so each later check reads the current counts.
    const SPlayerData& counts = *CPlayerDataManager::GetInstance()->GetPlayer(2);
    // Babies of the set-up (ticks 0 and 1) are no births; later ones are, other jobs never.
    g_GameState.identity.clock.tick = 1;
    NewHuman(2, 1);
    EXPECT_EQ(counts.births, 0);
    g_GameState.identity.clock.tick = 2;
    const int baby = NewHuman(2, 2);
    NewHuman(2, 12);
    EXPECT_EQ(counts.births, 1);
    // Every loss counts, a soldier's twice; silent removals count nothing.
    const int soldier = NewHuman(2, 31), smith = NewHuman(2, 12), quiet = NewHuman(2, 31);
    Humans().DeleteHuman(soldier);
    Humans().DeleteHuman(smith);
    bSilentDrops = 1;
    Humans().DeleteHuman(quiet);
    bSilentDrops = 0;
    // The soldier and the smith make two humans lost, one of them a soldier; the quiet removal
    // would have made it three and two.
    EXPECT_EQ(counts.humansLost, 2);
    EXPECT_EQ(counts.soldiersLost, 1);
    Humans().DeleteHuman(baby);
    EXPECT_EQ(counts.humansLost, 3);
    g_GameState.identity.clock.tick = 0;

    // A human that could not be made (no map moveable free) was never there to be lost.
    CMapMoveableList& moveables = *CMapMoveableList::GetInstance();
    std::vector<int> taken;
    // Takes every free map moveable until creation returns a negative index, so the next human has
    // no place on the map.
    for (int m = moveables.CreateMoveable(MMK_Item, 0); m >= 0; m = moveables.CreateMoveable(MMK_Item, 0))
        taken.push_back(m);
    EXPECT_EQ(Humans().CreateHuman(2, kTribe, 12, CMapPos(20, 20), 0, 0), -1);
    EXPECT_EQ(counts.humansLost, 3);
    for (int m : taken)
        moveables.DeleteMoveable(m);
    // Works again once the items are deleted, so only the full list stood in the way.
    EXPECT_GE(NewHuman(2, 12), 0);
}

TEST_F(Humans_, ARemovedHumanLeavesItsHousesAndGivesItsPlannedNodeBack)
{
    CMinimalHouseGfxTable houseGfx;
    AddDemoHouseGfxRecords(houseGfx);
    const int house = CreateDemoHouse(0, CMapPos(40, 40));
    ASSERT_GE(house, 0);
    CHouse& record = *CHouseList::GetInstance()->GetRecord(house);
    const int worker = NewHuman(0, 12);
    // Membership has two sides, the slot in the house and the link in the human. Both are set by
    // hand, the link with the house's serial beside its index.
    record.members[0] = SHouseMember{HR_Worker, {}, worker, 0, 0};
    Human(worker).workHouse = {house, uint32_t(record.serial)};
    // The house's own door and state answer now.
    CMapPos door;
    EXPECT_TRUE(GetHouseDoor(house, door));
    EXPECT_EQ(door, record.door);
    EXPECT_TRUE(IsHouseFinished(house));
    EXPECT_FALSE(IsHouseDemolished(house));
    EXPECT_FALSE(GetHouseDoor(house + 1, door));
    Humans().DeleteHuman(worker);
    EXPECT_EQ(record.CountMembers(), 0);
    EXPECT_EQ(record.members[0].human, -1);

    SetPlanPlayerQuery([](int) { return true; });
    CRoadPlanManager::GetInstance()->ResetFresh();
    auto* plan = const_cast<SRoadPlanList*>(CRoadPlanManager::GetInstance()->GetPlayerList(0));
    // The third value marks the entry as reserved, and the list's reserved count must agree with
    // it.
    plan->entries[0] = {33, 34, 1, 0};
    plan->count = plan->reservedCount = 1;
    const int builder = NewHuman(0, 7);
    Human(builder).targetCell = CMapPos(33, 34);
    Humans().DeleteHuman(builder);
    // Only the reservation is released; the planned node stays in the list for another builder.
    EXPECT_EQ(plan->count, 1);
    EXPECT_EQ(plan->entries[0].reserved, 0);
    EXPECT_EQ(plan->reservedCount, 0);
    SetPlanPlayerQuery(nullptr);
}

TEST_F(Humans_, ABuildersWallWorkIsAWallOrGateOfItsPlayerThatStillGrows)
{
    CMinimalLandscapeGfxTable landscapes;
    // The second number is the valency at which growth ends. With 100 for type 82 and 60 for type
    // 83, 99 and 59 are still work while 100 and 60 are not.
    landscapes.AddRecord(82, 100);
    landscapes.AddRecord(83, 60);
    const int builder = NewHuman(2, 7);
    Human(builder).targetCell = CMapPos(33, 34);
    SLogicMapNode& node = CLogicMap::GetNode(CMapPos(33, 34));
    struct SCase
    {
        int type, owner, valency;
        bool work;
    };
    const SCase cases[] = {
        {82, 2, 99, true}, {82, 2, 100, false}, {82, 1, 50, false},
        {83, 2, 59, true}, {83, 2, 60, false},  {84, 2, 1, false}, // no open gate graphics
        {5, 2, 1, false},                                          // a tree
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " of " << c.owner << " at " << c.valency);
        node.kind = NK_Landscape;
        node.data2 = uint8_t(c.type);
        node.data3 = uint8_t(c.valency);
        node.owner = uint8_t(c.owner);
        EXPECT_EQ(Human(builder).HasWallWorkAtTarget(), c.work);
    }
    // With the landscape gone the same target offers no work, so no answer is kept from the cases
    // before.
    node.kind = NK_None;
    node.data2 = node.data3 = node.owner = 0;
    EXPECT_FALSE(Human(builder).HasWallWorkAtTarget());
}

} // namespace
