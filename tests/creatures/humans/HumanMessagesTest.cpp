// The rules that let a human's messages to its player go.
#include "HumanWorld.h"

#include "base/core/Bytes.h"
#include "creatures/humans/HumanMessages.h"
#include "logic/core/GameState.h"

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
// Each test gets a fresh world from this fixture, places humans with Make and calls the posting
// functions directly. Their bool result tells whether the message goes. The tests steer that
// result through shared state: the human's own fields, its remembered orders, the data of player
// 0, the game clock and the game kind.
class HumanMessagesTest : public ::testing::Test
{
protected:
    // Every call places its human two rows below the last, at (30, 40), (30, 42), (30, 44) and so
    // on, so no two start on the same position.
    CHumanCreature& Make(int job) { return CHumanWorld::H(CHumanWorld::Human(job, CMapPos(30, 40 + 2 * m_made++))); }
    // An order of the code remembered at the tick for the duration.
    static void Remember(CHumanCreature& human, int code, int tick, int duration)
    {
        // The entry starts at byte 8, with the code at 8, the tick at 20 and the duration at 24. A
        // second call overwrites that entry instead of adding another.
        Grundbau::GB_PutI32(human.autoOrders + 4, 1);
        Grundbau::GB_PutI32(human.autoOrders + 8, code);
        Grundbau::GB_PutI32(human.autoOrders + 8 + 12, tick);
        Grundbau::GB_PutI32(human.autoOrders + 8 + 16, duration);
    }

    CHumanWorld m_world;
    int m_made = 0;
};
} // namespace

TEST_F(HumanMessagesTest, NoWorkMessagesGoForAnUnfinishedWorkHouseNorIdleMessagesForSomeHumans)
{
    const int site = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 20, 20, false);
    const int finished = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 40, 20);
    ASSERT_GE(site, 0);
    CHumanCreature& worker = Make(11); // a miller needs a finished work house
    EXPECT_TRUE(PostMessage(worker, 2));
    worker.workHouse = {site, uint32_t(CHumanWorld::HouseAt(site).serial)};
    EXPECT_FALSE(PostMessage(worker, 2));
    worker.workHouse = {finished, uint32_t(CHumanWorld::HouseAt(finished).serial)};
    EXPECT_TRUE(PostMessage(worker, 2));

    EXPECT_TRUE(PostMessage(Make(kGatherer), 11));
    EXPECT_FALSE(PostMessage(Make(JOB_Woman), 11));
    EXPECT_FALSE(PostMessage(Make(JOB_Boy), 11));
    CHumanCreature& seated = Make(kGatherer);
    seated.inVehicle = 1;
    EXPECT_FALSE(PostMessage(seated, 11));
    // From here player 0 has type 2, which stops message 11 even for a gatherer standing free,
    // while message 7 still goes.
    CPlayerDataManager::GetInstance()->GetPlayer(0)->type = 2;
    EXPECT_FALSE(PostMessage(Make(kGatherer), 11));
    EXPECT_TRUE(PostMessage(Make(kGatherer), 7));
}

TEST_F(HumanMessagesTest, GoodMessagesWaitForEquipOrdersAndKnowGoodsAndModes)
{
    CHumanCreature& human = Make(kGatherer);
    EXPECT_TRUE(PostMissingGoodMessage(human, 63));
    EXPECT_FALSE(PostMissingGoodMessage(human, 64));
    // An equip order remembered at tick 0 for 1440 ticks holds until tick 1439.
    Remember(human, 81, 0, 1440);
    g_GameState.identity.clock.tick = 1439;
    EXPECT_FALSE(PostMissingGoodMessage(human, 63));
    EXPECT_FALSE(PostMessageKind44(human));
    g_GameState.identity.clock.tick = 1440;
    EXPECT_TRUE(PostMissingGoodMessage(human, 63));
    // This duration still covers tick 1440, so only the code 78 can let the message through.
    Remember(human, 78, 0, 100000);
    EXPECT_TRUE(PostMessageKind44(human)) << "not an equip order";
    g_GameState.identity.clock.tick = 0;

    SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(0);
    // The good stays allowed throughout, so the enabled flag alone decides the two results.
    player.AllowedGood(1, 20) = 1;
    player.EnabledGood(1, 20) = 0;
    EXPECT_FALSE(PostMessageKind6(human, 20));
    player.EnabledGood(1, 20) = 1;
    EXPECT_TRUE(PostMessageKind6(human, 20));

    human.currentGood = 19;
    EXPECT_TRUE(PostCurrentGoodMessage(human));
    // Game kind 2 holds back good 19 but not 18, and it stays set for the checks that follow.
    CPlayerDataManager::GetInstance()->GetBlock().gameKind = 2;
    EXPECT_FALSE(PostCurrentGoodMessage(human));
    human.currentGood = 18;
    EXPECT_TRUE(PostCurrentGoodMessage(human));
    EXPECT_FALSE(PostMessageKind26(human, 0));
    EXPECT_TRUE(PostMessageKind26(human, 3));
}
