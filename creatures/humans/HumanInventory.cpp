/*
 * Manages the consumable items a human carries in a few slots, each a good with a remaining
 * amount. To satisfy a need, FindInventoryItemForNeed rates the slots and UseInventoryItem then
 * applies the chosen one and wears it down. A slot whose amount runs out gets good 0, which is
 * what AddToInventory looks for first when a new item arrives.
 */
#include "creatures/humans/HumanInventory.h"

#include "logic/humans/HumanCreature.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

// The range test comes first, so the record's classification is asked about equipment goods only.
int GetEquipmentClassOfGood(int good)
{
    // Goods 30..55 are equipment, in the record's classes; every other good has none.
    return good >= 30 && good <= 55 ? CHumanCreature::GetEquipmentClass(good) : 0;
}

bool IsLastingItemGood(int good) { return good >= 50 && good <= 55; }
bool IsLargeItemGood(int good) { return good == 43 || good == 44 || good == 46 || good == 48; }
bool IsSmallItemGood(int good) { return good == 45 || good == 47 || good == 49; }

// Goods 43 serves both food and stamina. Goods 52 to 55 serve no need, so they are rated 0 and
// never chosen although they count as lasting.
bool IsGoodForNeed(int need, int good)
{
    switch (need)
    {
    case 1:
        return good == 43 || good == 44 || good == 45 || good == 50;
    case 2:
        return good == 43 || good == 46 || good == 47 || good == 51;
    case 5:
        return good == 48 || good == 49;
    default:
        return false;
    }
}

namespace
{
bool IsSlot(int slot) { return slot >= 0 && slot < kInventorySlots; }
} // namespace

// The new item replaces what the slot held, so the rest of a partly used item is lost. With slots
// 43 at 100, 45 at 20, 43 at 50 and 44 at 100, adding 43 renews the third slot, while adding 46
// overwrites the second, the lowest of all.
bool AddToInventory(CHumanCreature& human, int good)
{
    int target = -1;
    for (int slot = 0; slot < kInventorySlots && target == -1; ++slot)
        if (human.inventory[slot].good == 0)
            target = slot;
    // The same good's lowest slot below whole, else any good's lowest; the first on ties.
    for (int pass = 0; pass < 2 && target == -1; ++pass)
        for (int slot = 0; slot < kInventorySlots; ++slot)
        {
            const SInventorySlot& s = human.inventory[slot];
            if (s.amount < kWholeGood && (pass == 1 || s.good == good) &&
                (target == -1 || s.amount < human.inventory[target].amount))
                target = slot;
        }
    if (target == -1)
        return false;
    human.inventory[target] = {good, kWholeGood};
    return true;
}

void ClearInventorySlot(CHumanCreature& human, int slot)
{
    if (IsSlot(slot))
        human.inventory[slot] = {0, 0};
}

int FindInventorySlot(const CHumanCreature& human, int good)
{
    for (int slot = 0; slot < kInventorySlots; ++slot)
        if (human.inventory[slot].good == good && human.inventory[slot].amount > 0)
            return slot;
    return -1;
}

// A slot that still names a good but has amount 0 counts as free here.
int FindFreeInventorySlot(const CHumanCreature& human)
{
    for (int slot = 0; slot < kInventorySlots; ++slot)
        if (human.inventory[slot].good == 0 || human.inventory[slot].amount == 0)
            return slot;
    return -1;
}

bool IsInventorySlotFull(const CHumanCreature& human, int slot)
{
    return IsSlot(slot) && human.inventory[slot].good != 0 && human.inventory[slot].amount == kWholeGood;
}

int GetInventoryItemValue(const CHumanCreature& human, int need, int slot)
{
    if (!IsSlot(slot))
        return 0;
    const int good = human.inventory[slot].good;
    if (!IsGoodForNeed(need, good))
        return 0;
    return IsLastingItemGood(good) ? 3 : IsLargeItemGood(good) ? 2 : IsSmallItemGood(good) ? 1 : 0;
}

int FindInventoryItemForNeed(const CHumanCreature& human, int need)
{
    int best = -1, bestValue = 0;
    for (int slot = 0; slot < kInventorySlots; ++slot)
    {
        const SInventorySlot& s = human.inventory[slot];
        if (s.good == 0 || s.amount <= 0)
            continue;
        int value = GetInventoryItemValue(human, need, slot);
        // The bonus lifts every opened item above every whole one: a small item in use scores 1 +
        // 3 = 4 and beats a whole lasting item at 3.
        if (value > 0 && s.amount != kWholeGood)
            value += 3;
        // The strict comparison keeps the lowest slot on ties, and a value of 0 never becomes a
        // choice.
        if (value > bestValue)
        {
            best = slot;
            bestValue = value;
        }
    }
    return best;
}

// The effects must agree with IsGoodForNeed, or an item would be chosen for a need it does not
// raise. From a whole item of 100, a large one gives two uses at 50 each and a small one five at
// 20 each.
void UseInventoryItem(CHumanCreature& human, int slot)
{
    if (!IsSlot(slot))
        return;
    SInventorySlot& s = human.inventory[slot];
    int used = 0;
    switch (s.good)
    {
    case 43:
        human.needs[NL_Food] += 5000;
        human.needs[NL_Stamina] += 5000;
        used = 50;
        break;
    case 44:
        human.needs[NL_Food] += 10000;
        used = 50;
        break;
    case 45:
        human.needs[NL_Food] += 10000;
        used = 20;
        break;
    case 46:
        human.needs[NL_Stamina] += 10000;
        used = 50;
        break;
    case 47:
        human.needs[NL_Stamina] += 10000;
        used = 20;
        break;
    case 48:
        human.hitPoints += 2000;
        used = 50;
        break;
    case 49:
        human.hitPoints += 2000;
        used = 20;
        break;
    // Goods 50 and 51 leave used at 0, so their amount never falls and they can be used again
    // without end.
    case 50:
        human.needs[NL_Food] += 4000;
        break;
    case 51:
        human.needs[NL_Stamina] += 4000;
        break;
    default:
        // Goods without an effect leave before the amount is touched.
        return;
    }
    s.amount -= used;
    // Clearing the good is what makes the slot empty for AddToInventory and skipped by the search
    // for a need.
    if (s.amount <= 0)
        s.good = 0;
}

} // namespace NJ7Creatures
