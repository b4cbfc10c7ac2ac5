#include "creatures/humans/HumanActions.h"

#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/PoolRecords.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kHouseDoorBit = 0x02;
constexpr int kNodeBlockedBit = 0x80;
constexpr int kHandcartCost = 63;
constexpr int kWalkCost = 50;

const SAtomicAnimationData* AnimationRecord(int animation)
{
    if (!g_pAtomicAnimations || animation < 0 || animation >= g_AtomicAnimationCount)
        return nullptr;
    return &g_pAtomicAnimations[animation];
}

bool IsMoveableWalking(const CMapMoveable* entry)
{
    if (!entry)
        return false;
    const NJ7Logic::CWalkRequest* walk = entry->GetWalkRequest();
    return entry->stepping || (walk && walk->IsActive());
}

// The part of a walk that every walk shares: a seated human gets out of its vehicle first.
bool GetOutOfVehicle(CHumanCreature& human)
{
    if (!human.inVehicle)
        return true;
    CVehicleCreature* vehicle = human.GetValidVehicle();
    if (!vehicle)
        return true;
    if ((vehicle->type == 3 || vehicle->type == 4) && !IsVehicleAtShore(*vehicle))
        return false;
    return LetPassengerOut(*vehicle, human);
}

void MovementOf(const CHumanCreature& human, int (&movement)[4])
{
    movement[0] = human.IsHandcartDriver() ? kHandcartCost : kWalkCost;
    movement[1] = 1;
    movement[2] = WalksFast(human) ? 1 : 0;
    movement[3] = 1;
}

// After a walk started: a human on a house's door node leaves the house.
void LeaveDoorNode(CHumanCreature& human)
{
    const SLogicMapNode* node = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(*human.GetPositionPtr()) : nullptr;
    if (node && node->kind == NK_House && (node->data2 & kHouseDoorBit))
        LeaveHouse(human);
}

void StartGoto(CHumanCreature& human, const CMapPos& target, const CMapPos& approach, int status)
{
    human.animationRunning = 0;
    human.atomicAction = AA_Walk;
    human.SetOrderTarget(target, approach);
    human.activity = HA_Goto;
    human.activityStatus = status;
}
} // namespace

int FindAtomicAnimation(int tribe, int job, int action)
{
    if (!g_pJobTypes || !g_pTribeTypes || action < 0 || action >= kAtomicActionCount ||
        !CStaticTribeTypeDataManager::IsValidTribeType(tribe))
        return -1;
    const STribeTypeData& tribeData = g_pTribeTypes[tribe];
    // Each job is visited at most once: a chain longer than the job table has turned back.
    for (int steps = 0; steps < kJobTypeCount; ++steps)
    {
        if (job <= 0 || job >= kJobTypeCount || job >= kTribeJobs)
            return -1;
        const SJobTypeData& jobData = g_pJobTypes[job];
        if (!jobData.allowedAtomic[action])
            return -1;
        const int animation = tribeData.atomicAnimation[job][action];
        if (animation != -1)
            return AnimationRecord(animation) ? animation : -1;
        job = jobData.baseJob;
    }
    return -1;
}

bool StartAtomicAction(CHumanCreature& human, int action, int facing)
{
    if (action == AA_Walk || !CanStartNewAction(human))
        return false;
    const int animation = FindAtomicAnimation(human.tribe, human.job, action);
    if (animation < 0)
        return false;
    human.animationTime = 0;
    ++human.animationCount;
    human.animation = animation;
    human.atomicAction = action;
    human.animationRunning = 1;
    CMapMoveable* entry = human.GetMoveable();
    if (entry && entry->IsPlaced())
    {
        const int start = AnimationRecord(animation)->startDirection;
        const int direction = start != -1 ? start : facing;
        if (direction >= 0 && direction <= 7)
            entry->SetFacing(direction);
    }
    return true;
}

bool CanStartNewAction(const CHumanCreature& human)
{
    if (human.atomicAction == AA_Walk)
        return !IsMoveableWalking(human.GetMoveable());
    if (!human.animationRunning)
        return true;
    const SAtomicAnimationData* record = AnimationRecord(human.animation);
    return !record || record->interruptable != 0;
}

void ClearAtomicAction(CHumanCreature& human)
{
    human.atomicAction = AA_None;
    human.animationRunning = 0;
}

bool WalksFast(const CHumanCreature& human)
{
    return CHumanCreature::IsFighterJob(human.job) || human.job == 15 || human.job == 27 || human.job == 30 ||
           (human.behaviourFlags & kWalksFastFlag) != 0;
}

bool WalkTo(CHumanCreature& human, const CMapPos& target, const CMapPos& approach)
{
    if (!CanStartNewAction(human) || !GetOutOfVehicle(human))
        return false;
    if (*human.GetPositionPtr() == approach)
    {
        StartGoto(human, target, approach, TS_Done);
        return true;
    }
    const SLogicMapNode* node = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(approach) : nullptr;
    if (!node || (node->walkState & kNodeBlockedBit))
        return false;
    CMapMoveable* entry = human.GetMoveable();
    int movement[4];
    MovementOf(human, movement);
    if (!entry || !entry->WalkToNode(approach, movement))
        return false;
    StartGoto(human, target, approach, TS_Running);
    LeaveDoorNode(human);
    return true;
}

bool WalkToAndWait(CHumanCreature& human, const CMapPos& cell)
{
    if (!WalkTo(human, cell, cell))
        return false;
    human.activity = HA_GotoAndWait;
    return true;
}

bool WalkToMoveable(CHumanCreature& human, int moveable, int range)
{
    if (!CanStartNewAction(human) || !GetOutOfVehicle(human))
        return false;
    CMapMoveable* entry = human.GetMoveable();
    int movement[4];
    MovementOf(human, movement);
    if (!entry || !entry->WalkToMoveable(moveable, movement, range))
        return false;
    human.animationRunning = 0;
    human.atomicAction = AA_Walk;
    human.activity = HA_Goto;
    human.activityStatus = TS_Running;
    LeaveDoorNode(human);
    return true;
}

namespace
{
// The booking a walk makes was refused: the walk goes on without an order, and nothing stays
// booked for a cancel to give back.
bool Refuse(CHumanCreature& human)
{
    human.ClearOrder();
    human.houseAction = PA_None;
    return false;
}
} // namespace

bool WalkToFetch(CHumanCreature& human, const CMapPos& target, const CMapPos& approach, bool forSelf)
{
    if (!WalkTo(human, target, approach))
        return false;
    const int good = human.goodInUse;
    if (forSelf)
        human.houseAction = PA_FetchSelf;
    else if (human.IsWoman() && human.HasHome())
    {
        human.houseAction = PA_FetchHome;
        CHouse* home = FindHouse(human.home.index);
        if (!home || !home->AddIncoming(good, 1, true))
            return Refuse(human);
    }
    else
    {
        human.houseAction = PA_FetchWork;
        if (human.HasWorkHouse())
        {
            CHouse* work = FindHouse(human.workHouse.index);
            if (!work || !work->AddIncoming(good, 1, true))
                return Refuse(human);
        }
    }
    // A house's incoming amount counts the goods on their way to it: a fetch from a house books
    // nothing there. (Taking a unit off the source's incoming could not stay exact: it is refused
    // below 0, so a cancel would give back what was never taken, and a bring to the same house
    // could not be cancelled after a fetch had used up its unit.)
    if (human.GetOrderHouse() != -1)
        return true;
    // The landscape at the order's target (the record's target cell is the human's post).
    const SLogicMapNode* node = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(human.GetOrderCell()) : nullptr;
    human.currentOrder.expectedLandscape = node && node->kind == NK_Landscape ? node->LandscapeType() : 0;
    if (human.currentOrder.expectedLandscape != 0 && human.currentOrder.expectedLandscape != 1)
    {
        human.SetOrderKind(OK_Landscape);
        return true;
    }
    if (human.job == 18 || human.job == 22 || human.job == 23 || human.job == 29)
        return true;
    human.ClearOrder();
    CancelPendingAction(human);
    return false;
}

bool WalkToBring(CHumanCreature& human, const CMapPos& target, const CMapPos& approach)
{
    if (!WalkTo(human, target, approach))
        return false;
    const int house = human.GetOrderHouse();
    if (house == -1)
        return true;
    const bool own = house == human.workHouse.index || (human.IsWoman() && house == human.home.index);
    human.houseAction = own ? PA_Bring : PA_Flush;
    // The booking is of the good in the hands, and a cancel of a bring gives back the pending
    // good: both name the same good.
    if (own)
        human.goodInUse = human.carriedGood;
    if (!FindHouse(house)->AddIncoming(human.carriedGood, 1, own))
        return Refuse(human);
    return true;
}

bool WalkToDeliver(CHumanCreature& human, const CMapPos& target, const CMapPos& approach, int good)
{
    if (!WalkTo(human, target, approach))
        return false;
    const int house = human.GetOrderHouse();
    if (house != -1 && !FindHouse(house)->AddIncoming(good, 1, false))
    {
        human.ClearOrder();
        return false;
    }
    return true;
}

bool IsDeliveringGood(const CHumanCreature& human)
{
    return human.houseAction == PA_Bring || (human.houseAction == PA_Flush && human.carriedGood != 0);
}

bool IsOwnUnfinishedHouseOfTypeAt(const CHumanCreature& human, const CMapPos& cell, int logicType)
{
    const SLogicMapNode* node = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(cell) : nullptr;
    if (!node || node->kind != NK_House || (node->data2 & kHouseDoorBit))
        return false;
    const CHouse* house = FindHouse(node->HouseIndex());
    return house && house->player == human.player && house->logicType == logicType && house->state != HS_Finished;
}

} // namespace NJ7Creatures
