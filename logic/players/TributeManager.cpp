#include "logic/players/TributeManager.h"

#include "logic/stream/StoredDamage.h"

namespace NJ7Logic
{

CTributeManager::CTributeManager(CChunkStream& stream)
{
    constexpr int kOldSize = kOldSlots * int(sizeof(STributeSlot));
    if (stream.GetVersion() != kOldChunkVersion)
    {
        l_Read(stream);
        return;
    }
    if (stream.HasCurrentChunk() && stream.GetLength() == uint32_t(kOldSize))
    {
        stream.ReadBytes(m_block->slots, kOldSize);
        if (!stream.IsDamaged() && IsValidBlock(*m_block))
            return;
    }
    // An old chunk of another size, or counts beyond the slot.
    ReportStoredDamage(stream, kChunkTag, "an old payload of another size, or more goods than a slot holds");
    stream.SkipChunk();
    *m_block = STributeBlock();
}

bool CTributeManager::IsValidBlock(const STributeBlock& block)
{
    for (const STributeSlot& slot : block.slots)
        if (slot.pairCount > STributeSlot::kMaxPairs)
            return false;
    return true;
}

} // namespace NJ7Logic
