// Family life: going home, marrying (finding a partner, the kiss, the common home, the
// neighbours who come to watch), getting a child, and listening to someone who talks.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/search/ObjectSearch.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/moveables/CreatureIterators.h"

#include <algorithm>

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kCmdGoHome = 6;
constexpr int kCmdWatch = 12;
constexpr int kMarriageEvent = 24;
constexpr int kWatchRange = 10;
constexpr int kFoodForChild = 16;
constexpr int kCandyForChild = 17;
constexpr int kGoodsForChild = 2;

// Leaves failureReason untouched; a caller with a reason to report sets it first.
void Fail(CHumanCreature& human) { human.activityStatus = TS_Failed; }

// The member moves into the house as a resident. The house must take it first: a refusal
// leaves the member where it lived, with its home link unchanged.
bool MoveIntoHome(CHumanCreature& member, CHouse& house, bool aimAtDoor)
{
    // Already living here: the membership is just renewed. Going on would find this same house as
    // the old home and remove the member that had just been added.
    if (member.home.index == house.index && member.home.serial == uint32_t(house.serial))
        return house.AddMember(member.index, HR_Resident);
    if (!house.AddMember(member.index, HR_Resident))
        return false;
    // The old home must be looked up before the link is overwritten, otherwise the new house would
    // lose its new resident.
    if (CHouse* old = HomeOf(member))
        old->RemoveMember(member.index, HR_Resident);
    member.home = {house.index, uint32_t(house.serial)};
    if (aimAtDoor)
        AimAtHouseDoor(member, house.index, true);
    return true;
}
} // namespace

void StartGotoHome(CHumanCreature& human)
{
    const CHouse* home = HomeOf(human);
    if (!home)
    {
        Fail(human);
        return;
    }
    // At the door there is nothing left to walk, so the home action starts at once and the
    // activity becomes HA_Interact.
    if (human.IsAtHomeDoor())
    {
        StartAtomicAction(human, AA_MakeLove, -1);
        human.activity = HA_Interact;
        human.activityStatus = TS_Running;
        return;
    }
    CMapPos door;
    if (!GetHouseDoor(home->index, door) || !WalkTo(human, home->position, door))
    {
        Fail(human);
        return;
    }
    // Going home again starts on arrival.
    SGameCommandRecord command = {};
    // Queued after the walk has been accepted, so a failed walk leaves no command behind.
    command.code = kCmdGoHome;
    PostGameCommand(human, command);
}

// Looks for a partner with empty hands and outside houses, claims it and walks to it. The kiss and
// the wedding itself follow in FinishMarry.
void StartMarry(CHumanCreature& human)
{
    if (human.IsAtHouse(-1))
    {
        Fail(human);
        return;
    }
    // A carried good is put down first and this start ends there; no partner is claimed yet.
    if (human.carriedGood != 0)
    {
        CancelPendingAction(human);
        human.goodInUse = 0;
        SetDownCarriedGoodAndResume(human);
        return;
    }
    if (CHumanCreature* partner = FindHuman(FindMarriagePartner(human)))
        if (AcceptParticipant(*partner))
        {
            // The bond is written on both sides once the walk is under way, so a refused walk has
            // no links to undo, just the claim on the partner.
            if (WalkToMoveable(human, partner->moveable, 1))
            {
                human.bondPartner = partner->index;
                partner->bondPartner = human.index;
                human.activity = HA_Marry;
                human.activityStatus = TS_Running;
                return;
            }
            // Nobody comes: the partner must not wait for ever.
            ReleaseParticipant(*partner);
        }
    human.failureReason = TF_WaitForGood;
    Fail(human);
}

// Works in two passes. After the walk there is no spouse yet, so the lower part performs the kiss
// and links the two. The activity stays HA_Marry, so when the kiss ends the spouse is set and the
// upper part announces the marriage and calls the neighbours.
void FinishMarry(CHumanCreature& human)
{
    if (human.HasPartner())
    {
        BroadcastLogicEvent(kMarriageEvent, true, human.player, 1, 0);
        CHumanIterator neighbours;
        for (int n = neighbours.StartPlayerInRange(human.player, *human.GetPositionPtr(), kWatchRange); n != -1;
             n = neighbours.Next())
        {
            CHumanCreature* other = FindHuman(n);
            // The couple itself is left out, as are children and those whose job does not allow
            // enjoyment.
            if (!other || n == human.index || n == human.spouse || !other->IsAdult() || !other->JobAllowsEnjoy())
                continue;
            PostCommand(*other, kCmdWatch, other->player, other->index, int(other->serial), human.index,
                        int(human.serial));
            // Idlers able to act are reset so that they can turn to the new command; the others
            // keep their activity with the command queued.
            if (other->activity == HA_Idle && CanStartNewAction(*other))
                ResetToIdle(*other);
        }
        human.activity = HA_Idle;
        human.activityStatus = TS_NeedToStart;
        return;
    }
    CHumanCreature* partner = human.bondPartner != -1 ? FindHuman(human.bondPartner) : nullptr;
    if (partner)
    {
        SetHumanOrder(human, *partner);
        // The partner has to agree before any link changes. On a refusal the code falls through to
        // the release at the end.
        if (ReceiveKiss(*partner, human))
        {
            human.bondPartner = partner->bondPartner = -1;
            human.spouse = partner->index;
            partner->spouse = human.index;
            ReleaseParticipant(*partner);
            // The child was linked to this human alone; the partner becomes its mother or father
            // according to the partner's sex.
            if (CHumanCreature* kid = human.HasChild() ? FindHuman(human.child) : nullptr)
            {
                partner->child = kid->index;
                (partner->IsFemale() ? kid->mother : kid->father) = partner->index;
            }
            // Needs the spouse links set above, because it finds the spouse through human.spouse.
            ChooseCommonHome(human);
            StartAtomicAction(human, AA_Kiss, human.GetOrderDirection());
            human.activityStatus = TS_Running;
            return;
        }
    }
    // The activity is still HA_Marry, so the new start searches for a partner afresh.
    human.ReleasePartner();
    human.activityStatus = TS_NeedToStart;
}

bool ReceiveKiss(CHumanCreature& human, CHumanCreature& kisser)
{
    // Two states accept a kiss: waiting for a human, whoever comes, or being on the way to marry
    // with this very kisser as bond partner.
    const bool waiting =
        human.activity == HA_Wait4Human || (human.activity == HA_Marry && human.bondPartner == kisser.index);
    if (!waiting || !CanStartNewAction(human))
        return false;
    SetHumanOrder(human, kisser);
    StartAtomicAction(human, AA_Kissed, human.GetOrderDirection());
    // Leaving HA_Marry keeps the kissed one from finishing the marriage a second time; the kisser
    // does that for both.
    human.activity = HA_Interact;
    human.activityStatus = TS_Running;
    return true;
}

// Brings the couple and the human's child under one roof. With one home between them, the homeless
// one moves in; with two, the husband's work place decides; with none, nothing moves.
void ChooseCommonHome(CHumanCreature& human)
{
    CHumanCreature* spouse = human.HasPartner() ? FindHuman(human.spouse) : nullptr;
    if (!spouse)
        return;
    CHouse* own = HomeOf(human);
    CHouse* theirs = HomeOf(*spouse);
    if (own)
    {
        // The child leaves its house's member list but keeps its home link. If the common home
        // turns out to be that same house, the same-house branch of MoveIntoHome adds it back at
        // the end.
        if (CHumanCreature* kid = human.HasChild() ? FindHuman(human.child) : nullptr)
            if (CHouse* kidHome = HomeOf(*kid))
                kidHome->RemoveMember(kid->index, HR_Resident);
        if (!theirs)
            MoveIntoHome(*spouse, *own, false);
        else
        {
            // The husband's work place counts, whichever of the two called.
            const CHumanCreature& husband = human.IsMale() ? human : *spouse;
            const CHouse* work =
                husband.HasWorkHouse() ? FindHouse(husband.workHouse.index, husband.workHouse.serial) : nullptr;
            bool humanMoves;
            // Without a work place to measure from, the woman moves to the man.
            if (!work)
                humanMoves = human.IsFemale();
            else
                // Equal distances: the one who finished the kiss moves.
                humanMoves =
                    GetMapDistance(work->position, own->position) >= GetMapDistance(work->position, theirs->position);
            // The home nearer to the work place wins. With the human's home at distance 12 and the
            // spouse's at 8, 12 >= 8 holds and the human moves; with 5 and 8 the spouse moves.
            if (humanMoves)
                MoveIntoHome(human, *theirs, true);
            else
                MoveIntoHome(*spouse, *own, false);
        }
    }
    else if (theirs)
        MoveIntoHome(human, *theirs, true);

    // The home is looked up again because the human may have moved above.
    if (CHouse* home = HomeOf(human))
        if (CHumanCreature* kid = human.HasChild() ? FindHuman(human.child) : nullptr)
            MoveIntoHome(*kid, *home, false);
}

// Needs a home, a spouse and two goods in stock, and both partners on the door node. Until they
// meet, the routine queues itself again through commandCode; activity is what the human takes on
// when the birth starts.
void StartGetChild(CHumanCreature& human, int activity, int commandCode)
{
    CHouse* home = HomeOf(human);
    CHumanCreature* spouse = human.HasPartner() ? FindHuman(human.spouse) : nullptr;
    CMapPos door;
    if (!home || !spouse || !GetHouseDoor(home->index, door))
    {
        Fail(human);
        return;
    }
    const bool atDoor = *human.GetPositionPtr() == door;
    const int food = home->PollStock(kFoodForChild, true);
    const int candy = home->PollStock(kCandyForChild, true);
    // The two goods may be mixed: one of each gives 1 + 1 = 2 and is enough, a single one is not.
    // Nothing is taken yet, so each new attempt checks the stock again.
    if (food + candy < kGoodsForChild || spouse->JobIgnoresHomeHouse() || human.IsAtHouse(-1))
    {
        Fail(human);
        return;
    }
    if (human.GetOrderCell() != home->position)
        human.SetOrderTarget(home->position, door);
    if (atDoor)
    {
        if (*spouse->GetPositionPtr() == door)
        {
            // Good 16 first; what it lacks comes from good 17.
            const int fromFood = std::min(food, kGoodsForChild);
            // With 5 of good 16, two are taken from it and none from good 17; with 1, one comes
            // from each. The sum check above guarantees that good 17 covers the rest.
            if (fromFood > 0)
                home->AddStock(kFoodForChild, -fromFood, false);
            if (kGoodsForChild - fromFood > 0)
                home->AddStock(kCandyForChild, -(kGoodsForChild - fromFood), false);
            StartAtomicAction(human, AA_GiveBirth, -1);
            human.activity = activity;
            human.activityStatus = TS_Running;
            return;
        }
        // The human is at the door but the spouse is not: it waits with this command queued, and
        // the spouse is sent home.
        PostCommandToSelf(human, commandCode, 0, 0);
        human.activity = HA_Wait4Human;
        human.activityStatus = TS_NeedToStart;
        PostCommand(*spouse, kCmdGoHome, spouse->player, spouse->index, int(spouse->serial), 0, 0);
        return;
    }
    if (WalkTo(human, human.GetOrderCell(), door))
        PostCommandToSelf(human, commandCode, 0, 0);
    else
        Fail(human);
}

// Unlike ReceiveKiss, this accepts a waiting human alone and leaves the activity at HA_Wait4Human
// while the listening plays.
bool ListenTo(CHumanCreature& human, CHumanCreature& speaker)
{
    if (human.activity != HA_Wait4Human || !CanStartNewAction(human))
        return false;
    SetHumanOrder(human, speaker);
    StartAtomicAction(human, AA_Listen, human.GetOrderDirection());
    human.activityStatus = TS_Running;
    return true;
}

} // namespace NJ7Creatures
