// Per-game managers whose whole state is one fixed-size block, stored raw as the payload of their
// chunk. A fresh manager holds the zeroed block; the load constructor reads a chunk of the known
// version and exact size and keeps the zeroed block for any other version. A block whose counts
// exceed what it holds is refused (zeroed, stream marked damaged), so that no later reader of
// the block indexes past it.
//
// A manager whose block is large names the records it is (kHandedBlock, HandedRecords.h): an
// own copy of the game then holds the block beside the file, and a copy that takes records over
// takes the block as the manager goes instead of copying it.
#pragma once

#include "logic/core/LogicEvents.h"
#include "logic/core/Singleton.h"
#include "logic/core/ZeroedArray.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/HandedRecords.h"
#include "logic/stream/StoredDamage.h"

#include <cstring>
#include <memory>
#include <new>

namespace NJ7Logic
{

// A manager's subscription to a logic event: the event, its user value, priority and handler.
struct SManagerSubscription
{
    int event;
    int user;
    int priority;
    bool (*callback)(int event, int user, int a, int b, int c);
};

// Such a subscription, held while the manager lives.
class CHeldSubscription
{
public:
    explicit CHeldSubscription(const SManagerSubscription& subscription) : m_subscription(subscription) {}
    ~CHeldSubscription() { Set(false); }
    CHeldSubscription(const CHeldSubscription&) = delete;
    CHeldSubscription& operator=(const CHeldSubscription&) = delete;
    void Set(bool on);

private:
    SManagerSubscription m_subscription;
    bool m_on = false;
};

// TManager gives kChunkTag, kChunkVersion and static bool IsValidBlock(const TBlock&).
template <class TManager, class TBlock>
class TStoredBlockManager : public TSingletonManager<TManager>
{
public:
    void Save(CChunkStream& stream) const
    {
        if constexpr (HandsOver())
            if (stream.IsOwnCopy())
            {
                stream.BeginChunk(TManager::kChunkTag, TManager::kChunkVersion);
                stream.WriteAsideOrHanded(m_block.get(), int(sizeof(TBlock)), TManager::kHandedBlock);
                stream.EndChunk();
                return;
            }
        SaveRawChunk(stream, TManager::kChunkTag, TManager::kChunkVersion, m_block.get(), int(sizeof(TBlock)));
    }
    // The load entry of the save-game reader (replaces a manager that exists).
    static TManager* Load(CChunkStream& stream)
    {
        delete TManager::GetInstance();
        return new (std::nothrow) TManager(stream);
    }
    TBlock& GetBlock() { return *m_block; }
    const TBlock& GetBlock() const { return *m_block; }

protected:
    TStoredBlockManager() : m_block(NewZeroed<TBlock>()) {}
    // For a load constructor that calls l_Read before anything reads the block: l_Read writes
    // every byte of it (the block read, or zero), so it is not cleared first.
    struct SForReading
    {
    };
    explicit TStoredBlockManager(SForReading) : m_block(NewUncleared<TBlock>()) {}
    ~TStoredBlockManager()
    {
        if constexpr (HandsOver())
            HandOverOrRecycle(TManager::kHandedBlock, m_block.release(), 1);
    }

    // Reads the stream's current chunk; true when a block of the known version was taken.
    bool l_Read(CChunkStream& stream)
    {
        if (l_ReadChunk(stream))
        {
            if (TManager::IsValidBlock(*m_block))
                return true;
            ReportStoredDamage(stream, TManager::kChunkTag, "counts beyond what the block holds");
        }
        std::memset(static_cast<void*>(m_block.get()), 0, sizeof(TBlock));
        return false;
    }

    TZeroed<TBlock> m_block;

private:
    static constexpr bool HandsOver()
    {
        return requires { TManager::kHandedBlock; };
    }

    // The block of the chunk into m_block, whole, or false.
    bool l_ReadChunk(CChunkStream& stream)
    {
        if constexpr (HandsOver())
            if (stream.IsOwnCopy())
            {
                if (stream.GetVersion() != TManager::kChunkVersion)
                    stream.MarkDamaged();
                return !stream.IsDamaged() && stream.ReadAside(m_block.get(), int(sizeof(TBlock)));
            }
        if (stream.GetVersion() == TManager::kChunkVersion && stream.GetLength() != sizeof(TBlock))
            ReportStoredDamage(stream, TManager::kChunkTag, "a payload of another size than the stored block");
        return LoadRawChunk(stream, TManager::kChunkVersion, m_block.get(), int(sizeof(TBlock)));
    }
};

} // namespace NJ7Logic
