// The terrain edits on a meadow map of the demo engine: the height brushes at sizes 0, 1 and 2,
// smoothing, the landscape brush's density and weights, texture painting with its macro map
// stamping, gap filling, transitions and stray effects.
#include "EditWorld.h"

#include "editor/operations/BrushWalks.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/LandscapeGfx.h"

#include <set>
#include <vector>

using namespace EditTest;
using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

constexpr int kW = 40, kH = 40;
const CMapPos kCentre(19, 19);

// The cells whose height differs from 50 (the border ring keeps its own), with their heights.
std::vector<std::pair<CMapPos, int>> ChangedHeights()
{
    std::vector<std::pair<CMapPos, int>> changed;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (!CMapPos(x, y).IsCellOnMapBorder() && NJ7Logic::GetCellHeight(CMapPos(x, y)) != 50)
                changed.push_back({CMapPos(x, y), NJ7Logic::GetCellHeight(CMapPos(x, y))});
    return changed;
}

int CountLandscapes(const CMapPos& centre, int radius)
{
    int count = 0;
    auto visit = [&](const CMapPos& n)
    {
        if (NJ7Logic::CLogicMap::GetNode(n).kind == NJ7Logic::NK_Landscape)
            ++count;
    };
    visit(centre);
    WalkRings(centre, radius, visit);
    return count;
}

CMapPos NodeOf(const CMapPos& cell)
{
    CMapPos node;
    node.FromCellPos(cell);
    return node;
}

} // namespace

TEST(BrushWalks, RingsVisitEveryPositionOnceAndTheHexagonEveryTriangleOnce)
{
    NJ7Logic::SetMapGridSizes(100, 100);
    for (int r : {0, 1, 2, 5})
    {
        std::set<std::pair<int, int>> inward, outward;
        int calls = 0;
        WalkRings(CMapPos(50, 50), r,
                  [&](const CMapPos& p)
                  {
                      inward.insert({p.x, p.y});
                      ++calls;
                  });
        WalkRingsOutward(CMapPos(50, 50), r, [&](const CMapPos& p) { outward.insert({p.x, p.y}); });
        EXPECT_EQ(calls, 3 * r * (r + 1)) << r;
        EXPECT_EQ(inward.size(), size_t(calls)) << r;
        EXPECT_EQ(inward, outward) << r;
        EXPECT_EQ(inward.count({50, 50}), 0u);
        std::set<std::tuple<int, int, bool>> triangles;
        int triangleCalls = 0;
        WalkTriangleHexagon(CMapPos(50, 50), r,
                            [&](const CMapPos& c, bool a)
                            {
                                triangles.insert({c.x, c.y, a});
                                ++triangleCalls;
                            });
        // 6 n^2 triangles: the hexagon of n rings.
        EXPECT_EQ(triangleCalls, 6 * r * r) << r;
        EXPECT_EQ(triangles.size(), size_t(triangleCalls)) << r;
    }
}

// A cell's macro map source is the cell tiled by the extent's size, then moved by its origin:
// cells on each side of 0 and of each multiple of the size, and the ends of the coordinates'
// range, against the remainder taken twice, for extents of one cell, odd and even sizes.
TEST(MacroSource, TilesTheCellByTheExtentThenMovesItByTheOrigin)
{
    for (const Grundbau::CRect extent :
         {Grundbau::CRect(0, 0, 1, 1), Grundbau::CRect(3, -2, 7, 4), Grundbau::CRect(-5, 9, 16, 33)})
    {
        std::vector<int> values = {-32768, -32767, 32766, 32767};
        for (int v = -3 * 33 - 1; v <= 3 * 33 + 1; ++v)
            values.push_back(v);
        for (const int v : values)
        {
            const CMapPos cell(v, -v);
            const int w = extent.width, h = extent.height;
            CMapPos expected(((cell.x % w) + w) % w, ((cell.y % h) + h) % h);
            expected.AddOffset(extent.x, extent.y);
            ASSERT_EQ(MacroSourceCell(extent, cell), expected) << v << " in " << w << " x " << h;
        }
    }
}

TEST_F(EditWorldTest, HeightBrushesBySize)
{
    struct SCase
    {
        const char* kind;
        int size;
        size_t changedCells;
        int centre;
    };
    const SCase cases[] = {
        {"set", 0, 1, 80}, {"set", 1, 7, 80},          {"set", 2, 19, 80}, {"add", 0, 1, 53},
        {"add", 1, 7, 53}, {"add", 2, 37, 50 + 6 * 3}, {"sub", 1, 7, 47},  {"sub", 2, 37, 50 - 6 * 3},
    };
    for (const SCase& c : cases)
    {
        NewMeadowGame(kW, kH);
        Batch(
            [&]
            {
                if (std::string(c.kind) == "set")
                    AbsoluteHeightBrush(kCentre, 80, c.size);
                else
                    DeltaHeightBrush(kCentre, std::string(c.kind) == "add" ? 3 : -3, c.size);
            });
        const auto changed = ChangedHeights();
        EXPECT_EQ(changed.size(), c.changedCells) << c.kind << " " << c.size;
        EXPECT_EQ(Height(kCentre.x, kCentre.y), c.centre) << c.kind << " " << c.size;
        if (std::string(c.kind) == "add" && c.size == 2)
        {
            // Two rings out a cell rises by less than the centre; the ring just outside too.
            CMapPos out = kCentre;
            out.StepTimes(NJ7Logic::MD_Right, 2);
            EXPECT_GT(Height(out.x, out.y), 50);
            EXPECT_LT(Height(out.x, out.y), c.centre);
            out.Step(NJ7Logic::MD_Right);
            EXPECT_GT(Height(out.x, out.y), 50);
        }
    }
    // Outside a batch nothing changes.
    NewMeadowGame(kW, kH);
    AbsoluteHeightBrush(kCentre, 80, 2);
    DeltaHeightBrush(kCentre, 5, 2);
    EXPECT_TRUE(ChangedHeights().empty());
}

TEST_F(EditWorldTest, RandomBrushStaysWithinItsValueAndInvertsIt)
{
    for (int value : {7, -7, 0})
        for (bool inverted : {false, true})
        {
            NewMeadowGame(kW, kH);
            Batch([&] { RandomHeightBrush(m_toolRandom, kCentre, value, inverted, 3); });
            for (const auto& [cell, height] : ChangedHeights())
            {
                EXPECT_LE(GetMapDistance(NodeOf(cell), NodeOf(kCentre)), 2 * 3 + 1);
                int d = inverted ? 50 - height : height - 50;
                if (value > 0)
                    EXPECT_TRUE(d >= 0 && d <= value) << d;
                else if (value < 0)
                    EXPECT_TRUE(d <= 0 && d >= value) << d;
                else
                    EXPECT_TRUE(d >= -5 && d <= 6) << d;
            }
        }
}

TEST_F(EditWorldTest, SmoothingLeavesFlatGroundAndLowersASpikeOverItsThreshold)
{
    for (bool whole : {false, true})
    {
        NewMeadowGame(kW, kH);
        Batch([&] { SmoothHeights(kCentre, 3, 0, whole); });
        EXPECT_TRUE(ChangedHeights().empty()) << whole;
    }
    struct SCase
    {
        int threshold;
        int spikeAfter;
    };
    // Spike 120 on 50: the average of the cell and its neighbours is 60, 60 above the cell.
    for (const SCase& c : {SCase{10, 119}, SCase{59, 119}, SCase{60, 120}, SCase{100, 120}})
    {
        NewMeadowGame(kW, kH);
        Batch([&] { SetHeight(kCentre, 120); });
        Batch([&] { SmoothHeights(kCentre, 0, c.threshold, false); });
        EXPECT_EQ(Height(kCentre.x, kCentre.y), c.spikeAfter) << c.threshold;
    }
    // The whole-brush kind moves every cell beyond the threshold one step towards the average.
    NewMeadowGame(kW, kH);
    Batch([&] { SetHeight(kCentre, 120); });
    Batch([&] { SmoothHeights(kCentre, 1, 2, true); });
    EXPECT_EQ(Height(kCentre.x, kCentre.y), 119);
    EXPECT_EQ(ChangedHeights().size(), 7u);
}

TEST_F(EditWorldTest, LandscapeBrushDensityAndWeights)
{
    NewMeadowGame(kW, kH);
    const CMapPos node = NodeOf(kCentre);
    Batch([&] { LandscapeBrush(m_context, node, TG_Ground, -1, 2, 100); });
    EXPECT_EQ(CountLandscapes(node, 2), 19);

    NewMeadowGame(kW, kH);
    Batch([&] { LandscapeBrush(m_context, node, TG_Ground, -1, 12, 1); });
    const int sparse = CountLandscapes(node, 12);
    EXPECT_GE(sparse, 1);
    EXPECT_LE(sparse, 20); // about 1 of 469 in a hundred

    // Size 0 places the one node whatever the density.
    for (int density : {1, 0})
    {
        NewMeadowGame(kW, kH);
        Batch([&] { LandscapeBrush(m_context, node, TG_Trees, -1, 0, density); });
        EXPECT_EQ(CountLandscapes(node, 0), 1);
    }

    // A first weight of 0 still wins a draw of 0; a group whose weights sum to 0 paints nothing.
    NewMeadowGame(kW, kH);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i)
    {
        const CMapPos n(10 + 2 * (i % 20), 12 + 4 * (i / 20));
        Batch([&] { LandscapeBrush(m_context, n, TG_FirstWeightZero, -1, 0, 100); });
        seen.insert(NJ7Logic::GetNodeLandscapeGfx(n));
    }
    EXPECT_TRUE(seen.count(Landscape("oak")));
    EXPECT_TRUE(seen.count(Landscape("pine")));
    NewMeadowGame(kW, kH);
    Batch([&] { LandscapeBrush(m_context, node, TG_NoWeight, -1, 3, 100); });
    EXPECT_EQ(CountLandscapes(node, 3), 0);

    // The removal brush clears what the brush placed.
    NewMeadowGame(kW, kH);
    Batch([&] { LandscapeBrush(m_context, node, TG_Ground, -1, 2, 100); });
    Batch([&] { LandscapeRemovalBrush(m_context, node, 2, 100); });
    EXPECT_EQ(CountLandscapes(node, 2), 0);
}

TEST_F(EditWorldTest, TextureSlotPatterns)
{
    EXPECT_EQ(GetTextureSlotPattern(25), Pattern("overlay road"));
    EXPECT_EQ(GetTextureSlotPattern(-1), Pattern("overlay road"));
    EXPECT_EQ(GetTextureSlotPattern(0), Pattern("border"));
    EXPECT_STREQ(GetTextureSlotPatternName(3), "water 01");
    EXPECT_GE(GetTextureSlotPattern(3), 0);
    EXPECT_EQ(GetTextureSlotPattern(3), Pattern("water 01"));
    EXPECT_EQ(GetTextureSlotPattern(19), Pattern("block ice 00 00 00"));
    EXPECT_EQ(GetTextureSlotPattern(20), Pattern("overlay road"));
}

TEST_F(EditWorldTest, PaintingStampsTheHexagonFillsAndCleans)
{
    NewMeadowGame(kW, kH);
    const int water = Pattern("shallow water"), deep = Pattern("deep water");
    Batch([&] { PaintTexture(m_context, NodeOf(kCentre), TS_Water, 3, false); });
    int painted = 0;
    WalkTriangleHexagon(kCentre, 3,
                        [&](const CMapPos& c, bool a)
                        {
                            const int p = a ? NJ7Engine::GetCellPatternA(c) : NJ7Engine::GetCellPatternB(c);
                            painted += p == water || p == deep;
                        });
    EXPECT_EQ(painted, 6 * 9);
    // Outside the hexagon and its gap filling ring nothing turned to water.
    EXPECT_EQ(NJ7Engine::GetCellPatternA(CMapPos(5, 5)), Pattern("meadow"));
    // The shore got the water's transition where water meets land.
    int shore = 0;
    WalkTriangleHexagon(kCentre, 5,
                        [&](const CMapPos& c, bool a) { shore += NJ7Engine::GetCellTransitionInfo(c, 0, a) >= 0; });
    EXPECT_GT(shore, 0);
    EXPECT_EQ(NJ7Logic::GetNodeRegionKind(NJ7Logic::CLogicMap::GetNode(NodeOf(kCentre))), 2);
}

TEST_F(EditWorldTest, BrushTwoAddsTheHeightButNoLandscapesBrushThreePlacesThem)
{
    // The meadow stamp stores oak and reed and a height of 3 at its cell (1, 1); (19, 19) tiles
    // onto it (the extent's period is 3).
    NewMeadowGame(kW, kH);
    PaintRect(10, 10, 28, 28, "sand");
    Batch([&] { PaintTexture(m_context, NodeOf(kCentre), TS_Meadow, 2, false); });
    EXPECT_EQ(Height(kCentre.x, kCentre.y), 53);
    EXPECT_EQ(CountLandscapes(NodeOf(kCentre), 8), 0);
    Batch([&] { PaintTexture(m_context, NodeOf(kCentre), TS_Meadow, 3, false); });
    EXPECT_EQ(Height(kCentre.x, kCentre.y), 56); // added again, not set
    EXPECT_GT(CountLandscapes(NodeOf(kCentre), 8), 0);
}

TEST_F(EditWorldTest, SlotsWithoutATileableStampPaintNothingButTheRestRuns)
{
    for (int slot : {int(TS_Flat), 17, -3})
    {
        NewMeadowGame(kW, kH);
        Batch([&] { PaintTexture(m_context, NodeOf(kCentre), slot, 4, false); });
        EXPECT_EQ(NJ7Engine::GetCellPatternA(kCentre), Pattern("meadow")) << slot;
        EXPECT_TRUE(ChangedHeights().empty()) << slot;
    }
}

namespace
{
std::vector<std::vector<int>> g_mapChanges;
bool RecordMapChange(int, int, int a, int b, int c)
{
    g_mapChanges.push_back({a, b, c});
    return true;
}
} // namespace

// A landscape removal inside a batch answers the nodes where nothing stands itself: for a node
// holding nothing, a logic landscape of a type or of none, a display landscape alone or a placed
// oak, in the middle, at each corner and just off each edge of the grid, with the batch open and
// closed, it leaves the nodes, the display landscapes and the change announcements of the logic
// map's own removal.
TEST_F(EditWorldTest, LandscapeRemovalInABatchEqualsTheLogicMapsRemoval)
{
    enum TSetup
    {
        Nothing,
        LogicOfAType,
        LogicOfNone,
        DisplayAlone,
        PlacedOak
    };
    const int w = 12, h = 10;
    const CMapPos places[] = {CMapPos(5, 4),     CMapPos(0, 0),         CMapPos(w - 1, 0),
                              CMapPos(0, h - 1), CMapPos(w - 1, h - 1), CMapPos(-1, 4),
                              CMapPos(w, 4),     CMapPos(5, -1),        CMapPos(5, h)};
    int removed = 0;
    for (const TSetup setup : {Nothing, LogicOfAType, LogicOfNone, DisplayAlone, PlacedOak})
        for (const CMapPos& node : places)
            for (const bool open : {true, false})
            {
                SCOPED_TRACE(testing::Message() << "setup " << int(setup) << " at " << node.x << ", " << node.y
                                                << (open ? ", batch open" : ", batch closed"));
                std::string nodes[2];
                std::vector<int> shown[2];
                std::vector<std::vector<int>> changes[2];
                for (int way = 0; way < 2; ++way)
                {
                    NewMeadowGame(w, h);
                    const int nodeWidth = NJ7Logic::g_MapGridSizes.nodeWidth;
                    const int nodeHeight = NJ7Logic::g_MapGridSizes.nodeHeight;
                    if (node.IsInNodeGrid())
                    {
                        NJ7Logic::SLogicMapNode& record = Node(node.x, node.y);
                        if (setup == LogicOfAType || setup == LogicOfNone)
                        {
                            record.kind = NJ7Logic::NK_Landscape;
                            record.data2 = setup == LogicOfAType ? 1 : 0;
                            record.data3 = 1;
                        }
                        if (setup == DisplayAlone)
                            NJ7Logic::SetNodeLandscapeGfx(node, Landscape("oak"));
                        if (setup == PlacedOak)
                            Batch([&] { PlaceLandscapeElement(node, Landscape("oak"), 1, false, -1); });
                    }
                    g_mapChanges.clear();
                    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MapChanged, RecordMapChange, 0, 1000);
                    if (open)
                        NJ7Logic::BeginMapChange();
                    if (way == 0)
                    {
                        if (NJ7Logic::IsMapChangeOpen() && node.IsInNodeGrid())
                            NJ7Logic::PlaceLogicLandscapeInBatch(node, 0, 0, -1, false, -1);
                    }
                    else
                        RemoveLandscapeInBatch(node);
                    if (open)
                        NJ7Logic::EndMapChange();
                    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_MapChanged, RecordMapChange, 0);
                    changes[way] = g_mapChanges;
                    nodes[way].assign(reinterpret_cast<const char*>(NJ7Logic::g_LogicMapData.nodes),
                                      sizeof(NJ7Logic::SLogicMapNode) * size_t(nodeWidth) * size_t(nodeHeight));
                    for (int y = 0; y < nodeHeight; ++y)
                        for (int x = 0; x < nodeWidth; ++x)
                            shown[way].push_back(NJ7Logic::GetNodeLandscapeGfx(CMapPos(x, y)));
                }
                EXPECT_EQ(nodes[0], nodes[1]);
                EXPECT_EQ(shown[0], shown[1]);
                EXPECT_EQ(changes[0], changes[1]);
                removed += !changes[0].empty();
            }
    // The logic landscape of a type, the display landscape and the oak are removed in the batch
    // at each place on the grid where they stand.
    EXPECT_GE(removed, 10);
}

TEST_F(EditWorldTest, WaterOverLandTakesTheLandObjectsAndTheRemoveFlagClearsFirst)
{
    NewMeadowGame(kW, kH);
    const CMapPos node = NodeOf(kCentre);
    Batch([&] { LandscapeBrush(m_context, node, TG_Ground, -1, 2, 100); });
    ASSERT_EQ(CountLandscapes(node, 2), 19);
    Batch([&] { PaintTexture(m_context, node, TS_Water, 4, false); });
    // Ground cover does not stand in water: the stray effect pass takes it.
    EXPECT_EQ(CountLandscapes(node, 2), 0);

    NewMeadowGame(kW, kH);
    Batch([&] { LandscapeBrush(m_context, node, TG_Ground, -1, 3, 100); });
    Batch([&] { PaintTexture(m_context, node, TS_Sand, 1, true); });
    EXPECT_EQ(CountLandscapes(node, 2), 0); // rings up to 2 r cleared
    EXPECT_GT(CountLandscapes(node, 3), 0);
}

TEST_F(EditWorldTest, GapFillingPaintsALoneTriangleAndSettles)
{
    NewMeadowGame(kW, kH);
    const int water = Pattern("shallow water");
    Batch([&] { NJ7Engine::SetCellPatternInBatch(kCentre, true, water); });
    bool settled = false;
    Batch([&] { settled = m_generator->FillGapsAroundUntilSettled(kCentre, 3); });
    EXPECT_TRUE(settled);
    EXPECT_NE(NJ7Engine::GetCellPatternA(kCentre), water);
    Batch([&] { EXPECT_FALSE(m_generator->FillGaps()); });
}
