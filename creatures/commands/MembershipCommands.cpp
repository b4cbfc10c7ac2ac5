// The commands that change what a human belongs to: its job (change job and set job) and its
// memberships of houses as resident, worker, builder and pupil. A command naming a house that is
// gone, or that is used with another serial, changes nothing.
#include "creatures/commands/CommandHandlers.h"

#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanMessages.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/knowledge/Knowledge.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"

#include <initializer_list>

namespace NJ7Creatures
{

using NJ7Logic::CHouse;
using NJ7Logic::CMapPos;

namespace
{
constexpr int kBarracksLogicType = 39;
// All four lie in the drop and equip bands 52..87 that ExecChangeJob empties, so it may post them
// only after that sweep.
constexpr int kDropWeaponFirst = 54, kFetchWeapon = 63, kDropWeaponSecond = 72, kDropArmor = 73;

bool Busy(const CHumanCreature& human) { return !CanStartNewAction(human); }

// A negative index is the mark for no house and answers null before the lookup. The serial goes
// along so that another house under the same index is not taken for the one meant.
CHouse* LiveHouse(int index, int serial) { return index >= 0 ? NJ7Logic::FindHouse(index, uint32_t(serial)) : nullptr; }

CHouse* WorkHouseOf(const CHumanCreature& human)
{
    return LiveHouse(human.workHouse.index, int(human.workHouse.serial));
}

// The soldier job that goes with a weapon type; other types keep the job asked for.
int SoldierJobOfWeapon(int weapon, int job)
{
    switch (weapon)
    {
    case 1:
        return 31;
    case 4:
        return 32;
    case 5:
        return 33;
    case 7:
        return 34;
    case 8:
        return 35;
    case 10:
        return 36;
    case 11:
        return 37;
    case 13:
        return 38;
    case 14:
        return 39;
    case 16:
        return 40;
    case 17:
        return 41;
    default:
        // With weapon type 4 a request for job 34 becomes 32; with a type that has no case it
        // stays 34.
        return job;
    }
}

// The weapon good a soldier job needs fetched; 0 where none is fetched.
int WeaponGoodOfSoldierJob(int job)
{
    switch (job)
    {
    case 32:
        return 39;
    case 33:
        return 40;
    case 34:
        return 41;
    case 35:
        return 42;
    case 40:
        return 37;
    case 41:
        return 38;
    default:
        // Jobs 36 to 39 end here, so ExecChangeJob posts no fetch for them.
        return 0;
    }
}

// The human leaves its work house in the way its role there asks.
int LeaveCurrentWorkHouse(CHumanCreature& human)
{
    // Pupils are asked about first and plain workers last, because ExecLeaveWork refuses builders
    // and pupils alike. Each of these handlers may answer CR_Keep for a busy human, so callers go
    // on only after CR_Started.
    if (human.IsEnrolledAtSchool())
        return ExecLeaveSchool(human);
    if (human.IsBuilder())
        return ExecLeaveBuildSite(human);
    return ExecLeaveWork(human);
}

// Removes one role; a link to a house that is gone is only cleared.
int RemoveWorkRole(CHumanCreature& human, int role)
{
    CHouse* house = WorkHouseOf(human);
    if (!house)
    {
        ClearWorkHouse(human);
        return CR_Started;
    }
    // A refusal leaves the link to the house as it was; callers then stop before they join another
    // one.
    if (!house->RemoveMember(human.index, role))
    {
        PostCannotLeaveHouse(human);
        return CR_Drop;
    }
    // A human that holds another work role there (a worker told to leave a school it is no
    // pupil of) keeps the house it is still listed in.
    const int slot = house->FindMemberSlot(human.index);
    // The slot is tested before the roles are read, since a human no longer in the list has no
    // valid slot. One still listed merely as a resident counts as not listed here, and its work
    // link is cleared.
    const bool listed = slot >= 0 && (house->members[slot].roles &
                                      (NJ7Logic::HR_Worker | NJ7Logic::HR_Builder | NJ7Logic::HR_Pupil)) != 0;
    if (human.workHouse.index == house->index && !listed)
        ClearWorkHouse(human);
    return CR_Started;
}

// Joins the house in the role and takes its door as the post.
int JoinWorkHouse(CHumanCreature& human, CHouse& house, int role)
{
    // The house has to accept before link and post change. A refusal therefore touches neither,
    // but it does not bring back a former work house that the caller has already left.
    if (!house.AddMember(human.index, role))
    {
        PostCannotJoinHouse(human);
        return CR_Drop;
    }
    human.SetWorkHouse(house.index);
    SetPostToWorkHouse(human);
    return CR_Started;
}

bool AddResident(CHumanCreature& resident, CHouse& house)
{
    if (!house.AddMember(resident.index, NJ7Logic::HR_Resident))
        return false;
    // The link is written after the house has accepted, and carries the serial so that LiveHouse
    // can later tell whether it still names the same house.
    resident.home = {house.index, uint32_t(house.serial)};
    return true;
}

void PostAtDoor(CHumanCreature& human, const CHouse& house)
{
    human.targetCell = house.door;
    UpdateStationMarker(human);
}
} // namespace

int ExecChangeJob(CHumanCreature& human, int job)
{
    if (Busy(human))
        return CR_Keep;
    // Codes 52 to 87 are slots 50 to 85. They are emptied before the job is checked, so even a
    // request for the present job cancels queued drops and equips. The sweep must stay ahead of
    // the posts below, which use the same slots.
    for (int code = CmdDropFirst; code <= CmdLastUsed; ++code)
        human.commands[code - kFirstSlotCode].code = 0;
    if (job == human.job || !CHumanCreature::IsHumanJob(job))
        return CR_Drop;
    if (CHumanCreature::IsSoldierJob(job))
    {
        // The change stays queued until the human carries nothing.
        if (human.carriedGood != 0)
            return CR_Keep;
        if (!human.CanTakeSoldierJob(job))
        {
            // It fetches the weapon of that job, and serves with the weapon it holds meanwhile.
            if (job == NJ7Logic::JOB_FirstSoldier)
                PostCommandToSelf(human, kDropWeaponFirst, human.GetWeaponGood(), -1);
            else if (const int weapon = WeaponGoodOfSoldierJob(job); weapon != 0)
                PostCommandToSelf(human, kFetchWeapon, weapon, -1);
            // A human with weapon type 5 that cannot yet take job 35 gets 33 instead. If it
            // already has job 33, ExecSetJob answers CR_Drop, while the posted fetch remains in
            // its slot.
            job = SoldierJobOfWeapon(human.GetWeaponType(), job);
        }
    }
    else
    {
        // One drop is posted per change: the weapon if there is one, otherwise the armor.
        const int drop = human.HasWeaponGood() ? kDropWeaponSecond : human.HasArmor() ? kDropArmor : 0;
        if (drop != 0)
        {
            const int good = drop == kDropWeaponSecond ? human.GetWeaponGood() : human.GetArmorGood();
            human.ClearOrder();
            ResetToIdle(human);
            PostCommandToSelf(human, drop, good, -1);
        }
        human.combatOn = 1;
    }
    return ExecSetJob(human, job);
}

int ExecSetJob(CHumanCreature& human, int job)
{
    // Checked again because command 24 arrives here directly and ExecChangeJob may have replaced
    // the job since its own check.
    if (job == human.job || !CHumanCreature::IsHumanJob(job))
        return CR_Drop;
    if (Busy(human))
        return CR_Keep;
    // The old work house is left before SetJob, as the way out is picked by the role the human has
    // now.
    if (human.HasWorkHouse())
    {
        // A refused leave keeps the command queued and the old job in force, so job and membership
        // do not drift apart.
        if (LeaveCurrentWorkHouse(human) != CR_Started)
            return CR_Keep;
    }
    else if (human.IsBuilder())
        ReleasePlanReservationsAtPost(human);
    if (human.houseAction != PA_None)
        CancelPendingAction(human);
    human.goodInUse = 0;
    human.targetHouse = {-1, 0};
    SetJob(human, job);
    human.InitGoodChoices();
    human.ClearOrder();
    human.ClearPendingOrder();
    human.attackTarget = NJ7Logic::CObjectRef();
    human.secondTarget = NJ7Logic::CObjectRef();
    // A work house can remain at this point, since RemoveWorkRole keeps the link while the human
    // is listed there in another role. Without one, the post moves to where the human stands.
    if (!human.HasWorkHouse())
    {
        CMapPos at;
        human.GetPosition(at);
        TakePost(human, at);
    }
    human.NotifyChanged(0);
    return CR_Started;
}

int ExecMoveIntoHome(CHumanCreature& human, int index, int serial)
{
    if (Busy(human))
        return CR_Keep;
    // The house is looked at before the old home is given up.
    CHouse* house = LiveHouse(index, serial);
    if (!house)
        return CR_Drop;
    // ExecLeaveHome also takes spouse and child out of the old home. Its CR_Keep turns into a drop
    // here, so a refused leave ends the move.
    if (human.HasHome() && ExecLeaveHome(human) != CR_Started)
        return CR_Drop;
    CHumanCreature* spouse = human.spouse >= 0 ? NJ7Logic::FindHuman(human.spouse) : nullptr;
    CHumanCreature* child = human.child >= 0 ? NJ7Logic::FindHuman(human.child) : nullptr;
    // Spouse, child and human join in that order, and after the first refusal nobody else is
    // added. The human comes last, so a failure never leaves it to be taken out again.
    bool joined = !spouse || AddResident(*spouse, *house);
    joined = joined && (!child || AddResident(*child, *house));
    joined = joined && AddResident(human, *house);
    if (!joined)
    {
        PostCannotJoinHouse(human);
        // Takes back those whose home already names the new house; a relative that was refused has
        // no such link from this call.
        for (CHumanCreature* relative : {spouse, child})
            if (relative && relative->home.index == house->index)
                house->RemoveMember(relative->index, NJ7Logic::HR_Resident);
        return CR_Drop;
    }
    // The post at the door goes to the woman of the couple: a man's own post is left alone, and
    // without a spouse nothing is moved.
    if (human.IsMale())
    {
        if (spouse)
            PostAtDoor(*spouse, *house);
    }
    else
        PostAtDoor(human, *house);
    return CR_Started;
}

int ExecLeaveHome(CHumanCreature& human)
{
    if (Busy(human))
        return CR_Keep;
    if (!human.HasHome())
        return CR_Drop;
    CHouse* house = LiveHouse(human.home.index, int(human.home.serial));
    if (!house)
    {
        ClearHomeHouse(human);
        return CR_Started;
    }
    // Relatives leave before the human, and just those who live in this same house; one with
    // another home stays there. A refusal keeps the command queued for another try.
    for (const int relative : {human.spouse, human.child})
        if (CHumanCreature* other = relative >= 0 ? NJ7Logic::FindHuman(relative) : nullptr;
            other && other->home.index == house->index && !house->RemoveMember(other->index, NJ7Logic::HR_Resident))
        {
            PostCannotLeaveHouse(human);
            return CR_Keep;
        }
    if (!house->RemoveMember(human.index, NJ7Logic::HR_Resident))
    {
        PostCannotLeaveHouse(human);
        return CR_Keep;
    }
    if (human.home.index == house->index)
        ClearHomeHouse(human);
    return CR_Started;
}

int ExecTakeWork(CHumanCreature& human, int index, int serial)
{
    CHouse* house = LiveHouse(index, serial);
    // Builders take build sites instead. This is asked before the busy check, so a hopeless order
    // leaves its slot at once rather than waiting.
    if (human.IsBuilder() || !house)
        return CR_Drop;
    if (Busy(human))
        return CR_Keep;
    // Index and serial must both match for the human to count as already employed there; otherwise
    // it would leave and rejoin its own house.
    if (human.workHouse.index == index && int32_t(human.workHouse.serial) == serial)
        return CR_Drop;
    if (human.HasWorkHouse() && LeaveCurrentWorkHouse(human) != CR_Started)
        return CR_Drop;
    // ExecuteCommandSlot has already tried to get the human out for this command; if it still sits
    // in a vehicle, this second try decides.
    if (human.HasValidVehicle() && ExecLeaveVehicle(human) != CR_Started)
    {
        PostCannotLeaveVehicle(human);
        return CR_Drop;
    }
    return JoinWorkHouse(human, *house, NJ7Logic::HR_Worker);
}

int ExecLeaveWork(CHumanCreature& human)
{
    if (human.IsBuilder())
        return CR_Drop;
    if (Busy(human))
        return CR_Keep;
    if (!human.HasWorkHouse() || human.IsEnrolledAtSchool())
        return CR_Drop;
    return RemoveWorkRole(human, NJ7Logic::HR_Worker);
}

int ExecTakeBuildSite(CHumanCreature& human, int index, int serial)
{
    if (!human.IsBuilder())
        return CR_Drop;
    if (Busy(human))
        return CR_Keep;
    CHouse* house = LiveHouse(index, serial);
    if (!house)
        return CR_Drop;
    if (human.HasWorkHouse() && LeaveCurrentWorkHouse(human) != CR_Started)
        return CR_Drop;
    // Must run before JoinWorkHouse moves the post to the new site, because the plan nodes are
    // released at the post the human holds now.
    ReleasePlanReservationsAtPost(human);
    return JoinWorkHouse(human, *house, NJ7Logic::HR_Builder);
}

int ExecLeaveBuildSite(CHumanCreature& human)
{
    if (!human.IsBuilder() || !human.HasWorkHouse())
        return CR_Drop;
    if (Busy(human))
        return CR_Keep;
    return RemoveWorkRole(human, NJ7Logic::HR_Builder);
}

int ExecEnrolSchool(CHumanCreature& human, int index, int serial)
{
    if (Busy(human))
        return CR_Keep;
    CHouse* house = LiveHouse(index, serial);
    // The house's own list is asked, so a human who works there without being a pupil may still
    // enrol.
    if (!house || (human.workHouse.index == index && house->IsPupil(human.index)))
        return CR_Drop;
    // A barracks takes soldiers: a civilian who may become one does so first, and the command
    // waits for it.
    if (house->logicType == kBarracksLogicType && !human.IsSoldier() &&
        human.jobPermissions[NJ7Logic::JOB_FirstSoldier] != 0)
    {
        // Command 21 sits in slot 19 and this one in slot 30. Both are priority codes and the
        // search runs upward, so the job change is taken first; once the human is a soldier, the
        // waiting enrolment passes this test.
        PostCommandToSelf(human, CmdChangeJob, NJ7Logic::JOB_FirstSoldier, 0);
        return CR_Keep;
    }
    if (human.HasWorkHouse() && LeaveCurrentWorkHouse(human) != CR_Started)
        return CR_Drop;
    if (human.HasValidVehicle() && ExecLeaveVehicle(human) != CR_Started)
        return CR_Drop;
    return JoinWorkHouse(human, *house, NJ7Logic::HR_Pupil);
}

int ExecLeaveSchool(CHumanCreature& human)
{
    if (Busy(human))
        return CR_Keep;
    if (!human.HasWorkHouse())
        return CR_Drop;
    // Whether the human is a pupil is left to RemoveMember. If it still has another work role in
    // the house afterwards, RemoveWorkRole keeps the link.
    return RemoveWorkRole(human, NJ7Logic::HR_Pupil);
}

} // namespace NJ7Creatures
