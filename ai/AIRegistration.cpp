/*
 * Hands the logic layer factory functions for its AI manager and military assessment, together
 * with the route threat callback, and can set all three back to null.
 */
#include "ai/AIRegistration.h"

#include "ai/assessment/PlayerAssessment.h"
#include "ai/manager/AIManager.h"
#include "ai/military/AIMilitary.h"
#include "creatures/sectors/SectorConnectivity.h"

#include <new>

namespace NJ7AI
{

namespace
{
// With nothrow, a failed allocation gives the caller a null pointer instead of an exception.
NJ7Logic::CAIManager* CreateAIManager() { return new (std::nothrow) CAIManager(); }
NJ7Logic::CPlayerMilitaryAssessment* CreateAssessment() { return new (std::nothrow) CPlayerMilitaryAssessment(); }
} // namespace

void RegisterAIServices()
{
    NJ7Logic::CAIManager::SetFactory(&CreateAIManager);
    NJ7Logic::CPlayerMilitaryAssessment::SetFactory(&CreateAssessment);
    NJ7Creatures::SetRouteThreat(&RouteThreat);
}

void WithdrawAIServices()
{
    NJ7Logic::CAIManager::SetFactory(nullptr);
    NJ7Logic::CPlayerMilitaryAssessment::SetFactory(nullptr);
    NJ7Creatures::SetRouteThreat(nullptr);
}

} // namespace NJ7AI
