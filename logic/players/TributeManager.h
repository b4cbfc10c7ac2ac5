// The tributes of a game: 40 slots of goods a player can pay out of its storehouses, stored whole
// as chunk 'xdtx'. Mission results create them and add their goods; a game command pays them.
#pragma once

#include "base/core/Bytes.h"
#include "logic/stream/StoredBlock.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct STributeSlot
{
    static constexpr uint32_t kMaxPairs = 5;

    uint8_t used;
    uint8_t paid;
    uint8_t spare2[2];
    uint32_t pairCount;
    int32_t player;
    int32_t value;
    int32_t textId;
    int32_t goods[kMaxPairs][2]; // good, amount

    // The paying player's storehouses (main types 1 and 3) hold every good of the slot; within a
    // good group the first good of the group a house keeps stands in for the asked one.
    bool CanPay() const;
    // Takes the goods: first from the player's first house of logic type 1, then from its
    // houses of main type 1, then of main type 3. The slot's own amounts do not change; paid
    // becomes 1 once all were taken.
    bool Pay();
};
static_assert(sizeof(STributeSlot) == 60);
static_assert(offsetof(STributeSlot, pairCount) == 4 && offsetof(STributeSlot, textId) == 16);
static_assert(offsetof(STributeSlot, goods) == 20);

struct STributeBlock
{
    static constexpr int kSlots = 40;
    STributeSlot slots[kSlots];
};
static_assert(sizeof(STributeBlock) == 2400);

class CTributeManager : public TStoredBlockManager<CTributeManager, STributeBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdtx");
    static constexpr uint32_t kChunkVersion = 2;
    // The older form held the first 10 slots.
    static constexpr uint32_t kOldChunkVersion = 1;
    static constexpr int kOldSlots = 10;

    CTributeManager() = default;
    // Load constructor: version 2 reads every slot, version 1 the first 10 (the others stay
    // free); any other version leaves every slot free.
    explicit CTributeManager(CChunkStream& stream);

    static bool IsValidBlock(const STributeBlock& block);

    // Null for a slot outside 0..39.
    STributeSlot* GetSlot(int slot);
    // The slot becomes used with no goods, paid, the player and the value; no text (-1).
    bool InitSlot(int player, int value, int slot);
    // Adds to the pair of the good, or appends one; paid becomes 0. Refused on a free slot and
    // for a sixth good.
    bool AddGood(int slot, int good, int amount);
};

} // namespace NJ7Logic
