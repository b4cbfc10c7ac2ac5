// The experience values of a human: weapon experience by weapon class, work experience by the
// job's experience types for the good it works on, and their percentages.
#pragma once

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;

constexpr int kMaxExperience = 10000;
constexpr int kSoldierExperience = 69;

// The entry of a weapon class (1 -> 71, 2 -> 72, 3 -> 73, 6 -> 75, 7 -> 76); -1 for others.
int GetWeaponClassExperienceEntry(int weaponClass);
// The weapon class (maintype) of a weapon type in the tribe's table; 0 outside it.
int GetWeaponClass(int tribe, int weaponType);

void GainWeaponExperience(CHumanCreature& human, int amount);
void GainWeaponClassExperience(CHumanCreature& human, int weaponType, int amount);
int GetWeaponExperiencePercent(const CHumanCreature& human);

// The percentage of an experience value weighted by a factor in percent. A factor below 0
// counts as 0, so that the curve's divisor never reaches 0.
int ExperiencePercent(int value, int factor);
int GetWorkExperiencePercent(const CHumanCreature& human);
void GainWorkExperience(CHumanCreature& human);

} // namespace NJ7Creatures
