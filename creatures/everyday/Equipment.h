// The equipment steps that equipping and dropping use besides the ones the behaviour groups
// share: weapons and armor, and the walk to fetch what is to be equipped.
#pragma once

#include "creatures/behaviour/HumanBehaviour.h"

namespace NJ7Creatures
{

void EquipWeapon(CHumanCreature& human, int weaponType);
void EquipArmor(CHumanCreature& human, int armorType);
// The nearest source of the pending good is walked to for the human itself.
void FetchGoodToEquip(CHumanCreature& human);

} // namespace NJ7Creatures
