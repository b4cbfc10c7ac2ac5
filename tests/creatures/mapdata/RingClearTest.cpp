// The ring test of the size classes against a plain ring walk by map positions: on random
// terrain, for every node and every radius up to one beyond the largest size class, and for the
// node's own region and a foreign one, including the rings that touch or cross the grid's edge.
#include "CreatureFixture.h"
#include "RandomTerrain.h"

#include "creatures/mapdata/NodePassability.h"

using namespace CreatureTest;

namespace
{

// The walk as the size classes describe it: from the node radius steps up-left, then radius
// steps in each direction 0 to 5; every position passed must lie on the grid, be open in the
// direction of the walk, not be blocked and carry the region. Leaving the grid on the very last
// step, back onto the start, does not count.
bool OracleRingClear(const CMapPos& node, int radius, int region)
{
    if (radius <= 0)
        return true;
    CMapPos p = node;
    for (int step = 0; step < radius; ++step)
    {
        p.Step(NJ7Logic::MD_UpLeft);
        if (!p.IsInNodeGrid())
            return false;
    }
    for (int i = 0; i < 6; ++i)
        for (int step = 0; step < radius; ++step)
        {
            const SLogicMapNode& record = CLogicMap::GetNode(p);
            if (!(record.walkDirections & (1u << i)) || record.IsBlocked() || record.region != region)
                return false;
            p.Step(i);
            if (!p.IsInNodeGrid() && (i < 5 || step < radius - 1))
                return false;
        }
    return true;
}

struct SRingCase
{
    int seed, cellWidth, cellHeight, fill, features;
};

class RingClear : public ::testing::TestWithParam<SRingCase>
{
};

TEST_P(RingClear, EqualsThePlainRingWalk)
{
    const SRingCase c = GetParam();
    CCreatureWorld world(c.cellWidth, c.cellHeight, c.fill);
    Grundbau::CRandom random(uint32_t(c.seed));
    PaintRandomTerrain(random, world, c.features);
    int clear = 0, closed = 0;
    for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
        for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
        {
            const CMapPos p(x, y);
            const int own = CLogicMap::GetNode(p).region;
            for (int region : {own, (own + 1) % 4})
                for (int radius = 0; radius <= NJ7Creatures::kMaxSizeClass + 1; ++radius)
                {
                    const bool expected = OracleRingClear(p, radius, region);
                    ASSERT_EQ(NJ7Creatures::IsRingClear(p, radius, region), expected)
                        << x << "," << y << " radius " << radius << " region " << region;
                    (expected ? clear : closed) += radius > 0;
                }
        }
    // Both answers occur often, so that the comparison means something.
    EXPECT_GT(clear, 1000);
    EXPECT_GT(closed, 1000);
}

INSTANTIATE_TEST_SUITE_P(RandomMaps, RingClear,
                         ::testing::Values(SRingCase{21, 24, 24, kMeadow, 8}, SRingCase{22, 30, 20, kWater, 12},
                                           SRingCase{23, 12, 40, kMeadow, 20}));

} // namespace
