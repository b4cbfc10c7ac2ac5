// Up to 10000 particles: smoke puffs, missiles on an arc, the sprites of game effects, what
// emitters (chimneys, fires) give off, trails behind moving particles and arrows lying on the
// ground. They age on the logic tick and drift with a slowly turning wind; their flight is applied
// lazily, when a view next shows them, and they are drawn between the rows of the map objects.
// The 1000 emitters are saved in the engine's save-game group as 'PaMa'; particles are not.
#pragma once

#include "base/core/Bytes.h"
#include "base/core/Random.h"
#include "engine/particles/ParticleEffects.h"
#include "logic/core/Singleton.h"
#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{
class CChunkStream;
}

namespace Grundbau
{
class CBitmap;
}

namespace NJ7Engine
{

class CMapView;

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

// A place of a particle: x and y as fractions of the node grid's width and height, the height as
// a fraction of the highest logic height (a logic height h is h x 0.004), and a screen offset.
struct SParticlePosition
{
    double x = 0, y = 0, height = 0;
    double screenX = 0, screenY = 0;
};

enum TParticleMovement
{
    PM_Still = 0,
    PM_Straight = 1,
    PM_Arc = 2,
    PM_Rise = 3,
    PM_Fall = 4,
    PM_RiseWithWind = 5,
    PM_FallWithWind = 6,
    PM_GroundWithWind = 7,
};

struct SParticle
{
    int owner = 0;
    bool active = false;
    unsigned total = 0, remaining = 0;
    bool fixedFrame = false;
    int storedValency = 0;
    bool useMapHeights = false;
    SParticlePosition position, target;
    int16_t nodeX = 0, nodeY = 0;
    double ground = 0;
    int previousX = 0, previousY = 0;
    int movement = PM_Still;
    double speedX = 0, speedHeight = 0, speedY = 0;
    double directionX = 0, directionHeight = 0, directionY = 0;
    double stepX = 0, stepHeight = 0, stepY = 0;
    double screenStepX = 0, screenStepY = 0;
    bool wind = false;
    bool groundCollision = false;
    double arc = 0, base = 0;
    unsigned pending = 0;
    int ageFrames = 0;
    int valency = 0, maxValency = 0;
    int frame = 0;
    int type = -1;
    bool drawBottom = false;
    bool translucent = false;

    void InitFromType(int typeIndex);
    void SetSpeeds(int a, int b, int c);
    void SetPosition(const NJ7Logic::CMapPos& node, int offsetX, int offsetY, int extraHeight);
    void SetTarget(const NJ7Logic::CMapPos& node, int offsetX, int offsetY, int extraHeight);
    void ComputeStepsFromSpeed();
    void ComputeStepsForDuration(unsigned ticks);
    void ComputeArcHeight();
    void UpdateValencyByAge();
    void UpdateGroundHeight();
    void EnableWind();
    // The pending ticks of flight at once.
    void Move();
    // The node nearest to the position.
    NJ7Logic::CMapPos NearestNode() const;

private:
    void l_ComputeSteps(double ticks, bool fromSpeed);
};

// The wind all particles with wind drift with; it turns every 601 ticks.
struct SParticleWind
{
    double cosAngle = 1, sinAngle = 0;
    double strengthX = 0, strengthY = 0;
    double driftX = 0, driftY = 0;
    int levelX = 0, levelY = 0;
    int angle = 0;
    int counter = 0;

    void Step(Grundbau::CCrtRandom& random);
    void Change(Grundbau::CCrtRandom& random);
    // Turns by delta degrees; an angle that leaves 0..360 starts again at 0.
    void Turn(int delta);
    // Cosine, sine, strengths and drifts from the angle and levels.
    void Update();
};

class CParticleSystem : public NJ7Logic::TSingletonManager<CParticleSystem>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("PaMa");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kEmitters = 1000;
    static constexpr int kParticles = 10000;
    static constexpr int kRows = 100;
    static constexpr int kRowParticles = 100;
    // The particle type an arrow turns into when it comes to lie on the ground.
    static constexpr int kLyingArrowType = 10;
    static constexpr int kLyingArrowTicks = 120;
    static constexpr int kWindTurnTicks = 600;

    CParticleSystem();
    ~CParticleSystem();

    const CParticleGenerators& GetGenerators() const { return m_generators; }
    // A new wind, no particles and no emitters.
    void Reset();
    static bool OnEvent(int event, int user, int a, int b, int c);
    void Tick();

    // Each does nothing when all 10000 particles are in use.
    void SpawnSmoke(const NJ7Logic::CMapPos& node, int height, int lifetime);
    void SpawnMissile(const NJ7Logic::CMapPos& from, int fromHeight, const NJ7Logic::CMapPos& to, int fromOffsetX,
                      int fromOffsetY, int toOffsetX, int toOffsetY, int munition, int ticks);
    void SpawnEffectAt(int effect, const NJ7Logic::CMapPos& node, int owner);
    void SpawnEffectToward(int effect, const NJ7Logic::CMapPos& node, const NJ7Logic::CMapPos& other, int owner);
    void SpawnEffect(int effect, const NJ7Logic::CMapPos& node, int valency, int owner);

    // False when all slots are used.
    bool AddEmitter(int generator, int nodeX, int nodeY, int offsetX, int offsetY, int probability, int key);
    void EnableEmitters(int key);
    void RemoveEmitters(int key);
    int GetHighestEmitter() const { return m_highestEmitter; }
    const SParticleEmitter& GetEmitter(int index) const { return m_emitters[index]; }

    // The particles of a view's frame: draw-bottom ones at once, the others sorted into rows for
    // DrawRow.
    void BuildVisibleList(CMapView& view, Grundbau::CBitmap& target);
    void DrawRow(CMapView& view, Grundbau::CBitmap& target, int rowY);

    void Save(NJ7Logic::CChunkStream& stream) const;
    void Load(NJ7Logic::CChunkStream& stream);

    // For tests and tools: the pool, the wind and the generator behind rand().
    SParticle* AllocParticle();
    const SParticle& GetParticle(int index) const { return m_particles[index]; }
    SParticle& GetParticle(int index)
    {
        m_touchedParticles = index >= m_touchedParticles ? index + 1 : m_touchedParticles;
        return m_particles[index];
    }
    int GetHighestParticle() const { return m_highestParticle; }
    int CountActive() const;
    SParticleWind& GetWind() { return m_wind; }
    int GetRowCount() const { return m_rowCount; }
    int GetRowSize(int row) const { return m_rows[row].count; }
    void SetRandomSeed(uint32_t seed) { m_random.SetSeed(seed); }

private:
    struct SRow
    {
        int key;
        int count;
        int particles[kRowParticles];
    };

    void l_RunEmitters();
    void l_SpawnFromGenerator(const SParticleGenerator& generator, const NJ7Logic::CMapPos& node, int offsetX,
                              int offsetY);
    void l_SpawnTrail(const SParticle& parent);
    bool l_Age(SParticle& particle);
    bool l_ReviveArrow(SParticle& particle);
    // Applies the pending flight; false when the particle died.
    bool l_MoveVisible(SParticle& particle, const CMapView& view);
    void l_DrawParticle(CMapView& view, Grundbau::CBitmap& target, const SParticle& particle);
    void l_LowerHighest(int died, int lastActive);
    int l_Rand() { return m_random.Next(); }

    CParticleGenerators m_generators;
    SParticleWind m_wind;
    int m_rowCount = 0;
    SRow m_rows[kRows];
    SParticle m_particles[kParticles];
    int m_highestParticle = 0;
    // The particles from this one on are as fresh as a Reset leaves them: none was handed out
    // since, so that a reset (each new map has one) writes only what was used.
    int m_touchedParticles = 0;
    SParticleEmitter m_emitters[kEmitters];
    int32_t m_highestEmitter = 0;
    Grundbau::CCrtRandom m_random;
};
static_assert(sizeof(SParticleEmitter) * CParticleSystem::kEmitters + 4 == 32004);

} // namespace NJ7Engine
