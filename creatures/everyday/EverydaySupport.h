// Small pieces the everyday routines and the needs share: the command slot a routine re-queues
// or hands back, the arguments of the current command, the house under a node and the order
// built towards another human.
#pragma once

#include "creatures/behaviour/HumanBehaviour.h"
#include "logic/map/MapPos.h"

namespace NJ7Logic
{
struct CHouse;
struct CVehicleCreature;
struct SLogicMapNode;
} // namespace NJ7Logic

namespace NJ7Creatures
{

// The current command's code (2..88), or 0 when the stored slot number lies outside the slots.
int CurrentCommandCode(const CHumanCreature& human);
// Argument 0 or 1 of the current command as its record holds it (after index and serial).
int CurrentCommandArgument(const CHumanCreature& human, int argument);
// The current command's slot gets its code back, so that the command runs again.
void RestoreCurrentCommand(CHumanCreature& human);
// The slot of the command is emptied.
void EmptyCommandSlot(CHumanCreature& human, int code);

// The node of the logic map, null outside the node grid or without a map.
const NJ7Logic::SLogicMapNode* NodeAt(const NJ7Logic::CMapPos& node);
// The house (in use) that the node belongs to; null for any other node.
NJ7Logic::CHouse* HouseOnNode(const NJ7Logic::CMapPos& node);
bool IsHouseNode(const NJ7Logic::CMapPos& node);

// The order becomes a human order (kind 7) on the other human: its position as target, the
// human's own position as the cell it stands on.
void SetHumanOrder(CHumanCreature& human, const CHumanCreature& other);

constexpr int kOrderHuman = 7;

// The order names the vehicle: its position as target, its passenger node as the cell stood
// on (the human's own position when it has none).
void SetVehicleOrder(NJ7Logic::SHumanOrder& order, const CHumanCreature& human,
                     const NJ7Logic::CVehicleCreature& vehicle);
// The home while it is the same house; null otherwise.
NJ7Logic::CHouse* HomeOf(const CHumanCreature& human);
// Starts the atomic action (an action without animation leaves nothing playing) and runs.
void StartRunning(CHumanCreature& human, int action, int facing);

// Goods of the food group: 16..23 and 56.
inline bool IsFoodGood(int good) { return (good >= 16 && good <= 23) || good == 56; }

} // namespace NJ7Creatures
