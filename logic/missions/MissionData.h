// The missions of a game: one block of up to 150 mission records, stored whole as chunk 'xdmx'.
// What is kept here is the stored block; the mission script, its evaluation and its results come
// with the mission code.
#pragma once

#include "base/core/Bytes.h"
#include "logic/store/StoredBlock.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct SMissionRecord
{
    static constexpr int kSize = 3544;
    uint8_t bytes[kSize];
};

struct SMissionDataBlock
{
    static constexpr int kMaxMissions = 150;

    int32_t requestedCutscene;
    uint8_t won;
    uint8_t failed;
    uint8_t stopPass;
    uint8_t spare7;
    uint8_t mapSwitchRequest;
    uint8_t spare9[3];
    int32_t switchKey1;
    int32_t switchKey2;
    uint8_t returnRequest;
    uint8_t spare21[3];
    int32_t missionCount;
    SMissionRecord missions[kMaxMissions];
};
static_assert(sizeof(SMissionDataBlock) == 531628);
static_assert(offsetof(SMissionDataBlock, mapSwitchRequest) == 8 && offsetof(SMissionDataBlock, switchKey1) == 12);
static_assert(offsetof(SMissionDataBlock, returnRequest) == 20 && offsetof(SMissionDataBlock, missionCount) == 24);
static_assert(offsetof(SMissionDataBlock, missions) == 28);

class CMissionDataManager : public TStoredBlockManager<CMissionDataManager, SMissionDataBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdmx");
    static constexpr uint32_t kChunkVersion = 2;

    CMissionDataManager();
    // Load constructor: version 2 reads the block; any other version leaves no missions.
    explicit CMissionDataManager(CChunkStream& stream);

    static bool IsValidBlock(const SMissionDataBlock& block)
    {
        return block.missionCount >= 0 && block.missionCount <= SMissionDataBlock::kMaxMissions;
    }

private:
    CHeldSubscription m_tick;
};

} // namespace NJ7Logic
