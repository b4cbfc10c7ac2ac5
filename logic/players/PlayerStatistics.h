// The statistics of a game: per player a ring of 600 snapshots, one per game minute (human
// players), or one snapshot (other present players), stored as chunk 'xpsm'. A snapshot holds
// the player's human, house and stock counts and five counters of its player data; the computer
// players and the military assessment read them.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/players/GoodsQueries.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace NJ7Logic
{

class CChunkStream;

struct SPlayerSnapshot
{
    int16_t humans[PHC_Count];
    int16_t houses[PHO_Count];
    SPlayerStockCounts stock;
    int32_t births;
    int32_t humansLost;
    int32_t soldiersLost;
    uint8_t spare288[16];
    int32_t counter; // the player data's counter
    int32_t assessmentScore;
};
static_assert(sizeof(SPlayerSnapshot) == 312);
static_assert(offsetof(SPlayerSnapshot, houses) == 20 && offsetof(SPlayerSnapshot, stock) == 140);
static_assert(offsetof(SPlayerSnapshot, births) == 276 && offsetof(SPlayerSnapshot, spare288) == 288);
static_assert(offsetof(SPlayerSnapshot, counter) == 304 && offsetof(SPlayerSnapshot, assessmentScore) == 308);

class CPlayerStatisticsManager : public TSingletonManager<CPlayerStatisticsManager>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xpsm");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kSnapshotSize = int(sizeof(SPlayerSnapshot));
    static constexpr int kRingSnapshots = 600;
    static constexpr int kRingSize = kRingSnapshots * kSnapshotSize;
    static constexpr int kPlayers = 20;
    // Ring position and time of the newest sample.
    static constexpr int kHeadSize = 8;
    // Seconds from one ring sample to the next.
    static constexpr int kSampleSeconds = 60;

    // Rings for the present human players, single snapshots for the other present players,
    // each filled with the current counts.
    CPlayerStatisticsManager();
    // Load constructor: version 1 reads the rings and snapshots present; any other version
    // leaves none.
    explicit CPlayerStatisticsManager(CChunkStream& stream);
    static CPlayerStatisticsManager* Load(CChunkStream& stream);

    void Save(CChunkStream& stream) const;

    // Recomputes every player's current snapshot.
    void Refresh();
    // The snapshot of the player at a time in seconds; null for a negative time, a time more
    // than 598 samples before the newest, or a player without statistics.
    const SPlayerSnapshot* GetSnapshot(int seconds, int player) const;
    // At the game tick / 12.
    const SPlayerSnapshot* GetCurrentSnapshot(int player) const;

    int CountRings() const;
    int CountSnapshots() const;
    int GetRingPosition() const { return m_ringPosition; }
    uint32_t GetNewestTime() const { return m_newestTime; }

private:
    static void l_Fill(SPlayerSnapshot& snapshot, int player);

    int32_t m_ringPosition = 0; // 0..599
    uint32_t m_newestTime = 0;  // seconds
    std::unique_ptr<SPlayerSnapshot[]> m_rings[kPlayers];
    std::unique_ptr<SPlayerSnapshot> m_singles[kPlayers];
};

} // namespace NJ7Logic
