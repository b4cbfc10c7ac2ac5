// The display records of humans, vehicles and animals: one table per logic pool, parallel to it
// (same index), created and deleted with the pool and filled from the logic's events. A record
// says which sprite libraries draw the creature, which animation records are cached for it and
// which frame was chosen last; a human's also holds its own body and head palettes and its shown
// name. The tables are saved in the engine's save-game group as 'DDhm', 'DDve' and 'DDan'.
#pragma once

#include "base/core/Bytes.h"
#include "base/raster/Palette.h"
#include "logic/core/Singleton.h"

#include <cstdint>
#include <memory>

namespace Grundbau
{
class CBobManager;
}

namespace NJ7Logic
{
class CChunkStream;
}

namespace NJ7Engine
{

struct SAnimAtomic;
struct SWalkAtomic;

// The head every display record starts with.
struct SCreatureDisplayHead
{
    int32_t bodySprite;  // -1 none
    int32_t headSprite;  // -1 none
    int32_t animKeys[4]; // tribe, job, atomic action, animation count of the cached record
    int32_t walkKeys[4]; // tribe, job, good, walk speed of the cached walk record
    Grundbau::CBobManager* bodyLibrary;
    Grundbau::CBobManager* headLibrary;
    Grundbau::CBobManager* shadowLibrary;
    const SAnimAtomic* animation;
    const SWalkAtomic* walk;

    // Forgets the cached animation records (they are looked up again on the next draw).
    void DropCachedRecords()
    {
        animation = nullptr;
        walk = nullptr;
    }
};

struct SHumanDisplayState
{
    static constexpr int kNameLength = 100;
    SCreatureDisplayHead head;
    int32_t bodyKey;
    int32_t headKey;
    Grundbau::CPalette bodyPalette;
    Grundbau::CPalette headPalette;
    // The words around each palette's colours in the stored form, kept as they were read.
    uint32_t paletteWords[2][3];
    char shownName[kNameLength];
    uint8_t needBubble;
    uint8_t spare[3];
    uint8_t selected;
    uint8_t highlighted;
};

struct SSimpleDisplayState
{
    SCreatureDisplayHead head;
    int32_t palette; // a 256-colour palette of the palette graphics, -1 none
    uint8_t selected;
    uint8_t highlighted;
};

// A display table of one creature pool.
template <class TRecord>
class TCreatureGfxTable
{
public:
    static constexpr uint32_t kChunkVersion = 1;

    explicit TCreatureGfxTable(int capacity);
    int GetCapacity() const { return m_capacity; }
    // Null for an index outside the table.
    TRecord* GetRecord(int index) const
    {
        return index >= 0 && index < m_capacity ? &m_records[size_t(index)] : nullptr;
    }
    // Events 14 to 16: bit 1 sets selected to bit 0, bit 3 highlighted to bit 2.
    void SetDisplayFlags(int index, int flags);

protected:
    // Zeroes the record and clears both sprites.
    void l_Clear(TRecord& record);

    int m_capacity;
    std::unique_ptr<TRecord[]> m_records;
};

class CHumanGfxTable : public TCreatureGfxTable<SHumanDisplayState>, public NJ7Logic::TSingletonManager<CHumanGfxTable>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("DDhm");
    static constexpr int kPayloadBytes = 2184;

    explicit CHumanGfxTable(int capacity) : TCreatureGfxTable(capacity) {}

    // Event 4: libraries, palettes and name of a new human (keep: libraries only).
    void InitRecord(int index, bool keep);
    // Event 31: the libraries of the new job, keeping the variants it lists.
    void UpdateJob(int index, int oldJob, int newJob);
    // Event 32: the random palette "human_armor_%3.3d" of the armour type.
    void ApplyArmorPalette(int index, int armour);
    // Event 33: source 1 the good's carrier palette, source 2 the player's colour.
    void ApplyGoodOrPlayerPalette(int index, int source, int good);
    // Event 34: the random palette "human_misc_%3.3d".
    void ApplyMiscPalette(int index, int number);
    // Bit 5 of the flag word sets the need bubble to bit 4; the rest as for every table.
    void SetHumanDisplayFlags(int index, int flags);
    // At most 99 characters of the text.
    void SetShownName(int index, const char* text);
    // A random palette on the human's two palettes (nothing for a missing human or palette).
    void ApplyRandomPalette(int index, int palette, bool firstChoice);

    void Save(NJ7Logic::CChunkStream& stream) const;
    // The current chunk; another version, or a chunk that does not hold every used slot's
    // record whole, is skipped and leaves the records as they were.
    void Load(NJ7Logic::CChunkStream& stream);
};

class CVehicleGfxTable : public TCreatureGfxTable<SSimpleDisplayState>,
                         public NJ7Logic::TSingletonManager<CVehicleGfxTable>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("DDve");

    explicit CVehicleGfxTable(int capacity) : TCreatureGfxTable(capacity) {}
    // Event 8: the libraries and a palette of the vehicle's tribe and type.
    void InitRecord(int index);
    void Save(NJ7Logic::CChunkStream& stream) const;
    void Load(NJ7Logic::CChunkStream& stream);
};

class CAnimalGfxTable : public TCreatureGfxTable<SSimpleDisplayState>,
                        public NJ7Logic::TSingletonManager<CAnimalGfxTable>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("DDan");

    explicit CAnimalGfxTable(int capacity) : TCreatureGfxTable(capacity) {}
    // Event 6: the libraries and a palette of the animal's type and job.
    void InitRecord(int index);
    void Save(NJ7Logic::CChunkStream& stream) const;
    void Load(NJ7Logic::CChunkStream& stream);
};

} // namespace NJ7Engine
