// The good choice, the skill rules, the equipment and the job, age, sex, family and activity
// tests of a human.
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/walls/Gates.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include <algorithm>

namespace NJ7Logic
{

namespace
{
// Keeps a human's table of good choices and answers yes-or-no questions about its skills,
// equipment, job, building work and family. InitGoodChoices and UpdateGoodChoice fill goodChoice
// from the tribe's block for the human's job, and SelectNextGood then walks that table to set
// currentGood. In the table 0 means workable but not chosen, 1 to 11 means chosen, and 12 to 14
// give the reason a good is closed. The skill tests share one rule that compares summed experience
// with a tribe threshold. Static data tables may be absent, so the lookups check for null and
// range first and the callers treat a missing table as a refusal.
constexpr int kDefaultChoice = 11;
constexpr int kUnknown = 12;
constexpr int kNotEnabled = 13;
constexpr int kNotWorkable = 14;

const STribeTypeData* TribeOf(const CHumanCreature& human)
{
    // The table pointer, the tribe and, in the next helper, the job are checked before indexing.
    // Callers get null for a human with no usable data and must handle it.
    if (!g_pTribeTypes || human.tribe < 0 || human.tribe >= kTribeTypeCount)
        return nullptr;
    return &g_pTribeTypes[human.tribe];
}

const STribeJobBlock* JobBlockOf(const CHumanCreature& human)
{
    const STribeTypeData* tribe = TribeOf(human);
    if (!tribe || !CHumanCreature::IsJobInRange(human.job))
        return nullptr;
    return &tribe->jobs[human.job];
}

const SJobTypeData* JobTypeOf(const CHumanCreature& human)
{
    if (!g_pJobTypes || !CHumanCreature::IsJobInRange(human.job))
        return nullptr;
    return &g_pJobTypes[human.job];
}

// The stored count is clamped to the size of the enabledGoods array, so loops over the list stay
// inside it even when the data hold a larger or negative count.
int EnabledGoodCount(const STribeJobBlock& block) { return std::clamp(block.enabledGoodCount, 0, kTribeListLimit); }

inline bool MeetsNeed(const CHumanCreature& human, const STribeNeed& need)
{
    // The rule's threshold and the experience types it sums.
    const int count = std::clamp(need.furtherCount, 0, 3);
    // Experience from up to three types is added together, and types outside the table count as
    // nothing. With first 50 and two types at 30 and 25 the sum is 55 and the need is met. With no
    // types listed the sum stays 0, so the need holds when first is 0 or less.
    int sum = 0;
    for (int i = 0; i < count; ++i)
        if (need.further[i] >= 0 && need.further[i] < kExperienceCount)
            sum += human.experience[need.further[i]];
    return sum >= need.first;
}

// Whether the human's work house (or the job without one) lets it work on a good its job
// enables: the rest of CanWorkOnGood.
bool WorkHouseAllows(const CHumanCreature& human, int good)
{
    // Without a work house the good plays no part: the job alone decides. InitGoodChoices relies
    // on this when it passes good 0 to get one answer for the whole table.
    if (!human.HasWorkHouse())
        return !human.JobMustHaveWorkHouse();
    if (human.JobMustHaveFinishedWorkHouse() && !IsHouseFinished(human.workHouse.index))
        return false;
    // The house must exist and have a stock slot for the good under at least one of the two flag
    // values.
    const CHouse* house = FindHouse(human.workHouse.index);
    return house && (house->HasStockSlot(good, true) || house->HasStockSlot(good, false));
}

// The first good of the job's list the human can work on; 0 none.
int FirstWorkableGood(const CHumanCreature& human, const STribeJobBlock& block)
{
    // List order is the priority, as the first workable entry wins. A 0 entry would end the search
    // with 0, because CanWorkOnGood accepts good 0, and callers read that as no good found.
    for (int i = 0; i < EnabledGoodCount(block); ++i)
        if (human.CanWorkOnGood(block.enabledGoods[i]))
            return block.enabledGoods[i];
    return 0;
}
// Whether the player's plan holds the node.
template <class TPlans>
bool PlanHolds(int player, const CMapPos& node)
{
    const TPlans* plans = TPlans::GetInstance();
    const auto* list = plans ? plans->GetPlayerList(player) : nullptr;
    if (!list)
        return false;
    // The entry count is clamped to the list's capacity before it is used as the end of the
    // search. A missing plan manager or player list counts as an empty plan.
    const int count = std::clamp(list->count, 0, int(list->kMaxEntries));
    return std::any_of(list->entries, list->entries + count,
                       [&](const SPlannedNode& entry) { return entry.x == node.x && entry.y == node.y; });
}
} // namespace

// ---- good choice

int CHumanCreature::InitGoodChoices()
{
    // Fills the table from nothing and returns the good marked as the default, or 0. It does not
    // touch currentGood, the cursor or workProgress, unlike UpdateGoodChoice.
    const STribeJobBlock* block = JobBlockOf(*this);
    // The job's goods as flags: a good known to the human is enabled for the job when its list
    // holds it (IsGoodEnabledForJob), and every human's creation asks this of every good.
    bool enabled[kGoodCount] = {};
    if (block)
        for (int i = 0; i < EnabledGoodCount(*block); ++i)
            if (IsGoodInRange(block->enabledGoods[i]))
                enabled[block->enabledGoods[i]] = true;
    // Without a work house whether the human may work on an enabled good is the job's alone.
    const int withoutHouse = HasWorkHouse() ? -1 : WorkHouseAllows(*this, 0) ? 0 : kNotWorkable;
    // The tests run from the most basic to the most specific, so an unknown good gets 12 even if
    // the job also lacks it. Good 0 stands for no good and is skipped.
    for (int good = 1; good < kGoodCount; ++good)
    {
        if (!knownGoods.flags[good])
            goodChoice[good] = kUnknown;
        else if (!enabled[good])
            goodChoice[good] = kNotEnabled;
        else if (withoutHouse >= 0)
            goodChoice[good] = withoutHouse;
        else
            goodChoice[good] = WorkHouseAllows(*this, good) ? 0 : kNotWorkable;
    }
    if (!block || block->defaultGood <= 0 || !IsGoodInRange(block->defaultGood))
        return 0;
    // The job's default good is preferred, and the list is searched when it cannot be worked on. A
    // block without a default good has already returned 0, so the search never runs for it.
    const int chosen = CanWorkOnGood(block->defaultGood) ? block->defaultGood : FirstWorkableGood(*this, *block);
    // The mark comes after the loop, because the loop would overwrite 11 with 0.
    if (IsGoodInRange(chosen) && chosen != 0)
        goodChoice[chosen] = kDefaultChoice;
    return chosen;
}

int CHumanCreature::UpdateGoodChoice()
{
    const STribeJobBlock* block = JobBlockOf(*this);
    if (!block)
        return 0;
    for (int i = 0; i < EnabledGoodCount(*block); ++i)
    {
        // Known goods of the job's list are rewritten as 0 or 14, which also drops a choice value
        // set earlier. Goods outside the list keep their values.
        const int good = block->enabledGoods[i];
        if (good > 0 && KnowsGood(good))
            goodChoice[good] = CanWorkOnGood(good) ? 0 : kNotWorkable;
    }
    const bool hasDefault = block->defaultGood > 0 && IsGoodInRange(block->defaultGood);
    const int chosen = !hasDefault                         ? 0
                       : CanWorkOnGood(block->defaultGood) ? block->defaultGood
                                                           : FirstWorkableGood(*this, *block);
    if (chosen > 0 && IsGoodInRange(chosen))
        goodChoice[chosen] = 0;
    if (currentGood > 0 && KnowsGood(currentGood) && goodChoice[currentGood] != 0)
        return currentGood;
    if (chosen <= 0 || !IsGoodInRange(chosen))
        return 0;
    // The new good is marked, made current and put under the cursor together, so that the next
    // SelectNextGood continues after it. Progress made on the previous good does not carry over.
    goodChoice[chosen] = kDefaultChoice;
    currentGood = chosen;
    goodChoiceCursor = chosen;
    workProgress = 0;
    return chosen;
}

bool CHumanCreature::SelectNextGood()
{
    // The cursor is clamped because it indexes the table once the loop has stepped on.
    int good = std::clamp(goodChoiceCursor, 0, kGoodCount - 1);
    for (int step = 0; step < kGoodCount; ++step)
    {
        // The step comes before the test, so the good under the cursor is looked at last. With
        // goods 5 and 9 chosen and the cursor at 5, the search takes 9, and the next call wraps
        // round to 5. A sole chosen good is found again after a full round.
        good = (good + 1) % kGoodCount;
        if (goodChoice[good] >= 1 && goodChoice[good] <= kDefaultChoice)
        {
            goodChoiceCursor = good;
            currentGood = good;
            workProgress = 0;
            return true;
        }
    }
    // With nothing chosen, cursor, current good and progress are all cleared, so no stale good
    // stays current.
    goodChoiceCursor = 0;
    currentGood = 0;
    workProgress = 0;
    return false;
}

void CHumanCreature::AdvanceToNextGood()
{
    // Reporting the finished good and the message when none is left go to the game's message
    // sink, which shows nothing in this system.
    SelectNextGood();
}

// A good outside the table reads as unknown, the same value a good the human does not know has.
int CHumanCreature::GetGoodChoice(int good) const { return IsGoodInRange(good) ? goodChoice[good] : kUnknown; }

void CHumanCreature::SetGoodChoice(int good, int value)
{
    if (IsGoodInRange(good))
        goodChoice[good] = value;
}

void CHumanCreature::ChangeGoodChoice(int good, int steps)
{
    if (!IsGoodInRange(good))
        return;
    int32_t& value = goodChoice[good];
    // Raising stops at 11, the highest chosen value: from 9 with 5 steps the value goes to 10,
    // then 11, and the other 3 steps are dropped. Values 12 to 14 are not raised.
    for (; steps > 0 && value <= 10; --steps)
        ++value;
    for (; steps < 0 && value > 0; ++steps)
        --value;
}

bool CHumanCreature::HasSeveralGoodChoices() const
{
    int chosen = 0;
    // Counts the values from 1 to 11, so goods that are merely workable (0) or closed (12 to 14)
    // do not count.
    for (int value : goodChoice)
        chosen += value >= 1 && value <= kDefaultChoice;
    return chosen > 1;
}

bool CHumanCreature::IsCurrentGoodOfGroup16To23() const
{
    return (currentGood >= 16 && currentGood <= 23) || currentGood == 56;
}

bool CHumanCreature::IsGoodEnabledForJob(int good) const
{
    // Good 0 is refused here but accepted by CanWorkOnGood, which tests for it before calling this
    // method.
    if (good == 0 || !KnowsGood(good))
        return false;
    const STribeJobBlock* block = JobBlockOf(*this);
    if (!block)
        return false;
    const int* end = block->enabledGoods + EnabledGoodCount(*block);
    return std::find(block->enabledGoods, end, good) != end;
}

bool CHumanCreature::CanWorkOnGood(int good) const
{
    if (good == 0)
        return true;
    return IsGoodEnabledForJob(good) && WorkHouseAllows(*this, good);
}

// ---- skills

bool CHumanCreature::MeetsNeedForJob(int need) const
{
    const STribeTypeData* t = TribeOf(*this);
    return t && IsJobInRange(need) && MeetsNeed(*this, t->needForJob[need]);
}

uint64_t CHumanCreature::GetJobsWithNeedMet(int firstJob, int lastJob) const
{
    const STribeTypeData* t = TribeOf(*this);
    uint64_t met = 0;
    if (!t)
        return met;
    // The mask has 64 bits and bit 0 stands for firstJob, so the range ends at firstJob + 63 at
    // the latest. That keeps the shift below 64. Asked for jobs 8 to 10 with the need met for 9
    // alone, the result is 2.
    const int last = std::min({lastJob, kJobCount - 1, firstJob + 63});
    for (int job = std::max(firstJob, 0); job <= last; ++job)
        met |= uint64_t(MeetsNeed(*this, t->needForJob[job])) << (job - firstJob);
    return met;
}

bool CHumanCreature::MeetsNeedForGood(int good) const
{
    const STribeTypeData* t = TribeOf(*this);
    return t && IsGoodInRange(good) && MeetsNeed(*this, t->needForGood[good]);
}

bool CHumanCreature::MeetsNeedForHouse(int houseType) const
{
    const STribeTypeData* t = TribeOf(*this);
    return t && houseType >= 0 && houseType < kTribeHouses && MeetsNeed(*this, t->needForHouse[houseType]);
}

bool CHumanCreature::MeetsNeedForEquipment(int good) const
{
    const STribeTypeData* t = TribeOf(*this);
    return t && IsGoodInRange(good) && MeetsNeed(*this, t->needForEquipment[good]);
}

bool CHumanCreature::IsTrainedForJob(int need) const
{
    const STribeTypeData* t = TribeOf(*this);
    // Training is one experience value compared with the tribe's threshold for the job; it is
    // separate from the summed types that MeetsNeedForJob uses.
    return t && IsJobInRange(need) && experience[kTrainingExperience] >= t->trainForJob[need];
}

bool CHumanCreature::IsTrainedForGood(int good) const
{
    const STribeTypeData* t = TribeOf(*this);
    return t && IsGoodInRange(good) && experience[kTrainingExperience] >= t->trainForGood[good];
}

bool CHumanCreature::CanTakeSoldierJob(int soldierJob) const
{
    // The qualification is needed whatever the weapon. The switch then ties certain jobs to the
    // weapon held, and jobs not listed need the qualification alone.
    if (!IsJobInRange(soldierJob) || !jobQualifications[soldierJob])
        return false;
    switch (soldierJob)
    {
    case 31:
        // This job takes the weapon types outside 4 to 17, so holding type 4 rules it out and fits
        // job 32 instead.
        return weapon < 4 || weapon > 17;
    case 32:
        return weapon == 4;
    case 33:
        return weapon == 5;
    case 34:
        return weapon == 7;
    case 35:
        return weapon == 8;
    case 40:
        return weapon == 16;
    case 41:
        return weapon == 17;
    default:
        return true;
    }
}

bool CHumanCreature::CanChangeToJob(int newJob, bool anyPlayer)
{
    if (newJob == 0)
        return true;
    // The permission is tested before the behaviour service is asked to find a place. Job 0 skips
    // both tests.
    if (!IsJobInRange(newJob) || !jobPermissions[newJob])
        return false;
    return GetCreatureBehaviour().FindJobChangePlace(*this, newJob, anyPlayer);
}

// ---- equipment

int CHumanCreature::GetItemBWearPercent() const { return itemB == 31 || itemB == 32 ? wearB * 100 / kNewWear : 0; }

int CHumanCreature::GetWeaponGood() const
{
    // Weapon tables are kept per tribe, so the same weapon type can stand for different goods in
    // two tribes. The armour table below is shared by all tribes.
    if (tribe < 0 || tribe >= kTribeTypeCount || !g_pWeaponTypes[tribe] || weapon < 0 || weapon >= kWeaponTypeCount)
        return 0;
    return g_pWeaponTypes[tribe][weapon].goodType;
}

int CHumanCreature::GetArmorGood() const
{
    if (!g_pArmorTypes || armour < 0 || armour >= kArmorTypeCount)
        return 0;
    return g_pArmorTypes[armour].goodType;
}

void CHumanCreature::SetArmorType(int type)
{
    if (type < 0 || type >= kArmorTypeCount)
        return;
    // The field is written before the event goes out, so listeners that read the human see the new
    // armour. An out-of-range type changes nothing and sends no event.
    armour = type;
    BroadcastLogicEvent(LE_HumanArmorChanged, true, index, type, 0);
}

void CHumanCreature::SetWeaponType(int type)
{
    if (type < 0 || type >= kWeaponTypeCount)
        return;
    // The weapon is stored first, so SetJob already finds the new one. For jobs from
    // JOB_FirstSoldier to JOB_LastHero the weapon also decides the job; other humans keep theirs.
    weapon = type;
    if (job >= JOB_FirstSoldier && job <= JOB_LastHero && tribe >= 0 && tribe < kTribeTypeCount &&
        g_pWeaponTypes[tribe])
    {
        const int weaponJob = g_pWeaponTypes[tribe][type].jobType;
        if (IsJobInRange(weaponJob))
            GetCreatureBehaviour().SetJob(*this, weaponJob);
    }
}

bool CHumanCreature::HoldsGood(int good, int slot) const
{
    // Worn and wielded goods count whatever slot was asked for. An empty item is stored as 0, so a
    // query for good 0 is true while itemA or itemB is empty.
    if (good == itemA || good == itemB || good == GetWeaponGood() || good == GetArmorGood())
        return true;
    // Slot -1 searches the whole inventory, while another value tests that one slot. A slot with
    // the right good but amount 0 does not count.
    if (slot == -1)
        return std::any_of(inventory, inventory + kInventorySlots,
                           [&](const SInventorySlot& s) { return s.good == good && s.amount > 0; });
    return slot >= 0 && slot < kInventorySlots && inventory[slot].good == good && inventory[slot].amount >= 1;
}

bool CHumanCreature::CanEquipGood(int good) const
{
    if (good == 30)
        return IsAdultMale();
    if (good == 31 || good == 32)
        return job >= 7 && job <= 30;
    if (!IsFighter() || !IsGoodInRange(good) || !g_pGoodTypes)
        return false;
    // For a fighter, a good can be equipped when the goods table links it to an armour or weapon
    // type; 0 means no link.
    return g_pGoodTypes[good].armorType != 0 || g_pGoodTypes[good].weaponType != 0;
}

int CHumanCreature::GetInventoryGood(int slot) const
{
    return slot >= 0 && slot < kInventorySlots ? inventory[slot].good : 0;
}

int CHumanCreature::GetEquipmentClass(int good)
{
    if (good >= 37 && good <= 42)
        return 1;
    if (good >= 33 && good <= 36)
        return 2;
    if (good == 31 || good == 32)
        return 3;
    if (good == 30)
        return 4;
    return 5;
}

void CHumanCreature::UnequipGood(int good)
{
    auto takeOff = [&](int32_t& item, int32_t& wear)
    {
        // Only an item with full wear returns to the human's hands as a carried good. The slot is
        // emptied in both cases, so a worn item is lost.
        if (wear == kNewWear)
            SetCarriedGood(item);
        else
            activityStatus = 2; // a worn tool is used up
        item = 0;
        wear = 0;
    };
    if (good == 30)
    {
        takeOff(itemA, wearA);
        return;
    }
    if (good == 31 || good == 32)
    {
        takeOff(itemB, wearB);
        return;
    }
    // From here the case depends on goodInUse, which has to be set before the call. Classes 3 and
    // 4 fall to the default and change nothing.
    switch (GetEquipmentClass(goodInUse))
    {
    case 1:
        // The field is written directly, without SetWeaponType, so the job does not change with
        // it.
        weapon = 1;
        SetCarriedGood(good);
        break;
    case 2:
        ClearArmor();
        SetCarriedGood(good);
        break;
    case 5:
    {
        int slot = -1;
        const SGameCommandRecord& command = commands[std::clamp(currentCommand, 0, kHumanCommandSlots - 1)];
        // Codes 74 to 78 match currentCommand 72 to 76. If such a command names a slot, that slot
        // is used; with -1, or under another command, the first slot holding goodInUse is taken.
        const int code = currentCommand + 2;
        // The inventory slot is the drop command's second argument, after the human's index and
        // serial and the good.
        if (code >= 74 && code <= 78 && command.values[3] != -1)
            slot = command.values[3];
        else
            for (int i = 0; i < kInventorySlots && slot == -1; ++i)
                if (inventory[i].good == goodInUse)
                    slot = i;
        if (slot < 0 || slot >= kInventorySlots)
            return;
        // A whole good goes into the hands, while a partly used one is discarded when the slot is
        // cleared below. The carried good is set first because clearing wipes its number.
        if (inventory[slot].amount == kWholeGood)
            SetCarriedGood(inventory[slot].good);
        inventory[slot] = {0, 0};
        break;
    }
    default:
        break;
    }
}

// ---- job, age and sex

bool CHumanCreature::IsFemale() const
{
    // Sex follows from the job. JOB_LastHero counts as female in tribe 3 alone.
    return job == JOB_BabyGirl || job == JOB_Girl || job == JOB_Woman || (job == JOB_LastHero && tribe == 3);
}

bool CHumanCreature::JobNeedsReligion() const
{
    const SJobTypeData* type = JobTypeOf(*this);
    return type && type->needsReligion;
}
bool CHumanCreature::JobIgnoresHomeHouse() const
{
    const SJobTypeData* type = JobTypeOf(*this);
    return type && type->ignoresHomeHouse;
}
bool CHumanCreature::JobCanHaveWorkHouse() const
{
    const SJobTypeData* type = JobTypeOf(*this);
    return type && type->canHaveWorkHouse;
}
bool CHumanCreature::JobMustHaveWorkHouse() const
{
    const SJobTypeData* type = JobTypeOf(*this);
    return type && type->mustHaveWorkHouse;
}
bool CHumanCreature::JobMustHaveFinishedWorkHouse() const
{
    const SJobTypeData* type = JobTypeOf(*this);
    return type && type->mustHaveFinishedWorkHouse;
}
bool CHumanCreature::JobAllowsAtomic(int action) const
{
    const SJobTypeData* type = JobTypeOf(*this);
    return type && action >= 0 && action < kAtomicActionCount && type->allowedAtomic[action];
}

// ---- builders

bool CHumanCreature::HasRoadWorkAtTarget() const
{
    if (!IsBuilder())
        return false;
    // A builder already doing this action has road work even if the node has left the plan.
    // Otherwise it must have no work house and a target inside the grid that the player's road
    // plan holds.
    if (atomicAction == 41)
        return true;
    return !HasWorkHouse() && targetCell.IsInNodeGrid() && PlanHolds<CRoadPlanManager>(player, targetCell);
}

bool CHumanCreature::HasWallWorkAtTarget() const
{
    if (!IsBuilder())
        return false;
    if (atomicAction == 42)
        return true;
    if (HasWorkHouse() || !targetCell.IsInNodeGrid())
        return false;
    if (PlanHolds<CWallPlanManager>(player, targetCell))
        return true;
    // A wall or gate of the player that has not grown to its graphics' full valency yet.
    const SLogicMapNode& node = CLogicMap::GetNode(targetCell);
    if (node.kind != NK_Landscape || node.owner != player)
        return false;
    // A negative result means the landscape is not a growing wall or gate. Otherwise work remains
    // while the valency is below the maximum: with a maximum of 5, a node at 3 still needs work
    // and one at 5 does not.
    const int gfx = GetWallGrowthGfx(node.LandscapeType());
    return gfx >= 0 && node.Valency() < GetLandscapeGfxMaxValency(gfx);
}

bool CHumanCreature::HasBuildWork() const
{
    // Unlike the two tests above, this does not ask whether the human is a builder, and a work
    // house counts as work instead of ruling it out.
    if (atomicAction == 41 || atomicAction == 42 || HasWorkHouse())
        return true;
    return targetCell.IsInNodeGrid() &&
           (PlanHolds<CRoadPlanManager>(player, targetCell) || PlanHolds<CWallPlanManager>(player, targetCell));
}

// ---- activity and family

bool CHumanCreature::IsMoving() const
{
    if (atomicAction == 1)
        return true;
    // Between movement actions, an active walk request still counts as moving. A human without a
    // map entry or request does not move.
    const CMapMoveable* entry = GetMoveable();
    const CWalkRequest* walk = entry ? entry->GetWalkRequest() : nullptr;
    return walk && walk->IsActive();
}

bool CHumanCreature::CanListenNow() const { return JobAllowsAtomic(15) && (activity == 1 || IsInGoodieActivity()); }

bool CHumanCreature::IsIdleAndFree() const
{
    // All conditions must hold together, including empty hands and a finished atomic action; being
    // idle by activity is not enough.
    return IsNonFighter() && (activity == 1 || IsInGoodieActivity()) && atomicAction != 23 &&
           !IsInsideHouseOrVehicle() && carriedGood == 0 && GetCreatureBehaviour().IsAtomicActionDone(*this);
}

bool CHumanCreature::IsMarriageable() const
{
    // An index of -1 means no partner, so both a marriage and an existing bond rule the human out.
    return IsAdult() && job != 27 && !IsFighter() && spouse == -1 && bondPartner == -1;
}

bool CHumanCreature::CanHaveChild() const
{
    // Needs a spouse, a finished home and no current child, and is asked of the female partner;
    // for a male it is false.
    return IsFemale() && spouse != -1 && HasHome() && IsHouseFinished(home.index) && child == -1;
}

} // namespace NJ7Logic
