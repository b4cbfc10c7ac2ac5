// The messages a human sends to its player: each names its kind, the human's player and index
// and, where given, one argument, and goes to the message sink when its rule lets it (the sink
// does nothing in this program). Each post answers whether its rule let the message go.
#pragma once

namespace NJ7Logic
{
struct CHumanCreature;
class CMapPos;
} // namespace NJ7Logic

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;

// Kind 2 not for a human whose work house must be finished and is not; kind 11 only for adult
// humans of a player that is not a computer player who are neither women nor seated; any other
// kind always.
bool PostMessage(const CHumanCreature& human, int kind);
bool PostMissingGoodMessage(const CHumanCreature& human, int good); // kind 4
bool PostMessageKind5(const CHumanCreature& human, int good);
bool PostMessageKind6(const CHumanCreature& human, int good);
bool PostCurrentGoodMessage(const CHumanCreature& human); // kind 13
bool PostMessageKind44(const CHumanCreature& human);
bool PostMessageKind45(const CHumanCreature& human);
bool PostMessageKind23(const CHumanCreature& human, int value);
bool PostCannotJoinHouse(const CHumanCreature& human);    // kind 41
bool PostCannotBoardVehicle(const CHumanCreature& human); // kind 41
bool PostCannotLeaveHouse(const CHumanCreature& human);   // kind 42
bool PostCannotLeaveVehicle(const CHumanCreature& human); // kind 42
bool PostMessageKind26(const CHumanCreature& human, int value);

// Tells the display and the computer players (event 39) that the human was struck at from the
// node `from`: the effect turns from the human's node toward it and may take the player's colour.
// Nothing for a human that has no position.
void PostHumanStruckEvent(const CHumanCreature& human, const NJ7Logic::CMapPos& from, int player);

// The order memory of the human holds an equipment order (codes 79..87) that has not expired.
bool HoldsEquipOrder(const CHumanCreature& human);

} // namespace NJ7Creatures
