// The slot pool: bookkeeping over a fixed array of equal-size records, the base of every object
// list. A record is named by its index; it is in use exactly when its own first byte (the used
// flag) is set: the pool never marks a record, the record's Create and Destroy do. The pool only
// keeps the lowest free index (a hint that makes Allocate amortised constant time), the number
// of records in use and the lowest and highest index in use, which bound every iteration.
//
// Stored form (chunk 'xaha' version 1, nested in the owner's chunk): capacity, entry size, hint,
// used count, lowest used, highest used (six int32), then for each record in use, in index
// order, its int32 index and the record's bytes.
#pragma once

#include <cstdint>

namespace NJ7Logic
{

class CChunkStream;

// The in-use test every pool here uses: the record's first byte is not zero.
bool IsEntryInUse(const void* record);

class CSlotPool
{
public:
    using TInUseTest = bool (*)(const void* record);
    using TClearFunction = void (*)(void* record);
    // Stores (loading false) or restores (loading true) one record; false refuses the record.
    using TSerializer = bool (*)(void* record, bool loading, CChunkStream& stream);

    static constexpr uint32_t kChunkVersion = 1;

    CSlotPool() = default;
    CSlotPool(const CSlotPool&) = delete;
    CSlotPool& operator=(const CSlotPool&) = delete;

    // Takes the array (not owned), clears every record and marks the pool initialised.
    void Init(int capacity, void* data, int entrySize, TInUseTest inUse = &IsEntryInUse, TClearFunction clear = nullptr,
              TSerializer serializer = nullptr, int32_t user = 0);
    // The same for an array whose bytes are all zero already: without a clear function the
    // records are not cleared again.
    void InitZeroed(int capacity, void* data, int entrySize);
    // The clear function on the record, else its bytes zeroed.
    void ClearEntry(int index);
    // Clears every record and the counts: a normal, empty, initialised pool. Records are written
    // only after Allocate (the index it gave) or by Load (the records it keeps), so only the
    // records below the highest index either touched since the pool was cleared are cleared
    // again (all of them with a clear function).
    void ResetEmpty();
    // Every record from this index on is as ResetEmpty leaves it: none was given out or loaded
    // since (0 for a pool that is all clear).
    int GetClearFrom() const { return m_clearFrom; }

    // Reserves the lowest free index; -1 when every record is in use. The record is not marked.
    int Allocate();
    // Releases the index of a record in use; false, and nothing changed, when it is not in use.
    // The record itself is left to its owner.
    bool Free(int index);
    // Releases a reservation whose record never marked itself in use (a failed creation).
    void ReleaseReservation(int index);

    // The 'xaha' chunk.
    void Save(CChunkStream& stream) const;
    // Reads the 'xaha' chunk that follows in the stream into the array given to Init; the chunk
    // must end at or before limit (a file position). False when the next chunk is not 'xaha'
    // or when what it stores disagrees with this pool (capacity, entry size, counts, indices,
    // bounds, a record that is not in use, the chunk's length): the pool is then left normal and
    // empty, and the caller decides how to go on.
    bool Load(CChunkStream& stream, int64_t limit);

    bool IsInitialised() const { return m_initialised != 0; }
    void SetUninitialised() { m_initialised = 0; }
    int GetCapacity() const { return m_capacity; }
    int GetEntrySize() const { return m_entrySize; }
    int GetFirstFreeHint() const { return m_firstFree; }
    int GetUsedCount() const { return m_usedCount; }
    int GetLowestUsed() const { return m_lowestUsed; }
    int GetHighestUsed() const { return m_highestUsed; }
    bool IsFull() const { return m_usedCount >= m_capacity; }
    // Unchecked: index must lie in 0 .. capacity-1.
    uint8_t* GetEntry(int index) const { return m_data + static_cast<int64_t>(index) * m_entrySize; }
    // Checked: false for indices outside the array.
    bool IsInUse(int index) const { return index >= 0 && index < m_capacity && m_data && l_InUse(index); }

private:
    // The plain test (first byte) without the call, on the scans of Allocate and Free.
    bool l_InUse(int index) const { return m_plainInUse ? *GetEntry(index) != 0 : m_inUse(GetEntry(index)); }
    void l_Init(int capacity, void* data, int entrySize, TInUseTest inUse, TClearFunction clear, TSerializer serializer,
                int32_t user, bool zeroed);

    uint8_t m_initialised = 0;
    int32_t m_clearFrom = 0; // the records from here on are as ResetEmpty leaves them
    int32_t m_capacity = 0;
    int32_t m_entrySize = 0;
    int32_t m_firstFree = 0;
    int32_t m_usedCount = 0;
    int32_t m_lowestUsed = 0;
    int32_t m_highestUsed = 0;
    uint8_t* m_data = nullptr;
    TInUseTest m_inUse = &IsEntryInUse;
    bool m_plainInUse = true;
    TClearFunction m_clear = nullptr;
    TSerializer m_serializer = nullptr;
    int32_t m_user = 0;
};

// The body of a list's chunk: the capacity, then the pool's 'xaha' chunk.
void SavePoolBody(CChunkStream& stream, const CSlotPool& pool);
// Reads such a body of the chunk tag into a pool set up with its own capacity; the stored
// capacity must be that capacity and the body must end exactly at end (a file position). On
// refusal the pool is left normal and empty, the damage is reported and the stream placed at end.
bool LoadPoolBody(CChunkStream& stream, uint32_t tag, CSlotPool& pool, int64_t end);

} // namespace NJ7Logic
