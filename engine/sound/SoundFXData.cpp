/*
 * Reads the sound ini once, during construction, into three tables of static effects, jingles and
 * ambient effects, and answers lookups from them afterwards. A section's position among those of
 * its kind becomes its index, and the logic sound types, pattern groups and landscape groups are
 * small arrays holding such indices. The sample bank must be initialised before construction,
 * because reading is not tried again later.
 */
#include "engine/sound/SoundFXData.h"

#include "base/core/Bytes.h"
#include "base/core/NoCase.h"
#include "base/files/File.h"
#include "base/sound/Sound.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"

#include <algorithm>
#include <cstring>

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
// A new key needs both a row here and a branch in l_Read; the null row ends the table.
const Grundbau::TagTableEntry kTags[] = {
    {"Name", GB_Tag("name")},
    {"SFX", GB_Tag("sfxd")},
    {"PatternGroup", GB_Tag("pgrp")},
    {"LandscapeGroup", GB_Tag("lndg")},
    {"LogicSoundType", GB_Tag("lsty")},
    {"MusicType", GB_Tag("mtyp")},
    {nullptr, 0},
};

// The pointer leads into the vector itself. It stays valid while the manager lives, since the
// tables grow only during construction.
template <class T>
const T* Entry(const std::vector<T>& table, int index)
{
    return index >= 0 && index < int(table.size()) ? &table[size_t(index)] : nullptr;
}

int GroupEntry(const int (&table)[CSoundFXData::kGroups], int group)
{
    return group >= 0 && group < CSoundFXData::kGroups ? table[group] : -1;
}

// The edit group of a name in the graphics manager's table; -1 when it is unknown.
template <class TGraphics>
int FindGroup(const char* name)
{
    // Without the graphics manager every name counts as unknown, so that manager has to exist
    // before the sound data are read, or the group links stay -1.
    const TGraphics* graphics = TGraphics::GetInstance();
    return graphics && *name ? graphics->Find(name) : -1;
}
} // namespace

bool IsSampleBankReady()
{
    const Grundbau::CSampleBank* bank = Grundbau::CSampleBank::Get();
    return bank && bank->IsInitialised();
}

CSoundFXData::CSoundFXData()
{
    // The links start at -1 because 0 is a real effect index. This comes before the bank test, so
    // they hold -1 even when nothing is read.
    std::fill(std::begin(m_logicSoundTypes), std::end(m_logicSoundTypes), -1);
    std::fill(std::begin(m_patternGroups), std::end(m_patternGroups), -1);
    std::fill(std::begin(m_landscapeGroups), std::end(m_landscapeGroups), -1);
    if (IsSampleBankReady())
        l_Read();
}

void CSoundFXData::l_Read()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    Grundbau::CSampleBank* bank = Grundbau::CSampleBank::Get();
    for (bool more = ini.FirstSection("SoundFXStatic"); more; more = ini.NextSection("SoundFXStatic"))
    {
        // The record is added before its tags are read, so a section without usable samples still
        // takes an index and later ones keep their numbers. Clearing it sets variantCount to 0,
        // which the appending below relies on.
        SoundFXStatic& effect = m_statics.emplace_back();
        std::memset(&effect, 0, sizeof effect);
        const int index = int(m_statics.size()) - 1;
        while (uint32_t tag = ini.NextTag(kTags))
        {
            switch (tag)
            {
            case GB_Tag("name"):
                ini.ReadName(effect.name, sizeof effect.name, sizeof effect.name - 1);
                break;
            case GB_Tag("sfxd"):
            {
                // A missing or unreadable file leaves its variant out; the first 130 stay.
                const char* file = ini.ReadString();
                const int volume = ini.ReadInt();
                int sample = -1;
                // The room test comes first, so a full effect loads no further samples into the
                // bank.
                if (effect.variantCount < SoundFXStatic::kVariants && bank->LoadSample(file, sample))
                    effect.variants[effect.variantCount++] = {sample, volume};
                break;
            }
            case GB_Tag("lsty"):
            {
                const int type = ini.ReadInt();
                // One effect may serve several types through repeated tags; when two sections name
                // the same type, the later one wins.
                if (type >= 0 && type < kLogicSoundTypes)
                    m_logicSoundTypes[type] = index;
                break;
            }
            default:
                break;
            }
        }
    }
    for (bool more = ini.FirstSection("SoundFXJingle"); more; more = ini.NextSection("SoundFXJingle"))
    {
        SoundFXJingle& jingle = m_jingles.emplace_back();
        std::memset(&jingle, 0, sizeof jingle);
        while (uint32_t tag = ini.NextTag(kTags))
        {
            if (tag == GB_Tag("mtyp"))
                jingle.musicType = ini.ReadInt();
            else if (tag == GB_Tag("sfxd") &&
                     ini.ReadName(jingle.fileName, sizeof jingle.fileName, sizeof jingle.fileName - 1))
            {
                // Unlike the other two kinds, a jingle's file is not loaded into the bank. Only
                // its existence is checked, and the volume stays 0 from the clearing above if no
                // named file was found.
                const int volume = ini.ReadInt();
                if (Grundbau::GB_File_Exists(jingle.fileName))
                    jingle.volume = volume;
            }
        }
    }
    for (bool more = ini.FirstSection("SoundFXAmbient"); more; more = ini.NextSection("SoundFXAmbient"))
    {
        SoundFXAmbient& ambient = m_ambients.emplace_back();
        std::memset(&ambient, 0, sizeof ambient);
        const int index = int(m_ambients.size()) - 1;
        while (uint32_t tag = ini.NextTag(kTags))
        {
            switch (tag)
            {
            case GB_Tag("name"):
                ini.ReadName(ambient.name, sizeof ambient.name, sizeof ambient.name - 1);
                break;
            case GB_Tag("pgrp"):
            {
                // Unknown names give -1 and fail the range test, leaving the table untouched. A
                // group named by two ambient sections belongs to the later one.
                const int group = FindGroup<CPatternGraphics>(ini.ReadString());
                if (group >= 0 && group < kGroups)
                    m_patternGroups[group] = index;
                break;
            }
            case GB_Tag("lndg"):
            {
                const int group = FindGroup<CLandscapeGraphics>(ini.ReadString());
                if (group >= 0 && group < kGroups)
                    m_landscapeGroups[group] = index;
                break;
            }
            case GB_Tag("sfxd"):
            {
                SSoundFXAmbientEntry entry = {};
                if (!ini.ReadName(entry.fileName, sizeof entry.fileName, sizeof entry.fileName - 1))
                    break;
                entry.weight = ini.ReadInt();
                entry.second = ini.ReadInt();
                entry.third = ini.ReadInt();
                // LoadSample fills entry.sample, so it has to run before the entry is copied into
                // the table. An entry whose sample fails to load adds neither a slot nor weight.
                if (ambient.entryCount < SoundFXAmbient::kEntries && bank->LoadSample(entry.fileName, entry.sample))
                    AddAmbientEntry(ambient, entry);
                break;
            }
            default:
                break;
            }
        }
    }
}

int CSoundFXData::FindStaticByName(const char* name) const
{
    if (!IsSampleBankReady() || !name)
        return 0;
    for (size_t i = 0; i < m_statics.size(); ++i)
        if (Grundbau::GB_EqualNoCase(m_statics[i].name, name))
            return int(i);
    // 0 is also the index of the first effect, so the result alone does not tell a missing name
    // from a match there. With an empty table GetStatic(0) gives null.
    return 0;
}

int CSoundFXData::FindJingleByMusicType(int musicType) const
{
    if (!IsSampleBankReady())
        return 0;
    // The scan runs in file order, so among jingles sharing a music type the earliest section is
    // returned.
    for (size_t i = 0; i < m_jingles.size(); ++i)
        if (m_jingles[i].musicType == musicType)
            return int(i);
    return 0;
}

void CSoundFXData::AddAmbientEntry(SoundFXAmbient& ambient, const SSoundFXAmbientEntry& entry)
{
    if (ambient.entryCount < 0 || ambient.entryCount >= SoundFXAmbient::kEntries)
        return;
    ambient.entries[ambient.entryCount++] = entry;
    // totalWeight must stay the sum of the stored entries' weights: adding 30 and then 10 gives
    // 40. An entry refused for lack of room returns earlier and leaves it unchanged.
    ambient.totalWeight += entry.weight;
}

const SoundFXStatic* CSoundFXData::GetStatic(int index) const { return Entry(m_statics, index); }
const SoundFXJingle* CSoundFXData::GetJingle(int index) const { return Entry(m_jingles, index); }
const SoundFXAmbient* CSoundFXData::GetAmbient(int index) const { return Entry(m_ambients, index); }

int CSoundFXData::GetLogicSoundEffect(int type) const
{
    return type >= 0 && type < kLogicSoundTypes ? m_logicSoundTypes[type] : -1;
}

int CSoundFXData::GetPatternGroupAmbient(int group) const { return GroupEntry(m_patternGroups, group); }
int CSoundFXData::GetLandscapeGroupAmbient(int group) const { return GroupEntry(m_landscapeGroups, group); }

} // namespace NJ7Engine
