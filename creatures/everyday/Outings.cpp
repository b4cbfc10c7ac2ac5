// The everyday outings of a human: boarding a vehicle, opening a chest, building a guide and
// exploring the land around its post.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/knowledge/GameMessage.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/map/LogicMap.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kCmdOpenChest = 18;
constexpr int kCmdBuildGuide = 19;
constexpr int kCmdExplore = 20;
constexpr int kCmdEnterVehicle = 40;
constexpr int kShipNotAtShoreMessage = 43;
constexpr int kOpenChestAction = 91; // the chest's animation; 90 is a pupil's second exercise
// FinishGoto compares goodInUse with this same number to tell a walk to a chest from other
// landscape orders.
constexpr int kChestGood = 64;

void Fail(CHumanCreature& human, int reason)
{
    human.failureReason = reason;
    human.activityStatus = TS_Failed;
}

int RegionAt(const CMapPos& node)
{
    const SLogicMapNode* record = NodeAt(node);
    return record ? record->region : -1;
}
} // namespace

// Usually runs twice: first it walks to the access node, then FinishGoto sees the reached vehicle
// order and starts it again to board. The checks are repeated then, since the vehicle may have
// moved, filled up or gone.
void StartEnterVehicle(CHumanCreature& human)
{
    CVehicleCreature* vehicle = human.GetValidVehicle();
    if (!vehicle)
    {
        // The link no longer leads to a vehicle, so it is dropped before failing.
        ClearVehicle(human);
        human.activityStatus = TS_Failed;
        return;
    }
    CVehicle cargo(*vehicle);
    // The vehicle takes this kind of good but has no room. The human gets rid of the good first
    // and queues boarding again, unless the disposal failed.
    if (human.carriedGood != 0 && cargo.CanCarryGood(human.carriedGood) && cargo.IsFull())
    {
        CancelPendingAction(human);
        human.goodInUse = 0;
        DisposeCarriedGood(human);
        if (human.activityStatus != TS_Failed)
            PostCommandToSelf(human, kCmdEnterVehicle, vehicle->index, int(vehicle->serial));
        return;
    }
    if (cargo.IsTransporter() && !IsVehicleAtShore(*vehicle))
    {
        CGameMessage message(kShipNotAtShoreMessage, human.player, human.index);
        message.AddArgument(vehicle->type);
        SendGameMessage(message);
        Fail(human, TF_NoPath);
        return;
    }
    CMapPos access;
    // Human and access node must lie in the same region; this is checked before any walk is
    // attempted.
    if (!vehicle->GetPassengerNode(access, 0) || RegionAt(access) != RegionAt(*human.GetPositionPtr()))
    {
        Fail(human, TF_NoPath);
        return;
    }
    if (*human.GetPositionPtr() == access)
    {
        if (!EnterVehicle(human))
        {
            human.activityStatus = TS_Failed;
            return;
        }
        // Once on board, a delivery puts its good down and a fetch or flush picks one up. With
        // neither, boarding itself was the whole task and is done at once.
        int action = AA_None;
        if (IsDeliveringGood(human))
            action = AA_Pileup;
        else if (human.houseAction == PA_Flush || human.houseAction == PA_FetchWork)
            action = AA_Pickup;
        else
        {
            human.activityStatus = TS_Done;
            return;
        }
        if (!StartAtomicAction(human, action, -1))
        {
            human.activityStatus = TS_Failed;
            return;
        }
        human.activity = HA_ExecuteJob;
        human.activityStatus = TS_Running;
        SetVehicleOrder(human.currentOrder, human, *vehicle);
        return;
    }
    // WalkTo writes an order of its own, so the vehicle order has to be set after it; otherwise
    // FinishGoto would not lead on to boarding.
    if (WalkTo(human, vehicle->GetMapPosition(), access))
        SetVehicleOrder(human.currentOrder, human, *vehicle);
    else
        human.activityStatus = TS_Failed;
}

void FinishEnterVehicle(CHumanCreature& human)
{
    // A pending house action still needs its order, so the order is cleared only without one.
    if (human.houseAction == PA_None)
        human.ClearOrder();
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
}

void StartOpenChest(CHumanCreature& human)
{
    if (human.carriedGood != 0)
    {
        // The chest's cell is stored in the command before the pending action is cancelled, while
        // the order still holds it.
        PostCommandToSelf(human, kCmdOpenChest, human.GetOrderCell().GetPacked(), 0);
        CancelPendingAction(human);
        SetDownCarriedGoodAndResume(human);
        return;
    }
    if (human.IsOrderValid())
    {
        if (human.HasReachedOrderTarget())
        {
            StartAtomicAction(human, kOpenChestAction, human.GetOrderDirection());
            human.activityStatus = TS_Running;
            return;
        }
        // A copy, because WalkTo overwrites the current order and expectedLandscape must be put
        // back afterwards.
        const SHumanOrder order = human.currentOrder;
        human.goodInUse = kChestGood;
        // Fetching for itself books nothing anywhere; the chest order stays a landscape order.
        if (WalkTo(human, order.targetCell, order.secondCell))
        {
            // On arrival FinishGoto tests for a landscape order with good 64 before it tests
            // PA_FetchSelf, so the restored kind leads to the chest and not to a house's stock.
            human.houseAction = PA_FetchSelf;
            human.currentOrder.kind = OK_Landscape;
            human.currentOrder.expectedLandscape = order.expectedLandscape;
            return;
        }
    }
    Fail(human, TF_Generic);
}

// A chest command still in the queue goes first: the order is cleared and the job activity takes
// over. Otherwise the order that was pending is resumed.
void FinishOpenChest(CHumanCreature& human)
{
    if (HasCommandQueued(human, kCmdOpenChest))
    {
        human.ClearOrder();
        human.activity = HA_ExecuteJob;
        human.activityStatus = TS_NeedToStart;
        return;
    }
    ResumePendingOrder(human);
}

void StartBuildGuide(CHumanCreature& human)
{
    // Both cells of the order are the human's post, so the guide is built there.
    human.SetOrderTarget(human.targetCell, human.targetCell);
    if (human.HasReachedOrderTarget())
    {
        StartAtomicAction(human, AA_BuildGuide, -1);
        human.activityStatus = TS_Running;
        return;
    }
    // Copied before the walk, since WalkTo replaces the order; the queued command needs the cell
    // as well.
    const CMapPos cell = human.GetOrderCell(), second = human.GetOrderSecondCell();
    if (WalkTo(human, cell, second))
    {
        PostCommandToSelf(human, kCmdBuildGuide, cell.GetPacked(), 0);
        return;
    }
    human.ClearOrder();
    Fail(human, TF_StockFull);
}

// Without a valid order a new unexplored node is sought and walked to. With one, the human is
// either there, which completes the activity, or walks on towards it.
void StartExploreArea(CHumanCreature& human)
{
    if (!human.IsOrderValid())
    {
        CMapPos node;
        if (!FindUnexploredNodeNearPost(human, node))
        {
            Fail(human, TF_NothingToDo);
            return;
        }
        if (!WalkTo(human, node, node))
        {
            Fail(human, TF_NoPath);
            return;
        }
        // The -1 names no node, where the repeated walk below passes its packed cell.
        PostCommandToSelf(human, kCmdExplore, -1, 0);
        return;
    }
    if (human.HasReachedOrderTarget())
    {
        human.activityStatus = TS_Done;
        return;
    }
    const CMapPos cell = human.GetOrderCell(), second = human.GetOrderSecondCell();
    if (!WalkTo(human, cell, second))
    {
        Fail(human, TF_NoPath);
        return;
    }
    PostCommandToSelf(human, kCmdExplore, second.GetPacked(), 0);
}

void FinishExploreArea(CHumanCreature& human)
{
    // Away from its post, the human queues another exploration; standing on it, the exploring
    // ends.
    if (*human.GetPositionPtr() != human.targetCell)
        PostCommandToSelf(human, kCmdExplore, -1, 0);
    // Both the current and the pending order go, so that the next exploration picks a new node
    // instead of finding the reached one.
    human.ClearOrder();
    human.ClearPendingOrder();
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
}

} // namespace NJ7Creatures
