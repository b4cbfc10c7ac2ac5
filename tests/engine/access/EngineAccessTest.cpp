// The editor's lookups of graphics records, names and groups, house placement and player
// colours through the engine's access functions.
#include "../display/GridFixture.h"

#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/houses/House.h"

#include <cstring>

using namespace NJ7Engine;
using EngineTest::GridTest;
using NJ7Logic::CMapPos;

// Every kind of lookup has its own answer for a miss: searches by name give -1, also for a null
// name, record getters give null, and an unknown edit group still gets a readable placeholder
// text.
TEST_F(GridTest, LookupsFindByNameAndAnswerNothingForUnknowns)
{
    EXPECT_STREQ(GetPatternGfxRecord(m_sand)->name, "sand");
    EXPECT_EQ(GetPatternGfxRecord(-1), nullptr);
    EXPECT_EQ(FindPatternGfxByName("no such pattern"), -1);
    EXPECT_EQ(FindPatternGfxByName(nullptr), -1);
    const int land = FindPatternEditGroup("land");
    ASSERT_GE(land, 0);
    EXPECT_STREQ(GetPatternEditGroupName(land), "land");
    EXPECT_STREQ(GetPatternEditGroupName(999), "<invalid group id>");
    EXPECT_EQ(FindPatternEditGroup("no such group"), -1);
    EXPECT_GE(FindLandscapeGfxByName("oak"), 0);
    EXPECT_EQ(FindLandscapeGfxByName("no such landscape"), -1);
    const int shore = FindPatternTransition("water shore");
    ASSERT_GE(shore, 0);
    EXPECT_STREQ(GetPatternTransitionRecord(shore)->name, "water shore");
    EXPECT_STREQ(GetTransitionPointTypeRecord(GetPatternTransitionRecord(shore)->pointType)->name, "water");
    // The count used as an index is one past the last record, the smallest index that has to be
    // refused.
    EXPECT_EQ(GetPatternTransitionRecord(CPatternTransitions::GetInstance()->GetCount()), nullptr);
    EXPECT_GT(GetHouseGfxCount(), 0);
    EXPECT_TRUE(GetPlayerColor(20) == Grundbau::CColor(80, 80, 80));
    EXPECT_TRUE(GetPlayerColor(77) == Grundbau::CColor(255, 0, 255));
}

TEST_F(GridTest, SettingNoHouseWhereThereIsNoneChangesNothing)
{
    const CMapPos node(20, 20);
    // The answer and the node are checked separately, since a call could return -1 and still have
    // altered the map.
    EXPECT_EQ(SetHouseAt(0, -1, 1, node, true), -1);
    EXPECT_EQ(NJ7Logic::CLogicMap::GetNode(node).kind, NJ7Logic::NK_None);
}

TEST_F(GridTest, PatternsAroundANodeAreTheDisplayRecordsOfItsSixTriangles)
{
    PaintAll(m_meadow);
    Paint(10, 10, 10, 10, m_sand);
    const CMapPos vertex = NJ7Logic::CellVertexNode(CMapPos(10, 10));
    const SGfxPattern* around[6];
    ASSERT_TRUE(GetPatternsAroundNode(vertex, around));
    int sand = 0;
    // Records are compared by address: both calls have to hand out the same record, not an equal
    // copy.
    for (const SGfxPattern* p : around)
        sand += p == GetPatternGfxRecord(m_sand);
    EXPECT_EQ(sand, 2); // the cell's own two triangles
    const SGfxPattern* edge[2];
    // Only two of the six triangles are sand, so an edge with sand on both sides has to be the one
    // that divides the painted cell.
    ASSERT_TRUE(GetPatternsBesideEdge(vertex, NJ7Logic::MD_DownRight, edge));
    EXPECT_EQ(edge[0], GetPatternGfxRecord(m_sand));
    EXPECT_EQ(edge[1], GetPatternGfxRecord(m_sand));
    // A direction of 6 is refused with false.
    EXPECT_FALSE(GetPatternsBesideEdge(vertex, 6, edge));
    // On the ring the logic patterns are none: no records.
    EXPECT_FALSE(GetPatternsAroundNode(CMapPos(2, 2), around));
}
