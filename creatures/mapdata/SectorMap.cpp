/*
 * Keeps a row-by-row grid of sectors with object list heads and per-player scan records, and picks
 * targets for creatures through them. Allocate sizes both arrays from the logic map and publishes
 * the sector counts in a file-wide variable, which CSectorCoord reads without needing the map
 * object; the destructor sets them back to zero. Save and Load move the list heads as fixed-size
 * cells, while scan records are not stored and start from zero. ScanForTarget consults and updates
 * those records around ChooseTarget, which asks the world queries in a fixed order.
 */
#include "creatures/mapdata/SectorMap.h"

#include "base/core/Bytes.h"
#include "creatures/queries/WorldQueries.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/stream/ChunkStream.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

namespace NJ7Creatures
{

namespace
{
constexpr int kSectorCells = kSectorNodes / 2;
constexpr int kStoredListSize = 8;

struct SSectorCounts
{
    int32_t columns = 0, rows = 0;
};
SSectorCounts g_sectorCounts;

// Rounds up, so that a partly filled last sector still gets its cells: with 10 cells to a sector,
// 64 cells give 6 + 1 = 7 sectors, and 60 give 6.
int SectorsFor(int cells) { return cells / kSectorCells + (cells % kSectorCells != 0 ? 1 : 0); }

// An empty list has -1 as its first index, since 0 is a valid object index; zero-filling a cell
// would therefore not empty it.
void EmptyCell(SSectorCell& cell)
{
    for (auto& slot : cell.lists)
        for (SSectorList& list : slot)
            list = {-1, 0};
}

// On a little-endian machine a cell in memory is its stored bytes: the lists in order, each its
// first index and its count.
constexpr bool kCellsAreStoredBytes = std::endian::native == std::endian::little;
// Save and Load copy whole cells as raw bytes on little-endian machines, which holds only while a
// list is exactly two packed 32-bit values in this order.
static_assert(sizeof(SSectorList) == kStoredListSize && offsetof(SSectorList, first) == 0 &&
              offsetof(SSectorList, count) == 4);
// No padding may sit between the lists either: 21 slots of 8 lists at 8 bytes make the 1344 bytes
// of a cell.
static_assert(sizeof(SSectorCell) == sizeof(SSectorList) * kSectorPlayerSlots * kSectorListCount);

// Writes exactly one cell's bytes to out. DecodeCell walks slots and lists in the same order, so
// the two must change together.
void EncodeCell(const SSectorCell& cell, uint8_t* out)
{
    for (const auto& slot : cell.lists)
        for (const SSectorList& list : slot)
        {
            Grundbau::GB_PutI32(out, list.first);
            Grundbau::GB_PutI32(out + 4, list.count);
            out += kStoredListSize;
        }
}

void DecodeCell(const uint8_t* in, SSectorCell& cell)
{
    for (auto& slot : cell.lists)
        for (SSectorList& list : slot)
        {
            list.first = Grundbau::GB_GetI32(in);
            list.count = Grundbau::GB_GetI32(in + 4);
            in += kStoredListSize;
        }
}
} // namespace

// Rows grow southwards, so direction 3 moves by (-1, +1). The result may leave the grid: callers
// need Clamp or IsInside before relying on it. A direction outside 0 .. 7 leaves the coordinate as
// it is.
void CSectorCoord::Step(int direction)
{
    static constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    if (direction < 0 || direction > 7)
        return;
    x += kDx[direction];
    y += kDy[direction];
}

void CSectorCoord::StepTimes(int direction, int n)
{
    for (int i = 0; i < n; ++i)
        Step(direction);
}

// The inner max keeps the upper bound from falling to -1 when no map exists, as std::clamp
// requires a bound not below the lower one. The result is then (0, 0), which IsInside still
// rejects.
void CSectorCoord::Clamp()
{
    x = std::clamp(x, 0, std::max(0, g_sectorCounts.columns - 1));
    y = std::clamp(y, 0, std::max(0, g_sectorCounts.rows - 1));
}

bool CSectorCoord::IsInside() const
{
    return x >= 0 && y >= 0 && x < g_sectorCounts.columns && y < g_sectorCounts.rows;
}

int GetPublishedSectorColumns() { return g_sectorCounts.columns; }
int GetPublishedSectorRows() { return g_sectorCounts.rows; }

CCreatureSectorMap::CCreatureSectorMap() { Allocate(); }

CCreatureSectorMap::~CCreatureSectorMap()
{
    l_Free();
    g_sectorCounts = SSectorCounts();
}

// The cast gives null both when there is no instance and when the instance is of another sector
// map class.
CCreatureSectorMap* CCreatureSectorMap::Get() { return dynamic_cast<CCreatureSectorMap*>(GetInstance()); }

// Nulling the pointers allows repeated calls and lets GetCell and GetScanRecord report the missing
// arrays as null.
void CCreatureSectorMap::l_Free()
{
    delete[] m_cells;
    delete[] m_scanRecords;
    m_cells = nullptr;
    m_scanRecords = nullptr;
}

// Also serves as a reset, as Load uses it: old arrays go first, so cell and record pointers handed
// out earlier become invalid. When memory runs out, both arrays are dropped but the counts stay
// set and published.
bool CCreatureSectorMap::Allocate()
{
    l_Free();
    m_rows = SectorsFor(NJ7Logic::g_LogicMapData.cellHeight);
    m_columns = SectorsFor(NJ7Logic::g_LogicMapData.cellWidth);
    g_sectorCounts = {m_columns, m_rows};
    const size_t count = size_t(m_rows) * size_t(m_columns);
    m_cells = new (std::nothrow) SSectorCell[count];
    // The trailing parentheses zero the records. A zeroed record reads as a fruitless scan at tick
    // 0, so ScanForTarget treats it as throttled while the game tick is below 12.
    m_scanRecords = new (std::nothrow) SSectorScanRecord[count * kSectorPlayerSlots]();
    if (!m_cells || !m_scanRecords)
    {
        l_Free();
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        EmptyCell(m_cells[i]);
    return true;
}

// Cells lie row by row: with 7 columns, sector (3, 2) is cell 2 * 7 + 3 = 17.
SSectorCell* CCreatureSectorMap::GetCell(const CSectorCoord& sector)
{
    if (!m_cells || sector.x < 0 || sector.y < 0 || sector.x >= m_columns || sector.y >= m_rows)
        return nullptr;
    return &m_cells[size_t(sector.y) * size_t(m_columns) + size_t(sector.x)];
}

// Each sector's records for all player slots lie together: cell 17 and player 4 give record 17 *
// 21 + 4 = 361. GetCell supplies the bounds check of the sector.
SSectorScanRecord* CCreatureSectorMap::GetScanRecord(const CSectorCoord& sector, int player)
{
    if (!m_scanRecords || player < 0 || player >= kSectorPlayerSlots || !GetCell(sector))
        return nullptr;
    return &m_scanRecords[(size_t(sector.y) * size_t(m_columns) + size_t(sector.x)) * kSectorPlayerSlots +
                          size_t(player)];
}

NJ7Logic::SSectorObjectList* CCreatureSectorMap::GetObjectList(int sectorX, int sectorY, int player, int list)
{
    CSectorCoord sector;
    sector.Set(sectorX, sectorY);
    SSectorCell* cell = GetCell(sector);
    if (!cell || player < 0 || player >= kSectorPlayerSlots || list < 0 || list >= kSectorListCount)
        return nullptr;
    return &cell->lists[player][list];
}

// Both ways of writing give the same layout: 8 bytes of size, then the cells. A grid of 7 x 7
// sectors takes 8 + 49 * 1344 = 65864 bytes, the length Load demands.
void CCreatureSectorMap::Save(NJ7Logic::CChunkStream& stream)
{
    // The size as sectors across, then sectors down; the records follow row by row.
    const size_t count = size_t(m_rows) * size_t(m_columns);
    uint8_t size[8];
    Grundbau::GB_PutI32(size, m_columns);
    Grundbau::GB_PutI32(size + 4, m_rows);
    // An own copy takes the records to its file from where they lie, not through the chunk buffer.
    if (kCellsAreStoredBytes && m_cells && count * kCellSize <= size_t(INT_MAX) &&
        stream.WriteWholeChunk(Grundbau::GB_Tag("saam"), kChunkVersion, size, int(sizeof(size)), m_cells,
                               int(count * kCellSize)))
        return;
    stream.BeginChunk(Grundbau::GB_Tag("saam"), kChunkVersion);
    stream.WriteBytes(size, int(sizeof(size)));
    uint8_t bytes[kCellSize];
    SSectorCell empty;
    EmptyCell(empty);
    if (kCellsAreStoredBytes && m_cells)
        stream.WriteBytes(m_cells, int(count * kCellSize));
    else
        for (size_t i = 0; i < count; ++i)
        {
            // Without cells, empty ones are written in their place, so that the chunk still has
            // the length its counts promise.
            EncodeCell(m_cells ? m_cells[i] : empty, bytes);
            stream.WriteBytes(bytes, kCellSize);
        }
    stream.EndChunk();
}

void CCreatureSectorMap::Load(NJ7Logic::CChunkStream& stream)
{
    // Comes before any check, so that each early return below leaves empty lists of the current
    // map's size and fresh scan records.
    Allocate();
    if (stream.GetVersion() != kChunkVersion || !m_cells)
    {
        stream.SkipChunk();
        return;
    }
    // Computed in 64 bits, so that the product cannot wrap and match a wrong length.
    const uint64_t cellCount = uint64_t(m_rows) * uint64_t(m_columns);
    if (uint64_t(stream.GetLength()) != 8 + cellCount * kCellSize)
    {
        stream.MarkDamaged();
        stream.SkipChunk();
        return;
    }
    const int32_t columns = stream.ReadInt();
    const int32_t rows = stream.ReadInt();
    if (rows != m_rows || columns != m_columns || stream.IsDamaged())
    {
        stream.MarkDamaged();
        stream.SkipChunk();
        return;
    }
    if (kCellsAreStoredBytes)
    {
        // The length was checked against the cells: they are read whole or left empty.
        stream.ReadBytes(m_cells, int(cellCount * kCellSize));
        // A failed read may have filled part of the cells; allocating again discards them, so no
        // half-read lists remain.
        if (stream.IsDamaged())
            Allocate();
        return;
    }
    uint8_t bytes[kCellSize];
    for (uint64_t i = 0; i < cellCount; ++i)
    {
        stream.ReadBytes(bytes, kCellSize);
        if (stream.IsDamaged())
        {
            Allocate();
            return;
        }
        DecodeCell(bytes, m_cells[i]);
    }
}

using NJ7Logic::CMapPos;

namespace
{
// The pickers' candidates and tolerance.
constexpr int kPickCandidates = 5;
constexpr int kPickTolerance = 3;
constexpr int kComputerPlayerType = 2;

// Gives 0 when the index finds no object or the kind is not one of these four.
uint32_t SerialOf(NJ7Logic::TObjectRefKind kind, int index)
{
    switch (kind)
    {
    case NJ7Logic::ORK_Human:
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(index))
            return human->serial;
        break;
    case NJ7Logic::ORK_Vehicle:
        if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(index))
            return uint32_t(vehicle->serial);
        break;
    case NJ7Logic::ORK_Animal:
        if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(index))
            return animal->serial;
        break;
    case NJ7Logic::ORK_House:
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(index))
            return uint32_t(house->serial);
        break;
    default:
        break;
    }
    return 0;
}

bool IsComputerPlayer(int player)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const NJ7Logic::SPlayerData* data = players ? players->GetPlayer(player) : nullptr;
    return data && data->type == kComputerPlayerType;
}
} // namespace

// Tries the pickers in table order and stops at the first hit, so order outranks distance: a house
// from the second list is taken before a nearer human found only through the first. The out
// reference is written only when true is returned.
bool CCreatureSectorMap::ChooseTarget(int player, const CMapPos& node, int minDistance, int maxDistance,
                                      NJ7Logic::CObjectRef& out, bool skipAnimals, bool wide)
{
    struct SPicker
    {
        NJ7Logic::TObjectRefKind kind;
        bool secondList;
    };
    // Humans and vehicles share a picker; the skip-inside flag is off throughout.
    static constexpr SPicker kPickers[] = {
        {NJ7Logic::ORK_Human, true},  {NJ7Logic::ORK_Vehicle, true}, {NJ7Logic::ORK_House, true},
        {NJ7Logic::ORK_Animal, true}, {NJ7Logic::ORK_Human, false},  {NJ7Logic::ORK_Vehicle, false},
        {NJ7Logic::ORK_House, false},
    };
    for (const SPicker& picker : kPickers)
    {
        int index = -1;
        switch (picker.kind)
        {
        case NJ7Logic::ORK_Human:
        case NJ7Logic::ORK_Vehicle:
            index = PickNearbyEnemyHuman(player, node, minDistance, maxDistance, picker.secondList, kPickCandidates,
                                         kPickTolerance, picker.kind == NJ7Logic::ORK_Human, false);
            break;
        case NJ7Logic::ORK_House:
            index = PickNearbyEnemyHouse(player, node, minDistance, maxDistance, picker.secondList, kPickCandidates,
                                         kPickTolerance);
            break;
        default:
            // With animals skipped the index stays -1, and the loop goes on to the next picker.
            if (!skipAnimals)
                index = PickNearbyHostileAnimal(player, node, minDistance, maxDistance, picker.secondList, false,
                                                kPickCandidates, kPickTolerance);
            break;
        }
        if (index >= 0)
        {
            out = NJ7Logic::CObjectRef::Object(picker.kind, index, SerialOf(picker.kind, index));
            return true;
        }
    }
    // Enemy landscape is a computer player's target only, and only in a wide scan.
    CMapPos place;
    // The range check keeps nature's slot 20 out of the player lookup. The landscape search starts
    // at distance 0, not at minDistance.
    if (wide && player >= 0 && player < 20 && IsComputerPlayer(player) &&
        PickNearbyEnemyLandscape(player, node, 0, maxDistance, true, kPickCandidates, kPickTolerance, place))
    {
        out = NJ7Logic::CObjectRef::Place(NJ7Logic::ORK_LandscapeObject, place);
        return true;
    }
    return false;
}

bool CCreatureSectorMap::ScanForTarget(int player, const CMapPos& node, int minDistance, int maxDistance,
                                       NJ7Logic::CObjectRef& out, bool skipAnimals, bool wide)
{
    const int now = NJ7Logic::g_GameState.identity.clock.tick;
    CSectorCoord from, to;
    // The sectors touched by the square around the node: x = 45 with a distance of 12 spans nodes
    // 33 .. 57, hence sectors 1 .. 2. Clamping then cuts the span to the grid.
    from.Set((node.x - maxDistance) / kSectorNodes, (node.y - maxDistance) / kSectorNodes);
    to.Set((node.x + maxDistance) / kSectorNodes, (node.y + maxDistance) / kSectorNodes);
    from.x = std::clamp(from.x, 0, std::max(0, m_columns - 1));
    from.y = std::clamp(from.y, 0, std::max(0, m_rows - 1));
    to.x = std::clamp(to.x, 0, std::max(0, m_columns - 1));
    to.y = std::clamp(to.y, 0, std::max(0, m_rows - 1));
    bool fruitless = true;
    for (int y = from.y; y <= to.y && fruitless; ++y)
        for (int x = from.x; x <= to.x && fruitless; ++x)
        {
            CSectorCoord sector;
            sector.Set(x, y);
            const SSectorScanRecord* record = GetScanRecord(sector, player);
            // One sector without a record, with an older scan or with a found target is enough to
            // let the scan run. A fruitless scan at tick 100 still counts at 111, but no longer at
            // 112.
            fruitless = record && now - record->lastScan < kScanThrottleTicks && record->lastResult == 0;
        }
    // Leaves the records untouched; refreshing the time here would prolong the throttle with each
    // refused call.
    if (fruitless)
        return false;
    // Only the node's own sector is marked, though the search may reach others. A scan reaching
    // two sectors is thus held back only once both have had recent fruitless scans from nodes of
    // their own.
    SSectorScanRecord* own = GetScanRecord(CSectorCoord(node), player);
    if (own)
    {
        own->lastScan = now;
        // The comparison is strict: after a wide scan at tick 100 the next may run at 161. A
        // refused wide scan still goes ahead as a normal one.
        if (wide && own->lastWideScan + kWideScanTicks < now)
            own->lastWideScan = now;
        else
            wide = false;
    }
    const bool found = ChooseTarget(player, node, minDistance, maxDistance, out, skipAnimals, wide);
    // A found target lifts the throttle for this sector, so the player's scans from here go on at
    // full rate until one finds nothing.
    if (own)
        own->lastResult = found ? 1 : 0;
    return found;
}

} // namespace NJ7Creatures
