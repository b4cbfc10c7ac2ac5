// The members of a house (residents, workers, builders, pupils) and its smaller state: hit
// points, effect timers, user flags and defence mode.
#include "logic/houses/House.h"

#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"

#include <cstdint>

namespace NJ7Logic
{

namespace
{
// Roles are bits of one mask, so a member can hold several. ReleaseAllMembers and
// NotifyMembersOfDoor both walk them in this order, builders first and residents last.
constexpr int kRoleOrder[4] = {HR_Builder, HR_Worker, HR_Pupil, HR_Resident};
constexpr int kBuilderJob = 7;
constexpr int kSpecialWorkerJob = 30;
constexpr int kSpecialWorkerHouseType = 37;
} // namespace

// ---- members

int CHouse::FindMemberSlot(int human) const
{
    // Freed slots carry -1 as their human, so a negative number never counts as a member. The role
    // test in the loop skips free slots as well.
    if (human < 0)
        return -1;
    for (int n = 0; n < kHouseMemberSlots; ++n)
        if (members[n].roles != 0 && members[n].human == human)
            return n;
    return -1;
}

const SHouseMember* CHouse::GetMemberSlot(int n) const
{
    return n >= 0 && n < kHouseMemberSlots ? &members[n] : nullptr;
}

int CHouse::GetMemberHuman(int n) const
{
    const SHouseMember* member = GetMemberSlot(n);
    return member && member->roles != 0 ? member->human : -1;
}

int CHouse::CountMembers() const
{
    int count = 0;
    for (const SHouseMember& member : members)
        count += member.roles != 0;
    return count;
}

// The argument may combine several role bits; a member matching more than one of them still counts
// once.
int CHouse::CountMembersWithRole(int bits) const
{
    int count = 0;
    for (const SHouseMember& member : members)
        count += (member.roles & bits) != 0;
    return count;
}

// Only members whose sole role is builder are left out. A builder who also lives here is counted.
int CHouse::CountNonBuilderMembers() const
{
    int count = 0;
    for (const SHouseMember& member : members)
        count += (member.roles & ~HR_Builder) != 0;
    return count;
}

// Groups the residents in slot order: each joins the household of the first earlier resident
// related to him, or opens the next number. With residents in slots 0, 2 and 3, where 3 is related
// to 0, the numbers are 0, -1, 1, 0 and the result is 2. A non-null out must have room for
// kHouseMemberSlots entries; slots without a resident, and all slots of a house that is no
// dwelling, get -1.
int CHouse::CountResidentHouseholds(int32_t* out) const
{
    if (out)
        for (int n = 0; n < kHouseMemberSlots; ++n)
            out[n] = -1;
    if (GetMainType() != kHouseMainDwelling)
        return 0;
    int32_t household[kHouseMemberSlots];
    int households = 0;
    CHouseHumanBehaviour& humans = GetHouseHumanBehaviour();
    for (int n = 0; n < kHouseMemberSlots; ++n)
    {
        household[n] = -1;
        if (!(members[n].roles & HR_Resident))
            continue;
        // Slots without a resident hold -1 and are passed over. The search ends at the first
        // match, so households opened earlier are not merged when a later resident is related to
        // both.
        for (int earlier = 0; earlier < n && household[n] < 0; ++earlier)
            if (household[earlier] >= 0 && humans.AreRelatives(members[n].human, members[earlier].human))
                household[n] = household[earlier];
        if (household[n] < 0)
            household[n] = households++;
        if (out)
            out[n] = household[n];
    }
    return households;
}

// The job is not kept in the member slot but asked from the human each time, so the count follows
// a change of job without any update here.
int CHouse::CountWorkersWithJob(int job) const
{
    int count = 0;
    CHouseHumanBehaviour& humans = GetHouseHumanBehaviour();
    for (const SHouseMember& member : members)
        if ((member.roles & HR_Worker) && humans.GetPendingJob(member.human) == job)
            ++count;
    return count;
}

namespace
{
// The listed worker count of the job in the house type; 0 when the job is not listed.
int ListedWorkers(const SHouseTypeData* type, int job, bool& listed)
{
    // The flag tells a job listed with a count of 0 from one that is not listed at all, as both
    // return 0.
    listed = false;
    if (!type)
        return 0;
    for (int i = 0; i < type->workerCount && i < kHouseWorkerEntries; ++i)
        if (type->workers[i].job == job)
        {
            listed = true;
            return type->workers[i].count;
        }
    return 0;
}
} // namespace

bool CHouse::NeedsWorkerOfJob(int job) const
{
    bool listed = false;
    const int wanted = ListedWorkers(GetTypeData(), job, listed);
    return listed && CountWorkersWithJob(job) < wanted;
}

bool CHouse::IsWorker(int human) const
{
    const int n = FindMemberSlot(human);
    return n >= 0 && (members[n].roles & HR_Worker);
}

bool CHouse::IsPupil(int human) const
{
    const int n = FindMemberSlot(human);
    return n >= 0 && (members[n].roles & HR_Pupil);
}

bool CHouse::CanJoin(int human) const
{
    if (!used || demolished || human < 0)
        return false;
    const CHumanList* list = CHumanList::GetInstance();
    if (!list || human >= list->GetCapacity() || !list->IsInUse(human) || list->GetRecord(human)->player != player)
        return false;
    CMapPos at;
    // A human without a placed node passes at once. One that stands on the map must be in the same
    // region as the anchor node of the house.
    if (!GetHouseHumanBehaviour().GetPlacedNode(human, at))
        return true;
    const SLogicMapNode* node = CLogicMap::GetNodeChecked(at);
    const SLogicMapNode* anchor = CLogicMap::GetNodeChecked(position);
    return node && anchor && node->region == anchor->region;
}

// A pure test that changes nothing; AddMember runs it before touching a slot. A human who already
// holds the role is not held to the limit on places, since he is already part of the count.
bool CHouse::CanTakeRole(int human, int role) const
{
    if (!CanJoin(human))
        return false;
    const SHouseTypeData* type = GetTypeData();
    if (!type)
        return false;
    CHouseHumanBehaviour& humans = GetHouseHumanBehaviour();
    const int slot = FindMemberSlot(human);
    const int roles = slot >= 0 ? members[slot].roles : 0;
    switch (role)
    {
    case HR_Resident:
    {
        if (type->mainType != kHouseMainDwelling)
            return false;
        if (roles & HR_Resident)
            return true;
        // homeSize limits households, not persons. A relative of a present resident opens no new
        // household and may move in even when the limit is reached.
        for (const SHouseMember& member : members)
            if ((member.roles & HR_Resident) && humans.AreRelatives(human, member.human))
                return true;
        return CountResidentHouseholds(nullptr) < type->homeSize;
    }
    case HR_Worker:
    {
        if (type->mainType == kHouseMainDwelling)
            return false;
        const int job = humans.GetPendingJob(human);
        bool listed = false;
        const int wanted = ListedWorkers(type, job, listed);
        if (!listed)
            return false;
        // With 2 workers wanted and 2 present, a third is refused, while either of the two present
        // still passes this line.
        if (!(roles & HR_Worker) && CountWorkersWithJob(job) >= wanted)
            return false;
        if (job == kSpecialWorkerJob && logicType == kSpecialWorkerHouseType)
            return true;
        const int good = humans.GetCurrentGood(human);
        if (good == 0 || good == 65)
            return true;
        // The good the worker currently has must be one the house keeps, on the input or the
        // output side. Goods 0 and 65 have passed above without this test.
        const int mapped = humans.MapGoodChoice(good);
        return HasStockSlot(mapped, false) || HasStockSlot(mapped, true);
    }
    case HR_Builder:
        if (humans.GetPendingJob(human) != kBuilderJob)
            return false;
        // HasFullHitPoints is also true during construction, so the state has to be tested with
        // it; otherwise a building site would turn its builders away.
        if (state == HS_Finished && HasFullHitPoints())
            return false;
        if (roles & HR_Builder)
            return true;
        return CountMembersWithRole(HR_Builder) < GetMaxBuilders();
    case HR_Pupil:
        if (type->mainType != kHouseMainSchool)
            return false;
        if (roles & HR_Pupil)
            return true;
        return CountMembersWithRole(HR_Pupil) < type->schoolSize;
    default:
        return false;
    }
}

// A human occupies one slot at most: a second role is added to the bits of the slot he already
// has. The return value is false when the role is refused or no slot can be found.
bool CHouse::AddMember(int human, int role)
{
    if (!CanTakeRole(human, role))
        return false;
    if (const int slot = FindMemberSlot(human); slot >= 0)
    {
        members[slot].roles = uint8_t(members[slot].roles | role);
        return true;
    }
    for (SHouseMember& member : members)
        if (member.roles == 0)
        {
            member = SHouseMember{uint8_t(role), {}, human, 0, 0};
            return true;
        }
    // Reached only when every slot is taken. A new resident then pushes out a member who is
    // nothing but a builder; the exact comparison spares builders with a second role. The
    // builder's work house is cleared first, while the slot still names him.
    if (role == HR_Resident)
        for (SHouseMember& member : members)
            if (member.roles == HR_Builder)
            {
                GetHouseHumanBehaviour().ClearWorkHouse(member.human);
                member = SHouseMember{uint8_t(role), {}, human, 0, 0};
                return true;
            }
    return false;
}

// Expects a single role bit, because the comparisons below choose between clearing the home house
// and the work house. The human number is wiped last, and only when no role is left, since the
// calls before still need it.
void CHouse::l_ReleaseRole(SHouseMember& member, int role)
{
    if (!(member.roles & role))
        return;
    member.roles = uint8_t(member.roles & ~role);
    CHouseHumanBehaviour& humans = GetHouseHumanBehaviour();
    if (role == HR_Resident)
        humans.ClearHomeHouse(member.human);
    else
        humans.ClearWorkHouse(member.human);
    if (role == HR_Pupil)
        member.firstSetting = member.secondSetting = 0;
    if (member.roles == 0)
        member.human = -1;
}

// True means that the human is a member here, even if he did not hold the role to be removed.
bool CHouse::RemoveMember(int human, int role)
{
    const int slot = FindMemberSlot(human);
    if (slot < 0)
        return false;
    l_ReleaseRole(members[slot], role);
    return true;
}

void CHouse::ReleaseAllMembers()
{
    for (SHouseMember& member : members)
        for (int role : kRoleOrder)
            l_ReleaseRole(member, role);
}

void CHouse::UpdateWorkersGoodChoice() const
{
    // The exact comparison leaves out workers who hold a second role.
    for (const SHouseMember& member : members)
        if (member.roles == HR_Worker)
            GetHouseHumanBehaviour().UpdateGoodChoice(member.human);
}

void CHouse::NotifyMembersOfDoor() const
{
    // With the roles in the outer loop, all builders are sent before the first worker. A member
    // with two roles is called once for each, and only the resident call passes true.
    for (int role : kRoleOrder)
        for (const SHouseMember& member : members)
            if (member.roles & role)
                GetHouseHumanBehaviour().AimAtHouseDoor(member.human, index, role == HR_Resident);
}

void CHouse::SetPupilFirstSetting(int human, int value)
{
    const int slot = FindMemberSlot(human);
    if (slot >= 0 && (members[slot].roles & HR_Pupil))
        members[slot].firstSetting = value;
}

void CHouse::SetPupilSecondSetting(int human, int value)
{
    const int slot = FindMemberSlot(human);
    if (slot >= 0 && (members[slot].roles & HR_Pupil))
        members[slot].secondSetting = value;
}

// ---- hit points

void CHouse::ChangeHitPoints(int delta)
{
    if (delta < 0 && (invulnerable & 1))
        return;
    // The sum is formed in 64 bits so that a large delta cannot overflow, then held between 0 and
    // INT32_MAX.
    const int64_t next = int64_t(hitPoints) + delta;
    hitPoints = next < 0 ? 0 : next > INT32_MAX ? INT32_MAX : int32_t(next);
    const int maximum = GetMaxHitPoints();
    // During construction the maximum is not applied, so points may go above it until a later
    // change in another state cuts them back.
    if (state != HS_UnderConstruction && hitPoints >= maximum)
        hitPoints = maximum;
}

void CHouse::SetFullHitPoints() { hitPoints = GetMaxHitPoints(); }

// A house under construction counts as full whatever its points, while IsDamaged compares the
// numbers alone. Both can therefore be true at once.
bool CHouse::HasFullHitPoints() const { return state == HS_UnderConstruction || hitPoints >= GetMaxHitPoints(); }

bool CHouse::IsDamaged() const { return hitPoints < GetMaxHitPoints(); }

// ---- effect timers and flags

void CHouse::StartEffectTimer(int slot, int ticks)
{
    if (slot < 0 || slot >= kHouseEffectTimers)
        return;
    // Timers count in steps of 12 ticks, rounded up: 1 and 12 ticks give 1, 13 ticks give 2.
    const uint32_t t = uint32_t((int64_t(ticks) + 11) / 12);
    // The event goes out only when the timer leaves 0. A running timer can be lengthened but not
    // shortened, and does so silently.
    if (effectTimers[slot] == 0)
    {
        effectTimers[slot] = t;
        BroadcastLogicEvent(LE_HouseEffect, true, index, slot, 1);
    }
    else if (t > effectTimers[slot])
        effectTimers[slot] = t;
}

void CHouse::StopEffectTimer(int slot)
{
    if (slot < 0 || slot >= kHouseEffectTimers)
        return;
    effectTimers[slot] = 0;
    BroadcastLogicEvent(LE_HouseEffect, true, index, slot, 0);
}

void CHouse::StopAllEffectTimers()
{
    // StopEffectTimer broadcasts even for a timer at 0, so idle ones are skipped here to avoid
    // needless events.
    for (int slot = 0; slot < kHouseEffectTimers; ++slot)
        if (effectTimers[slot] != 0)
            StopEffectTimer(slot);
}

bool CHouse::IsEffectTimerActive(int slot) const
{
    return slot >= 0 && slot < kHouseEffectTimers && effectTimers[slot] != 0;
}

int CHouse::GetUserFlag(int n) const { return n >= 0 && n < kHouseUserFlags ? userFlags[n] : 0; }

void CHouse::SetUserFlag(int n, int value)
{
    // The value is cut to 8 bits, so 256 is stored as 0.
    if (n >= 0 && n < kHouseUserFlags)
        userFlags[n] = uint8_t(value);
}

bool CHouse::CanEnableDefenceMode() const
{
    const SHouseTypeData* type = GetTypeData();
    return state == HS_Finished && type && type->canEnableDefenceMode;
}

void CHouse::SetDefenceMode(bool on)
{
    // The message belongs to the change from off to on; the old mode must be tested before it is
    // overwritten below.
    if (on && !defenceMode)
        BroadcastLogicEvent(LE_PlayerMessage, true, player, 3, 0);
    defenceMode = on ? 1 : 0;
}

} // namespace NJ7Logic
