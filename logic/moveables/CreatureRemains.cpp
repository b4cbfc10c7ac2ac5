/*
 * Passes requests for remains to the registered hooks, held in one shared record, and places
 * landscapes on the logic map itself.
 */
#include "logic/moveables/CreatureRemains.h"

#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

namespace NJ7Logic
{
namespace
{
SCreatureRemains g_remains;
} // namespace

void SetCreatureRemains(const SCreatureRemains& remains) { g_remains = remains; }

int GetTribeLandscapeGfx(int tribe, int landscapeType)
{
    return g_remains.tribeLandscapeGfx ? g_remains.tribeLandscapeGfx(tribe, landscapeType) : -1;
}

bool DropGoodNear(int good, const CMapPos& near, int radius)
{
    return good > 0 && g_remains.dropGood && g_remains.dropGood(good, near, radius);
}

bool PlaceRemainsLandscape(const CMapPos& node, int landscapeType, int gfx, int amount)
{
    // A -1 from GetTribeLandscapeGfx ends here, so its result can be passed on unchecked.
    if (gfx < 0 || amount <= 0)
        return false;
    BeginMapChange();
    const bool placed = CLogicMap::PlaceLandscape(node, landscapeType, amount, gfx, false, -1);
    // The batch is closed on failure too, before the result is returned.
    EndMapChange();
    return placed;
}

} // namespace NJ7Logic
