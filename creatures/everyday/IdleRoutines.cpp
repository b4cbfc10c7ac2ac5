// Idling and the end of a walk: the idle animations by how long the human has idled, stepping
// aside for others and off house nodes, going back to the post or to a pastime, waiting for a
// partner, cheering, and what follows when a walk has arrived.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstdint>
#include <limits>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kIdleAttackRange = 50;
constexpr int kPostRange = 5;
constexpr int kCmdMoveTo = 4;
constexpr int kCmdStepAside = 5;
constexpr int kHouseDoorBit = 0x02;

bool IsSoldierAtWorkHouseDoor(const CHumanCreature& human) { return human.IsSoldier() && human.IsAtWorkHouseDoor(); }

// The other map moveables on the human's node, in the node's order, each asked to be stepped
// away from with a step-aside command taken at once; false when the human stopped idling.
bool StepAsideForOthers(CHumanCreature& human)
{
    CMapMoveableList* moveables = CMapMoveableList::GetInstance();
    const SLogicMapNode* node = NodeAt(*human.GetPositionPtr());
    if (!moveables || !node)
        return true;
    int steps = 0;
    for (int m = node->firstMoveable; m >= 0 && m < moveables->GetCapacity(); m = moveables->GetRecord(m)->nextOnNode)
    {
        if (++steps > moveables->GetCapacity())
            break; // a damaged chain
        if (m == human.moveable || !moveables->IsInUse(m))
            continue;
        const CMapMoveable& other = *moveables->GetRecord(m);
        if (other.kind == MMK_Human)
            if (const CHumanCreature* owner = FindHuman(other.objectIndex); owner && owner->activity == HA_GoAway)
                continue;
        // The human's own station marker stands on its post: an idler at its post does not
        // step aside from it, which it would do on every idle start.
        if (other.kind == MMK_Item && other.objectIndex == FindStationMarker(human))
            continue;
        PostCommandToSelf(human, kCmdStepAside, 0, 0);
        PickCommand(human);
        human.commandTakenThisTick = 1;
        if (human.activity != HA_Idle)
            return false;
    }
    return true;
}

// The pastime or the way back to the post of a human that has idled long enough; true when it
// took one of them.
bool LeaveLongIdle(CHumanCreature& human)
{
    if ((human.behaviourFlags & kStaysIdleFlag) || human.attackTarget.IsValid() ||
        HasCommandQueued(human, kCmdMoveTo) || human.HasValidVehicle())
        return false;
    if (GetMapDistance(*human.GetPositionPtr(), human.targetCell) < kPostRange)
    {
        if (!human.IsIdleAndFree())
            return false;
        human.activity = HA_Goodie;
        return true;
    }
    CMapPos post = human.targetCell;
    if (!MoveToFreeNodeNearby(post, true))
        return false;
    human.targetCell = post;
    if (!WalkTo(human, post, post))
        return false;
    human.idleCounter = 0;
    return true;
}

// stepAside false: the fallback of a step aside that found no place must not step aside again.
void RunIdle(CHumanCreature& human, bool stepAside)
{
    if (!human.IsFighter() && human.attackTarget.IsValid())
    {
        CMapPos at;
        if (human.attackTarget.GetPosition(at) && GetMapDistance(*human.GetPositionPtr(), at) < kIdleAttackRange)
        {
            human.activity = HA_Attack;
            return;
        }
        human.attackTarget = CObjectRef();
    }
    // A count that a file holds at its type's end stays there: every count from 15 on idles alike.
    if (human.idleCounter < std::numeric_limits<int32_t>::max())
        ++human.idleCounter;

    const CMapMoveable* entry = human.GetMoveable();
    if (entry && entry->IsPlaced())
    {
        CancelPendingAction(human);
        human.goodInUse = 0;
        if (!human.commandTakenThisTick && !IsSoldierAtWorkHouseDoor(human))
        {
            const CHouse* here = HouseOnNode(*human.GetPositionPtr());
            if (here && here->defenceMode)
            {
                if (human.carriedGood != 0)
                    DisposeCarriedGood(human);
                else
                    StartRunning(human, AA_IdleMedium, -1);
                return;
            }
            if (!StepAsideForOthers(human))
                return;
        }
        if (human.carriedGood != 0)
        {
            DisposeCarriedGood(human);
            return;
        }
        if (stepAside && human.idleCounter > 2 && IsHouseNode(*human.GetPositionPtr()) &&
            !IsSoldierAtWorkHouseDoor(human))
        {
            StepAside(human, 0);
            return;
        }
    }

    if (human.inVehicle && human.carriedGood != 0)
        if (CVehicleCreature* vehicle = human.GetValidVehicle())
        {
            CVehicle cargo(*vehicle);
            if (cargo.CanCarryGood(human.carriedGood) && !cargo.IsAnnouncedFull())
            {
                CancelPendingAction(human);
                cargo.ReserveGoods(human.carriedGood, 1, int(human.serial));
                cargo.LoadGoods(human.carriedGood, 1, int(human.serial));
                human.ClearCarriedGood();
            }
        }
    if (human.carriedGood != 0)
        human.ClearCarriedGood();

    // An animation that still plays goes on.
    if (human.atomicAction != AA_None && human.atomicAction != AA_Walk && human.animationRunning)
    {
        human.activityStatus = TS_Running;
        return;
    }

    const int n = human.idleCounter;
    int action;
    if (n <= 4)
        action = AA_IdleShortA + int(NextGameRandom() % 3);
    else if (n <= 9)
        action = AA_IdleMedium;
    else
    {
        if (LeaveLongIdle(human))
            return;
        if (human.IsFighter())
            action = AA_IdleMedium;
        else
            action = n > 14 ? AA_IdleLongest : AA_IdleLong;
    }
    StartRunning(human, action, -1);
}
} // namespace

void StartIdle(CHumanCreature& human) { RunIdle(human, true); }

void StepAside(CHumanCreature& human, int minSteps)
{
    CancelPendingAction(human);
    CMapPos node;
    const bool found = minSteps != 0 ? FindStepAsideNodeBeyond(human, minSteps, node) : FindStepAsideNode(human, node);
    if (found && WalkToAndWait(human, node))
    {
        human.activity = HA_GoAway;
        return;
    }
    human.activity = HA_Idle;
    human.activityStatus = TS_NeedToStart;
    RunIdle(human, false);
}

void StartCheering(CHumanCreature& human, int facing)
{
    if (human.carriedGood != 0)
        return;
    StartAtomicAction(human, AA_Enjoy, facing);
    human.activity = HA_Cheer;
    human.activityStatus = TS_Running;
}

void StartWaitForHuman(CHumanCreature& human)
{
    human.need = NE_None;
    CancelPendingAction(human);
    human.goodInUse = 0;
    human.ClearOrder();
    if (human.carriedGood != 0)
        SetDownCarriedGoodAndResume(human);
    else
        StartRunning(human, AA_IdleMedium, -1);
}

namespace
{
void EnterFinishedHouseAtDoor(CHumanCreature& human)
{
    const SLogicMapNode* node = NodeAt(*human.GetPositionPtr());
    if (!node || node->kind != NK_House || !(node->data2 & kHouseDoorBit))
        return;
    if (const CHouse* house = FindHouse(node->HouseIndex()); house && house->state == HS_Finished)
        EnterHouse(human);
}

void ToJob(CHumanCreature& human)
{
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
}
} // namespace

void FinishGoto(CHumanCreature& human)
{
    EnterFinishedHouseAtDoor(human);
    if (human.need != NE_None)
    {
        human.activity = HA_FulfillNeeds;
        human.activityStatus = TS_NeedToStart;
        return;
    }
    const SHumanOrder& order = human.currentOrder;
    if (order.kind == OK_Vehicle && !FindVehicle(order.objectIndex, uint32_t(order.objectSerial)))
    {
        human.ClearOrder();
        ToJob(human);
        return;
    }
    if (!human.HasReachedOrderTarget())
    {
        ToJob(human);
        return;
    }
    if (order.kind == OK_Vehicle)
    {
        human.activity = HA_EnterVehicle;
        human.activityStatus = TS_NeedToStart;
    }
    else if (order.kind == OK_Landscape && human.goodInUse == 64)
    {
        human.activity = HA_OpenChest;
        human.activityStatus = TS_NeedToStart;
    }
    else if (human.houseAction == PA_FetchSelf)
    {
        human.activity = HA_Equip;
        if (!InteractWithHouseStock(human))
        {
            human.failureReason = TF_NoGood;
            human.activityStatus = TS_Failed;
        }
    }
    else if (human.houseAction == PA_UnEquip)
    {
        human.activity = HA_Drop;
        DropGood(human, human.goodInUse);
    }
    else
        ToJob(human);
}

void FinishGotoAndWait(CHumanCreature& human)
{
    EnterFinishedHouseAtDoor(human);
    human.activity = HA_Idle;
    human.activityStatus = TS_NeedToStart;
}

} // namespace NJ7Creatures
