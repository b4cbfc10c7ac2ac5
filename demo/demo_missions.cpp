// The demo map's story: find the meadow, settle it and befriend the neighbour, then the map is
// won and a convoy sets out; losing the headquarters fails it. The convoy gives every kind of
// order a mission can give to humans and vehicles. Goals and results use names of the demo data (a job, a
// tribe, goods, a house type, the graphics of a hut and an oak), so mission.inc shows every form
// of argument.
#include "demo_missions.h"

#include "logic/missions/MissionData.h"
#include "logic/missions/MissionScriptIO.h"
#include "logic/queries/LogicQueries.h"

#include <cstdio>
#include <initializer_list>

using namespace NJ7Logic;

namespace
{

template <class TLine>
void Fill(TLine& line, std::initializer_list<int> args)
{
    int i = 0;
    for (int a : args)
        line.args[i++] = a;
}

struct SMission
{
    SMissionRecord record;

    SMission(const char* label, bool activeAtStart, bool visible, int rule)
    {
        record.Init();
        std::snprintf(record.debugInfo, sizeof record.debugInfo, "%s", label);
        record.active = record.activeAtStart = activeAtStart;
        record.visible = visible;
        record.successRule = rule;
    }
    SMission& Goal(const char* condition, std::initializer_list<int> args)
    {
        SMissionGoal& goal = record.goals[record.goalCount++];
        goal.condition = MissionScriptIO::FindCondition(condition);
        Fill(goal, args);
        return *this;
    }
    SMission& Result(const char* action, std::initializer_list<int> args, const char* text = "")
    {
        SMissionResult& result = record.results[record.resultCount++];
        result.action = MissionScriptIO::FindAction(action);
        Fill(result, args);
        std::snprintf(result.text, sizeof result.text, "%s", text);
        return *this;
    }
};

} // namespace

void AddDemoMissions()
{
    CMissionDataManager* missions = CMissionDataManager::GetInstance();
    if (!missions)
        return;
    const int woman = FindJobTypeByName("woman"), tribe = FindTribeTypeByName("Vornlanders");
    const int water = FindGoodTypeByName("water"), stone = FindGoodTypeByName("stone");
    const int hut = FindHouseTypeByName("hut");
    const int friendly = FindDiplomacyStateByName("friend");
    const int oxCart = FindVehicleTypeByName("ox cart"), ship = FindVehicleTypeByName("ship");
    const int oxDriver = FindJobTypeByName("ox cart driver");

    SMission start("start", true, true, MSR_OneDone);
    start.Goal("TimeGone", {5}).Goal("FindPos", {0, 20, 30}).Goal("FindHumans", {0, 1});
    start.Result("ActivateMission", {1}).Result("ActivateMission", {2}).Result("SetVisible", {1, 1});
    start.Result("SetCameraPosition", {20, 30}).Result("PlaySound", {3, 20, 30});

    SMission settle("settle the meadow", false, false, MSR_AllDone);
    settle.Goal("BuildHouses", {0, hut, 3, 0}).Goal("BuildHumans", {0, woman, 4, 0});
    settle.Goal("GoodsGlobal", {0, water, 20}).Goal("Population", {0, 8});
    settle.Result("ActivateMission", {3}).Result("AddGoodsToAnyStock", {0, stone, 10});
    settle.Result("SetHouse", {0, 0, 1, 1, 24, 30, 7}, "hut 1");
    settle.Result("SetLandscape", {12, 20, 0, 1, 0}, "oak").Result("InfoShowString", {0, 1, 5});

    SMission neighbour("meet the neighbour", false, true, MSR_MostDone);
    neighbour.Goal("PlayerSeen", {0, 1}).Goal("DiplomacyState", {0, 1, friendly});
    neighbour.Goal("NumberOfGoodsTraded", {0, 1, 10});
    neighbour.Result("SetDiplomacy", {0, 1, friendly}).Result("AllowJob", {0, tribe, woman});
    neighbour.Result("CreateTribute", {1, 0, 1, 7}).Result("AddTributeGoods", {1, water, 15});

    SMission won("won", false, false, MSR_AllDone);
    won.Goal("IsMissionDone", {1}).Goal("IsMissionDone", {2}).Goal("NumberOfHumansDied", {0, 0});
    won.Result("MissionWon", {0}).Result("DeactivateMission", {4}).Result("ActivateMission", {5});
    won.Result("PlayCutscene", {2, 1});

    SMission lost("headquarters lost", true, false, MSR_OneDone);
    lost.Goal("HousesDied", {1}).Goal("PlayerDied", {0});
    lost.Result("MissionFailed", {0}).Result("DeactivateMission", {0}).Result("Exit", {});

    // An ox cart (mission id 20) with its driver and a rider (21) who is told to board it; the
    // cart and a ship (22) on the lake are sent off, the driver told to step out; then everyone
    // of the player stops, the rider is moved and the units around him are moved on.
    SMission convoy("the convoy", false, false, MSR_AllDone);
    convoy.Goal("TimeGone", {5}).Goal("IsMissionDone", {3});
    convoy.Result("SetVehicle", {0, tribe, oxCart, 16, 36, 20, 1});
    convoy.Result("SetHuman", {0, tribe, oxDriver, 20, 36, 21, 0}).Result("AttachHumanToVehicle", {21, 20});
    convoy.Result("SendVehicle", {20, 30, 36}).Result("SendHuman", {21, 24, 36});
    convoy.Result("SetVehicle", {0, tribe, ship, 47, 24, 22, 1}).Result("DockVehicle", {22, 40, 24});
    convoy.Result("DetachHumanFromVehicle", {20}).Result("StopHumanByPlayerId", {0});
    convoy.Result("MoveHuman", {21, 24, 40}).Result("MoveUnitsInArea", {0, 24, 40, 2, 30, 42});

    for (const SMission* m : {&start, &settle, &neighbour, &won, &lost, &convoy})
        missions->InsertMission(missions->GetMissionCount(), m->record, false);
}
