#include "CreatureFixture.h"

#include "base/core/Random.h"
#include "creatures/search/FloodSearch.h"
#include "creatures/search/NodeGrid.h"

#include <iterator>
#include <set>
#include <vector>

using namespace CreatureTest;
using NJ7Creatures::FloodSearch;
using NJ7Creatures::SFloodSearchContext;

namespace
{

struct SVisit
{
    CMapPos node;
    int step;
};

struct SRecorder
{
    std::vector<SVisit> visits;
    int stopAfter = -1; // stop when this many nodes were seen
};

bool Record(const CMapPos& node, SFloodSearchContext& context)
{
    auto* recorder = static_cast<SRecorder*>(context.user);
    recorder->visits.push_back({node, context.step});
    return recorder->stopAfter >= 0 && int(recorder->visits.size()) >= recorder->stopAfter;
}

std::vector<SVisit> Search(const CMapPos& start, int maxDistance, bool skipBlocked, bool weighted)
{
    SRecorder recorder;
    EXPECT_FALSE(FloodSearch(start, maxDistance, skipBlocked, &Record, &recorder, weighted));
    return recorder.visits;
}

// Every node once, with the oracle's ring (plain) or first-reach level (weighted); in weighted
// mode the step a node is reported with is the level of the node it was reached from plus one.
void ExpectMatchesOracle(const CMapPos& start, int maxDistance, bool skipBlocked, bool weighted,
                         CreatureOracles::SDistances& work)
{
    SCOPED_TRACE(::testing::Message() << "start " << start.x << "," << start.y << " distance " << maxDistance
                                      << (weighted ? " weighted" : " plain") << (skipBlocked ? " skip" : ""));
    std::vector<CreatureOracles::SReached> expected;
    if (weighted)
        CreatureOracles::Dijkstra(start, maxDistance, skipBlocked, work, expected);
    else
        CreatureOracles::BreadthFirst(start, maxDistance, skipBlocked, work, expected);
    std::map<int, int> expectedStep;
    for (const auto& r : expected)
    {
        int cost = CreatureOracles::EntryCost(CLogicMap::GetNode(r.node));
        expectedStep[CreatureOracles::Index(r.node)] =
            r.node == start ? 0 : (weighted ? r.distance - cost + 1 : r.distance);
    }
    std::map<int, int> seen;
    for (const SVisit& v : Search(start, maxDistance, skipBlocked, weighted))
        ASSERT_TRUE(seen.emplace(CreatureOracles::Index(v.node), v.step).second) << "reported twice";
    EXPECT_EQ(seen, expectedStep);
}

class FloodSearchTest : public ::testing::Test
{
protected:
    FloodSearchTest() : m_world(30, 30, kMeadow) {}

    // Random land of four costs, water and neither on the cells from the border in, with roads
    // and trees anywhere.
    void PaintRandomTerrain(Grundbau::CRandom& random, int border, int roads, int trees)
    {
        const int patterns[] = {kMeadow, kForest, kRock, kCliff, kWater, kDeepWater, kBorder};
        CMapChangeBatch::Begin();
        for (int y = border; y < 30 - border; ++y)
            for (int x = border; x < 30 - border; ++x)
            {
                CLogicMap::SetCellPattern(CMapPos(x, y), true, patterns[random.Next() % 7]);
                CLogicMap::SetCellPattern(CMapPos(x, y), false, patterns[random.Next() % 7]);
            }
        for (int i = 0; i < roads; ++i)
            CLogicMap::SetRoad(CMapPos(int(random.Next() % 60), int(random.Next() % 60)), true);
        for (int i = 0; i < trees; ++i)
            m_world.PlaceTree(CMapPos(int(random.Next() % 60), int(random.Next() % 60)));
        CMapChangeBatch::End();
    }

    CCreatureWorld m_world;
};

} // namespace

TEST_F(FloodSearchTest, StartAcceptedLimitAndSmallRadii)
{
    // A visitor that accepts the start ends the search before any mark is written.
    std::fill_n(g_LogicMapData.searchMarks, g_LogicMapData.nodeCount, uint16_t(7));
    SRecorder accept;
    accept.stopAfter = 1;
    EXPECT_TRUE(FloodSearch(CMapPos(30, 30), 5, false, &Record, &accept, true));
    EXPECT_EQ(accept.visits.size(), 1u);
    EXPECT_EQ(accept.visits[0].step, 0);
    EXPECT_TRUE(std::all_of(g_LogicMapData.searchMarks, g_LogicMapData.searchMarks + g_LogicMapData.nodeCount,
                            [](uint16_t m) { return m == 7; }));

    // Above 511: false without a visit.
    SRecorder none;
    EXPECT_FALSE(FloodSearch(CMapPos(30, 30), 512, false, &Record, &none, false));
    EXPECT_FALSE(FloodSearch(CMapPos(30, 30), 512, false, &Record, &none, true));
    EXPECT_TRUE(none.visits.empty());

    // Plain mode: distance 1 gives the start and its six neighbours; 3 gives rings 1 and 2.
    auto one = Search(CMapPos(30, 30), 1, false, false);
    EXPECT_EQ(one.size(), 7u);
    auto three = Search(CMapPos(30, 30), 3, false, false);
    EXPECT_EQ(three.size(), 1u + 6u + 12u);
    EXPECT_EQ(three.back().step, 2);

    // A visitor may stop the search at any node.
    SRecorder stop;
    stop.stopAfter = 5;
    EXPECT_TRUE(FloodSearch(CMapPos(30, 30), 40, false, &Record, &stop, true));
    EXPECT_EQ(stop.visits.size(), 5u);
}

TEST_F(FloodSearchTest, CostZeroBlockedAndRoads)
{
    CMapPos start(30, 30);
    // A node of cost 0 (here: made so by hand) is reported by plain mode only.
    CMapPos hole(32, 30);
    Node(hole.x, hole.y).walkState &= uint8_t(~NJ7Logic::kNodeWalkCostMask);
    auto has = [](const std::vector<SVisit>& visits, const CMapPos& node)
    { return std::any_of(visits.begin(), visits.end(), [&](const SVisit& v) { return v.node == node; }); };
    EXPECT_FALSE(has(Search(start, 5, false, true), hole));
    EXPECT_TRUE(has(Search(start, 5, false, false), hole));

    // Blocked nodes are reported and expanded unless skipped.
    m_world.Fill(kMeadow);
    CMapChangeBatch::Begin();
    ASSERT_TRUE(m_world.PlaceTree(CMapPos(31, 30)));
    CMapChangeBatch::End();
    CreatureOracles::SDistances work;
    work.Prepare();
    for (bool weighted : {false, true})
        for (bool skip : {false, true})
            ExpectMatchesOracle(start, 4, skip, weighted, work);
    EXPECT_TRUE(has(Search(start, 4, false, true), CMapPos(31, 30)));
    EXPECT_FALSE(has(Search(start, 4, true, true), CMapPos(31, 30)));

    // On a road (cost 1) the weighted search goes twice as far as on meadow (cost 2).
    CMapChangeBatch::Begin();
    for (int x = 8; x < 52; ++x)
        CLogicMap::SetRoad(CMapPos(x, 30), true);
    CMapChangeBatch::End();
    int farthest = 0;
    for (const SVisit& v : Search(start, 6, false, true))
        if (v.node.y == 30)
            farthest = std::max(farthest, std::abs(v.node.x - 30));
    EXPECT_EQ(farthest, 12);
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].marks &= uint8_t(~NJ7Logic::kMarkRoad);
    m_world.Fill(kMeadow);
    farthest = 0;
    for (const SVisit& v : Search(start, 6, false, true))
        farthest = std::max(farthest, std::abs(v.node.x - 30));
    EXPECT_EQ(farthest, 6);
}

// Random terrain (land of four costs, water, neither) with roads and trees: both modes against
// the textbook searches, from random starts and distances, over marks left behind by earlier
// searches and by junk.
TEST_F(FloodSearchTest, MatchesTextbookSearchesOnRandomTerrain)
{
    Grundbau::CRandom random(913);
    PaintRandomTerrain(random, 2, 80, 40);
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.searchMarks[i] = uint16_t(random.Next());

    CreatureOracles::SDistances work;
    work.Prepare();
    const int distances[] = {1, 2, 3, 5, 8, 13, 40, 511};
    for (int i = 0; i < 120; ++i)
    {
        CMapPos start(int(random.Next() % 60), int(random.Next() % 60));
        ExpectMatchesOracle(start, distances[i % 8], (i & 1) != 0, (i & 2) != 0, work);
    }
}

namespace
{
// The flood search as first written, kept as the reference for the order of its visits: node by
// node through the moves by coordinates, on marks and lists of its own (with the same capacity,
// which decides what a search reaches).
struct SReferenceFlood
{
    std::vector<uint16_t> marks;
    std::vector<std::vector<CMapPos>> lists;

    bool Append(int list, const CMapPos& node)
    {
        if (int(lists[size_t(list)].size()) >= NJ7Creatures::kSearchListCapacity)
            return false;
        lists[size_t(list)].push_back(node);
        return true;
    }

    bool Run(const CMapPos& start, int maxDistance, bool skipBlocked, NJ7Creatures::TFloodSearchVisitor visitor,
             void* user, bool weighted)
    {
        using namespace NJ7Creatures;
        if (maxDistance < 0 || maxDistance > kMaxFloodDistance)
            return false;
        SFloodSearchContext context = {};
        context.user = user;
        if (visitor(start, context))
            return true;
        if (!start.IsInNodeGrid())
            return false;
        marks.assign(size_t(g_LogicMapData.nodeCount), 0);
        lists.assign(size_t(kSearchListCount), {});
        Append(0, start);
        if (!weighted)
        {
            marks[NodeIndex(start.x, start.y)] = uint16_t(maxDistance);
            int current = 0, value = maxDistance;
            for (;;)
            {
                ++context.step;
                --value;
                lists[size_t(1 - current)].clear();
                for (const CMapPos p : lists[size_t(current)])
                    for (int d = 0; d < 6; ++d)
                    {
                        int nx, ny;
                        if (!(NodeAt(p.x, p.y).walkDirections & (1u << d)) || !StepNode(p.x, p.y, d, nx, ny))
                            continue;
                        uint16_t& mark = marks[NodeIndex(nx, ny)];
                        if (mark != 0 || (skipBlocked && NodeAt(nx, ny).IsBlocked()))
                            continue;
                        if (visitor(CMapPos(nx, ny), context))
                            return true;
                        if (Append(1 - current, CMapPos(nx, ny)))
                            mark = uint16_t(value);
                    }
                current = 1 - current;
                if (lists[size_t(current)].empty() || value <= 1)
                    return false;
            }
        }
        const int top = 2 * maxDistance + 12;
        marks[NodeIndex(start.x, start.y)] = uint16_t(top);
        int pending = 1, bucket = 0, value = top;
        for (;;)
        {
            ++context.step;
            --value;
            for (size_t i = 0; i < lists[size_t(bucket)].size(); ++i)
            {
                --pending;
                const CMapPos p = lists[size_t(bucket)][i];
                for (int d = 0; d < 6; ++d)
                {
                    int nx, ny;
                    if (!(NodeAt(p.x, p.y).walkDirections & (1u << d)) || !StepNode(p.x, p.y, d, nx, ny))
                        continue;
                    uint16_t& mark = marks[NodeIndex(nx, ny)];
                    const int cost = NodeWalkingCost(NodeAt(nx, ny));
                    if (mark != 0 || cost == 0 || (skipBlocked && NodeAt(nx, ny).IsBlocked()))
                        continue;
                    if (visitor(CMapPos(nx, ny), context))
                        return true;
                    if (Append((bucket + cost) % kSearchListCount, CMapPos(nx, ny)))
                    {
                        ++pending;
                        mark = uint16_t(value);
                    }
                }
            }
            lists[size_t(bucket)].clear();
            if (pending == 0)
                return false;
            bucket = (bucket + 1) % kSearchListCount;
            if (value <= 12)
                return false;
        }
    }
};

// One search held to the reference: the same nodes in the same order with the same steps, and
// the same result.
void ExpectSameVisitsAsReference(SReferenceFlood& reference, const CMapPos& start, int distance, bool skip,
                                 bool weighted, int stopAfter)
{
    SRecorder expected, actual;
    expected.stopAfter = actual.stopAfter = stopAfter;
    SCOPED_TRACE(::testing::Message() << "start " << start.x << "," << start.y << " distance " << distance
                                      << (weighted ? " weighted" : " plain") << (skip ? " skip" : "") << " stop "
                                      << stopAfter);
    const bool expectedStop = reference.Run(start, distance, skip, &Record, &expected, weighted);
    EXPECT_EQ(FloodSearch(start, distance, skip, &Record, &actual, weighted), expectedStop);
    ASSERT_EQ(actual.visits.size(), expected.visits.size());
    for (size_t k = 0; k < expected.visits.size(); ++k)
    {
        ASSERT_EQ(actual.visits[k].node, expected.visits[k].node) << "visit " << k;
        ASSERT_EQ(actual.visits[k].step, expected.visits[k].step) << "visit " << k;
    }
}

// Random searches, one after another on the same grid, each held to the reference: starts
// inside, on the grid's rim and off the grid, with and without blocked nodes, stopped by the
// visitor after a random count (which leaves the marks of a search cut short) or not at all;
// the same nodes in the same order with the same steps, and the same result.
void ExpectSearchesMatchReference(Grundbau::CRandom& random, SReferenceFlood& reference, int count)
{
    const int distances[] = {0, 1, 2, 3, 4, 7, 12, 30, 64, 511};
    for (int i = 0; i < count; ++i)
    {
        // Every fifth start on the grid's rim, a few off the grid.
        CMapPos start(int(random.Next() % 60), int(random.Next() % 60));
        if (i % 5 == 0)
            (i % 10 == 0 ? start.x : start.y) = int16_t(random.Next() % 2 ? 0 : 59);
        if (i % 97 == 0)
            start.x = -1;
        const int distance = distances[random.Next() % std::size(distances)];
        const bool skip = random.Next() % 2 != 0, weighted = random.Next() % 2 != 0;
        const int stopAfter = random.Next() % 3 ? -1 : int(random.Next() % 200);
        SCOPED_TRACE(::testing::Message() << "search " << i);
        ExpectSameVisitsAsReference(reference, start, distance, skip, weighted, stopAfter);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}
} // namespace

// The search steps by index offsets, tells the nodes not reached yet from the six marks at
// once, queues the rings in one ring buffer of packed coordinates, stepping by packed moves,
// and marks by stamps: it visits as the reference.
TEST_F(FloodSearchTest, VisitsInTheOrderOfTheReference)
{
    Grundbau::CRandom random(2718);
    PaintRandomTerrain(random, 1, 120, 60);
    SReferenceFlood reference;
    ExpectSearchesMatchReference(random, reference, 400);
}

// The marks are stamps of a generation counter that wraps round: searches from the last
// generation before the wrap on, then from just below the generation of a search made before,
// so that the next search takes that generation again over its marks, which a wrap that kept
// the marks would read as reached. Each search is held to the textbook searches or, stopped or
// not, to the reference.
TEST_F(FloodSearchTest, SearchesAcrossTheWrapOfTheMarkGeneration)
{
    using NJ7Creatures::AdvanceFloodMarkGeneration;
    using NJ7Creatures::GetFloodMarkGeneration;
    Grundbau::CRandom random(4093);
    PaintRandomTerrain(random, 1, 120, 60);
    SReferenceFlood reference;
    CreatureOracles::SDistances work;
    work.Prepare();
    auto textbookSearches = [&](int count)
    {
        for (int i = 0; i < count; ++i)
            ExpectMatchesOracle(CMapPos(int(random.Next() % 60), int(random.Next() % 60)), 1 + int(random.Next() % 40),
                                (i & 1) != 0, (i & 2) != 0, work);
    };
    AdvanceFloodMarkGeneration(65535);
    ASSERT_EQ(GetFloodMarkGeneration(), 65535);
    // A search that starts on the grid and is not stopped at its start takes a generation, the
    // first after the wrap generation 1.
    textbookSearches(30);
    EXPECT_EQ(GetFloodMarkGeneration(), 30);
    ExpectSearchesMatchReference(random, reference, 30);

    for (bool weighted : {false, true})
    {
        const uint16_t before = GetFloodMarkGeneration();
        ExpectMatchesOracle(CMapPos(30, 30), 40, false, weighted, work);
        const uint16_t taken = GetFloodMarkGeneration();
        EXPECT_EQ(taken, uint16_t(before + 1));
        AdvanceFloodMarkGeneration(uint16_t(taken - 1));
        ExpectMatchesOracle(CMapPos(30, 30), 40, false, weighted, work);
        EXPECT_EQ(GetFloodMarkGeneration(), taken);
    }
    textbookSearches(30);
    ExpectSearchesMatchReference(random, reference, 30);
}

// Nodes on the grid's rim take the steps by coordinates, those one node in take the steps by
// index offsets and packed moves: searches from each side of that line on every side of the grid
// and from the corners, on open meadow and on random terrain, plain and weighted, with and without
// blocked nodes skipped, stopped early or not, held to the reference node by node.
TEST_F(FloodSearchTest, SearchesFromEitherSideOfTheRimMatchTheReference)
{
    const int last = g_LogicMapData.nodeWidth - 1;
    ASSERT_EQ(g_LogicMapData.nodeHeight - 1, last);
    const CMapPos starts[] = {
        {0, 30},       {1, 30},        {last, 30}, {last - 1, 30}, {30, 0}, {30, 1},
        {30, last},    {30, last - 1}, {31, 0},    {31, last},     {0, 31}, {last, 31},
        {0, 0},        {last, last},   {0, last},  {last, 0},      {1, 1},  {last - 1, last - 1},
        {1, last - 1}, {last - 1, 1},
    };
    SReferenceFlood reference;
    Grundbau::CRandom random(1299);
    for (bool open : {true, false})
    {
        if (!open)
            PaintRandomTerrain(random, 0, 120, 60);
        SCOPED_TRACE(open ? "open" : "random");
        for (const CMapPos& start : starts)
            for (int distance : {2, 3, 12, 511})
                for (int mode = 0; mode < 8; ++mode)
                {
                    ExpectSameVisitsAsReference(reference, start, distance, (mode & 1) != 0, (mode & 2) != 0,
                                                (mode & 4) != 0 ? 7 : -1);
                    if (HasFatalFailure())
                        return;
                }
    }
}
