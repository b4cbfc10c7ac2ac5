#include "logic/queries/PlayerObjects.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/humans/HumanCreature.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"

#include "LandFixture.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

class PlayerObjectsTest : public LandMapTest
{
};

TEST_F(PlayerObjectsTest, APlayersObjectsGoAndAHumanOnLandLeavesAnAnimalOfNature)
{
    // A pond in the middle: a human of the player stands on it.
    g_LogicMapData.regionCount = 3;
    g_LogicMapData.regions[2].kind = 2;
    Node(30, 30).region = 2;
    CMinimalHouseGfxTable houseGfx;
    AddDemoHouseGfxRecords(houseGfx);
    g_pHouseTypes[34].ignoreContinents = 1;
    CHouseList& houses = *CHouseList::GetInstance();
    CHumanList& humans = *CHumanList::GetInstance();
    CAnimalList& animals = *CAnimalList::GetInstance();
    CVehicleList& vehicles = *CVehicleList::GetInstance();
    CGuideNetManager& net = *CGuideNetManager::GetInstance();
    ASSERT_GE(houses.CreateHouse(3, DemoHouseGfx::kTradingPost, 0, CMapPos(10, 10), true, 0), 0);
    const int onLand = humans.CreateHuman(3, 1, 12, CMapPos(20, 20), 0, 0);
    ASSERT_GE(humans.CreateHuman(3, 1, 12, CMapPos(30, 30), 0, 0), 0);
    const int kept = humans.CreateHuman(4, 1, 12, CMapPos(20, 22), 0, 0);
    const int tamed = animals.CreateAnimal(3, 30, 48, CMapPos(24, 24), 0, 0);
    ASSERT_GE(vehicles.CreateVehicle(3, 1, 2, CMapPos(26, 20), 0), 0);
    ASSERT_TRUE(net.AddGuide(3, CMapPos(30, 10), false));
    ASSERT_TRUE(net.AddGuide(4, CMapPos(30, 14), false));
    ASSERT_GE(onLand, 0);
    ASSERT_GE(tamed, 0);

    RemoveObjectsOfPlayer(3, 0, true);
    EXPECT_EQ(houses.GetUsedCount(), 0);
    EXPECT_EQ(vehicles.GetUsedCount(), 0);
    ASSERT_EQ(humans.GetUsedCount(), 1);
    EXPECT_TRUE(humans.IsInUse(kept));
    EXPECT_EQ(net.GetGuideList()->GetUsedCount(), 1);
    EXPECT_EQ(Node(30, 14).kind, NK_Guide);
    // The animal goes to nature; the human on land left a grown one of type 30, the one on the
    // pond none.
    ASSERT_EQ(animals.GetUsedCount(), 2);
    EXPECT_EQ(animals.GetRecord(tamed)->player, kNaturePlayer);
    int left = -1;
    for (int i = 0; i < animals.GetCapacity(); ++i)
        if (animals.IsInUse(i) && i != tamed)
            left = i;
    ASSERT_GE(left, 0);
    const CAnimalCreature& animal = *animals.GetRecord(left);
    EXPECT_EQ(animal.player, kNaturePlayer);
    EXPECT_EQ(animal.animalType, 30);
    EXPECT_EQ(animal.job, 49);
    EXPECT_EQ(*animal.GetPosition(), CMapPos(20, 20));
    // Silent drops: no losses counted.
    EXPECT_EQ(CPlayerDataManager::GetInstance()->GetPlayer(3)->humansLost, 0);
    EXPECT_EQ(bSilentDrops, 0);
}

// Removing a player's houses and guides is one map change: its end comes once, the guides of
// the others near them are linked again then, and no batch stays open.
TEST_F(PlayerObjectsTest, APlayersObjectsGoInOneMapChange)
{
    CMinimalHouseGfxTable houseGfx;
    AddDemoHouseGfxRecords(houseGfx);
    g_pHouseTypes[34].ignoreContinents = 1;
    CHouseList& houses = *CHouseList::GetInstance();
    CGuideNetManager& net = *CGuideNetManager::GetInstance();
    int made = 0;
    for (int x = 6; x < 40; x += 8)
        made += houses.CreateHouse(3, DemoHouseGfx::kTradingPost, 0, CMapPos(x, 10), true, 0) >= 0;
    ASSERT_GE(made, 2);
    ASSERT_TRUE(net.AddGuide(3, CMapPos(20, 20), false));
    ASSERT_TRUE(net.AddGuide(4, CMapPos(14, 24), false));
    ASSERT_TRUE(net.AddGuide(4, CMapPos(26, 24), false));

    static int ends = 0;
    ends = 0;
    auto count = [](int, int, int, int, int)
    {
        ++ends;
        return true;
    };
    SubscribeLogicEvent(LE_MapChangeEnd, count, 7, 0);
    RemoveObjectsOfPlayer(3, 0, true);
    UnsubscribeLogicEvent(LE_MapChangeEnd, count, 7);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(IsMapChangeOpen());
    EXPECT_EQ(houses.GetUsedCount(), 0);
    ASSERT_EQ(net.GetGuideList()->GetUsedCount(), 2);
    EXPECT_EQ(Node(20, 20).kind, NK_None);
    // The two guides that stay are linked to each other again.
    const CGuide* left = net.GetGuideList()->GetRecord(Node(14, 24).GuideIndex());
    const CGuide* right = net.GetGuideList()->GetRecord(Node(26, 24).GuideIndex());
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->linkCount, 1);
    EXPECT_EQ(right->linkCount, 1);
}

} // namespace
