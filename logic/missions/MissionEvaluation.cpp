// The evaluation of mission goals: the pass every 36 ticks, one mission's goals and success
// rule, and the test of each condition of the vocabulary.
#include "logic/missions/MissionData.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameRoot.h"
#include "logic/core/GameState.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionLookups.h"
#include "logic/missions/MissionRows.h"
#include "logic/missions/MissionWorld.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/TributeManager.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Logic
{

using namespace MissionWorld;

namespace
{
// Time goals are given in seconds and compared in game ticks; at this rate the 36 ticks between
// passes are three seconds.
constexpr int kTicksPerSecond = 12;
// As the fourth argument of MC_BuildHumans this value means that the counted humans keep the
// creationValue they have.
constexpr int kUntaggedId = 12345;
// Landscape types that MC_ChestNearPos accepts.
constexpr int kChestTypes[] = {85, 86};

// Walks the objects of a mission id; stops when the visitor returns true and reports whether
// it did.
template <class FVisit>
bool AnyOfId(int (*first)(int), int (*next)(int, int), int id, FVisit&& visit)
{
    // The next index is asked for only after the visit and starts from i. An id that no object
    // bears yields -1 at once, so the walk reports false.
    for (int i = first(id); i != -1; i = next(id, i))
        if (visit(i))
            return true;
    return false;
}
template <class FVisit>
bool AnyHumanOfId(int id, FVisit&& visit)
{
    return AnyOfId(&FindHumanByMissionId, &FindNextHumanByMissionId, id, visit);
}
template <class FVisit>
bool AnyVehicleOfId(int id, FVisit&& visit)
{
    return AnyOfId(&FindVehicleByMissionId, &FindNextVehicleByMissionId, id, visit);
}
template <class FVisit>
bool AnyHouseOfId(int id, FVisit&& visit)
{
    return AnyOfId(&FindHouseByMissionId, &FindNextHouseByMissionId, id, visit);
}
template <class FVisit>
bool AnyAnimalOfId(int id, FVisit&& visit)
{
    return AnyOfId(&FindAnimalByMissionId, &FindNextAnimalByMissionId, id, visit);
}

// A missing position counts as outside. The edge belongs to the area: distance 5 with radius 5
// holds.
bool Within(const CMapPos* a, const CMapPos& b, int radius) { return a && GetMapDistance(*a, b) <= radius; }

// The explored test of a goal: players above 15 have explored every node.
bool ExploredAt(int player, const CMapPos* node) { return node && CLogicMap::IsExplored(player, *node); }

// The -1 for a node outside the grid must be rejected before two regions are compared, or two
// outside nodes would seem to share one.
int RegionAt(const CMapPos& node) { return node.IsInNodeGrid() ? CLogicMap::GetNode(node).region : -1; }

// The match is a plain function pointer, so a lambda passed here cannot capture; value carries the
// one extra number a test may need, such as a job.
int CountHumans(int player, bool (*match)(const CHumanCreature&, int), int value = 0)
{
    int count = 0;
    CHumanIterator humans;
    for (int i = humans.StartPlayer(player); i != -1; i = humans.Next())
        if (const CHumanCreature* human = FindHuman(i); human && match(*human, value))
            ++count;
    return count;
}

// With a centre only the animals in range are walked; without one the radius is ignored and all of
// the player's animals are. The tribe is compared with the animal's type.
int CountAnimals(int player, int tribe, const CMapPos* centre = nullptr, int radius = 0)
{
    int count = 0;
    CAnimalIterator animals;
    int i = centre ? animals.StartPlayerInRange(player, *centre, radius) : animals.StartPlayer(player);
    for (; i != -1; i = animals.Next())
        if (CAnimalList::GetInstance()->GetRecord(i)->animalType == tribe)
            ++count;
    return count;
}

// The riders of the player's vehicles within the radius that the test takes.
int CountRidersNear(int player, const CMapPos& centre, int radius, bool soldiers)
{
    int count = 0;
    CVehicleIterator vehicles;
    for (int v = vehicles.StartPlayerInRange(player, centre, radius); v != -1; v = vehicles.Next())
    {
        const CVehicleCreature* vehicle = FindVehicle(v);
        if (!vehicle)
            continue;
        // The driver's seat is the last one looked at and is included; the second bound keeps the
        // index inside the seat array.
        for (int seat = 0; seat <= vehicle->GetDriverSeat() && seat < kVehicleSeats; ++seat)
        {
            const SVehicleSeat& place = vehicle->seats[seat];
            // A negative index marks a seat without a rider. The serial goes into the lookup
            // together with the index, as the seat stores both.
            const CHumanCreature* rider = place.human >= 0 ? FindHuman(place.human, uint32_t(place.serial)) : nullptr;
            if (!rider)
                continue;
            // A hero who is no soldier is counted in neither mode.
            if (soldiers ? rider->IsSoldier() : !rider->IsSoldier() && !rider->IsHero())
                ++count;
        }
    }
    return count;
}

// The grid test comes first, so GetNode is not asked for a node outside the map. Landscape type 0
// counts as no landscape.
bool IsLandscapeOnNode(const CMapPos& node)
{
    return node.IsInNodeGrid() && CLogicMap::GetNode(node).kind == NK_Landscape &&
           CLogicMap::GetNode(node).LandscapeType() != 0;
}
} // namespace

// The second upper bound keeps the index inside the array even if the stored count is larger than
// the table.
SMissionRecord* CMissionDataManager::GetMissionChecked(int n)
{
    return n >= 0 && n < m_block->missionCount && n < SMissionDataBlock::kMaxMissions ? &m_block->missions[n] : nullptr;
}

// Ticks 0, 36, 72 and so on run a pass. Other events, other ticks and a missing manager answer
// true, as a pass that stays on this map does.
bool CMissionDataManager::OnLogicTick(int event, int user, int tick, int b, int c)
{
    (void)user, (void)b, (void)c;
    CMissionDataManager* missions = GetInstance();
    if (event != LE_Tick || tick % kPassInterval != 0 || !missions)
        return true;
    return missions->EvaluateMissions();
}

// Runs the active missions in table order and acts on map requests only after the loop, so a
// result merely leaves its request in the block and the pass is not torn down in the middle of a
// mission.
bool CMissionDataManager::EvaluateMissions()
{
    SMissionDataBlock& block = *m_block;
    // Requests to enter a map and to stop are valid for one pass. The return request is not
    // cleared here, so one set earlier is still honoured at the end of this pass.
    block.mapSwitchRequest = 0;
    block.stopPass = 0;
    // Each mission is visited once: one that a result switches on again waits for the next pass.
    for (int n = 0; n < block.missionCount && n < SMissionDataBlock::kMaxMissions; ++n)
    {
        if (!block.missions[n].active)
            continue;
        EvaluateMission(block.missions[n], true);
        // Tested between missions only: the results of the mission that asked to stop are all
        // carried out first.
        if (block.stopPass)
            break;
    }
    IGameRoot* root = IGameRoot::GetInstance();
    // A return takes precedence over a switch when both are requested. The answer is false even
    // without a root to carry it out.
    if (block.returnRequest)
    {
        if (root)
            root->ReturnFromStoredMap();
        return false;
    }
    if (block.mapSwitchRequest)
    {
        // The game kind and the keys are read before the call that leaves this map, and no member
        // is touched after it.
        CPlayerDataManager* players = CPlayerDataManager::GetInstance();
        const int kind = players ? players->GetBlock().gameKind : 0;
        if (root)
            root->EnterStoredMap(block.switchKey1, block.switchKey2, kind);
        return false;
    }
    return true;
}

// Without goals every rule but MSR_OneDone is met, since 0 fulfilled equals 0 goals.
bool CMissionDataManager::IsRuleMet(int rule, int goals, int fulfilled)
{
    switch (rule)
    {
    case MSR_AllDone:
        return fulfilled == goals;
    case MSR_OneDone:
        return fulfilled >= 1;
    case MSR_MostDone:
        // Half the goals, rounded up: 5 goals need 2 + 1 = 3, while 4 goals need only 2.
        return fulfilled >= goals / 2 + goals % 2;
    case MSR_NoneDone:
        return fulfilled == 0;
    default:
        return false;
    }
}

// Tests every goal, stores each outcome in the goal and the verdict in succeeded. Without execute
// the mission stays switched on or off as it was and no result runs, but the goal flags, a drawn
// random delay and succeeded are still updated.
bool CMissionDataManager::EvaluateMission(SMissionRecord& mission, bool execute)
{
    const ptrdiff_t n = &mission - m_block->missions;
    const bool inBlock = n >= 0 && n < SMissionDataBlock::kMaxMissions;
    // Ends circular checks: if mission 4 checks 7 and 7 checks 4, the inner call for 4 returns
    // here instead of recursing without end.
    if (inBlock && m_evaluating[n])
        return mission.succeeded != 0;
    if (inBlock)
        m_evaluating[n] = true;
    const uint32_t now = uint32_t(GetGameTime());
    int fulfilled = 0;
    const int goals = mission.GoalsInUse();
    // There is no early exit once the rule is decided: MC_IsMissionDone reads the flag of every
    // goal later, and some tests also mark the objects they count.
    for (int g = 0; g < goals; ++g)
    {
        SMissionGoal& goal = mission.goals[g];
        bool held;
        // Switched on at tick 1000 with 10 seconds, the goal holds from tick 1000 + 12 * 10 = 1120
        // on.
        if (goal.condition == MC_TimeGone)
            held = mission.activationTick + uint32_t(kTicksPerSecond) * uint32_t(goal.args[0]) <= now;
        else if (goal.condition == MC_RandomTimeGone)
        {
            // Fewer than 2 seconds leave no range to draw from: the delay is 0.
            const int half = goal.args[0] / 2;
            // The second argument stores the drawn delay, with 0 meaning not drawn yet. For 60
            // seconds half is 30 and the draw gives 30 to 59. Because it is kept in the goal,
            // later passes compare with the same delay.
            if (goal.args[1] == 0 && half > 0)
                goal.args[1] = int32_t(NextGameRandom() % unsigned(half)) + half;
            held = mission.activationTick + uint32_t(kTicksPerSecond) * uint32_t(goal.args[1]) <= now;
            // Clearing a delay that has run out makes the next test draw a new one, which again
            // counts from activationTick.
            if (held)
                goal.args[1] = 0;
        }
        else
            held = IsGoalFulfilled(goal);
        goal.fulfilled = held;
        fulfilled += held;
    }
    if (IsRuleMet(mission.successRule, goals, fulfilled))
    {
        if (execute)
        {
            // Must come before the results: if one of them switches this same mission on again,
            // that change then lasts and SetActive notes a new start tick.
            mission.SetActive(false);
            for (int r = 0; r < mission.ResultsInUse(); ++r)
                ExecuteResult(mission.results[r]);
        }
        // Set after the results, so succeeded still shows the previous outcome while they run.
        mission.succeeded = 1;
    }
    else
        mission.succeeded = 0;
    // The mark is held until the results are done, not just during the goal tests.
    if (inBlock)
        m_evaluating[n] = false;
    return mission.succeeded != 0;
}

// Answers one goal from the current state of the world. Tests for a number of objects or units
// mostly ask for at least the given amount, tests by mission id are mostly content with one
// matching object, and missing players or missions make a goal fail. The build tests also write an
// id into what they count, so calling this is not free of effects.
bool CMissionDataManager::IsGoalFulfilled(const SMissionGoal& goal)
{
    const SArgsFromOne a{goal.args}; // a[1] .. a[8] in signature order
    switch (goal.condition)
    {
    case MC_True:
        return true;
    // Every vehicle of the type is tagged, even while there are too few, so the loop must not stop
    // when the count is reached. MC_IsHumanInVehicle compares this tag.
    case MC_BuildVehicles:
    {
        int count = 0;
        CVehicleIterator vehicles;
        for (int i = vehicles.StartPlayer(a[1]); i != -1; i = vehicles.Next())
            if (CVehicleCreature* vehicle = FindVehicle(i); vehicle && vehicle->type == a[2])
            {
                vehicle->creationValue = a[4];
                ++count;
            }
        return count >= a[3];
    }
    case MC_BuildHumans:
    {
        int count = 0;
        CHumanIterator humans;
        for (int i = humans.StartPlayer(a[1]); i != -1; i = humans.Next())
            if (CHumanCreature* human = FindHuman(i); human && human->job == a[2])
            {
                // Unlike vehicles and houses, humans can be counted without overwriting their tag.
                if (a[4] != kUntaggedId)
                    human->creationValue = a[4];
                ++count;
            }
        return count >= a[3];
    }
    case MC_BuildHouses:
    {
        int count = 0;
        CHouseIterator houses;
        // A house still under construction is neither counted nor tagged.
        for (int i = houses.StartPlayer(a[1]); i != -1; i = houses.Next())
            if (CHouse* house = GetHouseChecked(i); house && house->state == HS_Finished && house->logicType == a[2])
            {
                house->missionHouseId = a[4];
                ++count;
            }
        return count >= a[3];
    }
    case MC_GoodsInVehicles:
    {
        // The sum runs on from vehicle to vehicle and the walk stops once it is enough: loads of
        // 30 and 25 meet a demand of 50 at the second one. The 64-bit sum cannot overflow from
        // adding them up.
        int64_t sum = 0;
        return AnyVehicleOfId(a[1], [&](int i) { return (sum += FindVehicle(i)->GetCargo(a[2])) >= a[3]; });
    }
    // Adds up the stock of the houses that bear the id, in the same way as for vehicles.
    case MC_GoodsInHouses:
    {
        int64_t sum = 0;
        return AnyHouseOfId(a[1], [&](int i) { return (sum += GetHouseChecked(i)->GetStock(a[2], false)) >= a[3]; });
    }
    case MC_GoodsGlobal:
    {
        int64_t sum = 0;
        CHouseIterator houses;
        // Covers all houses of the player instead of one id. Houses without a slot for the good
        // are passed over before their stock is asked for.
        for (int i = houses.StartPlayer(a[1]); i != -1; i = houses.Next())
            if (const CHouse* house = GetHouseChecked(i); house && house->HasStockSlot(a[2], true))
                if ((sum += house->GetStock(a[2], true)) >= a[3])
                    return true;
        return false;
    }
    // The first argument is the exploring player; the next two give the node.
    case MC_FindPos:
    {
        const CMapPos node = NodeArg(a[2], a[3]);
        return ExploredAt(a[1], &node);
    }
    // In this and the next three tests the player comes first and the mission id second, and one
    // object on an explored node is enough.
    case MC_FindHumans:
        return AnyHumanOfId(a[2], [&](int i) { return ExploredAt(a[1], HumanPosition(i)); });
    case MC_FindVehicles:
        return AnyVehicleOfId(a[2], [&](int i) { return ExploredAt(a[1], VehiclePosition(i)); });
    case MC_FindHouses:
        return AnyHouseOfId(a[2], [&](int i) { return ExploredAt(a[1], HousePosition(i)); });
    case MC_FindAnimals:
        return AnyAnimalOfId(a[2], [&](int i) { return ExploredAt(a[1], AnimalPosition(i)); });
    // Here the id comes first, followed by the node's two coordinates and the radius.
    case MC_FindPosByHumans:
        return AnyHumanOfId(a[1], [&](int i) { return Within(HumanPosition(i), NodeArg(a[2], a[3]), a[4]); });
    case MC_FindPosByVehicles:
        return AnyVehicleOfId(a[1], [&](int i) { return Within(VehiclePosition(i), NodeArg(a[2], a[3]), a[4]); });
    // Compares each human of the first id with each of the second until one pair is close enough.
    // Given the same id twice, a human with a position also meets itself at distance 0.
    case MC_FindHumansByHumans:
        return AnyHumanOfId(a[1],
                            [&](int i)
                            {
                                const CMapPos* p = HumanPosition(i);
                                return p &&
                                       AnyHumanOfId(a[2], [&](int j) { return Within(HumanPosition(j), *p, a[3]); });
                            });
    case MC_FindHumansByVehicles:
        return AnyVehicleOfId(a[1],
                              [&](int i)
                              {
                                  const CMapPos* p = VehiclePosition(i);
                                  return p &&
                                         AnyHumanOfId(a[2], [&](int j) { return Within(HumanPosition(j), *p, a[3]); });
                              });
    // As with two groups of humans, a vehicle can pair with itself when both ids are equal.
    case MC_FindVehiclesByVehicles:
        return AnyVehicleOfId(a[1],
                              [&](int i)
                              {
                                  const CMapPos* p = VehiclePosition(i);
                                  return p && AnyVehicleOfId(a[2], [&](int j)
                                                             { return Within(VehiclePosition(j), *p, a[3]); });
                              });
    // Only one of the humans has to come near one of the houses; the third argument is the largest
    // distance.
    case MC_FindHousesByHumans:
        return AnyHumanOfId(a[1],
                            [&](int i)
                            {
                                const CMapPos* p = HumanPosition(i);
                                return p &&
                                       AnyHouseOfId(a[2], [&](int j) { return Within(HousePosition(j), *p, a[3]); });
                            });
    case MC_FindHousesByVehicles:
        return AnyVehicleOfId(a[1],
                              [&](int i)
                              {
                                  const CMapPos* p = VehiclePosition(i);
                                  return p &&
                                         AnyHouseOfId(a[2], [&](int j) { return Within(HousePosition(j), *p, a[3]); });
                              });
    // Holds when no human with the id is found, which is also the case if none ever bore it. The
    // vehicle, house and animal tests below share this.
    case MC_HumansDied:
        return FindHumanByMissionId(a[1]) == -1;
    case MC_VehiclesDied:
        return FindVehicleByMissionId(a[1]) == -1;
    case MC_HousesDied:
        return FindHouseByMissionId(a[1]) == -1;
    case MC_AnimalsDied:
        return CountAnimalsWithMissionId(a[1]) == 0;
    case MC_PlayerDied:
    {
        const SPlayerData* player = PlayerArg(a[1]);
        return player && player->died != 0;
    }
    // One human or one vehicle of the player in range is enough, so only the first hit of each
    // walk is asked for.
    case MC_FindPosByPlayersMapMoveable:
    {
        const CMapPos node = NodeArg(a[2], a[3]);
        CHumanIterator humans;
        CVehicleIterator vehicles;
        return humans.StartPlayerInRange(a[1], node, a[4]) != -1 || vehicles.StartPlayerInRange(a[1], node, a[4]) != -1;
    }
    case MC_BuildHouseOnContinent:
    {
        const int region = RegionAt(NodeArg(a[2], a[3]));
        // Without this exit, a target outside the grid would match any house whose region is also
        // -1.
        if (region < 0)
            return false;
        CHouseIterator houses;
        for (int i = houses.StartPlayer(a[1]); i != -1; i = houses.Next())
            if (const CHouse* house = GetHouseChecked(i);
                house && house->state == HS_Finished && house->logicType == a[4] && RegionAt(house->position) == region)
                return true;
        return false;
    }
    case MC_DiplomacyState:
    {
        const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
        // The state must be equal, not at least as good, and it is read in the direction from the
        // first player to the second.
        return players && players->GetDiplomacy(a[1], a[2]) == a[3];
    }
    case MC_HumansWithHome:
        return CountHumans(a[1],
                           [](const CHumanCreature& human, int)
                           {
                               // Only adults count. The serial must agree with the index, so
                               // another house found under the same index is not taken for the
                               // home, and the home must be finished.
                               const CHouse* home = human.IsAdult() ? GetHouseChecked(human.home.index) : nullptr;
                               return home && home->serial == int(human.home.serial) && home->state == HS_Finished;
                           }) >= a[2];
    case MC_NumberOfSoldiers:
        return CountHumans(a[1], [](const CHumanCreature& human, int) { return human.IsSoldier(); }) >= a[2];
    case MC_DetectGuide:
    {
        CGuideIterator guides;
        guides.StartPlayerInRange(a[1], NodeArg(a[2], a[3]), a[4]);
        return guides.Next() != -1;
    }
    // Tests the other mission's goals anew, even if it is switched off, without running its
    // results. The mark set by EvaluateMission stops missions that check each other.
    case MC_CheckMission:
    {
        SMissionRecord* other = GetMissionChecked(a[1]);
        return other && EvaluateMission(*other, false);
    }
    case MC_PayTribute:
    {
        CTributeManager* tributes = CTributeManager::GetInstance();
        const STributeSlot* slot = tributes ? tributes->GetSlot(a[1]) : nullptr;
        // A paid mark counts only while the slot is in use.
        return slot && slot->used && slot->paid;
    }
    case MC_Population:
        return CountHumans(a[1], [](const CHumanCreature&, int) { return true; }) >= a[2];
    case MC_PlayerSeen:
    {
        const SPlayerData* player = PlayerArg(a[1]);
        // The second player is checked before it serves as an index; the other per-player tables
        // below are guarded the same way.
        return player && IsPlayerArg(a[2]) && player->seen[a[2]] != 0;
    }
    // Searches for a human of the id who is not riding in a vehicle tagged with the second
    // argument. The goal holds when none is found, so all of them must be aboard, and an id
    // without humans holds too.
    case MC_IsHumanInVehicle:
        return !AnyHumanOfId(a[1],
                             [&](int i)
                             {
                                 const CHumanCreature* human = FindHuman(i);
                                 const CVehicleCreature* vehicle =
                                     human->inVehicle ? human->GetValidVehicle() : nullptr;
                                 return !vehicle || vehicle->creationValue != a[2];
                             });
    // The search is centred on each human of the id; any human or vehicle of the given player
    // within the radius will do.
    case MC_FindHumansByPlayersMM:
        return AnyHumanOfId(a[1],
                            [&](int i)
                            {
                                const CMapPos* p = HumanPosition(i);
                                CHumanIterator humans;
                                CVehicleIterator vehicles;
                                return p && (humans.StartPlayerInRange(a[2], *p, a[3]) != -1 ||
                                             vehicles.StartPlayerInRange(a[2], *p, a[3]) != -1);
                            });
    case MC_SoldiersDied:
    {
        const SPlayerData* player = PlayerArg(a[1]);
        // Both sides are compared as unsigned, so a demand of -1 would ask for 4294967295 losses.
        return player && uint32_t(player->soldiersLost) >= uint32_t(a[2]);
    }
    case MC_PlayerAttackedByPlayer:
    {
        const SPlayerData* player = PlayerArg(a[1]);
        return player && IsPlayerArg(a[2]) && player->met[a[2]] != 0;
    }
    case MC_JobEnabled:
    {
        SPlayerData* player = PlayerArg(a[1]);
        // Tribe and job are both checked before they are used to look up the entry.
        return player && IsTribeArg(a[2]) && IsJobArg(a[3]) && player->EnabledJob(a[2], a[3]) != 0;
    }
    case MC_GoodProduceable:
    {
        SPlayerData* player = PlayerArg(a[1]);
        return player && IsTribeArg(a[2]) && IsGoodArg(a[3]) && player->EnabledGood(a[2], a[3]) != 0;
    }
    case MC_NumberOfHumansDied:
    {
        const SPlayerData* player = PlayerArg(a[1]);
        return player && uint32_t(player->humansLost) >= uint32_t(a[2]);
    }
    case MC_NumberOfGoodsTraded:
    {
        const SPlayerData* player = PlayerArg(a[1]);
        return player && IsPlayerArg(a[2]) && player->goodsTraded[a[2]] >= a[3];
    }
    // The job travels through the value parameter of CountHumans, because the lambda cannot
    // capture it.
    case MC_HumanAttachedToWorkHouse:
        return CountHumans(
                   a[1], [](const CHumanCreature& human, int job) { return human.job == job && human.HasWorkHouse(); },
                   a[2]) >= a[3];
    // Wild animals are those of kNaturePlayer, so the first argument is the animal type and not a
    // player.
    case MC_CheckNumberOfWildAnimals:
        return CountAnimals(kNaturePlayer, a[1]) >= a[2];
    case MC_IfMissionIsActive:
    {
        const SMissionRecord* other = GetMissionChecked(a[1]);
        // Reads the flag only; the other mission is not evaluated.
        return other && other->active;
    }
    case MC_NumberOfAnimals:
        return CountAnimals(a[1], a[2]) >= a[3];
    case MC_NumberOfHumansKilled:
    {
        const SPlayerData* player = PlayerArg(a[1]);
        // The two kill counters are added up before the comparison.
        return player && uint32_t(player->killCounters[0]) + uint32_t(player->killCounters[1]) >= uint32_t(a[2]);
    }
    case MC_HumanIsOnContinent:
    {
        const int region = RegionAt(NodeArg(a[2], a[3]));
        // Needs a valid target region first; then one human of the id standing in it is enough.
        return region >= 0 && AnyHumanOfId(a[1],
                                           [&](int i)
                                           {
                                               const CMapPos* p = HumanPosition(i);
                                               return p && RegionAt(*p) == region;
                                           });
    }
    // Applies the rule to the flags left by the last test of each goal and tests nothing anew,
    // unlike MC_CheckMission. Since a pass skips missions that are switched off, their flags
    // normally keep the last outcome.
    case MC_IsMissionDone:
    {
        const SMissionRecord* other = GetMissionChecked(a[1]);
        if (!other)
            return false;
        int fulfilled = 0;
        for (int g = 0; g < other->GoalsInUse(); ++g)
            fulfilled += other->goals[g].fulfilled != 0;
        return IsRuleMet(other->successRule, other->GoalsInUse(), fulfilled);
    }
    case MC_NumberOfSoldiersNearPos:
    case MC_NumberOfCivilainsNearPos:
    {
        // The fighters' or the others' sector lists hold the same humans as this walk.
        const bool soldiers = goal.condition == MC_NumberOfSoldiersNearPos;
        const CMapPos node = NodeArg(a[2], a[3]);
        int count = 0;
        CHumanIterator humans;
        for (int i = humans.StartPlayerInRange(a[1], node, a[4]); i != -1; i = humans.Next())
        {
            const CHumanCreature* human = FindHuman(i);
            // A rider stands where its vehicle stands: it counts once, among the vehicle's seats.
            const CVehicleCreature* ride = human ? human->GetValidVehicle() : nullptr;
            // Riders in the player's own vehicles are left out because CountRidersNear adds them
            // below. A rider in another player's vehicle is counted here, since that walk visits
            // only this player's vehicles.
            if (human && !(ride && ride->player == a[1]) && (soldiers ? human->IsSoldier() : !human->IsFighter()))
                ++count;
        }
        return count + CountRidersNear(a[1], node, a[4], soldiers) >= a[5];
    }
    case MC_ChestNearPos:
        return WalkNodeAndRings(NodeArg(a[1], a[2]), a[3],
                                [](const CMapPos& node)
                                {
                                    // Rings around a node near the border can reach outside the
                                    // grid, so this is tested before the node is read.
                                    if (!node.IsInNodeGrid() || CLogicMap::GetNode(node).kind != NK_Landscape)
                                        return false;
                                    const int type = CLogicMap::GetNode(node).LandscapeType();
                                    return type == kChestTypes[0] || type == kChestTypes[1];
                                });
    case MC_NumberOfGoodsInArea:
    {
        // Adds the goods in the player's houses to those lying on the map. The first count is
        // widened to 64 bits so that the sum cannot overflow.
        const CMapPos node = NodeArg(a[4], a[5]);
        const int64_t units =
            int64_t(CountPlayerHouseGoodsInRange(a[1], a[2], node, a[6])) + CountGoodsOnMapInRadius(a[2], node, a[6]);
        return uint64_t(units) >= uint32_t(a[3]);
    }
    case MC_NumberOfHousesInArea:
        return uint32_t(CountPlayerHousesInRange(a[1], a[2], NodeArg(a[4], a[5]), a[6])) >= uint32_t(a[3]);
    // Uses the same arguments as MC_NumberOfGoodsInArea but leaves out goods lying on the map.
    case MC_NumberOfGoodsInHousesInArea:
        return uint32_t(CountPlayerHouseGoodsInRange(a[1], a[2], NodeArg(a[4], a[5]), a[6])) >= uint32_t(a[3]);
    case MC_NumberOfVehiclesInArea:
    {
        uint32_t count = 0;
        CVehicleIterator vehicles;
        for (int i = vehicles.StartPlayerInRange(a[1], NodeArg(a[4], a[5]), a[6]); i != -1; i = vehicles.Next())
            count += FindVehicle(i)->type == a[2];
        return count >= uint32_t(a[3]);
    }
    case MC_NumberOfAnimalsInArea:
    {
        const CMapPos node = NodeArg(a[4], a[5]);
        // Passing the node's address selects the walk in range instead of the one over all animals
        // of the player.
        return CountAnimals(a[1], a[2], &node, a[6]) >= a[3];
    }
    case MC_CheckHumanJob:
        // One human of the id with this job is enough; the others may have different ones.
        return AnyHumanOfId(a[1], [&](int i) { return FindHuman(i)->job == a[2]; });
    case MC_NumberOfGoodsInVehiclesInArea:
        // The amount is the fourth argument here, between the three selecting values and the node,
        // so the radius moves to the seventh.
        return uint32_t(CountPlayerVehicleGoodsInRange(a[1], a[2], a[3], NodeArg(a[5], a[6]), a[7])) >= uint32_t(a[4]);
    case MC_IsAnyLandscapeOnPoint:
        return IsLandscapeOnNode(NodeArg(a[1], a[2]));
    case MC_IsLandscapePlayer10ConstructionSignOnPoint:
    {
        const CMapPos node = NodeArg(a[1], a[2]);
        if (!IsLandscapeOnNode(node))
            return false;
        // The sign is found by name. Either lookup may give -1, and both are tested so that two
        // failed lookups do not pass as equal.
        const int shown = GetNodeLandscapeGfx(node), sign = LookupLandscapeGfx("player10 construction sign");
        return shown != -1 && sign != -1 && shown == sign;
    }
    default:
        // "TimeGone" and "RandomTimeGone" belong to the mission's own test; unknown rows fail.
        return false;
    }
}

} // namespace NJ7Logic
