// One display record per slot of the house pool: which fire points burn and whether the house
// is selected. Created and deleted with the pool, saved in the engine's save-game group as chunk
// 'DDho' (the first 204 bytes of each used slot's record).
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace NJ7Logic
{
class CChunkStream;
}

namespace NJ7Engine
{

struct SHouseDisplayState
{
    static constexpr int kFlags = 200;
    int32_t burningCount;
    uint8_t burning[kFlags];
    uint8_t selected;
    uint8_t spare[3];
};
static_assert(sizeof(SHouseDisplayState) == 208);
static_assert(offsetof(SHouseDisplayState, burning) == 4);
static_assert(offsetof(SHouseDisplayState, selected) == 204);

class CHouseGfxTable : public NJ7Logic::TSingletonManager<CHouseGfxTable>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("DDho");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kSavedBytes = 204;

    explicit CHouseGfxTable(int capacity);
    ~CHouseGfxTable() = default;

    int GetCapacity() const { return m_capacity; }
    // Null for an index outside the table.
    SHouseDisplayState* GetRecord(int index);
    // Zeroes the record when its house was added.
    void ClearRecord(int index, bool added);
    // True the first time it is asked for a house at a tick: its burning spots move once a tick,
    // so that two frames of one tick show the same fire. A house that was added, and every house of
    // a table made or loaded anew, has moved at no tick yet.
    bool TakeBurningTick(int index, int64_t tick);

    // Records of the used house slots, lowest to highest; the house pool is loaded first.
    void Save(NJ7Logic::CChunkStream& stream) const;
    // The current chunk: another version is skipped.
    void Load(NJ7Logic::CChunkStream& stream);

private:
    int m_capacity;
    std::unique_ptr<SHouseDisplayState[]> m_records;
    std::unique_ptr<int64_t[]> m_burningTicks; // -1: not yet
};

// How many fire points should burn for the hit points a house has lost: n x (m - h) / m, at
// least 1 while any are lost. None for a size without hit points (m <= 0).
int WantedBurningSpots(int firePoints, int maxHitPoints, int hitPoints);
// Moves the burning flags one point towards the wanted number: the first burning point goes out,
// or the r-th point not burning catches fire (r from the given random number).
void StepBurningSpots(SHouseDisplayState& state, int firePoints, int wanted, unsigned random);

} // namespace NJ7Engine
