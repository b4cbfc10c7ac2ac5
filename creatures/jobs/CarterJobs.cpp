// The carter (job 24): it fills its hand cart with goods found on the map until the cart holds
// what the player wants of each good, and carries goods out of the cart into houses when it
// holds more than wanted. Without a usable cart it works as a porter.
#include "creatures/jobs/JobSteps.h"

#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/jobs/TraderJobs.h"
#include "creatures/search/GoodsSearch.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/vehicles/Vehicle.h"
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
// Chooses the carter's next step from its pending action, its hands and the state of its cart.
// ExecuteJobCarter first settles whether there is a usable cart; without one, the human does
// porter work. The cart's wanted and announced amounts steer the rest: below the wanted amount
// goods are brought in, above it PA_Flush makes TakeFromVehicle and UnloadCarriedGood carry the
// surplus away. Announcements are made when a walk starts, so goods still on their way already
// count.
constexpr int kMainTypeStore = 1;

int RegionOf(const CMapPos& node)
{
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    return record ? record->region : -1;
}

// A ship counts as a cart only while it lies docked at a shore.
bool IsAwayFromShore(const CVehicleCreature& vehicle)
{
    return CVehicle::IsTransporterType(vehicle.type) && !IsVehicleAtShore(vehicle);
}

// The cart the carter can work with here; null when it works as a porter.
CVehicleCreature* FindUsableCart(const CHumanCreature& human)
{
    CVehicleCreature* cart = human.GetValidVehicle();
    if (!cart || IsAwayFromShore(*cart))
        return nullptr;
    // A carter outside must be able to walk to its cart, so the access node has to lie in the
    // carter's own region. One sitting inside needs no such test.
    if (!human.inVehicle)
    {
        CMapPos access;
        if (!cart->GetPassengerNode(access, 0) || RegionOf(access) != RegionOf(*human.GetPositionPtr()))
            return nullptr;
    }
    return cart;
}

bool BringToHouseWithRoom(CHumanCreature& human)
{
    SHouseFound found;
    return FindHouseWithRoom(human, human.carriedGood, found) && BringTo(human, found.position, found.door);
}

bool WalkToDropNear(CHumanCreature& human, const CMapPos& node)
{
    SFoundPlace place;
    return FindDropNodeNear(human.carriedGood, node, place) && WalkTo(human, place.node, place.stand);
}

// The carried good goes towards the cart: a bring walk to its access node with one unit
// announced for this carter. What an earlier fetch booked is given back first.
bool BringToCart(CHumanCreature& human, CVehicleCreature& cart)
{
    const int good = human.carriedGood;
    human.ClearOrder();
    if (human.houseAction != PA_None)
        CancelPendingAction(human);
    if (!WalkToVehicleAccess(human, cart))
        return false;
    // The booking comes last, after the walk has been accepted. If the cart refuses it, the
    // pending action and the order are taken back, so that no walk goes on without an announced
    // unit.
    human.houseAction = PA_Bring;
    human.goodInUse = good;
    if (CVehicle(cart).ReserveGoods(good, 1, int(human.serial)))
        return true;
    human.houseAction = PA_None;
    human.ClearOrder();
    return false;
}

void DeliverToCart(CHumanCreature& human, CVehicleCreature& cart)
{
    const CVehicle vehicle(cart);
    const int good = human.carriedGood;
    if (human.HasReachedOrderTarget())
    {
        if (human.GetOrderKind() != OK_Vehicle)
        {
            DeliverCarriedGood(human);
            return;
        }
        // On arrival the carter's own unit is already announced, hence >= here and a strict <
        // before setting out. With 5 wanted and 4 announced the walk starts, the count becomes 5,
        // and 5 >= 5 still lets the good in.
        if (vehicle.CanCarryGood(good) && vehicle.GetWantedAmount(good) >= vehicle.GetAnnouncedAmount(good) &&
            !vehicle.IsFull())
        {
            // The good goes in by way of the carter entering the vehicle, so the step hands over
            // to that activity.
            SetVehicleOrder(human.currentOrder, human, cart);
            human.activity = HA_EnterVehicle;
            human.activityStatus = TS_NeedToStart;
            return;
        }
        FailStepKeepingReason(human);
        return;
    }
    // Room is judged by the announced total, which includes units not yet loaded. If the cart
    // wants no more or cannot be reached, the good is delivered elsewhere.
    if (vehicle.CanCarryGood(good) && vehicle.GetAnnouncedAmount(good) < vehicle.GetWantedAmount(good) &&
        vehicle.GetAnnouncedTotal() < vehicle.GetCapacity() && BringToCart(human, cart))
        return;
    DeliverCarriedGood(human);
}

void WorkAsPorter(CHumanCreature& human)
{
    // A pending action is carried on; only without one of these three does the porter look for new
    // work. PA_Flush here empties the work house, not a cart.
    switch (human.houseAction)
    {
    case PA_FetchWork:
        TakeFromHouseStock(human);
        break;
    case PA_Bring:
        DeliverCarriedGood(human);
        break;
    case PA_Flush:
        if (human.carriedGood != 0)
            CarryOutProduct(human);
        else
            TakeOutOfWorkHouse(human);
        break;
    default:
        FindCarrierWork(human);
        break;
    }
}
} // namespace

bool WalkToVehicleAccess(CHumanCreature& human, CVehicleCreature& vehicle)
{
    CMapPos access;
    if (!vehicle.GetPassengerNode(access, 0) || !WalkTo(human, vehicle.GetMapPosition(), access))
        return false;
    // Set after WalkTo, so that the walk's order names the vehicle; DeliverToCart relies on the
    // kind OK_Vehicle on arrival.
    SetVehicleOrder(human.currentOrder, human, vehicle);
    return true;
}

bool FindGoodForVehicle(CHumanCreature& human)
{
    CVehicleCreature* cart = human.GetValidVehicle();
    if (!cart || IsAwayFromShore(*cart))
        return false;
    CMapPos access;
    if (!cart->GetPassengerNode(access, 0))
        access = cart->GetMapPosition();
    SGoodSource source;
    SSearchOutcome outcome;
    // Supply comes first. If no source is found, or the walk to it cannot start, the cart is
    // checked for surplus instead.
    if (FindVehicleSupplySource(human, access, source, outcome))
    {
        human.goodInUse = source.good;
        if (WalkToFetch(human, source.node, source.stand, false))
            return true;
    }
    const CVehicle vehicle(*cart);
    // More announced than wanted is a surplus: with 2 wanted and 3 announced, one unit has to
    // leave.
    for (int good = 0; good < kGoodTypeCount; ++good)
        if (vehicle.CanCarryGood(good) && vehicle.GetWantedAmount(good) < vehicle.GetAnnouncedAmount(good))
        {
            // The next step takes the surplus out of the cart.
            human.houseAction = PA_Flush;
            human.ClearOrder();
            human.activityStatus = TS_NeedToStart;
            return true;
        }
    return false;
}

bool TakeFromVehicle(CHumanCreature& human)
{
    CVehicleCreature* cart = human.GetValidVehicle();
    if (!cart)
        return false;
    CVehicle vehicle(*cart);
    for (int good = 0; good < kGoodTypeCount; ++good)
    {
        // The announced amount can include units not yet loaded, so the cart must also really hold
        // at least one of the good.
        if (!vehicle.CanCarryGood(good) || vehicle.GetGoodAmount(good) <= 0 ||
            vehicle.GetWantedAmount(good) >= vehicle.GetAnnouncedAmount(good))
            continue;
        if (!WalkToVehicleAccess(human, *cart))
            continue;
        // The unit is booked out with -1 once the walk has started. A refusal drops the order and
        // ends the search, whereas a failed walk only moves on to the next good.
        if (!vehicle.ReserveGoods(good, -1, int(human.serial)))
        {
            human.ClearOrder();
            return false;
        }
        human.goodInUse = good;
        return true;
    }
    return false;
}

bool UnloadCarriedGood(CHumanCreature& human)
{
    // Having no cart is allowed here, but a ship away from the shore stops the unloading.
    CVehicleCreature* cart = human.GetValidVehicle();
    if (cart && IsAwayFromShore(*cart))
        return false;
    const int good = human.carriedGood;
    bool started = false;
    if (human.HasReachedOrderTarget())
    {
        if (const int houseIndex = human.GetHouseAtOrderTarget(); houseIndex != -1)
        {
            const CHouse& house = *FindHouse(houseIndex);
            if (KeepsAsInput(house, good) && house.CanTakeMore(good) && StartJobAtomic(human, AA_Pileup, kDoorFacing))
                return true;
            // The house no longer takes the good. Returning true with the order cleared keeps
            // PA_Flush pending, so a later step looks for another destination.
            human.ClearOrder();
            return true;
        }
        // Reached, but not at a house: a house with room is still preferred, and the good is put
        // down on the spot only if the node allows it.
        started = BringToHouseWithRoom(human);
        if (!started && CanDropGoodAt(good, *human.GetPositionPtr()))
        {
            human.SetOrderTarget(*human.GetPositionPtr(), *human.GetPositionPtr());
            started = StartJobAtomic(human, AA_Pileup, kDoorFacing);
        }
    }
    else
    {
        // A carter whose work house is a store skips the search for a house and drops the good
        // near its post.
        const CHouse* work = GetWorkHouse(human);
        if (!work || work->GetMainType() != kMainTypeStore)
            started = BringToHouseWithRoom(human);
        if (!started)
            started = WalkToDropNear(human, human.targetCell);
    }
    // The last resort is a drop node near the cart's access node.
    if (!started && cart)
    {
        CMapPos access;
        if (cart->GetPassengerNode(access, 0))
            started = WalkToDropNear(human, access);
    }
    if (!started)
        FailStepKeepingReason(human);
    return started;
}

void ExecuteJobCarter(CHumanCreature& human)
{
    CVehicleCreature* cart = FindUsableCart(human);
    // While the cart moves or has a command waiting, a carter inside it goes idle instead of
    // starting a step.
    if (cart && human.inVehicle && (CVehicle(*cart).HasPendingCommand() || CVehicle(*cart).IsWalking()))
    {
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        return;
    }
    if (!cart)
    {
        WorkAsPorter(human);
        return;
    }
    switch (human.houseAction)
    {
    case PA_FetchWork:
        TakeFromHouseStock(human);
        return;
    case PA_Bring:
        if (human.carriedGood != 0)
        {
            DeliverToCart(human, *cart);
            return;
        }
        // With empty hands there is nothing to bring, so the carter goes on to look for a new good
        // below.
        break;
    case PA_Flush:
        if (human.carriedGood != 0 ? UnloadCarriedGood(human) : TakeFromVehicle(human))
            return;
        // Neither unloading nor taking could start, so the pending action is cleared; otherwise
        // the following steps would try the same again.
        human.houseAction = PA_None;
        human.goodInUse = 0;
        FailStep(human, TF_NothingToDo);
        return;
    default:
        break;
    }
    // With nothing to fetch and no surplus, the carter makes itself useful as a porter.
    if (!FindGoodForVehicle(human))
        WorkAsPorter(human);
}

} // namespace NJ7Creatures
