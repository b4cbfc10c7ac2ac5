// The built-in services of the automatic orders answer from the human and its world: a good can
// be obtained when the human knows it as equipment and a source of it can be reached.
#include "creatures/players/PlayerAutoOrders.h"

#include "../humans/HumanWorld.h"

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kSoldier = 31;
constexpr int kSpear = 37;
constexpr int kBow = 38;

TEST(AutoOrderServices, AGoodIsObtainableWhenKnownAndASourceCanBeReached)
{
    CHumanWorld world;
    SetAutoOrderHumanServices(nullptr);
    CAutoOrderHumanServices& services = GetAutoOrderHumanServices();
    CHumanCreature& soldier = CHumanWorld::H(CHumanWorld::Human(kSoldier, CMapPos(30, 40)));
    soldier.knownEquipment[kSpear] = 1;
    soldier.knownEquipment[kBow] = 0;
    ASSERT_TRUE(soldier.CanEquipGood(kSpear));

    // No good is nothing to get; a known good nobody stocks cannot be had yet.
    EXPECT_TRUE(services.CanObtainGood(soldier, 0));
    EXPECT_FALSE(services.CanObtainGood(soldier, kSpear));

    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 50, 40);
    ASSERT_GE(store, 0);
    CHouse& house = CHumanWorld::HouseAt(store);
    ASSERT_TRUE(house.HasStockSlot(kSpear, true));
    ASSERT_TRUE(house.HasStockSlot(kBow, true));
    ASSERT_TRUE(house.AddStock(kSpear, 2, false));
    ASSERT_TRUE(house.AddStock(kBow, 2, false));
    ASSERT_EQ(house.GetStock(kSpear, true), 2);
    EXPECT_TRUE(services.CanObtainGood(soldier, kSpear));
    // Stocked, but not known as equipment.
    EXPECT_FALSE(services.CanObtainGood(soldier, kBow));
}
} // namespace
