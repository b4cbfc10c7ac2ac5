// The everyday life of humans run tick by tick for the tests: the per-tick driver moves the
// walks; this world then ends what has finished (a walk that arrived or was lost, an animation
// that played its length) and steps each human through its activity until it runs again. The
// stepping covers the activities of the everyday routines and needs with their start, finish
// and failure rules, so that those routines run as the game runs them; jobs have nothing to do
// here, so a human at its job goes idle. The queued commands that start an everyday activity
// are taken where the command slots would take them, and the end of picking up or piling up at
// a house hands one unit over as the animation's event would. Every animation a test human
// uses exists.
#pragma once

#include "../TickDriver.h"
#include "../humans/HumanWorld.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/objects/PoolRecords.h"
#include "logic/static/StaticData.h"
#include "logic/store/SaveGame.h"

#include "TestSupport.h"

#include <map>
#include <string>

namespace LifeTest
{

using namespace NJ7Logic;
using namespace NJ7Creatures;
using HumanTest::CHumanWorld;

constexpr int kMaxTransitions = 16;

class CLifeWorld : public CHumanWorld
{
public:
    CLifeWorld() : CHumanWorld(40)
    {
        const int stand = CStaticAtomicAnimationDataManager::FindByName("human idle medium");
        for (int job = 1; job < kTribeJobs && job < kJobTypeCount; ++job)
            for (int action = AA_IdleShortA; action < kAtomicActionCount; ++action)
            {
                g_pJobTypes[job].allowedAtomic[action] = 1;
                if (g_pTribeTypes[1].atomicAnimation[job][action] == -1)
                    g_pTribeTypes[1].atomicAnimation[job][action] = stand;
            }
    }

    // A human of player 0 with every need level full.
    static CHumanCreature& Make(int job, const CMapPos& at)
    {
        const int index = CHumanWorld::Human(job, at);
        EXPECT_GE(index, 0);
        CHumanCreature& human = CHumanWorld::H(index);
        for (int& level : human.needs)
            level = 10000;
        return human;
    }

    // One tick: walks move, what ended ends, every human steps.
    void Tick()
    {
        m_driver.Tick();
        CHumanList& humans = *CHumanList::GetInstance();
        for (int h = 0; h < humans.GetCapacity(); ++h)
            if (humans.IsInUse(h))
            {
                CHumanCreature& human = *humans.GetRecord(h);
                EndWhatEnded(human);
                Step(human);
            }
        ++m_tick;
    }
    void Run(int ticks)
    {
        for (int t = 0; t < ticks; ++t)
            Tick();
    }
    // Ticks until the condition holds, at most the limit; whether it held.
    template <typename TCondition>
    bool RunUntil(int maxTicks, TCondition condition)
    {
        for (int t = 0; t < maxTicks; ++t)
        {
            if (condition())
                return true;
            Tick();
        }
        return condition();
    }

    // The activity steps of one human, bounded.
    static void Step(CHumanCreature& human)
    {
        for (int n = 0; n < kMaxTransitions && human.activityStatus != TS_Running; ++n)
        {
            const int before = human.activity * 4 + human.activityStatus;
            switch (human.activityStatus)
            {
            case TS_NeedToStart:
                Start(human);
                break;
            case TS_Done:
                Finish(human);
                break;
            case TS_Failed:
                Fail(human);
                break;
            default:
                human.activityStatus = TS_NeedToStart;
                break;
            }
            if (before == human.activity * 4 + human.activityStatus && human.activityStatus == TS_NeedToStart &&
                !CanStartNewAction(human))
                break;
        }
        human.commandTakenThisTick = 0;
        human.needsCheckedThisTick = 0;
    }

    // Save, load and save again: the two files are the same bytes.
    static void ExpectSaveLoadSaveSame(TestSupport::CTempDir& dir)
    {
        ASSERT_TRUE(WriteSaveFile("life.sav", "life", 1));
        const std::string saved = TestSupport::ReadNativeFile(dir.Native("life.sav"));
        ASSERT_TRUE(ReadSaveFile("life.sav"));
        ASSERT_TRUE(WriteSaveFile("again.sav", "life", 1));
        EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("again.sav")) == saved);
    }

    int Ticks() const { return m_tick; }

private:
    void EndWhatEnded(CHumanCreature& human)
    {
        if (human.activityStatus != TS_Running)
            return;
        if (human.atomicAction == AA_Walk)
        {
            const CMapMoveable* entry = human.GetMoveable();
            const NJ7Logic::CWalkRequest* walk = entry ? entry->GetWalkRequest() : nullptr;
            if (entry && (entry->stepping || (walk && walk->IsActive())))
                return;
            const bool lost = entry && m_driver.Trace(human.moveable).result == WSR_Lost;
            m_driver.ForgetTrace(human.moveable);
            human.failureReason = lost ? TF_NoPath : human.failureReason;
            human.activityStatus = lost ? TS_Failed : TS_Done;
            return;
        }
        const SAtomicAnimationData* record = human.animation >= 0 && human.animation < g_AtomicAnimationCount
                                                 ? &g_pAtomicAnimations[human.animation]
                                                 : nullptr;
        if (human.animationRunning && record && int(++human.animationTime) < record->length)
            return;
        human.animationRunning = 0;
        HandOverGood(human);
        human.activityStatus = TS_Done;
    }

    // The events of picking up and piling up at a house: one unit of the good goes from the
    // house into the hands, or from the hands into the house.
    static void HandOverGood(CHumanCreature& human)
    {
        CHouse* house = FindHouse(human.GetHouseAtOrderTarget());
        if (!house)
            return;
        if (human.atomicAction == AA_Pickup && human.carriedGood == 0 && human.goodInUse != 0 &&
            house->AddStock(human.goodInUse, -1, false))
        {
            human.SetCarriedGood(human.goodInUse);
            human.houseAction = PA_None;
        }
        else if (human.atomicAction == AA_Pileup && human.carriedGood != 0 &&
                 house->AddStock(human.carriedGood, 1, false))
            human.ClearCarriedGood();
    }

    // The command slots' part for the re-queued everyday commands: the activity a command names
    // starts and its slot is emptied (a pastime's slot empties itself).
    static bool TakeEverydayCommand(CHumanCreature& human)
    {
        static const int kActivities[][2] = {{6, HA_GotoHome},    {11, HA_Goodie},     {14, HA_Marry},
                                             {15, HA_GetBoy},     {16, HA_GetGirl},    {18, HA_OpenChest},
                                             {19, HA_BuildGuide}, {20, HA_ExploreArea}};
        for (const auto& entry : kActivities)
            if (HasCommandQueued(human, entry[0]))
            {
                human.currentCommand = entry[0] - 2;
                if (entry[0] != 11)
                    human.commands[entry[0] - 2].code = 0;
                human.idleCounter = 0;
                human.activity = entry[1];
                human.activityStatus = TS_NeedToStart;
                return true;
            }
        return false;
    }

    static void Start(CHumanCreature& human)
    {
        if (!CanStartNewAction(human))
            return;
        if ((human.activity == HA_Idle || human.activity == HA_ExecuteJob || human.activity == HA_Wait4Human) &&
            !human.commandTakenThisTick && TakeEverydayCommand(human))
        {
            human.commandTakenThisTick = 1;
            return;
        }
        switch (human.activity)
        {
        case HA_Idle:
            if (human.participants != 0)
                human.activity = HA_Wait4Human;
            else
                StartIdle(human);
            break;
        case HA_Goto:
            human.activityStatus = TS_Running;
            break;
        case HA_GotoHome:
            StartGotoHome(human);
            break;
        case HA_Marry:
            StartMarry(human);
            break;
        case HA_FulfillNeeds:
            human.participants = 0;
            switch (human.need)
            {
            case NE_Food:
                FulfillFoodNeed(human);
                break;
            case NE_Stamina:
                FulfillStaminaNeed(human);
                break;
            case NE_Social:
                FulfillSocialNeed(human);
                break;
            case NE_Religion:
                FulfillReligionNeed(human);
                break;
            default:
                human.activity = HA_Idle;
                break;
            }
            break;
        case HA_ExecuteJob:
            // No job has work here: the human asks for its needs, then idles.
            if (human.participants != 0)
            {
                human.activity = HA_Wait4Human;
                break;
            }
            DecideNeed(human);
            if (human.activity != HA_FulfillNeeds)
                human.activity = HA_Idle;
            break;
        case HA_Wait4Human:
            StartWaitForHuman(human);
            break;
        case HA_GetBoy:
            StartGetChild(human, HA_GetBoy, 15);
            break;
        case HA_GetGirl:
            StartGetChild(human, HA_GetGirl, 16);
            break;
        case HA_Equip:
            StartEquip(human);
            break;
        case HA_Drop:
            DropGood(human, human.goodInUse);
            break;
        case HA_OpenChest:
            StartOpenChest(human);
            break;
        case HA_BuildGuide:
            StartBuildGuide(human);
            break;
        case HA_ExploreArea:
            StartExploreArea(human);
            break;
        case HA_EnterVehicle:
            StartEnterVehicle(human);
            break;
        default:
            if (human.activity >= HA_Goodie && human.activity <= HA_Goodie5)
                StartGoodie(human);
            else
                human.activityStatus = TS_Running; // waits for what ends it
            break;
        }
    }

    static void Finish(CHumanCreature& human)
    {
        if (human.activity != HA_Idle)
        {
            human.failCounter = 0;
            if (!(human.activity >= HA_Goodie && human.activity <= HA_Goodie5))
                human.idleCounter = 0;
        }
        switch (human.activity)
        {
        case HA_Goto:
            FinishGoto(human);
            break;
        case HA_GoAway:
            human.ClearOrder();
            FinishGoto(human);
            break;
        case HA_GotoHome:
            human.activity = HA_Idle;
            human.activityStatus = TS_NeedToStart;
            break;
        case HA_GotoAndWait:
            FinishGotoAndWait(human);
            break;
        case HA_Marry:
            FinishMarry(human);
            break;
        case HA_FulfillNeeds:
            FinishNeed(human);
            break;
        case HA_Wait4Human:
            if (human.participants == 0)
                ReturnToJob(human);
            else
                human.activityStatus = TS_NeedToStart;
            break;
        case HA_Equip:
        case HA_Drop:
            FinishEquipOrDrop(human);
            break;
        case HA_OpenChest:
            FinishOpenChest(human);
            break;
        case HA_ExploreArea:
            FinishExploreArea(human);
            break;
        case HA_EnterVehicle:
            FinishEnterVehicle(human);
            break;
        case HA_Goodie:
            human.activityStatus = TS_NeedToStart;
            break;
        case HA_ExecuteJob:
            human.activityStatus = TS_NeedToStart;
            break;
        default:
            if (human.activity > HA_Goodie && human.activity <= HA_Goodie5)
                FinishGoodie(human);
            else
                ReturnToJob(human);
            break;
        }
    }

    static void Fail(CHumanCreature& human)
    {
        if (human.houseAction != PA_None)
            CancelPendingAction(human);
        ++human.failCounter;
        switch (human.activity)
        {
        case HA_FulfillNeeds:
            GiveUpNeed(human);
            break;
        case HA_Equip:
            EndFailedEquip(human);
            break;
        case HA_Drop:
            EquipCarriedGood(human);
            break;
        default:
            if (human.activity > HA_Goodie && human.activity <= HA_Goodie5)
                ClearPendingGood(human);
            break;
        }
        if (human.failCounter > 10)
            human.failCounter = 0;
        human.ClearOrder();
        human.goodInUse = 0;
        human.failureReason = TF_NothingToDo;
        human.activityStatus = TS_NeedToStart;
        human.activity = human.participants != 0 ? HA_Wait4Human : HA_Idle;
    }

    CreatureTest::CTickDriver m_driver;
    int m_tick = 0;
};

} // namespace LifeTest
