// The tributes of a game: 40 slots of goods a player can pay, stored whole as chunk 'xdtx'.
// What is kept here is the stored block; creating and paying tributes come with the mission code.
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
};

} // namespace NJ7Logic
