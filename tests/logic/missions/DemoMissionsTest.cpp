// The demo map's story run through by the game clock: find the meadow, settle it and befriend
// the neighbour, then the map is won and the convoy sets out; losing the headquarters fails it.
#include "MissionWorldFixture.h"

#include "base/files/IniFile.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionInfo.h"
#include "logic/missions/MissionLookups.h"
#include "logic/missions/MissionResults.h"
#include "logic/players/TributeManager.h"
#include "logic/queries/LogicQueries.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace MissionWorldTest;

namespace
{

class CCameraSink : public CMissionResultSink
{
public:
    std::vector<CMapPos> cameras;
    void SetCameraPosition(const CMapPos& node) override { cameras.push_back(node); }
};

class DemoMissions : public MissionWorld
{
protected:
    void SetUp() override
    {
        MissionWorld::SetUp();
        SetMissionResultSink(&m_sink);
        for (int event : {LE_PlayCutscene, LE_MissionExit, LE_PositionEffect, LE_PlayerMessage})
            SubscribeLogicEvent(event, &RecordEvent, 91, 1);
        // The story's headquarters carries the mission id 1.
        m_headquarters = Store(CMapPos(100, 100), 0, 1); // far from the meadow at (20, 30)
        ASSERT_GE(m_headquarters, 0);
        SetTick(0);
        const std::string path = std::string(DEMO_ROOT_DIR) + "/Maps/Demo01/mission.inc";
        Grundbau::CIniFileReader ini(path.c_str());
        ASSERT_TRUE(ini.IsLoaded()) << path;
        Missions().ReadMissionSections(ini);
        ASSERT_EQ(Missions().GetMissionCount(), 6);
        g_events.clear();
    }
    void TearDown() override
    {
        SetMissionResultSink(nullptr);
        MissionWorld::TearDown();
    }
    // Runs the clock from the current tick up to the tick, one pass every 36 ticks.
    static void RunUntil(int tick)
    {
        for (int t = g_GameState.identity.clock.tick + 1; t <= tick; ++t)
            Tick(uint32_t(t));
    }
    static bool Active(int n) { return MissionAt(n).active != 0; }
    int m_headquarters = -1;
    CCameraSink m_sink;
    TestSupport::CReportCapture m_reports;
};

TEST_F(DemoMissions, TheStoryRunsFromTheStartToTheWonMap)
{
    const SMissionDataBlock& block = Missions().GetBlock();
    EXPECT_TRUE(Active(0));
    EXPECT_FALSE(Active(1));
    EXPECT_TRUE(Active(4));

    // Mission 0: five seconds pass (nobody has seen the meadow).
    RunUntil(36);
    EXPECT_TRUE(Active(0));
    RunUntil(72);
    EXPECT_FALSE(Active(0));
    EXPECT_TRUE(Active(1));
    EXPECT_TRUE(Active(2));
    EXPECT_EQ(MissionAt(1).visible, 1);
    ASSERT_EQ(m_sink.cameras.size(), 1u);
    EXPECT_EQ(m_sink.cameras[0], CMapPos(20, 30));
    EXPECT_EQ(
        std::count(g_events.begin(), g_events.end(), SEvent{LE_PositionEffect, 3, CMapPos(20, 30).GetPacked(), 0}), 1);

    // Mission 1: three huts, four women, 20 water, eight people.
    const int hut = FindHouseTypeByName("hut"), woman = FindJobTypeByName("woman");
    ASSERT_EQ(hut, 2);
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(CreateHouse(0, DemoHouseGfx::kDwelling, 0, CMapPos(60 + 10 * i, 80), true, 50), 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(Human(0, woman, CMapPos(40 + 2 * i, 60)), 0);
    RunUntil(108);
    EXPECT_TRUE(Active(1)); // no water, too few people
    ASSERT_TRUE(House(m_headquarters).AddStock(FindGoodTypeByName("water"), 20, false));
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(Human(0, 8, CMapPos(40 + 2 * i, 64)), 0);
    const int stone = FindGoodTypeByName("stone");
    const int stoneBefore = House(m_headquarters).GetStock(stone, false);
    m_reports.Clear();
    RunUntil(144);
    EXPECT_FALSE(Active(1));
    EXPECT_TRUE(Active(3));
    EXPECT_EQ(House(m_headquarters).GetStock(stone, false), stoneBefore + 10);
    // The demo's house graphics have no names: the hut of "SetHouse" is reported, not placed.
    bool reported = false;
    for (const std::string& warning : m_reports.Warnings())
        reported |= warning.find("Can't set House near Position 24 30!!!") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(CMissionInfoManager::GetInstance()->GetLine(0, 1)->kind, 1);
    EXPECT_EQ(CMissionInfoManager::GetInstance()->GetLine(0, 1)->values[0], 5);
    // The huts were tagged with the goal's id 0.
    EXPECT_NE(FindHouseByMissionId(0), -1);
    EXPECT_FALSE(Active(3) && block.won);

    // Mission 2: player 1 seen and befriended: two of three goals.
    Player(0).seen[1] = 1;
    CPlayerDataManager::GetInstance()->SetDiplomacy(0, 1, REL_Friend);
    const int tribe = FindTribeTypeByName("Vornlanders");
    Player(0).AllowedJob(tribe, woman) = 0;
    RunUntil(180);
    EXPECT_FALSE(Active(2));
    EXPECT_EQ(Player(0).AllowedJob(tribe, woman), 1);
    const STributeSlot& tribute = *CTributeManager::GetInstance()->GetSlot(1);
    EXPECT_EQ(tribute.used, 1);
    EXPECT_EQ(tribute.player, 0);
    EXPECT_EQ(tribute.textId, 7);
    EXPECT_EQ(tribute.goods[0][0], FindGoodTypeByName("water"));
    EXPECT_EQ(tribute.goods[0][1], 15);

    // Mission 3 follows in the same pass: the map is won, the failure mission is off, the
    // cutscene requested and the pass stopped.
    EXPECT_FALSE(Active(3));
    EXPECT_EQ(block.won, 1);
    EXPECT_FALSE(Active(4));
    EXPECT_EQ(block.requestedCutscene, 2);
    EXPECT_EQ(block.stopPass, 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), SEvent{LE_PlayCutscene, 2, 0, 0}), 1);
    EXPECT_EQ(block.failed, 0);

    EXPECT_TRUE(Active(5)) << "the convoy";

    // Five seconds later the convoy sets out: its cart and ship stand on the map (without
    // creature behaviour they take no crew and no orders); then nothing more happens.
    RunUntil(360);
    for (int n = 0; n < 6; ++n)
        EXPECT_FALSE(Active(n)) << n;
    EXPECT_EQ(MissionAt(5).succeeded, 1);
    EXPECT_NE(FindVehicleByMissionId(20), -1);
    EXPECT_NE(FindVehicleByMissionId(22), -1);
    EXPECT_NE(FindHumanByMissionId(21), -1);
}

TEST_F(DemoMissions, LosingTheHeadquartersFailsTheMap)
{
    RunUntil(36);
    EXPECT_TRUE(Active(4));
    RemoveHouseAt(House(m_headquarters).position);
    RunUntil(72);
    const SMissionDataBlock& block = Missions().GetBlock();
    EXPECT_EQ(block.failed, 1);
    EXPECT_FALSE(Active(4));
    EXPECT_FALSE(Active(0)); // switched off before its time was up
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), SEvent{LE_MissionExit, 0, 0, 0}), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), SEvent{LE_PlayerMessage, 0, 7, 0}), 1);
}

} // namespace
