/*
 * Checks how the player data manager turns the text of a player file into slots, relations,
 * allowed and enabled things, flags and special items, and how those change afterwards through
 * events and calls. The fixture first creates a game and fills the global tribe tables; Read then
 * writes the lines to a file and builds the manager from it. That order matters, because the
 * enabled jobs, houses and goods are worked out while the manager is built. Relations are kept per
 * direction, so the view of 3 on 4 and that of 4 on 3 are checked apart.
 */
#include "logic/players/PlayerData.h"

#include "base/files/IniFile.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticTribeTypes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{

// A player data manager read from player lines written into a temporary folder, over a game
// whose tribe tables are filled by hand.
class PlayerDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start request is global and can change which players are present, so a value left by
        // another test would alter what Read gives.
        g_GameStartRequest.Clear();
        m_game.CreateGame(20, 20, false, nullptr);
        // Tribe 2 allows jobs 5 and 8 (8 needs experience), house 10, goods 3 and 16; tribe 7
        // allows job 9 and house 4, which needs job 9 and good 3.
        STribeTypeData& two = g_pTribeTypes[2];
        two.allowJob[5] = two.allowJob[8] = 1;
        // Both leading numbers, 50 and 1, are non-zero; either one is enough to keep the job from
        // being enabled by itself.
        two.needForJob[8] = {50, 1, {3, 0, 0}};
        two.allowHouse[10] = 1;
        two.allowGood[3] = two.allowGood[16] = 1;
        STribeTypeData& seven = g_pTribeTypes[7];
        seven.allowJob[9] = 1;
        seven.allowHouse[4] = 1;
        seven.allowGood[3] = 1;
        seven.houses[4].neededJobCount = 1;
        seven.houses[4].neededJobs[0] = 9;
        seven.houses[4].neededGoodCount = 1;
        seven.houses[4].neededGoods[0] = 3;
    }

    std::unique_ptr<CPlayerDataManager> Read(const std::string& lines)
    {
        TestSupport::WriteNativeFile(m_dir.Native("player.ini"), lines);
        Grundbau::CIniFileReader ini("player.ini");
        EXPECT_TRUE(ini.IsLoaded());
        // The current manager goes before the next is built, as the new one takes its place as the
        // instance. The caller owns the result, so it is destroyed at the end of the test body,
        // before the game of the fixture.
        delete CPlayerDataManager::GetInstance();
        return std::unique_ptr<CPlayerDataManager>(new CPlayerDataManager(&ini));
    }

    TestSupport::CTempDir m_dir;
    CGame m_game;
};

// A player line gives slot, type, tribe and colour: 3 is a human of tribe 2 with colour 5, and 4
// is a computer player of tribe 7 with colour 0.
const char* const kTwoPlayers = "[playerdata]\n"
                                "player = 3, 1, 2, 5\n"
                                "player = 4, 2, 7, 0\n";

TEST_F(PlayerDataTest, PlayerLinesGiveTheSlotsAndDefaultRelations)
{
    auto players = Read(kTwoPlayers);
    const SPlayerData& three = players->GetBlock().players[3];
    EXPECT_EQ(three.present, 1);
    EXPECT_EQ(three.type, PT_Human);
    EXPECT_EQ(three.tribe, 2);
    EXPECT_EQ(three.colour, 5);
    EXPECT_EQ(players->GetBlock().players[0].present, 0);
    EXPECT_EQ(players->GetDiplomacy(3, 3), REL_Self);
    EXPECT_EQ(players->GetDiplomacy(4, 4), REL_Self);
    EXPECT_EQ(players->GetDiplomacy(3, 4), REL_Neutral);
    EXPECT_EQ(players->GetDiplomacy(4, 3), REL_Neutral);
    // A slot without a player, and the number 20 beyond the slots, give REL_None instead of a
    // neutral relation.
    EXPECT_EQ(players->GetDiplomacy(3, 0), REL_None);
    EXPECT_EQ(players->GetDiplomacy(3, 20), REL_None);
}

TEST_F(PlayerDataTest, OutOfRangeLinesAndEarlyDiplomacyAreSkipped)
{
    // Lines take effect in their order. Each bad player line breaks one rule: slot 20, type 3,
    // tribe 8, colour 10, and a line with too few values. The last diplomacy line names player 9,
    // who is not there.
    auto players = Read("[playerdata]\n"
                        "diplomacy = 3, 4, 3\n" // before its players: lost
                        "player = 3, 1, 2, 5\n"
                        "player = 4, 2, 7, 0\n"
                        "player = 20, 1, 2, 5\n"
                        "player = 5, 3, 2, 5\n"
                        "player = 6, 1, 8, 5\n"
                        "player = 7, 1, 2, 10\n"
                        "player = 8, 1\n"
                        "diplomacy = 3, 9, 3\n");
    EXPECT_EQ(players->GetDiplomacy(3, 4), REL_Neutral);
    for (int p = 5; p < kPlayerSlots; ++p)
        EXPECT_EQ(players->GetBlock().players[p].present, 0) << p;
}

TEST_F(PlayerDataTest, AnEnemyMetBecomesAnEnemyBothWays)
{
    auto players = Read(std::string(kTwoPlayers) + "diplomacy = 3, 4, 3\n");
    EXPECT_EQ(players->GetDiplomacy(3, 4), REL_Enemy);
    // The diplomacy line sets the view of 3 on 4 alone; the other direction follows when the two
    // meet.
    EXPECT_EQ(players->GetDiplomacy(4, 3), REL_Neutral);
    int changes = 0;
    static int* s_changes;
    // The handler is a lambda without captures, so it reaches the local counter through a static
    // pointer, which must be set before the first event.
    s_changes = &changes;
    SubscribeLogicEvent(
        LE_DiplomacyChanged, [](int, int, int, int, int) { return ++*s_changes, true; }, 99, 1);
    // Player 4 meets 3, who already holds 4 for an enemy, so 4 takes the same view. One direction
    // changes, which gives one event.
    BroadcastLogicEvent(LE_PlayersMet, true, 4, 3, 0);
    EXPECT_EQ(players->GetDiplomacy(4, 3), REL_Enemy);
    EXPECT_EQ(players->GetBlock().players[4].met[3], 1);
    EXPECT_EQ(changes, 1);
    // Nature and players beyond the slots are ignored.
    BroadcastLogicEvent(LE_PlayersMet, true, 20, 3, 0);
    BroadcastLogicEvent(LE_PlayersMet, true, 4, 25, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(players->SetDiplomacy(3, 9, REL_Friend));
    // Setting the relation that already holds succeeds but sends no event, so the counter stays at
    // 1.
    EXPECT_TRUE(players->SetDiplomacy(3, 4, REL_Enemy));
    EXPECT_EQ(changes, 1);
}

TEST_F(PlayerDataTest, TribeRulesAndAllowedThings)
{
    // A job is enabled by itself only while both parts of its need are zero; soldier jobs always.
    STribeTypeData& two = g_pTribeTypes[2];
    // These entries must be in place before Read, which works out what is enabled. Job 4 has no
    // need, 6 has just the second part, 7 just the first, and 31 is a soldier job with both.
    two.allowJob[4] = two.allowJob[6] = two.allowJob[7] = two.allowJob[31] = 1;
    two.needForJob[6] = {0, 1, {3, 0, 0}};
    two.needForJob[7] = {1, 0, {0, 0, 0}};
    two.needForJob[31] = {50, 1, {3, 0, 0}};
    auto players = Read(std::string(kTwoPlayers) + "[allowedthings]\n"
                                                   "allowgood = 3, 2, 40\n" // not allowed: nothing
                                                   "forbidjob = 3, 2, 5\n"
                                                   "allowhouse = 4, 7, 12\n");
    SPlayerData& three = *players->GetPlayer(3);
    // Allow lists of every valid tribe are added, for any player.
    EXPECT_EQ(three.AllowedJob(7, 9), 1);
    // Allowed is not enabled: tribe 7 is not the tribe of player 3, so its job stays off although
    // it needs nothing.
    EXPECT_EQ(three.EnabledJob(7, 9), 0);
    // Own tribe: job 8 needs experience, so only job 5 was enabled, and then forbidden.
    EXPECT_EQ(three.AllowedJob(2, 5), 0);
    EXPECT_EQ(three.EnabledJob(2, 5), 0);
    EXPECT_EQ(three.EnabledJob(2, 8), 0);
    EXPECT_EQ(three.EnabledJob(2, 4), 1);
    EXPECT_EQ(three.EnabledJob(2, 6), 0);
    EXPECT_EQ(three.EnabledJob(2, 7), 0);
    EXPECT_EQ(three.EnabledJob(2, 31), 1);
    // House 10 (no needs) enabled, with good 1; good 16 enabled as it is allowed.
    EXPECT_EQ(three.EnabledHouse(2, 10), 1);
    // Good 1 is not in the allow list of tribe 2; it comes on together with the house.
    EXPECT_EQ(three.EnabledGood(2, 1), 1);
    EXPECT_EQ(three.EnabledGood(2, 16), 1);
    EXPECT_EQ(three.EnabledGood(2, 40), 0);
    // A computer player enables every allowed job and house of its tribe.
    SPlayerData& four = *players->GetPlayer(4);
    EXPECT_EQ(four.EnabledJob(7, 9), 1);
    // House 4 asks for job 9 and good 3, but for a computer player these needs do not hold it
    // back.
    EXPECT_EQ(four.EnabledHouse(7, 4), 1);
    // The tribe table does not allow house 12; the allowhouse line alone brings it in, and it is
    // enabled as well.
    EXPECT_EQ(four.EnabledHouse(7, 12), 1);
}

TEST_F(PlayerDataTest, NamesFlagsAndSpecialItems)
{
    auto players = Read(std::string(kTwoPlayers) + "[playermisc]\n"
                                                   "relationhide = 3, 4\n"
                                                   "noseenfirstmessage = 4, 3\n"
                                                   "relationnotchangeable = 3, 12\n"
                                                   "playerneverdies = 4\n"
                                                   "playeroption = 1, 2\n"
                                                   "[specialitems]\n"
                                                   "add = 3, 5, 77\n"
                                                   "add = 3, 9, 1\n"
                                                   "add = 12, 1, 1\n");
    const SPlayerData& three = players->GetBlock().players[3];
    const SPlayerData& four = players->GetBlock().players[4];
    EXPECT_EQ(three.relationHidden[4], 1);
    // A hidden relation holds for both players, although the line names the pair once.
    EXPECT_EQ(four.relationHidden[3], 1);
    // The relationnotchangeable line names 3 and 12, so this flag comes along with one of the two
    // lines that name 3 and 4.
    EXPECT_EQ(four.relationNotChangeable[3], 1);
    // The line was written as 4, 3, yet the flag is also expected with the second player named.
    EXPECT_EQ(three.noFirstSeenMessage[4], 1);
    EXPECT_EQ(three.relationNotChangeable[12], 0);
    EXPECT_EQ(four.neverDies, 1);
    EXPECT_EQ(three.specialItems[0].item, 5);
    EXPECT_EQ(three.specialItems[0].value, 77);
    // The line with item 9 takes no slot, so the second one is still free, which an item of 0
    // marks.
    EXPECT_EQ(three.specialItems[1].item, 0);

    // Item and value must both match; 78 instead of 77 removes nothing.
    EXPECT_FALSE(players->RemoveSpecialItem(3, 5, 78));
    EXPECT_TRUE(players->RemoveSpecialItem(3, 5, 77));
    // The same item may be held many times with different values. Once each slot is taken the next
    // add fails instead of replacing one.
    for (int i = 0; i < kSpecialItemSlots; ++i)
        EXPECT_TRUE(players->AddSpecialItem(4, 2, i));
    EXPECT_FALSE(players->AddSpecialItem(4, 2, 100));
    EXPECT_FALSE(players->AddSpecialItem(9, 2, 1));
}

// [playermisc] is read with the players the file gives, before a start request changes who is
// present.
TEST_F(PlayerDataTest, PlayerMiscSeesThePlayersOfTheFileBeforeAStartRequest)
{
    g_GameStartRequest.mode = 3;
    // The request keeps 3, adds 5 and leaves out 4, whom the file gives.
    g_GameStartRequest.players[3].controlType = PT_Human;
    g_GameStartRequest.players[5].controlType = PT_Computer;
    auto players = Read(std::string(kTwoPlayers) + "[playermisc]\n"
                                                   "relationhide = 3, 4\n"
                                                   "relationhide = 3, 5\n");
    // Cleared at once, since the request is global and would reach later readers of player data.
    g_GameStartRequest.Clear();
    const SPlayerData& three = players->GetBlock().players[3];
    EXPECT_EQ(players->GetBlock().players[4].present, 0);
    EXPECT_EQ(players->GetBlock().players[5].present, 1);
    // The flag towards 4 was set while 4 was still present and stays after 4 has gone; 5 came too
    // late for its line to count.
    EXPECT_EQ(three.relationHidden[4], 1);
    EXPECT_EQ(three.relationHidden[5], 0);
}

TEST_F(PlayerDataTest, PathComputationsAreRationedAndNatureIsFree)
{
    auto players = Read(kTwoPlayers);
    // Two reservations pass and the third is refused; no game time passes in between that could
    // renew them.
    EXPECT_TRUE(players->TryReservePathComputation(3));
    EXPECT_TRUE(players->TryReservePathComputation(3));
    EXPECT_FALSE(players->TryReservePathComputation(3));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(players->TryReservePathComputation(20));
        EXPECT_TRUE(players->TryReservePathComputation(-1));
    }
    // The numbers -1 and 20 are not rationed, but 21 is no owner at all and is refused.
    EXPECT_FALSE(players->TryReservePathComputation(21));
}

TEST_F(PlayerDataTest, RemovingAPlayersObjectsNeedsTheFlagAndClearsTheSilentFlags)
{
    static std::vector<int> removed;
    static uint8_t dropsSeen, remainsSeen;
    // A static list outlives the test body, so a repeated run would otherwise start with old
    // entries.
    removed.clear();
    SetPlayerObjectRemover(
        [](int player)
        {
            removed.push_back(player);
            dropsSeen = bSilentDrops;
            remainsSeen = bSilentRemains;
        });
    // The flags start as the opposite of what the remover should see, so the 1 and 0 it records
    // prove that the call itself set them.
    bSilentDrops = 0;
    bSilentRemains = 1;
    RemoveObjectsOfPlayer(3, 0, false);
    EXPECT_TRUE(removed.empty());
    RemoveObjectsOfPlayer(3, 0, true);
    EXPECT_EQ(removed, std::vector<int>{3});
    EXPECT_EQ(dropsSeen, 1);
    EXPECT_EQ(remainsSeen, 0);
    EXPECT_EQ(bSilentDrops, 0);
    EXPECT_EQ(bSilentRemains, 0);
    // Flags that were set before end cleared as well.
    bSilentDrops = 1;
    bSilentRemains = 1;
    RemoveObjectsOfPlayer(3, 0, true);
    EXPECT_EQ(bSilentDrops, 0);
    EXPECT_EQ(bSilentRemains, 0);
    // The remover is global; taking it out keeps later tests from calling this one.
    SetPlayerObjectRemover(nullptr);
}

} // namespace
