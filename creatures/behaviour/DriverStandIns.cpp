// Stand-in: the state machine's minimal form until the driver of the activities stands.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"

namespace NJ7Creatures
{

void RunStateMachine(CHumanCreature& human)
{
    (void)human;
}

void CheckUrgentNeeds(CHumanCreature& human)
{
    (void)human;
}

bool HasNoNeeds(const CHumanCreature& human)
{
    return (human.behaviourFlags & kNoNeedsFlag) != 0;
}

bool AcceptParticipant(CHumanCreature& human)
{
    // The ninth participant is the last one accepted: a count of 8 rises to 9, and the next call
    // is refused.
    if (human.participants >= 9)
        return false;
    ++human.participants;
    return true;
}

bool ReleaseParticipant(CHumanCreature& human)
{
    // Refusing at zero keeps a surplus release from driving the count negative.
    if (human.participants <= 0)
        return false;
    --human.participants;
    return true;
}

void ReturnToJob(CHumanCreature& human)
{
    // Both order slots are emptied before the job restarts, so neither order carries over into it.
    human.currentOrder = {};
    human.pendingOrder = {};
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
}

void ResumePendingOrder(CHumanCreature& human)
{
    human.goodInUse = 0;
    human.houseAction = 0;
    // Only the current order is emptied; pendingOrder is left untouched, unlike in ReturnToJob.
    human.currentOrder = {};
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
}

} // namespace NJ7Creatures
