#include "logic/map/LandscapeTimers.h"

#include "logic/store/ChunkStream.h"

namespace NJ7Logic
{
namespace
{
constexpr uint32_t kPoolTag = Grundbau::GB_Tag("xaha");
constexpr uint32_t kPoolVersion = 1;
constexpr uint32_t kPoolHeaderSize = 24;
constexpr uint32_t kEntrySize = sizeof(SLandscapeTimer);
} // namespace

void CLandscapeTimerPool::Save(CChunkStream& stream) const
{
    if (m_stored.IsKept())
    {
        m_stored.Save(stream, m_tag, kChunkVersion);
        return;
    }
    // An empty pool: capacity, entry size, first free 0, none used, bounds 0.
    stream.BeginChunk(m_tag, kChunkVersion);
    stream.WriteInt(m_capacity);
    stream.BeginChunk(kPoolTag, kPoolVersion);
    stream.WriteInt(m_capacity);
    stream.WriteInt(int32_t(kEntrySize));
    stream.WriteFill(0, 16);
    stream.EndChunk();
    stream.EndChunk();
}

void CLandscapeTimerPool::Load(CChunkStream& stream) { m_stored.Load(stream, kChunkVersion, &IsValidPayload); }

// The capacity, then the pool chunk: its header, the six counts and the {index, entry} pairs of
// the entries in use, in rising index order.
bool CLandscapeTimerPool::IsValidPayload(const uint8_t* p, uint32_t length)
{
    constexpr uint32_t kFixed = 4 + kChunkHeaderSize + kPoolHeaderSize;
    if (length < kFixed)
        return false;
    const uint8_t* header = p + 4;
    const uint8_t* pool = header + kChunkHeaderSize;
    int32_t capacity = Grundbau::GB_GetI32(p);
    int32_t used = Grundbau::GB_GetI32(pool + 12);
    if (Grundbau::GB_GetU32(header) != kChunkMagic || Grundbau::GB_GetU32(header + 4) != kPoolTag ||
        Grundbau::GB_GetU32(header + 12) != length - 4 - kChunkHeaderSize)
        return false;
    if (capacity < 0 || capacity > kMaxStoredCapacity || Grundbau::GB_GetI32(pool) != capacity ||
        Grundbau::GB_GetU32(pool + 4) != kEntrySize || used < 0 || used > capacity)
        return false;
    for (int i = 2; i < 6; ++i)
    {
        int32_t value = Grundbau::GB_GetI32(pool + 4 * i);
        if (value < 0 || value > capacity)
            return false;
    }
    if (length != kFixed + uint32_t(used) * (4 + kEntrySize))
        return false;
    int32_t previous = -1;
    for (int32_t i = 0; i < used; ++i)
    {
        int32_t index = Grundbau::GB_GetI32(pool + kPoolHeaderSize + size_t(i) * (4 + kEntrySize));
        if (index <= previous || index >= capacity)
            return false;
        previous = index;
    }
    return true;
}

} // namespace NJ7Logic
