/*
 * Holds one replaceable query for player presence; until one is set, no player counts as present.
 */
#include "logic/map/PlanLists.h"

namespace NJ7Logic
{
namespace
{
TPlanPlayerQuery g_planPlayerQuery = nullptr;
}

void SetPlanPlayerQuery(TPlanPlayerQuery query) { g_planPlayerQuery = query; }

bool IsPlanPlayerPresent(int player) { return g_planPlayerQuery && g_planPlayerQuery(player); }

} // namespace NJ7Logic
