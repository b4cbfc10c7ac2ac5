// What the logic needs of creature behaviour: the command queue, the automatic player orders,
// the region labelling and sector map of a logic map, the four map updaters that follow map
// changes, and the node terrain and region queries. Creature behaviour registers its own
// implementations (SetFactory, SetMapChangeUpdaters); until then the minimal ones here keep the
// logic working: they publish themselves, subscribe where the game expects them and do nothing
// else.
#pragma once

#include "logic/LogicEvents.h"
#include "logic/Singleton.h"

#include <cstdint>

namespace NJ7Logic
{

class CGameCommandQueue : public TSingletonManager<CGameCommandQueue>, public TReplaceableManager<CGameCommandQueue>
{
public:
    CGameCommandQueue() = default;
    virtual ~CGameCommandQueue() = default;
    // Executes a command at once when its code byte is not 0.
    virtual void Submit(const uint8_t (&command)[20], int flag, int value);
    // Deletes every queued command.
    virtual void Clear() {}
};

class CPlayerAutoOrderManager : public TSingletonManager<CPlayerAutoOrderManager>,
                                public TReplaceableManager<CPlayerAutoOrderManager>
{
public:
    CPlayerAutoOrderManager();
    virtual ~CPlayerAutoOrderManager();
};

// Labels the regions of the logic map (region table and each node's region id).
class CSectorConnectivity : public TSingletonManager<CSectorConnectivity>, public TReplaceableManager<CSectorConnectivity>
{
public:
    CSectorConnectivity();
    virtual ~CSectorConnectivity();
};

class CSectorMap : public TSingletonManager<CSectorMap>, public TReplaceableManager<CSectorMap>
{
public:
    CSectorMap() = default;
    virtual ~CSectorMap() = default;
};

// The four updaters the logic map subscribes to events 49, 50 and 51 (priorities 10, 20, 30,
// 40): clearance, walk directions, walking cost, regions. The minimal ones return true.
bool UpdateClearanceOnMapChange(int event, int user, int a, int b, int c);
bool UpdateWalkDirectionsOnMapChange(int event, int user, int a, int b, int c);
bool UpdateWalkCostOnMapChange(int event, int user, int a, int b, int c);
bool UpdateRegionsOnMapChange(int event, int user, int a, int b, int c);
struct SMapChangeUpdaters
{
    TLogicEventCallback updaters[4];
};
// Takes effect for the next logic map; null entries keep the minimal ones.
void SetMapChangeUpdaters(const SMapChangeUpdaters& updaters);
const SMapChangeUpdaters& GetMapChangeUpdaters();

class CMapPos;
// 0 when the six triangle patterns around the node are not all present; 1 (land) when one has
// the island flag; 2 (water) when all six have the iswater flag; else 0.
int GetNodeTerrainKind(const CMapPos& node);
// The kind of a region record of the logic map; 0 when the id is not below the region count.
int GetRegionKind(int region);

} // namespace NJ7Logic
