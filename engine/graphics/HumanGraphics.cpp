/*
 * Loads the palettes, body and head libraries and names that humans are drawn and named with, and
 * resolves the landscapes and palettes that belong to each player colour. The constructor reads
 * the random palettes first, because the job graphics and the colour records refer to them by
 * name. Later calls go from a player to its colour record, or from a tribe and job up the chain of
 * parent jobs to a graphics record. ApplyRandomPalette then recolours a body and head palette in
 * blocks of 16 colours. CGoodGraphics maps goods to the same random palettes and so relies on
 * CHumanGraphics existing first.
 */
#include "engine/graphics/HumanGraphics.h"

#include "base/core/Bytes.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "logic/Game.h"
#include "logic/players/PlayerData.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/TextTables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
const Grundbau::TagTableEntry kRandomPaletteTags[] = {
    {"name", GB_Tag("name")},
    {"patch", GB_Tag("ptch")},
    {nullptr, 0},
};

// Serves both kinds of job section. The palette base keys have a case only in the reading of
// jobbasegraphics and are ignored in jobchangegraphics.
const Grundbau::TagTableEntry kJobTags[] = {
    {"logictribe", GB_Tag("lotr")},         {"logicjob", GB_Tag("lojo")},
    {"gfxbobmanagerbody", GB_Tag("gfbb")},  {"gfxbobmanagerhead", GB_Tag("gfbh")},
    {"gfxpalettebasebody", GB_Tag("gfpb")}, {"gfxpalettebasehead", GB_Tag("gfph")},
    {"gfxpaletterandom", GB_Tag("gfpr")},   {nullptr, 0},
};

const Grundbau::TagTableEntry kNameTags[] = {
    {"logictribe", GB_Tag("lotr")},
    {"name", GB_Tag("name")},
    {nullptr, 0},
};

const Grundbau::TagTableEntry kGoodTags[] = {
    {"logicgood", GB_Tag("logo")},
    {"graphicshumanrandompalette", GB_Tag("ghrp")},
    {nullptr, 0},
};

// Blocks 0 to 15 lie in the body palette and 16 to 31 in the head palette, so block 19 is the
// head's block 3, its colours 48 to 63.
constexpr int kBlocks = 32;
constexpr int kBlockColours = 16;

// A parent job outside the table ends the chain; so does a chain that runs in a circle.
int ParentJob(int job)
{
    if (!NJ7Logic::g_pJobTypes || job <= 0 || job >= NJ7Logic::kJobTypeCount)
        return 0;
    // Job 0 stands for no parent, and FindInJobChain uses it as the last resort.
    int parent = NJ7Logic::g_pJobTypes[job].baseJob;
    return parent > 0 && parent < NJ7Logic::kJobTypeCount ? parent : 0;
}

// Tries the job itself, then its parents from nearest to furthest, and at last the tribe's record
// for job 0. Within one job the first record in the list wins. A job number above the table is
// still searched for once before falling back to job 0.
template <class T>
const T* FindInJobChain(const std::vector<T>& records, int tribe, int job)
{
    // The step limit stops a circle such as 5, 7, 5. The job is then still above 0, so the
    // fallback below is skipped and the result is null, as it is for a negative job.
    for (int step = 0; step < NJ7Logic::kJobTypeCount && job > 0; ++step, job = ParentJob(job))
        for (const T& record : records)
            if (record.tribe == tribe && record.job == job)
                return &record;
    if (job == 0)
        for (const T& record : records)
            if (record.tribe == tribe && record.job == 0)
                return &record;
    return nullptr;
}

// Takes the whole line and loads both libraries before looking for room, so a variant beyond kMax
// is dropped only after its libraries were requested.
void ReadBodyVariant(CEngineIni& ini, int& count, SBodyVariant (&out)[SJobBaseGraphics::kMax])
{
    SBodyVariant variant;
    variant.key = ini.ReadInt();
    variant.body = LoadBobLibrary(ini.ReadString());
    variant.shadow = LoadBobLibrary(ini.ReadString());
    if (count < SJobBaseGraphics::kMax)
        out[count++] = variant;
}

// The counterpart for heads, which have no shadow library.
void ReadHeadVariant(CEngineIni& ini, int& count, SHeadVariant (&out)[SJobBaseGraphics::kMax])
{
    SHeadVariant variant;
    variant.key = ini.ReadInt();
    variant.head = LoadBobLibrary(ini.ReadString());
    if (count < SJobBaseGraphics::kMax)
        out[count++] = variant;
}

// The keys both kinds of job graphics share; false for any other.
template <class TRecord>
bool ReadJobKey(CEngineIni& ini, uint32_t tag, TRecord& record)
{
    // Returning false leaves the line's values unread, so the caller can still handle the tag
    // itself.
    switch (tag)
    {
    case GB_Tag("lotr"):
        record.tribe = ini.ReadInt();
        return true;
    case GB_Tag("lojo"):
        record.job = ini.ReadInt();
        return true;
    case GB_Tag("gfbb"):
        ReadBodyVariant(ini, record.bodyCount, record.bodies);
        return true;
    case GB_Tag("gfbh"):
        ReadHeadVariant(ini, record.headCount, record.heads);
        return true;
    default:
        return false;
    }
}

// Stores the value without testing it, so a negative index from a failed lookup takes a place in
// the list and has to be handled by whoever uses it.
void AppendIndex(int& count, int (&out)[SJobBaseGraphics::kMax], int value)
{
    if (count < SJobBaseGraphics::kMax)
        out[count++] = value;
}
} // namespace

CHumanGraphics::CHumanGraphics()
{
    // Every index starts at -1 because l_FillColours leaves a colour early when its palette is
    // missing, and its landscapes must then read as none.
    for (SPlayerColourRecord& record : m_colours)
    {
        std::fill(std::begin(record.landscapes), std::end(record.landscapes), -1);
        std::fill(std::begin(record.soldierFlags), std::end(record.soldierFlags), -1);
    }
    // Must stay ahead of l_ReadJobGraphics and l_FillColours, which both call FindRandomPalette;
    // the names do not depend on the others.
    l_ReadRandomPalettes();
    l_ReadJobGraphics();
    l_ReadNames();
    l_FillColours();
}

CHumanGraphics::~CHumanGraphics() = default;

void CHumanGraphics::l_ReadRandomPalettes()
{
    CEngineIni ini(kRandomPaletteFile);
    if (!ini.IsLoaded())
        return;
    // The names of 16-colour ranges are resolved while reading, so CPaletteGraphics has to exist
    // before this object is made.
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    for (bool more = ini.FirstSection("randompalette"); more; more = ini.NextSection("randompalette"))
    {
        SRandomPalette record;
        while (uint32_t tag = ini.NextTag(kRandomPaletteTags))
        {
            if (tag == GB_Tag("name"))
            {
                ini.ReadName(record.name, sizeof record.name, 39);
                continue;
            }
            SRandomPalettePatch patch;
            patch.target = ini.ReadInt();
            // The second value is either the name of a 16-colour range or the number of a block to
            // copy from; the type of the value on the line decides which.
            if (ini.HasString())
                patch.palette16 = palettes ? palettes->FindPalette16(ini.ReadString()) : -1;
            else
                patch.block = ini.ReadInt();
            patch.weight = ini.ReadInt();
            // Blocks outside the two palettes are refused: they would copy past them. A patch
            // whose source is unknown stays (its weight counts in the pick) and is skipped when
            // it is applied.
            if (patch.target < 0 || patch.target >= kBlocks || patch.block >= kBlocks)
                continue;
            // Keeps each target block once, in the order of first appearance, which is also the
            // order ApplyRandomPalette works in. When the target list is full, patches for a new
            // target are dropped while those for a known target are still accepted.
            if (std::find(record.targets.begin(), record.targets.end(), patch.target) == record.targets.end())
            {
                if (int(record.targets.size()) >= SRandomPalette::kMaxTargets)
                    continue;
                record.targets.push_back(patch.target);
            }
            record.patches.push_back(patch);
        }
        m_randomPalettes.push_back(std::move(record));
    }
}

// Goes through the same file twice, once for each kind of section. The order of the records
// matters: the first match wins in FindInJobChain, and the first base record is the general
// fallback of FindJobBaseGraphics.
void CHumanGraphics::l_ReadJobGraphics()
{
    CEngineIni ini(kJobGraphicsFile);
    if (!ini.IsLoaded())
        return;
    for (bool more = ini.FirstSection("jobbasegraphics"); more; more = ini.NextSection("jobbasegraphics"))
    {
        SJobBaseGraphics record;
        while (uint32_t tag = ini.NextTag(kJobTags))
        {
            if (ReadJobKey(ini, tag, record))
                continue;
            switch (tag)
            {
            case GB_Tag("gfpb"):
                AppendIndex(record.bodyPaletteCount, record.bodyPalettes, FindPaletteIndex(ini.ReadString()));
                break;
            case GB_Tag("gfph"):
                AppendIndex(record.headPaletteCount, record.headPalettes, FindPaletteIndex(ini.ReadString()));
                break;
            case GB_Tag("gfpr"):
                AppendIndex(record.randomCount, record.randomPalettes, FindRandomPalette(ini.ReadString()));
                break;
            default:
                break;
            }
        }
        m_jobBase.push_back(record);
    }
    for (bool more = ini.FirstSection("jobchangegraphics"); more; more = ini.NextSection("jobchangegraphics"))
    {
        SJobChangeGraphics record;
        while (uint32_t tag = ini.NextTag(kJobTags))
        {
            if (ReadJobKey(ini, tag, record))
                continue;
            switch (tag)
            {
            case GB_Tag("gfpr"):
                // A change record holds a single random palette, so the last such line counts.
                record.randomPalette = FindRandomPalette(ini.ReadString());
                break;
            default:
                break;
            }
        }
        m_jobChange.push_back(record);
    }
}

// When the language file cannot be resolved or loaded, the lists stay empty and GetRandomName
// answers with its placeholder.
void CHumanGraphics::l_ReadNames()
{
    char path[NJ7Logic::kTextPathSize];
    if (!NJ7Logic::ResolveLanguageFile(kNamesFile, path, true))
        return;
    CEngineIni ini(path);
    if (!ini.IsLoaded())
        return;
    for (bool more = ini.FirstSection("names"); more; more = ini.NextSection("names"))
    {
        // A tribe line applies to the names after it until the next one. Names ahead of the first
        // tribe line in a section meet -1 and are dropped.
        int tribe = -1;
        while (uint32_t tag = ini.NextTag(kNameTags))
        {
            if (tag == GB_Tag("lotr"))
            {
                tribe = ini.ReadInt();
                continue;
            }
            // Any value other than 0 goes to list 1, the one GetRandomName uses for females.
            int sex = ini.ReadInt();
            const char* name = ini.ReadString();
            if (tribe >= 0 && tribe < kNameTribes)
                m_names[tribe][sex != 0 ? 1 : 0].push_back(name);
        }
    }
}

void CHumanGraphics::l_FillColours()
{
    // The position in this list is the n passed to GetPlayerLandscape, so reordering it changes
    // what callers get. Each entry must take exactly one int, as it is used as a format string
    // below.
    static const char* const kLandscapeNames[SPlayerColourRecord::kLandscapes] = {
        "player%2.2d residence sign 02", "player%2.2d residence sign 01", "player%2.2d residence sign 03",
        "player%2.2d sign 01",           "player%2.2d sign 02",           "player%2.2d sign 03",
        "player%2.2d sign 04",           "player%2.2d sign 05",           "player%2.2d construction sign",
        "player%2.2d work extern 01"};
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    char name[64];
    for (int i = 0; i < kColours; ++i)
    {
        SPlayerColourRecord& record = m_colours[i];
        // The man and woman palettes are numbered from 0 and the other names from 1: colour 0 uses
        // player_00 and woman_00 but player01 marker road and human_player01.
        const int n = i + 1;
        std::snprintf(name, sizeof name, "player_%2.2d", i);
        record.manPalette = FindRandomPalette(name);
        // Without the man's palette the rest of the colour is not looked up, and its landscapes
        // keep the -1 set in the constructor.
        if (record.manPalette < 0)
            continue;
        // The display colour is colour 10 of the 16-colour range that recolours block 10.
        const SRandomPalette& man = m_randomPalettes[size_t(record.manPalette)];
        const SRandomPalettePatch* patch = nullptr;
        // Takes the first patch for block 10 and pays no heed to its weight.
        for (const SRandomPalettePatch& p : man.patches)
            if (p.target == 10)
            {
                patch = &p;
                break;
            }
        if (!patch)
            continue;
        // Only a patch that names a 16-colour range sets the display colour. One that copies a
        // block leaves the colour alone, but the signs and markers below are still looked up.
        if (palettes && patch->palette16 >= 0)
        {
            const SGfxPalette16* range = palettes->GetPalette16(patch->palette16);
            // Colour 10 of range 3, for example, is entry 3 * 16 + 10 = 58 of the source palette.
            if (const Grundbau::CPalette* source = range ? palettes->GetPalette(range->paletteIndex) : nullptr)
                record.colour = (*source)[range->range * kBlockColours + 10];
        }
        std::snprintf(name, sizeof name, "woman_%2.2d", i);
        record.womanPalette = FindRandomPalette(name);
        for (int k = 0; k < SPlayerColourRecord::kLandscapes; ++k)
        {
            std::snprintf(name, sizeof name, kLandscapeNames[k], n);
            record.landscapes[k] = FindLandscapeIndex(name);
        }
        // The names count from 01 while the array counts from 0; GetPlayerSoldierFlag takes the
        // number as it stands in the name and subtracts 1.
        for (int k = 0; k < SPlayerColourRecord::kSoldierFlags; ++k)
        {
            std::snprintf(name, sizeof name, "player%2.2d soldier %2.2d", n, k + 1);
            record.soldierFlags[k] = FindLandscapeIndex(name);
        }
        std::snprintf(name, sizeof name, "player%2.2d marker road", n);
        record.roadMarker = FindLandscapeIndex(name);
        std::snprintf(name, sizeof name, "player%2.2d marker wall", n);
        record.wallMarker = FindLandscapeIndex(name);
        std::snprintf(name, sizeof name, "human_player%2.2d", n);
        record.humanPalette = FindPaletteIndex(name);
        std::snprintf(name, sizeof name, "human_ship%2.2d", n);
        record.shipPalette = FindPaletteIndex(name);
    }
}

int CHumanGraphics::FindRandomPalette(const char* name) const { return FindRecordByName(m_randomPalettes, name); }

const SRandomPalette* CHumanGraphics::GetRandomPalette(int index) const
{
    // Accepts any index, so a -1 kept from a failed lookup simply gives null.
    return index >= 0 && size_t(index) < m_randomPalettes.size() ? &m_randomPalettes[size_t(index)] : nullptr;
}

// Picks one patch for each target block and copies 16 colours into the body or head palette.
// Either palette may be null, and blocks that would read from or write to it are then skipped. The
// palettes are changed in place, so a patch that copies a block sees what earlier targets have
// already put there.
void CHumanGraphics::ApplyRandomPalette(int index, Grundbau::CPalette* body, Grundbau::CPalette* head,
                                        bool firstChoice) const
{
    const SRandomPalette* record = GetRandomPalette(index);
    if (!record)
        return;
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    for (int target : record->targets)
    {
        // Weights come from the file: summed wide, and the pick's range kept within an int.
        int64_t sum = 0;
        for (const SRandomPalettePatch& patch : record->patches)
            if (patch.target == target)
                sum += patch.weight;
        // Leaves the block as it is when its weights add up to nothing, and keeps the modulo below
        // from dividing by zero.
        if (sum <= 0)
            continue;
        // With firstChoice no random number is drawn, and a pick of 0 selects the first patch with
        // a weight above 0.
        const int64_t c = firstChoice ? 0 : NJ7Logic::CGame::Random() % unsigned(std::min<int64_t>(sum, INT32_MAX));
        const SRandomPalettePatch* chosen = nullptr;
        int64_t running = 0;
        // Adds up the weights until they pass the pick. With weights 30, 50 and 20, picks 0 to 29
        // take the first patch, 30 to 79 the second and 80 to 99 the third.
        for (const SRandomPalettePatch& patch : record->patches)
            if (patch.target == target && (running += patch.weight) > c)
            {
                chosen = &patch;
                break;
            }
        if (!chosen)
            continue;
        const Grundbau::CColor* source = nullptr;
        // A named range comes from a loaded palette; a block number copies within the two palettes
        // being changed, possibly from body to head or back.
        if (chosen->palette16 >= 0)
        {
            const SGfxPalette16* range = palettes ? palettes->GetPalette16(chosen->palette16) : nullptr;
            const Grundbau::CPalette* palette = range ? palettes->GetPalette(range->paletteIndex) : nullptr;
            if (palette)
                source = palette->GetColors() + range->range * kBlockColours;
        }
        else if (chosen->block >= 0)
        {
            const Grundbau::CPalette* own = chosen->block < 16 ? body : head;
            if (own)
                source = own->GetColors() + (chosen->block % 16) * kBlockColours;
        }
        Grundbau::CPalette* destination = target < 16 ? body : head;
        if (!source || !destination)
            continue;
        // The source may be the very block being written, when a patch names its own target to
        // keep it unchanged; memmove allows that where memcpy does not.
        std::memmove(destination->GetColors() + (target % 16) * kBlockColours, source,
                     kBlockColours * sizeof(Grundbau::CColor));
        destination->InvalidateTables();
    }
}

// Looks up the player's colour on each call, so a changed colour shows at once. Null stands for a
// player number outside 0 to 19, an absent player or missing player data, and the getters below
// turn it into their own fallback. A colour number out of range uses the last record.
const SPlayerColourRecord* CHumanGraphics::l_PlayerRecord(int player) const
{
    const NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    if (!players || player < 0 || player >= 20 || !players->GetBlock().players[player].present)
        return nullptr;
    int colour = players->GetBlock().players[player].colour;
    return &m_colours[colour >= 0 && colour < kColours ? colour : kColours - 1];
}

Grundbau::CColor CHumanGraphics::GetPlayerColor(int player) const
{
    // Number 20 is no player slot and gets a fixed grey. It has to be caught before
    // l_PlayerRecord, which would refuse it and lead to the fallback colour below.
    if (player == 20)
        return Grundbau::CColor(80, 80, 80);
    const SPlayerColourRecord* record = l_PlayerRecord(player);
    return record ? record->colour : Grundbau::CColor(255, 0, 255);
}

// The result is an index for GetRandomPalette and ApplyRandomPalette, not one into the palettes of
// CPaletteGraphics.
int CHumanGraphics::GetPlayerPaletteId(int player, bool female) const
{
    const SPlayerColourRecord* record = l_PlayerRecord(player);
    return record ? (female ? record->womanPalette : record->manPalette) : -1;
}

// Uses the index that l_FillColours found under the colour's human_player name, so no name is
// searched for here.
Grundbau::CPalette* CHumanGraphics::GetPlayerHumanPalette(int player) const
{
    const SPlayerColourRecord* record = l_PlayerRecord(player);
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    return record && palettes ? palettes->GetPalette(record->humanPalette) : nullptr;
}

Grundbau::CPalette* CHumanGraphics::GetPlayerShipPalette(int player) const
{
    const SPlayerColourRecord* record = l_PlayerRecord(player);
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    return record && palettes ? palettes->GetPalette(record->shipPalette) : nullptr;
}

// Counts n from 0, unlike GetPlayerSoldierFlag.
int CHumanGraphics::GetPlayerLandscape(int player, int n) const
{
    const SPlayerColourRecord* record = l_PlayerRecord(player);
    return record && n >= 0 && n < SPlayerColourRecord::kLandscapes ? record->landscapes[n] : -1;
}

int CHumanGraphics::GetPlayerSoldierFlag(int player, int n) const
{
    const SPlayerColourRecord* record = l_PlayerRecord(player);
    if (!record || n <= 0)
        return -1;
    // Counts n from 1 and holds larger values to the last flag, so any number above kSoldierFlags
    // shows the highest one.
    return record->soldierFlags[(n > SPlayerColourRecord::kSoldierFlags ? SPlayerColourRecord::kSoldierFlags : n) - 1];
}

int CHumanGraphics::GetPlayerRoadMarker(int player) const
{
    const SPlayerColourRecord* record = l_PlayerRecord(player);
    return record ? record->roadMarker : -1;
}

int CHumanGraphics::GetPlayerWallMarker(int player) const
{
    const SPlayerColourRecord* record = l_PlayerRecord(player);
    return record ? record->wallMarker : -1;
}

const SJobBaseGraphics* CHumanGraphics::FindJobBaseGraphics(int tribe, int job) const
{
    if (const SJobBaseGraphics* record = FindInJobChain(m_jobBase, tribe, job))
        return record;
    // Falls back to the first record in the file, whatever its tribe, so the result is null only
    // when no base record was loaded.
    return m_jobBase.empty() ? nullptr : &m_jobBase.front();
}

// Has no such general fallback: null means that neither the job, its parents nor job 0 has a
// record for the tribe.
const SJobChangeGraphics* CHumanGraphics::FindJobChangeGraphics(int tribe, int job) const
{
    return FindInJobChain(m_jobChange, tribe, job);
}

const char* CHumanGraphics::GetRandomName(int tribe, bool female) const
{
    // The test for an empty list also protects the modulo below from a division by zero.
    if (tribe < 0 || tribe >= kNameTribes || m_names[tribe][female ? 1 : 0].empty())
        return "<noname>";
    const auto& names = m_names[tribe][female ? 1 : 0];
    // The pointer belongs to the stored string, so a caller that outlives this object needs its
    // own copy.
    return names[NJ7Logic::CGame::Random() % names.size()].c_str();
}

int CHumanGraphics::GetNameCount(int tribe, bool female) const
{
    return tribe >= 0 && tribe < kNameTribes ? int(m_names[tribe][female ? 1 : 0].size()) : 0;
}

CGoodGraphics::CGoodGraphics()
{
    // Filled before the file is opened, so that goods read as -1 when it is missing or does not
    // mention them.
    std::fill(std::begin(m_palettes), std::end(m_palettes), -1);
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    // Random palettes are found by name through CHumanGraphics; if that does not exist yet, goods
    // listed in the file end up with -1.
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    for (bool more = ini.FirstSection("goodgraphics"); more; more = ini.NextSection("goodgraphics"))
    {
        // A good line applies to the palette lines after it in the section. Palette lines before
        // any good, or after one out of range, are ignored, and the last palette line for a good
        // counts.
        int good = -1;
        while (uint32_t tag = ini.NextTag(kGoodTags))
        {
            if (tag == GB_Tag("logo"))
                good = ini.ReadInt();
            else if (good >= 0 && good < kGoods)
                m_palettes[good] = humans ? humans->FindRandomPalette(ini.ReadString()) : -1;
        }
    }
}

} // namespace NJ7Engine
