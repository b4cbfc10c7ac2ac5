#include "creatures/humans/HumanLinks.h"

#include <algorithm>

#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/MoveableItem.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kHouseDoorBit = 0x02;
constexpr int kStationMarkerValue = 1;
constexpr int kStandFacing = 2;

// Announce (g, n, b) on a house; a house that is gone takes nothing.
void Announce(int house, int good, int amount, bool booking)
{
    if (CHouse* record = FindHouse(house))
        record->AddIncoming(good, amount, booking);
}

void Reserve(CVehicleCreature* vehicle, int good, int amount, const CHumanCreature& human)
{
    if (vehicle && CanVehicleCarryGood(*vehicle, good))
        ReserveVehicleGoods(*vehicle, good, amount, int(human.serial));
}

// A vehicle order whose vehicle is still used with the serial, stands on the target cell and
// lets its passengers in at the approach cell.
bool IsVehicleOrderValid(const CHumanCreature& human)
{
    const SHumanOrder& order = human.currentOrder;
    if (order.kind != OK_Vehicle)
        return false;
    const CVehicleCreature* vehicle = FindVehicle(order.objectIndex, uint32_t(order.objectSerial));
    CMapPos access;
    return vehicle && vehicle->GetPassengerNode(access, 0) && access == order.secondCell &&
           vehicle->GetMapPosition() == order.targetCell;
}

void SetStandFacing(CHumanCreature& human)
{
    if (CMapMoveable* entry = human.GetMoveable())
        entry->facing = kStandFacing;
}

bool IsMoveableWalking(const CMapMoveable* entry)
{
    const NJ7Logic::CWalkRequest* walk = entry ? entry->GetWalkRequest() : nullptr;
    return entry && (entry->stepping || (walk && walk->IsActive()));
}
} // namespace

void CancelPendingAction(CHumanCreature& human)
{
    const int good = human.goodInUse;
    const int orderHouse = human.GetOrderHouse();
    const bool positionOrder = human.GetOrderKind() == OK_Position;
    const bool woman = human.IsWoman();
    switch (human.houseAction)
    {
    case PA_FetchSelf:
        // A fetch booked nothing at its source (see WalkToFetch), so nothing goes back there.
        break;
    case PA_FetchWork:
        if (positionOrder)
            break;
        if (IsVehicleOrderValid(human))
            Reserve(human.GetValidVehicle(), good, 1, human);
        if (human.HasWorkHouse())
            Announce(human.workHouse.index, good, -1, true);
        break;
    case PA_FetchHome:
        if (human.HasHome())
            Announce(human.home.index, good, -1, true);
        break;
    case PA_Bring:
        if (positionOrder)
            break;
        if (orderHouse != -1)
            Announce(orderHouse, good, -1, true);
        else if (IsVehicleOrderValid(human))
            Reserve(human.GetValidVehicle(), good, -1, human);
        else if (human.HasWorkHouse())
            Announce(human.workHouse.index, good, -1, true);
        else if (woman && human.HasHome())
            Announce(human.home.index, good, -1, true);
        break;
    case PA_Flush:
        // Taking a good out of a house to carry it off booked nothing there, as a fetch from a
        // house books nothing at its source (see WalkToFetch); out of a vehicle it reserved one unit.
        if (human.carriedGood != 0)
            Announce(orderHouse, human.carriedGood, -1, false);
        else if (!woman && human.GetOrderKind() == OK_Vehicle)
            Reserve(FindVehicle(human.currentOrder.objectIndex, uint32_t(human.currentOrder.objectSerial)), good, 1,
                    human);
        break;
    case PA_UnEquip:
        // Putting equipment down into a house announced it there (WalkToDeliver).
        if (orderHouse != -1)
            Announce(orderHouse, good, -1, false);
        break;
    default:
        break;
    }
    human.houseAction = PA_None;
}

void ClearHomeHouse(CHumanCreature& human)
{
    if (human.IsWoman() && human.houseAction != PA_None && human.houseAction != PA_FetchSelf)
    {
        CancelPendingAction(human);
        human.goodInUse = 0;
    }
    human.home = {-1, 0};
}

void ClearWorkHouse(CHumanCreature& human)
{
    const int current = human.currentGood;
    // A fetch for the work house, and a bring that no house order names, booked at the work house
    // through the link that goes now: whatever the good, they are given up while it still names it.
    const bool bookedThroughLink =
        human.houseAction == PA_FetchWork || (human.houseAction == PA_Bring && human.GetOrderHouse() == -1);
    if (human.houseAction != PA_None &&
        (bookedThroughLink || human.goodInUse == current || current == 57 || current == 58 || current == 65))
    {
        CancelPendingAction(human);
        human.goodInUse = 0;
    }
    human.workHouse = {-1, 0};
    // What the human learns from its job follows the job changes; here it re-chooses its good.
    human.UpdateGoodChoice();
}

void ClearVehicle(CHumanCreature& human)
{
    if (human.houseAction != PA_None && human.houseAction != PA_FetchSelf)
    {
        CancelPendingAction(human);
        human.goodInUse = 0;
    }
    if (CVehicleCreature* vehicle = human.GetValidVehicle(); vehicle && vehicle->FindSeatOf(human.index) != -1)
        RemovePassenger(*vehicle, human);
    human.vehicle = {-1, 0};
}

bool EnterHouse(CHumanCreature& human)
{
    if (human.insideHouse)
        return false;
    const SLogicMapNode* node = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(*human.GetPositionPtr()) : nullptr;
    if (!node || node->kind != NK_House || !(node->data2 & kHouseDoorBit))
        return false;
    const CHouse* house = FindHouse(node->HouseIndex());
    if (!house || house->logicType == 10 || house->logicType == 11)
        return false;
    human.insideHouse = 1;
    return true;
}

bool LeaveHouse(CHumanCreature& human)
{
    if (!human.insideHouse)
        return false;
    SetStandFacing(human);
    human.insideHouse = 0;
    return true;
}

void AbortHouseActivity(CHumanCreature& human)
{
    if (human.atomicAction != AA_Walk)
    {
        ClearAtomicAction(human);
        ResetToIdle(human);
        // One step from Idle, without taking a command or looking at its needs in it.
        human.needsCheckedThisTick = 1;
        human.commandTakenThisTick = 1;
        RunStateMachine(human);
        SetStandFacing(human);
    }
    human.insideHouse = 0;
}

bool EnterVehicle(CHumanCreature& human)
{
    CVehicleCreature* vehicle = human.GetValidVehicle();
    if (!vehicle || !MarkPassengerAboard(*vehicle, human))
        return false;
    if (CMapMoveable* entry = human.GetMoveable())
        entry->RemoveFromNode();
    human.ClearOrder();
    human.ClearPendingOrder();
    human.inVehicle = 1;
    UpdateStationMarker(human);
    return true;
}

void LeaveVehicleAt(CHumanCreature& human, const CMapPos& cell)
{
    human.activityStatus = TS_Done;
    if (CMapMoveable* entry = human.GetMoveable())
        entry->PlaceOnNode(cell);
    human.inVehicle = 0;
    human.workProgress = 0;
    human.targetCell = cell;
    UpdateStationMarker(human);
}

int GetDefendedHouseHere(const CHumanCreature& human) { return human.GetHouseAtPosition(); }

bool HasWorkPointJob(const CHumanCreature& human)
{
    // The jobs that work at a post of their own are those whose job type has the user give them a
    // place of work after a change of job.
    return g_pJobTypes && human.job > 0 && human.job < kJobTypeCount &&
           g_pJobTypes[human.job].userShouldAttachWorkPlaceAfterJobChange != 0;
}

bool ShowsStationMarker(const CHumanCreature& human)
{
    if (!HasWorkPointJob(human) || human.inVehicle)
        return false;
    if (human.HasWorkHouse())
    {
        CMapPos door;
        return GetHouseDoor(human.workHouse.index, door) && door != human.targetCell;
    }
    if (human.JobMustHaveWorkHouse())
        return false;
    if (human.IsBuilder())
        return human.HasRoadWorkAtTarget() || human.HasWallWorkAtTarget();
    return true;
}

int FindStationMarker(const CHumanCreature& human)
{
    const CMoveableItemList* items = CMoveableItemList::GetInstance();
    // Every human's creation looks for its marker before it has one: the list's count of items
    // per carrier answers that without a scan.
    if (!items || items->GetUsedCount() == 0 || !items->MayCarry(human.index))
        return -1;
    // A human with items looks through the pool: the records are walked directly, and the pool's
    // own in-use test confirms only a match.
    const int last = std::min(items->GetHighestUsed(), items->GetCapacity() - 1);
    const CMoveableItem* records = items->GetRecord(0);
    const int32_t carrier = human.index;
    auto isMarker = [&](int i)
    {
        const CMoveableItem& item = records[i];
        return item.carrier == carrier && item.used && item.kindValue == kStationMarkerValue && items->IsInUse(i);
    };
    int i = std::max(items->GetLowestUsed(), 0);
    // Four carriers at a time: almost every item belongs to another human.
    for (; i + 3 <= last; i += 4)
        if ((records[i].carrier == carrier) | (records[i + 1].carrier == carrier) |
            (records[i + 2].carrier == carrier) | (records[i + 3].carrier == carrier))
            for (int k = i; k < i + 4; ++k)
                if (isMarker(k))
                    return k;
    for (; i <= last; ++i)
        if (isMarker(i))
            return i;
    return -1;
}

void CreateStationMarker(CHumanCreature& human)
{
    if (CMoveableItemList* items = CMoveableItemList::GetInstance())
        items->CreateItem(kStationMarkerValue, human.targetCell, human.index);
}

int DeleteStationMarker(CHumanCreature& human)
{
    const int item = FindStationMarker(human);
    if (item != -1)
        CMoveableItemList::GetInstance()->DeleteItem(item);
    return item;
}

void UpdateStationMarker(CHumanCreature& human)
{
    const int item = FindStationMarker(human);
    const bool shown = ShowsStationMarker(human);
    if (item == -1)
    {
        if (shown)
            CreateStationMarker(human);
        return;
    }
    if (shown)
        CMoveableItemList::GetInstance()->GetRecord(item)->MoveTo(human.targetCell);
    else
        CMoveableItemList::GetInstance()->DeleteItem(item);
}

void AimAtHouseDoor(CHumanCreature& human, int house, bool home)
{
    CMapPos door;
    if ((home && !human.IsAdult()) || !GetHouseDoor(house, door))
        return;
    human.targetCell = door;
    human.workProgress = 0;
    UpdateStationMarker(human);
}

// ---- the vehicle side of the links (its seats and cargo are the vehicle's behaviour)

bool IsVehicleAtShore(const CVehicleCreature& vehicle)
{
    // A ship lies at the shore while it is docked: its creation docks it beside land, and every
    // move casts it off (the tick that would dock it again is not part of this program).
    return vehicle.docked != 0;
}

bool LetPassengerOut(CVehicleCreature& vehicle, CHumanCreature& human)
{
    if (IsMoveableWalking(vehicle.GetMoveable()) && vehicle.hitPoints > 0)
        return false;
    const int seat = vehicle.FindSeatOf(human.index);
    if (seat == -1)
        return false;
    if (!vehicle.seats[seat].seated)
        return true;
    CMapPos access;
    if (!vehicle.GetPassengerNode(access, 0))
        return false;
    LeaveVehicleAt(human, access);
    vehicle.seats[seat].seated = 0;
    return true;
}

bool MarkPassengerAboard(CVehicleCreature& vehicle, const CHumanCreature& human)
{
    const int seat = vehicle.FindSeatOf(human.index);
    CMapPos access;
    if (seat == -1 || !vehicle.GetPassengerNode(access, 0) || *human.GetPositionPtr() != access)
        return false;
    vehicle.seats[seat].seated = 1;
    return true;
}

bool RemovePassenger(CVehicleCreature& vehicle, CHumanCreature& human)
{
    if (!vehicle.FreeSeat(human.index))
        return false;
    human.vehicle = {-1, 0};
    return true;
}

bool CanVehicleCarryGood(const CVehicleCreature& vehicle, int good)
{
    return CVehicle(const_cast<CVehicleCreature&>(vehicle)).CanCarryGood(good);
}

bool ReserveVehicleGoods(CVehicleCreature& vehicle, int good, int amount, int requesterSerial)
{
    return CVehicle(vehicle).ReserveGoods(good, amount, requesterSerial);
}

} // namespace NJ7Creatures
