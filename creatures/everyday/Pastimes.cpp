// The pastimes of an idle human: babies idle and wander, children also sleep, talk and watch
// animals, adults talk to whoever listens.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/search/ObjectSearch.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
// The code under which a pastime books its own next round: StartGoodie consumes it, FinishGoodie
// only looks whether one is waiting.
constexpr int kCmdGoodie = 11;
constexpr int kGoodie2 = HA_Goodie1 + 1;
constexpr int kGoodie3 = HA_Goodie1 + 2;
constexpr int kGoodie4 = HA_Goodie1 + 3;

// The pastime every other one falls back on: idling where it stands.
void IdleAsGoodie1(CHumanCreature& human)
{
    // The facing -1 leaves the human turned as it is, unless the animation brings its own start
    // direction.
    StartAtomicAction(human, AA_IdleMedium, -1);
    human.activity = HA_Goodie1;
    human.activityStatus = TS_Running;
}

// WalkTo leaves the activity at HA_Goto, so it is set back to kGoodie2 afterwards. The status
// stays as WalkTo chose it: running, or done when the node found is the one it stands on.
void Wander(CHumanCreature& human)
{
    CMapPos node;
    if (FindEmptyNodeNearby(human, node) && WalkTo(human, node, node))
    {
        human.activity = kGoodie2;
        return;
    }
    IdleAsGoodie1(human);
}

void Talk(CHumanCreature& human)
{
    if (CHumanCreature* listener = FindHuman(FindListenerAtHand(human)); listener && AcceptParticipant(*listener))
    {
        // The order comes first because the direction to face is read from it below.
        SetHumanOrder(human, *listener);
        ListenTo(*listener, human);
        ReleaseParticipant(*listener);
        StartAtomicAction(human, human.IsAdult() ? AA_Talk : AA_Listen, human.GetOrderDirection());
        human.activity = kGoodie4;
        human.activityStatus = TS_Running;
        return;
    }
    if (CHumanCreature* listener = FindHuman(FindListenerNearby(human)); listener && AcceptParticipant(*listener))
    {
        // Accepting was only a test here: the listener is let go at once and must be found and
        // accepted again when the walk is over.
        ReleaseParticipant(*listener);
        if (WalkToMoveable(human, listener->moveable, 1))
        {
            human.activity = kGoodie4;
            // The queued command makes FinishGoodie restart the pastime instead of ending it, and
            // its argument brings the activity back to kGoodie4 after the walk.
            PostCommandToSelf(human, kCmdGoodie, kGoodie4, 0);
            return;
        }
    }
    IdleAsGoodie1(human);
}

// Works in two rounds: the first walks to a rest node and queues itself, the second finds the
// order target reached and lies down.
void Sleep(CHumanCreature& human)
{
    if (human.HasReachedOrderTarget())
    {
        StartAtomicAction(human, AA_Sleep, -1);
        human.activityStatus = TS_Running;
        return;
    }
    SFoundPlace rest;
    if (FindRestNode(human, rest) && WalkTo(human, rest.node, rest.stand))
    {
        human.activity = kGoodie3;
        PostCommandToSelf(human, kCmdGoodie, kGoodie3, 0);
        return;
    }
    IdleAsGoodie1(human);
}

void WatchAnimal(CHumanCreature& human)
{
    if (const CAnimalCreature* animal = FindAnimal(FindAnimalNearPost(human)))
    {
        const CMapPos at = *animal->GetPosition();
        if (WalkTo(human, at, at))
        {
            human.activity = HA_Goodie5;
            // A human already on the animal's node queues nothing, so the pastime can end;
            // otherwise another round looks for an animal again after the walk.
            if (human.activityStatus != TS_Done)
                PostCommandToSelf(human, kCmdGoodie, HA_Goodie5, 0);
            return;
        }
    }
    IdleAsGoodie1(human);
}
} // namespace

// Takes over a queued pastime, then does one step by age. For babies and children HA_Goodie means
// undecided: that call only draws a pastime, and a later call starts it.
void StartGoodie(CHumanCreature& human)
{
    if (HasCommandQueued(human, kCmdGoodie))
    {
        if (CurrentCommandCode(human) == kCmdGoodie)
        {
            const int wanted = CurrentCommandArgument(human, 0);
            human.activity = wanted >= HA_Goodie && wanted <= HA_Goodie5 ? wanted : HA_Goodie;
        }
        // Emptied before the dispatch, so that a command found by FinishGoodie was posted by the
        // new round and not left from the last.
        EmptyCommandSlot(human, kCmdGoodie);
    }
    if (human.IsBaby())
    {
        if (human.activity == HA_Goodie)
            human.activity = HA_Goodie1 + int(NextGameRandom() & 1);
        else if (human.activity == HA_Goodie1)
            IdleAsGoodie1(human);
        else if (human.activity == kGoodie2)
            Wander(human);
        else
            human.activity = HA_Goodie;
        return;
    }
    if (human.IsChild())
    {
        switch (human.activity)
        {
        case HA_Goodie:
            // The remainder 0 to 4 is added to HA_Goodie1: 0 idles, 1 wanders, 2 sleeps, 3 talks.
            human.activity = HA_Goodie1 + int(NextGameRandom() % 5);
            return;
        case HA_Goodie1:
            IdleAsGoodie1(human);
            return;
        case kGoodie2:
            Wander(human);
            return;
        case kGoodie3:
            Sleep(human);
            return;
        case kGoodie4:
            Talk(human);
            return;
        case HA_Goodie5:
            WatchAnimal(human);
            return;
        default:
            human.activity = HA_Goodie;
            return;
        }
    }
    Talk(human);
}

// Ends the pastime and returns the human to its job, unless a further round is queued; then the
// activity and order are kept, which Sleep needs to see that it has arrived.
void FinishGoodie(CHumanCreature& human)
{
    if (HasCommandQueued(human, kCmdGoodie))
    {
        human.activityStatus = TS_NeedToStart;
        return;
    }
    human.goodInUse = 0;
    human.ClearOrder();
    human.ClearPendingOrder();
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
}

} // namespace NJ7Creatures
