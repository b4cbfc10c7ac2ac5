// The small operations of a human from which its activities and job steps are built: starting
// an atomic action (one animation) through its job's chain of base jobs, starting a walk to a
// cell or after a moveable, and binding the goods bookkeeping of fetching and bringing to such
// a walk. They work on the human record only.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;
using NJ7Logic::CMapPos;

// Walk is refused, as is any action while the human cannot start one. The animation is the
// tribe's for (job, action), else the base job's, along the chain while each job allows the
// action; the chain is followed at most once per job, so that a chain that names itself or
// turns back ends.
bool StartAtomicAction(CHumanCreature& human, int action, int facing);
// Walking: true once the map moveable's walk is over; otherwise true without a playing
// animation, else the animation's interruptable flag.
bool CanStartNewAction(const CHumanCreature& human);
void ClearAtomicAction(CHumanCreature& human);
// The animation the tribe plays for the job's action (its base jobs' when it has none); -1.
int FindAtomicAnimation(int tribe, int job, int action);
bool WalksFast(const CHumanCreature& human);

// Sends the map moveable towards the approach cell and makes the walk the human's Goto
// activity; a human already on the approach cell is done at once. A seated human gets out of
// its vehicle first; a human on a door node leaves the house.
bool WalkTo(CHumanCreature& human, const CMapPos& target, const CMapPos& approach);
bool WalkToAndWait(CHumanCreature& human, const CMapPos& cell);
// Follows another map moveable until within the range.
bool WalkToMoveable(CHumanCreature& human, int moveable, int range);
// The walks of the goods bookkeeping: fetching the pending good for itself, its home or its
// work house; bringing the carried good to a house; delivering a good to a house.
bool WalkToFetch(CHumanCreature& human, const CMapPos& target, const CMapPos& approach, bool forSelf);
bool WalkToBring(CHumanCreature& human, const CMapPos& target, const CMapPos& approach);
bool WalkToDeliver(CHumanCreature& human, const CMapPos& target, const CMapPos& approach, int good);

// Bringing, or flushing with a good in the hands.
bool IsDeliveringGood(const CHumanCreature& human);
// A house node that is not the door, of the human's player and logic type, not finished.
bool IsOwnUnfinishedHouseOfTypeAt(const CHumanCreature& human, const CMapPos& cell, int logicType);

} // namespace NJ7Creatures
