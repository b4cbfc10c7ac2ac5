// Taking equipment on and off: the tools of slots A and B, weapons and armor, and the items of
// the inventory; fetching what is to be equipped and bringing away what was taken off.
#include "creatures/everyday/Equipment.h"

#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/everyday/EverydaySupport.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanInventory.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanMessages.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/search/GoodsSearch.h"
#include "creatures/search/NearbySearch.h"
#include "logic/houses/House.h"
#include "logic/houses/MapGoods.h"
#include "logic/humans/HouseLinks.h"
#include "logic/static/StaticData.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

namespace
{
constexpr int kToolA = 30;
constexpr int kFirstToolB = 31, kLastToolB = 32;
constexpr int kFirstItem = 43, kLastItem = 55;
constexpr int kCmdFetchToolB = 83;
constexpr int kCmdDropToolB = 53;
constexpr int kCmdDropWeapon = 72;
constexpr int kCmdDropArmor = 73;
constexpr int kCmdEquipWeapon = 81;
constexpr int kCmdEquipArmor = 82;
constexpr int kCmdDropFirstItem = 75;
// These reasons share failureReason with the TF_ values; EndFailedEquip tells them apart.
constexpr int kReasonSlotTaken = 10;
constexpr int kReasonNotStored = 11;
constexpr int kReasonNoFreeSlot = 12;

// Both ends belong to the range.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }
// The equip commands that name an inventory slot.
bool IsItemEquipCommand(int code) { return InRange(code, 65, 69) || InRange(code, 83, 87); }

void Done(CHumanCreature& human) { human.activityStatus = TS_Done; }
// Only records the failure; the caller has to return by itself.
void Fail(CHumanCreature& human, int reason)
{
    human.failureReason = reason;
    human.activityStatus = TS_Failed;
}

// Null when the goods table isn't there or the number is out of range, so callers test it before
// reading a type.
const SGoodTypeData* GoodType(int good)
{
    return g_pGoodTypes && CHumanCreature::IsGoodInRange(good) ? &g_pGoodTypes[good] : nullptr;
}

// Slot A or B takes the carried good as a new tool; a tool not in the hands is fetched first.
void EquipTool(CHumanCreature& human, int good, bool slotA)
{
    // The activity isn't finished on this path. Once the fetched good is in the hands, the equip
    // runs again and passes this test.
    if (human.carriedGood != good)
    {
        FetchGoodToEquip(human);
        return;
    }
    // The unit moves from the hands into the slot, so the hands must be emptied or it would exist
    // twice. The wear starts at kNewWear, which DropGood later uses to tell an unused tool from a
    // used one.
    human.ClearCarriedGood();
    if (slotA)
    {
        human.SetItemA(good);
        human.wearA = kNewWear;
    }
    else
    {
        human.SetItemB(good);
        human.wearB = kNewWear;
    }
    Done(human);
}

void EquipItem(CHumanCreature& human, int good)
{
    const int code = CurrentCommandCode(human);
    // Argument 1 is read as a slot only for commands that name one; -1 means that any free slot
    // will do.
    const int slot = IsItemEquipCommand(code) ? CurrentCommandArgument(human, 1) : -1;
    // The slot is checked before the fetch below, so the human doesn't walk for an item it
    // couldn't store. A slot number out of range is treated like no slot at all.
    if (slot >= 0 && slot < kInventorySlots)
    {
        const SInventorySlot& held = human.inventory[slot];
        if (held.good != 0 && held.amount > 0)
        {
            // The old item goes first; the equip command tries again afterwards.
            PostCommandToSelf(human, kCmdDropFirstItem + slot, held.good, slot);
            // EndFailedEquip answers this reason by going idle, without a message and without
            // touching the tool slots.
            Fail(human, kReasonSlotTaken);
            return;
        }
    }
    else if (FindFreeInventorySlot(human) == -1)
    {
        Fail(human, kReasonNoFreeSlot);
        return;
    }
    if (human.carriedGood != good)
    {
        FetchGoodToEquip(human);
        return;
    }
    // The item leaves the hands only when the inventory took it.
    if (!AddToInventory(human, good))
    {
        Fail(human, kReasonNotStored);
        return;
    }
    human.ClearCarriedGood();
    Done(human);
}
} // namespace

// Sorts by good number: 30 goes to slot A, 31 and 32 to slot B, 43 to 55 to the inventory, and the
// rest by the armor or weapon type in the goods table. The branches either finish, fail, or send
// the human to fetch the good first.
void StartEquip(CHumanCreature& human)
{
    const int good = human.goodInUse;
    if (human.carriedGood != 0 && human.carriedGood != good)
    {
        // The hands must be free before anything can be fetched. Putting the other good down sets
        // goodInUse to 0, so the equip can't simply go on and the current command is restored
        // instead, unless the putting down failed.
        SetDownCarriedGoodAndResume(human);
        if (human.activityStatus != TS_Failed)
            RestoreCurrentCommand(human);
        return;
    }
    if (good == kToolA)
    {
        if (human.HasItemA())
            Done(human);
        else
            EquipTool(human, good, true);
        return;
    }
    if (InRange(good, kFirstToolB, kLastToolB))
    {
        if (!human.HasItemB())
            EquipTool(human, good, false);
        else
        {
            // With 31 in the slot and 32 wanted, this posts the fetch command for 32 and the drop
            // command for 31. The activity ends at once and the swap is left to those commands. If
            // the same tool is already there, nothing is posted.
            if (human.GetItemB() != good)
            {
                PostCommandToSelf(human, kCmdFetchToolB, good, 0);
                PostCommandToSelf(human, kCmdDropToolB, human.GetItemB(), 0);
            }
            Done(human);
        }
        return;
    }
    if (!InRange(good, kFirstItem, kLastItem))
    {
        // Armor is tested before weapons. A good with neither type, or without table data, ends as
        // done and not as failed, so no failure handling follows.
        const SGoodTypeData* type = GoodType(good);
        if (type && type->armorType != 0)
            EquipArmor(human, type->armorType);
        else if (type && type->weaponType != 0)
            EquipWeapon(human, type->weaponType);
        else
        {
            human.goodInUse = 0;
            Done(human);
        }
        return;
    }
    EquipItem(human, good);
}

void FinishEquipOrDrop(CHumanCreature& human)
{
    // The wanted good has just arrived in the hands but isn't worn yet. The activity is started
    // again so that StartEquip can put it on; that empties the hands, and the next pass gets
    // beyond this test.
    if (human.goodInUse != 0 && human.carriedGood == human.goodInUse)
    {
        human.activityStatus = TS_NeedToStart;
        return;
    }
    if (const int code = CurrentCommandCode(human); IsItemEquipCommand(code))
        EmptyCommandSlot(human, code);
    // A drop that is over no longer has its unit on the way: its announcement goes.
    if (human.houseAction == PA_UnEquip)
        CancelPendingAction(human);
    human.goodInUse = 0;
    // Returning to the job drops the pending order; it is resumed below.
    const SHumanOrder pending = human.pendingOrder;
    ReturnToJob(human);
    // Someone who is no longer a fighter gives up its gear, one piece per call: the weapon first,
    // the armor only when no weapon is left. Both paths return before the pending order is
    // resumed.
    if (!human.IsFighter())
    {
        if (human.HasWeaponGood())
        {
            PostCommandToSelf(human, kCmdDropWeapon, human.GetWeaponGood(), -1);
            return;
        }
        if (const int armor = human.GetArmorGood(); armor != 0)
        {
            PostCommandToSelf(human, kCmdDropArmor, armor, -1);
            return;
        }
    }
    if (!pending.IsStillValid())
        return;
    human.pendingOrder = pending;
    // Here the saved order becomes the current one directly, with its good as goodInUse; in all
    // other cases ApplyPendingOrder decides.
    if (human.savedPendingAction == PA_FetchSelf && pending.kind >= OK_Cell && pending.kind <= OK_House)
    {
        // A fetch for itself goes on for every good, food included.
        human.goodInUse = pending.good;
        human.currentOrder = pending;
    }
    else
        human.ApplyPendingOrder();
    // The order has been taken over, so it is marked as used up and can't be resumed a second
    // time.
    human.pendingOrder.kind = OK_None;
}

namespace
{
// Weapons and armor alike: a held good of another type is swapped through two commands (equip
// the pending good, drop the held one); without one the pending good is fetched, then worn.
void EquipFighterGood(CHumanCreature& human, int type, int heldGood, int heldType, int equipCommand, int dropCommand,
                      void (CHumanCreature::*setType)(int))
{
    // Something is already worn, so the hands aren't looked at. The types are compared, not the
    // goods: two goods of the same type count as equal and no swap is posted. The activity is done
    // either way.
    if (heldGood != 0)
    {
        if (heldType != type)
        {
            PostCommandToSelf(human, equipCommand, human.goodInUse, 0);
            PostCommandToSelf(human, dropCommand, heldGood, 0);
        }
        Done(human);
        return;
    }
    // The test for 0 matters with empty hands: carriedGood and goodInUse would both be 0 and
    // match, and a type would be set without any good behind it.
    if (human.carriedGood != human.goodInUse || human.goodInUse == 0)
    {
        FetchGoodToEquip(human);
        return;
    }
    human.ClearCarriedGood();
    (human.*setType)(type);
    Done(human);
}
} // namespace

void EquipWeapon(CHumanCreature& human, int weaponType)
{
    EquipFighterGood(human, weaponType, human.GetWeaponGood(), human.GetWeaponType(), kCmdEquipWeapon, kCmdDropWeapon,
                     &CHumanCreature::SetWeaponType);
}

void EquipArmor(CHumanCreature& human, int armorType)
{
    EquipFighterGood(human, armorType, human.GetArmorGood(), human.GetArmorType(), kCmdEquipArmor, kCmdDropArmor,
                     &CHumanCreature::SetArmorType);
}

// Searches from where the human stands and sends it to the source. A missing source and a failed
// walk give different reasons, and only TF_NoGood leads to the missing good message in
// EndFailedEquip.
void FetchGoodToEquip(CHumanCreature& human)
{
    SGoodSource source;
    SSearchOutcome outcome;
    if (!FindGoodSource(human, human.goodInUse, *human.GetPositionPtr(), source, outcome))
    {
        Fail(human, TF_NoGood);
        return;
    }
    if (!WalkToFetch(human, source.node, source.stand, true))
    {
        human.ClearOrder();
        Fail(human, TF_StockFull);
        return;
    }
    // Commands 61 to 87 are kept so that they can run again; an equip that came from elsewhere has
    // its pending action cancelled.
    if (InRange(CurrentCommandCode(human), 61, 87))
    {
        // The command runs again on arrival.
        RestoreCurrentCommand(human);
        human.commandTakenThisTick = 0;
    }
    else
        CancelPendingAction(human);
}

// Works in two passes. The first finds a place and starts the walk while the good is still worn;
// the second, at the target, takes it off into the hands and piles it up. Used tools and partly
// used items never make the walk: they are removed on the spot.
void DropGood(CHumanCreature& human, int good)
{
    // The target may have filled up during the walk, so it is tested again on each call. If it
    // takes no more, the order is cleared and a new place can be looked for below.
    if (human.GetOrderKind() == OK_Cell || human.GetOrderKind() == OK_House)
    {
        const CHouse* house = FindHouse(human.GetOrderHouse());
        if (house ? !house->CanTakeMore(good) : !CanDropGoodAt(good, human.GetOrderCell()))
        {
            // The unit announced at a house that takes no more is withdrawn with the order.
            if (human.houseAction == PA_UnEquip)
                CancelPendingAction(human);
            human.ClearOrder();
        }
    }
    if (human.HasReachedOrderTarget())
    {
        // Taken off only into empty hands, so a good already carried isn't replaced. If the hands
        // are still empty afterwards, there is nothing to put down and the drop is done.
        if (human.carriedGood == 0)
            human.UnequipGood(good);
        if (human.carriedGood != 0)
        {
            StartAtomicAction(human, AA_Pileup, -1);
            human.activityStatus = TS_Running;
        }
        else
            Done(human);
        return;
    }
    const int code = CurrentCommandCode(human);
    switch (GetEquipmentClassOfGood(good))
    {
    case 3:
        // Any wear below kNewWear means the tool has been used: it is discarded here. An unused
        // one leaves the switch and is brought to a house or a drop place.
        if (human.wearB <= kNewWear - 1)
        {
            human.ClearItemB();
            human.wearB = 0;
            Done(human);
            return;
        }
        break;
    case 4:
        if (human.wearA <= kNewWear - 1)
        {
            human.ClearItemA();
            human.wearA = 0;
            Done(human);
            return;
        }
        break;
    case 5:
    {
        int slot = -1;
        // These commands name the slot in argument 1. Without one, or with a number out of range,
        // the slot is looked up by the good; if that finds none either, there is nothing to drop
        // and the activity is done.
        if (InRange(code, 56, 60) || InRange(code, 74, 78))
            slot = CurrentCommandArgument(human, 1);
        if (slot < 0 || slot >= kInventorySlots)
            slot = FindInventorySlot(human, good);
        if (slot < 0 || slot >= kInventorySlots)
        {
            Done(human);
            return;
        }
        // A unit that has been partly used up can't be delivered as a whole good, so its slot is
        // simply emptied.
        if (human.inventory[slot].amount < kWholeGood)
        {
            ClearInventorySlot(human, slot);
            Done(human);
            return;
        }
        break;
    }
    default:
        break;
    }
    CMapPos target, approach;
    SHouseFound house;
    SFoundPlace place;
    // A house with room is preferred; a drop place in the open is searched only when there is
    // none.
    if (FindHouseWithRoom(human, good, house))
    {
        target = house.position;
        approach = house.door;
    }
    else if (FindDropNodeForGood(human, good, place))
    {
        target = place.node;
        approach = place.stand;
    }
    else
    {
        human.ClearOrder();
        Fail(human, TF_StockFull);
        return;
    }
    if (!WalkToDeliver(human, target, approach, good))
    {
        human.ClearOrder();
        Fail(human, TF_StockFull);
        return;
    }
    // Set only after the walk has started, so a failed one leaves no mark. The mark lets a later
    // DropGood or FinishEquipOrDrop cancel the announced unit.
    human.houseAction = PA_UnEquip;
    human.goodInUse = good;
    // Drop commands are restored so that DropGood runs again at the target and does its second
    // pass.
    if (InRange(code, 52, 60) || InRange(code, 70, 78))
        RestoreCurrentCommand(human);
}

// Turns the failure reason into a message where there is one, then empties the slot of the tool
// that was wanted. goodInUse names both the missing good and that slot, so it may be cleared only
// at the end.
void EndFailedEquip(CHumanCreature& human)
{
    switch (human.failureReason)
    {
    case kReasonSlotTaken:
        // Returns early, because the drop of the old item has already been posted and the retry
        // depends on it.
        ResetToIdle(human);
        return;
    case TF_NoGood:
        PostMissingGoodMessage(human, human.goodInUse);
        break;
    case kReasonNoFreeSlot:
        PostMessageKind45(human);
        break;
    default:
        break;
    }
    if (human.goodInUse == kToolA)
        human.ClearItemA();
    else if (InRange(human.goodInUse, kFirstToolB, kLastToolB))
        human.ClearItemB();
    human.goodInUse = 0;
}

// Because goodInUse is set to the good in the hands, StartEquip finds the two equal and skips both
// the putting down and the fetch. A good the human can't equip changes nothing.
void EquipCarriedGood(CHumanCreature& human)
{
    if (!human.CanEquipGood(human.carriedGood))
        return;
    human.activity = HA_Equip;
    human.activityStatus = TS_NeedToStart;
    human.goodInUse = human.carriedGood;
}

// Forgets only the wish; a good already in the hands stays there.
void ClearPendingGood(CHumanCreature& human) { human.goodInUse = 0; }

} // namespace NJ7Creatures
