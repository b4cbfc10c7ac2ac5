// Human commands on a small meadow: posting fills the code's slot with its side effects, the
// human takes priority commands first at its decision point, and the handlers wait, drop or
// start as their checks say. Codes outside the slots and stale references change nothing.
#include "CommandWorld.h"

#include "creatures/humans/HumanVocabulary.h"
#include "creatures/knowledge/Knowledge.h"
#include "logic/static/StaticHouseTypes.h"

#include <cstring>

using namespace CommandTest;
using namespace NJ7Creatures;

namespace
{
// The civilian job used in most cases here. Tests that need a soldier use job 31, and those that
// need a human who takes the guide command use 27.
constexpr int kMan = 6;

// The test framework builds a new fixture, and so a new world object, for each test. Most helpers
// are static and called on the class; MakeBusy and Free go through m_world because they keep the
// saved animation flag in it.
class HumanCommandsTest : public ::testing::Test
{
protected:
    CCommandWorld m_world;
};

// Taking the array by reference keeps its length in the type, so sizeof covers all the slots; a
// plain pointer parameter would compare only a pointer's worth of bytes. The comparison is on raw
// bytes, so the snapshot has to be made with memcpy.
bool SlotsEqual(const CHumanCreature& human, const SGameCommandRecord (&before)[kHumanCommandSlots])
{
    return std::memcmp(human.commands, before, sizeof(before)) == 0;
}
} // namespace

// A code lives in slot code - 2, so 2 maps to slot 0 and 88 to slot 86. Codes 0 and 1 would land
// at -2 and -1, and 89 at 87, just past the end; these must be turned away before the array is
// touched.
TEST_F(HumanCommandsTest, CodesOutsideTheSlotsAreIgnoredAndTheBorderCodesAreHeldButNeverRun)
{
    const int h = CCommandWorld::Human(kMan, CMapPos(20, 20));
    CHumanCreature& human = CCommandWorld::H(h);
    // Posting to an idle human sets its status to TS_NeedToStart. Starting from TS_Running makes
    // such a reset visible, so the check in the loop shows that an ignored code has no side effect
    // either.
    human.activityStatus = TS_Running;
    SGameCommandRecord before[kHumanCommandSlots];
    std::memcpy(before, human.commands, sizeof(before));
    for (int code : {0, 1, 89, 255})
    {
        // Posting reports true even for a code that is ignored, so the result does not tell
        // whether anything was stored. Only the slots do.
        EXPECT_TRUE(CCommandWorld::Post(h, code, 7, 8)) << code;
        // The same code is sent again as a finished record, because PostGameCommand is a second
        // way in and has to make the range check as well.
        SGameCommandRecord record = CCommandWorld::MakeRecord(human, code);
        EXPECT_TRUE(PostGameCommand(human, record)) << code;
        EXPECT_TRUE(SlotsEqual(human, before)) << code;
        EXPECT_EQ(human.activityStatus, TS_Running) << "no reset for code " << code;
    }
    // 2 and 88 are the first and last slot: stored, then dropped without effect when taken.
    for (int code : {2, 88})
    {
        CCommandWorld::Post(h, code, 7, 8);
        EXPECT_TRUE(CCommandWorld::Queued(h, code)) << code;
        EXPECT_EQ(CCommandWorld::Slot(h, code).values[2], 7);
    }
    // One call empties both slots: a dropped command does not end the search, it goes on to the
    // next one. The result is false because neither command was started.
    EXPECT_FALSE(CCommandWorld::Pick(h));
    EXPECT_FALSE(CCommandWorld::Queued(h, 2));
    EXPECT_FALSE(CCommandWorld::Queued(h, 88));
    // Called directly with the index before the first slot and the one after the last. Both must
    // give CR_Drop without reading the array.
    EXPECT_EQ(ExecuteCommandSlot(human, -1), CR_Drop);
    EXPECT_EQ(ExecuteCommandSlot(human, kHumanCommandSlots), CR_Drop);
    // Code 300 would be slot 298, far outside the array, so the query has to check the range
    // before it looks.
    EXPECT_FALSE(HasCommandQueued(human, 300));
}

// A loaded game can bring any number into currentCommand and any code into a slot. The readers
// have to cope with such values even before CheckStoredLinks has repaired them, so both states are
// tested.
TEST_F(HumanCommandsTest, TheStoredCurrentSlotAndForeignSlotCodesAreCheckedOnLoad)
{
    const int h = CCommandWorld::Human(kMan, CMapPos(20, 20));
    CHumanCreature& human = CCommandWorld::H(h);
    struct SCase
    {
        // The last field is the code expected after the load, with 0 standing for "the stored slot
        // was replaced by slot 0", which then reads as code 2.
        int stored, afterLoad, code;
    };
    for (const SCase& c :
         {SCase{-5, 0, 0}, SCase{-1, 0, 0}, SCase{0, 0, 2}, SCase{86, 86, 88}, SCase{87, 0, 0}, SCase{1000, 0, 0}})
    {
        human.currentCommand = c.stored;
        // Before the repair a slot from 0 to 86 reads as slot + 2, and anything else as 0. For
        // example 86 gives 88, while 87 gives 0 instead of 89.
        EXPECT_EQ(GetCurrentCommandCode(human), c.stored >= 0 && c.stored <= 86 ? c.stored + 2 : 0) << c.stored;
        human.CheckStoredLinks();
        EXPECT_EQ(human.currentCommand, c.afterLoad) << c.stored;
        // After the repair there is always a valid slot to read. A stored 1000 has become 0 and
        // reads as code 2; a stored 86 is kept and reads as 88.
        EXPECT_EQ(GetCurrentCommandCode(human), c.code == 0 ? 2 : c.code) << c.stored;
    }
    // A slot holds its own code or none: a damaged slot is emptied, a sound one kept.
    human.commands[5].code = 40;
    // Slot 6 belongs to code 8 (6 + 2), so this record is sound. Code 40 in slot 5, which belongs
    // to code 7, is not.
    human.commands[6] = CCommandWorld::MakeRecord(human, 8);
    human.CheckStoredLinks();
    EXPECT_EQ(human.commands[5].code, 0);
    EXPECT_EQ(human.commands[6].code, 8);
    // The slot is damaged again, this time without the load check, to show that the queries
    // compare the code with the slot themselves and do not just test for a slot that is not empty.
    human.commands[5].code = 40;
    EXPECT_FALSE(HasCommandQueued(human, 7));
    EXPECT_EQ(FindPriorityCommand(human), -1) << "a foreign code in a slot is no command";
}

TEST_F(HumanCommandsTest, PostingSetsTheSlotAndItsSideEffects)
{
    const int h = CCommandWorld::Human(kMan, CMapPos(20, 20));
    CHumanCreature& human = CCommandWorld::H(h);
    // An idle human is reset, so that it takes the command in its next step.
    human.activityStatus = TS_Running;
    human.idleCounter = 9;
    CCommandWorld::Post(h, 6);
    EXPECT_EQ(human.activityStatus, TS_NeedToStart);
    const SGameCommandRecord& slot = CCommandWorld::Slot(h, 6);
    EXPECT_EQ(slot.code, 6);
    // The values start with the index and serial of the human addressed, followed by the two
    // arguments of the posting in values[2] and values[3].
    EXPECT_EQ(slot.values[0], h);
    EXPECT_EQ(slot.values[1], int(human.serial));
    // A second posting of a code overwrites the first.
    CCommandWorld::Post(h, 28, 3, 4);
    CCommandWorld::Post(h, 28, 5, 6);
    EXPECT_EQ(CCommandWorld::Slot(h, 28).values[2], 5);
    EXPECT_EQ(CCommandWorld::Slot(h, 28).values[3], 6);

    // Attacks empty the equip orders 79..87, and only those.
    for (int code : {61, 69, 78, 79, 83, 87})
        CCommandWorld::Post(h, code, 30, -1);
    // Set again, so that the 0 expected below has to come from the attack posting and not from one
    // of the postings before it.
    human.idleCounter = 9;
    CCommandWorld::Post(h, 47, CMapPos(30, 30).GetPacked());
    EXPECT_EQ(human.idleCounter, 0);
    // Code 78 lies just below the cleared range and has to survive; 79 and 87 are its two ends and
    // 83 lies inside it.
    for (int code : {61, 69, 78})
        EXPECT_TRUE(CCommandWorld::Queued(h, code)) << code;
    for (int code : {79, 83, 87})
        EXPECT_FALSE(CCommandWorld::Queued(h, code)) << code;
}

// Posting a walk compares its cell with that of the walk under way. If they are equal, the posting
// ends before any side effect; if not, it is stored and clears the commands that would compete
// with it.
TEST_F(HumanCommandsTest, AWalkCommandToTheCellOfTheWalkChangesNothingAnotherCellClearsGuideAndExplore)
{
    const int h = CCommandWorld::Human(27, CMapPos(20, 20));
    CHumanCreature& human = CCommandWorld::H(h);
    const CMapPos target(30, 20), other(20, 30);
    CCommandWorld::Post(h, 4, target.GetPacked(), 0);
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.activity, HA_GotoAndWait);
    EXPECT_EQ(human.atomicAction, AA_Walk);
    EXPECT_EQ(human.targetCell, target) << "job 27 takes the cell as its post";
    EXPECT_EQ(GetCurrentCommandCode(human), 4);

    // Both commands are only posted, not picked, so they are still waiting in their slots when the
    // two walk commands arrive.
    CCommandWorld::Post(h, 19, other.GetPacked());
    CCommandWorld::Post(h, 20, other.GetPacked());
    human.idleCounter = 5;
    // The human is already walking to (30, 20), so this posting is not stored, leaves the waiting
    // commands 19 and 20 in place and does not touch the idle counter, which stays at 5.
    CCommandWorld::Post(h, 4, target.GetPacked(), 0);
    EXPECT_FALSE(CCommandWorld::Queued(h, 4));
    EXPECT_TRUE(CCommandWorld::Queued(h, 19));
    EXPECT_TRUE(CCommandWorld::Queued(h, 20));
    EXPECT_EQ(human.idleCounter, 5);
    // The cell (20, 30) differs from the walk's target. Now the command is stored, 19 and 20 are
    // emptied and the idle counter falls to 0.
    CCommandWorld::Post(h, 4, other.GetPacked(), 0);
    EXPECT_TRUE(CCommandWorld::Queued(h, 4));
    EXPECT_FALSE(CCommandWorld::Queued(h, 19));
    EXPECT_FALSE(CCommandWorld::Queued(h, 20));
    EXPECT_EQ(human.idleCounter, 0);
}

TEST_F(HumanCommandsTest, ACommandWaitsWhileTheHumanCannotActAndIsTakenOnceItCan)
{
    const int h = CCommandWorld::Human(kMan, CMapPos(20, 20));
    CHumanCreature& human = CCommandWorld::H(h);
    m_world.MakeBusy(h);
    CCommandWorld::Post(h, 6);
    // A false result has two meanings: the command was dropped or it waits. Here the slot is still
    // filled, so it waits and the activity is unchanged.
    EXPECT_FALSE(CCommandWorld::Pick(h));
    EXPECT_TRUE(CCommandWorld::Queued(h, 6));
    EXPECT_EQ(human.activity, HA_Idle);
    // The interruptable flag sits in the global animation table, so Free has to be reached to put
    // it back. The checks between MakeBusy and Free are therefore of the kind that continue after
    // a failure.
    m_world.Free(h);
    EXPECT_TRUE(CCommandWorld::Pick(h));
    EXPECT_FALSE(CCommandWorld::Queued(h, 6));
    EXPECT_EQ(human.activity, HA_GotoHome);
    EXPECT_EQ(human.activityStatus, TS_NeedToStart);
    // The field holds the slot, not the code; GetCurrentCommandCode adds the 2 again.
    EXPECT_EQ(human.currentCommand, 6 - 2);
    EXPECT_EQ(human.commandTakenThisTick, 1);
    // One command per step.
    CCommandWorld::Post(h, 48);
    // PickCommand is called directly here, because the Pick helper clears commandTakenThisTick
    // first and would so begin a new step in which code 48 could be taken.
    EXPECT_FALSE(PickCommand(human));
    EXPECT_TRUE(CCommandWorld::Queued(h, 48));
}

TEST_F(HumanCommandsTest, HandlersStartDropOrKeepTheirCommand)
{
    // The two flags give three outcomes: taken and not queued means started, neither means
    // dropped, and queued without taken means the command waits in its slot for a later step.
    struct SCase
    {
        const char* what;
        int job, code, first, second;
        // A plain function pointer, so the set-up lambdas must not capture anything. It runs
        // before the command is posted.
        void (*setUp)(CHumanCreature&);
        bool taken;   // started
        bool queued;  // kept
        int activity; // after the step
    };
    auto none = [](CHumanCreature&) {};
    // Some rows are easy to misread. A pastime of 40 is out of range yet still started, as
    // HA_Goodie. Combat mode 2 counts as started although the human stays idle. For a human that
    // is no pupil, code 34 waits while its neighbour 35 is dropped. Halt leaves nothing queued and
    // is not reported as started.
    const SCase cases[] = {
        {"go home", kMan, 6, 0, 0, none, true, false, HA_GotoHome},
        {"eat", kMan, 7, 0, 0, none, true, false, HA_FulfillNeeds},
        {"eat while holding food", kMan, 7, 0, 0,
         [](CHumanCreature& h) {
             // This item in the inventory is the only difference from the row before, and it turns
             // a started meal into a dropped command.
             h.inventory[0] = {50, 100};
         },
         false, false, HA_Idle},
        {"rest", kMan, 8, 0, 0, none, true, false, HA_FulfillNeeds},
        {"pastime 26", kMan, 11, 26, 0, none, true, false, 26},
        {"pastime out of range", kMan, 11, 40, 0, none, true, false, HA_Goodie},
        {"pastime for a soldier", 31, 11, 26, 0, none, false, false, HA_Idle},
        {"watch a human that is gone", kMan, 12, 999, 5, none, false, false, HA_Idle},
        {"guide by another job", kMan, 19, CMapPos(22, 22).GetPacked(), 0, none, false, false, HA_Idle},
        {"guide by job 27", 27, 19, CMapPos(22, 22).GetPacked(), 0, none, true, false, HA_BuildGuide},
        {"explore", 27, 20, -1, 0, none, true, false, HA_ExploreArea},
        {"halt", kMan, 3, 0, 0, none, false, false, HA_Idle},
        {"combat mode 2", 31, 41, 2, 0, none, true, false, HA_Idle},
        {"combat mode 9", 31, 41, 9, 0, none, false, false, HA_Idle},
        {"attack", 31, 48, 0, 0, none, true, false, HA_Attack},
        {"attack a house that is gone", 31, 44, 7, 1, none, false, false, HA_Idle},
        {"drop a good held", kMan, 52, 30, -1, [](CHumanCreature& h) { h.carriedGood = 30; }, true, false, HA_Drop},
        {"drop a good not held", kMan, 52, 30, -1, none, false, false, HA_Idle},
        {"drop while carrying another", kMan, 70, 30, -1, [](CHumanCreature& h) { h.carriedGood = 5; }, false, true,
         HA_Idle},
        {"equip", kMan, 81, 37, -1, none, true, false, HA_Equip},
        {"equip while seated", kMan, 81, 37, -1, [](CHumanCreature& h) { h.inVehicle = 1; }, false, true, HA_Idle},
        {"pupil setting for a non-pupil", kMan, 34, 1, 0, none, false, true, HA_Idle},
        {"second pupil setting for a non-pupil", kMan, 35, 1, 0, none, false, false, HA_Idle},
        {"route stop for a man", kMan, 36, 0, 0, none, false, false, HA_Idle},
        {"reset route", kMan, 49, 0, 0, none, false, false, HA_Idle},
    };
    for (const SCase& c : cases)
    {
        const int h = CCommandWorld::Human(c.job, CMapPos(20, 20));
        // A failed creation gives a negative index, which must not be used to look up a human.
        ASSERT_GE(h, 0) << c.what;
        CHumanCreature& human = CCommandWorld::H(h);
        c.setUp(human);
        CCommandWorld::Post(h, c.code, c.first, c.second);
        EXPECT_EQ(CCommandWorld::Pick(h), c.taken) << c.what;
        EXPECT_EQ(CCommandWorld::Queued(h, c.code), c.queued) << c.what;
        EXPECT_EQ(human.activity, c.activity) << c.what;
        if (c.taken)
        {
            EXPECT_EQ(human.currentCommand, c.code - 2) << c.what;
        }
        // Each round places its human on cell (20, 20), so the one before has to be removed first.
        CHumanList::GetInstance()->DeleteHuman(h);
    }
}

// The work point and guide commands take a cell of the map as the post and drop one off it,
// which would be no place to go to and no start for the searches around the post.
TEST_F(HumanCommandsTest, APostOffTheMapIsDroppedAndOneAtItsEdgeTaken)
{
    // In this test h is the height of the map, which is why the human's index is called index
    // here. Valid nodes run from 0 to w - 1 and from 0 to h - 1.
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    // The two opposite corners are the last cells that count as on the map. The other four lie one
    // step beyond each side, so a check that is off by one on any side fails a row.
    const struct
    {
        CMapPos cell;
        bool onMap;
    } cells[] = {{CMapPos(0, 0), true},   {CMapPos(w - 1, h - 1), true}, {CMapPos(-1, 0), false},
                 {CMapPos(0, -1), false}, {CMapPos(w, 0), false},        {CMapPos(0, h), false}};
    // Code 17 is tried with two different jobs and code 19 with job 27, since a civilian of
    // another job has the guide command dropped whatever the cell is.
    const struct
    {
        int job, code;
    } commands[] = {{kGatherer, 17}, {7, 17}, {27, 19}};
    for (const auto& command : commands)
        for (const auto& c : cells)
        {
            SCOPED_TRACE(::testing::Message() << "job " << command.job << " code " << command.code << " cell "
                                              << c.cell.x << "," << c.cell.y);
            const int index = CCommandWorld::Human(command.job, CMapPos(20, 20));
            ASSERT_GE(index, 0);
            CHumanCreature& human = CCommandWorld::H(index);
            // Remembered before the command, since a dropped one must leave the old post exactly
            // as it was.
            const CMapPos post = human.targetCell;
            CCommandWorld::Post(index, command.code, c.cell.GetPacked());
            EXPECT_EQ(CCommandWorld::Pick(index), c.onMap);
            // True for both kinds of cell: a good one is started and a bad one is dropped for
            // good, not kept waiting.
            EXPECT_FALSE(CCommandWorld::Queued(index, command.code));
            EXPECT_EQ(human.targetCell, c.onMap ? c.cell : post);
            CHumanList::GetInstance()->DeleteHuman(index);
        }
}

// The same human stands on the same door node throughout. Only the defence mode of the house
// decides whether it counts as being inside, and with that which commands it takes.
TEST_F(HumanCommandsTest, AHumanInAHouseTakesOnlyTheWalkPostJobAndGoodCommands)
{
    const int house = CCommandWorld::House(DemoHouseGfx::kWoodcutter, 20, 20);
    ASSERT_GE(house, 0);
    const int h = CCommandWorld::Human(kGatherer, CCommandWorld::Door(house));
    CHumanCreature& human = CCommandWorld::H(h);
    // On the door of a house that is not defended the human is outside and takes any command.
    ASSERT_FALSE(human.IsAtHouse(-1));
    CCommandWorld::Post(h, 6);
    EXPECT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.activity, HA_GotoHome);
    // The walk home just started is undone by hand, so that the second half begins with an idle
    // human again.
    human.activity = HA_Idle;
    human.activityStatus = TS_NeedToStart;

    // Switching the defence mode is enough to make IsAtHouse true; the human has not moved.
    CCommandWorld::HouseAt(house).defenceMode = 1;
    ASSERT_TRUE(human.IsAtHouse(-1));
    CCommandWorld::Post(h, 6);
    // The command that was started a moment ago on the same node is now refused, and it is removed
    // instead of waiting until the human comes out.
    EXPECT_FALSE(CCommandWorld::Pick(h));
    EXPECT_FALSE(CCommandWorld::Queued(h, 6)) << "dropped";
    CCommandWorld::Post(h, 17, CMapPos(30, 30).GetPacked());
    EXPECT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.targetCell, CMapPos(30, 30));
}

TEST_F(HumanCommandsTest, PriorityCommandsComeFirstLowestSlotFirstAndAWaitingOneHoldsTheRest)
{
    const int h = CCommandWorld::Human(31, CMapPos(20, 20));
    CHumanCreature& human = CCommandWorld::H(h);
    EXPECT_TRUE(IsPriorityCommandCode(41));
    EXPECT_FALSE(IsPriorityCommandCode(6));
    // The two lists test the codes at the edges of each run of priority codes: 25 is ordinary and
    // 26 is not, 39 is a priority code and 40 is not, 51 is one and 52 is not.
    for (int code : {3, 4, 13, 17, 21, 22, 23, 26, 39, 41, 51})
        EXPECT_TRUE(IsPriorityCommandCode(code)) << code;
    for (int code : {2, 5, 12, 14, 16, 18, 20, 24, 25, 40, 52, 87, 88})
        EXPECT_FALSE(IsPriorityCommandCode(code)) << code;

    // Posted in the order 6, 42, 41 but taken as 41, 42, 6. Codes 41 and 42 have priority and the
    // lower slot goes first (39 before 40). Code 6 comes last although its slot 4 is the lowest of
    // the three.
    CCommandWorld::Post(h, 6);
    CCommandWorld::Post(h, 42, 1);
    CCommandWorld::Post(h, 41, 3);
    EXPECT_TRUE(HasPriorityCommand(human));
    EXPECT_EQ(FindPriorityCommand(human), 41 - 2);
    EXPECT_TRUE(IsBusyWithOrders(human));
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(GetCurrentCommandCode(human), 41);
    EXPECT_EQ(human.combatMode, 3);
    // Each Pick begins a new step; within a single step the second command would not be taken.
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(GetCurrentCommandCode(human), 42);
    EXPECT_FALSE(HasPriorityCommand(human));
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(GetCurrentCommandCode(human), 6);

    // A priority command that waits keeps the ordinary ones waiting too.
    const int man = CCommandWorld::Human(kMan, CMapPos(24, 20));
    CCommandWorld::Post(man, 6);
    CCommandWorld::Post(man, 34, 1); // not a pupil: waits
    // Code 6 could start at once, but the search stops at the waiting priority command and never
    // reaches it.
    EXPECT_FALSE(CCommandWorld::Pick(man));
    EXPECT_TRUE(CCommandWorld::Queued(man, 6));
    EXPECT_TRUE(CCommandWorld::Queued(man, 34));
    // No command is taken while a goods booking is pending or partners are engaged.
    CHumanCreature& other = CCommandWorld::H(man);
    // Code 34 is emptied first, so that only code 6 is left and nothing but the participants or
    // the goods action can hold it back.
    other.commands[34 - 2] = {};
    other.participants = 1;
    EXPECT_FALSE(CCommandWorld::Pick(man));
    other.participants = 0;
    other.houseAction = PA_Bring;
    EXPECT_FALSE(CCommandWorld::Pick(man));
    // PA_UnEquip does not block the way PA_Bring does, so code 6, which has waited all along, is
    // started now.
    other.houseAction = PA_UnEquip;
    EXPECT_TRUE(CCommandWorld::Pick(man));
}

TEST_F(HumanCommandsTest, MovingIntoAHomeTakesTheFamilyAlongAndStaleHousesChangeNothing)
{
    const int first = CCommandWorld::House(DemoHouseGfx::kDwelling, 20, 20);
    const int second = CCommandWorld::House(DemoHouseGfx::kDwelling, 40, 20);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const int man = CCommandWorld::Human(kMan, CMapPos(30, 40));
    const int wife = CCommandWorld::Human(JOB_Woman, CMapPos(32, 40));
    // The marriage is entered on both sides, since each human holds its own link to the other.
    CCommandWorld::H(man).spouse = wife;
    CCommandWorld::H(wife).spouse = man;
    ASSERT_TRUE(CCommandWorld::MoveIn(man, first));
    ASSERT_TRUE(CCommandWorld::MoveIn(wife, first));
    const uint32_t secondSerial = uint32_t(CCommandWorld::HouseAt(second).serial);

    // A house of another serial: the old home is kept.
    CCommandWorld::Post(man, 26, second, int(secondSerial + 1));
    // The index names an existing house, but the serial does not match. The command has to be
    // dropped before the old home is left, or the family would end up without one.
    EXPECT_FALSE(CCommandWorld::Pick(man));
    EXPECT_EQ(CCommandWorld::H(man).home.index, first);
    EXPECT_EQ(CCommandWorld::H(wife).home.index, first);

    CCommandWorld::Post(man, 26, second, int(secondSerial));
    ASSERT_TRUE(CCommandWorld::Pick(man));
    // Only the man got the command, yet both must have moved. The home link of each human and the
    // member lists of both houses have to agree, or one side would refer to a membership the other
    // does not know.
    for (int h : {man, wife})
    {
        EXPECT_EQ(CCommandWorld::H(h).home.index, second) << h;
        EXPECT_EQ(CCommandWorld::H(h).home.serial, secondSerial) << h;
        EXPECT_EQ(CCommandWorld::HouseAt(first).FindMemberSlot(h), -1) << h;
        EXPECT_GE(CCommandWorld::HouseAt(second).FindMemberSlot(h), 0) << h;
    }
    EXPECT_EQ(CCommandWorld::H(wife).targetCell, CCommandWorld::Door(second)) << "the man's wife posts at the door";

    CCommandWorld::Post(man, 27);
    // Giving up the home works for the family as well: the wife loses hers through the man's
    // command.
    ASSERT_TRUE(CCommandWorld::Pick(man));
    EXPECT_FALSE(CCommandWorld::H(man).HasHome());
    EXPECT_FALSE(CCommandWorld::H(wife).HasHome());
    CCommandWorld::Post(man, 27);
    EXPECT_FALSE(CCommandWorld::Pick(man)) << "without a home it is dropped";
    EXPECT_FALSE(CCommandWorld::Queued(man, 27));
}

TEST_F(HumanCommandsTest, TakingWorkUsesTheLastPostingAndAStaleWorkHouseIsNeverJoinedOrLeft)
{
    const int a = CCommandWorld::House(DemoHouseGfx::kWoodcutter, 20, 20);
    const int b = CCommandWorld::House(DemoHouseGfx::kWoodcutter, 40, 20);
    const int c = CCommandWorld::House(DemoHouseGfx::kWoodcutter, 20, 40);
    ASSERT_GE(c, 0);
    const int h = CCommandWorld::Human(kGatherer, CMapPos(30, 30));
    CHumanCreature& human = CCommandWorld::H(h);
    ASSERT_TRUE(CCommandWorld::StartWork(h, a));
    const int serialB = CCommandWorld::HouseAt(b).serial, serialC = CCommandWorld::HouseAt(c).serial;

    // The serial is wrong by 7. The human must keep its place in the first house, which means the
    // check comes before the old work is left.
    CCommandWorld::Post(h, 28, c, serialC + 7); // stale
    EXPECT_FALSE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.workHouse.index, a);
    EXPECT_TRUE(CCommandWorld::HouseAt(a).IsWorker(h));

    CCommandWorld::Post(h, 28, c, serialC);
    // Code 28 has a single slot, so this posting replaces the one for house c. The human then goes
    // straight from a to b and never appears in c.
    CCommandWorld::Post(h, 28, b, serialB);
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.workHouse.index, b);
    // Taking new work also ends the old: the human is removed from the worker list of a, not only
    // given another work house.
    EXPECT_FALSE(CCommandWorld::HouseAt(a).IsWorker(h));
    EXPECT_TRUE(CCommandWorld::HouseAt(b).IsWorker(h));
    EXPECT_FALSE(CCommandWorld::HouseAt(c).IsWorker(h));
    EXPECT_EQ(human.targetCell, CCommandWorld::Door(b));
    EXPECT_FALSE(CCommandWorld::Queued(h, 28));

    CCommandWorld::Post(h, 28, b, serialB);
    EXPECT_FALSE(CCommandWorld::Pick(h)) << "it works there already";
    CCommandWorld::Post(h, 29);
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_FALSE(human.HasWorkHouse());
    EXPECT_FALSE(CCommandWorld::HouseAt(b).IsWorker(h));

    // Builders neither take nor leave work; non-builders take no building site.
    const int builder = CCommandWorld::Human(JOB_Builder, CMapPos(32, 30));
    CCommandWorld::Post(builder, 28, b, serialB);
    EXPECT_FALSE(CCommandWorld::Pick(builder));
    EXPECT_FALSE(CCommandWorld::H(builder).HasWorkHouse());
    // Code 30 is the builder's counterpart to code 28. House and serial are valid, so it is the
    // human's job that gets it dropped.
    CCommandWorld::Post(h, 30, b, serialB);
    EXPECT_FALSE(CCommandWorld::Pick(h));
    EXPECT_FALSE(human.HasWorkHouse());
}

// A leave command removes its own role; a human that holds another role in the house stays
// listed there and keeps the house as its work house, and one that held the role leaves it.
TEST_F(HumanCommandsTest, LeavingARoleTheHumanDoesNotHoldKeepsItsWorkHouse)
{
    // The role is what the human is entered as, and the code is the leave command it gets: 29 ends
    // the role of worker, 31 that of builder and 33 that of pupil.
    struct SCase
    {
        int job;
        int gfx;
        bool finished;
        int role;
        int code;
        bool stays;
    };
    const SCase cases[] = {
        {kGatherer, DemoHouseGfx::kWoodcutter, true, HR_Worker, 33, true},      // no pupil
        {JOB_Builder, DemoHouseGfx::kWoodcutter, false, HR_Builder, 33, true},  // no pupil
        {kGatherer, DemoHouseGfx::kWoodcutter, true, HR_Worker, 29, false},     // the worker leaves
        {kMan, DemoHouseGfx::kSchool, true, HR_Pupil, 33, false},               // the pupil leaves
        {JOB_Builder, DemoHouseGfx::kWoodcutter, false, HR_Builder, 31, false}, // the builder leaves
    };
    // Raised by 12 before each use, so the houses stand in rows 16, 28, 40, 52 and 64, apart from
    // each other.
    int y = 4;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.job) + " role " + std::to_string(c.role) + " code " + std::to_string(c.code));
        y += 12;
        const int house = CCommandWorld::House(c.gfx, 20, y, c.finished);
        ASSERT_GE(house, 0);
        const int h = CCommandWorld::Human(c.job, CMapPos(30, y));
        // Member list and work house are set directly instead of by a command, which allows any
        // pairing of job, role and house. Both have to be set, because the test checks that they
        // stay in step.
        ASSERT_TRUE(CCommandWorld::HouseAt(house).AddMember(h, c.role));
        CCommandWorld::H(h).SetWorkHouse(house);
        CCommandWorld::Post(h, c.code);
        // The command counts as started in each row, even where the human does not hold the role
        // and nothing changes. The result alone does not show that it left.
        ASSERT_TRUE(CCommandWorld::Pick(h));
        const int slot = CCommandWorld::HouseAt(house).FindMemberSlot(h);
        EXPECT_EQ(slot >= 0, c.stays);
        EXPECT_EQ(CCommandWorld::H(h).workHouse.index, c.stays ? house : -1);
    }
}

TEST_F(HumanCommandsTest, AnAttackOnAStaleHumanOrVehicleHasNoEffect)
{
    const int soldier = CCommandWorld::Human(31, CMapPos(20, 20));
    const int target = CCommandWorld::Human(kMan, CMapPos(30, 20));
    CHumanCreature& human = CCommandWorld::H(soldier);
    // Kept for comparison: an attack that is started moves the soldier's post, so a dropped one
    // must be seen to leave it alone.
    const CMapPos post = human.targetCell;
    CCommandWorld::Post(soldier, 43, target, int(CCommandWorld::H(target).serial) + 1);
    EXPECT_FALSE(CCommandWorld::Pick(soldier));
    // Kind 0 means there is no target. The attack further down, with the right serial, sets kind 1
    // for a human.
    EXPECT_EQ(human.attackTarget.kind, 0);
    EXPECT_EQ(human.targetCell, post);
    EXPECT_EQ(human.activity, HA_Idle);

    CCommandWorld::Post(soldier, 43, target, int(CCommandWorld::H(target).serial));
    ASSERT_TRUE(CCommandWorld::Pick(soldier));
    EXPECT_EQ(human.attackTarget.kind, 1);
    EXPECT_EQ(human.attackTarget.index, target);
    EXPECT_EQ(human.targetCell, CMapPos(30, 20)) << "a soldier without work house posts at its target";
    EXPECT_EQ(human.activity, HA_Attack);
}

TEST_F(HumanCommandsTest, AJobChangeSetsTheJobAndLeavesTheWorkHouse)
{
    const int house = CCommandWorld::House(DemoHouseGfx::kWoodcutter, 20, 20);
    const int h = CCommandWorld::Human(kGatherer, CMapPos(30, 30));
    CHumanCreature& human = CCommandWorld::H(h);
    ASSERT_TRUE(CCommandWorld::StartWork(h, house));
    // These orders concern goods and equipment. They are still waiting when the job command
    // arrives, which has priority and is taken first.
    for (int code : {52, 61, 87})
        CCommandWorld::Post(h, code, 5, -1);
    CCommandWorld::Post(h, 21, 12);
    // The answer comes from the command in the queue; the human's own job has not changed yet.
    EXPECT_EQ(GetPendingJob(h), 12);
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.job, 12);
    EXPECT_FALSE(human.HasWorkHouse());
    EXPECT_FALSE(CCommandWorld::HouseAt(house).IsWorker(h));
    EXPECT_EQ(human.targetCell, CMapPos(30, 30)) << "without a work house its place is its post";
    // A step ends once a command is started, so these slots were not worked off one by one. The
    // job change itself emptied them.
    for (int code : {52, 61, 87})
        EXPECT_FALSE(CCommandWorld::Queued(h, code)) << code;
    EXPECT_EQ(human.combatOn, 1);
    // The same job again, and a job outside the table, are dropped.
    for (int job : {12, 56, -1})
    {
        CCommandWorld::Post(h, 21, job);
        EXPECT_FALSE(CCommandWorld::Pick(h)) << job;
        EXPECT_EQ(human.job, 12);
    }
    // Code 24 is the second way to change a job. Unlike 21 it is not a priority command, but with
    // nothing else waiting it is taken at once.
    CCommandWorld::Post(h, 24, 13);
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.job, 13);
}

// Both job commands give only the jobs a human may hold: none (0) and the ages of animals (48,
// 49) are dropped, the last hero and the first crew job on either side of them are taken.
TEST_F(HumanCommandsTest, AJobCommandGivesOnlyAJobAHumanMayHold)
{
    struct SCase
    {
        int job;
        bool taken;
    };
    // The rows sit on both sides of each limit: 0 and 1 at the bottom, 47 to 50 around the gap,
    // and 55 as the highest job, with 56 already refused in the test before.
    const SCase cases[] = {{0, false}, {1, true}, {47, true}, {48, false}, {49, false}, {50, true}, {55, true}};
    for (const int code : {21, 24})
        for (const SCase& c : cases)
        {
            SCOPED_TRACE("code " + std::to_string(code) + " job " + std::to_string(c.job));
            const int h = CCommandWorld::Human(kMan, CMapPos(30, 30));
            CCommandWorld::Post(h, code, c.job);
            EXPECT_EQ(CCommandWorld::Pick(h), c.taken);
            EXPECT_EQ(CCommandWorld::H(h).job, c.taken ? c.job : kMan);
            CHumanList::GetInstance()->DeleteHuman(h);
        }
}

TEST_F(HumanCommandsTest, ASoldierJobTheHumanMayNotTakeGivesTheJobOfItsWeaponAndAnOrderToFetchTheRightOne)
{
    // The field order is the code of the command the job change should leave in the queue, or 0
    // for none. The field good is its first argument, where -1 stands for the good of the weapon
    // the human holds.
    struct SCase
    {
        int weapon, wanted;
        bool qualified;
        int becomes, order, good;
    };
    // Weapon 1 may not serve job 32 (it needs weapon 4): it fetches good 39 and serves as 31.
    // Weapon 4 may not serve job 31: it drops its weapon good and serves as 32. Jobs 36..39 fetch
    // nothing.
    for (const SCase& c :
         {SCase{1, 32, true, 31, 63, 39}, SCase{4, 31, true, 32, 54, -1}, SCase{1, 36, false, 31, 0, 0}})
    {
        const int h = CCommandWorld::Human(kMan, CMapPos(30, 30));
        CHumanCreature& human = CCommandWorld::H(h);
        human.SetWeaponType(c.weapon);
        ASSERT_EQ(human.GetWeaponType(), c.weapon);
        human.jobQualifications[c.wanted] = c.qualified;
        // The job it falls back to needs its own qualification, set after the wanted one.
        human.jobQualifications[c.becomes] = 1;
        // The whole case depends on this: if the human could take the wanted job, it would simply
        // get it, and neither the fallback nor the order would come into play.
        ASSERT_FALSE(human.CanTakeSoldierJob(c.wanted));
        CCommandWorld::Post(h, 21, c.wanted);
        ASSERT_TRUE(CCommandWorld::Pick(h)) << c.wanted;
        EXPECT_EQ(human.job, c.becomes) << c.wanted;
        if (c.order == 0)
        {
            EXPECT_FALSE(CCommandWorld::Queued(h, 63) || CCommandWorld::Queued(h, 54)) << c.wanted;
        }
        else
        {
            EXPECT_TRUE(CCommandWorld::Queued(h, c.order)) << c.wanted;
            // In the first row code 63 has to carry good 39. In the second, code 54 has to carry
            // the good of the weapon, which is still held because the order is only queued and has
            // not run.
            EXPECT_EQ(CCommandWorld::Slot(h, c.order).values[2], c.good == -1 ? human.GetWeaponGood() : c.good);
        }
        CHumanList::GetInstance()->DeleteHuman(h);
    }
}

TEST_F(HumanCommandsTest, EnrollingAtABarracksMakesAPermittedCivilianASoldierFirst)
{
    // House types are kept in a global table. Entry 39 is made a school before the house is
    // placed, and the check of logicType below makes sure that the house really uses this entry.
    SHouseTypeData& barracks = g_pHouseTypes[39];
    barracks.mainType = kHouseMainSchool;
    barracks.schoolSize = 4;
    const int house = CCommandWorld::House(DemoHouseGfx::kBarracks, 20, 20);
    ASSERT_GE(house, 0);
    ASSERT_EQ(CCommandWorld::HouseAt(house).logicType, 39);
    const int serial = CCommandWorld::HouseAt(house).serial;
    const int h = CCommandWorld::Human(kMan, CMapPos(30, 30));
    CHumanCreature& human = CCommandWorld::H(h);
    // Permission and qualification for job 31 are both given, so that the job change which
    // enrolling asks for can go through.
    human.jobPermissions[31] = 1;
    human.jobQualifications[31] = 1;

    CCommandWorld::Post(h, 32, house, serial);
    // The way in takes three steps. First the enrolment posts a job change to 31 and stays queued
    // itself. Then code 21 is taken, its slot 19 coming before slot 30 of code 32. In the third
    // step the human is a soldier and is enrolled.
    EXPECT_FALSE(CCommandWorld::Pick(h)) << "it waits for the job change";
    EXPECT_TRUE(CCommandWorld::Queued(h, 32));
    EXPECT_TRUE(CCommandWorld::Queued(h, 21));
    EXPECT_EQ(CCommandWorld::Slot(h, 21).values[2], 31);
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(human.job, 31);
    ASSERT_TRUE(CCommandWorld::Pick(h));
    EXPECT_EQ(GetCurrentCommandCode(human), 32);
    EXPECT_TRUE(CCommandWorld::HouseAt(house).IsPupil(h));
    EXPECT_EQ(human.workHouse.index, house);
    EXPECT_EQ(human.targetCell, CCommandWorld::Door(house));

    // A civilian without the permission is enrolled as it is.
    const int other = CCommandWorld::Human(kMan, CMapPos(32, 30));
    // Only the permission decides here: without it no job change is posted, and the enrolment goes
    // through in its first step.
    CCommandWorld::H(other).jobPermissions[31] = 0;
    CCommandWorld::Post(other, 32, house, serial);
    ASSERT_TRUE(CCommandWorld::Pick(other));
    EXPECT_EQ(CCommandWorld::H(other).job, kMan);
    EXPECT_TRUE(CCommandWorld::HouseAt(house).IsPupil(other));
    // Pupil settings and leaving the school.
    CCommandWorld::Post(other, 35, 7);
    // The same code 35 is dropped for a human that is no pupil; after the enrolment it is accepted
    // and stores its argument in the member entry.
    ASSERT_TRUE(CCommandWorld::Pick(other));
    const SHouseMember& member =
        *CCommandWorld::HouseAt(house).GetMemberSlot(CCommandWorld::HouseAt(house).FindMemberSlot(other));
    EXPECT_EQ(member.secondSetting, 7);
    CCommandWorld::Post(other, 33);
    // Leaving ends both sides of the link, the entry in the school and the human's work house.
    ASSERT_TRUE(CCommandWorld::Pick(other));
    EXPECT_FALSE(CCommandWorld::HouseAt(house).IsPupil(other));
    EXPECT_FALSE(CCommandWorld::H(other).HasWorkHouse());
}

TEST_F(HumanCommandsTest, AJobChangeDropsOnlyTheCommandsTheNewJobDoesNotTake)
{
    const int h = CCommandWorld::Human(kMan, CMapPos(30, 30));
    CHumanCreature& human = CCommandWorld::H(h);
    // The records are written straight into their slots, past the posting and its side effects, so
    // that one cannot clear another before the job change is tested.
    for (int code : {6, 13, 19, 29, 30, 36, 40})
        human.commands[code - 2] = CCommandWorld::MakeRecord(human, code);
    CCommandWorld::Post(h, 24, 31);
    // Run directly because Pick would choose differently: code 24 is an ordinary command, and
    // priority commands such as 13 and 26 to 39 would be tried before it.
    EXPECT_EQ(ExecuteCommandSlot(human, 24 - 2), CR_Started);
    EXPECT_EQ(human.job, 31);
    for (int code : {6, 13, 19, 30, 36})
        EXPECT_FALSE(CCommandWorld::Queued(h, code)) << code;
    // The job change must not simply empty the queue: what the new job can still carry out stays.
    for (int code : {29, 40})
        EXPECT_TRUE(CCommandWorld::Queued(h, code)) << code;
}

TEST_F(HumanCommandsTest, PendingFamilyOrdersAreSeenInTheQueue)
{
    const int man = CCommandWorld::Human(kMan, CMapPos(30, 30));
    const int woman = CCommandWorld::Human(JOB_Woman, CMapPos(32, 30));
    EXPECT_FALSE(IsMarriagePending(CCommandWorld::H(man)));
    CCommandWorld::H(man).commands[14 - 2] = CCommandWorld::MakeRecord(CCommandWorld::H(man), 14);
    EXPECT_TRUE(IsMarriagePending(CCommandWorld::H(man)));
    // Code 16 sits in the man's slot but must not count, so the query has to look at who holds the
    // command and not only at the slot.
    CCommandWorld::H(man).commands[16 - 2] = CCommandWorld::MakeRecord(CCommandWorld::H(man), 16);
    EXPECT_FALSE(IsChildWishPending(CCommandWorld::H(man))) << "only women wish for children";
    EXPECT_FALSE(IsChildWishPending(CCommandWorld::H(woman)));
    CCommandWorld::H(woman).commands[15 - 2] = CCommandWorld::MakeRecord(CCommandWorld::H(woman), 15);
    EXPECT_TRUE(IsChildWishPending(CCommandWorld::H(woman)));
    // With the slot emptied, only the running activity is left to show the wish. A command leaves
    // the queue once it is started, so a query that looked at the queue alone would lose the wish
    // at that moment.
    CCommandWorld::H(woman).commands[15 - 2] = {};
    CCommandWorld::H(woman).activity = HA_GetGirl;
    EXPECT_TRUE(IsChildWishPending(CCommandWorld::H(woman)));
}
