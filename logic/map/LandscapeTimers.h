// The two per-map pools of landscape timers: timed transitions of landscapes that have one (a
// growing field, burning remains) and random lifetimes of landscapes an action changed. Both are
// slot pools of 20-byte entries, created and deleted by the logic map and stored in the map data
// and save games ('satm' and 'sagr', version 1: the capacity, then the pool's 'xaha' chunk).
//
// The game loop that advances and completes the timers is not part of the editor: the editor
// starts, stores, loads and reads them. A timer goes with the landscape of its node.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/map/MapPos.h"
#include "logic/objects/SlotPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>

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

// What both pools share: the entries, their pool and its stored form.
class CLandscapeTimerPool
{
public:
    static constexpr uint32_t kChunkVersion = 1;
    // A stored pool larger than this is refused as damaged.
    static constexpr int32_t kMaxStoredCapacity = 100000;

    CLandscapeTimerPool(uint32_t tag, int32_t capacity);
    ~CLandscapeTimerPool();
    CLandscapeTimerPool(const CLandscapeTimerPool&) = delete;
    CLandscapeTimerPool& operator=(const CLandscapeTimerPool&) = delete;

    void Save(CChunkStream& stream) const;
    // The stream's current chunk. Another version gives an empty pool of the usual capacity; a
    // damaged one too, and it is reported.
    void Load(CChunkStream& stream);

    // Frees every entry in use, from the lowest to the highest used index.
    void RemoveAll();
    // The used entry of the node, -1 when none.
    int FindTimer(const CMapPos& node) const;
    // Frees the node's entries (its landscape is gone).
    void RemoveTimersAt(const CMapPos& node);

    const CSlotPool& GetPool() const { return m_pool; }
    // Unchecked: index in 0 .. capacity-1.
    SLandscapeTimer& GetTimer(int index) const { return m_entries[index]; }

protected:
    void l_Init(int32_t capacity);
    // The lowest free entry cleared, or -1 when every entry is in use.
    int l_Take();
    void l_Free(int index);

    uint32_t m_tag;
    int32_t m_defaultCapacity;
    std::unique_ptr<SLandscapeTimer[]> m_entries;
    CSlotPool m_pool;
};

class CLandscapeTransitionTimers : public TSingletonManager<CLandscapeTransitionTimers>, public CLandscapeTimerPool
{
public:
    static constexpr int32_t kCapacity = 100;
    // The action whose first entry gives a transition's duration, and which completes it.
    static constexpr int kTransitionAction = 13;
    // Transitions that complete at once (a full pool) and start further ones: the chain is cut
    // here, so that types whose transitions lead back to each other cannot recurse without end.
    static constexpr int kMaxImmediateChain = 16;

    CLandscapeTransitionTimers() : CLandscapeTimerPool(Grundbau::GB_Tag("satm"), kCapacity) {}
    ~CLandscapeTransitionTimers() { RemoveAll(); }

    // Starts or restarts the transition of the landscape on a node. The result is the graphics
    // shown on the node; -1 when nothing was stored (a full pool completes the transition at once).
    int AddTransition(const CMapPos& node);
    // Elapsed ticks x 100 / duration of the node's timer, rounded down; 0 without a timer, 100
    // for a timer without duration.
    int GetProgress(const CMapPos& node) const;

private:
    int m_immediateDepth = 0;
};

class CLandscapeLifetimeTimers : public TSingletonManager<CLandscapeLifetimeTimers>, public CLandscapeTimerPool
{
public:
    static constexpr int32_t kCapacity = 300;
    // A lifetime lasts 3600 ticks and up to 10799 more (5 to 20 minutes of game time).
    static constexpr int32_t kMinLifetime = 3600;
    static constexpr int32_t kLifetimeSpread = 10800;

    CLandscapeLifetimeTimers() : CLandscapeTimerPool(Grundbau::GB_Tag("sagr"), kCapacity) {}
    ~CLandscapeLifetimeTimers() { RemoveAll(); }

    // Starts a lifetime for a node; nothing when every entry is in use.
    void AddLifetime(const CMapPos& node, int gfx);
};

// Both pools forget the node's timers: its landscape was removed.
void RemoveLandscapeTimersAt(const CMapPos& node);

} // namespace NJ7Logic
