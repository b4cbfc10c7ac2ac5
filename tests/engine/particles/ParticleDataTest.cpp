/*
 * Small data files are written first, then the tables that parse them are built and read back by
 * index. The first test covers particle types: frame lists, munition lookup, trails and names. The
 * second builds the types before the effects, whose particle name must resolve to a type index,
 * and then reads the generators.
 */
#include "DataFiles.h"

#include "engine/particles/ParticleEffects.h"
#include "engine/particles/ParticleTypes.h"

using namespace NJ7Engine;
using EngineTest::DataFileTest;

TEST_F(DataFileTest, ParticleFrameListsMunitionAndTrails)
{
    EngineTest::WriteDataFile(
        CParticleTypes::kFile,
        "[Particel]\nname = \"a\"\ngfxframes = 5, 1\ngfxframes = 0, 2\ngfxframes = 5, 3\nmunitiontype = 1\n"
        "spawnparticelId = 1\n[Particel]\nname = \"b\"\nmunitiontype = 7\nspawnparticelId = 5\n");
    CParticleTypes types;
    const SParticleType& a = *types.GetType(0);
    // Lists are ordered by their first number, equal ones in file order: 0, 5, 5 hold frames 2, 1,
    // 3. A lookup takes the last list not above its value, so 7 gives frame 3 and 4 gives frame 2.
    ASSERT_EQ(a.frameLists.size(), 3u);
    EXPECT_EQ(a.frameLists[0].frames[0], 2);
    EXPECT_EQ(a.frameLists[1].frames[0], 1);
    EXPECT_EQ(a.FindFrameList(7)->frames[0], 3);
    EXPECT_EQ(a.FindFrameList(4)->frames[0], 2);
    EXPECT_EQ(types.GetMunitionType(1), 0);
    EXPECT_EQ(types.GetMunitionType(7), -1);
    EXPECT_TRUE(a.hasSpawn);
    // A trail type beyond the table is dropped.
    EXPECT_FALSE(types.GetType(1)->hasSpawn);
    EXPECT_EQ(types.FindByName("B"), 1);
}

TEST_F(DataFileTest, EffectsAndGeneratorsReadTheirSpeedsInTheirOwnOrder)
{
    EngineTest::WriteDataFile(CParticleTypes::kFile, "[Particel]\nname = \"smoke\"\n");
    EngineTest::WriteDataFile(CParticleEffects::kFile,
                              "[ParticelEffect]\nlifetime = 9\nmovement = 2\n"
                              "[ParticelEffect]\nlogictype = 3\nparticelname = \"smoke\"\nparticelspeed = 1, 2, 3\n"
                              "[ParticelEffect]\nlogictype = 9\nlifetime = 5\n");
    EngineTest::WriteDataFile(
        CParticleGenerators::kFile,
        "[ParticelGenerator]\nname = \"g\"\ngenerate = \"smoke\"\nparticelspeed = 1, 2, 3\nsetarea = 4, 5\n");
    CParticleTypes types;
    CParticleEffects effects;
    // The section without a logictype lands in effect 0, keeping its movement but not its lifetime
    // of 9.
    EXPECT_EQ(effects.GetEffect(0)->lifetime, 0);
    EXPECT_EQ(effects.GetEffect(0)->movement, 2);
    const SParticleEffect& three = *effects.GetEffect(3);
    EXPECT_EQ(three.particleType, 0);
    EXPECT_EQ(three.speedX, 1);
    EXPECT_EQ(three.speedHeight, 2);
    EXPECT_EQ(three.speedY, 3);
    // The section with logictype 9 must not spill into another effect.
    for (int i = 0; i < CParticleEffects::kCount; ++i)
        EXPECT_NE(effects.GetEffect(i)->lifetime, 5);
    EXPECT_EQ(effects.GetEffect(7), nullptr);
    CParticleGenerators generators;
    ASSERT_EQ(generators.GetCount(), 1);
    const SParticleGenerator& g = *generators.GetGenerator(0);
    // The same 1, 2, 3 that gave an effect X 1 and Y 3 gives a generator X 3 and Y 1.
    EXPECT_EQ(g.speedX, 3);
    EXPECT_EQ(g.speedY, 1);
    EXPECT_EQ(g.areaY, 4);
    EXPECT_EQ(g.areaX, 5);
    EXPECT_EQ(generators.GetGenerator(1), nullptr);
}
