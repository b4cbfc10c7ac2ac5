// What the logic needs of creature behaviour: the command queue, the automatic player orders,
// the region labelling and sector map of a logic map, the four map updaters that follow map
// changes, and the node terrain and region queries. Creature behaviour registers its own
// implementations (SetFactory, SetMapChangeUpdaters); until then the minimal ones here keep the
// logic working: they publish themselves, subscribe where the game expects them and do nothing
// else.
#pragma once

#include "logic/core/LogicEvents.h"
#include "logic/core/Singleton.h"

#include <cstdint>

namespace NJ7Logic
{

class CChunkStream;

// Loading protocol of the chunks below: the reader has read the chunk's header (the stream's
// current header); Load reads the payload of a version it knows and otherwise skips the chunk
// and keeps an empty state.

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
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kStateSize = 20 * 56;

    CPlayerAutoOrderManager();
    virtual ~CPlayerAutoOrderManager();
    // Chunk 'x2am' version 1: the 1120-byte state (20 players x 56 bytes).
    virtual void Save(CChunkStream& stream);
    virtual void Load(CChunkStream& stream);

private:
    uint8_t m_state[kStateSize] = {};
};

// Labels the regions of the logic map (region table and each node's region id).
class CSectorConnectivity : public TSingletonManager<CSectorConnectivity>, public TReplaceableManager<CSectorConnectivity>
{
public:
    static constexpr uint32_t kGameChunkVersion = 3;
    static constexpr uint32_t kMapChunkVersion = 4;
    static constexpr int kLinkSize = 52;

    CSectorConnectivity();
    virtual ~CSectorConnectivity();
    // Chunk 'sasw' version 3 (save games): sector columns and rows, then the land and the water
    // link records of every sector (52 bytes each). The minimal implementation keeps no links:
    // it writes every record as not yet built, so that the real one builds them after a load.
    virtual void Save(CChunkStream& stream);
    // Chunk 'lasw' version 4 (map.dat): the same two arrays without the counts.
    virtual bool SaveMapPart(CChunkStream& stream);
    virtual void Load(CChunkStream& stream);
    virtual void LoadMapPart(CChunkStream& stream);
};

// Sectors of 10 x 10 cells (20 x 20 nodes) over the current logic map.
int GetSectorColumns();
int GetSectorRows();

class CSectorMap : public TSingletonManager<CSectorMap>, public TReplaceableManager<CSectorMap>
{
public:
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kCellSize = 21 * 8 * 8; // 21 player slots of 8 lists {first, count}

    CSectorMap() = default;
    virtual ~CSectorMap() = default;
    // Chunk 'saam' version 1: the sector rows and columns, then every sector cell. The minimal
    // implementation keeps no lists and writes every cell empty (first -1, count 0).
    virtual void Save(CChunkStream& stream);
    virtual void Load(CChunkStream& stream);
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
