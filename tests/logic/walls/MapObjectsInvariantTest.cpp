// Seeded random sequences of walls, gates, plans, guides, roads, fish, timers and terrain batches
// (trees, and water turning shallow or deep under the fish): after every step the networks, the
// plans, the timers, the swarms and the logic map's marks agree.
#include "logic/guides/GuideNetManager.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LandscapeTimers.h"
#include "logic/map/LogicMap.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/walls/Gates.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include "ChunkFiles.h"
#include "LandFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

// Regions 0 and 1 come before it, hence the region count of 3 in SetUp. Fish may be found in this
// region only.
constexpr int kLake = 2;

// Each seed gives one test. Step applies one random action through the public calls of the
// managers and the map, and ExpectAgreement then compares the records of each manager with the
// marks and kinds stored in the map nodes. Results of the actions are mostly ignored: a refused
// action is a valid step too, since it must leave everything in agreement.
class MapObjectsInvariantTest : public LandMapTest, public ::testing::WithParamInterface<uint32_t>
{
protected:
    void SetUp() override
    {
        // Players 0 to 2 count as plan players, the same range that Step draws from.
        SetPlanPlayerQuery([](int player) { return player < 3; });
        LandMapTest::SetUp();
        // The plan managers are singletons and outlive a test, so plans left by an earlier seed
        // would have no marks on the new map.
        CWallPlanManager::GetInstance()->ResetFresh();
        CRoadPlanManager::GetInstance()->ResetFresh();
        // A lake in the lower right for the fish.
        g_LogicMapData.regionCount = 3;
        g_LogicMapData.regions[kLake].kind = 2;
        // The lake covers nodes 26 to 35 on both axes, all with full clearance at the start.
        for (int y = 26; y < 36; ++y)
            for (int x = 26; x < 36; ++x)
            {
                Node(x, y).region = kLake;
                Node(x, y).walkState = kNodeClearanceMask;
            }
        m_seed = GetParam();
    }
    void TearDown() override { SetPlanPlayerQuery(nullptr); }

    // A linear congruential generator whose state wraps at 32 bits. Bits 16 to 30 give a value
    // from 0 to 32767, which is reduced to 0 to n - 1, so n must be above 0. Seed 1 becomes
    // 2745024, which gives 41, and Next(36) returns 5.
    int Next(int n)
    {
        m_seed = m_seed * 214013u + 2531011u;
        return int((m_seed >> 16) & 0x7FFF) % n;
    }
    // Coordinates run from 2 to 37. The lake has 100 of these 1296 nodes, so about one draw in 13
    // hits it.
    CMapPos RandomNode() { return CMapPos(2 + Next(36), 2 + Next(36)); }

    void Step()
    {
        const CMapPos node = RandomNode();
        const int player = Next(3);
        CGuideNetManager& net = *CGuideNetManager::GetInstance();
        // Cases 0 to 12 are listed and 13 falls to the default. Node and player are drawn
        // beforehand even where a case has no use for them.
        switch (Next(14))
        {
        case 0:
            PlaceWall(node.x, node.y, player, 75 + Next(26));
            break;
        case 1:
            DemolishWallsInRadius(player, node, 1 + Next(4));
            break;
        case 2:
            BuildGate(player, node);
            break;
        case 3:
            SetGateOpen(player, node, Next(2) != 0);
            break;
        case 4:
            CWallPlanManager::GetInstance()->AddPlannedNode(player, node);
            break;
        case 5:
            CRoadPlanManager::GetInstance()->AddPlannedNode(player, node);
            break;
        case 6:
            // Wall plans go within a radius of 0 to 4 for one player, road plans at the single
            // node for all players.
            CWallPlanManager::GetInstance()->RemoveNodesInRadius(player, node, Next(5));
            CRoadPlanManager::GetInstance()->RemoveNodeAllPlayers(node);
            break;
        case 7:
            net.AddGuide(player, node, Next(2) != 0);
            break;
        case 8:
            net.RemoveGuideAt(node);
            break;
        case 9:
            // The amount is 1 to 20, while ExpectAgreement allows a swarm up to 30.
            CFishSwarmManager::GetInstance()->AddFish(node, 1 + Next(20), 7);
            break;
        case 10:
        {
            // A road is built (its plans go, as a builder's work takes them) or taken up.
            const bool on = Next(2) != 0;
            // Plans go before the road is set, because a node may never carry the road mark and
            // the planned road mark together.
            CMapChangeBatch::Begin();
            if (on)
                CRoadPlanManager::GetInstance()->RemoveNodeAllPlayers(node);
            CLogicMap::SetRoad(node, on);
            CMapChangeBatch::End();
            break;
        }
        case 11:
        {
            // The water under part of the lake turns shallow with a pattern change, or deep again.
            const CMapPos water(26 + Next(10), 26 + Next(10));
            // The pattern belongs to a cell but the clearance to a node, so the random node is
            // converted to find the cell to change.
            int cx = 0, cy = 0;
            ConvertNodeToCell(water.x, water.y, cx, cy);
            CMapPos cell;
            cell.InitCell(cx, cy, true);
            // True when the cell is not water at present, which means this step turns it deep
            // again; otherwise it turns shallow.
            const bool deep = CLogicMap::GetCell(cell).patternA != kPatternWater;
            CMapChangeBatch::Begin();
            // The clearance is written straight into the node before the pattern changes, so
            // whatever reacts to the pattern or to the end of the batch already sees the new
            // depth. Shallow leaves a clearance of at most 1, below the 7 a swarm needs, so no
            // swarm may remain on this node.
            SLogicMapNode& record = Node(water.x, water.y);
            record.walkState =
                uint8_t(deep ? record.walkState | kNodeClearanceMask : (record.walkState & ~kNodeClearanceMask) | 1);
            CLogicMap::SetCellPattern(cell, true, deep ? kPatternWater : kPatternLand);
            CMapChangeBatch::End();
            break;
        }
        case 12:
            // A tree grows in a transition when it gets one; a timer must go with its tree.
            if (Node(node.x, node.y).kind == NK_Landscape)
                CLandscapeTransitionTimers::GetInstance()->AddTransition(node);
            break;
        default:
        {
            // A terrain batch: trees come and go, with a lifetime each.
            CMapChangeBatch::Begin();
            // The second branch runs when the draw is 0 and also when placing fails. It removes
            // whatever landscape stands there, which can be a wall or a gate as well as a tree.
            if (Next(2) && CLogicMap::PlaceLandscape(node, kTypeTree, 1 + Next(10), m_tree, false, -1))
                CLandscapeLifetimeTimers::GetInstance()->AddLifetime(node, m_tree);
            else if (Node(node.x, node.y).kind == NK_Landscape)
                CLogicMap::RemoveLandscape(node);
            CMapChangeBatch::End();
            break;
        }
        }
    }

    // Compares a plan manager with its mark bit in both directions: a listed node without the mark
    // fails, and so does a mark that no player's list explains. The set joins the lists of all
    // players, so a node planned by two of them counts once.
    template <class TPlans>
    void ExpectPlansAgree(TPlans& plans, uint8_t bit)
    {
        std::set<std::pair<int, int>> listed;
        // A player without a list yields null and is skipped.
        for (int p = 0; p < plans.GetPlayerCount(); ++p)
            if (const auto* list = plans.GetPlayerList(p))
            {
                ASSERT_LE(list->reservedCount, list->count);
                for (int i = 0; i < list->count; ++i)
                    listed.insert({list->entries[i].x, list->entries[i].y});
            }
        for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
            for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
                ASSERT_EQ((Node(x, y).marks & bit) != 0, listed.count({x, y}) != 0) << x << "," << y;
    }

    void ExpectAgreement()
    {
        CGuideList* guides = CGuideNetManager::GetInstance()->GetGuideList();
        int marked = 0;
        // Nodes are stored row by row, so (5, 3) has index 3 * nodeWidth + 5.
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            const SLogicMapNode& node = g_LogicMapData.nodes[i];
            if (node.kind == NK_Guide)
            {
                ++marked;
                const CGuide& guide = *guides->GetRecord(node.GuideIndex());
                ASSERT_TRUE(guide.used);
                ASSERT_EQ(guide.position.y * g_LogicMapData.nodeWidth + guide.position.x, i);
            }
            if (node.kind == NK_Landscape &&
                (node.LandscapeType() == kLandscapeWall || node.LandscapeType() == kLandscapeGateClosed))
            {
                ASSERT_TRUE(node.IsBlocked()) << i;
            }
        }
        // Every guide node led to a used guide at that very position, so no two nodes share a
        // guide. Equal counts then prove that no used guide is missing from the map.
        ASSERT_EQ(marked, guides->GetUsedCount());
        for (int i = 0; i < guides->GetCapacity(); ++i)
        {
            const CGuide& g = *guides->GetRecord(i);
            if (!g.used)
                continue;
            // Checked before the links are read, so that a bad count ends the check instead of
            // running past the array.
            ASSERT_LE(g.linkCount, CGuide::kMaxLinks);
            ASSERT_NE(g.networkId, -1);
            for (int l = 0; l < g.linkCount; ++l)
            {
                const CGuide& h = *guides->GetRecord(g.links[l].guide);
                ASSERT_TRUE(h.used);
                ASSERT_EQ(h.player, g.player);
                ASSERT_EQ(h.networkId, g.networkId);
                // Links must run both ways: if guide 4 lists guide 9, guide 9 has to list guide 4.
                bool back = false;
                for (int k = 0; k < h.linkCount; ++k)
                    back |= h.links[k].guide == i;
                ASSERT_TRUE(back) << i << " -> " << g.links[l].guide;
            }
        }
        ExpectNetworksAreTheLinkedGroups(*guides);
        ExpectPlansAgree(*CWallPlanManager::GetInstance(), kMarkPlannedWall);
        ExpectPlansAgree(*CRoadPlanManager::GetInstance(), kMarkPlannedRoad);
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            const SLogicMapNode& node = g_LogicMapData.nodes[i];
            ASSERT_FALSE((node.marks & kMarkRoad) && (node.marks & kMarkPlannedRoad)) << i;
        }
        ExpectTimersOnLandscapes(*CLandscapeLifetimeTimers::GetInstance());
        ExpectTimersOnLandscapes(*CLandscapeTransitionTimers::GetInstance());
        const SFishSwarmTable& fish = CFishSwarmManager::GetInstance()->GetTable();
        ASSERT_LE(fish.count, SFishSwarmTable::kMaxSwarms);
        for (int i = 0; i < fish.count; ++i)
        {
            const SLogicMapNode& node = Node(fish.swarms[i].x, fish.swarms[i].y);
            ASSERT_EQ(fish.swarms[i].region, kLake);
            ASSERT_EQ(node.region, kLake);
            ASSERT_GE(node.walkState & kNodeClearanceMask, 7) << i;
            ASSERT_GE(fish.swarms[i].amount, 0);
            ASSERT_LE(fish.swarms[i].amount, 30);
        }
    }

    // The check goes one way: a used timer needs a landscape on its node, but a landscape needs no
    // timer.
    static void ExpectTimersOnLandscapes(const CLandscapeTimerPool& timers)
    {
        for (int i = 0; i < timers.GetPool().GetCapacity(); ++i)
        {
            if (timers.GetTimer(i).used)
            {
                ASSERT_GE(GetNodeLandscapeGfx(timers.GetTimer(i).node), 0) << i;
            }
        }
    }

    // Guides share a network id exactly when the links join them; a link's distance is the hex
    // distance of its two guides and below the linking reach.
    static void ExpectNetworksAreTheLinkedGroups(CGuideList& guides)
    {
        const int capacity = guides.GetCapacity();
        std::vector<int> group(size_t(capacity), -1);
        // A flood fill along the links labels each group with its lowest guide index. If 2 links
        // to 5 and 5 to 9, all three get label 2. Unused slots keep -1.
        for (int start = 0; start < capacity; ++start)
        {
            if (!guides.GetRecord(start)->used || group[size_t(start)] != -1)
                continue;
            std::vector<int> pending{start};
            group[size_t(start)] = start;
            while (!pending.empty())
            {
                const CGuide& g = *guides.GetRecord(pending.back());
                pending.pop_back();
                for (int l = 0; l < g.linkCount; ++l)
                {
                    const int h = g.links[l].guide;
                    ASSERT_EQ(g.links[l].distance, GetMapDistance(g.position, guides.GetRecord(h)->position));
                    ASSERT_LT(g.links[l].distance, CGuideNetManager::kLinkReach);
                    // The label is set before the guide is pushed, so each guide is visited once
                    // and rings of links come to an end.
                    if (group[size_t(h)] == -1)
                    {
                        group[size_t(h)] = start;
                        pending.push_back(h);
                    }
                }
            }
        }
        // Labels and network ids are numbered differently, so only equality within pairs is
        // compared. This catches one group with two ids as well as two groups sharing one id.
        for (int a = 0; a < capacity; ++a)
            for (int b = a + 1; b < capacity; ++b)
            {
                if (group[size_t(a)] != -1 && group[size_t(b)] != -1)
                {
                    ASSERT_EQ(group[size_t(a)] == group[size_t(b)],
                              guides.GetRecord(a)->networkId == guides.GetRecord(b)->networkId)
                        << a << " and " << b;
                }
            }
    }

    uint32_t m_seed = 0;
};

TEST_P(MapObjectsInvariantTest, NetworksPlansTimersAndMarksAgree)
{
    for (int i = 0; i < 400; ++i)
    {
        Step();
        ExpectAgreement();
        // A failed ASSERT leaves only the helper it stands in, so the loop has to ask for the
        // failure itself; it then stops at the first bad step and names it.
        if (HasFatalFailure())
            FAIL() << "after step " << i;
    }
    // The plans and the guide network read back to the same bytes (in a folder of this test's
    // own, since the seeds run side by side).
    TestSupport::CTempDir dir;
    // Both states are saved before either is loaded, so loading the plans cannot influence the
    // saved network.
    const std::string walls = SaveChunks([](CChunkStream& s) { CWallPlanManager::GetInstance()->Save(s); });
    const std::string net = SaveChunks([](CChunkStream& s) { CGuideNetManager::GetInstance()->Save(s); });
    SChunkReader wallReader(walls);
    CWallPlanManager::GetInstance()->Load(wallReader.stream);
    EXPECT_EQ(SaveChunks([](CChunkStream& s) { CWallPlanManager::GetInstance()->Save(s); }), walls);
    SChunkReader netReader(net);
    // Load is static here, and the instance is fetched anew for the second save.
    CGuideNetManager::Load(netReader.stream);
    EXPECT_EQ(SaveChunks([](CChunkStream& s) { CGuideNetManager::GetInstance()->Save(s); }), net);
    // Equal bytes say nothing about the map, so the marks and guide nodes are compared with the
    // loaded records once more.
    ExpectAgreement();
}

// Five seeds with 400 steps each; a failure is pinned down by its seed and step number.
INSTANTIATE_TEST_SUITE_P(Seeds, MapObjectsInvariantTest, ::testing::Values(1u, 7u, 42u, 1999u, 31337u));

} // namespace
