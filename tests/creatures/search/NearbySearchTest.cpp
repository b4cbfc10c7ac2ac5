/*
 * These tests run the nearby searches (landscape, step-aside, empty node, drop, plant, patient and
 * animal) on a small meadow world. A typical test adds a gfx record with its access area, places
 * objects in a map change batch, creates a human whose targetCell is the post, and then checks the
 * node and stand a search returns. Collections are also compared with a plain Dijkstra search over
 * the same map, which serves as the oracle. The type tables are global, so a test that overwrites
 * an entry keeps the old value and puts it back. The seed is fixed in the fixture, so random
 * choices repeat from run to run.
 */
#include "RandomTerrain.h"

#include "creatures/search/LandscapeSearch.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/search/ObjectSearch.h"
#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"

#include <set>

using namespace CreatureTest;
using NJ7Creatures::SFoundPlace;
using NJ7Creatures::SNodeCandidates;

namespace
{
constexpr int kWoodcutter = 8;

// The world is 30 x 30 cells, which makes 60 x 60 nodes: cell 15 covers nodes 30 and 31. Tests
// give node positions to humans and objects, but paint terrain in cells.
class NearbySearchTest : public ::testing::Test
{
protected:
    NearbySearchTest() : m_world(30, 30, kMeadow) { NJ7Logic::g_GameState.identity.random.SetSeed(4711); }

    // The human stands at the given node and also has its post there. Tests that need the two
    // apart move targetCell afterwards, as the patient test does.
    static NJ7Logic::CHumanCreature& NewHuman(int player, int job, const CMapPos& at)
    {
        const int h = NJ7Logic::CreateHuman(player, 1, job, at, 0, 0);
        EXPECT_GE(h, 0);
        NJ7Logic::CHumanCreature& human = *NJ7Logic::FindHuman(h);
        human.targetCell = at;
        return human;
    }

    // A landscape object (a tree by default) that is worked from the node to its right.
    int AddWorkableTree(int type = kTreeType, bool blocks = true)
    {
        // Any other type borrows the tree's type data, so that it can be placed under the same
        // conditions. The old entry is saved first for the destructor. Entries are put back in the
        // order they were saved, so add each other type only once per test.
        if (type != kTreeType)
        {
            m_savedTypes.emplace_back(type, NJ7Logic::g_pLandscapeTypes[type]);
            NJ7Logic::g_pLandscapeTypes[type] = NJ7Logic::g_pLandscapeTypes[kTreeType];
        }
        const int gfx = m_world.Gfx().AddRecord(type, 10);
        if (blocks)
        {
            // The first value of a span is its x offset from the object: 0 blocks the object's own
            // node, while the 1 used for the access area below is the node to its right. Bounds
            // are computed from the spans, so ComputeBounds comes after the span is filled.
            auto* block = new NJ7Logic::CMapArea(1);
            block->Span(0) = {0, 0, 1};
            block->ComputeBounds();
            m_world.Gfx().AddArea(gfx, NJ7Logic::MA_Block, 0, block);
        }
        // The access node is where the worker stands. With the object at (34, 30) the search must
        // answer with stand (35, 30).
        auto* access = new NJ7Logic::CMapArea(1);
        access->Span(0) = {1, 0, 1};
        access->ComputeBounds();
        m_world.Gfx().AddArea(gfx, NJ7Logic::MA_Access, 0, access);
        return gfx;
    }

    // The restore sits in the destructor because a failed ASSERT leaves the test body early, and
    // the global table would otherwise carry the borrowed data into later tests. The body runs
    // before m_world is destroyed.
    ~NearbySearchTest() override
    {
        for (const auto& [type, data] : m_savedTypes)
            NJ7Logic::g_pLandscapeTypes[type] = data;
    }

    // Each object gets the amount 5, which the minimum-amount check further down relies on: an
    // entry asking for at least 6 must not accept it.
    static void Place(const CMapPos& node, int type, int gfx)
    {
        CMapChangeBatch::Begin();
        EXPECT_TRUE(CLogicMap::PlaceLandscape(node, type, 5, gfx, false, -1));
        CMapChangeBatch::End();
    }

    CCreatureWorld m_world;
    // Landscape type number and the table entry it had before AddWorkableTree overwrote it.
    std::vector<std::pair<int, NJ7Logic::SLandscapeTypeData>> m_savedTypes;
};

// The step at which the weighted flood search reports each node (the start 0): the cheapest
// level of the node it is first reached from, plus one.
std::map<int, int> OracleSteps(const CMapPos& start, int maxDistance, bool skipBlocked)
{
    CreatureOracles::SDistances work;
    work.Prepare();
    std::vector<CreatureOracles::SReached> reached;
    CreatureOracles::Dijkstra(start, maxDistance, skipBlocked, work, reached);
    std::map<int, int> steps;
    // The distance includes the cost of entering the node itself, so that cost is taken off again
    // and one step added. A node at distance 5 with entry cost 2 is reported at step 5 - 2 + 1 =
    // 4; where the entry cost is 1, step and distance are equal.
    for (const auto& r : reached)
        steps[CreatureOracles::Index(r.node)] =
            r.node == start ? 0 : r.distance - CreatureOracles::EntryCost(CLogicMap::GetNode(r.node)) + 1;
    return steps;
}

// What a collection must hold against the textbook search: only accepted nodes, each once; as
// many as the stop count allows; and no accepted node it left out is reported before one it
// kept.
template <class FAccept>
void ExpectCollectionMatchesOracle(const SNodeCandidates& got, int stop, const std::map<int, int>& steps,
                                   FAccept accept)
{
    // The ASSERTs below leave only this helper, not the calling test, which goes on with its next
    // collection.
    std::set<int> kept;
    int latestKept = -1;
    for (int i = 0; i < got.count; ++i)
    {
        const int index = CreatureOracles::Index(got.nodes[i]);
        ASSERT_TRUE(kept.insert(index).second) << "kept twice";
        auto it = steps.find(index);
        ASSERT_NE(it, steps.end()) << "kept a node the textbook search never reaches";
        ASSERT_TRUE(accept(got.nodes[i], it->second)) << "kept a node the rule refuses";
        latestKept = std::max(latestKept, it->second);
    }
    // INT32_MAX stands for "no accepted node was left out", so the last comparison then holds by
    // itself. In the same way latestKept stays -1 for an empty collection.
    int accepted = 0, earliestLeft = INT32_MAX;
    for (const auto& [index, step] : steps)
        if (accept(CreatureOracles::PosOf(index), step))
        {
            ++accepted;
            if (!kept.count(index))
                earliestLeft = std::min(earliestLeft, step);
        }
    // With a stop count of 10, 14 accepted nodes must give exactly 10 and 3 accepted nodes exactly
    // 3.
    EXPECT_EQ(got.count, std::min(stop, accepted));
    // Equal steps are allowed: when the stop count cuts through a group of nodes reported at the
    // same step, either of them may be the one kept.
    EXPECT_LE(latestKept, earliestLeft);
}
} // namespace

TEST_F(NearbySearchTest, TwoWoodcuttersSideBySidePickDifferentTrees)
{
    // The trees stand three columns apart, so the access node at x + 1 is never the node of
    // another tree and stays free to stand on.
    const int gfx = AddWorkableTree();
    CMapChangeBatch::Begin();
    for (int y = 10; y < 50; y += 2)
        for (int x = 10; x < 50; x += 3)
            CLogicMap::PlaceLandscape(CMapPos(x, y), kTreeType, 5, gfx, false, -1);
    CMapChangeBatch::End();
    // The two posts are neighbours, so both searches see nearly the same trees. Only the random
    // choice among the nearest candidates can send the woodcutters to different ones.
    NJ7Logic::CHumanCreature& first = NewHuman(0, kWoodcutter, CMapPos(29, 31));
    NJ7Logic::CHumanCreature& second = NewHuman(0, kWoodcutter, CMapPos(30, 31));
    SFoundPlace a, b;
    ASSERT_TRUE(NJ7Creatures::FindLandscapeOfType(first, kTreeType, a));
    ASSERT_TRUE(NJ7Creatures::FindLandscapeOfType(second, kTreeType, b));
    EXPECT_NE(a.node, b.node);
    for (const SFoundPlace& p : {a, b})
    {
        EXPECT_EQ(CLogicMap::GetNode(p.node).LandscapeType(), kTreeType);
        EXPECT_EQ(p.stand, CMapPos(p.node.x + 1, p.node.y)) << "felled from its access node";
    }
    // Over many starts the two spread out: they meet on the same tree only now and then.
    int same = 0;
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE(NJ7Creatures::FindLandscapeOfType(first, kTreeType, a));
        ASSERT_TRUE(NJ7Creatures::FindLandscapeOfType(second, kTreeType, b));
        same += a.node == b.node;
    }
    // If both took the nearest tree, the count would be close to 100. The bound of 30 leaves room
    // for chance meetings among ten candidates.
    EXPECT_LT(same, 30);
    // The ten trees chosen from are the nearest of the search.
    SNodeCandidates trees;
    // Far more than ten trees lie within 20 steps, so the result is the stop count of the
    // collection and not the number of trees about.
    EXPECT_EQ(NJ7Creatures::CollectLandscapeNodes(first.targetCell, 20, kTreeType, 0, trees), 10);
    // A tree nobody can reach is never chosen: without an access node, no tree at all.
    NJ7Logic::CHumanCreature& third = NewHuman(0, kWoodcutter, CMapPos(30, 31));
    third.job = 18; // a grower's range of 10
    // Despite its name this record gets no area at all, neither block nor access. The type entry
    // is borrowed by hand here because AddWorkableTree would add an access node.
    const int blockOnly = m_world.Gfx().AddRecord(kTreeType + 1, 10);
    const NJ7Logic::SLandscapeTypeData savedType = NJ7Logic::g_pLandscapeTypes[kTreeType + 1];
    NJ7Logic::g_pLandscapeTypes[kTreeType + 1] = NJ7Logic::g_pLandscapeTypes[kTreeType];
    CMapChangeBatch::Begin();
    CLogicMap::PlaceLandscape(CMapPos(40, 40), kTreeType + 1, 5, blockOnly, false, -1);
    CMapChangeBatch::End();
    // An EXPECT and not an ASSERT, so that the type entry below is restored even when the check
    // fails.
    EXPECT_FALSE(NJ7Creatures::FindLandscapeOfType(third, kTreeType + 1, a));
    NJ7Logic::g_pLandscapeTypes[kTreeType + 1] = savedType;
}

// Players 15 and 16 are the two sides of the limit. For 16 and above the search must return false,
// and the loop skips the checks that ask for the player's explored nodes.
TEST_F(NearbySearchTest, OnlyPlayersBelowSixteenFindUnexploredNodes)
{
    for (const int player : {0, 15, 16, 19})
    {
        NJ7Logic::CHumanCreature& scout = NewHuman(player, 27, CMapPos(30, 30));
        CMapPos found;
        const bool explores = player < 16;
        ASSERT_EQ(NJ7Creatures::FindUnexploredNodeNearPost(scout, found), explores) << player;
        if (!explores)
            continue;
        EXPECT_FALSE(CLogicMap::IsExplored(player, found));
        // With the area around the post explored, the node found lies beyond it.
        CLogicMap::ExploreArea(player, CMapPos(30, 30), 6);
        ASSERT_TRUE(NJ7Creatures::FindUnexploredNodeNearPost(scout, found));
        EXPECT_FALSE(CLogicMap::IsExplored(player, found));
        // After exploring an area of 6 the new node must be at least 6 away, which shows that the
        // second search passes over what has been explored since the first.
        EXPECT_GT(GetMapDistance(found, CMapPos(30, 30)), 5);
    }
}

// The collections of the step-aside, empty-node and landscape searches on random terrain with
// walkers and standing objects about, against the textbook search over the same nodes.
TEST_F(NearbySearchTest, CollectionsMatchTheTextbookSearchOnRandomMaps)
{
    // The map is drawn from the test's own generator, so the layout does not depend on how many
    // numbers the searches take from the game's generator.
    Grundbau::CRandom random(2203);
    PaintRandomTerrain(random, m_world, 25);
    NJ7Logic::CMoveableItemList& items = *NJ7Logic::CMoveableItemList::GetInstance();
    for (int i = 0; i < 300; ++i)
    {
        const CMapPos at = PickPos(random, 2, 56, 2, 56);
        const int item = items.CreateItem(1, at, -1);
        if (item < 0)
            continue;
        // Some are on their way somewhere: they do not count as standing.
        if (random.Next() % 3 == 0)
            NJ7Logic::GetMapMoveableByIndex(items.GetRecord(item)->moveable)->GetWalkRequest()->state =
                NJ7Logic::WRS_Walking;
    }
    auto standing = [](const CMapPos& node) { return NJ7Creatures::IsSomebodyStandingOn(node); };
    // Even rounds walk through blocked nodes and accept from step 0; odd rounds go around them and
    // demand a minimum step of 0 to 19. The same candidate record is used for all three
    // collections, so each call must start it afresh or the count would be wrong.
    for (int round = 0; round < 40; ++round)
    {
        const CMapPos start = PickPos(random, 0, 60, 0, 60);
        SCOPED_TRACE(::testing::Message() << "start " << start.x << "," << start.y);
        const bool skip = round % 2 == 1;
        const int minStep = skip ? int(random.Next() % 20) : 0;
        SNodeCandidates got;
        NJ7Creatures::CollectStepAsideNodes(start, skip, minStep, got);
        // The minimum is compared with the step the flood search reports, not with the map
        // distance, which can be smaller on costly ground. A walker in motion does not rule a node
        // out here, only one standing on it.
        ExpectCollectionMatchesOracle(got, 2, OracleSteps(start, 40, skip),
                                      [&](const CMapPos& node, int step) {
                                          return step >= minStep && !CLogicMap::GetNode(node).IsBlocked() &&
                                                 !standing(node);
                                      });
        // This rule is stricter than the one for stepping aside: any moveable on the node, walking
        // or standing, makes it unfit.
        NJ7Creatures::CollectEmptyNodes(start, got);
        ExpectCollectionMatchesOracle(got, 8, OracleSteps(start, 40, true),
                                      [](const CMapPos& node, int)
                                      {
                                          const SLogicMapNode& record = CLogicMap::GetNode(node);
                                          return !record.IsBlocked() && record.firstMoveable == -1;
                                      });
        // Blocked nodes are not skipped here, because a tree blocks its own node and could not be
        // found otherwise.
        NJ7Creatures::CollectLandscapeNodes(start, 20, kTreeType, 0, got);
        ExpectCollectionMatchesOracle(got, 10, OracleSteps(start, 20, false),
                                      [](const CMapPos& node, int)
                                      {
                                          const SLogicMapNode& record = CLogicMap::GetNode(node);
                                          return record.kind == NJ7Logic::NK_Landscape &&
                                                 record.LandscapeType() == kTreeType;
                                      });
    }
}

TEST_F(NearbySearchTest, WorkSpotsBelowAndNodesAbove)
{
    // Open ground: down-right and up-left.
    EXPECT_EQ(NJ7Creatures::GetStandNodeBelow(CMapPos(30, 30)), CMapPos(30, 31));
    // On open ground this undoes the step down: (30, 30) leads to (30, 31) and back.
    EXPECT_EQ(NJ7Creatures::GetNodeAbove(CMapPos(30, 31)), CMapPos(30, 30));
    // A blocked node down-right is never stood on.
    CMapChangeBatch::Begin();
    ASSERT_TRUE(m_world.PlaceTree(CMapPos(30, 31)));
    CMapChangeBatch::End();
    const CMapPos below = NJ7Creatures::GetStandNodeBelow(CMapPos(30, 30));
    EXPECT_NE(below, CMapPos(30, 31));
    EXPECT_FALSE(CLogicMap::GetNode(below).IsBlocked());
    // The drop search starts above the human, so the spot it gives lies below the drop node.
    constexpr int kPile = 6;
    // Good 1 is turned into a pile of type 6 that may lie on land, for this test only. Both table
    // entries are copied first and written back at the end.
    const NJ7Logic::SGoodTypeData savedGood = NJ7Logic::g_pGoodTypes[1];
    const NJ7Logic::SLandscapeTypeData savedPile = NJ7Logic::g_pLandscapeTypes[kPile];
    NJ7Logic::g_pLandscapeTypes[kPile].allowedOnLand = 1;
    NJ7Logic::g_pLandscapeTypes[kPile].maximumValency = 10;
    NJ7Logic::g_pGoodTypes[1].landscapeType = kPile;
    NJ7Logic::g_pGoodTypes[1].landscapeGfx = m_world.Gfx().AddRecord(kPile, 10);
    NJ7Logic::CHumanCreature& carrier = NewHuman(0, kWoodcutter, CMapPos(20, 21));
    SFoundPlace drop;
    ASSERT_TRUE(NJ7Creatures::FindDropNodeForGood(carrier, 1, drop));
    // The search begins one node above the carrier, so on open ground the drop node is that node
    // and the stand is where the carrier already is. It can lay the good down without walking.
    EXPECT_EQ(drop.node, NJ7Creatures::GetNodeAbove(CMapPos(20, 21)));
    EXPECT_EQ(drop.stand, CMapPos(20, 21));
    NJ7Logic::g_pGoodTypes[1] = savedGood;
    NJ7Logic::g_pLandscapeTypes[kPile] = savedPile;
}

TEST_F(NearbySearchTest, APatientIsSomeoneWhoHasLostHitPoints)
{
    NJ7Logic::CHumanCreature& healer = NewHuman(0, 30, CMapPos(30, 30));
    NJ7Logic::CHumanCreature& healthy = NewHuman(0, 8, CMapPos(31, 30));
    EXPECT_EQ(NJ7Creatures::FindPatient(healer), -1) << "nobody is hurt";
    NJ7Logic::CHumanCreature& hurt = NewHuman(0, 8, CMapPos(34, 30));
    // This one is nearer to the healer than the player's own patient and much worse off, so
    // finding the other proves that the owner is checked.
    NewHuman(1, 8, CMapPos(32, 30)).hitPoints = 1; // another player's
    hurt.hitPoints = hurt.GetMaxHitPoints() - 1;
    EXPECT_EQ(NJ7Creatures::FindPatient(healer), hurt.index);
    healer.hitPoints = 1;
    hurt.hitPoints = hurt.GetMaxHitPoints();
    EXPECT_EQ(NJ7Creatures::FindPatient(healer), -1) << "the healer does not treat itself";
    // Zero hit points still count as hurt.
    healthy.hitPoints = 0;
    EXPECT_EQ(NJ7Creatures::FindPatient(healer), healthy.index);
    // Out of the job range of the post (20) nobody is found.
    healer.targetCell = CMapPos(2, 58);
    EXPECT_EQ(NJ7Creatures::FindPatient(healer), -1);
}

TEST_F(NearbySearchTest, CadaversOfBothKindsAndASearchThatRunsOnce)
{
    // The result tells which kind was found: 0 for none, 9 for type 79 and 21 for type 80. With
    // both on the map below, the object of type 80 is the one returned.
    const int hunted = AddWorkableTree(79), cadaver = AddWorkableTree(80);
    NJ7Logic::CHumanCreature& hunter = NewHuman(0, 15, CMapPos(30, 30));
    SFoundPlace found;
    EXPECT_EQ(NJ7Creatures::FindLandscape79or80(hunter, hunter.targetCell, found), 0);
    Place(CMapPos(34, 30), 79, hunted);
    EXPECT_EQ(NJ7Creatures::FindLandscape79or80(hunter, hunter.targetCell, found), 9);
    EXPECT_EQ(found.node, CMapPos(34, 30));
    EXPECT_EQ(found.stand, CMapPos(35, 30));
    Place(CMapPos(26, 34), 80, cadaver);
    EXPECT_EQ(NJ7Creatures::FindLandscape79or80(hunter, hunter.targetCell, found), 21);
    EXPECT_EQ(found.node, CMapPos(26, 34));

    // One context searches once: what is placed afterwards is not seen by a second choice.
    NJ7Creatures::SLandscapeSearch search;
    // AddType returns the index of its entry, and the search returns the index of the entry its
    // find belongs to, or -1. The fresh context below has the same single entry, so its find
    // carries the same index.
    const int trees = search.AddType(kTreeType, 0, true);
    EXPECT_EQ(NJ7Creatures::FindLandscapeOfTypes(hunter, hunter.targetCell, search, found), -1);
    Place(CMapPos(32, 32), kTreeType, AddWorkableTree());
    EXPECT_EQ(NJ7Creatures::FindLandscapeOfTypes(hunter, hunter.targetCell, search, found), -1);
    NJ7Creatures::SLandscapeSearch fresh;
    fresh.AddType(kTreeType, 0, true);
    EXPECT_EQ(NJ7Creatures::FindLandscapeOfTypes(hunter, hunter.targetCell, fresh, found), trees);
}

TEST_F(NearbySearchTest, TheLandscapeSearchStopsAtTheTenthSelectedFind)
{
    constexpr int kStone = 12;
    // Six objects of each type make twelve within range, two more than the ten selected finds that
    // end the search.
    const int tree = AddWorkableTree(), stone = AddWorkableTree(kStone);
    for (int i = 0; i < 6; ++i)
    {
        Place(CMapPos(24 + 2 * i, 28), kTreeType, tree);
        Place(CMapPos(24 + 2 * i, 32), kStone, stone);
    }
    NJ7Logic::CHumanCreature& worker = NewHuman(0, kWoodcutter, CMapPos(30, 30));
    NJ7Creatures::SLandscapeSearch both;
    both.AddType(kTreeType, 0, true);
    both.AddType(kStone, 0, true);
    NJ7Creatures::RunLandscapeSearch(worker.targetCell, 20, false, both);
    EXPECT_EQ(both.selectedFinds, 10);
    EXPECT_EQ(both.entries[0].count + both.entries[1].count, 10);
    // With only the trees selected the stones do not end it: all twelve are noted.
    NJ7Creatures::SLandscapeSearch trees;
    trees.AddType(kTreeType, 0, true);
    // An entry that is not selected still notes its finds but does not count towards the stop. The
    // six trees never reach ten, so the search runs through its whole range and totalFinds becomes
    // 12.
    trees.AddType(kStone, 0, false);
    NJ7Creatures::RunLandscapeSearch(worker.targetCell, 20, false, trees);
    EXPECT_EQ(trees.selectedFinds, 6);
    EXPECT_EQ(trees.totalFinds, 12);
    // A minimum amount above that of the objects leaves the entry empty.
    NJ7Creatures::SLandscapeSearch rich;
    // The trees were placed with the amount 5, just below the minimum of 6.
    const int entry = rich.AddType(kTreeType, 6, true);
    SFoundPlace found;
    EXPECT_EQ(NJ7Creatures::FindLandscapeOfTypesShuffled(worker, worker.targetCell, rich, found), -1);
    EXPECT_EQ(rich.entries[entry].count, 0);
}

namespace
{
// Plantable: free meadow nodes of an even column.
bool EvenColumns(const NJ7Logic::CHumanCreature&, const CMapPos& node)
{
    return node.x % 2 == 0 && CLogicMap::GetNode(node).kind == NJ7Logic::NK_None;
}
// Refuses every node, which rules out planting and leaves FindFieldToWork only the existing fields
// to choose from.
bool Nowhere(const NJ7Logic::CHumanCreature&, const CMapPos&) { return false; }
} // namespace

TEST_F(NearbySearchTest, GrowersPlantWhileFewFieldsAreAboutAndWorkTheGrownOnesOtherwise)
{
    NJ7Logic::CHumanCreature& grower = NewHuman(0, 18, CMapPos(30, 30));
    SFoundPlace found;
    ASSERT_TRUE(NJ7Creatures::FindPlantNode(grower, &EvenColumns, found));
    EXPECT_EQ(found.node.x % 2, 0);
    EXPECT_EQ(GetMapDistance(found.node, found.stand), 1) << "stands beside the plant node";
    EXPECT_FALSE(NJ7Creatures::FindPlantNode(grower, &Nowhere, found));

    // The access node is still to the right of the field; only the block area is left out.
    const int field = AddWorkableTree(kTreeType, false); // a field does not block its node
    // Three fields: one grown (amount 8), two young ones (2 and 3).
    CMapChangeBatch::Begin();
    CLogicMap::PlaceLandscape(CMapPos(26, 30), kTreeType, 8, field, false, -1);
    CLogicMap::PlaceLandscape(CMapPos(34, 30), kTreeType, 2, field, false, -1);
    CLogicMap::PlaceLandscape(CMapPos(30, 34), kTreeType, 3, field, false, -1);
    CMapChangeBatch::End();
    // Three fields are few enough for planting to come first, even though a grown field is ready.
    // With no plantable node the grower turns to the fields.
    EXPECT_EQ(NJ7Creatures::FindFieldToWork(grower, kTreeType, &EvenColumns, found), NJ7Creatures::FW_Plant);
    ASSERT_EQ(NJ7Creatures::FindFieldToWork(grower, kTreeType, &Nowhere, found), NJ7Creatures::FW_Work);
    EXPECT_EQ(found.node, CMapPos(26, 30)) << "the grown field";
    CMapChangeBatch::Begin();
    CLogicMap::RemoveLandscape(CMapPos(26, 30));
    CMapChangeBatch::End();
    ASSERT_EQ(NJ7Creatures::FindFieldToWork(grower, kTreeType, &Nowhere, found), NJ7Creatures::FW_Work);
    // With the grown field gone only young ones are left, and the amount decides: 2 at (34, 30)
    // goes before 3 at (30, 34).
    EXPECT_EQ(found.node, CMapPos(34, 30)) << "the least grown field";
}

TEST_F(NearbySearchTest, HuntersTakeTheNearestHuntableAnimalOfTheirIsland)
{
    // The animal table is indexed by type minus 8, so type 30 has entry 22. The warrantable flag
    // decides whether the type may be hunted.
    constexpr int kDeer = 30, kBoar = 16, kFox = 33;
    const NJ7Logic::SAnimalTypeData saved[] = {NJ7Logic::g_pAnimalTypes[kDeer - 8], NJ7Logic::g_pAnimalTypes[kFox - 8]};
    NJ7Logic::g_pAnimalTypes[kDeer - 8].warrantable = 1;
    NJ7Logic::g_pAnimalTypes[kFox - 8].warrantable = 0;
    // An island (cells 8..21) in a lake, the rest of the map the land around it.
    CCreatureWorld::PaintRect(4, 4, 26, 26, kWater);
    // The meadow is painted after the water, as it overwrites the middle of the lake. Cells 8 to
    // 21 are nodes 16 to 43, so the post at (30, 30) and the deer at (30, 20) are on the island,
    // while (30, 54) lies in cell row 27 beyond the water.
    CCreatureWorld::PaintRect(8, 8, 22, 22, kMeadow);
    auto animal = [](int type, const CMapPos& at)
    {
        const int a = NJ7Logic::CreateAnimal(20, type, 49, at, 0, 0);
        EXPECT_GE(a, 0);
        return a;
    };
    NJ7Logic::CHumanCreature& hunter = NewHuman(0, 15, CMapPos(30, 30));
    const int deer = animal(kDeer, CMapPos(30, 20));
    // The score is distance plus behaviourState, here 10 + 100 = 110, and the lowest score wins.
    NJ7Logic::FindAnimal(deer)->behaviourState = 100;
    animal(kDeer, CMapPos(30, 54));                                               // a better score, but over the water
    animal(kFox, CMapPos(31, 31));                                                // not to be hunted
    NJ7Logic::FindAnimal(animal(kDeer, CMapPos(32, 30)))->behaviourState = 20000; // busy
    EXPECT_EQ(NJ7Creatures::FindHuntableAnimal(hunter), deer);
    // The distance (10) plus the activity value must stay below 10000.
    NJ7Logic::FindAnimal(deer)->behaviourState = 9989;
    // 10 + 9989 = 9999 is still below the limit, while 10 + 9990 = 10000 is not.
    EXPECT_EQ(NJ7Creatures::FindHuntableAnimal(hunter), deer);
    NJ7Logic::FindAnimal(deer)->behaviourState = 9990;
    EXPECT_EQ(NJ7Creatures::FindHuntableAnimal(hunter), -1);

    // Animals to lead away: the distance of all but types 16 and 17 counts double.
    const int boar = animal(kBoar, CMapPos(33, 30));
    EXPECT_EQ(NJ7Creatures::FindAnimalNearPost(hunter), boar) << "3 beats the fox's 2 x 2";
    NJ7Logic::g_pAnimalTypes[kDeer - 8] = saved[0];
    NJ7Logic::g_pAnimalTypes[kFox - 8] = saved[1];
}
