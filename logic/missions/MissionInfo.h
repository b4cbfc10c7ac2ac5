// The mission info lines of a game: five lines of ten values per player, stored whole as chunk
// 'xomi'. What is kept here is the stored block; the mission results that write the lines come
// with the mission code.
#pragma once

#include "base/core/Bytes.h"
#include "logic/store/StoredBlock.h"

#include <cstdint>

namespace NJ7Logic
{

struct SMissionInfoBlock
{
    static constexpr int kLinesPerPlayer = 5;
    // Line kind, then nine values by kind.
    int32_t lines[20][kLinesPerPlayer][10];
};
static_assert(sizeof(SMissionInfoBlock) == 4000);

class CMissionInfoManager : public TStoredBlockManager<CMissionInfoManager, SMissionInfoBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xomi");
    static constexpr uint32_t kChunkVersion = 1;

    CMissionInfoManager() = default;
    // Load constructor: version 1 reads the block; any other version leaves every line empty.
    explicit CMissionInfoManager(CChunkStream& stream) { l_Read(stream); }

    static bool IsValidBlock(const SMissionInfoBlock&) { return true; }
};

} // namespace NJ7Logic
