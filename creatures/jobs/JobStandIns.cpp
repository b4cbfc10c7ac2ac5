// Stand-in: a job step runs until the driver ends it, until the job steps stand.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"

namespace NJ7Creatures
{

void StartJobStep(CHumanCreature& human) { human.activityStatus = TS_Running; }
void FinishJobStep(CHumanCreature& human) { human.activityStatus = TS_NeedToStart; }

} // namespace NJ7Creatures
