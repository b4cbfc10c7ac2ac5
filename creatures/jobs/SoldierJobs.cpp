// The job of soldiers and heroes: look for an enemy by the post and the combat mode and hand over
// to the attack, or go back to the post. A posted soldier watches the ground around its post; a
// free one by its combat mode: mode 1 hunts around itself, mode 2 guards its post, mode 3 holds
// its place within the reach of its weapon.
#include "creatures/attack/Attack.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/jobs/JobSteps.h"
#include "creatures/mapdata/SectorMap.h"
#include "creatures/queries/WorldQueries.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kPostReach = 18;       // the watch around a post, and how far a free soldier strays from it
constexpr int kRangedExtraReach = 5; // the weapons that shoot from afar watch their range and this
constexpr int kGuardObjectRadius = 5;
constexpr uint32_t kComputerWatchFlag = 1u << 13;

bool IsFarShootingWeapon(int weapon) { return weapon == 16 || weapon == 17; }

int RegionAt(const CMapPos& node)
{
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    return record ? record->region : -1;
}

bool SameObject(const CObjectRef& a, const CObjectRef& b)
{
    return a.kind == b.kind && a.index == b.index && a.serial == b.serial;
}

bool HasTarget(const CHumanCreature& human) { return human.attackTarget.IsValid() || human.secondTarget.IsValid(); }

void Attack(CHumanCreature& human)
{
    human.activity = HA_Attack;
    human.activityStatus = TS_NeedToStart;
}

void Idle(CHumanCreature& human)
{
    human.activity = HA_Idle;
    human.activityStatus = TS_NeedToStart;
}

// The soldier's watch by its combat mode when no house posts it.
struct SWatch
{
    bool hasCentre;
    CMapPos centre;
    int minimum, maximum, objectRadius;
};

SWatch WatchOfCombatMode(const CHumanCreature& human)
{
    const CMapPos here = *human.GetPositionPtr();
    switch (human.GetCombatMode())
    {
    case 1:
        return {true, here, 0, kPostReach, kPostReach};
    case 2:
        return {true, human.targetCell, 0, kPostReach, kGuardObjectRadius};
    case 3:
    {
        const int maximum = GetWeaponMaximumRange(human);
        return {true, here, GetWeaponMinimumRange(human), maximum, maximum};
    }
    default:
        return {false, here, 0, 0, kGuardObjectRadius};
    }
}

// A position target whose object went: the nearest enemy object around the soldier takes its
// place, else the target is given up.
void RenewPositionTarget(CHumanCreature& human, const SWatch& watch)
{
    CMapPos place;
    if (PickNearbyEnemyLandscape(human.player, *human.GetPositionPtr(), watch.minimum, watch.objectRadius, true, 1, 0,
                                 place))
        human.attackTarget = CObjectRef::Place(ORK_LandscapeObject, place);
    else
        human.attackTarget = CObjectRef();
}

// Back to the post; when no walk leads there, the post moves to a free node nearby and the walk
// is tried once more. False when the soldier stays.
bool WalkBackToPost(CHumanCreature& human)
{
    if (WalkTo(human, human.targetCell, human.targetCell))
        return true;
    CMapPos post = human.targetCell;
    if (MoveToFreeNodeNearby(post, false))
        human.targetCell = post;
    human.workProgress = 0;
    UpdateStationMarker(human);
    return WalkTo(human, human.targetCell, human.targetCell);
}
} // namespace

bool FindEnemyTarget(CHumanCreature& human, const CMapPos& centre, int minimum, int maximum, CObjectRef& out)
{
    // A post read from a file may lie anywhere: off the node grid there is nothing to watch.
    CCreatureSectorMap* sectors = CCreatureSectorMap::Get();
    if (!sectors || !centre.IsInNodeGrid())
        return false;
    const bool freeToReact = !HasTarget(human) && human.activity != HA_Move2Attack && human.activity != HA_GotoAndWait;
    CObjectRef found;
    if (!sectors->ScanForTarget(human.player, centre, minimum, maximum, found, freeToReact,
                                (human.behaviourFlags & kComputerWatchFlag) != 0))
        return false;
    if (found.kind == ORK_LandscapeObject)
    {
        human.attackTarget = found;
        return false;
    }
    CMapPos at;
    if (!found.GetPosition(at))
        return false;
    const CMapPos here = *human.GetPositionPtr();
    if (human.secondTarget.IsValid())
    {
        // Only a strictly closer enemy takes the place of the one the soldier fights.
        CMapPos current;
        if (SameObject(found, human.secondTarget) ||
            (human.secondTarget.GetPosition(current) && GetMapDistance(current, here) <= GetMapDistance(at, here)))
            return false;
    }
    if (RegionAt(at) != RegionAt(here) && GetMapDistance(at, centre) > GetWeaponMaximumRange(human))
        return false;
    out = found;
    return true;
}

void ExecuteJobSoldier(CHumanCreature& human)
{
    if (CHouse* work = GetWorkHouse(human))
    {
        // A post taken over by another player is left.
        if (work->player != human.player && !work->RemoveMember(human.index, HR_Worker))
            ClearWorkHouse(human);
        CObjectRef found;
        const bool watches = !human.attackTarget.IsValid();
        bool seen = false;
        if (!IsFarShootingWeapon(human.weapon))
            seen = watches && FindEnemyTarget(human, human.targetCell, 0, kPostReach, found);
        else if (watches && CanStartNewAction(human))
            seen = FindEnemyTarget(human, *human.GetPositionPtr(), 0, GetWeaponMaximumRange(human) + kRangedExtraReach,
                                   found);
        if (seen)
        {
            human.secondTarget = found;
            Attack(human);
            return;
        }
    }
    else
    {
        if (human.HasValidVehicle())
        {
            human.activity = human.inVehicle ? HA_Idle : HA_EnterVehicle;
            human.activityStatus = TS_NeedToStart;
            return;
        }
        const SWatch watch = WatchOfCombatMode(human);
        if (!human.attackTarget.IsValid())
        {
            CObjectRef found;
            if (human.attackTarget.kind == ORK_LandscapeObject && human.GetOwnerPlayerType() != kComputerPlayerType)
                RenewPositionTarget(human, watch);
            else if (watch.hasCentre && FindEnemyTarget(human, watch.centre, watch.minimum, watch.maximum, found))
                human.secondTarget = found;
        }
    }

    if (HasTarget(human))
    {
        Attack(human);
        return;
    }
    const CHouse* work = GetWorkHouse(human);
    if (work)
    {
        human.targetCell = work->door;
        human.workProgress = 0;
        UpdateStationMarker(human);
    }
    if (!human.HasReachedOrderTarget() &&
        (work || GetMapDistance(*human.GetPositionPtr(), human.targetCell) > kPostReach))
    {
        if (WalkBackToPost(human))
            return;
    }
    Idle(human);
}

} // namespace NJ7Creatures
