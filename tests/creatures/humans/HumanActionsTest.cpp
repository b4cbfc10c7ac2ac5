// The small operations of a human: atomic actions through the base-job chain, walks and their
// walk parameters, the inventory and its use rules, equipment classes and experience.
#include "HumanWorld.h"

#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanExperience.h"
#include "creatures/humans/HumanInventory.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/PoolRecords.h"

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kPickup = 22, kHarvestTree = 24, kSleep = 8, kGiveBirth = 80;

class HumanActionsTest : public ::testing::Test
{
protected:
    CHumanCreature& Make(int job, const CMapPos& at = CMapPos(30, 40))
    {
        return CHumanWorld::H(CHumanWorld::Human(job, at));
    }
    // Looks the animation up by name, so the expectations do not depend on the order of the
    // animation table.
    static int Animation(const char* name) { return CStaticAtomicAnimationDataManager::FindByName(name); }

    CHumanWorld m_world;
};
} // namespace

TEST_F(HumanActionsTest, AnActionTakesTheAnimationOfTheFirstJobOnTheBaseChainThatHasOne)
{
    CHumanCreature& gatherer = Make(kGatherer);
    // A new human stands: its own start found the idle animation of the first job.
    EXPECT_EQ(gatherer.atomicAction, AA_IdleShortA);
    EXPECT_EQ(gatherer.animation, Animation("human idle short a"));
    EXPECT_EQ(gatherer.animationRunning, 1);
    // Kept to show that a start counts up by exactly one and sets the animation's time back to 0.
    const uint32_t count = gatherer.animationCount;

    ASSERT_TRUE(StartAtomicAction(gatherer, kHarvestTree, -1));
    EXPECT_EQ(gatherer.animation, Animation("human harvest tree")) << "the job's own";
    EXPECT_EQ(gatherer.animationCount, count + 1);
    EXPECT_EQ(gatherer.animationTime, 0u);
    gatherer.animationRunning = 0; // the harvest ended
    ASSERT_TRUE(StartAtomicAction(gatherer, kPickup, 4));
    EXPECT_EQ(gatherer.animation, Animation("human pickup")) << "the child's, two base jobs down";
    EXPECT_EQ(gatherer.atomicAction, kPickup);

    // Both refusals must leave the pickup in place. The walk cannot be started as a plain atomic
    // action; it comes from the walk functions.
    EXPECT_FALSE(StartAtomicAction(gatherer, AA_Walk, -1));
    EXPECT_FALSE(StartAtomicAction(gatherer, kGiveBirth, -1)) << "not allowed for the job";
    EXPECT_EQ(gatherer.atomicAction, kPickup);

    // Without an animation anywhere on the chain down to a job without a base the start fails.
    CHumanCreature& baby = Make(JOB_BabyGirl);
    // An entry of -1 means that the job has no animation of its own for the action.
    g_pTribeTypes[1].atomicAnimation[JOB_BabyGirl][3] = -1;
    // The idle animation of the new human is cleared first, so that it cannot be the reason for
    // the refusal.
    ClearAtomicAction(baby);
    EXPECT_FALSE(StartAtomicAction(baby, 3, -1));
}

TEST_F(HumanActionsTest, ABaseJobChainThatTurnsBackEndsWithoutAnAnimation)
{
    CHumanCreature& gatherer = Make(kGatherer);
    ClearAtomicAction(gatherer);
    // The action is allowed for the job, so the start gets as far as the search for an animation.
    // That search follows baseJob while it finds -1, and on a loop it would not end without a
    // check of its own.
    g_pJobTypes[kGatherer].allowedAtomic[kPickup] = 1;
    g_pTribeTypes[1].atomicAnimation[kGatherer][kPickup] = -1;
    g_pJobTypes[kGatherer].baseJob = kGatherer; // names itself
    EXPECT_FALSE(StartAtomicAction(gatherer, kPickup, -1));
    g_pJobTypes[9].allowedAtomic[kPickup] = 1;
    g_pTribeTypes[1].atomicAnimation[9][kPickup] = -1;
    // Now the loop takes two jobs: the gatherer leads to 9 and 9 leads back to the gatherer, so a
    // check for a job that names itself would not be enough.
    g_pJobTypes[kGatherer].baseJob = 9; // a later job that leads back
    g_pJobTypes[9].baseJob = kGatherer;
    EXPECT_FALSE(StartAtomicAction(gatherer, kPickup, -1));
    // A failed start changes nothing: the action is still the one ClearAtomicAction left.
    EXPECT_EQ(gatherer.atomicAction, AA_None);
}

TEST_F(HumanActionsTest, ANewActionWaitsForAWalkAndForAnAnimationThatCannotBeInterrupted)
{
    CHumanCreature& gatherer = Make(kGatherer);
    g_pJobTypes[kGatherer].allowedAtomic[kSleep] = 1;
    ASSERT_TRUE(StartAtomicAction(gatherer, kSleep, -1));
    EXPECT_FALSE(CanStartNewAction(gatherer));
    EXPECT_FALSE(StartAtomicAction(gatherer, kPickup, -1));
    // Ends the sleep by hand. The atomic action stays set, so it is the running animation that
    // blocks a new one.
    gatherer.animationRunning = 0;
    EXPECT_TRUE(CanStartNewAction(gatherer));

    ASSERT_TRUE(WalkTo(gatherer, CMapPos(40, 40), CMapPos(40, 40)));
    EXPECT_FALSE(CanStartNewAction(gatherer)) << "walking";
    // Ends the walk by hand in its request; a walk is judged by the state of that request.
    gatherer.GetMoveable()->GetWalkRequest()->state = WRS_Idle;
    EXPECT_TRUE(CanStartNewAction(gatherer));
}

TEST_F(HumanActionsTest, AWalkFromTheApproachCellEndsAtOnceAndOthersTakeTheirJobsWalkCost)
{
    CHumanCreature& gatherer = Make(kGatherer, CMapPos(30, 40));
    // The second cell is the target and the third the approach cell. The human already stands on
    // the approach cell, so the walk is done without a step, and the order still names the target,
    // 31 and not 30.
    ASSERT_TRUE(WalkTo(gatherer, CMapPos(31, 40), CMapPos(30, 40)));
    EXPECT_EQ(gatherer.activity, HA_Goto);
    EXPECT_EQ(gatherer.activityStatus, TS_Done);
    EXPECT_EQ(gatherer.atomicAction, AA_Walk);
    EXPECT_EQ(gatherer.GetOrderKind(), OK_Cell);
    EXPECT_EQ(gatherer.GetOrderCell(), CMapPos(31, 40));
    EXPECT_FALSE(gatherer.GetMoveable()->GetWalkRequest()->IsActive()) << "it does not move";

    struct SCase
    {
        int job;
        int cost;
    };
    for (const SCase& c : {SCase{JOB_HandcartDriver, 63}, SCase{23, 50}, SCase{25, 50}, SCase{kGatherer, 50}})
    {
        CHumanCreature& walker = Make(c.job, CMapPos(20, 50));
        ClearAtomicAction(walker);
        ASSERT_TRUE(WalkTo(walker, CMapPos(40, 50), CMapPos(40, 50))) << c.job;
        // The walk cost of the job arrives in the request's searchRadius.
        EXPECT_EQ(walker.GetMoveable()->GetWalkRequest()->searchRadius, c.cost) << c.job;
        EXPECT_EQ(walker.activityStatus, TS_Running) << c.job;
    }

    CHumanCreature& blocked = Make(kGatherer, CMapPos(20, 60));
    ClearAtomicAction(blocked);
    // The target itself is blocked, so WalkTo has to report failure and not start a walk. The
    // waiting walk after it gets another, open cell.
    CLogicMap::GetNode(CMapPos(44, 60)).walkState |= kNodeBlocked;
    EXPECT_FALSE(WalkTo(blocked, CMapPos(44, 60), CMapPos(44, 60)));
    EXPECT_TRUE(WalkToAndWait(blocked, CMapPos(46, 60)));
    EXPECT_EQ(blocked.activity, HA_GotoAndWait);
}

TEST_F(HumanActionsTest, FightersHeroesAndThreeCraftsWalkFastAsDoesTheFlag)
{
    CHumanCreature& human = Make(kGatherer);
    for (int job = 1; job < kJobCount; ++job)
    {
        human.job = job;
        // The fighters and heroes are the range 31 to 47, the three crafts 15, 27 and 30. Job 0 is
        // left out of the loop.
        const bool fast = (job >= 31 && job <= 47) || job == 15 || job == 27 || job == 30;
        EXPECT_EQ(WalksFast(human), fast) << job;
    }
    // The loop left its last job on the human, so the gatherer's is put back before the flag is
    // tried.
    human.job = kGatherer;
    human.behaviourFlags |= kWalksFastFlag;
    EXPECT_TRUE(WalksFast(human));
}

TEST_F(HumanActionsTest, TheInventoryFillsEmptySlotsThenTheLowestAndServesNeedsByValue)
{
    CHumanCreature& human = Make(kGatherer);
    // The goods fill the slots in the order given: 44 in slot 0, 46 in 1, 45 in 2 and 50 in 3,
    // each with an amount of 100.
    for (int good : {44, 46, 45, 50})
        ASSERT_TRUE(AddToInventory(human, good));
    EXPECT_FALSE(AddToInventory(human, 43)) << "every slot holds a whole item";
    // Slots 2 and 1 are now below 100 with 99 and 60. The new good 43 takes the lower one, slot 1,
    // and what was left of 46 is lost.
    human.inventory[2].amount = 99;
    human.inventory[1].amount = 60;
    ASSERT_TRUE(AddToInventory(human, 43));
    EXPECT_EQ(human.inventory[1].good, 43) << "the lowest slot below whole, of another good";
    EXPECT_EQ(human.inventory[2].good, 45);
    human.inventory[2].amount = 99;
    // Slot 2 holds the same good at 99 and is filled up to 100, not beyond it.
    ASSERT_TRUE(AddToInventory(human, 45));
    EXPECT_EQ(human.inventory[2].amount, 100) << "the same good's slot first";

    // Food: 44 (large, 2), 43 (large, 2), 45 (small, 1), 50 (lasting, 3); a used item gains 3.
    EXPECT_EQ(FindInventoryItemForNeed(human, 1), 3);
    // At 50 the item in slot 0 counts as used: its 2 and the gain of 3 make 5, which beats the 3
    // of the lasting item in slot 3.
    human.inventory[0].amount = 50;
    EXPECT_EQ(FindInventoryItemForNeed(human, 1), 0) << "the partly used large item";
    EXPECT_EQ(FindInventoryItemForNeed(human, 5), -1);
    EXPECT_EQ(GetInventoryItemValue(human, 2, 1), 2);
    EXPECT_EQ(GetInventoryItemValue(human, 2, 0), 0);

    const int food = human.needs[NL_Food];
    UseInventoryItem(human, 3);
    EXPECT_EQ(human.needs[NL_Food], food + 4000);
    EXPECT_EQ(human.inventory[3].good, 50) << "a lasting item is never used up";
    UseInventoryItem(human, 0);
    EXPECT_EQ(human.inventory[0].good, 0) << "44 uses 50 of 50";
    EXPECT_EQ(human.inventory[0].amount, 0);
    // Slot -1 is what the search returns when nothing serves the need, so using or clearing it has
    // to be harmless. Slot 0, emptied just before, is still the only free one.
    UseInventoryItem(human, -1);
    ClearInventorySlot(human, -1);
    EXPECT_EQ(FindFreeInventorySlot(human), 0);
    EXPECT_TRUE(IsInventorySlotFull(human, 2));
    EXPECT_FALSE(IsInventorySlotFull(human, -1));
}

TEST_F(HumanActionsTest, EquipmentClassesFollowTheGoodRanges)
{
    // One entry for each good from 29 to 56, 28 in all: 30 is class 4, 31 and 32 are 3, 33 to 36
    // are 2, 37 to 42 are 1 and 43 to 55 are 5. The goods at both ends, 29 and 56, have class 0
    // and mark the borders.
    const int expected[] = {0, 4, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0};
    for (int good = 29; good <= 56; ++good)
        EXPECT_EQ(GetEquipmentClassOfGood(good), expected[good - 29]) << good;
}

TEST_F(HumanActionsTest, ExperiencePercentagesFollowTheirCurvesAndANegativeFactorCountsAsNone)
{
    struct SCase
    {
        int value, factor, percent;
    };
    // The factor does not scale the result directly: 10 points give 68 at factor 100 and 72 at
    // 120, not 81. In the last case value times factor is 10,000,000,000, too large for 32 bits,
    // and the answer still has to be 100.
    for (const SCase& c : {SCase{0, 100, 0}, SCase{10, 100, 68}, SCase{1, 100, 17}, SCase{10000, 100, 100},
                           SCase{10, 120, 72}, SCase{100, -50, 0}, SCase{5, -100, 0}, SCase{10000, 1000000, 100}})
        EXPECT_EQ(ExperiencePercent(c.value, c.factor), c.percent) << c.value << " " << c.factor;

    CHumanCreature& soldier = Make(31);
    ASSERT_EQ(GetWeaponClass(soldier.tribe, soldier.weapon), 1);
    // Weapon experience counts point for point up to 100 per cent: 250 points give 100 and 40 give
    // 40.
    soldier.experience[71] = 250;
    EXPECT_EQ(GetWeaponExperiencePercent(soldier), 100);
    soldier.experience[71] = 40;
    EXPECT_EQ(GetWeaponExperiencePercent(soldier), 40);
    // 40 and 9990 would make 10030, so the gain has to stop at kMaxExperience.
    GainWeaponExperience(soldier, 9990);
    EXPECT_EQ(soldier.experience[71], kMaxExperience);
    // Work experience goes to a field of its own, one point at a time. With the flag set the
    // second call adds nothing and the field stays at 1.
    GainWorkExperience(soldier);
    EXPECT_EQ(soldier.experience[kSoldierExperience], 1);
    soldier.behaviourFlags |= kNoExperienceFlag;
    GainWorkExperience(soldier);
    EXPECT_EQ(soldier.experience[kSoldierExperience], 1);

    // The baker's bread experience weighs 120 per cent.
    CHumanCreature& baker = Make(12);
    // Good 16 leads to the experience type 5. Its 10 points at factor 120 give 72, as in the table
    // above.
    baker.currentGood = 16;
    baker.experience[5] = 10;
    EXPECT_EQ(GetWorkExperiencePercent(baker), 72);
    g_pJobExperienceTypes[5].experienceFactor = -50;
    EXPECT_EQ(GetWorkExperiencePercent(baker), 0);
}
