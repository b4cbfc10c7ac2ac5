/*
 * Checks how ambient sounds are counted per block of 10 x 10 cells, and that the demo's sound data
 * is complete. CreateGame sizes the block grid and leaves it empty, LE_GameReady fills it from the
 * map, and map change batches then refresh parts of it. The fixture writes display data straight
 * into the map, so a block learns of it only through the event or batch a test sends, and old
 * values in a block prove that it was not recomputed. The two tests without the fixture build
 * their own root, game and engine.
 */
#include "EngineFixture.h"
#include "SoundFixture.h"

#include "engine/display/DisplayGrid.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/sound/AmbientSoundMap.h"
#include "engine/sound/CreatureSounds.h"
#include "engine/sound/SoundFXData.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

using namespace NJ7Engine;
using NJ7Logic::CMapPos;

namespace
{

// The demo's sound data over a recording bank: "land" patterns sound as the ambient "meadow",
// "water" ones as "sea", "tree" landscapes as "forest".
class AmbientSoundMapTest : public ::testing::Test
{
protected:
    // The graphics must be found before painting, because a negative index would wrap in the
    // uint16_t cast of PaintCells. The map is 95 cells wide, not a multiple of 10, so that the
    // last block column is only partly filled.
    void SetUp() override
    {
        m_meadow = CPatternGraphics::GetInstance()->FindByName("meadow");
        m_water = CPatternGraphics::GetInstance()->FindByName("deep water");
        const CLandscapeGraphics& landscapes = *CLandscapeGraphics::GetInstance();
        m_tree = landscapes.FindByName("oak");
        ASSERT_GE(m_meadow, 0);
        ASSERT_GE(m_water, 0);
        ASSERT_GE(m_tree, 0);
        m_game.CreateGame(95, 40, false, nullptr);
        PaintCells(0, 0, 95, 40, m_meadow);
    }

    // Sets display patterns (and a logic pattern, without which a cell shows none) silently.
    static void PaintCells(int x0, int y0, int w, int h, int pattern)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
            {
                NJ7Logic::CLogicMap::GetCell(CMapPos(x, y)).patternA = 1;
                NJ7Logic::CLogicMap::GetCell(CMapPos(x, y)).patternB = 1;
                SEngineMapCell* cell = CEngineMap::GetInstance()->GetCellXY(x, y);
                cell->patternA = cell->patternB = uint16_t(pattern);
            }
    }
    // Takes node coordinates, which run twice as fine as cells: a block spans 20 x 20 nodes, so
    // node (45, 63) lies in block (45 / 20, 63 / 20) = (2, 3).
    static void PlaceSilently(int x, int y, int gfx)
    {
        CEngineMap::GetInstance()->GetNodeXY(x, y)->landscape = int16_t(gfx);
    }
    // Dereferences without a check, so the coordinates must lie inside the grid; GetBlock returns
    // null outside it.
    static const SAmbientBlock& Block(int bx, int by) { return *CAmbientSoundMap::GetInstance()->GetBlock(bx, by); }
    static int Ambient(const char* name)
    {
        const CSoundFXData& data = *CSoundFXData::GetInstance();
        for (int i = 0; i < data.GetAmbientCount(); ++i)
            if (std::string(data.GetAmbient(i)->name) == name)
                return i;
        return -1;
    }
    // Announces the given nodes as one batch. The tests read the blocks straight after the call,
    // so the map must have handled the batch by the time EndMapChange returns.
    static void Batch(std::initializer_list<std::pair<int, CMapPos>> changes)
    {
        NJ7Logic::BeginMapChange();
        for (const auto& [kind, node] : changes)
            NJ7Logic::CMapChangeBatch::NotifyNodeChanged(kind, node, 0);
        NJ7Logic::EndMapChange();
    }

    // Members are built in this order and destroyed in reverse. The report capture therefore
    // outlives everything whose warnings it collects, and the bank is there before the engine is
    // built.
    TestSupport::CReportCapture m_reports;
    EngineTest::CDemoRoot m_root;
    SoundTest::CRecordingBank m_bank;
    NJ7Logic::CGame m_game;
    CEngine2D m_engine;
    int m_meadow = -1, m_water = -1, m_tree = -1;
};

TEST_F(AmbientSoundMapTest, BlocksKeepTheirStrongestPatternsAndLandscapes)
{
    const CAmbientSoundMap& map = *CAmbientSoundMap::GetInstance();
    // 95 / 10 rounds up to 10 columns and 40 / 10 gives 4 rows, so column 10 and row -1 lie
    // outside.
    EXPECT_EQ(map.GetWidth(), 10);
    EXPECT_EQ(map.GetHeight(), 4);
    EXPECT_EQ(map.GetBlock(10, 0), nullptr);
    EXPECT_EQ(map.GetBlock(0, -1), nullptr);
    // Block (2, 2): half water, half meadow; of equal counts the lower group ("land") first.
    PaintCells(20, 20, 5, 10, m_water);
    // Block (3, 1): 30 cells of water.
    PaintCells(30, 10, 3, 10, m_water);
    // Nodes 42 to 51 of row 30 all fall into block (2, 1), which covers nodes 40 to 59 across and
    // 20 to 39 down.
    for (int x = 42; x < 52; ++x)
        PlaceSilently(x, 30, m_tree);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, true, 1, 0, 0);
    const int meadow = Ambient("meadow"), sea = Ambient("sea"), forest = Ambient("forest");
    ASSERT_GE(meadow, 0);
    const struct
    {
        // The number of sounds in the part; with a count of 1 the {0, 0} second entry is a filler
        // and is not compared. The border ring left out is two cells wide: of block (9, 3) with
        // its columns 90 to 94, columns 90 to 92 and rows 30 to 37 count, which makes 24.
        int bx, by, count;
        SAmbientStrength first, second;
    } cases[] = {
        {1, 1, 1, {meadow, 100}, {0, 0}}, // all 100 cells inside the border ring
        {0, 0, 1, {meadow, 64}, {0, 0}},  // 8 x 8 cells inside it
        {9, 3, 1, {meadow, 24}, {0, 0}},  // 3 x 8 cells: the map ends at 95 x 40
        {2, 2, 2, {meadow, 50}, {sea, 50}}, {3, 1, 2, {meadow, 70}, {sea, 30}},
    };
    for (const auto& c : cases)
    {
        const SAmbientPart& part = Block(c.bx, c.by).patterns;
        ASSERT_EQ(part.count, c.count) << c.bx << " " << c.by;
        EXPECT_EQ(part.entries[0].effect, c.first.effect) << c.bx << " " << c.by;
        EXPECT_EQ(part.entries[0].strength, c.first.strength) << c.bx << " " << c.by;
        if (c.count > 1)
        {
            EXPECT_EQ(part.entries[1].effect, c.second.effect) << c.bx << " " << c.by;
            EXPECT_EQ(part.entries[1].strength, c.second.strength) << c.bx << " " << c.by;
        }
    }
    // Landscapes count their nodes: ten trees in block (2, 1).
    EXPECT_EQ(Block(2, 1).landscapes.count, 1);
    EXPECT_EQ(Block(2, 1).landscapes.entries[0].effect, forest);
    EXPECT_EQ(Block(2, 1).landscapes.entries[0].strength, 10);
    EXPECT_EQ(Block(1, 1).landscapes.count, 0);
    EXPECT_TRUE(m_reports.Warnings().empty());
}

TEST_F(AmbientSoundMapTest, BatchesUpdateOnlyTheBlocksAndPartsTheyChanged)
{
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, true, 1, 0, 0);
    // Changes the map does not announce: only the blocks a batch touches see them.
    PaintCells(40, 30, 10, 10, m_water); // block (4, 3)
    PaintCells(20, 30, 10, 10, m_water); // block (2, 3)
    PlaceSilently(61, 63, m_tree);       // block (3, 3)
    PlaceSilently(45, 63, m_tree);       // block (2, 3)
    // Block (2, 3) now holds both water and a tree it has not seen; a landscape change has to pick
    // up the tree alone.
    Batch({{NJ7Logic::MC_LogicLandscape, CMapPos(45, 63)}});
    EXPECT_EQ(Block(2, 3).landscapes.count, 1);
    EXPECT_EQ(Block(2, 3).landscapes.entries[0].strength, 1);
    EXPECT_EQ(Block(2, 3).patterns.entries[0].effect, Ambient("meadow")); // its pattern part stays
    EXPECT_EQ(Block(3, 3).landscapes.count, 0);
    // A display landscape change counts as a landscape change as well.
    Batch({{NJ7Logic::MC_DisplayLandscape, CMapPos(61, 63)}});
    EXPECT_EQ(Block(3, 3).landscapes.count, 1);
    EXPECT_EQ(Block(2, 3).patterns.entries[0].effect, Ambient("meadow"));
    // Logic patterns alone change nothing.
    Batch({{NJ7Logic::MC_LogicPattern, CMapPos(85, 65)}, {NJ7Logic::MC_LogicPattern, CMapPos(45, 63)}});
    EXPECT_EQ(Block(4, 3).patterns.entries[0].effect, Ambient("meadow"));
    EXPECT_EQ(Block(2, 3).patterns.entries[0].effect, Ambient("meadow"));
    // A display pattern updates every block between the changed nodes.
    Batch({{NJ7Logic::MC_DisplayPattern, CMapPos(45, 63)}, {NJ7Logic::MC_DisplayPattern, CMapPos(85, 65)}});
    EXPECT_EQ(Block(2, 3).patterns.entries[0].effect, Ambient("sea"));
    EXPECT_EQ(Block(4, 3).patterns.entries[0].effect, Ambient("sea"));
    EXPECT_EQ(Block(3, 3).patterns.entries[0].effect, Ambient("meadow"));
    // A new map starts with an empty grid of its size.
    m_game.CreateGame(20, 21, false, nullptr);
    EXPECT_EQ(CAmbientSoundMap::GetInstance()->GetWidth(), 2);
    EXPECT_EQ(CAmbientSoundMap::GetInstance()->GetHeight(), 3);
    EXPECT_EQ(Block(1, 1).patterns.count, 0);
}

// Builds the engine with no sample bank. The ambient map object still exists, but neither
// CreateGame nor LE_GameReady gives it a size, so even block (0, 0) is null.
TEST(AmbientSoundMapWithoutBankTest, NeverSubscribesAndStaysEmpty)
{
    EngineTest::CDemoRoot root;
    NJ7Logic::CGame game;
    CEngine2D engine;
    game.CreateGame(40, 40, false, nullptr);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, true, 1, 0, 0);
    ASSERT_NE(CAmbientSoundMap::GetInstance(), nullptr);
    EXPECT_EQ(CAmbientSoundMap::GetInstance()->GetWidth(), 0);
    EXPECT_EQ(CAmbientSoundMap::GetInstance()->GetBlock(0, 0), nullptr);
    EXPECT_EQ(CSoundFXData::GetInstance()->GetStaticCount(), 0);
}

// Walks the loaded tables, so an effect or ambient sound that has no samples fails here with its
// name. The report capture comes first to see warnings raised while the root, bank and engine are
// built.
TEST(DemoSoundDataTest, EveryEffectJingleAndAmbientSoundHasItsSamples)
{
    TestSupport::CReportCapture reports;
    EngineTest::CDemoRoot root;
    SoundTest::CRecordingBank bank;
    NJ7Logic::CGame game;
    CEngine2D engine;
    const CSoundFXData& data = *CSoundFXData::GetInstance();
    ASSERT_GE(data.GetStaticCount(), 9);
    for (int i = 0; i < data.GetStaticCount(); ++i)
        EXPECT_GT(data.GetStatic(i)->variantCount, 0) << data.GetStatic(i)->name;
    ASSERT_EQ(data.GetJingleCount(), 9);
    // Types 22 to 30 are nine values for nine jingles, so each type has exactly one.
    for (int type = 22; type <= 30; ++type)
    {
        const SoundFXJingle& jingle = *data.GetJingle(data.FindJingleByMusicType(type));
        EXPECT_EQ(jingle.musicType, type);
        EXPECT_GT(jingle.volume, 0) << jingle.fileName;
    }
    for (int i = 0; i < data.GetAmbientCount(); ++i)
        EXPECT_GT(data.GetAmbient(i)->entryCount, 0) << data.GetAmbient(i)->name;
    for (const char* group : {"land", "water", "mountain"})
        EXPECT_GE(data.GetPatternGroupAmbient(CPatternGraphics::GetInstance()->Find(group)), 0) << group;
    for (const char* group : {"tree", "water"})
        EXPECT_GE(data.GetLandscapeGroupAmbient(CLandscapeGraphics::GetInstance()->Find(group)), 0) << group;
    EXPECT_GE(data.GetLogicSoundEffect(0), 0);
    const CHumanSounds& humans = *CHumanSounds::GetInstance();
    for (int humanClass = 0; humanClass < CHumanSounds::kClasses; ++humanClass)
        EXPECT_GT(humans.GetBlock(1, humanClass)->generic, 0) << humanClass;
    EXPECT_EQ(CAnimalSounds::GetInstance()->GetCount(), 1);
    EXPECT_TRUE(reports.Warnings().empty());
}

} // namespace
