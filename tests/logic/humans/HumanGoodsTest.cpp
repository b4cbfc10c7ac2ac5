#include "../moveables/CreatureWorld.h"

#include "base/core/Random.h"

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{

// Job 12 of tribe 1 enables goods 4, 6 and 9 with 6 as its default; the human knows 4, 6 and 7.
class HumanGoods : public CreatureWorld
{
protected:
    int m_human = -1;

    void SetUp() override
    {
        CreatureWorld::SetUp();
        STribeJobBlock& block = g_pTribeTypes[kTribe].jobs[12];
        block.enabledGoodCount = 3;
        block.enabledGoods[0] = 4;
        block.enabledGoods[1] = 6;
        block.enabledGoods[2] = 9;
        block.defaultGood = 6;
        m_human = NewHuman(0, 12);
        for (int good : {4, 6, 7})
            H().knownGoods.flags[good] = 1;
    }
    CHumanCreature& H() { return Human(m_human); }
};

TEST_F(HumanGoods, TheChoiceMarksUnknownDisabledUnworkableAndTheDefault)
{
    EXPECT_EQ(H().InitGoodChoices(), 6);
    EXPECT_EQ(H().GetGoodChoice(4), 0);
    EXPECT_EQ(H().GetGoodChoice(6), 11);
    EXPECT_EQ(H().GetGoodChoice(7), 13); // known, not the job's
    EXPECT_EQ(H().GetGoodChoice(9), 12); // the job's, not known
    EXPECT_EQ(H().currentGood, 0);
    // A job that must have a work house works on nothing without one.
    g_pJobTypes[12].mustHaveWorkHouse = 1;
    EXPECT_EQ(H().InitGoodChoices(), 0);
    EXPECT_EQ(H().GetGoodChoice(4), 14);
    EXPECT_EQ(H().GetGoodChoice(6), 14);
    g_pJobTypes[12].mustHaveWorkHouse = 0;
    // The update picks the default as the current good.
    H().InitGoodChoices();
    EXPECT_EQ(H().UpdateGoodChoice(), 6);
    EXPECT_EQ(H().currentGood, 6);
    EXPECT_EQ(H().goodChoiceCursor, 6);
    EXPECT_TRUE(H().IsGoodEnabledForJob(4));
    EXPECT_FALSE(H().IsGoodEnabledForJob(7));
}

TEST_F(HumanGoods, ChoiceValuesChangeWithinTheirRangeAndForeignGoodsAreRefused)
{
    struct SCase
    {
        int value, steps, want;
    };
    for (const SCase& c :
         {SCase{9, 5, 11}, SCase{12, 5, 12}, SCase{2, -3, 0}, SCase{10, 1, 11}, SCase{0, -1, 0}, SCase{5, 0, 5}})
    {
        H().SetGoodChoice(4, c.value);
        H().ChangeGoodChoice(4, c.steps);
        EXPECT_EQ(H().GetGoodChoice(4), c.want) << c.value << " " << c.steps;
    }
    for (int good : {-1, 66, 1000})
    {
        H().SetGoodChoice(good, 3);
        H().ChangeGoodChoice(good, 2);
        EXPECT_EQ(H().GetGoodChoice(good), 12);
        EXPECT_FALSE(H().IsGoodSwitchedOff(good));
        EXPECT_FALSE(H().KnowsGood(good));
        EXPECT_FALSE(H().MeetsNeedForGood(good));
    }
}

TEST_F(HumanGoods, SelectingTheNextGoodCyclesAndEndsWithNone)
{
    for (int& value : H().goodChoice)
        value = 12;
    H().goodChoice[3] = 5;
    H().goodChoice[40] = 11;
    H().goodChoiceCursor = 3;
    EXPECT_TRUE(H().SelectNextGood());
    EXPECT_EQ(H().currentGood, 40);
    EXPECT_TRUE(H().SelectNextGood());
    EXPECT_EQ(H().currentGood, 3);
    EXPECT_TRUE(H().HasSeveralGoodChoices());
    H().goodChoice[3] = H().goodChoice[40] = 0;
    H().goodChoiceCursor = 65;
    H().workProgress = 9;
    EXPECT_FALSE(H().SelectNextGood());
    EXPECT_EQ(H().currentGood, 0);
    EXPECT_EQ(H().goodChoiceCursor, 0);
    EXPECT_EQ(H().workProgress, 0);
    H().goodChoiceCursor = -50; // a damaged cursor from a file
    EXPECT_FALSE(H().SelectNextGood());
}

TEST_F(HumanGoods, SoldierJobsFollowTheWeapon)
{
    CHumanCreature& h = H();
    h.jobQualifications[31] = h.jobQualifications[32] = h.jobQualifications[36] = 1;
    h.weapon = 4;
    EXPECT_FALSE(h.CanTakeSoldierJob(31));
    EXPECT_TRUE(h.CanTakeSoldierJob(32));
    EXPECT_TRUE(h.CanTakeSoldierJob(36));
    h.weapon = 18;
    EXPECT_TRUE(h.CanTakeSoldierJob(31));
    EXPECT_FALSE(h.CanTakeSoldierJob(32));
    EXPECT_FALSE(h.CanTakeSoldierJob(33)); // no qualification
    EXPECT_FALSE(h.CanTakeSoldierJob(-1));
    EXPECT_FALSE(h.CanTakeSoldierJob(56));
    EXPECT_TRUE(h.CanChangeToJob(0, false));
    EXPECT_FALSE(h.CanChangeToJob(99, false));
}

TEST_F(HumanGoods, SexAgeAndJobGroups)
{
    struct SCase
    {
        int tribe, job;
        bool female, adult, fighter, marriageable;
    };
    for (const SCase& c : {SCase{1, 1, true, false, false, false}, SCase{1, 2, false, false, false, false},
                           SCase{1, 5, true, true, false, true}, SCase{1, 47, false, true, true, false},
                           SCase{3, 47, true, true, true, false}, SCase{1, 27, false, true, false, false},
                           SCase{1, 31, false, true, true, false}, SCase{1, 12, false, true, false, true}})
    {
        const int h = Humans().CreateHuman(0, c.tribe, c.job, CMapPos(30, 30), 0, 0);
        ASSERT_NE(h, -1);
        EXPECT_EQ(Human(h).IsFemale(), c.female) << c.tribe << " " << c.job;
        EXPECT_EQ(Human(h).IsAdult(), c.adult) << c.job;
        EXPECT_EQ(Human(h).IsFighter(), c.fighter) << c.job;
        EXPECT_EQ(Human(h).IsMarriageable(), c.marriageable) << c.job;
        Humans().DeleteHuman(h);
    }
}

TEST_F(HumanGoods, UnequippingATool)
{
    CHumanCreature& h = H();
    h.itemA = 30;
    h.wearA = 9999;
    h.UnequipGood(30);
    EXPECT_EQ(h.carriedGood, 0);
    EXPECT_EQ(h.activityStatus, 2);
    EXPECT_EQ(h.itemA, 0);
    h.itemA = 30;
    h.wearA = 10000;
    h.UnequipGood(30);
    EXPECT_EQ(h.carriedGood, 30);
    h.carriedGood = 0;
    h.itemB = 32;
    h.wearB = 10000;
    EXPECT_EQ(h.GetItemBWearPercent(), 100);
    h.UnequipGood(32);
    EXPECT_EQ(h.carriedGood, 32);
    // A plain good leaves the inventory slot that holds the good in use; a whole one is carried.
    h.carriedGood = 0;
    h.goodInUse = 11;
    h.inventory[2] = {11, 100};
    h.UnequipGood(11);
    EXPECT_EQ(h.carriedGood, 11);
    EXPECT_EQ(h.inventory[2].good, 0);
    EXPECT_TRUE(h.CanEquipGood(30));
    EXPECT_TRUE(h.CanEquipGood(31));
    EXPECT_FALSE(h.CanEquipGood(40)); // not a fighter
}

TEST_F(HumanGoods, InventorySlotsOutsideTheRangeHoldNothing)
{
    CHumanCreature& h = H();
    h.inventory[3] = {14, 1};
    h.inventory[1] = {15, 0};
    EXPECT_TRUE(h.HoldsGood(14, 3));
    EXPECT_TRUE(h.HoldsGood(14, -1));
    EXPECT_FALSE(h.HoldsGood(15, -1));
    EXPECT_FALSE(h.HoldsGood(14, 4));
    EXPECT_FALSE(h.HoldsGood(14, -2));
    EXPECT_EQ(h.GetInventoryGood(3), 14);
    EXPECT_EQ(h.GetInventoryGood(4), 0);
    EXPECT_EQ(h.GetInventoryGood(-1), 0);
}

TEST_F(HumanGoods, NeedRulesSumTheListedExperience)
{
    STribeNeed& need = g_pTribeTypes[kTribe].needForJob[20];
    need.first = 300;
    need.furtherCount = 2;
    need.further[0] = 3;
    need.further[1] = 5;
    need.further[2] = 7;
    H().experience[3] = 100;
    H().experience[7] = 1000; // beyond the count
    EXPECT_FALSE(H().MeetsNeedForJob(20));
    H().experience[5] = 200;
    EXPECT_TRUE(H().MeetsNeedForJob(20));
    g_pTribeTypes[kTribe].trainForJob[20] = 50;
    EXPECT_FALSE(H().IsTrainedForJob(20));
    H().experience[77] = 50;
    EXPECT_TRUE(H().IsTrainedForJob(20));
    EXPECT_FALSE(H().MeetsNeedForJob(77));
}

// The need rules of a span of jobs at once against the rule job by job: random rules whose sums
// land on, below and above their thresholds, counts and experience types outside their ranges,
// and spans across both ends of the job numbers and of the 64 bits.
TEST_F(HumanGoods, TheNeedRulesOfASpanOfJobsAreThoseOfEachJob)
{
    Grundbau::CRandom random(4423);
    struct SSpan
    {
        int first, last;
    };
    const SSpan spans[] = {{6, 41},         {0, kJobCount - 1},
                           {-1, 3},         {-70, -1},
                           {50, kJobCount}, {kJobCount - 1, 80},
                           {kJobCount, 70}, {0, 63},
                           {0, 64},         {-8, 60},
                           {12, 12},        {12, 11}};
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE(round);
        for (STribeNeed& need : g_pTribeTypes[kTribe].needForJob)
        {
            need.first = int(random.Next() % 7) * 50 - 50;
            need.furtherCount = int(random.Next() % 6) - 1;
            for (int32_t& type : need.further)
                type = int(random.Next() % 84) - 3;
        }
        for (int32_t& value : H().experience)
            value = int(random.Next() % 4) * 50;
        for (const SSpan& span : spans)
        {
            const uint64_t met = H().GetJobsWithNeedMet(span.first, span.last);
            for (int bit = 0; bit < 64; ++bit)
            {
                const int job = span.first + bit;
                const bool inSpan = job <= span.last && job >= 0 && job < kJobCount;
                ASSERT_EQ((met >> bit & 1) != 0, inSpan && H().MeetsNeedForJob(job))
                    << "jobs " << span.first << ".." << span.last << ", job " << job;
            }
        }
    }
    // A human of a tribe out of the table meets no rule.
    H().tribe = kTribeTypeCount;
    EXPECT_EQ(H().GetJobsWithNeedMet(0, kJobCount - 1), 0u);
    H().tribe = kTribe;
}

// The plain rule of the good choices, good by good through the human's own queries: unknown,
// not the job's, not workable or open, and the default (or the first workable good of the
// job's list) marked.
int PlainGoodChoices(const CHumanCreature& human, int (&choices)[kGoodCount])
{
    for (int good = 1; good < kGoodCount; ++good)
    {
        if (!human.KnowsGood(good))
            choices[good] = 12;
        else if (human.IsGoodEnabledForJob(good))
            choices[good] = human.CanWorkOnGood(good) ? 0 : 14;
        else
            choices[good] = 13;
    }
    const STribeJobBlock& block = g_pTribeTypes[human.tribe].jobs[human.job];
    if (block.defaultGood <= 0 || block.defaultGood >= kGoodCount)
        return 0;
    int chosen = block.defaultGood;
    if (!human.CanWorkOnGood(chosen))
    {
        chosen = 0;
        for (int i = 0; i < std::clamp(block.enabledGoodCount, 0, kTribeListLimit); ++i)
            if (human.CanWorkOnGood(block.enabledGoods[i]))
            {
                chosen = block.enabledGoods[i];
                break;
            }
    }
    if (chosen > 0 && chosen < kGoodCount)
        choices[chosen] = 11;
    return chosen;
}

// The choices against the plain rule on random job lists: goods out of the range and repeated
// ones in them, counts on both sides of the list's limit and below zero, random known goods and
// defaults, with and without a job that must have a work house.
TEST_F(HumanGoods, TheChoicesAreThoseOfThePlainRuleOnRandomJobLists)
{
    Grundbau::CRandom random(6151);
    STribeJobBlock& block = g_pTribeTypes[kTribe].jobs[12];
    const int counts[] = {-1, 0, 1, 3, 20, kTribeListLimit - 1, kTribeListLimit, kTribeListLimit + 1};
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        block.enabledGoodCount = counts[random.Next() % std::size(counts)];
        for (int32_t& good : block.enabledGoods)
            good = int(random.Next() % 74) - 4;
        block.defaultGood = int(random.Next() % 70) - 2;
        for (uint8_t& flag : H().knownGoods.flags)
            flag = random.Next() % 3 == 0 ? 0 : 1;
        g_pJobTypes[12].mustHaveWorkHouse = uint8_t(round % 5 == 4);
        int expected[kGoodCount] = {};
        const int wanted = PlainGoodChoices(H(), expected);
        H().goodChoice[0] = expected[0] = 7; // the choice of no good is left alone
        ASSERT_EQ(H().InitGoodChoices(), wanted);
        for (int good = 0; good < kGoodCount; ++good)
            ASSERT_EQ(H().goodChoice[good], expected[good]) << "good " << good;
    }
    g_pJobTypes[12].mustHaveWorkHouse = 0;
}

} // namespace
