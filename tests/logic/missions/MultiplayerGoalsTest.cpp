/*
 * Checks multiplayer goals from the text of misc.inc through the tests on logic ticks to the
 * announced results, the removal of a loser's objects, and their storage in maps and save games.
 * Most tests read goals, arrange players, houses or humans, send a tick that is a multiple of 120,
 * and compare the recorded events with the goal block. Slot 0 holds the built-in goal, so lines of
 * the section start at slot 1. Results stay in the block between ticks, so the order of the ticks
 * in a test matters.
 */
#include "logic/missions/MultiplayerGoals.h"

#include "houses/HouseFixture.h"

#include "MapDataFixture.h"
#include "base/core/Bytes.h"
#include "base/files/IniFile.h"
#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/players/PlayerData.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"

#include <array>
#include <string>
#include <vector>

using namespace HouseTest;

namespace
{

using TCommand = std::array<int, 6>; // opcode, player, a, b, c, d

// Records every command and carries out the removal of a player's objects.
class CRemovingQueue : public CGameCommandQueue
{
public:
    std::vector<TCommand> commands;
    void Submit(const uint8_t (&command)[20], int, int) override
    {
        using Grundbau::GB_GetI32;
        // Byte 0 is the opcode and byte 1 the player; the four numbers are read at offsets 4, 8,
        // 12 and 16. Bytes 2 and 3 are not recorded.
        commands.push_back({command[0], command[1], GB_GetI32(command + 4), GB_GetI32(command + 8),
                            GB_GetI32(command + 12), GB_GetI32(command + 16)});
        // The removal runs inside Submit, so a test sees the houses gone as soon as its Tick
        // returns. The recorded {137, 0, 2, 0, 1, 0} becomes RemoveObjectsOfPlayer(2, 0, true).
        if (command[0] == CMultiplayerGoalManager::kRemoveObjectsCommand)
            RemoveObjectsOfPlayer(GB_GetI32(command + 4), GB_GetI32(command + 8), GB_GetI32(command + 12) != 0);
    }
};

// Picks the goal events out of g_events in the order they arrived, so comparisons also check the
// order of the players. Nothing is cleared here: events of earlier ticks stay in until a test
// empties g_events.
std::vector<SEvent> GoalEvents()
{
    std::vector<SEvent> found;
    for (const SEvent& e : g_events)
        if (e.event == LE_MultiplayerGoal)
            found.push_back(e);
    return found;
}

// A game of the demo data with players 0 to 3 present; the queue the root owns from now on.
class MultiplayerGoals : public HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        // The old instance is deleted before the new queue is constructed, and the commands of the
        // goal manager then arrive at m_queue.
        delete CGameCommandQueue::GetInstance();
        m_queue = new CRemovingQueue();
        for (int p = 0; p < 4; ++p)
            Players().GetBlock().players[p].present = 1;
        SubscribeLogicEvent(LE_MultiplayerGoal, &RecordEvent, 91, 1);
    }

    static CPlayerDataManager& Players() { return *CPlayerDataManager::GetInstance(); }
    static CMultiplayerGoalManager& Goals() { return *CMultiplayerGoalManager::GetInstance(); }
    static SMultiplayerGoalBlock& Block() { return Goals().GetBlock(); }
    // Sends the event without touching the game clock; the goal tests take their beat from the
    // tick number in the event.
    static void Tick(int tick) { BroadcastLogicEvent(LE_Tick, true, tick, 0, 0); }

    // The goals of a misc.inc text on a map of the map type.
    static void Read(const std::string& text, int mapType = CMultiplayerGoalManager::kMultiplayerMapType)
    {
        const std::string path = TestSupport::ScratchFile("misc.inc");
        TestSupport::WriteNativeFile(path, text);
        Grundbau::CIniFileReader ini(path.c_str());
        ASSERT_TRUE(ini.IsLoaded());
        // The map type must be set before ReadGoals, which gives no goals for another type. The
        // maptype line in a test's text does not set it here.
        g_GameState.identity.mapType = mapType;
        // ReadGoals returns false even when goals were read, so tests look at the block to see
        // what was taken.
        EXPECT_FALSE(Goals().ReadGoals(ini));
    }
    int HousesOf(int player) const
    {
        int count = 0;
        CHouseIterator houses;
        for (int i = houses.StartPlayer(player); i != -1; i = houses.Next())
            ++count;
        return count;
    }

    CRemovingQueue* m_queue = nullptr;
};

} // namespace

TEST_F(MultiplayerGoals, TheSectionGivesGoalsAfterTheBuiltInOne)
{
    Read("[misc_maptype]\nmaptype 4\n"
         "[misc_multiplayer_goals]\n"
         "GoalWonWhenGoods 5 30 14 2\n"
         "goalunknown 1 2\n"
         "goalwonwheninhabitants 50 1\n"
         "goalwonbymission\n"
         "goallostbymission\n"
         "goalwonwheninhabitants 7 0\n");
    const SMultiplayerGoalBlock& b = Block();
    EXPECT_EQ(b.enabled, 1);
    // The built-in goal plus five known lines make six; the unknown line takes no slot. The
    // mixed-case first line shows that keywords match regardless of case.
    ASSERT_EQ(b.goalCount, 6);
    EXPECT_EQ(b.goals[0].kind, SMultiplayerGoal::kLostWhenDied);
    EXPECT_EQ(b.goals[1].kind, SMultiplayerGoal::kWonByGoods);
    ASSERT_EQ(b.goals[1].goods.pairCount, 2);
    EXPECT_EQ(b.goals[1].goods.pairs[0].good, 5);
    EXPECT_EQ(b.goals[1].goods.pairs[0].amount, 30);
    EXPECT_EQ(b.goals[1].goods.pairs[1].good, 14);
    EXPECT_EQ(b.goals[1].goods.pairs[1].amount, 2);
    EXPECT_EQ(b.goals[2].kind, SMultiplayerGoal::kWonByInhabitants);
    EXPECT_EQ(b.goals[2].inhabitants.amount, 50);
    EXPECT_EQ(b.goals[2].inhabitants.soldiersOnly, 1);
    EXPECT_EQ(b.goals[3].kind, SMultiplayerGoal::kWonByMission);
    EXPECT_EQ(b.goals[4].kind, SMultiplayerGoal::kLostByMission);
    EXPECT_EQ(b.goals[5].inhabitants.soldiersOnly, 0);
    EXPECT_EQ(b.goals[6].kind, SMultiplayerGoal::kEmpty);
}

TEST_F(MultiplayerGoals, OtherMapTypesReadNothingAndAMapWithoutTheSectionHasTheBuiltInGoal)
{
    // With map type 2 not even the built-in goal is set, and enabled stays 0, so the tick below
    // announces nothing.
    Read("[misc_multiplayer_goals]\ngoalwonbymission\n", 2);
    EXPECT_EQ(Block().enabled, 0);
    EXPECT_EQ(Block().goalCount, 0);
    EXPECT_EQ(Block().goals[0].kind, SMultiplayerGoal::kEmpty);
    Tick(120);
    EXPECT_TRUE(GoalEvents().empty());

    Read("[misc_maptype]\nmaptype 4\n");
    EXPECT_EQ(Block().enabled, 1);
    EXPECT_EQ(Block().goalCount, 1);
    EXPECT_EQ(Block().goals[0].kind, SMultiplayerGoal::kLostWhenDied);
}

TEST_F(MultiplayerGoals, GoalsAndPairsBeyondTheirTablesAreSkippedWithAWarning)
{
    // One goods line and 25 inhabitant lines make 26, with the built-in goal 27. The table holds
    // 20, so 7 lines are dropped. Of the ten pairs on the goods line the first 8 stay.
    std::string text = "[misc_multiplayer_goals]\ngoalwonwhengoods 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10\n";
    for (int i = 0; i < 25; ++i)
        text += "goalwonwheninhabitants " + std::to_string(100 + i) + " 0\n";
    TestSupport::CReportCapture reports;
    Read(text);
    ASSERT_EQ(Block().goalCount, SMultiplayerGoalBlock::kMaxGoals);
    EXPECT_EQ(Block().goals[1].goods.pairCount, SMultiplayerGoal::kMaxGoodPairs);
    EXPECT_EQ(Block().goals[1].goods.pairs[7].good, 8);
    // Slot 1 is the goods line and slot 2 has amount 100, so the last slot, 19, has 100 + 17 =
    // 117.
    EXPECT_EQ(Block().goals[19].inhabitants.amount, 117);
    // All dropped goal lines share one warning, and it comes before the one about the pairs.
    ASSERT_EQ(reports.Warnings().size(), 2u);
    EXPECT_NE(reports.Warnings()[0].find("7 goal lines"), std::string::npos);
    EXPECT_NE(reports.Warnings()[1].find("more than 8 goods"), std::string::npos);
}

TEST_F(MultiplayerGoals, ADeadPlayerLosesOnTheTickAndLosesItsObjectsOneTestLater)
{
    Read("[misc_maptype]\nmaptype 4\n");
    ASSERT_GE(Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 40), true, 2), 0);
    ASSERT_GE(Create(DemoHouseGfx::kDwelling, 0, CMapPos(70, 40), true, 1), 0);
    Players().GetBlock().players[2].died = 1;
    // None of these is a multiple of 120, so the death stays unnoticed until tick 240.
    for (int tick : {119, 121, 239})
        Tick(tick);
    EXPECT_TRUE(GoalEvents().empty());

    Tick(240);
    // The event carries the player, then won, then lost: player 2, 0, 1.
    EXPECT_EQ(GoalEvents(), (std::vector<SEvent>{{LE_MultiplayerGoal, 2, 0, 1}}));
    const SMultiplayerPlayerResult& result = Block().players[2];
    EXPECT_EQ(result.lost, 1);
    // The rank is the counter's value before it is raised: the first loser gets 0 and loseCounter
    // becomes 1.
    EXPECT_EQ(result.loseRank, 0);
    EXPECT_EQ(result.pendingRemoval, 1);
    EXPECT_EQ(Block().loseCounter, 1);
    EXPECT_TRUE(Goals().IsDecided(2));
    EXPECT_FALSE(Goals().IsDecided(1));
    EXPECT_EQ(HousesOf(2), 1);
    EXPECT_TRUE(m_queue->commands.empty());

    Tick(300);
    EXPECT_EQ(HousesOf(2), 1);
    Tick(360);
    // Tick 300 lies between two tests and does nothing; the test at 360 sends the pending removal.
    // The player to clear is the first argument, 2, while the command itself is sent for player 0.
    EXPECT_EQ(m_queue->commands, (std::vector<TCommand>{{137, 0, 2, 0, 1, 0}}));
    EXPECT_EQ(HousesOf(2), 0);
    EXPECT_EQ(HousesOf(1), 1);
    EXPECT_EQ(Block().players[2].pendingRemoval, 0);
    // Decided once: no second announcement, no second removal.
    Tick(480);
    EXPECT_EQ(GoalEvents().size(), 1u);
    EXPECT_EQ(m_queue->commands.size(), 1u);
}

TEST_F(MultiplayerGoals, GoodsWithoutPairsLetEveryPresentPlayerWinInPlayerOrder)
{
    // With no pairs there is nothing left to fulfil, so the goal holds at the first test.
    Read("[misc_multiplayer_goals]\ngoalwonwhengoods\n");
    Players().GetBlock().players[1].present = 0;
    Tick(120);
    EXPECT_EQ(GoalEvents(),
              (std::vector<SEvent>{
                  {LE_MultiplayerGoal, 0, 1, 0}, {LE_MultiplayerGoal, 2, 1, 0}, {LE_MultiplayerGoal, 3, 1, 0}}));
    // Ranks count winners, not player numbers: with player 1 absent, players 0, 2 and 3 get ranks
    // 0, 1 and 2.
    EXPECT_EQ(Block().players[0].winRank, 0);
    EXPECT_EQ(Block().players[2].winRank, 1);
    EXPECT_EQ(Block().players[3].winRank, 2);
    EXPECT_EQ(Block().winCounter, 3);
    EXPECT_FALSE(Goals().IsDecided(1));
    EXPECT_FALSE(Goals().IsDecided(20));
    // The dead player of a later test has won already.
    Players().GetBlock().players[0].died = 1;
    Tick(240);
    EXPECT_EQ(GoalEvents().size(), 3u);
}

TEST_F(MultiplayerGoals, GoodsAreCountedOverThePlayersHouses)
{
    // Good 200 has no table entry and is never held, whatever is asked of it.
    Read("[misc_multiplayer_goals]\ngoalwonwhengoods 5 30 200 0\ngoalwonwhengoods 200 1\n");
    Players().GetBlock().players[0].present = 0;
    Players().GetBlock().players[2].present = Players().GetBlock().players[3].present = 0;
    const int first = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 40));
    const int second = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(70, 80));
    const int foreign = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 80), true, 2);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(foreign, 0);
    ASSERT_TRUE(House(first).AddStock(5, 20, false));
    ASSERT_TRUE(House(foreign).AddStock(5, 20, false));
    // Player 1 holds 20 of good 5 here. Counting the 20 in player 2's house would give 40 and a
    // win too early.
    Tick(120);
    EXPECT_TRUE(GoalEvents().empty());
    ASSERT_TRUE(House(second).AddStock(5, 10, false));
    // Now 20 + 10 = 30 meets the first pair, and the pair asking for 0 of good 200 is met by
    // holding none. The second goal asks for 1 of it and stays open.
    Tick(240);
    EXPECT_EQ(GoalEvents(), (std::vector<SEvent>{{LE_MultiplayerGoal, 1, 1, 0}}));
}

TEST_F(MultiplayerGoals, InhabitantsCountAllHumansOrOnlySoldiers)
{
    Read("[misc_multiplayer_goals]\ngoalwonwheninhabitants 2 1\n");
    // Player 1: two civilians and a soldier; player 2: two soldiers.
    for (auto [player, job] : {std::pair{1, 5}, {1, 5}, {1, 31}, {2, 41}, {2, 35}})
        ASSERT_GE(CHumanList::GetInstance()->CreateHuman(player, 1, job, CMapPos(40, 40), 0, 0), 0);
    // Player 1 has three humans but one soldier, so a count that included civilians would let it
    // win here too.
    Tick(120);
    EXPECT_EQ(GoalEvents(), (std::vector<SEvent>{{LE_MultiplayerGoal, 2, 1, 0}}));

    g_events.clear();
    // The goal is changed in place in the block, so the next test uses it without another read.
    // Player 2 is already decided and cannot win again.
    Block().goals[1].inhabitants.soldiersOnly = 0;
    Block().goals[1].inhabitants.amount = 3;
    Tick(240);
    EXPECT_EQ(GoalEvents(), (std::vector<SEvent>{{LE_MultiplayerGoal, 1, 1, 0}}));
    // Compared unsigned: a negative amount is never reached.
    g_events.clear();
    // Players 0 and 3 are still undecided and have no humans; in a signed comparison their 0 would
    // pass -1 and both would win.
    Block().goals[1].inhabitants.amount = -1;
    Tick(360);
    EXPECT_TRUE(GoalEvents().empty());
}

TEST_F(MultiplayerGoals, MissionResultsDecideThroughTheirFlags)
{
    Read("[misc_multiplayer_goals]\ngoalwonbymission\ngoallostbymission\ngoalwonbymission\n");
    Goals().PlayerWonByMission(3);
    Goals().PlayerLostByMission(1);
    for (int outside : {-1, 20, 1000})
    {
        Goals().PlayerWonByMission(outside);
        Goals().PlayerLostByMission(outside);
    }
    // One call marks the player in each goal of the matching kind, here slots 1 and 3; the lost
    // goal in slot 2 keeps its own flags.
    EXPECT_EQ(Block().goals[1].missionFlags[3], 1);
    EXPECT_EQ(Block().goals[3].missionFlags[3], 1);
    EXPECT_EQ(Block().goals[2].missionFlags[3], 0);
    EXPECT_EQ(Block().goals[2].missionFlags[1], 1);
    EXPECT_EQ(Block().goals[4].kind, SMultiplayerGoal::kEmpty);
    // Tick 0 is a multiple of 120 as well and runs the test. Events come in player order, not in
    // the order of the calls, and two fulfilled goals give player 3 one event.
    Tick(0);
    EXPECT_EQ(GoalEvents(), (std::vector<SEvent>{{LE_MultiplayerGoal, 1, 0, 1}, {LE_MultiplayerGoal, 3, 1, 0}}));
}

TEST_F(MultiplayerGoals, ASaveGameKeepsTheBlockByteForByteAndGoesOnTesting)
{
    TestSupport::CFixedClocks clocks;
    Read("[misc_multiplayer_goals]\ngoalwonwhengoods 5 30 14 2\ngoalwonbymission\ngoalwonwheninhabitants 9 1\n");
    Players().GetBlock().players[2].died = 1;
    // Player 2 loses here and its removal is still pending, so the save catches a decision that is
    // half carried out. Player 3's flag is set after this test and is also still open.
    Tick(120);
    Goals().PlayerWonByMission(3);
    const std::string path = TestSupport::ScratchFile("goals.sav");
    // Reads the file anew on each call, so the same path later gives the second save. The result
    // is the 32 bytes before the payload and the payload itself, or an empty string if the chunk
    // is not found.
    auto chunkOf = [&path](const char(&tag)[5])
    {
        const std::string bytes = TestSupport::ReadNativeFile(path);
        const auto chunks = MapDataTest::ListChunks(bytes);
        const MapDataTest::SChunk* chunk = MapDataTest::FindChunk(chunks, tag);
        return chunk ? bytes.substr(chunk->payload - 32, 32 + chunk->length) : std::string();
    };
    ASSERT_TRUE(WriteSaveFile(path.c_str(), "goals", 1));
    const std::string saved = chunkOf("xmsg");
    ASSERT_EQ(saved.size(), 32u + sizeof(SMultiplayerGoalBlock));
    // The payload is the block's memory as it stands, so a change to the layout of
    // SMultiplayerGoalBlock changes the saved form too.
    EXPECT_EQ(saved.substr(32), std::string(reinterpret_cast<const char*>(&Block()), sizeof(SMultiplayerGoalBlock)));

    ASSERT_TRUE(ReadSaveFile(path.c_str()));
    EXPECT_EQ(Block().players[2].pendingRemoval, 1);
    ASSERT_TRUE(WriteSaveFile(path.c_str(), "goals", 1));
    EXPECT_EQ(chunkOf("xmsg"), saved);

    // The loaded goals are tested on: player 3 wins by its mission flag.
    for (int p = 0; p < 4; ++p)
        Players().GetBlock().players[p].present = 1;
    // Drops the loss announced at tick 120, so the comparison sees what the loaded block produces.
    g_events.clear();
    Tick(240);
    EXPECT_EQ(GoalEvents(), (std::vector<SEvent>{{LE_MultiplayerGoal, 3, 1, 0}}));
}

namespace
{
// Goes through the map loader with a real map folder, where the fixture above sets the map type by
// hand.
class MultiplayerMapLoad : public MapDataTest::MapDataFixture
{
};
} // namespace

TEST_F(MultiplayerMapLoad, AMapOfType4BringsItsGoalsAndOtherMapsNone)
{
    // Saving first gives a complete map folder; misc.inc is then overwritten with the text under
    // test.
    ASSERT_TRUE(SaveMap("Goals", false, false, 0, 0, false));
    const std::string misc = m_dir.Native("Goals/misc.inc");
    TestSupport::WriteNativeFile(misc, "[misc_maptype]\r\nmaptype 4\r\n"
                                       "[misc_multiplayer_goals]\r\ngoalwonbymission\r\n");
    ASSERT_TRUE(LoadMapFromFolder("Goals", false, false));
    const SMultiplayerGoalBlock& loaded = CMultiplayerGoalManager::GetInstance()->GetBlock();
    EXPECT_EQ(loaded.enabled, 1);
    EXPECT_EQ(loaded.goalCount, 2);
    EXPECT_EQ(loaded.goals[1].kind, SMultiplayerGoal::kWonByMission);

    // Without the maptype line the section is ignored, and loading also clears the two goals of
    // the map before.
    TestSupport::WriteNativeFile(misc, "[misc_multiplayer_goals]\r\ngoalwonbymission\r\n");
    ASSERT_TRUE(LoadMapFromFolder("Goals", false, false));
    EXPECT_EQ(CMultiplayerGoalManager::GetInstance()->GetBlock().goalCount, 0);
}
