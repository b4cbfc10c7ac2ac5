// The handlers of the human command codes 4..87 (the memberships and the job change are in
// MembershipCommands.cpp). Most wait while the human cannot start a new action; a handler whose
// object is gone or whose preconditions fail drops its command.
#include "creatures/commands/CommandHandlers.h"

#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanMessages.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/players/TradeManager.h"
#include "logic/vehicles/VehicleCreature.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

namespace NJ7Creatures
{

using NJ7Logic::CHouse;
using NJ7Logic::CMapPos;
using NJ7Logic::CObjectRef;
using NJ7Logic::CTradeRoute;

namespace
{
// The two landscape types ExecOpenChest accepts as a chest.
constexpr int kChestLandscapeA = 85, kChestLandscapeB = 86;
// Goods that CmdEat and CmdRest look for: a human who holds the matching one has the command
// dropped.
constexpr int kFoodItem = 50, kStaminaItem = 51;
// CmdGoodie carries an activity number; one outside this range is replaced by the first.
constexpr int kFirstPastime = HA_Goodie, kLastPastime = HA_Goodie5;
// Sent to the vehicle, not to the human.
constexpr int kVehicleMoveCommand = 101;

// The common test for waiting: a handler that returns CR_Keep on it leaves the command for a later
// try. Whatever a handler does before this test takes effect even for a busy human and is repeated
// on the next try.
bool Busy(const CHumanCreature& human) { return !CanStartNewAction(human); }

// Sets the pair and no more; StartActivity does the real start when the step loop comes to it.
// Returning CR_Started lets a handler end with this call.
int Start(CHumanCreature& human, int activity)
{
    human.activity = activity;
    human.activityStatus = TS_NeedToStart;
    return CR_Started;
}

void ClearAttackTargets(CHumanCreature& human)
{
    human.attackTarget = CObjectRef();
    human.secondTarget = CObjectRef();
}

// Takes whatever number a command carries, so the cell may lie off the map. Handlers that need a
// real node test IsInNodeGrid or go through GetNodeChecked.
CMapPos Unpacked(int packed)
{
    CMapPos cell;
    cell.SetPacked(packed);
    return cell;
}

CMapPos PositionOf(const CHumanCreature& human)
{
    CMapPos at;
    human.GetPosition(at);
    return at;
}

// -1 stands for no node. Two cells without a node would compare equal, which is why ExecMoveTo
// tests for a negative region as well.
int RegionAt(const CMapPos& node)
{
    const NJ7Logic::SLogicMapNode* record = NJ7Logic::CLogicMap::GetNodeChecked(node);
    return record ? record->region : -1;
}

// 0 means no landscape there and matches neither chest type.
int LandscapeTypeAt(const CMapPos& node)
{
    const NJ7Logic::SLogicMapNode* record = NJ7Logic::CLogicMap::GetNodeChecked(node);
    return record && record->kind == NJ7Logic::NK_Landscape ? record->LandscapeType() : 0;
}

// Null covers a missing manager as well as a human without a route, whose tradeRoute is negative;
// the route handlers drop their command on it.
CTradeRoute* RouteOf(const CHumanCreature& human)
{
    NJ7Logic::CTradeManager* trade = NJ7Logic::CTradeManager::GetInstance();
    return trade && human.tradeRoute >= 0 ? trade->GetRouteChecked(human.tradeRoute) : nullptr;
}

// The humans whose walk to a cell makes that cell their post.
bool TakesPostOnWalk(const CHumanCreature& human)
{
    // One match is enough. Apart from fighters and jobs 27 and 6, these are humans who lack the
    // home, vehicle or work house named in their condition.
    return human.IsFighter() || human.IsJob27() || human.IsJob6() || (human.IsWoman() && !human.HasHome()) ||
           (!human.IsAdult() && !human.HasHome()) ||
           (human.IsHandcartDriver() && !human.HasWorkHouse() && !human.HasValidVehicle()) ||
           (human.JobMustHaveWorkHouse() && !human.HasWorkHouse());
}

// The result of ExecLeaveWork is not passed on: the walk has already begun and stands either way.
void TakeWalkPost(CHumanCreature& human, const CMapPos& cell)
{
    TakePost(human, cell);
    if (human.HasWorkHouse())
        ExecLeaveWork(human);
}

// A move cancels what the human was told before, even while it has to wait itself: the waiting
// attack command, the targets and both orders go before the busy test. Then it tries the cell, and
// after that a free node nearby.
int ExecMoveTo(CHumanCreature& human, int packed)
{
    // Slots are indexed by the code less kFirstSlotCode, and code 0 marks a slot as empty.
    human.commands[CmdAttack - kFirstSlotCode].code = 0;
    ClearAttackTargets(human);
    human.ClearOrder();
    human.ClearPendingOrder();
    if (Busy(human))
        return CR_Keep;
    const CMapPos cell = Unpacked(packed);
    if (WalkToAndWait(human, cell))
    {
        if (human.IsEnrolledAtSchool())
            ExecLeaveSchool(human);
        // Humans outside TakesPostOnWalk walk to the cell too, but keep their old post and their
        // work house.
        if (TakesPostOnWalk(human))
            TakeWalkPost(human, cell);
        return CR_Started;
    }
    // No walk to the cell itself: a free node beside it will do when it lies in the human's region.
    const int region = RegionAt(cell);
    // A copy, because the search changes its argument and the cell asked for is still needed for
    // the post below.
    CMapPos free = cell;
    // The order of the tests matters: the regions are compared before the search, and the walk is
    // tried last, when a free node is known.
    if (region < 0 || region != RegionAt(PositionOf(human)) || !MoveToFreeNodeNearby(free, false) ||
        !WalkToAndWait(human, free))
        return CR_Drop;
    if (human.IsEnrolledAtSchool())
        ExecLeaveSchool(human);
    // Fewer humans take a post here than above, and it is again the cell asked for, not the free
    // node. If that cell is blocked, MoveBlockedPost can shift the post in a later step.
    if (human.IsFighter() || human.IsJob27())
        TakeWalkPost(human, cell);
    return CR_Started;
}

// StartNeed chooses its routine by the need, so need and activity are set together. A caller that
// resets the human has to do so before this call, as ResetToIdle clears the need.
int ExecFulfillNeed(CHumanCreature& human, int need)
{
    human.need = need;
    return Start(human, HA_FulfillNeeds);
}

int ExecWatch(CHumanCreature& human, int index, int serial)
{
    const CHumanCreature* watched = index >= 0 ? NJ7Logic::FindHuman(index, uint32_t(serial)) : nullptr;
    // Tested before Busy, so the command of a human who may not watch, or whose watched human is
    // gone, does not wait in vain.
    if (!human.JobAllowsEnjoy() || !watched)
        return CR_Drop;
    if (Busy(human))
        return CR_Keep;
    const CMapPos own = PositionOf(human);
    // Emptied and filled before the call below, because GetOrderDirection works on the current
    // order. The target is the watched human's cell, the second cell the human's own.
    human.currentOrder = {};
    human.currentOrder.kind = OK_Cell;
    human.currentOrder.targetCell = PositionOf(*watched);
    human.currentOrder.secondCell = own;
    StartCheering(human, human.GetOrderDirection());
    return CR_Started;
}

int ExecMarry(CHumanCreature& human)
{
    // Two different refusals: a human who is not marriageable loses the command, one who cannot
    // marry just now keeps it.
    if (!human.IsMarriageable())
        return CR_Drop;
    if (!human.CanMarryNow() || Busy(human))
        return CR_Keep;
    // A marriage already in progress is not started over, but the command counts as done.
    if (human.activity != HA_Marry)
        Start(human, HA_Marry);
    return CR_Started;
}

// Moves the post of a human whose job has a work point. For a builder the ties to the old post are
// settled first: the booking, then the building site or, without one, the plan reservations.
int ExecSetWorkPoint(CHumanCreature& human, int packed)
{
    if (Busy(human))
        return CR_Keep;
    // A post off the map would be no place to work at and no start for the searches around it.
    if (!HasWorkPointJob(human) || !Unpacked(packed).IsInNodeGrid())
        return CR_Drop;
    if (human.IsBuilder())
    {
        if (human.houseAction != PA_None && human.houseAction != PA_FetchSelf)
            CancelPendingAction(human);
        if (human.HasWorkHouse())
        {
            // If the site cannot be left yet, the command waits and the post stays where it is.
            // Moving it first would leave the builder tied to one place with his post at another.
            if (ExecLeaveBuildSite(human) == CR_Keep)
                return CR_Keep;
        }
        else
            ReleasePlanReservationsAtPost(human);
    }
    // Must follow the release above, which finds the reservations through the old targetCell.
    TakePost(human, Unpacked(packed));
    return CR_Started;
}

int ExecOpenChest(CHumanCreature& human, int packed)
{
    // A good in hand makes the command wait just as a busy human does; it is not dropped for that.
    if (Busy(human) || human.carriedGood != 0)
        return CR_Keep;
    const CMapPos cell = Unpacked(packed);
    const int type = LandscapeTypeAt(cell);
    CMapPos approach;
    if ((type != kChestLandscapeA && type != kChestLandscapeB) || !human.IsAdult() ||
        !NJ7Logic::CLogicMap::FindWalkableNodeNearLandscape(cell, approach))
        return CR_Drop;
    human.currentOrder = {};
    human.currentOrder.kind = OK_Landscape;
    human.currentOrder.targetCell = cell;
    human.currentOrder.secondCell = approach;
    // Recorded so that a change of the landscape can be told from the order itself.
    human.currentOrder.expectedLandscape = type;
    // WatchOrder looks at an order while a house action is set, so this value also puts the chest
    // order under its watch: once the order is no longer valid, the activity fails.
    human.houseAction = PA_FetchSelf;
    return Start(human, HA_OpenChest);
}

int ExecBuildGuide(CHumanCreature& human, int packed)
{
    if (Busy(human))
        return CR_Keep;
    if (!human.IsJob27() || !Unpacked(packed).IsInNodeGrid())
        return CR_Drop;
    // A waiting explore command could move the post again after the guide has been started.
    human.commands[CmdExplore - kFirstSlotCode].code = 0;
    human.ClearOrder();
    TakePost(human, Unpacked(packed));
    return Start(human, HA_BuildGuide);
}

// With keepPost set, the present position becomes the post before the busy test, so a command that
// has to wait fixes the post already.
int ExecExplore(CHumanCreature& human, int packed, int keepPost)
{
    if (keepPost != 0)
        TakePost(human, PositionOf(human));
    if (Busy(human))
        return CR_Keep;
    if (!human.IsJob27())
        return CR_Drop;
    const CMapPos cell = Unpacked(packed);
    // -1 means no cell was given: the post stays, and the order is cleared unless the human stands
    // at it. A given cell becomes post, target and second cell at once.
    if (packed != -1 && cell.IsInNodeGrid())
    {
        TakePost(human, cell);
        human.currentOrder = {};
        human.currentOrder.kind = OK_Cell;
        human.currentOrder.targetCell = human.currentOrder.secondCell = cell;
    }
    else if (!human.IsAtTargetCell())
        human.ClearOrder();
    return Start(human, HA_ExploreArea);
}

// Changes the good the human works on and lets go of what hung on the old one: the target house,
// the progress, a builder's plan reservations and a work house that has no place for the new good.
int ExecSelectGood(CHumanCreature& human, int good)
{
    if (Busy(human))
        return CR_Keep;
    if (!human.IsGoodEnabledForJob(good))
        return CR_Drop;
    // Asked before currentGood changes, because the test is about the old good.
    if (human.IsCurrentGood59To63())
        human.targetHouse = {-1, 0};
    human.currentGood = good;
    human.goodChoiceCursor = good;
    human.workProgress = 0;
    if (human.IsBuilder() && !human.HasWorkHouse())
        ReleasePlanReservationsAtPost(human);
    // 0 and 65 name no particular good, so with either the work house is kept.
    constexpr int kAnyGood = 65;
    if (human.IsWorkerJob() && human.HasWorkHouse() && !human.IsEnrolledAtSchool() && good != 0 && good != kAnyGood)
    {
        const CHouse* house = NJ7Logic::FindHouse(human.workHouse.index, human.workHouse.serial);
        // The two calls ask for both kinds of stock slot, and one hit is enough to stay. With good
        // 30 and a house that has no slot for it, both fail and the human leaves his work.
        if (house && !house->HasStockSlot(good, true) && !house->HasStockSlot(good, false))
            ExecLeaveWork(human);
    }
    return CR_Started;
}

// Changes the choice and then brings the current good into line. A good raised for a human who has
// none becomes current at once; a current good that is now switched off makes a working human take
// the next. The command itself does not wait for a busy human.
int ExecChangeGoodChoice(CHumanCreature& human, int good, int steps)
{
    human.ChangeGoodChoice(good, steps);
    if (steps > 0 && human.HasNoCurrentGood() && CHumanCreature::IsGoodInRange(good))
    {
        human.currentGood = good;
        human.goodChoiceCursor = good;
        // An idle human is reset to NeedToStart, so he does not finish idling before he turns to
        // the new good.
        if (human.activity == HA_Idle && CanStartNewAction(human))
            ResetToIdle(human);
    }
    else if (steps <= 0 && good == human.currentGood && human.IsGoodSwitchedOff(good) &&
             human.activity == HA_ExecuteJob && CanStartNewAction(human))
    {
        // Reset first, while the old good is still current, then choose the next one.
        ResetToIdle(human);
        human.SelectNextGood();
    }
    // The order that ResetToIdle saved is not taken up again: the posted command ends in
    // ReturnToJob, which clears pendingOrder.
    PostCommandToSelf(human, CmdResumeJob, 0, 0);
    return CR_Started;
}

int ExecResumeJob(CHumanCreature& human)
{
    // ReturnToJob drops both orders, so the command waits until the hands are empty and equipping
    // is over.
    if (human.carriedGood != 0 || human.activity == HA_Equip || Busy(human))
        return CR_Keep;
    ReturnToJob(human);
    return CR_Started;
}

int ExecPupilSetting(CHumanCreature& human, int value, bool first)
{
    if (Busy(human))
        return CR_Keep;
    CHouse* school = NJ7Logic::FindHouse(human.workHouse.index, human.workHouse.serial);
    // The first setting waits for a human who is not a pupil yet; the second is dropped in that
    // case.
    if (!school || !school->IsPupil(human.index))
        return first ? CR_Keep : CR_Drop;
    if (first)
        school->SetPupilFirstSetting(human.index, value);
    else
        school->SetPupilSecondSetting(human.index, value);
    // Either setting starts the training again from 0.
    human.experience[NJ7Logic::kTrainingExperience] = 0;
    human.NotifyChanged(0);
    return CR_Started;
}

int ExecRouteStop(CHumanCreature& human, int house, int serial, bool add)
{
    CTradeRoute* route = human.IsOxcartDriver() ? RouteOf(human) : nullptr;
    if (!route)
        return CR_Drop;
    if (add)
    {
        // The third argument of AddStop tells whether the stop belongs to another player. A house
        // that is not found gives null and so false; AddStop decides whether to accept it.
        // Removing a stop needs no lookup, so one whose house is gone can still be taken off.
        const CHouse* stop = house >= 0 ? NJ7Logic::FindHouse(house, uint32_t(serial)) : nullptr;
        if (!route->AddStop(house, serial, stop && stop->player != human.player))
            return CR_Drop;
    }
    else
        route->RemoveStop(house, serial);
    // After adding and removing alike, the transport flags set for the former stops are cleared.
    ClearRouteSelections(human);
    return CR_Started;
}

// Cuts other ties before the new one is made: first the old vehicle, then school, building site or
// work house. The new vehicle has to accept the human as a passenger before its reference is
// stored.
int ExecBoardVehicle(CHumanCreature& human, int index, int serial)
{
    if (Busy(human))
        return CR_Keep;
    // The answer is handed on as it is: CR_Keep while the old vehicle has yet to stop or reach a
    // shore, so boarding is tried again later.
    if (human.HasValidVehicle())
        if (const int left = ExecLeaveVehicle(human); left != CR_Started)
            return left;
    if (human.HasWorkHouse())
    {
        // School is asked first because a pupil's school is held in workHouse too, and
        // ExecLeaveWork would be the wrong way out of it.
        const int left = human.IsEnrolledAtSchool() ? ExecLeaveSchool(human)
                         : human.IsBuilder()        ? ExecLeaveBuildSite(human)
                                                    : ExecLeaveWork(human);
        if (left != CR_Started)
            return CR_Drop;
    }
    NJ7Logic::CVehicleCreature* vehicle = index >= 0 ? NJ7Logic::FindVehicle(index, uint32_t(serial)) : nullptr;
    if (!vehicle)
        return CR_Drop;
    if (!CVehicle(*vehicle).AddPassenger(human))
    {
        PostCannotBoardVehicle(human);
        return CR_Drop;
    }
    ClearAttackTargets(human);
    // Index and serial are stored together; ExecEnterVehicle compares both before it lets the
    // human start towards the vehicle.
    human.vehicle = {vehicle->index, uint32_t(vehicle->serial)};
    PostCommandToSelf(human, CmdResumeJob, 0, 0);
    return CR_Started;
}

int ExecEnterVehicle(CHumanCreature& human, int index, int serial)
{
    // Dropped for a vehicle other than the human's own, for a human already inside, and for a
    // second command while entering is about to start or running. The serial is compared as signed
    // because the command carries it as an int.
    if (human.vehicle.index != index || int32_t(human.vehicle.serial) != serial || human.inVehicle ||
        (human.activity == HA_EnterVehicle &&
         (human.activityStatus == TS_NeedToStart || human.activityStatus == TS_Running)))
        return CR_Drop;
    if (Busy(human))
        return CR_Keep;
    return Start(human, HA_EnterVehicle);
}

int ExecSetCombatMode(CHumanCreature& human, int mode)
{
    if (Busy(human))
        return CR_Keep;
    // The modes are 1..3; a command byte may carry anything.
    if (mode < 1 || mode > 3)
        return CR_Drop;
    human.combatMode = mode;
    // Mode 3 gives up the second target; modes 1 and 2 keep it.
    if (mode == 3)
        human.secondTarget = CObjectRef();
    return CR_Started;
}

// Looks the target up by kind, index and serial and takes a position as the sign that it exists.
// The target is set before the busy test, so even a command that has to wait replaces the old one.
int ExecAttackObject(CHumanCreature& human, NJ7Logic::TObjectRefKind kind, int index, int serial)
{
    const CMapPos* at = nullptr;
    // A negative index names no object: the position stays null and the command is dropped.
    if (index >= 0)
        switch (kind)
        {
        case NJ7Logic::ORK_Human:
            if (const CHumanCreature* target = NJ7Logic::FindHuman(index, uint32_t(serial)))
                at = target->GetPositionPtr();
            break;
        case NJ7Logic::ORK_House:
            if (const CHouse* target = NJ7Logic::FindHouse(index, uint32_t(serial)))
                at = &target->position;
            break;
        case NJ7Logic::ORK_Animal:
            if (const NJ7Logic::CAnimalCreature* target = NJ7Logic::FindAnimal(index, uint32_t(serial)))
                at = target->GetPosition();
            break;
        case NJ7Logic::ORK_Vehicle:
            if (const NJ7Logic::CVehicleCreature* target = NJ7Logic::FindVehicle(index, uint32_t(serial)))
                at = target->GetMapPositionPtr();
            break;
        default:
            break;
        }
    if (!at)
        return CR_Drop;
    human.attackTarget = CObjectRef::Object(kind, index, uint32_t(serial));
    // A fighter without a work house makes the target's present place his post; others keep
    // theirs.
    if (human.IsFighter() && !human.HasWorkHouse())
        TakePost(human, *at);
    human.secondTarget = CObjectRef();
    if (Busy(human))
        return CR_Keep;
    return Start(human, HA_Attack);
}

// Aims at a place instead of an object, so there is no serial to check. An enemy object has to be
// on the cell at each try, or the command is dropped. The post is not moved.
int ExecAttackPosition(CHumanCreature& human, int packed)
{
    const CMapPos cell = Unpacked(packed);
    if (!IsEnemyObjectAt(human.player, cell))
        return CR_Drop;
    human.attackTarget = CObjectRef::Place(NJ7Logic::ORK_LandscapeObject, cell);
    human.secondTarget = CObjectRef();
    if (Busy(human))
        return CR_Keep;
    return Start(human, HA_Attack);
}

int ExecSetStopGood(CHumanCreature& human, int packedStop, int serial)
{
    CTradeRoute* route = human.IsOxcartDriver() ? RouteOf(human) : nullptr;
    // The value packs three things: bits 0 to 15 identify the stop, 16 to 23 the good, 24 to 31
    // whether it is selected. 0x010C0025 is stop 37, good 12, selected. The type is unsigned so
    // that shifting a value with its top bit set brings in zeros.
    const uint32_t bits = uint32_t(packedStop);
    NJ7Logic::CTradeRouteStop* stop = route ? route->FindStop(int(bits & 0xFFFF), serial) : nullptr;
    if (!stop)
        return CR_Drop;
    PostCommandToSelf(human, CmdResumeJob, 0, 0);
    stop->SetGoodSelected(int((bits >> 16) & 0xFF), (bits >> 24) != 0);
    return CR_Started;
}

int ExecSetCurrentStop(CHumanCreature& human, int value)
{
    CTradeRoute* route = human.IsOxcartDriver() ? RouteOf(human) : nullptr;
    // The current stop names one of the route's stops or none (-1).
    if (!route || value < -1 || value >= CTradeRoute::kMaxStops)
        return CR_Drop;
    PostCommandToSelf(human, CmdResumeJob, 0, 0);
    route->currentStop = value;
    return CR_Started;
}

int ExecDrop(CHumanCreature& human, int good, int slot)
{
    // With another good in hand the command waits; the carried good itself may be dropped right
    // away.
    if ((human.carriedGood != 0 && human.carriedGood != good) || human.activity == HA_Equip || Busy(human))
        return CR_Keep;
    // Cleared before ResetToIdle, which would otherwise copy the order of a walk or job into
    // pendingOrder.
    human.ClearOrder();
    if (good != human.carriedGood && !human.HoldsGood(good, slot))
        return CR_Drop;
    ResetToIdle(human);
    // After ResetToIdle, since that sets goodInUse to 0. StartActivity hands this good to
    // DropGood.
    human.goodInUse = good;
    return Start(human, HA_Drop);
}

int ExecEquip(CHumanCreature& human, int good)
{
    // The same good again: while it is being equipped a second command is superfluous and dropped;
    // while it is being dropped the command waits for that to end.
    if (human.goodInUse == good)
    {
        if (human.activity == HA_Equip)
            return CR_Drop;
        if (human.activity == HA_Drop)
            return CR_Keep;
    }
    if (human.inVehicle || Busy(human))
        return CR_Keep;
    human.ClearOrder();
    human.goodInUse = good;
    return Start(human, HA_Equip);
}
} // namespace

// Post and marker have to change together, and this call keeps them in step. It does not release
// what was reserved at the old post.
void TakePost(CHumanCreature& human, const CMapPos& cell)
{
    human.targetCell = cell;
    UpdateStationMarker(human);
}

// Works on targetCell as it stands, so it must be called before TakePost moves the post. Either
// manager may be absent.
void ReleasePlanReservationsAtPost(CHumanCreature& human)
{
    if (NJ7Logic::CRoadPlanManager* roads = NJ7Logic::CRoadPlanManager::GetInstance())
        roads->ReleasePlannedNode(human.player, human.targetCell);
    if (NJ7Logic::CWallPlanManager* walls = NJ7Logic::CWallPlanManager::GetInstance())
        walls->ReleasePlannedNode(human.player, human.targetCell);
}

// Runs over all kMaxStops places, used or not, clears their transport flags and advances the route
// once per place. Without a route it does nothing.
void ClearRouteSelections(CHumanCreature& human)
{
    CTradeRoute* route = RouteOf(human);
    if (!route)
        return;
    for (int n = 0; n < CTradeRoute::kMaxStops; ++n)
    {
        // By reference, or the zeros would go to copies.
        for (uint8_t& flag : route->stops[n].transportFlags)
            flag = 0;
        route->AdvanceStop();
    }
}

// Can take several tries: a transporter has to be at the shore, the vehicle has to stand, the
// human has to get out, and then he is taken off as a passenger. The state is read anew on each
// try, so CR_Keep needs no record of how far it came.
int ExecLeaveVehicle(CHumanCreature& human)
{
    if (Busy(human))
        return CR_Keep;
    NJ7Logic::CVehicleCreature* vehicle = human.GetValidVehicle();
    if (!vehicle)
        return CR_Drop;
    CVehicle ride(*vehicle);
    if (human.inVehicle)
    {
        if (ride.IsTransporter() && !IsVehicleAtShore(*vehicle))
            return CR_Keep;
        if (ride.IsWalking())
        {
            // It stops where it is first.
            CMapPos node = ride.GetMapPosition();
            // The moveable's position is preferred; GetMapPosition serves when there is none.
            if (const NJ7Logic::CMapMoveable* moveable = vehicle->GetMoveable())
                node = moveable->position;
            // The order to move to the node it is already on ends the drive; a later try then goes
            // on from there.
            ride.QueueCommand(NJ7Logic::MakeGameCommand(kVehicleMoveCommand, vehicle->player, vehicle->index,
                                                        int32_t(vehicle->serial), node.GetPacked(), 0));
            return CR_Keep;
        }
        if (!ride.LetPassengerOut(human))
            return CR_Keep;
    }
    // Reached directly by a human who belongs to the vehicle without sitting in it; he needs no
    // shore and no halt.
    if (!ride.RemovePassenger(human))
    {
        PostCannotLeaveVehicle(human);
        return CR_Drop;
    }
    return CR_Started;
}

// Finds the handler for a code and unpacks its two values. The result says what becomes of the
// command: started, kept for another try, or dropped.
int RunCommandHandler(CHumanCreature& human, const SGameCommandRecord& slot)
{
    const int code = slot.code;
    const int first = slot.values[2], second = slot.values[3];
    if (code >= CmdDropFirst && code <= CmdLastUsed)
    {
        // The codes run in four blocks: drop first, equip first, drop second, equip second. From
        // CmdDropSecond to just below CmdEquipSecond it is a drop, from there to CmdLastUsed an
        // equip. The second value, the slot, matters for dropping alone.
        const bool drop = code < CmdEquipFirst || (code >= CmdDropSecond && code < CmdEquipSecond);
        return drop ? ExecDrop(human, first, second) : ExecEquip(human, first);
    }
    switch (code)
    {
    case CmdMoveTo:
        return ExecMoveTo(human, first);
    case CmdStepAside:
        if (Busy(human))
            return CR_Keep;
        StepAside(human, second);
        return CR_Started;
    case CmdGoHome:
        return Busy(human) ? CR_Keep : Start(human, HA_GotoHome);
    case CmdEat:
        if (Busy(human))
            return CR_Keep;
        if (human.HoldsGood(kFoodItem, -1))
            return CR_Drop;
        // Before ExecFulfillNeed, because the reset clears the need that call sets.
        ResetToIdle(human);
        return ExecFulfillNeed(human, NE_Food);
    case CmdRest:
        if (Busy(human))
            return CR_Keep;
        return human.HoldsGood(kStaminaItem, -1) ? CR_Drop : ExecFulfillNeed(human, NE_Stamina);
    case CmdSocialize:
        // The job is tested before Busy, so a command the job forbids does not wait in its slot.
        if (!human.JobAllowsTalk())
            return CR_Drop;
        return Busy(human) ? CR_Keep : ExecFulfillNeed(human, NE_Social);
    case CmdPray:
        if (!human.JobAllowsPray())
            return CR_Drop;
        return Busy(human) ? CR_Keep : ExecFulfillNeed(human, NE_Religion);
    case CmdGoodie:
        if (human.IsFighter())
            return CR_Drop;
        if (!human.IsIdleAndFree() || Busy(human))
            return CR_Keep;
        return Start(human, first >= kFirstPastime && first <= kLastPastime ? first : kFirstPastime);
    case CmdWatch:
        return ExecWatch(human, first, second);
    case CmdMarry:
    case CmdResumeMarry:
        return ExecMarry(human);
    case CmdGetBoy:
    case CmdGetGirl:
        if (!human.CanHaveChild())
            return CR_Drop;
        return Busy(human) ? CR_Keep : Start(human, code == CmdGetBoy ? HA_GetBoy : HA_GetGirl);
    case CmdSetWorkPoint:
        return ExecSetWorkPoint(human, first);
    case CmdOpenChest:
        return ExecOpenChest(human, first);
    case CmdBuildGuide:
        return ExecBuildGuide(human, first);
    case CmdExplore:
        return ExecExplore(human, first, second);
    case CmdChangeJob:
        return ExecChangeJob(human, first);
    case CmdSelectGood:
        return ExecSelectGood(human, first);
    case CmdChangeGoodChoice:
        return ExecChangeGoodChoice(human, first, second);
    case CmdSetJob:
        return ExecSetJob(human, first);
    case CmdResumeJob:
        return ExecResumeJob(human);
    case CmdMoveIntoHome:
        return ExecMoveIntoHome(human, first, second);
    case CmdLeaveHome:
        return ExecLeaveHome(human);
    case CmdTakeWork:
        return ExecTakeWork(human, first, second);
    case CmdLeaveWork:
        return ExecLeaveWork(human);
    case CmdTakeBuildSite:
        return ExecTakeBuildSite(human, first, second);
    case CmdLeaveBuildSite:
        return ExecLeaveBuildSite(human);
    case CmdEnrolSchool:
        return ExecEnrolSchool(human, first, second);
    case CmdLeaveSchool:
        return ExecLeaveSchool(human);
    case CmdSetPupilFirst:
    case CmdSetPupilSecond:
        return ExecPupilSetting(human, first, code == CmdSetPupilFirst);
    case CmdAddRouteStop:
    case CmdRemoveRouteStop:
        return ExecRouteStop(human, first, second, code == CmdAddRouteStop);
    case CmdBoardVehicle:
        return ExecBoardVehicle(human, first, second);
    case CmdLeaveVehicle:
        return ExecLeaveVehicle(human);
    case CmdEnterVehicle:
        return ExecEnterVehicle(human, first, second);
    case CmdSetCombatMode:
        return ExecSetCombatMode(human, first);
    case CmdSetCombatFlag:
        if (Busy(human))
            return CR_Keep;
        human.combatOn = first != 0;
        human.NotifyChanged(0);
        return CR_Started;
    case CmdAttackHuman:
        return ExecAttackObject(human, NJ7Logic::ORK_Human, first, second);
    case CmdAttackHouse:
        return ExecAttackObject(human, NJ7Logic::ORK_House, first, second);
    case CmdAttackAnimal:
        return ExecAttackObject(human, NJ7Logic::ORK_Animal, first, second);
    case CmdAttackVehicle:
        return ExecAttackObject(human, NJ7Logic::ORK_Vehicle, first, second);
    case CmdAttackPosition:
        return ExecAttackPosition(human, first);
    case CmdAttack:
        // Names no target of its own: it starts the attack with the targets already stored in the
        // human.
        return Busy(human) ? CR_Keep : Start(human, HA_Attack);
    case CmdResetRoute:
        PostCommandToSelf(human, CmdResumeJob, 0, 0);
        ClearRouteSelections(human);
        // The work is done before this return, even for a busy human; as no activity is started,
        // the command just leaves its slot.
        return CR_Drop;
    case CmdSetStopGood:
        return ExecSetStopGood(human, first, second);
    case CmdSetCurrentStop:
        return ExecSetCurrentStop(human, first);
    default:
        // Code 3 has done its work when it was posted; other codes name no command.
        return CR_Drop;
    }
}

} // namespace NJ7Creatures
