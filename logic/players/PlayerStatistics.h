// The statistics of a game: per player a ring of 600 snapshots (human players) or one snapshot
// (other players), stored as chunk 'xpsm'. What is kept here is the stored form, byte for byte;
// taking snapshots comes with the statistics' own code. A fresh game holds no players yet, so
// it holds no snapshots.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{

class CChunkStream;

class CPlayerStatisticsManager : public TSingletonManager<CPlayerStatisticsManager>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xpsm");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kSnapshotSize = 312;
    static constexpr int kRingSnapshots = 600;
    static constexpr int kRingSize = kRingSnapshots * kSnapshotSize;
    static constexpr int kPlayers = 20;
    // Ring position and time of the newest sample.
    static constexpr int kHeadSize = 8;

    CPlayerStatisticsManager();
    // Load constructor: version 1 reads the rings and snapshots present; any other version
    // leaves none.
    explicit CPlayerStatisticsManager(CChunkStream& stream);
    static CPlayerStatisticsManager* Load(CChunkStream& stream);

    void Save(CChunkStream& stream) const;

    int CountRings() const;
    int CountSnapshots() const;

private:
    void l_MakeEmpty();

    // The payload as stored: head, 20 ring flags each followed by its ring when set, 20
    // snapshot flags each followed by its snapshot when set.
    std::vector<uint8_t> m_payload;
};

} // namespace NJ7Logic
