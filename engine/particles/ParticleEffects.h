// The seven particle effects that game events spawn, one per logic effect type
// (particeleffects.ini), and the particle generators that emitters spawn from (Generator.ini).
#pragma once

#include "logic/core/Singleton.h"

#include <cstdint>

namespace NJ7Engine
{

struct SParticleEffect
{
    int particleType = -1;
    int lifetime = 0;      // ticks, 0: the type's default
    int startLifetime = 0; // remaining ticks at spawn, 0: the lifetime
    int movement = 0;      // 0..7
    int speedX = 0, speedHeight = 0, speedY = 0;
    bool useMapHeights = false;
    bool useWind = false;
    int deltaHeight = 0;
    int pixelOffsetX = 0, pixelOffsetY = 0;
    bool drawBottom = false;
    int16_t spawnOffsetX = 0, spawnOffsetY = 0;
};

class CParticleEffects : public NJ7Logic::TSingletonManager<CParticleEffects>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\particel\\particeleffects.ini";
    static constexpr int kCount = 7;

    CParticleEffects();
    // Null for an index outside 0..6.
    const SParticleEffect* GetEffect(int index) const;

private:
    SParticleEffect m_effects[kCount];
};

struct SParticleGenerator
{
    char name[32] = {};
    int particleType = -1;
    int lifetime = 0;
    int lifetimeSpread = 0;
    int ageFrames = 0;
    int movement = 0;
    int speedX = 0, speedHeight = 0, speedY = 0;
    bool useMapHeights = false;
    int heightOffset = 0;
    bool useWind = false;
    bool area = false;
    int areaX = 0, areaY = 0;
    bool groundCollision = false;
};

class CParticleGenerators
{
public:
    static constexpr const char* kFile = "Data\\Engine2D\\Inis\\Particel\\Generator.ini";
    static constexpr int kCapacity = 30;

    CParticleGenerators();
    int GetCount() const { return m_count; }
    // Null for an index outside the generators read.
    const SParticleGenerator* GetGenerator(int index) const;

private:
    int m_count = 0;
    SParticleGenerator m_generators[kCapacity];
};

} // namespace NJ7Engine
