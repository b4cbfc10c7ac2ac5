// Seeded random edit batches (patterns, heights, roads, trees) on maps built in code; after
// each, the incrementally kept regions and node values must equal a recomputation over the
// whole map and the union-find labelling, regions outside the change keep their ids and nodes,
// and both search modes agree with the textbook searches.
#include "CreatureFixture.h"

#include "base/core/Random.h"
#include "creatures/search/FloodSearch.h"

#include <map>

using namespace CreatureTest;

namespace
{

// Gathers the nodes of all pattern changes of one batch into a box, which the test later takes as
// the changed rectangle. The subscription passes only an int as user data, so the callback finds
// its recorder through s_current.
struct SBatchRecorder
{
    NJ7Logic::SDirtyBox patterns;
    static bool OnEvent(int event, int user, int a, int b, int)
    {
        auto* self = reinterpret_cast<SBatchRecorder*>(static_cast<intptr_t>(user));
        (void)self;
        // Height, road and tree edits do not grow the box by themselves; only events of the logic
        // pattern kind do, and these carry the node packed in b.
        if (event == NJ7Logic::LE_MapChanged && a == NJ7Logic::MC_LogicPattern)
        {
            CMapPos node;
            node.SetPacked(b);
            s_current->patterns.Grow(node);
        }
        return true;
    }
    static inline SBatchRecorder* s_current = nullptr;
};

// Gives 0 to n - 1; n must be above zero, as it is the divisor.
int Pick(Grundbau::CRandom& random, int n) { return int(random.Next() % uint32_t(n)); }

// Makes one to three edits near a common centre inside a single change batch. Every choice is
// drawn from the generator passed in, so the seed decides the whole run.
void RandomBatch(Grundbau::CRandom& random, CCreatureWorld& world)
{
    // Meadow and water stand twice, so each is drawn two times in nine and the others once. The 9
    // in the Pick calls must equal the number of entries.
    static const int kPatterns[] = {kMeadow, kMeadow, kForest, kWater, kWater, kDeepWater, kRock, kCliff, kBorder};
    const int w = g_LogicMapData.cellWidth, h = g_LogicMapData.cellHeight;
    CMapChangeBatch::Begin();
    const int brushes = 1 + Pick(random, 3);
    // On a map 40 cells wide the centre lies in columns 2 to 37. With the offset of -4 to 4 a
    // brush can start at -2 to 41, so edits at and beyond the map's edge occur too.
    const CMapPos centre(2 + Pick(random, w - 4), 2 + Pick(random, h - 4));
    for (int i = 0; i < brushes; ++i)
    {
        // Brushes of one batch lie near each other, as one stroke of the mouse paints them.
        CMapPos cell(centre.x + Pick(random, 9) - 4, centre.y + Pick(random, 9) - 4);
        int pattern = kPatterns[Pick(random, 9)];
        // Values 4 and 5 both reach the default, so a third of the edits are painted areas.
        switch (Pick(random, 6))
        {
        case 0: // single triangles
            for (int t = 0; t < 4; ++t)
                CLogicMap::SetCellPattern(CMapPos(cell.x + Pick(random, 3), cell.y + Pick(random, 3)),
                                          random.Next() & 1, kPatterns[Pick(random, 9)]);
            break;
        case 1:
            CLogicMap::AddCellHeight(cell, Pick(random, 41) - 20);
            break;
        case 2:
            for (int r = 0; r < 6; ++r)
            {
                CMapPos node = NJ7Logic::CellVertexNode(cell);
                node.x = int16_t(node.x + r);
                // Three draws in four set the road and one clears it, so roads of earlier batches
                // also disappear.
                CLogicMap::SetRoad(node, (random.Next() & 3) != 0);
            }
            break;
        case 3:
            world.PlaceTree(
                CMapPos(NJ7Logic::CellVertexNode(cell).x + Pick(random, 2), NJ7Logic::CellVertexNode(cell).y));
            break;
        default:
            CCreatureWorld::Paint(cell, Pick(random, 4), pattern);
            break;
        }
    }
    CMapChangeBatch::End();
}

void RunRandomBatches(uint32_t seed, int cellWidth, int cellHeight, int fill, int batches)
{
    CCreatureWorld world(cellWidth, cellHeight, fill);
    Grundbau::CRandom random(seed);
    SBatchRecorder recorder;
    SBatchRecorder::s_current = &recorder;
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MapChanged, &SBatchRecorder::OnEvent, 0, 1);
    CreatureOracles::SDistances work;
    work.Prepare();
    // Counts, over all batches, the nodes whose id changed more than five nodes outside the
    // changed box.
    int beyondMargin = 0;
    for (int batch = 0; batch < batches; ++batch)
    {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " batch " << batch);
        // The snapshot and the emptied box must both come before the edits, since the checks below
        // compare the old ids with the new ones around this batch's box alone.
        const SDerivedState before = SDerivedState::Take();
        recorder.patterns.Empty();
        RandomBatch(random, world);

        ExpectRegionsMatchOracle("after batch");
        ExpectEqualsFullRecompute("after batch");
        // Each batch builds on the map the last one left, so going on after a failure would only
        // repeat it.
        if (::testing::Test::HasFailure())
            return;

        // The labelled area holds every node whose id changed; without a whole-map relabelling
        // regions with no node in the changed rectangle kept their ids and nodes, but for the
        // last ones of the table, which the compaction moves into freed slots whole.
        const NJ7Logic::SDirtyBox& area = NJ7Creatures::GetRelabelledArea();
        const NJ7Logic::SDirtyBox& r = recorder.patterns;
        // A margin of five nodes on each side, with x1 and y1 exclusive: a box from 10 to 14 gives
        // 5 up to but not including 20.
        const int x0 = r.minX - 5, y0 = r.minY - 5, x1 = r.maxX + 6, y1 = r.maxY + 6;
        // True if no pattern changed or the rectangle, clipped to the grid, covers at most three
        // quarters of the nodes. Above that the whole map may be renumbered, so the check for kept
        // ids is skipped.
        const bool local = r.IsEmpty() || int64_t(std::min<int>(x1, g_LogicMapData.nodeWidth) - std::max(0, x0)) *
                                                  (std::min<int>(y1, g_LogicMapData.nodeHeight) - std::max(0, y0)) <=
                                              int64_t(g_LogicMapData.nodeCount) * 3 / 4;
        std::vector<bool> inRect(NJ7Logic::kMaxRegions, false);
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            int x = i % g_LogicMapData.nodeWidth, y = i / g_LogicMapData.nodeWidth;
            // Marked by the ids from before the batch, because the question is which old regions
            // the change could have touched.
            if (!r.IsEmpty() && x >= x0 && x < x1 && y >= y0 && y < y1)
                inRect[before.nodes[size_t(i)].region] = true;
        }
        int moved = 0;
        std::map<int, int> movedTo;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            int x = i % g_LogicMapData.nodeWidth, y = i / g_LogicMapData.nodeWidth;
            const int old = before.nodes[size_t(i)].region, now = g_LogicMapData.nodes[i].region;
            if (old != now)
            {
                EXPECT_TRUE(x >= area.minX && x <= area.maxX && y >= area.minY && y <= area.maxY) << x << "," << y;
                beyondMargin += x < r.minX - 5 || x > r.maxX + 5 || y < r.minY - 5 || y > r.maxY + 5;
            }
            if (local && old != 0 && !inRect[size_t(old)])
            {
                // An old id that is still within the table must not have changed on any node of an
                // untouched region.
                if (old < g_LogicMapData.regionCount)
                    moved += old != now;
                else
                {
                    // An id past the new end must have gone to one lower id as a whole. If the
                    // count falls from 5 to 4, region 4 may become 2, but then all its nodes must;
                    // emplace keeps the first target seen, and a node with another one counts as
                    // moved.
                    auto [at, first] = movedTo.emplace(old, now);
                    moved += at->second != now || now >= old;
                }
            }
        }
        EXPECT_EQ(moved, 0);

        // The searches over the new terrain.
        for (int s = 0; s < 2; ++s)
        {
            // The start may be any node, border and water included, so searches that reach little
            // or nothing are compared as well.
            CMapPos start(Pick(random, g_LogicMapData.nodeWidth), Pick(random, g_LogicMapData.nodeHeight));
            const int distance = 1 + Pick(random, 30);
            const bool weighted = s == 1, skip = (random.Next() & 1) != 0;
            std::vector<CreatureOracles::SReached> expected;
            if (weighted)
                CreatureOracles::Dijkstra(start, distance, skip, work, expected);
            else
                CreatureOracles::BreadthFirst(start, distance, skip, work, expected);
            struct SCount
            {
                int visits = 0;
            } count;
            NJ7Creatures::FloodSearch(
                start, distance, skip,
                [](const CMapPos&, NJ7Creatures::SFloodSearchContext& context)
                {
                    ++static_cast<SCount*>(context.user)->visits;
                    return false;
                },
                &count, weighted);
            // Only the number of visits is compared, not their order or distances.
            EXPECT_EQ(count.visits, int(expected.size())) << (weighted ? "weighted" : "plain");
        }
    }
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_MapChanged, &SBatchRecorder::OnEvent, 0);
    // The runs did relabel nodes beyond the handlers' own margins.
    EXPECT_GT(beyondMargin, 0);
}

} // namespace

TEST(RandomBatches, IslandsInTheSea) { RunRandomBatches(1, 40, 40, kWater, 150); }
TEST(RandomBatches, LakesInTheLand) { RunRandomBatches(2, 40, 40, kMeadow, 150); }
// With 12 rows, brushes start anywhere from row -2 to 13, so the top and bottom edges are hit far
// more often than on the square maps.
TEST(RandomBatches, NarrowMap) { RunRandomBatches(3, 64, 12, kWater, 120); }
