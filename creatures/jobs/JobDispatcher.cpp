// The job step dispatcher: whenever a working human needs its next step, this looks at the
// record (pending action, carried good, order, work house, vehicle) and has the handler of the
// human's job start exactly one step.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/jobs/JobSteps.h"
#include "creatures/knowledge/Knowledge.h"
#include "logic/core/GameClock.h"
#include "logic/houses/House.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstring>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kChildIdleCounter = 10;
constexpr int kLastJob = 47;
constexpr int kUnequipSlotA = 79;
constexpr int kUnequipSlotB = 80;
constexpr uint32_t kStopWorkingFlag = 1u << 1;

void GoIdle(CHumanCreature& human)
{
    human.activity = HA_Idle;
    human.activityStatus = TS_NeedToStart;
}

// A rider does no job: idle inside its vehicle, else on its way in.
void LeaveJobForVehicle(CHumanCreature& human)
{
    human.activity = human.inVehicle ? HA_Idle : HA_EnterVehicle;
    human.activityStatus = TS_NeedToStart;
}

bool DrivesOwnCart(const CHumanCreature& human, const CVehicleCreature& vehicle)
{
    if (human.IsHandcartDriver())
        return true;
    return human.IsOxcartDriver() && (vehicle.crewJob == 50 || vehicle.crewJob == 51);
}

using TJobHandler = void (*)(CHumanCreature&);

TJobHandler GetJobHandler(int job)
{
    switch (job)
    {
    case 5:
        return ExecuteJobHomeSupply;
    case 7:
        return ExecuteJobBuilder;
    case 9:
    case 10:
        return ExecuteJobVehicleBuilder;
    case 8:
        return ExecuteJobGatherer;
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 19:
    case 20:
    case 21:
        return ExecuteJobProducer;
    case 15:
        return ExecuteJobHunter;
    case 16:
        return ExecuteJobBreeder;
    case 18:
        return ExecuteJobPlanter;
    case 22:
        return ExecuteJobFisher;
    case 24:
        return ExecuteJobCarter;
    case 25:
        return ExecuteJobTrader;
    case 28:
        return ExecuteJobJester;
    case 29:
        return ExecuteJobFieldWorker;
    case 30:
        return ExecuteJobHealer;
    default:
        return job >= 31 && job <= kLastJob ? ExecuteJobSoldier : nullptr;
    }
}

// Posts the unequip command for a worn-out good in slot B, else slot A; true when the human
// has left its job for it.
bool HandleWornOutEquipment(CHumanCreature& human)
{
    int code = 0;
    int good = 0;
    if (human.itemB != 0 && human.wearB == 0)
    {
        code = kUnequipSlotB;
        good = human.itemB;
    }
    else if (human.itemA != 0 && human.wearA == 0)
    {
        code = kUnequipSlotA;
        good = human.itemA;
    }
    if (code == 0)
        return false;
    PostCommand(human, code, human.player, 0, 0, good, -1);
    PickCommand(human);
    human.commandTakenThisTick = 1;
    return human.activity != HA_ExecuteJob;
}

// Resumes the walk of a set order; false when there was none to resume (the order is cleared).
bool ResumeOrder(CHumanCreature& human)
{
    if (!human.IsOrderValid())
    {
        CancelPendingAction(human);
        human.ClearOrder();
        return false;
    }
    if (human.HasReachedOrderTarget())
        return false;
    const SHumanOrder order = human.currentOrder;
    bool started;
    if (order.kind == OK_Landscape)
    {
        // What the walk booked is given back before the order's good is booked again.
        if (human.houseAction != PA_None)
            CancelPendingAction(human);
        if (order.good != 0)
            human.goodInUse = order.good;
        started = WalkToFetch(human, order.targetCell, order.secondCell, false);
    }
    else
    {
        started = WalkTo(human, order.targetCell, order.secondCell);
        if (started)
            human.currentOrder.kind = order.kind;
    }
    if (!started)
        human.ClearOrder();
    return started;
}

// The order a walk resumes is one that a walk started: kinds 7 and 8 follow a moveable and are
// the handlers' to resume, kinds 3 and 4 are not walked to.
bool IsResumable(const CHumanCreature& human)
{
    const int kind = human.currentOrder.kind;
    return kind == OK_Cell || kind == OK_Landscape || kind == OK_House || kind == OK_Vehicle;
}

// What a step may change; a step that leaves the human to start again with none of it changed
// would be asked the same question again and again.
struct SStepState
{
    int32_t activity, status, houseAction, goodInUse, carriedGood, currentGood, atomicAction;
    uint32_t animationCount;
    SHumanOrder order, pendingOrder;
    uint8_t insideHouse;

    explicit SStepState(const CHumanCreature& human)
        : activity(human.activity), status(human.activityStatus), houseAction(human.houseAction),
          goodInUse(human.goodInUse), carriedGood(human.carriedGood), currentGood(human.currentGood),
          atomicAction(human.atomicAction), animationCount(human.animationCount), order(human.currentOrder),
          pendingOrder(human.pendingOrder), insideHouse(human.insideHouse)
    {
    }
    bool operator==(const SStepState& other) const
    {
        return activity == other.activity && status == other.status && houseAction == other.houseAction &&
               goodInUse == other.goodInUse && carriedGood == other.carriedGood && currentGood == other.currentGood &&
               atomicAction == other.atomicAction && animationCount == other.animationCount &&
               std::memcmp(&order, &other.order, sizeof(order)) == 0 &&
               std::memcmp(&pendingOrder, &other.pendingOrder, sizeof(pendingOrder)) == 0 &&
               insideHouse == other.insideHouse;
    }
};

// The dispatcher proper; false when it waits for the current action to end.
bool RunJobStep(CHumanCreature& human);
} // namespace

void StartJobStep(CHumanCreature& human)
{
    const SStepState before(human);
    if (!RunJobStep(human))
        return;
    if (human.activity == HA_ExecuteJob && human.activityStatus == TS_NeedToStart && SStepState(human) == before)
        FailStep(human, TF_Generic);
}

namespace
{
bool RunJobStep(CHumanCreature& human)
{
    human.need = NE_None;
    if (human.houseAction == PA_None && human.carriedGood != 0)
    {
        DisposeCarriedGood(human);
        return true;
    }
    if (human.behaviourFlags & kStopWorkingFlag)
    {
        if (human.houseAction != PA_None)
            CancelPendingAction(human);
        GoIdle(human);
        StartIdle(human);
        return true;
    }
    if (human.insideHouse && human.IsNonFighter())
    {
        if (human.houseAction != PA_None)
            CancelPendingAction(human);
        if (human.carriedGood != 0)
            DisposeCarriedGood(human);
        else
        {
            GoIdle(human);
            StartIdle(human);
        }
        return true;
    }
    if (human.IsEnrolledAtSchool())
    {
        StartPupilStep(human);
        return true;
    }
    if (human.JobMustHaveWorkHouse() && !GetWorkHouse(human))
    {
        FailStep(human, TF_NothingToDo);
        return true;
    }
    if (const CHouse* work = GetWorkHouse(human); work && human.JobMustHaveFinishedWorkHouse() && !IsFinished(*work))
    {
        FailStep(human, TF_NothingToDo);
        return true;
    }
    if (!CanStartNewAction(human))
        return false;
    if (human.houseAction == PA_None && !human.commandTakenThisTick && HandleWornOutEquipment(human))
        return true;
    if (human.HasOrder() && IsResumable(human) && ResumeOrder(human))
        return true;
    if (const CVehicleCreature* vehicle = human.GetValidVehicle(); vehicle && !DrivesOwnCart(human, *vehicle))
    {
        LeaveJobForVehicle(human);
        return true;
    }
    if (human.job >= 1 && human.job <= 4)
    {
        GoIdle(human);
        human.idleCounter = kChildIdleCounter;
        return true;
    }
    if (human.job == 6 || human.job == 23 || human.job == 26 || human.job == 27)
    {
        GoIdle(human);
        return true;
    }
    const TJobHandler handler = GetJobHandler(human.job);
    if (!handler)
    {
        // Reported, and failed rather than asked again with nothing changed.
        ReportLogicErrorText("human creature is trying to start execution of invalid job type!!!");
        FailStep(human, TF_Generic);
        return true;
    }
    handler(human);
    if (human.IsHandcartDriver() && human.HasValidVehicle() && human.activityStatus == TS_Failed &&
        human.failureReason == TF_NothingToDo)
        LeaveJobForVehicle(human);
    return true;
}
} // namespace

void FinishJobStep(CHumanCreature& human)
{
    if (human.activityStatus == TS_Done)
    {
        LearnFromJobIncrement(human);
        UpdateStationMarker(human);
        if (human.job != 7 && human.job != 8)
            human.ClearOrder();
    }
    human.activityStatus = TS_NeedToStart;
}

} // namespace NJ7Creatures
