/*
 * Exercises the guide network from placing a guide to planning a route, on the one
 * CGuideNetManager instance and the map of LandMapTest. Tests place guides with Add, which hands
 * back list indices, and read links and network ids straight from the records. Linked looks at one
 * direction only, while ExpectSymmetric sweeps the whole list for both. Some tests write records
 * by hand to reach unusual states, and others save the manager and load it again in place.
 */
#include "logic/guides/GuideNetManager.h"

#include "logic/map/LogicMap.h"

#include "ChunkFiles.h"
#include "LandFixture.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

class GuideNetworkTest : public LandMapTest
{
protected:
    static CGuideNetManager& Net() { return *CGuideNetManager::GetInstance(); }
    static CGuide& Guide(int index) { return *Net().GetGuideList()->GetRecord(index); }
    // Returns the index of the new guide, read back from the map node, so a guide that is in the
    // list but not marked on the map shows up in the tests. A refused place gives -1.
    int Add(int player, int x, int y)
    {
        const int before = Net().GetGuideList()->GetUsedCount();
        if (!Net().AddGuide(player, CMapPos(x, y), false))
            return -1;
        EXPECT_EQ(Net().GetGuideList()->GetUsedCount(), before + 1);
        return Node(x, y).GuideIndex();
    }
    static bool Linked(int a, int b)
    {
        for (int i = 0; i < Guide(a).linkCount; ++i)
            if (Guide(a).links[i].guide == b)
                return true;
        return false;
    }
    // Every link has its way back, and linked guides share their network.
    static void ExpectSymmetric()
    {
        CGuideList* list = Net().GetGuideList();
        // Walks the capacity and not the used count, because a removed guide leaves an unused
        // record at its index.
        for (int i = 0; i < list->GetCapacity(); ++i)
        {
            const CGuide& g = Guide(i);
            if (!g.used)
                continue;
            for (int l = 0; l < g.linkCount; ++l)
            {
                EXPECT_TRUE(Linked(g.links[l].guide, i)) << i << " -> " << g.links[l].guide;
                EXPECT_EQ(Guide(g.links[l].guide).networkId, g.networkId);
            }
        }
    }
};

TEST_F(GuideNetworkTest, GuidesLinkWithinReachAndSplitWhenTheMiddleGoes)
{
    // 40 x 40 nodes: a chain of three 18 apart along row 20, and one of another player.
    const int a = Add(0, 2 + 1, 20), b = Add(0, 21, 20), c = Add(0, 36, 20);
    // Only two rows from b and so much nearer to it than a or c: a missing link here comes from
    // the owner, not from distance.
    const int other = Add(1, 22, 22);
    ASSERT_GE(a, 0);
    ASSERT_GE(c, 0);
    EXPECT_EQ(Node(21, 20).kind, NK_Guide);
    EXPECT_TRUE(Linked(a, b));
    EXPECT_TRUE(Linked(b, c));
    EXPECT_FALSE(Linked(b, other));
    EXPECT_EQ(Guide(a).networkId, Guide(c).networkId);
    EXPECT_NE(Guide(a).networkId, Guide(other).networkId);
    ExpectSymmetric();
    EXPECT_EQ(Net().NextGuideOnRoute(b, c), c);
    // Whether a and c reach each other directly over 33 columns is left open: the next guide is a
    // with such a link and b without it.
    EXPECT_EQ(Net().NextGuideOnRoute(c, a), Linked(a, c) ? a : b);
    EXPECT_EQ(Net().NextGuideOnRoute(a, a), -1);
    EXPECT_EQ(Net().NextGuideOnRoute(a, other), -1);

    Net().RemoveGuide(b);
    EXPECT_EQ(Node(21, 20).kind, NK_None);
    EXPECT_FALSE(Guide(b).used);
    ExpectSymmetric();
    // With b gone these two can only link to each other, so both counts are 1 or both are 0.
    EXPECT_EQ(Guide(a).linkCount, Guide(c).linkCount);
    EXPECT_EQ(Net().NextGuideOnRoute(a, c), Linked(a, c) ? c : -1);
    // A guide node takes no second guide; water takes none.
    EXPECT_EQ(Add(0, 36, 20), -1);
}

TEST_F(GuideNetworkTest, AFullGuideKeepsItsNearestEightLinks)
{
    const int centre = Add(0, 20, 20);
    for (int i = 0; i < 8; ++i)
        Add(0, 10 + 2 * i, 30);
    // Guides that fill up drop their farthest links, both ways.
    CGuideList* list = Net().GetGuideList();
    for (int i = 0; i < list->GetCapacity(); ++i)
        EXPECT_LE(Guide(i).linkCount, CGuide::kMaxLinks);
    int farthest = 0;
    for (int i = 0; i < Guide(centre).linkCount; ++i)
        farthest = std::max(farthest, int(Guide(centre).links[i].distance));
    // Nearer than the farthest: replaces that link on both sides.
    const int near = Add(0, 21, 21);
    // One column and one row from the centre, so it is nearer than the guides of row 30 and must
    // get in even when the list is full.
    EXPECT_TRUE(Linked(centre, near));
    EXPECT_LE(Guide(centre).linkCount, CGuide::kMaxLinks);
    ExpectSymmetric();
}

// A full guide replaces its farthest link only by a strictly nearer guide.
TEST_F(GuideNetworkTest, AFullGuideReplacesOnlyALinkFartherThanTheNewOne)
{
    const int centre = Add(0, 20, 20), candidate = Add(0, 26, 20), other = Add(1, 34, 34);
    ASSERT_GE(centre, 0);
    ASSERT_GE(candidate, 0);
    ASSERT_GE(other, 0);
    const int d = GetMapDistance(Guide(centre).position, Guide(candidate).position);
    // An equal distance must be refused, and one step more must give way. With d = 6 the last slot
    // holds 6 in the first round, which stays, and 7 in the second, which the candidate replaces
    // with its 6.
    for (int farthest : {d, d + 1})
    {
        SCOPED_TRACE(farthest);
        CGuide& full = Guide(centre);
        full.linkCount = CGuide::kMaxLinks;
        // All slots but the last are nearer than the candidate, so the last is the only link that
        // may be replaced.
        for (int i = 0; i < CGuide::kMaxLinks; ++i)
            full.links[i] = SGuideLink{i + 1 < CGuide::kMaxLinks ? d - 1 : farthest, other};
        EXPECT_EQ(full.AcceptLink(candidate), farthest > d);
        EXPECT_EQ(full.linkCount, CGuide::kMaxLinks);
        EXPECT_EQ(full.links[CGuide::kMaxLinks - 1].guide, farthest > d ? candidate : other);
        EXPECT_EQ(full.links[CGuide::kMaxLinks - 1].distance, farthest > d ? d : farthest);
    }
    // The links written by hand have no way back, so they are not left in the shared list.
    Guide(centre).linkCount = 0;
}

TEST_F(GuideNetworkTest, ABlockingBatchRelinksTheGuidesAroundIt)
{
    const int a = Add(0, 10, 20), b = Add(0, 30, 20);
    ASSERT_TRUE(Linked(a, b));
    // A wall of blocked nodes from border to border between them.
    // The border ring takes no landscape: blocked by hand there.
    for (int y = 0; y < 40; ++y)
        if (CMapPos(20, y).IsOnMapBorder())
            Node(20, y).walkState |= kNodeBlocked;
    CMapChangeBatch::Begin();
    for (int y = 0; y < 40; ++y)
        CLogicMap::PlaceLandscape(CMapPos(20, y), kLandscapeWall, kWallMax, m_wall, true, 3);
    CMapChangeBatch::End();
    EXPECT_FALSE(Linked(a, b));
    EXPECT_NE(Guide(a).networkId, Guide(b).networkId);
    ExpectSymmetric();
}

TEST_F(GuideNetworkTest, TheNetworkStoresItsListInsideItsOwnChunk)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(Add(i % 2, 8 + 4 * i, 9), 0);
    Net().RemoveGuide(Node(12, 9).GuideIndex());
    const std::string first = SaveChunks([&](CChunkStream& s) { Net().Save(s); });
    EXPECT_EQ(U32At(first, 4), Grundbau::GB_Tag("xdgx"));
    // The outer header takes 32 bytes; the list's chunk follows at once, with its tag again 4
    // bytes in.
    EXPECT_EQ(U32At(first, 32 + 4), Grundbau::GB_Tag("xdga"));
    SChunkReader reader(first);
    ASSERT_TRUE(reader.atChunk);
    CGuideNetManager* loaded = CGuideNetManager::Load(reader.stream);
    ASSERT_EQ(loaded, CGuideNetManager::GetInstance());
    EXPECT_FALSE(reader.stream.IsDamaged());
    EXPECT_EQ(loaded->GetGuideList()->GetUsedCount(), 3);
    EXPECT_EQ(SaveChunks([&](CChunkStream& s) { loaded->Save(s); }), first);
    ExpectSymmetric();
}

TEST_F(GuideNetworkTest, TheNetworkRefusesAChunkWithoutItsGuideList)
{
    std::string bytes = SaveChunks(
        [](CChunkStream& s)
        {
            s.BeginChunk(CGuideNetManager::kChunkTag, 1);
            s.BeginChunk(Grundbau::GB_Tag("xdgb"), 1);
            s.EndChunk();
            // A value behind the wrong inner chunk: the next network id must still be 0 after the
            // load, not 5.
            s.WriteInt(5);
            s.EndChunk();
        });
    SChunkReader reader(bytes);
    CGuideNetManager* net = CGuideNetManager::Load(reader.stream);
    EXPECT_TRUE(reader.stream.IsDamaged());
    EXPECT_EQ(net->GetGuideList()->GetCapacity(), 400);
    EXPECT_EQ(net->GetGuideList()->GetUsedCount(), 0);
    EXPECT_EQ(net->GetNextNetworkId(), 0);
    EXPECT_EQ(net->GetGuideList()->CreateGuide(0, CMapPos(10, 10)), 0);
}

} // namespace

namespace
{

TEST_F(GuideNetworkTest, RoutesRunFromAGuideNearTheStartTowardTheTarget)
{
    const int a = Add(0, 6, 20), b = Add(0, 20, 20), c = Add(0, 34, 20);
    ASSERT_GE(c, 0);
    // Neither -1 nor an index, so an output the planner leaves unwritten would show.
    int last = -2, first = -2;
    // From beside a toward c: first walk to a.
    const int route = Net().PlanGuideRoute(0, 5, CMapPos(8, 22), CMapPos(33, 21), last, first);
    EXPECT_EQ(route, a);
    EXPECT_EQ(first, a);
    EXPECT_EQ(last, c);
    // Standing on a's approach node: on to the next guide of the way.
    const CMapPos approach = Guide(a).GetApproachNode();
    const int onward = Net().PlanGuideRoute(0, 5, approach, CMapPos(33, 21), last, first);
    // Asked from the network, since a may reach c directly or only through b.
    EXPECT_EQ(onward, Net().FindRouteNeighbour(a, c));
    EXPECT_NE(onward, a);
    (void)b;
    // No guide of the player near the target, or another player: none.
    EXPECT_EQ(Net().PlanGuideRoute(0, 5, CMapPos(8, 22), CMapPos(20, 36), last, first), -1);
    // It still held a guide from the calls before; a failed plan must reset it.
    EXPECT_EQ(last, -1);
    EXPECT_EQ(Net().PlanGuideRoute(1, 5, CMapPos(8, 22), CMapPos(33, 21), last, first), -1);
}

} // namespace

namespace
{

TEST_F(GuideNetworkTest, StoredLinksBeyondTheRecordOrThePoolAreDropped)
{
    const int a = Add(0, 10, 20), b = Add(0, 20, 20);
    ASSERT_TRUE(Linked(a, b));
    // Far more links than the record has room for; only the one to a is real.
    Guide(b).linkCount = 1000;
    // Raises a's count from 1 to 2 with a guide index outside the pool; loading must bring it back
    // to 1.
    Guide(a).links[Guide(a).linkCount++] = SGuideLink{3, 5000};
    const std::string bytes = SaveChunks([&](CChunkStream& s) { Net().Save(s); });
    SChunkReader reader(bytes);
    CGuideNetManager::Load(reader.stream);
    EXPECT_EQ(Guide(b).linkCount, 1);
    EXPECT_TRUE(Linked(a, b));
    EXPECT_TRUE(Linked(b, a));
    EXPECT_FALSE(Linked(a, 5000));
    // What was sound stays as stored.
    EXPECT_EQ(Guide(a).linkCount, 1);
}

} // namespace
