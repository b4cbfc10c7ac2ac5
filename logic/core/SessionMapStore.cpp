/*
 * Keeps heap copies of map records in a list and searches it linearly, by guid or by a pair of
 * keys, with the first match winning. The finders return pointers to the stored records
 * themselves, so do not keep them across Clear.
 */
#include "logic/core/SessionMapStore.h"

#include "logic/core/GameState.h"

#include <cstdio>
#include <cstring>

namespace NJ7Logic
{

namespace
{
template <std::size_t N>
void CopyText(char (&out)[N], const char* text)
{
    // The precision bounds the read as well as the write: a 260-byte field without a terminator
    // yields 259 characters and a closing zero.
    std::snprintf(out, N, "%.*s", int(N - 1), text);
}
} // namespace

CSessionMapStore::CSessionMapStore() = default;

CSessionMapStore::~CSessionMapStore() { Clear(); }

void CSessionMapStore::Add(const SSessionMapEntry& entry)
{
    auto* copy = new SSessionMapEntry(entry);
    // The record copy above takes the text bytes as they are; copying each text again makes sure
    // that it ends in a zero.
    CopyText(copy->folder, entry.folder);
    CopyText(copy->displayText, entry.displayText);
    CopyText(copy->userMapPack, entry.userMapPack);
    m_records.AddTail(copy);
}

void CSessionMapStore::Clear()
{
    m_records.DeleteAll();
    std::memset(m_header, 0, sizeof(m_header));
    ++m_clearCount;
}

const SSessionMapEntry* CSessionMapStore::FindByGuid(const uint8_t (&guid)[16]) const
{
    Grundbau::CListIterator it(m_records);
    for (void* p = it.First(); p; p = it.Next())
    {
        auto* entry = static_cast<const SSessionMapEntry*>(p);
        if (std::memcmp(entry->guid, guid, sizeof(guid)) == 0)
            return entry;
    }
    return nullptr;
}

const SSessionMapEntry* CSessionMapStore::FindByKeys(int key1, int key2) const
{
    Grundbau::CListIterator it(m_records);
    for (void* p = it.First(); p; p = it.Next())
    {
        auto* entry = static_cast<const SSessionMapEntry*>(p);
        // Without the flag a record never matches, even if its keys happen to equal those asked
        // for.
        if ((entry->flags & SSessionMapEntry::kFlagKeyed) && entry->key1 == key1 && entry->key2 == key2)
            return entry;
    }
    return nullptr;
}

void CSessionMapStore::GetDisplayName(const SSessionMapEntry& entry, char* out, std::size_t size)
{
    if (!out || size == 0)
        return;
    if (entry.displayText[0])
        std::snprintf(out, size, "%.*s", int(sizeof(entry.displayText)), entry.displayText);
    else
        std::snprintf(out, size, "%.*s - %d * %d", int(sizeof(entry.folder)), entry.folder, entry.width, entry.height);
}

void CSessionMapStore::NewMapGuid(uint8_t (&guid)[16]) { MakeNewGuid(guid); }

bool CSessionMapStore::HasMapGuid(const uint8_t (&guid)[16])
{
    for (uint8_t b : guid)
        if (b)
            return true;
    return false;
}

} // namespace NJ7Logic
