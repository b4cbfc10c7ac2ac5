// The humans who build: builders at construction sites, on planned roads and planned walls, and
// the vehicle builders on their vehicle building sites. Each handler starts one step or fails.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/jobs/JobSteps.h"
#include "creatures/search/GoodsSearch.h"
#include "creatures/search/ObjectSearch.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/vehicles/VehicleCreature.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
// Carries out one step of building work per call for builders and vehicle builders, leaving the
// rest to later calls. ExecuteJobBuilder and ExecuteJobVehicleBuilder choose the work; both kinds
// of house site meet in ContinueSite, each with its own fetch function, while roads and walls go
// through BuildAtPost. The state between calls lies in the human: with a pending action in
// houseAction, full hands lead to delivery or building and empty hands to taking or fetching.
// targetCell is the post that the searches start from and that road and wall work is done for.
constexpr int kRoadGood = 3;
constexpr int kWallGood = 5;
constexpr int kFirstVehicleGood = 59;
constexpr int kLastVehicleGood = 63;
constexpr int kFirstVehicleSiteType = 42;
constexpr int kLeaveSiteCommand = 103; // 'g'
constexpr int kLeaveSiteRange = 20;

bool IsVehicleGood(int good) { return good >= kFirstVehicleGood && good <= kLastVehicleGood; }

// Goods 59..63 map in order to site types 42..46, so good 61 gives 42 + (61 - 59) = 44. Any other
// good gives 42.
int VehicleSiteType(int good)
{
    return IsVehicleGood(good) ? kFirstVehicleSiteType + (good - kFirstVehicleGood) : kFirstVehicleSiteType;
}

// Without map nodes the answer is false and no lookup is made.
bool IsHouseNode(const CMapPos& node)
{
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    return record && record->kind == NK_House;
}

int RegionHere(const CHumanCreature& human)
{
    // The position is dereferenced unchecked, so the human must have one. Region 0 stands for a
    // position without a node record.
    const SLogicMapNode* node = CLogicMap::GetNodeChecked(*human.GetPositionPtr());
    return node ? node->region : 0;
}

// With a pending action and nothing in the hands: the good taken at the target, else the pending
// action goes and the fetch given runs. True when the step ended here.
bool TakeAtTargetOrFetch(CHumanCreature& human, void (*fetch)(CHumanCreature&))
{
    if (human.HasReachedOrderTarget())
    {
        // A fetch for the work house takes the good itself; other bookings are the stock
        // interaction's.
        const bool taken =
            human.houseAction == PA_FetchWork ? TakePendingGoodAtTarget(human) : InteractWithHouseStock(human);
        if (!taken)
        {
            // When nothing could be taken, the order and the pending action go together and the
            // step still counts as used; no new fetch starts until a later call.
            human.ClearOrder();
            CancelPendingAction(human);
        }
        return true;
    }
    // Short of the target, the old pending action must go before the fetch makes its own, or the
    // two would overlap.
    CancelPendingAction(human);
    fetch(human);
    return true;
}

// The fetch of a good for the work house from its nearest source around the post; reason 4 when
// there is none.
void FetchMaterial(CHumanCreature& human, int good)
{
    human.ClearOrder();
    // A fetch needs empty hands. Getting rid of a good still carried uses up this step, and the
    // search waits for a later one.
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    human.goodInUse = good;
    SGoodSource source;
    SSearchOutcome outcome;
    // FetchFor runs only on a source the search has filled in. A missing source and a fetch that
    // cannot start give the same reason.
    if (!FindGoodSource(human, good, human.targetCell, source, outcome) || !FetchFor(human, source.node, source.stand))
        FailStep(human, kReasonNoMaterialSource);
}

// These wrappers fix the good, so that they fit the fetch pointer, which takes nothing but the
// human.
void FetchRoadMaterial(CHumanCreature& human) { FetchMaterial(human, kRoadGood); }
void FetchWallMaterial(CHumanCreature& human) { FetchMaterial(human, kWallGood); }

// A material the site lacks, from the source the search gives.
template <bool (*Search)(const CHumanCreature&, const CMapPos&, SGoodSource&, SSearchOutcome&)>
void FetchSiteMaterial(CHumanCreature& human)
{
    human.ClearOrder();
    if (human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return;
    }
    SGoodSource source;
    SSearchOutcome outcome;
    if (!Search(human, human.targetCell, source, outcome))
    {
        FailStep(human, kReasonNoMaterialSource);
        return;
    }
    // Here the search chooses the good, so goodInUse can be set only after it succeeds; in
    // FetchMaterial the caller names the good beforehand.
    human.goodInUse = source.good;
    if (!FetchFor(human, source.node, source.stand))
        FailStep(human, kReasonNoMaterialSource);
}

void FetchConstructionMaterial(CHumanCreature& human) { FetchSiteMaterial<FindWorkHouseSupplySource>(human); }
void FetchVehicleSiteMaterial(CHumanCreature& human) { FetchSiteMaterial<FindTargetHouseSupplySource>(human); }

// Building at a site from one of its free work cells.
void WorkAtSite(CHumanCreature& human, CHouse& site)
{
    const bool reached = human.HasReachedOrderTarget();
    // Once arrived, the human searches from the work cell of its order rather than from its own
    // position, so the result can be compared with that cell to decide whether to stay.
    const CMapPos from = reached ? human.GetOrderSecondCell() : *human.GetPositionPtr();
    const int region = RegionHere(human);
    CMapPos cell;
    // The second pass, with the flag false, runs only when the first finds nothing. The step fails
    // for want of a cell only after both.
    if (!site.FindNearestFreeWorkCell(from, cell, true, human.index, region) &&
        !site.FindNearestFreeWorkCell(from, cell, false, human.index, region))
    {
        human.ClearOrder();
        FailStep(human, kReasonNoWorkCell);
        return;
    }
    const bool work = site.HasBuildWork();
    if (reached)
    {
        // The order reached may belong to another target, such as a place where a good was
        // fetched. It is dropped without a failure, and a later step sets out for the site.
        if (!(human.GetOrderCell() == site.position))
        {
            human.ClearOrder();
            return;
        }
        // The booked cell is still the best one, so the human works where it is. The reason tells
        // the two failures apart: no build work means missing inputs, an atomic that did not start
        // is generic.
        if (cell == human.GetOrderSecondCell())
        {
            if (!work || !StartJobAtomic(human, AA_BuildHouse, human.GetOrderDirection()))
            {
                human.ClearOrder();
                FailStep(human, work ? TF_Generic : kReasonInputsMissing);
            }
            return;
        }
        // Another cell came out of the search, so the human moves there and keeps the site as its
        // target.
        if (!WalkTo(human, site.position, cell))
        {
            human.ClearOrder();
            FailStep(human, TF_Generic);
        }
        return;
    }
    if (!(*human.GetPositionPtr() == cell))
    {
        if (!WalkTo(human, site.position, cell))
            FailStep(human, TF_Generic);
        return;
    }
    // Missing hit points are enough to go on building here: a damaged site without build work
    // passes this test, and only one at full hit points with no work fails.
    if (!work && site.HasFullHitPoints())
    {
        human.ClearOrder();
        FailStep(human, kReasonInputsMissing);
        return;
    }
    // The human already stands on the cell but has no order that led there. The order is set first
    // because the atomic takes its direction from it.
    human.SetOrderTarget(site.position, cell);
    if (!StartJobAtomic(human, AA_BuildHouse, human.GetOrderDirection()))
        FailStep(human, TF_Generic);
}

// The site's own work: material built in, building, fetching what is missing.
void ContinueSite(CHumanCreature& human, CHouse& site, void (*fetch)(CHumanCreature&))
{
    // Material goes in before the tests below, so that they see the site as it is afterwards.
    // Building and repair come before fetching: missing material is looked at only when there is
    // no build work and hit points are full.
    if (site.CanBuildInMaterial())
        site.BuildInMaterial();
    if (site.HasBuildWork() || !site.HasFullHitPoints())
        WorkAtSite(human, site);
    else if (site.IsMaterialMissing())
        fetch(human);
    else
        FailStep(human, kReasonInputsMissing);
}

void WorkAtConstructionSiteJob(CHumanCreature& human, CHouse& site)
{
    // Both conditions are needed, so a finished house that is damaged keeps its builder. Otherwise
    // the builder leaves the house's members and the step ends without a failure.
    if (site.state == HS_Finished && site.HasFullHitPoints())
    {
        site.RemoveMember(human.index, HR_Builder);
        return;
    }
    if (human.houseAction != PA_None)
    {
        if (human.carriedGood != 0)
            DeliverCarriedGood(human);
        else
            TakeAtTargetOrFetch(human, FetchConstructionMaterial);
        return;
    }
    ContinueSite(human, site, FetchConstructionMaterial);
}

// The carrying step of road and wall work: the atomic on the post, or the walk to it.
void BuildAtPost(CHumanCreature& human, int atomic)
{
    // An order for another cell, such as the source of the good, must go first; having reached
    // that place would otherwise count as having reached the post.
    if (human.HasOrder() && !(human.GetOrderCell() == human.targetCell))
        human.ClearOrder();
    if (!human.HasReachedOrderTarget())
    {
        if (!(*human.GetPositionPtr() == human.targetCell))
        {
            if (!WalkTo(human, human.targetCell, human.targetCell))
                FailStep(human, TF_NoPath);
            return;
        }
        // Already on the post, the human needs no walk, but the atomic below still reads its
        // direction from an order.
        human.SetOrderTarget(human.targetCell, human.targetCell);
    }
    if (!StartJobAtomic(human, atomic, human.GetOrderDirection()))
        FailStep(human, TF_Generic);
}

void RoadWork(CHumanCreature& human)
{
    if (!human.HasRoadWorkAtTarget())
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    // A house on the node rules out a road there, so the plan is removed for all players before
    // any good is fetched or used.
    if (IsHouseNode(human.targetCell))
    {
        if (CRoadPlanManager* plans = CRoadPlanManager::GetInstance())
            plans->RemoveNodeAllPlayers(human.targetCell);
        return;
    }
    if (human.houseAction != PA_None)
    {
        if (human.carriedGood != 0)
            BuildAtPost(human, AA_BuildRoad);
        else
            TakeAtTargetOrFetch(human, FetchRoadMaterial);
        return;
    }
    FetchRoadMaterial(human);
}

// Works on the wall at targetCell from a node next to it: the order's cell names the wall and its
// second cell is where the human stands.
void BuildWallBesideObject(CHumanCreature& human, const CMapPos& beside)
{
    if (human.HasOrder() && !(human.GetOrderCell() == human.targetCell))
    {
        human.ClearOrder();
        BuildAtPost(human, AA_BuildWall);
        return;
    }
    if (!human.HasReachedOrderTarget())
    {
        if (!WalkTo(human, human.targetCell, beside))
            FailStep(human, TF_NoPath);
        return;
    }
    if (!StartJobAtomic(human, AA_BuildWall, human.GetOrderDirection()))
        FailStep(human, TF_Generic);
}

void WallWork(CHumanCreature& human)
{
    if (!human.HasWallWorkAtTarget())
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (IsHouseNode(human.targetCell))
    {
        if (CWallPlanManager* plans = CWallPlanManager::GetInstance())
            plans->RemoveNodeAllPlayers(human.targetCell);
        return;
    }
    if (human.houseAction != PA_None)
    {
        if (human.carriedGood != 0)
            BuildAtPost(human, AA_BuildWall);
        else
            TakeAtTargetOrFetch(human, FetchWallMaterial);
        return;
    }
    // Only a node marked as a planned wall needs a good fetched. Wall work without that mark is
    // done with empty hands from a walkable node beside the target.
    const SLogicMapNode* post = CLogicMap::GetNodeChecked(human.targetCell);
    if (post && (post->marks & kMarkPlannedWall))
    {
        FetchWallMaterial(human);
        return;
    }
    CMapPos beside;
    if (!CLogicMap::FindWalkableNodeNearLandscape(human.targetCell, beside))
    {
        FailStep(human, kReasonNoWorkCell);
        return;
    }
    BuildWallBesideObject(human, beside);
}

// The site a vehicle is built on: one near the post, else a new one placed there.
bool EnsureVehicleSite(CHumanCreature& human)
{
    const int type = VehicleSiteType(human.currentGood);
    CMapPos cell;
    // A site already near the post is used first; a new one is placed only when the search answers
    // with a negative index.
    int site = FindBuildingSiteNearPost(human, type, cell);
    if (site < 0)
    {
        int reason = 0;
        if (!FindBuildPlaceNearPost(human, type, cell, reason))
        {
            FailStep(human, reason);
            return false;
        }
        int size = 0;
        const int gfx = FindHouseGfxForTribe(human.tribe, type, &size);
        // The batch encloses the creation of the house. Begin and End must stay paired, so a
        // missing graphic gives -1 here instead of returning between them.
        CMapChangeBatch::Begin();
        site = gfx >= 0 ? CreateHouse(human.player, gfx, size, cell, false, 0) : -1;
        CMapChangeBatch::End();
    }
    const CHouse* house = site >= 0 ? FindHouse(site) : nullptr;
    if (!house)
    {
        FailStep(human, TF_Generic);
        return false;
    }
    // Index and serial are kept together, so the link names this house and not merely its slot in
    // the list.
    human.targetHouse = {house->index, uint32_t(house->serial)};
    return true;
}

// The site went (its vehicle stands finished) or no longer fits the good: the player's ships
// near the post that lie off the shore are told to leave.
void ReleaseVehicleSite(CHumanCreature& human)
{
    human.targetHouse = {-1, 0};
    CVehicleList* vehicles = CVehicleList::GetInstance();
    // The list is tested in the loop condition, so without a vehicle list there are simply no
    // rounds.
    for (int v = 0; vehicles && v < vehicles->GetCapacity(); ++v)
    {
        CVehicleCreature* vehicle = vehicles->IsInUse(v) ? vehicles->GetRecord(v) : nullptr;
        // Vehicles pass only if they belong to this player, are of type 3 or 4, are not docked and
        // lie at most 20 from the post; a distance of exactly 20 still counts.
        if (!vehicle || vehicle->player != human.player || (vehicle->type != 3 && vehicle->type != 4) ||
            vehicle->docked || GetMapDistance(vehicle->GetMapPosition(), human.targetCell) > kLeaveSiteRange)
            continue;
        // The command carries the player, the vehicle's list index and the packed post cell. It is
        // queued on the vehicle, not carried out here.
        SGameCommandRecord command{};
        command.code = uint8_t(kLeaveSiteCommand);
        command.values[0] = human.player;
        command.values[1] = v;
        command.values[2] = human.targetCell.GetPacked();
        CVehicle(*vehicle).QueueCommand(command);
    }
}
} // namespace

void ExecuteJobBuilder(CHumanCreature& human)
{
    // The order of the tests is the priority: a work house comes before road work, and road work
    // before wall work. With none of them, the station marker goes and the step fails.
    if (CHouse* site = GetWorkHouse(human))
        WorkAtConstructionSiteJob(human, *site);
    else if (human.HasRoadWorkAtTarget())
        RoadWork(human);
    else if (human.HasWallWorkAtTarget())
        WallWork(human);
    else
    {
        DeleteStationMarker(human);
        FailStep(human, TF_NothingToDo);
    }
}

void ExecuteJobVehicleBuilder(CHumanCreature& human)
{
    // Goods outside 59..63 are not vehicles and are made by the ordinary producer job.
    if (!IsVehicleGood(human.currentGood))
    {
        ExecuteJobProducer(human);
        return;
    }
    if (!GetWorkHouse(human))
    {
        FailStep(human, TF_NothingToDo);
        return;
    }
    if (!human.CanWorkOnGood(human.currentGood))
    {
        FailStep(human, TF_Generic);
        return;
    }
    // A booking under way is finished before the switched-off test, so material in the hands still
    // reaches the site when the player switches the vehicle off meanwhile.
    if (human.houseAction != PA_None)
    {
        if (human.carriedGood != 0)
            DeliverCarriedGood(human);
        else
            TakeAtTargetOrFetch(human, FetchVehicleSiteMaterial);
        return;
    }
    if (human.IsGoodSwitchedOff(human.currentGood))
    {
        human.SelectNextGood();
        return;
    }
    // EnsureVehicleSite has already reported the reason when it fails, so nothing is added here.
    if (!human.HasTargetHouse() && !EnsureVehicleSite(human))
        return;
    CHouse* site = GetTargetHouse(human);
    if (!site)
    {
        ReleaseVehicleSite(human);
        human.SelectNextGood();
        return;
    }
    // The good has changed since the site was chosen: a site of type 42 does not fit good 60,
    // which needs 43. The good is kept, so a later step looks for a fitting site.
    if (site->logicType != VehicleSiteType(human.currentGood))
    {
        ReleaseVehicleSite(human);
        return;
    }
    // The site is complete but still there, so the human waits without failing until it goes.
    if (site->state == HS_Finished && site->HasFullHitPoints())
        return;
    ContinueSite(human, *site, FetchVehicleSiteMaterial);
}

} // namespace NJ7Creatures
