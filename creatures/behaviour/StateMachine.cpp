// One behaviour step of a human and the three state routines it dispatches to: the start of an
// activity, what follows a finished one, and the common handling of a failed one. A routine
// never returns a result: it leaves the human in an (activity, status) pair, and the step runs
// the routine of that pair until the activity runs.
#include "creatures/attack/Attack.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanInventory.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanMessages.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/queries/WorldQueries.h"
#include "logic/core/GameClock.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/static/StaticData.h"

#include <cstdio>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
// A step that has not reached a running activity after this many routines has met a cycle of
// routines that hand the human round; it ends and goes on in the next step.
constexpr int kMaxTransitionsPerStep = 32;
// The early returns in HandleFailedActivity come before the test that clears the count, so 11 can
// stand between two steps and is still a valid stored value; 12 is not.
constexpr int kMaxFailCounter = 11; // above 10 the next failure starts the count over
// Starts of ExecuteJob that go ahead without a needs check after a failed food need: the count
// falls by one per such start, from 10 to 0, and then the check comes back.
constexpr int kJobRetryCountdown = 10;

// Relies on HA_Goodie to HA_Goodie5 being neighbours in the enum; an activity put between them
// would be treated as one of them.
bool IsGoodieActivity(int activity) { return activity >= HA_Goodie && activity <= HA_Goodie5; }

// What a routine may change that decides what the next routine does: when none of it changed,
// running the same routine again in this step would do the same nothing.
struct SStepState
{
    // Other fields do not count as a change: a routine that merely touches idleCounter,
    // participants or the order ends the loop for this step.
    int32_t activity, status, need, atomicAction;
    uint32_t animationCount;
    // A routine whose one effect was to set such a flag still gets another pass. CheckUrgentNeeds
    // then returns at once, so that pass can take another way.
    uint8_t commandTaken, needsChecked;

    explicit SStepState(const CHumanCreature& h)
        : activity(h.activity), status(h.activityStatus), need(h.need), atomicAction(h.atomicAction),
          animationCount(h.animationCount), commandTaken(h.commandTakenThisTick), needsChecked(h.needsCheckedThisTick)
    {
    }
    // Compares member by member, so a field added above joins the test, provided the constructor
    // fills it.
    bool operator==(const SStepState&) const = default;
};

// Used by the normal start of FulfillNeeds and by HandleFailedActivity when a need is still set
// after giving up. A need outside the four cases changes nothing here, so the step loop stops.
void StartNeed(CHumanCreature& human)
{
    switch (human.need)
    {
    case NE_Food:
        FulfillFoodNeed(human);
        break;
    case NE_Stamina:
        FulfillStaminaNeed(human);
        break;
    case NE_Social:
        FulfillSocialNeed(human);
        break;
    case NE_Religion:
        FulfillReligionNeed(human);
        break;
    default:
        break;
    }
}

// The good a landscape order was about: what the worker gains from the landscape, else what
// lies on it.
int GoodOfLandscape(int type)
{
    const CLandscapeGoodTable* table = CLandscapeGoodTable::GetInstance();
    if (!table)
        return 0;
    // A harvest good of 0 stands for none. With harvest 7 the result is 7 whatever lies there;
    // with harvest 0 and a pile good of 12 it is 12.
    const int harvest = table->GetHarvestGood(type);
    return harvest != 0 ? harvest : table->GetPileGood(type);
}

} // namespace

// Turns an activity whose order is no longer valid into a failed one, even while it is running.
// The step loop does not touch a Running human, so without this he would carry on with that order.
// It runs before the loop, so the failure is handled in the same step.
void WatchOrder(CHumanCreature& human)
{
    if (human.houseAction == PA_None || !human.HasOrder() || human.IsOrderValid())
        return;
    human.activityStatus = TS_Failed;
    switch (human.currentOrder.kind)
    {
    case 1:
        human.failureReason = TF_NoPath;
        break;
    case 2:
        human.failureReason = TF_NoGood;
        // A good already noted is kept. Otherwise it comes from the landscape type the order
        // recorded, not from what the cell holds now, since a change there may be what made the
        // order invalid.
        if (human.goodInUse == 0)
            human.goodInUse = GoodOfLandscape(human.currentOrder.expectedLandscape);
        break;
    case 3:
    case 4:
        human.failureReason = TF_StockFull;
        break;
    case 7:
        human.failureReason = TF_WaitForGood;
        break;
    default:
        human.failureReason = TF_Generic;
        break;
    }
}

namespace
{

// A human without a placed moveable, or whose position has no node, counts as not blocked.
bool IsOnBlockedNode(const CHumanCreature& human)
{
    const CMapMoveable* entry = human.GetMoveable();
    if (!entry || !entry->IsPlaced() || !g_LogicMapData.nodes)
        return false;
    const SLogicMapNode* node = CLogicMap::GetNodeChecked(*human.GetPositionPtr());
    return node && node->IsBlocked();
}

// Shifts the post, not the human, when its node has become blocked. Wall work at that node is the
// exception: there the post stays. When no free node is found the post remains too, and the next
// step tries again.
void MoveBlockedPost(CHumanCreature& human)
{
    if (!g_LogicMapData.nodes)
        return;
    const SLogicMapNode* node = CLogicMap::GetNodeChecked(human.targetCell);
    if (!node || !node->IsBlocked() || human.HasWallWorkAtTarget())
        return;
    // The search works on a copy, so targetCell and its marker change together and after a
    // successful search.
    CMapPos free = human.targetCell;
    if (MoveToFreeNodeNearby(free, false))
    {
        human.targetCell = free;
        UpdateStationMarker(human);
    }
}

// Stored numbers outside their ranges name no activity: the human starts over idle.
void RepairStoredState(CHumanCreature& human)
{
    // Runs before the loop and after each routine, so the switches on status and activity see
    // values in range. Activity and status are replaced together here; a bad status alone, below,
    // restarts the activity that was stored.
    if (human.activity < 0 || human.activity >= HA_Count)
    {
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
    }
    if (human.activityStatus < TS_NeedToStart || human.activityStatus > TS_Failed)
        human.activityStatus = TS_NeedToStart;
    // The counters the step raises and lowers start over when a file holds more than they count.
    if (human.participants < 0 || human.participants >= kMaxParticipants)
        human.participants = 0;
    if (human.failCounter < 0 || human.failCounter > kMaxFailCounter)
        human.failCounter = 0;
    // A larger count would keep CheckUrgentNeeds away from a job with goods 16 to 23 for that many
    // starts.
    if (human.jobRetryCountdown < 0 || human.jobRetryCountdown > kJobRetryCountdown)
        human.jobRetryCountdown = 0;
}

void ReportCycle(const CHumanCreature& human)
{
    // snprintf writes at most 160 bytes including the closing zero and cuts a longer text.
    char text[160];
    std::snprintf(text, sizeof text,
                  "NJ7Creatures::RunStateMachine\n\nhuman %d: no running activity after %d routines (activity %d, "
                  "status %d)",
                  int(human.index), kMaxTransitionsPerStep, int(human.activity), int(human.activityStatus));
    ReportLogicErrorText(text);
}

// The end of a failure that is not followed by the job. It calls the start routines directly
// instead of leaving the pair to StartActivity, so no command is picked and no need checked on the
// way. The caller has set NeedToStart before.
void WaitForHumanOrIdle(CHumanCreature& human)
{
    if (human.participants != 0)
    {
        human.activity = HA_Wait4Human;
        StartWaitForHuman(human);
    }
    else
    {
        human.activity = HA_Idle;
        StartIdle(human);
    }
}
} // namespace

void RunStateMachine(CHumanCreature& human)
{
    // Comes first because the checks below and the loop condition already read the stored numbers.
    RepairStoredState(human);
    WatchOrder(human);
    if (IsOnBlockedNode(human))
    {
        // ResetToIdle saves the order of a walk or job in pendingOrder and cancels its booking
        // before StepAside gives the human something else to do; the other way round it could wipe
        // what StepAside set.
        ResetToIdle(human);
        StepAside(human, 0);
    }
    MoveBlockedPost(human);

    // A human already Running leaves at once without a routine. Otherwise the passes chain within
    // one step: a finished Misc, for example, goes through ReturnToJob to ExecuteJob with
    // NeedToStart, and the next pass starts the job.
    for (int transitions = 0; human.activityStatus != TS_Running; ++transitions)
    {
        // Passes 0 to 31 run a routine; at 32 the loop reports and stops. The pair stays as it is,
        // so the next step resumes there.
        if (transitions == kMaxTransitionsPerStep)
        {
            ReportCycle(human);
            break;
        }
        const SStepState before(human);
        switch (human.activityStatus)
        {
        case TS_NeedToStart:
            StartActivity(human);
            break;
        case TS_Done:
            FinishActivity(human);
            break;
        case TS_Failed:
            HandleFailedActivity(human);
            break;
        default:
            break;
        }
        RepairStoredState(human);
        // A routine that changed nothing waits for the world (an animation that may not be
        // interrupted, an activity without a start): the next step tries again.
        if (SStepState(human) == before)
            break;
    }

    // Both flags last for one step. Cleared after the loop, they let the next step check the needs
    // again; cleared inside it, each pass could repeat the check.
    human.commandTakenThisTick = 0;
    human.needsCheckedThisTick = 0;
    // A reason belongs to the step that handles the failure; left standing, it could be taken for
    // the reason of a later one.
    human.failureReason = TF_NothingToDo;
}

// Begins the current activity. Idle, ExecuteJob and Wait4Human share one precedence: a waiting
// command, then an urgent need, then their own work, with the first two turning to Wait4Human if
// people take part. If a new action is not possible yet, nothing changes, which ends the step loop
// and leaves the start for the next step.
void StartActivity(CHumanCreature& human)
{
    if (!CanStartNewAction(human))
        return;
    switch (human.activity)
    {
    case HA_Idle:
        if (PickCommand(human))
        {
            human.idleCounter = 0;
            // The command left the human idle and unstarted, as one that merely changes a setting
            // does: the old order is dropped and the next pass starts the job.
            if (human.activity == HA_Idle && human.activityStatus == TS_NeedToStart)
            {
                human.ClearOrder();
                human.activity = HA_ExecuteJob;
            }
            break;
        }
        CheckUrgentNeeds(human);
        // CheckUrgentNeeds reports its choice through the activity. The pair is then FulfillNeeds
        // with NeedToStart, and the next pass calls StartNeed.
        if (human.activity == HA_FulfillNeeds)
            break;
        if (human.participants != 0)
        {
            human.activity = HA_Wait4Human;
            human.activityStatus = TS_NeedToStart;
        }
        else
            StartIdle(human);
        break;
    case HA_Goto:
        human.activityStatus = TS_Running;
        break;
    case HA_GotoHome:
        StartGotoHome(human);
        break;
    case HA_Marry:
        StartMarry(human);
        break;
    case HA_FulfillNeeds:
        // The count of people taking part is dropped, so the starts that follow the need do not
        // send the human to wait for them.
        human.participants = 0;
        StartNeed(human);
        break;
    case HA_ExecuteJob:
        if (PickCommand(human))
        {
            human.idleCounter = 0;
            // The test is for Running here, unlike in the Idle case. Idle with NeedToStart is left
            // alone and the next pass goes through the Idle case; Idle with Running would end the
            // loop there, so the job is set up to be started again.
            if (human.activity == HA_Idle && human.activityStatus == TS_Running)
            {
                human.ClearOrder();
                human.activity = HA_ExecuteJob;
                human.activityStatus = TS_NeedToStart;
            }
            break;
        }
        // After a failed food need the countdown stands at 10. With a current good of group 16 to
        // 23, ten starts skip the needs check and lower it; otherwise the same need could take the
        // human off the job at once. With another good the check is made and the countdown keeps
        // its value.
        if (human.jobRetryCountdown != 0 && human.IsCurrentGoodOfGroup16To23())
            --human.jobRetryCountdown;
        else
            CheckUrgentNeeds(human);
        if (human.activity == HA_FulfillNeeds)
            break;
        // No need is being served here. HandleFailedActivity reads a need left over as the purpose
        // of a walk and would treat a failed Goto of the job as a failed need.
        human.need = NE_None;
        if (human.participants != 0)
        {
            human.activity = HA_Wait4Human;
            human.activityStatus = TS_NeedToStart;
        }
        else
            StartJobStep(human);
        break;
    case HA_Wait4Human:
        if (PickCommand(human))
        {
            human.idleCounter = 0;
            // As for the job: Idle with Running would stop the loop, so the wait is set up to be
            // started again.
            if (human.activity == HA_Idle && human.activityStatus == TS_Running)
            {
                human.ClearOrder();
                human.activity = HA_Wait4Human;
                human.activityStatus = TS_NeedToStart;
            }
            break;
        }
        CheckUrgentNeeds(human);
        if (human.activity != HA_FulfillNeeds)
            StartWaitForHuman(human);
        break;
    case HA_GetBoy:
        // 15 and 16 are also the command codes ResetToIdle posts for these two activities when it
        // interrupts them.
        StartGetChild(human, HA_GetBoy, 15);
        break;
    case HA_GetGirl:
        StartGetChild(human, HA_GetGirl, 16);
        break;
    case HA_Attack:
        StartAttack(human);
        break;
    case HA_Equip:
        StartEquip(human);
        break;
    case HA_Drop:
        DropGood(human, human.goodInUse);
        break;
    case HA_OpenChest:
        StartOpenChest(human);
        break;
    case HA_BuildGuide:
        StartBuildGuide(human);
        break;
    case HA_ExploreArea:
        StartExploreArea(human);
        break;
    case HA_EnterVehicle:
        StartEnterVehicle(human);
        break;
    default:
        if (IsGoodieActivity(human.activity))
            StartGoodie(human);
        // GotoAndWait, Cheer, Wait4User, Interact, Move2Attack, Misc, GoAway and NONE have no
        // start: they wait for whoever set them.
        break;
    }
}

void FinishActivity(CHumanCreature& human)
{
    // Finished idling is no success: a job that fails, idles and fails again keeps adding up
    // towards the limit. A finished goodie clears the failures but leaves idleCounter as it is.
    if (human.activity != HA_Idle)
    {
        human.failCounter = 0;
        if (!IsGoodieActivity(human.activity))
            human.idleCounter = 0;
    }
    switch (human.activity)
    {
    case HA_Idle:
    case HA_Cheer:
    case HA_GetBoy:
    case HA_GetGirl:
    case HA_Interact:
    case HA_BuildGuide:
    case HA_Misc:
        ReturnToJob(human);
        break;
    case HA_Goto:
        FinishGoto(human);
        break;
    case HA_GoAway:
        // Dropped first, so FinishGoto finds no current order, unlike after a plain Goto.
        human.ClearOrder();
        FinishGoto(human);
        break;
    case HA_GotoHome:
        // Goes to Idle rather than the job, so the next pass looks for a command and a need before
        // StartIdle.
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        break;
    case HA_GotoAndWait:
        FinishGotoAndWait(human);
        break;
    case HA_Marry:
        FinishMarry(human);
        break;
    case HA_FulfillNeeds:
        FinishNeed(human);
        break;
    case HA_ExecuteJob:
        FinishJobStep(human);
        break;
    case HA_Wait4Human:
        // The count can fall to 0 during the wait, and then the job goes on. With people still
        // counted the wait starts afresh.
        if (human.participants == 0)
            ReturnToJob(human);
        else
            human.activityStatus = TS_NeedToStart;
        break;
    case HA_Attack:
    case HA_Move2Attack:
        FinishAttack(human);
        break;
    case HA_Equip:
    case HA_Drop:
        FinishEquipOrDrop(human);
        break;
    case HA_OpenChest:
        FinishOpenChest(human);
        break;
    case HA_ExploreArea:
        FinishExploreArea(human);
        break;
    case HA_EnterVehicle:
        FinishEnterVehicle(human);
        break;
    case HA_Goodie:
        // The first goodie repeats: NeedToStart sends it through StartGoodie again, while its
        // neighbours end in FinishGoodie below.
        human.activityStatus = TS_NeedToStart;
        break;
    default:
        if (IsGoodieActivity(human.activity))
            FinishGoodie(human);
        // Wait4User and NONE: nothing follows.
        break;
    }
}

// Works in stages: cancel the booking, let the activity's own handler react, deal with a soldier's
// lost path, apply the failure limit, clear the order, then go on with the job or with waiting or
// idling. A need started again and a handled Move2Attack return early and skip the limit and the
// clearing.
void HandleFailedActivity(CHumanCreature& human)
{
    // Before the handlers and before ClearOrder, so a booking is given back while the order it
    // belongs to is still there.
    if (human.houseAction != PA_None)
        CancelPendingAction(human);
    ++human.failCounter;
    // retryJob chooses between starting the job again at once and WaitForHumanOrIdle; checkNeeds
    // matters just for the first of these.
    bool retryJob = true;
    bool checkNeeds = true;

    switch (human.activity)
    {
    case HA_Idle:
        OnIdleFailed(human);
        break;
    case HA_Misc:
        OnMiscFailed(human);
        break;
    case HA_Goto:
    case HA_GotoAndWait:
        retryJob = false;
        if (human.need == NE_None)
            OnGotoFailed(human);
        else
        {
            GiveUpNeed(human);
            if (human.need != NE_None)
            {
                // GiveUpNeed can leave a need set, and it is started right here. The return skips
                // the clearing below, which would drop an order or good that StartNeed has just
                // set.
                human.activity = HA_FulfillNeeds;
                human.activityStatus = TS_NeedToStart;
                StartNeed(human);
                return;
            }
        }
        break;
    case HA_GoAway:
        OnGotoFailed(human);
        retryJob = false;
        if (human.need != NE_None)
            GiveUpNeed(human);
        break;
    case HA_GotoHome:
        OnGotoHomeFailed(human);
        break;
    case HA_Marry:
        OnMarryFailed(human);
        break;
    case HA_GetBoy:
        OnGetBoyFailed(human);
        break;
    case HA_GetGirl:
        OnGetGirlFailed(human);
        break;
    case HA_FulfillNeeds:
        if (human.need == NE_Food)
        {
            // The countdown is set whatever the good, yet StartActivity spends it on goods 16 to
            // 23, the same group for which the job is retried here.
            retryJob = human.IsCurrentGoodOfGroup16To23();
            human.jobRetryCountdown = kJobRetryCountdown;
        }
        else if (human.need == NE_Stamina || human.need == NE_Social || human.need == NE_Religion)
            retryJob = false;
        // The level may still be urgent after giving up; a check would then choose the same need
        // straight away and the job would not get its turn.
        checkNeeds = false;
        GiveUpNeed(human);
        break;
    case HA_ExecuteJob:
        retryJob = false;
        OnJobFailed(human);
        break;
    case HA_Attack:
        OnAttackFailed(human);
        break;
    case HA_Move2Attack:
        switch (OnMoveToAttackFailed(human))
        {
        // The handler has settled what follows; the common end would overwrite it.
        case MAF_Handled:
            return;
        case MAF_NoRetry:
            retryJob = false;
            break;
        default:
            break;
        }
        break;
    case HA_Equip:
        EndFailedEquip(human);
        break;
    case HA_Drop:
        EquipCarriedGood(human);
        break;
    case HA_OpenChest:
        human.ClearOrder();
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        break;
    case HA_EnterVehicle:
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        break;
    case HA_BuildGuide:
        PostMessage(human, 2);
        break;
    case HA_ExploreArea:
        OnExploreFailed(human);
        break;
    default:
        if (human.activity > HA_Goodie && human.activity <= HA_Goodie5)
            ClearPendingGood(human);
        // Cheer, Wait4Human, Wait4User, Interact: nothing of their own.
        break;
    }

    // The activity is read after the handlers, which may have changed it. Without a work house the
    // post moves to where the soldier stands, so the cell he could not reach is no longer his
    // post; with one, under the computer player, he posts himself a command about that house.
    if (human.IsSoldier() && (human.activity == HA_GotoAndWait || human.activity == HA_Goto) &&
        human.failureReason == TF_NoPath)
    {
        if (!human.HasWorkHouse())
        {
            human.targetCell = *human.GetPositionPtr();
            UpdateStationMarker(human);
        }
        else if (human.GetOwnerPlayerType() == kComputerPlayerType)
            PostCommandToSelf(human, 29, human.workHouse.index, int(human.workHouse.serial));
        if (human.need != NE_None && human.GetCombatFlag())
            retryJob = false;
    }
    // The count was raised at the top: failures 1 to 10 in a row keep the retryJob chosen above,
    // the 11th makes it 11, clears it and sends the human to wait or idle.
    if (human.failCounter > 10)
    {
        human.failCounter = 0;
        retryJob = false;
    }
    // Not earlier, since the handlers above may still read the order, the good and the reason. It
    // also matters for CheckUrgentNeeds below: its ResetToIdle copies currentOrder into
    // pendingOrder, and the failed order must not be saved there.
    human.ClearOrder();
    human.goodInUse = 0;
    human.failureReason = TF_NothingToDo;
    human.activityStatus = TS_NeedToStart;

    if (retryJob)
    {
        // Set before the needs check, because ResetToIdle acts on the activity it finds: with a
        // failed Marry still in place it would post the marry command again.
        human.activity = HA_ExecuteJob;
        if (checkNeeds)
        {
            CheckUrgentNeeds(human);
            if (human.activity == HA_FulfillNeeds)
                return;
        }
        human.need = NE_None;
        if (human.participants != 0)
        {
            human.activity = HA_Wait4Human;
            StartWaitForHuman(human);
        }
        else
            StartJobStep(human);
        return;
    }
    WaitForHumanOrIdle(human);
}

// Picks one urgent need and either meets it from the inventory or makes it the activity
// FulfillNeeds. The tests run from weakest to strongest, a later one overwriting an earlier:
// religion, social, stamina, food. With stamina and food both urgent, food is chosen.
void CheckUrgentNeeds(CHumanCreature& human)
{
    // Returning here leaves the flag unset, so a later pass of the same step can still make the
    // check.
    if (!CanStartNewAction(human) || IsBusyWithOrders(human) || human.needsCheckedThisTick)
        return;
    human.needsCheckedThisTick = 1;
    if (HasNoNeeds(human))
    {
        human.need = NE_None;
        return;
    }
    const bool fulfilling = human.activity == HA_FulfillNeeds && human.activityStatus == TS_Running;
    // Levels and needs are passed separately, hence two arguments. A level equal to
    // kUrgentNeedLevel is already urgent; the need being fulfilled right now is passed over, so it
    // does not interrupt itself.
    auto urgent = [&](int level, int need)
    { return human.needs[level] <= kUrgentNeedLevel && !(fulfilling && human.need == need); };
    int chosen = NE_None;
    if (!human.IsAtHouse(-1))
    {
        if (urgent(NL_Religion, NE_Religion) && human.JobNeedsReligion())
            chosen = NE_Religion;
        const bool civilian = !(human.job >= 1 && human.job <= 4) && !human.IsFighter();
        if (urgent(NL_Social, NE_Social) && civilian)
            chosen = NE_Social;
        if (urgent(NL_Stamina, NE_Stamina))
            chosen = NE_Stamina;
    }
    if (urgent(NL_Food, NE_Food))
        chosen = NE_Food;
    if (chosen == NE_None)
        return;
    // A matching item is used on the spot, without turning the need into an activity.
    const int slot = FindInventoryItemForNeed(human, chosen);
    if (slot >= 0)
    {
        UseInventoryItem(human, slot);
        return;
    }
    if (human.GetCombatFlag())
    {
        // Comes first because it clears the need and sets Idle; run after the assignments below,
        // it would wipe out the choice.
        ResetToIdle(human);
        human.failCounter = 0;
        human.activityStatus = TS_NeedToStart;
        human.need = chosen;
        human.activity = HA_FulfillNeeds;
    }
}

bool HasNoNeeds(const CHumanCreature& human) { return !human.IsAdult() || (human.behaviourFlags & kNoNeedsFlag) != 0; }

// The count stops at kMaxParticipants - 1, the largest value RepairStoredState accepts. An idle
// human starts waiting at once; one busy otherwise keeps its activity and can come to wait when a
// later start finds the count above 0.
bool AcceptParticipant(CHumanCreature& human)
{
    // A refused participant leaves the count as it was: it never joined.
    if (human.participants >= kMaxParticipants - 1)
        return false;
    ++human.participants;
    if (human.activity == HA_Idle)
    {
        human.activity = HA_Wait4Human;
        human.activityStatus = TS_NeedToStart;
    }
    return true;
}

// Undoes one AcceptParticipant; false means nobody was counted. From 2 to 1 the partner stays
// noted, from 1 to 0 it is forgotten and a waiting human becomes idle.
bool ReleaseParticipant(CHumanCreature& human)
{
    if (human.participants <= 0)
    {
        human.participants = 0;
        human.bondPartner = -1;
        return false;
    }
    if (--human.participants == 0)
    {
        human.bondPartner = -1;
        if (human.activity == HA_Wait4Human)
            human.activity = HA_Idle;
    }
    return true;
}

namespace
{
// A booking still open when the order goes would never be given back: it is cancelled first.
void DropOrderWithItsBooking(CHumanCreature& human)
{
    if (human.houseAction != PA_None)
        CancelPendingAction(human);
    human.ClearOrder();
}
} // namespace

// Drops the current and the saved order alike, so the job begins without either.
// ResumePendingOrder is the counterpart that tries the saved one.
void ReturnToJob(CHumanCreature& human)
{
    DropOrderWithItsBooking(human);
    human.ClearPendingOrder();
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
}

void ResumePendingOrder(CHumanCreature& human)
{
    DropOrderWithItsBooking(human);
    human.goodInUse = 0;
    human.activity = HA_ExecuteJob;
    human.activityStatus = TS_NeedToStart;
    // Last, so that what the saved order brings is not overwritten by the defaults above. If it is
    // no longer valid, the job starts without an order.
    if (human.pendingOrder.IsStillValid())
        human.ApplyPendingOrder();
}

// Interrupts the current activity so that it can be taken up again: a walk or job goes into
// pendingOrder, several others post their own command. If no new action can start it changes
// nothing, so a caller that depends on the reset has to test that before.
void ResetToIdle(CHumanCreature& human)
{
    if (!CanStartNewAction(human))
        return;
    human.idleCounter = 0;
    human.participants = 0;
    human.failCounter = 0;
    switch (human.activity)
    {
    case HA_Goto:
    case HA_ExecuteJob:
        // Order, good and action are saved together, before CancelPendingAction and the clearing
        // of goodInUse further down.
        human.pendingOrder = human.currentOrder;
        human.pendingOrder.good = human.goodInUse;
        human.savedPendingAction = human.houseAction;
        break;
    case HA_GotoHome:
        PostCommandToSelf(human, 6, 0, 0);
        break;
    case HA_GotoAndWait:
        human.pendingOrder.kind = OK_Cell;
        human.pendingOrder.targetCell = human.currentOrder.targetCell;
        break;
    case HA_Marry:
        // Both sides of the bond are undone: the partner gives back one participant and lets go,
        // and this human does its own part through participants and ReleasePartner.
        if (human.bondPartner != -1)
            if (CHumanCreature* partner = FindHuman(human.bondPartner))
            {
                ReleaseParticipant(*partner);
                partner->ReleasePartner();
            }
        PostCommandToSelf(human, 14, 0, 0);
        break;
    case HA_GetBoy:
        PostCommandToSelf(human, 15, 0, 0);
        break;
    case HA_GetGirl:
        PostCommandToSelf(human, 16, 0, 0);
        break;
    case HA_Equip:
    case HA_Drop:
        // The command that started the activity is queued again in its own slot.
        if (human.currentCommand >= 0 && human.currentCommand < kHumanCommandSlots)
        {
            // Slot n holds command code n + 2, so slot 5 gets code 7 back. The other values of the
            // record are not touched and serve again.
            SGameCommandRecord& slot = human.commands[human.currentCommand];
            slot.code = uint8_t(human.currentCommand + 2);
        }
        break;
    case HA_OpenChest:
        PostCommandToSelf(human, 18, human.currentOrder.secondCell.GetPacked(), 0);
        break;
    case HA_ExploreArea:
        PostCommandToSelf(human, 20, human.targetCell.GetPacked(), 0);
        break;
    default:
        break;
    }
    CancelPendingAction(human);
    human.goodInUse = 0;
    human.need = NE_None;
    human.ReleasePartner();
    human.activityStatus = TS_NeedToStart;
    human.activity = HA_Idle;
}

} // namespace NJ7Creatures
