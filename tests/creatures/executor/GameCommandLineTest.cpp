// The game commands that plan road and wall lines, take plans back, and demolish, build and
// switch walls and gates, on the walkable land of the logic's own tests.
#include "creatures/executor/GameCommandExecutor.h"

#include "../../logic/LandFixture.h"
#include "creatures/CreatureRegistration.h"
#include "logic/map/LogicMap.h"
#include "logic/walls/Gates.h"
#include "logic/walls/PlanNodeRules.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using namespace NJ7Creatures;
using namespace LogicTest;

namespace
{

class GameCommandLineTest : public LandMapTest
{
protected:
    void SetUp() override
    {
        SetPlanPlayerQuery([](int player) { return player == 0; });
        LandMapTest::SetUp();
        Walls().ResetFresh();
        Roads().ResetFresh();
        RegisterCreatureServices();
    }
    void TearDown() override { SetPlanPlayerQuery(nullptr); }

    static CWallPlanManager& Walls() { return *CWallPlanManager::GetInstance(); }
    static CRoadPlanManager& Roads() { return *CRoadPlanManager::GetInstance(); }
    static int Packed(int x, int y) { return CMapPos(x, y).GetPacked(); }
};

TEST_F(GameCommandLineTest, ALinePlansItsStartAndEveryNodeItStepsOn)
{
    struct SLineCase
    {
        const char* name;
        int op;
        bool otherRegion; // the nodes from column 16 on lie in another land region
        int planned;
    };
    const SLineCase cases[] = {
        {"a road along a row", OpPlanRoadLine, false, 13},
        {"a wall along a row", OpPlanWallLine, false, 13},
        {"a road into another region: only the start", OpPlanRoadLine, true, 1},
        {"a wall into another region: only the start", OpPlanWallLine, true, 1},
    };
    for (const SLineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Walls().RemoveNodesInRadius(0, CMapPos(20, 20), 100);
        Roads().RemoveNodesInRadius(0, CMapPos(20, 20), 100);
        for (int y = 0; y < 40; ++y)
            for (int x = 16; x < 40; ++x)
                Node(x, y).region = uint8_t(c.otherRegion ? 3 : 1);
        g_LogicMapData.regionCount = 4;
        g_LogicMapData.regions[3].kind = 1;
        ExecuteGameCommand(MakeGameCommand(c.op, 0, Packed(10, 20), Packed(22, 20), 0, 0));
        const int count = c.op == OpPlanRoadLine ? Roads().GetPlayerList(0)->count : Walls().GetPlayerList(0)->count;
        EXPECT_EQ(count, c.planned);
        const bool startPlanned =
            c.op == OpPlanRoadLine ? Roads().IsPlannedBy(0, CMapPos(10, 20)) : Walls().IsPlannedBy(0, CMapPos(10, 20));
        EXPECT_TRUE(startPlanned);
        if (c.planned > 1)
        {
            for (int x = 10; x <= 22; ++x)
                EXPECT_TRUE(c.op == OpPlanRoadLine ? Roads().IsPlannedBy(0, CMapPos(x, 20))
                                                   : Walls().IsPlannedBy(0, CMapPos(x, 20)))
                    << x;
        }
    }
}

TEST_F(GameCommandLineTest, PlansAreTakenBackInARadiusAndWallsAndGatesFollowTheirCommands)
{
    for (int x = 10; x <= 20; ++x)
    {
        ASSERT_TRUE(Roads().AddPlannedNode(0, CMapPos(x, 10)));
        ASSERT_TRUE(Walls().AddPlannedNode(0, CMapPos(x, 12)));
    }
    ExecuteGameCommand(MakeGameCommand(OpUnplanRoads, 0, Packed(10, 10), 3, 0, 0));
    EXPECT_EQ(Roads().GetPlayerList(0)->count, 7);
    EXPECT_FALSE(Roads().IsPlannedBy(0, CMapPos(13, 10)));
    EXPECT_TRUE(Roads().IsPlannedBy(0, CMapPos(14, 10)));
    ExecuteGameCommand(MakeGameCommand(OpUnplanWalls, 0, Packed(20, 12), 1, 0, 0));
    EXPECT_EQ(Walls().GetPlayerList(0)->count, 9);

    // A finished wall along row 20: a gate goes in, opens and closes; another player's command
    // changes nothing.
    for (int x = 14; x <= 24; ++x)
        ASSERT_TRUE(PlaceWall(x, 20, 0, 75));
    const CMapPos middle(19, 20);
    ExecuteGameCommand(MakeGameCommand(OpBuildGate, 1, middle.GetPacked(), 0, 0, 0));
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeWall);
    ExecuteGameCommand(MakeGameCommand(OpBuildGate, 0, middle.GetPacked(), 0, 0, 0));
    ASSERT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateClosed);
    ExecuteGameCommand(MakeGameCommand(OpSetGateOpen, 0, middle.GetPacked(), 1, 0, 0));
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateOpen);
    ExecuteGameCommand(MakeGameCommand(OpSetGateOpen, 0, middle.GetPacked(), 0, 0, 0));
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateClosed);

    // Demolishing takes the player's walls on the centre and the rings below the radius.
    ExecuteGameCommand(MakeGameCommand(OpDemolishWalls, 1, middle.GetPacked(), 4, 0, 0));
    EXPECT_EQ(Node(19, 20).LandscapeType(), kLandscapeGateClosed);
    ExecuteGameCommand(MakeGameCommand(OpDemolishWalls, 0, middle.GetPacked(), 4, 0, 0));
    EXPECT_EQ(Node(19, 20).kind, NK_None);
    EXPECT_EQ(Node(16, 20).kind, NK_None);
    EXPECT_EQ(Node(15, 20).LandscapeType(), kLandscapeWall);
}

// A demolition whose radius reaches past the map ends, and takes the player's walls in every
// corner of the map from a centre on it; the last ring below the radius is taken and the ring of
// the radius is not. A centre off the map takes nothing.
TEST_F(GameCommandLineTest, ADemolitionWithARadiusPastTheMapEndsAndTakesEveryWallOfThePlayer)
{
    const int last = g_LogicMapData.nodeWidth - 6, bottom = g_LogicMapData.nodeHeight - 6;
    const CMapPos walls[] = {CMapPos(5, 5),         CMapPos(last, 5),     CMapPos(5, bottom),
                             CMapPos(last, bottom), CMapPos(last / 2, 5), CMapPos(5, bottom / 2)};
    struct SCase
    {
        CMapPos centre;
        int32_t radius;
        int walls; // 1 every wall, 0 those nearer than the radius, -1 none
    };
    const int far = GetMapDistance(walls[0], walls[3]);
    const SCase cases[] = {
        {CMapPos(20, 20), INT32_MAX, 1},
        {CMapPos(0, 0), INT32_MAX, 1},
        {CMapPos(g_LogicMapData.nodeWidth - 1, g_LogicMapData.nodeHeight - 1), 1 << 30, 1},
        {walls[0], far + 1, 1},
        {walls[0], far, 0}, // (last, bottom) lies on the ring of the radius
        {CMapPos(-1, 5), INT32_MAX, -1},
        {CMapPos(5, g_LogicMapData.nodeHeight), INT32_MAX, -1},
        {CMapPos(-30000, -30000), INT32_MAX, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.centre.x) + ", " + std::to_string(c.centre.y) + " radius " +
                     std::to_string(c.radius));
        for (const CMapPos& wall : walls)
            ASSERT_TRUE(Node(wall.x, wall.y).kind != NK_None || PlaceWall(wall.x, wall.y, 0, 75));
        ExecuteGameCommand(MakeGameCommand(OpDemolishWalls, 0, c.centre.GetPacked(), c.radius, 0, 0));
        for (const CMapPos& wall : walls)
            EXPECT_EQ(Node(wall.x, wall.y).kind == NK_None,
                      c.walls == 1 || (c.walls == 0 && GetMapDistance(c.centre, wall) < c.radius))
                << wall.x << ", " << wall.y;
        if (c.walls == 0)
        {
            EXPECT_NE(Node(walls[3].x, walls[3].y).kind, NK_None);
        }
    }
}

} // namespace
