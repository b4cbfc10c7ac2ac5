// The object edits on maps of the demo engine: house numbers and start stock, animals and the
// room they need, humans with their good, boats by the shore, stockades and gates by player,
// the tribe change and the removal of a player's objects in one batch.
#include "EditWorld.h"

#include "editor/document/MapMetaDescription.h"
#include "editor/operations/BrushWalks.h"
#include "editor/operations/ObjectPlacement.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/static/StaticVehicleTypes.h"

using namespace EditTest;
using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

constexpr int kHeadquarters = 0; // main type 1
constexpr int kHut = 1;          // main type 2
constexpr int kStorehouse = 6;   // main type 1

class ObjectPlacementTest : public EditWorldTest
{
protected:
    void SetUp() override
    {
        NewMeadowGame(60, 60);
        CMapMetaDescription description;
        for (int p = 0; p < 4; ++p)
        {
            description.players[p].controlType = 1;
            description.players[p].tribe = 1;
            description.players[p].name = "Player " + std::to_string(p);
        }
        SetupPlayers(description);
        SetNextHouseNumber(kFirstHouseNumber);
    }
    static NJ7Logic::CHouse* HouseAt(const CMapPos& node)
    {
        return NJ7Logic::GetHouseChecked(NJ7Logic::GetHouseIndexAt(node));
    }
    static int CountObjects(int player)
    {
        int count = 0;
        NJ7Logic::CHumanIterator humans;
        for (int i = humans.StartPlayer(player); i >= 0; i = humans.Next())
            ++count;
        NJ7Logic::CHouseIterator houses;
        for (int i = houses.StartPlayer(player); i >= 0; i = houses.Next())
            ++count;
        NJ7Logic::CVehicleIterator vehicles;
        for (int i = vehicles.StartPlayer(player); i >= 0; i = vehicles.Next())
            ++count;
        NJ7Logic::CGuideIterator guides;
        guides.StartPlayer(player);
        for (int i = guides.Next(); i >= 0; i = guides.Next())
            ++count;
        const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const NJ7Logic::SLogicMapNode& node = Node(x, y);
                count += node.kind == NJ7Logic::NK_Landscape && node.LandscapeType() != 0 && node.owner == player;
            }
        return count;
    }
};

} // namespace

TEST_F(ObjectPlacementTest, HouseNumbersFrom1000WithStartStockAlsoForBuildingSites)
{
    struct SCase
    {
        CMapPos node;
        int gfx;
        bool finished;
        int number;
    };
    const SCase cases[] = {{CMapPos(20, 20), kHeadquarters, true, 1000},
                           {CMapPos(40, 20), kHut, true, 0}, // not a store: number 0, no stock
                           {CMapPos(60, 20), kStorehouse, false, 1001},
                           {CMapPos(80, 20), kHeadquarters, true, 1002}};
    for (const SCase& c : cases)
    {
        Batch([&] { PlaceHouse(c.node, 0, c.gfx, 0, c.finished); });
        NJ7Logic::CHouse* house = HouseAt(c.node);
        ASSERT_NE(house, nullptr) << c.gfx;
        EXPECT_EQ(house->missionHouseId, c.number) << c.gfx;
        // The start stock, in the slots the house type keeps.
        const int stock[][2] = {{16, 25}, {1, 10}, {4, 10}, {2, 10}, {5, 10}, {3, 10}};
        int kept = 0;
        for (const auto& [good, amount] : stock)
            if (house->GetStockSlot(good) >= 0)
            {
                ++kept;
                EXPECT_EQ(house->GetStock(good, false), c.number >= 1000 ? amount : 0) << c.gfx << " " << good;
            }
        if (c.number >= 1000)
        {
            EXPECT_GT(kept, 0) << c.gfx;
        }
    }
    // An occupied node takes no second house, and the number does not move.
    Batch([&] { EXPECT_EQ(PlaceHouse(CMapPos(20, 20), 0, kStorehouse, 0, true), -1); });
    EXPECT_EQ(PeekNextHouseNumber(), 1003);
    Batch([&] { RemoveHouse(CMapPos(20, 20)); });
    EXPECT_EQ(HouseAt(CMapPos(20, 20)), nullptr);
}

TEST_F(ObjectPlacementTest, AfterALoadTheNumbersContinueAboveTheMap)
{
    // A loaded map's houses come with their IDs (as the static objects bring them); the running
    // number of a fresh program run starts at 1000 and must not hand out 1000 or 1005 again.
    Batch([&] { NJ7Logic::CreateHouse(0, kHeadquarters, 0, CMapPos(20, 20), true, 1000); });
    Batch([&] { NJ7Logic::CreateHouse(0, kStorehouse, 0, CMapPos(40, 20), true, 1005); });
    Batch([&] { PlaceHouse(CMapPos(60, 40), 0, kHeadquarters, 0, true); });
    ASSERT_NE(HouseAt(CMapPos(60, 40)), nullptr);
    EXPECT_EQ(HouseAt(CMapPos(60, 40))->missionHouseId, 1006);
    // Below the counter the map changes nothing.
    SetNextHouseNumber(2000);
    EXPECT_EQ(TakeHouseNumber(), 2000);
}

TEST_F(ObjectPlacementTest, AnimalsNeedFiftyReachableNodes)
{
    PaintRect(2, 2, 57, 57, "deep water");
    PaintRect(10, 10, 11, 11, "meadow"); // a small island
    PaintRect(30, 10, 50, 50, "meadow");
    const CMapPos island(21, 21), land(80, 60);
    ASSERT_EQ(NJ7Logic::GetNodeRegionKind(Node(island.x, island.y)), 1);
    EXPECT_LT(CountAnimalRoom(island), kAnimalRoomNodes);
    EXPECT_GE(CountAnimalRoom(land), kAnimalRoomNodes);
    Batch([&] { EXPECT_FALSE(PlaceAnimal(island, 20, 8, 49)); });
    Batch([&] { EXPECT_FALSE(PlaceAnimal(CMapPos(40, 60), 20, 8, 49)); }); // water
    Batch([&] { EXPECT_TRUE(PlaceAnimal(land, 20, 8, 49)); });
    Batch([&] { EXPECT_FALSE(PlaceAnimal(land, 20, 8, 49)); }); // occupied
    Batch([&] { RemoveAnimalsAt(land); });
    EXPECT_LT(NJ7Logic::GetFirstMoveableAt(land), 0);
}

// The room an animal needs, on both sides of its 50 nodes: on a small island whose nodes are
// blocked one by one, the animal stands while 50 nodes are reachable and not at 49.
TEST_F(ObjectPlacementTest, AnAnimalStandsWithFiftyReachableNodesAndNotWithFortyNine)
{
    PaintRect(2, 2, 57, 57, "deep water");
    PaintRect(20, 20, 24, 24, "meadow");
    const CMapPos start(44, 44);
    ASSERT_EQ(NJ7Logic::GetNodeRegionKind(Node(start.x, start.y)), 1);
    ASSERT_GE(CountAnimalRoom(start), kAnimalRoomNodes);
    // The island's land nodes, farthest from the start first.
    std::vector<std::pair<int, CMapPos>> land;
    for (int y = 30; y < 60; ++y)
        for (int x = 30; x < 60; ++x)
            if (const CMapPos n(x, y); !(n == start) && NJ7Logic::GetNodeRegionKind(Node(x, y)) == 1)
                land.push_back({std::abs(x - start.x) + std::abs(y - start.y), n});
    std::sort(land.begin(), land.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Blocks nodes until the count is down to the target; a node whose block cuts off more
    // than itself is opened again.
    auto block = [&](int target)
    {
        for (size_t i = 0; i < land.size() && CountAnimalRoom(start) > target; ++i)
        {
            uint8_t& state = Node(land[i].second.x, land[i].second.y).walkState;
            if (state & NJ7Logic::kNodeBlocked)
                continue;
            state |= NJ7Logic::kNodeBlocked;
            if (CountAnimalRoom(start) < target)
                state &= uint8_t(~NJ7Logic::kNodeBlocked);
        }
        return CountAnimalRoom(start);
    };
    ASSERT_EQ(block(kAnimalRoomNodes), kAnimalRoomNodes);
    Batch([&] { EXPECT_TRUE(PlaceAnimal(start, 20, 8, 49)); });
    Batch([&] { RemoveAnimalsAt(start); });
    ASSERT_EQ(block(kAnimalRoomNodes - 1), kAnimalRoomNodes - 1);
    Batch([&] { EXPECT_FALSE(PlaceAnimal(start, 20, 8, 49)); });
    EXPECT_LT(NJ7Logic::GetFirstMoveableAt(start), 0);
}

TEST_F(ObjectPlacementTest, HumansOfJobEightTakeTheirGood)
{
    const CMapPos a(30, 30), b(34, 30), c(38, 30);
    Batch([&] { EXPECT_TRUE(PlaceHuman(a, 0, 1, 8, 65)); });
    Batch([&] { EXPECT_FALSE(PlaceHuman(a, 0, 1, 8, 65)); }); // occupied
    const NJ7Logic::CHumanCreature* human =
        NJ7Logic::GetHumanByIndex(NJ7Logic::GetMapMoveableByIndex(NJ7Logic::GetFirstMoveableAt(a))->objectIndex);
    EXPECT_EQ(human->currentGood, 65);
    EXPECT_EQ(human->goodChoiceCursor, 65);
    Batch([&] { EXPECT_TRUE(PlaceHuman(b, 0, 1, 8, 900)); }); // outside 0..65: good 0
    const NJ7Logic::CHumanCreature* other =
        NJ7Logic::GetHumanByIndex(NJ7Logic::GetMapMoveableByIndex(NJ7Logic::GetFirstMoveableAt(b))->objectIndex);
    EXPECT_EQ(other->currentGood, 0);
    // A good the human cannot work on gives good 0; one it can becomes its good.
    for (int good = 1; good < 65; ++good)
    {
        Batch([&] { PlaceHuman(c, 0, 1, 8, good); });
        const NJ7Logic::CHumanCreature* h =
            NJ7Logic::GetHumanByIndex(NJ7Logic::GetMapMoveableByIndex(NJ7Logic::GetFirstMoveableAt(c))->objectIndex);
        EXPECT_EQ(h->currentGood, h->CanWorkOnGood(good) ? good : 0) << good;
        Batch([&] { RemoveHumansAt(c); });
        ASSERT_LT(NJ7Logic::GetFirstMoveableAt(c), 0);
    }
}

TEST_F(ObjectPlacementTest, ABoatNeedsLandWithinItsPassengerDistance)
{
    PaintRect(2, 2, 57, 57, "deep water");
    PaintRect(40, 2, 57, 57, "meadow");
    constexpr int kShip = 3;
    // The demo ship boards at the distance of its size, where its own room test already wants
    // water; a ship of this test boards one node further out.
    auto* ship = const_cast<NJ7Logic::SVehicleTypeData*>(NJ7Logic::GetVehicleTypeRecord(kShip));
    ASSERT_NE(ship, nullptr);
    const int boarding = ship->passengerVector[1];
    ship->passengerVector[1] = ship->logicSize + 1;
    EXPECT_FALSE(CanPlaceVehicle(CMapPos(30, 60), kShip)); // open water
    int placeable = -1;
    for (int x = 60; x < 80 && placeable < 0; ++x)
        if (CanPlaceVehicle(CMapPos(x, 60), kShip))
            placeable = x;
    ASSERT_GE(placeable, 0);
    EXPECT_NE(FindShoreRegion(CMapPos(placeable, 60), kShip), -1);
    Batch([&] { PlaceVehicle(CMapPos(placeable, 60), 0, 1, kShip); });
    EXPECT_GE(NJ7Logic::GetFirstMoveableAt(CMapPos(placeable, 60)), 0);
    // Types that are no water or land vehicle, and a land vehicle on water.
    for (int type : {0, 1, 2, 6, 9})
        EXPECT_FALSE(CanPlaceVehicle(CMapPos(100, 60), type)) << type;
    EXPECT_FALSE(CanPlaceVehicle(CMapPos(30, 60), 5));
    EXPECT_TRUE(CanPlaceVehicle(CMapPos(100, 60), 5));
    Batch([&] { RemoveVehiclesAt(CMapPos(placeable, 60)); });
    EXPECT_LT(NJ7Logic::GetFirstMoveableAt(CMapPos(placeable, 60)), 0);
    ship->passengerVector[1] = boarding;
    EXPECT_FALSE(CanPlaceVehicle(CMapPos(placeable, 60), kShip));
}

TEST_F(ObjectPlacementTest, StockadesOfOnePlayerAreRemovedAndTheOthersStay)
{
    Batch([&] { StockadeBrush(CMapPos(40, 40), 1, 0, true); });
    Batch([&] { StockadeBrush(CMapPos(44, 40), 2, 0, true); });
    ASSERT_EQ(Node(40, 40).LandscapeType(), 82);
    ASSERT_EQ(Node(44, 40).LandscapeType(), 82);
    Batch([&] { StockadeBrush(CMapPos(42, 40), 1, 3, false); });
    EXPECT_NE(Node(40, 40).kind, NJ7Logic::NK_Landscape);
    EXPECT_EQ(Node(44, 40).LandscapeType(), 82);
    EXPECT_EQ(Node(44, 40).owner, 2);
    // Roads: set over the brush, cleared without a test.
    Batch([&] { RoadBrush(CMapPos(60, 60), 1, true); });
    EXPECT_NE(Node(60, 60).marks & NJ7Logic::kMarkRoad, 0);
    Batch([&] { RoadBrush(CMapPos(60, 60), 1, false); });
    EXPECT_EQ(Node(60, 60).marks & NJ7Logic::kMarkRoad, 0);
    // Signposts only for present players 0..19.
    Batch([&] { SetSignpost(CMapPos(70, 70), 7, true); });
    EXPECT_NE(Node(70, 70).kind, NJ7Logic::NK_Guide);
    Batch([&] { SetSignpost(CMapPos(70, 70), 1, true); });
    EXPECT_EQ(Node(70, 70).kind, NJ7Logic::NK_Guide);
    Batch([&] { SetSignpost(CMapPos(70, 70), 1, false); });
    EXPECT_NE(Node(70, 70).kind, NJ7Logic::NK_Guide);
}

TEST_F(ObjectPlacementTest, ATribeChangeRebuildsHousesKeepsNumbersAndDropsForbiddenJobs)
{
    Batch([&] { PlaceHouse(CMapPos(20, 20), 1, kHeadquarters, 0, true); });
    Batch([&] { PlaceHouse(CMapPos(40, 20), 1, kHut, 0, false); });
    Batch([&] { PlaceHuman(CMapPos(30, 40), 1, 1, 8, 0); });
    Batch([&] { PlaceHuman(CMapPos(34, 40), 1, 1, 9, 0); });
    Batch([&] { PlaceHuman(CMapPos(38, 40), 2, 1, 9, 0); });
    const int number = HouseAt(CMapPos(20, 20))->missionHouseId;
    // Tribe 2 does not allow job 9 for player 1.
    NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(1)->AllowedJob(2, 9) = 0;
    const int depth = NJ7Logic::CMapChangeBatch::GetDepth();
    ChangePlayerTribe(1, 2);
    EXPECT_EQ(NJ7Logic::CMapChangeBatch::GetDepth(), depth);
    const NJ7Logic::CHouse* hq = HouseAt(CMapPos(20, 20));
    ASSERT_NE(hq, nullptr);
    EXPECT_EQ(hq->tribe, 2);
    EXPECT_NE(hq->graphicsIndex, kHeadquarters);
    EXPECT_EQ(hq->missionHouseId, number);
    EXPECT_EQ(PeekNextHouseNumber(), number + 1);
    const NJ7Logic::CHouse* hut = HouseAt(CMapPos(40, 20));
    ASSERT_NE(hut, nullptr);
    EXPECT_NE(hut->state, NJ7Logic::HS_Finished);
    auto humanAt = [](const CMapPos& node) -> const NJ7Logic::CHumanCreature*
    {
        const int m = NJ7Logic::GetFirstMoveableAt(node);
        return m < 0 ? nullptr : NJ7Logic::GetHumanByIndex(NJ7Logic::GetMapMoveableByIndex(m)->objectIndex);
    };
    ASSERT_NE(humanAt(CMapPos(30, 40)), nullptr);
    EXPECT_EQ(humanAt(CMapPos(30, 40))->tribe, 2);
    EXPECT_EQ(humanAt(CMapPos(34, 40)), nullptr);
    ASSERT_NE(humanAt(CMapPos(38, 40)), nullptr);
    EXPECT_EQ(humanAt(CMapPos(38, 40))->tribe, 1); // another player's
}

TEST_F(ObjectPlacementTest, RemovingAPlayersObjectsLeavesNothingOfItAndTheOthersStay)
{
    for (int p : {1, 2})
    {
        const int x = p == 1 ? 20 : 70;
        Batch([&] { PlaceHouse(CMapPos(x, 20), p, kHeadquarters, 0, true); });
        Batch([&] { PlaceHuman(CMapPos(x, 40), p, 1, 8, 0); });
        Batch([&] { PlaceVehicle(CMapPos(x, 60), p, 1, 5); });
        Batch([&] { SetSignpost(CMapPos(x, 80), p, true); });
        Batch([&] { StockadeBrush(CMapPos(x + 10, 100), p, 1, true); });
        // Rows and columns at the grid's far end too.
        Batch([&] { StockadeBrush(CMapPos(x + 12, 115), p, 0, true); });
    }
    const int before = CountObjects(2);
    ASSERT_GT(CountObjects(1), 5);
    static int batches = 0;
    batches = 0;
    auto count = [](int, int, int, int, int)
    {
        ++batches;
        return true;
    };
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MapChangeEnd, count, 0, 0);
    RemovePlayerObjects(1);
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_MapChangeEnd, count, 0);
    EXPECT_EQ(CountObjects(1), 0);
    EXPECT_EQ(CountObjects(2), before);
    EXPECT_EQ(batches, 1);
}
