// The local path searches against Dijkstra with the same step rules on seeded random maps, the
// straight line's worked cases, the radius limits, the escape area and the run builder.
#include "Oracles.h"
#include "RandomTerrain.h"

#include "creatures/search/NodeGrid.h"
#include "creatures/walk/PathSearch.h"

#include <algorithm>

using namespace CreatureTest;
using NJ7Creatures::SPathSearch;
using NJ7Logic::SWalkRun;

namespace
{

uint16_t& MarkOf(const CMapPos& p) { return g_LogicMapData.searchMarks[CreatureOracles::Index(p)]; }

bool Passable(const SPathSearch& form, const CMapPos& n)
{
    return !Node(n.x, n.y).IsBlocked() && (!form.sized || SizeClass(n.x, n.y) >= form.minimumSize);
}

// The step rules of the two bucket searches as Dijkstra costs from the target: a step from e to
// n spends 1 (+4 off the directions from e towards the start) in the directed search, the
// walking cost of n (+4 off them) within 1..15 in the weighted one.
struct SStepRule
{
    const SPathSearch& form;
    CMapPos start;
    bool weighted;

    int operator()(const CMapPos& e, int d, const CMapPos& n) const
    {
        if ((!form.sized && !(Node(e.x, e.y).walkDirections & (1 << d))) || !Passable(form, n))
            return -1;
        SPathSearch preferred;
        NJ7Creatures::SetPreferredDirections(preferred, e, start);
        const bool along = d == preferred.directionA || d == preferred.directionB;
        if (!weighted)
            return along ? 1 : 5;
        return std::clamp(Cost(n.x, n.y) + (along ? 0 : 4), 1, 15);
    }
};

// Follows the chain of direction bits from the start: every step allowed and onto a node the
// walker may enter, ending on the target. The sum of the step costs; -1 when the chain breaks.
int ChainCost(const SStepRule& rule, const CMapPos& start, const CMapPos& target)
{
    CMapPos at = start;
    int cost = 0;
    for (int guard = 0; guard < g_LogicMapData.nodeCount && at != target; ++guard)
    {
        const unsigned bits = unsigned(MarkOf(at)) >> NJ7Creatures::kMarkDirectionShift;
        if (bits == 0)
            return -1;
        int d = 0;
        while (!(bits & (1u << d)))
            ++d;
        CMapPos next = at;
        next.Step(d);
        if (!next.IsInNodeGrid())
            return -1;
        const int step = rule(next, NJ7Creatures::OppositeDirection(d), at);
        if (step < 0)
            return -1;
        cost += step;
        at = next;
    }
    return at == target ? cost : -1;
}

void Scribble(Grundbau::CRandom& random)
{
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.searchMarks[i] = uint16_t(random.Next());
}

struct SPair
{
    CMapPos start, target;
    int radius;
};

bool PickPair(Grundbau::CRandom& random, const SPathSearch& form, SPair& pair)
{
    const int w = g_LogicMapData.nodeWidth, h = g_LogicMapData.nodeHeight;
    for (int tries = 0; tries < 100; ++tries)
    {
        pair.radius = 1 + Pick(random, 24);
        pair.target = PickPos(random, 0, w, 0, h);
        pair.start = CMapPos(pair.target.x + Pick(random, 2 * pair.radius + 1) - pair.radius,
                             pair.target.y + Pick(random, 2 * pair.radius + 1) - pair.radius);
        if (pair.start.IsInNodeGrid() && pair.start != pair.target && Passable(form, pair.start) &&
            Passable(form, pair.target) && NJ7Logic::GetMapDistance(pair.start, pair.target) <= pair.radius)
            return true;
    }
    return false;
}

void CompareWithDijkstra(uint32_t seed, bool weighted)
{
    CCreatureWorld world(32, 32, kMeadow);
    Grundbau::CRandom random(seed);
    PaintRandomTerrain(random, world, 40);
    int found = 0, failed = 0;
    for (int i = 0; i < 120; ++i)
    {
        SPathSearch form;
        form.sized = i % 3 == 2;
        form.minimumSize = form.sized ? 1 + Pick(random, 2) : 0;
        SPair pair;
        ASSERT_TRUE(PickPair(random, form, pair));
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " pair " << i << " from " << pair.start.x << ","
                                          << pair.start.y << " to " << pair.target.x << "," << pair.target.y
                                          << " radius " << pair.radius << (form.sized ? " sized" : ""));
        // Marks of earlier searches anywhere must not change the answer.
        Scribble(random);
        const int budget = (weighted ? 8 : 4) * pair.radius;
        const bool result = weighted ? NJ7Creatures::SearchWeighted(form, pair.start, pair.target, pair.radius)
                                     : NJ7Creatures::SearchDirected(form, pair.start, pair.target, pair.radius);
        const SStepRule rule{form, pair.start, weighted};
        // Nodes are expanded while the budget lasts above the stop value; no value falls below 1.
        const int stop = weighted ? 17 : 13;
        const std::vector<int> expected = CreatureOracles::DijkstraSteps(
            pair.target, rule, std::max(0, budget - stop - 1), budget - (weighted ? 2 : 1));
        const int best = expected[size_t(CreatureOracles::Index(pair.start))];
        ASSERT_EQ(result, best >= 0);
        if (result)
        {
            EXPECT_EQ(ChainCost(rule, pair.start, pair.target), best);
        }
        (result ? found : failed)++;
    }
    // Both answers occur.
    EXPECT_GT(found, 40);
    EXPECT_GT(failed, 3);
}

} // namespace

TEST(PathSearches, TheDirectedSearchIsDijkstraWithItsStepRule)
{
    CompareWithDijkstra(11, false);
    CompareWithDijkstra(12, false);
}

TEST(PathSearches, TheWeightedSearchIsDijkstraWithItsStepRule)
{
    CompareWithDijkstra(21, true);
    CompareWithDijkstra(22, true);
}

TEST(PathSearches, TheRadiusLimitsTheBudgetsOfBothSearches)
{
    CCreatureWorld world(24, 24, kMeadow);
    const CMapPos start(20, 20), target(21, 20);
    struct SCase
    {
        bool weighted;
        int radius;
        bool found;
    };
    // Budgets 4r and 8r must stay within 511.
    for (const SCase& c : {SCase{false, 127, true}, SCase{false, 128, false}, SCase{true, 63, true},
                           SCase{true, 64, false}, SCase{false, 511, false}, SCase{false, 0, false}})
    {
        SCOPED_TRACE(::testing::Message() << (c.weighted ? "weighted " : "directed ") << c.radius);
        SPathSearch form;
        EXPECT_EQ(c.weighted ? NJ7Creatures::SearchWeighted(form, start, target, c.radius)
                             : NJ7Creatures::SearchDirected(form, start, target, c.radius),
                  c.found);
    }
}

TEST(PathSearches, TheStraightLineFollowsTheHexLineAndStepsAsideOnce)
{
    CCreatureWorld world(24, 24, kMeadow);
    SPathSearch form;
    form.straightLine = true;
    NJ7Logic::SWalkRun runs[20];
    int32_t escape = 0;
    // A straight free row: one run.
    ASSERT_TRUE(NJ7Creatures::TraceStraightLine(form, CMapPos(10, 10), CMapPos(16, 10), 8));
    ASSERT_EQ(NJ7Creatures::BuildRuns(CMapPos(10, 10), CMapPos(16, 10), false, runs, escape), 1);
    EXPECT_EQ(runs[0].direction, 0);
    EXPECT_EQ(runs[0].count, 6);
    // The line needs a pass per step and the last value ends it: distance = radius is too far.
    EXPECT_FALSE(NJ7Creatures::TraceStraightLine(form, CMapPos(10, 10), CMapPos(16, 10), 6));
    // A diagonal with the straight line flag: the same chain every time.
    ASSERT_TRUE(NJ7Creatures::TraceStraightLine(form, CMapPos(10, 10), CMapPos(16, 20), 14));
    const int n = NJ7Creatures::BuildRuns(CMapPos(10, 10), CMapPos(16, 20), false, runs, escape);
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(NJ7Creatures::TraceStraightLine(form, CMapPos(10, 10), CMapPos(16, 20), 14));
        NJ7Logic::SWalkRun again[20];
        ASSERT_EQ(NJ7Creatures::BuildRuns(CMapPos(10, 10), CMapPos(16, 20), false, again, escape), n);
        EXPECT_TRUE(std::equal(runs, runs + n, again,
                               [](const SWalkRun& a, const SWalkRun& b)
                               { return a.direction == b.direction && a.count == b.count; }));
    }
    // A tree on the straight row: the line steps past it when the other direction of the pair
    // has steps left; on a row with nothing but straight steps it cannot.
    CMapChangeBatch::Begin();
    world.PlaceTree(CMapPos(13, 10));
    CMapChangeBatch::End();
    EXPECT_FALSE(NJ7Creatures::TraceStraightLine(form, CMapPos(10, 10), CMapPos(16, 10), 8));
    ASSERT_TRUE(NJ7Creatures::TraceStraightLine(form, CMapPos(11, 9), CMapPos(15, 11), 8));
    EXPECT_EQ(ChainCost(SStepRule{form, CMapPos(11, 9), false}, CMapPos(11, 9), CMapPos(15, 11)) >= 0, true);
    // The blocked target is the caller's test; a too small target fails the sized form.
    SPathSearch sized;
    sized.sized = true;
    sized.minimumSize = 7;
    EXPECT_FALSE(NJ7Creatures::TraceStraightLine(sized, CMapPos(10, 20), CMapPos(5, 20), 8));
}

TEST(PathSearches, AWalkerInABlockedAreaIsLedOutAcrossIt)
{
    CCreatureWorld world(24, 24, kMeadow);
    // 30 blocked nodes: 6 rows of 5.
    CMapChangeBatch::Begin();
    for (int y = 20; y < 26; ++y)
        for (int x = 20; x < 25; ++x)
            world.PlaceTree(CMapPos(x, y));
    CMapChangeBatch::End();
    for (bool weighted : {false, true})
    {
        SCOPED_TRACE(weighted ? "weighted" : "directed");
        SPathSearch form;
        const CMapPos start(22, 22), target(30, 23);
        ASSERT_TRUE(weighted ? NJ7Creatures::SearchWeighted(form, start, target, 10)
                             : NJ7Creatures::SearchDirected(form, start, target, 10));
        int escaped = 0;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            escaped += (g_LogicMapData.searchMarks[i] & NJ7Creatures::kMarkEscape) != 0;
        EXPECT_EQ(escaped, 30);
        NJ7Logic::SWalkRun runs[20];
        int32_t escape = 0;
        NJ7Creatures::BuildRuns(start, target, false, runs, escape);
        // From x = 22 the walker crosses 24 and 23 or the like: at least two closed nodes.
        EXPECT_GE(escape, 2);
        EXPECT_LE(escape, 4);
    }
}

// A start on a wall that runs across the whole map: the escape area stays inside the square the
// search cleared, and so does every mark it writes.
TEST(PathSearches, EveryMarkOfASearchLiesInTheSquareItCleared)
{
    CCreatureWorld world(48, 48, kMeadow);
    CMapChangeBatch::Begin();
    for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
        world.PlaceTree(CMapPos(50, y));
    CMapChangeBatch::End();
    struct SCase
    {
        bool weighted;
        int radius;
        int halfWidth;
    };
    for (const SCase& c : {SCase{false, 4, 16}, SCase{true, 3, 24}, SCase{false, 10, 40}})
    {
        SCOPED_TRACE(::testing::Message() << (c.weighted ? "weighted " : "directed ") << c.radius);
        std::fill_n(g_LogicMapData.searchMarks, g_LogicMapData.nodeCount, uint16_t(0));
        SPathSearch form;
        const CMapPos start(50, 48), target(48, 48);
        ASSERT_TRUE(c.weighted ? NJ7Creatures::SearchWeighted(form, start, target, c.radius)
                               : NJ7Creatures::SearchDirected(form, start, target, c.radius));
        int outside = 0, escaped = 0;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            const CMapPos p = CreatureOracles::PosOf(i);
            const bool inside = std::abs(p.x - target.x) <= c.halfWidth && std::abs(p.y - target.y) <= c.halfWidth;
            outside += !inside && g_LogicMapData.searchMarks[i] != 0;
            escaped += (g_LogicMapData.searchMarks[i] & NJ7Creatures::kMarkEscape) != 0;
        }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(escaped, 2 * c.halfWidth + 1);
    }
}

TEST(PathSearches, TwoRowStepsMergeZigZagsFarFromTheTarget)
{
    CCreatureWorld world(24, 24, kMeadow);
    // A chain of marks by hand: 1, 2, 1, 2, ... down eight rows from (10, 10).
    std::fill_n(g_LogicMapData.searchMarks, g_LogicMapData.nodeCount, uint16_t(0));
    CMapPos at(10, 10);
    for (int i = 0; i < 8; ++i)
    {
        const int d = i % 2 == 0 ? 1 : 2;
        MarkOf(at) = uint16_t(1u << (NJ7Creatures::kMarkDirectionShift + d));
        at.Step(d);
    }
    const CMapPos target = at;
    ASSERT_EQ(target, CMapPos(10, 18));
    NJ7Logic::SWalkRun runs[20];
    int32_t escape = 0;
    // Merged while more than 3 nodes from the target.
    ASSERT_EQ(NJ7Creatures::BuildRuns(CMapPos(10, 10), target, true, runs, escape), 3);
    EXPECT_EQ(runs[0].direction, NJ7Logic::MD_Down);
    EXPECT_EQ(runs[0].count, 3);
    EXPECT_EQ(runs[1].direction, 1);
    EXPECT_EQ(runs[2].direction, 2);
    EXPECT_EQ(runs[3].count, 0);
    ASSERT_EQ(NJ7Creatures::BuildRuns(CMapPos(10, 10), target, false, runs, escape), 8);
    EXPECT_EQ(runs[7].direction, 2);
    EXPECT_EQ(runs[8].count, 0);
}

TEST(PathSearches, TheRunListHoldsTwentyRunsAndEndsWithoutAnEndRun)
{
    CCreatureWorld world(24, 24, kMeadow);
    struct SCase
    {
        int changes;
        int runs;
    };
    for (const SCase& c : {SCase{20, 20}, SCase{21, 20}})
    {
        SCOPED_TRACE(c.changes);
        std::fill_n(g_LogicMapData.searchMarks, g_LogicMapData.nodeCount, uint16_t(0));
        CMapPos at(4, 4);
        for (int i = 0; i < c.changes; ++i)
        {
            const int d = i % 2 == 0 ? 0 : 1;
            MarkOf(at) = uint16_t(1u << (NJ7Creatures::kMarkDirectionShift + d));
            at.Step(d);
        }
        NJ7Logic::SWalkRun runs[20];
        int32_t escape = 0;
        ASSERT_EQ(NJ7Creatures::BuildRuns(CMapPos(4, 4), at, false, runs, escape), c.runs);
        EXPECT_EQ(runs[19].count, 1);
    }
}
