#include "BrainWorld.h"

#include "ai/brain/AIDistrictGoods.h"
#include "ai/brain/AIEconomy.h"
#include "logic/map/LogicMap.h"

using namespace AITest;
using namespace NJ7AI;
using NJ7Logic::CMapPos;

namespace
{

constexpr int kShared = 50;

class AIDistrictsTest : public BrainWorld
{
protected:
    // Two districts: the main one at the headquarters and one at a far dwelling.
    void SetUp() override
    {
        BrainWorld::SetUp();
        ASSERT_GE(NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(20, 20), true, 0), 0);
        ASSERT_GE(NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kDwelling, 0, CMapPos(100, 100), true, 0), 0);
        FirstTurn(0);
        ASSERT_EQ(Brain(0).Image().districts.count, 2);
    }
    static SAIDistrict& District(int slot) { return Brain(0).Image().districts.districts[slot]; }
    // A landscape object of the type and amount on the node.
    static void Landscape(int x, int y, int type, int amount)
    {
        NJ7Logic::SLogicMapNode& node = NJ7Logic::CLogicMap::GetNode(CMapPos(x, y));
        node.kind = NJ7Logic::NK_Landscape;
        node.data2 = uint8_t(type);
        node.data3 = uint8_t(amount);
    }
    // Resource kind 0 for the good, found on landscape type 5.
    static void ResourceKind(int good, int minimum)
    {
        SAIEconomyImage& e = Brain(0).Image().economy;
        e.kindCount = 1;
        e.kinds[0] = SAIResourceKind{};
        e.kinds[0].good = good;
        e.kinds[0].minimum = minimum;
        e.kinds[0].exemptLandscape = -1;
        e.kinds[0].hasField = 1;
        e.kindOfLandscape[5] = 0;
        e.sources[good].way = 1;
    }
};

// A second district that offers a good another district already owns gives it up and is
// served; goods 1, 4, 11 and 19 never enter the table.
TEST_F(AIDistrictsTest, SecondOffererIsServedByTheOwner)
{
    for (int slot : {0, 1})
        District(slot).goods[kShared].listed = District(slot).goods[19].listed = 1;
    Brain(0).ShareGoods();
    const SAIGoodsShare& share = Brain(0).Image().shares[kShared];
    EXPECT_EQ(share.owned, 1);
    EXPECT_EQ(share.key, District(0).key);
    EXPECT_EQ(District(0).goods[kShared].listed, 1);
    EXPECT_EQ(District(0).goods[kShared].requestCount, 1u);
    EXPECT_EQ(District(1).goods[kShared].listed, 0);
    EXPECT_EQ(District(1).goods[kShared].blocked, 1);
    EXPECT_EQ(District(1).goods[kShared].served, 1);
    const SAIGoodsShare& skipped = Brain(0).Image().shares[19];
    EXPECT_EQ(skipped.owned, 0);
    EXPECT_EQ(skipped.key, -1);
    EXPECT_EQ(District(1).goods[19].listed, 1);
    // Next pass: the blocked district asks the owner, which counts a request.
    Brain(0).ShareGoods();
    EXPECT_EQ(share.requesterCount, 1u);
    EXPECT_EQ(share.requesters[0], District(1).key);
    EXPECT_EQ(District(0).goods[kShared].requestCount, 3u);
    ExpectBrainRoundTrip(0);
}

// A district with requests for a good nobody offers becomes its candidate; with an idle
// district recorded before, that one is asked instead and the asker drops the good.
TEST_F(AIDistrictsTest, RequestsFindACandidate)
{
    District(1).goods[kShared].requestCount = 2;
    Brain(0).ShareGoods();
    const SAIGoodsShare& share = Brain(0).Image().shares[kShared];
    EXPECT_EQ(share.owned, 0);
    ASSERT_EQ(share.candidateCount, 1u);
    EXPECT_EQ(share.candidates[0], District(0).key);
    EXPECT_EQ(District(0).goods[kShared].requestCount, 1u);
    EXPECT_EQ(District(1).goods[kShared].requestCount, 0u);
}

// The field is the best candidate node of the kind; landscape types beyond the 88-entry table
// are no candidates; a kind whose search found nothing is never searched again.
TEST_F(AIDistrictsTest, PickFieldStaysInsideTheLandscapeTable)
{
    ResourceKind(20, 3);
    Landscape(70, 70, 5, 4);
    Landscape(80, 80, 5, 2);   // below the minimum
    Landscape(30, 30, 200, 9); // a type beyond the table
    CAIEconomy economy(Brain(0));
    economy.PickField(0);
    CMapPos field;
    ASSERT_TRUE(economy.GetField(20, field));
    EXPECT_LE(NJ7Logic::GetMapDistance(field, CMapPos(70, 70)), 1);
    EXPECT_TRUE(economy.IsFieldPicked(20));
    // Away with the field: nothing is found and the kind keeps no field.
    Landscape(70, 70, 0, 0);
    NJ7Logic::CLogicMap::GetNode(CMapPos(70, 70)).kind = NJ7Logic::NK_None;
    economy.PickField(0);
    EXPECT_FALSE(economy.HasField(20));
    EXPECT_EQ(Brain(0).Image().economy.kinds[0].field.x, CAIEconomy::kNoField);
    Landscape(70, 70, 5, 4);
    economy.PickField(0);
    EXPECT_FALSE(economy.HasField(20));
}

// Without house graphics of logic type 7 for the tribe no district can be requested; a good
// whose fields all fail fills the danger list, and the planning goes on to mark served goods.
TEST_F(AIDistrictsTest, PlanningGoesOnWhenTheDangerListIsFull)
{
    ResourceKind(20, 0);
    for (int y = 4; y < 120; y += 13)
        for (int x = 4; x < 120; x += 13)
            Landscape(x, y, 5, 5);
    CAIEconomy(Brain(0)).PickField(0);
    ASSERT_TRUE(CAIEconomy(Brain(0)).HasField(20));
    SAIGoodsShare& wanted = Brain(0).Image().shares[20];
    wanted = SAIGoodsShare{-1, 1, {District(1).key}, 0, 0, {}};
    SAIGoodsShare& owned = Brain(0).Image().shares[kShared];
    owned = SAIGoodsShare{District(0).key, 0, {}, 1, 0, {}};
    District(1).goods[kShared].blocked = 1;
    SAIDangerList danger;
    EXPECT_EQ(Brain(0).RequestDistrict(0, 0, danger), 0);
    Brain(0).PlanDistricts();
    EXPECT_EQ(Brain(0).Image().districts.request.pending, 0);
    EXPECT_EQ(District(1).goods[kShared].served, 1);
    SAIDangerList full;
    for (int i = 0; i < SAIDangerList::kCapacity; ++i)
        EXPECT_TRUE(full.Add(CMapPos(i, 0), 1));
    EXPECT_FALSE(full.Add(CMapPos(60, 60), 1));
    EXPECT_FALSE(full.IsInDanger(CMapPos(60, 60)));
    EXPECT_TRUE(full.IsInDanger(CMapPos(10, 1)));
}

// A confirmed request founds a district of radius 25 at its site on the next district turn.
TEST_F(AIDistrictsTest, ConfirmedRequestFoundsADistrict)
{
    SAIDistrictRequest& request = Brain(0).Image().districts.request;
    request = SAIDistrictRequest{0, 0, 1, 0, {}, SAINode{84, 20}};
    Brain(0).UpdateDistricts(2);
    EXPECT_EQ(Brain(0).Image().districts.count, 2);
    request.confirmed = 1;
    Brain(0).UpdateDistricts(4);
    EXPECT_EQ(request.pending, 0);
    EXPECT_EQ(Brain(0).Image().districts.count, 3);
    EXPECT_EQ(Brain(0).AreaIndexAt(CMapPos(84, 24)), 2);
    EXPECT_EQ(District(2).radius, 25);
    EXPECT_EQ(District(2).kind, ADK_Expansion);
    ExpectBrainRoundTrip(0);
}

} // namespace
