// mission.inc: the exact text the writer gives, the reader's forms of every argument, the round
// trip of full tables, and what the reader and writer do with what does not fit; the reading of
// arguments a row at a time held to reading them one by one.
#include "MissionFixture.h"

#include "base/core/NoCase.h"
#include "base/core/Random.h"
#include "logic/core/GameState.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/StaticTribeTypes.h"
#include "logic/static/StaticVehicleTypes.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace NJ7Logic;
using namespace MissionTest;

namespace
{

class MissionScript : public MissionFixture
{
};

// Rows by keyword; every keyword the tests use must be a row.
int C(const char* name)
{
    int row = MissionScriptIO::FindCondition(name);
    EXPECT_TRUE(row != 0 || std::string(name) == "True") << name;
    return row;
}
int A(const char* name)
{
    int row = MissionScriptIO::FindAction(name);
    EXPECT_TRUE(row != 0 || std::string(name) == "None") << name;
    return row;
}

} // namespace

TEST_F(MissionScript, VocabularyTablesHaveEveryRowWithItsSignature)
{
    // Spot checks across both tables: keyword, count and types, blanks and misspellings kept.
    struct SRow
    {
        const SMissionScriptRow* table;
        int row;
        const char* name;
        std::vector<int> types;
    };
    const SRow rows[] = {
        {MissionConditionTable, 0, "True", {}},
        {MissionConditionTable, 29, "CheckMission", {21}},
        {MissionConditionTable, 52, "NumberOfCivilainsNearPos", {1, 16, 17, 9, 7}},
        {MissionConditionTable, 57, "NumberOfVehiclesInArea", {1, 5, 7, 16, 17, 9}},
        {MissionConditionTable, 60, "NumberOfGoodsInVehiclesInArea", {1, 5, 6, 7, 16, 17, 9}},
        {MissionConditionTable, 62, "IsLandscapePlayer10ConstructionSignOnPoint", {16, 17}},
        {MissionActionTable, 0, "None", {}},
        {MissionActionTable, 3, "SetHouse", {1, 19, 8, 20, 16, 17, 14}},
        {MissionActionTable, 47, "1 Open/0 CloseWallGate", {1, 16, 17, 32}},
        {MissionActionTable, 48, "Mission quit and play video", {7}},
        {MissionActionTable, 74, "InfoCountGoodsInArea", {1, 36, 27, 6, 16, 17, 9, 37}},
        {MissionActionTable, 76, "InfoCountHumenInArea", {1, 36, 27, 16, 17, 9, 37}},
        {MissionActionTable, 102, "SetMapAreaMarkerMagic", {16, 17, 9, 32, 36}},
    };
    for (const SRow& r : rows)
    {
        const SMissionScriptRow& row = r.table[r.row];
        EXPECT_STREQ(row.name, r.name);
        ASSERT_EQ(row.argCount, int(r.types.size())) << r.name;
        for (int i = 0; i < row.argCount; ++i)
            EXPECT_EQ(row.types[i], r.types[i]) << r.name << " " << i;
    }
    // The two codes behind the arguments of row 57.
    EXPECT_EQ(MissionConditionTable[57].types[6], 36);
    EXPECT_EQ(MissionConditionTable[57].types[7], 37);
    // Every keyword is found at its own row, ignoring case; no type code is 23 or above 37.
    for (int i = 0; i < kMissionConditionCount; ++i)
    {
        std::string upper = MissionConditionTable[i].name;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(MissionScriptIO::FindCondition(upper.c_str()), i);
        ASSERT_LE(MissionConditionTable[i].argCount, SMissionGoal::kMaxArgs);
        for (int a = 0; a < MissionConditionTable[i].argCount; ++a)
            EXPECT_TRUE(MissionConditionTable[i].types[a] != 23 && MissionConditionTable[i].types[a] <= 37);
    }
    int textArgs = 0;
    for (int i = 0; i < kMissionActionCount; ++i)
    {
        EXPECT_EQ(MissionScriptIO::FindAction(MissionActionTable[i].name), i);
        int texts = 0;
        for (int a = 0; a < MissionActionTable[i].argCount; ++a)
        {
            EXPECT_TRUE(MissionActionTable[i].types[a] != 23 && MissionActionTable[i].types[a] <= 37);
            texts += IsMissionTextArg(MissionActionTable[i].types[a]);
        }
        EXPECT_LE(texts, 1) << MissionActionTable[i].name; // one text field per result
        textArgs += texts;
    }
    EXPECT_EQ(textArgs, 2);
    EXPECT_EQ(MissionScriptIO::FindCondition("NoSuchThing"), 0);
    EXPECT_EQ(MissionScriptIO::FindAction(nullptr), 0);
}

TEST_F(MissionScript, WriterGivesTheTextOfTheFileWithNamesTextsAndMissionComments)
{
    const int woman = FindJobTypeByName("woman"), water = FindGoodTypeByName("water");
    const int ship = FindVehicleTypeByName("ship"), tribe = FindTribeTypeByName("Northmen");
    const int hut = FindHouseTypeByName("hut");
    ASSERT_TRUE(woman > 0 && water > 0 && ship > 0 && tribe > 0 && hut > 0);

    SMissionRecord first =
        Mission({Goal(C("FindPos"), {0, 40, 60}), Goal(C("CheckMission"), {3})}, {Result(A("ActivateMission"), {1})});
    first.description = 12;
    first.successRule = MSR_OneDone;
    Add(first);
    SMissionRecord second =
        Mission({Goal(C("BuildHumans"), {1, woman, 5, 4}), Goal(C("DiplomacyState"), {1, 2, 3}),
                 Goal(C("BuildVehicles"), {2, ship, 1, -7})},
                {Result(A("SetHouse"), {1, 0, 2, 1, 10, 12, 7}, "hut 1"), Result(A("AddGoodsToHouses"), {7, water, 20}),
                 Result(A("SetHuman"), {1, tribe, woman, 4, 5, 9, 0}), Result(A("SetVisible"), {2, 1}),
                 Result(A("AllowHouse"), {0, tribe, hut}), Result(A("Exit"), {})});
    std::strcpy(second.debugInfo, "harbour");
    second.successRule = MSR_NoneDone;
    Add(second);
    SMissionRecord third = Mission({}, {});
    third.description = 0;
    third.active = third.activeAtStart = third.visible = 0;
    Add(third);

    const std::string expected = "// MissionId_0\r\n"
                                 "[MissionData]\r\n"
                                 "debuginfo \"\"\r\n"
                                 "description 12\r\n"
                                 "active 1\r\n"
                                 "successfullif 1\r\n"
                                 "visible 1\r\n"
                                 "\r\n"
                                 "goal \"FindPos\" 0 40 60\r\n"
                                 "goal \"CheckMission\" 3 // -> MissionId_3\r\n"
                                 "\r\n"
                                 "result \"ActivateMission\" 1 // -> MissionId_1\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "// MissionId_1\r\n"
                                 "[MissionData]\r\n"
                                 "debuginfo \"harbour\"\r\n"
                                 "description -1\r\n"
                                 "active 1\r\n"
                                 "successfullif 3\r\n"
                                 "visible 1\r\n"
                                 "\r\n"
                                 "goal \"BuildHumans\" 1 \"woman\" 5 4\r\n"
                                 "goal \"DiplomacyState\" 1 2 \"enemy\"\r\n"
                                 "goal \"BuildVehicles\" 2 \"ship\" 1 -7\r\n"
                                 "\r\n"
                                 "result \"SetHouse\" 1 \"hut 1\" 2 1 10 12 7\r\n"
                                 "result \"AddGoodsToHouses\" 7 \"water\" 20\r\n"
                                 "result \"SetHuman\" 1 \"Northmen\" \"woman\" 4 5 9 0\r\n"
                                 "result \"SetVisible\" 2 1 // -> MissionId_2\r\n"
                                 "result \"AllowHouse\" 0 \"Northmen\" \"hut\"\r\n"
                                 "result \"Exit\"\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "// MissionId_2\r\n"
                                 "[MissionData]\r\n"
                                 "debuginfo \"\"\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "\r\n";
    const std::string text = Write();
    EXPECT_EQ(text, expected);

    // Read back: the same records; written again: the same bytes.
    Missions()->GetBlock().missionCount = 0;
    Read(text);
    ASSERT_EQ(Missions()->GetMissionCount(), 3);
    EXPECT_TRUE(SameRecord(Missions()->GetMission(0), AsRead(first)));
    EXPECT_TRUE(SameRecord(Missions()->GetMission(1), AsRead(second)));
    EXPECT_TRUE(SameRecord(Missions()->GetMission(2), AsRead(third)));
    EXPECT_EQ(Write(), expected);
    EXPECT_TRUE(m_reports.Warnings().empty());
}

TEST_F(MissionScript, FullTablesOfEveryRowRoundTripByteForByte)
{
    // 150 missions of 30 goals and 30 results, every condition and action in turn, arguments of
    // every type with names that exist, names that do not and plain numbers.
    g_GameState.identity.clock.tick = 345;
    Grundbau::CRandom random;
    random.SetSeed(21);
    auto value = [&](int type) -> int
    {
        unsigned r = random.Next();
        switch (type)
        {
        case MAT_TribeType:
        case MAT_JobType:
        case MAT_VehicleType:
        case MAT_GoodType:
        case MAT_HouseType:
        case MAT_DiplomacyState:
            return r % 4 == 0 ? int(r % 900) - 3 : int(r % 12); // mostly named, some without a name
        default:
            return r % 3 == 0 ? -int(r % 50) : int(r * 7919u % 100000u);
        }
    };
    const char* const texts[] = {"", "oak", "hut 1", "a text of thirty-one characters", "x, y = z"};
    std::vector<SMissionRecord> source;
    for (int m = 0; m < SMissionDataBlock::kMaxMissions; ++m)
    {
        SMissionRecord mission = Mission({}, {});
        std::snprintf(mission.debugInfo, sizeof mission.debugInfo, "%s", m % 7 ? "mission, number" : "");
        if (m % 5 == 0)
            std::memcpy(mission.debugInfo, "thirty characters fill it all", 30); // no NUL
        mission.description = m % 4 == 0 ? 0 : m - 2;
        mission.successRule = m % 6;
        mission.visible = m % 3 != 0;
        mission.active = mission.activeAtStart = m % 4 != 1;
        for (int i = 0; i < SMissionRecord::kMaxGoals; ++i)
        {
            SMissionGoal& goal = mission.goals[mission.goalCount++];
            goal.condition = (m * 30 + i) % kMissionConditionCount;
            const SMissionScriptRow& row = MissionConditionTable[goal.condition];
            for (int a = 0; a < row.argCount; ++a)
                goal.args[a] = value(row.types[a]);
        }
        for (int i = 0; i < SMissionRecord::kMaxResults; ++i)
        {
            SMissionResult& result = mission.results[mission.resultCount++];
            result.action = (m * 30 + i) % kMissionActionCount;
            const SMissionScriptRow& row = MissionActionTable[result.action];
            for (int a = 0; a < row.argCount; ++a)
                if (IsMissionTextArg(row.types[a]))
                    std::strcpy(result.text, texts[random.Next() % 5]);
                else
                    result.args[a] = value(row.types[a]);
        }
        source.push_back(mission);
        Add(mission);
    }
    const std::string text = Write();
    Read(text);
    ASSERT_EQ(Missions()->GetMissionCount(), SMissionDataBlock::kMaxMissions);
    for (int m = 0; m < SMissionDataBlock::kMaxMissions; ++m)
        ASSERT_TRUE(SameRecord(Missions()->GetMission(m), AsRead(source[size_t(m)]))) << m;
    EXPECT_TRUE(Write() == text);
    EXPECT_TRUE(m_reports.Warnings().empty());
}

TEST_F(MissionScript, ReaderTakesNamesNumbersAndTheFormsOfTheFile)
{
    const int ship = FindVehicleTypeByName("ship"), woman = FindJobTypeByName("woman");
    const int water = FindGoodTypeByName("water");
    struct SCase
    {
        const char* line;
        bool goal;
        int row;
        std::vector<int> args;
        const char* text;
    };
    const SCase cases[] = {
        {"goal 28 100", true, 28, {100}, ""},
        {"goal \"timegone\" 100", true, 28, {100}, ""},
        {"goal \"BuildVehicles\" 3 \"SHIP\" 4 9", true, 1, {3, ship, 4, 9}, ""},
        {"goal \"BuildVehicles\" 3 2 4 9", true, 1, {3, 2, 4, 9}, ""}, // a number for a named type
        {"goal = \"FindPos\", 0, 40, 60", true, 7, {0, 40, 60}, ""},
        {"goal \"DiplomacyState\" 1 2 \"Enemy\"", true, 24, {1, 2, 3}, ""},
        {"goal \"DiplomacyState\" 1 2 \"sworn\"", true, 24, {1, 2, 0}, ""},
        {"goal \"DiplomacyState\" 1 2 7", true, 24, {1, 2, 7}, ""},
        {"goal \"JobEnabled\" 1 \"no such tribe\" \"Woman\"", true, 38, {1, 0, woman}, ""},
        {"goal \"CheckMission\" 3 // -> MissionId_3", true, 29, {3}, ""},
        {"goal \"FindPos\" 1", true, 7, {1, 0, 0}, ""},               // the line ends early
        {"goal \"FindPos\" \"north\" 40 60", true, 7, {0, 0, 0}, ""}, // a text stays where a number belongs
        {"goal \"NoSuchCondition\" 5 6", true, 0, {}, ""},
        {"result \"SetLandscape\" 10 20 \"oak, old\" 2 1", false, 4, {10, 20, 0, 2, 1}, "oak, old"},
        // A text argument takes the next quoted value; a number is never a text.
        {"result \"SetLandscape\" 10 20 5 2 1", false, 4, {10, 20, 0, 5, 2}, ""},
        {"result \"SetHouse\" 2 5 \"hgfx_01\" 1", false, 3, {2, 0, 1}, "hgfx_01"},
        {"result \"1 open/0 closewallgate\" 1 2 3 1", false, 47, {1, 2, 3, 1}, ""},
        {"result \"Mission quit and play video\" 4", false, 48, {4}, ""},
        {"result 10 3", false, 10, {3}, ""},
        {"result \"AddGoodsToHouses\" 7 \"WATER\" 20", false, 31, {7, water, 20}, ""},
        {"result \"SetHouse\" 1 \"a house graphics name longer than the field\" 2 1 5 6 7",
         false,
         3,
         {1, 0, 2, 1, 5, 6, 7},
         "a house graphics name longer th"},
    };
    for (const SCase& c : cases)
    {
        Read(std::string("[MissionData]\r\n") + c.line + "\r\n");
        ASSERT_EQ(Missions()->GetMissionCount(), 1) << c.line;
        const SMissionRecord& m = Missions()->GetMission(0);
        ASSERT_EQ(c.goal ? m.goalCount : m.resultCount, 1) << c.line;
        const int32_t* args = c.goal ? m.goals[0].args : m.results[0].args;
        const int slots = c.goal ? SMissionGoal::kMaxArgs : SMissionResult::kMaxArgs;
        EXPECT_EQ(c.goal ? m.goals[0].condition : m.results[0].action, c.row) << c.line;
        for (int i = 0; i < slots; ++i)
            EXPECT_EQ(args[i], i < int(c.args.size()) ? c.args[size_t(i)] : 0) << c.line << " argument " << i;
        const char* text = c.goal ? "" : m.results[0].text;
        EXPECT_STREQ(text, c.text) << c.line;

        // Outside a read scope the names are found by the tables' own lookups, to the same values.
        const std::string path = TestSupport::ScratchFile("line.inc");
        TestSupport::WriteNativeFile(path, std::string("[MissionData]\r\n") + c.line + "\r\n");
        Grundbau::CIniFileReader ini(path.c_str());
        ASSERT_TRUE(ini.FindSection("MissionData") && ini.NextKey()) << c.line;
        SMissionGoal goal{};
        SMissionResult result{};
        ASSERT_TRUE(c.goal ? MissionScriptIO::ReadCondition(ini, goal) : MissionScriptIO::ReadAction(ini, result));
        EXPECT_EQ(c.goal ? goal.condition : result.action, c.row) << c.line;
        for (int i = 0; i < slots; ++i)
            EXPECT_EQ(c.goal ? goal.args[i] : result.args[i], args[i]) << c.line << " argument " << i;
    }
    EXPECT_TRUE(m_reports.Warnings().empty());
}

TEST_F(MissionScript, KeysOfASectionAndTheirAbsence)
{
    g_GameState.identity.clock.tick = 77;
    Read("[MissionData]\r\n"
         "[MissionData]\r\nactive 0\r\n"
         "[MissionData]\r\nactive 5\r\nvisible 3\r\nsuccessfullif 2\r\ndescription -1\r\nunknown 4\r\n"
         "[OtherSection]\r\ngoal \"True\"\r\n"
         "[missiondata]\r\ndebuginfo \"thirty-five characters long, cut!!\"\r\n");
    ASSERT_EQ(Missions()->GetMissionCount(), 4);
    SMissionRecord empty{};
    EXPECT_TRUE(SameRecord(Missions()->GetMission(0), empty)); // inactive, invisible, description 0
    EXPECT_TRUE(SameRecord(Missions()->GetMission(1), empty));
    const SMissionRecord& on = Missions()->GetMission(2);
    EXPECT_EQ(on.active, 1);
    EXPECT_EQ(on.activeAtStart, 1);
    EXPECT_EQ(on.activationTick, 77u);
    EXPECT_EQ(on.visible, 1);
    EXPECT_EQ(on.successRule, MSR_MostDone);
    EXPECT_EQ(on.description, -1);
    EXPECT_EQ(on.goalCount, 0);
    const SMissionRecord& labelled = Missions()->GetMission(3);
    EXPECT_EQ(std::string(labelled.debugInfo, 30), "thirty-five characters long, c");
    EXPECT_NE(Write().find("debuginfo \"thirty-five characters long, c\"\r\n"), std::string::npos);
}

TEST_F(MissionScript, CountsBeyondTheTablesAreSkippedWithAWarning)
{
    std::string text;
    for (int m = 0; m < 152; ++m)
        text += "[MissionData]\r\ndescription " + std::to_string(m) + "\r\n";
    text += "[MissionData]\r\n";
    for (int i = 0; i < 32; ++i)
        text += "goal \"TimeGone\" " + std::to_string(i) + "\r\nresult \"PlaySound\" " + std::to_string(i) + " 1 2\r\n";
    Read(text);
    ASSERT_EQ(Missions()->GetMissionCount(), 150);
    EXPECT_EQ(Missions()->GetMission(149).description, 149);
    ASSERT_EQ(m_reports.Warnings().size(), 1u);
    EXPECT_NE(m_reports.Warnings()[0].find("3 missions"), std::string::npos) << m_reports.Warnings()[0];

    m_reports.Clear();
    Read("[MissionData]\r\n" + text.substr(text.rfind("[MissionData]\r\n") + 15));
    ASSERT_EQ(Missions()->GetMissionCount(), 1);
    const SMissionRecord& m = Missions()->GetMission(0);
    EXPECT_EQ(m.goalCount, 30);
    EXPECT_EQ(m.resultCount, 30);
    EXPECT_EQ(m.goals[29].args[0], 29);
    EXPECT_EQ(m.results[29].args[0], 29);
    ASSERT_EQ(m_reports.Warnings().size(), 1u);
    EXPECT_NE(m_reports.Warnings()[0].find("2 goals and 2 results"), std::string::npos) << m_reports.Warnings()[0];
}

TEST_F(MissionScript, RowNumbersOutsideTheTablesAreRefused)
{
    Read("[MissionData]\r\n"
         "goal 63 1 2\r\ngoal -1\r\ngoal \"TimeGone\" 8\r\ngoal 62 4 5\r\n"
         "result 103 1\r\nresult -5\r\nresult 102 1 2 3 4 5\r\n");
    ASSERT_EQ(Missions()->GetMissionCount(), 1);
    const SMissionRecord& m = Missions()->GetMission(0);
    ASSERT_EQ(m.goalCount, 2);
    EXPECT_EQ(m.goals[0].condition, 28);
    EXPECT_EQ(m.goals[1].condition, 62);
    ASSERT_EQ(m.resultCount, 1);
    EXPECT_EQ(m.results[0].action, 102);
    EXPECT_EQ(m_reports.Warnings().size(), 4u);

    // Rows outside the tables held by a stored block are written as their numbers, and such a
    // block's counts are bounded by its tables.
    m_reports.Clear();
    SMissionRecord stored = Mission({Goal(70, {1, 2})}, {Result(-2, {3})});
    stored.goalCount = 1000;
    stored.resultCount = -4;
    Missions()->GetBlock().missionCount = 0;
    Add(stored);
    const std::string text = Write();
    EXPECT_NE(text.find("\r\ngoal 70\r\n"), std::string::npos);
    EXPECT_EQ(text.find("result"), std::string::npos);
    size_t goals = 0;
    for (size_t at = text.find("\r\ngoal"); at != std::string::npos; at = text.find("\r\ngoal", at + 1))
        ++goals;
    EXPECT_EQ(goals, 30u);
    EXPECT_TRUE(m_reports.Warnings().empty());
}

TEST_F(MissionScript, ValuesWithoutANameAreWrittenAsNumbers)
{
    Add(Mission({Goal(C("BuildVehicles"), {1, 500, 2, 3}), Goal(C("CheckNumberOfWildAnimals"), {77, 4}),
                 Goal(C("DiplomacyState"), {1, 2, 9}), Goal(C("CheckHumanJob"), {5, -3})},
                {Result(A("AddGoodsToAnyStock"), {1, 999, 5}), Result(A("AllowHouse"), {1, 2, 9999})}));
    const std::string text = Write();
    for (const char* line : {"goal \"BuildVehicles\" 1 500 2 3\r\n", "goal \"CheckNumberOfWildAnimals\" 77 4\r\n",
                             "goal \"DiplomacyState\" 1 2 9\r\n", "goal \"CheckHumanJob\" 5 -3\r\n",
                             "result \"AddGoodsToAnyStock\" 1 999 5\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find("result \"AllowHouse\" 1 \""), std::string::npos); // tribe 2 has a name
    EXPECT_NE(text.find("\" 9999\r\n"), std::string::npos);
    SMissionRecord before = Missions()->GetMission(0);
    Read(text);
    EXPECT_TRUE(SameRecord(Missions()->GetMission(0), AsRead(before)));
}

TEST_F(MissionScript, QuotesLineBreaksAndCommentsInTextsCannotBreakTheFile)
{
    SMissionRecord mission =
        Mission({Goal(C("TimeGone"), {9})}, {Result(A("SetLandscape"), {1, 2, 0, 3, 1}, "o\"a\r\nk//x"),
                                             Result(A("SetHouse"), {1, 0, 2, 1, 5, 6, 7}, "h//")});
    std::memcpy(mission.debugInfo, "say \"hi\"\nhttp://x", 18);
    mission.description = 44;
    Add(mission);
    Add(Mission({Goal(C("TimeGone"), {10})}, {}));
    const std::string text = Write();
    EXPECT_NE(text.find("debuginfo \"say 'hi' http:/\\x\"\r\ndescription 44\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("result \"SetLandscape\" 1 2 \"o'a  k/\\x\" 3 1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("result \"SetHouse\" 1 \"h/\\\" 2 1 5 6 7\r\n"), std::string::npos) << text;

    Read(text);
    ASSERT_EQ(Missions()->GetMissionCount(), 2);
    const SMissionRecord& m = Missions()->GetMission(0);
    EXPECT_STREQ(m.debugInfo, "say 'hi' http:/\\x");
    EXPECT_EQ(m.description, 44);
    ASSERT_EQ(m.resultCount, 2);
    EXPECT_STREQ(m.results[0].text, "o'a  k/\\x");
    EXPECT_EQ(m.results[0].args[3], 3);
    EXPECT_EQ(m.results[0].args[4], 1);
    EXPECT_EQ(Missions()->GetMission(1).goals[0].args[0], 10);
    EXPECT_TRUE(Write() == text);
}

TEST_F(MissionScript, KeywordLookupsFindTheRowsAWalkOfTheTableFinds)
{
    // The first row whose keyword equals the name ignoring ASCII case, 0 when none: the tables'
    // order, which the hashed lookups must give.
    auto walk = [](const SMissionScriptRow* table, int count, const std::string& name)
    {
        for (int i = 0; i < count; ++i)
            if (Grundbau::GB_EqualNoCase(table[i].name, name.c_str()))
                return i;
        return 0;
    };
    // Every keyword with its case mixed, and now and then one character changed (to the neighbours
    // of the capitals and small letters among others), dropped or added.
    Grundbau::CCrtRandom random(77);
    const char kOthers[] = "@[`{AZaz 1/_\xc4\xe4";
    int found = 0;
    for (bool goals : {true, false})
    {
        const SMissionScriptRow* table = goals ? MissionConditionTable : MissionActionTable;
        const int count = goals ? kMissionConditionCount : kMissionActionCount;
        for (int row = 0; row < count; ++row)
            for (int variant = 0; variant < 30; ++variant)
            {
                std::string name = table[row].name;
                for (char& c : name)
                    if (variant > 0 && random.Next() % 2) // the first as the table spells it
                        c = char(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
                const size_t at = size_t(random.Next()) % (name.size() + 1);
                switch (variant == 0 ? 7 : random.Next() % 8)
                {
                case 0:
                    if (at < name.size())
                        name[at] = kOthers[size_t(random.Next()) % (sizeof kOthers - 1)];
                    break;
                case 1:
                    if (at < name.size())
                        name.erase(at, 1);
                    break;
                case 2:
                    name.insert(at, 1, kOthers[size_t(random.Next()) % (sizeof kOthers - 1)]);
                    break;
                default:
                    break;
                }
                const int expected = walk(table, count, name);
                found += expected == row;
                ASSERT_EQ(goals ? MissionScriptIO::FindCondition(name.c_str())
                                : MissionScriptIO::FindAction(name.c_str()),
                          expected)
                    << name;
            }
    }
    EXPECT_GT(found, (kMissionConditionCount + kMissionActionCount) * 15);
}

TEST_F(MissionScript, NamesOfEveryLengthAndCharacterAreFoundAsTheTableFindsThem)
{
    // A good type named with the characters next to the capitals and small letters and beyond
    // ASCII, of every length the field holds; the line gives it with its letters' case mixed,
    // sometimes one character changed. The read scope's index must find what the table's own
    // lookup finds.
    const int good = FindGoodTypeByName("water");
    ASSERT_GT(good, 0);
    char(&field)[sizeof g_pGoodTypes[0].name] = g_pGoodTypes[good].name;
    const std::string kept = field;
    const char kCharacters[] = "@AMZ[`amz{_0 \xc4\xe4\xc0\xfa";
    Grundbau::CCrtRandom random(5);
    for (size_t length = 1; length < sizeof field; ++length)
        for (int variant = 0; variant < 8; ++variant)
        {
            std::string name;
            for (size_t i = 0; i < length; ++i)
                name += kCharacters[size_t(random.Next()) % (sizeof kCharacters - 1)];
            std::snprintf(field, sizeof field, "%s", name.c_str());
            std::string line = name;
            for (char& c : line)
                if (random.Next() % 2 && c >= 'A' && c <= 'Z')
                    c = char(c + 32);
                else if (random.Next() % 2 && c >= 'a' && c <= 'z')
                    c = char(c - 32);
            if (random.Next() % 4 == 0)
                line[size_t(random.Next()) % length] = kCharacters[size_t(random.Next()) % (sizeof kCharacters - 1)];
            const int expected = FindGoodTypeByName(line.c_str());
            Read("[MissionData]\r\nresult \"AddGoodsToHouses\" 7 \"" + line + "\" 20\r\n");
            ASSERT_EQ(Missions()->GetMission(0).results[0].args[1], expected) << line;
        }
    std::snprintf(field, sizeof field, "%s", kept.c_str());
}

TEST_F(MissionScript, GoalAndResultKeysInAnyCaseAndNoLongerOrShorterOnes)
{
    Read("[MissionData]\r\ngoal 28 1\r\nGOAL 28 2\r\nGoal 28 3\r\ngoals 28 9\r\ngoa 28 9\r\ngoal_ 28 9\r\n"
         "result 12 1\r\nRESULT 12 2\r\nresulT 12 3\r\nresults 12 9\r\nresul 12 9\r\nr 12 9\r\n");
    ASSERT_EQ(Missions()->GetMissionCount(), 1);
    const SMissionRecord& mission = Missions()->GetMission(0);
    ASSERT_EQ(mission.goalCount, 3);
    ASSERT_EQ(mission.resultCount, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mission.goals[i].args[0], i + 1);
        EXPECT_EQ(mission.results[i].args[0], i + 1);
    }
}

namespace
{

// A goal or result line of the script's pieces in random order: a row by name (in any case, or
// unknown), by number (inside and outside the tables) or missing, then arguments of every form
// a line may give, in runs of numbers and between them names of each named type, texts, words,
// signs, points, separators and comments.
std::string ScriptLine(Grundbau::CCrtRandom& random, bool goal)
{
    auto pick = [&](int n) { return int(random.Next() % unsigned(n)); };
    auto quoted = [](const char* name) { return std::string(" \"") + (name ? name : "") + "\""; };
    std::string line = goal ? "goal" : "result";
    const SMissionScriptRow* table = goal ? MissionConditionTable : MissionActionTable;
    const int rows = goal ? kMissionConditionCount : kMissionActionCount;
    switch (pick(6))
    {
    case 0:
        line += " " + std::to_string(pick(rows + 4) - 2);
        break;
    case 1:
        line += pick(2) ? " \"NoSuchRow\"" : "";
        break;
    default:
    {
        std::string name = table[pick(rows)].name;
        if (pick(3) == 0)
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        line += quoted(name.c_str());
        break;
    }
    }
    const int pieces = pick(14);
    for (int i = 0; i < pieces; ++i)
        switch (pick(20))
        {
        case 0:
            line += quoted(GetTribeTypeName(pick(kTribeTypeCount)));
            break;
        case 1:
            if (const SJobTypeData* job = GetJobTypeRecord(pick(kJobTypeCount)))
                line += quoted(job->name);
            break;
        case 2:
            if (const SVehicleTypeData* vehicle = GetVehicleTypeRecord(pick(kVehicleTypeCount)))
                line += quoted(vehicle->name);
            break;
        case 3:
            line += quoted(GetGoodTypeName(pick(kGoodTypeCount)));
            break;
        case 4:
            line += quoted(GetHouseTypeName(pick(kHouseTypeCount)));
            break;
        case 5:
            line += quoted(GetDiplomacyStateName(pick(5)));
            break;
        case 6:
            line += pick(2) ? " \"oak, old\"" : " \"no such name\"";
            break;
        case 7:
        {
            static const char* const kOdd[] = {" word", " -",  " .",   " .5",  " -7", " +3", " 12ab", "\t9",
                                               ",4",    " =8", " 1.5", " --2", " -.", "\"",  " ,, ",  " 0x1F"};
            line += kOdd[pick(int(sizeof kOdd / sizeof kOdd[0]))];
            break;
        }
        case 8:
            line += " // -> MissionId_" + std::to_string(pick(150));
            break;
        case 9:
            line += " 4294967297";
            break;
        default:
            line += " " + std::to_string(pick(4) ? pick(100) : pick(2000000) - 1000000);
            break;
        }
    return line;
}

// Reads the current key line of both readers, the one a row at a time and the other argument by
// argument, and holds the records and what is left of the lines to each other.
::testing::AssertionResult SameReading(Grundbau::CIniFileReader& rows, Grundbau::CIniFileReader& values, bool goal)
{
    if (goal)
    {
        SMissionGoal a{}, b{};
        const bool readA = MissionScriptIO::ReadCondition(rows, a),
                   readB = MissionScriptIO::ReadConditionByValue(values, b);
        if (readA != readB || std::memcmp(&a, &b, sizeof a) != 0)
            return ::testing::AssertionFailure() << "the goal differs";
    }
    else
    {
        SMissionResult a{}, b{};
        const bool readA = MissionScriptIO::ReadAction(rows, a), readB = MissionScriptIO::ReadActionByValue(values, b);
        if (readA != readB || std::memcmp(&a, &b, sizeof a) != 0)
            return ::testing::AssertionFailure() << "the result differs";
    }
    // The cursors stand at the same place: the rest of the lines reads the same.
    for (int v = 0; v < 20; ++v)
    {
        const int type = rows.PeekValueType();
        if (type != values.PeekValueType())
            return ::testing::AssertionFailure() << "the rest differs at value " << v;
        if (type == Grundbau::CIniFileReader::VT_End)
            break;
        if (type == Grundbau::CIniFileReader::VT_String)
        {
            const char* a = rows.ReadString();
            const char* b = values.ReadString();
            if (std::string(a ? a : "(null)") != std::string(b ? b : "(null)"))
                return ::testing::AssertionFailure() << "the rest differs at value " << v;
        }
        else if (rows.ReadInt() != values.ReadInt())
            return ::testing::AssertionFailure() << "the rest differs at value " << v;
    }
    return ::testing::AssertionSuccess();
}

// Every key line of the file, read as a goal and as a result both ways.
int ExpectSameReadingOfEveryKey(const std::string& path)
{
    int keys = 0;
    for (bool goal : {true, false})
    {
        Grundbau::CIniFileReader rows(path.c_str()), values(path.c_str());
        for (const char* line = rows.FirstLine(); line; line = rows.NextLine())
        {
            values.NextLine();
            if (rows.GetLineType() != Grundbau::CIniFileReader::LT_Key)
                continue;
            ++keys;
            EXPECT_TRUE(SameReading(rows, values, goal)) << path << ": " << line;
        }
    }
    return keys;
}

} // namespace

TEST_F(MissionScript, RowsOfArgumentsReadAsArgumentByArgument)
{
    // Within a read scope and outside one (where the tables' own lookups find the names).
    Grundbau::CCrtRandom random(2026);
    const std::string path = TestSupport::ScratchFile("rows.inc");
    for (int round = 0; round < 120; ++round)
    {
        std::string text = "[MissionData]\r\n";
        for (int i = 0; i < 40; ++i)
            text += ScriptLine(random, random.Next() % 2 == 0) + (random.Next() % 2 ? "\r\n" : "\n");
        TestSupport::WriteNativeFile(path, text);
        if (round % 2)
        {
            const MissionScriptIO::CReadScope names;
            ExpectSameReadingOfEveryKey(path);
        }
        else
            ExpectSameReadingOfEveryKey(path);
    }
}

TEST_F(MissionScript, RowsOfArgumentsReadAsArgumentByArgumentOnTheDemoFiles)
{
    const MissionScriptIO::CReadScope names;
    int keys = 0;
    TestSupport::ForEachDemoIniFile([&](const std::string& path) { keys += ExpectSameReadingOfEveryKey(path); });
    EXPECT_GT(keys, 1000);
}

TEST_F(MissionScript, ReadingReplacesEveryByteOfTheBlock)
{
    // Read over a block of ones and over a zeroed one, with no missions, a few, and on each side
    // of the table's size: the same block, the missions not read all zero.
    for (int count : {0, 1, 3, SMissionDataBlock::kMaxMissions - 1, SMissionDataBlock::kMaxMissions,
                      SMissionDataBlock::kMaxMissions + 1})
    {
        std::string text;
        for (int m = 0; m < count; ++m)
            text += "[MissionData]\r\nactive 1\r\ndescription " + std::to_string(m + 1) + "\r\ngoal \"TimeGone\" " +
                    std::to_string(m) + "\r\nresult \"PlaySound\" 1 2 3\r\n";
        SMissionDataBlock& block = Missions()->GetBlock();
        std::memset(&block, 0, sizeof block);
        Read(text);
        const std::vector<unsigned char> fromZero(reinterpret_cast<const unsigned char*>(&block),
                                                  reinterpret_cast<const unsigned char*>(&block) + sizeof block);
        std::memset(&block, 0xFF, sizeof block);
        Read(text);
        const std::vector<unsigned char> fromOnes(reinterpret_cast<const unsigned char*>(&block),
                                                  reinterpret_cast<const unsigned char*>(&block) + sizeof block);
        ASSERT_EQ(block.missionCount, std::min(count, SMissionDataBlock::kMaxMissions)) << count;
        EXPECT_TRUE(fromOnes == fromZero) << count;
        SMissionRecord empty{};
        for (int m = block.missionCount; m < SMissionDataBlock::kMaxMissions; ++m)
            ASSERT_TRUE(SameRecord(block.missions[m], empty)) << count << ", mission " << m;
    }
}

namespace
{

// A mission.inc of random [MissionData] sections: goal and result lines of every form the script
// pieces give, the other keys with numbers at and beyond the limits of an int on both sides, keys
// in other cases and unknown ones, separators and blanks of every kind, comments, numbers ended
// by a quote, define references, lines too long to be kept as their text, sections of more goals
// and results than a mission holds, and lines that are no key at all.
std::string RandomMissionText(Grundbau::CCrtRandom& random)
{
    auto pick = [&](int n) { return int(random.Next() % unsigned(n)); };
    static const char* const kNumbers[] = {"0",          "1",           "-1",         "2147483647", "-2147483648",
                                           "2147483648", "-2147483649", "4294967295", "4294967296", "99999999999",
                                           "-0",         "007",         "1.5",        "-.5",        ".",
                                           "+3",         "-",           "3\"x\"",     "12ab",       "5//7"};
    static const char* const kKeys[] = {"description", "active",  "successfullif", "visible",   "DESCRIPTION",
                                        "Active",      "unknown", "debuginfo",     "DebugInfo", "visible_2"};
    static const char* const kSeparators[] = {" ", "  ", "\t", " = ", ",", " ,\t", "="};
    std::string text = "#define ONE 1\r\n";
    const int sections = pick(8) == 0 ? SMissionDataBlock::kMaxMissions + 2 : 1 + pick(6);
    for (int s = 0; s < sections; ++s)
    {
        text += pick(6) == 0 ? "[missiondata]\r\n" : "[MissionData]\r\n";
        const int lines = pick(10) == 0 ? 70 : pick(14);
        for (int l = 0; l < lines; ++l)
        {
            std::string line;
            switch (pick(12))
            {
            case 0:
            case 1:
            {
                line = kKeys[pick(int(sizeof kKeys / sizeof kKeys[0]))];
                line += kSeparators[pick(int(sizeof kSeparators / sizeof kSeparators[0]))];
                if (pick(3) == 0)
                    line += pick(2) ? "\"a label, with = and \\t\"" : "\"cut // here";
                else
                    line += kNumbers[pick(int(sizeof kNumbers / sizeof kNumbers[0]))];
                break;
            }
            case 2:
                line = std::string(pick(2) ? "GOAL" : "Result") + " \"TimeGone\" 5";
                break;
            case 3:
            {
                static const char* const kOdd[] = {"goal \"TimeGone\" #ONE",
                                                   "goal 28 #NONE",
                                                   "1 goal",
                                                   "// goal 3",
                                                   "goal\t\"FindPos\"\t1,2,3",
                                                   "goal=\"FindPos\"=1=2=3",
                                                   "result \"None\" 7\"x\"",
                                                   "goal 99",
                                                   "result -1",
                                                   "goal",
                                                   "result \"PlaySound\" . 5",
                                                   "goal \"TimeGone\" 4294967297"};
                line = kOdd[pick(int(sizeof kOdd / sizeof kOdd[0]))];
                break;
            }
            case 4:
                // Longer than a line kept as its text, or than a text line at all.
                line = ScriptLine(random, pick(2) == 0) + " " + std::string(size_t(850 + pick(1300)), '7');
                break;
            default:
                line = ScriptLine(random, pick(2) == 0);
                for (int k = 0; k < 3; ++k)
                    if (pick(4) == 0)
                        for (char& c : line)
                            if (c == ' ' && pick(3) == 0)
                                c = "\t=,"[pick(3)];
                break;
            }
            if (pick(8) == 0)
                line += " // comment \"with quotes\"";
            if (pick(8) == 0)
                line = std::string(size_t(pick(4)), ' ') + line + std::string(size_t(pick(3)), '\t');
            text += line + (pick(4) ? "\r\n" : pick(2) ? "\n" : "\r");
        }
        if (pick(4) == 0)
            text += "[Other]\r\ngoal \"TimeGone\" 9\r\n";
    }
    return text;
}

// The block, the warnings and the reader's state after reading the text's missions through a
// reader that parses the text as it is given.
struct SMissionReading
{
    std::vector<unsigned char> block;
    std::vector<std::string> warnings;
    std::string state;
};

// The missions of the file at path read through a reader that parses it so: the block, the
// warnings and where the reader was left.
SMissionReading ReadAll(const std::string& path, Grundbau::CIniFileReader::TTextParse parse,
                        TestSupport::CReportCapture& reports)
{
    reports.Clear();
    SMissionDataBlock& block = CMissionDataManager::GetInstance()->GetBlock();
    std::memset(&block, 0x5A, sizeof block);
    Grundbau::CIniFileReader ini(path.c_str(), false, parse);
    CMissionDataManager::GetInstance()->ReadMissionSections(ini);
    SMissionReading reading;
    reading.block.assign(reinterpret_cast<const unsigned char*>(&block),
                         reinterpret_cast<const unsigned char*>(&block) + sizeof block);
    reading.warnings = reports.Warnings();
    // Where the reader was left: its line, and the values left on it.
    reading.state = std::to_string(ini.GetCurrentLine()) + " " + std::to_string(ini.GetCurrentSection()) + " " +
                    std::to_string(ini.GetLineType()) + " <" + ini.GetName() + "> <" + ini.GetLine() + ">";
    for (int v = 0; v < 40 && ini.PeekValueType() != Grundbau::CIniFileReader::VT_End; ++v)
        if (ini.PeekValueType() == Grundbau::CIniFileReader::VT_String)
        {
            const char* s = ini.ReadString();
            reading.state += std::string(" s:") + (s ? s : "(none)");
            if (!s)
                break;
        }
        else
            reading.state += " i:" + std::to_string(ini.ReadInt());
    return reading;
}

} // namespace

TEST_F(MissionScript, MissionsReadFromTheTextReadAsFromTheStoredLines)
{
    // The reader keeps most key lines as their text, which the mission reader reads; parsed at
    // once (in one pass or in two) every line is read stored, the plain way.
    const std::string path = TestSupport::ScratchFile("random-missions.inc");
    auto readAll = [&](Grundbau::CIniFileReader::TTextParse parse) { return ReadAll(path, parse, m_reports); };
    Grundbau::CCrtRandom random(77);
    int warned = 0;
    for (int round = 0; round < 150; ++round)
    {
        const std::string text = RandomMissionText(random);
        TestSupport::WriteNativeFile(path, text);
        g_GameState.identity.clock.tick = uint32_t(round);
        const SMissionReading fromText = readAll(Grundbau::CIniFileReader::TP_OnePassKeptAsText);
        for (auto parse : {Grundbau::CIniFileReader::TP_OnePass, Grundbau::CIniFileReader::TP_TwoPasses})
        {
            const SMissionReading stored = readAll(parse);
            ASSERT_TRUE(fromText.block == stored.block) << "round " << round << "\n" << text;
            ASSERT_EQ(fromText.warnings, stored.warnings) << "round " << round;
            ASSERT_EQ(fromText.state, stored.state) << "round " << round;
        }
        warned += !fromText.warnings.empty();
    }
    EXPECT_GT(warned, 10); // refused rows, extra goals and missions, unsolved defines
}

TEST_F(MissionScript, WhateverFollowsTheLastMissionTheReaderIsLeftAsByTheStoredLines)
{
    // A section's last key is read from its text only where another mission section follows; the
    // last mission's is read stored, so that the reader stands where the walk of the stored lines
    // leaves it. Keys of each form (kept as text or not, refused, failing on the text) in the middle
    // of a section and as its last; after the last mission the text's end, other sections, mission
    // sections named in other cases or with more after the name, names one longer and shorter,
    // lines that are no key; missions up to and past the most a map holds.
    const char* const keys[] = {"result \"PlaySound\" 1 2 3",
                                "goal 99",
                                "debuginfo \"x\"",
                                "description 5",
                                "visible 1 \"s\" 7",
                                "goal \"TimeGone\" #ONE",
                                "goal \"TimeGone\" 7\"x\"",
                                "goal \"TimeGone\" 1 // note",
                                "result \"PlaySound\" 4 5 6"};
    const std::string longKey = "goal \"TimeGone\" " + std::string(950, '7');
    const char* const endings[] = {"",
                                   "[Other]\r\ngoal \"TimeGone\" 9\r\n",
                                   "[missiondata]\r\n",
                                   "[MISSIONDATA]\r\nvisible 1\r\n",
                                   "[MissionDataX]\r\ngoal \"TimeGone\" 9\r\n",
                                   "[MissionDat]\r\ngoal \"TimeGone\" 9\r\n",
                                   "[MissionData extra]\r\nvisible 1\r\n",
                                   "[Other]\r\n[MissionData]\r\ndescription 3\r\n",
                                   "// comment\r\n\r\n  \t\r\n1 no key\r\n"};
    const std::string path = TestSupport::ScratchFile("last-missions.inc");
    std::vector<std::string> forms(std::begin(keys), std::end(keys));
    forms.push_back(longKey);
    int cases = 0;
    for (int count : {1, 2, SMissionDataBlock::kMaxMissions, SMissionDataBlock::kMaxMissions + 1})
        for (const std::string& key : forms)
            for (const char* ending : endings)
            {
                std::string text = "#define ONE 1\r\n";
                for (int m = 0; m < count; ++m)
                    text += "[MissionData]\r\n" + key + "\r\ngoal \"TimeGone\" " + std::to_string(m) + "\r\n" + key +
                            "\r\n\r\n";
                text += ending;
                TestSupport::WriteNativeFile(path, text);
                const SMissionReading fromText =
                    ReadAll(path, Grundbau::CIniFileReader::TP_OnePassKeptAsText, m_reports);
                for (auto parse : {Grundbau::CIniFileReader::TP_OnePass, Grundbau::CIniFileReader::TP_TwoPasses})
                {
                    const SMissionReading stored = ReadAll(path, parse, m_reports);
                    ASSERT_TRUE(fromText.block == stored.block) << count << " " << key << " " << ending;
                    ASSERT_EQ(fromText.warnings, stored.warnings) << count << " " << key << " " << ending;
                    ASSERT_EQ(fromText.state, stored.state) << count << " " << key << " " << ending;
                }
                // With nothing after it, the reader stands on the last mission's last key (the define makes no line).
                if (!*ending && count <= SMissionDataBlock::kMaxMissions)
                {
                    EXPECT_EQ(fromText.state.substr(0, fromText.state.find(' ')), std::to_string(4 * count - 1))
                        << count << " " << key;
                }
                ++cases;
            }
    EXPECT_EQ(cases, 4 * 10 * 9);
}

TEST_F(MissionScript, SectionKeysOfEveryLengthReadFromTheTextAsFromTheStoredLines)
{
    // Each key of a mission section as the writer spells it, in capitals, one character longer
    // and shorter, and made-up names of each length up to past the longest key, with a number of
    // each form (signs, points, a quote or a letter after it, past an int's range, after a tab or
    // "=", before a comment), with a text and with nothing: the missions, warnings and the
    // reader's state read from the text are those read from the stored lines.
    std::vector<std::string> names = {"description", "active", "successfullif", "visible",
                                      "debuginfo",   "goal",   "result"};
    for (size_t i = 0, count = names.size(); i < count; ++i)
    {
        std::string capitals = names[i];
        for (char& c : capitals)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(capitals);
        names.push_back(names[i] + "x");
        names.push_back(names[i].substr(0, names[i].size() - 1));
    }
    for (size_t length = 1; length <= 18; ++length)
        names.push_back(std::string(length, 'v'));
    const std::string path = TestSupport::ScratchFile("section-keys.inc");
    for (const char* value : {" 7", " \"text\"", " -3 \"t\" 4", "", " 0", " 42 9", " +5", " .", " -", " 5.5", " 7\"x\"",
                              " 12ab", " 4294967296", "\t9", "=4", " 8// c", " 8\r"})
    {
        std::string text = "[MissionData]\r\n";
        for (const std::string& name : names)
            text += name + value + "\r\n";
        text += "[MissionData]\r\nvisible 1\r\n";
        TestSupport::WriteNativeFile(path, text);
        const SMissionReading fromText = ReadAll(path, Grundbau::CIniFileReader::TP_OnePassKeptAsText, m_reports);
        const SMissionReading stored = ReadAll(path, Grundbau::CIniFileReader::TP_OnePass, m_reports);
        EXPECT_TRUE(fromText.block == stored.block) << value;
        EXPECT_EQ(fromText.warnings, stored.warnings) << value;
        EXPECT_EQ(fromText.state, stored.state) << value;
    }
}

TEST_F(MissionScript, RunsOfGoalsAndResultsStopAtTheFirstLineTheirTextDoesNotRead)
{
    // Lines kept as text, read in one go from the reader's run of them: each goal and result line
    // spelled as the writer spells its key is read until one whose text fails, which is refused, or
    // which has another key; a line beyond a full table counts as extra. The line stopped at leaves
    // its slot zero, and every line read is the one read stored.
    const std::string goal = "goal \"TimeGone\" 1", result = "result \"PlaySound\" 1 2 3";
    auto times = [](const std::string& line, int count) { return std::vector<std::string>(size_t(count), line); };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct SCase
    {
        std::vector<std::string> lines;
        int read, goals, results, extraGoals, extraResults;
    };
    const int most = SMissionRecord::kMaxGoals;
    static_assert(SMissionRecord::kMaxGoals == SMissionRecord::kMaxResults);
    const SCase cases[] = {
        {{goal, result, "visible 1", goal}, 2, 1, 1, 0, 0},
        {{result, "goal \"TimeGone\" 7\"x\"", goal}, 1, 0, 1, 0, 0},
        {{"Goal \"TimeGone\" 1"}, 0, 0, 0, 0, 0},
        {{"goals \"TimeGone\" 1"}, 0, 0, 0, 0, 0},
        {{"result_ \"PlaySound\" 1"}, 0, 0, 0, 0, 0},
        {{goal, "goal 99", goal}, 1, 1, 0, 0, 0},
        {{"goal\t\"TimeGone\" 4", "result=\"PlaySound\",1,2,3", "goal,5"}, 3, 2, 1, 0, 0},
        {times(goal, most - 1), most - 1, most - 1, 0, 0, 0},
        {times(goal, most), most, most, 0, 0, 0},
        {times(goal, most + 1), most + 1, most, 0, 1, 0},
        {join(times(result, most + 2), {"result 999"}), most + 3, 0, most, 0, 3},
        {join(times(goal, most - 1), {"goal 99"}), most - 1, most - 1, 0, 0, 0},
    };
    const std::string path = TestSupport::ScratchFile("runs.inc");
    for (const SCase& c : cases)
    {
        std::string text = "[MissionData]\r\n";
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        TestSupport::WriteNativeFile(path, text);
        Grundbau::CIniFileReader ini(path.c_str(), false, Grundbau::CIniFileReader::TP_OnePassKeptAsText);
        const char* const* texts = nullptr;
        ASSERT_EQ(ini.KeptKeyRun(1, texts), int(c.lines.size())) << c.lines[0];
        SMissionRecord mission{};
        int extraGoals = 0, extraResults = 0;
        EXPECT_EQ(MissionScriptIO::ReadGoalsAndResults(texts, int(c.lines.size()), mission, extraGoals, extraResults),
                  c.read)
            << c.lines[0];
        EXPECT_EQ(mission.goalCount, c.goals) << c.lines[0];
        EXPECT_EQ(mission.resultCount, c.results) << c.lines[0];
        EXPECT_EQ(extraGoals, c.extraGoals) << c.lines[0];
        EXPECT_EQ(extraResults, c.extraResults) << c.lines[0];
        // The slots past those read zero; those read as the stored lines read.
        const SMissionRecord empty{};
        for (int g = mission.goalCount; g < most; ++g)
            EXPECT_EQ(std::memcmp(&mission.goals[g], &empty.goals[g], sizeof empty.goals[g]), 0) << g;
        for (int r = mission.resultCount; r < SMissionRecord::kMaxResults; ++r)
            EXPECT_EQ(std::memcmp(&mission.results[r], &empty.results[r], sizeof empty.results[r]), 0) << r;
        Grundbau::CIniFileReader stored(path.c_str(), false, Grundbau::CIniFileReader::TP_OnePass);
        int goals = 0, results = 0;
        for (int line = 1; line <= c.read; ++line)
        {
            stored.SetKeyLine(line);
            const bool isGoal = c.lines[size_t(line - 1)][0] == 'g';
            if (isGoal ? goals >= mission.goalCount : results >= mission.resultCount)
                continue; // beyond the table
            if (isGoal)
            {
                SMissionGoal read{};
                ASSERT_TRUE(MissionScriptIO::ReadCondition(stored, read));
                EXPECT_EQ(std::memcmp(&read, &mission.goals[goals++], sizeof read), 0) << c.lines[size_t(line - 1)];
            }
            else
            {
                SMissionResult read{};
                ASSERT_TRUE(MissionScriptIO::ReadAction(stored, read));
                EXPECT_EQ(std::memcmp(&read, &mission.results[results++], sizeof read), 0) << c.lines[size_t(line - 1)];
            }
        }
    }
}

TEST_F(MissionScript, MissionsOfTheDemoFilesReadFromTheTextAsFromTheStoredLines)
{
    int missions = 0;
    TestSupport::ForEachDemoIniFile(
        [&](const std::string& path)
        {
            std::vector<unsigned char> blocks[2];
            std::vector<std::string> warnings[2];
            int i = 0;
            for (auto parse : {Grundbau::CIniFileReader::TP_OnePassKeptAsText, Grundbau::CIniFileReader::TP_OnePass})
            {
                m_reports.Clear();
                Grundbau::CIniFileReader ini(path.c_str(), false, parse);
                Missions()->ReadMissionSections(ini);
                const SMissionDataBlock& block = Missions()->GetBlock();
                blocks[i].assign(reinterpret_cast<const unsigned char*>(&block),
                                 reinterpret_cast<const unsigned char*>(&block) + sizeof block);
                warnings[i++] = m_reports.Warnings();
            }
            EXPECT_TRUE(blocks[0] == blocks[1]) << path;
            EXPECT_EQ(warnings[0], warnings[1]) << path;
            missions += Missions()->GetMissionCount();
        });
    EXPECT_GT(missions, 5);
}

TEST_F(MissionScript, KeywordsOfEveryLengthAndEndReadFromTheTextAsFromTheStoredLines)
{
    // A keyword read from the text is found by the blocks of 16 characters it fills; every table
    // name as written, in capitals and cut or grown by a character, and made-up names on each side
    // of each block's end, closed by a quote, by a line end, by a comment or holding a slash, a tab
    // or a control character, right after the key's blank or apart from it. Each line is a mission's and stands before
    // another key, so that its text is read, and is held to the same line read stored (parsed at once).
    struct SKeyword
    {
        std::string name;
        const SMissionScriptRow* table; // of a table name as written or in capitals, with its row
        int row;
    };
    std::vector<SKeyword> keywords;
    for (const SMissionScriptRow* table : {MissionConditionTable, MissionActionTable})
        for (int i = 0; i < (table == MissionConditionTable ? kMissionConditionCount : kMissionActionCount); ++i)
        {
            const std::string name = table[i].name;
            std::string upper = name;
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            keywords.insert(keywords.end(), {{name, table, i},
                                             {upper, table, i},
                                             {name + "x", nullptr, 0},
                                             {name.substr(0, name.size() - 1), nullptr, 0}});
        }
    for (size_t length : {0, 1, 14, 15, 16, 17, 30, 31, 32, 33, 47, 48})
        keywords.push_back({std::string(length, 'a'), nullptr, 0});
    struct SLine
    {
        std::string text;
        int row; // the row the line must read, -1 where only the two readings are compared
        bool goal;
    };
    std::vector<SLine> lines;
    for (const char* key : {"goal", "result"})
        for (const SKeyword& keyword : keywords)
            for (const char* form : {" \"%\" 7 8", " \"%", " \"% // 7", " \"%/\" 7", " \"/%\" 7", "  \"%\" 7",
                                     "\t\"%\" 7", "\"%\" 7", " \"%\"7 8", " \"%\t\" 7", " \"\x01%\" 7", " \"%\r"})
            {
                const bool goal = std::strcmp(key, "goal") == 0;
                SLine line{std::string(key) + form, -1, goal};
                line.text.replace(line.text.find('%'), 1, keyword.name);
                if (std::strcmp(form, " \"%\" 7 8") == 0)
                    line.row = goal ? MissionScriptIO::FindCondition(keyword.name.c_str())
                                    : MissionScriptIO::FindAction(keyword.name.c_str());
                if (line.row >= 0 && keyword.table == (goal ? MissionConditionTable : MissionActionTable))
                {
                    EXPECT_EQ(line.row, keyword.row) << line.text;
                }
                lines.push_back(line);
            }
    const std::string path = TestSupport::ScratchFile("keywords.inc");
    auto read = [&](Grundbau::CIniFileReader::TTextParse parse)
    {
        m_reports.Clear();
        SMissionDataBlock& block = Missions()->GetBlock();
        std::memset(&block, 0x5A, sizeof block);
        Grundbau::CIniFileReader ini(path.c_str(), false, parse);
        Missions()->ReadMissionSections(ini);
        return std::make_pair(std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(&block),
                                                         reinterpret_cast<const unsigned char*>(&block) + sizeof block),
                              m_reports.Warnings());
    };
    const size_t perText = size_t(SMissionDataBlock::kMaxMissions);
    for (size_t first = 0; first < lines.size(); first += perText)
    {
        const size_t end = std::min(lines.size(), first + perText);
        std::string text;
        for (size_t i = first; i < end; ++i)
            text += "[MissionData]\r\n" + lines[i].text + "\r\nvisible 1\r\n";
        TestSupport::WriteNativeFile(path, text);
        const auto fromText = read(Grundbau::CIniFileReader::TP_OnePassKeptAsText);
        const auto stored = read(Grundbau::CIniFileReader::TP_OnePass);
        ASSERT_EQ(fromText.second, stored.second) << text;
        ASSERT_EQ(Missions()->GetMissionCount(), int(end - first));
        // Mission by mission, the one of the line read from the text in the block read stored.
        for (size_t i = first; i < end; ++i)
        {
            const size_t offset = offsetof(SMissionDataBlock, missions) + (i - first) * sizeof(SMissionRecord);
            ASSERT_TRUE(std::equal(fromText.first.begin() + std::ptrdiff_t(offset),
                                   fromText.first.begin() + std::ptrdiff_t(offset + sizeof(SMissionRecord)),
                                   stored.first.begin() + std::ptrdiff_t(offset)))
                << lines[i].text;
            // The row is the one the keyword lookup finds, its first argument read after it.
            const SMissionRecord& mission = Missions()->GetMission(int(i - first));
            if (lines[i].row < 0)
                continue;
            ASSERT_EQ(lines[i].goal ? mission.goals[0].condition : mission.results[0].action, lines[i].row)
                << lines[i].text;
            const SMissionScriptRow& signature =
                lines[i].goal ? MissionConditionTable[lines[i].row] : MissionActionTable[lines[i].row];
            if (signature.argCount > 0 && !IsMissionTextArg(signature.types[0]))
            {
                ASSERT_EQ(lines[i].goal ? mission.goals[0].args[0] : mission.results[0].args[0], 7) << lines[i].text;
            }
        }
        ASSERT_TRUE(fromText.first == stored.first);
    }
}

TEST_F(MissionScript, GoalAndResultKeysReadFromTheTextAsFromTheStoredLines)
{
    // The two keys are told from the first characters of a line read from its text: each key and
    // names one character longer (a letter, a digit, "_") or shorter, in other cases, and ended by
    // each kind of character that parts a key from its values. Each line is a mission's and stands
    // before another key, so that its text is read; the goals and results it gives are fixed.
    struct SKey
    {
        const char* key;
        int goals, results;
    };
    const SKey keys[] = {{"goal", 1, 0},  {"goals", 0, 0},  {"goal_", 0, 0},   {"goal1", 0, 0},   {"goa", 0, 0},
                         {"Goal", 1, 0},  {"result", 0, 1}, {"results", 0, 0}, {"result_", 0, 0}, {"result9", 0, 0},
                         {"resul", 0, 0}, {"resulT", 0, 1}, {"resu", 0, 0},    {"g", 0, 0},       {"r", 0, 0}};
    const char* const ends[] = {" ", "\t", "=", ",", "  "};
    const std::string path = TestSupport::ScratchFile("keys.inc");
    std::string text;
    std::vector<const SKey*> lines;
    for (const SKey& key : keys)
        for (const char* end : ends)
        {
            // Rows whose first argument is a number.
            text += std::string("[MissionData]\r\n") + key.key + end + (key.key[0] == 'r' ? "12" : "28") +
                    " 7\r\nvisible 1\r\n";
            lines.push_back(&key);
        }
    // A key ended by a quote or by the line's end, and a line of the key alone.
    for (const char* line : {"goal\"TimeGone\" 7", "result\"PlaySound\" 7", "goal", "result"})
    {
        text += std::string("[MissionData]\r\n") + line + "\r\nvisible 1\r\n";
        lines.push_back(nullptr);
    }
    ASSERT_LE(lines.size(), size_t(SMissionDataBlock::kMaxMissions));
    TestSupport::WriteNativeFile(path, text);
    std::vector<unsigned char> blocks[2];
    std::vector<std::string> warnings[2];
    int i = 0;
    for (auto parse : {Grundbau::CIniFileReader::TP_OnePassKeptAsText, Grundbau::CIniFileReader::TP_OnePass})
    {
        m_reports.Clear();
        SMissionDataBlock& block = Missions()->GetBlock();
        std::memset(&block, 0x5A, sizeof block);
        Grundbau::CIniFileReader ini(path.c_str(), false, parse);
        Missions()->ReadMissionSections(ini);
        blocks[i].assign(reinterpret_cast<const unsigned char*>(&block),
                         reinterpret_cast<const unsigned char*>(&block) + sizeof block);
        warnings[i++] = m_reports.Warnings();
        ASSERT_EQ(Missions()->GetMissionCount(), int(lines.size()));
        for (size_t m = 0; m < lines.size(); ++m)
        {
            const SMissionRecord& mission = Missions()->GetMission(int(m));
            if (!lines[m])
            {
                EXPECT_EQ(mission.goalCount + mission.resultCount, 1) << m;
                continue;
            }
            ASSERT_EQ(mission.goalCount, lines[m]->goals) << lines[m]->key << " " << m;
            ASSERT_EQ(mission.resultCount, lines[m]->results) << lines[m]->key << " " << m;
            if (mission.goalCount)
            {
                EXPECT_EQ(mission.goals[0].args[0], 7) << lines[m]->key;
            }
            if (mission.resultCount)
            {
                EXPECT_EQ(mission.results[0].args[0], 7) << lines[m]->key;
            }
            EXPECT_TRUE(mission.visible) << lines[m]->key;
        }
    }
    EXPECT_TRUE(blocks[0] == blocks[1]);
    EXPECT_EQ(warnings[0], warnings[1]);
}
