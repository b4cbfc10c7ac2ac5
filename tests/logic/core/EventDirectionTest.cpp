// Every event the logic sends goes in the direction its listeners rely on: forward (highest
// priority first) or backward (lowest first). Two recorders bracket each event's list, one above
// every priority and one below; whichever hears a broadcast first tells its direction. The game
// then runs through what sends events: creation, objects, map changes, map folders and save
// games.
#include "logic/core/LogicEvents.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"

#include "CreatureMap.h"
#include "MapDataFixture.h"

#include <climits>
#include <map>
#include <set>
#include <vector>

using namespace NJ7Logic;

namespace
{

enum TDirection
{
    kForward,
    kBackward,
    kPoolRule,    // forward with the capacity after creation, backward with 0 before deletion
    kElementRule, // forward with (index, 1) after creation, backward with (index, 0) before removal
    kMapRule      // forward with 1 on creation, backward with 0 on deletion
};

const std::map<int, TDirection> kDirections = {
    {LE_LogicMap, kMapRule},        {LE_HumanPool, kPoolRule},        {LE_Human, kElementRule},
    {LE_AnimalPool, kPoolRule},     {LE_Animal, kElementRule},        {LE_VehiclePool, kPoolRule},
    {LE_Vehicle, kElementRule},     {LE_HousePool, kPoolRule},        {LE_House, kElementRule},
    {LE_GuidePool, kPoolRule},      {LE_Guide, kElementRule},         {LE_ExploredChanged, kForward},
    {LE_MapDataWritten, kBackward}, {LE_MapDataRead, kBackward},      {LE_SaveGameWritten, kBackward},
    {LE_SaveGameRead, kBackward},   {LE_GameReady, kBackward},        {LE_PositionEffect, kForward},
    {LE_PlayerMessage, kForward},   {LE_MainViewDrawn, kForward},     {LE_DiplomacyChanged, kForward},
    {LE_PlayCutscene, kForward},    {LE_HouseEffect, kForward},       {LE_HouseDemolished, kForward},
    {LE_HumanJobChanged, kForward}, {LE_HumanArmorChanged, kForward}, {LE_HumanGoodChanged, kForward},
    {LE_NodeEffect, kForward},      {LE_StoredMapEntered, kForward},  {LE_StoredMapLeft, kForward},
    {LE_MissionExit, kForward},     {LE_MultiplayerGoal, kForward},   {LE_MapChangeBegin, kBackward},
    {LE_MapChangeEnd, kForward},    {LE_MapChanged, kForward},
};

constexpr int kFirstUser = 1, kLastUser = 2;

struct SBroadcast
{
    int event;
    bool forward;
    int a, b;
};

std::vector<SBroadcast> g_heard;
// Per event, the recorder that closes each broadcast under way.
std::vector<int> g_open[LE_EventCount];

bool Record(int event, int user, int a, int b, int)
{
    std::vector<int>& open = g_open[event];
    if (!open.empty() && open.back() == user)
        open.pop_back();
    else
    {
        g_heard.push_back({event, user == kFirstUser, a, b});
        open.push_back(user == kFirstUser ? kLastUser : kFirstUser);
    }
    return true;
}

bool ExpectedForward(const SBroadcast& heard, TDirection rule)
{
    switch (rule)
    {
    case kForward:
        return true;
    case kBackward:
        return false;
    case kPoolRule:
        return heard.a != 0;
    case kElementRule:
        return heard.b == 1;
    case kMapRule:
        return heard.a == 1;
    }
    return true;
}

class EventDirectionTest : public MapDataTest::MapDataFixture
{
protected:
    void SetUp() override
    {
        CLogicEventManager* hub = CLogicEventManager::GetInstance();
        for (int event = 0; event < LE_EventCount; ++event)
        {
            hub->Subscribe(event, &Record, kFirstUser, INT_MAX);
            hub->Subscribe(event, &Record, kLastUser, INT_MIN);
            g_open[event].clear();
        }
        g_heard.clear();
        MapDataFixture::SetUp();
    }
};

} // namespace

TEST_F(EventDirectionTest, EveryEventGoesInTheDirectionItsListenersRelyOn)
{
    const CMapPos inside(12, 14);
    LogicTest::MarkAllNodesLand();
    const int human = CHumanList::GetInstance()->CreateHuman(1, 2, 3, inside, 0, 0);
    const int animal = CAnimalList::GetInstance()->CreateAnimal(20, 30, 49, inside, 0, 0);
    const int vehicle = CVehicleList::GetInstance()->CreateVehicle(4, 1, 2, inside, 0);
    // A house of the demo's house graphics, of a type that stands on any ground.
    CMinimalHouseGfxTable houseGfx;
    AddDemoHouseGfxRecords(houseGfx);
    g_pHouseTypes[34].ignoreContinents = 1;
    const int house = CHouseList::GetInstance()->CreateHouse(3, DemoHouseGfx::kTradingPost, 0, inside, true, 7);
    ASSERT_GE(human, 0);
    ASSERT_GE(animal, 0);
    ASSERT_GE(vehicle, 0);
    ASSERT_GE(house, 0);
    CLogicMap::ExploreArea(1, inside, 3);
    CMapChangeBatch::Begin();
    CLogicMap::SetCellPattern(CMapPos(4, 4), true, 3);
    CMapChangeBatch::End();
    CHumanList::GetInstance()->DeleteHuman(human);
    CAnimalList::GetInstance()->DeleteAnimal(animal);

    ASSERT_TRUE(SaveMap("Maps\\Directions", false, false, 0, 0, false));
    ASSERT_TRUE(LoadMapFromFolder("Maps\\Directions", false, false));
    ASSERT_TRUE(SaveGame("directions", "", 1));
    ASSERT_TRUE(LoadGame("directions", false));
    m_game.DestroyGame();

    std::set<int> sent;
    for (const SBroadcast& heard : g_heard)
    {
        sent.insert(heard.event);
        auto rule = kDirections.find(heard.event);
        if (rule == kDirections.end())
        {
            ADD_FAILURE() << "event " << heard.event << " is not one the logic sends";
            continue;
        }
        EXPECT_EQ(heard.forward, ExpectedForward(heard, rule->second))
            << "event " << heard.event << " (" << heard.a << ", " << heard.b << ")";
    }
    for (int event = 0; event < LE_EventCount; ++event)
        EXPECT_TRUE(g_open[event].empty()) << "a broadcast of event " << event << " was stopped";
    // The run reached what it is for.
    for (int event :
         {LE_LogicMap, LE_HumanPool, LE_Human, LE_AnimalPool, LE_Animal, LE_VehiclePool, LE_Vehicle, LE_HousePool,
          LE_House, LE_GuidePool, LE_ExploredChanged, LE_MapDataWritten, LE_MapDataRead, LE_SaveGameWritten,
          LE_SaveGameRead, LE_GameReady, LE_MapChangeBegin, LE_MapChangeEnd, LE_MapChanged})
        EXPECT_TRUE(sent.count(event)) << "event " << event << " was not sent";
}
