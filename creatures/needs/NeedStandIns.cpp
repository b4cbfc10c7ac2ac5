// Stand-in: a need is never chosen and a need activity ends idle, until the needs stand.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"

namespace NJ7Creatures
{

namespace
{
void GiveUp(CHumanCreature& human)
{
    human.need = NE_None;
    human.activity = HA_Idle;
    human.activityStatus = TS_NeedToStart;
}
} // namespace

void DecideNeed(CHumanCreature& human) { human.need = NE_None; }
void FulfillFoodNeed(CHumanCreature& human) { GiveUp(human); }
void FulfillStaminaNeed(CHumanCreature& human) { GiveUp(human); }
void FulfillSocialNeed(CHumanCreature& human) { GiveUp(human); }
void FulfillReligionNeed(CHumanCreature& human) { GiveUp(human); }
void FinishNeed(CHumanCreature& human) { GiveUp(human); }
void GiveUpNeed(CHumanCreature& human) { human.need = NE_None; }
bool IsCarryingFood(const CHumanCreature& human)
{
    (void)human;
    return false;
}
bool IsCarryingNonFood(const CHumanCreature& human) { return human.carriedGood != 0; }

} // namespace NJ7Creatures
