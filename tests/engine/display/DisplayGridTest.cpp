// The display grid following the logic map through the batches: brightness by the heights,
// display patterns and their logic patterns, transition variants, road and house-ground
// overlays, node landscapes and vertex colours, and the change each batch tells its listeners.
#include "GridFixture.h"

#include "base/core/Random.h"
#include "engine/core/EngineLookups.h"
#include "engine/graphics/PatternGraphics.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticLandscapeTypes.h"

using namespace NJ7Engine;
using EngineTest::CChangeLog;
using EngineTest::GridTest;
using EngineTest::SBatch;
using NJ7Logic::CMapPos;

namespace
{

std::vector<SDisplayGridChange> g_told;
void Record(void*, const SDisplayGridChange& change) { g_told.push_back(change); }

// Registers the recording listener for its lifetime.
struct SListening
{
    SListening()
    {
        g_told.clear();
        CEngineMap::AddChangeListener(&Record, nullptr);
    }
    ~SListening() { CEngineMap::RemoveChangeListener(&Record, nullptr); }
};

} // namespace

TEST_F(GridTest, FollowsTheLogicMapsSizeAndStartsEmpty)
{
    EXPECT_EQ(Grid()->GetCellWidth(), kWidth);
    EXPECT_EQ(Grid()->GetNodeHeight(), 2 * kHeight);
    EXPECT_EQ(Cell(5, 5).transitionA0, kNoTransition);
    EXPECT_EQ(Cell(5, 5).transitionB1, kNoTransition);
    EXPECT_EQ(Grid()->GetNodeXY(7, 9)->landscape, -1);
    EXPECT_EQ(Grid()->GetCellXY(kWidth, 0), nullptr);
    EXPECT_EQ(Grid()->GetNodeXY(-1, 0), nullptr);

    // A new map gets a new grid of its size; the logic's node landscapes are served by it.
    m_game.CreateGame(30, 20, false, nullptr);
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->GetCellWidth(), 30);
    EXPECT_EQ(Grid()->GetCellHeight(), 20);
    EXPECT_EQ(NJ7Logic::GetDisplayGridLandscapes(), Grid());
}

// A grid of the count of records the last one had takes that one's records and fills them
// anew: they must be the records of a grid made from scratch, whatever the last grid left in them.
TEST_F(GridTest, AGridMadeInTheLastOnesRecordsIsAFreshOne)
{
    struct SRecords
    {
        std::vector<SEngineMapCell> cells;
        std::vector<SEngineMapNode> nodes;
    };
    auto records = []
    {
        return SRecords{std::vector<SEngineMapCell>(Grid()->GetCells(), Grid()->GetCells() + kWidth * kHeight),
                        std::vector<SEngineMapNode>(Grid()->GetNodes(), Grid()->GetNodes() + 4 * kWidth * kHeight)};
    };
    auto scribble = [](uint32_t seed)
    {
        Grundbau::CRandom random(seed);
        auto* cells = reinterpret_cast<uint8_t*>(const_cast<SEngineMapCell*>(Grid()->GetCells()));
        auto* nodes = reinterpret_cast<uint8_t*>(const_cast<SEngineMapNode*>(Grid()->GetNodes()));
        for (size_t i = 0; i < size_t(kWidth * kHeight) * sizeof(SEngineMapCell); ++i)
            cells[i] = uint8_t(random.Next() >> 9);
        for (size_t i = 0; i < size_t(4 * kWidth * kHeight) * sizeof(SEngineMapNode); ++i)
            nodes[i] = uint8_t(random.Next() >> 9);
    };
    auto same = [](const SRecords& a, const SRecords& b)
    {
        for (size_t i = 0; i < a.cells.size(); ++i)
        {
            const SEngineMapCell &x = a.cells[i], &y = b.cells[i];
            if (x.patternA != y.patternA || x.patternB != y.patternB || x.brightness != y.brightness ||
                x.vertexColour != y.vertexColour || x.overlayMask != y.overlayMask ||
                x.transitionA0 != y.transitionA0 || x.transitionB0 != y.transitionB0 ||
                x.transitionA1 != y.transitionA1 || x.transitionB1 != y.transitionB1)
                return false;
        }
        for (size_t i = 0; i < a.nodes.size(); ++i)
            if (a.nodes[i].landscape != b.nodes[i].landscape || a.nodes[i].flags != b.nodes[i].flags)
                return false;
        return true;
    };

    // Records of another count before: the grid is made from scratch.
    m_game.CreateGame(kWidth + 1, kHeight, false, nullptr);
    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    const SRecords made = records();
    // The same count: the grid takes the records the last one left.
    scribble(5);
    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    EXPECT_TRUE(same(records(), made));
    // The same count in another shape.
    scribble(6);
    m_game.CreateGame(kWidth / 2, kHeight * 2, false, nullptr);
    m_game.CreateGame(kWidth, kHeight, false, nullptr);
    EXPECT_TRUE(same(records(), made));
}

TEST_F(GridTest, FlatGroundIsNeutralAndTheBorderRingBlack)
{
    PaintAll(m_meadow);
    EXPECT_EQ(Cell(10, 10).brightness, 127);
    EXPECT_EQ(Cell(20, 13).brightness, 127);
    // The ring and the cells whose vertex touches it (its logic pattern is "none").
    for (int i = 0; i < kWidth; ++i)
    {
        EXPECT_EQ(Cell(i, 0).brightness, 0);
        EXPECT_EQ(Cell(1, i).brightness, 0);
        EXPECT_EQ(Cell(i, kHeight - 1).brightness, 0);
    }
    EXPECT_EQ(Cell(2, 10).brightness, 0);

    // Next to a pattern marked as border.
    Paint(15, 15, 15, 15, FindPatternGfxByName("map border"));
    EXPECT_EQ(Cell(15, 15).brightness, 0);
    EXPECT_EQ(Cell(16, 15).brightness, 0);
    EXPECT_EQ(Cell(10, 10).brightness, 127);
}

// A grid made over a map computes the brightness of all its cells in one pass: each is what the
// cell's own computation gives, on maps of random logic patterns (with border patterns, "none"
// and values beyond the table) and heights.
TEST_F(GridTest, AGridMadeOverAMapHasTheBrightnessOfEachCellsOwnComputation)
{
    Grundbau::CRandom random(77);
    for (auto [width, height] : {std::pair{kWidth, kHeight}, std::pair{37, 29}, std::pair{15, 41}})
    {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        if (width != kWidth || height != kHeight)
            m_game.CreateGame(width, height, false, nullptr);
        for (int round = 0; round < 3; ++round)
        {
            for (int i = 0; i < NJ7Logic::g_LogicMapData.cellCount; ++i)
            {
                NJ7Logic::SLogicMapCell& cell = NJ7Logic::g_LogicMapData.cells[i];
                // Mostly one land pattern, so that shaded cells are common.
                auto pattern = [&] { return uint8_t(random.Next() % 4 != 0 ? 1 : random.Next() % 14); };
                cell.patternA = pattern();
                cell.patternB = pattern();
                cell.height = uint8_t(random.Next() % 251);
            }
            delete Grid();
            ASSERT_NE(new CEngineMap(), nullptr);
            int shaded = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const int made = Grid()->GetCellXY(x, y)->brightness;
                    Grid()->ComputeCellBrightness(CMapPos(x, y));
                    ASSERT_EQ(made, Grid()->GetCellXY(x, y)->brightness) << "cell " << x << "," << y;
                    shaded += made != 0;
                }
            EXPECT_GT(shaded, 0);
            EXPECT_LT(shaded, (width - 4) * (height - 4));
        }
    }
}

TEST_F(GridTest, BrightnessFollowsTheHeightsAroundTheVertex)
{
    PaintAll(m_meadow);
    struct SCase
    {
        int x, y;                 // the shaded cell
        std::vector<int> heights; // x, y, height triples
        int brightness;
    };
    const SCase cases[] = {
        {10, 10, {10, 10, 20}, 204},         // d = 60: 217, compressed above 200
        {10, 10, {9, 12, 20}, 55},           // d = -60: 37, compressed below 60
        {10, 10, {9, 12, 60, 8, 11, 20}, 4}, // d = -200: -173, then 2, clamped
        {10, 10, {10, 12, 10}, 142},         // the cell two rows below
        {10, 11, {9, 12, 20}, 97},           // an odd row takes its lower-left cell at x - 1
        {10, 10, {9, 11, 20}, 127},          // ... an even row does not
        {10, 10, {8, 11, 20}, 97},           // ... but at x - 2
        {10, 10, {10, 10, 250}, 255},        // d = 750: 463 after compression, clamped
    };
    for (const SCase& c : cases)
    {
        for (size_t i = 0; i < c.heights.size(); i += 3)
            SetHeight(c.heights[i], c.heights[i + 1], c.heights[i + 2]);
        EXPECT_EQ(Cell(c.x, c.y).brightness, c.brightness) << c.x << "," << c.y;
        for (size_t i = 0; i < c.heights.size(); i += 3)
            SetHeight(c.heights[i], c.heights[i + 1], 0);
        EXPECT_EQ(Cell(c.x, c.y).brightness, 127);
    }
}

TEST_F(GridTest, ABatchRecomputesItsBoxWidenedByThreeCells)
{
    PaintAll(m_meadow);
    // Heights changed behind the grid's back: only a batch near them brings them in.
    NJ7Logic::CLogicMap::GetCell(CMapPos(13, 10)).height = 20;
    NJ7Logic::CLogicMap::GetCell(CMapPos(14, 10)).height = 20;
    NJ7Logic::CLogicMap::GetCell(CMapPos(10, 14)).height = 20;
    SetHeight(10, 10, 1);
    EXPECT_EQ(Cell(13, 10).brightness, 204);
    EXPECT_EQ(Cell(14, 10).brightness, 127);
    EXPECT_EQ(Cell(10, 14).brightness, 127);
    // A logic pattern change counts as a height change does.
    {
        SBatch batch;
        NJ7Logic::SetLogicCellPatternInBatch(CMapPos(15, 12), true, 6);
    }
    EXPECT_EQ(Cell(14, 10).brightness, 204);
}

TEST_F(GridTest, NodeBrightnessIsTheVertexOrTheMeanAlongItsEdge)
{
    const CMapPos cell(10, 10);
    Grid()->GetCellXY(10, 10)->brightness = 100;
    CMapPos right = cell, downLeft = cell, downRight = cell;
    right.IncX();
    downLeft.StepCell(NJ7Logic::MD_DownLeft);
    downRight.StepCell(NJ7Logic::MD_DownRight);
    Grid()->GetCell(right)->brightness = 201;
    Grid()->GetCell(downLeft)->brightness = 51;
    Grid()->GetCell(downRight)->brightness = 20;

    const CMapPos vertex = NJ7Logic::CellVertexNode(cell);
    CMapPos midRight = vertex, midDownLeft = vertex, midDownRight = vertex;
    midRight.Step(NJ7Logic::MD_Right);
    midDownLeft.Step(NJ7Logic::MD_DownLeft);
    midDownRight.Step(NJ7Logic::MD_DownRight);
    EXPECT_EQ(Grid()->GetNodeBrightness(vertex), 100);
    EXPECT_EQ(Grid()->GetNodeBrightness(midRight), 150);
    EXPECT_EQ(Grid()->GetNodeBrightness(midDownLeft), 75);
    EXPECT_EQ(Grid()->GetNodeBrightness(midDownRight), 60);
    // Black within four nodes of the edge, whatever the cells hold.
    Grid()->GetCellXY(1, 1)->brightness = 90;
    EXPECT_EQ(Grid()->GetNodeBrightness(CMapPos(3, 2)), 0);
    EXPECT_EQ(Grid()->GetNodeBrightness(CMapPos(2 * kWidth - 4, 20)), 0);
}

TEST_F(GridTest, DisplayPatternsAreCheckedStoredAndCarryTheirLogicPattern)
{
    CChangeLog log;
    const int count = CPatternGraphics::GetInstance()->GetCount();
    struct SCase
    {
        CMapPos cell;
        int pattern;
        bool stored;
    };
    const SCase cases[] = {
        {CMapPos(10, 10), m_sand, true},  {CMapPos(1, 10), m_sand, false},     // the border ring
        {CMapPos(10, -1), m_sand, false}, {CMapPos(10, 10), -1, false},        // outside; no index
        {CMapPos(10, 10), count, false},  {CMapPos(10, 10), 65536 + 5, false}, // not in the table
    };
    for (const SCase& c : cases)
    {
        log.Clear();
        const int before = Grid()->GetCell(c.cell) ? Grid()->GetCell(c.cell)->patternA : -1;
        {
            SBatch batch;
            SetCellPatternInBatch(c.cell, true, c.pattern);
        }
        EXPECT_EQ(log.Count(NJ7Logic::MC_DisplayPattern), c.stored ? 1 : 0) << c.pattern;
        if (Grid()->GetCell(c.cell))
        {
            EXPECT_EQ(Grid()->GetCell(c.cell)->patternA, c.stored ? c.pattern : before);
        }
    }
    EXPECT_EQ(NJ7Logic::CLogicMap::GetCell(CMapPos(10, 10)).patternA,
              CPatternGraphics::GetInstance()->GetPattern(m_sand)->logicType);
    EXPECT_EQ(GetCellPatternA(CMapPos(10, 10)), m_sand);
    EXPECT_EQ(GetCellPatternB(CMapPos(10, 10)), 0);
    EXPECT_EQ(GetCellPatternA(CMapPos(-1, 10)), -1);

    // The same pattern again announces nothing; outside a batch nothing changes.
    log.Clear();
    Paint(10, 10, 10, 10, m_sand);
    EXPECT_EQ(log.Count(NJ7Logic::MC_DisplayPattern), 1); // triangle B only
    SetCellPatternInBatch(CMapPos(11, 10), true, m_rock);
    EXPECT_EQ(GetCellPatternA(CMapPos(11, 10)), 0);

    // The record of a triangle needs its logic pattern; the editor's lookup does not.
    EXPECT_EQ(Grid()->GetPatternOfTriangleA(CMapPos(12, 12)), nullptr);
    EXPECT_NE(GetCellPatternGfx(CMapPos(12, 12), true), nullptr);
    EXPECT_EQ(GetCellPatternGfx(CMapPos(0, 12), true), nullptr);
    EXPECT_EQ(Grid()->GetPatternOfTriangleA(CMapPos(10, 10)), GetPatternGfxRecord(m_sand));
}

TEST_F(GridTest, TransitionVariantsFollowTheCornersThatTouchTheTransitionsGroups)
{
    PaintAll(m_meadow);
    Paint(10, 10, 10, 10, m_water);
    const int shore = FindPatternTransition("water shore");
    ASSERT_GE(shore, 0);
    const CMapPos left(9, 10), water(10, 10), far(5, 5);
    {
        SBatch batch;
        // Triangle B of the left cell: its right and lower corners touch the water (mask 6).
        SetCellTransitionInBatch(left, false, shore, 0);
        // Triangle A of the left cell: only its lower-right corner does (mask 2).
        SetCellTransitionInBatch(left, true, shore, 1);
        // All corners of the water cell's own triangle touch it; none of a far cell's do.
        SetCellTransitionInBatch(water, true, shore, 0);
        SetCellTransitionInBatch(far, true, shore, 0);
    }
    EXPECT_EQ(Cell(9, 10).transitionB0, 6 * shore + 2);
    EXPECT_EQ(Cell(9, 10).transitionA1, 6 * shore + 3);
    EXPECT_EQ(Cell(10, 10).transitionA0, kNoTransition);
    EXPECT_EQ(Cell(5, 5).transitionA0, kNoTransition);
    EXPECT_EQ(GetCellTransitionInfo(left, 0, false), shore);
    EXPECT_EQ(GetCellTransitionInfo(left, 1, true), shore);
    EXPECT_EQ(GetCellTransitionInfo(left, 0, true), -1);
    EXPECT_EQ(GetCellTransitionInfo(left, 2, false), -1);
    EXPECT_EQ(GetCellTransitionInfo(CMapPos(-3, 4), 0, false), -1);
    Grid()->GetCellXY(4, 4)->transitionB1 = 251;
    EXPECT_EQ(GetCellTransitionInfo(CMapPos(4, 4), 1, false), 41);

    // Indices that name no transition clear the slot; a third layer does not exist.
    CChangeLog log;
    {
        SBatch batch;
        SetCellTransitionInBatch(left, false, 2, 2);
        SetCellTransitionInBatch(left, true, 9999, 1);
    }
    EXPECT_EQ(Cell(9, 10).transitionB0, 6 * shore + 2);
    EXPECT_EQ(Cell(9, 10).transitionA1, kNoTransition);
    EXPECT_EQ(log.Count(NJ7Logic::MC_DisplayTransition), 1);
    SetCellTransitionInBatch(left, false, -1, 0); // outside a batch
    EXPECT_EQ(Cell(9, 10).transitionB0, 6 * shore + 2);

    // A pattern batch renews the variants around it: with the water gone no corner differs.
    Paint(10, 10, 10, 10, m_meadow);
    EXPECT_EQ(Cell(9, 10).transitionB0, kNoTransition);
}

TEST_F(GridTest, RoadsAndHouseGroundsMarkTheTrianglesAroundTheirNodes)
{
    const CMapPos node = NJ7Logic::CellVertexNode(CMapPos(10, 10));
    {
        SBatch batch;
        NJ7Logic::SetLogicRoadInBatch(node, true);
    }
    const uint8_t flags = Grid()->GetNode(node)->flags;
    EXPECT_TRUE((flags & kNodeRoadVariants) == 0x04 || (flags & kNodeRoadVariants) == 0x08) << int(flags);
    EXPECT_EQ(Cell(10, 10).overlayMask, 3);
    EXPECT_EQ(Cell(9, 10).overlayMask, 2); // its triangle B has the node as its right corner
    EXPECT_EQ(Cell(15, 15).overlayMask, 0);
    {
        SBatch batch;
        NJ7Logic::SetLogicRoadInBatch(node, false);
    }
    EXPECT_EQ(Grid()->GetNode(node)->flags & kNodeOverlayBits, 0);
    EXPECT_EQ(Cell(10, 10).overlayMask, 0);
    EXPECT_EQ(Cell(9, 10).overlayMask, 0);

    Grid()->SetHouseGroundVariant(node, true);
    const uint8_t ground = Grid()->GetNode(node)->flags & kNodeHouseGroundVariants;
    EXPECT_TRUE(ground == 0x10 || ground == 0x20);
    EXPECT_EQ(Cell(10, 10).overlayMask, 3);
    Grid()->SetHouseGroundVariant(CMapPos(-1, 3), true); // outside: nothing
    Grid()->SetHouseGroundVariant(node, false);
    EXPECT_EQ(Cell(10, 10).overlayMask, 0);
}

TEST_F(GridTest, OverlayMasksPutOffComeOutAsIfEachUpdateRanAtOnce)
{
    // Random overlay flags (roads and house grounds) on random nodes, each followed by its mask
    // update, once at once and once put off to the end of a deferral: the same masks and the same
    // cells told to the listeners.
    const int nodeCount = 4 * kWidth * kHeight, cellCount = kWidth * kHeight;
    auto flagsOf = []
    { return std::vector<SEngineMapNode>(Grid()->GetNodes(), Grid()->GetNodes() + 4 * kWidth * kHeight); };
    auto cellsOf = []
    { return std::vector<SEngineMapCell>(Grid()->GetCells(), Grid()->GetCells() + kWidth * kHeight); };
    auto restore = [&](const std::vector<SEngineMapNode>& nodes, const std::vector<SEngineMapCell>& cells)
    {
        for (int i = 0; i < nodeCount; ++i)
            Grid()->GetNodeXY(i % (2 * kWidth), i / (2 * kWidth))->flags = nodes[size_t(i)].flags;
        for (int i = 0; i < cellCount; ++i)
            Grid()->GetCellXY(i % kWidth, i / kWidth)->overlayMask = cells[size_t(i)].overlayMask;
    };
    const uint8_t kinds[] = {0, 0x04, 0x08, 0x10, 0x20, 0x14};
    Grundbau::CRandom random(99);
    SListening listening;
    for (int round = 0; round < 60; ++round)
    {
        // A consistent start: some flags, and every mask made from them.
        for (int i = 0; i < nodeCount; ++i)
            Grid()->GetNodeXY(i % (2 * kWidth), i / (2 * kWidth))->flags =
                random.Next() % 9 == 0 ? kinds[random.Next() % std::size(kinds)] : 0;
        {
            SBatch batch;
            for (int y = 0; y < 2 * kHeight; ++y)
                for (int x = 0; x < 2 * kWidth; ++x)
                    Grid()->UpdateOverlayMasks(CMapPos(x, y));
        }
        const auto startNodes = flagsOf();
        const auto startCells = cellsOf();
        struct SStep
        {
            CMapPos node;
            uint8_t flags;
        };
        std::vector<SStep> steps;
        // Clustered like a footprint, or spread over the map and its edges, or outside it.
        // A house's ground only sets overlays (it is built) or only clears them (it goes): rounds
        // of both, and rounds of both mixed.
        const int direction = round % 4; // 0 sets, 1 clears, else mixed
        const int count = 1 + int(random.Next() % 40);
        const CMapPos around(int(random.Next() % (2 * kWidth)), int(random.Next() % (2 * kHeight)));
        for (int i = 0; i < count; ++i)
        {
            const uint8_t set = kinds[1 + random.Next() % (std::size(kinds) - 1)];
            steps.push_back(
                {round % 3 == 0
                     ? CMapPos(int(random.Next() % (2 * kWidth + 4)) - 2, int(random.Next() % (2 * kHeight + 4)) - 2)
                     : CMapPos(around.x + int(random.Next() % 7) - 3, around.y + int(random.Next() % 7) - 3),
                 direction == 0   ? set
                 : direction == 1 ? uint8_t(0)
                                  : kinds[random.Next() % std::size(kinds)]});
        }
        auto apply = [&](bool putOff)
        {
            g_told.clear();
            SBatch batch;
            if (putOff)
                Grid()->BeginOverlayDeferral();
            for (size_t i = 0; i < steps.size(); ++i)
            {
                if (putOff && i == steps.size() / 2)
                    Grid()->BeginOverlayDeferral(); // nested: only the outermost end computes
                if (SEngineMapNode* node = Grid()->GetNode(steps[i].node))
                    node->flags = direction == 0 && (node->flags & kNodeOverlayBits)
                                      ? node->flags
                                      : uint8_t((node->flags & ~kNodeOverlayBits) | steps[i].flags);
                Grid()->UpdateOverlayMasks(steps[i].node);
            }
            if (putOff)
            {
                Grid()->EndOverlayDeferral();
                Grid()->EndOverlayDeferral();
            }
        };
        apply(false);
        const auto atOnceCells = cellsOf();
        const std::vector<SDisplayGridChange> atOnceTold = g_told;
        restore(startNodes, startCells);
        apply(true);
        const auto putOffCells = cellsOf();
        for (int i = 0; i < cellCount; ++i)
            ASSERT_EQ(putOffCells[size_t(i)].overlayMask, atOnceCells[size_t(i)].overlayMask) << round << " cell " << i;
        // Where the overlays only come or only go, a cell never changes and changes back: the
        // listeners hear of the same cells. Mixed, at once may tell of a cell that changed and
        // changed back, put off does not.
        if (direction < 2)
        {
            ASSERT_EQ(g_told.size(), atOnceTold.size()) << round;
        }
        ASSERT_LE(g_told.size(), atOnceTold.size()) << round;
        for (size_t i = 0; i < g_told.size(); ++i)
            if (direction < 2)
            {
                EXPECT_EQ(g_told[i].cellMinX, atOnceTold[i].cellMinX) << round;
                EXPECT_EQ(g_told[i].cellMinY, atOnceTold[i].cellMinY) << round;
                EXPECT_EQ(g_told[i].cellMaxX, atOnceTold[i].cellMaxX) << round;
                EXPECT_EQ(g_told[i].cellMaxY, atOnceTold[i].cellMaxY) << round;
            }
            else if (g_told[i].HasCells())
            {
                EXPECT_GE(g_told[i].cellMinX, atOnceTold[i].cellMinX) << round;
                EXPECT_GE(g_told[i].cellMinY, atOnceTold[i].cellMinY) << round;
                EXPECT_LE(g_told[i].cellMaxX, atOnceTold[i].cellMaxX) << round;
                EXPECT_LE(g_told[i].cellMaxY, atOnceTold[i].cellMaxY) << round;
            }
    }
    // An end without a beginning does nothing.
    Grid()->EndOverlayDeferral();
    Grid()->UpdateOverlayMasks(CMapPos(3, 3));
}

// The overlay mask of a cell: whether a node of its triangle carries an overlay, walking from the
// cell's vertex over the triangle's nodes across the map's edges, as every cell was once made.
TEST_F(GridTest, OverlayMasksAreThoseOfTheWalksOverTheTrianglesNodes)
{
    constexpr int kAWalk[5] = {2, 0, 1, 3, 3}, kBWalk[5] = {0, 0, 2, 3, 1};
    auto walkCarries = [](CMapPos at, const int(&walk)[5])
    {
        bool any = (Grid()->GetNode(at)->flags & kNodeOverlayBits) != 0;
        for (int step : walk)
        {
            at.StepWrapped(step);
            const SEngineMapNode* node = Grid()->GetNode(at);
            any = any || (node && (node->flags & kNodeOverlayBits));
        }
        return any;
    };
    Grundbau::CRandom random(123);
    for (auto [width, height] : {std::pair{kWidth, kHeight}, std::pair{37, 29}, std::pair{15, 41}})
    {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        if (width != kWidth || height != kHeight)
            m_game.CreateGame(width, height, false, nullptr);
        ASSERT_EQ(Grid()->GetCellWidth(), width);
        for (int round = 0; round < 3; ++round)
        {
            for (int y = 0; y < 2 * height; ++y)
                for (int x = 0; x < 2 * width; ++x)
                    Grid()->GetNodeXY(x, y)->flags =
                        uint8_t((random.Next() % (3 + 4 * round) == 0 ? 0x04 << (random.Next() % 4)
                                                                      : uint8_t(random.Next() % 4)) |
                                (random.Next() % 3 == 0 ? 0xC0 : 0)); // bits beside the overlay bits
            for (int y = 0; y < 2 * height; ++y)
                for (int x = 0; x < 2 * width; ++x)
                    Grid()->UpdateOverlayMasks(CMapPos(x, y));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const CMapPos vertex = NJ7Logic::CellVertexNode(CMapPos(x, y));
                    const int expected = (walkCarries(vertex, kAWalk) ? 1 : 0) | (walkCarries(vertex, kBWalk) ? 2 : 0);
                    ASSERT_EQ(Grid()->GetCellXY(x, y)->overlayMask & 3, expected) << "cell " << x << "," << y;
                }
        }
    }
}

// While the updates are put off, a cell within three cells of an edge (whose walks cross it) is
// still made at once, and only the cells inside wait for the end: cells on both sides of each of
// the four bounds, alone in the window of the update and beside the cells of the other kind.
TEST_F(GridTest, PutOffOverlayMasksLeaveTheCellsNearTheEdgesMadeAtOnce)
{
    struct SCase
    {
        int x, y;
        bool waits;
    };
    const SCase cases[] = {
        {2, 12, false}, {3, 12, true}, {kWidth - 4, 12, true},           {kWidth - 3, 12, false},
        {12, 2, false}, {12, 3, true}, {12, kHeight - 4, true},          {12, kHeight - 3, false},
        {0, 0, false},  {1, 5, false}, {kWidth - 1, kHeight - 1, false}, {4, 4, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "cell " << c.x << "," << c.y);
        for (int y = 0; y < 2 * kHeight; ++y)
            for (int x = 0; x < 2 * kWidth; ++x)
                Grid()->GetNodeXY(x, y)->flags = 0;
        for (int y = 0; y < 2 * kHeight; ++y)
            for (int x = 0; x < 2 * kWidth; ++x)
                Grid()->UpdateOverlayMasks(CMapPos(x, y));
        const CMapPos vertex = NJ7Logic::CellVertexNode(CMapPos(c.x, c.y));
        Grid()->GetNode(vertex)->flags = 0x04;
        Grid()->BeginOverlayDeferral();
        Grid()->UpdateOverlayMasks(vertex);
        EXPECT_EQ(Cell(c.x, c.y).overlayMask & 3, c.waits ? 0 : 3);
        Grid()->EndOverlayDeferral();
        EXPECT_EQ(Cell(c.x, c.y).overlayMask & 3, 3);
    }
}

TEST_F(GridTest, LandscapesArePlacedInBatchesOnlyAndCheckedFirst)
{
    PaintAll(m_meadow);
    MakeLand();
    const int oak = LookupLandscapeGfx("oak");
    ASSERT_GE(oak, 0);
    const int count = NJ7Logic::GetLandscapeGfxData()->GetCount();
    const CMapPos node = NJ7Logic::CellVertexNode(CMapPos(10, 10));
    EXPECT_FALSE(PlaceLandscapeInBatch(node, oak, 1, false, 0)); // no batch
    {
        SBatch batch;
        EXPECT_FALSE(PlaceLandscapeInBatch(node, -1, 1, false, 0));
        EXPECT_FALSE(PlaceLandscapeInBatch(node, count, 1, false, 0));
        EXPECT_FALSE(PlaceLandscapeInBatch(CMapPos(1, 1), oak, 1, false, 0));
        EXPECT_FALSE(PlaceLandscapeInBatch(CMapPos(-5, 20), oak, 1, false, 0));
        EXPECT_TRUE(PlaceLandscapeInBatch(node, oak, 1, false, 0));
    }
    EXPECT_EQ(GetEngineMapNode(node)->landscape, oak);
    EXPECT_EQ(NJ7Logic::CLogicMap::GetNode(node).kind, NJ7Logic::NK_Landscape);
    EXPECT_EQ(NJ7Logic::GetNodeLandscapeGfx(node), oak);
}

TEST_F(GridTest, VertexColoursArePaintedInRingsOnLandOnly)
{
    auto painted = []
    {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += Cell(x, y).vertexColour != 0;
        return n;
    };
    PaintVertexColorRings(CMapPos(10, 10), 3, 7, false);
    EXPECT_EQ(painted(), 19);
    EXPECT_EQ(Cell(10, 10).vertexColour, 7);
    PaintVertexColorRings(CMapPos(10, 10), 3, 0, false);
    EXPECT_EQ(painted(), 0);
    PaintVertexColorRings(CMapPos(10, 10), 1, 5, false);
    PaintVertexColorRings(CMapPos(15, 15), 0, 5, false);
    EXPECT_EQ(painted(), 2);
    // Clipped at the map's edge.
    PaintVertexColorRings(CMapPos(0, 0), 3, 9, false);
    EXPECT_GT(painted(), 2);
    EXPECT_LT(painted(), 2 + 19);

    // A fresh map knows no land: landOnly paints nothing until the region is land.
    PaintVertexColorRings(CMapPos(0, 0), 3, 0, false);
    PaintVertexColorRings(CMapPos(15, 15), 1, 0, false);
    PaintVertexColorRings(CMapPos(10, 10), 1, 0, false);
    PaintVertexColorRings(CMapPos(10, 10), 3, 4, true);
    EXPECT_EQ(painted(), 0);
    MakeLand();
    PaintVertexColorRings(CMapPos(10, 10), 3, 4, true);
    EXPECT_EQ(painted(), 19);
    // Near the edge the border ring is spared.
    PaintVertexColorRings(CMapPos(2, 2), 3, 4, true);
    EXPECT_GT(painted(), 19);
    for (int i = 0; i < kWidth; ++i)
        EXPECT_EQ(Cell(1, i).vertexColour + Cell(i, 1).vertexColour, 0);
    // A colour that is not a table index is refused.
    CChangeLog log;
    PaintVertexColorRings(CMapPos(10, 10), 1, 256, false);
    PaintVertexColorRings(CMapPos(10, 10), 1, -1, false);
    EXPECT_EQ(Cell(10, 10).vertexColour, 4);
    EXPECT_EQ(log.Count(NJ7Logic::MC_VertexColor), 0);
}

TEST_F(GridTest, ListenersLearnOnlyWhatABatchChanged)
{
    PaintAll(m_meadow);
    MakeLand();
    SListening listening;
    Paint(10, 10, 10, 10, m_meadow); // nothing changes
    EXPECT_TRUE(g_told.empty());

    {
        SBatch batch;
        SetCellPatternInBatch(CMapPos(10, 10), true, m_sand);
    }
    ASSERT_EQ(g_told.size(), 1u);
    const SDisplayGridChange& one = g_told[0];
    EXPECT_EQ(one.cellMinX, 10);
    EXPECT_EQ(one.cellMaxX, 10);
    EXPECT_EQ(one.cellMinY, 10);
    EXPECT_EQ(one.cellMaxY, 10);
    EXPECT_FALSE(one.HasNodes());
    int x0, y0, x1, y1;
    ASSERT_TRUE(one.GetAffectedNodes(x0, y0, x1, y1));
    EXPECT_LE(x1 - x0, 6);
    EXPECT_LE(y1 - y0, 5);
    const CMapPos vertex = NJ7Logic::CellVertexNode(CMapPos(10, 10));
    EXPECT_TRUE(vertex.x >= x0 && vertex.x <= x1 && vertex.y >= y0 && vertex.y <= y1);

    // A hill changes the brightness of the cells it shades, within the batch's margin.
    g_told.clear();
    SetHeight(10, 10, 30);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_GE(g_told[0].cellMinX, 7);
    EXPECT_LE(g_told[0].cellMaxX, 13);
    EXPECT_LE(g_told[0].cellMinY, 10);
    EXPECT_GE(g_told[0].cellMaxY, 10);

    // Landscapes change nodes.
    g_told.clear();
    {
        SBatch batch;
        ASSERT_TRUE(PlaceLandscapeInBatch(vertex, LookupLandscapeGfx("oak"), 1, false, 0));
    }
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_TRUE(g_told[0].HasNodes());
    EXPECT_EQ(g_told[0].nodeMinX, vertex.x);
    EXPECT_FALSE(g_told[0].HasCells());
}

TEST_F(GridTest, AHousesFootprintCarriesTheGroundOverlayWhileItStands)
{
    PaintAll(m_meadow);
    MakeLand();
    // The logic's demo house graphics, of a type that stands on any ground.
    NJ7Logic::CMinimalHouseGfxTable houseGfx;
    NJ7Logic::AddDemoHouseGfxRecords(houseGfx);
    NJ7Logic::g_pHouseTypes[34].ignoreContinents = 1;
    const CMapPos node = NJ7Logic::CellVertexNode(CMapPos(12, 12));
    ASSERT_GE(SetHouseAt(0, NJ7Logic::DemoHouseGfx::kTradingPost, 0, node, true), 0);
    auto grounds = []
    {
        int n = 0;
        for (int y = 0; y < 2 * kHeight; ++y)
            for (int x = 0; x < 2 * kWidth; ++x)
                n += (Grid()->GetNodeXY(x, y)->flags & kNodeHouseGroundVariants) != 0;
        return n;
    };
    EXPECT_GT(grounds(), 0);
    EXPECT_NE(Cell(12, 12).overlayMask, 0);
    SetHouseAt(0, -1, 0, node, true);
    EXPECT_EQ(grounds(), 0);
    EXPECT_EQ(Cell(12, 12).overlayMask, 0);
}

// A row of node graphics read at once equals each node's own graphic: over nodes holding none
// and graphics up to the largest stored one, with every bit of the flags beside them set at
// random, for rows of either side of each group of four and of eight nodes, from the grid's left edge, from
// odd columns, ending at the right edge and one node past it, on the first, a middle and the
// last row, and on rows above and below the grid.
TEST_F(GridTest, ARowOfNodeLandscapesIsThatOfEachNode)
{
    CEngineMap* grid = Grid();
    const int width = grid->GetNodeWidth(), height = grid->GetNodeHeight();
    ASSERT_GT(width, 40);
    Grundbau::CRandom random(41);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            SEngineMapNode* node = grid->GetNodeXY(x, y);
            const uint32_t draw = random.Next();
            node->landscape = draw % 4 == 0 ? int16_t(-1) : draw % 4 == 1 ? INT16_MAX : int16_t(random.Next() % 0x8000);
            node->flags = uint8_t(random.Next());
        }
    std::vector<int> row(size_t(width) + 8);
    for (int y : {-1, 0, height / 2, height - 1, height})
        for (int count : {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 31, 32, 33})
            for (int x : {0, 1, 3, width - count, width - count + 1})
            {
                SCOPED_TRACE(::testing::Message() << "y " << y << " count " << count << " x " << x);
                std::fill(row.begin(), row.end(), 0x5A5A5A5A);
                grid->GetNodeLandscapeRow(x, y, count, row.data());
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(row[size_t(i)], grid->GetNodeLandscape(CMapPos(x + i, y))) << i;
                EXPECT_EQ(row[size_t(count)], 0x5A5A5A5A); // nothing past the row
            }
}
