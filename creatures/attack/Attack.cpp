/*
 * Turns a human's two stored targets into one action per call: a strike, a walk or a failure.
 * StartAttack offers each target in turn to TryTarget, which checks it, applies the limits of a
 * posted soldier and hands it to the routine for its kind. Those routines compare the distance
 * with the weapon's ranges, then strike through FaceAndStrike or look for a better node and start
 * a walk, usually through CloseIn. FinishAttack, OnAttackFailed and OnMoveToAttackFailed decide
 * what follows. The shared state is the human itself: its targets, activity and status.
 */
#include "creatures/attack/Attack.h"

#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanMessages.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/search/FloodSearch.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/EffectEvents.h"
#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/players/PlayerData.h"
#include "logic/services/AIServices.h"
#include "logic/static/StaticWeaponTypes.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kEnemyRelation = 3;
constexpr int kNoPlayer = 20;
constexpr int kPostedMeleeReach = 20;
constexpr int kPostedRangedExtraReach = 5;
constexpr int kGuardPostReach = 40;       // combat mode 2
constexpr int kHoldPostReach = 18;        // combat mode 3
constexpr int kRenewedAttackLevel = 8000; // food and stamina above this: a civilian fights on
constexpr int kMapPositionDamageKind = 7;
constexpr int kMapPositionDamage = 100;
constexpr int kAttackPositionSearchLimit = 5;
constexpr int kAttackPositionsTaken = 6;
constexpr int kEnemyLandscapeReach = 18;
constexpr int kTargetMessage = 17;
constexpr int kNoPathMessage = 3;
// A missile leaves the shooter at chest height and comes down on the target's; it flies two
// ticks per node.
constexpr int kMissileFromOffsetY = -24;
constexpr int kMissileToOffsetY = -12;
constexpr int kMissileTicksPerNode = 2;

// The defaults describe a human without a usable weapon entry: it strikes at distance 0 to 1 with
// AA_AttackSomeone and fires nothing.
struct SWeapon
{
    int minimum = 0;
    int maximum = 1;
    bool ranged = false;
    int mapPositionDamage = 0;
    int strike = AA_AttackSomeone;
    int munition = -1;
};

SWeapon WeaponOf(const CHumanCreature& human)
{
    SWeapon weapon;
    // Tribe and weapon both index tables, so both are checked, along with the tribe's table
    // pointer, before the lookup. On a miss the defaults above are returned.
    if (human.tribe < 0 || human.tribe >= kTribeTypeCount || !g_pWeaponTypes[human.tribe] || human.weapon < 0 ||
        human.weapon >= kWeaponTypeCount)
        return weapon;
    const SWeaponTypeData& data = g_pWeaponTypes[human.tribe][human.weapon];
    weapon.minimum = data.minimumRange;
    weapon.maximum = data.maximumRange;
    weapon.ranged = data.hasMunition != 0;
    weapon.munition = weapon.ranged ? data.munitionType : -1;
    weapon.mapPositionDamage = data.damageValue[kMapPositionDamageKind];
    // An action outside the span between AA_Walk and AA_Count is ignored and the default strike
    // stays.
    if (data.atomicActionType > AA_Walk && data.atomicActionType < AA_Count)
        weapon.strike = data.atomicActionType;
    return weapon;
}

// How near the human walks before it fights: halfway into the range of a ranged weapon.
int ApproachRange(const SWeapon& weapon)
{
    // With no span between the ranges there is a single distance to aim for, and the formula below
    // is skipped.
    if (weapon.minimum >= weapon.maximum)
        return weapon.minimum;
    // The ranged result is the maximum less half the minimum, rounded down: ranges 4 and 10 give
    // (20 - 4) / 2 = 8. A melee weapon with maximum 1 gives 1.
    return weapon.ranged ? (2 * weapon.maximum - weapon.minimum) / 2 : weapon.maximum;
}

// Gives -1 both when no map is loaded and when the node has no record.
int RegionAt(const CMapPos& node)
{
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    return record ? record->region : -1;
}

bool SameRegion(const CMapPos& a, const CMapPos& b)
{
    const int region = RegionAt(a);
    // The unknown region -1 never matches, so two nodes off the map do not pass as connected.
    return region != -1 && region == RegionAt(b);
}

bool IsMapPositionKind(int kind) { return kind == ORK_MapPosition || kind == ORK_LandscapeObject; }

// Only enemies are attacked: nature and the unowned count as enemies; friends, neutrals, the
// human's own player and players not present are left alone.
bool IsEnemyTarget(const CHumanCreature& human, const CObjectRef& target)
{
    const int owner = target.GetOwnerPlayer();
    // Both values mean that nobody owns the target. They are handled before the diplomacy lookup,
    // which needs a real player number.
    if (owner == kNoPlayer || owner == -1)
        return true;
    const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    return players && players->GetDiplomacy(human.player, owner) == kEnemyRelation;
}

// Closing in on a node: a started walk makes the activity Move2Attack.
bool CloseIn(CHumanCreature& human, const CMapPos& node)
{
    if (!WalkTo(human, node, node))
        return false;
    // Activity and status are set after the walk has started, so on a refusal this function leaves
    // them alone and the caller can still choose another action.
    human.activity = HA_Move2Attack;
    human.activityStatus = TS_Running;
    return true;
}

enum TTargetResult
{
    TR_Next,    // go on with the next target
    TR_Dropped, // the target is dropped, go on with the next
    TR_Ended    // StartAttack ends here
};

// The node passed in is the target's, not the human's; FindAttackPosition replaces it with a place
// to fight from. Finding no place and failing to start the walk both count as a dropped target.
TTargetResult Reposition(CHumanCreature& human, const CMapPos& from, bool avoidOwnNode = false)
{
    CMapPos node = from;
    if (!FindAttackPosition(human, node, avoidOwnNode))
        return TR_Dropped;
    return CloseIn(human, node) ? TR_Ended : TR_Dropped;
}

// A moving target too near backs the human off, one too far is followed within the reach (in
// its own region) or approached from a position in range; true when a walk started. A walk that
// does not start leaves the human to strike from where it stands.
bool BackOffOrFollow(CHumanCreature& human, const CMapPos& n, int moveable, int reach, const SWeapon& weapon)
{
    // With ranges 3 and 10, a target at distance 2 makes the human look for a new position, 3 to
    // 10 returns false so that the caller strikes, and 11 starts the pursuit.
    const CMapPos here = *human.GetPositionPtr();
    const int d = GetMapDistance(n, here);
    if (d < weapon.minimum)
        return Reposition(human, n) == TR_Ended;
    if (d <= weapon.maximum)
        return false;
    // A target in another region is not followed directly; the human looks for a node near itself
    // from which the weapon still reaches across.
    if (!SameRegion(n, here))
        return Reposition(human, n) == TR_Ended;
    if (!WalkToMoveable(human, moveable, reach))
        return false;
    human.activity = HA_Move2Attack;
    return true;
}

// Callers pass the effective kind and index, so a human inside a vehicle or house is not looked up
// here as a human. Null means that the creature is gone or the kind does not move.
CMapMoveable* MoveableOfTarget(int kind, int index)
{
    if (kind == ORK_Human)
        if (const CHumanCreature* target = FindHuman(index))
            return target->GetMoveable();
    if (kind == ORK_Animal)
        if (const CAnimalCreature* animal = FindAnimal(index))
            return animal->GetMoveable();
    if (kind == ORK_Vehicle)
        if (const CVehicleCreature* vehicle = FindVehicle(index))
            return vehicle->GetMoveable();
    return nullptr;
}

TTargetResult AttackCreature(CHumanCreature& human, const CObjectRef& target, const SWeapon& weapon, int range)
{
    CMapMoveable* entry = MoveableOfTarget(target.GetEffectiveKind(), target.GetEffectiveIndex());
    if (!entry)
        return TR_Dropped;
    CMapPos n;
    entry->GetCurrentNode(n);
    const CMapPos here = *human.GetPositionPtr();
    // The moveable's index is passed rather than its node, because the target may have moved on
    // before the human arrives.
    if (BackOffOrFollow(human, n, int(entry->index), range, weapon))
        return TR_Ended;
    // When a comrade already strikes from this node the human tries to spread out. If no other
    // position is found or the walk is refused, it strikes from the shared node after all.
    if (IsComradeAttackingAt(human, here))
    {
        CMapPos node = n;
        if (FindAttackPosition(human, node, true) && CloseIn(human, node))
            return TR_Ended;
    }
    FaceAndStrike(human, n);
    return TR_Ended;
}

// A vehicle covers more than one node, so distances are measured to an attack node near the human
// instead of to the vehicle's own position.
TTargetResult AttackVehicle(CHumanCreature& human, const CObjectRef& target, const SWeapon& weapon, int range)
{
    CVehicleCreature* record = FindVehicle(target.GetEffectiveIndex());
    if (!record || !record->GetMoveable())
        return TR_Dropped;
    CVehicle vehicle(*record);
    const CMapPos here = *human.GetPositionPtr();
    CMapPos n;
    if (!vehicle.FindAttackNodeNear(here, n, human.player, false))
    {
        // The human stands on the vehicle's footprint: it steps to a free node beside it.
        if (vehicle.FindAttackNodeNear(here, n, human.player, true) && CloseIn(human, n))
            return TR_Ended;
        return TR_Dropped;
    }
    const int size = vehicle.GetLogicSize();
    // A weapon that does not outrange the vehicle's size gets that size added. For size 3, a melee
    // weapon with range 1 follows to within 3 + 1 = 4, while a bow with ranges 4 and 10 keeps its
    // 8.
    const int reach = weapon.maximum > size ? range : size + range;
    if (BackOffOrFollow(human, n, int(record->GetMoveable()->index), reach, weapon))
        return TR_Ended;
    if (IsComradeAttackingAt(human, here))
    {
        // A melee fighter has to stay beside the vehicle, so it asks for another free attack node,
        // and one equal to its present node is no gain. Longer weapons search by range instead. If
        // neither leads to a walk, the human strikes from here.
        if (weapon.maximum < 2)
        {
            CMapPos free;
            if (vehicle.FindAttackNodeNear(here, free, human.player, true) && free != here && CloseIn(human, free))
                return TR_Ended;
        }
        else if (Reposition(human, n, true) == TR_Ended)
            return TR_Ended;
    }
    FaceAndStrike(human, n);
    return TR_Ended;
}

// A house does not move, so the human walks to a fixed node at the approach range instead of
// following. All distances refer to the cell beside the footprint that is nearest to the human.
TTargetResult AttackHouse(CHumanCreature& human, const CObjectRef& target, const SWeapon& weapon, int range)
{
    const CHouse* house = FindHouse(target.GetEffectiveIndex());
    if (!house)
        return TR_Dropped;
    const CMapPos here = *human.GetPositionPtr();
    CMapPos n;
    if (!house->FindNearestCellBesideFootprint(here, n, human.index, false))
        return TR_Dropped;
    const int d = GetMapDistance(n, here);
    if (d < weapon.minimum)
        return Reposition(human, n);
    if (d > weapon.maximum)
    {
        if (!SameRegion(n, here))
            return Reposition(human, n);
        CMapPos ring;
        if (FindNodeOnRing(here, n, ring, range) && CloseIn(human, ring))
            return TR_Ended;
        // With no usable ring node or no walk, the human starts over from idle. Returning TR_Ended
        // keeps the house as target and leaves the second target untried in this call.
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        return TR_Ended;
    }
    if (IsComradeAttackingAt(human, here))
    {
        if (weapon.maximum < 2)
        {
            CMapPos free;
            if (house->FindNearestCellBesideFootprint(here, free, human.index, true) && free != here &&
                CloseIn(human, free))
                return TR_Ended;
            // Unlike at a vehicle, a melee fighter does not share its cell here: without another
            // free one the house is dropped and StartAttack goes on to the next target.
            return TR_Dropped;
        }
        return Reposition(human, n, true);
    }
    FaceAndStrike(human, n);
    return TR_Ended;
}

TTargetResult AttackMapPosition(CHumanCreature& human, CObjectRef& target, const SWeapon& weapon, int range)
{
    // A ranged weapon needs at least 100 damage against map positions, so 99 is refused with a
    // message to the player. Melee weapons are not held to this.
    if (weapon.ranged && weapon.mapPositionDamage < kMapPositionDamage)
    {
        PostMessage(human, kTargetMessage);
        return TR_Dropped;
    }
    CMapPos n;
    if (!target.GetPosition(n))
        return TR_Dropped;
    const CMapPos here = *human.GetPositionPtr();
    const int d = GetMapDistance(n, here);
    if (d < weapon.minimum)
        return Reposition(human, n);
    if (d <= weapon.maximum)
    {
        // The shared node is tested once the distance is right, since a human that still has to
        // walk leaves its node anyway.
        if (IsComradeAttackingAt(human, here))
            return Reposition(human, n, true);
        FaceAndStrike(human, n);
        return TR_Ended;
    }
    if (!SameRegion(n, here))
        return Reposition(human, n);
    CMapPos node;
    if (weapon.maximum < 2)
    {
        // The target itself keeps the approach state, which is why it is passed as a changeable
        // reference. When the walk to this node fails, OnMoveToAttackFailed asks the same target
        // for its next approach node.
        if (!target.StartApproach(here))
            return TR_Dropped;
        target.GetApproachNode(node);
    }
    else if (!FindNodeOnRing(here, n, node, range))
    {
        // The target is kept, as with a house that has no usable ring node, and the human starts
        // over from idle.
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        return TR_Ended;
    }
    return CloseIn(human, node) ? TR_Ended : TR_Dropped;
}

// A soldier posted at a work house fights only near it; a ranged one shoots from its door.
TTargetResult KeepToWorkHouse(CHumanCreature& human, const CMapPos& at, const SWeapon& weapon)
{
    // TR_Next from this function and from KeepToPost means that the limit does not apply and
    // TryTarget continues with the same target. It does not skip to the other one.
    const CMapPos here = *human.GetPositionPtr();
    // The distance runs from where the human stands now. A ranged maximum of 10 allows targets up
    // to 15 away; a melee soldier goes up to 20.
    const int reach = weapon.ranged ? weapon.maximum + kPostedRangedExtraReach : kPostedMeleeReach;
    if (GetMapDistance(at, here) > reach)
        return TR_Dropped;
    if (!weapon.ranged)
        return TR_Next;
    CMapPos door;
    // The serial is passed with the index so that a different house that has taken over the index
    // is not mistaken for the post.
    const CHouse* house = FindHouse(human.workHouse.index, human.workHouse.serial);
    if (!house || !GetHouseDoor(human.workHouse.index, door))
        return TR_Next;
    if (here == door)
    {
        FaceAndStrike(human, at);
        return TR_Ended;
    }
    // The target stays stored while the soldier walks to the door. If the walk does not start, the
    // activity is marked as failed, yet the target still is not dropped here.
    if (!WalkTo(human, house->position, door))
        human.activityStatus = TS_Failed;
    return TR_Ended;
}

// The second target lies too far from the post for the combat mode: the human goes back.
TTargetResult KeepToPost(CHumanCreature& human, const CMapPos& at, const SWeapon& weapon)
{
    const int mode = human.GetCombatMode();
    // Measured from the post, not from the human, so a soldier drawn away step by step cannot
    // extend its area.
    const int d = GetMapDistance(human.targetCell, at);
    // Mode 2 accepts 40 and gives up at 41. Mode 3 gives up beyond 18, and also when the target is
    // closer to the post than the weapon's minimum, where it could not be hit from there.
    const bool tooFar = (mode == 2 && d > kGuardPostReach) || (mode == 3 && (d > kHoldPostReach || d < weapon.minimum));
    if (!tooFar)
        return TR_Next;
    // Cleared here because the function returns TR_Ended, for which StartAttack drops nothing.
    human.secondTarget.kind = ORK_None;
    if (!WalkTo(human, human.targetCell, human.targetCell))
    {
        // If the way back is closed, the post itself moves to a free node nearby. The search works
        // on a copy, so the old post survives when none is found.
        CMapPos post = human.targetCell;
        if (MoveToFreeNodeNearby(post, false))
            human.targetCell = post;
        human.workProgress = 0;
        UpdateStationMarker(human);
    }
    return TR_Ended;
}

TTargetResult TryTarget(CHumanCreature& human, CObjectRef& target, bool second, const SWeapon& weapon, int range)
{
    // An empty slot is passed over with TR_Next, as there is nothing to clear.
    if (target.kind == ORK_None)
        return TR_Next;
    // Validity is tested before the owner is asked for, and diplomacy is looked up again on each
    // call, so a target whose owner is no longer an enemy is dropped.
    if (!target.IsValid() || !IsEnemyTarget(human, target))
        return TR_Dropped;
    CMapPos at;
    if (!target.GetPosition(at))
        return TR_Dropped;
    if (human.IsSoldier() && human.HasWorkHouse())
        if (const TTargetResult result = KeepToWorkHouse(human, at, weapon); result != TR_Next)
            return result;
    // The limit around the post applies to the second target alone; the first one may lead the
    // human any distance away.
    if (second)
        if (const TTargetResult result = KeepToPost(human, at, weapon); result != TR_Next)
            return result;
    const int kind = target.GetEffectiveKind();
    switch (kind)
    {
    case ORK_Human:
    case ORK_Animal:
        return AttackCreature(human, target, weapon, range);
    case ORK_Vehicle:
        return AttackVehicle(human, target, weapon, range);
    case ORK_House:
        return AttackHouse(human, target, weapon, range);
    default:
        if (IsMapPositionKind(kind))
            return AttackMapPosition(human, target, weapon, range);
        return TR_Next;
    }
}

// Clearing the kind is enough, since TryTarget looks at it before anything else in the reference.
// The index and serial keep their old values.
void DropTarget(CObjectRef& target) { target.kind = ORK_None; }

struct SAttackPositionSearch
{
    CMapPos target;
    CMapPos searcher;
    int count = 0;
    CMapPos found[kAttackPositionsTaken];
    int lastDistance = -1;
    int minimum = 0, maximum = 0;
    const CHumanCreature* human = nullptr;
    bool avoidOwnNode = false;
};

// Called for each node the flood search reaches; returning true ends the search and false
// continues it.
bool VisitAttackPosition(const CMapPos& node, SFloodSearchContext& context)
{
    SAttackPositionSearch& search = *static_cast<SAttackPositionSearch*>(context.user);
    const int fromSearcher = GetMapDistance(node, search.searcher);
    // Once a position is found, the first node farther from the human ends the search. After a hit
    // at distance 2, more nodes at 2 are collected and one at 3 stops it.
    if (search.count > 0 && fromSearcher > search.lastDistance)
        return true;
    if (search.avoidOwnNode && node == search.searcher)
        return false;
    const int d = GetMapDistance(node, search.target);
    if (d < search.minimum || d > search.maximum || IsComradeAttackingAt(*search.human, node))
        return false;
    // The array holds six entries, and the return below ends the search at the sixth, so the index
    // stays within bounds.
    search.found[search.count++] = node;
    search.lastDistance = fromSearcher;
    return search.count >= kAttackPositionsTaken;
}
} // namespace

void StartAttack(CHumanCreature& human)
{
    // A human with a good in its hands first gets rid of it; no target is looked at in that call.
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    const SWeapon weapon = WeaponOf(human);
    const int range = ApproachRange(weapon);
    // The order is the priority: the second target gets its turn when the first is empty, dropped
    // or passed over.
    CObjectRef* targets[2] = {&human.attackTarget, &human.secondTarget};
    for (int t = 0; t < 2; ++t)
    {
        switch (TryTarget(human, *targets[t], t == 1, weapon, range))
        {
        case TR_Ended:
            return;
        case TR_Dropped:
            DropTarget(*targets[t]);
            break;
        case TR_Next:
            break;
        }
    }
    // Reached when neither target led to a strike or a walk, which hands over to the failure
    // handling.
    human.activityStatus = TS_Failed;
}

void FinishAttack(CHumanCreature& human)
{
    // In mode 3 the second target lasts for one attack and has to be found anew afterwards.
    if (human.GetCombatMode() == 3)
        DropTarget(human.secondTarget);
    // A waiting priority command comes before the job and before further fighting; going idle
    // makes room for it. A civilian attacks again only with both food and stamina above 8000, so
    // exactly 8000 sends it to idle.
    if (HasPriorityCommand(human))
        human.activity = HA_Idle;
    else if (human.IsFighter() || human.IsJob15())
        human.activity = HA_ExecuteJob;
    else if (human.needs[NL_Food] > kRenewedAttackLevel && human.needs[NL_Stamina] > kRenewedAttackLevel)
        human.activity = HA_Attack;
    else
        human.activity = HA_Idle;
    human.activityStatus = TS_NeedToStart;
}

void OnAttackFailed(CHumanCreature& human)
{
    if (human.GetCombatMode() == 3)
        DropTarget(human.secondTarget);
    // The second target is preferred here, the reverse of StartAttack. In mode 3 it has just been
    // dropped, which leaves the first.
    CObjectRef* target = human.secondTarget.IsValid()   ? &human.secondTarget
                         : human.attackTarget.IsValid() ? &human.attackTarget
                                                        : nullptr;
    if (!target)
        return;
    const int kind = target->GetEffectiveKind();
    // Creatures and vehicles stay as targets after a failure, as they may move within reach. The
    // effective kind decides, so a human sheltering in a house is dropped like the house.
    if (kind == ORK_House || IsMapPositionKind(kind))
    {
        DropTarget(*target);
        PostMessage(human, kTargetMessage);
    }
}

TMoveToAttackFailure OnMoveToAttackFailed(CHumanCreature& human)
{
    // A human busy with a need, or without a valid target, gets the plain attack failure and the
    // common steps after it.
    if (human.need != NE_None || (!human.attackTarget.IsValid() && !human.secondTarget.IsValid()))
    {
        OnAttackFailed(human);
        return MAF_Continue;
    }
    const CMapPos here = *human.GetPositionPtr();
    if (IsMapPositionKind(human.attackTarget.kind))
    {
        // A melee fighter goes round the position: each failed walk moves on to the next approach
        // node until none is left, and then the target is given up below.
        if (WeaponOf(human).maximum == 1 && human.attackTarget.NextApproachNode())
        {
            CMapPos node;
            human.attackTarget.GetApproachNode(node);
            if (CloseIn(human, node))
                return MAF_Handled;
        }
    }
    else if (human.GetOwnerPlayerType() == kComputerPlayerType)
    {
        DropTarget(human.secondTarget);
        CMapPos enemy;
        // A computer player's human turns to enemy landscape within 18 nodes instead of giving up.
        // The find replaces its first target and the attack starts afresh.
        if (PickNearbyEnemyLandscape(human.player, here, 0, kEnemyLandscapeReach, true, 1, 0, enemy))
        {
            human.attackTarget = CObjectRef::Place(ORK_LandscapeObject, enemy);
            human.activity = HA_Attack;
            human.activityStatus = TS_NeedToStart;
            return MAF_Handled;
        }
        CMapPos at;
        // Done before the targets are dropped below, because the hint needs the position of the
        // first one.
        if (human.attackTarget.IsValid() && human.attackTarget.GetPosition(at))
            if (CAIManager* ai = CAIManager::GetInstance())
                ai->ForwardWalkHint(human.moveable, at.GetPacked());
    }
    PostMessage(human, kNoPathMessage);
    DropTarget(human.attackTarget);
    DropTarget(human.secondTarget);
    return MAF_NoRetry;
}

namespace
{
// The human among the attacker's targets that stands on the cell; null when none does (a human
// in a vehicle or a house is struck through it).
const CHumanCreature* StruckHuman(const CHumanCreature& human, const CMapPos& cell)
{
    for (const CObjectRef* target : {&human.attackTarget, &human.secondTarget})
    {
        // Both kinds must be human: the stored kind stays human when the target boards a vehicle,
        // but the effective kind changes.
        if (target->kind != ORK_Human || target->GetEffectiveKind() != ORK_Human || !target->IsValid())
            continue;
        const CHumanCreature* other = FindHuman(target->index, uint32_t(target->serial));
        const CMapMoveable* entry = other ? other->GetMoveable() : nullptr;
        if (!entry)
            continue;
        CMapPos at;
        entry->GetCurrentNode(at);
        if (at == cell)
            return other;
    }
    return nullptr;
}

// What the display learns of a blow: the missile of a ranged weapon flies to the cell, a human
// struck at there has its event.
void AnnounceStrike(const CHumanCreature& human, const SWeapon& weapon, const CMapPos& here, const CMapPos& target)
{
    if (weapon.ranged && weapon.munition >= 0)
    {
        SMissileRecord missile;
        missile.from = here;
        missile.to = target;
        missile.fromOffsetY = kMissileFromOffsetY;
        missile.toOffsetY = kMissileToOffsetY;
        missile.munition = weapon.munition;
        // Distance 5 takes 10 ticks. A shot at the shooter's own node would come to 0 and is
        // raised to 1.
        missile.ticks = std::max(1, GetMapDistance(here, target) * kMissileTicksPerNode);
        BroadcastMissile(missile);
    }
    if (const CHumanCreature* struck = StruckHuman(human, target))
        PostHumanStruckEvent(*struck, here, human.player);
}
} // namespace

void FaceAndStrike(CHumanCreature& human, const CMapPos& target)
{
    const CMapPos here = *human.GetPositionPtr();
    const int facing = GetDirectionToward(here.x, here.y, target.x, target.y, false);
    // The weapon is read again from the human, because this function is also declared for callers
    // elsewhere that have no SWeapon at hand.
    const SWeapon weapon = WeaponOf(human);
    // Missile and struck event go out only when the action has started, so the display shows no
    // blow that was not struck.
    if (StartAtomicAction(human, weapon.strike, facing))
        AnnounceStrike(human, weapon, here, target);
    human.activityStatus = TS_Running;
}

bool IsComradeAttackingAt(const CHumanCreature& human, const CMapPos& node)
{
    if (!node.IsInNodeGrid())
        return false;
    CMapMoveableIterator occupants;
    for (int m = occupants.StartNode(node); m != -1; m = occupants.Next())
    {
        const CMapMoveable* entry = FindMapMoveable(m);
        // The human itself is skipped, otherwise its own strike would make it leave its node.
        if (!entry || entry->kind != MMK_Human || int(entry->objectIndex) == human.index)
            continue;
        const CHumanCreature* other = FindHuman(int(entry->objectIndex));
        if (other && other->player == human.player && other->atomicAction == AA_AttackSomeone)
            return true;
    }
    return false;
}

// The position is input and output: it enters as the target's node and leaves as the place to
// stand. When the result is false it is unchanged.
bool FindAttackPosition(CHumanCreature& human, CMapPos& position, bool avoidOwnNode)
{
    const SWeapon weapon = WeaponOf(human);
    SAttackPositionSearch search;
    search.target = position;
    search.searcher = *human.GetPositionPtr();
    search.minimum = weapon.minimum;
    search.maximum = weapon.maximum;
    search.human = &human;
    search.avoidOwnNode = avoidOwnNode;
    FloodSearch(search.searcher, kAttackPositionSearchLimit, true, &VisitAttackPosition, &search, false);
    if (search.count == 0)
        return false;
    // The check for zero above must come first, since the count is the divisor here.
    position = search.found[NextGameRandom() % unsigned(search.count)];
    return true;
}

int GetWeaponMinimumRange(const CHumanCreature& human) { return WeaponOf(human).minimum; }
int GetWeaponMaximumRange(const CHumanCreature& human) { return WeaponOf(human).maximum; }

bool FindNodeOnRing(const CMapPos& origin, const CMapPos& centre, CMapPos& out, int radius)
{
    if (radius < 0 || !g_LogicMapData.nodes)
        return false;
    const int region = RegionAt(origin);
    CMapPos at = centre;
    // The walk round the ring begins at its upper left corner, radius steps from the centre.
    for (int i = 0; i < radius; ++i)
        at.Step(MD_UpLeft);
    bool found = false;
    int best = 0;
    auto consider = [&](const CMapPos& node)
    {
        const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
        if (!record || record->IsBlocked() || record->region != region)
            return;
        const int d = GetMapDistance(node, origin);
        // The strict comparison keeps the first of several equally near nodes, so the result
        // depends on the direction in which the ring is walked.
        if (!found || d < best)
        {
            found = true;
            best = d;
            out = node;
        }
    };
    // A ring of radius 0 is the centre alone, which the loops below would never consider because
    // each side has no steps.
    if (radius == 0)
        consider(at);
    // Six sides of radius steps each: radius 2 considers 12 nodes. The output is written only by a
    // usable node, so it keeps its old value when the result is false.
    for (int direction = 0; direction < 6; ++direction)
        for (int i = 0; i < radius; ++i)
        {
            consider(at);
            at.Step(direction);
        }
    return found;
}

} // namespace NJ7Creatures
