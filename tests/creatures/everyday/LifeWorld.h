// The everyday life of humans run tick by tick for the tests: the per-tick driver moves the
// walks; this world then ends what has finished (a walk that arrived or was lost, an animation
// that played its length) and runs each human's behaviour step, the program's state machine,
// which takes the queued commands and runs the everyday routines, needs and jobs. The end of
// picking up or piling up at a house hands one unit over as the animation's event would. Every
// animation a test human uses exists.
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

    // One behaviour step of one human: the program's state machine.
    static void Step(CHumanCreature& human) { RunStateMachine(human); }

    // Save, load and save again: the two files are the same bytes.
    static void ExpectSaveLoadSaveSame(TestSupport::CTempDir& dir)
    {
        ASSERT_TRUE(WriteSaveFile(dir.Native("life.sav").c_str(), "life", 1));
        const std::string saved = TestSupport::ReadNativeFile(dir.Native("life.sav"));
        ASSERT_FALSE(saved.empty()) << "the save lies where it is read";
        ASSERT_TRUE(ReadSaveFile(dir.Native("life.sav").c_str()));
        ASSERT_TRUE(WriteSaveFile(dir.Native("again.sav").c_str(), "life", 1));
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

    CreatureTest::CTickDriver m_driver;
    int m_tick = 0;
};

} // namespace LifeTest
