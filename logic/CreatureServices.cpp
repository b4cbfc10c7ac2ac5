/*
 * Provides stand-by managers and map updaters that do nothing but take their places in the event
 * system, and two queries that read real map data. The managers subscribe when constructed and
 * unsubscribe when destroyed. The updater table starts with the minimal functions and
 * SetMapChangeUpdaters replaces its entries, so each slot can be called at any time.
 */
#include "logic/CreatureServices.h"

#include "logic/LogicMap.h"
#include "logic/StaticData.h"

namespace NJ7Logic
{
namespace
{
constexpr int kAutoOrderUser = 12;

// Each minimal manager has its own handler, so that subscriptions of different managers never
// replace one another.
bool AutoOrderEvent(int, int, int, int, int) { return true; }
bool ConnectivityEvent(int, int, int, int, int) { return true; }

SMapChangeUpdaters g_updaters = {{&UpdateClearanceOnMapChange, &UpdateWalkDirectionsOnMapChange,
                                  &UpdateWalkCostOnMapChange, &UpdateRegionsOnMapChange}};
} // namespace

// Accepts the command and drops it; nothing is queued.
void CGameCommandQueue::Submit(const uint8_t (&command)[20], int flag, int value)
{
    (void)command, (void)flag, (void)value;
}

CPlayerAutoOrderManager::CPlayerAutoOrderManager() { SubscribeLogicEvent(LE_Tick, &AutoOrderEvent, kAutoOrderUser, 1); }
CPlayerAutoOrderManager::~CPlayerAutoOrderManager() { UnsubscribeLogicEvent(LE_Tick, &AutoOrderEvent, kAutoOrderUser); }

CSectorConnectivity::CSectorConnectivity()
{
    // Covers every event number from the first to the last, so the destructor must run over the
    // same range.
    for (int event = LE_MapChangeBegin; event <= LE_MapChanged; ++event)
        SubscribeLogicEvent(event, &ConnectivityEvent, 0, 5);
    SubscribeLogicEvent(LE_GameReady, &ConnectivityEvent, 0, 100);
}

CSectorConnectivity::~CSectorConnectivity()
{
    for (int event = LE_MapChangeBegin; event <= LE_MapChanged; ++event)
        UnsubscribeLogicEvent(event, &ConnectivityEvent, 0);
    UnsubscribeLogicEvent(LE_GameReady, &ConnectivityEvent, 0);
}

// The minimal updaters leave the walking bits as the map holds them.
bool UpdateClearanceOnMapChange(int, int, int, int, int) { return true; }
bool UpdateWalkDirectionsOnMapChange(int, int, int, int, int) { return true; }
bool UpdateWalkCostOnMapChange(int, int, int, int, int) { return true; }
bool UpdateRegionsOnMapChange(int, int, int, int, int) { return true; }

void SetMapChangeUpdaters(const SMapChangeUpdaters& updaters)
{
    static const SMapChangeUpdaters kMinimal = {{&UpdateClearanceOnMapChange, &UpdateWalkDirectionsOnMapChange,
                                                 &UpdateWalkCostOnMapChange, &UpdateRegionsOnMapChange}};
    // A null entry brings back the minimal updater for its slot, even if another had been set
    // there before.
    for (int i = 0; i < 4; ++i)
        g_updaters.updaters[i] = updaters.updaters[i] ? updaters.updaters[i] : kMinimal.updaters[i];
}

const SMapChangeUpdaters& GetMapChangeUpdaters() { return g_updaters; }

int GetNodeTerrainKind(const CMapPos& node)
{
    const STrianglePatternTypeData* patterns[6];
    if (!CLogicMap::GetNodeTrianglePatterns(node, patterns))
        return 0;
    bool allWater = true;
    for (const STrianglePatternTypeData* pattern : patterns)
    {
        // One island pattern decides for land at once, whatever the others hold. Five water
        // patterns and one that is neither give 0.
        if (pattern->island)
            return 1;
        allWater &= pattern->isWater != 0;
    }
    return allWater ? 2 : 0;
}

int GetRegionKind(int region)
{
    // The id is checked against the table's capacity as well as the count, so the index stays
    // inside the array even if the count is larger.
    if (region < 0 || region >= g_LogicMapData.regionCount || region >= kMaxRegions)
        return 0;
    return g_LogicMapData.regions[region].kind;
}

} // namespace NJ7Logic
