#include "creatures/mapdata/SectorMap.h"

#include "base/core/Bytes.h"
#include "logic/map/LogicMap.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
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

int SectorsFor(int cells) { return cells / kSectorCells + (cells % kSectorCells != 0 ? 1 : 0); }

void EmptyCell(SSectorCell& cell)
{
    for (auto& slot : cell.lists)
        for (SSectorList& list : slot)
            list = {-1, 0};
}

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

CCreatureSectorMap* CCreatureSectorMap::Get() { return dynamic_cast<CCreatureSectorMap*>(GetInstance()); }

void CCreatureSectorMap::l_Free()
{
    delete[] m_cells;
    delete[] m_scanRecords;
    m_cells = nullptr;
    m_scanRecords = nullptr;
}

bool CCreatureSectorMap::Allocate()
{
    l_Free();
    m_rows = SectorsFor(NJ7Logic::g_LogicMapData.cellHeight);
    m_columns = SectorsFor(NJ7Logic::g_LogicMapData.cellWidth);
    g_sectorCounts = {m_columns, m_rows};
    const size_t count = size_t(m_rows) * size_t(m_columns);
    m_cells = new (std::nothrow) SSectorCell[count];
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

SSectorCell* CCreatureSectorMap::GetCell(const CSectorCoord& sector)
{
    if (!m_cells || sector.x < 0 || sector.y < 0 || sector.x >= m_columns || sector.y >= m_rows)
        return nullptr;
    return &m_cells[size_t(sector.y) * size_t(m_columns) + size_t(sector.x)];
}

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

void CCreatureSectorMap::Save(NJ7Logic::CChunkStream& stream)
{
    stream.BeginChunk(Grundbau::GB_Tag("saam"), kChunkVersion);
    // The size as sectors across, then sectors down; the records follow row by row.
    stream.WriteInt(m_columns);
    stream.WriteInt(m_rows);
    uint8_t bytes[kCellSize];
    SSectorCell empty;
    EmptyCell(empty);
    const size_t count = size_t(m_rows) * size_t(m_columns);
    for (size_t i = 0; i < count; ++i)
    {
        EncodeCell(m_cells ? m_cells[i] : empty, bytes);
        stream.WriteBytes(bytes, kCellSize);
    }
    stream.EndChunk();
}

void CCreatureSectorMap::Load(NJ7Logic::CChunkStream& stream)
{
    Allocate();
    if (stream.GetVersion() != kChunkVersion || !m_cells)
    {
        stream.SkipChunk();
        return;
    }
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

} // namespace NJ7Creatures
