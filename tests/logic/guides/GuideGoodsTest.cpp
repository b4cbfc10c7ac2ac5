// What the guides know of the goods around them (piles and the stock of their player's houses)
// and the goods queries over the network, on the demo's houses: a woodcutter keeps wood (good 5)
// on its output side.
#include "houses/HouseFixture.h"

#include "logic/guides/GuideNetManager.h"
#include "logic/houses/MapGoods.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticHouseTypes.h"

using namespace HouseTest;

namespace
{

constexpr int kWood = 5, kStone = 3, kClay = 2;

class GuideGoods : public HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            g_LogicMapData.nodes[i].walkDirections = 0x3F;
        // The woodcutter also takes clay in, so that input and output stock differ.
        SHouseTypeData& cutterType = g_pHouseTypes[13];
        ASSERT_LT(cutterType.stockCount, kHouseStockEntries);
        cutterType.stock[cutterType.stockCount] = SHouseStockEntry{kClay, 30, 1};
        cutterType.stockSlotOfGood[kClay] = cutterType.stockCount++;
        m_cutter = Create(DemoHouseGfx::kWoodcutter, 0, CMapPos(30, 40));
        ASSERT_GE(m_cutter, 0);
        SetStock(m_cutter, kWood, 7);
        SetStock(m_cutter, kClay, 3);
    }

    static CGuideNetManager& Net() { return *CGuideNetManager::GetInstance(); }
    static CGuide& Guide(int index) { return *Net().GetGuideList()->GetRecord(index); }
    static int AddGuide(int player, const CMapPos& at)
    {
        if (!Net().AddGuide(player, at, false))
            return -1;
        return Node(at).GuideIndex();
    }
    static void SetStock(int house, int good, int units)
    {
        House(house).stock[House(house).GetStockSlot(good)] = units;
    }
    static void DropPile(int good, int units, const CMapPos& at)
    {
        CMapChangeBatch::Begin();
        EXPECT_TRUE(DropGoodsNear(good, units, at, 1, false));
        CMapChangeBatch::End();
    }
    static SGoodsRequest WoodOrClay(int player)
    {
        SGoodsRequest request{};
        request.count = 2;
        request.goods[0] = kClay;
        request.goods[1] = kWood;
        request.landscapeTypes[0] = g_pGoodTypes[kClay].landscapeType;
        request.landscapeTypes[1] = g_pGoodTypes[kWood].landscapeType;
        request.player = player;
        return request;
    }

    int m_cutter = -1;
};

TEST_F(GuideGoods, LinkingCountsPilesAndEveryStockOfThePlayersHousesTheResurveyOnlyTheOutputs)
{
    DropPile(kStone, 4, CMapPos(50, 52));
    // Houses that count for nobody: another player's woodcutter and a dwelling.
    const int foreign = Create(DemoHouseGfx::kWoodcutter, 0, CMapPos(60, 30), true, 2);
    const int hut = Create(DemoHouseGfx::kDwelling, 0, CMapPos(60, 60));
    ASSERT_GE(foreign, 0);
    ASSERT_GE(hut, 0);
    SetStock(foreign, kWood, 100);
    SetStock(hut, 16, 4);
    const CMapPos at(46, 44);
    const int guide = AddGuide(1, at);
    ASSERT_GE(guide, 0);
    EXPECT_EQ(Guide(guide).goodCounters[kWood], 7);
    EXPECT_EQ(Guide(guide).goodCounters[kClay], 3);
    EXPECT_EQ(Guide(guide).goodCounters[kStone], 4);
    EXPECT_EQ(Guide(guide).goodCounters[16], 0);

    // A demolished house counts no more. Placing it relinked the guide, which adds to what the
    // guide knew; the resurvey every 12 ticks starts from zero and reads only the outputs.
    const int ruin = Create(DemoHouseGfx::kWoodcutter, 0, CMapPos(40, 60));
    ASSERT_GE(ruin, 0);
    House(ruin).Demolish();
    SetStock(ruin, kWood, 50);
    CMapChangeBatch::Begin();
    CMapChangeBatch::NotifyNodeChanged(MC_Blocked, at, 0);
    CMapChangeBatch::End();
    EXPECT_EQ(Guide(guide).goodCounters[kClay], 9);
    EXPECT_EQ(Guide(guide).goodCounters[kWood], 21);
    BroadcastLogicEvent(LE_Tick, true, 11, 0, 0);
    EXPECT_EQ(Guide(guide).goodCounters[kClay], 9);
    BroadcastLogicEvent(LE_Tick, true, 12, 0, 0);
    EXPECT_EQ(Guide(guide).goodCounters[kWood], 7);
    EXPECT_EQ(Guide(guide).goodCounters[kClay], 0);
    EXPECT_EQ(Guide(guide).goodCounters[kStone], 4);
}

TEST_F(GuideGoods, AGoodIsFoundThroughTheNearestKnowingGuideAndStaleKnowledgeIsForgotten)
{
    // Three guides of player 1 in a row; the woodcutter lies near the left one, a wood pile near
    // the right one, the middle one knows of neither.
    const CMapPos left(50, 44), middle(74, 44), right(104, 44), pile(110, 60);
    DropPile(kWood, 2, pile);
    const int a = AddGuide(1, left), b = AddGuide(1, middle), c = AddGuide(1, right);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    ASSERT_LT(GetMapDistance(left, middle), GetMapDistance(right, middle));
    ASSERT_EQ(Guide(b).goodCounters[kWood], 0);
    ASSERT_GT(Guide(a).goodCounters[kWood], 0);
    ASSERT_GT(Guide(c).goodCounters[kWood], 0);
    EXPECT_TRUE(Net().IsGoodKnownFromGuide(b, kWood));
    EXPECT_FALSE(Net().IsGoodKnownFromGuide(b, kStone));

    SGoodRequest request{1, kWood, middle};
    ASSERT_TRUE(Net().FindGoodViaGuides(40, b, request, false));
    EXPECT_EQ(GetHouseIndexAt(request.position), m_cutter);
    // Another player's request finds no house of its own there.
    SGoodRequest foreign{2, kWood, middle};
    EXPECT_FALSE(Net().FindGoodViaGuides(40, b, foreign, true));

    // The wood was fetched meanwhile: asking only keeps the knowledge, a real query drops it,
    // and the next query goes on to the right guide's pile.
    SetStock(m_cutter, kWood, 0);
    EXPECT_FALSE(Net().FindGoodViaGuides(40, b, request, true));
    EXPECT_EQ(Guide(a).goodCounters[kWood], 7);
    EXPECT_FALSE(Net().FindGoodViaGuides(40, b, request, false));
    EXPECT_EQ(Guide(a).goodCounters[kWood], 0);
    ASSERT_TRUE(Net().FindGoodViaGuides(40, b, request, false));
    EXPECT_EQ(request.position, pile);
    EXPECT_EQ(Net().FindGuideKnowingGood(b, kWood), c);
    SGoodRequest unknown{1, 66, middle};
    EXPECT_FALSE(Net().FindGoodViaGuides(40, b, unknown, false));
}

TEST_F(GuideGoods, AnyOfAListOfGoodsIsFoundAtAHouseDoorOrAPile)
{
    const CMapPos left(50, 44), middle(74, 44), right(104, 44), pile(110, 60);
    DropPile(kWood, 2, pile);
    const int a = AddGuide(1, left), b = AddGuide(1, middle), c = AddGuide(1, right);
    ASSERT_GE(c, 0);
    SGoodsRequest request = WoodOrClay(1);
    EXPECT_EQ(Net().FindGuideKnowingAnyGood(b, request), a);
    EXPECT_TRUE(Net().IsAnyGoodKnownFromGuide(b, request));
    SGoodsRequest stones = WoodOrClay(1);
    stones.count = 1;
    stones.goods[0] = kStone;
    EXPECT_FALSE(Net().IsAnyGoodKnownFromGuide(b, stones));

    // Clay lies on the input side: the door gives the wood, and its poll is noted.
    ASSERT_TRUE(Net().FindGoodsViaGuides(40, b, request));
    EXPECT_EQ(request.reference, left);
    ASSERT_EQ(request.houseCount, 1);
    EXPECT_EQ(request.houses[0].house, m_cutter);
    EXPECT_EQ(request.houses[0].good, kWood);
    EXPECT_EQ(request.pileCount, 0);

    // Empty: the left guide forgets both goods and the next search takes the right one's pile.
    SetStock(m_cutter, kWood, 0);
    request = WoodOrClay(1);
    EXPECT_FALSE(Net().FindGoodsViaGuides(40, b, request));
    EXPECT_EQ(Guide(a).goodCounters[kWood], 0);
    EXPECT_EQ(Guide(a).goodCounters[kClay], 0);
    EXPECT_GT(House(m_cutter).GetShortageCounter(kWood), 0);
    ASSERT_TRUE(Net().FindGoodsViaGuides(40, b, request));
    EXPECT_EQ(request.reference, right);
    ASSERT_EQ(request.pileCount, 1);
    EXPECT_EQ(request.piles[0].node, pile);
    EXPECT_EQ(request.piles[0].good, kWood);

    // A count beyond the list reads only the list.
    request = WoodOrClay(1);
    request.count = 1000;
    EXPECT_EQ(request.GetListedCount(), SGoodsRequest::kMaxGoods);
    EXPECT_EQ(Net().FindGuideKnowingAnyGood(b, request), c);
}

} // namespace

// A guide placed on a goods pile outside any batch (as the static objects reader does) takes the
// pile's node: the pile goes, the node is marked, the guide links and can be removed again.
TEST_F(GuideGoods, AGuideOnAPileOutsideABatchTakesTheNode)
{
    const CMapPos at(50, 52);
    DropPile(kStone, 4, at);
    CMapPos pile(-1, -1);
    for (int y = at.y - 2; y <= at.y + 2; ++y)
        for (int x = at.x - 2; x <= at.x + 2; ++x)
            if (Node(CMapPos(x, y)).kind == NK_Landscape)
                pile = CMapPos(x, y);
    ASSERT_GE(pile.x, 0);
    const int partner = AddGuide(1, CMapPos(46, 44));
    ASSERT_GE(partner, 0);
    ASSERT_FALSE(IsMapChangeOpen());
    const int guide = AddGuide(1, pile);
    ASSERT_GE(guide, 0);
    EXPECT_FALSE(IsMapChangeOpen());
    EXPECT_EQ(Node(pile).kind, NK_Guide);
    EXPECT_EQ(GetNodeLandscapeGfx(pile), -1);
    EXPECT_EQ(Guide(guide).linkCount, 1);
    EXPECT_EQ(Guide(partner).linkCount, 1);
    Net().RemoveGuide(guide);
    EXPECT_EQ(Node(pile).kind, NK_None);
    EXPECT_EQ(Guide(partner).linkCount, 0);
}
