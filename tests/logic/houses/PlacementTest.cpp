#include "houses/HouseFixture.h"

#include "logic/houses/Placement.h"

#include "base/core/Random.h"
#include "logic/map/MapArea.h"

#include <utility>

using namespace HouseTest;

namespace
{
void SetCellPatterns(const CMapPos& node, int pattern)
{
    CMapPos cell;
    cell.FromNodePos(node);
    CLogicMap::GetCell(cell).patternA = CLogicMap::GetCell(cell).patternB = uint8_t(pattern);
}

// Region 1 is water.
void MakeWater(const CMapPos& node)
{
    g_LogicMapData.regionCount = 2;
    g_LogicMapData.regions[1].kind = 2;
    CLogicMap::GetNode(node).region = 1;
}
} // namespace

TEST_F(HouseFixture, HousePlacementOnEveryGround)
{
    const CMapPos at(60, 60);
    const int fortress = DemoHouseGfx::kFortress; // walk block of its largest size: radius 5
    struct SCase
    {
        const char* what;
        void (*prepare)(const CMapPos& at);
        bool region;   // with the region test
        bool expected; // of a size-0 fortress at the node
    };
    const SCase cases[] = {
        {"meadow", [](const CMapPos&) {}, true, true},
        {"water under the anchor", [](const CMapPos& a) { MakeWater(a); }, true, false},
        {"water under the anchor, any ground", [](const CMapPos& a) { MakeWater(a); }, false, true},
        {"water under a build block node", [](const CMapPos& a) { MakeWater(CMapPos(a.x + 6, a.y)); }, true, false},
        {"mountain at the largest footprint's edge",
         [](const CMapPos& a) { SetCellPatterns(CMapPos(a.x + 4, a.y), kMountain); }, true, false},
        {"mountain beyond the largest footprint",
         [](const CMapPos& a) { SetCellPatterns(CMapPos(a.x + 10, a.y), kMountain); }, true, true},
        {"house building forbidden on the anchor",
         [](const CMapPos& a) { CLogicMap::GetNode(a).marks |= kMarkNoHouseBuilding; }, true, false},
        {"house building forbidden in the build block",
         [](const CMapPos& a) { CLogicMap::GetNode(CMapPos(a.x, a.y - 6)).marks |= kMarkNoHouseBuilding; }, true,
         false},
        {"blocked build block node",
         [](const CMapPos& a) { CLogicMap::GetNode(CMapPos(a.x - 6, a.y)).walkState |= kNodeBlocked; }, true, false},
        {"another's extra area under the largest footprint",
         [](const CMapPos& a) { CLogicMap::GetNode(CMapPos(a.x + 5, a.y)).marks |= kMarkExtraArea; }, true, false},
        {"an extra area just beyond it",
         [](const CMapPos& a) { CLogicMap::GetNode(CMapPos(a.x + 6, a.y)).marks |= kMarkExtraArea; }, true, true},
        {"a guide in the build block",
         [](const CMapPos& a) { CLogicMap::GetNode(CMapPos(a.x, a.y + 6)).kind = NK_Guide; }, true, false},
        {"a road", [](const CMapPos& a) { CLogicMap::SetRoad(a, true); }, true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        c.prepare(at);
        EXPECT_EQ(CanPlaceHouseAt(1, fortress, 0, at, !c.region, true), c.expected);
        TearDown();
    }
}

TEST_F(HouseFixture, HousePlacementNearOtherHousesTheBorderAndTheDoor)
{
    // The border ring (two cells, four nodes) and the grid's edge.
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 0, CMapPos(2, 60), false, false));
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 0, CMapPos(60, 116), false, false));
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 0, CMapPos(-1, 60), false, false));
    // A build block reaching out of the grid.
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kFortress, 0, CMapPos(4, 60), false, false));
    EXPECT_FALSE(CanPlaceHouseAt(1, -1, 0, CMapPos(60, 60), false, false));
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 1, CMapPos(60, 60), false, false)); // no size 1

    // A school (build block radius 2) stands at (60, 60). A fortress of size 0 whose largest
    // footprint would reach its extra area is refused; a school four nodes away stands.
    ASSERT_GE(Create(DemoHouseGfx::kSchool, 0, CMapPos(60, 60)), 0);
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kFortress, 0, CMapPos(66, 60), false, false));
    EXPECT_TRUE(CanPlaceHouseAt(1, DemoHouseGfx::kFortress, 0, CMapPos(70, 60), false, false));
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 0, CMapPos(63, 60), false, false));
    EXPECT_TRUE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 0, CMapPos(66, 60), false, false));
    // Not a cell vertex: tested at the vertex of its cell, (66, 60) for (67, 60).
    EXPECT_TRUE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 0, CMapPos(67, 60), false, false));

    // The door must lie on land unless any ground is allowed.
    MakeWater(CMapPos(90, 62));
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 0, CMapPos(90, 60), false, false));
    EXPECT_TRUE(CanPlaceHouseAt(1, DemoHouseGfx::kSchool, 0, CMapPos(90, 60), true, false));
    // A trading post ignores the regions: it is created on water.
    MakeWater(CMapPos(30, 60));
    MakeWater(CMapPos(30, 62));
    EXPECT_GE(Create(DemoHouseGfx::kTradingPost, 0, CMapPos(30, 60)), 0);

    // The farm needs bio patterns on its whole build block where asked.
    SetCellPatterns(CMapPos(100, 100), 3); // field soil builds and grows
    EXPECT_TRUE(CanPlaceHouseAt(1, DemoHouseGfx::kFarm, 0, CMapPos(100, 100), false, true));
    SetCellPatterns(CMapPos(101, 102), kMountain); // in the build block, beyond the footprint
    EXPECT_TRUE(CanPlaceHouseAt(1, DemoHouseGfx::kFarm, 0, CMapPos(100, 100), false, false));
    EXPECT_FALSE(CanPlaceHouseAt(1, DemoHouseGfx::kFarm, 0, CMapPos(100, 100), false, true));
    ExpectInvariant();
}

namespace
{
// The placement rule test by test through the area operations, each walking its area on its own.
bool PlainCanPlaceHouseAt(int graphicsIndex, int size, const CMapPos& at, bool ignoreRegion, bool checkBio)
{
    const SGfxHouseLogic* gfx = GetHouseGfxLogicTypes(graphicsIndex);
    if (!gfx || size >= gfx->sizeCount || !at.IsInNodeGrid() || at.IsOnMapBorder())
        return false;
    const SLogicMapNode& first = CLogicMap::GetNode(at);
    if ((!ignoreRegion && GetNodeRegionKind(first) != 1) || first.kind == NK_House || first.kind == NK_Guide)
        return false;
    CMapPos node = at;
    node.SnapToCellVertex();
    if (!node.IsInNodeGrid() || !node.IsCellVertex())
        return false;
    if (const CMapArea* walk = gfx->walkBlockAreas[gfx->sizeCount - 1];
        walk && (!walk->IsFreeOfExtraMark(node) || (!ignoreRegion && !walk->AllowsHouseBuilding(node))))
        return false;
    if (CLogicMap::GetNode(node).marks & kMarkNoHouseBuilding)
        return false;
    if (const CMapArea* block = gfx->buildBlockArea)
    {
        if (!block->IsFreeOfBlocked(node) || (!ignoreRegion && !block->IsOnOneLandRegion(node)) ||
            !block->HasNoGuide(node) || !block->HasNoBuildBlock(node))
            return false;
        const int type = gfx->logicTypes[size];
        if (checkBio && g_pHouseTypes[type].buildOnBioPattern && !block->AllowsBio(node))
            return false;
    }
    CMapPos door = node;
    door.AddOffset(gfx->doorPoints[size].x, gfx->doorPoints[size].y);
    if (!door.IsInNodeGrid())
        return false;
    const SLogicMapNode& doorNode = CLogicMap::GetNode(door);
    return (ignoreRegion || GetNodeRegionKind(doorNode) == 1) && doorNode.kind != NK_House && doorNode.kind != NK_Guide;
}
} // namespace

// The rule against the area operations on random grounds around anchors all over the map, the
// grid's edges and the border ring among them: blocked nodes, guides, forbidden nodes, a second
// land region and water scattered around the anchor, with and without the region test.
TEST_F(HouseFixture, HousePlacementIsTheRuleOfTheAreaOperations)
{
    Grundbau::CRandom random(3307);
    const int width = g_LogicMapData.nodeWidth, height = g_LogicMapData.nodeHeight;
    g_LogicMapData.regionCount = 3;
    g_LogicMapData.regions[1].kind = 2;
    g_LogicMapData.regions[2].kind = 1;
    const int kinds[] = {DemoHouseGfx::kSchool, DemoHouseGfx::kFortress, DemoHouseGfx::kFarm,
                         DemoHouseGfx::kTradingPost};
    int placeable = 0;
    for (int round = 0; round < 400; ++round)
    {
        SCOPED_TRACE(round);
        // Edge anchors one round in two: within eight nodes of a side.
        const bool edge = round % 2 == 0;
        const int x = edge ? (random.Next() % 2 ? int(random.Next() % 9) : width - 1 - int(random.Next() % 9))
                           : int(random.Next() % unsigned(width));
        const int y = int(random.Next() % unsigned(height));
        const CMapPos at = CMapPos(x, y);
        std::vector<std::pair<CMapPos, SLogicMapNode>> changed;
        for (int i = int(random.Next() % 4); i > 0; --i)
        {
            const CMapPos node(int16_t(x + int(random.Next() % 17) - 8), int16_t(y + int(random.Next() % 17) - 8));
            if (!node.IsInNodeGrid())
                continue;
            SLogicMapNode& record = CLogicMap::GetNode(node);
            changed.push_back({node, record});
            switch (random.Next() % 5)
            {
            case 0:
                record.walkState |= kNodeBlocked;
                break;
            case 1:
                record.kind = NK_Guide;
                break;
            case 2:
                record.marks |= kMarkNoHouseBuilding;
                break;
            default:
                record.region = uint8_t(1 + random.Next() % 2);
                break;
            }
        }
        for (int gfx : kinds)
            for (bool ignoreRegion : {false, true})
            {
                const bool expected = PlainCanPlaceHouseAt(gfx, 0, at, ignoreRegion, true);
                placeable += expected;
                ASSERT_EQ(CanPlaceHouseAt(1, gfx, 0, at, ignoreRegion, true), expected)
                    << "house " << gfx << " at " << x << ", " << y << (ignoreRegion ? ", any ground" : "");
            }
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            CLogicMap::GetNode(it->first) = it->second;
    }
    // Both answers occur often.
    EXPECT_GT(placeable, 400);
    EXPECT_LT(placeable, 2800);
}

TEST_F(HouseFixture, GuidePlacementAndWorkAreaNodes)
{
    const CMapPos node(40, 40);
    EXPECT_FALSE(CanPlaceGuideAt(1, node, false)); // no walk directions yet
    for (int y = 30; y < 90; ++y)
        for (int x = 30; x < 90; ++x)
            CLogicMap::GetNode(CMapPos(x, y)).walkDirections = 0x3F;
    EXPECT_TRUE(CanPlaceGuideAt(1, node, false));
    ASSERT_GE(CGuideList::GetInstance()->CreateGuide(1, CMapPos(55, 40)), 0);
    ASSERT_GE(CGuideList::GetInstance()->CreateGuide(2, CMapPos(41, 40)), 0);
    EXPECT_FALSE(CanPlaceGuideAt(1, node, true)); // 15 nodes from a guide of the same player
    EXPECT_TRUE(CanPlaceGuideAt(1, CMapPos(39, 40), true));
    EXPECT_TRUE(CanPlaceGuideAt(3, node, true)); // the other guides are not its own
    CLogicMap::GetNode(node).marks |= kMarkExtraArea;
    EXPECT_FALSE(CanPlaceGuideAt(1, node, false));

    // The work area of a school lies on the row three below its anchor.
    CMapPos out;
    EXPECT_TRUE(FindAreaNodeInRegion(CMapPos(60, 60), DemoHouseGfx::kSchool, 0, 0, out));
    EXPECT_EQ(out, CMapPos(59, 63));
    EXPECT_FALSE(FindAreaNodeInRegion(CMapPos(60, 60), DemoHouseGfx::kSchool, 0, 1, out));
    EXPECT_FALSE(FindAreaNodeInRegion(CMapPos(61, 60), DemoHouseGfx::kSchool, 0, 0, out)); // no vertex
    EXPECT_FALSE(FindAreaNodeInRegion(CMapPos(60, 60), DemoHouseGfx::kSchool, 1, 0, out)); // no area
}
