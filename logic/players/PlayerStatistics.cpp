/*
 * Keeps snapshots of what the players own and have lost, so that counts can be asked by game time.
 * A new game gives present human players a ring and other present players a single entry; from
 * then on, which of the two arrays exists decides how a player is refreshed, asked and saved.
 * Refresh overwrites the entry at the ring position that all rings share, and GetSnapshot counts
 * back from there. Loading checks the whole payload before it takes over any field.
 */
#include "logic/players/PlayerStatistics.h"

#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredDamage.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace NJ7Logic
{

namespace
{
using M = CPlayerStatisticsManager;

// Walks a stored payload; false when a flag's data would lie beyond it or bytes are left over.
bool WalkPayload(const uint8_t* payload, size_t size)
{
    size_t at = M::kHeadSize;
    const size_t sizes[2] = {M::kRingSize, M::kSnapshotSize};
    for (int part = 0; part < 2; ++part)
        for (int player = 0; player < M::kPlayers; ++player)
        {
            // Also catches a payload shorter than the head: with size 5 the walk starts at 8 and
            // fails here, so the loader can read the head once the walk has passed.
            if (at >= size)
                return false;
            if (payload[at++] == 0)
                continue;
            // The flag was inside the payload, so at is no larger than size and the subtraction
            // cannot wrap.
            if (size - at < sizes[part])
                return false;
            at += sizes[part];
        }
    return at == size;
}

constexpr int kTicksPerSecond = 12;
} // namespace

CPlayerStatisticsManager::CPlayerStatisticsManager()
{
    const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    for (int p = 0; p < kPlayers && players; ++p)
    {
        const SPlayerData& data = players->GetBlock().players[p];
        if (!data.present)
            continue;
        // The trailing () zeroes the ring: the 599 entries that Refresh does not fill read as zero
        // counts.
        if (data.type == PT_Human)
            m_rings[p].reset(new SPlayerSnapshot[kRingSnapshots]());
        else
            m_singles[p].reset(new SPlayerSnapshot());
    }
    Refresh();
}

CPlayerStatisticsManager::CPlayerStatisticsManager(CChunkStream& stream)
{
    if (!stream.HasCurrentChunk() || stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    // The longest payload: every ring and every snapshot present.
    constexpr uint32_t kMaxLength = kHeadSize + 2 * kPlayers + kPlayers * (kRingSize + kSnapshotSize);
    const uint32_t length = stream.GetLength();
    // The limit is 3750288 bytes; it bounds the allocation and lets the length fit an int.
    if (length <= kMaxLength)
    {
        // Not cleared first: the read writes every byte, and a read that fails uses none.
        const auto payload = std::make_unique_for_overwrite<uint8_t[]>(length);
        stream.ReadBytes(payload.get(), int(length));
        // The walk has to come before the copies below, which follow the flags without bounds
        // checks of their own.
        if (!stream.IsDamaged() && WalkPayload(payload.get(), length))
        {
            const int32_t position = Grundbau::GB_GetI32(payload.get());
            if (position >= 0 && position < kRingSnapshots)
            {
                m_ringPosition = position;
                m_newestTime = Grundbau::GB_GetU32(payload.get() + 4);
                size_t at = kHeadSize;
                for (int p = 0; p < kPlayers; ++p)
                    if (payload[at++])
                    {
                        m_rings[p].reset(new SPlayerSnapshot[kRingSnapshots]);
                        std::memcpy(m_rings[p].get(), payload.get() + at, kRingSize);
                        at += kRingSize;
                    }
                for (int p = 0; p < kPlayers; ++p)
                    if (payload[at++])
                    {
                        m_singles[p].reset(new SPlayerSnapshot);
                        std::memcpy(m_singles[p].get(), payload.get() + at, kSnapshotSize);
                        at += kSnapshotSize;
                    }
                return;
            }
        }
    }
    ReportStoredDamage(stream, kChunkTag, "rings and snapshots that do not add up to the payload");
    stream.SkipChunk();
}

CPlayerStatisticsManager* CPlayerStatisticsManager::Load(CChunkStream& stream)
{
    delete GetInstance();
    // Null when there is no memory for the manager itself; the rings allocated inside the
    // constructor can still throw.
    return new (std::nothrow) CPlayerStatisticsManager(stream);
}

void CPlayerStatisticsManager::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteInt(m_ringPosition);
    stream.WriteUInt(m_newestTime);
    for (const auto& ring : m_rings)
    {
        // All ring flags come before all single flags, the order in which WalkPayload and the load
        // constructor step through them.
        stream.WriteFlag(ring != nullptr);
        if (ring)
            stream.WriteBytes(ring.get(), kRingSize);
    }
    for (const auto& single : m_singles)
    {
        stream.WriteFlag(single != nullptr);
        if (single)
            stream.WriteBytes(single.get(), kSnapshotSize);
    }
    stream.EndChunk();
}

void CPlayerStatisticsManager::l_Fill(SPlayerSnapshot& snapshot, int player)
{
    // Clears the spare bytes as well, and leaves the five counters at 0 when there is no player
    // data.
    std::memset(&snapshot, 0, sizeof snapshot);
    CountPlayerHumans(player, snapshot.humans);
    CountPlayerHouses(player, snapshot.houses);
    CountPlayerStock(player, snapshot.stock);
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    if (const SPlayerData* data = players ? players->GetPlayer(player) : nullptr)
    {
        snapshot.births = data->births;
        snapshot.humansLost = data->humansLost;
        snapshot.soldiersLost = data->soldiersLost;
        snapshot.counter = data->counter;
        snapshot.assessmentScore = data->assessmentScore;
    }
}

void CPlayerStatisticsManager::Refresh()
{
    for (int p = 0; p < kPlayers; ++p)
    {
        // Works in place: neither the ring position nor the newest time moves here.
        if (m_rings[p])
            l_Fill(m_rings[p][m_ringPosition], p);
        else if (m_singles[p])
            l_Fill(*m_singles[p], p);
    }
}

const SPlayerSnapshot* CPlayerStatisticsManager::GetSnapshot(int seconds, int player) const
{
    if (seconds < 0 || player < 0 || player >= kPlayers)
        return nullptr;
    // A player without a ring gets the same single snapshot for every time, or null if there is
    // none.
    if (!m_rings[player])
        return m_singles[player].get();
    int position = m_ringPosition;
    if (uint32_t(seconds) < m_newestTime)
    {
        // Rounds up to whole samples, so the entry is never newer than the time asked for. With
        // the newest at 600, second 530 gives (70 + 59) / 60 = 2 entries back; from position 1
        // that is -1, which wraps to 599. Times at or after the newest stay at the current
        // position.
        const uint32_t back = (m_newestTime - uint32_t(seconds) + kSampleSeconds - 1) / kSampleSeconds;
        if (back > kRingSnapshots - 2)
            return nullptr;
        position -= int(back);
        if (position < 0)
            position += kRingSnapshots;
    }
    return &m_rings[player][position];
}

const SPlayerSnapshot* CPlayerStatisticsManager::GetCurrentSnapshot(int player) const
{
    // Whole seconds: tick 725 asks for second 60.
    return GetSnapshot(GetGameTime() / kTicksPerSecond, player);
}

int CPlayerStatisticsManager::CountRings() const
{
    int rings = 0;
    for (const auto& ring : m_rings)
        rings += ring != nullptr;
    return rings;
}

int CPlayerStatisticsManager::CountSnapshots() const
{
    int snapshots = 0;
    for (const auto& single : m_singles)
        snapshots += single != nullptr;
    return snapshots;
}

} // namespace NJ7Logic
