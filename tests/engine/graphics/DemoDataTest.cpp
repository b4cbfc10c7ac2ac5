// Every name that the logic data and the engine's own tables look up is found in the demo root.
#include "EngineFixture.h"

#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/EngineLookups.h"
#include "engine/graphics/AnimationGraphics.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/graphics/PatternTransitions.h"
#include "engine/graphics/TribeLinkData.h"
#include "engine/particles/ParticleEffects.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTypes.h"
#include "logic/map/MapArea.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticLandscapeTypes.h"

#include <cstdio>

using namespace NJ7Engine;
using EngineTest::DemoEngineTest;

// Collects the wanted names first and then looks each one up, so a missing palette is reported by
// its name.
TEST_F(DemoEngineTest, PalettesAreThereWithTheirShades)
{
    const CPaletteGraphics& palettes = *CPaletteGraphics::GetInstance();
    std::vector<std::string> names = {"fishes", "gui_bubbles", "tree01", "house_sepia"};
    char name[32];
    // The numbers in these names run from 01 to 10, unlike the zero-based player names of the
    // random palettes.
    for (int n = 1; n <= 10; ++n)
    {
        std::snprintf(name, sizeof name, "human_player%02d", n);
        names.push_back(name);
        std::snprintf(name, sizeof name, "HUMAN_SHIP%02d", n);
        names.push_back(name);
    }
    for (const std::string& wanted : names)
    {
        int index = palettes.FindPalette256(wanted.c_str());
        // Stops the test here because the next line uses the index to reach the palette, and a
        // name that is not found gives -1.
        ASSERT_GE(index, 0) << wanted;
        EXPECT_TRUE(palettes.GetPalette256(index)->HasShades()) << wanted;
    }
    // The indices kept for the fixed palettes must be the ones a lookup by name gives.
    EXPECT_EQ(palettes.GetFishesIndex(), palettes.FindPalette256("fishes"));
    EXPECT_EQ(palettes.GetGuiBubblesIndex(), palettes.FindPalette256("gui_bubbles"));
    ASSERT_NE(palettes.GetVertexColourPalette(), nullptr);
    const Grundbau::CColor& first = (*palettes.GetVertexColourPalette())[0];
    EXPECT_EQ(first.red, 128);
    EXPECT_EQ(first.green, 128);
    EXPECT_EQ(first.blue, 128);
    // The remapped palette takes the shades of the one it names.
    const SGfxPalette256* remapped = palettes.GetPalette256(palettes.FindPalette256("tree01_remapped"));
    ASSERT_NE(remapped, nullptr);
    EXPECT_NE(remapped->remap, nullptr);
    // Compares addresses: the remapped palette points at the record of its target and holds no
    // copy of it.
    EXPECT_EQ(remapped->remapTarget, palettes.GetPalette256(palettes.FindPalette256("tree01")));
    EXPECT_GE(palettes.FindPalette16("player_colour_10"), 0);
    EXPECT_EQ(palettes.FindPalette256("no such palette"), -1);
}

// Checks for names that were left unresolved: an index of 0 or more means that the pattern,
// texture or overlay was found.
TEST_F(DemoEngineTest, PatternsCoverEveryTrianglePatternTypeAndTheFixedOnes)
{
    const CPatternGraphics& patterns = *CPatternGraphics::GetInstance();
    for (int type = 1; type <= 10; ++type)
    {
        bool found = false;
        // A pattern of the right type counts only if its texture was found as well, so a type
        // whose patterns all lack a texture fails.
        for (int i = 0; i < patterns.GetCount(); ++i)
            if (patterns.GetPattern(i)->logicType == type && patterns.GetPattern(i)->mapping.texture >= 0)
                found = true;
        EXPECT_TRUE(found) << type;
    }
    EXPECT_GE(patterns.GetBorderPattern(), 0);
    // The grid border has no pattern of its own here; both getters must give the same index.
    EXPECT_EQ(patterns.GetGridBorderPattern(), patterns.GetBorderPattern());
    EXPECT_GE(patterns.GetRoadOverlayPattern(), 0);
    EXPECT_GE(patterns.GetHouseOverlayPattern(), 0);
    const CPatternTransitions& transitions = *CPatternTransitions::GetInstance();
    // The overlay variants are numbered from 1, not from 0.
    for (int n : {1, 2})
    {
        EXPECT_GE(transitions.GetRoadOverlay(n), 0);
        EXPECT_GE(transitions.GetHouseOverlay(n), 0);
    }
    // Goes through all transitions instead of chosen names, so a transition added to the data with
    // an unknown point type or texture fails here under its own name.
    for (int i = 0; i < transitions.GetCount(); ++i)
    {
        const SPatternTransition* t = transitions.GetTransition(i);
        EXPECT_GE(t->pointType, 0) << t->name;
        EXPECT_GE(t->texture, 0) << t->name;
        EXPECT_GE(t->alphaTexture, 0) << t->name; // from the data archive
        EXPECT_EQ(t->lineCountA, 6);
    }
    // Every texture is 8-bit and 256 pixels wide; the renderer's arrays follow the list.
    const CPatternTextureList& textures = *CPatternTextureList::GetInstance();
    for (int i = 0; i < textures.GetCount(); ++i)
    {
        EXPECT_EQ(textures.GetBitmaps()[i]->GetWidth(), 256);
        // The plain bitmap array and the entry list must stay in step, so that one texture index
        // reaches the same bitmap in both.
        EXPECT_EQ(textures.GetBitmaps()[i], textures.GetEntry(i).bitmap.get());
    }
}

// Starts from the logic's type tables and asks for a graphic for each used entry, then checks the
// names that are fixed in code and follows a few records in detail.
TEST_F(DemoEngineTest, LandscapesServeEveryLogicTypeAndTheFixedNames)
{
    using namespace NJ7Logic;
    const CLandscapeGraphics& landscapes = *CLandscapeGraphics::GetInstance();
    // Type 0 is left out, and so are entries with an empty name or the name "none", for which no
    // graphic is demanded.
    for (int type = 1; type < kLandscapeTypeCount; ++type)
        if (g_pLandscapeTypes[type].name[0] && std::string(g_pLandscapeTypes[type].name) != "none")
        {
            EXPECT_GE(FindLandscapeGfxByLogicType(type, false), 0) << g_pLandscapeTypes[type].name;
        }
    // Every good that lies in a pile has a pileable graphic once the goods are linked.
    m_game.LinkGoodTypeGraphics();
    for (int good = 1; good < 56; ++good)
        if (g_pGoodTypes[good].landscapeType != 0)
        {
            EXPECT_GE(g_pGoodTypes[good].landscapeGfx, 0) << good;
        }
    for (int i = 0; i < CLandscapeGraphics::kFixedCount; ++i)
    {
        EXPECT_GE(landscapes.GetFire(i), 0);
        EXPECT_GE(landscapes.GetSmoke(i), 0);
        EXPECT_GE(landscapes.GetIncense(i), 0);
        EXPECT_GE(landscapes.GetWall(i), 0);
    }
    // In both cases the number in the name is five less the argument: 4 gives gate_01 and 2 gives
    // gate_03. Passing false picks the open graphic.
    EXPECT_EQ(GetGateLandscapeGfx(4, true), landscapes.FindByName("gate_01"));
    EXPECT_EQ(GetGateLandscapeGfx(2, false), landscapes.FindByName("gate_03_open"));
    EXPECT_EQ(GetWallLandscapeGfx(), landscapes.FindByName("wall_01"));
    for (const char* name :
         {"chest wooden", "block", "wave 01", "oak", "young oak", "grave", "player10 construction sign"})
        EXPECT_GE(LookupLandscapeGfx(name), 0) << name;
    EXPECT_EQ(LookupLandscapeGfx("no such landscape"), -1);
    // A tree grows: one frame list per valency; the young tree grows towards the full one.
    const SGfxLandscape* oak = GetLandscapeGfxRecord(landscapes.FindByName("oak"));
    ASSERT_NE(oak, nullptr);
    // Eleven lists serve the valencies 0 to 10, which agrees with the maximum valency of 10 that
    // the logic info gives below.
    EXPECT_EQ(oak->frameLists.size(), 11u);
    EXPECT_NE(oak->bobLibrary, nullptr);
    const int young = landscapes.FindByName("young oak");
    EXPECT_TRUE(landscapes.GetLandscape(young)->progressFrames);
    EXPECT_EQ(GetLandscapeGfxFollowUp(young, 13), landscapes.FindByName("oak"));
    EXPECT_NE(GetLandscapeGfxArea(young, 0, MA_Block), nullptr);
    // The frame of a grown tree, for outlines; a value below the lowest list finds none.
    SBobFrameList frames;
    EXPECT_EQ(CollectLandscapeFrame(*oak, 10, 0, frames), 1);
    EXPECT_EQ(frames.count, 1);
    // Sprites count from 0, so bob 78 is the oak of size 0 and valency 10 gives bob 88.
    EXPECT_EQ(frames.frames[0].bob, 78 + 10); // the oaks by size follow the first 78 sprites
    EXPECT_EQ(frames.frames[0].library, oak->bobLibrary);
    const SGfxLandscape* pile = GetLandscapeGfxRecord(landscapes.FindByName("pile of wood"));
    EXPECT_EQ(CollectLandscapeFrame(*pile, 0, 0, frames), -1);
    // The list still held the oak's frame from the call before, so a count of 0 shows that a
    // failed call empties its output instead of leaving old frames in it.
    EXPECT_EQ(frames.count, 0);
    // The logic reads the type followed by the maximum valency.
    const int* info = GetLandscapeGfxLogicInfo(landscapes.FindByName("oak"));
    EXPECT_EQ(info[0], 4);
    EXPECT_EQ(info[1], 10);
}

// Looks up each pair of tribe and named house type and checks the parts that belong to the size
// the lookup reports.
TEST_F(DemoEngineTest, HousesForEveryTypeAndTribeWithTheirParts)
{
    const CHouseGraphics& houses = *CHouseGraphics::GetInstance();
    for (int tribe = 1; tribe <= 7; ++tribe)
        for (int type = 1; type < NJ7Logic::kHouseTypeCount; ++type)
        {
            if (!NJ7Logic::g_pHouseTypes[type].name[0] || std::string(NJ7Logic::g_pHouseTypes[type].name) == "none")
                continue;
            int size = -1;
            // The lookup gives two results: the house record and, through the pointer, the size at
            // which that record has the wanted type. The per-size arrays below must be read with
            // this size.
            int index = houses.FindForTribe(tribe, type, &size);
            // Has to stop the test on failure, since the index and the size are both used as
            // subscripts from here on.
            ASSERT_GE(index, 0) << tribe << " " << type;
            const SGfxHouse* house = houses.GetHouse(index);
            EXPECT_NE(house->bodyLibrary, nullptr);
            EXPECT_EQ(house->layerCount[size], 2);
            EXPECT_TRUE(house->doors[size].defined);
            // The result is -1 when a house has no known palette, so 0 or more shows that a
            // palette name was resolved.
            EXPECT_GE(house->GetPaletteForSerial(7), 0);
            EXPECT_EQ(house->points[size].fire.size(), 3u);
        }
    // Each tribe's houses come in its own palette.
    int size;
    // The size is needed just to make the calls; the comparison reads the first palette of each
    // record and does not depend on which call runs first.
    EXPECT_NE(houses.GetHouse(houses.FindForTribe(1, 2, &size))->palettes[0],
              houses.GetHouse(houses.FindForTribe(2, 2, &size))->palettes[0]);
    SHouseGfxParts parts;
    ASSERT_TRUE(GetHouseGfxParts(houses.FindForTribe(1, 2, &size), 0, parts));
    EXPECT_EQ(parts.bodyBob, 1);
    // A value out of range is refused with false, so callers must check the result before they
    // read the parts.
    EXPECT_FALSE(GetHouseGfxParts(houses.FindForTribe(1, 2, &size), 5, parts));
}

// Takes samples from each table: walk, animation and vehicle records for seven tribes, one animal,
// the ten player colours, names, goods and particles.
TEST_F(DemoEngineTest, CreaturesHumansAndParticlesFindTheirGraphics)
{
    CAnimationGraphics& animations = *CAnimationGraphics::GetInstance();
    for (int tribe = 1; tribe <= 7; ++tribe)
    {
        EXPECT_NE(animations.FindWalkAtomic(tribe, 3, 0, 100), nullptr);
        EXPECT_NE(animations.FindAnimAtomic(tribe, 1, 2, 0), nullptr);
        // Action 26 is asked for with sub id 1, which needs a record of its own, because the
        // lookup does not fall back to another sub id.
        EXPECT_NE(animations.FindAnimAtomic(tribe, 1, 26, 1), nullptr);
        EXPECT_NE(animations.FindVehicleJobGraphics(tribe, 3), nullptr);
    }
    EXPECT_NE(animations.FindAnimalJobGraphics(8, 48), nullptr);
    // The neighbouring job has no record and must give null, not the graphics of job 48.
    EXPECT_EQ(animations.FindAnimalJobGraphics(8, 47), nullptr);

    const CHumanGraphics& humans = *CHumanGraphics::GetInstance();
    char name[32];
    for (int i = 0; i < 10; ++i)
    {
        // Player names count from 00 to 09 and match the index of the colour record, whereas the
        // palettes named human_player run from 01 to 10.
        std::snprintf(name, sizeof name, "player_%02d", i);
        EXPECT_GE(humans.FindRandomPalette(name), 0) << name;
        const SPlayerColourRecord& record = humans.GetColourRecord(i);
        EXPECT_GE(record.landscapes[8], 0) << i; // the construction sign
        EXPECT_GE(record.soldierFlags[4], 0) << i;
        EXPECT_GE(record.humanPalette, 0) << i;
        EXPECT_GE(record.shipPalette, 0) << i;
    }
    EXPECT_NE(humans.FindJobBaseGraphics(3, 20), nullptr);
    EXPECT_GT(humans.GetNameCount(1, true), 0);
    EXPECT_STRNE(humans.GetRandomName(1, false), "<noname>");
    // A tribe without names yields a placeholder text rather than null, so the result can be shown
    // as it is.
    EXPECT_STREQ(humans.GetRandomName(9, false), "<noname>");
    EXPECT_GE(CGoodGraphics::GetInstance()->GetRandomPalette(5), 0);

    const CParticleTypes& types = *CParticleTypes::GetInstance();
    EXPECT_GE(types.FindByName("smoke"), 0);
    EXPECT_EQ(types.GetMunitionType(0), types.FindByName("arrow"));
    // Each effect must have its particle type resolved; a negative index would mean that the
    // type's name was not found.
    for (int effect = 0; effect < CParticleEffects::kCount; ++effect)
        EXPECT_GE(CParticleEffects::GetInstance()->GetEffect(effect)->particleType, 0) << effect;
    EXPECT_EQ(CParticleSystem::GetInstance()->GetGenerators().GetCount(), 3);
    EXPECT_GE(GetTribeLandscapeGfx(3, 87), 0);
    EXPECT_GE(PickTribeHouseLandscape(3, 7), 0);
}

// Checks that libraries are shared by path: records naming the same file must get the same library
// object.
TEST_F(DemoEngineTest, EachSpriteLibraryIsLoadedOnce)
{
    const CBobLibraryRegistry& registry = *CBobLibraryRegistry::GetInstance();
    EXPECT_NE(registry.GetFishLibrary(), nullptr);
    EXPECT_NE(registry.GetBubbleLibrary(), nullptr); // from the data archive
    // Hundreds of records name a handful of files.
    EXPECT_EQ(registry.GetCount(), 9);
    // Compares each pair once, 36 pairs for nine entries, so a file loaded twice under two
    // spellings would still have to differ in its library to pass.
    for (int i = 0; i < registry.GetCount(); ++i)
        for (int j = i + 1; j < registry.GetCount(); ++j)
            EXPECT_NE(registry.GetEntry(i).library, registry.GetEntry(j).library);
    Grundbau::CBobManager* houses = CHouseGraphics::GetInstance()->GetHouse(0)->bodyLibrary;
    // The path differs from the stored one in letter case, yet it must return the library that is
    // already there. The unchanged count that follows shows that no second entry was made.
    EXPECT_EQ(CBobLibraryRegistry::GetInstance()->FindOrLoad("DATA\\Engine2D\\bin\\BOBS\\LS_HOUSES.BMD"), houses);
    EXPECT_EQ(registry.GetCount(), 9);
    // The registry keeps the path in lower case with backslashes.
    EXPECT_STREQ(registry.FindEntryOfLibrary(houses)->path, "data\\engine2d\\bin\\bobs\\ls_houses.bmd");
}
