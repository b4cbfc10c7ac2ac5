/*
 * Chooses sprite libraries, palettes and names for creatures and keeps the result in records that
 * share the index of the creature's pool slot. Initialising a record looks the creature up in its
 * pool, finds the graphics for its tribe, type or job, and draws variants with the game's random
 * numbers; later palette changes to a human all pass through one method that alters its two
 * palettes in place. Saving walks the used slots of the pool in ascending order and writes no
 * index. Loading walks the same slots again, so the pool must already hold the slots it had at the
 * save. A chunk is read completely into temporary records before a display record is touched.
 */
#include "engine/display/CreatureGfxTables.h"

#include "engine/core/BobLibraryRegistry.h"
#include "engine/graphics/AnimationGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "logic/Game.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/humans/HumanCreature.h"
#include "logic/objects/ObjectLists.h"
#include "logic/stream/ChunkStream.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace NJ7Engine
{

using Grundbau::CBobManager;
using Grundbau::CPalette;
using NJ7Logic::CChunkStream;

namespace
{
// A stored palette is a word of 4 bytes, 1024 bytes of colours and two more words: 4 + 1024 + 4 +
// 4 = 1036.
constexpr int kPaletteBytes = 1036;
constexpr int kColourBytes = 256 * 4;
// A human whose behaviour flags hold this bit is passed over when source 2 asks for the player's
// palette.
constexpr uint32_t kHumanKeepsPlayerColour = 0x400;

// The draws come from the game's own generator, so adding, dropping or reordering one here changes
// what the draws after it return.
unsigned GameRandom() { return NJ7Logic::CGame::Random(); }

void ClearHead(SCreatureDisplayHead& head)
{
    // Zeroing also nulls the three libraries and both cached records; the sprite numbers need
    // their own line because 0 is a valid value and -1 means none.
    std::memset(&head, 0, sizeof head);
    head.bodySprite = head.headSprite = -1;
}

void ClearRecord(SSimpleDisplayState& record)
{
    ClearHead(record.head);
    record.palette = 0;
    record.selected = record.highlighted = 0;
}

void ClearPalette(CPalette& palette)
{
    // The colours are overwritten directly through the pointer, so the palette has to be told that
    // tables made from them no longer hold.
    std::memset(static_cast<void*>(palette.GetColors()), 0, kColourBytes);
    palette.InvalidateTables();
}

// Everything but the palettes, which a record made fresh has zero and without tables already.
void ClearFreshRecord(SHumanDisplayState& record)
{
    ClearHead(record.head);
    record.bodyKey = record.headKey = 0;
    std::memset(record.paletteWords, 0, sizeof record.paletteWords);
    std::memset(record.shownName, 0, sizeof record.shownName);
    record.needBubble = 0;
    std::memset(record.spare, 0, sizeof record.spare);
    record.selected = record.highlighted = 0;
}

void ClearRecord(SHumanDisplayState& record)
{
    // The overload for a record already in use: unlike a fresh one, its palettes may hold colours
    // and tables, so they are cleared as well.
    ClearFreshRecord(record);
    ClearPalette(record.bodyPalette);
    ClearPalette(record.headPalette);
}

// A simple record has no palettes of its own, so both kinds of clearing are the same; the overload
// lets the table's constructor serve both record types.
void ClearFreshRecord(SSimpleDisplayState& record) { ClearRecord(record); }

// Gives an empty text for a null library, a missing registry or a library the registry does not
// list, so a caller can write the result unchecked. The text belongs to the registry entry and is
// not copied.
const char* LibraryPath(const CBobManager* library)
{
    const CBobLibraryRegistry* registry = CBobLibraryRegistry::GetInstance();
    const SBobLibraryEntry* entry = library && registry ? registry->FindEntryOfLibrary(library) : nullptr;
    return entry ? entry->path : "";
}

// The order body, head, shadow is the order in which RestoreHead takes the paths back.
void WriteHead(CChunkStream& stream, const SCreatureDisplayHead& head)
{
    stream.WriteString(LibraryPath(head.bodyLibrary));
    stream.WriteString(LibraryPath(head.headLibrary));
    stream.WriteString(LibraryPath(head.shadowLibrary));
}

// The three library paths of heads as WriteHead writes them, the path of each library kept
// while the next head names the same one (the registry is not changed while a table is saved).
class CHeadPaths
{
public:
    // As the chunk stream writes a text.
    static constexpr size_t kMostBytes = CChunkStream::kMostStringBytes;

    // The paths of the head (of none: three empty ones) into out; the bytes put.
    size_t Put(uint8_t* out, const SCreatureDisplayHead* head)
    {
        size_t at = 0;
        // Each of the three places has its own memory, so a body library that changes from record
        // to record does not push out a remembered shadow path.
        const CBobManager* const libraries[3] = {head ? head->bodyLibrary : nullptr, head ? head->headLibrary : nullptr,
                                                 head ? head->shadowLibrary : nullptr};
        for (int k = 0; k < 3; ++k)
        {
            SKnown& known = m_known[k];
            // The looked flag tells "not asked yet" from "asked for a null library"; both have a
            // null pointer in the entry.
            if (!known.looked || known.library != libraries[k])
            {
                known.library = libraries[k];
                known.path = LibraryPath(libraries[k]);
                known.length = CChunkStream::StringLength(known.path);
                known.looked = true;
            }
            // Each text is put directly behind the one before, so the payload that follows starts
            // at a different offset for different paths.
            at += CChunkStream::PutString(out + at, known.path, known.length);
        }
        return at;
    }

private:
    struct SKnown
    {
        const CBobManager* library = nullptr;
        const char* path = "";
        size_t length = 0;
        bool looked = false;
    };
    SKnown m_known[3];
};

// One record as the chunk holds it: the three library paths and the payload.
struct SStoredRecord
{
    std::string paths[3];
    std::vector<uint8_t> payload;
};

// Reads every used slot's record of the pool from the current chunk; false (nothing kept) for
// another version or a chunk that ends before the last record.
template <class TList>
bool ReadStoredRecords(CChunkStream& stream, int payloadBytes, std::vector<std::pair<int, SStoredRecord>>& out)
{
    // Taken before the first read as the limit for everything below; a negative end refuses the
    // chunk.
    const int64_t end = stream.GetPayloadEnd();
    // One check serves all three tables, since they inherit the same version constant; giving one
    // table a version of its own would need a check of its own here.
    if (end < 0 || stream.GetVersion() != TCreatureGfxTable<SSimpleDisplayState>::kChunkVersion)
        return false;
    // Steps over the number 1 that the save methods write ahead of the records; its value is not
    // examined.
    stream.ReadInt();
    const TList* list = TList::GetInstance();
    // Without a list, i starts at -1 and the loop does not run, which counts as a success with no
    // records. Otherwise the records are matched to the used slots purely by order.
    for (int i = list ? list->GetLowestUsed() : -1; list && i >= 0 && i <= list->GetHighestUsed(); ++i)
    {
        if (!list->IsInUse(i))
            continue;
        SStoredRecord record;
        for (std::string& path : record.paths)
        {
            // At least two bytes must be left in the chunk before a text is read. A text that runs
            // past the end is caught by the payload check after the three paths.
            if (stream.GetPosition() + 2 > end)
                return false;
            path = stream.ReadString();
        }
        // Checked before the buffer is filled, so a payload cut short is not taken from the bytes
        // of the next chunk.
        if (stream.GetPosition() + payloadBytes > end || stream.IsDamaged())
            return false;
        record.payload.resize(size_t(payloadBytes));
        stream.ReadBytes(record.payload.data(), payloadBytes);
        if (stream.IsDamaged() || stream.GetPosition() > end)
            return false;
        out.emplace_back(i, std::move(record));
    }
    return true;
}

// The chunk's records or none: a chunk that cannot be read whole leaves every record as it was.
template <class TList>
bool ReadWholeChunk(CChunkStream& stream, int payloadBytes, std::vector<std::pair<int, SStoredRecord>>& out)
{
    // Remembered before reading, because the stream is put at this position afterwards whether the
    // records were accepted or not. What follows the chunk can then still be read.
    const int64_t end = stream.GetPayloadEnd();
    const bool ok = ReadStoredRecords<TList>(stream, payloadBytes, out);
    if (end >= 0)
        stream.SeekTo(int(end));
    // If the chunk ends inside the eighth record, the seven read before it are dropped too, so a
    // table is not left half old and half loaded.
    if (!ok)
        out.clear();
    return ok;
}

// A library path from a save game stays inside the game root: no absolute path, no drive and no
// '..' component; anything else names no library.
bool StaysInRoot(const std::string& path)
{
    // A colon anywhere refuses the path, which covers drive letters; a leading slash of either
    // kind refuses an absolute one.
    if (path.empty() || path[0] == '\\' || path[0] == '/' || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // Runs up to and including the full length, so a path ending in a separator gives one last
    // empty component. After the last component start is size + 1 and the loop ends.
    while (start <= path.size())
    {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        // Compares whole components: "a\..\b" is refused, while "a..b" passes because the dots are
        // only part of a name.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

CBobManager* StoredLibrary(const std::string& path)
{
    // The path is tested before the loader sees it; a refused one gives a null library, the same
    // as a creature without that part.
    return StaysInRoot(path) ? LoadBobLibrary(path.c_str()) : nullptr;
}

void RestoreHead(SCreatureDisplayHead& head, const SStoredRecord& stored)
{
    // Must come before the libraries are set, since it nulls them. It also forgets the cached
    // animation records and chosen sprites, which belonged to the libraries being replaced.
    ClearHead(head);
    // An empty path, or one of no existing file, gives no library.
    head.bodyLibrary = StoredLibrary(stored.paths[0]);
    head.headLibrary = StoredLibrary(stored.paths[1]);
    head.shadowLibrary = StoredLibrary(stored.paths[2]);
}

// Writes for each used slot three paths and one number, the form LoadSimpleTable expects with its
// payload of 4 bytes. The selected and highlighted flags are not stored.
template <class TTable, class TList>
void SaveSimpleTable(const TTable& table, CChunkStream& stream)
{
    stream.BeginChunk(TTable::kChunkTag, TTable::kChunkVersion);
    stream.WriteInt(1);
    const TList* list = TList::GetInstance();
    for (int i = list ? list->GetLowestUsed() : -1; list && i >= 0 && i <= list->GetHighestUsed(); ++i)
    {
        if (!list->IsInUse(i))
            continue;
        const SSimpleDisplayState* record = table.GetRecord(i);
        if (record)
        {
            WriteHead(stream, record->head);
            stream.WriteInt(record->palette);
        }
        else
        {
            // A used slot beyond the table's capacity still gets an empty record. Leaving it out
            // would shift every later record to the wrong slot when loading.
            for (int k = 0; k < 3; ++k)
                stream.WriteString("");
            stream.WriteInt(0);
        }
    }
    stream.EndChunk();
}

template <class TTable, class TList>
void LoadSimpleTable(TTable& table, CChunkStream& stream)
{
    std::vector<std::pair<int, SStoredRecord>> stored;
    if (!ReadWholeChunk<TList>(stream, 4, stored))
        return;
    // Records for slots this table does not have are read to keep the order but then dropped. The
    // flags selected and highlighted keep their present values.
    for (const auto& [index, record] : stored)
        if (SSimpleDisplayState* target = table.GetRecord(index))
        {
            RestoreHead(target->head, record);
            // The cast back to a signed number restores a negative palette index such as -1.
            target->palette = int32_t(Grundbau::GB_GetU32(record.payload.data()));
        }
}

void StoreJobGraphics(SSimpleDisplayState& record, const SJobGraphics* graphics)
{
    // Without graphics the record stays as the caller cleared it, with no libraries.
    if (!graphics)
        return;
    record.head.bodyLibrary = graphics->bodyLibrary;
    // The second library of the job graphics serves as the shadow; the head library is not set
    // here and stays null.
    record.head.shadowLibrary = graphics->secondLibrary;
    const int count = graphics->paletteCount;
    // A count outside the array draws nothing and leaves the palette as it was. With a count of 3
    // the remainder picks index 0, 1 or 2.
    if (count > 0 && count <= SJobGraphics::kMaxPalettes)
        record.palette = graphics->palettes[GameRandom() % unsigned(count)];
}

void WritePaletteBytes(uint8_t* out, const CPalette& palette, const uint32_t (&words)[3])
{
    // The layout is word 0 at offset 0, the colours at 4, word 1 at 1028 and word 2 at 1032;
    // ReadPaletteBytes uses the same offsets.
    Grundbau::GB_PutU32(out, words[0]);
    std::memcpy(out + 4, palette.GetColors(), kColourBytes);
    Grundbau::GB_PutU32(out + 4 + kColourBytes, words[1]);
    Grundbau::GB_PutU32(out + 8 + kColourBytes, words[2]);
}

void ReadPaletteBytes(const uint8_t* in, CPalette& palette, uint32_t (&words)[3])
{
    words[0] = Grundbau::GB_GetU32(in);
    std::memcpy(static_cast<void*>(palette.GetColors()), in + 4, kColourBytes);
    words[1] = Grundbau::GB_GetU32(in + 4 + kColourBytes);
    words[2] = Grundbau::GB_GetU32(in + 8 + kColourBytes);
    // The colours were copied in behind the palette's back, so its tables have to go, as in
    // ClearPalette.
    palette.InvalidateTables();
}

// Returns -1 when there are no human graphics, which ApplyRandomPalette ignores. The number is
// padded to three digits: 7 with the armour format gives "human_armor_007".
int FindNumberedRandomPalette(const char* format, int number)
{
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    if (!humans)
        return -1;
    char name[40];
    std::snprintf(name, sizeof name, format, number);
    return humans->FindRandomPalette(name);
}
} // namespace

// The initialiser of the records reads m_capacity, so that member has to stay declared before
// m_records. A negative capacity becomes 0.
template <class TRecord>
TCreatureGfxTable<TRecord>::TCreatureGfxTable(int capacity)
    : m_capacity(capacity > 0 ? capacity : 0), m_records(new (std::nothrow) TRecord[size_t(m_capacity)])
{
    // If the allocation fails the capacity drops to 0, so GetRecord answers null for every index
    // instead of reaching into a missing array.
    if (!m_records)
        m_capacity = 0;
    for (int i = 0; i < m_capacity; ++i)
    {
        ClearFreshRecord(m_records[size_t(i)]);
        // Created zeroed, both sprite numbers included.
        m_records[size_t(i)].head.bodySprite = m_records[size_t(i)].head.headSprite = 0;
    }
}

template <class TRecord>
void TCreatureGfxTable<TRecord>::l_Clear(TRecord& record)
{
    // The overload is chosen by the record type, so a human's palettes are cleared too.
    ClearRecord(record);
}

template <class TRecord>
void TCreatureGfxTable<TRecord>::SetDisplayFlags(int index, int flags)
{
    TRecord* record = GetRecord(index);
    if (!record)
        return;
    // Each value bit has a bit beside it that says whether to apply it: 3 selects, 2 deselects,
    // and 1 alone changes nothing. Likewise 12 highlights and 8 removes the highlight, so one call
    // can leave the other flag alone.
    if (flags & 2)
        record->selected = uint8_t(flags & 1);
    if (flags & 8)
        record->highlighted = uint8_t((flags >> 2) & 1);
}

// The member templates are defined in this source file, so each record type needs an instantiation
// here for other files to link.
template class TCreatureGfxTable<SHumanDisplayState>;
template class TCreatureGfxTable<SSimpleDisplayState>;

// ---- humans

void CHumanGfxTable::InitRecord(int index, bool keep)
{
    SHumanDisplayState* record = GetRecord(index);
    const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(index);
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    if (!record || !human)
        return;
    // The palettes are cleared where no base palette is copied over them (a copy writes every
    // colour and drops the tables, as a clear does): see copyBase.
    if (!keep)
        ClearFreshRecord(*record);
    // Looked up by tribe and job; when nothing is found, the library and key choices below are
    // skipped.
    const SJobBaseGraphics* graphics = humans ? humans->FindJobBaseGraphics(human->tribe, human->job) : nullptr;
    if (graphics)
    {
        if (graphics->bodyCount > 0 && graphics->bodyCount <= SJobBaseGraphics::kMax)
        {
            const SBodyVariant& body = graphics->bodies[GameRandom() % unsigned(graphics->bodyCount)];
            // The key is kept with the libraries so that UpdateJob can find the matching variant
            // among those of another job. Body and shadow come from the same variant and so belong
            // together.
            record->bodyKey = body.key;
            record->head.bodyLibrary = body.body;
            record->head.shadowLibrary = body.shadow;
        }
        if (graphics->headCount > 0 && graphics->headCount <= SJobBaseGraphics::kMax)
        {
            const SHeadVariant& head = graphics->heads[GameRandom() % unsigned(graphics->headCount)];
            record->headKey = head.key;
            record->head.headLibrary = head.head;
        }
    }
    // With keep set, the palettes, the shown name and the flags stay; only the libraries, their
    // keys and the sprite numbers change.
    if (!keep)
    {
        const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
        auto copyBase = [&](const int(&list)[SJobBaseGraphics::kMax], int count, CPalette& target)
        {
            const CPalette* source = nullptr;
            // The random number is drawn only for a valid count and with palette graphics present;
            // every other case ends in a cleared palette.
            if (count > 0 && count <= SJobBaseGraphics::kMax && palettes)
                source = palettes->GetPalette(list[GameRandom() % unsigned(count)]);
            if (source)
                target.Copy(*source);
            else
                ClearPalette(target);
        };
        if (graphics)
        {
            copyBase(graphics->bodyPalettes, graphics->bodyPaletteCount, record->bodyPalette);
            copyBase(graphics->headPalettes, graphics->headPaletteCount, record->headPalette);
        }
        else
        {
            ClearPalette(record->bodyPalette);
            ClearPalette(record->headPalette);
        }
        // The order counts: the base palettes replace every colour, so the player's palette goes
        // on after them, and the job's random palette after that, on top of both.
        if (humans)
            ApplyRandomPalette(index, humans->GetPlayerPaletteId(human->player, human->IsFemale()), false);
        if (graphics && graphics->randomCount > 0 && graphics->randomCount <= SJobBaseGraphics::kMax)
            ApplyRandomPalette(index, graphics->randomPalettes[GameRandom() % unsigned(graphics->randomCount)], false);
        if (humans)
        {
            std::memset(record->shownName, 0, sizeof record->shownName);
            // The field is zeroed first and at most 98 characters are copied, so the name always
            // ends in a zero even when it is cut.
            std::strncpy(record->shownName, humans->GetRandomName(human->tribe, human->IsFemale()),
                         SHumanDisplayState::kNameLength - 2);
        }
    }
    // Done with keep as well, because a frame number chosen from the former libraries means
    // nothing in the new ones.
    record->head.bodySprite = record->head.headSprite = -1;
}

void CHumanGfxTable::UpdateJob(int index, int oldJob, int newJob)
{
    SHumanDisplayState* record = GetRecord(index);
    const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(index);
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    // A change from job 0 is left alone entirely, including the cached records and the armour
    // palette.
    if (!record || !human || oldJob == 0)
        return;
    if (const SJobChangeGraphics* graphics = humans ? humans->FindJobChangeGraphics(human->tribe, newJob) : nullptr)
    {
        const int bodies = graphics->bodyCount, heads = graphics->headCount;
        if (bodies > 0 && bodies <= SJobChangeGraphics::kMax)
        {
            // The first variant is the fallback when no key matches. With keys 0, 2 and 5, a body
            // key of 2 takes the second; a key of 7 takes the first, and the record's key becomes
            // 0 for later changes. If a key is listed twice, the last one wins.
            const SBodyVariant* chosen = &graphics->bodies[0];
            for (int k = 0; k < bodies; ++k)
                if (graphics->bodies[k].key == record->bodyKey)
                    chosen = &graphics->bodies[k];
            record->bodyKey = chosen->key;
            record->head.bodyLibrary = chosen->body;
            record->head.shadowLibrary = chosen->shadow;
        }
        if (heads > 0 && heads <= SJobChangeGraphics::kMax)
        {
            // The head is matched by its own key, independently of the body, with the same
            // fallback to the first entry.
            const SHeadVariant* chosen = &graphics->heads[0];
            for (int k = 0; k < heads; ++k)
                if (graphics->heads[k].key == record->headKey)
                    chosen = &graphics->heads[k];
            record->headKey = chosen->key;
            record->head.headLibrary = chosen->head;
        }
        if (graphics->randomPalette >= 0)
            ApplyRandomPalette(index, graphics->randomPalette, false);
    }
    // Happens even when the new job has no change graphics: the cached records are keyed by job,
    // so those of the old job must be looked up anew.
    record->head.DropCachedRecords();
    // Comes after the job's random palette, so that the armour colours of a soldier are applied
    // last.
    if (NJ7Logic::CHumanCreature::IsSoldierJob(newJob))
        ApplyArmorPalette(index, human->armour);
}

void CHumanGfxTable::ApplyArmorPalette(int index, int armour)
{
    // An armour type without a palette of that name gives a negative number and leaves the colours
    // unchanged.
    ApplyRandomPalette(index, FindNumberedRandomPalette("human_armor_%3.3d", armour), false);
}

void CHumanGfxTable::ApplyGoodOrPlayerPalette(int index, int source, int good)
{
    const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(index);
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    if (!human || !humans)
        return;
    // Sources other than 1 and 2 change nothing.
    if (source == 1)
    {
        // A good outside the table has no carrier palette.
        const CGoodGraphics* goods = CGoodGraphics::GetInstance();
        ApplyRandomPalette(index, goods ? goods->GetRandomPalette(good) : -1, false);
    }
    else if (source == 2 && !(human->behaviourFlags & kHumanKeepsPlayerColour))
        ApplyRandomPalette(index, humans->GetPlayerPaletteId(human->player, human->IsFemale()), false);
}

void CHumanGfxTable::ApplyMiscPalette(int index, int number)
{
    ApplyRandomPalette(index, FindNumberedRandomPalette("human_misc_%3.3d", number), false);
}

void CHumanGfxTable::ApplyRandomPalette(int index, int palette, bool firstChoice)
{
    SHumanDisplayState* record = GetRecord(index);
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    // All palette changes by number end here, and a negative number is the agreed sign for "no
    // such palette", so callers pass lookup results on without testing them. The change works on
    // the colours already there.
    if (record && humans && palette >= 0)
        humans->ApplyRandomPalette(palette, &record->bodyPalette, &record->headPalette, firstChoice);
}

void CHumanGfxTable::SetHumanDisplayFlags(int index, int flags)
{
    SetDisplayFlags(index, flags);
    // Same pairing of bits as in SetDisplayFlags: 48 turns the bubble on, 32 turns it off, and 16
    // alone does nothing.
    if (SHumanDisplayState* record = GetRecord(index); record && (flags & 32))
        record->needBubble = uint8_t((flags >> 4) & 1);
}

void CHumanGfxTable::SetShownName(int index, const char* text)
{
    SHumanDisplayState* record = GetRecord(index);
    if (!record)
        return;
    // Zeroing the whole field first leaves its last byte as the terminator after a copy of 99
    // characters, and clears leftovers of a longer name. A null text therefore removes the name.
    std::memset(record->shownName, 0, sizeof record->shownName);
    if (text)
        std::strncpy(record->shownName, text, SHumanDisplayState::kNameLength - 1);
}

void CHumanGfxTable::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteInt(1);
    const NJ7Logic::CHumanList* list = NJ7Logic::CHumanList::GetInstance();
    // A record as the chunk holds it: its three library paths as WriteString writes them, then
    // the payload, written at once. Humans share few libraries, so each of the three paths is
    // looked up only when the library differs from the one of the record before.
    uint8_t bytes[3 * CHeadPaths::kMostBytes + kPayloadBytes];
    // Lives only for this save, since it keeps bare pointers to paths owned by the registry.
    CHeadPaths paths;
    for (int i = list ? list->GetLowestUsed() : -1; list && i >= 0 && i <= list->GetHighestUsed(); ++i)
    {
        if (!list->IsInUse(i))
            continue;
        // The record is writable although the method is const, and the save does drop its
        // palettes' tables below.
        SHumanDisplayState* record = GetRecord(i);
        const size_t at = paths.Put(bytes, record ? &record->head : nullptr);
        uint8_t* const payload = bytes + at;
        if (record)
        {
            // The fields cover every byte of the payload.
            record->bodyPalette.InvalidateTables();
            record->headPalette.InvalidateTables();
            // The offsets follow from the sizes: keys at 0 and 4, body palette at 8, head palette
            // at 8 + 1036 = 1044, name at 1044 + 1036 = 2080, bubble at 2180 and three spare bytes
            // up to 2184, which is kPayloadBytes. Load reads by the same numbers, so both must
            // change together.
            Grundbau::GB_PutU32(payload, uint32_t(record->bodyKey));
            Grundbau::GB_PutU32(payload + 4, uint32_t(record->headKey));
            WritePaletteBytes(payload + 8, record->bodyPalette, record->paletteWords[0]);
            WritePaletteBytes(payload + 8 + kPaletteBytes, record->headPalette, record->paletteWords[1]);
            std::memcpy(payload + 2080, record->shownName, SHumanDisplayState::kNameLength);
            payload[2180] = record->needBubble;
            std::memcpy(payload + 2181, record->spare, 3);
        }
        else
            std::memset(payload, 0, kPayloadBytes);
        // Only the used part of the buffer is written: the actual length of the three paths plus
        // the fixed payload.
        stream.WriteBytes(bytes, int(at + kPayloadBytes));
    }
    stream.EndChunk();
}

void CHumanGfxTable::Load(CChunkStream& stream)
{
    std::vector<std::pair<int, SStoredRecord>> stored;
    // A refused chunk returns before any record is changed.
    if (!ReadWholeChunk<NJ7Logic::CHumanList>(stream, kPayloadBytes, stored))
        return;
    for (const auto& [index, entry] : stored)
    {
        SHumanDisplayState* record = GetRecord(index);
        if (!record)
            continue;
        const uint8_t* p = entry.payload.data();
        // Resets the sprites and cached animation as well; selected and highlighted are not in the
        // payload and keep their values.
        RestoreHead(record->head, entry);
        record->bodyKey = int32_t(Grundbau::GB_GetU32(p));
        record->headKey = int32_t(Grundbau::GB_GetU32(p + 4));
        ReadPaletteBytes(p + 8, record->bodyPalette, record->paletteWords[0]);
        ReadPaletteBytes(p + 8 + kPaletteBytes, record->headPalette, record->paletteWords[1]);
        std::memcpy(record->shownName, p + 2080, SHumanDisplayState::kNameLength);
        record->needBubble = p[2180];
        // The spare bytes, like the palette words, are carried through unchanged so that saving
        // again writes back what was read.
        std::memcpy(record->spare, p + 2181, 3);
    }
}

// ---- vehicles and animals

void CVehicleGfxTable::InitRecord(int index)
{
    SSimpleDisplayState* record = GetRecord(index);
    const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(index);
    if (!record || !vehicle)
        return;
    // Clearing comes first because StoreJobGraphics fills only some fields, and none at all when
    // the tribe and type have no graphics.
    l_Clear(*record);
    const CAnimationGraphics* animations = CAnimationGraphics::GetInstance();
    StoreJobGraphics(*record, animations ? animations->FindVehicleJobGraphics(vehicle->tribe, vehicle->type) : nullptr);
}

void CVehicleGfxTable::Save(CChunkStream& stream) const
{
    SaveSimpleTable<CVehicleGfxTable, NJ7Logic::CVehicleList>(*this, stream);
}

void CVehicleGfxTable::Load(CChunkStream& stream)
{
    LoadSimpleTable<CVehicleGfxTable, NJ7Logic::CVehicleList>(*this, stream);
}

void CAnimalGfxTable::InitRecord(int index)
{
    SSimpleDisplayState* record = GetRecord(index);
    const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(index);
    if (!record || !animal)
        return;
    // As for vehicles, the old contents go first; an animal's graphics are found by its type and
    // job, not by a tribe.
    l_Clear(*record);
    const CAnimationGraphics* animations = CAnimationGraphics::GetInstance();
    StoreJobGraphics(*record,
                     animations ? animations->FindAnimalJobGraphics(animal->animalType, animal->job) : nullptr);
}

void CAnimalGfxTable::Save(CChunkStream& stream) const
{
    SaveSimpleTable<CAnimalGfxTable, NJ7Logic::CAnimalList>(*this, stream);
}

void CAnimalGfxTable::Load(CChunkStream& stream)
{
    LoadSimpleTable<CAnimalGfxTable, NJ7Logic::CAnimalList>(*this, stream);
}

} // namespace NJ7Engine
