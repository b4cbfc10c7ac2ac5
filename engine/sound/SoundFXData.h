// The engine's sound data (soundfx.ini): which samples make up each named sound effect, which
// jingle belongs to which music situation, and which ambient sounds belong to which ground
// pattern and landscape groups. Every sample is loaded into the sample bank; without an
// initialised bank (always so in the editor) nothing is read and every lookup gives 0.
#pragma once

#include "logic/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace NJ7Engine
{

struct SSoundFXVariant
{
    int32_t sample; // index in the sample bank
    int32_t volume; // percent
};

struct SoundFXStatic
{
    static constexpr int kVariants = 130;
    char name[40];
    int32_t variantCount;
    SSoundFXVariant variants[kVariants];
};

struct SoundFXJingle
{
    int32_t musicType;
    char fileName[120];
    int32_t volume; // 0 while the file was missing
};

struct SSoundFXAmbientEntry
{
    char fileName[120];
    int32_t sample;
    int32_t second; // stored as read; no part of the engine uses it
    int32_t weight;
    int32_t third; // stored as read
};

struct SoundFXAmbient
{
    static constexpr int kEntries = 40;
    char name[40];
    int32_t entryCount;
    int32_t totalWeight;
    SSoundFXAmbientEntry entries[kEntries];
};

class CSoundFXData : public NJ7Logic::TSingletonManager<CSoundFXData>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\soundfx\\soundfx.ini";
    static constexpr int kLogicSoundTypes = 120;
    static constexpr int kGroups = 100;

    CSoundFXData();
    ~CSoundFXData() = default;

    // The static effect of that name ignoring case; 0 when absent or without a ready bank.
    int FindStaticByName(const char* name) const;
    // The first jingle of the music type; 0 when none or without a ready bank.
    int FindJingleByMusicType(int musicType) const;
    // Appends while there is room and adds the weight to the total.
    static void AddAmbientEntry(SoundFXAmbient& ambient, const SSoundFXAmbientEntry& entry);

    int GetStaticCount() const { return int(m_statics.size()); }
    int GetJingleCount() const { return int(m_jingles.size()); }
    int GetAmbientCount() const { return int(m_ambients.size()); }
    // Null for an index outside the table.
    const SoundFXStatic* GetStatic(int index) const;
    const SoundFXJingle* GetJingle(int index) const;
    const SoundFXAmbient* GetAmbient(int index) const;
    // The effect serving a logic sound type, the ambient effect of a pattern or landscape edit
    // group; -1 when none or out of range.
    int GetLogicSoundEffect(int type) const;
    int GetPatternGroupAmbient(int group) const;
    int GetLandscapeGroupAmbient(int group) const;

private:
    void l_Read();

    std::vector<SoundFXStatic> m_statics;
    std::vector<SoundFXJingle> m_jingles;
    std::vector<SoundFXAmbient> m_ambients;
    int m_logicSoundTypes[kLogicSoundTypes];
    int m_patternGroups[kGroups];
    int m_landscapeGroups[kGroups];
};

// Whether the sample bank exists and has been initialised: the sound data and the ambient map
// do nothing otherwise.
bool IsSampleBankReady();

} // namespace NJ7Engine
