// How a human reacts when one of its activities failed: the messages that tell its player why,
// the commands it queues to try again, and the hint to a computer player whose human found no
// path. The common steps that follow every reaction are the failed-activity handler's.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanMessages.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/search/NearbySearch.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/services/AIServices.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
bool IsWorkHouseUpgrading(const CHumanCreature& human)
{
    const CHouse* house = FindHouse(human.workHouse.index, human.workHouse.serial);
    // A work house that no longer exists counts as not upgrading, so the messages that depend on
    // this are still sent.
    return house && house->state == HS_Upgrading;
}

// The good-related reasons 3, 4 and 5 name the pending good.
bool PostGoodMessage(const CHumanCreature& human, int reason)
{
    // The result tells whether the reason was one of the three; any other posts nothing.
    switch (reason)
    {
    case TF_NoGood:
        return PostMissingGoodMessage(human, human.goodInUse);
    case TF_NoHuman:
        return PostMessageKind5(human, human.goodInUse);
    case TF_NoWorkpoint:
        return PostMessageKind6(human, human.goodInUse);
    default:
        return false;
    }
}

void LoseCarriedGoodOnFullStock(CHumanCreature& human)
{
    // Reason 11 counts only while a good is really carried, whereas a full stock clears the hands
    // in either case.
    if (human.failureReason == TF_StockFull || (human.failureReason == 11 && human.carriedGood != 0))
    {
        // The pending house action is cancelled while the human still holds the good, and the
        // hands are emptied afterwards.
        if (human.houseAction != PA_None)
            CancelPendingAction(human);
        human.ClearCarriedGood();
    }
}

// A builder without work at its post looks for a stockade piece to finish; true when it now
// walks there.
bool FindNewBuilderWork(CHumanCreature& human)
{
    SFoundPlace place;
    if (!FindUnfinishedWallNearPost(human, place))
        return false;
    // The found piece becomes the builder's new post, so the station marker has to follow. The
    // order gets both the piece's node and the node to stand on.
    human.targetCell = place.node;
    UpdateStationMarker(human);
    human.SetOrderTarget(place.node, place.stand);
    return true;
}
} // namespace

void OnIdleFailed(CHumanCreature& human) { LoseCarriedGoodOnFullStock(human); }

void OnMiscFailed(CHumanCreature& human)
{
    LoseCarriedGoodOnFullStock(human);
    // Cleared last, after the helper may have cancelled an action that was still pending.
    human.goodInUse = 0;
}

void OnGotoFailed(CHumanCreature& human)
{
    switch (human.failureReason)
    {
    case TF_NoPath:
        PostMessage(human, 3);
        // A computer player also gets the order's target cell, so that its AI learns which place
        // could not be reached.
        if (human.GetOwnerPlayerType() == kComputerPlayerType)
            if (CAIManager* ai = CAIManager::GetInstance())
                ai->ForwardOrderFailure(human.moveable, human.currentOrder.targetCell.GetPacked());
        break;
    case TF_NoGood:
    case TF_NoHuman:
    case TF_NoWorkpoint:
        PostGoodMessage(human, human.failureReason);
        break;
    case TF_WaitForGood:
        PostMessage(human, 7);
        break;
    case TF_StockFull:
        PostMessage(human, 8);
        break;
    default:
        PostMessage(human, 2);
        break;
    }
}

void OnGotoHomeFailed(CHumanCreature& human)
{
    // The partner is let go before the command is queued, so the new attempt does not start with
    // the old tie.
    human.ReleasePartner();
    PostCommandToSelf(human, 6, 0, 0);
}

void OnMarryFailed(CHumanCreature& human)
{
    human.ReleasePartner();
    // A failed marriage does not count towards the limits that OnJobFailed applies to the same
    // counter.
    human.failCounter = 0;
    const int reason = human.failureReason;
    PostMessage(human, reason == TF_NoPath || reason == TF_StockFull ? 40 : reason == TF_WaitForGood ? 39 : 38);
}

void OnGetBoyFailed(CHumanCreature& human) { PostCommandToSelf(human, 15, 0, 0); }
void OnGetGirlFailed(CHumanCreature& human) { PostCommandToSelf(human, 16, 0, 0); }

void OnJobFailed(CHumanCreature& human)
{
    // From the second failure on, a craftsman with several goods to choose from turns to the next
    // one. The counter restarts, so the report below is skipped in this call.
    if (human.failCounter >= 2 && human.IsCraftJob() && !human.HasNoCurrentGood() && human.HasSeveralGoodChoices())
    {
        human.failCounter = 0;
        human.AdvanceToNextGood();
    }
    // The player is told once the counter reaches five, not at each failure, and the count then
    // starts again.
    if (human.failCounter >= 5)
    {
        human.failCounter = 0;
        const int reason = human.failureReason;
        switch (reason)
        {
        case TF_Generic:
            if (!human.IsEnrolledAtSchool())
                PostMessage(human, 2);
            break;
        case TF_NoPath:
            PostMessage(human, 3);
            break;
        case TF_NothingToDo:
            // A builder that finds new work returns at once: no message is posted and goodInUse
            // keeps its value.
            if (human.IsBuilder() && FindNewBuilderWork(human))
                return;
            if (human.IsCraftJob() && !IsWorkHouseUpgrading(human))
                PostMessage(human, 11);
            break;
        case TF_NoGood:
        case TF_NoHuman:
        case TF_NoWorkpoint:
            PostGoodMessage(human, reason);
            break;
        case TF_WaitForGood:
        case TF_StockFull:
        case TF_NotEnoughGold:
        case TF_NoVehicle:
            // The message number is derived from the reason, so renumbering these four reasons or
            // their messages breaks the pairing.
            PostMessage(human, reason + 1);
            break;
        case TF_NoTradeAgreement:
            human.NotifyChanged(human.goodInUse);
            break;
        case 11:
            PostCurrentGoodMessage(human);
            break;
        case 12:
            PostMessage(human, 2);
            break;
        case 13:
            PostMessage(human, 14);
            // The work house of this human is its school; it may be gone by now, hence the check
            // before the pupil is taken off its list.
            if (CHouse* school = FindHouse(human.workHouse.index, human.workHouse.serial))
                school->RemoveMember(human.index, HR_Pupil);
            break;
        case 14:
            PostMessage(human, 15);
            break;
        case 15:
            PostMessage(human, 16);
            break;
        default:
            PostMessage(human, 2);
            break;
        }
    }
    // Cleared after the switch, because the messages about goods still read it.
    human.goodInUse = 0;
}

void OnExploreFailed(CHumanCreature& human)
{
    switch (human.failureReason)
    {
    case TF_NoPath:
        PostMessage(human, 3);
        break;
    case TF_NothingToDo:
        if (!IsWorkHouseUpgrading(human))
            PostMessage(human, 11);
        // A human away from its post queues command 4 with the post's cell. One already standing
        // there, or with a post outside the node grid, queues nothing.
        if (human.targetCell.IsInNodeGrid() && *human.GetPositionPtr() != human.targetCell)
            PostCommandToSelf(human, 4, human.targetCell.GetPacked(), 0);
        break;
    case TF_StockFull:
        PostMessage(human, 8);
        break;
    default:
        PostMessage(human, 2);
        break;
    }
}

} // namespace NJ7Creatures
