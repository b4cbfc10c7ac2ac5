// The per-tick driver of the creature tests, standing in for the game's own. Tick() is the walk
// tick: it renews every player's path allowance and then moves each placed map moveable whose
// walk is under way (humans, animals and vehicles alike) one node along its walk request. It
// keeps, per moveable, the nodes entered and the last result of the walk.
//
// GameTick() is the whole tick of the game's creatures: the behaviour step of every used human
// (once each, in index order), the walk tick, the playing atomic animations (each runs for its
// length in ticks, sends its events on the tick of their time and ends), the end of the running
// activities (Done when the walk or the atomic action is over, Failed with reason 1 when the
// walk found no path) and the need levels that fall over time.
#pragma once

#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/walk/WalkRequest.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/static/StaticAtomicAnimations.h"

#include <functional>
#include <map>
#include <vector>

namespace CreatureTest
{

struct SWalkTrace
{
    std::vector<NJ7Logic::CMapPos> nodes; // entered, in order
    std::vector<int> directions;
    int result = 0;    // of the last Step
    int deferrals = 0; // Steps answered -4
};

class CTickDriver
{
public:
    void RenewPathAllowances()
    {
        if (NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance())
            for (int p = 0; p < 20; ++p)
                if (NJ7Logic::SPlayerData* player = players->GetPlayer(p))
                    player->pathComputations = 0;
    }

    // One tick; the number of walks that were under way.
    int Tick()
    {
        RenewPathAllowances();
        NJ7Logic::CMapMoveableList* moveables = NJ7Logic::CMapMoveableList::GetInstance();
        int active = 0;
        for (int m = 0; moveables && m < moveables->GetCapacity(); ++m)
        {
            if (!moveables->IsInUse(m))
                continue;
            NJ7Logic::CMapMoveable& entry = *moveables->GetRecord(m);
            NJ7Logic::CWalkRequest* record = entry.GetWalkRequest();
            if (!entry.IsPlaced() || !record || !record->IsActive())
                continue;
            ++active;
            NJ7Creatures::CWalkRequest walk(*record);
            SWalkTrace& trace = m_traces[m];
            trace.result = walk.Step();
            trace.deferrals += trace.result == NJ7Creatures::WSR_Deferred;
            if (trace.result >= 0)
            {
                entry.PlaceOnNode(record->currentNode);
                trace.nodes.push_back(record->currentNode);
                trace.directions.push_back(trace.result);
            }
        }
        return active;
    }

    // Ticks until no walk is under way, at most the limit; the ticks run.
    int RunUntilIdle(int maxTicks)
    {
        int ticks = 0;
        while (ticks < maxTicks && Tick() > 0)
            ++ticks;
        return ticks;
    }

    // ---- the game tick of the creatures

    // Called on the tick of each event of a playing atomic animation.
    using TAnimationEvent = std::function<void(NJ7Logic::CHumanCreature&, const NJ7Logic::SAtomicAnimationEvent&)>;
    void OnAnimationEvent(TAnimationEvent handler) { m_onEvent = std::move(handler); }
    // Called when a playing atomic animation ends, with its atomic action, before the activity
    // that started it is ended.
    using TAnimationEnd = std::function<void(NJ7Logic::CHumanCreature&, int action)>;
    void OnAnimationEnd(TAnimationEnd handler) { m_onEnd = std::move(handler); }
    // Every `period` ticks each need level of a human that has needs falls by `amount` (at least 0).
    void SetNeedDecay(int period, int amount)
    {
        m_needPeriod = period;
        m_needAmount = amount;
    }
    // Called after every game tick, for invariants.
    void AfterEachTick(std::function<void(int tick)> check) { m_afterTick = std::move(check); }

    // One tick of the game; the number of walks that were under way.
    int GameTick()
    {
        NJ7Logic::CHumanList* humans = NJ7Logic::CHumanList::GetInstance();
        const int capacity = humans ? humans->GetCapacity() : 0;
        for (int i = 0; i < capacity; ++i)
            if (humans->IsInUse(i))
                NJ7Creatures::RunStateMachine(*humans->GetRecord(i));
        const int walks = Tick();
        for (int i = 0; i < capacity; ++i)
            if (humans->IsInUse(i))
                AdvanceHuman(*humans->GetRecord(i));
        ++m_tick;
        if (m_afterTick)
            m_afterTick(m_tick);
        return walks;
    }
    int RunGameTicks(int ticks)
    {
        for (int t = 0; t < ticks; ++t)
            GameTick();
        return ticks;
    }
    int GetTick() const { return m_tick; }

    SWalkTrace& Trace(int moveable) { return m_traces[moveable]; }
    // A new object may take the index of one that went.
    void ForgetTrace(int moveable) { m_traces.erase(moveable); }

private:
    static const NJ7Logic::SAtomicAnimationData* Animation(int animation)
    {
        if (!NJ7Logic::g_pAtomicAnimations || animation < 0 || animation >= NJ7Logic::g_AtomicAnimationCount)
            return nullptr;
        return &NJ7Logic::g_pAtomicAnimations[animation];
    }

    void AdvanceAnimation(NJ7Logic::CHumanCreature& human)
    {
        if (!human.animationRunning)
            return;
        const NJ7Logic::SAtomicAnimationData* data = Animation(human.animation);
        const int time = int(human.animationTime++);
        const int length = data && data->length > 0 ? data->length : 1;
        if (data && m_onEvent)
            for (int e = 0; e < data->eventCount && e < NJ7Logic::kAtomicAnimationEvents; ++e)
                if (data->events[e].time == time)
                    m_onEvent(human, data->events[e]);
        if (int(human.animationTime) >= length)
        {
            human.animationRunning = 0;
            if (m_onEnd)
                m_onEnd(human, human.atomicAction);
        }
    }

    // Running ends when what the activity started is over: its walk or its atomic action.
    void EndRunningActivity(NJ7Logic::CHumanCreature& human)
    {
        if (human.activityStatus != NJ7Creatures::TS_Running || !NJ7Creatures::CanStartNewAction(human))
            return;
        if (human.atomicAction == NJ7Creatures::AA_Walk)
        {
            auto trace = m_traces.find(human.moveable);
            const bool lost = trace != m_traces.end() && trace->second.result == NJ7Creatures::WSR_Lost;
            if (trace != m_traces.end())
                trace->second.result = NJ7Creatures::WSR_Idle;
            if (lost)
            {
                human.activityStatus = NJ7Creatures::TS_Failed;
                human.failureReason = NJ7Creatures::TF_NoPath;
                return;
            }
        }
        else if (human.animationRunning)
            return;
        human.activityStatus = NJ7Creatures::TS_Done;
    }

    void LowerNeeds(NJ7Logic::CHumanCreature& human)
    {
        if (m_needPeriod <= 0 || (m_tick + 1) % m_needPeriod != 0 || NJ7Creatures::HasNoNeeds(human))
            return;
        for (int32_t& level : human.needs)
            level = level > m_needAmount ? level - m_needAmount : 0;
    }

    void AdvanceHuman(NJ7Logic::CHumanCreature& human)
    {
        AdvanceAnimation(human);
        EndRunningActivity(human);
        LowerNeeds(human);
    }

    std::map<int, SWalkTrace> m_traces;
    TAnimationEvent m_onEvent;
    TAnimationEnd m_onEnd;
    std::function<void(int)> m_afterTick;
    int m_needPeriod = 12;
    int m_needAmount = 1;
    int m_tick = 0;
};

} // namespace CreatureTest
