// The trader (job 25): it drives its ox cart between the two stops of its trade route, takes
// goods out of one stop's house, carries them in the cart and puts them into the other stop's
// house. A route with a stop at a house of a trade agreement delivers that agreement instead:
// the first good in its amount into the agreement house, the second good in its amount back.
#include "creatures/jobs/TraderJobs.h"

#include "creatures/commands/CommandHandlers.h"
#include "creatures/commands/HumanCommands.h"
#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanExperience.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/jobs/JobSteps.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseStock.h"
#include "logic/houses/MapGoods.h"
#include "logic/humans/HouseLinks.h"
#include "logic/players/PlayerData.h"
#include "logic/players/TradeManager.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
// This is the inclusive end of the loops in ChooseUnload and ChooseLoad, so neither picks a higher
// good. ShouldMove has no such bound and judges whatever good it is handed.
constexpr int kLastTradedGood = 55;
constexpr int kVehicleMove = VC_Move;
// The goods of the food group by the stock slot they share.
constexpr int kGroupOf16[] = {16, 18, 19, 21, 22, 23};
// ResolveOutputGood returns the first member the house keeps, so the order in both arrays is an
// order of preference.
constexpr int kGroupOf17[] = {17, 20};

bool IsGroupGood(int good) { return IsGoodOfSet16To23Or56(good); }

// The good whose stock slot judges the good: 17 for 17 and 20, 16 for the rest of the group.
int SlotGood(int good)
{
    // The pair 17 and 20 must be tested before the group, or both would be judged by slot 16. So
    // 20 gives 17, 18 gives 16, and a good outside the group gives itself.
    if (good == 17 || good == 20)
        return 17;
    return IsGroupGood(good) ? 16 : good;
}

bool IsDwelling(const CHouse& house) { return house.GetMainType() == kHouseMainDwelling; }

// Goods 15, 28 and 29 are never traded with a dwelling.
bool IsDwellingGood(int good) { return good == 15 || good == 28 || good == 29; }

// Houses of logic types 1, 7, 8 and 9 count their input goods.
int ReadStock(const CHouse& house, int good)
{
    // PollStockOf repeats this test of the house type. Both must change together, or ChooseLoad
    // would pick a good by one side of the stock and TakeAtStop would check the other.
    const bool inputs = house.logicType == 1 || (house.logicType >= 7 && house.logicType <= 9);
    return house.GetStock(good, !inputs);
}
int PollStockOf(CHouse& house, int good)
{
    const bool inputs = house.logicType == 1 || (house.logicType >= 7 && house.logicType <= 9);
    return house.PollStock(good, !inputs);
}

// A group good resolved to the first member of its group that the house keeps as an output;
// any other good stays.
int ResolveOutputGood(const CHouse& house, int good)
{
    if (good == 17 || good == 20)
    {
        for (const int member : kGroupOf17)
            if (KeepsAsOutput(house, member))
                return member;
        // With no member kept, the good comes back unchanged, so the result alone does not prove
        // that the house has it as an output. TakeAtStop asks KeepsAsOutput again before it takes
        // anything.
        return good;
    }
    if (IsGroupGood(good))
        for (const int member : kGroupOf16)
            if (KeepsAsOutput(house, member))
                return member;
    return good;
}

CTradeRoute* RouteOf(const CHumanCreature& human)
{
    CTradeManager* trade = CTradeManager::GetInstance();
    // A negative index means the trader has no route; other indices are left to GetRouteChecked.
    // Null is an ordinary result here and leaves the whole STradeStep without stops.
    return trade && human.tradeRoute >= 0 ? trade->GetRouteChecked(human.tradeRoute) : nullptr;
}

const STradeOffer* OfferOf(const CTradeRoute& route)
{
    const CTradeManager* trade = CTradeManager::GetInstance();
    // The index is held against both the array size and the count in use, because a count larger
    // than the array would otherwise let it run past the end.
    if (!trade || route.agreement < 0 || route.agreement >= STradeOfferBlock::kMaxOffers ||
        route.agreement >= trade->GetOffers().count)
        return nullptr;
    return &trade->GetOffers().offers[route.agreement];
}

// What one step of a trader looks at: its route's two stops and their houses, and its vehicle.
struct STradeStep
{
    CHumanCreature& human;
    CTradeRoute* route = nullptr;
    CTradeRouteStop* current = nullptr;
    CTradeRouteStop* next = nullptr;
    CHouse* currentHouse = nullptr;
    CHouse* nextHouse = nullptr;
    CVehicleCreature* vehicle = nullptr;

    // Each lookup depends on the one before, so a missing route leaves stops and houses null. The
    // pointers are taken once: after AdvanceStop they still name the old pair of stops, which is
    // why each branch that advances the route ends its step without looking at the stops again.
    explicit STradeStep(CHumanCreature& trader) : human(trader)
    {
        route = RouteOf(human);
        current = route ? route->GetCurrentStop() : nullptr;
        next = route && current ? route->PeekNextStop() : nullptr;
        currentHouse = current ? FindHouse(current->house, uint32_t(current->houseSerial)) : nullptr;
        nextHouse = next ? FindHouse(next->house, uint32_t(next->houseSerial)) : nullptr;
        vehicle = human.GetValidVehicle();
    }
    // Both houses are found through their stops, so true here also means that current and next are
    // not null. IsSelectedSomewhere reads both without a test and needs this checked first.
    bool HasStops() const { return currentHouse && nextHouse; }
    bool IsSelectedSomewhere() const { return current->selectedGoods > 0 || next->selectedGoods > 0; }
    // A valid vehicle is not enough, since the trader must also be its driver. Amount, CanCarry
    // and IsFull ask only for the vehicle and answer 0 or false without one.
    bool Drives() const { return vehicle && CVehicle(*vehicle).IsDriver(human); }
    int Amount(int good) const { return vehicle ? CVehicle(*vehicle).GetGoodAmount(good) : 0; }
    bool CanCarry(int good) const { return vehicle && CVehicle(*vehicle).CanCarryGood(good); }
    bool IsFull() const { return vehicle && CVehicle(*vehicle).IsFull(); }
};

// The choice among the candidates of ChooseGoodToUnload and ChooseGoodToLoad: a scored one
// brings an advantage h, every one a shortage e; a plain one only its shortage.
struct SGoodRanking
{
    // Stays 0 until a candidate is taken, and callers read 0 as "no good to move".
    int choice = 0;
    int best = 0;     // H
    int shortage = 0; // E

    // The advantage h mainly lets a first candidate in when its shortage is 0 or less; once
    // something is chosen, only a strictly greater shortage replaces it. Take A with h 3, e 0: it
    // is chosen and the shortage is stored as 1. B with h 5, e 1 fails because 1 is not above 1. C
    // with h 1, e 2 wins through the second branch.
    void Scored(int good, int h, int e)
    {
        if (h > best)
        {
            if (shortage == 0 || e > shortage)
            {
                choice = good;
                best = h;
                // At least 1 is stored, because a shortage of 0 marks that nothing has been chosen
                // yet.
                shortage = std::max(e, 1);
            }
        }
        else if (e > shortage)
        {
            choice = good;
            best = h;
            shortage = e;
        }
    }
    // The first candidate is accepted even with a shortage of 0 or less, so a good selected for
    // one direction moves without any advantage. It leaves best alone. On equal shortages the
    // earlier, lower good stays.
    void Plain(int good, int e)
    {
        if (shortage == 0 || e > shortage)
        {
            choice = good;
            shortage = std::max(e, 1);
        }
    }
};

// Picks the good to carry from the cart into the current stop's house, or 0 for none. Stock,
// shortage and selection are judged by the slot good, the cart's load by the good itself.
int ChooseUnload(const STradeStep& step)
{
    if (!step.HasStops() || !step.vehicle)
        return 0;
    CHouse& here = *step.currentHouse;
    const CHouse& there = *step.nextHouse;
    const bool selected = step.IsSelectedSomewhere();
    SGoodRanking ranking;
    for (int good = 0; good <= kLastTradedGood; ++good)
    {
        const int slot = SlotGood(good);
        if (!KeepsAsInput(here, slot) || step.Amount(good) <= 0 || here.IsStockFull(slot))
            continue;
        if (selected && !step.current->IsGoodSelected(slot))
        {
            // Selected at neither stop: it goes out here at once.
            if (!step.next->IsGoodSelected(slot))
                return good;
            // Selected only at the next stop: the good stays in the cart for that house.
            continue;
        }
        if (IsDwellingGood(good) && IsDwelling(here))
            continue;
        int e = here.GetShortageCounter(slot);
        // Selected here but not at the next stop, so the direction is settled and the stocks of
        // the two houses are not compared.
        if (selected && !step.next->IsGoodSelected(good) && !step.next->IsGoodSelected(slot))
        {
            ranking.Plain(good, e);
            continue;
        }
        if (IsGroupGood(good) && IsDwelling(there))
            continue;
        // A next house without use for the good counts as an advantage of 1. With one unit in the
        // cart, (1 + 1) / 2 = 1 is still above 0, so the good can be chosen even without a
        // shortage.
        int d = 1;
        if (KeepsAsInput(there, good))
        {
            // The fuller the other house is compared with this one, the stronger the case for
            // unloading here. With 12 there, 4 here and 2 in the cart, d is 8 and h is (8 + 2) / 2
            // = 5. The other house's shortage is taken off, so the needier house counts.
            d = ReadStock(there, good) - ReadStock(here, slot);
            e -= there.GetShortageCounter(good);
        }
        ranking.Scored(good, (d + step.Amount(good)) / 2, e);
    }
    return ranking.choice;
}

// Picks the good to take from the current stop's house for the next one, or 0 for none. It also
// works without a vehicle, in which case the limits of the cart are skipped.
int ChooseLoad(const STradeStep& step)
{
    if (!step.HasStops())
        return 0;
    const CHouse& here = *step.currentHouse;
    const CHouse& there = *step.nextHouse;
    const bool selected = step.IsSelectedSomewhere();
    SGoodRanking ranking;
    for (int good = 0; good <= kLastTradedGood; ++good)
    {
        const int slot = SlotGood(good);
        if (!KeepsAsInput(there, slot) || !KeepsAsOutput(here, good) || there.IsStockFull(slot))
            continue;
        if (selected && !step.next->IsGoodSelected(slot))
            continue;
        if ((IsDwellingGood(good) && IsDwelling(there)) || (IsGroupGood(good) && IsDwelling(here)))
            continue;
        // Units already in the cart count as if they had arrived. With 18 in the next house, 2 in
        // the cart and a capacity of 20, the good is passed over, since another unit would find no
        // room.
        if (step.vehicle && (step.IsFull() || !step.CanCarry(good) ||
                             ReadStock(there, slot) + step.Amount(good) >= there.GetCapacity(slot, false)))
            continue;
        // The stock must be strictly above the reserve: 5 in stock with a reserve of 5 yields
        // nothing. TakeAtStop applies the same limit on arrival.
        if (ReadStock(here, good) <= here.GetStockReserve(good))
            continue;
        int e = there.GetShortageCounter(slot);
        // Selected only at the next stop, so the stocks are not compared. The good is dropped from
        // the choice if the house has none of it, and it does not fall through to the scoring.
        if (selected && !step.current->IsGoodSelected(good) && !step.current->IsGoodSelected(slot))
        {
            if (here.GetStock(good, false) > 0)
                ranking.Plain(good, e);
            continue;
        }
        e -= here.GetShortageCounter(good);
        // Half the difference between the houses, less what is already on its way. With 14 here, 4
        // there and 2 in the cart, h is (14 - 4 - 2) / 2 = 4.
        ranking.Scored(good, (ReadStock(here, good) - ReadStock(there, slot) - step.Amount(good)) / 2, e);
    }
    return ranking.choice;
}

// Where the carried good goes: into the current stop's house (unload) or along to the next
// stop's house (load).
bool ShouldMove(const STradeStep& step, int good, bool unload)
{
    // Applies the rules of the two choosers to a single good already in the trader's hands, for
    // either direction. Without both houses nothing is moved.
    if (!step.HasStops())
        return false;
    const CHouse& destination = unload ? *step.currentHouse : *step.nextHouse;
    const CHouse& other = unload ? *step.nextHouse : *step.currentHouse;
    const CTradeRouteStop& otherStop = unload ? *step.next : *step.current;
    const int slot = SlotGood(good);
    if (!KeepsAsInput(destination, slot) || destination.IsStockFull(slot))
        return false;
    if ((IsDwellingGood(good) && IsDwelling(destination)) || (IsGroupGood(good) && IsDwelling(other)))
        return false;
    const bool selected = step.IsSelectedSomewhere();
    if (selected)
    {
        // Not selected here: the good is unloaded only if the next stop does not want it either,
        // as in ChooseUnload.
        if (unload && !step.current->IsGoodSelected(slot))
            return !step.next->IsGoodSelected(slot);
        if (!unload && !step.next->IsGoodSelected(slot))
            return false;
        // Selected at the destination alone, so the stocks do not matter.
        if (!otherStop.IsGoodSelected(good) && !otherStop.IsGoodSelected(slot))
            return true;
    }
    const int d = KeepsAsInput(*step.nextHouse, good) ? ReadStock(other, good) - ReadStock(destination, good) : 1;
    // One is the unit in the trader's hands, the rest is what the cart holds of the same good.
    // With equal stocks and one unit in the cart, 0 + 2 reaches the limit of 2 below; with an
    // empty cart, 0 + 1 does not and the shortages decide.
    const int v = step.CanCarry(good) ? step.Amount(good) + 1 : 1;
    if (d + v >= 2)
        return true;
    return destination.GetShortageCounter(slot) > other.GetShortageCounter(good);
}

// The carried good goes into the house: a bring walk to its door.
bool BringIntoHouse(CHumanCreature& human, const CHouse& house)
{
    // The old order is dropped before the new walk is planned. PA_Bring is set only once the walk
    // exists, and it is how the next step of the job knows that the trader is delivering.
    human.ClearOrder();
    human.goodInUse = human.carriedGood;
    if (BringTo(human, house.position, house.door))
    {
        human.houseAction = PA_Bring;
        return true;
    }
    FailStep(human, TF_NoPath);
    return false;
}

// The carried good goes to the vehicle: a bring walk to its access node with one unit
// announced for the trader.
bool BringToVehicle(CHumanCreature& human, CVehicleCreature& vehicle)
{
    // Read before the order is cleared and the pending action cancelled, so that the reservation
    // and goodInUse name the same good whatever those calls change.
    const int good = human.carriedGood;
    human.ClearOrder();
    if (human.houseAction != PA_None)
        CancelPendingAction(human);
    // The walk comes first, so a trader who cannot reach the cart announces nothing. If the cart
    // refuses the reservation, the walk just ordered is cleared again.
    if (!WalkToVehicleAccess(human, vehicle) || !CVehicle(vehicle).ReserveGoods(good, 1, int(human.serial)))
    {
        human.ClearOrder();
        FailStep(human, TF_NoPath);
        return false;
    }
    human.houseAction = PA_Bring;
    human.goodInUse = good;
    return true;
}

bool IsOrderOnHouse(const CHumanCreature& human, const CHouse& house)
{
    return human.GetOrderKind() == OK_House && human.GetOrderHouse() == house.index;
}

// Null means that the order is not on a vehicle or that the vehicle was not found by its index and
// serial. Callers use it to tell an arrival at a cart from other arrivals.
CVehicleCreature* OrderVehicle(const CHumanCreature& human)
{
    if (human.GetOrderKind() != OK_Vehicle)
        return nullptr;
    return FindVehicle(human.currentOrder.objectIndex, uint32_t(human.currentOrder.objectSerial));
}

bool CanTakeIntoVehicle(const CVehicleCreature& vehicle, int good)
{
    // CVehicle wraps a record that is not const; only queries are made through it here.
    CVehicle cargo(const_cast<CVehicleCreature&>(vehicle));
    return cargo.CanCarryGood(good) && !cargo.IsFull();
}

void EnterVehicleWithOrder(CHumanCreature& human, CVehicleCreature& vehicle)
{
    SetVehicleOrder(human.currentOrder, human, vehicle);
    human.activity = HA_EnterVehicle;
    human.activityStatus = TS_NeedToStart;
}

// Used for deliveries into a house, which earn work experience. Putting a good down on the ground
// starts the same atomic directly and earns none.
void PileUpHere(CHumanCreature& human)
{
    GainWorkExperience(human);
    StartJobAtomic(human, AA_Pileup, kDoorFacing);
}

// Counter 0 holds the units of the first good brought to the agreement house, counter 1 those of
// the second good taken back. Clearing both starts a new round of the agreement.
void ResetCounts(CTradeRoute& route)
{
    route.tradeCounters[0] = 0;
    route.tradeCounters[1] = 0;
}

// A good that no house takes is put down near the trader.
bool WalkToDropPlaceNearby(CHumanCreature& human)
{
    SFoundPlace place;
    if (!FindDropNodeForCarriedGood(human, place))
        return false;
    // The node for the good and the node to stand on are separate, and the order names both. On
    // arrival RunAgreementStep meets this as a cell order and puts the good down.
    human.SetOrderTarget(place.node, place.stand);
    return WalkTo(human, place.node, place.stand);
}

// ---- route mode

void RunRouteStep(STradeStep& step)
{
    // Each call decides one step and returns; what carries over to the next call is houseAction,
    // the carried good, the order and the route. The tests run from unfinished business to new
    // work: drive, complete a taking, complete a bringing, and only then choose a new good.
    CHumanCreature& human = step.human;
    CHouse& here = *step.currentHouse;
    // The cart is sent only if there is something to unload or load here. DriveToStop answers
    // false once the cart has arrived, and the step goes on with the work on foot.
    if (step.Drives() && (ChooseUnload(step) != 0 || ChooseLoad(step) != 0) && DriveToStop(human, here))
        return;
    if (human.houseAction == PA_FetchWork && TakeAtStop(human, here))
        return;
    if (human.houseAction == PA_Bring && human.carriedGood != 0)
    {
        const int good = human.carriedGood;
        bool goOn = false;
        if (human.HasReachedOrderTarget())
        {
            CVehicleCreature* target = OrderVehicle(human);
            if (IsOrderOnHouse(human, here) && KeepsAsInput(here, good))
            {
                PileUpHere(human);
                return;
            }
            if (target && CanTakeIntoVehicle(*target, good) && step.next->IsGoodSelected(good))
            {
                EnterVehicleWithOrder(human, *target);
                return;
            }
            if (target)
            {
                FailStep(human, TF_Generic);
                return;
            }
            goOn = true;
        }
        else if (ShouldUnloadHere(human, good))
        {
            BringIntoHouse(human, here);
            return;
        }
        else if (ShouldLoadForNextStop(human, good))
        {
            if (step.Drives() && CanTakeIntoVehicle(*step.vehicle, good))
                BringToVehicle(human, *step.vehicle);
            else
                step.route->AdvanceStop();
            return;
        }
        else
            goOn = true;
        if (goOn)
            CancelPendingAction(human);
    }
    human.ClearOrder();
    // Hands must be empty before a new good is chosen. This catches a good that no branch above
    // could place, and one carried without PA_Bring.
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    // A driver still sitting in the cart unloads before it fetches anything. On foot the order is
    // reversed: loading is tried first and the same unloading follows below.
    if (step.vehicle && human.inVehicle && step.Drives())
        if (const int good = ChooseUnload(step); good != 0)
        {
            TakeGoodFromVehicleAtStop(human, good);
            return;
        }
    if (const int good = ChooseLoad(step); good != 0)
    {
        FetchGoodForStop(human, here, good);
        return;
    }
    if (step.Drives())
        if (const int good = ChooseUnload(step); good != 0)
        {
            TakeGoodFromVehicleAtStop(human, good);
            return;
        }
    // Nothing to do at this stop, so the route turns to the next one; otherwise the trader would
    // repeat the same empty choice here.
    step.route->AdvanceStop();
    FailStep(human, TF_NothingToDo);
}

// ---- agreement mode

void RunAgreementStep(STradeStep& step)
{
    CHumanCreature& human = step.human;
    CTradeRoute& route = *step.route;
    // Must pass before the offer is dereferenced below, because OfferOf can return null. On
    // failure the counts are cleared, so a half-finished round is not carried over.
    if (!IsAgreementUsable(route, human.player))
    {
        ResetCounts(route);
        FailStep(human, kReasonAgreementNotUsable);
        route.AdvanceStop();
        return;
    }
    if (!step.Drives())
    {
        ResetCounts(route);
        FailStep(human, kReasonNoVehicleForAgreement);
        route.AdvanceStop();
        return;
    }
    const STradeOffer& offer = *OfferOf(route);
    // The offer is laid out as first good, its amount, second good, its amount.
    const int first = offer.values[0], firstAmount = offer.values[1];
    const int second = offer.values[2], secondAmount = offer.values[3];
    CVehicleCreature& vehicle = *step.vehicle;
    const int good = human.carriedGood;
    const bool carrying = human.houseAction == PA_Bring && good != 0;

    if (!step.current->foreign)
    {
        // At the home stop: the first good goes into the vehicle, anything else into the house.
        CHouse& home = *step.currentHouse;
        if (human.houseAction == PA_FetchWork && TakeAtStop(human, home))
            return;
        if (carrying && human.HasReachedOrderTarget())
        {
            CVehicleCreature* target = OrderVehicle(human);
            if (human.GetOrderKind() == OK_Cell)
            {
                // The place may have been taken during the walk, so it is checked again on arrival
                // and another one is sought if it no longer serves.
                if (CanDropGoodAt(good, human.GetOrderCell()))
                    StartJobAtomic(human, AA_Pileup, kDoorFacing);
                else
                    WalkToDropPlaceNearby(human);
                return;
            }
            if (IsOrderOnHouse(human, home) && KeepsAsInput(home, good))
            {
                PileUpHere(human);
                return;
            }
            // Slot goods are compared, so for a first good of 16 a carried 18 is accepted as well.
            if (target && CanTakeIntoVehicle(*target, good) && SlotGood(good) == SlotGood(first))
            {
                EnterVehicleWithOrder(human, *target);
                return;
            }
            if (target)
            {
                FailStep(human, TF_Generic);
                return;
            }
        }
        else if (carrying)
        {
            // If the cart cannot take the good, control falls through to the delivery check below
            // with the good still in hand.
            if (SlotGood(good) == SlotGood(first))
            {
                if (CanTakeIntoVehicle(vehicle, good))
                {
                    BringToVehicle(human, vehicle);
                    return;
                }
            }
            else if (KeepsAsInput(home, good))
            {
                BringIntoHouse(human, home);
                return;
            }
            else if (WalkToDropPlaceNearby(human))
                return;
        }
        int foreign = 0;
        // The answer decides the stop: 0 means too little for a delivery, 1 fetch more of the
        // first good, 2 leave with what is loaded, 3 clear a good that does not belong to the
        // delivery out of the cart.
        switch (CheckAgreementDelivery(human, home, route.agreement, foreign))
        {
        case 0:
            human.goodInUse = first;
            FailStep(human, TF_NoGood);
            ResetCounts(route);
            route.AdvanceStop();
            return;
        case 1:
            // While DriveToStop answers true the step is already used up; the walk to the house
            // starts only when the cart stands at the stop.
            if (!DriveToStop(human, home))
                FetchGoodForStop(human, home, first);
            return;
        case 2:
            route.AdvanceStop();
            return;
        case 3:
            if (!DriveToStop(human, home))
                TakeGoodFromVehicleAtStop(human, foreign);
            return;
        default:
            route.AdvanceStop();
            FailStep(human, TF_NothingToDo);
            return;
        }
    }

    // At the agreement house: the first good goes in, the second comes out.
    CHouse& partner = *step.currentHouse;
    // Unlike at the home stop, a taking that fails here gives up the stop and moves the route on.
    if (human.houseAction == PA_FetchWork)
    {
        if (TakeAtStop(human, partner))
            return;
        route.AdvanceStop();
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (carrying && human.HasReachedOrderTarget())
    {
        CVehicleCreature* target = OrderVehicle(human);
        if (IsOrderOnHouse(human, partner) && KeepsAsInput(partner, good))
        {
            PileUpHere(human);
            // Counted when the unit starts to be put down, one for each trip. The first phase
            // below ends when this reaches the first amount.
            ++route.tradeCounters[0];
            return;
        }
        if (target && CanTakeIntoVehicle(*target, good) && good == second)
        {
            EnterVehicleWithOrder(human, *target);
            ++route.tradeCounters[1];
            // The owner of the partner house indexes goodsTraded, hence the range check; a partner
            // outside the player slots is left out of the tally.
            if (SPlayerData* player = CPlayerDataManager::GetInstance()->GetPlayer(human.player);
                player && partner.player >= 0 && partner.player < kPlayerSlots)
                ++player->goodsTraded[partner.player];
            return;
        }
        if (target)
        {
            FailStep(human, TF_Generic);
            return;
        }
        route.AdvanceStop();
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (carrying)
    {
        if (good == first)
            BringIntoHouse(human, partner);
        else if (good == second && CanTakeIntoVehicle(vehicle, good))
        {
            if (BringToVehicle(human, vehicle))
            {
                ++route.tradeCounters[1];
                if (SPlayerData* player = CPlayerDataManager::GetInstance()->GetPlayer(human.player);
                    player && partner.player >= 0 && partner.player < kPlayerSlots)
                    ++player->goodsTraded[partner.player];
            }
        }
        else
        {
            route.AdvanceStop();
            FailStep(human, TF_NothingToDo);
        }
        return;
    }
    const CVehicle cargo(vehicle);
    if (route.tradeCounters[0] < firstAmount)
    {
        // The cart must be able to complete the amount. For 10 units with 4 delivered, 6 in the
        // cart suffice, while 5 give only 9 and the trader leaves with TF_NoGood. The counts are
        // not cleared here, so the 4 remain credited until some later step resets them.
        if (cargo.GetGoodAmount(first) + route.tradeCounters[0] >= firstAmount)
        {
            if (!DriveToStop(human, partner))
                TakeGoodFromVehicleAtStop(human, first);
            return;
        }
        human.goodInUse = first;
        FailStep(human, TF_NoGood);
        route.AdvanceStop();
        return;
    }
    // Both halves are done, and a second amount of 0 counts as done at once. The trader stays for
    // another round if the cart still holds a full first amount: with 10 agreed and 10 left it
    // stays, with 9 it moves on.
    if (route.tradeCounters[1] >= secondAmount)
    {
        ResetCounts(route);
        if (cargo.GetGoodAmount(first) < firstAmount)
            route.AdvanceStop();
        return;
    }
    if (DriveToStop(human, partner))
        return;
    if (cargo.IsFull())
        ResetCounts(route);
    else
        FetchGoodForStop(human, partner, second);
}
} // namespace

// ---- the steps

bool IsAgreementUsable(CTradeRoute& route, int player)
{
    // CheckAgreement gets the route as mutable, so the offer is looked up only afterwards, from
    // the route as that call leaves it.
    if (!route.CheckAgreement(player))
        return false;
    const STradeOffer* offer = OfferOf(route);
    // The amounts and goods come from the map's data: the first amount divides what the
    // vehicle holds, and both goods index its cargo.
    return offer && offer->values[1] > 0 && offer->values[0] > 0 && offer->values[0] < kGoodTypeCount &&
           offer->values[2] > 0 && offer->values[2] < kGoodTypeCount;
}

int ChooseGoodToUnload(CHumanCreature& human) { return ChooseUnload(STradeStep(human)); }

int ChooseGoodToLoad(CHumanCreature& human) { return ChooseLoad(STradeStep(human)); }

// Builds a fresh view of the route from the trader, so it judges by the stop that is current at
// the moment of the call. The same holds for the other three queries here.
bool ShouldUnloadHere(CHumanCreature& human, int good) { return ShouldMove(STradeStep(human), good, true); }

bool ShouldLoadForNextStop(CHumanCreature& human, int good) { return ShouldMove(STradeStep(human), good, false); }

// True means that the step is used up: the cart is on its way, the trader is waiting or boarding,
// or the failure has been recorded. False means that no drive is needed or possible, and the
// caller goes on with its work.
bool DriveToStop(CHumanCreature& human, const CHouse& house)
{
    CVehicleCreature* record = human.GetValidVehicle();
    if (!record)
        return false;
    CVehicle vehicle(*record);
    if (!vehicle.IsDriver(human))
        return false;
    const bool waiting = vehicle.HasPendingCommand() || vehicle.IsWalking();
    const CMapPos at = vehicle.GetMapPosition();
    // Distance alone is not enough: a cart that is near the door but still moving or holding a
    // command is waited for, so goods are handled only at a standing cart.
    if (!waiting && GetMapDistance(at, house.door) <= kStopArrivalDistance)
        return false;
    if (waiting)
    {
        // A drive is already under way, so no second command is posted; a trader who is outside
        // gets in.
        human.activity = human.inVehicle ? HA_Idle : HA_EnterVehicle;
        human.activityStatus = TS_NeedToStart;
        return true;
    }
    CMapPos place = at;
    bool found = FindFreeVehicleNodeTowards(record->type, house.door, place, kStopPlaceDistance, kStopPlaceMinimum);
    if (found)
    {
        CMapPos target;
        vehicle.GetDriverTarget(target);
        if (place == target)
        {
            // The vehicle was sent there already and stands elsewhere: another place near that
            // one is tried, and the vehicle goes there.
            CMapPos again = target;
            found = FindFreeVehicleNodeTowards(record->type, place, again, kStopPlaceDistance, 1);
            place = again;
        }
    }
    if (found)
    {
        vehicle.PostCommand(kVehicleMove, human.player, place.GetPacked(), 0);
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        return true;
    }
    // No place for the cart: the trader tries to get out. FailStep comes first, so the reason set
    // below stays in force when leaving does not start. True is still returned, to keep the caller
    // from working as if the cart had arrived.
    FailStep(human, TF_NoPath);
    if (ExecLeaveVehicle(human) != CR_Started)
        human.failureReason = TF_Generic;
    return true;
}

// Completes a taking begun by FetchGoodForStop or TakeGoodFromVehicleAtStop. False means that
// nothing was started; RunRouteStep then looks for other work, and the agreement house is given
// up.
bool TakeAtStop(CHumanCreature& human, CHouse& house)
{
    if (!human.HasReachedOrderTarget())
    {
        CancelPendingAction(human);
        return false;
    }
    if (CVehicleCreature* target = OrderVehicle(human))
    {
        // The load is checked on arrival, since it may have changed during the walk.
        if (CVehicle(*target).GetGoodAmount(human.goodInUse) > 0 && WalkToVehicleAccess(human, *target))
            return true;
        CancelPendingAction(human);
        return false;
    }
    if (human.GetOrderKind() == OK_House)
    {
        // The order belongs to a house other than this stop's, so nothing is taken here.
        if (human.GetOrderHouse() != house.index)
            return false;
        CheckStockPosition(human, house);
        const int good = human.goodInUse;
        // The stock is polled at the door because it may have dropped since the good was chosen.
        // With a reserve of 5, a stock of 6 allows one unit and a stock of 5 allows none.
        if (KeepsAsOutput(house, good) && PollStockOf(house, good) > house.GetStockReserve(good))
            return StartJobAtomic(human, GetTakeAtomic(house), kDoorFacing);
        return false;
    }
    return StartJobAtomic(human, AA_Pickup, kDoorFacing);
}

bool FetchGoodForStop(CHumanCreature& human, const CHouse& house, int good)
{
    // The chosen good may stand for its group: for 16, a house that keeps 19 but neither 16 nor 18
    // sets goodInUse to 19.
    human.goodInUse = ResolveOutputGood(house, good);
    human.ClearOrder();
    if (WalkToFetch(human, house.position, house.door, false))
        return true;
    FailStep(human, TF_NoPath);
    return false;
}

bool TakeGoodFromVehicleAtStop(CHumanCreature& human, int good)
{
    CVehicleCreature* vehicle = human.GetValidVehicle();
    human.goodInUse = good;
    if (!vehicle || !WalkToVehicleAccess(human, *vehicle))
    {
        FailStep(human, TF_NoPath);
        return false;
    }
    // The counterpart of BringToVehicle: -1 announces a unit to be taken out. It follows the walk,
    // so a missing path leaves no reservation, and a refused one clears the walk.
    if (!CVehicle(*vehicle).ReserveGoods(good, -1, int(human.serial)))
    {
        human.ClearOrder();
        FailStep(human, TF_NoGood);
        return false;
    }
    // Set last, once walk and reservation both stand; it sends the next step into TakeAtStop.
    human.houseAction = PA_FetchWork;
    return true;
}

// Judges the cart at the home stop and answers with the codes that RunAgreementStep switches on.
// The good is written only with answer 3.
int CheckAgreementDelivery(CHumanCreature& human, CHouse& house, int agreement, int& good)
{
    const CTradeManager* trade = CTradeManager::GetInstance();
    CVehicleCreature* record = human.GetValidVehicle();
    if (!trade || !record || agreement < 0 || agreement >= STradeOfferBlock::kMaxOffers ||
        agreement >= trade->GetOffers().count)
        return 0;
    const STradeOffer& offer = trade->GetOffers().offers[agreement];
    const int first = offer.values[0];
    const int u = offer.values[1];
    // The remainder below is taken by the first amount, which comes from the map's data: an
    // agreement without a positive amount delivers nothing.
    if (u <= 0 || first <= 0 || first >= kGoodTypeCount)
        return 0;
    const CVehicle vehicle(*record);
    // Looks for cargo that is neither of the first good's slot group nor in its cargo slot.
    // CanCarryGood is asked before the cargo slots are compared.
    for (int other = 1; other < kGoodTypeCount; ++other)
        if (SlotGood(other) != SlotGood(first) && vehicle.CanCarryGood(other) &&
            vehicle.GetCargoSlot(other) != vehicle.GetCargoSlot(first) && vehicle.GetGoodAmount(other) > 0)
        {
            good = other;
            return 3;
        }
    const int a = vehicle.GetGoodAmount(first);
    const int free = vehicle.GetCapacity() - vehicle.GetLoadTotal();
    // Room for the units missing from the current round, plus extra room where the returned good
    // outnumbers the delivered one. With u 10, a 4 and 12 coming back, it is 6 + 1 * 2 = 8. With a
    // 10 it is 10 + 2 * 2 = 14, since a full round already aims at the next. The 64-bit product
    // keeps large map amounts from overflowing.
    const int64_t needed = int64_t(u - a % u) + int64_t(a / u + 1) * std::max(0, offer.values[3] - u);
    if (needed > free || (IsGroupGood(first) && IsDwelling(house)))
        return a >= u ? 2 : 0;
    const int kept = KeepsAsOutput(house, first) ? first : ResolveOutputGood(house, first);
    // The house must cover the whole missing part above its reserve: 15 in stock with a reserve of
    // 8 leaves 7, enough for 6 missing units. Otherwise the trader leaves only with at least one
    // full amount.
    if (PollStockOf(house, kept) - house.GetStockReserve(kept) >= u - a % u)
        return 1;
    return a >= u ? 2 : 0;
}

void ExecuteJobTrader(CHumanCreature& human)
{
    STradeStep step(human);
    // Fewer than two different stops make no route, so the trader idles without a failure. The
    // serial is compared too, because the index alone does not identify a house.
    if (!step.current || !step.next ||
        (step.current->house == step.next->house && step.current->houseSerial == step.next->houseSerial))
    {
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        return;
    }
    // Both step functions dereference the two houses without a test and rely on this check. A
    // missing or unfinished house costs one advance of the route.
    if (!step.HasStops() || !IsFinished(*step.currentHouse) || !IsFinished(*step.nextHouse))
    {
        step.route->AdvanceStop();
        FailStep(human, TF_NothingToDo);
        return;
    }
    // One foreign stop is enough to put both ends of the route into agreement mode; the current
    // stop's own flag then decides which half runs.
    if (step.current->foreign || step.next->foreign)
        RunAgreementStep(step);
    else
        RunRouteStep(step);
}

} // namespace NJ7Creatures
