/*
 * Keeps a sparse table of strings in two blocks: one 4-byte offset per index, -1 where the index
 * is empty, and a pool in which the texts lie one after another with their closing zeros.
 * InsertString appends to the pool and points the index at the new bytes; GetString turns the
 * offset back into a pointer. A save trims both blocks to what is used and writes them scrambled.
 * The load constructor reads the same fields in the same order, so the two must change together,
 * and then checks them against each other.
 */
#include "base/core/StringArray.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/files/File.h"

#include <cstring>

namespace Grundbau
{

// The 0xFF fill makes each offset read as -1, the mark of an empty index. The used bound starts at
// 1 even without strings, so a save of an empty array stores one empty offset.
CStringArray::CStringArray(bool appendOnly)
    : m_appendOnly(appendOnly ? 1 : 0), m_count(0), m_usedBound(1), m_capacity(kInitialCapacity), m_poolUsed(0),
      m_offsets(new CMemoryBlock(kInitialCapacity * 4, 0xFF)), m_pool(nullptr)
{
}

// Both block pointers start null, so after an early return the destructor still works and
// GetString answers null.
CStringArray::CStringArray(CFile& file)
    : m_appendOnly(0), m_count(0), m_usedBound(1), m_capacity(0), m_poolUsed(0), m_offsets(nullptr), m_pool(nullptr)
{
    m_appendOnly = file.ReadI32();
    m_count = file.ReadI32();
    m_usedBound = file.ReadI32();
    m_capacity = file.ReadI32();
    m_poolUsed = file.ReadI32();
    if (file.IsDamaged())
        return;
    m_offsets = GB_Storable_LoadAs<CMemoryBlock>(file, GB_CLASS_MEMORYBLOCK);
    if (!m_offsets)
        return;
    m_offsets->Unscramble(1);
    uint8_t present = file.ReadU8();
    if (present == 1)
    {
        m_pool = GB_Storable_LoadAs<CMemoryBlock>(file, GB_CLASS_MEMORYBLOCK);
        if (!m_pool)
            return;
        m_pool->Unscramble(1);
    }
    else if (present != 0)
        file.ReportDamage("Grundbau::CStringArray::CStringArray\n\nfile %s - bad pool flag %d", file.GetPath(),
                          present);
    if (!file.IsDamaged())
        l_ValidateLoaded(file);
}

// A stored array is outside data: every count and offset must fit what was loaded, and every
// string must end inside the pool.
bool CStringArray::l_ValidateLoaded(CFile& file)
{
    const char* method = "Grundbau::CStringArray::CStringArray";
    int poolSize = m_pool ? m_pool->GetSize() : 0;
    // The used bound may be one above the capacity, so a stored array of capacity 0 with the
    // starting bound of 1 passes.
    if (m_capacity < 0 || m_capacity > kMaxIndex + 1 || m_offsets->GetSize() != m_capacity * 4 || m_poolUsed < 0 ||
        m_poolUsed > poolSize || m_usedBound < 0 || m_usedBound > m_capacity + 1 || m_count < 0 || m_count > m_capacity)
    {
        file.ReportDamage("%s\n\nfile %s - damaged header", method, file.GetPath());
        return false;
    }
    int used = 0;
    const uint8_t* pool = m_pool ? m_pool->GetData() : nullptr;
    for (int i = 0; i < m_capacity; ++i)
    {
        int32_t offset = l_Offset(i);
        if (offset == -1)
            continue;
        // The closing zero is sought within the used bytes only: with 10 bytes used and offset 8,
        // just bytes 8 and 9 are searched. Without a pool m_poolUsed is 0 here, so the offset test
        // refuses before the null pool is touched.
        if (offset < 0 || offset >= m_poolUsed ||
            !std::memchr(pool + offset, 0, static_cast<size_t>(m_poolUsed - offset)))
        {
            file.ReportDamage("%s\n\nfile %s - string %d lies outside the pool", method, file.GetPath(), i);
            return false;
        }
        ++used;
    }
    if (used != m_count)
    {
        file.ReportDamage("%s\n\nfile %s - %d strings stored, %d counted", method, file.GetPath(), used, m_count);
        return false;
    }
    return true;
}

CStringArray::~CStringArray()
{
    delete m_offsets;
    delete m_pool;
}

int32_t CStringArray::l_Offset(int index) const { return GB_GetI32(m_offsets->GetData() + index * 4); }

const char* CStringArray::GetString(int index) const
{
    if (index < 0 || index >= m_capacity || !m_offsets)
        return nullptr;
    int32_t offset = l_Offset(index);
    if (offset < 0 || !m_pool)
        return nullptr;
    // This points into the pool, so it must not be kept across an insert or a save, which may
    // resize the pool.
    return reinterpret_cast<const char*>(m_pool->GetData() + offset);
}

bool CStringArray::InsertString(int index, const char* text)
{
    if (index < 0 || !text || !m_offsets)
        return false;
    if (index < m_capacity)
    {
        if (l_Offset(index) != -1)
            return false; // existing strings are never replaced
    }
    else
    {
        if (index > kMaxIndex)
        {
            GB_Warning("Grundbau::CStringArray::InsertString\n\ntoo much strings! Maximum is %d!", kMaxIndex);
            return false;
        }
        // Leaves room beyond the index: index 250 gives a capacity of 350, the new offsets again
        // filled to read as empty.
        int capacity = index + 100;
        if (!m_offsets->Resize(capacity * 4, true, 0xFF))
            return false;
        m_capacity = capacity;
    }
    const int length = static_cast<int>(std::strlen(text));
    // 10001 is the closing zero plus the 10000 spare bytes added below; the test keeps those sums
    // within an int.
    if (length > 0x7FFFFFFF - 10001 - m_poolUsed)
        return false;
    if (!m_pool)
    {
        CMemoryBlock* pool = new CMemoryBlock(length + 1 + 10000);
        if (pool->GetSize() == 0)
        {
            delete pool;
            return false;
        }
        m_pool = pool;
    }
    else if (m_pool->GetSize() - m_poolUsed < length + 1)
    {
        if (!m_pool->Resize(m_poolUsed + length + 1 + 10000, false, 0))
            return false;
    }
    // Written only after both blocks are large enough, so a failed insert leaves the index empty.
    GB_PutI32(m_offsets->GetData() + index * 4, m_poolUsed);
    std::memcpy(m_pool->GetData() + m_poolUsed, text, static_cast<size_t>(length) + 1);
    m_poolUsed += length + 1;
    ++m_count;
    if (index + 1 > m_usedBound)
        m_usedBound = index + 1;
    return true;
}

int CStringArray::AddString(const char* text)
{
    int index = GetFreeIndex();
    return InsertString(index, text) ? index : -1;
}

int CStringArray::GetFreeIndex() const
{
    // A full array also returns the count, which then equals the capacity and makes InsertString
    // grow the table.
    if (m_appendOnly || m_count >= m_capacity)
        return m_count;
    for (int i = 0; i < m_capacity; ++i)
        if (l_Offset(i) == -1)
            return i;
    return m_count;
}

void CStringArray::Storable_SaveData(CFile& file)
{
    // Shrink first: the stored capacity is the used bound, the stored pool the used bytes.
    if (m_capacity != m_usedBound && m_offsets->Resize(m_usedBound * 4, true, 0xFF))
        m_capacity = m_usedBound;
    if (m_pool && m_pool->GetSize() != m_poolUsed)
        m_pool->Resize(m_poolUsed, false, 0);
    file.WriteI32(m_appendOnly);
    file.WriteI32(m_count);
    file.WriteI32(m_usedBound);
    file.WriteI32(m_capacity);
    file.WriteI32(m_poolUsed);
    m_offsets->Scramble(1);
    m_offsets->Storable_Save(file);
    // Scrambling works in place, so it is undone straight after the write to keep the array
    // usable.
    m_offsets->Unscramble(1);
    if (!m_pool || m_poolUsed == 0)
    {
        file.WriteFalse();
        return;
    }
    file.WriteTrue();
    m_pool->Scramble(1);
    m_pool->Storable_Save(file);
    m_pool->Unscramble(1);
}

} // namespace Grundbau
