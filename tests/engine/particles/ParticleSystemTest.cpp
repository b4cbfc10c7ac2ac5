// The particle system on the demo data: the pool's limit, movement and death, the wind, arrows
// that come to lie, trails, emitters and their chunk, and the rows of a view's frame.
#include "EngineFixture.h"

#include "engine/particles/ParticleEffects.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTypes.h"
#include "logic/core/EffectEvents.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include <gtest/gtest.h>

using namespace NJ7Engine;
using NJ7Logic::CMapPos;

namespace
{

class ParticleSystemTest : public EngineTest::DemoEngineTest
{
protected:
    void SetUp() override
    {
        m_game.CreateGame(20, 20, false, nullptr);
        ASSERT_NE(CParticleSystem::GetInstance(), nullptr);
        System().Reset();
        System().SetRandomSeed(7);
    }
    static CParticleSystem& System() { return *CParticleSystem::GetInstance(); }
    static int TypeIndex(const char* name) { return CParticleTypes::GetInstance()->FindByName(name); }
    // The only active particle; null when there is none or more than one.
    static const SParticle* OnlyParticle()
    {
        const SParticle* found = nullptr;
        for (int i = 0; i <= System().GetHighestParticle(); ++i)
            if (System().GetParticle(i).active)
            {
                if (found)
                    return nullptr;
                found = &System().GetParticle(i);
            }
        return found;
    }
};

TEST_F(ParticleSystemTest, ASpawnWithTenThousandParticlesAliveDoesNothing)
{
    for (int i = 0; i < CParticleSystem::kParticles; ++i)
    {
        SParticle* p = System().AllocParticle();
        ASSERT_NE(p, nullptr) << i;
        p->active = true;
    }
    EXPECT_EQ(System().AllocParticle(), nullptr);
    EXPECT_EQ(System().GetHighestParticle(), CParticleSystem::kParticles - 1);
    System().SpawnSmoke(CMapPos(10, 10), 0, 20);
    System().SpawnEffectAt(0, CMapPos(10, 10), 1);
    System().SpawnMissile(CMapPos(10, 10), 0, CMapPos(20, 20), 0, 0, 0, 0, 1, 30);
    EXPECT_EQ(System().CountActive(), CParticleSystem::kParticles);
    // One slot free again: the next spawn takes exactly that one.
    System().GetParticle(4321).active = false;
    System().SpawnSmoke(CMapPos(10, 10), 0, 20);
    EXPECT_TRUE(System().GetParticle(4321).active);
    EXPECT_EQ(System().CountActive(), CParticleSystem::kParticles);
}

// A reset leaves every particle of the pool as a fresh one, whichever were handed out or
// written through their index before, however far up the pool they lay.
TEST_F(ParticleSystemTest, AResetLeavesEveryParticleFresh)
{
    auto fresh = [](const SParticle& p)
    {
        const SParticle f;
        return p.owner == f.owner && p.active == f.active && p.total == f.total && p.remaining == f.remaining &&
               p.position.x == f.position.x && p.target.screenY == f.target.screenY && p.nodeX == f.nodeX &&
               p.movement == f.movement && p.speedX == f.speedX && p.frame == f.frame && p.type == f.type &&
               p.translucent == f.translucent;
    };
    auto mark = [](SParticle& p)
    {
        p.active = true;
        p.owner = 3;
        p.type = 2;
        p.position.x = 5;
        p.target.screenY = 6;
        p.movement = PM_Still + 1;
        p.translucent = true;
    };
    struct SCase
    {
        int allocated;   // handed out from the bottom of the pool
        int writtenAt;   // written through its index, -1 for none
        bool resetTwice; // a second reset finds nothing more to do
    } cases[] = {
        {0, -1, false}, {1, -1, false}, {0, 0, false}, {3, 9999, false}, {CParticleSystem::kParticles, -1, true},
        {2, 5000, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.allocated);
        for (int i = 0; i < c.allocated; ++i)
            mark(*System().AllocParticle());
        if (c.writtenAt >= 0)
            mark(System().GetParticle(c.writtenAt));
        System().Reset();
        if (c.resetTwice)
            System().Reset();
        // Looked at without writing: what the next case resets is only what it hands out.
        const CParticleSystem& seen = System();
        for (int i = 0; i < CParticleSystem::kParticles; ++i)
            ASSERT_TRUE(fresh(seen.GetParticle(i))) << i;
        EXPECT_EQ(System().GetHighestParticle(), 0);
        EXPECT_EQ(System().CountActive(), 0);
    }
}

TEST_F(ParticleSystemTest, ARisingParticleDiesOnTheSixthTickAboveTheTop)
{
    SParticle p;
    p.InitFromType(TypeIndex("smoke"));
    p.movement = PM_Rise;
    p.SetSpeeds(0, 250, 0);
    EXPECT_DOUBLE_EQ(p.speedHeight, 0.01);
    p.position.height = 0.95;
    p.active = true;
    int ticks = 0;
    while (p.active && ticks < 20)
    {
        p.pending = 1;
        p.Move();
        ++ticks;
    }
    EXPECT_EQ(ticks, 6);
    // Applied at once, the same six ticks kill it too, five do not.
    SParticle q = p;
    q.active = true;
    q.position.height = 0.95;
    q.pending = 5;
    q.Move();
    EXPECT_TRUE(q.active);
    q.position.height = 0.95;
    q.pending = 6;
    q.Move();
    EXPECT_FALSE(q.active);
}

TEST_F(ParticleSystemTest, TheWindTurnsBackToZeroPastAFullCircleAndChangesEvery601Ticks)
{
    SParticleWind wind;
    wind.angle = 340;
    wind.Turn(30);
    EXPECT_EQ(wind.angle, 0);
    wind.angle = 340;
    wind.Turn(20);
    EXPECT_EQ(wind.angle, 360);
    wind.angle = 10;
    wind.Turn(-40);
    EXPECT_EQ(wind.angle, 0);

    SParticleWind& live = System().GetWind();
    live.counter = 0;
    live.angle = 100;
    Grundbau::CCrtRandom random(3);
    for (int i = 0; i < CParticleSystem::kWindTurnTicks; ++i)
        live.Step(random);
    EXPECT_EQ(live.angle, 100);
    EXPECT_EQ(live.counter, CParticleSystem::kWindTurnTicks);
    live.Step(random);
    EXPECT_EQ(live.counter, 0);
    EXPECT_GE(live.angle, 0);
    EXPECT_LE(live.angle, 360);
    // The drift follows the angle and the levels.
    live.levelX = 2;
    live.angle = 0;
    live.Update();
    EXPECT_DOUBLE_EQ(live.driftX, 2 * 0.01 / 40);
    EXPECT_NEAR(live.driftY, 0, 1e-12);
}

TEST_F(ParticleSystemTest, ADeadArrowComesToLieOnFreeGroundOnlyOnce)
{
    const int arrow = CParticleTypes::GetInstance()->GetMunitionType(1);
    ASSERT_GE(arrow, 0);
    auto fly = [&](const CMapPos& to)
    {
        System().Reset();
        System().SpawnMissile(CMapPos(10, 10), 0, to, 0, 0, 0, 0, 1, 8);
        SParticle& p = System().GetParticle(0);
        EXPECT_TRUE(p.active);
        EXPECT_EQ(p.type, arrow);
        // Let it die of age where it flies.
        p.remaining = 0;
        return &p;
    };
    SParticle* p = fly(CMapPos(14, 10));
    System().Tick();
    ASSERT_TRUE(p->active);
    EXPECT_EQ(p->type, CParticleSystem::kLyingArrowType);
    EXPECT_EQ(p->total, 120u);
    EXPECT_EQ(p->remaining, 119u);
    EXPECT_EQ(p->movement, PM_Still);
    EXPECT_DOUBLE_EQ(p->position.x, p->target.x);
    EXPECT_DOUBLE_EQ(p->position.y, p->target.y);
    // The lying arrow dies for good.
    p->remaining = 0;
    System().Tick();
    EXPECT_FALSE(p->active);

    // On a blocked node it just disappears.
    NJ7Logic::CLogicMap::GetNode(CMapPos(10, 10)).walkState |= NJ7Logic::kNodeBlocked;
    p = fly(CMapPos(10, 10));
    System().Tick();
    EXPECT_FALSE(p->active);
    EXPECT_EQ(System().CountActive(), 0);
}

TEST_F(ParticleSystemTest, AMovedParticleOfATrailTypeLeavesATrailBehind)
{
    // The stone of the demo data trails dust.
    const int stone = CParticleTypes::GetInstance()->GetMunitionType(1);
    const SParticleType* type = CParticleTypes::GetInstance()->GetType(stone);
    ASSERT_TRUE(type && type->hasSpawn);
    System().SpawnMissile(CMapPos(10, 10), 0, CMapPos(30, 30), 0, 0, 0, 0, 1, 40);
    SParticle& p = System().GetParticle(0);
    p.fixedFrame = true; // keeps its frame while it flies
    System().Tick();
    EXPECT_EQ(System().CountActive(), 1); // a first tick: remaining + 1 is still the total
    // The flight is applied by a view; a particle not moved since the last tick has two pending
    // ticks and leaves nothing.
    p.pending = 0;
    System().Tick();
    ASSERT_EQ(System().CountActive(), 2);
    const SParticle& trail = System().GetParticle(1);
    EXPECT_EQ(trail.type, type->spawnType);
    EXPECT_EQ(trail.total, 4u);
    EXPECT_TRUE(trail.wind);
    EXPECT_EQ(trail.movement, PM_FallWithWind);
    System().Tick();
    EXPECT_EQ(System().CountActive(), 2);
}

TEST_F(ParticleSystemTest, EmittersSpawnOnlyOnceEnabledAndGoWithTheirKey)
{
    ASSERT_TRUE(System().AddEmitter(0, 12, 12, 3, 4, 100, 55));
    ASSERT_TRUE(System().AddEmitter(0, 14, 12, 3, 4, 100, 56));
    for (int i = 0; i < 5; ++i)
        System().Tick();
    EXPECT_EQ(System().CountActive(), 0);
    System().EnableEmitters(55);
    System().Tick();
    EXPECT_EQ(System().CountActive(), 1);
    const SParticle& p = System().GetParticle(0);
    EXPECT_EQ(p.type, TypeIndex("smoke"));
    EXPECT_DOUBLE_EQ(p.position.screenX, 3);
    EXPECT_TRUE(p.wind);
    EXPECT_EQ(System().GetHighestEmitter(), 2);
    System().RemoveEmitters(56);
    EXPECT_EQ(System().GetHighestEmitter(), 1);
    System().RemoveEmitters(55);
    EXPECT_EQ(System().GetHighestEmitter(), 0);
    EXPECT_EQ(System().GetEmitter(0).key, -1);
    // A new map takes the emitters and particles away.
    System().AddEmitter(0, 12, 12, 0, 0, 100, 57);
    m_game.CreateGame(20, 20, false, nullptr);
    EXPECT_EQ(System().GetHighestEmitter(), 0);
    EXPECT_EQ(System().CountActive(), 0);
}

TEST_F(ParticleSystemTest, TheLogicTickAgesParticlesAndTheirFramesEndThem)
{
    // The demo smoke has five frames and does not loop.
    SParticle* p = System().AllocParticle();
    p->InitFromType(TypeIndex("smoke"));
    p->active = true;
    p->total = p->remaining = 50;
    int ticks = 0;
    while (p->active && ticks < 100)
    {
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_Tick, true, 0, 0, 0);
        ++ticks;
    }
    const SParticleType* smoke = CParticleTypes::GetInstance()->GetType(TypeIndex("smoke"));
    EXPECT_EQ(ticks, int(smoke->FindFrameList(unsigned(p->valency))->frames.size()));
}

TEST_F(ParticleSystemTest, APaMaChunkOfAnotherLengthIsPassedOverWhole)
{
    System().AddEmitter(0, 1, 2, 3, 4, 5, 6);
    const std::string bytes = EngineTest::WriteChunks(
        [](NJ7Logic::CChunkStream& stream)
        {
            stream.BeginChunk(CParticleSystem::kChunkTag, 1);
            SParticleEmitter emitter = {};
            emitter.used = 1;
            emitter.key = 42;
            stream.WriteBytes(&emitter, int(sizeof emitter));
            stream.WriteInt(1);
            stream.EndChunk();
            stream.BeginChunk(Grundbau::GB_Tag("next"), 1);
            stream.WriteInt(77);
            stream.EndChunk();
        });
    EngineTest::ReadChunks(bytes,
                           [](NJ7Logic::CChunkStream& stream)
                           {
                               ASSERT_TRUE(stream.ReadNextChunk());
                               System().Load(stream);
                               EXPECT_EQ(System().GetHighestEmitter(), 0);
                               EXPECT_EQ(System().GetEmitter(0).key, 0);
                               ASSERT_TRUE(stream.ReadNextChunk());
                               EXPECT_EQ(stream.GetTag(), Grundbau::GB_Tag("next"));
                               EXPECT_EQ(stream.ReadInt(), 77);
                           });
}

} // namespace

TEST_F(ParticleSystemTest, TheLogicsSmokeAndNodeAndLineEffectsSpawnParticles)
{
    // Effect 4, the one the logic sends for a node, has a particle type in the demo data.
    ASSERT_NE(CParticleEffects::GetInstance()->GetEffect(4), nullptr);
    struct SCase
    {
        int event, a, b, c;
        bool spawns;
    };
    const SCase cases[] = {
        {NJ7Logic::LE_ParticleEffect, CMapPos(10, 10).GetPacked(), 0, 20, true},
        {NJ7Logic::LE_NodeEffect, 4, CMapPos(10, 10).GetPacked(), 1, true},
        {NJ7Logic::LE_LineEffect, 4, CMapPos(10, 10).GetPacked(), CMapPos(14, 10).GetPacked(), true},
        // An effect the data does not have spawns nothing.
        {NJ7Logic::LE_NodeEffect, 7, CMapPos(10, 10).GetPacked(), 1, false},
        {NJ7Logic::LE_LineEffect, -1, CMapPos(10, 10).GetPacked(), CMapPos(14, 10).GetPacked(), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.event);
        System().Reset();
        NJ7Logic::BroadcastLogicEvent(c.event, true, c.a, c.b, c.c);
        EXPECT_EQ(System().CountActive() > 0, c.spawns);
    }
}

// The logic's missile (event 35) and human event (event 39) records become particles: a missile
// of the munition's type flying on an arc, and the human event's effect turned toward its second
// node in the colour of its player. In the demo's munition table 0 is the arrow and 1 the stone;
// any other munition has no type.
TEST_F(ParticleSystemTest, AMissileRecordFliesAsItsMunitionsType)
{
    struct SCase
    {
        int munition;
        const char* type; // null: nothing flies
    };
    const SCase cases[] = {{0, "arrow"}, {1, "stone"}, {2, nullptr}, {-1, nullptr}, {47, nullptr}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.munition);
        System().Reset();
        NJ7Logic::SMissileRecord missile;
        missile.from = CMapPos(6, 10);
        missile.to = CMapPos(12, 10);
        missile.fromOffsetY = -24;
        missile.toOffsetY = -12;
        missile.munition = c.munition;
        missile.ticks = 12;
        NJ7Logic::BroadcastMissile(missile);
        if (!c.type)
        {
            EXPECT_EQ(System().CountActive(), 0);
            continue;
        }
        const SParticle* p = OnlyParticle();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, TypeIndex(c.type));
        EXPECT_EQ(p->movement, PM_Arc);
        EXPECT_EQ(p->nodeX, 6);
        EXPECT_EQ(p->nodeY, 10);
    }
}

TEST_F(ParticleSystemTest, AHumanEventRecordSpawnsEffect1InItsPlayersColour)
{
    NJ7Logic::SHumanEventRecord record;
    record.human = 3; // no such human: the effect shows, no sound is asked for
    record.serial = 11;
    record.node = CMapPos(8, 8);
    record.secondNode = CMapPos(12, 8);
    record.value = 2;
    NJ7Logic::BroadcastHumanEvent(record);
    const SParticle* p = OnlyParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, TypeIndex("dust")) << "effect 1 of the demo data";
    EXPECT_EQ(p->owner, 2);
}

// Events 35 and 39 broadcast without a record (as the computer players' tests do) draw nothing.
TEST_F(ParticleSystemTest, TheEventsWithoutARecordSpawnNothing)
{
    for (int event : {int(NJ7Logic::LE_ParticleSpawn), int(NJ7Logic::LE_HumanEvent)})
    {
        NJ7Logic::BroadcastLogicEvent(event, true, 0, 0, 0);
        EXPECT_EQ(System().CountActive(), 0) << event;
    }
}
