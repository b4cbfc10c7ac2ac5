// The steps several jobs share: delivering, taking from a stock, fetching inputs, producing,
// carrying a product out, fetching from a source, the porter's steps and the pupil's step.
#include "creatures/jobs/JobSteps.h"

#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/search/GoodsSearch.h"
#include "creatures/search/NearbySearch.h"
#include "logic/core/GameClock.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/static/StaticData.h"

#include <algorithm>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
// Moves goods and pupils one action at a time. Each step reads the human's record: carriedGood is
// in the hands, goodInUse is the good to fetch, houseAction is what is booked with a house, and
// currentOrder holds a target and the cell to stand on. Away from the target a step picks a
// destination and starts a walk; called again on arrival, it starts an atomic action there. Stocks
// may have changed during the walk, so arrival checks them again. Bookings are cancelled before a
// new one is made, and a failed search falls back to the next choice or to FailStep.
constexpr int kMainTypeStore = 1;
constexpr int kMainTypeStorage = 3;
constexpr int kSchoolWithChestType = 39;
constexpr int kFirstSoldierJob = 31;
constexpr int kRoadGood = 3;
constexpr int kWallGood = 5;
// A node walk over a damaged chain of moveables ends after this many entries.
constexpr int kMaxOccupants = 64;

bool IsSchoolReady(const CHouse& house) { return IsFinished(house); }

// Leaves the activity status alone. With the status still NeedToStart the dispatcher asks again,
// and the cleared order makes the next call search instead of retrying the same target.
void ClearFetch(CHumanCreature& human)
{
    human.ClearOrder();
    CancelPendingAction(human);
}

bool BringToHouseWithRoom(CHumanCreature& human)
{
    SHouseFound found;
    if (!FindHouseWithRoom(human, human.carriedGood, found))
        return false;
    return BringTo(human, found.position, found.door);
}

// The two searches differ only in where they look. False means no place or no walk, and the caller
// decides whether to try the other search or fail the step.
bool WalkToDropPlace(CHumanCreature& human, bool nearPost)
{
    SFoundPlace place;
    const bool found = nearPost ? FindDropNodeNearPost(human, place) : FindDropNodeForCarriedGood(human, place);
    return found && WalkTo(human, place.node, place.stand);
}

// The good may lie on the target node: no object there, nothing blocking it.
bool MayDropAtTarget(const CHumanCreature& human)
{
    const SLogicMapNode* node = GetOrderNode(human);
    return node && node->kind == NK_None && !node->IsBlocked();
}

// Looks for the first input of the current good that the work house lacks and fetches it.
void FetchMissingInput(CHumanCreature& human)
{
    // The old good is dropped before the search, so a work house that lacks nothing does not leave
    // the human with a stale good to fetch.
    human.goodInUse = 0;
    human.ClearOrder();
    const SGoodTypeData* type = GetGoodType(human.currentGood);
    CHouse* work = GetWorkHouse(human);
    bool tried = false;
    if (type && work)
        for (int i = 0; i < GetDistinctInputCount(*type); ++i)
        {
            const int good = type->distinctInputs[i];
            if (!CHumanCreature::IsGoodInRange(good) || good == 0)
                continue;
            // Inputs are tried in list order. If two inputs need 2 and 1 and the polled stock is 2
            // and 0, the first is skipped because 2 >= 2 and the second is fetched because 0 < 1.
            if (work->PollStock(good, false) >= type->distinctInputAmounts[i])
                continue;
            human.goodInUse = good;
            tried = true;
            // A source that cannot be found or reached does not end the search: the loop goes on
            // to the next missing input, and the step fails after the last one.
            if (FetchGoodFromSource(human))
                return;
        }
    CancelPendingAction(human);
    human.activityStatus = TS_Failed;
    // The reason is written only if some input was really looked for. Without a type, a work house
    // or a missing input, the earlier reason stays.
    if (tried)
        human.failureReason = TF_NoGood;
}

// Entries that are 0 or out of range count as satisfied, so a good without usable inputs can be
// produced at once.
bool InputsPresent(CHouse& house, const SGoodTypeData& type)
{
    for (int i = 0; i < GetDistinctInputCount(type); ++i)
    {
        const int good = type.distinctInputs[i];
        if (CHumanCreature::IsGoodInRange(good) && good != 0 &&
            house.GetStock(good, false) < type.distinctInputAmounts[i])
            return false;
    }
    return true;
}
} // namespace

// ---- helpers

bool TakePendingGoodAtTarget(CHumanCreature& human)
{
    const int houseIndex = human.GetHouseAtOrderTarget();
    if (houseIndex != -1)
    {
        CHouse& house = *FindHouse(houseIndex);
        CheckStockPosition(human, house);
        if (KeepsAsOutput(house, human.goodInUse) && house.PollStock(human.goodInUse, true) > 0)
            return StartJobAtomic(human, GetTakeAtomic(house), kDoorFacing);
        // A house on the target settles the matter: if it cannot give the good, the landscape test
        // below is not tried.
        return false;
    }
    // The test against 0 is needed because GetOrderLandscapeType also returns 0 for a node without
    // landscape. Without it, an order that expects nothing would match an empty node, 0 == 0, and
    // start a pickup there.
    if (human.currentOrder.expectedLandscape != 0 &&
        GetOrderLandscapeType(human) == human.currentOrder.expectedLandscape)
        return StartJobAtomic(human, AA_Pickup, kDoorFacing);
    return false;
}

bool BringTo(CHumanCreature& human, const CMapPos& target, const CMapPos& approach)
{
    // The good is kept across the cancel and written back, so the new walk books the right good
    // whatever the cancel does to goodInUse.
    const int good = human.goodInUse;
    if (human.houseAction != PA_None)
        CancelPendingAction(human);
    human.goodInUse = good;
    return WalkToBring(human, target, approach);
}

const SLogicMapNode* GetOrderNode(const CHumanCreature& human)
{
    return g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(human.GetOrderCell()) : nullptr;
}

// 0 stands for no map, no node and a node of another kind alike, so callers need no null check of
// their own.
int GetOrderLandscapeType(const CHumanCreature& human)
{
    const SLogicMapNode* node = GetOrderNode(human);
    return node && node->kind == NK_Landscape ? node->LandscapeType() : 0;
}

int GetOrderLandscapeValue(const CHumanCreature& human)
{
    const SLogicMapNode* node = GetOrderNode(human);
    return node && node->kind == NK_Landscape ? node->Valency() : 0;
}

bool FetchFor(CHumanCreature& human, const CMapPos& target, const CMapPos& approach)
{
    // Saved for the same reason as in BringTo: WalkToFetch must still find the good in the record
    // after the old booking is given back.
    const int good = human.goodInUse;
    if (human.houseAction != PA_None)
        CancelPendingAction(human);
    human.goodInUse = good;
    if (WalkToFetch(human, target, approach, false))
        return true;
    // The house the good is for refused the booking after the walk had started: the step fails
    // (the walk runs out) rather than walk on without a purpose and be asked again on arrival.
    if (human.activity == HA_Goto)
    {
        // The activity goes back to HA_ExecuteJob first, so that the failure belongs to the job
        // step and not to a walk. Callers may replace the reason: FetchGoodFromSource sets
        // TF_NoGood, FindCarrierWork TF_NothingToDo.
        human.activity = HA_ExecuteJob;
        FailStep(human, kReasonIncomingFull);
    }
    return false;
}

bool HasRoomFor(const CHouse& house, int good, bool own)
{
    return house.CanTakeMore(good) || (own && KeepsAsOutput(house, good) && !house.IsStockFull(good));
}

CHouse* GetWorkHouse(const CHumanCreature& human)
{
    return human.workHouse.index == -1 ? nullptr : FindHouse(human.workHouse.index, human.workHouse.serial);
}

CHouse* GetHomeHouse(const CHumanCreature& human)
{
    return human.home.index == -1 ? nullptr : FindHouse(human.home.index, human.home.serial);
}

CHouse* GetTargetHouse(const CHumanCreature& human)
{
    return human.targetHouse.index == -1 ? nullptr : FindHouse(human.targetHouse.index, human.targetHouse.serial);
}

const SGoodTypeData* GetGoodType(int good)
{
    // Good 0 means no good, so it is rejected together with negative and too large numbers; the
    // table is indexed only with checked values.
    if (!g_pGoodTypes || good <= 0 || good >= kGoodTypeCount)
        return nullptr;
    return &g_pGoodTypes[good];
}

int GetDistinctInputCount(const SGoodTypeData& type)
{
    return std::clamp(int(type.distinctInputCount), 0, kGoodProductionInputs);
}

void FailStep(CHumanCreature& human, int reason)
{
    human.activityStatus = TS_Failed;
    human.failureReason = reason;
}

void FailStepKeepingReason(CHumanCreature& human) { human.activityStatus = TS_Failed; }

bool IsProductionStopped(const CHouse& house) { return house.specials[HSP_OrderStop].enabled != 0; }

// The state alone is not enough: a house can still be HS_Finished while it is marked demolished,
// and then it must neither take goods nor teach.
bool IsFinished(const CHouse& house) { return house.state == HS_Finished && !house.demolished; }

bool KeepsAsInput(const CHouse& house, int good) { return house.HasStockSlot(good, false); }

bool KeepsAsOutput(const CHouse& house, int good) { return house.HasStockSlot(good, true); }

void CheckStockPosition(const CHumanCreature& human, const CHouse& house)
{
    if (!(human.currentOrder.secondCell == house.door))
        ReportLogicErrorText("standing at invalid position for interaction with house stock!");
}

bool IsAloneOnNode(const CHumanCreature& human)
{
    CMapMoveableIterator occupants;
    int count = 0;
    // Any other moveable ends the walk at once, so count rises only when the chain yields the
    // human itself. A chain that keeps returning to the human stops once count passes 64 and is
    // taken as alone.
    for (int m = occupants.StartNode(*human.GetPositionPtr()); m != -1 && count <= kMaxOccupants; m = occupants.Next())
        if (m != human.moveable)
            return false;
        else
            ++count;
    return true;
}

int GetTakeAtomic(const CHouse& house)
{
    return house.logicType == 10 ? AA_FetchWater : house.logicType == 11 ? AA_FetchHoney : AA_Pickup;
}

bool StartJobAtomic(CHumanCreature& human, int action, int facing)
{
    // The range test comes first, so an action number read from the good's data is checked before
    // StartAtomicAction sees it. Activity and status change only after the action was accepted,
    // which lets callers fall back to another step.
    if (action <= AA_Walk || action >= AA_Count || !StartAtomicAction(human, action, facing))
        return false;
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_Running;
    return true;
}

void StartHouseWorkEffects(CHouse& house, const CHumanCreature& human)
{
    // Call this after the atomic has started, since the length is read from the human's current
    // animation. It stays 0 when the table is not loaded or the animation is out of range, and a
    // negative length is cut to 0.
    int length = 0;
    if (g_pAtomicAnimations && human.animation >= 0 && human.animation < g_AtomicAnimationCount)
        length = std::max(0, int(g_pAtomicAnimations[human.animation].length));
    house.StartEffectTimer(3, length);
    house.StartEffectTimer(4, length);
}

bool WalkToHouseDoor(CHumanCreature& human, const CHouse& house) { return WalkTo(human, house.position, house.door); }

// ---- DeliverCarriedGood

void DeliverCarriedGood(CHumanCreature& human)
{
    const int good = human.carriedGood;
    if (human.HasReachedOrderTarget())
    {
        const int houseIndex = human.GetHouseAtOrderTarget();
        if (houseIndex != -1)
        {
            CHouse& house = *FindHouse(houseIndex);
            const bool own = houseIndex == human.workHouse.index;
            // Strangers may fill only an input slot, while the house's own worker may also add to
            // an output slot.
            const bool takes =
                IsFinished(house) && ((KeepsAsInput(house, good) && house.CanTakeMore(good)) ||
                                      (own && KeepsAsOutput(house, good) && HasRoomFor(house, good, own)));
            // A house under construction is judged by the material it still needs, not by its
            // stock slots. A demolished one fails both tests.
            const bool material = house.state != HS_Finished && !house.demolished && house.NeedsMaterial(good);
            if (takes || material)
            {
                CheckStockPosition(human, house);
                if (StartJobAtomic(human, AA_Pileup, kDoorFacing))
                    return;
            }
            // The house refuses the good or the action did not start. The booking is given back
            // and the status left alone; once houseAction is PA_None, RunJobStep hands a carried
            // good to DisposeCarriedGood.
            CancelPendingAction(human);
            return;
        }
        // A refused action does not fail the step here: control falls through to the house search
        // and the drop below.
        if (good == kRoadGood && human.HasRoadWorkAtTarget() && StartJobAtomic(human, AA_BuildRoad, kDoorFacing))
            return;
        if (good == kWallGood && human.HasWallWorkAtTarget() && StartJobAtomic(human, AA_BuildWall, kDoorFacing))
            return;
        const CHouse* work = GetWorkHouse(human);
        // Workers of a store do not look for another house; they go straight on to dropping the
        // good.
        if (work && work->GetMainType() != kMainTypeStore && BringToHouseWithRoom(human))
            return;
        if (MayDropAtTarget(human) && StartJobAtomic(human, AA_Pileup, kDoorFacing))
            return;
        if (!WalkToDropPlace(human, false))
            FailStepKeepingReason(human);
        return;
    }
    if (CHouse* work = GetWorkHouse(human))
    {
        CHouse* house = work;
        // For these two jobs a good from 59 to 63 goes to the target house instead of the work
        // house. If the target is gone, the work house stays the destination.
        if (human.job == 9 || human.job == 10)
            if (human.IsCurrentGood59To63())
                if (CHouse* target = GetTargetHouse(human))
                    house = target;
        if (house->state != HS_Finished && !house->demolished && house->NeedsMaterial(good))
        {
            const int region = CLogicMap::GetNodeChecked(*human.GetPositionPtr())
                                   ? CLogicMap::GetNodeChecked(*human.GetPositionPtr())->region
                                   : 0;
            CMapPos cell;
            // The search is repeated with the flag off only when the first pass finds no cell.
            // Region 0 is passed when the human's node cannot be read.
            const bool found =
                house->FindNearestFreeWorkCell(*human.GetPositionPtr(), cell, true, human.index, region) ||
                house->FindNearestFreeWorkCell(*human.GetPositionPtr(), cell, false, human.index, region);
            if (!found || !BringTo(human, house->position, cell))
                FailStep(human, kReasonNoWorkCell);
            return;
        }
        // Room in the stock is not enough: IsIncomingFull must also allow one more delivery. The
        // third argument is false for a target house, which then gets no output-slot privilege.
        if (IsFinished(*house) && (KeepsAsInput(*house, good) || KeepsAsOutput(*house, good)) &&
            HasRoomFor(*house, good, house == work) && !house->IsIncomingFull(good))
        {
            if (BringTo(human, house->position, house->door))
                return;
        }
        else
        {
            // Read before the cancel, because PA_Flush must survive it. Setting a value other than
            // PA_None afterwards also keeps RunJobStep from sending the human to
            // DisposeCarriedGood while it walks to a drop place.
            const int pending = human.houseAction;
            CancelPendingAction(human);
            if (house->GetMainType() != kMainTypeStore && BringToHouseWithRoom(human))
                return;
            // Still delivering, with nothing booked: a later cancel gives nothing back.
            human.houseAction = pending == PA_Flush ? PA_Flush : PA_Bring;
            human.goodInUse = 0;
        }
    }
    else if (good == kRoadGood || good == kWallGood)
    {
        const bool road = human.HasRoadWorkAtTarget();
        if (road || human.HasWallWorkAtTarget())
        {
            // The human's own target cell becomes the order, with itself as approach cell. Road
            // work keeps that, so the human stands on the road cell; a wall needs a walkable cell
            // beside it, found below.
            human.SetOrderTarget(human.targetCell, human.targetCell);
            if (!road)
            {
                CMapPos access;
                if (!CLogicMap::FindWalkableNodeNearLandscape(human.targetCell, access))
                {
                    FailStep(human, kReasonNoWorkCell);
                    return;
                }
                human.SetOrderSecondCell(access);
            }
            const int atomic = road ? AA_BuildRoad : AA_BuildWall;
            // The order has just been rewritten, so the position is compared with the new approach
            // cell before building. A human standing elsewhere walks there first.
            if (human.HasReachedOrderTarget() && *human.GetPositionPtr() == human.GetOrderSecondCell())
            {
                if (!StartJobAtomic(human, atomic, kDoorFacing))
                    FailStep(human, TF_Generic);
                return;
            }
            if (!WalkTo(human, human.targetCell, human.currentOrder.secondCell))
                FailStep(human, TF_NoPath);
            return;
        }
    }
    // Last resort: a drop place near the post is preferred, then the general search for the
    // carried good.
    if (WalkToDropPlace(human, true))
        return;
    if (!WalkToDropPlace(human, false))
        FailStepKeepingReason(human);
}

// ---- taking from stocks

void TakeFromHouseStock(CHumanCreature& human)
{
    if (human.HasReachedOrderTarget())
    {
        // A failed pickup clears the order as well as the booking, so the next call no longer
        // counts as arrived and goes on to FindCarrierWork.
        if (!TakePendingGoodAtTarget(human))
            ClearFetch(human);
        return;
    }
    CancelPendingAction(human);
    FindCarrierWork(human);
}

void FetchProductionInputs(CHumanCreature& human)
{
    // Arrival counts only with a good to take. With goodInUse at 0 there is nothing to pick up,
    // and the search for a missing input starts over.
    if (human.HasReachedOrderTarget() && human.goodInUse != 0)
    {
        if (!TakePendingGoodAtTarget(human))
        {
            ClearFetch(human);
            human.goodInUse = 0;
        }
        return;
    }
    CancelPendingAction(human);
    FetchMissingInput(human);
}

// The checks run from cheap to final: house and good type, inputs in stock, standing at the door,
// then the production action. Missing inputs turn this call into a fetch, so producing and
// fetching alternate until the stock suffices.
void ProduceInWorkHouse(CHumanCreature& human)
{
    CHouse* work = GetWorkHouse(human);
    const SGoodTypeData* type = GetGoodType(human.currentGood);
    if (!work || !type)
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (!InputsPresent(*work, *type))
    {
        FetchMissingInput(human);
        return;
    }
    // All three are needed: an order may have been reached at a source elsewhere, or the human may
    // stand off the door of the right house.
    const bool atHouse = human.HasReachedOrderTarget() && human.GetOrderCell() == work->position &&
                         *human.GetPositionPtr() == work->door;
    if (!atHouse)
    {
        // An order reached at another place is finished business and is cleared before the walk
        // home.
        if (human.HasReachedOrderTarget() && !(human.GetOrderCell() == work->position))
            human.ClearOrder();
        if (!WalkToHouseDoor(human, *work))
            FailStep(human, TF_Generic);
        return;
    }
    CheckStockPosition(human, *work);
    if (!InputsPresent(*work, *type))
    {
        human.ClearOrder();
        FailStep(human, kReasonInputsMissing);
        return;
    }
    if (!StartJobAtomic(human, type->atomicForProduction, kKeepFacing))
    {
        FailStep(human, TF_Generic);
        return;
    }
    StartHouseWorkEffects(*work, human);
}

// Empty hands mean the product is still in the work house: walk to its door and pick it up. Full
// hands mean it is on its way to another house, or to a drop place if none takes it.
void CarryOutProduct(CHumanCreature& human)
{
    CHouse* work = GetWorkHouse(human);
    const int good = human.goodInUse;
    if (human.carriedGood == 0)
    {
        if (!work)
        {
            FailStep(human, TF_NothingToDo);
            return;
        }
        const bool atDoor = human.HasReachedOrderTarget() && *human.GetPositionPtr() == work->door;
        // The human arrived somewhere other than the door. Order, booking and good are all
        // dropped, so the next call starts from a clean record.
        if (human.HasReachedOrderTarget() && !atDoor)
        {
            human.ClearOrder();
            CancelPendingAction(human);
            human.goodInUse = 0;
            return;
        }
        if (!atDoor)
        {
            // Asked before the walk, so that a product is not fetched when no house has room for
            // it.
            if (!HasHouseWithRoom(human, good))
            {
                FailStep(human, kReasonIncomingFull);
                return;
            }
            if (!WalkToHouseDoor(human, *work))
                FailStep(human, TF_Generic);
            return;
        }
        // The product leaves only while its stock is full. If someone took a piece during the
        // walk, the trip is given up and the good forgotten.
        if (!(human.GetOrderCell() == work->position) || !work->IsStockFull(good))
        {
            human.ClearOrder();
            CancelPendingAction(human);
            human.goodInUse = 0;
            return;
        }
        CheckStockPosition(human, *work);
        if (!StartJobAtomic(human, AA_Pickup, kDoorFacing))
            FailStep(human, TF_Generic);
        return;
    }
    const int carried = human.carriedGood;
    bool atTarget = human.HasReachedOrderTarget();
    if (atTarget)
    {
        const int houseIndex = human.GetHouseAtOrderTarget();
        if (houseIndex != -1)
        {
            CHouse& house = *FindHouse(houseIndex);
            // The work house is excluded, or the product just carried out could be put straight
            // back.
            if (houseIndex != human.workHouse.index && KeepsAsInput(house, carried) && house.CanTakeMore(carried))
            {
                CheckStockPosition(human, house);
                if (StartJobAtomic(human, AA_Pileup, kDoorFacing))
                    return;
            }
            // The house at the target does not take it (the work house the product came out
            // of, or a house that filled up meanwhile): the good looks for a house as below.
            human.ClearOrder();
            atTarget = false;
        }
        else
        {
            if (BringToHouseWithRoom(human))
                return;
            if (MayDropAtTarget(human) && StartJobAtomic(human, AA_Pileup, kDoorFacing))
                return;
        }
    }
    // With no house at the reached target the search was already made above, so it runs here only
    // when the human is still under way or was turned away.
    if (!atTarget && (!work || work->GetMainType() != kMainTypeStore) && BringToHouseWithRoom(human))
        return;
    if (!WalkToDropPlace(human, false))
        FailStepKeepingReason(human);
}

bool FetchGoodFromSource(CHumanCreature& human)
{
    SGoodSource source;
    SSearchOutcome outcome;
    // The search is centred on the human's targetCell, not on where it stands now.
    if (FindGoodSource(human, human.goodInUse, human.targetCell, source, outcome) &&
        FetchFor(human, source.node, source.stand))
        return true;
    FailStep(human, TF_NoGood);
    return false;
}

void TakeOutOfWorkHouse(CHumanCreature& human)
{
    CHouse* work = GetWorkHouse(human);
    if (!work)
    {
        FailStepKeepingReason(human);
        return;
    }
    if (human.HasReachedOrderTarget())
    {
        // An order with no house has no stock to check, so the good is picked up directly.
        if (human.GetOrderHouse() != -1)
        {
            if (work->GetStock(human.goodInUse, false) > 0 && StartJobAtomic(human, GetTakeAtomic(*work), kDoorFacing))
                return;
            ClearFetch(human);
            FailStepKeepingReason(human);
            return;
        }
        if (!StartJobAtomic(human, AA_Pickup, kDoorFacing))
            FailStepKeepingReason(human);
        return;
    }
    if (work->GetStock(human.goodInUse, false) <= 0 || !WalkToHouseDoor(human, *work))
    {
        FailStepKeepingReason(human);
        return;
    }
    // Marks the good as one being cleared out of the work house. DeliverCarriedGood keeps this
    // mark when it finds no other house.
    human.houseAction = PA_Flush;
}

void FindCarrierWork(CHumanCreature& human)
{
    human.ClearOrder();
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    // Failure is set in advance, so each plain return below leaves the step failed with this
    // reason.
    FailStep(human, TF_NothingToDo);
    CHouse* work = GetWorkHouse(human);
    if (!work)
        return;
    SGoodSource source;
    SSearchOutcome outcome;
    if (FindWorkHouseStockSource(human, human.targetCell, source, outcome))
    {
        human.goodInUse = source.good;
        if (FetchFor(human, source.node, source.stand))
            return;
        // FetchFor may have set another reason. Restoring TF_NothingToDo matters because
        // RunJobStep sends a handcart driver back to its vehicle on exactly that reason.
        FailStep(human, TF_NothingToDo);
    }
    if (!IsFinished(*work) || work->GetMainType() != kMainTypeStorage)
        return;
    int fullGood = 0;
    int largestGood = 0;
    int largest = 0;
    for (int good = 1; good <= 55; ++good)
    {
        if (!KeepsAsOutput(*work, good))
            continue;
        // The last full good wins, while the strict > keeps the first of equal amounts. With goods
        // 3 and 12 full and goods 7 and 9 at 5 each, fullGood is 12 and largestGood is 7.
        if (work->IsStockFull(good))
            fullGood = good;
        else if (const int amount = work->PollStock(good, true); amount > largest)
        {
            largest = amount;
            largestGood = good;
        }
    }
    // A full slot is relieved first, then the largest stock. 0 means none was found, and a good no
    // house has room for is passed over.
    for (const int good : {fullGood, largestGood})
    {
        if (good == 0 || !HasHouseWithRoom(human, good))
            continue;
        human.houseAction = PA_Flush;
        human.goodInUse = good;
        // Clears the failure set in advance. If TakeOutOfWorkHouse fails, it keeps the reason, so
        // TF_NothingToDo still stands.
        human.activityStatus = TS_NeedToStart;
        TakeOutOfWorkHouse(human);
        return;
    }
}

// ---- the pupil

void StartPupilStep(CHumanCreature& human)
{
    CHouse* school = GetWorkHouse(human);
    if (!school || !IsSchoolReady(*school))
    {
        FailStep(human, TF_Generic);
        return;
    }
    // Reached on a later call, once the order set at the end of this method is in place and the
    // pupil stands on the school's door cell.
    if (human.HasReachedOrderTarget() && *human.GetPositionPtr() == human.GetOrderSecondCell())
    {
        if (!(human.GetOrderCell() == school->position))
        {
            human.ClearOrder();
            return;
        }
        CheckStockPosition(human, *school);
        // The chest is used only in a school of type 39 and only by a pupil who has permission for
        // job 31; the others exercise.
        const bool chest = school->logicType == kSchoolWithChestType && human.jobPermissions[kFirstSoldierJob] != 0;
        if (StartJobAtomic(human, chest ? AA_OpenChest : AA_Exercise, kKeepFacing))
            StartHouseWorkEffects(*school, human);
        else
            FailStep(human, TF_Generic);
        return;
    }
    if (!(*human.GetPositionPtr() == school->door))
    {
        if (!WalkToHouseDoor(human, *school))
            FailStep(human, TF_NoPath);
        return;
    }
    if (!human.insideHouse)
        EnterHouse(human);
    // No action starts in this call. The new order lets the next call enter the lesson branch, and
    // it changes the record, which keeps StartJobStep from failing the step as one that did
    // nothing.
    human.SetOrderTarget(school->position, school->door);
}

} // namespace NJ7Creatures
