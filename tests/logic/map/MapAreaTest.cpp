/*
 * Checks how a CMapArea, built from row spans of x offset, row offset and length, is placed at an
 * anchor node and then used to mark, test and sum the nodes it covers. Nodes turns the area's walk
 * into a list, which is both a result under test and the reference for the bulk setting of the
 * extra mark. The LogicMapTest cases work on the global g_LogicMapData, so within a test the later
 * checks build on the marks, regions and kinds left by the earlier steps.
 */
#include "LogicFixture.h"

#include <algorithm>
#include <memory>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{
// Keeps the walk's order and does not filter out nodes beyond the grid; the callback returns true
// so that the walk goes on to the next node.
std::vector<CMapPos> Nodes(const CMapArea& area, CMapPos anchor)
{
    std::vector<CMapPos> nodes;
    area.ForEachNode(anchor,
                     [&](const CMapPos& node)
                     {
                         nodes.push_back(node);
                         return true;
                     });
    return nodes;
}
} // namespace

TEST(MapArea, SpansArePlacedFromEvenAndOddRows)
{
    // An odd row offset taken from an odd row moves the span one x to the right: from (10, 3) the
    // second span starts at (11, 4), from (10, 2) at (10, 3).
    std::unique_ptr<CMapArea> area(MakeArea({{0, 0, 3}, {0, 1, 2}}));
    EXPECT_EQ(area->GetNodeTotal(), 5);
    EXPECT_EQ(Nodes(*area, CMapPos(10, 3)), (std::vector<CMapPos>{{10, 3}, {11, 3}, {12, 3}, {11, 4}, {12, 4}}));
    EXPECT_EQ(Nodes(*area, CMapPos(10, 2)), (std::vector<CMapPos>{{10, 2}, {11, 2}, {12, 2}, {10, 3}, {11, 3}}));

    // A span's last x is its offset plus its length minus 1, so the first span reaches from -2 to
    // -2 + 5 - 1 = 2 and encloses the second one's x of 1.
    std::unique_ptr<CMapArea> bounds(MakeArea({{-2, 0, 5}, {1, -1, 1}}));
    EXPECT_EQ(bounds->MinX(), -2);
    EXPECT_EQ(bounds->MaxX(), 2);
    EXPECT_EQ(bounds->MinY(), -1);
    EXPECT_EQ(bounds->MaxY(), 0);
    EXPECT_EQ(bounds->GetNodeTotal(), 6);
}

TEST(MapArea, AnEmptyAreaPicksNothing)
{
    CGame game;
    CMapArea empty(0);
    empty.ComputeBounds();
    // Both start at 5 so that the zeros below prove that a failed pick still writes its outputs.
    int dx = 5, dy = 5;
    EXPECT_FALSE(empty.PickRandomNode(dx, dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    std::unique_ptr<CMapArea> area(MakeArea({{0, 0, 2}, {-1, 1, 3}}));
    // The pick is random, so repeated draws check that x always fits the span of the row drawn
    // with it.
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(area->PickRandomNode(dx, dy));
        EXPECT_TRUE((dy == 0 && dx >= 0 && dx <= 1) || (dy == 1 && dx >= -1 && dx <= 1)) << dx << "," << dy;
    }
}

TEST_F(LogicMapTest, AreaMarksAnnounceOnlyChangesAndSkipNodesOutside)
{
    std::unique_ptr<CMapArea> area(MakeArea({{-2, 0, 4}}));
    CMapChangeBatch::Begin();
    area->SetBlocked(CMapPos(0, 5), true); // (-2, 5) and (-1, 5) lie outside
    // Both nodes inside the grid are blocked already, so this call must add nothing to g_changes.
    area->SetBlocked(CMapPos(0, 5), true);
    CMapChangeBatch::End();
    EXPECT_EQ(g_changes, (std::vector<SChange>{{MC_Blocked, CMapPos(0, 5), 0}, {MC_Blocked, CMapPos(1, 5), 0}}));
    EXPECT_FALSE(area->IsFreeOfBlocked(CMapPos(0, 5)));
    EXPECT_TRUE(area->IsFreeOfBlocked(CMapPos(10, 5)));
    area->SetExtraMark(CMapPos(0, 5), true);
    // From anchor x 1 the area covers x -1 to 2 and overlaps the marked nodes 0 and 1. Once they
    // are cleared it counts as free, although x -1 lies outside: this test ignores such nodes,
    // unlike the region test below.
    EXPECT_FALSE(area->IsFreeOfExtraMark(CMapPos(1, 5)));
    area->SetExtraMark(CMapPos(0, 5), false);
    EXPECT_TRUE(area->IsFreeOfExtraMark(CMapPos(1, 5)));

    // Region, footprint and guide tests count a node outside the grid as failing.
    g_LogicMapData.regionCount = 2;
    g_LogicMapData.regions[1].kind = 1;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].region = 1;
    EXPECT_TRUE(area->IsOnOneLandRegion(CMapPos(10, 5)));
    EXPECT_FALSE(area->IsOnOneLandRegion(CMapPos(1, 5)));
    // From anchor x 10 the area covers x 8 to 11, so one differing region at its last node is
    // enough to fail the region test, while the footprint test still passes.
    Node(11, 5).region = 0;
    EXPECT_FALSE(area->IsOnOneLandRegion(CMapPos(10, 5)));
    EXPECT_TRUE(area->IsFreeForFootprint(CMapPos(10, 5)));
    EXPECT_FALSE(area->IsFreeForFootprint(CMapPos(1, 5)));
    EXPECT_TRUE(area->HasNoGuide(CMapPos(10, 5)));
    Node(9, 5).kind = NK_Guide;
    EXPECT_FALSE(area->HasNoGuide(CMapPos(10, 5)));
    EXPECT_FALSE(area->IsFreeForFootprint(CMapPos(10, 5)));
    EXPECT_TRUE(area->HasNoBuildBlock(CMapPos(10, 5)));
    Node(8, 5).marks |= kMarkNoHouseBuilding;
    EXPECT_FALSE(area->HasNoBuildBlock(CMapPos(10, 5)));
}

TEST_F(LogicMapTest, AreaTerrainTests)
{
    std::unique_ptr<CMapArea> area(MakeHexArea());
    CMapPos anchor = CellVertexNode(CMapPos(10, 10));
    EXPECT_TRUE(area->AllowsHouseBuilding(anchor));
    EXPECT_TRUE(area->AllowsBio(anchor));
    EXPECT_TRUE(area->AllowsLandscape(anchor, kTypeTree));
    EXPECT_FALSE(area->AllowsLandscape(anchor, kTypeReed));
    g_pTrianglePatternTypes[3] = g_pTrianglePatternTypes[kPatternLand];
    g_pTrianglePatternTypes[3].bioCanPlantOn = 0;
    // Pattern 3 is a copy of the land pattern that differs only in bioCanPlantOn, so one such
    // triangle fails the bio test and leaves house building allowed.
    CLogicMap::GetCell(CMapPos(10, 10)).patternB = 3;
    EXPECT_TRUE(area->AllowsHouseBuilding(anchor));
    EXPECT_FALSE(area->AllowsBio(anchor));
    EXPECT_FALSE(area->AllowsHouseBuilding(CMapPos(0, 0))); // triangles missing off the grid
}

TEST_F(LogicMapTest, FootprintMarksOnlyFreeNodesAndGoodsAreSummed)
{
    std::unique_ptr<CMapArea> area(MakeArea({{0, 0, 3}}));
    Node(11, 10).kind = NK_Guide;
    area->MarkFootprint(CMapPos(10, 10));
    EXPECT_EQ(Node(10, 10).kind, NK_LandscapePart);
    EXPECT_EQ(Node(11, 10).kind, NK_Guide);
    EXPECT_EQ(Node(12, 10).kind, NK_LandscapePart);
    // The part at x 12 holds -2, the x offset back to the anchor at x 10; the cast reads the byte
    // as signed.
    EXPECT_EQ(int8_t(Node(12, 10).data2), -2);
    // Clearing is not the exact reverse of marking: it also empties (11, 10), whose guide the
    // marking had left alone.
    area->ClearFootprint(CMapPos(10, 10));
    EXPECT_EQ(Node(11, 10).kind, NK_None);
    // A walk that leaves the grid ends there.
    std::unique_ptr<CMapArea> wide(MakeArea({{-1, 0, 3}}));
    // The first node is (-1, 20), so the walk stops before it reaches (0, 20), which stays
    // unmarked.
    wide->MarkFootprint(CMapPos(0, 20));
    EXPECT_EQ(Node(0, 20).kind, NK_None);

    CLandscapeGoodTable::GetInstance()->SetPileGood(kTypeStone, 12);
    ASSERT_TRUE(Place(20, 20, kTypeStone, 7, m_stone));
    ASSERT_TRUE(Place(20, 24, kTypeStone, 5, m_stone));
    std::unique_ptr<CMapArea> column(MakeArea({{0, 0, 1}, {0, 4, 1}, {0, 2, 1}}));
    int counts[kGoodCounterCount];
    // The 9s show that the sum resets every counter it is checked on instead of adding to old
    // values.
    std::fill(std::begin(counts), std::end(counts), 9);
    column->SumLandscapeGoods(CMapPos(20, 20), counts);
    // The index 12 is the good set for stone piles above; the value 12 is the sum of the piles, 7
    // + 5.
    EXPECT_EQ(counts[12], 12);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[13], 0);
}

// The extra mark is set a span's run at a time: for anchors all around and beyond the 40 x 40
// grid (even and odd rows, spans with odd row offsets and of length 0, and a span so long that
// the walk's x wraps round its 16 bits into the grid again: the last x before the wrap is 32767),
// setting and clearing change exactly the mark bits of the nodes the area's walk visits inside
// the grid.
TEST_F(LogicMapTest, ExtraMarksChangeExactlyTheAreasNodesInsideTheGrid)
{
    // For anchor x 4 the long span starts at x 104 and ends at 104 + 65441 - 1 - 65536 = 8, so
    // after the wrap it covers x 0 to 8 of its row.
    std::unique_ptr<CMapArea> area(
        MakeArea({{-3, -2, 5}, {-1, -1, 2}, {-4, 0, 9}, {2, 1, 0}, {-2, 3, 4}, {100, 4, 65536 - 95}}));
    // Comparing the raw bytes of the whole node array also catches a write to a wrong node or
    // field.
    auto bytes = []()
    {
        return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(g_LogicMapData.nodes),
                                    reinterpret_cast<uint8_t*>(g_LogicMapData.nodes + g_LogicMapData.nodeCount));
    };
    // Other bits of the marks byte and the other fields stay as they are.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].marks = uint8_t((i * 37) & ~kMarkExtraArea);
    int anchors = 0;
    for (int y = -5; y < 45; y += 3)
        for (int x = -6; x < 46; x += 5)
            for (bool on : {true, false})
            {
                const CMapPos anchor(x, y);
                // The snapshot has to be taken before SetExtraMark runs, as the expected marks are
                // worked out on this copy.
                std::vector<uint8_t> expected = bytes();
                SLogicMapNode* nodes = reinterpret_cast<SLogicMapNode*>(expected.data());
                for (const CMapPos& node : Nodes(*area, anchor))
                    if (node.IsInNodeGrid())
                    {
                        uint8_t& marks = nodes[node.y * g_LogicMapData.nodeWidth + node.x].marks;
                        marks = uint8_t(on ? marks | kMarkExtraArea : marks & ~kMarkExtraArea);
                    }
                area->SetExtraMark(anchor, on);
                ASSERT_EQ(bytes(), expected) << x << "," << y << (on ? " set" : " cleared");
                // Takes the marks off again so that they don't carry over into the next pass.
                if (on)
                    area->SetExtraMark(anchor, false);
                ++anchors;
            }
    // y runs from -5 to 43 in 17 steps and x from -6 to 44 in 11, each with set and clear; the
    // count proves that no loop was cut short.
    EXPECT_EQ(anchors, 17 * 11 * 2);
}
