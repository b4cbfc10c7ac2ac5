// What a human does with the good in its hands when it has to do something else: it puts the
// good down where it belongs (the order's target, its vehicle, the house it is in, a drop place
// nearby) and may come back for it later; and what it takes from a house's stock or a landscape
// pile at the end of a walk to fetch a good.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/core/GameClock.h"
#include "logic/houses/House.h"
#include "logic/houses/MapGoods.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kPileFacing = 6;

// The seated human's vehicle when it can take the good.
CVehicleCreature* VehicleTaking(const CHumanCreature& human, int good)
{
    CVehicleCreature* vehicle = human.inVehicle ? human.GetValidVehicle() : nullptr;
    return vehicle && CVehicle(*vehicle).CanCarryGood(good) ? vehicle : nullptr;
}

int PileTypeOfGood(int good)
{
    return g_pGoodTypes && CHumanCreature::IsGoodInRange(good) ? g_pGoodTypes[good].landscapeType : 0;
}
} // namespace

void SetDownCarriedGoodAndResume(CHumanCreature& human)
{
    const int good = human.carriedGood;
    DisposeCarriedGood(human);
    // The human comes back for the good where it was put down.
    human.pendingOrder = human.currentOrder;
    human.pendingOrder.kind = OK_Landscape;
    human.pendingOrder.expectedLandscape = PileTypeOfGood(good);
    human.pendingOrder.good = good;
}

void DisposeCarriedGood(CHumanCreature& human)
{
    const int good = human.carriedGood;
    human.pendingOrder.kind = OK_None;
    CancelPendingAction(human);
    human.goodInUse = 0;

    if (human.HasReachedOrderTarget() && CanDropGoodAt(good, human.GetOrderCell()))
    {
        StartRunning(human, AA_Pileup, kPileFacing);
        return;
    }
    if (CVehicleCreature* vehicle = VehicleTaking(human, good))
    {
        SetVehicleOrder(human.currentOrder, human, *vehicle);
        CVehicle(*vehicle).ReserveGoods(good, 1, int(human.serial));
        StartRunning(human, AA_Pileup, kPileFacing);
        return;
    }
    if (human.insideHouse)
    {
        const int index = human.GetOwnHouseAt(*human.GetPositionPtr());
        if (CHouse* house = FindHouse(index))
        {
            if ((house->HasStockSlot(good, true) || house->HasStockSlot(good, false)) && house->CanTakeMore(good))
            {
                human.SetOrderTarget(house->position, *human.GetPositionPtr());
                StartRunning(human, AA_Pileup, kPileFacing);
                return;
            }
            if (house->defenceMode && human.IsAtHouse(index))
            {
                human.ClearCarriedGood(); // a defended house has no room for it: it is lost
                return;
            }
        }
    }
    SFoundPlace place;
    if (FindDropNodeForCarriedGood(human, place))
    {
        human.SetOrderTarget(place.node, place.stand);
        if (human.HasReachedOrderTarget())
        {
            StartRunning(human, AA_Pileup, kPileFacing);
            return;
        }
        if (WalkTo(human, place.node, place.stand))
        {
            human.activity = HA_GoAway;
            return;
        }
    }
    if (CVehicleCreature* vehicle = VehicleTaking(human, good); vehicle && !CVehicle(*vehicle).IsAnnouncedFull())
    {
        SetVehicleOrder(human.currentOrder, human, *vehicle);
        CVehicle(*vehicle).ReserveGoods(good, 1, int(human.serial));
        if (human.houseAction != PA_Flush)
            human.houseAction = PA_Bring;
        StartRunning(human, AA_Pileup, -1);
        return;
    }
    human.failureReason = TF_StockFull;
    human.activityStatus = TS_Failed;
}

bool InteractWithHouseStock(CHumanCreature& human)
{
    const int good = human.goodInUse;
    int action = AA_None;
    if (CHouse* house = FindHouse(human.GetHouseAtOrderTarget()))
    {
        CMapPos door;
        if (!GetHouseDoor(house->index, door) || human.GetOrderSecondCell() != door)
            ReportLogicErrorText("standing at invalid position for interaction with house stock!");
        if (house->logicType == 10)
        {
            if (good == 1 && house->PollStock(1, true) != 0)
                action = AA_FetchWater;
        }
        else if (house->logicType == 11)
        {
            if (good == 12 && house->PollStock(12, true) != 0)
                action = AA_FetchHoney;
        }
        else if (house->HasStockSlot(good, true) && house->PollStock(good, true) > 0)
            action = AA_Pickup;
        else if (human.activity == HA_FulfillNeeds)
        {
            const int other = good == 16 ? 17 : good == 17 ? 16 : 0;
            if (other != 0 && house->HasStockSlot(other, true) && house->PollStock(other, true) > 0)
            {
                human.goodInUse = other;
                action = AA_Pickup;
            }
        }
        else if ((human.job == 9 || human.job == 10) && human.HasTargetHouse() &&
                 house->index == human.workHouse.index && house->HasStockSlot(good, false) &&
                 house->GetStock(good, false) >= 1)
            action = AA_Pickup;
    }
    else
    {
        // The pile must still lie on the order's target.
        const SLogicMapNode* node = NodeAt(human.GetOrderCell());
        const int here = node && node->kind == NK_Landscape ? node->LandscapeType() : 0;
        if (here != 0 && here == human.currentOrder.expectedLandscape)
            action = AA_Pickup;
    }
    if (action == AA_None)
        return false;
    StartRunning(human, action, kPileFacing);
    return true;
}

} // namespace NJ7Creatures
