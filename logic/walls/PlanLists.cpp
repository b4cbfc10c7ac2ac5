/*
 * Tells whether a player counts as present for the plan lists: an installed query decides alone,
 * otherwise the player data manager, without which nobody is present.
 */
#include "logic/walls/PlanLists.h"

#include "logic/players/PlayerData.h"

namespace NJ7Logic
{
namespace
{
TPlanPlayerQuery g_planPlayerQuery = nullptr;
}

void SetPlanPlayerQuery(TPlanPlayerQuery query) { g_planPlayerQuery = query; }

bool IsPlanPlayerPresent(int player)
{
    if (g_planPlayerQuery)
        return g_planPlayerQuery(player);
    const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    return players && players->IsPresent(player);
}

} // namespace NJ7Logic
