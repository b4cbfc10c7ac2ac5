#include "LogicFixture.h"

#include "base/core/Random.h"

#include "logic/houses/HouseList.h"
#include "logic/map/EdgeTriangles.h"
#include "logic/services/CreatureServices.h"

#include <cstring>
#include <string>
#include <vector>

using namespace NJ7Logic;
using namespace LogicTest;

TEST_F(LogicMapTest, AMapMadeAgainHoldsOnlyFreshRecordsWhateverTheMapBeforeHeld)
{
    // Each size twice after a map whose records were scribbled over: the second time the map
    // takes the memory the first one left. The node counts lie below, on and above the blocks
    // of fresh nodes that are copied at a time.
    struct SSize
    {
        int w, h;
    };
    Grundbau::CRandom random;
    random.SetSeed(5);
    for (SSize size : {SSize{1, 1}, SSize{4, 4}, SSize{7, 3}, SSize{20, 20}})
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << ", round " << round);
            m_game.CreateGame(size.w, size.h, false, nullptr);
            SLogicMapNode fresh{};
            fresh.firstMoveable = -1;
            bool freshNodes = true, freshCells = true, freshMarks = true;
            for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            {
                freshNodes = freshNodes && std::memcmp(&g_LogicMapData.nodes[i], &fresh, sizeof fresh) == 0;
                freshMarks = freshMarks && g_LogicMapData.searchMarks[i] == 0;
            }
            for (int i = 0; i < g_LogicMapData.cellCount; ++i)
                freshCells = freshCells && g_LogicMapData.cells[i].height == 0 &&
                             g_LogicMapData.cells[i].patternA == 0 && g_LogicMapData.cells[i].patternB == 0;
            EXPECT_EQ(g_LogicMapData.nodeCount, 4 * size.w * size.h);
            EXPECT_TRUE(freshNodes);
            EXPECT_TRUE(freshCells);
            EXPECT_TRUE(freshMarks);
            auto scribble = [&random](void* bytes, size_t size)
            {
                for (size_t i = 0; i < size; ++i)
                    static_cast<uint8_t*>(bytes)[i] = uint8_t(1 + random.Next() % 255);
            };
            scribble(g_LogicMapData.nodes, g_LogicMapData.nodeCount * sizeof(SLogicMapNode));
            scribble(g_LogicMapData.cells, g_LogicMapData.cellCount * sizeof(SLogicMapCell));
            scribble(g_LogicMapData.searchMarks, g_LogicMapData.nodeCount * sizeof(uint16_t));
        }
}

// The search marks a map leaves are cleared for the next map of its size, which takes their memory,
// wherever they lie: one mark alone at the first or last place, at the first and last places of
// blocks of 256 marks and beside them, or none.
TEST_F(LogicMapTest, AMapMadeAgainClearsEverySearchMarkTheMapBeforeLeft)
{
    constexpr int kNone = -1;
    for (int w : {20, 9})
        for (int place : {kNone, 0, 1, 254, 255, 256, 257, 511, 512, 1279, 1280, 1281, 4 * w * w - 1})
        {
            m_game.CreateGame(w, w, false, nullptr);
            ASSERT_EQ(g_LogicMapData.nodeCount, 4 * w * w);
            if (place >= g_LogicMapData.nodeCount)
                continue;
            SCOPED_TRACE(testing::Message() << w << " x " << w << ", mark at " << place);
            if (place != kNone)
                g_LogicMapData.searchMarks[place] = uint16_t(0x8000 >> (place % 16));
            m_game.CreateGame(w, w, false, nullptr);
            int marked = 0;
            for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
                marked += g_LogicMapData.searchMarks[i] != 0;
            EXPECT_EQ(marked, 0);
        }
}

TEST_F(LogicMapTest, SizesAndTheBorderRingThatRefusesEveryEdit)
{
    EXPECT_EQ(g_LogicMapData.nodeWidth, 40);
    EXPECT_EQ(g_LogicMapData.nodeHeight, 40);
    EXPECT_EQ(g_LogicMapData.nodeCount, 1600);
    EXPECT_EQ(g_LogicMapData.regionCount, 1);
    EXPECT_EQ(Node(7, 9).firstMoveable, -1);
    CMapChangeBatch::Begin();
    for (int v : {0, 1, 18, 19})
        for (CMapPos cell : {CMapPos(v, 10), CMapPos(10, v)})
        {
            EXPECT_FALSE(CLogicMap::SetCellPattern(cell, true, kPatternWater));
            CLogicMap::SetCellHeight(cell, 100);
            CLogicMap::AddCellHeight(cell, 100);
            EXPECT_EQ(CLogicMap::GetCell(cell).height, 0);
            CMapPos vertex = CellVertexNode(cell);
            EXPECT_FALSE(CLogicMap::SetRoad(vertex, true));
            EXPECT_FALSE(CLogicMap::PlaceLandscape(vertex, kTypeTree, 3, m_tree, true, -1));
        }
    EXPECT_FALSE(CLogicMap::SetRoad(CMapPos(-1, 10), true));
    EXPECT_EQ(CLogicMap::GetNodeChecked(CMapPos(40, 3)), nullptr);
    EXPECT_EQ(CLogicMap::GetCellAt(20, 3), nullptr);
    EXPECT_EQ(CLogicMap::GetNodeByIndex(1600), nullptr);
    EXPECT_EQ(CLogicMap::GetNodeByIndex(-1), nullptr);
    EXPECT_NE(CLogicMap::GetNodeAt(39, 39), nullptr);
    CMapChangeBatch::End();
    EXPECT_TRUE(g_changes.empty());
}

TEST_F(LogicMapTest, HeightsAreClampedAndOnlyChangesAreAnnounced)
{
    CMapPos cell(5, 6);
    CMapChangeBatch::Begin();
    CLogicMap::SetCellHeight(cell, 300);
    EXPECT_EQ(CLogicMap::GetCell(cell).height, 250);
    CLogicMap::SetCellHeight(cell, 5);
    CLogicMap::AddCellHeight(cell, -10);
    EXPECT_EQ(CLogicMap::GetCell(cell).height, 0);
    CLogicMap::SetCellHeight(cell, 0);
    CLogicMap::AddCellHeight(cell, -3);
    CMapChangeBatch::End();
    EXPECT_EQ(g_changes,
              (std::vector<SChange>{
                  {MC_Height, CMapPos(10, 12), 0}, {MC_Height, CMapPos(10, 12), 0}, {MC_Height, CMapPos(10, 12), 0}}));
}

TEST_F(LogicMapTest, NodeHeightsAverageWithTheNeighbourCellAndWrap)
{
    // Cell (c, r) gets height 10 * c + r, below 250.
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c)
            CLogicMap::GetCell(CMapPos(c, r)).height = uint8_t(10 * c + r);
    EXPECT_EQ(CLogicMap::GetNodeHeight(CMapPos(6, 4)), 32);            // vertex of cell (3, 2)
    EXPECT_EQ(CLogicMap::GetNodeHeight(CMapPos(7, 4)), (32 + 42) / 2); // right midpoint
    EXPECT_EQ(CLogicMap::GetNodeHeight(CMapPos(5, 5)), (32 + 23) / 2); // down-left on an even row
    EXPECT_EQ(CLogicMap::GetNodeHeight(CMapPos(6, 5)), (32 + 33) / 2); // down-right on an even row
    EXPECT_EQ(CLogicMap::GetNodeHeight(CMapPos(7, 7)), (33 + 44) / 2); // down-right of (3, 3), an odd row
    EXPECT_EQ(CLogicMap::GetNodeHeight(CMapPos(8, 7)), (43 + 44) / 2); // down-left of (4, 3), an odd row
    // The right midpoint of the last cell of row 2 averages with the first cell of that row.
    EXPECT_EQ(CLogicMap::GetNodeHeight(CMapPos(39, 4)), (192 + 2) / 2);
}

TEST_F(LogicMapTest, PatternsRoadsAndTerrainKinds)
{
    CMapPos cell(6, 6);
    CMapChangeBatch::Begin();
    EXPECT_FALSE(CLogicMap::SetCellPattern(cell, true, kPatternLand)); // unchanged
    EXPECT_TRUE(CLogicMap::SetCellPattern(cell, true, kPatternWater));
    EXPECT_TRUE(CLogicMap::SetRoad(CMapPos(11, 11), true));
    EXPECT_FALSE(CLogicMap::SetRoad(CMapPos(11, 11), true));
    EXPECT_TRUE(CLogicMap::SetRoad(CMapPos(11, 11), false));
    CMapChangeBatch::End();
    EXPECT_EQ(g_changes, (std::vector<SChange>{{MC_LogicPattern, CMapPos(12, 12), 0},
                                               {MC_Road, CMapPos(11, 11), 1},
                                               {MC_Road, CMapPos(11, 11), 0}}));
    EXPECT_EQ(CLogicMap::GetCell(cell).patternA, kPatternWater);

    // The six triangles around the vertex node of a cell: B(c), A(c), B(c-1), A((c-1)->5), B(c->4), A(c->5)...
    CMapPos vertex = CellVertexNode(CMapPos(10, 10));
    const STrianglePatternTypeData* six[6];
    EXPECT_TRUE(CLogicMap::GetNodeTrianglePatterns(vertex, six));
    EXPECT_EQ(GetNodeTerrainKind(vertex), 1);
    // Water all around one vertex: the cell, its left neighbour and the two cells above.
    for (CMapPos c : {CMapPos(10, 10), CMapPos(9, 10), CMapPos(9, 9), CMapPos(10, 9)})
        CLogicMap::GetCell(c).patternA = CLogicMap::GetCell(c).patternB = kPatternWater;
    EXPECT_EQ(GetNodeTerrainKind(vertex), 2);
    CLogicMap::GetCell(CMapPos(10, 10)).patternB = 0; // "none": not land, not water
    EXPECT_EQ(GetNodeTerrainKind(vertex), 0);
    // Off the grid the triangles do not exist.
    EXPECT_FALSE(CLogicMap::GetNodeTrianglePatterns(CMapPos(0, 0), six));
    EXPECT_EQ(GetNodeTerrainKind(CMapPos(0, 0)), 0);
    const STrianglePatternTypeData* pair[2];
    EXPECT_FALSE(CLogicMap::GetEdgeTrianglePatterns(vertex, 6, pair));
}

TEST_F(LogicMapTest, EveryNodePlaceNamesTheTrianglesOfItsEdges)
{
    // Give every triangle its own pattern record by writing a distinct index pair per cell is not
    // possible with 11 records, so check the table through the cells it picks: mark one cell's
    // triangles and see which edges of which node places report them.
    CMapPos c(10, 10);
    auto& cell = CLogicMap::GetCell(c);
    cell.patternA = kPatternWater;
    cell.patternB = 3; // a third pattern
    const STrianglePatternTypeData* water = GetTrianglePatternTypeData(kPatternWater);
    const STrianglePatternTypeData* third = GetTrianglePatternTypeData(3);
    CMapPos vertex = CellVertexNode(c);
    const STrianglePatternTypeData* pair[2];
    ASSERT_TRUE(CLogicMap::GetEdgeTrianglePatterns(vertex, 1, pair)); // B(c), A(c)
    EXPECT_EQ(pair[0], third);
    EXPECT_EQ(pair[1], water);
    CMapPos right = vertex;
    right.IncX(); // (x 1, y 0): direction 1 is B(c), B(c)
    ASSERT_TRUE(CLogicMap::GetEdgeTrianglePatterns(right, 1, pair));
    EXPECT_EQ(pair[0], third);
    EXPECT_EQ(pair[1], third);
    CMapPos lower = vertex;
    lower.Step(2); // (x 0, y 1): direction 0 is A(c), A(c)
    ASSERT_TRUE(CLogicMap::GetEdgeTrianglePatterns(lower, 0, pair));
    EXPECT_EQ(pair[0], water);
    EXPECT_EQ(pair[1], water);
    CMapPos lowerRight = vertex;
    lowerRight.Step(1); // (x 1, y 1): direction 1 is A(c), B(c)
    ASSERT_TRUE(CLogicMap::GetEdgeTrianglePatterns(lowerRight, 1, pair));
    EXPECT_EQ(pair[0], water);
    EXPECT_EQ(pair[1], third);
}

TEST_F(LogicMapTest, PlacingAndRemovingALandscapeMarksItsAreas)
{
    EXPECT_FALSE(Place(10, 10, kTypeTree, 0, m_tree)); // valency 0 on an empty node
    EXPECT_TRUE(Place(10, 10, kTypeTree, 30, m_tree));
    const SLogicMapNode& node = Node(10, 10);
    EXPECT_EQ(node.kind, NK_Landscape);
    EXPECT_EQ(node.LandscapeType(), kTypeTree);
    EXPECT_EQ(node.Valency(), 8); // cut to the graphic's maximum (the type allows 10)
    EXPECT_EQ(node.owner, 255);
    EXPECT_TRUE(node.IsBlocked());
    EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(10, 10)), m_tree);
    for (CMapPos n : {CMapPos(9, 9), CMapPos(10, 9), CMapPos(9, 10), CMapPos(11, 10), CMapPos(9, 11), CMapPos(10, 11)})
        EXPECT_TRUE(Node(n.x, n.y).marks & kMarkExtraArea) << n.x << "," << n.y;
    EXPECT_FALSE(Node(11, 11).marks & kMarkExtraArea);
    EXPECT_EQ(g_changes, (std::vector<SChange>{{MC_Blocked, CMapPos(10, 10), 0},
                                               {MC_DisplayLandscape, CMapPos(10, 10), 0},
                                               {MC_LogicLandscape, CMapPos(10, 10), 0}}));
    EXPECT_FALSE(Place(10, 10, kTypeTree, 8, m_tree)); // the same again

    g_changes.clear();
    EXPECT_TRUE(Place(10, 10, kTypeTree, 0, m_tree)); // valency 0 removes
    EXPECT_EQ(Node(10, 10).kind, NK_None);
    EXPECT_FALSE(Node(10, 10).IsBlocked());
    EXPECT_FALSE(Node(9, 9).marks & kMarkExtraArea);
    EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(10, 10)), -1);
    EXPECT_EQ(CountChanges(MC_LogicLandscape), 1);
    EXPECT_EQ(CountChanges(MC_Blocked), 1);
}

TEST_F(LogicMapTest, AMarginRefusesABlockUnlessForcedAndNeighboursKeepTheirMarks)
{
    ASSERT_TRUE(Place(10, 10, kTypeTree, 4, m_tree));
    EXPECT_FALSE(Place(11, 10, kTypeTree, 4, m_tree)); // inside the first tree's margin
    EXPECT_TRUE(Place(12, 10, kTypeTree, 4, m_tree));  // margins may overlap
    // Removing the second tree leaves the first one's margin on the shared node (11, 10).
    EXPECT_TRUE(Place(12, 10, kTypeTree, 0, m_tree));
    EXPECT_TRUE(Node(11, 10).marks & kMarkExtraArea);
    EXPECT_FALSE(Node(13, 10).marks & kMarkExtraArea);
    EXPECT_TRUE(Place(11, 10, kTypeTree, 4, m_tree, true)); // forced
    EXPECT_EQ(Node(10, 10).kind, NK_Landscape);             // a forced block keeps its neighbours
    EXPECT_TRUE(Node(11, 10).IsBlocked());
}

TEST_F(LogicMapTest, FootprintsAndOwnersAndTerrain)
{
    ASSERT_TRUE(Place(10, 10, kTypeStone, 3, m_stone, false, 4));
    EXPECT_EQ(Node(10, 10).owner, 4);
    for (CMapPos part : {CMapPos(11, 10), CMapPos(12, 10), CMapPos(10, 11), CMapPos(11, 11)})
    {
        const SLogicMapNode& n = Node(part.x, part.y);
        EXPECT_EQ(n.kind, NK_LandscapePart);
        EXPECT_EQ(part.x + int8_t(n.data2), 10);
        EXPECT_EQ(part.y + int8_t(n.data3), 10);
    }
    EXPECT_FALSE(Place(11, 10, kTypeTree, 1, m_tree)); // a part takes nothing else
    CMapChangeBatch::Begin();
    CLogicMap::RemoveLandscape(CMapPos(10, 10));
    CMapChangeBatch::End();
    for (CMapPos part : {CMapPos(10, 10), CMapPos(11, 10), CMapPos(12, 10), CMapPos(10, 11), CMapPos(11, 11)})
    {
        EXPECT_EQ(Node(part.x, part.y).kind, NK_None);
        EXPECT_FALSE(Node(part.x, part.y).IsBlocked());
    }
    // A footprint that would cover a house is refused.
    Node(12, 10).kind = NK_House;
    EXPECT_FALSE(Place(10, 10, kTypeStone, 3, m_stone));
    Node(12, 10).kind = NK_None;

    // Owners only where the type keeps them; trees only on land, reed only on water.
    EXPECT_TRUE(Place(20, 20, kTypeTree, 2, m_tree, false, 3));
    EXPECT_EQ(Node(20, 20).owner, 255);
    for (CMapPos c : {CMapPos(12, 12), CMapPos(11, 12), CMapPos(11, 11), CMapPos(12, 11)})
        CLogicMap::GetCell(c).patternA = CLogicMap::GetCell(c).patternB = kPatternWater;
    CMapPos water = CellVertexNode(CMapPos(12, 12));
    EXPECT_FALSE(Place(water.x, water.y, kTypeTree, 2, m_tree));
    EXPECT_TRUE(Place(water.x, water.y, kTypeReed, 2, m_reed));
    EXPECT_FALSE(Node(water.x, water.y).IsBlocked()); // no block area
    EXPECT_FALSE(Place(30, 30, 99, 1, m_tree));       // no such type

    // A logic landscape without a display landscape still goes with valency 0.
    Node(30, 30).kind = NK_Landscape;
    Node(30, 30).data2 = kTypeTree;
    Node(30, 30).data3 = 2;
    EXPECT_TRUE(Place(30, 30, kTypeTree, 0, m_tree));
    EXPECT_EQ(Node(30, 30).kind, NK_None);
}

TEST_F(LogicMapTest, LandscapesThatNoLongerFitGoWhenTheBatchEnds)
{
    CMapPos vertex = CellVertexNode(CMapPos(12, 12));
    ASSERT_TRUE(Place(vertex.x, vertex.y, kTypeTree, 2, m_tree));
    ASSERT_TRUE(Place(vertex.x + 8, vertex.y, kTypeTree, 2, m_tree));
    CMapChangeBatch::Begin();
    for (CMapPos c : {CMapPos(12, 12), CMapPos(11, 12), CMapPos(11, 11), CMapPos(12, 11)})
    {
        CLogicMap::SetCellPattern(c, true, kPatternWater);
        CLogicMap::SetCellPattern(c, false, kPatternWater);
    }
    EXPECT_EQ(Node(vertex.x, vertex.y).kind, NK_Landscape); // still there inside the batch
    CMapChangeBatch::End();
    EXPECT_EQ(Node(vertex.x, vertex.y).kind, NK_None);
    EXPECT_EQ(Node(vertex.x + 8, vertex.y).kind, NK_Landscape);
}

TEST_F(LogicMapTest, LandscapeActions)
{
    SLandscapeTypeData& tree = g_pLandscapeTypes[kTypeTree];
    tree.actionCount = 3;
    tree.actions[0] = {3, kTypeTree, 2, -3, 7};  // chop: three less, result 7
    tree.actions[1] = {9, kTypeTree, 2, 1, 4};   // grow by one, only the valency
    tree.actions[2] = {5, kTypeStump, 1, 1, 11}; // fell: becomes a stump
    m_gfx.Record(m_tree).followUps = {{5, m_stump}, {12, 42}, {2, m_stump}};
    ASSERT_TRUE(Place(10, 10, kTypeTree, 5, m_tree));
    g_changes.clear();

    EXPECT_EQ(CLogicMap::ApplyLandscapeAction(CMapPos(10, 10), 9), 4);
    EXPECT_EQ(Node(10, 10).Valency(), 6);
    EXPECT_TRUE(g_changes.empty()); // valency only, nothing announced
    EXPECT_EQ(CLogicMap::ApplyLandscapeAction(CMapPos(10, 10), 3), 7);
    EXPECT_EQ(Node(10, 10).Valency(), 3);
    EXPECT_EQ(CLogicMap::ApplyLandscapeAction(CMapPos(10, 10), 1), -1); // no entry
    EXPECT_EQ(CLogicMap::ApplyLandscapeAction(CMapPos(10, 10), 5), 42); // the follow-up value for key 12
    EXPECT_EQ(Node(10, 10).LandscapeType(), kTypeStump);
    EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(10, 10)), m_stump);
    EXPECT_FALSE(Node(10, 10).IsBlocked());                             // the stump has no block area
    EXPECT_EQ(CLogicMap::ApplyLandscapeAction(CMapPos(11, 11), 3), -1); // nothing shown there
    EXPECT_EQ(CMapChangeBatch::GetDepth(), 0);

    // Chopping down to nothing leaves the remains.
    ASSERT_TRUE(Place(20, 20, kTypeTree, 2, m_tree));
    EXPECT_EQ(CLogicMap::ApplyLandscapeAction(CMapPos(20, 20), 3), 7);
    EXPECT_EQ(Node(20, 20).LandscapeType(), kTypeStump);
    EXPECT_EQ(Node(20, 20).Valency(), 1);
}

TEST_F(LogicMapTest, AFailedActionPutsTheOldLandscapeBack)
{
    SLandscapeTypeData& tree = g_pLandscapeTypes[kTypeTree];
    tree.actionCount = 1;
    tree.actions[0] = {4, kTypeReed, 1, 2, 3}; // reed cannot stand on land
    m_gfx.Record(m_tree).followUps = {{4, m_reed}};
    ASSERT_TRUE(Place(10, 10, kTypeTree, 5, m_tree));
    EXPECT_EQ(CLogicMap::ApplyLandscapeAction(CMapPos(10, 10), 4), -1);
    EXPECT_EQ(Node(10, 10).LandscapeType(), kTypeTree);
    EXPECT_EQ(Node(10, 10).Valency(), 5);
    EXPECT_TRUE(Node(10, 10).IsBlocked());
    EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(10, 10)), m_tree);
}

TEST_F(LogicMapTest, Exploration)
{
    static std::vector<std::string> events;
    events.clear();
    auto record = [](int, int, int a, int b, int c)
    {
        events.push_back(std::to_string(a) + ":" + std::to_string(b) + ":" + std::to_string(c));
        return true;
    };
    CLogicEventManager::GetInstance()->Subscribe(LE_ExploredChanged, record, 0, 1);
    EXPECT_FALSE(CLogicMap::ExploreArea(16, CMapPos(10, 10), 3));
    EXPECT_TRUE(CLogicMap::IsExplored(16, CMapPos(10, 10)));
    EXPECT_FALSE(CLogicMap::IsExplored(2, CMapPos(-1, 10)));

    EXPECT_TRUE(CLogicMap::ExploreArea(2, CMapPos(10, 10), 2));
    int explored = 0;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        explored += (g_LogicMapData.nodes[i].explored & 4) != 0;
    EXPECT_EQ(explored, 19); // the node and rings 1 and 2
    for (int d = 0; d < 6; ++d)
    {
        CMapPos far(10, 10);
        far.StepTimes(d, 2);
        EXPECT_TRUE(CLogicMap::IsExplored(2, far)) << d;
        far.Step(d);
        EXPECT_FALSE(CLogicMap::IsExplored(2, far)) << d;
    }
    EXPECT_FALSE(CLogicMap::ExploreArea(2, CMapPos(10, 10), 2)); // nothing new
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0],
              "2:" + std::to_string(CMapPos(6, 6).GetPacked()) + ":" + std::to_string(CMapPos(8, 8).GetPacked()));

    // A landscape part explores its landscape's margin and widens the reported square.
    ASSERT_TRUE(Place(30, 30, kTypeStone, 3, m_stone));
    m_gfx.AddArea(m_stone, MA_Extra, 0, MakeArea({{-2, 0, 1}}));
    EXPECT_TRUE(CLogicMap::ExploreArea(5, CMapPos(31, 30), 0));
    EXPECT_TRUE(CLogicMap::IsExplored(5, CMapPos(28, 30)));
    EXPECT_EQ(events.back(),
              "5:" + std::to_string(CMapPos(21, 20).GetPacked()) + ":" + std::to_string(CMapPos(20, 20).GetPacked()));

    EXPECT_TRUE(CLogicMap::ExploreAll(7));
    EXPECT_EQ(events.back(), "7:0:" + std::to_string(CMapPos(40, 40).GetPacked()));
    EXPECT_FALSE(CLogicMap::ExploreAll(7));
    EXPECT_TRUE(CLogicMap::ExploreArea(1, CMapPos(0, 0), 3)); // the part inside the grid
    CLogicEventManager::GetInstance()->Unsubscribe(LE_ExploredChanged, record, 0);
}

// The rings as the exploration walked them before its nodes came from a table: stepping node by
// node from four steps down-left of the centre. Sets the bits and returns the square it reports.
struct SExploredReport
{
    bool changed = false;
    int topLeft = 0, size = 0;
    bool operator==(const SExploredReport&) const = default;
};
SExploredReport ExploreByStepping(int player, CMapPos node, int radius)
{
    SExploredReport report;
    int margin = 2;
    auto visit = [&](const CMapPos& at)
    {
        if (!at.IsInNodeGrid())
            return;
        SLogicMapNode& record = CLogicMap::GetNode(at);
        report.changed |= (record.explored & (1u << player)) == 0;
        record.explored = uint16_t(record.explored | (1u << player));
        if (record.IsHouseAnchor())
        {
            report.changed |= CLogicMap::ExploreHouseArea(player, at);
            margin = 5;
        }
        else if (record.kind == NK_LandscapePart)
        {
            CMapPos anchor(at.x + int8_t(record.data2), at.y + int8_t(record.data3));
            if (anchor.IsInNodeGrid())
                report.changed |= CLogicMap::ExploreAreaShape(player, anchor, GetNodeLandscapeArea(anchor, MA_Extra));
            margin = 10;
        }
    };
    visit(node);
    CMapPos ringStart = node;
    for (int r = 1; r <= radius; ++r)
    {
        ringStart.Step(4);
        CMapPos at = ringStart;
        for (int d = 0; d < 6; ++d)
            for (int i = 0; i < r; ++i)
            {
                visit(at);
                at.Step(d);
            }
    }
    const int s = radius + margin;
    report.topLeft = report.changed ? CMapPos(node.x - s, node.y - s).GetPacked() : 0;
    report.size = report.changed ? CMapPos(2 * s, 2 * s).GetPacked() : 0;
    return report;
}

// Hears the exploration's event while it lives: the square the last one reported.
class CExploredListener
{
public:
    CExploredListener()
    {
        heard = {};
        CLogicEventManager::GetInstance()->Subscribe(LE_ExploredChanged, &Hear, 0, 1);
    }
    ~CExploredListener() { CLogicEventManager::GetInstance()->Unsubscribe(LE_ExploredChanged, &Hear, 0); }
    static bool Hear(int, int, int, int b, int c)
    {
        heard = {true, b, c};
        return true;
    }
    static inline SExploredReport heard;
};

TEST_F(LogicMapTest, ExplorationByTableMatchesSteppingRingByRing)
{
    CExploredListener listener;
    m_gfx.AddArea(m_stone, MA_Extra, 0, MakeArea({{-2, 0, 1}, {0, 3, 2}}));
    for (const CMapPos& at : {CMapPos(30, 30), CMapPos(8, 21), CMapPos(20, 8)})
        ASSERT_TRUE(Place(at.x, at.y, kTypeStone, 3, m_stone));
    // House anchors beside the stones: the margin is that of the last house or landscape part
    // in the walk's order, whatever order the nodes are visited in.
    for (const CMapPos& at : {CMapPos(34, 30), CMapPos(26, 31), CMapPos(8, 25), CMapPos(16, 8), CMapPos(45, 12)})
    {
        SLogicMapNode& record = CLogicMap::GetNode(at);
        ASSERT_EQ(record.kind, NK_None);
        record.kind = NK_House;
        record.data2 = 1;
    }
    Grundbau::CRandom random(4711);
    // Nodes of other kinds, among them house nodes that are no anchor, pass like empty ones; the
    // unused byte beside the kind holds anything.
    const uint8_t plainKinds[] = {NK_Landscape, NK_Guide, NK_House, 5, 6, 255};
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        SLogicMapNode& record = g_LogicMapData.nodes[i];
        record.unused1 = uint8_t(random.Next());
        if (record.kind == NK_None && random.Next() % 9 == 0)
            record.kind = plainKinds[random.Next() % std::size(plainKinds)];
    }
    std::vector<uint16_t> before(size_t(g_LogicMapData.nodeCount)), stepped(before.size());
    // Radii on both sides of the table's end (64), centres inside, on and far outside the grid.
    const int radii[] = {-1, 0, 1, 2, 5, 15, 30, 63, 64, 65, 70};
    for (int round = 0; round < 400; ++round)
    {
        const int player = int(random.Next() % 16);
        const int radius = radii[random.Next() % std::size(radii)];
        CMapPos centre(int(random.Next() % 60) - 10, int(random.Next() % 60) - 10);
        if (round % 50 == 7)
            centre = CMapPos(32767 - int(random.Next() % 100), int(random.Next() % 40));
        if (round % 50 == 9)
            centre = CMapPos(int(random.Next() % 40), -32768 + int(random.Next() % 100));
        // Some of the map explored already, so that only parts of an area are new; in every other
        // round nearly all of it, so that the scan passes long runs and stops anywhere in them.
        const bool dense = round % 2 == 1;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            g_LogicMapData.nodes[i].explored = dense
                                                   ? uint16_t(random.Next() % 16 == 0 ? random.Next() & 0x00FF : 0xFFFF)
                                                   : uint16_t(random.Next() % 7 == 0 ? 0xFFFF : random.Next() & 0x00FF);
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            before[size_t(i)] = g_LogicMapData.nodes[i].explored;
        const SExploredReport expected = ExploreByStepping(player, centre, radius);
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            stepped[size_t(i)] = g_LogicMapData.nodes[i].explored;
            g_LogicMapData.nodes[i].explored = before[size_t(i)];
        }
        listener.heard = {};
        const bool changed = CLogicMap::ExploreArea(player, centre, radius);
        EXPECT_EQ(changed, expected.changed) << round;
        EXPECT_EQ(listener.heard, expected) << round;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            ASSERT_EQ(g_LogicMapData.nodes[i].explored, stepped[size_t(i)]) << round << " node " << i;
    }
}

// The scan tests eight nodes of a run at a time; in eight that hold a node to explore or a house
// anchor it goes node by node from that node on, and so it does through the last fewer than eight
// of a run. It is held to the stepped walk on a map explored everywhere but for one node, left
// unexplored or made a house anchor, at each place near both ends of the node layer: rings whose
// rows end on the layer's last node, one or more short of it and past the grid's edge, or begin on
// its first node, with runs of 1 to 19 nodes, so that the lone node takes every place in its eight.
TEST_F(LogicMapTest, ExplorationScanAtBothEndsOfTheNodeLayerMatchesStepping)
{
    CExploredListener listener;
    const int w = g_LogicMapData.nodeWidth, h = g_LogicMapData.nodeHeight, count = g_LogicMapData.nodeCount;
    const CMapPos centres[] = {{w - 1, h - 1}, {w - 2, h - 1}, {w - 1, h - 2}, {w - 7, h - 1},
                               {w - 8, h - 1}, {w - 9, h - 1}, {w + 3, h - 1}, {w - 1, h + 2},
                               {w / 2, h - 1}, {0, 0},         {1, 0},         {7, 0},
                               {8, 0},         {9, 1},         {-3, 0},        {0, -2}};
    std::vector<int> lones = {-1};
    for (int i = 0; i < 24; ++i)
        lones.insert(lones.end(), {i, count - 1 - i});
    std::vector<uint16_t> stepped(static_cast<size_t>(count));
    for (const CMapPos& centre : centres)
        for (const int radius : {0, 1, 2, 3, 4, 7, 8, 9})
            for (const int lone : lones)
                for (const bool anchor : {false, true})
                    for (const int player : {3, 12})
                    {
                        SCOPED_TRACE(testing::Message() << centre.x << ", " << centre.y << " radius " << radius
                                                        << " lone " << lone << " anchor " << anchor);
                        auto fill = [&]
                        {
                            for (int i = 0; i < count; ++i)
                            {
                                SLogicMapNode& record = g_LogicMapData.nodes[i];
                                record.kind = NK_None;
                                record.data2 = 0;
                                record.explored = uint16_t(i == lone && !anchor ? ~(1u << player) : 0xFFFF);
                            }
                            if (lone >= 0 && anchor)
                                g_LogicMapData.nodes[lone].kind = NK_House, g_LogicMapData.nodes[lone].data2 = 1;
                        };
                        fill();
                        const SExploredReport expected = ExploreByStepping(player, centre, radius);
                        for (int i = 0; i < count; ++i)
                            stepped[size_t(i)] = g_LogicMapData.nodes[i].explored;
                        fill();
                        listener.heard = {};
                        EXPECT_EQ(CLogicMap::ExploreArea(player, centre, radius), expected.changed);
                        EXPECT_EQ(listener.heard, expected);
                        for (int i = 0; i < count; ++i)
                            ASSERT_EQ(g_LogicMapData.nodes[i].explored, stepped[size_t(i)]) << "node " << i;
                    }
}

// A ring that lies inside the grid walks its runs without cutting them to the grid. Held to the
// stepped walk with centres slid across each of the four edges, from the ring reaching one node
// past the edge to it lying wholly inside, on a map explored here and there.
TEST_F(LogicMapTest, ExplorationOfRingsOnBothSidesOfEachGridEdgeMatchesStepping)
{
    CExploredListener listener;
    const int w = g_LogicMapData.nodeWidth, h = g_LogicMapData.nodeHeight, count = g_LogicMapData.nodeCount;
    Grundbau::CRandom random(2718);
    std::vector<uint16_t> before(static_cast<size_t>(count)), stepped(before.size());
    for (const int radius : {1, 2, 5, 9})
    {
        std::vector<CMapPos> centres;
        for (int d = -1; d <= radius + 2; ++d)
            for (const int along : {h / 2, h / 2 + 1})
                centres.insert(centres.end(), {CMapPos(d, along), CMapPos(w - 1 - d, along), CMapPos(along, d),
                                               CMapPos(along, h - 1 - d)});
        for (const CMapPos& centre : centres)
        {
            SCOPED_TRACE(testing::Message() << centre.x << ", " << centre.y << " radius " << radius);
            const int player = int(random.Next() % 16);
            for (int i = 0; i < count; ++i)
                before[size_t(i)] = uint16_t(random.Next() % 3 == 0 ? random.Next() : 0xFFFF);
            for (int i = 0; i < count; ++i)
                g_LogicMapData.nodes[i].explored = before[size_t(i)];
            const SExploredReport expected = ExploreByStepping(player, centre, radius);
            for (int i = 0; i < count; ++i)
            {
                stepped[size_t(i)] = g_LogicMapData.nodes[i].explored;
                g_LogicMapData.nodes[i].explored = before[size_t(i)];
            }
            listener.heard = {};
            EXPECT_EQ(CLogicMap::ExploreArea(player, centre, radius), expected.changed);
            EXPECT_EQ(listener.heard, expected);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(g_LogicMapData.nodes[i].explored, stepped[size_t(i)]) << "node " << i;
        }
    }
}

// Exploring an area goes span by span over the node records. It is held to the walk node by
// node: on areas inside the grid and across each of its edges, on both sides of each edge, with
// spans of no and of a negative length, from anchors on even and odd rows, and with spans that
// run past the end of the coordinates, where x comes round into the grid again.
TEST_F(LogicMapTest, ExploringAnAreaSpanBySpanMatchesTheWalkNodeByNode)
{
    struct SSpanCase
    {
        int x, y;
        std::vector<CMapArea::SSpan> spans;
    };
    const SSpanCase cases[] = {
        {20, 20, {{-3, -2, 7}, {-4, 0, 9}, {0, 1, 1}}},    // inside
        {1, 11, {{-5, 0, 8}, {-3, 1, 6}, {-3, -1, 6}}},    // across the left edge, odd row
        {2, 12, {{-3, 1, 3}, {-2, 1, 3}, {-3, -1, 4}}},    // x - 1 and x 0 from an even row
        {37, 20, {{-2, 0, 5}, {-2, 1, 6}, {-2, 2, 7}}},    // ending on x 39, 40 and 41
        {10, 0, {{0, -1, 4}, {0, 0, 4}}},                  // above: rows -1 and 0
        {10, 39, {{0, 1, 4}, {0, 0, 4}}},                  // below: rows 40 and 39
        {12, 14, {{0, 0, 0}, {1, 0, -3}, {2, 1, 2}}},      // spans of no and of a negative length
        {-20, 5, {{0, 0, 20}, {0, 1, 21}}},                // ending on x -1 and on x 0
        {0, 6, {{0, 0, 32768}, {0, 1, 32769}}},            // to the end of the coordinates and one past it
        {32760, 7, {{0, 0, 8}, {0, 1, 9}, {0, 2, 32800}}}, // the last comes round to x 23
        {10, 10, {{0, -15, 5}, {0, 35, 5}}},               // rows far off the grid
    };
    auto walkNodeByNode = [](int player, const CMapPos& anchor, const CMapArea& area)
    {
        bool changed = false;
        area.ForEachNode(anchor,
                         [&](const CMapPos& at)
                         {
                             if (!at.IsInNodeGrid())
                                 return true;
                             SLogicMapNode& record = CLogicMap::GetNode(at);
                             changed |= (record.explored & (1u << player)) == 0;
                             record.explored = uint16_t(record.explored | (1u << player));
                             return true;
                         });
        return changed;
    };
    Grundbau::CRandom random(99);
    std::vector<uint16_t> before(size_t(g_LogicMapData.nodeCount)), walked(before.size());
    for (const SSpanCase& c : cases)
    {
        CMapArea area(int(c.spans.size()));
        for (size_t s = 0; s < c.spans.size(); ++s)
            area.Span(int(s)) = c.spans[s];
        area.ComputeBounds();
        const CMapPos anchor(c.x, c.y);
        for (int fill = 0; fill < 4; ++fill)
            for (const int player : {0, 6, 15})
            {
                SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " fill " << fill << " player " << player);
                // Nothing, everything, or some of the map explored, and everything but one node.
                const int lone = int(random.Next() % uint32_t(g_LogicMapData.nodeCount));
                for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
                    before[size_t(i)] = fill == 0   ? 0
                                        : fill == 1 ? 0xFFFF
                                        : fill == 2 ? uint16_t(random.Next())
                                                    : uint16_t(i == lone ? ~(1u << player) : 0xFFFF);
                for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
                    g_LogicMapData.nodes[i].explored = before[size_t(i)];
                const bool expected = walkNodeByNode(player, anchor, area);
                for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
                {
                    walked[size_t(i)] = g_LogicMapData.nodes[i].explored;
                    g_LogicMapData.nodes[i].explored = before[size_t(i)];
                }
                EXPECT_EQ(CLogicMap::ExploreAreaShape(player, anchor, &area), expected);
                for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
                    ASSERT_EQ(g_LogicMapData.nodes[i].explored, walked[size_t(i)]) << "node " << i;
            }
    }
    CMapArea some(1);
    some.Span(0) = {0, 0, 3};
    for (const int player : {-1, 16})
        EXPECT_FALSE(CLogicMap::ExploreAreaShape(player, CMapPos(5, 5), &some));
    EXPECT_FALSE(CLogicMap::ExploreAreaShape(3, CMapPos(5, 5), nullptr));
}

TEST_F(LogicMapTest, SearchMarksAndWalkableNodesNearALandscape)
{
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            CLogicMap::SetSearchMark(CMapPos(x, y), 9);
    CLogicMap::ClearSearchMarks(CMapPos(2, 20), 4); // (-2, 16) .. (5, 23), cut to the grid
    EXPECT_EQ(CLogicMap::GetSearchMark(CMapPos(0, 16)), 0);
    EXPECT_EQ(CLogicMap::GetSearchMark(CMapPos(5, 23)), 0);
    EXPECT_EQ(CLogicMap::GetSearchMark(CMapPos(6, 23)), 9);
    EXPECT_EQ(CLogicMap::GetSearchMark(CMapPos(5, 24)), 9);

    ASSERT_TRUE(Place(10, 10, kTypeTree, 2, m_tree));
    CMapPos out;
    EXPECT_FALSE(CLogicMap::FindWalkableNodeNearLandscape(CMapPos(10, 10), out)); // no walk directions yet
    Node(11, 10).walkDirections = 0x3F;
    EXPECT_TRUE(CLogicMap::FindWalkableNodeNearLandscape(CMapPos(10, 10), out));
    EXPECT_EQ(out, CMapPos(11, 10));
    EXPECT_FALSE(CLogicMap::FindWalkableNodeNearLandscape(CMapPos(12, 12), out)); // no landscape
}

TEST_F(LogicMapTest, RandomPlacementsLeaveTheSameMarksAsMarkingFromScratch)
{
    // A third graphic with a wider block and margin, so that areas overlap in every way.
    int bush = m_gfx.AddRecord(kTypeTree, 10);
    m_gfx.AddArea(bush, MA_Block, 0, MakeArea({{0, 0, 2}}));
    m_gfx.AddArea(bush, MA_Block, 6, MakeHexArea());
    m_gfx.AddArea(bush, MA_Extra, 0, MakeArea({{-2, -1, 4}, {-2, 0, 5}, {-2, 1, 4}}));
    const int gfxList[] = {m_tree, m_stone, bush};
    const int typeOf[] = {kTypeTree, kTypeStone, kTypeTree};
    Grundbau::CRandom random(1234);
    for (int step = 0; step < 3000; ++step)
    {
        int x = 4 + int(random.Next() % 32), y = 4 + int(random.Next() % 32);
        int which = int(random.Next() % 3);
        int valency = int(random.Next() % 10);
        bool force = random.Next() % 4 == 0;
        Place(x, y, typeOf[which], valency, gfxList[which], force, -1);
    }
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(g_LogicMapData.nodes),
                                reinterpret_cast<uint8_t*>(g_LogicMapData.nodes + g_LogicMapData.nodeCount));
    int landscapes = 0;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        landscapes += g_LogicMapData.nodes[i].kind == NK_Landscape;
        g_LogicMapData.nodes[i].walkState &= uint8_t(~kNodeBlocked);
        g_LogicMapData.nodes[i].marks &= uint8_t(~kMarkExtraArea);
    }
    EXPECT_GT(landscapes, 50);
    CLogicMap::RemarkAreasInRect(CMapRect(0, 0, 40, 40));
    std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(g_LogicMapData.nodes),
                               reinterpret_cast<uint8_t*>(g_LogicMapData.nodes + g_LogicMapData.nodeCount));
    EXPECT_EQ(before, after);
}

namespace
{
std::vector<int> g_remarkedHouses;
void RecordRemarkedHouse(int houseIndex) { g_remarkedHouses.push_back(houseIndex); }
} // namespace

// The re-marking of a rectangle calls the house re-marker once for each house anchor inside it,
// in row order, and for no other house node; it marks the areas of the landscapes inside it and
// of none outside: nodes on each side of each of its edges.
TEST_F(LogicMapTest, ReMarkingVisitsTheHouseAnchorsAndLandscapesInsideItsRectangleInRowOrder)
{
    const CMapRect rect(10, 12, 8, 6); // x 10 .. 17, y 12 .. 17
    struct SHouseNode
    {
        int x, y;
        bool anchor;
        int index;
        bool inside;
    };
    const SHouseNode houses[] = {
        {10, 12, true, 1, true},  {17, 12, true, 2, true},   {9, 12, true, 3, false},
        {18, 14, true, 4, false}, {12, 11, true, 5, false},  {12, 18, true, 6, false},
        {13, 15, false, 7, true}, {17, 17, true, 300, true}, {11, 15, true, 8, true},
    };
    for (const SHouseNode& h : houses)
    {
        SLogicMapNode& node = Node(h.x, h.y);
        node.kind = NK_House;
        node.data2 = h.anchor ? 1 : 2;
        node.owner = uint8_t(h.index & 0xFF);
        node.data5 = uint8_t(h.index >> 8);
    }
    // Trees whose block is their own node, inside at two corners and just outside two edges.
    const std::pair<int, int> trees[] = {{10, 17}, {17, 13}, {9, 16}, {14, 18}};
    for (const auto& [x, y] : trees)
        ASSERT_TRUE(Place(x, y, kTypeTree, 1, m_tree));
    for (const auto& [x, y] : trees)
        Node(x, y).walkState &= uint8_t(~kNodeBlocked);
    g_remarkedHouses.clear();
    SetHouseAreaRemarker(&RecordRemarkedHouse);
    CLogicMap::RemarkAreasInRect(rect);
    RegisterHouseMapHooks();
    EXPECT_EQ(g_remarkedHouses, (std::vector<int>{1, 2, 8, 300}));
    EXPECT_TRUE(Node(10, 17).IsBlocked());
    EXPECT_TRUE(Node(17, 13).IsBlocked());
    EXPECT_FALSE(Node(9, 16).IsBlocked());
    EXPECT_FALSE(Node(14, 18).IsBlocked());
}

namespace
{
// The re-marking as a plain walk over the rectangle's nodes one at a time, for comparison.
void RemarkNodeByNode(const CMapRect& rect)
{
    CMapRect clipped = rect;
    clipped.ClipToNodeGrid();
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y)
        for (int x = clipped.x; x < clipped.x + clipped.width; ++x)
        {
            const CMapPos node(x, y);
            const SLogicMapNode& record = CLogicMap::GetNode(node);
            if (const int gfx = GetNodeLandscapeGfx(node); gfx >= 0)
            {
                const int valency = record.kind == NK_Landscape ? record.data3 : 0;
                if (const CMapArea* block = GetLandscapeGfxArea(gfx, valency, MA_Block))
                    block->SetBlocked(node, true);
                if (const CMapArea* extra = GetLandscapeGfxArea(gfx, valency, MA_Extra))
                    extra->SetExtraMark(node, true);
            }
            if (record.IsHouseAnchor())
                RecordRemarkedHouse(record.HouseIndex());
        }
}
} // namespace

// The re-marking passes over runs of empty nodes eight at a time: on random landscapes and house
// nodes (anchors and others, some over a display landscape) and rectangles of every width from 1
// to beyond the grid, cut at each edge, it leaves the marks and calls of the node-by-node walk.
TEST_F(LogicMapTest, ReMarkingEqualsTheNodeByNodeWalkOnRandomRectangles)
{
    Grundbau::CRandom random(77);
    const int gfxList[] = {m_tree, m_stone};
    const int typeOf[] = {kTypeTree, kTypeStone};
    for (int i = 0; i < 120; ++i)
    {
        const int which = int(random.Next() % 2);
        Place(2 + int(random.Next() % 36), 2 + int(random.Next() % 36), typeOf[which], 1 + int(random.Next() % 8),
              gfxList[which]);
    }
    for (int i = 0; i < 40; ++i)
    {
        SLogicMapNode& node = Node(int(random.Next() % 40), int(random.Next() % 40));
        node.kind = NK_House;
        node.data2 = random.Next() % 2 ? 1 : 2;
        node.owner = uint8_t(i + 1);
        node.data5 = 0;
    }
    auto clearMarks = []()
    {
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            g_LogicMapData.nodes[i].walkState &= uint8_t(~kNodeBlocked);
            g_LogicMapData.nodes[i].marks &= uint8_t(~kMarkExtraArea);
        }
    };
    auto nodeBytes = []()
    {
        return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(g_LogicMapData.nodes),
                                    reinterpret_cast<uint8_t*>(g_LogicMapData.nodes + g_LogicMapData.nodeCount));
    };
    SetHouseAreaRemarker(&RecordRemarkedHouse);
    int housesSeen = 0;
    for (int round = 0; round < 300; ++round)
    {
        const int width = round < 48 ? 1 + round : 1 + int(random.Next() % 48);
        const CMapRect rect(int(random.Next() % 50) - 5, int(random.Next() % 50) - 5, width,
                            1 + int(random.Next() % 12));
        clearMarks();
        g_remarkedHouses.clear();
        CLogicMap::RemarkAreasInRect(rect);
        const std::vector<uint8_t> fast = nodeBytes();
        const std::vector<int> fastHouses = g_remarkedHouses;
        clearMarks();
        g_remarkedHouses.clear();
        RemarkNodeByNode(rect);
        ASSERT_EQ(fast, nodeBytes()) << "round " << round;
        ASSERT_EQ(fastHouses, g_remarkedHouses) << "round " << round;
        housesSeen += int(fastHouses.size());
    }
    RegisterHouseMapHooks();
    EXPECT_GT(housesSeen, 100);
}

// A group of eight nodes is passed over only when none of them shows a landscape or holds a
// house: one such node at each place of two groups and just past them (for rectangles starting
// at an even and at an odd node), with the byte beside every kind set to a house's value, which the test must not
// take for a kind, still gets its marks and its house call.
TEST_F(LogicMapTest, ReMarkingFindsOneLandscapeOrHouseAtEachPlaceOfAGroup)
{
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].unused1 = NK_House;
    SetHouseAreaRemarker(&RecordRemarkedHouse);
    const int y = 20;
    for (const int x0 : {6, 11})
        for (int lane = 0; lane < 17; ++lane)
            for (const bool house : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "x0 " << x0 << ", lane " << lane << (house ? ", house" : ", tree"));
                const int x = x0 + lane;
                SLogicMapNode& node = Node(x, y);
                if (house)
                {
                    node.kind = NK_House;
                    node.data2 = 1;
                    node.owner = uint8_t(lane + 1);
                }
                else
                {
                    ASSERT_TRUE(Place(x, y, kTypeTree, 1, m_tree));
                    node.walkState &= uint8_t(~kNodeBlocked);
                }
                g_remarkedHouses.clear();
                CLogicMap::RemarkAreasInRect(CMapRect(x0, y - 1, 16, 3));
                const bool inside = lane < 16;
                EXPECT_EQ(g_remarkedHouses, house && inside ? std::vector<int>{lane + 1} : std::vector<int>{});
                if (!house)
                {
                    EXPECT_EQ(node.IsBlocked(), inside);
                }
                if (house)
                    node = SLogicMapNode{NK_None, NK_House, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0};
                else
                {
                    CMapChangeBatch::Begin();
                    EXPECT_TRUE(CLogicMap::PlaceLandscape(CMapPos(x, y), 0, 0, -1, false, -1));
                    CMapChangeBatch::End();
                }
            }
    RegisterHouseMapHooks();
}

// A removal (valency 0) is answered at once where nothing stands; where a logic or a display
// landscape stands it removes, except on the border and on house nodes.
TEST_F(LogicMapTest, ARemovalRemovesExactlyWhereALandscapeStands)
{
    struct SCase
    {
        const char* name;
        int x, y;
        int kind, type; // the logic record
        bool shown;     // a display landscape on the node
        bool removes;
    };
    const SCase cases[] = {
        {"empty", 10, 10, NK_None, 0, false, false},
        {"landscape kind of type 0", 12, 10, NK_Landscape, 0, false, false},
        {"logic landscape only", 14, 10, NK_Landscape, kTypeTree, false, true},
        {"display landscape only", 16, 10, NK_None, 0, true, true},
        {"both", 18, 10, NK_Landscape, kTypeTree, true, true},
        {"house over a display landscape", 20, 10, NK_House, 0, true, false},
        {"border with both", 0, 10, NK_Landscape, kTypeTree, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SLogicMapNode& node = Node(c.x, c.y);
        node.kind = uint8_t(c.kind);
        node.data2 = uint8_t(c.type);
        if (c.shown)
            GetDisplayGridLandscapes()->SetNodeLandscape(CMapPos(c.x, c.y), m_tree);
        const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(g_LogicMapData.nodes),
                                          reinterpret_cast<uint8_t*>(g_LogicMapData.nodes + g_LogicMapData.nodeCount));
        g_changes.clear();
        EXPECT_EQ(Place(c.x, c.y, kTypeTree, 0, m_tree), c.removes);
        const std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(g_LogicMapData.nodes),
                                         reinterpret_cast<uint8_t*>(g_LogicMapData.nodes + g_LogicMapData.nodeCount));
        EXPECT_EQ(before == after && g_changes.empty(), !c.removes);
        EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(c.x, c.y)) >= 0, c.shown && !c.removes);
    }
}

// The twelve triangles of a node at once, from offsets worked out from the table, equal the two
// of each direction one direction at a time, and the six around it equal those of directions 1,
// 3 and 5: for every node of each place in its cell and row parity, off the grid on every side
// too.
TEST(EdgeTriangles, AllSixDirectionsEqualOneAtATime)
{
    int nodes = 0;
    for (int y = -5; y < 41; ++y)
        for (int x = -5; x < 41; ++x)
        {
            const CMapPos node(x, y);
            SEdgeTriangle all[6][2], around[6];
            GetNodeEdgeTriangles(node, all);
            GetNodeTriangles(node, around);
            for (int d = 0; d < 6; ++d)
            {
                SEdgeTriangle one[2];
                ASSERT_TRUE(GetEdgeTriangles(node, d, one));
                for (int side = 0; side < 2; ++side)
                {
                    ASSERT_EQ(all[d][side].cell, one[side].cell) << x << "," << y << " direction " << d;
                    ASSERT_EQ(all[d][side].triangleA, one[side].triangleA) << x << "," << y << " direction " << d;
                    if (d % 2 == 0)
                        continue;
                    ASSERT_EQ(around[d - 1 + side].cell, one[side].cell) << x << "," << y << " direction " << d;
                    ASSERT_EQ(around[d - 1 + side].triangleA, one[side].triangleA)
                        << x << "," << y << " direction " << d;
                }
            }
            ++nodes;
        }
    EXPECT_EQ(nodes, 46 * 46);
}

// A node's six triangle patterns equal those of its edges in directions 1, 3 and 5 one edge at a
// time, and all six are there exactly when each edge has both: on cells whose patterns are
// random, "none" (0), the last known one and beyond the known ones, for every node of the grid and
// two beyond it on every side.
TEST_F(LogicMapTest, NodeTrianglePatternsEqualThoseOfThreeEdges)
{
    Grundbau::CRandom random;
    random.SetSeed(17);
    const int patterns[] = {
        0, 1, kPatternLand, kPatternWater, kTrianglePatternTypeCount - 1, kTrianglePatternTypeCount, 255};
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
    {
        g_LogicMapData.cells[i].patternA = uint8_t(patterns[random.Next() % std::size(patterns)]);
        g_LogicMapData.cells[i].patternB = uint8_t(patterns[random.Next() % std::size(patterns)]);
    }
    int complete = 0, incomplete = 0;
    for (int y = -2; y < g_LogicMapData.nodeHeight + 2; ++y)
        for (int x = -2; x < g_LogicMapData.nodeWidth + 2; ++x)
        {
            const CMapPos node(x, y);
            const STrianglePatternTypeData* six[6];
            const bool all = CLogicMap::GetNodeTrianglePatterns(node, six);
            bool edges = true;
            for (int d = 1; d < 6; d += 2)
            {
                const STrianglePatternTypeData* pair[2];
                edges &= CLogicMap::GetEdgeTrianglePatterns(node, d, pair);
                ASSERT_EQ(six[d - 1], pair[0]) << x << "," << y << " direction " << d;
                ASSERT_EQ(six[d], pair[1]) << x << "," << y << " direction " << d;
            }
            ASSERT_EQ(all, edges) << x << "," << y;
            ++(all ? complete : incomplete);
        }
    EXPECT_GT(complete, 20);
    EXPECT_GT(incomplete, 20);
}
