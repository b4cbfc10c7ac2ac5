#include "logic/players/PlayerStatistics.h"

#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredDamage.h"

#include <new>

namespace NJ7Logic
{

namespace
{
// Walks a stored payload; false when a flag's data would lie beyond it or bytes are left over.
bool WalkPayload(const std::vector<uint8_t>& payload, int* rings, int* snapshots)
{
    using M = CPlayerStatisticsManager;
    size_t at = M::kHeadSize;
    int counts[2] = {0, 0};
    const size_t sizes[2] = {M::kRingSize, M::kSnapshotSize};
    for (int part = 0; part < 2; ++part)
        for (int player = 0; player < M::kPlayers; ++player)
        {
            if (at >= payload.size())
                return false;
            if (payload[at++] == 0)
                continue;
            if (payload.size() - at < sizes[part])
                return false;
            at += sizes[part];
            ++counts[part];
        }
    if (rings)
        *rings = counts[0];
    if (snapshots)
        *snapshots = counts[1];
    return at == payload.size();
}
} // namespace

CPlayerStatisticsManager::CPlayerStatisticsManager() { l_MakeEmpty(); }

CPlayerStatisticsManager::CPlayerStatisticsManager(CChunkStream& stream)
{
    l_MakeEmpty();
    if (!stream.HasCurrentChunk() || stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    // The longest payload: every ring and every snapshot present.
    constexpr uint32_t kMaxLength = kHeadSize + 2 * kPlayers + kPlayers * (kRingSize + kSnapshotSize);
    const uint32_t length = stream.GetLength();
    if (length <= kMaxLength)
    {
        std::vector<uint8_t> payload(length);
        stream.ReadBytes(payload.data(), int(length));
        if (!stream.IsDamaged() && WalkPayload(payload, nullptr, nullptr))
        {
            m_payload.swap(payload);
            return;
        }
    }
    ReportStoredDamage(stream, kChunkTag, "rings and snapshots that do not add up to the payload");
    stream.SkipChunk();
}

CPlayerStatisticsManager* CPlayerStatisticsManager::Load(CChunkStream& stream)
{
    delete GetInstance();
    return new (std::nothrow) CPlayerStatisticsManager(stream);
}

void CPlayerStatisticsManager::l_MakeEmpty() { m_payload.assign(kHeadSize + 2 * kPlayers, 0); }

void CPlayerStatisticsManager::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteBytes(m_payload.data(), int(m_payload.size()));
    stream.EndChunk();
}

int CPlayerStatisticsManager::CountRings() const
{
    int rings = 0;
    WalkPayload(m_payload, &rings, nullptr);
    return rings;
}

int CPlayerStatisticsManager::CountSnapshots() const
{
    int snapshots = 0;
    WalkPayload(m_payload, nullptr, &snapshots);
    return snapshots;
}

} // namespace NJ7Logic
