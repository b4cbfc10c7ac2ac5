// How a human fights once it has a target: the start of the Attack activity (it checks both
// targets, keeps posted soldiers near their post and chooses between striking, closing in and
// backing off by the ranges of its weapon), what follows Attack and Move2Attack, and the
// reactions when an attack or the walk towards a target fails.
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

void StartAttack(CHumanCreature& human);
void FinishAttack(CHumanCreature& human);
void OnAttackFailed(CHumanCreature& human);

// What the failed-activity handler does after OnMoveToAttackFailed.
enum TMoveToAttackFailure : int
{
    MAF_Continue = 0, // the common failure steps follow
    MAF_NoRetry = 1,  // they follow without retrying the job
    MAF_Handled = 2   // the human has a new walk or target: the handling ends
};
TMoveToAttackFailure OnMoveToAttackFailed(CHumanCreature& human);

// The step helpers of a fight.
// Faces the cell and starts the weapon's striking atomic; the activity runs.
void FaceAndStrike(CHumanCreature& human, const CMapPos& target);
// Another human of the same player stands on the node striking (atomic 81).
bool IsComradeAttackingAt(const CHumanCreature& human, const CMapPos& node);
// One of at most six equally near nodes around the human from which the target at `position`
// lies within the weapon's ranges and no comrade strikes, chosen at random; with avoidOwnNode
// the human's own node is left out. False when none.
bool FindAttackPosition(CHumanCreature& human, CMapPos& position, bool avoidOwnNode = false);
// The usable node (inside the map, not blocked, of the origin's region) on the ring of the
// radius around the centre that lies nearest to the origin.
bool FindNodeOnRing(const CMapPos& origin, const CMapPos& centre, CMapPos& out, int radius);
// The ranges of the human's weapon type (0 and 1 when its tribe's table has no such type).
int GetWeaponMinimumRange(const CHumanCreature& human);
int GetWeaponMaximumRange(const CHumanCreature& human);

} // namespace NJ7Creatures
