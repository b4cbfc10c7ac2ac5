// Walk requests driven by the test driver: random walks replayed on the grid against the
// shortest routes, and the boundaries of following, re-planning, the path allowance, arrival
// and the run list.
#include "Oracles.h"
#include "RandomTerrain.h"
#include "TickDriver.h"

#include "creatures/search/NodeGrid.h"
#include "creatures/walk/WalkRequest.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/objects/ObjectLists.h"

#include <algorithm>
#include <map>

using namespace CreatureTest;
using NJ7Creatures::WSR_Arrived;
using NJ7Creatures::WSR_Deferred;
using NJ7Creatures::WSR_Idle;
using NJ7Creatures::WSR_Lost;
using NJ7Logic::CWalkRequest;
using NJ7Logic::WRS_Arrived;
using NJ7Logic::WRS_Idle;
using NJ7Logic::WRS_NeedsPlan;
using NJ7Logic::WRS_Walking;

namespace
{

// A map moveable standing on the node (a moveable item serves: it has a walk request and a
// serial of its own); -1 when it cannot be put there.
int PutMoveable(const CMapPos& node)
{
    NJ7Logic::CMoveableItemList& items = *NJ7Logic::CMoveableItemList::GetInstance();
    const int item = items.CreateItem(1, node, -1);
    return item < 0 ? -1 : items.GetRecord(item)->moveable;
}

void RemoveMoveable(int moveable)
{
    NJ7Logic::CMoveableItemList::GetInstance()->DeleteItem(NJ7Logic::GetMapMoveableByIndex(moveable)->objectIndex);
}

void MoveTo(int moveable, const CMapPos& node) { NJ7Logic::GetMapMoveableByIndex(moveable)->PlaceOnNode(node); }

CWalkRequest& WalkOf(int moveable) { return *NJ7Logic::GetMapMoveableByIndex(moveable)->GetWalkRequest(); }

int StepOf(int moveable)
{
    NJ7Creatures::CWalkRequest walk(WalkOf(moveable));
    return walk.Step();
}

// The kinds of walker the random walks try.
struct SWalker
{
    int minimumSize;
    bool weighted;
    bool twoRows;
    bool straight;
};

bool MayStand(const SWalker& w, const CMapPos& n)
{
    return !Node(n.x, n.y).IsBlocked() && SizeClass(n.x, n.y) >= w.minimumSize;
}

// Step counts of the shortest routes from the node for the walker: along walk-direction bits
// (any neighbour for walkers that need a size class) onto nodes it may stand on.
std::vector<int> ShortestRoutes(const SWalker& w, const CMapPos& from)
{
    return CreatureOracles::DijkstraSteps(
        from,
        [&](const CMapPos& p, int d, const CMapPos& n)
        { return (w.minimumSize > 0 || (Node(p.x, p.y).walkDirections & (1 << d))) && MayStand(w, n) ? 1 : -1; },
        1 << 20, 1 << 20);
}

void RunRandomWalks(uint32_t seed, const SWalker& kind, int walks)
{
    CCreatureWorld world(32, 32, kMeadow);
    Grundbau::CRandom random(seed);
    PaintRandomTerrain(random, world, 40);
    CTickDriver driver;
    int arrived = 0, longWalks = 0;
    for (int i = 0; i < 40 * walks && arrived < walks; ++i)
    {
        const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
        CMapPos start = PickPos(random, 4, nw - 8, 4, nh - 8);
        if (!MayStand(kind, start))
            continue;
        const std::vector<int> shortest = ShortestRoutes(kind, start);
        CMapPos target = PickPos(random, 4, nw - 8, 4, nh - 8);
        const int best = shortest[size_t(CreatureOracles::Index(target))];
        if (best < 1 || best > 30)
            continue;
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " walk " << i << " from " << start.x << "," << start.y
                                          << " to " << target.x << "," << target.y);
        const int m = PutMoveable(start);
        ASSERT_GE(m, 0);
        CWalkRequest& record = WalkOf(m);
        record.SetOwner(-1, kind.minimumSize, kind.twoRows);
        record.SetTargetCell(start, target, 50, kind.weighted, false, false, kind.straight);
        driver.RunUntilIdle(400);
        const SWalkTrace& trace = driver.Trace(m);
        ASSERT_EQ(trace.result, WSR_Arrived);
        // Replayed on the grid: every step allowed and onto a node the walker may stand on.
        CMapPos at = start;
        int length = 0;
        std::map<int, int> visits;
        for (size_t s = 0; s < trace.directions.size(); ++s)
        {
            const int d = trace.directions[s];
            if (d < 6 && kind.minimumSize == 0)
            {
                ASSERT_TRUE(Node(at.x, at.y).walkDirections & (1 << d)) << "step " << s;
            }
            at.Step(d);
            ASSERT_EQ(at, trace.nodes[s]);
            ASSERT_TRUE(MayStand(kind, at)) << "step " << s;
            length += d < 6 ? 1 : 2;
            ASSERT_LE(++visits[CreatureOracles::Index(at)], 2);
        }
        EXPECT_EQ(at, target);
        if (!kind.weighted)
        {
            EXPECT_LE(2 * length, 3 * best);
        }
        longWalks += best > 12;
        ++arrived;
        RemoveMoveable(m);
        driver.ForgetTrace(m);
    }
    EXPECT_EQ(arrived, walks);
    EXPECT_GT(longWalks, walks / 4);
}

} // namespace

TEST(WalkRequests, WalkersArriveAlongShortRoutes)
{
    RunRandomWalks(31, {0, false, false, false}, 40);
    RunRandomWalks(32, {0, false, true, true}, 40);
}

TEST(WalkRequests, WeightedWalkersArriveOnWalkableNodes) { RunRandomWalks(41, {0, true, true, false}, 40); }

TEST(WalkRequests, WalkersThatNeedASizeClassStayOnLargeEnoughNodes)
{
    RunRandomWalks(51, {2, false, true, false}, 40);
    RunRandomWalks(52, {1, true, false, false}, 40);
}

TEST(WalkRequests, StepAnswersIdleArrivedAndLostAsTheTargetStands)
{
    CCreatureWorld world(24, 24, kMeadow);
    const int m = PutMoveable(CMapPos(10, 10));
    ASSERT_GE(m, 0);
    CWalkRequest& walk = WalkOf(m);
    EXPECT_EQ(StepOf(m), WSR_Idle);
    // Start equal to target: arrived, then idle.
    walk.SetTargetCell(CMapPos(10, 10), CMapPos(10, 10), 5, false, false, false, false);
    EXPECT_EQ(StepOf(m), WSR_Arrived);
    EXPECT_EQ(walk.state, WRS_Idle);
    // A target on another region (an island in a lake) is lost at once, without a plan.
    CCreatureWorld::PaintBatch(CMapPos(15, 15), 4, kWater);
    CCreatureWorld::PaintBatch(CMapPos(15, 15), 1, kMeadow);
    const CMapPos island = NJ7Logic::CellVertexNode(CMapPos(15, 15));
    ASSERT_NE(Node(island.x, island.y).region, Node(10, 10).region);
    walk.runs[0] = {0, 0};
    walk.SetTargetCell(CMapPos(10, 10), island, 50, false, false, false, false);
    EXPECT_EQ(StepOf(m), WSR_Lost);
    EXPECT_EQ(walk.state, WRS_Idle);
    EXPECT_EQ(walk.runs[0].count, 0);
    // The next node closed after the plan: lost, and the request stays on its node.
    walk.SetTargetCell(CMapPos(10, 10), CMapPos(14, 10), 5, false, false, false, true);
    EXPECT_EQ(StepOf(m), 0);
    CMapChangeBatch::Begin();
    world.PlaceTree(CMapPos(12, 10));
    CMapChangeBatch::End();
    EXPECT_EQ(StepOf(m), WSR_Lost);
    EXPECT_EQ(walk.currentNode, CMapPos(11, 10));
    // A followed moveable that goes: lost.
    const int other = PutMoveable(CMapPos(20, 10));
    walk.SetTargetMoveable(CMapPos(11, 10), other, 1, 20, false, false, false, false);
    EXPECT_GE(StepOf(m), 0);
    RemoveMoveable(other);
    EXPECT_EQ(StepOf(m), WSR_Lost);
}

TEST(WalkRequests, AWalkerOnABlockedNodeLeavesThroughTheBlockedArea)
{
    CCreatureWorld world(24, 24, kMeadow);
    const int m = PutMoveable(CMapPos(20, 20));
    CMapChangeBatch::Begin();
    for (int y = 18; y < 23; ++y)
        for (int x = 18; x < 23; ++x)
            world.PlaceTree(CMapPos(x, y));
    CMapChangeBatch::End();
    CWalkRequest& walk = WalkOf(m);
    walk.SetOwner(-1, 2, true);
    walk.SetTargetCell(CMapPos(20, 20), CMapPos(30, 20), 20, false, false, false, false);
    CTickDriver driver;
    driver.RunUntilIdle(100);
    EXPECT_EQ(driver.Trace(m).result, WSR_Arrived);
    // Every node entered after the escape is one the vehicle may stand on.
    bool out = false;
    for (const CMapPos& node : driver.Trace(m).nodes)
    {
        const bool open = !Node(node.x, node.y).IsBlocked() && SizeClass(node.x, node.y) >= 2;
        EXPECT_TRUE(open || !out) << node.x << "," << node.y;
        out = out || open;
    }
}

TEST(WalkRequests, TheDriftAllowanceGrowsWithTheWalkersDistance)
{
    struct SCase
    {
        int distance;
        int allowance;
    };
    for (const SCase& c : {SCase{0, 4}, SCase{10, 4}, SCase{11, 8}, SCase{20, 8}, SCase{21, 12}, SCase{50, 12},
                           SCase{51, 20}, SCase{400, 20}})
    {
        EXPECT_EQ(NJ7Creatures::GetDriftAllowance(c.distance), c.allowance) << c.distance;
    }
}

// Following a moveable 30 nodes away: the plan stays while it moves up to 12 from the planned
// target node, and is made anew at 13; within 3 nodes every step plans anew.
TEST(WalkRequests, AFollowedMoveableIsPlannedForAnewOnceItDriftsTooFar)
{
    CCreatureWorld world(40, 40, kMeadow);
    const int walker = PutMoveable(CMapPos(10, 40));
    const int followed = PutMoveable(CMapPos(40, 40));
    CWalkRequest& walk = WalkOf(walker);
    walk.SetTargetMoveable(CMapPos(10, 40), followed, 0, 50, false, false, false, true);
    ASSERT_GE(StepOf(walker), 0);
    ASSERT_EQ(walk.targetNode, CMapPos(40, 40));
    // The walker is 29 nodes from the target node now.
    struct SCase
    {
        int drift;
        bool replanned;
    };
    for (const SCase& c : {SCase{12, false}, SCase{13, true}})
    {
        SCOPED_TRACE(c.drift);
        walk.targetNode = CMapPos(40, 40);
        walk.currentNode = CMapPos(11, 40);
        walk.state = WRS_Walking;
        MoveTo(followed, CMapPos(40 + c.drift, 40));
        ASSERT_GE(StepOf(walker), 0);
        EXPECT_EQ(walk.targetNode == CMapPos(40 + c.drift, 40), c.replanned);
    }
    struct SNear
    {
        int distance;
        bool replanned;
    };
    for (const SNear& c : {SNear{3, true}, SNear{4, false}})
    {
        SCOPED_TRACE(c.distance);
        walk.targetNode = CMapPos(40, 40);
        walk.currentNode = CMapPos(40 - c.distance, 40);
        walk.state = WRS_Walking;
        walk.runIndex = 0;
        walk.runs[0] = {0, 10};
        MoveTo(followed, CMapPos(40, 41));
        ASSERT_GE(StepOf(walker), 0);
        EXPECT_EQ(walk.targetNode == CMapPos(40, 41), c.replanned);
    }
}

TEST(WalkRequests, PlansFartherThanSixNodesWaitForThePathAllowance)
{
    CCreatureWorld world(24, 24, kMeadow);
    CTickDriver driver;
    const int m = PutMoveable(CMapPos(10, 10));
    CWalkRequest& walk = WalkOf(m);
    walk.SetOwner(0, 0, false);
    struct SCase
    {
        int distance;
        int firstStep; // with the allowance used up
    };
    for (const SCase& c : {SCase{6, 0}, SCase{7, WSR_Deferred}})
    {
        SCOPED_TRACE(c.distance);
        walk.SetTargetCell(CMapPos(10, 10), CMapPos(10 + c.distance, 10), 10, false, false, false, true);
        NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0)->pathComputations = 2;
        EXPECT_EQ(StepOf(m), c.firstStep);
        if (c.firstStep == WSR_Deferred)
        {
            EXPECT_EQ(walk.state, WRS_NeedsPlan);
            EXPECT_EQ(walk.currentNode, CMapPos(10, 10));
            // The driver renews the allowance: the next tick walks.
            driver.Tick();
            EXPECT_EQ(driver.Trace(m).result, 0);
        }
    }
}

TEST(WalkRequests, AFollowerArrivesOnceWithinItsRange)
{
    CCreatureWorld world(24, 24, kMeadow);
    const int followed = PutMoveable(CMapPos(20, 10));
    for (int range : {0, 2, 5})
    {
        SCOPED_TRACE(range);
        const int m = PutMoveable(CMapPos(10, 10));
        WalkOf(m).SetTargetMoveable(CMapPos(10, 10), followed, range, 20, false, false, false, true);
        CTickDriver driver;
        driver.RunUntilIdle(50);
        EXPECT_EQ(driver.Trace(m).result, WSR_Arrived);
        // It stopped at the range, not at range + 1 and not nearer.
        EXPECT_EQ(NJ7Logic::GetMapDistance(driver.Trace(m).nodes.back(), CMapPos(20, 10)), range);
        RemoveMoveable(m);
    }
    // Already within range at the start: arrived at once; one more node away: a walk.
    const int near = PutMoveable(CMapPos(17, 10));
    WalkOf(near).SetTargetMoveable(CMapPos(17, 10), followed, 3, 20, false, false, false, true);
    EXPECT_EQ(WalkOf(near).state, WRS_Arrived);
    WalkOf(near).SetTargetMoveable(CMapPos(17, 10), followed, 2, 20, false, false, false, true);
    EXPECT_EQ(WalkOf(near).state, WRS_NeedsPlan);
}

// The runs of a plan are walked to their end and the rest is planned from where they ended.
TEST(WalkRequests, APathOfMoreThanTwentyRunsIsPlannedAgainWhereTheRunsEnd)
{
    CCreatureWorld world(24, 24, kMeadow);
    struct SCase
    {
        int runs;
    };
    for (const SCase& c : {SCase{20}, SCase{21}})
    {
        SCOPED_TRACE(c.runs);
        const int m = PutMoveable(CMapPos(8, 10));
        ASSERT_GE(m, 0);
        CWalkRequest& walk = WalkOf(m);
        // A zig-zag of single steps right and down-right: one run per step.
        CMapPos target(8, 10);
        for (int i = 0; i < c.runs; ++i)
            target.Step(i % 2 == 0 ? 0 : 1);
        walk.SetTargetCell(CMapPos(8, 10), target, 30, false, false, false, true);
        walk.state = WRS_Walking;
        walk.runIndex = 0;
        for (int i = 0; i < 20; ++i)
            walk.runs[i] = {uint8_t(i % 2 == 0 ? 0 : 1), 1};
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(StepOf(m), i % 2 == 0 ? 0 : 1) << i;
        EXPECT_EQ(walk.runIndex, 20);
        EXPECT_EQ(walk.state, c.runs == 20 ? WRS_Arrived : WRS_Walking);
        if (c.runs == 21)
        {
            // The last node comes from a new plan.
            EXPECT_EQ(StepOf(m), 0);
            EXPECT_EQ(walk.runIndex, 1);
            EXPECT_EQ(walk.state, WRS_Arrived);
        }
        EXPECT_EQ(StepOf(m), WSR_Arrived);
        RemoveMoveable(m);
    }
}

// A walker that follows guides and whose target lies beyond its search radius goes from guide
// to guide over its player's network.
TEST(WalkRequests, AWalkerBeyondItsRadiusFollowsTheGuideNetwork)
{
    CCreatureWorld world(48, 32, kMeadow);
    NJ7Logic::CGuideNetManager& net = *NJ7Logic::CGuideNetManager::GetInstance();
    // Guides 36 nodes apart: each linked to the next only.
    for (int x : {10, 46, 82})
        ASSERT_TRUE(net.AddGuide(0, CMapPos(x, 30), false)) << x;
    const int m = PutMoveable(CMapPos(8, 30));
    CWalkRequest& walk = WalkOf(m);
    walk.SetOwner(0, 0, true);
    walk.SetTargetCell(CMapPos(8, 30), CMapPos(84, 31), 40, false, false, true, false);
    CTickDriver driver;
    driver.RunUntilIdle(300);
    EXPECT_EQ(driver.Trace(m).result, WSR_Arrived);
    EXPECT_EQ(driver.Trace(m).nodes.back(), CMapPos(84, 31));
    // It passed the middle guide's approach node.
    const CMapPos middle = net.GetGuideList()->GetRecord(Node(46, 30).GuideIndex())->GetApproachNode();
    const std::vector<CMapPos>& nodes = driver.Trace(m).nodes;
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), middle), nodes.end());
    // Without guides the same walk finds no way.
    const int other = PutMoveable(CMapPos(8, 34));
    WalkOf(other).SetTargetCell(CMapPos(8, 34), CMapPos(84, 31), 40, false, false, false, false);
    driver.RunUntilIdle(300);
    EXPECT_EQ(driver.Trace(other).result, WSR_Lost);
}
