// The sector map: the map divided into sectors of 10 x 10 cells (20 x 20 nodes), each holding,
// for the 20 players and nature, the heads of the object lists through which the logic finds
// humans, soldiers, vehicles, houses and animals near a position without scanning whole pools
// (the objects link themselves in and out as they move), and the records that throttle the
// soldiers' repeated target scans. Stored as chunk 'saam' in map data and save games.
#pragma once

#include "logic/map/MapPos.h"
#include "logic/moveables/ObjectRef.h"
#include "logic/services/CreatureServices.h"

#include <cstdint>

namespace NJ7Creatures
{

constexpr int kSectorNodes = NJ7Logic::kSectorNodeSize;
constexpr int kSectorPlayerSlots = NJ7Logic::kSectorPlayerSlotCount; // players 0..19, slot 20 nature
constexpr int kSectorListCount = NJ7Logic::kSectorObjectLists;

// The object lists of a player slot, in stored order, are the logic's (TSectorObjectList).
using SSectorList = NJ7Logic::SSectorObjectList;

struct SSectorCell
{
    SSectorList lists[kSectorPlayerSlots][kSectorListCount];
};
static_assert(sizeof(SSectorCell) == 1344);
static_assert(sizeof(SSectorCell) == NJ7Logic::CSectorMap::kCellSize);

constexpr int kScanThrottleTicks = 12;
constexpr int kWideScanTicks = 60;

struct SSectorScanRecord
{
    int32_t lastScan;     // game tick
    int32_t lastWideScan; // game tick
    uint8_t lastResult;   // 1: a target was found
};

// A sector coordinate. Directions: 0 east, 1 south-east, 2 south, 3 south-west, 4 west,
// 5 north-west, 6 north, 7 north-east.
class CSectorCoord
{
public:
    int32_t x = 0, y = 0;

    CSectorCoord() = default;
    explicit CSectorCoord(const NJ7Logic::CMapPos& node) : x(node.x / kSectorNodes), y(node.y / kSectorNodes) {}
    void Set(int px, int py)
    {
        x = px;
        y = py;
    }
    void Step(int direction);
    void StepTimes(int direction, int n);
    // Into 0 .. columns - 1, 0 .. rows - 1 of the current sector map.
    void Clamp();
    bool IsInside() const;

    bool operator==(const CSectorCoord& other) const { return x == other.x && y == other.y; }
};

// The sector counts of the current map, published for CSectorCoord; zero while no map exists.
int GetPublishedSectorColumns();
int GetPublishedSectorRows();

class CCreatureSectorMap : public NJ7Logic::CSectorMap
{
public:
    CCreatureSectorMap();
    ~CCreatureSectorMap() override;

    // The creature behaviour's sector map of the current logic map; null while none exists.
    static CCreatureSectorMap* Get();

    // Sizes the arrays from the logic map and empties every list; false (cells null) when the
    // memory is not there.
    bool Allocate();

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    // Null outside the sector grid or without cells.
    SSectorCell* GetCell(const CSectorCoord& sector);
    SSectorScanRecord* GetScanRecord(const CSectorCoord& sector, int player);
    NJ7Logic::SSectorObjectList* GetObjectList(int sectorX, int sectorY, int player, int list) override;

    void Save(NJ7Logic::CChunkStream& stream) override;
    // A chunk of version 1 whose sector counts match the map's and whose length holds exactly
    // the cells is read; any other version is skipped. With other counts or another length the
    // stream is marked damaged and the chunk skipped. Whatever is not read leaves empty lists,
    // which the objects fill as they link themselves in.
    void Load(NJ7Logic::CChunkStream& stream) override;

    // The soldiers' target scan: the unthrottled choice (ChooseTarget) unless every sector
    // within the maximum distance had a fruitless scan by the player less than 12 ticks ago.
    // The scan of a node records its time and result in the node's sector; the wide flag
    // (enemy landscape for computer players) holds at most once per 60 ticks per sector.
    bool ScanForTarget(int player, const NJ7Logic::CMapPos& node, int minDistance, int maxDistance,
                       NJ7Logic::CObjectRef& out, bool skipAnimals, bool wide);
    // The first picker that finds a target within minDistance..maxDistance, in the fixed order:
    // soldiers, the second vehicle list, the second house list, aggressive animals (unless
    // skipped), all humans, vehicles, houses, and with the wide flag for a computer player enemy
    // landscape of the node's region.
    bool ChooseTarget(int player, const NJ7Logic::CMapPos& node, int minDistance, int maxDistance,
                      NJ7Logic::CObjectRef& out, bool skipAnimals, bool wide);

private:
    void l_Free();

    int32_t m_rows = 0;
    int32_t m_columns = 0;
    SSectorCell* m_cells = nullptr;
    SSectorScanRecord* m_scanRecords = nullptr;
};

} // namespace NJ7Creatures
