#include "AIFixture.h"
#include "ChunkFiles.h"

#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"

using namespace AITest;
using namespace NJ7AI;

namespace
{

class PlayerAssessmentTest : public AIWorld
{
protected:
    static CPlayerMilitaryAssessment& Assessment()
    {
        CPlayerMilitaryAssessment* a = CPlayerMilitaryAssessment::Get();
        EXPECT_NE(a, nullptr);
        return *a;
    }
    static int ModifierSum(int player, int tick)
    {
        int sum = 0;
        for (const SAssessmentModifier& m : Assessment().Record(player).modifiers)
            sum += m.kind ? m.CurrentValue(tick) : 0;
        return sum;
    }
};

// A kind-2 modifier added at tick 1000 gives -25 until tick 1720, -24 from tick 2080 and is
// gone at tick 1720 + 25 x 360.
TEST_F(PlayerAssessmentTest, ModifierTimeline)
{
    SetTick(1000);
    Assessment().AddModifier(1, 2);
    const struct
    {
        int tick, value;
    } steps[] = {{1000, -25},         {1720, -25}, {2079, -25}, {2080, -24}, {2440, -23}, {1720 + 25 * 360 - 1, -1},
                 {1720 + 25 * 360, 0}};
    for (const auto& step : steps)
        EXPECT_EQ(ModifierSum(1, step.tick), step.value) << step.tick;
    // Pruned at the next addition once its value is 0.
    SetTick(1720 + 25 * 360);
    Assessment().AddModifier(1, 1);
    EXPECT_EQ(Assessment().Record(1).modifiers[0].kind, 1);
    EXPECT_EQ(Assessment().Record(1).modifiers[0].start, 1720 + 25 * 360 + 720);
}

// An eleventh modifier of kind 1 replaces the kind-1 modifier with the earliest start; an
// eleventh of kind 2 among ten of kind 1 is dropped.
TEST_F(PlayerAssessmentTest, EleventhModifier)
{
    for (int i = 0; i < 10; ++i)
    {
        SetTick(100 + i);
        Assessment().AddModifier(0, 1);
    }
    SetTick(200);
    Assessment().AddModifier(0, 2);
    for (const SAssessmentModifier& m : Assessment().Record(0).modifiers)
        EXPECT_EQ(m.kind, 1);
    Assessment().AddModifier(0, 1);
    EXPECT_EQ(Assessment().Record(0).modifiers[0].start, 200 + 720);
    EXPECT_EQ(Assessment().Record(0).modifiers[1].start, 101 + 720);
}

TEST_F(PlayerAssessmentTest, ConflictMarks)
{
    SetTick(50);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PlayersMet, true, 3, 20, 0);
    EXPECT_TRUE(Assessment().Record(3).conflict);
    EXPECT_EQ(Assessment().Record(3).conflictOther, 3);
    EXPECT_EQ(Assessment().Record(3).conflictUntil, 770);
    // A running mark is not extended; players out of range are ignored.
    SetTick(60);
    Assessment().OnConflict(3, 1);
    EXPECT_EQ(Assessment().Record(3).conflictUntil, 770);
    EXPECT_EQ(Assessment().Record(1).conflictUntil, 780);
    Assessment().OnConflict(25, 1);
    Assessment().OnConflict(-1, 2);
    EXPECT_FALSE(Assessment().Record(2).conflict);
}

// A human event names its human by index and serial; a soldier adds nothing.
TEST_F(PlayerAssessmentTest, HumanEventsAddModifiers)
{
    const int man = NJ7Logic::CreateHuman(1, 1, 6, NJ7Logic::CMapPos(30, 30), 0, 0);
    const int soldier = NJ7Logic::CreateHuman(1, 1, 31, NJ7Logic::CMapPos(31, 30), 0, 0);
    ASSERT_GE(man, 0);
    ASSERT_GE(soldier, 0);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanEvent, true, soldier, int(NJ7Logic::FindHuman(soldier)->serial), 0);
    EXPECT_EQ(Assessment().Record(1).modifiers[0].kind, 0);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanEvent, true, man, int(NJ7Logic::FindHuman(man)->serial) + 1, 0);
    EXPECT_EQ(Assessment().Record(1).modifiers[0].kind, 0) << "a stale serial";
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanEvent, true, man, int(NJ7Logic::FindHuman(man)->serial), 0);
    EXPECT_EQ(Assessment().Record(1).modifiers[0].kind, 1);
    NJ7Logic::CHumanList::GetInstance()->DeleteHuman(man);
    EXPECT_EQ(Assessment().Record(1).modifiers[1].kind, 2);
}

// Once a game minute every present player gets its score; a player without houses of type 14
// loses 10 in the building part.
TEST_F(PlayerAssessmentTest, ReassessedEveryGameMinute)
{
    SetTick(719);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_Tick, true, 0, 0, 0);
    EXPECT_EQ(NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(2)->assessmentScore, 0);
    SetTick(720);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_Tick, true, 0, 0, 0);
    EXPECT_EQ(NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(2)->assessmentScore, -10);
    EXPECT_EQ(Assessment().Record(2).score, -10);
    Assessment().OnConflict(2, 0);
    Assessment().Reassess(2);
    EXPECT_EQ(Assessment().Record(2).score, -20);
}

TEST_F(PlayerAssessmentTest, ChunkRoundTripsByteForByte)
{
    SetTick(400);
    Assessment().AddModifier(4, 2);
    Assessment().OnConflict(4, 7);
    Assessment().Record(5).reserved125[1] = 9;
    auto save = [] { return LogicTest::SaveChunks([](NJ7Logic::CChunkStream& s) { Assessment().Save(s); }); };
    const std::string first = save();
    ASSERT_EQ(first.size(), size_t(32 + 2720));
    EXPECT_EQ(LogicTest::U32At(first, 32 + 4 * 136 + 4), 2u);
    EXPECT_EQ(LogicTest::U32At(first, 32 + 4 * 136 + 128), 7u);
    Assessment().Record(4) = {};
    {
        LogicTest::SChunkReader reader(first);
        Assessment().Load(reader.stream);
        EXPECT_FALSE(reader.stream.IsDamaged());
    }
    EXPECT_EQ(save(), first);
    // Another length of version 1 is refused and leaves the table cleared.
    std::string cut = first.substr(0, first.size() - 4);
    LogicTest::PutU32At(cut, 12, 2716);
    LogicTest::SChunkReader reader(cut);
    Assessment().Load(reader.stream);
    EXPECT_TRUE(reader.stream.IsDamaged());
    EXPECT_EQ(Assessment().Record(4).conflictOther, 0);
}
} // namespace
