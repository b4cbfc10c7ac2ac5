#include "logic/objects/SlotPool.h"

#include "base/core/Bytes.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredDamage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace NJ7Logic
{

namespace
{
constexpr uint32_t kPoolTag = Grundbau::GB_Tag("xaha");
constexpr int kPoolHeaderInts = 6;
} // namespace

bool IsEntryInUse(const void* record) { return *static_cast<const uint8_t*>(record) != 0; }

void CSlotPool::Init(int capacity, void* data, int entrySize, TInUseTest inUse, TClearFunction clear,
                     TSerializer serializer, int32_t user)
{
    l_Init(capacity, data, entrySize, inUse, clear, serializer, user, false);
}

void CSlotPool::InitZeroed(int capacity, void* data, int entrySize)
{
    l_Init(capacity, data, entrySize, &IsEntryInUse, nullptr, nullptr, 0, true);
}

void CSlotPool::l_Init(int capacity, void* data, int entrySize, TInUseTest inUse, TClearFunction clear,
                       TSerializer serializer, int32_t user, bool zeroed)
{
    m_capacity = std::max(capacity, 0);
    m_data = static_cast<uint8_t*>(data);
    m_entrySize = std::max(entrySize, 0);
    m_inUse = inUse ? inUse : &IsEntryInUse;
    m_plainInUse = m_inUse == &IsEntryInUse;
    m_clear = clear;
    m_serializer = serializer;
    m_user = user;
    m_clearFrom = zeroed ? 0 : m_capacity;
    ResetEmpty();
}

void CSlotPool::ResetEmpty()
{
    if (m_data)
    {
        const int end = m_clear ? m_capacity : std::min(m_clearFrom, m_capacity);
        for (int i = 0; i < end; ++i)
            ClearEntry(i);
    }
    m_clearFrom = 0;
    m_firstFree = 0;
    m_usedCount = 0;
    m_lowestUsed = 0;
    m_highestUsed = 0;
    m_initialised = 1;
}

void CSlotPool::ClearEntry(int index)
{
    uint8_t* record = GetEntry(index);
    if (m_clear)
        m_clear(record);
    else
        std::memset(record, 0, static_cast<size_t>(m_entrySize));
}

int CSlotPool::Allocate()
{
    if (m_usedCount >= m_capacity)
        return -1;
    int r = m_firstFree;
    m_clearFrom = std::max(m_clearFrom, r + 1);
    m_firstFree = r + 1;
    // No record above the highest in use is in use (only an index given out here is ever marked):
    // past it the next index is free without reading its record, which a pool filled in order
    // would otherwise fetch for every record it gives out.
    const int lastInUse = m_usedCount > 0 ? m_highestUsed : -1;
    while (m_firstFree < m_capacity && m_firstFree <= lastInUse && l_InUse(m_firstFree))
        ++m_firstFree;
    ++m_usedCount;
    m_lowestUsed = std::min(m_lowestUsed, r);
    m_highestUsed = std::max(m_highestUsed, r);
    return r;
}

bool CSlotPool::Free(int index)
{
    if (!IsInUse(index))
        return false;
    ReleaseReservation(index);
    return true;
}

void CSlotPool::ReleaseReservation(int index)
{
    if (index < 0 || index >= m_capacity || m_usedCount <= 0)
        return;
    if (--m_usedCount == 0)
    {
        m_firstFree = 0;
        m_lowestUsed = 0;
        m_highestUsed = 0;
        return;
    }
    if (index < m_firstFree)
        m_firstFree = index;
    if (index == m_lowestUsed)
    {
        m_lowestUsed = index + 1;
        while (m_lowestUsed <= m_highestUsed && !l_InUse(m_lowestUsed))
            ++m_lowestUsed;
    }
    if (index == m_highestUsed)
    {
        m_highestUsed = index - 1;
        while (m_highestUsed >= m_lowestUsed && !l_InUse(m_highestUsed))
            --m_highestUsed;
    }
}

void CSlotPool::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kPoolTag, kChunkVersion);
    for (int32_t value : {m_capacity, m_entrySize, m_firstFree, m_usedCount, m_lowestUsed, m_highestUsed})
        stream.WriteInt(value);
    if (m_usedCount > 0)
        for (int i = m_lowestUsed; i <= m_highestUsed; ++i)
        {
            if (!IsInUse(i))
                continue;
            stream.WriteInt(i);
            if (m_serializer)
                m_serializer(GetEntry(i), false, stream);
            else
                stream.WriteBytes(GetEntry(i), m_entrySize);
        }
    stream.EndChunk();
}

bool CSlotPool::Load(CChunkStream& stream, int64_t limit)
{
    ResetEmpty();
    // Until the records are known good any of them may have been written.
    m_clearFrom = m_capacity;
    uint32_t version = 0, length = 0;
    // The version of the pool chunk is not tested: there is only one.
    bool ok = stream.ExpectChunk(kPoolTag, version, length);
    const int64_t end = stream.GetPayloadEnd();
    ok = ok && end >= 0 && end <= limit && length >= kPoolHeaderInts * 4;
    int32_t header[kPoolHeaderInts] = {};
    if (ok)
        for (int32_t& value : header)
            value = stream.ReadInt();
    const int32_t used = header[3];
    ok = ok && !stream.IsDamaged() && header[0] == m_capacity && header[1] == m_entrySize && used >= 0 &&
         used <= m_capacity;
    if (ok && !m_serializer)
        ok = int64_t(length) == kPoolHeaderInts * 4 + int64_t(used) * (4 + int64_t(m_entrySize));
    int previous = -1;
    // The records are all free after ResetEmpty, and only those read are in use (each is
    // tested): the bounds and the lowest free index follow from the indices read, without a pass
    // over every record of the pool.
    int lowest = 0, firstFree = 0;
    for (int n = 0; ok && n < used; ++n)
    {
        const int32_t index = stream.ReadInt();
        // Records stand in index order, each once.
        ok = !stream.IsDamaged() && index > previous && index < m_capacity;
        if (!ok)
            break;
        if (n == 0)
            lowest = index;
        if (index == firstFree)
            ++firstFree;
        uint8_t* record = GetEntry(index);
        if (m_serializer)
            ok = m_serializer(record, true, stream) && stream.GetPosition() <= end;
        else
            stream.ReadBytes(record, m_entrySize);
        ok = ok && !stream.IsDamaged() && m_inUse(record);
        previous = index;
    }
    ok = ok && stream.GetPosition() == end;
    if (ok)
    {
        m_firstFree = header[2];
        m_usedCount = used;
        m_lowestUsed = header[4];
        m_highestUsed = header[5];
        // Counts and bounds that disagree with the records would hand out a record in use or an
        // index beyond the array.
        const int highest = used > 0 ? previous : 0;
        ok = m_lowestUsed == lowest && m_highestUsed == highest && m_firstFree == firstFree;
    }
    if (!ok)
        ResetEmpty();
    else
        // Only the records in use were written.
        m_clearFrom = m_usedCount > 0 ? m_highestUsed + 1 : 0;
    return ok;
}

void SavePoolBody(CChunkStream& stream, const CSlotPool& pool)
{
    stream.WriteInt(pool.GetCapacity());
    pool.Save(stream);
}

bool LoadPoolBody(CChunkStream& stream, uint32_t tag, CSlotPool& pool, int64_t end)
{
    const int32_t capacity = stream.ReadInt();
    bool ok =
        !stream.IsDamaged() && capacity == pool.GetCapacity() && pool.Load(stream, end) && stream.GetPosition() == end;
    if (!ok)
    {
        pool.ResetEmpty();
        char what[100];
        std::snprintf(what, sizeof(what), "stored records that do not fit a pool of %d records of %d bytes",
                      pool.GetCapacity(), pool.GetEntrySize());
        ReportStoredDamage(stream, tag, what);
        stream.SeekTo(static_cast<int>(end));
    }
    return ok;
}

} // namespace NJ7Logic
