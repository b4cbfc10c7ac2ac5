// The map store: the maps this session knows, keyed by their 16-byte guid. A save game names its
// map through it and finds the map pack it belongs to; stored-map switches look maps up by their
// two keys. Whenever the current map gets a new identity the store is emptied.
#pragma once

#include "base/core/List.h"
#include "logic/core/Singleton.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct SSessionMapEntry
{
    static constexpr uint32_t kFlagKeyed = 0x2; // answers FindByKeys

    char folder[260]; // also the name shown without a display text
    int32_t width, height;
    uint8_t guid[16];
    uint32_t flags;
    int32_t key1, key2;
    char displayText[200];
    char userMapPack[260]; // empty: the map lies in the folder
};

class CSessionMapStore : public TSingletonManager<CSessionMapStore>
{
public:
    CSessionMapStore();
    ~CSessionMapStore();

    // Takes a copy of the record; texts are cut to their fields.
    void Add(const SSessionMapEntry& entry);
    void Clear();
    int GetCount() const { return m_records.GetCount(); }
    // How often the store was emptied (diagnostics).
    int GetClearCount() const { return m_clearCount; }

    const SSessionMapEntry* FindByGuid(const uint8_t (&guid)[16]) const;
    const SSessionMapEntry* FindByKeys(int key1, int key2) const;
    // The display text, else "folder - width * height".
    static void GetDisplayName(const SSessionMapEntry& entry, char* out, std::size_t size);

    // Fresh bytes from the system's random source; all zero when it fails.
    static void NewMapGuid(uint8_t (&guid)[16]);
    static bool HasMapGuid(const uint8_t (&guid)[16]);

private:
    Grundbau::CTypedList<SSessionMapEntry> m_records;
    uint8_t m_header[16] = {};
    int m_clearCount = 0;
};

} // namespace NJ7Logic
