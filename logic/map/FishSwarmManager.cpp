#include "logic/map/FishSwarmManager.h"

#include "logic/store/ChunkStream.h"

#include <cstring>

namespace NJ7Logic
{

CFishSwarmManager::CFishSwarmManager() { std::memset(static_cast<void*>(&m_table), 0, sizeof(m_table)); }

void CFishSwarmManager::SaveMapLayer(CChunkStream& stream) const
{
    SaveRawChunk(stream, kMapChunkTag, kMapChunkVersion, &m_table, int(sizeof(m_table)));
}

void CFishSwarmManager::Save(CChunkStream& stream) const
{
    SaveRawChunk(stream, kGameChunkTag, kGameChunkVersion, &m_table, int(sizeof(m_table)));
}

// The first 'swarms' records and the count, exactly filling the chunk; a count beyond what the
// chunk holds is damage and leaves no swarms.
bool CFishSwarmManager::l_Read(CChunkStream& stream, int swarms)
{
    std::memset(static_cast<void*>(&m_table), 0, sizeof(m_table));
    uint32_t size = uint32_t(swarms) * sizeof(SFishSwarm) + 4;
    if (stream.GetLength() != size)
    {
        stream.MarkDamaged();
        stream.SkipChunk();
        return false;
    }
    stream.ReadBytes(m_table.swarms, int(size - 4));
    int32_t count = stream.ReadInt();
    if (stream.IsDamaged() || count < 0 || count > swarms)
    {
        std::memset(static_cast<void*>(&m_table), 0, sizeof(m_table));
        stream.MarkDamaged();
        return false;
    }
    m_table.count = count;
    return true;
}

void CFishSwarmManager::LoadMapLayer(CChunkStream& stream)
{
    l_Read(stream, stream.GetVersion() == kMapChunkVersion ? SFishSwarmTable::kMaxSwarms : kOldMapSwarms);
}

void CFishSwarmManager::Load(CChunkStream& stream)
{
    if (stream.GetVersion() != kGameChunkVersion)
    {
        std::memset(static_cast<void*>(&m_table), 0, sizeof(m_table));
        stream.SkipChunk();
        return;
    }
    l_Read(stream, SFishSwarmTable::kMaxSwarms);
}

} // namespace NJ7Logic
