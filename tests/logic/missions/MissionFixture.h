// A running game in the demo root (so that tribe, job, vehicle, good and house names resolve),
// its mission data manager, and the mission.inc text written from it or read into it through
// files of the process's own scratch folder.
#pragma once

#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/Game.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionScriptIO.h"
#include "logic/missions/MissionVocabulary.h"
#include "logic/queries/LogicQueries.h"

#include "CurrentFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace MissionTest
{

inline NJ7Logic::SMissionGoal Goal(int condition, std::initializer_list<int> args)
{
    NJ7Logic::SMissionGoal goal{};
    goal.condition = condition;
    int i = 0;
    for (int a : args)
        goal.args[i++] = a;
    return goal;
}

inline NJ7Logic::SMissionResult Result(int action, std::initializer_list<int> args, const char* text = "")
{
    NJ7Logic::SMissionResult result{};
    result.action = action;
    int i = 0;
    for (int a : args)
        result.args[i++] = a;
    std::strncpy(result.text, text, sizeof result.text - 1);
    return result;
}

// A fresh mission (Init) with the goals and results.
inline NJ7Logic::SMissionRecord Mission(std::initializer_list<NJ7Logic::SMissionGoal> goals,
                                        std::initializer_list<NJ7Logic::SMissionResult> results)
{
    NJ7Logic::SMissionRecord mission;
    mission.Init();
    for (const auto& g : goals)
        mission.goals[mission.goalCount++] = g;
    for (const auto& r : results)
        mission.results[mission.resultCount++] = r;
    return mission;
}

// What reading a written mission gives back: the runtime fields as a fresh read leaves them, a
// mission active at the start activated at the current tick.
inline NJ7Logic::SMissionRecord AsRead(NJ7Logic::SMissionRecord mission)
{
    const uint32_t tick = uint32_t(NJ7Logic::GetGameTime());
    mission.succeeded = 0;
    mission.active = mission.activeAtStart;
    mission.activationTick = mission.activeAtStart ? tick : 0;
    for (auto& goal : mission.goals)
        goal.fulfilled = 0;
    return mission;
}

// Equal byte for byte; else the first offset that differs is reported.
inline ::testing::AssertionResult SameRecord(const NJ7Logic::SMissionRecord& a, const NJ7Logic::SMissionRecord& b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof a; ++i)
        if (x[i] != y[i])
            return ::testing::AssertionFailure()
                   << "records differ at offset " << i << ": " << int(x[i]) << " against " << int(y[i]);
    return ::testing::AssertionSuccess();
}

class MissionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game.CreateGame(20, 20, false, nullptr);
        ASSERT_NE(Missions(), nullptr);
    }

    static NJ7Logic::CMissionDataManager* Missions() { return NJ7Logic::CMissionDataManager::GetInstance(); }

    static void Add(const NJ7Logic::SMissionRecord& mission)
    {
        ASSERT_TRUE(Missions()->InsertMission(Missions()->GetMissionCount(), mission, false));
    }

    static std::string Write()
    {
        const std::string path = TestSupport::ScratchFile("mission.inc");
        {
            Grundbau::CFile file(path.c_str(), false);
            file.OpenForWriting(true);
            Missions()->WriteMissionSections(file);
        }
        return TestSupport::ReadNativeFile(path);
    }

    static void Read(const std::string& text)
    {
        const std::string path = TestSupport::ScratchFile("read.inc");
        TestSupport::WriteNativeFile(path, text);
        Grundbau::CIniFileReader ini(path.c_str());
        ASSERT_TRUE(ini.IsLoaded());
        Missions()->ReadMissionSections(ini);
    }

    TestSupport::CReportCapture m_reports;
    CCurrentFolder m_root{DEMO_ROOT_DIR};
    NJ7Logic::CGame m_game; // loads the demo root's static data
};

} // namespace MissionTest
