// A sparse array of strings indexed by number: one offset per index into one pool of text.
// Holds the normalised lines of an ini file and the game's text tables, and is the stored form
// of both (class id 1021). Strings are added, never changed or removed.
#pragma once

#include "base/core/Storable.h"

namespace Grundbau
{

class CStringArray : public CStorable
{
public:
    static constexpr int kMaxIndex = 999999;
    static constexpr int kInitialCapacity = 100;

    explicit CStringArray(bool appendOnly = false);
    explicit CStringArray(CFile& file); // load constructor
    ~CStringArray() override;
    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;

    uint32_t Storable_GetClassId() const override { return GB_CLASS_STRINGARRAY; }
    void Storable_SaveData(CFile& file) override;

    const char* GetString(int index) const;
    bool InsertString(int index, const char* text);
    int AddString(const char* text);
    int GetFreeIndex() const;

    int GetCount() const { return m_count; }
    int GetUsedBound() const { return m_usedBound; }
    int GetCapacity() const { return m_capacity; }
    int GetPoolBytesUsed() const { return m_poolUsed; }
    bool IsAppendOnly() const { return m_appendOnly != 0; }

private:
    int32_t l_Offset(int index) const;
    bool l_ValidateLoaded(CFile& file);

    int32_t m_appendOnly;
    int32_t m_count;
    int32_t m_usedBound;
    int32_t m_capacity;
    int32_t m_poolUsed;
    CMemoryBlock* m_offsets;
    CMemoryBlock* m_pool;
};

} // namespace Grundbau
