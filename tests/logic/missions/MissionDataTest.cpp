// The mission block: fresh missions and their active flag, inserting and removing missions with
// the renumbering of the references between them, and the missions of a map folder, a save game
// and the demo map.
#include "MissionFixture.h"

#include "logic/core/GameState.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"

#include <string>
#include <vector>

using namespace NJ7Logic;
using namespace MissionTest;

namespace
{

class MissionData : public MissionFixture
{
protected:
    // Save games store the local time: the saves compared here are made at one time.
    TestSupport::CFixedClocks m_clocks;

    // A mission whose goals and results refer to the missions given, through every row that
    // carries a mission number, and through rows that carry other numbers.
    static SMissionRecord Referring(int a, int b)
    {
        return Mission(
            {Goal(MC_CheckMission, {a}), Goal(MC_IfMissionIsActive, {b}), Goal(MC_IsMissionDone, {a}), Goal(28, {a})},
            {Result(MA_ActivateMission, {b}), Result(MA_DeactivateMission, {a}), Result(MA_SetVisible, {b, 1}),
             Result(12, {a})});
    }
    // The references of a mission: goals 0..2 and results 0..2 (the first argument), then the
    // numbers of the other two rows, which are never renumbered.
    static std::vector<int> References(int n)
    {
        const SMissionRecord& m = Missions()->GetMission(n);
        return {m.goals[0].args[0],   m.goals[1].args[0],   m.goals[2].args[0], m.results[0].args[0],
                m.results[1].args[0], m.results[2].args[0], m.goals[3].args[0], m.results[3].args[0]};
    }
    static std::vector<int> Labels()
    {
        std::vector<int> labels;
        for (int n = 0; n < Missions()->GetMissionCount(); ++n)
            labels.push_back(Missions()->GetMission(n).description);
        return labels;
    }
    // Missions 0..count-1, mission n labelled n by its description, referring to n and n+2.
    static void AddLabelled(int count)
    {
        for (int n = 0; n < count; ++n)
        {
            SMissionRecord m = Referring(n, (n + 2) % count);
            m.description = n;
            Add(m);
        }
    }
};

} // namespace

TEST_F(MissionData, FreshMissionAndItsActiveFlag)
{
    SMissionRecord m;
    std::memset(&m, 0x5A, sizeof m);
    m.Init();
    SMissionRecord expected{};
    expected.description = -1;
    expected.visible = expected.active = expected.activeAtStart = 1;
    EXPECT_TRUE(SameRecord(m, expected));

    g_GameState.identity.clock.tick = 50;
    m.SetActive(true); // no change: the tick of the last activation stays
    EXPECT_EQ(m.activationTick, 0u);
    m.SetActive(false);
    EXPECT_EQ(m.active, 0);
    EXPECT_EQ(m.activeAtStart, 1);
    g_GameState.identity.clock.tick = 90;
    m.SetActive(true);
    EXPECT_EQ(m.active, 1);
    EXPECT_EQ(m.activationTick, 90u);
}

TEST_F(MissionData, RemovingRenumbersTheReferencesToLaterMissions)
{
    AddLabelled(5);
    ASSERT_TRUE(Missions()->RemoveMission(2));
    EXPECT_EQ(Labels(), (std::vector<int>{0, 1, 3, 4}));
    // References to 4 become 3, to 3 become 2, to the removed 2 become 0; 0 and 1 stay; the
    // rows that carry no mission number keep their values.
    EXPECT_EQ(References(0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(References(1), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 1}));
    EXPECT_EQ(References(2), (std::vector<int>{2, 0, 2, 0, 2, 0, 3, 3}));
    EXPECT_EQ(References(3), (std::vector<int>{3, 1, 3, 1, 3, 1, 4, 4}));
    EXPECT_EQ(Missions()->GetMission(0).results[2].args[1], 1); // the visible flag is no reference

    // Emptying the manager the way the editor does.
    while (Missions()->GetMissionCount() > 0)
        ASSERT_TRUE(Missions()->RemoveMission(0));
}

TEST_F(MissionData, InsertingRenumbersWhenAskedAndNeverTheInsertedMission)
{
    AddLabelled(3);
    SMissionRecord added = Referring(0, 2);
    added.description = 9;
    // At the end: nothing moves, nothing is renumbered.
    ASSERT_TRUE(Missions()->InsertMission(3, added, true));
    EXPECT_EQ(Labels(), (std::vector<int>{0, 1, 2, 9}));
    EXPECT_EQ(References(0), (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 0}));
    ASSERT_TRUE(Missions()->RemoveMission(3));

    // At 0 with renumbering: every reference of the old missions is raised.
    ASSERT_TRUE(Missions()->InsertMission(0, added, true));
    EXPECT_EQ(Labels(), (std::vector<int>{9, 0, 1, 2}));
    EXPECT_EQ(References(0), (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 0}));
    EXPECT_EQ(References(1), (std::vector<int>{1, 3, 1, 3, 1, 3, 0, 0}));
    EXPECT_EQ(References(3), (std::vector<int>{3, 2, 3, 2, 3, 2, 2, 2}));

    // In the middle: references at or above the place are raised, in the missions before and after.
    ASSERT_TRUE(Missions()->InsertMission(2, added, true));
    EXPECT_EQ(Labels(), (std::vector<int>{9, 0, 9, 1, 2}));
    EXPECT_EQ(References(1), (std::vector<int>{1, 4, 1, 4, 1, 4, 0, 0}));
    EXPECT_EQ(References(2), (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 0}));
    EXPECT_EQ(References(4), (std::vector<int>{4, 3, 4, 3, 4, 3, 2, 2}));

    // Without renumbering: the records move, their references stay.
    ASSERT_TRUE(Missions()->InsertMission(0, added, false));
    EXPECT_EQ(References(2), (std::vector<int>{1, 4, 1, 4, 1, 4, 0, 0}));
}

TEST_F(MissionData, PositionsOutsideTheMissionsAreRefusedAndChangeNothing)
{
    AddLabelled(3);
    const SMissionDataBlock before = Missions()->GetBlock();
    SMissionRecord added = Mission({}, {});
    EXPECT_FALSE(Missions()->InsertMission(-1, added, true));
    EXPECT_FALSE(Missions()->InsertMission(4, added, true));
    EXPECT_FALSE(Missions()->RemoveMission(-1));
    EXPECT_FALSE(Missions()->RemoveMission(3));
    EXPECT_EQ(std::memcmp(&before, &Missions()->GetBlock(), sizeof before), 0);

    while (Missions()->GetMissionCount() < SMissionDataBlock::kMaxMissions)
        Add(added);
    EXPECT_FALSE(Missions()->InsertMission(0, added, true));
    EXPECT_FALSE(Missions()->InsertMission(150, added, false));
    EXPECT_EQ(Missions()->GetMissionCount(), 150);
    // A record whose counts are beyond its tables (a stored block may hold anything) is renumbered
    // within them.
    Missions()->GetMission(7).goalCount = 5000;
    Missions()->GetMission(7).resultCount = -1;
    EXPECT_TRUE(Missions()->RemoveMission(0));
}

TEST_F(MissionData, MapFolderAndSaveGameKeepTheMissions)
{
    AddLabelled(4);
    SMissionRecord named = Mission({Goal(MissionScriptIO::FindCondition("GoodsGlobal"), {1, 3, 40})},
                                   {Result(MissionScriptIO::FindAction("SetLandscape"), {4, 5, 0, 1, 1}, "oak")});
    std::strcpy(named.debugInfo, "named");
    named.active = named.activeAtStart = 0;
    Add(named);
    std::vector<SMissionRecord> before;
    for (int n = 0; n < Missions()->GetMissionCount(); ++n)
        before.push_back(Missions()->GetMission(n));

    TestSupport::CTempDir dir; // the current folder while it lives
    ASSERT_TRUE(SaveMap("Maps\\Story", false, false, 0, 0, false));
    const std::string text = TestSupport::ReadNativeFile(dir.Native("Maps/Story/mission.inc"));
    EXPECT_NE(
        text.find(
            "debuginfo \"named\"\r\ndescription -1\r\nvisible 1\r\n\r\ngoal \"GoodsGlobal\" 1 \"stone\" 40\r\n\r\n"
            "result \"SetLandscape\" 4 5 \"oak\" 1 1\r\n"),
        std::string::npos)
        << text;
    m_game.CreateGame(5, 5, false, nullptr);
    EXPECT_EQ(Missions()->GetMissionCount(), 0);
    ASSERT_TRUE(LoadMapFromFolder("maps\\story", false, false));
    ASSERT_EQ(Missions()->GetMissionCount(), 5);
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(SameRecord(Missions()->GetMission(n), AsRead(before[size_t(n)]))) << n;
    ASSERT_TRUE(SaveMap("Maps\\Again", false, false, 0, 0, false));
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("Maps/Again/mission.inc")) == text);

    // The save game holds the block as it is, runtime fields and all.
    Missions()->GetBlock().won = 1;
    Missions()->GetBlock().switchKey2 = -8;
    Missions()->GetMission(1).succeeded = 1;
    Missions()->GetMission(2).goals[1].fulfilled = 1;
    Missions()->GetMission(3).activationTick = 1234;
    const SMissionDataBlock saved = Missions()->GetBlock();
    ASSERT_TRUE(SaveGame("story", "", 1));
    m_game.CreateGame(5, 5, false, nullptr);
    ASSERT_TRUE(LoadGame("story", false));
    EXPECT_EQ(std::memcmp(&saved, &Missions()->GetBlock(), sizeof saved), 0);
    EXPECT_TRUE(m_reports.Warnings().empty());
}

TEST_F(MissionData, DemoMapHasAStoryOfMissions)
{
    ASSERT_TRUE(LoadMapFromFolder("maps\\DEMO01", false, false));
    ASSERT_GE(Missions()->GetMissionCount(), 4);
    int goals = 0, results = 0, references = 0, texts = 0;
    for (int n = 0; n < Missions()->GetMissionCount(); ++n)
    {
        const SMissionRecord& m = Missions()->GetMission(n);
        EXPECT_GE(m.goalCount, 2) << n;
        EXPECT_GE(m.resultCount, 2) << n;
        goals += m.goalCount;
        results += m.resultCount;
        for (int i = 0; i < m.resultCount; ++i)
        {
            references += IsMissionReferenceAction(m.results[i].action);
            texts += m.results[i].text[0] != 0;
        }
    }
    EXPECT_GE(goals + results, 4 * Missions()->GetMissionCount());
    EXPECT_GE(references, 3);
    EXPECT_GE(texts, 1);
    // The demo's text is the writer's own: written again, it is the same.
    const std::string demo = TestSupport::ReadNativeFile(std::string(DEMO_ROOT_DIR) + "/Maps/Demo01/mission.inc");
    EXPECT_NE(demo.find("\"woman\""), std::string::npos);
    EXPECT_TRUE(Write() == demo);
    EXPECT_TRUE(m_reports.Warnings().empty());
}

// Reading the sections clears every mission past those read, whichever of its bytes alone is not
// zero (the first, one inside, the last), in the mission just past the last read, the last of the
// block, and none: the block reads as read into a zero block.
TEST_F(MissionData, ReadingTheSectionsClearsEveryByteOfTheMissionsPastThoseRead)
{
    AddLabelled(3);
    const std::string text = Write();
    Read(text);
    const SMissionDataBlock fresh = Missions()->GetBlock();
    ASSERT_EQ(fresh.missionCount, 3);
    struct SCase
    {
        int mission;
        size_t byte;
    };
    const SCase cases[] = {{3, 0},
                           {3, sizeof(SMissionRecord) - 1},
                           {3, offsetof(SMissionRecord, results) + 7},
                           {4, 0},
                           {SMissionDataBlock::kMaxMissions - 1, sizeof(SMissionRecord) - 1},
                           {SMissionDataBlock::kMaxMissions - 1, 0},
                           {2, sizeof(SMissionRecord) - 1}, // a mission read: written whole again
                           {-1, 0}};                        // none
    for (const SCase& c : cases)
    {
        if (c.mission >= 0)
            reinterpret_cast<unsigned char*>(&Missions()->GetMission(c.mission))[c.byte] = 0xA5;
        Read(text);
        EXPECT_EQ(std::memcmp(&fresh, &Missions()->GetBlock(), sizeof fresh), 0) << c.mission << " " << c.byte;
    }
    // Every byte past the missions read.
    std::memset(&Missions()->GetMission(3), 0x5A, sizeof(SMissionRecord) * (SMissionDataBlock::kMaxMissions - 3));
    Read(text);
    EXPECT_EQ(std::memcmp(&fresh, &Missions()->GetBlock(), sizeof fresh), 0);
}
