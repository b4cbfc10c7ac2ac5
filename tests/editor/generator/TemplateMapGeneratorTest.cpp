// The template map generator on the demo root's template pictures: the fractal heights, a seeded
// run that makes the same map every time, the map it makes saves and loads, a golden picture of
// one 200 x 200 generation, and templates that cannot serve refused with a reason.
#include "../operations/EditWorld.h"
#include "../operations/MapPicture.h"

#include "editor/generator/FractalHeightMap.h"
#include "editor/operations/BrushWalks.h"

#include "base/raster/PictureWriter.h"

using namespace EditTest;
using namespace NJ7Editor;
using NJ7Logic::CMapPos;

// Every transition slot of the map, and the generator's next draw.
std::string TransitionState(int w, int h, Grundbau::CCrtRandom& random);

namespace
{

class TemplateMapGeneratorTest : public EditWorldTest
{
protected:
    // A generation of w x h cells from a template with a fresh generator seeded with 1.
    std::string Generate(const char* templatePath, int w, int h)
    {
        m_game.CreateGame(w, h, false, nullptr);
        m_crtRandom.SetSeed(1);
        std::string reason;
        EXPECT_TRUE(m_generator->LoadTemplate(templatePath, &reason)) << reason;
        CFractalHeightMap heights;
        std::vector<std::string> statuses;
        EXPECT_TRUE(m_generator->Run(heights,
                                     [&](const char* status, int)
                                     {
                                         if (status)
                                             statuses.push_back(status);
                                     }));
        EXPECT_EQ(statuses.front(), "Creating fractal heights ...");
        EXPECT_EQ(statuses.back(), "Karte wurde erzeugt.");
        EXPECT_EQ(NJ7Logic::CMapChangeBatch::GetDepth(), 0);
        return SaveMapBytes();
    }
    // A generator over the test's tables, with a priority table of its own read from the text.
    std::unique_ptr<CTemplateMapGenerator> OwnGenerator(const char* priorities)
    {
        const std::string path = TestSupport::ScratchFile("own_priorities.ini");
        TestSupport::WriteNativeFile(path, priorities);
        m_ownPriorities.Load(path.c_str());
        m_ownTables = m_tables;
        m_ownTables.priorities = &m_ownPriorities;
        return std::make_unique<CTemplateMapGenerator>(m_ownTables, m_crtRandom);
    }

    // Rectangles of up to 4 x 4 cells and single triangles of every pattern of the table at random,
    // as many as asked for.
    void Patchwork(Grundbau::CRandom& random, int w, int h, int count = 30)
    {
        static const char* const kPatterns[] = {"shallow water", "sand", "meadow", "field soil", "rock", "mountain"};
        for (int k = 0; k < count; ++k)
        {
            const int x = int(random.Next() % unsigned(w)), y = int(random.Next() % unsigned(h));
            const int size = int(random.Next() % 4u);
            PaintRect(x, y, std::min(w - 1, x + size), std::min(h - 1, y + size),
                      kPatterns[random.Next() % std::size(kPatterns)]);
            const int pattern = Pattern(kPatterns[random.Next() % std::size(kPatterns)]);
            const bool triangleA = (random.Next() & 1) != 0;
            Batch([&] { NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), triangleA, pattern); });
        }
    }

    // The transitions of every priority at a triangle at once (TransitionsAtEach) and over a
    // brush's hexagons (TransitionsInHexagon) against TransitionsAt priority by priority, by the
    // generator over the list, on a random patchwork of w x h cells from the seed.
    void ExpectTransitionsAtOnceAsOneByOne(CTemplateMapGenerator* generator, const CPatternPriorityTable& list, int w,
                                           int h, unsigned seed, const std::string& what)
    {
        std::string results[2];
        int transitions[2] = {};
        for (int way = 0; way < 2; ++way)
        {
            NewMeadowGame(w, h);
            Grundbau::CRandom random(seed);
            auto patchwork = [&]() { Patchwork(random, w, h); };
            auto eachTriangle = [&](const std::function<void(const CMapPos&, bool)>& visit)
            {
                Batch(
                    [&]
                    {
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x)
                                for (bool a : {true, false})
                                    visit(CMapPos(x, y), a);
                    });
            };
            auto oneByOne = [&](const CMapPos& cell, bool a)
            {
                for (int i = 0; i < list.GetCount(); ++i)
                    if (list.GetEntry(i)->transitionCount != 0)
                        generator->TransitionsAt(cell, i, a);
            };
            m_crtRandom.SetSeed(seed);
            // Transitions from an earlier pass under other patterns, so that every case of the
            // slots is met.
            patchwork();
            eachTriangle(oneByOne);
            patchwork();
            if (way == 0)
                eachTriangle(oneByOne);
            else
                eachTriangle([&](const CMapPos& cell, bool a) { generator->TransitionsAtEach(cell, a, list); });
            // The brush's pass over hexagons in the middle, at a corner and beyond the whole map.
            patchwork();
            for (const auto& brush : {std::pair{CMapPos(w / 2, h / 2), 4}, std::pair{CMapPos(0, 0), 5},
                                      std::pair{CMapPos(w / 2, h / 2), w + h}})
            {
                const CMapPos centre = brush.first;
                const int radius = brush.second;
                Batch(
                    [&]
                    {
                        if (way == 0)
                            WalkTriangleHexagon(centre, radius, oneByOne);
                        else
                            generator->TransitionsInHexagon(centre, radius, list);
                    });
            }
            results[way] = TransitionState(w, h, m_crtRandom);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    transitions[way] += NJ7Engine::GetCellTransitionInfo(CMapPos(x, y), 0, true) >= 0;
        }
        EXPECT_EQ(results[0], results[1]) << w << " x " << h << what;
        EXPECT_GT(transitions[1], 5) << w << " x " << h << what;
    }

    CPatternPriorityTable m_ownPriorities;
    SEditTables m_ownTables;
};

// The palette index of the demo island template's shallow water.
constexpr int kIslandWater = 56;

} // namespace

TEST(FractalHeightMap, SizesAmplitudeAndLimits)
{
    struct SCase
    {
        int size, side;
    };
    for (const SCase& c : {SCase{100, 129}, SCase{250, 257}, SCase{1, 2}, SCase{2, 3}})
    {
        Grundbau::CCrtRandom random(1);
        CFractalHeightMap heights;
        const Grundbau::CBitmap* bitmap = heights.Create(c.size, 10, c.size / 20, random);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->GetWidth(), c.side) << c.size;
        EXPECT_EQ(bitmap->GetHeight(), c.side) << c.size;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                ASSERT_LE(bitmap->GetPixel8(x, y), 250);
    }
    // The same seed, the same field.
    Grundbau::CCrtRandom a(5), b(5);
    CFractalHeightMap first, second;
    const Grundbau::CBitmap* fa = first.Create(100, 10, 200, a);
    const Grundbau::CBitmap* fb = second.Create(100, 10, 200, b);
    bool same = true, high = false;
    for (int y = 0; y < 129; ++y)
        for (int x = 0; x < 129; ++x)
        {
            same = same && fa->GetPixel8(x, y) == fb->GetPixel8(x, y);
            high = high || fa->GetPixel8(x, y) >= 249;
        }
    EXPECT_TRUE(same);
    EXPECT_TRUE(high); // a large amplitude reaches the cap
}

TEST_F(TemplateMapGeneratorTest, EachDemoTemplateMakesTheSameMapEveryRunAndItRoundTrips)
{
    for (const char* path : {"Editor\\Premaps\\Island.pcx", "Editor\\Premaps\\River_Valley.PCX"})
    {
        const std::string first = Generate(path, 60, 50);
        const std::string second = Generate(path, 60, 50);
        EXPECT_TRUE(first == second) << path;
        // Something was painted from the template's colours.
        int water = 0;
        for (int y = 2; y < 48; ++y)
            for (int x = 2; x < 58; ++x)
                water += NJ7Engine::GetCellPatternA(CMapPos(x, y)) == Pattern("shallow water") ||
                         NJ7Engine::GetCellPatternA(CMapPos(x, y)) == Pattern("deep water");
        EXPECT_GT(water, 20) << path;
        m_game.CreateGame(60, 50, false, nullptr);
        ASSERT_TRUE(LoadMapBytes(first)) << path;
        EXPECT_TRUE(SaveMapBytes() == first) << path;
    }
}

TEST_F(TemplateMapGeneratorTest, GoldenGenerationOf200By200Nodes)
{
    Generate("Editor\\Premaps\\Island.pcx", 100, 100);
    ExpectGoldenPicture(__FILE__, "island_200x200.bmp");
}

TEST_F(TemplateMapGeneratorTest, TemplatesThatCannotServeAreRefusedWithAReason)
{
    std::string reason;
    ASSERT_TRUE(m_generator->LoadTemplate("Editor\\Premaps\\Island.pcx", &reason));
    // Missing: the previous template stays.
    EXPECT_FALSE(m_generator->LoadTemplate("Editor\\Premaps\\nothing.pcx", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(m_generator->HasTemplate());
    // Not 8-bit: refused, no template left.
    reason.clear();
    EXPECT_FALSE(m_generator->LoadTemplate("Editor\\Premaps\\small_island.bmp", &reason));
    EXPECT_NE(reason.find("8-bit"), std::string::npos) << reason;
    EXPECT_FALSE(m_generator->HasTemplate());
    // Damaged: refused with the reader's reason, and the program goes on.
    const std::string damaged = TestSupport::ScratchFile("damaged.pcx");
    TestSupport::WriteNativeFile(damaged, std::string("\x0a\x05\x01\x08 not a picture"));
    reason.clear();
    EXPECT_FALSE(m_generator->LoadTemplate(damaged.c_str(), &reason));
    EXPECT_FALSE(reason.empty());
    // Without a template a run does nothing, not even a batch.
    CFractalHeightMap heights;
    int calls = 0;
    EXPECT_FALSE(m_generator->Run(heights, [&](const char*, int) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(TemplateMapGeneratorTest, TransitionsOfAPriorityAndGapsAtBorders)
{
    NewMeadowGame(30, 30);
    PaintRect(10, 10, 19, 19, "shallow water");
    // Entry 0 (water) puts its shore transition on the land triangles touching water.
    Batch([&] { m_generator->CreateTransitions(0); });
    int shore = 0, inWater = 0;
    for (int y = 2; y < 28; ++y)
        for (int x = 2; x < 28; ++x)
            for (bool a : {true, false})
            {
                const bool water = (a ? NJ7Engine::GetCellPatternA(CMapPos(x, y))
                                      : NJ7Engine::GetCellPatternB(CMapPos(x, y))) == Pattern("shallow water");
                const bool transition = NJ7Engine::GetCellTransitionInfo(CMapPos(x, y), 0, a) >= 0;
                shore += transition && !water;
                inWater += transition && water;
            }
    EXPECT_GT(shore, 0);
    EXPECT_EQ(inWater, 0);
    // An entry without transitions does nothing; priorities of patterns outside the table none.
    Batch([&] { m_generator->CreateTransitions(1); });
    EXPECT_EQ(m_generator->PriorityOfPattern(Pattern("overlay road")), -1);
    EXPECT_EQ(m_generator->PriorityOfPattern(-1), -1);
    EXPECT_EQ(m_generator->TopPriorityAtNode(CMapPos(-1, 5)), -1);
    // The gap filling leaves a map without gaps alone.
    NewMeadowGame(30, 30);
    Batch([&] { EXPECT_FALSE(m_generator->FillGaps()); });
    Batch([&] { EXPECT_TRUE(m_generator->FillGapsUntilSettled()); });
}

// Every transition slot of the map, and the generator's next draw.
std::string TransitionState(int w, int h, Grundbau::CCrtRandom& random)
{
    std::string state;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (bool a : {true, false})
                for (int slot = 0; slot < 2; ++slot)
                    state += std::to_string(NJ7Engine::GetCellTransitionInfo(CMapPos(x, y), slot, a)) + ",";
    return state + std::to_string(random.Next());
}

// The transitions of every priority at a triangle at once, and over a brush's hexagon with the
// priorities around each corner read once, equal TransitionsAt priority by priority: on random
// patchworks of odd sizes of every pattern of the table, over each triangle of the map and its
// border ring, from the same transitions and generator state. Besides the table whose top entry
// has transitions, one whose top entry has none, so that priorities above the last entry with
// transitions are met too.
TEST_F(TemplateMapGeneratorTest, TransitionsOfEveryPriorityAtOnceEqualOneByOne)
{
    std::string withoutTopTransitions = EditTest::TableData::kPriorities;
    const std::string topTransitions = "Transitions \"rock edge\"";
    const size_t top = withoutTopTransitions.rfind(topTransitions);
    ASSERT_NE(top, std::string::npos);
    withoutTopTransitions.erase(top, topTransitions.size());
    std::unique_ptr<CTemplateMapGenerator> own = OwnGenerator(withoutTopTransitions.c_str());
    ASSERT_EQ(m_ownPriorities.GetCount(), m_priorities.GetCount());
    ASSERT_EQ(m_ownPriorities.GetEntry(m_ownPriorities.GetCount() - 1)->transitionCount, 0);
    ASSERT_NE(m_priorities.GetEntry(m_priorities.GetCount() - 1)->transitionCount, 0);
    for (const auto& size : {std::tuple{31, 23, 5u, false}, std::tuple{17, 29, 6u, false}, std::tuple{9, 9, 7u, false},
                             std::tuple{31, 23, 5u, true}, std::tuple{17, 29, 6u, true}})
    {
        ExpectTransitionsAtOnceAsOneByOne(std::get<3>(size) ? own.get() : m_generator.get(),
                                          std::get<3>(size) ? m_ownPriorities : m_priorities, std::get<0>(size),
                                          std::get<1>(size), std::get<2>(size),
                                          std::get<3>(size) ? " without top transitions" : "");
    }
}

// A full table, whose entries with transitions take every bit of the at-once pass up to the
// table's size: copies of the water entry, which no pattern's priority names (the real one above
// them wins), ahead of the test's entries, so that the real ones are the last.
TEST_F(TemplateMapGeneratorTest, TransitionsAtOnceOfAFullTableEqualOneByOne)
{
    const std::string table = EditTest::TableData::kPriorities;
    const size_t first = table.find("[PatternPriority]");
    const size_t second = table.find("[PatternPriority]", first + 1);
    ASSERT_NE(second, std::string::npos);
    std::string full;
    for (int i = m_priorities.GetCount(); i < kMaxPatternPriorities; ++i)
        full += table.substr(first, second - first);
    full += table.substr(first);
    std::unique_ptr<CTemplateMapGenerator> own = OwnGenerator(full.c_str());
    ASSERT_EQ(m_ownPriorities.GetCount(), kMaxPatternPriorities);
    ASSERT_NE(m_ownPriorities.GetEntry(kMaxPatternPriorities - 1)->transitionCount, 0);
    ExpectTransitionsAtOnceAsOneByOne(own.get(), m_ownPriorities, 31, 23, 8u, " with a full table");
}

// A vertex node's top priority is the highest of the priorities of the patterns of the six
// triangles around it that lie on the grid: on random patchworks, at every cell of the map, its
// border ring and one cell beyond each edge.
TEST_F(TemplateMapGeneratorTest, TopPriorityAtNodeIsTheHighestAroundIt)
{
    int priorities = 0;
    for (const auto& [w, h, seed] : {std::tuple{31, 23, 21u}, std::tuple{12, 17, 22u}})
    {
        NewMeadowGame(w, h);
        Grundbau::CRandom random(seed);
        Patchwork(random, w, h, 60);
        for (int y = -1; y <= h; ++y)
            for (int x = -1; x <= w; ++x)
            {
                const CMapPos cell(x, y);
                int expected = -1;
                if (cell.IsInCellGrid())
                {
                    CMapPos cells[6];
                    bool kinds[6];
                    CTemplateMapGenerator::TrianglesAroundNode(cell, cells, kinds);
                    for (int i = 0; i < 6; ++i)
                        if (cells[i].IsInCellGrid())
                            expected = std::max(expected, m_generator->PriorityOfPattern(
                                                              kinds[i] ? NJ7Engine::GetCellPatternA(cells[i])
                                                                       : NJ7Engine::GetCellPatternB(cells[i])));
                }
                ASSERT_EQ(m_generator->TopPriorityAtNode(cell), expected)
                    << w << " x " << h << " at " << x << ", " << y;
                priorities += expected > 0;
            }
    }
    EXPECT_GT(priorities, 100);
}

// The gap filling around a cell, which keeps the top priorities of the corners for its pass,
// paints what FillGapAt paints cell by cell in the same order: on random patchworks of odd sizes
// with single triangles of every pattern, around cells in the middle, at the border ring and at a
// corner of the map.
TEST_F(TemplateMapGeneratorTest, GapFillingAroundACellEqualsCellByCell)
{
    int filled = 0;
    for (const auto& [w, h, seed] : {std::tuple{31, 23, 15u}, std::tuple{17, 29, 16u}, std::tuple{9, 9, 17u}})
        for (const CMapPos& centre : {CMapPos(w / 2, h / 2), CMapPos(2, h / 2), CMapPos(0, 0)})
        {
            std::string results[2];
            for (int way = 0; way < 2; ++way)
            {
                NewMeadowGame(w, h);
                Grundbau::CRandom random(seed);
                // Dense enough that gaps meet and a filled one changes its neighbours' corners.
                Patchwork(random, w, h, w * h / 2);
                const std::string before = SaveMapBytes();
                const int radius = 6;
                Batch(
                    [&]
                    {
                        if (way == 1)
                        {
                            m_generator->FillGapsAround(centre, radius);
                            return;
                        }
                        auto fill = [&](const CMapPos& c)
                        {
                            if (!c.IsCellOnMapBorder())
                                m_generator->FillGapAt(c);
                        };
                        fill(centre);
                        WalkRingsOutward(centre, radius - 1, fill);
                    });
                results[way] = SaveMapBytes();
                filled += way == 1 && results[way] != before;
            }
            EXPECT_EQ(results[0], results[1]) << w << " x " << h << " around " << centre.x << "," << centre.y;
        }
    // Gaps were found and filled.
    EXPECT_GT(filled, 3);
}

TEST_F(TemplateMapGeneratorTest, AStampWithoutWidthPaintsNothingButStillRaisesItsTriangles)
{
    // The flat stamp is one column of cells: its pattern extent has no width.
    std::unique_ptr<CTemplateMapGenerator> generator = OwnGenerator(R"(
[PatternPriority]
PatternDesc "sand" "land"
PaletteIndex 56
MacroMap "data\edit\macromaps\flat_stamp.ini"
Height 30 8
)");
    ASSERT_EQ(m_ownPriorities.GetCount(), 1);
    ASSERT_GE(m_ownPriorities.GetEntry(0)->macroMap, 0);
    NewMeadowGame(60, 50);
    ASSERT_TRUE(generator->LoadTemplate("Editor\\Premaps\\Island.pcx"));
    m_crtRandom.SetSeed(1);
    Batch([&] { generator->DesignTexturesOfPriority(0, true); });

    // Every matching triangle drew its number and raised its cell; nothing was painted.
    Grundbau::CCrtRandom expected(1);
    int raised = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const CMapPos cell(x, y);
            int height = 50;
            for (bool a : {true, false})
                if (generator->TemplatePixel(cell, a) == kIslandWater)
                    height += 30 + ((expected.Next() & 255) * 8 >> 8) - 2;
            EXPECT_EQ(NJ7Engine::GetCellPatternA(cell), Pattern("meadow"));
            EXPECT_EQ(NJ7Engine::GetCellPatternB(cell), Pattern("meadow"));
            if (cell.IsCellOnMapBorder())
                continue;
            EXPECT_EQ(Height(x, y), std::min(height, 250)) << x << "," << y;
            raised += height > 50;
        }
    EXPECT_GT(raised, 20);
    EXPECT_EQ(m_crtRandom.Next(), expected.Next()) << "the later draws stay where they were";
}

TEST_F(TemplateMapGeneratorTest, MountainCellsRiseTwentyPerRingThatHoldsUpTo200)
{
    std::unique_ptr<CTemplateMapGenerator> generator = OwnGenerator(R"(
[PatternPriority]
PatternDesc "shallow water" "water"
PaletteIndex 56
MacroMap "data\edit\macromaps\water_stamp.ini"

[PatternPriority]
PatternDesc "mountain" "mountain all"
PaletteIndex 126
MacroMap "data\edit\macromaps\rock_stamp.ini"
)");
    ASSERT_GE(m_ownPriorities.GetEntry(1)->patternGroup, 0) << "the demo patterns have the group";
    // A template of 2 x 1 pixels per cell: mountain colour on the cells 10..40 x 10..40 and on
    // the lone cell (50, 50).
    constexpr int kSide = 60;
    Grundbau::CBitmap picture(2 * kSide, kSide, Grundbau::GB_PIXEL_8);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const bool mountain = (x >= 10 && x <= 40 && y >= 10 && y <= 40) || (x == 50 && y == 50);
            picture.SetPixel(2 * x, y, mountain ? 126 : 0);
            picture.SetPixel(2 * x + 1, y, mountain ? 126 : 0);
        }
    const std::string path = TestSupport::ScratchFile("mountains.pcx");
    ASSERT_TRUE(Grundbau::GB_Picture_WritePCX(path.c_str(), picture));
    NewMeadowGame(kSide, kSide);
    ASSERT_TRUE(generator->LoadTemplate(path.c_str()));
    generator->RaiseMountains();

    // The first ring that leaves the mountain colour, counted in its row: the cell x steps right
    // of the region's edge fails at ring x + 1.
    struct SCase
    {
        int x, y, raise;
    };
    for (const SCase& c :
         {SCase{5, 5, 0}, SCase{50, 50, 20}, SCase{10, 25, 20}, SCase{11, 25, 40}, SCase{12, 25, 60},
          SCase{18, 25, 180}, SCase{19, 25, 200}, SCase{25, 25, 200}, SCase{40, 25, 20}, SCase{25, 11, 40}})
        EXPECT_EQ(Height(c.x, c.y), 50 + c.raise) << c.x << "," << c.y;
}
