// The steps a working human is made of, shared by the job handlers: delivering a carried good,
// taking goods out of a house stock, fetching production inputs, producing in the work house,
// carrying a product out, fetching a good from its nearest source, and the porter's steps. Each
// leaves the human Running (a walk or an atomic action started), NeedToStart, or Failed with a
// reason; none holds a plan, each decides afresh from the record.
#pragma once

#include "logic/humans/HumanCreature.h"

namespace NJ7Logic
{
struct CHouse;
struct SLogicMapNode;
struct SGoodTypeData;
} // namespace NJ7Logic

namespace NJ7Creatures
{

using NJ7Logic::CHouse;
using NJ7Logic::CHumanCreature;
using NJ7Logic::CMapPos;

// Failure reasons of the job steps that the vocabulary has no names for.
constexpr int kReasonNoWorkCell = 7;
constexpr int kReasonInputsMissing = 10;
constexpr int kReasonIncomingFull = 11;
constexpr int kReasonNoAudience = 6;
constexpr int kReasonNoMaterialSource = 4;

// The facing at house doors and piles.
constexpr int kDoorFacing = 6;
constexpr int kKeepFacing = -1;

// ---- small helpers of the job code
// The work house (its serial checked), the home, the target house; null when gone.
CHouse* GetWorkHouse(const CHumanCreature& human);
CHouse* GetHomeHouse(const CHumanCreature& human);
CHouse* GetTargetHouse(const CHumanCreature& human);
// The node of the order's target and its landscape (0 when it holds none). The record's own
// target cell is the human's post.
const NJ7Logic::SLogicMapNode* GetOrderNode(const CHumanCreature& human);
int GetOrderLandscapeType(const CHumanCreature& human);
int GetOrderLandscapeValue(const CHumanCreature& human);
// The good's type record; null for goods outside 1..65 or before the data is loaded.
const NJ7Logic::SGoodTypeData* GetGoodType(int good);
// The number of distinct production inputs of the good's record that can be read: its stored
// count cut to the list's size.
int GetDistinctInputCount(const NJ7Logic::SGoodTypeData& type);
void FailStep(CHumanCreature& human, int reason);
void FailStepKeepingReason(CHumanCreature& human);
// A house's production is stopped by its order counter.
bool IsProductionStopped(const CHouse& house);
bool IsFinished(const CHouse& house);
bool KeepsAsInput(const CHouse& house, int good);
bool KeepsAsOutput(const CHouse& house, int good);
// Reports when the order's approach cell is not the house's door; the interaction goes on.
void CheckStockPosition(const CHumanCreature& human, const CHouse& house);
// No other map moveable stands on the human's node.
bool IsAloneOnNode(const CHumanCreature& human);
// The pickup atomic by the logic house type: 44 (type 10), 45 (type 11), else 22.
int GetTakeAtomic(const CHouse& house);
// Starts the atomic; Running when it started, false otherwise (the status left as it was).
bool StartJobAtomic(CHumanCreature& human, int action, int facing);
// The house effect timers 3 and 4 run for the length of the human's animation.
void StartHouseWorkEffects(CHouse& house, const CHumanCreature& human);
// Brings the carried good to the target; what the pending action booked before (the fetch that
// put the good into the hands, or an earlier bring) is given back first, so that only the new
// bring stays booked.
bool BringTo(CHumanCreature& human, const CMapPos& target, const CMapPos& approach);
// The fetching walk for the work house (or a woman's home); a booking the pending action holds
// is given back first.
bool FetchFor(CHumanCreature& human, const CMapPos& target, const CMapPos& approach);
// Room for the good: what the house takes from anyone, and for its own worker its output
// stock below its capacity (a production house takes its products from no one else).
bool HasRoomFor(const CHouse& house, int good, bool own);
// Walks to the house's door with the house as the order's target.
bool WalkToHouseDoor(CHumanCreature& human, const CHouse& house);

// At the reached target of a fetch: the pickup of the pending good from the house there (which
// must keep it as an output and have some), or from the landscape the order expects; false when
// neither offers it.
bool TakePendingGoodAtTarget(CHumanCreature& human);

// ---- the common steps
void DeliverCarriedGood(CHumanCreature& human);
void TakeFromHouseStock(CHumanCreature& human);
void FetchProductionInputs(CHumanCreature& human);
void ProduceInWorkHouse(CHumanCreature& human);
void CarryOutProduct(CHumanCreature& human);
bool FetchGoodFromSource(CHumanCreature& human);
void TakeOutOfWorkHouse(CHumanCreature& human);
void FindCarrierWork(CHumanCreature& human);
void StartPupilStep(CHumanCreature& human);

// ---- the job handlers of production, gathering and service
void ExecuteJobHomeSupply(CHumanCreature& human);
void ExecuteJobGatherer(CHumanCreature& human);
void ExecuteJobProducer(CHumanCreature& human);
void ExecuteJobHunter(CHumanCreature& human);
void ExecuteJobBreeder(CHumanCreature& human);
void ExecuteJobPlanter(CHumanCreature& human);
void ExecuteJobFisher(CHumanCreature& human);
void ExecuteJobJester(CHumanCreature& human);
void ExecuteJobFieldWorker(CHumanCreature& human);
void ExecuteJobHealer(CHumanCreature& human);
// The builders.
void ExecuteJobBuilder(CHumanCreature& human);
void ExecuteJobVehicleBuilder(CHumanCreature& human);
void HarvestLandscape(CHumanCreature& human, int harvest, int pickup, int store, int harvestAtomic);
void HarvestBioLandscape(CHumanCreature& human, int harvest, int pickup, int store, int harvestAtomic);
// Soldiers and heroes.
void ExecuteJobSoldier(CHumanCreature& human);
// The nearest enemy around the centre within the ranges; true with it in `out` when it is worth
// taking: a landscape object becomes the position target at once (false), and a creature replaces
// the one fought only when strictly closer to the human.
bool FindEnemyTarget(CHumanCreature& human, const CMapPos& centre, int minimum, int maximum, NJ7Logic::CObjectRef& out);
// The drivers of carts: the carter and the trader.
void ExecuteJobCarter(CHumanCreature& human);
void ExecuteJobTrader(CHumanCreature& human);

} // namespace NJ7Creatures
