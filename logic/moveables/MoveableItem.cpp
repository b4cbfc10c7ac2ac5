/*
 * Ties a marker to one map moveable for its whole life: Create places it, MoveTo shifts it to
 * another node and Destroy gives it back.
 */
#include "logic/moveables/MoveableItem.h"

#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/LiveRecords.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"

#include <cstring>

namespace NJ7Logic
{

bool CMoveableItem::Create(int newIndex, int newKindValue, const CMapPos& node, int newCarrier)
{
    if (used)
        return false;
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    index = newIndex;
    serial = NextObjectSerial();
    kindValue = newKindValue;
    carrier = newCarrier;
    // The moveable field is written before the placing, and is -1 when no entry was free; Destroy
    // copes with both.
    return PlaceNewMoveable(moveable, MMK_Item, newIndex, node) != nullptr;
}

void CMoveableItem::Destroy()
{
    if (!used)
        return;
    DeleteOwnedMoveable(moveable);
    used = 0;
}

void CMoveableItem::MoveTo(const CMapPos& node)
{
    if (CMapMoveable* entry = FindMapMoveable(moveable))
        entry->PlaceOnNode(node);
}

int CMoveableItem::GetCarrierPlayer() const
{
    const CHumanCreature* human = FindHuman(carrier);
    return human ? human->player : -1;
}

} // namespace NJ7Logic
