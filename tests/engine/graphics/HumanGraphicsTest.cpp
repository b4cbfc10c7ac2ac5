#include "DataFiles.h"

#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/PaletteGraphics.h"

using namespace NJ7Engine;
using EngineTest::DataFileTest;

TEST_F(DataFileTest, RandomPalettesCopyTheirBlocks)
{
    EngineTest::WritePicture("data\\p\\grey.pcx", 4, 4);
    EngineTest::WritePicture(CPaletteGraphics::kVertexColours, 4, 4);
    EngineTest::WriteDataFile(CPaletteGraphics::kFile,
                              "[GfxPalette256]\neditname = \"grey\"\ngfxfile = \"data\\p\\grey.pcx\"\n"
                              "[GfxPalette16]\neditname = \"r2\"\ngfxcolorrange = \"grey\", 2\n"
                              "[GfxPalette16]\neditname = \"r9\"\ngfxcolorrange = \"grey\", 9\n");
    EngineTest::WriteDataFile(
        CHumanGraphics::kRandomPaletteFile,
        "[randompalette]\nname = \"two\"\npatch = 3, \"r2\", 1\npatch = 3, \"r9\", 3\n"
        "[randompalette]\nname = \"own\"\npatch = 1, 20, 1\npatch = 40, 1, 1\npatch = 2, 33, 1\n");
    CPaletteGraphics palettes;
    CHumanGraphics humans;
    Grundbau::CPalette body, head;
    for (int i = 0; i < 256; ++i)
        head[i] = Grundbau::CColor(0, 0, i);
    humans.ApplyRandomPalette(humans.FindRandomPalette("TWO"), &body, &head, true);
    EXPECT_EQ(body[48].red, 32); // block 3 from range 2 of the grey palette
    EXPECT_EQ(body[63].red, 47);
    // Blocks beyond the two palettes are refused when read.
    const SRandomPalette* own = humans.GetRandomPalette(humans.FindRandomPalette("own"));
    ASSERT_EQ(own->patches.size(), 1u);
    humans.ApplyRandomPalette(humans.FindRandomPalette("own"), &body, &head, false);
    EXPECT_EQ(body[16].blue, 64); // block 20: head block 4
    humans.ApplyRandomPalette(99, &body, &head, false);
    EXPECT_EQ(humans.FindRandomPalette("player_00"), -1);
    EXPECT_EQ(humans.GetPlayerColor(20).red, 80);
    EXPECT_EQ(humans.GetPlayerColor(3).green, 0); // no player data: magenta
    EXPECT_EQ(humans.GetPlayerSoldierFlag(0, 7), -1);
    EXPECT_STREQ(humans.GetRandomName(9, true), "<noname>");
    EXPECT_EQ(humans.FindJobBaseGraphics(1, 1), nullptr);
}

// A patch whose source the data lack keeps its share of the pick and is skipped when drawn, so
// that the other patches come up as often as the file says; weights beyond an int add up safely.
TEST_F(DataFileTest, RandomPalettesKeepPatchesOfUnknownSourceAndSumWeightsWide)
{
    EngineTest::WritePicture("data\\p\\grey.pcx", 4, 4);
    EngineTest::WritePicture(CPaletteGraphics::kVertexColours, 4, 4);
    EngineTest::WriteDataFile(CPaletteGraphics::kFile,
                              "[GfxPalette256]\neditname = \"grey\"\ngfxfile = \"data\\p\\grey.pcx\"\n"
                              "[GfxPalette16]\neditname = \"r2\"\ngfxcolorrange = \"grey\", 2\n");
    EngineTest::WriteDataFile(CHumanGraphics::kRandomPaletteFile,
                              "[randompalette]\nname = \"mixed\"\npatch = 3, \"gone\", 3\npatch = 3, \"r2\", 1\n"
                              "[randompalette]\nname = \"heavy\"\npatch = 3, \"r2\", 2147483647\n"
                              "patch = 3, \"r2\", 2147483647\npatch = 3, \"r2\", 2147483647\n");
    CPaletteGraphics palettes;
    CHumanGraphics humans;
    const int mixed = humans.FindRandomPalette("mixed");
    ASSERT_EQ(humans.GetRandomPalette(mixed)->patches.size(), 2u);
    EXPECT_EQ(humans.GetRandomPalette(mixed)->patches[0].palette16, -1);
    // Random values 0..2 fall on the unknown patch (nothing changes), 3 on "r2"; one number is
    // drawn per target either way.
    int recoloured = 0;
    for (uint32_t seed = 1; seed <= 64; ++seed)
    {
        NJ7Logic::g_GameState.identity.random.SetSeed(seed);
        Grundbau::CRandom expected(seed);
        const bool second = expected.Next() % 4 == 3;
        Grundbau::CPalette body, head;
        humans.ApplyRandomPalette(mixed, &body, &head, false);
        EXPECT_EQ(NJ7Logic::g_GameState.identity.random.Next(), expected.Next()) << seed;
        EXPECT_EQ(body[48].red, second ? 32 : 0) << seed;
        recoloured += second;
    }
    EXPECT_GT(recoloured, 0);
    EXPECT_LT(recoloured, 64);
    // The first choice is the unknown patch: nothing is copied.
    Grundbau::CPalette body, head;
    humans.ApplyRandomPalette(mixed, &body, &head, true);
    EXPECT_EQ(body[48].red, 0);
    humans.ApplyRandomPalette(humans.FindRandomPalette("heavy"), &body, &head, false);
    EXPECT_EQ(body[48].red, 32);
}
