#include "logic/walls/Gates.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallLinePath.h"
#include "logic/walls/WallPlanManager.h"

#include "logic/map/LogicMap.h"
#include "logic/services/LandscapeGfx.h"

#include "ChunkFiles.h"
#include "LandFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

class WallsAndPlansTest : public LandMapTest
{
protected:
    void SetUp() override
    {
        SetPlanPlayerQuery([](int player) { return player == 0 || player == 2 || player == 5; });
        LandMapTest::SetUp();
        // The managers of the map were made before the query above counted: make them again.
        Walls().ResetFresh();
        Roads().ResetFresh();
    }
    void TearDown() override { SetPlanPlayerQuery(nullptr); }

    static CWallPlanManager& Walls() { return *CWallPlanManager::GetInstance(); }
    static CRoadPlanManager& Roads() { return *CRoadPlanManager::GetInstance(); }

    // Follows a path to its end; the nodes stepped on, or empty when a step fails.
    static std::vector<CMapPos> Walk(CWallLinePath& path, int& last)
    {
        std::vector<CMapPos> nodes;
        for (int guard = 0; guard < 1000; ++guard)
        {
            last = path.Step();
            if (last < 0)
                break;
            nodes.push_back(path.GetCurrent());
        }
        return nodes;
    }
};

TEST_F(WallsAndPlansTest, PlansBelongToOnePlayerAtATimeAndKeepTheirMarks)
{
    const CMapPos node(20, 20);
    EXPECT_TRUE(Roads().AddPlannedNode(2, node));
    EXPECT_FALSE(Roads().AddPlannedNode(5, node));
    EXPECT_FALSE(Roads().AddPlannedNode(1, CMapPos(21, 20))); // no list
    EXPECT_FALSE(Roads().AddPlannedNode(25, CMapPos(21, 20)));
    EXPECT_EQ(Roads().FindPlanningPlayer(node), 2);
    EXPECT_TRUE(Node(20, 20).marks & kMarkPlannedRoad);
    EXPECT_TRUE(Roads().RemovePlannedNode(2, node));
    EXPECT_FALSE(Node(20, 20).marks & kMarkPlannedRoad);
    EXPECT_TRUE(Roads().AddPlannedNode(5, node));
    // A built road cannot be planned.
    CMapChangeBatch::Begin();
    CLogicMap::SetRoad(CMapPos(22, 22), true);
    CMapChangeBatch::End();
    EXPECT_FALSE(Roads().AddPlannedNode(0, CMapPos(22, 22)));

    // The 101st wall node and the 201st road node are refused.
    int walls = 0, roads = 0;
    for (int y = 4; y < 36; ++y)
        for (int x = 4; x < 36; ++x)
        {
            walls += Walls().AddPlannedNode(0, CMapPos(x, y));
            roads += Roads().AddPlannedNode(0, CMapPos(x, y));
        }
    EXPECT_EQ(walls, 100);
    EXPECT_EQ(roads, 200);
    // A reserved entry lowers the reserved count when removed or released.
    SRoadPlanList* list = Roads().GetPlayerList(0);
    list->entries[3].reserved = 1;
    list->entries[4].reserved = 1;
    list->reservedCount = 2;
    const CMapPos third(list->entries[3].x, list->entries[3].y), fourth(list->entries[4].x, list->entries[4].y);
    Roads().ReleasePlannedNode(0, third);
    EXPECT_EQ(list->reservedCount, 1);
    EXPECT_TRUE(Roads().RemovePlannedNode(0, fourth));
    EXPECT_EQ(list->reservedCount, 0);
    EXPECT_EQ(list->count, 199);
    EXPECT_EQ(CMapPos(list->entries[3].x, list->entries[3].y), third);

    // Saving and loading restores the lists and the marks of every listed node.
    const std::string wallBytes = SaveChunks([](CChunkStream& s) { Walls().Save(s); });
    const std::string roadBytes = SaveChunks([](CChunkStream& s) { Roads().Save(s); });
    Walls().RemoveNodesInRadius(0, CMapPos(20, 20), 100);
    EXPECT_EQ(Walls().GetPlayerList(0)->count, 0);
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        EXPECT_FALSE(g_LogicMapData.nodes[i].marks & kMarkPlannedWall);
    SChunkReader reader(wallBytes);
    Walls().Load(reader.stream);
    EXPECT_EQ(Walls().GetPlayerList(0)->count, 100);
    int marked = 0;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        marked += (g_LogicMapData.nodes[i].marks & kMarkPlannedWall) != 0;
    EXPECT_EQ(marked, 100);
    EXPECT_EQ(SaveChunks([](CChunkStream& s) { Walls().Save(s); }), wallBytes);
    SChunkReader roadReader(roadBytes);
    Roads().Load(roadReader.stream);
    EXPECT_EQ(SaveChunks([](CChunkStream& s) { Roads().Save(s); }), roadBytes);
}

// Versions other than the known ones are skipped with player count 0 and no lists; the road
// plans' version 1 keeps only the count.
TEST_F(WallsAndPlansTest, PlanChunksOfOtherVersionsLoadWithoutLists)
{
    ASSERT_TRUE(Walls().AddPlannedNode(0, CMapPos(20, 20)));
    ASSERT_TRUE(Roads().AddPlannedNode(0, CMapPos(22, 20)));
    const std::string wallBytes = SaveChunks([](CChunkStream& s) { Walls().Save(s); });
    const std::string roadBytes = SaveChunks([](CChunkStream& s) { Roads().Save(s); });
    struct SCase
    {
        bool road;
        char version;
        int playerCount;
    };
    const SCase cases[] = {{false, 0, 0}, {false, 2, 0}, {true, 0, 0}, {true, 1, 20}, {true, 3, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.road ? "road " : "wall ") << int(c.version));
        std::string bytes = c.road ? roadBytes : wallBytes;
        bytes[8] = c.version;
        SChunkReader reader(bytes);
        ASSERT_TRUE(reader.atChunk);
        if (c.road)
            Roads().Load(reader.stream);
        else
            Walls().Load(reader.stream);
        EXPECT_FALSE(reader.stream.IsDamaged());
        const int count = c.road ? Roads().GetPlayerCount() : Walls().GetPlayerCount();
        EXPECT_EQ(count, c.playerCount);
        for (int p = 0; p < kPlanPlayers; ++p)
            EXPECT_EQ(c.road ? (const void*)Roads().GetPlayerList(p) : (const void*)Walls().GetPlayerList(p), nullptr);
        EXPECT_FALSE(c.road ? Roads().AddPlannedNode(0, CMapPos(24, 20)) : Walls().AddPlannedNode(0, CMapPos(24, 20)));
        // The known version brings the lists back.
        SChunkReader again(c.road ? roadBytes : wallBytes);
        if (c.road)
            Roads().Load(again.stream);
        else
            Walls().Load(again.stream);
        EXPECT_EQ(c.road ? Roads().GetPlayerCount() : Walls().GetPlayerCount(), 20);
    }
}

TEST_F(WallsAndPlansTest, AnotherPlayersPlanKeepsTheMarkWhenOneRemovesIt)
{
    // Two players listing one node can only come from a stored file.
    const CMapPos node(20, 20);
    ASSERT_TRUE(Walls().AddPlannedNode(0, node));
    SPlannedNodeList* other = Walls().GetPlayerList(2);
    other->entries[other->count++] = SPlannedNode{20, 20, 0, 0};
    EXPECT_TRUE(Walls().RemovePlannedNode(0, node));
    EXPECT_TRUE(Node(20, 20).marks & kMarkPlannedWall);
    Walls().RemoveNodeAllPlayers(node);
    EXPECT_FALSE(Node(20, 20).marks & kMarkPlannedWall);
}

TEST_F(WallsAndPlansTest, LinePathsGoStraightAroundOrNowhere)
{
    CWallLinePath path;
    EXPECT_EQ(path.Step(), CWallLinePath::kNotSetUp);
    StartWallLinePath(0, path, CMapPos(10, 20), CMapPos(10, 20));
    EXPECT_EQ(path.Step(), CWallLinePath::kArrived);

    int last = 0;
    StartWallLinePath(0, path, CMapPos(10, 20), CMapPos(22, 20));
    std::vector<CMapPos> straight = Walk(path, last);
    EXPECT_EQ(last, CWallLinePath::kArrived);
    ASSERT_EQ(straight.size(), 12u);
    for (const CMapPos& n : straight)
        EXPECT_EQ(n.y, 20);

    // A wall of blocked nodes across the way (not walls of the player's type): a detour.
    for (int y = 14; y <= 26; ++y)
        Node(16, y).walkState |= kNodeBlocked;
    StartWallLinePath(0, path, CMapPos(10, 20), CMapPos(22, 20));
    std::vector<CMapPos> around = Walk(path, last);
    EXPECT_EQ(last, CWallLinePath::kArrived);
    ASSERT_FALSE(around.empty());
    EXPECT_EQ(around.back(), CMapPos(22, 20));
    for (const CMapPos& n : around)
        EXPECT_FALSE(CLogicMap::GetNode(n).IsBlocked());
    // Closed from border to border: no way.
    for (int y = 0; y < 40; ++y)
        Node(16, y).walkState |= kNodeBlocked;
    StartWallLinePath(0, path, CMapPos(10, 20), CMapPos(22, 20));
    Walk(path, last);
    EXPECT_EQ(last, CWallLinePath::kNoWay);
}

// The start node passes the node test like every other node of the line, in both searches.
TEST_F(WallsAndPlansTest, ALinePathNeedsItsStartToPassTheNodeTest)
{
    for (bool detour : {false, true})
    {
        SCOPED_TRACE(detour);
        if (detour)
            Node(16, 20).walkState |= kNodeBlocked; // the straight search fails: the budgeted one runs
        CWallLinePath path;
        int last = 0;
        StartWallLinePath(0, path, CMapPos(10, 20), CMapPos(22, 20));
        Walk(path, last);
        EXPECT_EQ(last, CWallLinePath::kArrived);
        Node(10, 20).walkState |= kNodeBlocked;
        StartWallLinePath(0, path, CMapPos(10, 20), CMapPos(22, 20));
        Walk(path, last);
        EXPECT_EQ(last, CWallLinePath::kNoWay);
        Node(10, 20).walkState &= uint8_t(~kNodeBlocked);
    }
}

TEST_F(WallsAndPlansTest, GatesFitInFinishedLevelWallsAndOpen)
{
    // A straight wall along row 20 from x 14 to 24.
    for (int x = 14; x <= 24; ++x)
        ASSERT_TRUE(PlaceWall(x, 20, 0, 75));
    const CMapPos middle(19, 20);
    EXPECT_TRUE(CanBuildGateAt(0, middle));
    EXPECT_FALSE(CanBuildGateAt(1, middle));
    // At 74 % one of the five does not count as finished.
    ASSERT_TRUE(PlaceWall(20, 20, 0, 74));
    EXPECT_FALSE(CanBuildGateAt(0, middle));
    ASSERT_TRUE(PlaceWall(20, 20, 0, 80));
    // A wall where no orientation fits stays.
    EXPECT_FALSE(BuildGate(0, CMapPos(14, 20)));
    EXPECT_EQ(Node(14, 20).LandscapeType(), kLandscapeWall);

    ASSERT_TRUE(CanBuildGateAt(0, middle));
    ASSERT_TRUE(BuildGate(0, middle));
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateClosed);
    EXPECT_EQ(Node(19, 20).owner, 0);
    EXPECT_EQ(Node(18, 20).kind, NK_None);
    EXPECT_EQ(Node(20, 20).kind, NK_None);
    SetGateOpen(1, middle, true);
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateClosed);
    SetGateOpen(0, middle, true);
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateOpen);
    EXPECT_FALSE(Node(19, 20).IsBlocked());
    SetGateOpen(0, middle, false);
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateClosed);

    // Demolishing in a radius takes only the player's walls and gates.
    ASSERT_TRUE(PlaceWall(22, 24, 1));
    DemolishWallsInRadius(0, middle, 4);
    EXPECT_EQ(Node(19, 20).kind, NK_None);
    EXPECT_EQ(Node(16, 20).kind, NK_None);
    EXPECT_EQ(Node(15, 20).LandscapeType(), kLandscapeWall);
    EXPECT_EQ(Node(22, 24).LandscapeType(), kLandscapeWall);
}

// A gate that the land refuses after the wall was taken down puts the wall back; a gate that
// cannot change its state stays as it was.
TEST_F(WallsAndPlansTest, AGateThatCannotBePlacedLeavesWhatStoodThere)
{
    for (int x = 14; x <= 24; ++x)
        ASSERT_TRUE(PlaceWall(x, 20, 0, 75 + x - 14));
    const CMapPos middle(19, 20);
    ASSERT_TRUE(CanBuildGateAt(0, middle));
    std::vector<SLogicMapNode> before;
    for (int x = 14; x <= 24; ++x)
        before.push_back(Node(x, 20));
    g_pLandscapeTypes[kLandscapeGateClosed].allowedOnLand = 0;
    EXPECT_FALSE(BuildGate(0, middle));
    for (int x = 14; x <= 24; ++x)
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(std::memcmp(&Node(x, 20), &before[size_t(x - 14)], sizeof(SLogicMapNode)), 0);
        EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(x, 20)), m_wall);
    }
    g_pLandscapeTypes[kLandscapeGateClosed].allowedOnLand = 1;
    ASSERT_TRUE(BuildGate(0, middle));
    ASSERT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateClosed);
    const SLogicMapNode gate = Node(19, 20);

    g_pLandscapeTypes[kLandscapeGateOpen].allowedOnLand = 0;
    EXPECT_FALSE(SetGateOpen(0, middle, true));
    EXPECT_EQ(std::memcmp(&Node(19, 20), &gate, sizeof(SLogicMapNode)), 0);
    EXPECT_EQ(GetNodeLandscapeGfx(middle), m_gateClosed);
    EXPECT_TRUE(Node(19, 20).IsBlocked());
    g_pLandscapeTypes[kLandscapeGateOpen].allowedOnLand = 1;
    EXPECT_TRUE(SetGateOpen(0, middle, true));
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateOpen);
    EXPECT_FALSE(SetGateOpen(1, middle, false));
}

// The centre is demolished at every radius; ring k goes from radius k + 1 on.
TEST_F(WallsAndPlansTest, DemolishingTakesTheCentreAndTheRingsBelowTheRadius)
{
    struct SCase
    {
        int radius;
        bool centre, ring1, ring2;
    };
    const SCase cases[] = {
        {0, true, false, false}, {1, true, false, false}, {2, true, true, false}, {3, true, true, true}};
    const CMapPos centre(20, 20);
    CMapPos ring1 = centre, ring2 = centre;
    ring1.Step(0);
    ring2.StepTimes(0, 2);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.radius);
        for (const CMapPos& n : {centre, ring1, ring2})
            ASSERT_TRUE(PlaceWall(n.x, n.y, 0));
        DemolishWallsInRadius(0, centre, c.radius);
        EXPECT_EQ(Node(centre.x, centre.y).kind == NK_None, c.centre);
        EXPECT_EQ(Node(ring1.x, ring1.y).kind == NK_None, c.ring1);
        EXPECT_EQ(Node(ring2.x, ring2.y).kind == NK_None, c.ring2);
        DemolishWallsInRadius(0, centre, 3);
    }
}

// Both side lines of four nodes must be free: a blocked node on the first or the second line
// forbids the gate, one beyond either end of a line does not.
TEST_F(WallsAndPlansTest, BothSideLinesOfAGateMustBeFree)
{
    for (int x = 14; x <= 24; ++x)
        ASSERT_TRUE(PlaceWall(x, 20, 0, 75));
    const CMapPos middle(19, 20);
    ASSERT_TRUE(CanBuildGateInDirection(0, middle, 3));
    CMapPos first = middle;
    first.StepTimes(GetOppositeDirection(3), 2);
    for (int turn : {2, 4})
    {
        SCOPED_TRACE(turn);
        CMapPos side = first;
        side.Step((3 + turn) % 6);
        for (int k = 0; k <= 4; ++k, side.Step(3))
        {
            SCOPED_TRACE(k);
            SLogicMapNode& node = Node(side.x, side.y);
            node.walkState |= kNodeBlocked;
            EXPECT_EQ(CanBuildGateInDirection(0, middle, 3), k == 4);
            node.walkState &= uint8_t(~kNodeBlocked);
        }
        CMapPos before = first;
        before.Step((3 + turn) % 6);
        before.Step(GetOppositeDirection(3));
        Node(before.x, before.y).walkState |= kNodeBlocked;
        EXPECT_TRUE(CanBuildGateInDirection(0, middle, 3));
        Node(before.x, before.y).walkState &= uint8_t(~kNodeBlocked);
    }
}

TEST_F(WallsAndPlansTest, AHeightStepOfNineBetweenTheMiddleAndAnOuterWallNodeForbidsTheGate)
{
    for (int x = 12; x <= 24; ++x)
        ASSERT_TRUE(PlaceWall(x, 20, 0));
    // Both nodes are vertices of their cells: they stand at their cells' heights.
    const CMapPos middle(18, 20), outer(20, 20);
    int cx = 0, cy = 0;
    ConvertNodeToCell(outer.x, outer.y, cx, cy);
    for (int step : {8, 9, -8, -9, 0})
    {
        SCOPED_TRACE(step);
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i].height = 100;
        g_LogicMapData.cells[cy * g_LogicMapData.cellWidth + cx].height = uint8_t(100 + step);
        ASSERT_EQ(CLogicMap::GetNodeHeight(outer) - CLogicMap::GetNodeHeight(middle), step);
        EXPECT_EQ(CanBuildGateInDirection(0, middle, 3), std::abs(step) <= 8);
        // Along the row is the only orientation a straight wall offers.
        EXPECT_EQ(CanBuildGateAt(0, middle), std::abs(step) <= 8);
        if (std::abs(step) > 8)
        {
            EXPECT_FALSE(BuildGate(0, middle));
            EXPECT_EQ(Node(middle.x, middle.y).LandscapeType(), kLandscapeWall);
        }
    }
}

} // namespace
