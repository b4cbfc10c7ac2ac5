// The four-slot inventory of consumable items of a human with its use rules, and the classes
// of the goods a human can be equipped with.
#pragma once

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;

// 1 weapons (37..42), 2 armor (33..36), 3 slot B (31, 32), 4 slot A (30), 5 inventory items
// (43..55), 0 any other good.
int GetEquipmentClassOfGood(int good);
bool IsLastingItemGood(int good); // 50..55
bool IsLargeItemGood(int good);   // 43, 44, 46, 48
bool IsSmallItemGood(int good);   // 45, 47, 49
// Need 1 food, 2 stamina, 5 hit points.
bool IsGoodForNeed(int need, int good);

// A whole new item goes into the first empty slot, else over the lowest slot below 100 (of the
// same good first); false when every slot is full.
bool AddToInventory(CHumanCreature& human, int good);
void ClearInventorySlot(CHumanCreature& human, int slot);
int FindInventorySlot(const CHumanCreature& human, int good);
int FindFreeInventorySlot(const CHumanCreature& human);
bool IsInventorySlotFull(const CHumanCreature& human, int slot);
// 0 when the slot's item does not serve the need, else 3, 2 or 1 by its size.
int GetInventoryItemValue(const CHumanCreature& human, int need, int slot);
// The slot that serves the need best; a partly used item goes first. -1 when none.
int FindInventoryItemForNeed(const CHumanCreature& human, int need);
void UseInventoryItem(CHumanCreature& human, int slot);

} // namespace NJ7Creatures
