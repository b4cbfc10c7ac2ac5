// The two per-map pools of landscape timers: timed transitions of landscapes that have one (a
// growing field, burning remains) and random lifetimes of landscapes an action changed. Both are
// slot pools of 20-byte entries, created and deleted by the logic map and stored in save games
// ('satm' and 'sagr', version 1: the capacity, then the pool's 'xaha' chunk).
//
// The game loop that starts, advances and completes timers is not part of the editor yet: these
// pools keep what a save game stored, byte for byte, and write an empty pool otherwise.
#pragma once

#include "base/core/Bytes.h"
#include "logic/map/MapPos.h"
#include "logic/core/Singleton.h"
#include "logic/store/StoredPayload.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

class CChunkStream;

struct SLandscapeTimer
{
    uint8_t used;
    uint8_t padding[3];
    int32_t elapsed;  // ticks; 0 when started
    int32_t duration; // ticks
    int32_t gfx;      // the landscape graphics shown on the node when the timer started
    CMapPos node;
};
static_assert(sizeof(SLandscapeTimer) == 20);
static_assert(offsetof(SLandscapeTimer, elapsed) == 4);
static_assert(offsetof(SLandscapeTimer, duration) == 8);
static_assert(offsetof(SLandscapeTimer, gfx) == 12);
static_assert(offsetof(SLandscapeTimer, node) == 16);

// What both pools share: the stored form.
class CLandscapeTimerPool
{
public:
    static constexpr uint32_t kChunkVersion = 1;
    // A stored pool larger than this is refused as damaged.
    static constexpr int32_t kMaxStoredCapacity = 100000;

    CLandscapeTimerPool(uint32_t tag, int32_t capacity) : m_tag(tag), m_capacity(capacity) {}
    void Save(CChunkStream& stream) const;
    // The stream's current chunk; another version, or a damaged one, leaves an empty pool.
    void Load(CChunkStream& stream);
    static bool IsValidPayload(const uint8_t* payload, uint32_t length);

private:
    uint32_t m_tag;
    int32_t m_capacity;
    CStoredPayload m_stored;
};

class CLandscapeTransitionTimers : public TSingletonManager<CLandscapeTransitionTimers>, public CLandscapeTimerPool
{
public:
    static constexpr int32_t kCapacity = 100;
    CLandscapeTransitionTimers() : CLandscapeTimerPool(Grundbau::GB_Tag("satm"), kCapacity) {}
    // Starts or restarts the transition of the landscape on a node; run by the game loop.
    void Start(const CMapPos& node) { (void)node; }
};

class CLandscapeLifetimeTimers : public TSingletonManager<CLandscapeLifetimeTimers>, public CLandscapeTimerPool
{
public:
    static constexpr int32_t kCapacity = 300;
    CLandscapeLifetimeTimers() : CLandscapeTimerPool(Grundbau::GB_Tag("sagr"), kCapacity) {}
    // Starts a lifetime for a node; run by the game loop.
    void Add(const CMapPos& node, int gfx) { (void)node, (void)gfx; }
};

} // namespace NJ7Logic
