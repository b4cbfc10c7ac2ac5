/*
 * Lets houses reach their humans by number instead of by record. Each call looks the record up
 * afresh and keeps nothing between calls, so a number without a human is harmless: requests do
 * nothing and questions answer 0 or false. The work itself is done by the human links and the
 * record.
 */
#include "creatures/humans/HumanHouseServices.h"

#include "creatures/humans/HumanLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/MapMoveable.h"

namespace NJ7Creatures
{

using NJ7Logic::FindHuman;

void CHumanHouseServices::AbortHouseActivity(int human)
{
    // The namespace must be spelled out here and in the calls below that share a member's name;
    // the unqualified name would find the member, which takes a number and not a record.
    if (NJ7Logic::CHumanCreature* record = FindHuman(human))
        NJ7Creatures::AbortHouseActivity(*record);
}

void CHumanHouseServices::ClearHomeHouse(int human)
{
    if (NJ7Logic::CHumanCreature* record = FindHuman(human))
        NJ7Creatures::ClearHomeHouse(*record);
}

void CHumanHouseServices::ClearWorkHouse(int human)
{
    if (NJ7Logic::CHumanCreature* record = FindHuman(human))
        NJ7Creatures::ClearWorkHouse(*record);
}

void CHumanHouseServices::UpdateGoodChoice(int human)
{
    if (NJ7Logic::CHumanCreature* record = FindHuman(human))
        record->UpdateGoodChoice();
}

void CHumanHouseServices::AimAtHouseDoor(int human, int house, bool home)
{
    if (NJ7Logic::CHumanCreature* record = FindHuman(human))
        NJ7Creatures::AimAtHouseDoor(*record, house, home);
}

// False also when the human has no map moveable or it is not placed on the map; node is then left
// as it was.
bool CHumanHouseServices::GetPlacedNode(int human, NJ7Logic::CMapPos& node)
{
    const NJ7Logic::CHumanCreature* record = FindHuman(human);
    const NJ7Logic::CMapMoveable* entry = record ? record->GetMoveable() : nullptr;
    if (!entry || !entry->IsPlaced())
        return false;
    node = entry->position;
    return true;
}

int CHumanHouseServices::GetCurrentGood(int human)
{
    const NJ7Logic::CHumanCreature* record = FindHuman(human);
    return record ? record->currentGood : 0;
}

int CHumanHouseServices::GetAtomicAction(int human)
{
    const NJ7Logic::CHumanCreature* record = FindHuman(human);
    return record ? record->atomicAction : 0;
}

// Without a human the result is 0 and good and target keep the caller's values, so set them
// beforehand or test the result first.
int CHumanHouseServices::GetPendingHouseAction(int human, int& good, NJ7Logic::CMapPos& target)
{
    const NJ7Logic::CHumanCreature* record = FindHuman(human);
    if (!record)
        return 0;
    good = record->goodInUse;
    target = record->currentOrder.targetCell;
    return record->houseAction;
}

} // namespace NJ7Creatures
