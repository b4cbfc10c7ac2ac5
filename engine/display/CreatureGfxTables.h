// The display records of humans, vehicles and animals, one table per logic pool, created and
// deleted with the pools and saved in the engine's save-game group as 'DDhm', 'DDve', 'DDan'.
// Stand-in until the creature display states come: a table keeps the chunk it loaded, byte for
// byte, and writes it back; a fresh table writes the empty form (version 1, the number 1).
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{
class CChunkStream;
}

namespace NJ7Engine
{

class CKeptChunkTable
{
public:
    static constexpr uint32_t kChunkVersion = 1;

    CKeptChunkTable(uint32_t tag, int capacity) : m_tag(tag), m_capacity(capacity) {}
    int GetCapacity() const { return m_capacity; }
    // The display record of a pool record made or removed, and its display flag word; stand-ins
    // until the creature display states keep the records.
    void InitRecord(int /*index*/, bool /*added*/, bool /*keepName*/ = false) {}
    void ApplyDisplayFlags(int /*index*/, int /*word*/) {}
    uint32_t GetTag() const { return m_tag; }
    void Save(NJ7Logic::CChunkStream& stream) const;
    // The current chunk, kept whole.
    void Load(NJ7Logic::CChunkStream& stream);

private:
    uint32_t m_tag;
    int m_capacity;
    bool m_kept = false;
    uint32_t m_version = kChunkVersion;
    std::vector<uint8_t> m_payload;
};

class CHumanGfxTable : public CKeptChunkTable, public NJ7Logic::TSingletonManager<CHumanGfxTable>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("DDhm");
    explicit CHumanGfxTable(int capacity) : CKeptChunkTable(kChunkTag, capacity) {}
};

class CVehicleGfxTable : public CKeptChunkTable, public NJ7Logic::TSingletonManager<CVehicleGfxTable>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("DDve");
    explicit CVehicleGfxTable(int capacity) : CKeptChunkTable(kChunkTag, capacity) {}
};

class CAnimalGfxTable : public CKeptChunkTable, public NJ7Logic::TSingletonManager<CAnimalGfxTable>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("DDan");
    explicit CAnimalGfxTable(int capacity) : CKeptChunkTable(kChunkTag, capacity) {}
};

} // namespace NJ7Engine
