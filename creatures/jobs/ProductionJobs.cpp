// The civilian jobs that neither build nor drive: producers in their work houses, the gatherer
// with its two harvest cycles, the growers, the hunter, the breeder, the fisher, the home
// supplier, the jester and the healer. Each handler starts exactly one step or fails.
#include "creatures/animals/AnimalBehaviour.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/jobs/JobSteps.h"
#include "creatures/search/GoodsSearch.h"
#include "creatures/search/LandscapeSearch.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/search/ObjectSearch.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticData.h"

#include <algorithm>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
// As the current good, this value lets the gatherer choose a good by itself from the landscapes
// around it; another value fixes the good.
constexpr int kAnyGood = 65;
// Upper end of the range scanned when the gatherer chooses by itself; a good looked up from a
// found landscape is refused above it too.
constexpr int kLastGatheredGood = 54;
constexpr int kHuntingGood = 56;
// This good and the next stand for living animals in the breeder's stock. TakeCensus rewrites
// their amounts from the animal list.
constexpr int kSheepGood = 57;
constexpr int kCattleGood = 58;
constexpr int kSheepType = 19;
constexpr int kCattleType = 10;
constexpr int kHideGood = 21;
constexpr int kMeatGood = 9;
constexpr int kWoolGood = 10;
constexpr int kHealerGood = 15;
constexpr int kHealerHouseType = 37;
// The fisher's good in use is this one, while the limit on incoming goods is asked for
// kCatchSlotGood.
constexpr int kCatchGood = 22;
constexpr int kCatchSlotGood = 16;
constexpr int kCadaverSheep = 79;
constexpr int kCadaverCattle = 80;
constexpr int kTreeLandscape = 4;
// Least landscape value at which a bio landscape is worth harvesting: 3 is taken, 2 is left to
// grow.
constexpr int kBioHarvestMinimum = 3;
// From this value on a field is harvested; below it the field is cultivated.
constexpr int kGrownFieldValue = 5;
constexpr int kAnimalAdult = 49; // the age state of an animal a breeder keeps
// Bounds the tally arrays of the census. Animals of further houses are passed over once five
// houses are recorded.
constexpr int kBreederTallyHouses = 5;
// Order kind of a walk to another human. The jester and the healer set it themselves and recognise
// their own order by it on the next call.
constexpr int kHumanOrder = 7;
constexpr int kMainTypeStore = 1;

// Dereferences the position without a check, so the human must have one.
CMapPos Here(const CHumanCreature& human) { return *human.GetPositionPtr(); }

// Pending action 2 with the pending good announced as incoming at the work house.
void AnnounceFetchForWork(CHumanCreature& human)
{
    // The pending action is set even without a work house; the booking of the good is what needs
    // one. Callers test for PA_None first, so that one fetch is not booked twice.
    human.houseAction = PA_FetchWork;
    if (CHouse* work = GetWorkHouse(human))
        work->AddIncoming(human.goodInUse, 1, true);
}

// The order becomes a landscape order on the human's own node.
void OrderOnOwnNode(CHumanCreature& human, int landscape)
{
    human.currentOrder.kind = OK_Landscape;
    // Target and second cell are the same node because the human works the ground under its feet
    // and has no separate place to stand.
    human.currentOrder.targetCell = Here(human);
    human.currentOrder.secondCell = Here(human);
    human.currentOrder.expectedLandscape = landscape;
    human.currentOrder.good = human.goodInUse;
}

// The step of a set pending action: the fetch step given, bringing, or carrying out; false when
// none is set.
bool ContinuePendingAction(CHumanCreature& human, void (*fetchStep)(CHumanCreature&))
{
    // True means the call is used up: the caller must return, even where no step was started. The
    // pending action is looked at before the carried good, because a human in PA_Bring is expected
    // to be carrying something.
    switch (human.houseAction)
    {
    case PA_None:
        return false;
    case PA_FetchWork:
        fetchStep(human);
        return true;
    case PA_Bring:
        DeliverCarriedGood(human);
        return true;
    case PA_Flush:
        CarryOutProduct(human);
        return true;
    default: // fetching for itself or its home, putting equipment down: nothing this step
        return true;
    }
}

// A full stock of the good is carried out first.
bool CarryOutWhenFull(CHumanCreature& human, const CHouse& work, int good)
{
    // Fullness is asked just for goods the house keeps as output, so a full input stock does not
    // set off a flush.
    if (!KeepsAsOutput(work, good) || !work.IsStockFull(good))
        return false;
    human.goodInUse = good;
    // The flush is recorded as pending action before it starts, so that a later call resumes it
    // through ContinuePendingAction.
    human.houseAction = PA_Flush;
    CarryOutProduct(human);
    return true;
}

// For the jobs that walk up to their work: a bring delivers, a flush is none of theirs (reason
// 0), the other pending actions wait; without one the order is cleared and a carried good
// disposed of. False when the job goes on with its search.
bool ContinueOrStartAfresh(CHumanCreature& human)
{
    // PA_FetchWork falls into the waiting branch and ends the call. The hunter, the fisher and the
    // jester therefore deal with their own fetch, or cancel it, before they call this.
    if (human.houseAction == PA_Bring)
        DeliverCarriedGood(human);
    else if (human.houseAction == PA_Flush)
        FailStep(human, TF_Generic);
    else if (human.houseAction != PA_None)
        return true;
    else
    {
        human.ClearOrder();
        if (human.carriedGood == 0)
            return false;
        DisposeCarriedGood(human);
    }
    return true;
}

// The atomic, or Failed (reason 0) when the job may not play it.
void StartOrFail(CHumanCreature& human, int action, int facing)
{
    // The facing is either a direction, such as the one from the order, or one of the special
    // values kKeepFacing and kDoorFacing.
    if (!StartJobAtomic(human, action, facing))
        FailStep(human, TF_Generic);
}

// Works the landscape the human stands on: a landscape order on its own node, the pending good
// announced at the work house unless a fetch is already booked, and the atomic.
void WorkOwnNode(CHumanCreature& human, int landscape, int action, int facing)
{
    // The order comes first because the atomic is to act on it: AnnounceFetchForWork does not
    // touch the order, and a job stopped by StartOrFail still has it set.
    OrderOnOwnNode(human, landscape);
    if (human.houseAction == PA_None)
        AnnounceFetchForWork(human);
    StartOrFail(human, action, facing);
}

// Drops the order together with the pending action. ClearOrder alone would leave the pending
// action set, and the next call would try to continue a fetch that has no target.
void Refuse(CHumanCreature& human)
{
    human.ClearOrder();
    CancelPendingAction(human);
}

// A supplier with a pending action at its target takes from the stock there (refused: order
// and pending action go); elsewhere the pending action is given up. True when the step ended.
bool TakeFromStockAtTarget(CHumanCreature& human)
{
    if (human.houseAction == PA_None)
        return false;
    // A pending action whose target was not reached is cancelled and false returned, which lets
    // the caller look for a new source in the same call.
    if (!human.HasReachedOrderTarget())
    {
        CancelPendingAction(human);
        return false;
    }
    if (!InteractWithHouseStock(human))
        Refuse(human);
    return true;
}

// Keeps the argument order in one place: the node to work comes first, the cell to stand on
// second.
bool WalkToFetchPlace(CHumanCreature& human, const SFoundPlace& place)
{
    return FetchFor(human, place.node, place.stand);
}

// Takes a pickup landscape the human stands on.
bool TakePickupHere(CHumanCreature& human, int pickup)
{
    // A pickup type of 0 means the good has none, so it must not be compared with the landscape
    // under the human.
    if (pickup == 0 || human.GetLandscapeTypeHere() != pickup)
        return false;
    WorkOwnNode(human, pickup, AA_Pickup, kDoorFacing);
    return true;
}

// Store landscapes are taken for a work house with room, or without one when it is the
// expected landscape.
bool MayTakeStore(const CHumanCreature& human)
{
    const CHouse* work = GetWorkHouse(human);
    return work ? HasRoomFor(*work, human.goodInUse, true)
                : GetOrderLandscapeType(human) == human.currentOrder.expectedLandscape;
}

// The searched entries tried in turn: each attempt selects one more entry kind.
bool TrySearch(CHumanCreature& human, SLandscapeSearch& search, const int* entries, int count, bool& walkFailed)
{
    // The selections stay in the search object, so successive calls with the same object widen it.
    // With store, pickup and harvest added as entries 0, 1 and 2, the first call looks for 0, the
    // second for 0 and 1, the third for all three.
    for (int i = 0; i < search.entryCount; ++i)
        for (int e = 0; e < count; ++e)
            if (entries[e] == i)
                search.entries[i].selected = true;
    SFoundPlace place;
    if (FindLandscapeOfTypes(human, human.targetCell, search, place) < 0)
        return false;
    if (WalkToFetchPlace(human, place))
        return true;
    // Tells the caller that something was found but could not be walked to. False without this
    // flag means nothing was found, and the two end in different failure reasons.
    walkFailed = true;
    return false;
}
} // namespace

// ---- producer

void ExecuteJobProducer(CHumanCreature& human)
{
    // Checks run from lasting obstacles to passing ones: no house or good, a good the human cannot
    // work on, a pending action, a load in hand, a good switched off, a house that cannot produce,
    // a full stock. Production starts after all of them have been passed.
    CHouse* work = GetWorkHouse(human);
    if (!work || human.currentGood == 0)
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (!human.CanWorkOnGood(human.currentGood))
    {
        FailStep(human, TF_Generic);
        return;
    }
    // Comes before the check for a carried good: a human that is bringing inputs or flushing a
    // product has its hands full, and DisposeCarriedGood would take over its load.
    if (ContinuePendingAction(human, FetchProductionInputs))
        return;
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    // Just moves on to the next good; no step is started in this call, and the new good is judged
    // on the next one.
    if (human.IsGoodSwitchedOff(human.currentGood))
    {
        human.SelectNextGood();
        return;
    }
    if ((human.JobMustHaveFinishedWorkHouse() && !IsFinished(*work)) || IsProductionStopped(*work) ||
        !KeepsAsOutput(*work, human.currentGood))
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    // A full stock has to be emptied before more is made, or the new product would find no room.
    if (CarryOutWhenFull(human, *work, human.currentGood))
        return;
    ProduceInWorkHouse(human);
}

// ---- gatherer

void ExecuteJobGatherer(CHumanCreature& human)
{
    // Delivery goes before every other check, so a load is brought away even when the current good
    // has been cleared or switched off meanwhile.
    if (human.carriedGood != 0)
    {
        DeliverCarriedGood(human);
        return;
    }
    if (human.currentGood == 0)
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (human.IsGoodSwitchedOff(human.currentGood))
    {
        human.SelectNextGood();
        return;
    }
    // An order of another kind cannot be continued by the harvest cycles, which compare landscapes
    // at the target. It is dropped and the call goes on with a fresh start.
    if (human.HasOrder() && human.GetOrderKind() != OK_Landscape)
        Refuse(human);
    CHouse* work = GetWorkHouse(human);
    if (human.currentGood != kAnyGood)
    {
        // The own booking of a fetch under way counts in the incoming amount: only a new fetch
        // is refused at the limit.
        if (work && human.houseAction == PA_None && work->IsIncomingFull(human.currentGood))
        {
            FailStep(human, kReasonIncomingFull);
            return;
        }
        human.goodInUse = human.currentGood;
    }
    else if (human.goodInUse == 0 || human.houseAction == PA_None)
    {
        SLandscapeSearch search;
        // Collects the landscapes of all goods the human can work on into one search. Bio
        // landscapes carry the minimum value 3, the others 0; store landscapes are added for a
        // human with a work house.
        for (int good = 1; good <= kLastGatheredGood; ++good)
        {
            const SGoodTypeData* type = GetGoodType(good);
            if (!type || !human.CanWorkOnGood(good))
                continue;
            if (type->landscapeToHarvest > 0)
                search.AddType(type->landscapeToHarvest, type->isBioLandscape ? kBioHarvestMinimum : 0, true);
            if (type->landscapeToPickup > 0)
                search.AddType(type->landscapeToPickup, 0, true);
            if (work && type->landscapeToStore > 0)
                search.AddType(type->landscapeToStore, 0, true);
        }
        if (search.entryCount == 0)
        {
            FailStep(human, TF_NoGood);
            return;
        }
        SFoundPlace place;
        bool found = false;
        // Repeats the shuffled search at most once per entry and stops at the first find. With
        // four entries there are up to four attempts.
        for (int attempt = 0; attempt < search.entryCount && !found; ++attempt)
            found = FindLandscapeOfTypesShuffled(human, human.targetCell, search, place) >= 0;
        const CLandscapeGoodTable* table = CLandscapeGoodTable::GetInstance();
        const SLogicMapNode* node = found ? CLogicMap::GetNodeChecked(place.node) : nullptr;
        int good = 0;
        // The good is derived from the landscape found: first as something to harvest, then as a
        // pile. Anything that yields no good in 1 to 54 ends as a failure.
        if (node && node->kind == NK_Landscape && table)
        {
            good = table->GetHarvestGood(node->LandscapeType());
            if (good == 0)
                good = table->GetPileGood(node->LandscapeType());
        }
        if (good <= 0 || good > kLastGatheredGood)
        {
            FailStep(human, TF_NoGood);
            return;
        }
        // From here on the free choice behaves like a fixed good. The progress is reset so that
        // work done before does not count towards this choice.
        human.goodInUse = good;
        human.gatheredGood = good;
        human.workProgress = 0;
    }
    const SGoodTypeData* type = GetGoodType(human.goodInUse);
    if (!type)
    {
        FailStep(human, TF_NoGood);
        return;
    }
    // Both cycles get the same landscape numbers; they differ in the minimum value and in how the
    // harvest place is looked for.
    if (type->isBioLandscape)
        HarvestBioLandscape(human, type->landscapeToHarvest, type->landscapeToPickup, type->landscapeToStore,
                            type->atomicForHarvesting);
    else
        HarvestLandscape(human, type->landscapeToHarvest, type->landscapeToPickup, type->landscapeToStore,
                         type->atomicForHarvesting);
}

// One call does the first thing that applies: drop an invalid order, work at a reached target,
// resume the walk of an open order, harvest the own node, then search for stores, piles and
// harvestable landscape in that order. A harvest, pickup or store of 0 means the good has no such
// landscape and its branch is skipped.
void HarvestLandscape(CHumanCreature& human, int harvest, int pickup, int store, int harvestAtomic)
{
    if (human.HasOrder() && !human.IsOrderValid())
    {
        Refuse(human);
        return;
    }
    CHouse* work = GetWorkHouse(human);
    if (human.HasReachedOrderTarget())
    {
        const int landscape = GetOrderLandscapeType(human);
        if (harvest > 0 && landscape == harvest)
        {
            // A target reached without a pending action has not been booked yet. Booking it here
            // keeps the incoming amount at the work house in step with the fetch.
            if (human.houseAction == PA_None)
                AnnounceFetchForWork(human);
            StartOrFail(human, harvestAtomic, human.GetOrderDirection());
            return;
        }
        // A pile is taken regardless of room, whereas a store landscape must also pass
        // MayTakeStore.
        if ((pickup > 0 && landscape == pickup) || (store > 0 && landscape == store && MayTakeStore(human)))
        {
            StartOrFail(human, AA_Pickup, kDoorFacing);
            return;
        }
        human.ClearOrder();
        FailStepKeepingReason(human);
        return;
    }
    if (human.HasOrder())
    {
        // The order is still valid but not reached, so its walk is started again. If that fails
        // the order is dropped and the search below begins from scratch.
        if (FetchFor(human, human.currentOrder.targetCell, human.currentOrder.secondCell))
            return;
        human.ClearOrder();
    }
    if (harvest > 0 && human.GetLandscapeTypeHere() == harvest)
    {
        WorkOwnNode(human, harvest, harvestAtomic, kKeepFacing);
        return;
    }
    SLandscapeSearch search;
    int storeEntry = -1, pickupEntry = -1, harvestEntry = -1;
    // With a work house but no room, no entry is added at all: just the own node and a pile
    // underfoot remain possible. Without a work house, piles and harvest are searched, but no
    // stores.
    const bool room = work && HasRoomFor(*work, human.goodInUse, true);
    if (room && store > 0)
        storeEntry = search.AddType(store, 0, false);
    if (room || !work)
    {
        if (pickup > 0)
            pickupEntry = search.AddType(pickup, 0, false);
        if (harvest > 0)
            harvestEntry = search.AddType(harvest, 0, false);
    }
    bool walkFailed = false;
    // Stores are preferred to piles and piles to harvesting, so goods that are already lying about
    // are used up first. The pile underfoot is taken between the first two searches because it
    // needs no walk.
    if (storeEntry >= 0 && TrySearch(human, search, &storeEntry, 1, walkFailed))
        return;
    if (TakePickupHere(human, pickup))
        return;
    if (pickupEntry >= 0 && TrySearch(human, search, &pickupEntry, 1, walkFailed))
        return;
    if (harvestEntry >= 0 && TrySearch(human, search, &harvestEntry, 1, walkFailed))
        return;
    // After a failed walk the reason set by it is kept, as TF_NoGood would wrongly say that
    // nothing was found. TF_NoGood is left for a harvestable good whose searches came back empty.
    if (harvest <= 0 || walkFailed)
        FailStepKeepingReason(human);
    else
        FailStep(human, TF_NoGood);
}

// Same course as HarvestLandscape, but growth counts: landscape below the minimum value is left
// alone, and the harvest place comes from FindRichLandscapeNearPost instead of the entry search. A
// store underfoot is also taken without a search.
void HarvestBioLandscape(CHumanCreature& human, int harvest, int pickup, int store, int harvestAtomic)
{
    if (human.HasOrder() && !human.IsOrderValid())
    {
        Refuse(human);
        return;
    }
    CHouse* work = GetWorkHouse(human);
    if (human.HasReachedOrderTarget())
    {
        const int landscape = GetOrderLandscapeType(human);
        if (harvest > 0 && landscape == harvest)
        {
            // The value may have changed since the order was given, for example through another
            // gatherer at the same tree. At 2 or less the order and the pending action are
            // dropped; at 3 or more harvesting starts.
            if (landscape == kTreeLandscape && GetOrderLandscapeValue(human) < kBioHarvestMinimum)
            {
                Refuse(human);
                return;
            }
            StartOrFail(human, harvestAtomic, human.GetOrderDirection());
            return;
        }
        if (pickup > 0 && landscape == pickup)
        {
            StartOrFail(human, AA_Pickup, kDoorFacing);
            return;
        }
        if (store > 0 && landscape == store && MayTakeStore(human))
        {
            StartOrFail(human, AA_Pickup, kDoorFacing);
            return;
        }
        Refuse(human);
        FailStepKeepingReason(human);
        return;
    }
    if (human.HasOrder())
    {
        if (FetchFor(human, human.currentOrder.targetCell, human.currentOrder.secondCell))
            return;
        human.ClearOrder();
    }
    // Harvesting on the own node needs both the right type and at least the minimum value.
    if (harvest > 0 && human.GetLandscapeTypeHere() == harvest && human.GetLandscapeValueHere() >= kBioHarvestMinimum)
    {
        WorkOwnNode(human, harvest, harvestAtomic, kKeepFacing);
        return;
    }
    SLandscapeSearch search;
    int pickupEntry = -1;
    const bool room = work && HasRoomFor(*work, human.goodInUse, true);
    if (room)
    {
        // The human already stands on a store and the house has room, so no search or walk is
        // needed.
        if (store > 0 && human.GetLandscapeTypeHere() == store)
        {
            WorkOwnNode(human, store, AA_Pickup, kDoorFacing);
            return;
        }
        int storeEntry = store > 0 ? search.AddType(store, 0, false) : -1;
        if (pickup > 0)
            pickupEntry = search.AddType(pickup, 0, false);
        bool walkFailed = false;
        if (storeEntry >= 0 && TrySearch(human, search, &storeEntry, 1, walkFailed))
            return;
        // A store that was found but could not be reached ends the step here; piles and harvest
        // are not tried in this call.
        if (walkFailed)
        {
            FailStepKeepingReason(human);
            return;
        }
    }
    else if (!work && pickup > 0)
        pickupEntry = search.AddType(pickup, 0, false);
    if (TakePickupHere(human, pickup))
        return;
    bool walkFailed = false;
    if (pickupEntry >= 0 && TrySearch(human, search, &pickupEntry, 1, walkFailed))
        return;
    SFoundPlace place;
    // Skipped after a failed walk to a pile, and also when there is a work house without room.
    if (!walkFailed && harvest > 0 && (room || !work) && FindRichLandscapeNearPost(human, harvest, place))
    {
        if (WalkToFetchPlace(human, place))
            return;
        walkFailed = true;
    }
    if (walkFailed)
        FailStepKeepingReason(human);
    else
        FailStep(human, TF_NoGood);
}

// ---- growers

namespace
{
// The human is not needed for the test; the parameter is there because FindFieldToWork takes a
// predicate of this form.
bool IsPlantableFor(const CHumanCreature& human, const CMapPos& node)
{
    (void)human;
    return IsNodePlantable(node);
}

// The grower's work once house and good are settled: act on a reached target, else look for a pile
// of the good, else for a field to harvest, tend or plant. ContinuePendingAction also calls it as
// the fetch step, so it has to cope with an order already under way.
void FieldStep(CHumanCreature& human)
{
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    human.goodInUse = human.currentGood;
    const SGoodTypeData* type = GetGoodType(human.currentGood);
    CHouse* work = GetWorkHouse(human);
    if (!type || !work)
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (human.HasReachedOrderTarget())
    {
        const int landscape = GetOrderLandscapeType(human);
        // The landscape is read anew at the target, as the field may have changed during the walk.
        // A stopped production blocks the field work, but the pickup below is still allowed.
        if (type->landscapeToHarvest > 0 && landscape == type->landscapeToHarvest && !IsProductionStopped(*work))
        {
            human.currentOrder.kind = OK_Landscape;
            human.currentOrder.expectedLandscape = landscape;
            // A field value of 5 or more selects the harvesting atomic, for example 4 is
            // cultivated and 5 is harvested.
            const bool grown = GetOrderLandscapeValue(human) >= kGrownFieldValue;
            StartOrFail(human, grown ? type->atomicForHarvesting : type->atomicForCultivating,
                        human.GetOrderDirection());
            return;
        }
        // Needs room at the work house, because the pile is meant for its stock.
        if (type->landscapeToPickup > 0 && landscape == type->landscapeToPickup &&
            HasRoomFor(*work, human.currentGood, true))
        {
            human.currentOrder.kind = OK_Landscape;
            human.currentOrder.expectedLandscape = landscape;
            StartOrFail(human, AA_Pickup, kDoorFacing);
            return;
        }
        // Reached when the target is neither a field nor a pile to be taken: bare ground that can
        // be planted. The order becomes a cell order since there is no landscape to expect yet.
        if (IsNodePlantable(human.GetOrderCell()))
        {
            human.currentOrder.kind = OK_Cell;
            StartOrFail(human, type->atomicForPlanting, human.GetOrderDirection());
            return;
        }
        Refuse(human);
        FailStepKeepingReason(human);
        return;
    }
    SFoundPlace place;
    // Piles go before the stop check below, so goods that have already been harvested are still
    // collected while production is stopped.
    if (HasRoomFor(*work, human.currentGood, true) && type->landscapeToPickup > 0 &&
        FindLandscapeOfType(human, type->landscapeToPickup, place))
    {
        if (!WalkToFetchPlace(human, place))
            FailStep(human, TF_NoPath);
        return;
    }
    if (IsProductionStopped(*work))
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (type->landscapeToHarvest <= 0 ||
        FindFieldToWork(human, type->landscapeToHarvest, IsPlantableFor, place) == FW_None)
    {
        FailStep(human, TF_NoGood);
        return;
    }
    // A field was found, so the failure is a missing path and not a missing good.
    if (!WalkToFetchPlace(human, place))
        FailStep(human, TF_NoPath);
}

// Common entry of planter and field worker. The planter must be able to work on the good and needs
// a finished house; the field worker needs the good to be an output of the house, and a finished
// house just where its job asks for one.
void ExecuteGrower(CHumanCreature& human, bool planter)
{
    CHouse* work = GetWorkHouse(human);
    if (!work || human.currentGood == 0)
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (planter && !human.CanWorkOnGood(human.currentGood))
    {
        FailStep(human, TF_Generic);
        return;
    }
    // Pending actions are continued before the state of the house is checked, so a load under way
    // is still delivered or carried out.
    if (ContinuePendingAction(human, FieldStep))
        return;
    const bool finishedNeeded = planter || human.JobMustHaveFinishedWorkHouse();
    if ((finishedNeeded && !IsFinished(*work)) || (!planter && !KeepsAsOutput(*work, human.currentGood)))
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (CarryOutWhenFull(human, *work, human.currentGood))
        return;
    FieldStep(human);
}
} // namespace

void ExecuteJobPlanter(CHumanCreature& human) { ExecuteGrower(human, true); }
void ExecuteJobFieldWorker(CHumanCreature& human) { ExecuteGrower(human, false); }

// ---- hunter

void ExecuteJobHunter(CHumanCreature& human)
{
    // At the target the expected landscape selects the atomic: a cadaver is harvested, the two
    // other types are picked up, and for anything else the order is cleared without starting a
    // step.
    if (human.houseAction == PA_FetchWork)
    {
        if (human.HasReachedOrderTarget())
        {
            const int expected = human.currentOrder.expectedLandscape;
            if (expected == 25 || expected == 44)
            {
                StartOrFail(human, AA_Pickup, human.GetOrderDirection());
                return;
            }
            if (expected == kCadaverSheep || expected == kCadaverCattle)
            {
                StartOrFail(human, AA_HarvestCadaver, human.GetOrderDirection());
                return;
            }
            human.ClearOrder();
            return;
        }
        // The target was not reached. The fetch must be cancelled here, since
        // ContinueOrStartAfresh would take it for a waiting action and end the call.
        CancelPendingAction(human);
    }
    if (ContinueOrStartAfresh(human))
        return;
    // A copy, because ClearPendingOrder is called before the cells are used for the walk.
    const SHumanOrder pending = human.pendingOrder;
    if (pending.kind == OK_Landscape &&
        (pending.expectedLandscape == kCadaverSheep || pending.expectedLandscape == kCadaverCattle))
    {
        const SLogicMapNode* node = CLogicMap::GetNodeChecked(pending.targetCell);
        // The cadaver may have gone since the order was stored, so the node must still show the
        // expected landscape.
        if (node && node->kind == NK_Landscape && node->LandscapeType() == pending.expectedLandscape)
        {
            human.ClearPendingOrder();
            human.goodInUse = pending.expectedLandscape == kCadaverSheep ? kMeatGood : kHideGood;
            if (FetchFor(human, pending.targetCell, pending.secondCell))
                return;
        }
    }
    human.ClearPendingOrder();
    SFoundPlace place;
    // Looks around the human first and around its target cell second; the result is the good the
    // cadaver yields, or 0 when there is none.
    int good = FindLandscape79or80(human, Here(human), place);
    if (good == 0)
        good = FindLandscape79or80(human, human.targetCell, place);
    if (good != 0)
    {
        human.attackTarget = CObjectRef();
        human.goodInUse = good;
        if (WalkToFetchPlace(human, place))
        {
            // Written after the walk has been set up. The branch for a reached target reads it to
            // choose cadaver harvesting: meat maps back to the sheep cadaver, hide to the cattle
            // cadaver.
            human.currentOrder.expectedLandscape = good == kMeatGood ? kCadaverSheep : kCadaverCattle;
            return;
        }
    }
    human.goodInUse = kHuntingGood;
    // An earlier prey is kept as long as index and serial still lead to an animal. The serial
    // tells it from a later animal in the same slot.
    const CAnimalCreature* prey = human.attackTarget.kind == ORK_Animal
                                      ? FindAnimal(human.attackTarget.index, uint32_t(human.attackTarget.serial))
                                      : nullptr;
    if (!prey)
    {
        const int animal = FindHuntableAnimal(human);
        const CAnimalCreature* found = animal >= 0 ? FindAnimal(animal) : nullptr;
        if (!found)
        {
            FailStep(human, TF_NoGood);
            return;
        }
        human.attackTarget.kind = ORK_Animal;
        human.attackTarget.index = found->index;
        human.attackTarget.serial = int32_t(found->serial);
    }
    // The hunt itself is not a job step: the human switches to the attack activity, which works on
    // attackTarget.
    human.activity = HA_Attack;
    human.activityStatus = TS_NeedToStart;
}

// ---- breeder

namespace
{
int DistanceBetween(const CMapPos& a, const CMapPos& b) { return GetMapDistance(a, b); }

// Result of one pass over the animal list, seen from one breeder's house and one wanted animal
// type. Animal fields hold list indices, with -1 for none; a distance is meaningful just when its
// index is set.
struct SBreederCensus
{
    // Grown animals of the wanted type bound to this house; younger ones are in the stock but not
    // in here.
    int kept = 0;
    // The kept animal that is to be slaughtered next.
    int chosen = -1;
    int chosenDistance = 0;
    bool chosenWaiting = false;
    // The nearest animal of the wanted type that is bound to no house.
    int candidate = -1;
    int candidateDistance = 0;
    // Used entries of the four parallel arrays below, each of which describes another house with
    // animals of the wanted type.
    int tallyCount = 0;
    int tallyHouse[kBreederTallyHouses] = {};
    int tallyAnimals[kBreederTallyHouses] = {};
    int tallyNearest[kBreederTallyHouses] = {};
    int tallyDistance[kBreederTallyHouses] = {};
};

CMapPos AnimalPosition(const CAnimalCreature& animal)
{
    const CMapMoveable* entry = FindMapMoveable(animal.moveable);
    return entry ? entry->position : CMapPos(-1, -1);
}

// Rebuilds the living stock of the house and fills the census in the same pass. Animals bound to
// the house feed the stock and the choice for slaughter; unbound ones compete as candidate; those
// of other houses are tallied per house.
void TakeCensus(const CHumanCreature& human, CHouse& house, int wantedType, SBreederCensus& census)
{
    const int sheepSlot = house.GetStockSlot(kSheepGood);
    const int cattleSlot = house.GetStockSlot(kCattleGood);
    // Both amounts are set to zero and counted up again from the animals. Without this every call
    // would add the whole herd once more.
    if (sheepSlot >= 0)
        house.stock[sheepSlot] = 0;
    if (cattleSlot >= 0)
        house.stock[cattleSlot] = 0;
    CAnimalList* animals = CAnimalList::GetInstance();
    for (int a = 0; animals && a < animals->GetCapacity(); ++a)
    {
        CAnimalCreature* animal = FindAnimal(a);
        // Just sheep and cattle of the own player count, without the extra flag and without a
        // valid target vehicle.
        if (!animal || animal->player != human.player ||
            (animal->animalType != kSheepType && animal->animalType != kCattleType) || animal->extraFlag ||
            animal->IsTargetVehicleValid())
            continue;
        const CMapPos at = AnimalPosition(*animal);
        const bool wanted = animal->animalType == wantedType;
        const bool bound = animal->IsTargetHouseValid();
        if (bound && animal->target.index == house.index)
        {
            house.AddStock(animal->animalType == kSheepType ? kSheepGood : kCattleGood, 1, false);
            // Stock includes both types and all ages. With four sheep bound, one of them not yet
            // grown, a sheep breeder has a stock of 4 but 3 kept.
            if (!wanted || animal->job != kAnimalAdult)
                continue;
            ++census.kept;
            const int distance = DistanceBetween(at, house.door);
            const bool waiting = animal->behaviourState == uint32_t(kAnimalWaiting);
            // A waiting animal beats one that is not waiting, whatever the distance; among equals
            // the one nearer to the door wins. A waiting animal at distance 6 is thus chosen over
            // a walking one at distance 1.
            if (census.chosen == -1 || (waiting && !census.chosenWaiting) ||
                (waiting == census.chosenWaiting && distance < census.chosenDistance))
            {
                census.chosen = a;
                census.chosenDistance = distance;
                census.chosenWaiting = waiting;
            }
            continue;
        }
        if (!wanted)
            continue;
        if (bound)
        {
            const CHouse* other = FindHouse(animal->target.index, uint32_t(animal->target.serial));
            // Animals bound to a store, or to a house that can no longer be found, are not offered
            // for taking over.
            if (!other || other->GetMainType() == kMainTypeStore)
                continue;
            int slot = -1;
            for (int t = 0; t < census.tallyCount; ++t)
                if (census.tallyHouse[t] == other->index)
                    slot = t;
            // A sixth house finds no free entry, its slot stays -1 and its animals are skipped.
            if (slot == -1 && census.tallyCount < kBreederTallyHouses)
            {
                slot = census.tallyCount++;
                census.tallyHouse[slot] = other->index;
                census.tallyAnimals[slot] = 0;
                census.tallyNearest[slot] = -1;
            }
            if (slot == -1)
                continue;
            ++census.tallyAnimals[slot];
            // Measured from the breeder's house, since the nearest animal of that house is the one
            // it may take over.
            const int distance = DistanceBetween(at, house.position);
            if (census.tallyNearest[slot] == -1 || distance < census.tallyDistance[slot])
            {
                census.tallyNearest[slot] = a;
                census.tallyDistance[slot] = distance;
            }
            continue;
        }
        const int distance = DistanceBetween(at, house.position);
        if (census.candidate == -1 || distance < census.candidateDistance)
        {
            census.candidate = a;
            census.candidateDistance = distance;
        }
    }
}
} // namespace

void ExecuteJobBreeder(CHumanCreature& human)
{
    CHouse* work = GetWorkHouse(human);
    const int good = human.currentGood;
    if (!work || (good != kSheepGood && good != kCattleGood))
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (!human.CanWorkOnGood(good))
    {
        FailStep(human, TF_Generic);
        return;
    }
    // Comes before the census, which costs a pass over the entire animal list.
    if (ContinuePendingAction(human, FetchProductionInputs))
        return;
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    if (IsProductionStopped(*work) || !KeepsAsOutput(*work, good))
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    const int wantedType = good == kSheepGood ? kSheepType : kCattleType;
    SBreederCensus census;
    TakeCensus(human, *work, wantedType, census);
    if (!work->IsStockFull(good))
    {
        // An unbound animal is preferred. Failing that, a house with fewer than 2 animals takes
        // one from a tallied house with more than 2: a neighbour with 3 gives one up and keeps 2.
        int bind = census.candidate;
        if (bind == -1 && work->GetStock(good, false) < 2)
            for (int t = 0; t < census.tallyCount && bind == -1; ++t)
                if (census.tallyAnimals[t] > 2)
                    bind = census.tallyNearest[t];
        if (CAnimalCreature* animal = bind >= 0 ? FindAnimal(bind) : nullptr)
        {
            animal->SetTargetHouse(work->index);
            // The census ran before the binding, so the stock is raised by hand; the next census
            // counts the animal itself.
            work->AddStock(good, 1, false);
        }
    }
    const int second = good == kSheepGood ? kWoolGood : kMeatGood;
    // Hide and the second product are flushed before more is slaughtered. The living animals
    // themselves are not carried out here.
    for (const int product : {kHideGood, second})
        if (CarryOutWhenFull(human, *work, product))
            return;
    // Two grown animals are held back as a breeding pair. With exactly 2 and room in the stock the
    // breeder produces, with fewer it fails for want of animals, and from 3 on one is slaughtered,
    // leaving at least two.
    if (census.kept <= 2)
    {
        if (work->IsStockFull(good))
        {
            human.goodInUse = good;
            FailStep(human, kReasonInputsMissing);
        }
        else if (census.kept == 2)
            ProduceInWorkHouse(human);
        else
            FailStep(human, TF_NoGood);
        return;
    }
    CAnimalCreature* animal = FindAnimal(census.chosen);
    if (!animal)
    {
        FailStep(human, TF_NoGood);
        return;
    }
    const CMapPos at = AnimalPosition(*animal);
    if (!(at == work->door))
    {
        // At distance 5 the human just walks; at 2 the animal is made to wait and the human walks
        // on; at 1 or 0 the animal waits and the human plays a short idle. The idle also covers a
        // walk that could not be started.
        const int distance = DistanceBetween(Here(human), at);
        if (distance <= 2)
            StopAndWait(*animal);
        if (distance > 1 && WalkToMoveable(human, animal->moveable, 1))
            return;
        StartOrFail(human, AA_IdleShortA, kKeepFacing);
        return;
    }
    if (Here(human) == work->door)
    {
        // The animal is gone before the slaying atomic starts. A cadaver on the door node is then
        // removed, so that the door does not stay covered and nothing there is harvested a second
        // time.
        CAnimalList::GetInstance()->DeleteAnimal(census.chosen);
        const SLogicMapNode* node = CLogicMap::GetNodeChecked(work->door);
        if (node && node->kind == NK_Landscape &&
            (node->LandscapeType() == kCadaverSheep || node->LandscapeType() == kCadaverCattle))
        {
            CMapChangeBatch::Begin();
            CLogicMap::RemoveLandscape(work->door);
            CMapChangeBatch::End();
        }
        human.goodInUse = good;
        StartOrFail(human, wantedType == kSheepType ? AA_SlaySheep : AA_SlayCattle, kKeepFacing);
        return;
    }
    // The animal stands at the door and the human does not, so the human joins it there.
    if (!WalkToHouseDoor(human, *work))
        FailStep(human, TF_NoPath);
}

// ---- fisher

void ExecuteJobFisher(CHumanCreature& human)
{
    if (human.currentGood == 0)
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    human.goodInUse = kCatchGood;
    if (human.houseAction == PA_FetchWork)
    {
        if (human.HasReachedOrderTarget())
        {
            // A landscape order with a good belongs to fetching goods and is handled at the stock.
            // Any other reached target is a fishing spot, where the rod is cast.
            if (human.GetOrderKind() == OK_Landscape && human.currentOrder.good != 0)
            {
                if (!InteractWithHouseStock(human))
                    Refuse(human);
                return;
            }
            // A shared node is not fished from; the human steps aside and the next call judges the
            // new situation.
            if (IsAloneOnNode(human))
            {
                StartOrFail(human, AA_CastOutRod, human.GetOrderDirection());
            }
            else
                StepAside(human, 0);
            return;
        }
        // The same distinction for a target not yet reached: a goods order is walked on, a fishing
        // order is cancelled and a new spot looked for.
        if (human.GetOrderKind() == OK_Landscape && human.currentOrder.good != 0)
        {
            if (!FetchFor(human, human.currentOrder.targetCell, human.currentOrder.secondCell))
                human.ClearOrder();
            return;
        }
        CancelPendingAction(human);
    }
    if (ContinueOrStartAfresh(human))
        return;
    // Asked after the own fetch has been settled, so that the own booking does not count against
    // the limit.
    if (const CHouse* work = GetWorkHouse(human); work && work->IsIncomingFull(kCatchSlotGood))
    {
        FailStep(human, kReasonIncomingFull);
        return;
    }
    SFoundPlace place;
    if (!FindFishingSpot(human, place) || !FetchFor(human, place.stand, place.node))
        FailStep(human, TF_NoGood);
}

// ---- home supplier

namespace
{
// A carried good goes to the house at the target, else to the home, else to a drop place.
void SupplyCarried(CHumanCreature& human, CHouse* destination, bool atTarget)
{
    // Also used by the healer, which passes no destination when it is at a house already.
    const int good = human.carriedGood;
    if (atTarget)
    {
        const int houseIndex = human.GetHouseAtOrderTarget();
        if (houseIndex != -1)
        {
            CHouse& house = *FindHouse(houseIndex);
            if (KeepsAsInput(house, good) && !house.IsStockFull(good))
            {
                CheckStockPosition(human, house);
                if (StartJobAtomic(human, AA_Pileup, kDoorFacing))
                    return;
            }
            // The house here does not take the good, or the pile-up could not start. The order
            // goes and the search for a drop place at the end takes over.
            human.ClearOrder();
        }
        else
        {
            SFoundPlace place;
            // Walks on to a better drop place when one exists elsewhere; standing on it already,
            // or without a path, the good is put down here.
            if (FindDropNodeForCarriedGood(human, place) && !(place.stand == Here(human)) &&
                WalkTo(human, place.node, place.stand))
                return;
            if (StartJobAtomic(human, AA_Pileup, kDoorFacing))
                return;
        }
    }
    else if (destination && KeepsAsInput(*destination, good) && destination->CanTakeMore(good))
    {
        if (BringTo(human, destination->position, destination->door))
            return;
    }
    // Last resort for each branch that has not returned: find a node for the good, or fail with
    // the reason already set.
    SFoundPlace place;
    if (!FindDropNodeForCarriedGood(human, place) || !WalkTo(human, place.node, place.stand))
        FailStepKeepingReason(human);
}
} // namespace

void ExecuteJobHomeSupply(CHumanCreature& human)
{
    CHouse* home = GetHomeHouse(human);
    if (!home || !IsFinished(*home))
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (human.carriedGood != 0)
    {
        SupplyCarried(human, home, human.HasReachedOrderTarget());
        return;
    }
    if (TakeFromStockAtTarget(human))
        return;
    human.ClearOrder();
    // Set in advance, so that the return after an empty search leaves the step failed.
    FailStep(human, TF_NothingToDo);
    SGoodSource source;
    SSearchOutcome outcome;
    if (!FindHomeSupplySource(human, human.targetCell, source, outcome))
        return;
    human.goodInUse = source.good;
    if (FetchFor(human, source.node, source.stand))
        return;
    FailStep(human, TF_NothingToDo);
}

// ---- jester

void ExecuteJobJester(CHumanCreature& human)
{
    if (human.houseAction == PA_FetchWork)
    {
        if (human.HasReachedOrderTarget())
        {
            // An order of another kind is no visit to an audience and goes on as a fetch of
            // production inputs.
            if (human.GetOrderKind() != kHumanOrder)
            {
                FetchProductionInputs(human);
                return;
            }
            if (IsAloneOnNode(human))
            {
                StartOrFail(human, AA_Jest, human.GetOrderDirection());
            }
            else
                StepAside(human, 0);
            return;
        }
        // The audience was not reached. Cancelling lets this call look for a new one instead of
        // waiting.
        CancelPendingAction(human);
    }
    if (ContinueOrStartAfresh(human))
        return;
    const int audience = FindAudience(human);
    CHumanCreature* other = audience >= 0 ? FindHuman(audience) : nullptr;
    if (!other || !WalkToMoveable(human, other->moveable, 1))
    {
        FailStep(human, kReasonNoAudience);
        return;
    }
    // Here the pending action is a mere marker for a visit under way, and no good is announced.
    // The order is filled in after the walk was accepted, so a failed walk leaves no order to a
    // human behind.
    human.houseAction = PA_FetchWork;
    human.currentOrder.kind = kHumanOrder;
    human.currentOrder.objectIndex = other->index;
    human.currentOrder.objectSerial = int32_t(other->serial);
    human.currentOrder.targetCell = Here(*other);
    human.currentOrder.secondCell = Here(*other);
}

// ---- healer

namespace
{
void Heal(CHumanCreature& human)
{
    // The patient is looked up again by index and serial, as it may have vanished during the walk.
    // In that case a new patient is searched for below.
    if (human.GetOrderKind() == kHumanOrder &&
        FindHuman(human.currentOrder.objectIndex, uint32_t(human.currentOrder.objectSerial)) &&
        human.HasReachedOrderTarget())
    {
        if (IsAloneOnNode(human))
        {
            StartOrFail(human, AA_Heal, human.GetOrderDirection());
        }
        else
            StepAside(human, 0);
        return;
    }
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    const int patient = FindPatient(human);
    CHumanCreature* other = patient >= 0 ? FindHuman(patient) : nullptr;
    // Patient and path are checked together, so both a missing patient and an unreachable one fail
    // with the same reason.
    if (!other || !WalkToMoveable(human, other->moveable, 1))
    {
        FailStep(human, kReasonNoAudience);
        return;
    }
    human.currentOrder.kind = kHumanOrder;
    human.currentOrder.objectIndex = other->index;
    human.currentOrder.objectSerial = int32_t(other->serial);
    human.currentOrder.targetCell = Here(*other);
    human.currentOrder.secondCell = Here(*other);
}

// Keeps the healer's house stocked. A load goes to the work house if that can take it, else to
// another house with room, else to a drop place; with empty hands the healer fetches its own good
// while the house can take more.
void SupplyHealerHouse(CHumanCreature& human, CHouse& work)
{
    if (human.carriedGood != 0)
    {
        const bool atTarget = human.HasReachedOrderTarget();
        if (atTarget || !(KeepsAsInput(work, human.carriedGood) && work.CanTakeMore(human.carriedGood)))
        {
            // At a house the load is settled on the spot. At a target without a house another
            // house with room is tried first.
            if (atTarget && human.GetHouseAtOrderTarget() != -1)
            {
                SupplyCarried(human, nullptr, true);
                return;
            }
            SHouseFound found;
            if (FindHouseWithRoom(human, human.carriedGood, found) && BringTo(human, found.position, found.door))
                return;
        }
        // The work house is taken as destination just if it keeps the good and has room; otherwise
        // SupplyCarried goes on to a drop place.
        SupplyCarried(human, &work, false);
        return;
    }
    if (TakeFromStockAtTarget(human))
        return;
    human.ClearOrder();
    if (work.CanTakeMore(kHealerGood))
    {
        human.goodInUse = kHealerGood;
        SGoodSource source;
        SSearchOutcome outcome;
        if (FindGoodSource(human, kHealerGood, human.targetCell, source, outcome) &&
            FetchFor(human, source.node, source.stand))
            return;
    }
    FailStep(human, TF_NothingToDo);
}
} // namespace

void ExecuteJobHealer(CHumanCreature& human)
{
    CHouse* work = GetWorkHouse(human);
    // In a finished house of another type the healer works as an ordinary producer.
    if (work && IsFinished(*work) && work->logicType != kHealerHouseType)
    {
        ExecuteJobProducer(human);
        return;
    }
    // Supplying comes before healing, but not while a patient is being visited: SupplyHealerHouse
    // clears the order and the visit would be lost.
    if (work && IsFinished(*work) && human.GetOrderKind() != kHumanOrder)
    {
        SupplyHealerHouse(human, *work);
        if (human.activityStatus == TS_Running || human.activityStatus == TS_Done)
            return;
        // Supplying started nothing and may have left a failure behind. The status is reset so
        // that Heal begins afresh and the check below judges Heal alone.
        human.activityStatus = TS_NeedToStart;
    }
    Heal(human);
    // Catches the paths on which nothing was started. A human that has been switched to another
    // activity keeps its status.
    if (human.activityStatus != TS_Running && human.activityStatus != TS_Done && human.activity == HA_ExecuteJob)
        FailStep(human, TF_NothingToDo);
}

} // namespace NJ7Creatures
