/*
 * Runs the AI scheduler tick by tick for two computer players and checks that their saved state is
 * complete. After each game minute the AI is saved, its players are created anew, the bytes are
 * loaded and the result is compared with what was saved. Play then goes on from the loaded state,
 * so a loss in loading can also show in later minutes.
 */
#include "BrainWorld.h"
#include "ChunkFiles.h"

#include "logic/stream/ChunkStream.h"

using namespace AITest;
using namespace NJ7AI;
using NJ7Logic::CMapPos;

namespace
{

class AIBrainScenarioTest : public BrainWorld
{
protected:
    static std::string SaveAI()
    {
        return LogicTest::SaveChunks([](NJ7Logic::CChunkStream& s) { Manager().Save(s); });
    }
    static bool LoadAI(const std::string& bytes)
    {
        LogicTest::SChunkReader reader(bytes);
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(reader.atChunk);
        Manager().Load(reader.stream);
        return !reader.stream.IsDamaged();
    }
    static void Play(int fromTick, int ticks)
    {
        for (int t = fromTick; t < fromTick + ticks; ++t)
        {
            SetTick(t);
            Manager().RunScheduler();
        }
    }
};

// Two enemy computer players with settlements play five game minutes; every minute their AI
// chunk saves, loads and saves again byte for byte, and what the brains hold survives.
TEST_F(AIBrainScenarioTest, TwoBrainsRoundTripWhileTheyPlay)
{
    ASSERT_GE(NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(20, 20), true, 0), 0);
    ASSERT_GE(NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kDwelling, 0, CMapPos(20, 90), true, 0), 0);
    ASSERT_GE(NJ7Logic::CreateHouse(1, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(96, 96), true, 0), 0);
    // Each side gets six humans: i = 2 and 5 have job 5, the other four have job 6 for player 0
    // and job 31 for player 1.
    for (int i = 0; i < 6; ++i)
    {
        AddHuman(0, i % 3 == 2 ? 5 : 6, 16 + 2 * i, 30);
        AddHuman(1, i % 3 == 2 ? 5 : 31, 90 + 2 * i, 86);
    }
    NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0)->seen[1] = 1;
    for (int minute = 0; minute < 5; ++minute)
    {
        // Minute 2, for example, covers ticks 1440 to 2159, so no tick is skipped or played twice.
        Play(minute * 720, 720);
        const std::string first = SaveAI();
        const std::string brain0 = BrainBytes(0), brain1 = BrainBytes(1);
        Manager().CreatePlayers(true);
        ASSERT_TRUE(LoadAI(first)) << minute;
        EXPECT_EQ(SaveAI(), first) << minute;
        EXPECT_EQ(BrainBytes(0), brain0);
        EXPECT_EQ(BrainBytes(1), brain1);
    }
    for (int p : {0, 1})
    {
        const SAIBrainImage& b = Brain(p).Image();
        EXPECT_TRUE(Brain(p).IsEnabled()) << p;
        EXPECT_EQ(b.firstTurnPending, 0);
        EXPECT_GE(b.districts.count, 1);
        // The men may change between these jobs during play, so the sum is compared with the four
        // each side started with.
        EXPECT_GE(CountHumans(p, 6) + CountHumans(p, 31) + CountHumans(p, 27), 4);
    }
    // Player 0 has two districts, each guarded by a Defend request of grade d 5.
    EXPECT_EQ(Brain(0).Image().districts.count, 2);
    int guards = 0;
    // Each matching request adds 1, as the condition counts as 0 or 1.
    for (const SAIRequest& r : Brain(0).Image().military.requests)
        guards += r.used && r.kind == ARK_Defend && r.d == 5;
    EXPECT_EQ(guards, 2);
}

} // namespace
