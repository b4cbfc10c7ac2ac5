#include "AIFixture.h"
#include "ChunkFiles.h"

#include "ai/records/AIImageStream.h"
#include "logic/core/LogicEvents.h"
#include "logic/services/AIServices.h"
#include "logic/stream/ChunkStream.h"

#include <cstring>

using namespace AITest;
using namespace NJ7AI;

namespace
{

class AIManagerTest : public AIWorld
{
protected:
    std::string SaveAI()
    {
        return LogicTest::SaveChunks([](NJ7Logic::CChunkStream& s) { Manager().Save(s); });
    }
    // Loads the bytes into the registered manager; false when the stream was marked damaged.
    static bool LoadAI(const std::string& bytes)
    {
        LogicTest::SChunkReader reader(bytes);
        EXPECT_TRUE(reader.atChunk);
        Manager().Load(reader.stream);
        return !reader.stream.IsDamaged();
    }
    // A chunk 'xdax' of the version with the payload.
    static std::string Chunk(uint32_t version, const std::string& payload)
    {
        return LogicTest::SaveChunks(
            [&](NJ7Logic::CChunkStream& s)
            {
                s.BeginChunk(Grundbau::GB_Tag("xdax"), version);
                s.WriteBytes(payload.data(), int(payload.size()));
                s.EndChunk();
            });
    }
    static std::string Int(int32_t v)
    {
        std::string b(4, 0);
        Grundbau::GB_PutI32(b.data(), v);
        return b;
    }
};

// Tick 0: player 0 with turn 0; tick 3: player 1; tick 59 nobody; tick 60 player 0 with turn 1.
TEST_F(AIManagerTest, SchedulerGivesEachPlayerItsTicks)
{
    // A creature-in-range condition is looked at on turns that are multiples of 10 only.
    for (int p : {0, 1})
    {
        SAICondition c = SAICondition::Make(ACK_True, true, 0);
        ASSERT_TRUE(Manager().AddCondition(p, 0, c));
    }
    auto ran = [](int p) { return Image(p).firstTurnPending == 0; };
    SetTick(0);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_Tick, true, 0, 0, 0);
    EXPECT_TRUE(ran(0));
    EXPECT_FALSE(ran(1));
    EXPECT_EQ(Image(0).conditions[0].trueTick, 0);
    for (int t = 1; t <= 2; ++t)
    {
        SetTick(t);
        Manager().RunScheduler();
        EXPECT_FALSE(ran(1)) << t;
    }
    SetTick(3);
    Manager().RunScheduler();
    EXPECT_TRUE(ran(1));
    EXPECT_EQ(Image(1).conditions[0].trueTick, 3);

    // Tick 59 changes nothing; tick 60 is player 0's turn 1.
    SAICondition range = SAICondition::Make(ACK_OnCreatureInRange, false, 0);
    range.SetParamNode(10, 10);
    range.Param(28) = 5;
    range.Param(32) = 20;
    ASSERT_TRUE(Manager().AddCondition(0, 1, range));
    SAICondition timeAt = SAICondition::Make(ACK_OnTime, true, 0);
    timeAt.Param(24) = 60;
    ASSERT_TRUE(Manager().AddCondition(0, 2, timeAt));
    auto before = std::make_unique<SAIPlayerImage>(Image(0));
    SetTick(59);
    Manager().RunScheduler();
    EXPECT_EQ(std::memcmp(before.get(), &Image(0), sizeof(SAIPlayerImage)), 0);
    SetTick(60);
    Manager().RunScheduler();
    EXPECT_EQ(Image(0).conditions[2].trueTick, 60);
    // Player 2 is a human player: its AI player exists and is disabled; nobody runs at tick 6.
    EXPECT_FALSE(Manager().IsPlayerActive(2));
    EXPECT_TRUE(Manager().GetPlayer(2) != nullptr);
    EXPECT_FALSE(Manager().IsPlayerActive(20));
}

TEST_F(AIManagerTest, EventFortyTwoDisablesThePlayerAndItsBrain)
{
    ASSERT_TRUE(Manager().IsPlayerActive(1));
    EXPECT_TRUE(Manager().GetBrain(1)->IsEnabled());
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_AIDisable, true, 0, 1, 0);
    EXPECT_FALSE(Manager().IsPlayerActive(1));
    EXPECT_FALSE(Manager().GetBrain(1)->IsEnabled());
    EXPECT_TRUE(Manager().IsPlayerActive(0));
    Manager().DisablePlayer(25); // no such player: nothing
    Manager().DisablePlayer(-1);
}

// Save, load, save: the chunk comes back byte for byte with tasks, conditions, operations and
// the brains' bytes.
TEST_F(AIManagerTest, ChunkRoundTripsByteForByte)
{
    SAITask attack{};
    attack.kind = ATK_Attack;
    attack.priority = 30;
    attack.conditionId = kConditionAlwaysTrue;
    attack.node = PackNode(30, 30);
    attack.rally = PackNode(20, 22);
    ASSERT_GE(Manager().AddTask(0, attack), 0);
    SAICondition timer = SAICondition::Make(ACK_OnTimer, false, 0);
    timer.Param(24) = 720;
    ASSERT_TRUE(Manager().AddCondition(0, 3, timer));
    for (int t = 0; t <= 1200; t += 3)
    {
        SetTick(t);
        Manager().RunScheduler();
    }
    ASSERT_GT(Image(0).operationCount, 0);
    Manager().GetBrain(1)->ClearSwitch(CAIBrain::BS_Military);
    const std::string first = SaveAI();
    EXPECT_EQ(first.size(), size_t(32 + 4 + 20 + 3 * (kAIPlayerImageSize + CAIBrain::kStoredSize)));
    Manager().CreatePlayers(true);
    ASSERT_TRUE(LoadAI(first));
    EXPECT_EQ(Image(0).operationCount, 1);
    EXPECT_EQ(SaveAI(), first);
}

TEST_F(AIManagerTest, DamagedChunksAreRefusedAndTheGameKeepsItsPlayers)
{
    SAITask defend{};
    defend.kind = ATK_Defend;
    defend.priority = 5;
    defend.node = PackNode(20, 20);
    ASSERT_GE(Manager().AddTask(0, defend), 0);
    const std::string good = SaveAI();
    const size_t payload = 32;
    const size_t firstImage = payload + 4 + 1;
    auto damaged = [&](const std::function<void(std::string&)>& change)
    {
        std::string bytes = good;
        change(bytes);
        // The header's checksum is not checked by the loader; the length stays.
        return bytes;
    };
    const std::string cases[] = {
        damaged([](std::string& b) { LogicTest::PutU32At(b, 32, 21); }),                          // slot count
        damaged([&](std::string& b) { b[firstImage - 1] = 2; }),                                  // presence byte
        damaged([&](std::string& b) { LogicTest::PutU32At(b, firstImage + 0, 5); }),              // player index
        damaged([&](std::string& b) { LogicTest::PutU32At(b, firstImage + 7212, 50); }),          // highest task
        damaged([&](std::string& b) { LogicTest::PutU32At(b, firstImage + 24936, 201); }),        // soldiers
        damaged([&](std::string& b) { LogicTest::PutU32At(b, firstImage + 10824, 0x7FFFFFFF); }), // operations
        Chunk(5, Int(20) + std::string(1, 1) + std::string(100, 0)),                              // cut image
    };
    for (const std::string& bytes : cases)
    {
        Manager().CreatePlayers(true);
        ASSERT_TRUE(LoadAI(good));
        EXPECT_FALSE(LoadAI(bytes));
        EXPECT_EQ(Image(0).tasks[0].kind, ATK_Defend);
        EXPECT_EQ(SaveAI(), good);
    }
}

// Version 3 keeps the first 42424 bytes of each longer image and skips the rest; the brains
// start disabled. Version 4 gives fresh AI players and disabled brains; others none.
TEST_F(AIManagerTest, OlderVersionsAreConverted)
{
    auto image = std::make_unique<SAIPlayerImage>();
    CAIPlayer fresh;
    fresh.Init(1, true);
    *image = fresh.Image();
    image->tasks[0].kind = ATK_Defend;
    image->tasks[0].priority = 9;
    image->unitLimit = 12345; // beyond the older image: a fresh value comes instead
    auto stored = std::make_unique<uint8_t[]>(kAIPlayerImageSize);
    WriteAIPlayerImage(*image, *reinterpret_cast<uint8_t(*)[kAIPlayerImageSize]>(stored.get()));
    std::string older(reinterpret_cast<const char*>(stored.get()), 42424);
    older += std::string(15368, char(0x55));
    const std::string v3 = Chunk(3, Int(2) + std::string(1, 0) + std::string(1, 1) + older);
    ASSERT_TRUE(LoadAI(v3));
    EXPECT_EQ(Manager().GetPlayer(0), nullptr);
    ASSERT_NE(Manager().GetPlayer(1), nullptr);
    EXPECT_EQ(Image(1).tasks[0].priority, 9);
    EXPECT_EQ(Image(1).unitLimit, CAIPlayer::kDefaultUnitLimit);
    EXPECT_FALSE(Manager().GetBrain(1)->IsEnabled());
    EXPECT_TRUE(Manager().IsPlayerActive(1));

    ASSERT_TRUE(LoadAI(Chunk(4, std::string(7, 1))));
    for (int p : {0, 1, 2})
    {
        ASSERT_NE(Manager().GetPlayer(p), nullptr);
        EXPECT_EQ(Manager().IsPlayerActive(p), p != 2);
        EXPECT_FALSE(Manager().GetBrain(p)->IsEnabled());
    }
    ASSERT_TRUE(LoadAI(Chunk(6, std::string(7, 1))));
    for (int p = 0; p < 20; ++p)
        EXPECT_EQ(Manager().GetPlayer(p), nullptr);
}

// Without the AI layer the logic keeps the chunk as it was loaded, version and bytes.
TEST(AIManagerWithoutAI, TheLogicKeepsTheChunkWhole)
{
    NJ7AI::WithdrawAIServices();
    {
        NJ7Logic::CGame game;
        game.CreateGame(20, 20, false, nullptr);
        NJ7Logic::CAIManager* minimal = NJ7Logic::CAIManager::GetInstance();
        ASSERT_NE(minimal, nullptr);
        EXPECT_EQ(NJ7AI::CAIManager::Get(), nullptr);
        const std::string chunk = LogicTest::SaveChunks(
            [&](NJ7Logic::CChunkStream& s)
            {
                s.BeginChunk(Grundbau::GB_Tag("xdax"), 3);
                s.WriteBytes("\x01\x00\x00\x00\x01saved", 10);
                s.EndChunk();
            });
        LogicTest::SChunkReader reader(chunk);
        minimal->Load(reader.stream);
        EXPECT_EQ(LogicTest::SaveChunks([&](NJ7Logic::CChunkStream& s) { minimal->Save(s); }), chunk);
    }
    NJ7AI::RegisterAIServices();
}
} // namespace
