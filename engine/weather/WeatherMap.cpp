#include "engine/weather/WeatherMap.h"

#include "logic/core/LogicEvents.h"
#include "logic/map/MapPos.h"
#include "logic/stream/ChunkStream.h"

namespace NJ7Engine
{

CWeatherMap::CWeatherMap()
{
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_LogicMap, &l_OnLogicMap, 0, 10);
    if (NJ7Logic::g_MapGridSizes.nodeWidth > 0)
        l_OnLogicMap(NJ7Logic::LE_LogicMap, 0, 1, NJ7Logic::g_MapGridSizes.cellWidth,
                     NJ7Logic::g_MapGridSizes.cellHeight);
}

CWeatherMap::~CWeatherMap() { NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_LogicMap, &l_OnLogicMap, 0); }

bool CWeatherMap::l_OnLogicMap(int, int, int a, int b, int c)
{
    CWeatherMap* map = GetInstance();
    if (!map)
        return true;
    if (a != 0 && b > 0 && c > 0)
    {
        // Cells of 10 x 10 nodes over the node grid of 2W x 2H.
        map->m_width = (2 * b + 9) / 10;
        map->m_height = (2 * c + 9) / 10;
        map->m_cells.assign(size_t(map->m_width) * size_t(map->m_height), SWeatherCell{0, 0, 0});
    }
    else
    {
        map->m_width = map->m_height = 0;
        map->m_cells.clear();
    }
    return true;
}

void CWeatherMap::Save(NJ7Logic::CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteInt(m_width);
    stream.WriteInt(m_height);
    if (!m_cells.empty())
        stream.WriteBytes(m_cells.data(), int(m_cells.size() * sizeof(SWeatherCell)));
    stream.EndChunk();
}

void CWeatherMap::Load(NJ7Logic::CChunkStream& stream)
{
    if (stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    const int64_t end = stream.GetPayloadEnd();
    int width = stream.ReadInt();
    int height = stream.ReadInt();
    const int64_t bytes = int64_t(width) * int64_t(height) * int64_t(sizeof(SWeatherCell));
    // The size comes from the chunk: it must be sane and its cells must be there.
    if (width < 0 || height < 0 || width > kMaxCells || height > kMaxCells || end < 0 ||
        stream.GetPosition() + bytes > end)
    {
        stream.MarkDamaged();
        if (end >= 0)
            stream.SeekTo(int(end));
        return;
    }
    m_width = width;
    m_height = height;
    m_cells.assign(size_t(width) * size_t(height), SWeatherCell{0, 0, 0});
    if (bytes > 0)
        stream.ReadBytes(m_cells.data(), int(bytes));
    stream.SeekTo(int(end));
}

} // namespace NJ7Engine
