/*
 * Keeps a human's experience as an array of capped counters and turns the counters into
 * percentages. Weapon gains go from weapon type through the tribe's table to a class and from
 * there to an entry, while work gains go from the job and its good to one general and one
 * good-specific entry. All gains end in Raise, which drops entries outside the array, so the
 * lookups can answer -1 or 0 for "no experience here" without their callers checking.
 */
#include "creatures/humans/HumanExperience.h"

#include "creatures/humans/HumanVocabulary.h"
#include "creatures/knowledge/Knowledge.h"
#include "logic/humans/HumanCreature.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <cstdint>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
bool IsEntry(int entry) { return entry > 0 && entry < kExperienceCount; }

// Entry 0 and negative entries are ignored. The sum is made in 64 bits so that a large amount
// cannot overflow before the cap is applied; only the upper end is capped.
void Raise(CHumanCreature& human, int entry, int amount)
{
    if (IsEntry(entry))
        human.experience[entry] = int32_t(std::min<int64_t>(int64_t(human.experience[entry]) + amount, kMaxExperience));
}

// Without the table the factor is 0, which makes ExperiencePercent return 0.
int FactorOf(int type)
{
    return g_pJobExperienceTypes && IsEntry(type) ? g_pJobExperienceTypes[type].experienceFactor : 0;
}

// The good the experience is about: the current one, or what a gatherer found.
int ExperienceGood(const CHumanCreature& human)
{
    return human.currentGood == 65 ? human.gatheredGood : human.currentGood;
}
} // namespace

int GetWeaponClassExperienceEntry(int weaponClass)
{
    switch (weaponClass)
    {
    case 1:
        return 71;
    case 2:
        return 72;
    case 3:
        return 73;
    case 6:
        return 75;
    case 7:
        return 76;
    default:
        return -1;
    }
}

int GetWeaponClass(int tribe, int weaponType)
{
    if (tribe < 0 || tribe >= kTribeTypeCount || weaponType < 0 || weaponType >= kWeaponTypeCount ||
        !g_pWeaponTypes[tribe])
        return 0;
    return g_pWeaponTypes[tribe][weaponType].mainType;
}

void GainWeaponExperience(CHumanCreature& human, int amount)
{
    if (human.behaviourFlags & kNoExperienceFlag)
        return;
    GainWeaponClassExperience(human, human.weapon, amount);
}

void GainWeaponClassExperience(CHumanCreature& human, int weaponType, int amount)
{
    if (human.behaviourFlags & kNoExperienceFlag)
        return;
    Raise(human, GetWeaponClassExperienceEntry(GetWeaponClass(human.tribe, weaponType)), amount);
}

int GetWeaponExperiencePercent(const CHumanCreature& human)
{
    const int entry = GetWeaponClassExperienceEntry(GetWeaponClass(human.tribe, human.weapon));
    // The counter is itself the percentage: 40 reads as 40, and 250 reads as 100 although the
    // counter may go on rising to its cap.
    return IsEntry(entry) ? std::clamp(human.experience[entry], 0, 100) : 0;
}

int ExperiencePercent(int value, int factor)
{
    const int64_t x = std::max<int64_t>(int64_t(value) * factor / 100, 0);
    // The integer curve rises steeply and then flattens: x = 0 gives 0, x = 5 gives 10000 / 200 =
    // 50 and so 51, x = 100 gives 96 * 100 / 98 = 97. From x = 246 on the result would exceed 100,
    // hence the clamp.
    const int64_t p = (100 - 10000 / (20 * x + 100)) * 100 / 98;
    return int(std::clamp<int64_t>(p, 0, 100));
}

int GetWorkExperiencePercent(const CHumanCreature& human)
{
    int general = 0, ofGood = 0;
    GetExperienceTypesForJobGood(human.job, ExperienceGood(human), general, ofGood);
    // The good's own experience type takes precedence; the general one counts only when the good
    // has none.
    const int type = ofGood != 0 ? ofGood : general;
    return type == 0 ? 0 : ExperiencePercent(human.experience[type], FactorOf(type));
}

void GainWorkExperience(CHumanCreature& human)
{
    if (human.behaviourFlags & kNoExperienceFlag)
        return;
    int general = 0, ofGood = 0;
    GetExperienceTypesForJobGood(human.job, ExperienceGood(human), general, ofGood);
    Raise(human, general, 1);
    // When both lookups name the same entry it must rise by one, not two.
    if (ofGood != general)
        Raise(human, ofGood, 1);
    if ((human.job >= 31 && human.job <= 35) || human.job == 40 || human.job == 41)
    {
        Raise(human, kSoldierExperience, 1);
        GainWeaponExperience(human, 1);
    }
}

} // namespace NJ7Creatures
