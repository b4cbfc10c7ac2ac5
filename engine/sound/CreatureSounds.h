// The sounds of creatures. CHumanSounds gives every tribe and age-and-sex class of human a scream,
// a generic sound and two response lists (humans\sounds.ini), counts the humans the renderer
// draws and now and then lets one of them near the view centre speak. CAnimalSounds keeps an
// effect per animal tribe (animals\sounds.ini). Both read their files only with a ready sample
// bank; effects are indices of the static sound effects, -1 when none.
#pragma once

#include "logic/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Engine
{

class CMapView;

struct SHumanResponseList
{
    static constexpr int kEffects = 15;
    int32_t count;
    int32_t effects[kEffects];
};

struct SHumanSoundBlock
{
    int32_t visible; // humans of the tribe and class drawn in the last frame
    int32_t scream;
    int32_t generic;
    SHumanResponseList responses[2];
};

class CHumanSounds : public NJ7Logic::TSingletonManager<CHumanSounds>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\humans\\sounds.ini";
    static constexpr int kTribes = 8;
    static constexpr int kClasses = 3; // 0 child, 1 woman, 2 man
    static constexpr int kVoiceOdds = 2000;

    CHumanSounds();
    ~CHumanSounds() = default;

    // The game tick of the last ambient voice pick (the engine root resets it with every map).
    int GetFirstCounter() const { return m_lastTick; }
    void SetFirstCounter(int value) { m_lastTick = value; }

    // Null outside the table.
    const SHumanSoundBlock* GetBlock(int tribe, int humanClass) const;
    // 0 for jobs 1 to 4, 1 for any other human that is not male, 2 for the rest.
    static int ClassOf(const NJ7Logic::CHumanCreature& human);

    void PlayGenericSound(const NJ7Logic::CHumanCreature& human);
    void ClearCounters();
    void CountHuman(const NJ7Logic::CHumanCreature& human);
    // Once per game tick: a random human of the view's player near the centre of the view
    // speaks, the more likely the more of its tribe and class were drawn.
    void PickAmbientVoice(const CMapView& view);

private:
    SHumanSoundBlock* l_Block(int tribe, int humanClass);
    void l_Read();

    int m_lastTick = 0;
    SHumanSoundBlock m_blocks[kTribes][kClasses];
};

struct SAnimalSound
{
    int32_t tribeType;
    int32_t minCount;
    int32_t probability;
    int32_t effect;
};

class CAnimalSounds : public NJ7Logic::TSingletonManager<CAnimalSounds>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\animals\\sounds.ini";

    CAnimalSounds();
    ~CAnimalSounds() = default;

    int GetCount() const { return int(m_sounds.size()); }
    const SAnimalSound* GetSound(int index) const;

private:
    std::vector<SAnimalSound> m_sounds;
};

} // namespace NJ7Engine
