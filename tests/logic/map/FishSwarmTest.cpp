#include "logic/map/FishSwarmManager.h"

#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include "LogicFixture.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

constexpr int kLakeA = 1, kLakeB = 2, kLand = 3;

// Two lakes side by side on the 40 x 40 node grid: A left of x 20, B from x 20 on, both deep
// water in rows 4 to 35; the rest is land. Region labelling is not part of the logic, so the
// regions and the clearance are set by hand.
class FishSwarmTest : public LogicMapTest
{
protected:
    void SetUp() override
    {
        LogicMapTest::SetUp();
        g_LogicMapData.regionCount = 4;
        g_LogicMapData.regions[kLakeA].kind = 2;
        g_LogicMapData.regions[kLakeB].kind = 2;
        g_LogicMapData.regions[kLand].kind = 1;
        for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
            for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
            {
                SLogicMapNode& node = Node(x, y);
                bool water = y >= 4 && y < 36 && x >= 4 && x < 36;
                node.region = uint8_t(!water ? kLand : x < 20 ? kLakeA : kLakeB);
                node.walkState = uint8_t(water ? kNodeClearanceMask : 0);
            }
    }

    static CFishSwarmManager& Fish() { return *CFishSwarmManager::GetInstance(); }
    static const SFishSwarm& Swarm(int i) { return Fish().GetTable().swarms[i]; }
    static int Count() { return Fish().GetTable().count; }
};

TEST_F(FishSwarmTest, AddingFishStartsFillsAndRefusesSwarms)
{
    // 50 fish on empty water: a full swarm.
    EXPECT_TRUE(Fish().AddFish(CMapPos(10, 10), 50, 7));
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Swarm(0).amount, 30);
    EXPECT_EQ(Swarm(0).region, kLakeA);
    // Next to a full swarm only: refused.
    EXPECT_FALSE(Fish().AddFish(CMapPos(12, 10), 1, 7));
    // Farther than the radius: a swarm of its own.
    EXPECT_TRUE(Fish().AddFish(CMapPos(10, 24), 10, 7));
    ASSERT_EQ(Count(), 2);
    // Within the radius of a swarm of 10: added to it, at most 30.
    EXPECT_TRUE(Fish().AddFish(CMapPos(12, 24), 15, 7));
    EXPECT_EQ(Swarm(1).amount, 25);
    EXPECT_TRUE(Fish().AddFish(CMapPos(12, 24), 15, 7));
    EXPECT_EQ(Swarm(1).amount, 30);
    EXPECT_EQ(Count(), 2);
    // Beside a swarm of the other lake within the radius: a new swarm in this lake.
    EXPECT_TRUE(Fish().AddFish(CMapPos(21, 10), 3, 7));
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Swarm(2).region, kLakeB);
    // Land, the border ring and outside the grid take no fish.
    for (CMapPos node : {CMapPos(1, 1), CMapPos(38, 20), CMapPos(-1, 5), CMapPos(40, 40)})
        EXPECT_FALSE(Fish().AddFish(node, 1, 7)) << node.x << "," << node.y;
    EXPECT_TRUE(Fish().HasFishNear(CMapPos(11, 11), 7));
    EXPECT_FALSE(Fish().HasFishNear(CMapPos(22, 30), 7));
    EXPECT_FALSE(Fish().HasFishNear(CMapPos(1, 1), 70));
}

TEST_F(FishSwarmTest, AFullTableReusesAnEmptySwarmOrRefuses)
{
    SFishSwarmTable& table = Fish().GetTable();
    for (int i = 0; i < SFishSwarmTable::kMaxSwarms; ++i)
        table.swarms[i] = {int16_t(22 + i % 10), int16_t(6 + i / 20), 5, kLakeB};
    table.count = SFishSwarmTable::kMaxSwarms;
    EXPECT_FALSE(Fish().AddFish(CMapPos(8, 8), 4, 3));
    table.swarms[123].amount = 0;
    EXPECT_TRUE(Fish().AddFish(CMapPos(8, 8), 4, 3));
    EXPECT_EQ(Swarm(123).x, 8);
    EXPECT_EQ(Swarm(123).amount, 1);
    EXPECT_EQ(Swarm(123).region, kLakeA);
}

TEST_F(FishSwarmTest, SwarmsGrowOnTheTickAndFullOnesFeedTheirNeighbours)
{
    ASSERT_TRUE(Fish().AddFish(CMapPos(10, 10), 30, 7));
    ASSERT_TRUE(Fish().AddFish(CMapPos(10, 20), 5, 7)); // 10 nodes away, same lake
    ASSERT_TRUE(Fish().AddFish(CMapPos(30, 10), 29, 7));
    ASSERT_TRUE(Fish().AddFish(CMapPos(30, 30), 1, 7));
    Fish().GetTable().swarms[3].amount = 0;

    BroadcastLogicEvent(LE_Tick, true, 2159, 0, 0);
    EXPECT_EQ(Swarm(1).amount, 5);
    BroadcastLogicEvent(LE_Tick, true, 2160, 0, 0);
    EXPECT_EQ(Swarm(0).amount, 30);
    EXPECT_EQ(Swarm(1).amount, 7); // fed by the full swarm, then grown
    EXPECT_EQ(Swarm(2).amount, 30);
    EXPECT_EQ(Swarm(3).amount, 0);
    EXPECT_EQ(Count(), 4);
}

TEST_F(FishSwarmTest, SwarmsWhoseWaterGoesAreRemovedWhenTheBatchEnds)
{
    ASSERT_TRUE(Fish().AddFish(CMapPos(10, 10), 3, 7));
    ASSERT_TRUE(Fish().AddFish(CMapPos(10, 24), 4, 7));
    ASSERT_TRUE(Fish().AddFish(CMapPos(30, 24), 5, 7));

    // A batch without terrain changes keeps every swarm, even one whose clearance dropped.
    Node(10, 24).walkState = 3;
    CMapChangeBatch::Begin();
    CLogicMap::SetRoad(CMapPos(6, 2), true);
    CMapChangeBatch::End();
    EXPECT_EQ(Count(), 3);

    // A pattern change: the swarm off deep water and the one whose region became land go.
    Node(30, 24).region = kLand;
    CMapChangeBatch::Begin();
    CLogicMap::SetCellPattern(CMapPos(5, 12), true, kPatternWater);
    CMapChangeBatch::End();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Swarm(0).amount, 3);
    EXPECT_EQ(Swarm(1).amount, 0);

    Fish().RemoveSwarmAt(CMapPos(11, 10));
    EXPECT_EQ(Count(), 1);
    Fish().RemoveSwarmAt(CMapPos(10, 10));
    EXPECT_EQ(Count(), 0);
}

// The radius of adding and of the fish test is exclusive, the iterator's range inclusive.
TEST_F(FishSwarmTest, RadiiExcludeTheirEdgeAndTheIteratorsRangeTakesIt)
{
    const CMapPos swarm(10, 20);
    ASSERT_TRUE(Fish().AddFish(swarm, 10, 7));
    // Nodes of lake A at hex distance 6 and 7 from the swarm.
    auto at = [&](int distance)
    {
        for (int y = 4; y < 36; ++y)
            for (int x = 4; x < 20; ++x)
                if (GetMapDistance(swarm, CMapPos(x, y)) == distance)
                    return CMapPos(x, y);
        ADD_FAILURE() << distance;
        return swarm;
    };
    const CMapPos inside = at(6), edge = at(7);
    EXPECT_TRUE(Fish().HasFishNear(inside, 7));
    EXPECT_FALSE(Fish().HasFishNear(edge, 7));
    CFishSwarmIterator it;
    it.mode = CFishSwarmIterator::kInRange;
    it.centre = edge;
    it.range = 7;
    EXPECT_EQ(it.Start(false), 0);
    it.range = 6;
    EXPECT_EQ(it.Start(false), -1);
    EXPECT_TRUE(Fish().AddFish(inside, 1, 7));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Swarm(0).amount, 11);
    EXPECT_TRUE(Fish().AddFish(edge, 1, 7));
    EXPECT_EQ(Count(), 2);
}

TEST_F(FishSwarmTest, TheIteratorFiltersByFishAndRange)
{
    ASSERT_TRUE(Fish().AddFish(CMapPos(10, 10), 3, 7));
    ASSERT_TRUE(Fish().AddFish(CMapPos(10, 24), 4, 7));
    ASSERT_TRUE(Fish().AddFish(CMapPos(30, 24), 5, 7));
    Fish().GetTable().swarms[0].amount = 0;
    auto visit = [](CFishSwarmIterator it, bool withFish)
    {
        std::vector<int> seen;
        for (int i = it.Start(withFish); i >= 0; i = it.Next())
            seen.push_back(i);
        return seen;
    };
    EXPECT_EQ(visit(CFishSwarmIterator(), false), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(visit(CFishSwarmIterator(), true), (std::vector<int>{1, 2}));
    CFishSwarmIterator near;
    near.mode = CFishSwarmIterator::kInRange;
    near.centre = CMapPos(10, 12);
    near.range = 12;
    EXPECT_EQ(visit(near, false), (std::vector<int>{0, 1}));
    EXPECT_EQ(visit(near, true), (std::vector<int>{1}));
}

} // namespace
