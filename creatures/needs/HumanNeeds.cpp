// The four needs of a human (food, stamina, social, religion): which one is due, how each is
// fulfilled (eating what is carried, at home, from a vehicle or a source nearby; sleeping at
// home or at a rest place; talking; praying), whether it goes on, and giving it up.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanMessages.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/search/GoodsSearch.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/search/ObjectSearch.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kNeedMaximum = 10000;
// Levels stand for satisfaction, so a need is due at this value or below: 8000 triggers it, 8001
// does not.
constexpr int kNeedDue = 8000;
constexpr int kHomeFood = 16;
constexpr int kPrayerGood = 15;
constexpr int kComputerPlayer = 2;
constexpr int kCmdEat = 7;
constexpr int kCmdRest = 8;
constexpr int kStarvingMessage = 28;
constexpr int kExhaustedMessage = 29;
constexpr int kLonelyMessage = 30;
constexpr int kNoPrayerMessage = 31;
constexpr int kGenericMessage = 2;

// Returns a reference, so that DecideNeed can refill a level through it as well as read it.
int& Level(CHumanCreature& human, int level) { return human.needs[level]; }

void Run(CHumanCreature& human, int action) { StartRunning(human, action, -1); }

// Only records the reason and the failed status; the caller still has to return by itself, or
// later steps would run on.
void Fail(CHumanCreature& human, int reason)
{
    human.failureReason = reason;
    human.activityStatus = TS_Failed;
}

// The seated human's vehicle; null outside one.
CVehicleCreature* SeatedVehicle(const CHumanCreature& human)
{
    return human.inVehicle ? human.GetValidVehicle() : nullptr;
}

// The walking vehicle is told to stop, so that the human can get out at the next stand.
void StopVehicle(CHumanCreature& human, CVehicleCreature& vehicle)
{
    // The stop goes through the vehicle's command queue instead of touching its motion here. The
    // record starts zeroed, so the fields not set below are 0; index and serial together name the
    // vehicle.
    SGameCommandRecord command = {};
    command.code = uint8_t(VC_Stop);
    command.player = uint8_t(human.player);
    command.values[0] = vehicle.index;
    command.values[1] = int32_t(vehicle.serial);
    CVehicle(vehicle).QueueCommand(command);
}

bool IsCivilianForNeeds(const CHumanCreature& human) { return human.IsAdult() && !human.IsFighter(); }

// Tries the vehicle's own cargo first, in the order of goods 16 to 23, and looks for a source
// outside only if none of them is on board.
void FoodFromVehicle(CHumanCreature& human, CVehicleCreature& vehicle)
{
    CVehicle cargo(vehicle);
    for (int good = 16; good <= 23; ++good)
        if (cargo.GetGoodAmount(good) > 0)
        {
            // The unit is reserved and loaded under the human's serial and then becomes the
            // carried good. TS_Done ends this step only: FinishNeed sees food in hand and restarts
            // the need, and FulfillFoodNeed then eats it.
            cargo.ReserveGoods(good, -1, int(human.serial));
            cargo.LoadGoods(good, -1, int(human.serial));
            human.SetCarriedGood(good);
            human.activityStatus = TS_Done;
            return;
        }
    // A transporter away from the shore gets no search for an outside source; the need fails at
    // once.
    if (cargo.IsTransporter() && !IsVehicleAtShore(vehicle))
    {
        Fail(human, TF_NoGood);
        return;
    }
    // The search starts from the node given for the passenger, with the human's own position as
    // the fallback.
    CMapPos access;
    if (!vehicle.GetPassengerNode(access, 0))
        access = *human.GetPositionPtr();
    SGoodSource source;
    SSearchOutcome outcome;
    if (!FindFoodSource(human, access, source, outcome))
    {
        Fail(human, TF_NoGood);
        return;
    }
    // No fetch begins while the vehicle walks. The source just found is dropped and the need is
    // cleared, so it has to be chosen again after the stop.
    if (cargo.IsWalking())
    {
        StopVehicle(human, vehicle);
        human.need = NE_None;
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        return;
    }
    human.goodInUse = source.good;
    // The vehicle becomes the pending order before the walk; FinishNeed applies a pending order
    // that is still valid once the need is over.
    SetVehicleOrder(human.pendingOrder, human, vehicle);
    if (!WalkToFetch(human, source.node, source.stand, true))
        Fail(human, TF_NoGood);
}

// Takes the first of goods 16 to 23 that has a slot and stock. The removal is the last condition
// tested, so nothing leaves the stock unless the other two hold, and a refused removal moves on to
// the next good.
void FoodFromHouse(CHumanCreature& human)
{
    if (CHouse* house = FindHouse(human.GetOwnHouseAt(*human.GetPositionPtr())))
        for (int good = 16; good <= 23; ++good)
            if (house->HasStockSlot(good, true) && house->GetStock(good, true) > 0 && house->AddStock(good, -1, false))
            {
                // The house's incoming amount counts the units on their way to it, which a unit
                // taken out of its stock leaves as they were (as a fetch from a house does).
                human.SetCarriedGood(good);
                human.activityStatus = TS_Done;
                return;
            }
    Fail(human, TF_Generic);
}

// Two attempts in order, home and then any source found. A walk that cannot start from the first
// falls through to the second, and the need fails only after both.
void FoodNearby(CHumanCreature& human)
{
    SGoodSource source;
    // Home is tried only while no failure is counted: at a failCounter of 1 the search goes
    // straight to other sources.
    if (human.failCounter == 0 && !human.JobIgnoresHomeHouse() && FindFoodAtHome(human, source))
    {
        human.goodInUse = kHomeFood;
        if (WalkToFetch(human, source.node, source.stand, true))
            return;
    }
    SSearchOutcome outcome;
    if (FindFoodSource(human, *human.GetPositionPtr(), source, outcome))
    {
        human.goodInUse = source.good;
        if (WalkToFetch(human, source.node, source.stand, true))
            return;
    }
    Fail(human, TF_NoGood);
}
} // namespace

// False for empty hands, as is IsCarryingNonFood, so neither is the plain opposite of the other.
bool IsCarryingFood(const CHumanCreature& human) { return human.carriedGood != 0 && IsFoodGood(human.carriedGood); }

bool IsCarryingNonFood(const CHumanCreature& human) { return human.carriedGood != 0 && !IsFoodGood(human.carriedGood); }

// Picks at most one need. When none is due, human.activity stays as it was, and FinishNeed relies
// on this to tell whether a new need was started.
void DecideNeed(CHumanCreature& human)
{
    // Refilling the level here keeps a man with a partner out of the social branch below.
    if (human.IsMale() && human.HasPartner())
        Level(human, NL_Social) = kNeedMaximum;
    int need = NE_None;
    // The first match wins: with stamina at 7900 and food at 3000, stamina is chosen. Hunger
    // counts only if the home has good 16 in stock; otherwise the test passes on to religion and
    // then to social, which also needs the partner at the home door.
    if (Level(human, NL_Stamina) <= kNeedDue)
        need = NE_Stamina;
    else if (CHouse* home = HomeOf(human);
             Level(human, NL_Food) <= kNeedDue && home && home->PollStock(kHomeFood, false) > 0)
        need = NE_Food;
    else if (Level(human, NL_Religion) <= kNeedDue && human.JobNeedsReligion())
        need = NE_Religion;
    else if (Level(human, NL_Social) <= kNeedDue)
        if (const CHumanCreature* partner = human.HasPartner() ? FindHuman(human.spouse) : nullptr;
            partner && partner->IsAtHomeDoor())
            need = NE_Social;
    human.need = need;
    if (need != NE_None)
        human.activity = HA_FulfillNeeds;
}

// Works in steps over several calls. What the human holds and whether a house action is set decide
// the step: set down another good, eat, take from the stock reached, or look for a source.
void FulfillFoodNeed(CHumanCreature& human)
{
    if (IsCarryingNonFood(human))
    {
        SetDownCarriedGoodAndResume(human);
        return;
    }
    if (IsCarryingFood(human))
    {
        if (human.houseAction != PA_None)
            CancelPendingAction(human);
        else
            human.ClearPendingOrder();
        // The good is read before the hands are emptied, because it selects the action: 17 and 20
        // use the candy slot if the job allows it, and other food the food slot.
        const int good = human.carriedGood;
        human.ClearCarriedGood();
        human.goodInUse = 0;
        Run(human, human.JobAllowsEatSlotCandy() && (good == 20 || good == 17) ? AA_EatSlotCandy : AA_EatSlotFood);
        return;
    }
    // With empty hands the need goes on only if the combat flag is set or command 7 is current;
    // otherwise it fails before anything is searched.
    if (!human.GetCombatFlag() && CurrentCommandCode(human) != kCmdEat)
    {
        human.activityStatus = TS_Failed;
        return;
    }
    if (human.houseAction != PA_None)
    {
        if (!IsFoodGood(human.goodInUse))
        {
            ResetToIdle(human);
            return;
        }
        // Without arrival, or when the stock yields nothing, the lines below clear the fetch, so
        // that the next call gets past this block and searches afresh.
        if (human.HasReachedOrderTarget() && InteractWithHouseStock(human))
            return;
        human.ClearOrder();
        human.goodInUse = 0;
        // Nothing was taken: the booking of the fetch is simply forgotten.
        human.houseAction = PA_None;
        return;
    }
    human.ClearOrder();
    // Good 16 stands in until a source names the real one, so that a failure before that still has
    // a good for the missing good message.
    human.goodInUse = kHomeFood;
    if (CVehicleCreature* vehicle = SeatedVehicle(human))
        FoodFromVehicle(human, *vehicle);
    else if (human.insideHouse)
        FoodFromHouse(human);
    else
        FoodNearby(human);
}

// The hands must be empty first. Then the cases are tested in a fixed order: seated in a vehicle,
// arrived at the target, home, and last a rest place elsewhere.
void FulfillStaminaNeed(CHumanCreature& human)
{
    if (human.carriedGood != 0)
    {
        SetDownCarriedGoodAndResume(human);
        return;
    }
    if (!human.GetCombatFlag() && CurrentCommandCode(human) != kCmdRest)
    {
        human.activityStatus = TS_Failed;
        return;
    }
    if (CVehicleCreature* vehicle = SeatedVehicle(human))
    {
        CVehicle ride(*vehicle);
        // A passenger of a transporter sleeps on board. A walking vehicle is only stopped, while
        // any other lets the human out.
        if (ride.IsTransporter())
            Run(human, AA_Sleep);
        else if (ride.IsWalking())
        {
            StopVehicle(human, *vehicle);
            human.activity = HA_Idle;
            human.activityStatus = TS_NeedToStart;
        }
        else
        {
            SetVehicleOrder(human.pendingOrder, human, *vehicle);
            if (!LetPassengerOut(*vehicle, human))
                human.activityStatus = TS_Failed;
        }
        return;
    }
    // Must come before the choice of a place: it ends the walk begun by an earlier call, which
    // would otherwise be ordered again.
    if (human.HasReachedOrderTarget())
    {
        Run(human, AA_Sleep);
        return;
    }
    const CHouse* home = HomeOf(human);
    // One counted failure is enough to skip the home and go to the search for a rest node.
    if (human.failCounter == 0 && !human.JobIgnoresHomeHouse() && home && home->state == HS_Finished)
    {
        // Sleeping at home.
        if (human.IsAtHomeDoor())
        {
            Run(human, AA_Sleep);
            return;
        }
        CMapPos door;
        if (!GetHouseDoor(home->index, door) || !WalkTo(human, home->position, door))
            human.activityStatus = TS_Failed;
        return;
    }
    // Sleeping elsewhere.
    SFoundPlace rest;
    if (!FindRestNode(human, rest))
    {
        PostMessage(human, kExhaustedMessage);
        human.activityStatus = TS_Failed;
        return;
    }
    if (!WalkTo(human, rest.node, rest.stand))
        human.activityStatus = TS_Failed;
}

void FulfillReligionNeed(CHumanCreature& human)
{
    if (human.carriedGood != 0)
    {
        SetDownCarriedGoodAndResume(human);
        return;
    }
    if (human.inVehicle)
    {
        Fail(human, TF_Generic);
        return;
    }
    CHouse* home = HomeOf(human);
    // Prayer at home uses up no good here; it only needs good 15 to be in stock. If the home fails
    // these tests or cannot be walked to, the search for another house follows.
    if (!human.JobIgnoresHomeHouse() && home && !home->demolished && home->state == HS_Finished &&
        home->PollStock(kPrayerGood, false) > 0)
    {
        // Praying at home.
        if (human.HasReachedOrderTarget() && human.GetOrderCell() == home->position)
        {
            // The order must point at the home itself; arrival at some other target does not start
            // the prayer here.
            Run(human, AA_Pray);
            return;
        }
        // The work cell is sought in the human's own region, so a cell cut off from the human is
        // not chosen.
        const SLogicMapNode* here = NodeAt(*human.GetPositionPtr());
        CMapPos cell;
        if (here && home->FindNearestWorkCell(*human.GetPositionPtr(), cell, here->region) &&
            WalkTo(human, home->position, cell))
            return;
    }
    if (human.HasReachedOrderTarget() && human.IsUsableHouseAt(human.GetOrderCell()))
    {
        Run(human, AA_Pray);
        return;
    }
    // The walk aims at the house itself from its work cell, so that the arrival is at a house
    // and the prayer starts there.
    CMapPos cell, house;
    int reason = TF_Generic;
    if (!FindNearestHouse37or1(human, cell, reason, &house))
    {
        PostMessage(human, kNoPrayerMessage);
        human.activityStatus = TS_Failed;
        return;
    }
    if (!WalkTo(human, house, cell))
        human.activityStatus = TS_Failed;
}

// With empty hands this does not fail: it ends in a talk, in a walk to a listener or, when neither
// works out, in a monologue.
void FulfillSocialNeed(CHumanCreature& human)
{
    if (human.carriedGood != 0)
    {
        SetDownCarriedGoodAndResume(human);
        return;
    }
    if (human.inVehicle)
    {
        Run(human, AA_Monologuize);
        return;
    }
    if (CHumanCreature* listener = FindHuman(FindAdultListenerAtHand(human)); listener && AcceptParticipant(*listener))
    {
        // The order is set before the talk starts, because the direction of the talk is read from
        // it.
        SetHumanOrder(human, *listener);
        ListenTo(*listener, human);
        ReleaseParticipant(*listener);
        StartAtomicAction(human, AA_Talk, human.GetOrderDirection());
        human.activityStatus = TS_Running;
        return;
    }
    if (CHumanCreature* listener = FindHuman(FindAdultListenerNearby(human)); listener && AcceptParticipant(*listener))
    {
        // The listener is not held during the walk. On a later call it has to be found at hand and
        // accepted again.
        ReleaseParticipant(*listener);
        if (WalkToMoveable(human, listener->moveable, 1))
            return;
    }
    Run(human, AA_Monologuize);
}

// Decides whether the need goes another round. A level still at or below kUrgentNeedLevel sets
// TS_NeedToStart and keeps the need; otherwise the status stays as it came in.
void FinishNeed(CHumanCreature& human)
{
    switch (human.need)
    {
    case NE_Food:
        human.jobRetryCountdown = 0;
        // Food in hand also forces a round, whatever the level, so that a unit just fetched gets
        // eaten.
        if (Level(human, NL_Food) <= kUrgentNeedLevel || IsCarryingFood(human))
            human.activityStatus = TS_NeedToStart;
        else
            PostMessage(human, kStarvingMessage);
        break;
    case NE_Stamina:
        if (Level(human, NL_Stamina) <= kUrgentNeedLevel)
            human.activityStatus = TS_NeedToStart;
        else
            PostMessage(human, kExhaustedMessage);
        break;
    case NE_Social:
        if (Level(human, NL_Social) <= kUrgentNeedLevel && IsCivilianForNeeds(human))
            human.activityStatus = TS_NeedToStart;
        else
            PostMessage(human, kLonelyMessage);
        break;
    case NE_Religion:
        if (Level(human, NL_Religion) <= kUrgentNeedLevel && human.JobNeedsReligion())
            human.activityStatus = TS_NeedToStart;
        else
            PostMessage(human, kNoPrayerMessage);
        break;
    default:
        break;
    }
    // Anything but TS_Done means another round, which still needs the order, the good and the
    // house action cleared below.
    if (human.activityStatus != TS_Done)
        return;
    // The reset has to precede DecideNeed, which may set a new need and HA_FulfillNeeds over it.
    human.need = NE_None;
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
    human.goodInUse = 0;
    human.houseAction = PA_None;
    if (human.IsAtHomeDoor())
        DecideNeed(human);
    // If another need follows directly, the pending order is left waiting; it is taken up only
    // when the human returns to its job.
    if (human.activity != HA_FulfillNeeds)
    {
        human.ClearOrder();
        if (human.pendingOrder.IsStillValid())
            human.ApplyPendingOrder();
    }
}

// For food and stamina of a human who is not the computer player's, the first failures keep the
// need for another try. Once it is dropped, the counter falls by one: 2 becomes 1, so the next
// need still skips the home.
void GiveUpNeed(CHumanCreature& human)
{
    const int need = human.need;
    if (human.GetOwnerPlayerType() == kComputerPlayer)
    {
        // The subtraction turns the need into an index of the levels, so the needs from NE_Food to
        // NE_Religion must keep the order of that array.
        if (need >= NE_Food && need <= NE_Religion)
            human.needs[need - NE_Food] = kNeedDue;
    }
    else
        switch (need)
        {
        case NE_Food:
            // At a count of 0 or 1 the need stays set and only the good is forgotten; from 2 on it
            // is given up.
            if (human.failCounter < 2)
            {
                human.goodInUse = 0;
                return;
            }
            // No message is posted while another eat command waits in the queue, as that will try
            // again.
            if (!HasCommandQueued(human, kCmdEat))
            {
                if (Level(human, NL_Food) <= kUrgentNeedLevel)
                    PostMessage(human, kStarvingMessage);
                else
                    PostMissingGoodMessage(human, human.goodInUse);
            }
            break;
        case NE_Stamina:
            if (human.failCounter < 2)
            {
                human.goodInUse = 0;
                return;
            }
            if (!HasCommandQueued(human, kCmdRest))
                PostMessage(human, Level(human, NL_Stamina) <= kUrgentNeedLevel ? kExhaustedMessage : kGenericMessage);
            break;
        case NE_Religion:
            PostMessage(human, kNoPrayerMessage);
            break;
        default:
            break;
        }
    // The count never falls below 0: the home is tried first again only at 0.
    human.failCounter = std::max(0, human.failCounter - 1);
    human.need = NE_None;
    human.goodInUse = 0;
}

} // namespace NJ7Creatures
