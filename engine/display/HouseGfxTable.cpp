/*
 * Holds the fire and selection state of house slots in one array and, beside it under the same
 * index, the tick at which each slot's fire last moved. TakeBurningTick lets a slot's fire move
 * once a tick, WantedBurningSpots gives the target count and StepBurningSpots moves the flags one
 * point towards it. Save and Load walk the used slots of the house pool in the same order and
 * store no slot numbers, so the pool must hold the same houses before Load runs.
 */
#include "engine/display/HouseGfxTable.h"

#include "logic/objects/ObjectLists.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace NJ7Engine
{

CHouseGfxTable::CHouseGfxTable(int capacity)
    : m_capacity(capacity > 0 ? capacity : 0), m_records(new (std::nothrow) SHouseDisplayState[size_t(m_capacity)]()),
      m_burningTicks(new (std::nothrow) int64_t[size_t(m_capacity)])
{
    // If either allocation fails the capacity becomes 0, so the index checks below reject every
    // slot and neither array is touched.
    if (!m_records || !m_burningTicks)
        m_capacity = 0;
    std::fill_n(m_burningTicks.get(), m_capacity, int64_t(-1));
}

SHouseDisplayState* CHouseGfxTable::GetRecord(int index)
{
    return index >= 0 && index < m_capacity ? &m_records[size_t(index)] : nullptr;
}

void CHouseGfxTable::ClearRecord(int index, bool added)
{
    if (SHouseDisplayState* record = GetRecord(index); record && added)
    {
        std::memset(record, 0, sizeof *record);
        m_burningTicks[size_t(index)] = -1;
    }
}

bool CHouseGfxTable::TakeBurningTick(int index, int64_t tick)
{
    if (index < 0 || index >= m_capacity || m_burningTicks[size_t(index)] == tick)
        return false;
    m_burningTicks[size_t(index)] = tick;
    return true;
}

void CHouseGfxTable::Save(NJ7Logic::CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteInt(1);
    if (const NJ7Logic::CHouseList* houses = NJ7Logic::CHouseList::GetInstance())
        for (int i = houses->GetLowestUsed(); i >= 0 && i <= houses->GetHighestUsed(); ++i)
            if (houses->IsInUse(i))
            {
                // A used slot beyond the table still takes its 204 bytes, as Load finds a record
                // only by its place in the sequence.
                if (i < m_capacity)
                    stream.WriteBytes(&m_records[size_t(i)], kSavedBytes);
                else
                    stream.WriteFill(0, kSavedBytes);
            }
    stream.EndChunk();
}

void CHouseGfxTable::Load(NJ7Logic::CChunkStream& stream)
{
    if (stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    const int64_t end = stream.GetPayloadEnd();
    stream.ReadInt();
    std::fill_n(m_burningTicks.get(), m_capacity, int64_t(-1));
    if (const NJ7Logic::CHouseList* houses = NJ7Logic::CHouseList::GetInstance())
        for (int i = houses->GetLowestUsed(); i >= 0 && i <= houses->GetHighestUsed(); ++i)
        {
            if (!houses->IsInUse(i))
                continue;
            // Never past the chunk: a short chunk leaves the remaining records zero.
            if (stream.GetPosition() + kSavedBytes > end)
                break;
            if (i < m_capacity)
                stream.ReadBytes(&m_records[size_t(i)], kSavedBytes);
            else
                stream.Skip(kSavedBytes);
        }
    // The stream ends at the payload end even if the loop stopped early or left bytes unread.
    stream.SeekTo(int(end));
}

int WantedBurningSpots(int firePoints, int maxHitPoints, int hitPoints)
{
    if (firePoints <= 0 || maxHitPoints <= 0)
        return 0;
    if (hitPoints < 0)
        hitPoints = 0;
    if (hitPoints >= maxHitPoints)
        return 0;
    // With 10 fire points and 200 of 300 hit points left this is 10 * 100 / 300 = 3. With 4 points
    // and 90 of 100 left it is 40 / 100 = 0, which the next line raises to 1.
    unsigned wanted = unsigned(firePoints) * unsigned(maxHitPoints - hitPoints) / unsigned(maxHitPoints);
    return wanted == 0 ? 1 : int(wanted);
}

void StepBurningSpots(SHouseDisplayState& state, int firePoints, int wanted, unsigned random)
{
    const int limit = firePoints < SHouseDisplayState::kFlags ? firePoints : SHouseDisplayState::kFlags;
    if (wanted < state.burningCount)
    {
        for (int i = 0; i < SHouseDisplayState::kFlags; ++i)
            if (state.burning[i])
            {
                state.burning[i] = 0;
                --state.burningCount;
                return;
            }
    }
    else if (wanted > state.burningCount && firePoints > state.burningCount)
    {
        // Here firePoints is above burningCount, so the divisor is not zero. With 5 points, 0 and
        // 3 burning, and random 7, r is 7 % 3 = 1: point 1 is passed over and point 2 catches
        // fire.
        int r = int(random % unsigned(firePoints - state.burningCount));
        for (int i = 0; i < limit; ++i)
            if (!state.burning[i] && r-- == 0)
            {
                state.burning[i] = 1;
                ++state.burningCount;
                return;
            }
    }
}

} // namespace NJ7Engine
