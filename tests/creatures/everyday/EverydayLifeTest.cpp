// Humans living their day tick by tick: a marriage and its common home, a child made of the
// home's food and sweets, idle animations by how long the human idled, and the equipment and
// carried-good steps; every scenario ends with a save game that loads and saves the same.
#include "LifeWorld.h"

#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanInventory.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

using namespace LifeTest;

namespace
{
constexpr int kMan = HumanTest::kGatherer; // job 8: a grown man

CHumanCreature& Make(int job, const CMapPos& at) { return CLifeWorld::Make(job, at); }

// Ticks of the world.
template <typename TCondition>
bool LiveUntil(CLifeWorld& world, int maxTicks, TCondition condition)
{
    // Gives true as soon as the condition holds and false when maxTicks run out. Callers that only
    // want time to pass hand in a condition that is never true and ignore the result.
    return world.RunUntil(maxTicks, condition);
}

// Counts from the house's own member list, not from the home links of the humans. The tests check
// both sides, because a move has to change the two together.
int Residents(int house) { return CHumanWorld::HouseAt(house).CountMembersWithRole(HR_Resident); }
} // namespace

TEST(EverydayLife, AWomanMarriesTheManNearbyAndOnATieMovesIntoHisHomeWhileTheNeighboursWatch)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CLifeWorld world;
    const int work = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 40, 20);
    const int herHome = CHumanWorld::House(DemoHouseGfx::kDwelling, 20, 40);
    const int hisHome = CHumanWorld::House(DemoHouseGfx::kDwelling, 60, 40);
    ASSERT_GE(work, 0);
    ASSERT_GE(herHome, 0);
    ASSERT_GE(hisHome, 0);
    const CMapPos workAt = CHumanWorld::HouseAt(work).position;
    // Guards the setup: the homes mirror each other around the workplace, at x 20 and 60 with the
    // work at 40. Were one of them nearer, distance would decide the home and the tie rule would
    // not be tested.
    ASSERT_EQ(GetMapDistance(workAt, CHumanWorld::HouseAt(herHome).position),
              GetMapDistance(workAt, CHumanWorld::HouseAt(hisHome).position))
        << "the homes lie equally far from the husband's work";

    CHumanCreature& woman = Make(JOB_Woman, CMapPos(36, 56));
    CHumanCreature& man = Make(kMan, CMapPos(42, 56));
    CHumanCreature& neighbour = Make(kMan, CMapPos(40, 62));
    ASSERT_TRUE(CHumanWorld::MoveIn(woman.index, herHome));
    ASSERT_TRUE(CHumanWorld::MoveIn(man.index, hisHome));
    ASSERT_TRUE(CHumanWorld::StartWork(man.index, work));
    ASSERT_TRUE(CHumanWorld::StartWork(neighbour.index, work));
    // Starts the marriage by setting the activity directly, without a command. TS_NeedToStart
    // makes the next tick begin it from its first step.
    woman.activity = HA_Marry;
    woman.activityStatus = TS_NeedToStart;

    // The spouse link serves as the signal for the kiss, and the checks below read the state of
    // that very tick. Run on for longer and the atomic actions would have moved on.
    ASSERT_TRUE(LiveUntil(world, 600, [&] { return woman.spouse != -1; })) << "no kiss in 600 ticks";
    EXPECT_EQ(woman.spouse, man.index);
    EXPECT_EQ(man.spouse, woman.index);
    EXPECT_EQ(woman.atomicAction, AA_Kiss);
    EXPECT_EQ(man.atomicAction, AA_Kissed);
    EXPECT_EQ(man.activity, HA_Interact);
    // The bond between the two only holds while they are courting, so both sides must be cleared
    // once the spouse links are set.
    EXPECT_EQ(woman.bondPartner, -1);
    EXPECT_EQ(man.bondPartner, -1);
    // The one who finished the kiss moves on a tie.
    EXPECT_EQ(woman.home.index, hisHome);
    EXPECT_EQ(man.home.index, hisHome);
    // The old home has to lose her as the new one gains her, otherwise she would count as a
    // resident twice.
    EXPECT_EQ(Residents(hisHome), 2);
    EXPECT_EQ(Residents(herHome), 0);
    EXPECT_EQ(woman.targetCell, CHumanWorld::Door(hisHome)) << "her post is her new door";

    // The idle neighbour takes the watch command in the same tick and cheers at the bride.
    ASSERT_TRUE(LiveUntil(world, 200, [&] { return woman.activity != HA_Marry; }));
    EXPECT_EQ(neighbour.activity, HA_Cheer) << "the neighbour comes to watch";
    EXPECT_EQ(neighbour.atomicAction, AA_Enjoy);
    EXPECT_EQ(neighbour.GetOrderCell(), *woman.GetPositionPtr()) << "facing the married woman";
    EXPECT_FALSE(HasCommandQueued(man, 12)) << "the spouse does not watch himself";
    EXPECT_NE(man.activity, HA_Cheer);

    // Lets the couple live on for 2000 ticks, so that the save is taken from a settled everyday
    // state and not from the middle of the ceremony.
    LiveUntil(world, 2000, [] { return false; });
    EXPECT_EQ(woman.spouse, man.index);
    CLifeWorld::ExpectSaveLoadSaveSame(dir);
    // Looks the woman up by index again, to see that her home link is still the new house after
    // the save and load.
    EXPECT_EQ(CHumanWorld::H(woman.index).home.index, hisHome);
}

TEST(EverydayLife, TheCommonHomeIsTheOneNearerTheHusbandsWorkAndARefusedMoveKeepsTheOldHome)
{
    CLifeWorld world;
    const int work = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 60, 20);
    const int farHome = CHumanWorld::House(DemoHouseGfx::kDwelling, 20, 60);
    const int nearHome = CHumanWorld::House(DemoHouseGfx::kDwelling, 56, 40);
    CHumanCreature& woman = Make(JOB_Woman, CMapPos(30, 40));
    CHumanCreature& man = Make(kMan, CMapPos(34, 40));
    ASSERT_TRUE(CHumanWorld::MoveIn(woman.index, nearHome));
    ASSERT_TRUE(CHumanWorld::MoveIn(man.index, farHome));
    ASSERT_TRUE(CHumanWorld::StartWork(man.index, work));
    // The pair is linked by hand on both sides, so that ChooseCommonHome can be tested without
    // playing the marriage.
    woman.spouse = man.index;
    man.spouse = woman.index;
    // Called for the woman, yet it is the man who moves: with a workplace known, the distances
    // from it decide and not who makes the call. The work is at 60,20; her home at 56,40 is much
    // nearer to it than his at 20,60.
    ChooseCommonHome(woman);
    EXPECT_EQ(man.home.index, nearHome) << "her home is nearer his work: he moves";
    EXPECT_EQ(woman.home.index, nearHome);
    EXPECT_EQ(Residents(farHome), 0);

    // A house that refuses the member (another player's) leaves the home link as it was.
    CHumanCreature& groom = Make(kMan, CMapPos(36, 40));
    CHumanCreature& bride = Make(JOB_Woman, CMapPos(38, 40));
    const int foreign = CreateHouse(1, DemoHouseGfx::kDwelling, 0, CMapPos(60, 60), true, 0);
    ASSERT_GE(foreign, 0);
    // Writes the link straight into the bride without MoveIn, so the house itself never lists her.
    // That is why it is expected to have 0 residents below, even though her link points to it.
    bride.home = {foreign, uint32_t(CHumanWorld::HouseAt(foreign).serial)};
    groom.spouse = bride.index;
    bride.spouse = groom.index;
    ChooseCommonHome(groom); // he has no home: he would move into hers, which refuses him
    EXPECT_EQ(groom.home.index, -1) << "linked only when the house took him";
    EXPECT_EQ(Residents(foreign), 0);

    // Without a work house a man takes his wife into his home.
    const int own = CHumanWorld::House(DemoHouseGfx::kDwelling, 20, 20);
    // Now the groom has a home but still no work, so there is no distance to compare. The bride's
    // link to the foreign house is replaced by his home.
    ASSERT_TRUE(CHumanWorld::MoveIn(groom.index, own));
    ChooseCommonHome(groom);
    EXPECT_EQ(bride.home.index, own);
    EXPECT_EQ(Residents(own), 2);
}

// A child costs two units from the home. Food (good 16) is used first and sweets (good 17) fill
// the gap; with fewer than two units in all, the attempt fails and the stock is left untouched.
TEST(EverydayLife, AChildTakesFoodFirstAndSweetsForWhatFoodLacks)
{
    struct SCase
    {
        int food, sweets;
        bool born;
        int foodAfter, sweetsAfter;
    };
    // With food 1 and sweets 3, one of each is taken, leaving 0 and 2. With 3 and 3, two food
    // suffice, so 1 food is left and all 3 sweets. With 1 and 0 there is one unit too few: no
    // birth, and the food stays.
    const SCase cases[] = {{1, 3, true, 0, 2}, {2, 0, true, 0, 0},  {3, 3, true, 1, 3},
                           {0, 2, true, 0, 0}, {1, 0, false, 1, 0}, {0, 1, false, 0, 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "food " << c.food << ", sweets " << c.sweets);
        // Each case gets a new world, so stock and residents of the case before cannot leak into
        // it.
        CLifeWorld world;
        const int home = CHumanWorld::House(DemoHouseGfx::kDwelling, 40, 40);
        CHouse& house = CHumanWorld::HouseAt(home);
        const CMapPos door = CHumanWorld::Door(home);
        // Both already stand at the door of their common home, so StartGetChild can decide at once
        // and needs no walk and no call for the husband.
        CHumanCreature& woman = Make(JOB_Woman, door);
        CHumanCreature& man = Make(kMan, door);
        ASSERT_TRUE(CHumanWorld::MoveIn(woman.index, home));
        ASSERT_TRUE(CHumanWorld::MoveIn(man.index, home));
        woman.spouse = man.index;
        man.spouse = woman.index;
        house.AddStock(16, c.food, false);
        house.AddStock(17, c.sweets, false);
        ClearAtomicAction(woman);
        woman.activity = HA_GetGirl;
        woman.activityStatus = TS_NeedToStart;
        StartGetChild(woman, HA_GetGirl, 16);
        EXPECT_EQ(woman.activityStatus, c.born ? TS_Running : TS_Failed);
        if (c.born)
        {
            EXPECT_EQ(woman.atomicAction, AA_GiveBirth);
        }
        // Checked for the failed cases too: a partial payment, such as the single food taken
        // before the lack is noticed, would show here.
        EXPECT_EQ(house.GetStock(16, false), c.foodAfter);
        EXPECT_EQ(house.GetStock(17, false), c.sweetsAfter);
    }
}

TEST(EverydayLife, AWifeWalksHomeCallsHerHusbandAndMakesTheChildWithFoodThenSweets)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CLifeWorld world;
    const int home = CHumanWorld::House(DemoHouseGfx::kDwelling, 40, 40);
    CHouse& house = CHumanWorld::HouseAt(home);
    // Wife and husband start on different sides of the house, so both have to walk before the
    // birth can begin.
    CHumanCreature& woman = Make(JOB_Woman, CMapPos(30, 60));
    CHumanCreature& man = Make(kMan, CMapPos(56, 60));
    ASSERT_TRUE(CHumanWorld::MoveIn(woman.index, home));
    ASSERT_TRUE(CHumanWorld::MoveIn(man.index, home));
    woman.spouse = man.index;
    man.spouse = woman.index;
    house.AddStock(16, 1, false);
    house.AddStock(17, 3, false);
    woman.activity = HA_GetBoy;
    woman.activityStatus = TS_NeedToStart;

    // The birth is the first moment at which both must be home and the goods paid. The long
    // message prints activities and cells, to show who got stuck when the wait runs out.
    ASSERT_TRUE(LiveUntil(world, 3000, [&] { return woman.atomicAction == AA_GiveBirth; }))
        << woman.activity << " " << woman.activityStatus << " " << woman.atomicAction << " at "
        << woman.GetPositionPtr()->x << "," << woman.GetPositionPtr()->y << "; man " << man.activity << " "
        << man.GetPositionPtr()->x << "," << man.GetPositionPtr()->y << " door " << CHumanWorld::Door(home).x << ","
        << CHumanWorld::Door(home).y;
    EXPECT_EQ(woman.activity, HA_GetBoy);
    EXPECT_EQ(*woman.GetPositionPtr(), CHumanWorld::Door(home));
    EXPECT_EQ(*man.GetPositionPtr(), CHumanWorld::Door(home)) << "he came home when she called";
    // One food and three sweets were stored: the food goes first and one sweet makes up the second
    // unit, which leaves 0 and 2.
    EXPECT_EQ(house.GetStock(16, false), 0);
    EXPECT_EQ(house.GetStock(17, false), 2);
    LiveUntil(world, 1000, [] { return false; });
    CLifeWorld::ExpectSaveLoadSaveSame(dir);
}

TEST(EverydayLife, TheIdleAnimationGrowsWithTheIdleCount)
{
    // stored count -> count and animation; a human that stays idle neither goes home nor plays.
    // The count stops at its type's end instead of running past it.
    struct SCase
    {
        int stored;
        int n;
        std::set<int> actions;
    };
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    // The count is raised first and the animation chosen from the raised value: 1 to 4 short, 5 to
    // 9 medium, 10 to 14 long, from 15 on the longest. The cases sit on both sides of each border,
    // so a stored 4 becomes 5 and already plays the medium one.
    const SCase cases[] = {{0, 1, {AA_IdleShortA, AA_IdleShortB, AA_IdleShortC}},
                           {3, 4, {AA_IdleShortA, AA_IdleShortB, AA_IdleShortC}},
                           {4, 5, {AA_IdleMedium}},
                           {8, 9, {AA_IdleMedium}},
                           {9, 10, {AA_IdleLong}},
                           {13, 14, {AA_IdleLong}},
                           {14, 15, {AA_IdleLongest}},
                           {39, 40, {AA_IdleLongest}},
                           {kMax - 1, kMax, {AA_IdleLongest}},
                           {kMax, kMax, {AA_IdleLongest}}};
    CLifeWorld world;
    CHumanCreature& idler = Make(kMan, CMapPos(40, 40));
    idler.behaviourFlags |= kStaysIdleFlag;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stored count " << c.stored);
        // The human is reused for all cases, so the animation of the case before has to be cleared
        // before a new idle start.
        ClearAtomicAction(idler);
        idler.idleCounter = c.stored;
        idler.activity = HA_Idle;
        idler.activityStatus = TS_NeedToStart;
        StartIdle(idler);
        EXPECT_EQ(idler.idleCounter, c.n);
        EXPECT_EQ(idler.activityStatus, TS_Running);
        // The short range has three animations to pick from, hence a set: the one chosen must be a
        // member, whichever it is.
        EXPECT_EQ(c.actions.count(idler.atomicAction), 1u) << idler.atomicAction;
    }
    // A soldier never plays the long ones.
    CHumanCreature& soldier = Make(JOB_FirstSoldier, CMapPos(50, 40));
    soldier.behaviourFlags |= kStaysIdleFlag;
    // A stored 20 becomes 21, where the man above would play the longest animation. The soldier
    // stays at the medium one.
    soldier.idleCounter = 20;
    ClearAtomicAction(soldier);
    StartIdle(soldier);
    EXPECT_EQ(soldier.atomicAction, AA_IdleMedium);
}

TEST(EverydayLife, TickByTickTheIdlerPlaysShortThenMediumThenLongAndFromTheTenthGoesToAPastime)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CLifeWorld world;
    CHumanCreature& idler = Make(kMan, CMapPos(30, 40));
    idler.behaviourFlags |= kStaysIdleFlag;
    CHumanCreature& player = Make(kMan, CMapPos(60, 40)); // may go to a pastime
    // Indexed by idle count: 17 entries hold the counts 0 to 16. The -1 marks a count at which
    // nothing was recorded, so a skipped count fails the checks below.
    std::vector<int> seen(17, -1);
    std::vector<int> playerSeen(12, -1);
    // The condition doubles as a recorder: it notes what both humans do at each idle count and
    // ends the run when the idler reaches 16. A later call at the same count overwrites the
    // earlier note.
    ASSERT_TRUE(world.RunUntil(3000,
                               [&]
                               {
                                   // Only idle activity is noted for the idler, so an animation
                                   // belonging to something else cannot pass for an idle one. The
                                   // player below is noted without this filter, because its change
                                   // of activity is what is looked for.
                                   if (idler.idleCounter < int(seen.size()) && idler.activity == HA_Idle)
                                       seen[idler.idleCounter] = idler.atomicAction;
                                   if (player.idleCounter < int(playerSeen.size()))
                                       playerSeen[player.idleCounter] = player.activity;
                                   return idler.idleCounter >= 16;
                               }));
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(seen[n] >= AA_IdleShortA && seen[n] <= AA_IdleShortC) << n;
    for (int n = 5; n <= 9; ++n)
        EXPECT_EQ(seen[n], AA_IdleMedium) << n;
    for (int n = 10; n <= 14; ++n)
        EXPECT_EQ(seen[n], AA_IdleLong) << n;
    EXPECT_EQ(seen[15], AA_IdleLongest);
    // The ninth start still idles; without the flag that keeps a human idle, the tenth is where
    // the player leaves for a pastime.
    EXPECT_EQ(playerSeen[9], HA_Idle);
    EXPECT_TRUE(playerSeen[10] >= HA_Goodie && playerSeen[10] <= HA_Goodie5)
        << "the tenth idle start near the post turns to a pastime: " << playerSeen[10];
    CLifeWorld::ExpectSaveLoadSaveSame(dir);
}

TEST(EverydayLife, AnIdlerFarFromItsPostWalksBackAndOneOnAHouseStepsAside)
{
    CLifeWorld world;
    CHumanCreature& far = Make(kMan, CMapPos(30, 40));
    // The target cell is the human's post, set ten columns away. With a stored count of 9, this is
    // the tenth start, which near the post would lead to a pastime; far from it, the human walks
    // back instead.
    far.targetCell = CMapPos(40, 40);
    far.idleCounter = 9;
    ClearAtomicAction(far);
    StartIdle(far);
    EXPECT_EQ(far.activity, HA_Goto);
    // Going back begins the count anew, so the human idles through the short animations again
    // before the next such decision.
    EXPECT_EQ(far.idleCounter, 0);
    EXPECT_EQ(far.GetOrderCell(), CMapPos(40, 40));

    const int house = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 60);
    CHumanCreature& onHouse = Make(kMan, CHumanWorld::Door(house));
    // A stored 2 makes this the third start.
    onHouse.idleCounter = 2;
    ClearAtomicAction(onHouse);
    StartIdle(onHouse);
    EXPECT_EQ(onHouse.activity, HA_GoAway) << "the third idle start on a house node steps aside";
}

TEST(EverydayLife, AStepAsideWithoutAPlaceIdlesWithoutSteppingAsideAgain)
{
    CLifeWorld world;
    const int house = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 40, 40);
    CHumanCreature& human = Make(kMan, CHumanWorld::Door(house));
    // Every node around is blocked: no place to step to.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkState |= kNodeBlocked;
    // The raised count is 6, inside the range 5 to 9, which explains the medium animation expected
    // below.
    human.idleCounter = 5;
    ClearAtomicAction(human);
    // With no free node, StepAside has to fall back to idling. If that idle start stepped aside
    // again, the two would call each other without end, since the human still stands on the house
    // node.
    StepAside(human, 0);
    EXPECT_EQ(human.activity, HA_Idle);
    EXPECT_EQ(human.activityStatus, TS_Running);
    EXPECT_EQ(human.atomicAction, AA_IdleMedium);
}

TEST(EverydayLife, ACarriedGoodIsSetDownAndFetchedAgainLater)
{
    CLifeWorld world;
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 40, 40);
    CHumanCreature& human = Make(kMan, CHumanWorld::Door(store));
    // Being inside the house matters: the good is then piled up in this very store, with no walk
    // to a place for it.
    human.insideHouse = 1;
    ClearAtomicAction(human);
    human.SetCarriedGood(HumanTest::kWood);
    human.activity = HA_Wait4Human;
    // Waiting is the activity asked for, but the good in the hands comes first: the start turns
    // into setting it down. The pending order remembers the good, so that it is fetched once the
    // wait is over.
    StartWaitForHuman(human);
    EXPECT_EQ(human.activityStatus, TS_Running);
    EXPECT_EQ(human.atomicAction, AA_Pileup) << "the store it stands in takes the good";
    EXPECT_EQ(human.GetOrderHouse(), store);
    EXPECT_EQ(human.pendingOrder.kind, OK_Landscape) << "it comes back for the good";
    EXPECT_EQ(human.pendingOrder.good, HumanTest::kWood);

    // Nowhere to put it: the routine fails with a full stock.
    CHumanCreature& lost = Make(kMan, CMapPos(20, 70));
    ClearAtomicAction(lost);
    lost.SetCarriedGood(HumanTest::kWood);
    // Blocking every node leaves no ground to lay the good on, so the failure path is reached.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkState |= kNodeBlocked;
    DisposeCarriedGood(lost);
    EXPECT_EQ(lost.activityStatus, TS_Failed);
    EXPECT_EQ(lost.failureReason, TF_StockFull);
}

TEST(EverydayLife, EquippingAnItemIntoATakenSlotDropsTheOldOneFirstAndFails)
{
    CLifeWorld world;
    CHumanCreature& human = Make(kMan, CMapPos(40, 40));
    ClearAtomicAction(human);
    // Slot 2 holds good 45 while the hands hold 46, so the new item and the slot's content differ
    // and the old one has to go first.
    human.inventory[2] = {45, 100};
    human.goodInUse = 46;
    human.SetCarriedGood(46);
    const int code = 66; // an item equip command naming slot 2
    // Commands are stored by code, two places down: code 66 lies at entry 64, and currentCommand
    // holds that entry and not the code. StartEquip reads the wanted slot from values[3] of the
    // current command.
    human.currentCommand = code - 2;
    human.commands[code - 2] = {};
    human.commands[code - 2].code = uint8_t(code);
    human.commands[code - 2].values[3] = 2;
    human.activity = HA_Equip;
    StartEquip(human);
    // The equip does not wait for the drop. It fails with reason 10 and leaves a drop command in
    // the queue.
    EXPECT_EQ(human.activityStatus, TS_Failed);
    EXPECT_EQ(human.failureReason, 10);
    EXPECT_TRUE(HasCommandQueued(human, 77)) << "drop inventory slot 2";

    // With the slot free the carried item goes into the inventory.
    human.inventory[2] = {0, 0};
    human.activityStatus = TS_NeedToStart;
    StartEquip(human);
    EXPECT_EQ(human.activityStatus, TS_Done);
    EXPECT_EQ(human.carriedGood, 0);
    // The item is found in slot 0, although the command names slot 2.
    EXPECT_EQ(FindInventorySlot(human, 46), 0);

    // A full inventory keeps the item in the hands.
    for (SInventorySlot& slot : human.inventory)
        slot = {47, 100};
    // With -1 no slot is named, so there is nothing to drop first and the lack of a free slot is
    // what stops the equip, with reason 12 instead of 10. The item must stay in the hands or it
    // would be lost.
    human.commands[code - 2].values[3] = -1;
    human.SetCarriedGood(46);
    human.activityStatus = TS_NeedToStart;
    StartEquip(human);
    EXPECT_EQ(human.activityStatus, TS_Failed);
    EXPECT_EQ(human.failureReason, 12);
    EXPECT_EQ(human.carriedGood, 46);
}

TEST(EverydayLife, ToolsGoIntoTheirSlotsAndAWornToolIsUsedUpWhenDropped)
{
    CLifeWorld world;
    CHumanCreature& human = Make(kMan, CMapPos(40, 40));
    ClearAtomicAction(human);
    // Good 31 is a slot B tool, so it goes to item B with full wear and not into the inventory.
    human.goodInUse = 31;
    human.SetCarriedGood(31);
    human.activity = HA_Equip;
    StartEquip(human);
    EXPECT_EQ(human.activityStatus, TS_Done);
    EXPECT_EQ(human.GetItemB(), 31);
    EXPECT_EQ(human.wearB, kNewWear);

    // Another slot B tool is fetched after the held one is dropped.
    human.goodInUse = 32;
    human.activityStatus = TS_NeedToStart;
    StartEquip(human);
    EXPECT_TRUE(HasCommandQueued(human, 83));
    EXPECT_TRUE(HasCommandQueued(human, 53));

    // One point of wear is enough for the tool to count as used: dropping it finishes at once and
    // empties the slot, with no house or place on the ground needed.
    human.wearB = kNewWear - 1;
    human.activity = HA_Drop;
    human.ClearOrder();
    DropGood(human, 31);
    EXPECT_EQ(human.activityStatus, TS_Done);
    EXPECT_EQ(human.GetItemB(), 0);
    EXPECT_EQ(human.wearB, 0);

    // A failed equip of a tool empties its slot and the pending good.
    human.SetItemA(30);
    human.wearA = 5000;
    human.goodInUse = 30;
    // The good could not be had, so neither the slot nor goodInUse may go on claiming it.
    human.failureReason = TF_NoGood;
    EndFailedEquip(human);
    EXPECT_EQ(human.GetItemA(), 0);
    EXPECT_EQ(human.goodInUse, 0);
}

// Putting item A down into a house announces the unit there while the human walks; the
// announcement goes when the walk fails, when the human goes, when the house has filled up
// meanwhile and when the unit is in the stock.
TEST(EverydayLife, ADropIntoAHouseAnnouncesItsUnitOnlyWhileTheUnitIsOnTheWay)
{
    // The ways in which a walk with an announced unit can end. All four have to bring the
    // announcement back to 0, or the house would keep room for a unit that never comes.
    enum TEnd
    {
        kNoPath,
        kHumanGone,
        kHouseFull,
        kPutDown
    };
    for (const TEnd end : {kNoPath, kHumanGone, kHouseFull, kPutDown})
    {
        SCOPED_TRACE(end);
        CLifeWorld world;
        const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
        ASSERT_GE(store, 0);
        CHumanCreature& human = Make(kMan, CMapPos(40, 50));
        human.SetItemA(30);
        human.wearA = kNewWear;
        // Taken before the command is posted, as the base for the stock comparison at the end.
        const int stock = CHumanWorld::HouseAt(store).GetStock(30, false);
        ASSERT_TRUE(PostCommand(human, 52, 0, human.index, int(human.serial), 30, -1));
        ASSERT_TRUE(LiveUntil(world, 50, [&] { return human.houseAction == PA_UnEquip; }));
        ASSERT_EQ(human.GetOrderHouse(), store);
        // The unit is announced while it is still on the human: one incoming, and nothing added to
        // the stock so far.
        EXPECT_EQ(CHumanWorld::Incoming(store, 30), 1);
        if (end == kNoPath)
        {
            // Stands in for a walk that found no path: the failure is written into the human, and
            // one step lets it handle that failure and give up the drop.
            human.activityStatus = TS_Failed;
            human.failureReason = TF_NoPath;
            CLifeWorld::Step(human);
            EXPECT_EQ(human.houseAction, PA_None);
        }
        else if (end == kHumanGone)
            CHumanList::GetInstance()->DeleteHuman(human.index);
        else if (end == kHouseFull)
        {
            CHouse& house = CHumanWorld::HouseAt(store);
            // Fills the stock to its capacity behind the human's back, while its own unit is still
            // announced. With a capacity of 10 and a stock of 4, for example, 6 would be added.
            ASSERT_TRUE(house.AddStock(30, house.GetCapacity(30, false) - stock, false));
            ASSERT_FALSE(house.CanTakeMore(30));
            // The human notices on its way that the house has no room and its order leaves this
            // store, which must withdraw the announcement here.
            ASSERT_TRUE(LiveUntil(world, 400, [&] { return human.GetOrderHouse() != store; }));
        }
        else
        {
            // Both the walk and the drop have to be over, as the unit enters the stock only at the
            // end of the drop.
            ASSERT_TRUE(LiveUntil(world, 400, [&] { return human.activity != HA_Goto && human.activity != HA_Drop; }));
            EXPECT_EQ(human.houseAction, PA_None);
        }
        // The human may have been deleted by now, so from here on only the house is read.
        EXPECT_EQ(CHumanWorld::Incoming(store, 30), 0);
        // The filled house is left out because the test itself raised that stock. In the other
        // cases, the stock grows by one only when the unit was really put down.
        if (end != kHouseFull)
        {
            EXPECT_EQ(CHumanWorld::HouseAt(store).GetStock(30, false), stock + (end == kPutDown ? 1 : 0));
        }
    }
}
