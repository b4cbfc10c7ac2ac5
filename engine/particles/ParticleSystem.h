// The particle system's emitters, saved in the engine's save-game group as 'PaMa'.
// Stand-in until the particle system comes: it keeps the 1000 emitter slots and the highest
// emitter index in their stored form, reads the generators and adds, enables and removes
// emitters; particles are neither spawned nor drawn yet.
#pragma once

#include "base/core/Bytes.h"
#include "engine/particles/ParticleEffects.h"
#include "logic/core/Singleton.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{
class CChunkStream;
}

namespace NJ7Engine
{

struct SParticleEmitter
{
    int16_t nodeX, nodeY;
    int32_t offsetX, offsetY;
    int32_t probability; // percent per tick
    int32_t generator;
    uint8_t enabled, spare21[3];
    int32_t key;
    uint8_t used, spare29[3];
};
static_assert(sizeof(SParticleEmitter) == 32);
static_assert(offsetof(SParticleEmitter, generator) == 16);
static_assert(offsetof(SParticleEmitter, key) == 24);

class CParticleSystem : public NJ7Logic::TSingletonManager<CParticleSystem>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("PaMa");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kEmitters = 1000;

    CParticleSystem() { Reset(); }
    const CParticleGenerators& GetGenerators() const { return m_generators; }
    void Reset();
    // False when all slots are used.
    bool AddEmitter(int generator, int nodeX, int nodeY, int offsetX, int offsetY, int probability, int key);
    void EnableEmitters(int key);
    void RemoveEmitters(int key);
    int GetHighestEmitter() const { return m_highest; }
    const SParticleEmitter& GetEmitter(int index) const { return m_emitters[index]; }

    void Save(NJ7Logic::CChunkStream& stream) const;
    void Load(NJ7Logic::CChunkStream& stream);

private:
    CParticleGenerators m_generators;
    SParticleEmitter m_emitters[kEmitters];
    int32_t m_highest;
};
static_assert(sizeof(SParticleEmitter) * CParticleSystem::kEmitters + 4 == 32004);

} // namespace NJ7Engine
