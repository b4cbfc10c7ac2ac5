// With creature behaviour's own services registered, a game read from a save game has the same
// subscribers, in the same order, as a game created fresh.
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/store/SaveGame.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NJ7Logic;

namespace
{
std::vector<std::vector<CLogicEventManager::SSubscriber>> Subscribers()
{
    std::vector<std::vector<CLogicEventManager::SSubscriber>> lists;
    CLogicEventManager* hub = CLogicEventManager::GetInstance();
    for (int event = 0; event < LE_EventCount; ++event)
        lists.push_back(hub->GetSubscribers(event));
    return lists;
}
} // namespace

TEST(CreatureSaveGame, AGameReadFromASaveHasTheSubscribersOfAFreshOne)
{
    NJ7Creatures::RegisterCreatureServices();
    TestSupport::CTempDir dir;
    CGame game;
    game.CreateGame(30, 26, false, nullptr);
    auto fresh = Subscribers();
    ASSERT_TRUE(SaveGame("creatures", "x", 1));
    game.CreateGame(40, 40, false, nullptr);
    ASSERT_TRUE(LoadGame("creatures", false));
    EXPECT_EQ(g_LogicMapData.cellWidth, 30);
    EXPECT_EQ(Subscribers(), fresh);
}
