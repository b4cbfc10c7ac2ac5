// The human world of the command tests: posting a command the way a player does (the human's own
// index and serial), taking it in a fresh step, and making a human unable to start an action.
#pragma once

#include "../humans/HumanWorld.h"

#include "creatures/commands/HumanCommandRecord.h"
#include "creatures/commands/HumanCommands.h"
#include "logic/static/StaticAtomicAnimations.h"

namespace CommandTest
{

using namespace HumanTest;

class CCommandWorld : public CHumanWorld
{
public:
    static bool Post(int human, int code, int first = 0, int second = 0)
    {
        return NJ7Creatures::PostCommand(H(human), code, 0, human, int(H(human).serial), first, second);
    }
    // One decision point of a new step.
    static bool Pick(int human)
    {
        H(human).commandTakenThisTick = 0;
        return NJ7Creatures::PickCommand(H(human));
    }
    // The record a poster writes for the human itself, without arguments.
    static SGameCommandRecord MakeRecord(const CHumanCreature& human, int code)
    {
        return NJ7Creatures::MakeHumanCommand(human, code, 0, 0);
    }
    static bool Queued(int human, int code) { return NJ7Creatures::HasCommandQueued(H(human), code); }
    static const SGameCommandRecord& Slot(int human, int code) { return H(human).commands[code - 2]; }

    // An animation that may not be interrupted plays; Free ends it.
    void MakeBusy(int human)
    {
        ASSERT_GT(g_AtomicAnimationCount, 0);
        m_saved = g_pAtomicAnimations[0].interruptable;
        g_pAtomicAnimations[0].interruptable = 0;
        H(human).atomicAction = 2;
        H(human).animation = 0;
        H(human).animationRunning = 1;
    }
    void Free(int human)
    {
        g_pAtomicAnimations[0].interruptable = m_saved;
        H(human).animationRunning = 0;
        H(human).atomicAction = 0;
    }

private:
    uint8_t m_saved = 1;
};

} // namespace CommandTest
