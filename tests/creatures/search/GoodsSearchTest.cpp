// The goods search and the build place search on open ground of walking cost 1, where the
// flood search reports a node at the step of its hex distance from the start.
#include "creatures/search/GoodsSearch.h"

#include "DemoMeadow.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/search/ObjectSearch.h"
#include "logic/Game.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kGood = 16;
constexpr int kPileType = 39;
const CMapPos kStart(30, 30);

class GoodsSearchTest : public CreatureTest::CDemoMeadowTest
{
protected:
    void SetUp() override
    {
        CreateMeadow(50, {0, 1});
        OpenGround();
        g_GameState.identity.random.SetSeed(99);
    }
    static void OpenGround() { CDemoMeadowTest::OpenGround(7); }
    // A pile of the wanted good's type d nodes to the right of the start (d hex steps).
    static CMapPos Pile(int d, int row = 0)
    {
        const CMapPos at(kStart.x + d, kStart.y + 2 * row);
        SLogicMapNode& node = CLogicMap::GetNode(at);
        node.kind = NK_Landscape;
        node.data2 = uint8_t(kPileType);
        node.data3 = 1;
        return at;
    }
    static SGoodSearch Wanted()
    {
        SGoodSearch search;
        search.player = 0;
        search.houseMainTypes = ~0u;
        search.AddGood(kGood, kPileType);
        return search;
    }
    // A finished store of player 0 whose output stock holds the good.
    static int Store(const CMapPos& at)
    {
        const int h = CreateHouse(0, DemoHouseGfx::kHeadquarters, 0, at, true, 0);
        EXPECT_GE(h, 0);
        CHouse* house = GetHouseChecked(h);
        if (house)
        {
            EXPECT_TRUE(house->HasStockSlot(kGood, true));
            house->AddStock(kGood, 5, false);
        }
        return h;
    }
};
} // namespace

TEST_F(GoodsSearchTest, StopsTenStepsAfterTheFirstFind)
{
    // First find at step 12: a pile at step 22 still counts, one at step 23 no longer.
    Pile(12);
    const CMapPos at22 = Pile(22);
    Pile(23);
    SGoodSearch search = Wanted();
    EXPECT_TRUE(CollectGoodSources(kStart, false, search));
    EXPECT_EQ(search.firstFindStep, 12);
    EXPECT_TRUE(search.firstFindWasPile);
    ASSERT_EQ(search.pileCount, 2);
    EXPECT_EQ(search.piles[1].node, at22);
    // Nothing found: the search runs out and the caller learns the good it waits for.
    SGoodSearch none;
    none.player = 0;
    none.houseMainTypes = ~0u;
    none.AddGood(kGood + 1, kPileType + 1);
    SGoodSource source;
    SSearchOutcome outcome;
    EXPECT_FALSE(RunGoodSearch(kStart, false, none, 4, source, outcome));
    EXPECT_EQ(outcome.failureReason, 4);
    EXPECT_EQ(outcome.pendingGood, kGood + 1);
}

TEST_F(GoodsSearchTest, StopsAfterTenPiles)
{
    for (const int placed : {9, 10})
    {
        SCOPED_TRACE(placed);
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            g_LogicMapData.nodes[i].kind = NK_None;
        // Piles at steps 5 .. 10, then one at step 12, within ten steps of the first find.
        for (int i = 0; i < placed; ++i)
            Pile(5, i - 4);
        const CMapPos late = Pile(12);
        SGoodSearch search = Wanted();
        CollectGoodSources(kStart, false, search);
        EXPECT_EQ(search.firstFindStep, 5);
        EXPECT_EQ(search.pileCount, 10);
        EXPECT_EQ(search.piles[9].node == late, placed == 9) << "the tenth pile ends the search";
    }
}

TEST_F(GoodsSearchTest, StopsAfterTwoHousesAndNotesThreeGuides)
{
    const int near = Store(CMapPos(36, 30));
    const int second = Store(CMapPos(36, 40));
    const int third = Store(CMapPos(24, 30));
    OpenGround();
    ASSERT_GE(near, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(third, 0);
    SGoodSearch search = Wanted();
    EXPECT_TRUE(CollectGoodSources(kStart, false, search));
    ASSERT_EQ(search.houseCount, 2);
    EXPECT_FALSE(search.firstFindWasPile);
    std::set<int> noted{search.houses[0].house, search.houses[1].house};
    EXPECT_EQ(noted.size(), 2u);
    // The third store's door lies as near as another: the two noted are the two nearest doors.
    std::vector<std::pair<int, int>> doors;
    for (int h : {near, second, third})
        doors.push_back({GetMapDistance(GetHouseChecked(h)->door, kStart), h});
    std::sort(doors.begin(), doors.end());
    if (doors[1].first != doors[2].first)
    {
        EXPECT_EQ(noted, (std::set<int>{doors[0].second, doors[1].second}));
    }
    // The answer is one of them, at its position with its door.
    SGoodSource source;
    ASSERT_TRUE(ChooseGoodSource(search, source));
    EXPECT_TRUE(noted.count(source.house));
    EXPECT_EQ(source.stand, GetHouseChecked(source.house)->door);
    EXPECT_EQ(source.good, kGood);

    // Guides: three noted, the fourth left out; only when asked.
    SGoodSearch guides;
    guides.player = 1;
    guides.noteGuides = true;
    guides.AddGood(kGood, kPileType);
    int placed = 0;
    for (int d : {4, 8, 12, 16})
        placed += PlaceGuide(1, CMapPos(kStart.x - d, kStart.y + 6), false) ? 1 : 0;
    OpenGround();
    ASSERT_EQ(placed, 4);
    CollectGoodSources(kStart, false, guides);
    EXPECT_EQ(guides.guideCount, 3);
    guides.noteGuides = false;
    guides.guideCount = 0;
    CollectGoodSources(kStart, false, guides);
    EXPECT_EQ(guides.guideCount, 0);
}

TEST_F(GoodsSearchTest, APlaceOnThePostsOwnCellIsFound)
{
    const int logicType = GetHouseGfxLogicTypes(DemoHouseGfx::kWatchtower)->logicTypes[0];
    const int h = CreateHuman(0, 1, 7, CMapPos(41, 61), 0, 0);
    ASSERT_GE(h, 0);
    CHumanCreature& builder = *FindHuman(h);
    OpenGround();
    // On open ground the post's own cell takes the house: true, at that cell's vertex.
    builder.targetCell = CMapPos(40, 60);
    CMapPos place;
    int reason = -1;
    ASSERT_TRUE(FindBuildPlaceNearPost(builder, logicType, place, reason));
    CMapPos cell;
    cell.FromNodePos(builder.targetCell);
    EXPECT_EQ(place, CellVertexNode(cell));
    EXPECT_EQ(reason, -1);
    // Without any place in reach: false with reason 8.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].marks |= kMarkNoHouseBuilding;
    EXPECT_FALSE(FindBuildPlaceNearPost(builder, logicType, place, reason));
    EXPECT_EQ(reason, 8);
}

TEST_F(GoodsSearchTest, TheStoreWithTheMostRoomTakesTheGood)
{
    const int fuller = Store(CMapPos(36, 30)), emptier = Store(CMapPos(24, 36));
    OpenGround();
    ASSERT_GE(fuller, 0);
    ASSERT_GE(emptier, 0);
    GetHouseChecked(fuller)->AddStock(kGood, 500, false);
    const int h = CreateHuman(0, 1, 8, kStart, 0, 0);
    ASSERT_GE(h, 0);
    CHumanCreature& carrier = *FindHuman(h);
    carrier.targetCell = kStart;
    SHouseFound found;
    ASSERT_TRUE(FindHouseWithRoom(carrier, kGood, found));
    EXPECT_EQ(found.house, emptier) << "no house but stores about: the one of two with more room";
    EXPECT_EQ(found.door, GetHouseChecked(emptier)->door);
    // A house of another player does not count.
    carrier.player = 1;
    EXPECT_FALSE(HasHouseWithRoom(carrier, kGood));
    carrier.player = 0; // as its sector list has it
}
