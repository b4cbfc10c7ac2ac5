/*
 * Registers the minimal AI manager and military assessment for their logic events while they
 * exist; the handlers only return true.
 */
#include "logic/AIServices.h"

#include "logic/LogicEvents.h"

#include <initializer_list>

namespace NJ7Logic
{
namespace
{
constexpr int kAIManagerUser = 11;
constexpr int kAssessmentUser = 12;

bool AIManagerEvent(int, int, int, int, int) { return true; }
bool AssessmentEvent(int, int, int, int, int) { return true; }
} // namespace

CAIManager::CAIManager()
{
    SubscribeLogicEvent(LE_Tick, &AIManagerEvent, kAIManagerUser, 1);
    SubscribeLogicEvent(LE_AIDisable, &AIManagerEvent, kAIManagerUser, 1);
}

CAIManager::~CAIManager()
{
    // Each removal names the same event, callback and user number as the subscription in the
    // constructor.
    UnsubscribeLogicEvent(LE_Tick, &AIManagerEvent, kAIManagerUser);
    UnsubscribeLogicEvent(LE_AIDisable, &AIManagerEvent, kAIManagerUser);
}

CPlayerMilitaryAssessment::CPlayerMilitaryAssessment()
{
    for (int event : {int(LE_Tick), int(LE_HumanEvent), int(LE_PlayersMet)})
        SubscribeLogicEvent(event, &AssessmentEvent, kAssessmentUser, 1);
}

CPlayerMilitaryAssessment::~CPlayerMilitaryAssessment()
{
    // This list must match the constructor's, or a subscription would outlive the object.
    for (int event : {int(LE_Tick), int(LE_HumanEvent), int(LE_PlayersMet)})
        UnsubscribeLogicEvent(event, &AssessmentEvent, kAssessmentUser);
}

} // namespace NJ7Logic
