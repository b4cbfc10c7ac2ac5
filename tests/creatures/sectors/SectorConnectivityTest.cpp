// Sector links against a breadth-first search inside the two sectors' rectangle, incremental
// rebuilds against a rebuild of the whole map, routes against Dijkstra on the sector graph, and
// the stored links.
#include "Oracles.h"
#include "RandomTerrain.h"
#include "TickDriver.h"

#include "../../logic/ChunkFiles.h"
#include "creatures/sectors/SectorConnectivity.h"
#include "creatures/walk/BoundedWalkRequest.h"

#include <algorithm>
#include <cstring>
#include <tuple>

using namespace CreatureTest;
using NJ7Creatures::CCreatureSectorConnectivity;
using NJ7Creatures::CSectorCoord;
using NJ7Creatures::SSectorLink;

namespace
{

CCreatureSectorConnectivity& Links() { return *CCreatureSectorConnectivity::Get(); }

CSectorCoord Sector(int x, int y)
{
    CSectorCoord s;
    s.Set(x, y);
    return s;
}

// Whether the later sector's first anchor reaches the earlier one's inside both sectors for the
// size class: along walk-direction bits for class 0, to any neighbour of the class otherwise.
bool JoinedInside(const CMapPos& from, const CMapPos& to, const NJ7Logic::CMapRect& rect, int sizeClass)
{
    // A target off the map is reached by no way.
    if (!to.IsInNodeGrid() || Node(to.x, to.y).IsBlocked() || (sizeClass > 0 && SizeClass(to.x, to.y) < sizeClass))
        return false;
    const std::vector<int> distance = CreatureOracles::DijkstraSteps(
        from,
        [&](const CMapPos& p, int d, const CMapPos& n)
        {
            if (!n.IsInRect(rect) || Node(n.x, n.y).IsBlocked())
                return -1;
            if (sizeClass == 0)
                return (Node(p.x, p.y).walkDirections & (1 << d)) ? 1 : -1;
            return SizeClass(n.x, n.y) >= sizeClass ? 1 : -1;
        },
        1 << 20, 1 << 20);
    return distance[size_t(CreatureOracles::Index(to))] >= 0;
}

struct SLinkState
{
    std::vector<SSectorLink> land, water;
    std::vector<uint8_t> anchorMarks;

    static SLinkState Take()
    {
        SLinkState s;
        for (int y = 0; y < Links().GetRows(); ++y)
            for (int x = 0; x < Links().GetColumns(); ++x)
            {
                s.land.push_back(*Links().GetLink(Sector(x, y), true));
                s.water.push_back(*Links().GetLink(Sector(x, y), false));
            }
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            s.anchorMarks.push_back(g_LogicMapData.nodes[i].marks & NJ7Creatures::kSectorAnchorMark);
        return s;
    }
};

bool SameRecords(const std::vector<SSectorLink>& a, const std::vector<SSectorLink>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(SSectorLink)) == 0;
}

void ExpectLinksMatchBreadthFirst(bool land)
{
    int joined = 0, apart = 0;
    for (int y = 0; y < Links().GetRows(); ++y)
        for (int x = 0; x < Links().GetColumns(); ++x)
            for (int k : {4, 6})
            {
                CSectorCoord earlierSector = Sector(x, y);
                earlierSector.Step(k);
                if (!Links().IsInside(earlierSector))
                    continue;
                const SSectorLink& later = *Links().GetLink(Sector(x, y), land);
                const SSectorLink& earlier = *Links().GetLink(earlierSector, land);
                ASSERT_TRUE(later.valid && earlier.valid);
                const bool masked = (later.connectionMask >> k) & 1;
                EXPECT_EQ(masked, ((earlier.connectionMask >> ((k + 4) % 8)) & 1) != 0);
                int expected = -1;
                if (later.region != 0 && later.region == earlier.region)
                {
                    const NJ7Logic::CMapRect rect(k == 4 ? 20 * x - 20 : 20 * x, k == 6 ? 20 * y - 20 : 20 * y,
                                                  k == 4 ? 40 : 20, k == 6 ? 40 : 20);
                    const int top = std::min(SizeClass(later.anchors[0].x, later.anchors[0].y), land ? 1 : 4);
                    for (int c = top; c >= 0 && expected < 0; --c)
                        if (JoinedInside(later.anchors[0], earlier.anchors[0], rect, c))
                            expected = c;
                }
                SCOPED_TRACE(::testing::Message() << "sector " << x << "," << y << " direction " << k);
                EXPECT_EQ(masked, expected >= 0);
                if (masked)
                {
                    EXPECT_EQ(later.connectionClass[k], expected);
                    EXPECT_EQ(earlier.connectionClass[(k + 4) % 8], expected);
                }
                (masked ? joined : apart)++;
            }
    if (land)
    {
        EXPECT_GT(joined, 10);
        EXPECT_GT(apart, 0);
    }
}

// The walk LinkSectors ran before AreAnchorsJoined: a bounded weighted walk with two-row steps
// within the link radius, joined unless its first step finds no way or no walk.
bool BoundedWalkTakesFirstStep(const CMapPos& start, const CMapPos& target, const NJ7Logic::CMapRect& rect,
                               int sizeClass)
{
    NJ7Creatures::CBoundedWalkRequest walk;
    walk.Reset();
    walk.twoRowSteps = true;
    walk.minimumSizeClass = sizeClass;
    walk.radius = CCreatureSectorConnectivity::kLinkRadius;
    walk.weighted = true;
    walk.SetTarget(start, target, rect);
    const int result = walk.Step();
    return result != NJ7Creatures::WSR_Lost && result != NJ7Creatures::WSR_Idle;
}

// Two sectors side by side or one above the other, as LinkSectors tests them, anywhere on a map
// of the nodes (the last ones cut by its edge).
NJ7Logic::CMapRect RandomSectorPair(Grundbau::CRandom& random, int nodeWidth, int nodeHeight)
{
    const int sx = Pick(random, nodeWidth / 20 + 1), sy = Pick(random, nodeHeight / 20 + 1);
    const bool across = (random.Next() & 1) != 0;
    return NJ7Logic::CMapRect(20 * sx - (across ? 20 : 0), 20 * sy - (across ? 0 : 20), across ? 40 : 20,
                              across ? 20 : 40);
}

// Patches of cheap and dear ground painted at random over a map of the cells, in one batch.
void PaintPatchwork(Grundbau::CRandom& random, int cellWidth, int cellHeight, int patches)
{
    CMapChangeBatch::Begin();
    for (int k = 0; k < patches; ++k)
    {
        const int kinds[] = {kMeadow, kForest, kCliff, kWater};
        CCreatureWorld::Paint(PickPos(random, 0, cellWidth, 0, cellHeight), Pick(random, 2), kinds[Pick(random, 4)]);
    }
    CMapChangeBatch::End();
}

// Long ways over a patchwork of dear and cheap ground on a rock map, whose costs lie around the
// budget: 3000 starts, targets 20 to 50 nodes to the right, their rectangles and classes.
template <class FVisit>
void ForLongWays(uint32_t seed, FVisit&& visit)
{
    CCreatureWorld world(41, 29, kRock);
    Grundbau::CRandom random(seed);
    PaintPatchwork(random, 41, 29, 500);
    for (int k = 0; k < 3000; ++k)
    {
        const CMapPos start = PickPos(random, 0, 20, 0, g_LogicMapData.nodeHeight);
        const CMapPos target(start.x + 20 + Pick(random, 30), std::min(start.y + Pick(random, 9) - 4, 56));
        const NJ7Logic::CMapRect rect(0, std::max(0, std::min<int>(start.y, target.y) - 6), 80, 20);
        const int sizeClass = Pick(random, 2);
        visit(start, target, rect, sizeClass);
    }
}

} // namespace

TEST(SectorConnectivity, AnchorsAreJoinedExactlyWhereTheBoundedWalkTakesItsFirstStep)
{
    // Odd map sizes, random terrain with dear rock fields where the walk's budget runs out before
    // a way through, rectangles of sector pairs and random ones crossing the map's edge, starts
    // and targets anywhere (blocked, too small, far apart, in other regions), walkers of classes
    // from below none to above the largest.
    int joined = 0, apart = 0, outOfBudget = 0;
    for (auto [cells, seed] : {std::pair{37, 81u}, std::pair{53, 82u}, std::pair{61, 83u}})
    {
        SCOPED_TRACE(seed);
        CCreatureWorld world(cells, cells - 6, kMeadow);
        Grundbau::CRandom random(seed);
        PaintRandomTerrain(random, world, cells * 2);
        CCreatureWorld::PaintRect(4, 4, 4 + cells / 4, 4 + cells / 5, kRock);
        CCreatureWorld::PaintRect(cells / 2, cells / 3, cells / 2 + 6, cells / 3 + 9, kWater);
        const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
        for (int k = 0; k < 1500; ++k)
        {
            NJ7Logic::CMapRect rect;
            if (k % 3 != 0)
                rect = RandomSectorPair(random, nw, nh);
            else
            {
                const CMapPos corner = PickPos(random, -10, nw + 10, -10, nh + 10);
                const int w = 1 + Pick(random, 70);
                rect = NJ7Logic::CMapRect(corner.x, corner.y, w, 1 + Pick(random, 70));
            }
            const int x0 = std::max<int>(0, rect.x), y0 = std::max<int>(0, rect.y);
            const int x1 = std::min<int>(nw, rect.x + rect.width), y1 = std::min<int>(nh, rect.y + rect.height);
            if (x0 >= x1 || y0 >= y1)
                continue;
            const CMapPos start =
                k % 17 == 0 ? PickPos(random, -2, nw + 4, -2, nh + 4) : PickPos(random, x0, x1 - x0, y0, y1 - y0);
            const CMapPos target = k % 23 == 0 ? start : PickPos(random, x0, x1 - x0, y0, y1 - y0);
            // Now and then a class on either side of the largest and of none.
            const int edgeClasses[] = {-1,
                                       1,
                                       NJ7Creatures::kMaxSizeClass - 1,
                                       NJ7Creatures::kMaxSizeClass,
                                       NJ7Creatures::kMaxSizeClass + 1,
                                       NJ7Creatures::kMaxSizeClass + 2};
            int sizeClass = Pick(random, 6);
            if (k % 7 == 3)
                sizeClass = edgeClasses[(k / 7) % std::size(edgeClasses)];
            SCOPED_TRACE(::testing::Message() << "start " << start.x << "," << start.y << " target " << target.x << ","
                                              << target.y << " class " << sizeClass);
            const bool expected = BoundedWalkTakesFirstStep(start, target, rect, sizeClass);
            ASSERT_EQ(Links().AreAnchorsJoined(start, target, rect, sizeClass), expected);
            (expected ? joined : apart)++;
            if (!expected && start != target && start.IsInNodeGrid() && target.IsInNodeGrid() &&
                Node(start.x, start.y).region == Node(target.x, target.y).region &&
                !Node(start.x, start.y).IsBlocked() && SizeClass(start.x, start.y) >= sizeClass &&
                NJ7Logic::GetMapDistance(start, target) <= CCreatureSectorConnectivity::kLinkRadius &&
                JoinedInside(start, target, rect, sizeClass))
                ++outOfBudget;
        }
    }
    // Long ways over a patchwork of dear and cheap ground: the budget runs out at every cost
    // around its limit.
    ForLongWays(84,
                [&](const CMapPos& start, const CMapPos& target, const NJ7Logic::CMapRect& rect, int sizeClass)
                {
                    const bool expected = BoundedWalkTakesFirstStep(start, target, rect, sizeClass);
                    ASSERT_EQ(Links().AreAnchorsJoined(start, target, rect, sizeClass), expected)
                        << "start " << start.x << "," << start.y << " target " << target.x << "," << target.y;
                    (expected ? joined : apart)++;
                    if (!expected && JoinedInside(start, target, rect, sizeClass) &&
                        !Node(start.x, start.y).IsBlocked() && SizeClass(start.x, start.y) >= sizeClass &&
                        GetMapDistance(start, target) <= 50 &&
                        Node(start.x, start.y).region == Node(target.x, target.y).region)
                        ++outOfBudget;
                });
    EXPECT_GT(joined, 600);
    EXPECT_GT(apart, 600);
    EXPECT_GT(outOfBudget, 50);
}

TEST(SectorConnectivity, AreasJustWithinAndJustBeyondTwoSectorsFromTheStartAgreeWithTheWalk)
{
    // The search reads the preferred directions of offsets up to two sectors (40 nodes) from the
    // start from a table, and works them out beyond: areas whose far side lies 40 and 41 nodes
    // from a start in a corner (across, down and both), targets near that side, and dear ground
    // with cheap patches, so that the budget runs out around the ways' costs there.
    CCreatureWorld world(53, 47, kRock);
    Grundbau::CRandom random(85);
    PaintPatchwork(random, 53, 47, 900);
    int joined = 0, apart = 0;
    for (auto [w, h] : {std::pair{41, 20}, std::pair{42, 20}, std::pair{20, 41}, std::pair{20, 42}, std::pair{41, 41},
                        std::pair{42, 42}})
        for (int corner = 0; corner < 4; ++corner)
            for (int k = 0; k < 150; ++k)
            {
                const CMapPos origin =
                    PickPos(random, 0, g_LogicMapData.nodeWidth - w, 0, g_LogicMapData.nodeHeight - h);
                const NJ7Logic::CMapRect rect(origin.x, origin.y, w, h);
                const bool right = (corner & 1) != 0, down = (corner & 2) != 0;
                const CMapPos start(origin.x + (right ? w - 1 : 0), origin.y + (down ? h - 1 : 0));
                // The target within six nodes of the far side along the longer extent.
                const CMapPos far = PickPos(random, 0, 6, 0, 6);
                const CMapPos near = PickPos(random, 0, w, 0, h);
                const int tx = w >= h ? (right ? far.x : w - 1 - far.x) : near.x;
                const int ty = h >= w ? (down ? far.y : h - 1 - far.y) : near.y;
                const CMapPos target(origin.x + tx, origin.y + ty);
                const int sizeClass = Pick(random, 2);
                const bool expected = BoundedWalkTakesFirstStep(start, target, rect, sizeClass);
                ASSERT_EQ(Links().AreAnchorsJoined(start, target, rect, sizeClass), expected)
                    << w << "x" << h << " start " << start.x << "," << start.y << " target " << target.x << ","
                    << target.y << " class " << sizeClass;
                (expected ? joined : apart)++;
            }
    EXPECT_GT(joined, 200);
    EXPECT_GT(apart, 200);
}

TEST(SectorConnectivity, StraightWaysAnswerAsTheSearchAlone)
{
    // Random terrain with dear patches and water, sector pairs and random rectangles crossing
    // the map's edge, starts next to the target, along a rectangle's rim and far off, classes
    // on both sides of none and of the largest, and long ways over dear ground whose costs lie
    // around the budget: the straight way answers only where the search says joined.
    int joined = 0, apart = 0;
    auto compare = [&](const CMapPos& start, const CMapPos& target, const NJ7Logic::CMapRect& rect, int sizeClass)
    {
        Links().SetStraightWays(false);
        const bool expected = Links().AreAnchorsJoined(start, target, rect, sizeClass);
        Links().SetStraightWays(true);
        EXPECT_EQ(Links().AreAnchorsJoined(start, target, rect, sizeClass), expected)
            << "start " << start.x << "," << start.y << " target " << target.x << "," << target.y << " class "
            << sizeClass;
        (expected ? joined : apart)++;
    };
    ForLongWays(93, compare);
    for (auto [cells, seed] : {std::pair{41, 91u}, std::pair{58, 92u}})
    {
        SCOPED_TRACE(seed);
        CCreatureWorld world(cells, cells - 5, kMeadow);
        Grundbau::CRandom random(seed);
        PaintRandomTerrain(random, world, cells);
        PaintPatchwork(random, cells, cells - 5, cells * 3);
        const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
        for (int k = 0; k < 4000; ++k)
        {
            NJ7Logic::CMapRect rect;
            if (k % 4 != 0)
                rect = RandomSectorPair(random, nw, nh);
            else
                rect = NJ7Logic::CMapRect(PickPos(random, -10, nw + 10, -10, nh + 10).x,
                                          PickPos(random, -10, nw + 10, -10, nh + 10).y, 1 + Pick(random, 60),
                                          1 + Pick(random, 60));
            const int x0 = std::max<int>(0, rect.x), y0 = std::max<int>(0, rect.y);
            const int x1 = std::min<int>(nw, rect.x + rect.width), y1 = std::min<int>(nh, rect.y + rect.height);
            if (x0 >= x1 || y0 >= y1)
                continue;
            const CMapPos target = PickPos(random, x0, x1 - x0, y0, y1 - y0);
            CMapPos start = PickPos(random, x0, x1 - x0, y0, y1 - y0);
            if (k % 5 == 1)
                start = CMapPos(target.x + Pick(random, 3) - 1, target.y + Pick(random, 3) - 1);
            else if (k % 5 == 2)
                start = CMapPos(Pick(random, 2) ? x0 : x1 - 1, y0 + Pick(random, y1 - y0));
            const int classes[] = {-1, 0, 0, 0, 1, 2, NJ7Creatures::kMaxSizeClass, NJ7Creatures::kMaxSizeClass + 1};
            compare(start, target, rect, classes[Pick(random, int(std::size(classes)))]);
        }
    }
    EXPECT_GT(joined, 2000);
    EXPECT_GT(apart, 2000);
}

// The link search keeps its best costs with the number of the search, in 20 bits, and clears
// them when the numbers start again: searches over one area stay joined before that, across it
// and after it, the cost each leaves being no hindrance to the next.
TEST(SectorConnectivity, LinkSearchesStayJoinedAcrossTheRestartOfTheirNumbers)
{
    CCreatureWorld world(30, 30, kMeadow);
    // Straight ways would answer these pairs on open meadow without a search.
    Links().SetStraightWays(false);
    const NJ7Logic::CMapRect rect(20, 20, 8, 3);
    const CMapPos a(21, 21), b(26, 21), c(24, 22);
    ASSERT_TRUE(BoundedWalkTakesFirstStep(a, b, rect, 0));
    ASSERT_TRUE(BoundedWalkTakesFirstStep(c, a, rect, 0));
    int apart = 0;
    for (int k = 0; k < (1 << 20) + 16; ++k)
        apart += k % 2 == 0 ? !Links().AreAnchorsJoined(a, b, rect, 0) : !Links().AreAnchorsJoined(c, a, rect, 0);
    EXPECT_EQ(apart, 0);
}

TEST(SectorConnectivity, LinksAreThoseOfABreadthFirstSearchInsideBothSectors)
{
    for (uint32_t seed : {61u, 62u})
    {
        SCOPED_TRACE(seed);
        CCreatureWorld world(60, 60, kMeadow);
        Grundbau::CRandom random(seed);
        PaintRandomTerrain(random, world, 120);
        // A sea along the bottom gives water links too.
        CCreatureWorld::PaintRect(2, 46, 58, 58, kWater);
        Links().RebuildAll();
        ExpectLinksMatchBreadthFirst(true);
        ExpectLinksMatchBreadthFirst(false);
    }
}

TEST(SectorConnectivity, IncrementalRebuildsEqualARebuildOfTheWholeMap)
{
    // Whole sectors, and a map whose right and bottom edges cut its last sectors.
    for (auto [width, height, seed] : {std::tuple{50, 50, 71u}, std::tuple{45, 37, 72u}})
    {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        CCreatureWorld world(width, height, kMeadow);
        Grundbau::CRandom random(seed);
        PaintRandomTerrain(random, world, 60);
        Links().RebuildAll();
        for (int batch = 0; batch < 12; ++batch)
        {
            SCOPED_TRACE(batch);
            PaintRandomTerrain(random, world, 1 + Pick(random, 3));
            const SLinkState incremental = SLinkState::Take();
            for (int y = 0; y < Links().GetRows(); ++y)
                for (int x = 0; x < Links().GetColumns(); ++x)
                    ASSERT_EQ(Links().GetBuiltHash(Sector(x, y)), Links().ComputeSectorHash(Sector(x, y)));
            Links().RebuildAll();
            const SLinkState full = SLinkState::Take();
            EXPECT_TRUE(SameRecords(incremental.land, full.land));
            EXPECT_TRUE(SameRecords(incremental.water, full.water));
            EXPECT_EQ(incremental.anchorMarks, full.anchorMarks);
        }
    }
}

TEST(SectorConnectivity, AHouseInTheMiddleOfASectorRebuildsThatSectorAlone)
{
    CCreatureWorld world(50, 50, kMeadow);
    Links().RebuildAll();
    const SSectorLink before = *Links().GetLandLink(Sector(2, 2));
    const int rebuilt = Links().GetRebuildCount();
    CMapChangeBatch::Begin();
    for (int y = 49; y < 52; ++y)
        for (int x = 49; x < 52; ++x)
            world.PlaceTree(CMapPos(x, y));
    CMapChangeBatch::End();
    EXPECT_EQ(Links().GetRebuildCount(), rebuilt + 1);
    const SSectorLink& after = *Links().GetLandLink(Sector(2, 2));
    EXPECT_EQ(after.valid, 1);
    EXPECT_EQ(after.connectionMask, before.connectionMask);
}

// Dijkstra over the sector graph: a step from e to n along a link of the size class costs 1, or
// for a computer player the threat around e's first anchor / 10 within 1..15.
TEST(SectorConnectivity, RoutesAreThoseOfDijkstraOnTheSectorGraph)
{
    CCreatureWorld world(80, 60, kMeadow);
    Grundbau::CRandom random(81);
    PaintRandomTerrain(random, world, 200);
    // A strait cuts the land in two.
    CCreatureWorld::PaintRect(38, 0, 42, 60, kWater);
    Links().RebuildAll();
    NJ7Creatures::SetRouteThreat([](const CMapPos& node, int, int) { return (node.x * 7 + node.y * 3) % 170; });
    NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0)->type = 2;
    const int columns = Links().GetColumns(), rows = Links().GetRows();
    int routes = 0, none = 0;
    for (int i = 0; i < 60; ++i)
    {
        const CMapPos startAt = PickPos(random, 0, columns, 0, rows), targetAt = PickPos(random, 0, columns, 0, rows);
        const CSectorCoord start = Sector(startAt.x, startAt.y), target = Sector(targetAt.x, targetAt.y);
        const int minimumClass = Pick(random, 2);
        const bool threat = (i & 1) != 0;
        const int player = threat ? 0 : -1;
        auto cost = [&](const CSectorCoord& e, int k)
        {
            const SSectorLink& link = *Links().GetLandLink(e);
            if (!((link.connectionMask >> k) & 1) || link.connectionClass[k] < minimumClass)
                return -1;
            return threat ? std::clamp(NJ7Creatures::GetRouteThreat(link.anchors[0], 0, 2) / 10, 1, 15) : 1;
        };
        // Dijkstra from the target over the links.
        std::vector<int> best(size_t(columns * rows), -1);
        std::vector<std::pair<int, int>> open = {{0, target.y * columns + target.x}};
        best[size_t(target.y * columns + target.x)] = 0;
        while (!open.empty())
        {
            std::pop_heap(open.begin(), open.end(), std::greater<>());
            auto [d, index] = open.back();
            open.pop_back();
            if (d != best[size_t(index)])
                continue;
            const CSectorCoord e = Sector(index % columns, index / columns);
            for (int k = 0; k < 8; ++k)
            {
                CSectorCoord n = e;
                n.Step(k);
                const int c = Links().IsInside(n) ? cost(e, k) : -1;
                if (c < 0)
                    continue;
                int& known = best[size_t(n.y * columns + n.x)];
                if (known >= 0 && known <= d + c)
                    continue;
                known = d + c;
                open.push_back({known, n.y * columns + n.x});
                std::push_heap(open.begin(), open.end(), std::greater<>());
            }
        }
        SCOPED_TRACE(::testing::Message() << "route " << i);
        const int expected = best[size_t(start.y * columns + start.x)];
        ASSERT_EQ(Links().SearchSectorRoute(start, target, minimumClass, true, player), expected >= 0);
        if (expected < 0)
        {
            ++none;
            continue;
        }
        ++routes;
        // Any direction bit leads on along a cheapest route.
        CSectorCoord at = start;
        int spent = 0;
        for (int guard = 0; guard < columns * rows && !(at == target); ++guard)
        {
            const uint32_t bits = Links().GetRouteWord(at) >> NJ7Creatures::kRouteDirectionShift;
            ASSERT_NE(bits, 0u);
            int k = 0;
            while (!((bits >> k) & 1))
                ++k;
            CSectorCoord next = at;
            next.Step(k);
            spent += cost(next, (k + 4) % 8);
            at = next;
        }
        EXPECT_TRUE(at == target);
        // The search ends as soon as it reaches the start: with equal steps that is a cheapest
        // route; with threat costs the first neighbour to reach it may cost up to 14 more than
        // the cheapest (costs 1..15).
        if (threat)
        {
            EXPECT_GE(spent, expected);
            EXPECT_LE(spent, expected + 14);
        }
        else
        {
            EXPECT_EQ(spent, expected);
        }
    }
    EXPECT_GT(routes, 20);
    EXPECT_GT(none, 0);
    NJ7Creatures::SetRouteThreat(nullptr);
}

TEST(SectorConnectivity, AVehicleOfClassTwoFindsNoLandRoute)
{
    CCreatureWorld world(40, 40, kMeadow);
    Links().RebuildAll();
    EXPECT_TRUE(Links().SearchSectorRoute(Sector(0, 0), Sector(3, 3), 1, true, -1));
    EXPECT_FALSE(Links().SearchSectorRoute(Sector(0, 0), Sector(3, 3), 2, true, -1));
    // Nor a ship without water.
    EXPECT_FALSE(Links().SearchSectorRoute(Sector(0, 0), Sector(3, 3), 0, false, -1));
}

TEST(SectorConnectivity, WaypointsNeedTheStartAndTheTargetInDifferentSectors)
{
    CCreatureWorld world(40, 40, kMeadow);
    Links().RebuildAll();
    CMapPos first, second;
    bool hasSecond = false;
    EXPECT_FALSE(
        NJ7Creatures::FindSectorWaypoints(CMapPos(25, 25), CMapPos(32, 30), 0, true, first, second, hasSecond, 50, -1));
    ASSERT_TRUE(
        NJ7Creatures::FindSectorWaypoints(CMapPos(10, 30), CMapPos(70, 30), 0, true, first, second, hasSecond, 50, -1));
    EXPECT_EQ(CSectorCoord(first).x, 1);
    EXPECT_TRUE(hasSecond);
    EXPECT_EQ(CSectorCoord(second).x, 2);
    // Without threat the approach runs to the target's own sector.
    CMapPos approach;
    ASSERT_TRUE(NJ7Creatures::FindApproachSector(0, CMapPos(10, 30), CMapPos(70, 30), approach));
    EXPECT_EQ(CSectorCoord(approach).x, 3);
}

// A walk far beyond its search radius goes through the sector waypoints and arrives.
TEST(SectorConnectivity, ALongWalkGoesThroughSectorWaypoints)
{
    CCreatureWorld world(60, 40, kMeadow);
    // Walls across the way, each with a gap.
    CMapChangeBatch::Begin();
    for (int x : {35, 65, 95})
        for (int y = 4; y < 60; ++y)
            world.PlaceTree(CMapPos(x, x == 65 ? 79 - y : y));
    CMapChangeBatch::End();
    Links().RebuildAll();
    NJ7Logic::CMoveableItemList& items = *NJ7Logic::CMoveableItemList::GetInstance();
    const int m = items.GetRecord(items.CreateItem(1, CMapPos(10, 40), -1))->moveable;
    NJ7Logic::CWalkRequest& walk = *NJ7Logic::GetMapMoveableByIndex(m)->GetWalkRequest();
    walk.SetOwner(-1, 0, true);
    const CMapPos target(110, 40);
    walk.SetTargetCell(CMapPos(10, 40), target, 30, false, true, false, false);
    CTickDriver driver;
    driver.RunUntilIdle(1000);
    ASSERT_EQ(driver.Trace(m).result, NJ7Creatures::WSR_Arrived);
    const std::vector<int> shortest = CreatureOracles::DijkstraSteps(
        CMapPos(10, 40),
        [](const CMapPos& p, int d, const CMapPos& n)
        { return (Node(p.x, p.y).walkDirections & (1 << d)) && !Node(n.x, n.y).IsBlocked() ? 1 : -1; },
        1 << 20, 1 << 20);
    int length = 0;
    for (int d : driver.Trace(m).directions)
        length += d < 6 ? 1 : 2;
    EXPECT_LE(2 * length, 3 * shortest[size_t(CreatureOracles::Index(target))]);
}

TEST(SectorConnectivity, StoredLinksRoundTripByteForByte)
{
    CCreatureWorld world(40, 40, kMeadow);
    Grundbau::CRandom random(91);
    PaintRandomTerrain(random, world, 40);
    CCreatureWorld::PaintRect(2, 30, 38, 38, kWater);
    Links().RebuildAll();
    for (bool game : {true, false})
    {
        SCOPED_TRACE(game ? "sasw" : "lasw");
        auto save = [&](NJ7Logic::CChunkStream& s) { game ? Links().Save(s) : (void)Links().SaveMapPart(s); };
        const std::string first = LogicTest::SaveChunks(save);
        const SLinkState before = SLinkState::Take();
        Links().ClearLinks();
        LogicTest::SChunkReader reader(first);
        ASSERT_TRUE(reader.atChunk);
        game ? Links().Load(reader.stream) : Links().LoadMapPart(reader.stream);
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, false, 0, 0, 0);
        EXPECT_EQ(LogicTest::SaveChunks(save), first);
        EXPECT_TRUE(SameRecords(SLinkState::Take().land, before.land));
    }
}

// Maps written so far hold readable link chunks of zero records; chunks of another version,
// other counts or another length are not read; records that are not sound are not trusted.
// Each is rebuilt once the map is loaded.
TEST(SectorConnectivity, LinksThatAreNotValidAreRebuiltWhenTheMapIsLoaded)
{
    CCreatureWorld world(40, 40, kMeadow);
    Grundbau::CRandom random(92);
    PaintRandomTerrain(random, world, 40);
    Links().RebuildAll();
    const SLinkState built = SLinkState::Take();
    const int n = Links().GetColumns() * Links().GetRows();
    const std::string good = LogicTest::SaveChunks([](NJ7Logic::CChunkStream& s) { Links().Save(s); });
    struct SCase
    {
        const char* what;
        std::function<std::string()> bytes;
    };
    const SCase cases[] = {
        {"zero records",
         [&]
         {
             return LogicTest::SaveChunks(
                 [&](NJ7Logic::CChunkStream& s)
                 {
                     s.BeginChunk(Grundbau::GB_Tag("lasw"), 4);
                     s.WriteFill(0, 2 * n * 52);
                     s.EndChunk();
                 });
         }},
        {"version 3 map part",
         [&]
         {
             return LogicTest::SaveChunks(
                 [&](NJ7Logic::CChunkStream& s)
                 {
                     s.BeginChunk(Grundbau::GB_Tag("lasw"), 3);
                     s.WriteFill(0, 2 * n * 52);
                     s.EndChunk();
                 });
         }},
        {"short records",
         [&]
         {
             return LogicTest::SaveChunks(
                 [&](NJ7Logic::CChunkStream& s)
                 {
                     s.BeginChunk(Grundbau::GB_Tag("lasw"), 4);
                     s.WriteFill(0, 2 * n * 52 - 4);
                     s.EndChunk();
                 });
         }},
        {"other counts",
         [&]
         {
             return LogicTest::SaveChunks(
                 [&](NJ7Logic::CChunkStream& s)
                 {
                     s.BeginChunk(Grundbau::GB_Tag("sasw"), 3);
                     s.WriteInt(Links().GetColumns() + 1);
                     s.WriteInt(Links().GetRows());
                     s.WriteFill(0, 2 * n * 52);
                     s.EndChunk();
                 });
         }},
        {"unsound records",
         [&]
         {
             std::string bytes = good;
             // The first land record: 9 anchors; the second: an anchor in another sector.
             const size_t records = bytes.size() - size_t(2 * n * 52);
             bytes[records + 48] = 9;
             bytes[records + 52 + 36] = 0;
             bytes[records + 52 + 37] = 0;
             return bytes;
         }},
        {"a record not valid with its first anchor far off the grid",
         [&]
         {
             std::string bytes = good;
             const size_t records = bytes.size() - size_t(2 * n * 52);
             bytes[records] = 0;
             bytes[records + 36] = char(0x30);
             bytes[records + 37] = char(0x75);
             return bytes;
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Links().ClearLinks();
        LogicTest::SChunkReader reader(c.bytes());
        ASSERT_TRUE(reader.atChunk);
        if (reader.stream.GetTag() == Grundbau::GB_Tag("sasw"))
            Links().Load(reader.stream);
        else
            Links().LoadMapPart(reader.stream);
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, false, 0, 0, 0);
        const SLinkState loaded = SLinkState::Take();
        EXPECT_TRUE(SameRecords(loaded.land, built.land));
        EXPECT_TRUE(SameRecords(loaded.water, built.water));
        EXPECT_EQ(loaded.anchorMarks, built.anchorMarks);
    }
}

// The load hashes every sector in one pass over the node rows: the hashes are those of the
// sector-by-sector hash the batches compare with, on maps whose edges cut their last sectors.
// The same pass clears the anchor marks, which are then the loaded records' anchors alone.
TEST(SectorConnectivity, TheLoadHashesEverySectorAsABatchDoes)
{
    // Ten cells make a sector's width: seven whole sectors and one cut, eight whole and none cut,
    // eight and one cut, seventeen and one cut, thirty-three whole (the lanes' groups of eight
    // and what is left of them).
    for (auto [width, height, seed] :
         {std::tuple{45, 37, 93u}, std::tuple{30, 30, 94u}, std::tuple{13, 27, 95u}, std::tuple{75, 23, 100u},
          std::tuple{80, 21, 101u}, std::tuple{85, 13, 102u}, std::tuple{175, 11, 103u}, std::tuple{330, 7, 104u}})
    {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        CCreatureWorld world(width, height, kMeadow);
        Grundbau::CRandom random(seed);
        PaintRandomTerrain(random, world, 30);
        Links().RebuildAll();
        const std::vector<uint8_t> anchorMarks = SLinkState::Take().anchorMarks;
        // Values beyond what the terrain gives (the anchors keep their regions, so that the load
        // rebuilds no sector and every hash is the load's own), and anchor marks the records do
        // not hold, in every sector and in the last node.
        for (int i = 0; i < g_LogicMapData.nodeCount; i += 7)
        {
            g_LogicMapData.nodes[i].walkDirections = uint8_t(random.Next());
            g_LogicMapData.nodes[i].walkState = uint8_t(random.Next());
            if (!(g_LogicMapData.nodes[i].marks & NJ7Creatures::kSectorAnchorMark))
                g_LogicMapData.nodes[i].region = uint8_t(random.Next() % 8);
        }
        for (int i = 0; i < g_LogicMapData.nodeCount; i += 5)
            g_LogicMapData.nodes[i].marks |= NJ7Creatures::kSectorAnchorMark;
        g_LogicMapData.nodes[g_LogicMapData.nodeCount - 1].marks |= NJ7Creatures::kSectorAnchorMark;
        const int rebuilt = Links().GetRebuildCount();
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, false, 0, 0, 0);
        EXPECT_EQ(Links().GetRebuildCount(), rebuilt);
        // The marks are the records' anchors again.
        EXPECT_EQ(SLinkState::Take().anchorMarks, anchorMarks);
        ASSERT_EQ(Links().GetColumns(), (2 * width + 19) / 20);
        ASSERT_EQ(Links().GetRows(), (2 * height + 19) / 20);
        for (int y = 0; y < Links().GetRows(); ++y)
            for (int x = 0; x < Links().GetColumns(); ++x)
            {
                SCOPED_TRACE(::testing::Message() << "sector " << x << "," << y);
                EXPECT_EQ(Links().GetBuiltHash(Sector(x, y)), Links().ComputeSectorHash(Sector(x, y)));
            }
    }
}

// The sectors the load rebuilds take the hashes the load made of their nodes: what they store
// is what hashing them one by one gives, and their records are those of a rebuild of the whole
// map. Cases with no sector, one and every sector not valid.
TEST(SectorConnectivity, SectorsTheLoadRebuildsKeepTheHashesOfTheirNodes)
{
    for (auto [width, height, seed, every] :
         {std::tuple{45, 37, 96u, 0}, std::tuple{45, 37, 97u, 1000}, std::tuple{30, 30, 98u, 3},
          std::tuple{13, 27, 99u, 1}, std::tuple{175, 13, 105u, 3}, std::tuple{85, 23, 106u, 0}})
    {
        SCOPED_TRACE(::testing::Message() << width << " x " << height << " every " << every);
        CCreatureWorld world(width, height, kMeadow);
        Grundbau::CRandom random(seed);
        PaintRandomTerrain(random, world, 30);
        Links().RebuildAll();
        int invalid = 0;
        for (int y = 0; y < Links().GetRows(); ++y)
            for (int x = 0; x < Links().GetColumns(); ++x)
                if (every > 0 && (every >= 1000 ? x == 1 && y == 1 : (x + y) % every == 0))
                {
                    Links().GetLink(Sector(x, y), (x & 1) != 0)->valid = 0;
                    ++invalid;
                }
        const int rebuilt = Links().GetRebuildCount();
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, false, 0, 0, 0);
        EXPECT_EQ(Links().GetRebuildCount(), rebuilt + invalid);
        for (int y = 0; y < Links().GetRows(); ++y)
            for (int x = 0; x < Links().GetColumns(); ++x)
            {
                SCOPED_TRACE(::testing::Message() << "sector " << x << "," << y);
                ASSERT_EQ(Links().GetBuiltHash(Sector(x, y)), Links().ComputeSectorHash(Sector(x, y)));
            }
        // A batch after the load rebuilds from hashes of its own, not from those of the load.
        PaintRandomTerrain(random, world, 2);
        for (int y = 0; y < Links().GetRows(); ++y)
            for (int x = 0; x < Links().GetColumns(); ++x)
                ASSERT_EQ(Links().GetBuiltHash(Sector(x, y)), Links().ComputeSectorHash(Sector(x, y)));
        const SLinkState batched = SLinkState::Take();
        Links().RebuildAll();
        const SLinkState full = SLinkState::Take();
        EXPECT_TRUE(SameRecords(batched.land, full.land));
        EXPECT_TRUE(SameRecords(batched.water, full.water));
        EXPECT_EQ(batched.anchorMarks, full.anchorMarks);
    }
}

// The search for anchor candidates marks the nodes of the record's region joined to its first
// anchor inside the sector, and only those, however soon the candidates it takes are found:
// blocked nodes scattered around the density at which ways through them come and go leave
// pieces joined by single steps, in sectors whole and cut by the map's edge.
TEST(SectorConnectivity, TheAnchorSearchMarksTheNodesJoinedToTheFirstAnchorInsideTheSector)
{
    int pieces = 0;
    for (auto [seed, percent] : {std::pair{91u, 30}, std::pair{92u, 42}, std::pair{93u, 50}, std::pair{94u, 58}})
    {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        CCreatureWorld world(57, 47, kMeadow);
        Grundbau::CRandom random(seed);
        const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            if (Pick(random, 100) < percent)
                g_LogicMapData.nodes[i].walkState |= NJ7Logic::kNodeBlocked;
        for (int sy = 0; sy < Links().GetRows(); ++sy)
            for (int sx = 0; sx < Links().GetColumns(); ++sx)
            {
                SCOPED_TRACE(::testing::Message() << "sector " << sx << "," << sy);
                Links().RebuildSector(sx, sy);
                const SSectorLink& land = *Links().GetLandLink(Sector(sx, sy));
                if (land.anchorCount == 0)
                    continue;
                const int x0 = 20 * sx, y0 = 20 * sy, x1 = std::min(x0 + 20, nw), y1 = std::min(y0 + 20, nh);
                auto inside = [&](int x, int y) {
                    return x >= x0 && x < x1 && y >= y0 && y < y1 && !Node(x, y).IsBlocked() &&
                           Node(x, y).region == land.region;
                };
                std::vector<uint8_t> joined(size_t(nw) * size_t(nh), 0);
                std::vector<CMapPos> queue{land.anchors[0]};
                joined[size_t(CreatureOracles::Index(land.anchors[0]))] = 1;
                for (size_t q = 0; q < queue.size(); ++q)
                    for (int d = 0; d < 6; ++d)
                    {
                        int nx, ny;
                        if (NJ7Creatures::StepNode(queue[q].x, queue[q].y, d, nx, ny) && inside(nx, ny) &&
                            !joined[size_t(ny) * size_t(nw) + size_t(nx)])
                        {
                            joined[size_t(ny) * size_t(nw) + size_t(nx)] = 1;
                            queue.emplace_back(nx, ny);
                        }
                    }
                int open = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                    {
                        open += inside(x, y);
                        ASSERT_EQ(g_LogicMapData.searchMarks[size_t(y) * size_t(nw) + size_t(x)],
                                  joined[size_t(y) * size_t(nw) + size_t(x)])
                            << x << "," << y;
                    }
                pieces += open > int(queue.size());
            }
    }
    // Many sectors held nodes of the region apart from the first anchor's.
    EXPECT_GT(pieces, 20);
}

// Node region ids are bytes: ids from 250 on name no region of the 250-entry table and are
// passed over like nodes without a region.
TEST(SectorConnectivity, RegionIdsBeyondTheTableNameNoRegion)
{
    CCreatureWorld world(40, 40, kMeadow);
    Links().RebuildAll();
    const SSectorLink before = *Links().GetLandLink(Sector(1, 1));
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            if ((x + y) % 3 == 0)
                Node(x, y).region = uint8_t(250 + (x % 6));
    Links().RebuildSector(1, 1);
    const SSectorLink& after = *Links().GetLandLink(Sector(1, 1));
    EXPECT_EQ(after.valid, 1);
    EXPECT_EQ(after.region, before.region);
    for (int i = 0; i < after.anchorCount; ++i)
        EXPECT_LT(Node(after.anchors[i].x, after.anchors[i].y).region, 250);
}

// The anchors a rebuild picks, in their order, and the search marks it leaves, over maps of
// many regions, blocked nodes and size classes, with sectors cut by the map's edge: digests
// taken of the rebuild as it searched each sector node by node through the shared lists.
TEST(SectorConnectivity, TheAnchorsOfEverySectorAreThoseOfTheNodeByNodeSearch)
{
    struct SCase
    {
        uint32_t seed;
        int width, height, strokes;
        uint64_t expected;
    };
    const SCase cases[] = {
        {81u, 60, 60, 150, 9522369936705629113ull},
        {82u, 47, 53, 300, 2133850142573887257ull},
        {83u, 80, 41, 40, 3845519438571541128ull},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.seed);
        CCreatureWorld world(c.width, c.height, kMeadow);
        Grundbau::CRandom random(c.seed);
        PaintRandomTerrain(random, world, c.strokes);
        CCreatureWorld::PaintRect(1, c.height - 12, c.width - 2, c.height - 2, kWater);
        PaintRandomTerrain(random, world, c.strokes / 4);
        Links().RebuildAll();
        const SLinkState state = SLinkState::Take();
        uint64_t digest = 1469598103934665603ull;
        auto add = [&](const void* data, size_t size)
        {
            for (size_t i = 0; i < size; ++i)
                digest = (digest ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
        };
        add(state.land.data(), state.land.size() * sizeof(SSectorLink));
        add(state.water.data(), state.water.size() * sizeof(SSectorLink));
        add(state.anchorMarks.data(), state.anchorMarks.size());
        add(g_LogicMapData.searchMarks, size_t(g_LogicMapData.nodeCount) * sizeof(uint16_t));
        EXPECT_EQ(digest, c.expected);
    }
}
