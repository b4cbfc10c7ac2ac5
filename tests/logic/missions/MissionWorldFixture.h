// A running game on the demo data with houses, humans, vehicles and animals on one land region,
// and the missions of the game's mission data manager: a goal or a mission is tested, the game
// clock set, passes run by ticks.
#pragma once

#include "houses/HouseFixture.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionRows.h"
#include "logic/vehicles/VehicleCreature.h"

#include <initializer_list>

namespace MissionWorldTest
{

using namespace HouseTest;

// The braces value-initialise the goal, so arguments left out of the list keep their initial
// value. Goal(c, {5, 30}) puts 5 into args[0] and 30 into args[1]. The list must not be longer
// than the args array.
inline SMissionGoal Goal(int condition, std::initializer_list<int> args)
{
    SMissionGoal goal{};
    goal.condition = condition;
    int i = 0;
    for (int a : args)
        goal.args[i++] = a;
    return goal;
}

inline SMissionResult Result(int action, std::initializer_list<int> args, const char* text = "")
{
    SMissionResult result{};
    result.action = action;
    int i = 0;
    for (int a : args)
        result.args[i++] = a;
    // Stops at the terminator or after kTextSize - 1 characters, so a longer text is cut and the
    // last place keeps the value the braces gave it.
    for (int c = 0; text[c] && c < SMissionResult::kTextSize - 1; ++c)
        result.text[c] = text[c];
    return result;
}

inline SMissionRecord Mission(std::initializer_list<SMissionGoal> goals, std::initializer_list<SMissionResult> results,
                              int rule = MSR_AllDone)
{
    SMissionRecord mission;
    // Init has to come before the lists are copied: goalCount and resultCount are the append
    // positions below, and each copied entry raises them by one.
    mission.Init();
    mission.successRule = rule;
    for (const auto& g : goals)
        mission.goals[mission.goalCount++] = g;
    for (const auto& r : results)
        mission.results[mission.resultCount++] = r;
    return mission;
}

class MissionWorld : public HouseFixture
{
protected:
    // The base game must stand before the player block is changed. Player 0 becomes the human,
    // players 1 to 3 computer players.
    void SetUp() override
    {
        HouseFixture::SetUp();
        SPlayerDataBlock& players = CPlayerDataManager::GetInstance()->GetBlock();
        for (int p = 0; p < 4; ++p)
        {
            players.players[p].present = 1;
            players.players[p].type = p == 0 ? PT_Human : PT_Computer;
        }
    }

    static CMissionDataManager& Missions() { return *CMissionDataManager::GetInstance(); }
    static int Add(const SMissionRecord& mission)
    {
        // The count before the insertion is the index of the appended mission. A failed insertion
        // is reported, but the test goes on with the returned index.
        const int n = Missions().GetMissionCount();
        EXPECT_TRUE(Missions().InsertMission(n, mission, false));
        return n;
    }
    static SMissionRecord& MissionAt(int n) { return Missions().GetMission(n); }
    // Moves the clock without sending a tick, so Holds can test a goal at a chosen time with no
    // pass run.
    static void SetTick(uint32_t tick) { g_GameState.identity.clock.tick = tick; }
    // The logic tick as the clock sends it.
    static bool Tick(uint32_t tick)
    {
        // The clock is set ahead of the broadcast, so a handler finds the same tick in the game
        // state as in its event argument.
        SetTick(tick);
        return BroadcastLogicEvent(LE_Tick, true, int(tick), 0, 0);
    }
    static bool Holds(const SMissionGoal& goal) { return Missions().IsGoalFulfilled(goal); }

    static int Human(int player, int job, CMapPos at = {40, 40}, int id = 0)
    {
        return CHumanList::GetInstance()->CreateHuman(player, 1, job, at, id, 0);
    }
    static int Vehicle(int player, int type, CMapPos at = {40, 40}, int id = 0)
    {
        return CVehicleList::GetInstance()->CreateVehicle(player, 1, type, at, id);
    }
    static int Animal(int player, int type, CMapPos at = {40, 40}, int id = 0)
    {
        return CAnimalList::GetInstance()->CreateAnimal(player, type, 49, at, id, 0);
    }
    static int Store(CMapPos at, int player = 0, int id = 0, bool finished = true)
    {
        return CreateHouse(player, DemoHouseGfx::kHeadquarters, 0, at, finished, id);
    }
    static SPlayerData& Player(int p) { return *CPlayerDataManager::GetInstance()->GetPlayer(p); }
};

} // namespace MissionWorldTest
