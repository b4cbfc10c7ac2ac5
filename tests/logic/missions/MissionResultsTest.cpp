/*
 * Runs mission results one by one and checks what each does to the game: missions and header
 * requests, created and removed objects, ownership, orders, goods, rights, markers and info lines.
 * A result is handed straight to the mission manager, and the outcome is read from the game state,
 * from the logic events recorded in g_events, or from a sink that writes down calls to the screen
 * and sound side. Where results depend on creature behaviour, a recording one is registered for
 * part of a test. Many cases sit just at and just beyond a limit, because the caps and refusals
 * are part of the behaviour.
 */
#include "MissionWorldFixture.h"

#include "logic/houses/MapGoods.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionInfo.h"
#include "logic/missions/MissionLookups.h"
#include "logic/missions/MissionResults.h"
#include "logic/missions/MissionWorld.h"
#include "logic/missions/MultiplayerGoals.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/players/TributeManager.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticVehicleTypes.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace MissionWorldTest;

namespace
{

// Records what reaches the user interface and the engine.
class CRecordingSink : public CMissionResultSink
{
public:
    // One string per call in order of arrival, so tests can compare the latest call or a complete
    // sequence.
    std::vector<std::string> calls;
    void ShowText(const char* text) override { calls.push_back(std::string("text ") + text); }
    void Command(const char* command, const char* argument) override
    {
        calls.push_back(std::string(command) + " " + argument);
    }
    void StartEarthquake(int ms) override { calls.push_back("quake " + std::to_string(ms)); }
    void SetGuiMarker(int id, const CMapPos& n) override { calls.push_back(Node("marker", id, n)); }
    // The on flag is written in the place of x: selecting human 5 reads "select 5 1,0".
    void SelectHuman(int human, bool on) override { calls.push_back(Node("select", human, CMapPos(on, 0))); }
    void SetCameraPosition(const CMapPos& n) override { calls.push_back(Node("camera", 0, n)); }
    void PlaySound(const char* wave) override { calls.push_back(std::string("sound ") + wave); }
    // The bool is left out of the record. The second half has an empty name and the number 0,
    // which gives strings such as "weather 9 0,0 0 7,8".
    void SetWeatherRectangle(const CMapPos& low, const CMapPos& high, bool, int intensity) override
    {
        calls.push_back(Node("weather", intensity, low) + Node("", 0, high));
    }
    // Radius and value share one number: radius 2 with value 7 is written as 2007. Values of 1000
    // and above would run into the radius.
    void PaintVertexColorArea(const CMapPos& n, int radius, int value, bool land) override
    {
        calls.push_back(Node(land ? "land colour" : "colour", radius * 1000 + value, n));
    }
    void SetHumanNameFromMapText(int human, int text) override
    {
        calls.push_back(Node("name", text, CMapPos(human, 0)));
    }
    // Public and static so that tests can build an expected string with the same format the sink
    // uses.
    static std::string Node(const char* what, int v, const CMapPos& n)
    {
        return std::string(what) + " " + std::to_string(v) + " " + std::to_string(n.x) + "," + std::to_string(n.y);
    }
};

// The vehicle side of creature behaviour as the mission results see it: what they queue, who
// boards and gets in, with the answers a test chooses; every vehicle takes every human.
class CRecordingVehicles : public CCreatureBehaviour
{
public:
    std::vector<SGameCommandRecord> queued;
    std::vector<int> boarded, entered;
    // The answers given to boarding and getting in. A test changes them between runs to make
    // either step fail.
    bool boards = true, enters = true;
    bool QueueVehicleCommand(CVehicleCreature&, const SGameCommandRecord& command) override
    {
        // The command is kept and reported as queued but never reaches the vehicle, so no vehicle
        // moves because of it.
        queued.push_back(command);
        return true;
    }
    bool CanTakeHuman(const CVehicleCreature&, const CHumanCreature&) override { return true; }
    // Boarding (12) is offered to humans outside a vehicle, leaving (13) to humans inside one.
    bool IsActionOffered(const CHumanCreature& human, int action) override
    {
        return action == (human.HasValidVehicle() ? 13 : 12);
    }
    bool BoardVehicle(CHumanCreature& human, int, int) override
    {
        // The call is recorded whatever the answer will be, so refused attempts count too. The
        // human is not actually put into a vehicle here.
        boarded.push_back(human.index);
        return boards;
    }
    bool EnterVehicle(CHumanCreature& human) override
    {
        entered.push_back(human.index);
        return enters;
    }
};

// Registers the recording behaviour for as long as it lives.
class CRecordingVehiclesScope : public CRecordingVehicles
{
public:
    CRecordingVehiclesScope() { SetCreatureBehaviour(this); }
    // Leaves no behaviour registered rather than restoring the one before. Where two such objects
    // overlap, the outer one is not active again after the inner one has gone.
    ~CRecordingVehiclesScope() override { SetCreatureBehaviour(nullptr); }
};

// Picks the records of one event out of g_events, keeping their order, so that the last element is
// the most recent one.
std::vector<SEvent> EventsOf(int event)
{
    std::vector<SEvent> found;
    for (const SEvent& e : g_events)
        if (e.event == event)
            found.push_back(e);
    return found;
}

class MissionResults : public MissionWorldTest::MissionWorld
{
protected:
    // The sink and the subscriptions are added on top of the base world. The event list is emptied
    // last, so nothing recorded while the world was built counts in a test.
    void SetUp() override
    {
        MissionWorldTest::MissionWorld::SetUp();
        SetMissionResultSink(&m_sink);
        for (int event : {LE_PlayCutscene, LE_NodeEffect, LE_MissionExit, LE_DiplomacyChanged})
            SubscribeLogicEvent(event, &RecordEvent, 91, 1);
        g_events.clear();
    }
    void TearDown() override
    {
        // The sink is a member of the fixture, so it is unregistered before it is destroyed.
        SetMissionResultSink(nullptr);
        MissionWorldTest::MissionWorld::TearDown();
    }
    // Executes a result without any mission or condition around it, so the effect is there as soon
    // as the call returns.
    static void Run(const SMissionResult& result) { Missions().ExecuteResult(result); }
    // Counts by walking the mission id lookups, so an object whose id has changed or that was
    // deleted drops out of the count.
    static int CountHumansOf(int id)
    {
        int n = 0;
        for (int i = FindHumanByMissionId(id); i != -1; i = FindNextHumanByMissionId(id, i))
            ++n;
        return n;
    }
    static int CountVehiclesOf(int id)
    {
        int n = 0;
        for (int i = FindVehicleByMissionId(id); i != -1; i = FindNextVehicleByMissionId(id, i))
            ++n;
        return n;
    }
    static int ItemsOfKind(int kind)
    {
        CMoveableItemList& items = *CMoveableItemList::GetInstance();
        int n = 0;
        // The item pool has gaps. Whether a slot is in use is tested first, so records of free
        // slots are not read.
        for (int i = 0; i < items.GetCapacity(); ++i)
            n += items.IsInUse(i) && items.GetRecord(i)->kindValue == kind;
        return n;
    }
    CRecordingSink m_sink;
};

TEST_F(MissionResults, MissionControlSwitchesMissionsAndSetsTheHeaderRequests)
{
    SMissionDataBlock& block = Missions().GetBlock();
    // Both missions have neither conditions nor results; the test needs them just as indices with
    // an active and a visible flag.
    const int first = Add(Mission({}, {}));
    const int second = Add(Mission({}, {}));
    MissionAt(second).active = 0;
    // A tick other than 0 makes the activation visible: the first mission keeps 0, the second one
    // gets 500.
    SetTick(500);
    Run(Result(MA_ActivateMission, {first})); // already active: keeps its tick
    EXPECT_EQ(MissionAt(first).activationTick, 0u);
    Run(Result(MA_ActivateMission, {second}));
    EXPECT_EQ(MissionAt(second).activationTick, 500u);
    Run(Result(MA_DeactivateMission, {second}));
    EXPECT_EQ(MissionAt(second).active, 0);
    // Two missions exist, so 2 is the first index past them. 150 and 1 << 30 lie far beyond, and
    // each of these calls has to return without touching a mission.
    for (int bad : {-1, 2, 150, 1 << 30})
    {
        Run(Result(MA_ActivateMission, {bad}));
        Run(Result(MA_SetVisible, {bad, 0}));
    }
    Run(Result(MA_SetVisible, {first, 0}));
    EXPECT_EQ(MissionAt(first).visible, 0);

    // 9 with the remember flag 0 keeps the requested cutscene but still stops the pass.
    block.requestedCutscene = 3;
    // The first value is the cutscene, the second the remember flag. With 0 the request stays at
    // the 3 set above.
    Run(Result(MA_PlayCutscene, {8, 0}));
    EXPECT_EQ(block.requestedCutscene, 3);
    EXPECT_EQ(block.stopPass, 1);
    Run(Result(MA_PlayCutscene, {8, 1}));
    EXPECT_EQ(block.requestedCutscene, 8);
    // The event goes out for both runs; the remember flag decides about the stored request alone.
    EXPECT_EQ(EventsOf(LE_PlayCutscene).size(), 2u);
    EXPECT_EQ(m_sink.calls.back(), "sound data\\engine2d\\bin\\sounds\\gui\\Briefing_Popup.wav");

    // 12 outside a multiplayer map: the won flag and event 24 with kind 6, no goal flags.
    g_GameState.identity.mapType = 1;
    // The goal is prepared before the first win, so its flag staying 0 comes from the map type and
    // not from a missing goal.
    CMultiplayerGoalManager::GetInstance()->GetBlock().goals[0].kind = SMultiplayerGoal::kWonByMission;
    Run(Result(MA_MissionWon, {2}));
    EXPECT_EQ(block.won, 1);
    EXPECT_EQ(CMultiplayerGoalManager::GetInstance()->GetBlock().goals[0].missionFlags[2], 0);
    EXPECT_TRUE(EventsOf(LE_PlayerMessage).size() == 1 && EventsOf(LE_PlayerMessage)[0] == (SEvent{24, 2, 6, 0}));
    // Map type 4 is the multiplayer case: the same result now sets the flag of player 2 in the
    // goal as well.
    g_GameState.identity.mapType = 4;
    Run(Result(MA_MissionWon, {2}));
    EXPECT_EQ(CMultiplayerGoalManager::GetInstance()->GetBlock().goals[0].missionFlags[2], 1);
    Run(Result(MA_MissionFailed, {1}));
    EXPECT_EQ(block.failed, 1);
    // Failure sends the same event as winning, with kind 7 in place of 6 and the player of its own
    // row.
    EXPECT_EQ(EventsOf(LE_PlayerMessage).back(), (SEvent{24, 1, 7, 0}));

    Run(Result(MA_StartSubMission, {4, 5}));
    EXPECT_EQ(block.mapSwitchRequest, 1);
    // The two values of the row are kept in their order as the keys of the requested map.
    EXPECT_EQ(block.switchKey1, 4);
    EXPECT_EQ(block.switchKey2, 5);
    Run(Result(MA_EndSubMission, {}));
    EXPECT_EQ(block.returnRequest, 1);
    Run(Result(MA_Exit, {}));
    EXPECT_EQ(EventsOf(LE_MissionExit).size(), 1u);
    Run(Result(MA_DisableAll, {}));
    EXPECT_EQ(MissionAt(first).active, 0);
    Run(Result(MA_MissionQuitAndPlayVideo, {7}));
    // The number is padded with zeros to four digits, so 7 becomes seq_0007.
    EXPECT_EQ(m_sink.calls.back(), "start_fmv seq_0007");
    // Numbers without an effect, one of them negative, must simply return.
    for (int nothing : {0, 15, 103, -1})
        Run(Result(nothing, {1, 2, 3}));
}

TEST_F(MissionResults, AStopFlagEndsThePassAndTheRestAreTestedNextTime)
{
    // Neither mission has a condition, so each is carried out and turned inactive the first time
    // it is tested.
    const int first = Add(Mission({}, {Result(MA_PlayCutscene, {1, 1})}));
    const int second = Add(Mission({}, {}));
    SetTick(36);
    // The cutscene of the first mission sets the stop flag. The second is not reached in this pass
    // and is still active, and the evaluation nevertheless returns true.
    EXPECT_TRUE(Missions().EvaluateMissions());
    EXPECT_EQ(MissionAt(first).active, 0);
    EXPECT_EQ(MissionAt(second).active, 1);
    // The stop flag does not outlast its pass: 36 ticks later the second mission gets its turn.
    SetTick(72);
    EXPECT_TRUE(Missions().EvaluateMissions());
    EXPECT_EQ(MissionAt(second).active, 0);
    // A switch request ends the tick's broadcast after the pass.
    Add(Mission({}, {Result(MA_StartSubMission, {1, 2})}));
    // Unlike the stop after a cutscene, the request to switch maps makes the tick itself return
    // false.
    EXPECT_FALSE(Tick(108));
}

TEST_F(MissionResults, CreationRowsMakeHumansVehiclesAndAnimalsAndRefuseCountsBelowOne)
{
    // The first value is the player, the fourth and fifth are the node and the sixth is the
    // mission id, which the count then uses.
    Run(Result(MA_SetHuman, {0, 1, JOB_Woman, 40, 40, 61, 0}));
    EXPECT_EQ(CountHumansOf(61), 1);
    // The count is the eighth value. 0 and -3 create nobody; the 3 below creates three humans with
    // the same id.
    for (int count : {0, -3})
        Run(Result(MA_SetHumanX, {0, 1, JOB_Woman, 40, 40, 62, 0, count}));
    EXPECT_EQ(CountHumansOf(62), 0);
    Run(Result(MA_SetHumanX, {0, 1, JOB_Woman, 40, 40, 62, 0, 3}));
    EXPECT_EQ(CountHumansOf(62), 3);
    Run(Result(MA_SetHuman, {25, 1, JOB_Woman, 40, 40, 63, 0})); // no such player
    // Cut to 16 bits, 65536 + 40 would be 40, a valid column. The coordinate has to be refused
    // before any such shortening.
    Run(Result(MA_SetHuman, {0, 1, JOB_Woman, 65536 + 40, 40, 63, 0}));
    EXPECT_EQ(CountHumansOf(63), 0);

    // With crew: a crew member of the type's crew job is created on the passenger node, boards
    // and gets in; one that cannot board or get in is deleted again. Without the flag, no crew.
    {
        // The block ends the recording behaviour before the last vehicle below, which needs none
        // to be registered.
        CRecordingVehiclesScope vehicles;
        struct SCrewCase
        {
            bool boards, enters;
            int id, crew, entered;
        };
        // With boarding refused, getting in is not even tried, so entered stays 0. With boarding
        // granted but getting in refused there is one attempt, and the crew member is gone
        // afterwards.
        for (const SCrewCase& c :
             {SCrewCase{true, true, 64, 1, 1}, SCrewCase{false, true, 67, 0, 0}, SCrewCase{true, false, 68, 0, 1}})
        {
            vehicles.boards = c.boards;
            vehicles.enters = c.enters;
            // Emptied for each case, since the count of attempts is compared per case.
            vehicles.entered.clear();
            // The column follows from the id: ids 64, 67 and 68 stand at 60, 66 and 68. The last
            // value asks for the crew.
            Run(Result(MA_SetVehicle, {0, 1, 1, 60 + 2 * (c.id - 64), 60, c.id, 1}));
            ASSERT_EQ(CountVehiclesOf(c.id), 1) << c.id;
            EXPECT_EQ(CountHumansOf(c.id), c.crew) << c.id;
            EXPECT_EQ(int(vehicles.entered.size()), c.entered) << c.id;
        }
        // The first case left a cart and its crew behind under id 64, and both are looked up by
        // it.
        const CVehicleCreature* cart = FindVehicle(FindVehicleByMissionId(64));
        const CHumanCreature* crew = FindHuman(FindHumanByMissionId(64));
        EXPECT_EQ(crew->job, cart->crewJob);
        CMapPos seat;
        ASSERT_TRUE(cart->GetPassengerNode(seat, 0));
        // The recording behaviour moves nobody, so the crew member still stands on the passenger
        // node where it was created.
        EXPECT_EQ(*crew->GetPositionPtr(), seat);
        Run(Result(MA_SetVehicle, {0, 1, 1, 60, 70, 65, 0}));
        EXPECT_EQ(CountVehiclesOf(65), 1);
        EXPECT_EQ(CountHumansOf(65), 0);
    }
    // Without creature behaviour a vehicle takes no crew.
    Run(Result(MA_SetVehicle, {0, 1, 1, 60, 80, 69, 1}));
    EXPECT_EQ(CountVehiclesOf(69), 1);
    EXPECT_EQ(CountHumansOf(69), 0);
    Run(Result(MA_SetAnimal, {kNaturePlayer, 30, 49, 70, 70, 66, 0}));
    EXPECT_EQ(CountAnimalsWithMissionId(66), 1);
}

// The fixture's house graphics, the headquarters named "store" as the engine's table names its
// records; registered for as long as it lives.
class CNamedHouseGfx : public IHouseGfxData
{
public:
    // Registers itself and passes most questions on to the base, which must outlive this object
    // because the destructor registers it again.
    explicit CNamedHouseGfx(IHouseGfxData& base) : m_base(base) { SetHouseGfxData(this); }
    ~CNamedHouseGfx() override { SetHouseGfxData(&m_base); }
    int GetCount() const override { return m_base.GetCount(); }
    const SGfxHouseLogic* GetLogic(int index) const override { return m_base.GetLogic(index); }
    int PickTribeHouseLandscape(int tribe, int type) const override
    {
        return m_base.PickTribeHouseLandscape(tribe, type);
    }
    // Every other name gives -1, which is how the unknown name at the end of the house test is
    // produced.
    int FindByName(const char* name) const override
    {
        return std::string(name) == "store" ? DemoHouseGfx::kHeadquarters : -1;
    }

private:
    IHouseGfxData& m_base;
};

TEST_F(MissionResults, Row3SetsAHouseAtTheNearestPlaceInWalkingReachOfItsNode)
{
    // Captures the reports from here on; the warning about a house that could not be set is part
    // of what is checked.
    TestSupport::CReportCapture reports;
    CNamedHouseGfx named(m_houseGfx);
    const CMapPos start(60, 60);
    // Land that can be walked in every direction.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkDirections = 0x3F;
    // The nearest node around where player 0's store fits, walkable or not.
    auto nearestPlace = [&]
    {
        // Stays at INT32_MAX when nothing within 30 columns and rows fits. Walking reach is
        // ignored here, which the last case depends on.
        int nearest = INT32_MAX;
        for (int y = start.y - 30; y <= start.y + 30; ++y)
            for (int x = start.x - 30; x <= start.x + 30; ++x)
                if (CanPlaceHouseAt(0, DemoHouseGfx::kHeadquarters, 0, CMapPos(x, y), false, false))
                    nearest = std::min(nearest, GetMapDistance(start, CMapPos(x, y)));
        return nearest;
    };
    auto reported = [&]
    {
        for (const std::string& warning : reports.Warnings())
            if (warning.find("Can't set House near Position 60 60!!!") != std::string::npos)
                return true;
        return false;
    };
    // Values five and six are the node and the seventh is the mission id; the graphic is found
    // through the name.
    const SMissionResult store = Result(MA_SetHouse, {0, 0, 0, 1, 60, 60, 120}, "store");

    // Free land: the house stands on the node itself.
    Run(store);
    ASSERT_EQ(FindHouseByMissionId(120), GetHouseIndexAt(start));
    EXPECT_EQ(House(FindHouseByMissionId(120)).state, HS_Finished);
    // The house is taken away again, so the next cases start on free land and the id finds nothing
    // until a new house is set.
    RemoveHouseAt(start);

    // No building nearer than the case's distance: the search reaches 11 steps, not 12.
    auto forbidNearerThan = [&](int distance, bool on)
    {
        // Switched on, it marks the nodes nearer than the distance where the house would still
        // fit. Switched off, it clears the mark on every node of the square, whatever the
        // distance.
        for (int y = start.y - 30; y <= start.y + 30; ++y)
            for (int x = start.x - 30; x <= start.x + 30; ++x)
                if (SLogicMapNode* record = CLogicMap::GetNodeChecked(CMapPos(x, y));
                    record &&
                    (!on || (GetMapDistance(start, CMapPos(x, y)) < distance &&
                             CanPlaceHouseAt(0, DemoHouseGfx::kHeadquarters, 0, CMapPos(x, y), false, false))))
                    record->marks = on ? uint8_t(record->marks | kMarkNoHouseBuilding)
                                       : uint8_t(record->marks & ~kMarkNoHouseBuilding);
    };
    struct SCase
    {
        int nearest;
        bool placed;
    };
    // The two cases lie on either side of the search limit: a place 11 steps away is used, one 12
    // steps away is reported as not found.
    for (const SCase& c : {SCase{11, true}, SCase{12, false}})
    {
        // Repeats until nothing nearer fits, with ten passes as a bound. The assertion below then
        // stops the test if the nearest place is not exactly at the wanted distance.
        for (int pass = 0; pass < 10 && nearestPlace() < c.nearest; ++pass)
            forbidNearerThan(c.nearest, true);
        ASSERT_EQ(nearestPlace(), c.nearest);
        // Where a house placed at one of the nearest places stands (on its cell's vertex).
        std::set<uint32_t> anchors;
        // Collected before the result runs, because the house itself would then occupy the place.
        // Several nodes can be equally near, so any of their anchors is accepted.
        for (int y = start.y - 30; y <= start.y + 30; ++y)
            for (int x = start.x - 30; x <= start.x + 30; ++x)
                if (CMapPos node(x, y); GetMapDistance(start, node) == c.nearest &&
                                        CanPlaceHouseAt(0, DemoHouseGfx::kHeadquarters, 0, node, false, false))
                {
                    node.SnapToCellVertex();
                    anchors.insert(node.GetPacked());
                }
        // A warning left from an earlier run would otherwise be taken for one of this case.
        reports.Clear();
        Run(store);
        const int house = FindHouseByMissionId(120);
        EXPECT_EQ(house != -1, c.placed) << c.nearest;
        EXPECT_EQ(reported(), !c.placed) << c.nearest;
        if (house != -1)
        {
            EXPECT_EQ(anchors.count(House(house).position.GetPacked()), 1u);
            RemoveHouseAt(House(house).position);
        }
        // Clears the marks in the whole square, so each case measures from open land.
        forbidNearerThan(0, false);
    }

    // A place beyond a ring that cannot be walked out of is out of reach, however near.
    SetHouseBuildForbiddenArea(start, 6, true);
    const int nearest = nearestPlace();
    // The place is near enough for the search, so distance cannot be the reason for the failure
    // expected below.
    ASSERT_LT(nearest, 11);
    // The ring one step inside the nearest place loses its walking directions, which cuts that
    // place off from the start node.
    WalkHexRing(start, nearest - 1,
                [](const CMapPos& node)
                {
                    if (SLogicMapNode* record = CLogicMap::GetNodeChecked(node))
                        record->walkDirections = 0;
                    return false;
                });
    // Changing the walking directions has not changed where the house fits; what differs is reach
    // alone.
    ASSERT_EQ(nearestPlace(), nearest);
    reports.Clear();
    Run(store);
    EXPECT_EQ(FindHouseByMissionId(120), -1);
    EXPECT_TRUE(reported());

    // An unknown name places nothing.
    Run(Result(MA_SetHouse, {0, 0, 0, 1, 20, 20, 121}, "hut"));
    EXPECT_EQ(FindHouseByMissionId(121), -1);
}

TEST_F(MissionResults, RemovalRowsLeaveThePassAndTheirFlagsIntact)
{
    // Four humans share id 70 and one bystander has 71, which shows that the removal keeps to its
    // id.
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(Human(0, JOB_Woman, CMapPos(40 + 2 * i, 40), 70), 0);
    ASSERT_GE(Human(0, JOB_Woman, CMapPos(60, 40), 71), 0);
    Run(Result(MA_RemoveHumans, {70}));
    EXPECT_EQ(CountHumansOf(70), 0);
    EXPECT_EQ(CountHumansOf(71), 1);
    EXPECT_EQ(bSilentDrops, 0);

    // 95 without its riders: both silent flags come back to what they were.
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(Vehicle(0, 1, CMapPos(30 + 6 * i, 80), 72), 0);
    // The flags get different values on purpose: a row that set both to one fixed value afterwards
    // would fail one of the two checks.
    bSilentDrops = 0;
    bSilentRemains = 1;
    Run(Result(MA_RemoveVehiclesWithMissionId, {72, 0}));
    EXPECT_EQ(CountVehiclesOf(72), 0);
    EXPECT_EQ(bSilentDrops, 0);
    EXPECT_EQ(bSilentRemains, 1);
    // Radius 2 covers 1 + 6 + 12 = 19 nodes, so three vehicles give at least 57 effects.
    EXPECT_GE(EventsOf(LE_NodeEffect).size(), 3u * 19u); // a flash of radius 2 at each

    const int house = Store(CMapPos(90, 90), 0, 73);
    ASSERT_GE(house, 0);
    Run(Result(MA_RemoveHouses, {73}));
    EXPECT_EQ(FindHouseByMissionId(73), -1);

    // 52 marks the humans on the node and its rings and removes nothing.
    const int near = Human(0, JOB_Woman, CMapPos(80, 20), 74);
    // The centre is one column beside the human, so radius 1 just reaches it.
    Run(Result(MA_RemoveHumansNearPos, {81, 20, 1}));
    // The mark is set on the human's map moveable, which still exists because this row does not
    // delete.
    EXPECT_EQ(FindMapMoveable(FindHuman(near)->moveable)->removalMark, 1);
    EXPECT_EQ(CountHumansOf(74), 1);
    // The radius exceeds the map many times over, so the walk has to be limited by the grid and
    // not by the number given.
    Run(Result(MA_RemoveHumansNearPos, {0, 0, 1 << 30})); // a huge radius ends
}

TEST_F(MissionResults, LandscapeRemovalWalksTheRingsItsRowGives)
{
    // The landscape is placed by the batch call, so each placement is framed by the begin and end
    // of a map change.
    auto place = [&](const CMapPos& node)
    {
        BeginMapChange();
        EXPECT_TRUE(PlaceLogicLandscapeInBatch(node, kOak, 1, m_oak, true, -1));
        EndMapChange();
    };
    auto has = [](const CMapPos& node) { return CLogicMap::GetNode(node).kind == NK_Landscape; };
    const CMapPos centre(40, 40), ring1(41, 40);
    place(centre);
    place(ring1);
    // 69 with radius 1 clears the centre alone.
    Run(Result(MA_RemoveLandscapesInArea, {40, 40, 1}));
    EXPECT_FALSE(has(centre));
    EXPECT_TRUE(has(ring1));
    // For this row radius r clears the rings 0 to r - 1, so ring 1 needs radius 2.
    Run(Result(MA_RemoveLandscapesInArea, {40, 40, 2}));
    EXPECT_FALSE(has(ring1));
    // 46 with radius 1 also clears ring 1, when its graphics are known by name.
    place(centre);
    place(ring1);
    Run(Result(MA_RemoveFXWaveLandscapeInArea, {40, 40, 1})); // no lookup: nothing
    EXPECT_TRUE(has(ring1));
    const int oak = m_oak;
    // The lookup is a plain function pointer and its lambda cannot capture, so the index is passed
    // through a static. It is assigned on each run and not just initialised once.
    static int s_oak;
    s_oak = oak;
    SetLandscapeGfxByName([](const char*) { return s_oak; });
    Run(Result(MA_RemoveFXWaveLandscapeInArea, {40, 40, 1}));
    // Taken back at once, as the lookup is global and the fixture's tear-down does not reset it
    // here.
    SetLandscapeGfxByName(nullptr);
    EXPECT_FALSE(has(centre));
    EXPECT_FALSE(has(ring1));
    place(centre);
    Run(Result(MA_RemoveLandscape, {40, 40}));
    EXPECT_FALSE(has(centre));
}

TEST_F(MissionResults, Row95RemovesAtMost50VehiclesAndTheirCrewsWhenAsked)
{
    // 50 is exactly the limit of one run and 51 is one more, so the first run leaves 0 and 1
    // vehicles.
    for (int count : {50, 51})
    {
        for (int i = 0; i < count; ++i)
            ASSERT_GE(Vehicle(0, 1, CMapPos(10 + 6 * (i % 15), 60 + 6 * (i / 15)), 90), 0) << i;
        Run(Result(MA_RemoveVehiclesWithMissionId, {90, 0}));
        EXPECT_EQ(CountVehiclesOf(90), count - 50) << count;
        // The limit counts per run and nothing is remembered: repeating the row takes the rest.
        Run(Result(MA_RemoveVehiclesWithMissionId, {90, 0}));
        EXPECT_EQ(CountVehiclesOf(90), 0) << count;
    }
    // With a2 set the driver goes with the cart; without, the driver stays.
    for (int crew : {0, 1})
    {
        const int cart = Vehicle(0, 1, CMapPos(40, 60), 91);
        // The driver has another mission id than the cart, so it can disappear only as a member of
        // the crew and not through the id of the row.
        const int driver = Human(0, JOB_Woman, CMapPos(42, 60), 92);
        ASSERT_TRUE(FindVehicle(cart)->TakeSeat(FindVehicle(cart)->GetDriverSeat(), driver));
        Run(Result(MA_RemoveVehiclesWithMissionId, {91, crew}));
        EXPECT_EQ(CountVehiclesOf(91), 0);
        EXPECT_EQ(CountHumansOf(92), crew ? 0 : 1) << crew;
        // Removes the driver left over when crew is 0, so that the second round counts its own
        // driver alone.
        Run(Result(MA_RemoveHumans, {92}));
    }
}

TEST_F(MissionResults, Row95RemovesItsVehiclesAndCrewsSilently)
{
    // A cart with cargo and a soldier at the reins; what its removal leaves around it.
    int good = 1;
    auto cart = [&](int id)
    {
        const int vehicle = Vehicle(0, 1, CMapPos(60, 90), id);
        const int driver = Human(0, 31, CMapPos(62, 90), id);
        EXPECT_TRUE(FindVehicle(vehicle)->TakeSeat(FindVehicle(vehicle)->GetDriverSeat(), driver));
        // A cart type does not carry each good, and a negative slot means it has no room for this
        // one.
        while (good < kGoodTypeCount && FindVehicle(vehicle)->GetTypeData()->cargoSlotOfGood[good] < 0)
            ++good;
        EXPECT_TRUE(FindVehicle(vehicle)->SetCargo(good, 4));
    };
    auto landscapes = []
    {
        // Counts landscape nodes around the place of the cart, where wreckage or a grave would
        // have to appear.
        int count = 0;
        NJ7Logic::MissionWorld::WalkNodeAndRings(CMapPos(60, 90), 6,
                                                 [&](const CMapPos& node)
                                                 {
                                                     count += CLogicMap::GetNode(node).kind == NK_Landscape;
                                                     return false;
                                                 });
        return count;
    };
    cart(93);
    bSilentDrops = bSilentRemains = 0; // the row silences the removal itself
    // Read after the cart and its driver were set up, so the comparison covers just what the
    // removal does.
    const int lost = Player(0).humansLost, soldiers = Player(0).soldiersLost;
    Run(Result(MA_RemoveVehiclesWithMissionId, {93, 1}));
    EXPECT_EQ(CountVehiclesOf(93), 0);
    EXPECT_EQ(CountHumansOf(93), 0);
    EXPECT_EQ(Player(0).humansLost, lost);
    EXPECT_EQ(Player(0).soldiersLost, soldiers);
    // The four units of cargo vanish with the cart and are not dropped beside it.
    EXPECT_EQ(GoodsOnMap(good), 0);
    EXPECT_EQ(landscapes(), 0) << "no wreckage, no grave";
    // The row leaves both flags as it found them, here at 0, although it worked silently in
    // between.
    EXPECT_EQ(bSilentDrops + bSilentRemains, 0);

    // Removed without the silence, a soldier counts as lost.
    const int soldier = Human(0, 31, CMapPos(62, 90), 94);
    ASSERT_GE(soldier, 0);
    CHumanList::GetInstance()->DeleteHuman(soldier);
    EXPECT_EQ(Player(0).humansLost, lost + 1);
    EXPECT_EQ(Player(0).soldiersLost, soldiers + 1);
}

TEST_F(MissionResults, Row80HandsOverAtMost50AnimalsAndNoneForANegativeCount)
{
    // 52 animals of nature in the area: more than the cap.
    for (int i = 0; i < 52; ++i)
        ASSERT_GE(Animal(kNaturePlayer, 30, CMapPos(20 + 2 * (i % 13), 30 + 2 * (i / 13))), 0) << i;
    // Counts the animals of player 1, who receives them in each case.
    auto owned = []
    {
        int count = 0;
        CAnimalIterator animals;
        for (int i = animals.StartPlayer(1); i != -1; i = animals.Next())
            ++count;
        return count;
    };
    struct SCase
    {
        int a6, handed;
    };
    // A count of 0 sets no number of its own and is limited by the cap alone, a negative one hands
    // over nothing, and 51 is cut to 50.
    for (const SCase& c :
         {SCase{-1, 0}, SCase{-50, 0}, SCase{0, 50}, SCase{1, 1}, SCase{49, 49}, SCase{50, 50}, SCase{51, 50}})
    {
        // The row gives the former owner, the kind, the centre, the radius, the count and the new
        // owner. Radius 60 takes in the full grid of animals.
        Run(Result(MA_ChangeAnimalPlayerIdInArea, {kNaturePlayer, 30, 40, 40, 60, c.a6, 1}));
        EXPECT_EQ(owned(), c.handed) << c.a6;
        // Back to nature, in two passes of at most 50.
        for (int pass = 0; pass < 2; ++pass)
            Run(Result(MA_ChangeAnimalPlayerIdInArea, {1, 30, 40, 40, 60, 0, kNaturePlayer}));
        // Each case must start with all 52 animals in nature's hands, or its count would include
        // those of the case before.
        ASSERT_EQ(owned(), 0);
    }
}

TEST_F(MissionResults, Row81HurtsAtMost100HousesAndRow71RebuildsAtMost10)
{
    bSilentRemains = 1; // a rebuilt house finds its place as clean as the editor leaves it
    // Player 0's stores on a grid of the map, each lower left of the one before in index order.
    auto build = [&](int count, int id)
    {
        std::vector<int> houses;
        for (int i = 0; i < count; ++i)
        {
            const int house = Store(CMapPos(8 + 8 * (i % 13), 8 + 8 * (i / 13)), 0, id);
            EXPECT_GE(house, 0) << i;
            houses.push_back(house);
        }
        return houses;
    };
    auto removeAll = [](const std::vector<int>& houses)
    {
        // An index whose house is already gone gives null and is skipped.
        for (int house : houses)
            if (CHouse* record = GetHouseChecked(house))
                RemoveHouseAt(record->position);
    };
    struct SCase
    {
        int houses, taken;
    };
    for (const SCase& c : {SCase{100, 100}, SCase{101, 100}})
    {
        const std::vector<int> houses = build(c.houses, 130);
        // Hit points are kept per house in the order of building, so each house is compared with
        // its own former value.
        std::vector<int> before;
        for (int house : houses)
            before.push_back(House(house).hitPoints);
        Run(Result(MA_RemoveHPsOfHousesInArea, {0, 60, 60, 200, 5}));
        int hurt = 0;
        // A house counts only when it lost exactly 5, so one that was hit twice would be missing
        // from the sum.
        for (size_t i = 0; i < houses.size(); ++i)
            hurt += House(houses[i]).hitPoints == before[i] - 5;
        EXPECT_EQ(hurt, c.taken) << c.houses;
        removeAll(houses);
    }
    for (const SCase& c : {SCase{10, 10}, SCase{11, 10}})
    {
        std::vector<int> houses;
        for (int i = 0; i < c.houses; ++i)
        {
            houses.push_back(
                CreateHouse(0, DemoHouseGfx::kDwelling, 0, CMapPos(10 + 12 * (i % 8), 10 + 12 * (i / 8)), true, 131));
            ASSERT_GE(houses.back(), 0) << i;
        }
        // The mission id comes first, then the extension level wanted.
        Run(Result(MA_SetHouseExtensionLevel, {131, 1}));
        int rebuilt = 0, kept = 0;
        // The houses are looked up again by their mission id, so a rebuilt one is found whatever
        // index it has now.
        for (int i = FindHouseByMissionId(131); i != -1; i = FindNextHouseByMissionId(131, i))
        {
            // Rebuilt means the new size and a finished house; one left as a building site would
            // be in neither count.
            rebuilt += House(i).size == 1 && House(i).state == HS_Finished;
            kept += House(i).size == 0;
        }
        EXPECT_EQ(rebuilt, c.taken) << c.houses;
        EXPECT_EQ(kept, c.houses - c.taken) << c.houses;
        // The indices are gathered before anything is removed, since each step of the walk starts
        // from the house found last.
        std::vector<int> all;
        for (int i = FindHouseByMissionId(131); i != -1; i = FindNextHouseByMissionId(131, i))
            all.push_back(i);
        removeAll(all);
    }
}

TEST_F(MissionResults, OwnershipRowsHandObjectsOverWithinTheirLimits)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_GE(Animal(kNaturePlayer, 30, CMapPos(40 + 2 * i, 40)), 0);
    // 80 with a6 = 3 hands over three, with 0 the rest.
    Run(Result(MA_ChangeAnimalPlayerIdInArea, {kNaturePlayer, 30, 44, 40, 20, 3, 1}));
    // The iterator serves for each count below; StartPlayer begins it anew.
    CAnimalIterator animals;
    int mine = 0;
    for (int i = animals.StartPlayer(1); i != -1; i = animals.Next())
        ++mine;
    EXPECT_EQ(mine, 3);
    // Without a number the rest follows: two more animals bring the count from 3 to 5.
    Run(Result(MA_ChangeAnimalPlayerIdInArea, {kNaturePlayer, 30, 44, 40, 20, 0, 1}));
    mine = 0;
    for (int i = animals.StartPlayer(1); i != -1; i = animals.Next())
        ++mine;
    EXPECT_EQ(mine, 5);
    Run(Result(MA_ChangeAnimalPlayerIdInArea, {1, 30, 44, 40, 20, 0, 99})); // no such player
    mine = 0;
    for (int i = animals.StartPlayer(1); i != -1; i = animals.Next())
        ++mine;
    EXPECT_EQ(mine, 5);

    // Human, house and cart get different ids, so each of the following rows names exactly one of
    // them.
    const int human = Human(0, JOB_Woman, CMapPos(60, 60), 80);
    const int house = Store(CMapPos(30, 80), 0, 81);
    const int cart = Vehicle(0, 1, CMapPos(80, 80), 82);
    Run(Result(MA_ChangeHumanPlayerId, {80, 2}));
    EXPECT_EQ(FindHuman(human)->player, 2);
    Run(Result(MA_ChangeHumanPlayerId, {80, 20}));
    // Player 20 does not exist as an owner, so the human stays with player 2.
    EXPECT_EQ(FindHuman(human)->player, 2);
    Run(Result(MA_ChangeHousesPlayerId, {81, 2}));
    EXPECT_EQ(House(house).player, 2);
    Run(Result(MA_ChangeVehiclesPlayerId, {82, 2}));
    EXPECT_EQ(FindVehicle(cart)->player, 2);
    // Hands over everything of player 2 that the three rows before gave to him: human, house and
    // cart.
    Run(Result(MA_ChangePlayerPlayerId, {2, 3}));
    EXPECT_EQ(FindHuman(human)->player, 3);
    EXPECT_EQ(House(house).player, 3);
    EXPECT_EQ(FindVehicle(cart)->player, 3);
    Run(Result(MA_ChangeMissionIdOfPlayer, {3, 83}));
    EXPECT_EQ(FindHuman(human)->creationValue, 83);
    // The human stands at 60, 60 and the centre at 60, 61, so radius 1 is just enough.
    Run(Result(MA_ChangeMissionIdOfHumanInRange, {3, 84, 60, 61, 1}));
    EXPECT_EQ(FindHuman(human)->creationValue, 84);
    // This row takes its values in another order than the one before: player, node, radius, then
    // the new id. Its centre is ten rows away.
    Run(Result(MA_ChangeHumanObjectIdInArea, {3, 60, 70, 1, 85})); // too far
    EXPECT_EQ(FindHuman(human)->creationValue, 84);
    // The cart is still found under 82, so the row that changed the id of player 3's humans to 83
    // did not touch his vehicle.
    Run(Result(MA_ChangeMissionIdOfVehicles, {82, 86}));
    EXPECT_EQ(FindVehicle(cart)->creationValue, 86);
    // Radius 0 covers the centre node itself, which is where the cart stands.
    Run(Result(MA_ChangeMissionIdOfVehiclesInRange, {3, 87, 80, 80, 0}));
    EXPECT_EQ(FindVehicle(cart)->creationValue, 87);
    // The node names the continent and not a place near the cart: 10, 10 is far from 80, 80 on the
    // same land.
    Run(Result(MA_ChangeMissionIdOfPlayersVehiclesOnContinent, {3, 10, 10, 88}));
    EXPECT_EQ(FindVehicle(cart)->creationValue, 88);
    Run(Result(MA_ChangePlayerIdInArea, {3, 1, 60, 60, 0}));
    EXPECT_EQ(FindHuman(human)->player, 1);
    // The house belongs to the same player but stands outside the area, so it is not handed over.
    EXPECT_EQ(House(house).player, 3);
}

// The actions creature behaviour offers decide which vehicle orders a mission gives; this one
// offers boarding (12) to humans outside a vehicle and leaving (13) to humans inside one.
class COfferingVehicleActions : public CCreatureBehaviour
{
public:
    // Answers which actions are offered and leaves the rest to the base class. Registered in the
    // same way as the recording behaviour, it also ends with none registered.
    COfferingVehicleActions() { SetCreatureBehaviour(this); }
    ~COfferingVehicleActions() override { SetCreatureBehaviour(nullptr); }
    bool IsActionOffered(const CHumanCreature& human, int action) override
    {
        return action == (human.HasValidVehicle() ? 13 : 12);
    }
};

TEST_F(MissionResults, OrdersArePostedThroughTheCommandInterface)
{
    COfferingVehicleActions offers;
    const int human = Human(0, 25, CMapPos(40, 40), 90);
    const int cart = Vehicle(0, 2, CMapPos(60, 60), 91);
    ASSERT_GE(human, 0);
    ASSERT_GE(cart, 0);
    Run(Result(MA_SendHuman, {90, 50, 50}));
    // A human keeps its orders in slots two below their code: 4 is in slot 2, and 17, 38 and 39
    // follow the same rule below. The reference shows the live record.
    const SGameCommandRecord& walk = FindHuman(human)->commands[4 - 2];
    EXPECT_EQ(walk.code, 4);
    EXPECT_EQ(walk.values[0], human);
    EXPECT_EQ(walk.values[2], CMapPos(50, 50).GetPacked());
    // Takes over from the first behaviour for the rest of the test. It gives the same answers
    // about actions and also records the vehicle commands.
    CRecordingVehiclesScope vehicles;
    Run(Result(MA_SendVehicle, {91, 70, 70}));
    Run(Result(MA_DockVehicle, {91, 70, 72}));
    ASSERT_EQ(vehicles.queued.size(), 2u);
    EXPECT_EQ(vehicles.queued[0].code, 101);
    // The first value of a command is the index of the vehicle and the third the packed target
    // node, as in the orders of humans.
    EXPECT_EQ(vehicles.queued[0].values[0], cart);
    EXPECT_EQ(vehicles.queued[0].values[2], CMapPos(70, 70).GetPacked());
    EXPECT_EQ(vehicles.queued[1].code, 103);

    // 89: nothing without a vehicle of the id; otherwise the first one is used.
    Run(Result(MA_AttachHumanToVehicle, {90, 99}));
    // No vehicle has id 99, so the slot for boarding stays empty and a code found there later
    // comes from the next run.
    EXPECT_EQ(FindHuman(human)->commands[38 - 2].code, 0);
    const int second = Vehicle(0, 2, CMapPos(80, 60), 91);
    ASSERT_GE(second, 0);
    Run(Result(MA_AttachHumanToVehicle, {90, 91}));
    const SGameCommandRecord& board = FindHuman(human)->commands[38 - 2];
    EXPECT_EQ(board.code, 38);
    // Two vehicles now share the id, and the order names the one with the lower index.
    EXPECT_EQ(board.values[2], cart);
    // The boarding order was posted but not carried out, so the human is still outside and leaving
    // is not offered to it.
    Run(Result(MA_DetachHumanFromVehicle, {90})); // not in a vehicle: no order
    EXPECT_EQ(FindHuman(human)->commands[39 - 2].code, 0);

    // 92 moves the first 20 of 25 humans, in index order.
    std::vector<int> crowd;
    // Ten humans stand in each row, so the last one, i = 24, is at 10 + 2 * 4 = 18, 104.
    for (int i = 0; i < 25; ++i)
        crowd.push_back(Human(1, 8, CMapPos(10 + 2 * (i % 10), 100 + 2 * (i / 10)), 92));
    Run(Result(MA_MoveHuman, {92, 60, 20}));
    int moved = 0;
    for (int i : crowd)
        moved += *FindHuman(i)->GetPositionPtr() == CMapPos(60, 20);
    EXPECT_EQ(moved, 20);
    // The last human made is among the five left over, which fits the index order.
    EXPECT_FALSE(*FindHuman(crowd[24])->GetPositionPtr() == CMapPos(60, 20));
    // The target has become explored for player 1, whose humans were moved there.
    EXPECT_TRUE(CLogicMap::IsExplored(1, CMapPos(60, 20)));
    Run(Result(MA_MoveHuman, {92, -60, 20})); // outside the grid: nothing
    // 70 does nothing when the target lies within the source area.
    Run(Result(MA_MoveUnitsInArea, {1, 60, 20, 5, 62, 20}));
    EXPECT_EQ(*FindHuman(crowd[0])->GetPositionPtr(), CMapPos(60, 20));
    // The target is 40 columns from the centre, well beyond the radius of 5, so the humans do
    // move.
    Run(Result(MA_MoveUnitsInArea, {1, 60, 20, 5, 100, 20}));
    EXPECT_EQ(*FindHuman(crowd[0])->GetPositionPtr(), CMapPos(100, 20));
    EXPECT_EQ(m_sink.calls.back(), "sound data\\engine2d\\bin\\sounds\\misc\\teleporter.wav");
    // Run over a crowd of 25 humans, this just has to return.
    Run(Result(MA_StopHumanByPlayerId, {1}));
}

TEST_F(MissionResults, Row70MovesAtMost20HumansAndOnlyToATargetBeyondItsRadius)
{
    const CMapPos source(60, 40);
    constexpr int kRadius = 8;
    std::vector<int> crowd;
    for (int i = 0; i < 21; ++i)
    {
        // Seven in a row and three rows make 21 humans, one above the limit. They stand at columns
        // 54 to 66 and rows 38 to 42.
        const CMapPos at(54 + 2 * (i % 7), 38 + 2 * (i / 7));
        // Each human is inside the area, so the one left behind is due to the limit and not to its
        // distance.
        ASSERT_LE(GetMapDistance(source, at), kRadius);
        crowd.push_back(Human(1, 8, at));
        ASSERT_GE(crowd.back(), 0);
    }
    // Targets east of the source at the radius and one beyond it.
    CMapPos atRadius(-1, -1), beyond(-1, -1);
    // The two targets are found by measuring along the row, so the test does not assume how
    // columns relate to map distance. The loop ends with the first node one step beyond the
    // radius.
    for (int x = source.x; x < source.x + 3 * kRadius && beyond.x < 0; ++x)
    {
        const int distance = GetMapDistance(source, CMapPos(x, source.y));
        if (distance == kRadius && atRadius.x < 0)
            atRadius = CMapPos(x, source.y);
        if (distance == kRadius + 1)
            beyond = CMapPos(x, source.y);
    }
    // A column of -1 would mean the search had found nothing, and the moves below would then test
    // nothing.
    ASSERT_GE(atRadius.x, 0);
    ASSERT_GE(beyond.x, 0);
    auto movedTo = [&](const CMapPos& target)
    {
        int moved = 0;
        for (int i : crowd)
            moved += *FindHuman(i)->GetPositionPtr() == target;
        return moved;
    };
    Run(Result(MA_MoveUnitsInArea, {1, source.x, source.y, kRadius, atRadius.x, atRadius.y}));
    EXPECT_EQ(movedTo(atRadius), 0) << "a target within the radius moves nobody";
    Run(Result(MA_MoveUnitsInArea, {1, source.x, source.y, kRadius, beyond.x, beyond.y}));
    // Twenty of the 21 arrive, which also shows that the unmoved crowd above was not held back by
    // something else.
    EXPECT_EQ(movedTo(beyond), 20);
}

TEST_F(MissionResults, Row53StopsAHumanWhereItStandsAndRow92MovesNobodyOutsideTheGrid)
{
    const int human = Human(1, 8, CMapPos(40, 40), 92);
    ASSERT_GE(human, 0);
    CHumanCreature& record = *FindHuman(human);
    // Its order is about another cell: 53 posts the order of its own node.
    record.targetCell = CMapPos(50, 50);
    Run(Result(MA_StopHumanByPlayerId, {1}));
    const SGameCommandRecord& stop = record.commands[17 - 2];
    EXPECT_EQ(stop.code, 17);
    EXPECT_EQ(stop.values[0], human);
    EXPECT_EQ(stop.values[2], CMapPos(40, 40).GetPacked());
    EXPECT_EQ(record.commands[4 - 2].code, 0) << "it does not move: no walk";
    // Another player's 53 leaves it alone.
    record.commands[17 - 2] = {};
    Run(Result(MA_StopHumanByPlayerId, {0}));
    EXPECT_EQ(record.commands[17 - 2].code, 0);

    // One target has a negative column, the other a row far below the map. Neither may move the
    // human or leave a walking order.
    for (const CMapPos& outside : {CMapPos(-60, 20), CMapPos(20, 20000)})
    {
        Run(Result(MA_MoveHuman, {92, outside.x, outside.y}));
        EXPECT_EQ(*record.GetPositionPtr(), CMapPos(40, 40));
        EXPECT_EQ(record.commands[4 - 2].code, 0);
    }
}

TEST_F(MissionResults, GoodsAndTributesGoWhereTheirRowsSay)
{
    // Both stores belong to player 0, and the first has the lower index and is filled first.
    const int store = Store(CMapPos(30, 40), 0, 100);
    const int second = Store(CMapPos(70, 40), 0, 101);
    ASSERT_GE(second, 0);
    Run(Result(MA_AddGoodsToHouses, {100, 5, 7}));
    EXPECT_EQ(House(store).GetStock(5, false), 7);
    // 41 fills each store up to its capacity and loses what finds no room.
    const int capacity = House(store).GetCapacity(5, false);
    // Exactly the first store's free space fills it and leaves the second one empty; one unit
    // more goes to the second.
    Run(Result(MA_AddGoodsToAnyStock, {0, 5, capacity - 7}));
    EXPECT_EQ(House(store).GetStock(5, false), capacity);
    EXPECT_EQ(House(second).GetStock(5, false), 0);
    // Makes room for one unit. Of the two added next, one goes here and one to the second store.
    House(store).AddStock(5, -1, false);
    Run(Result(MA_AddGoodsToAnyStock, {0, 5, 2}));
    EXPECT_EQ(House(store).GetStock(5, false), capacity);
    EXPECT_EQ(House(second).GetStock(5, false), 1);
    // The first store is full and the second has room for capacity - 1, so capacity + 1 of the
    // units offered are lost.
    Run(Result(MA_AddGoodsToAnyStock, {0, 5, 2 * capacity}));
    EXPECT_EQ(House(store).GetStock(5, false), capacity);
    EXPECT_EQ(House(second).GetStock(5, false), capacity);

    Run(Result(MA_CreateTribute, {4, 1, 9, 1234}));
    // The reference stays on the slot in the manager, so the checks below see what each later row
    // has changed.
    const STributeSlot& slot = *CTributeManager::GetInstance()->GetSlot(4);
    EXPECT_EQ(slot.used, 1);
    EXPECT_EQ(slot.player, 1);
    EXPECT_EQ(slot.value, 9);
    EXPECT_EQ(slot.textId, 1234);
    Run(Result(MA_AddTributeGoods, {4, 5, 3}));
    // The first pair of the slot holds the good and, at index 1, its amount.
    EXPECT_EQ(slot.goods[0][1], 3);
    Run(Result(MA_ClearTribute, {4}));
    EXPECT_EQ(slot.used, 0);
    // Clearing marks the slot as unused but leaves the pairs counted, so a reader has to look at
    // used first.
    EXPECT_EQ(slot.pairCount, 1u);
    // Slot numbers on both sides of the range have to be refused by each of the three rows.
    for (int bad : {-1, 40})
    {
        Run(Result(MA_CreateTribute, {bad, 1, 9, 1}));
        Run(Result(MA_AddTributeGoods, {bad, 5, 3}));
        Run(Result(MA_ClearTribute, {bad}));
    }
}

TEST_F(MissionResults, Rows64And65PutAndTakeGoodsAtAStoresStockNodeOnlyWithTheirFlagAndForItsPlayer)
{
    const int store = Store(CMapPos(30, 40), 0, 100);
    ASSERT_GE(store, 0);
    // The store's stock node: one of its house nodes with bit 1 of its flags.
    CMapPos stockNode(-1, -1);
    // Searches the square around the store. Both loops also end as soon as a node is found, and
    // the house index keeps out nodes of any other house.
    for (int y = 30; y < 50 && stockNode.x < 0; ++y)
        for (int x = 20; x < 40 && stockNode.x < 0; ++x)
        {
            const SLogicMapNode& node = CLogicMap::GetNode(CMapPos(x, y));
            if (node.kind == NK_House && (node.data2 & 0x02) != 0 && node.HouseIndex() == store)
                stockNode = CMapPos(x, y);
        }
    ASSERT_GE(stockNode.x, 0);
    constexpr int kWood = 5;
    CHouse& house = House(store);
    const int x = stockNode.x, y = stockNode.y;
    // Without the flag, or for another player, the units lie on the map around the node.
    Run(Result(MA_AddGoodsToMapArea, {kWood, 3, x, y, 2, 0, 0}));
    // The last two values are the flag and the player. The first run lacks the flag, the second
    // names player 1, so 3 + 2 units end up on the map.
    Run(Result(MA_AddGoodsToMapArea, {kWood, 2, x, y, 2, 1, 1}));
    EXPECT_EQ(house.GetStock(kWood, false), 0);
    // Counted within 4 nodes, wider than the radius of 2 in the row, so that units laid further
    // out are not missed.
    EXPECT_EQ(CountGoodsNear(kWood, stockNode, 4), 5);
    // Into the house: all ten in its stock, none on the map.
    Run(Result(MA_AddGoodsToMapArea, {kWood, 10, x, y, 2, 1, 0}));
    EXPECT_EQ(house.GetStock(kWood, false), 10);
    EXPECT_EQ(CountGoodsNear(kWood, stockNode, 4), 5);
    // Taking without the flag empties the piles first and leaves the stock.
    Run(Result(MA_RemoveGoodsFromMapArea, {kWood, 4, x, y, 2, 0, 0}));
    EXPECT_EQ(house.GetStock(kWood, false), 10);
    // Four of the five units are taken from the piles, which leaves one.
    EXPECT_EQ(CountGoodsNear(kWood, stockNode, 4), 1);
    // Four are asked for and one is taken, the last on the map. The other three are not made up
    // from the house, as it belongs to player 0.
    Run(Result(MA_RemoveGoodsFromMapArea, {kWood, 4, x, y, 2, 1, 1}));
    EXPECT_EQ(house.GetStock(kWood, false), 10) << "another player's house gives nothing";
    EXPECT_EQ(CountGoodsNear(kWood, stockNode, 4), 0);
    // With the piles gone, all four come out of the stock: 10 - 4 = 6.
    Run(Result(MA_RemoveGoodsFromMapArea, {kWood, 4, x, y, 2, 1, 0}));
    EXPECT_EQ(house.GetStock(kWood, false), 6);
    // Nothing for an amount below one.
    Run(Result(MA_AddGoodsToMapArea, {kWood, -3, x, y, 2, 1, 0}));
    Run(Result(MA_RemoveGoodsFromMapArea, {kWood, -3, x, y, 2, 1, 0}));
    EXPECT_EQ(house.GetStock(kWood, false), 6);
}

TEST_F(MissionResults, Row40LoadsWhatFitsInTheFreeCargoSpace)
{
    const int cart = Vehicle(0, 1, CMapPos(60, 60), 102);
    ASSERT_GE(cart, 0);
    CVehicleCreature& vehicle = *FindVehicle(cart);
    // The number of units the cart can hold, against which the expected cargo of the cases is
    // worked out.
    const int space = vehicle.GetTypeData()->stockSlots;
    int good = 1;
    while (good < kGoodTypeCount && vehicle.GetTypeData()->cargoSlotOfGood[good] < 0)
        ++good;
    // Without a good that fits, the loop would run to the end and each case below would use an
    // invalid index.
    ASSERT_LT(good, kGoodTypeCount) << "the cart carries a good";
    // Keeps space - 3 positive, as the second case is meant to add something.
    ASSERT_GT(space, 3);
    struct SCase
    {
        int add, cargo;
    };
    // From an empty cart: below, at and beyond the free space; then onto a full one.
    for (const SCase& c : {SCase{2, 2}, SCase{space - 3, space - 1}, SCase{1, space}, SCase{5, space}, SCase{-space, 0},
                           SCase{space + 7, space}, SCase{-1, space - 1}, SCase{2, space}})
    {
        // The cases build on each other, so their order matters. With a space of 10 the cargo goes
        // 2, 9, 10, 10, 0, 10, 9, 10; a negative amount unloads.
        Run(Result(MA_AddGoodsToVehicle, {102, good, c.add}));
        EXPECT_EQ(vehicle.GetCargo(good), c.cargo) << c.add;
    }
}

TEST_F(MissionResults, RightsAndDiplomacyChangeOnlyWhatTheirRowsName)
{
    SPlayerData& player = Player(0);
    // Allowed and enabled are separate tables. Job 9 starts as allowed but not enabled, which lets
    // the two rows be told apart.
    player.AllowedJob(1, 9) = 1;
    player.EnabledJob(1, 9) = 0;
    Run(Result(MA_AllowJob, {0, 1, 9})); // already allowed: nothing changes
    EXPECT_EQ(player.AllowedJob(1, 9), 1);
    // Job 10 starts as not allowed, so this is the case in which the row really changes something.
    player.AllowedJob(1, 10) = 0;
    Run(Result(MA_AllowJob, {0, 1, 10}));
    EXPECT_EQ(player.AllowedJob(1, 10), 1);
    Run(Result(MA_EnableJob, {0, 1, 9}));
    EXPECT_EQ(player.EnabledJob(1, 9), 1);
    player.AllowedGood(1, 4) = 0;
    Run(Result(MA_AllowGood, {0, 1, 4}));
    EXPECT_EQ(player.AllowedGood(1, 4), 1);
    player.EnabledGood(1, 4) = 0;
    Run(Result(MA_EnableGood, {0, 1, 4}));
    EXPECT_EQ(player.EnabledGood(1, 4), 1);
    player.AllowedHouse(1, 3) = 0;
    Run(Result(MA_AllowHouse, {0, 1, 3}));
    EXPECT_EQ(player.AllowedHouse(1, 3), 1);
    player.EnabledHouse(1, 3) = 0;
    Run(Result(MA_EnableHouse, {0, 1, 3}));
    EXPECT_EQ(player.EnabledHouse(1, 3), 1);
    // Indices beyond the tables are refused.
    for (const SMissionResult& bad :
         {Result(MA_AllowJob, {0, 42, 1}), Result(MA_AllowJob, {0, 1, 56}), Result(MA_EnableGood, {0, 1, 66}),
          Result(MA_EnableHouse, {0, -1, 3}), Result(MA_EnableJob, {20, 1, 1}), Result(MA_AllowHouse, {0, 1, 55})})
        Run(bad);

    Run(Result(MA_SetDiplomacy, {0, 1, REL_Enemy}));
    EXPECT_EQ(CPlayerDataManager::GetInstance()->GetDiplomacy(0, 1), REL_Enemy);
    Run(Result(MA_SetDiplomacyNotChangeableFlag, {0, 2, 1}));
    // The flag is kept by both sides: the row names 0 and 2, and each of them has it set for the
    // other.
    EXPECT_EQ(Player(0).relationNotChangeable[2], 1);
    EXPECT_EQ(Player(2).relationNotChangeable[0], 1);
    // 20 is no player with a relation of its own, and the row has to return without writing.
    Run(Result(MA_SetDiplomacyNotChangeableFlag, {0, 20, 1}));

    // 16 with a radius or a coordinate 0 explores everything.
    Run(Result(MA_ExploreArea, {1, 20, 20, 2}));
    EXPECT_TRUE(CLogicMap::IsExplored(1, CMapPos(20, 21)));
    // The far corner is still dark for player 1. When it is explored further down, that is the
    // work of the row with a coordinate of 0.
    EXPECT_FALSE(CLogicMap::IsExplored(1, CMapPos(110, 110)));
    Run(Result(MA_ExploreArea, {2, 20, 20, 1}));
    // Player 2 is used for the radius: 1 still explores a small area, and the 0 that follows
    // explores everything.
    EXPECT_FALSE(CLogicMap::IsExplored(2, CMapPos(110, 110)));
    Run(Result(MA_ExploreArea, {2, 20, 20, 0}));
    EXPECT_TRUE(CLogicMap::IsExplored(2, CMapPos(110, 110))) << "radius 0 explores everything";
    Run(Result(MA_ExploreArea, {1, 0, 20, 2}));
    EXPECT_TRUE(CLogicMap::IsExplored(1, CMapPos(110, 110)));
    // A player outside the range must be refused even when the other values ask for the whole map.
    Run(Result(MA_ExploreArea, {99, 0, 0, 0}));
}

TEST_F(MissionResults, HumansHousesMarkersAndInfoLinesFollowTheirRows)
{
    const int human = Human(0, 8, CMapPos(40, 40), 110);
    Run(Result(MA_SetImportHumanFlag, {110, 1}));
    EXPECT_EQ(FindHuman(human)->behaviourFlags & 0x80u, 0x80u);
    // The second value is a mask: 0x81 clears two bits in one run, 0x80 from the row before among
    // them.
    Run(Result(MA_SetHumanBehaviourFlag, {110, 0x81, 0}));
    EXPECT_EQ(FindHuman(human)->behaviourFlags & 0x81u, 0u);
    Run(Result(MA_SetPlayerBehaviourFlag, {0, 4, 1}));
    EXPECT_EQ(FindHuman(human)->behaviourFlags & 4u, 4u);
    FindHuman(human)->hitPoints = 1;
    // The centre is one row below the human, so radius 1 includes it.
    Run(Result(MA_HealHumansInArea, {40, 41, 1}));
    EXPECT_EQ(FindHuman(human)->hitPoints, FindHuman(human)->GetMaxHitPoints());
    Run(Result(MA_SetHumanName, {110, 77}));
    EXPECT_EQ(m_sink.calls.back(), CRecordingSink::Node("name", 77, CMapPos(human, 0)));

    const int house = Store(CMapPos(30, 80), 0, 111);
    Run(Result(MA_SetHouseOverlayState, {111, 3, 1}));
    // The second value of the row is the index of the flag and the third its new state.
    EXPECT_EQ(House(house).GetUserFlag(3), 1);
    Run(Result(MA_SetHouseOverlayState, {111, 10, 1}));
    Run(Result(MA_SetHouseBehaviourFlag, {111, 0, 1}));
    EXPECT_EQ(House(house).invulnerable, 1);
    Run(Result(MA_SetHouseBehaviourFlag, {111, 40, 1}));
    // The house is made vulnerable again before its hit points are compared.
    Run(Result(MA_SetHouseBehaviourFlag, {111, 0, 0}));
    const int before = House(house).hitPoints;
    // The sixth value names a mission id that is spared, so the house with id 111 keeps its hit
    // points. The same row without it takes 5.
    Run(Result(MA_RemoveHPsOfHousesInAreaX, {0, 30, 80, 0, 5, 111}));
    EXPECT_EQ(House(house).hitPoints, before);
    Run(Result(MA_RemoveHPsOfHousesInArea, {0, 30, 80, 0, 5}));
    EXPECT_EQ(House(house).hitPoints, before - 5);
    Run(Result(MA_SetHouseBuildForbiddenArea, {60, 60, 0, 1}));
    EXPECT_NE(CLogicMap::GetNode(CMapPos(60, 60)).marks & kMarkNoHouseBuilding, 0);

    // 101 with radius 3 and spacing 2: steps 0 and 2 of each side, twelve markers on the ring.
    Run(Result(MA_SetMapAreaMarker, {60, 40, 3, 1, 2}));
    // Ring 3 has six sides of three steps, and steps 0 and 2 of each side make 6 * 2 = 12 markers.
    EXPECT_EQ(ItemsOfKind(3), 12);
    Run(Result(MA_SetMapAreaMarker, {60, 40, 3, 0, 2}));
    EXPECT_EQ(ItemsOfKind(3), 0);
    Run(Result(MA_SetMapAreaMarkerMagic, {60, 40, 0, 1, 0}));
    // Even with radius 0 and spacing 0 this row sets six markers. They have a kind of their own
    // and are counted apart from the others.
    EXPECT_EQ(ItemsOfKind(4), 6);
    Run(Result(MA_SetImportLandscapeMarker, {70, 70, 1}));
    EXPECT_EQ(ItemsOfKind(2), 1);
    Run(Result(MA_SetImportLandscapeMarker, {70, 70, 0}));
    EXPECT_EQ(ItemsOfKind(2), 0);

    // 72 with player -1 clears the line of every present player.
    const CMissionInfoManager& info = *CMissionInfoManager::GetInstance();
    // Player 20 stands for all present players, so the line is there for player 3 as well. The
    // values 5 to 10 land at indices 0 to 5.
    Run(Result(MA_InfoCountGoodsInArea, {20, 2, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(info.GetLine(3, 2)->kind, 2);
    EXPECT_EQ(info.GetLine(3, 2)->values[5], 10);
    Run(Result(MA_InfoClear, {-1, 2}));
    for (int p = 0; p < 4; ++p)
    {
        EXPECT_EQ(info.GetLine(p, 2)->kind, 0);
        // A cleared line is not all zeros: its first value is -1 and the others checked here are
        // 0, so readers have to go by the kind.
        EXPECT_EQ(info.GetLine(p, 2)->values[0], -1);
        EXPECT_EQ(info.GetLine(p, 2)->values[5], 0);
    }
    Run(Result(MA_InfoShowString, {1, 0, 33}));
    EXPECT_EQ(info.GetLine(1, 0)->values[0], 33);
    Run(Result(MA_InfoCountAnimalsInArea, {1, 4, 5, 30, 7, 8, 9, 10}));
    EXPECT_EQ(info.GetLine(1, 4)->kind, 6);
    // This row has one value fewer than the one for animals, so its last number, 10, is found at
    // index 4.
    Run(Result(MA_InfoCountHumenInArea, {1, 1, 5, 7, 8, 9, 10}));
    EXPECT_EQ(info.GetLine(1, 1)->kind, 4);
    EXPECT_EQ(info.GetLine(1, 1)->values[4], 10);

    // The screen rows reach the sink alone.
    m_sink.calls.clear();
    Run(Result(MA_SetGuiMarker, {111, 5, 6}));
    Run(Result(MA_SetCameraPosition, {7, 8}));
    // The row gives seconds and the sink gets milliseconds, 3 * 1000. The sound follows as a call
    // of its own.
    Run(Result(MA_StartEarthquake, {3}));
    // Centre 2, 3 and radius 5 give the corners -3, -2 and 7, 8. The low corner is cut off at the
    // edge of the map to 0, 0.
    Run(Result(MA_SetWeather, {2, 3, 5, 1, 9}));
    Run(Result(MA_SetVertexColorOnLand, {5, 6, 2, 7}));
    Run(Result(MA_SelectHuman, {110, 1}));
    const std::vector<std::string> expected = {"marker 111 5,6",
                                               "camera 0 7,8",
                                               "quake 3000",
                                               "sound data\\engine2d\\bin\\sounds\\misc\\earthquak.wav",
                                               "weather 9 0,0 0 7,8",
                                               "land colour 2007 5,6",
                                               CRecordingSink::Node("select", human, CMapPos(1, 0))};
    EXPECT_EQ(m_sink.calls, expected);
}

} // namespace
