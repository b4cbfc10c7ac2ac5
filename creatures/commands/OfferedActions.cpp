// The actions that may be offered for a human, in the order they are shown: in its own menu and
// in the menu of the vehicle it rides. Callers use the list as a permission test, too.
#include "creatures/commands/HumanCommands.h"

#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/knowledge/Knowledge.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/players/PlayerData.h"
#include "logic/players/TradeManager.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Creatures
{

namespace
{
// The fallback tribe is 1: it stands when the player number is outside 0 to 19, or when there is
// no player manager or no data for that player. A human of player -1 and tribe 1 therefore counts
// as its own tribe.
bool IsOwnTribe(const CHumanCreature& human)
{
    int tribe = 1;
    if (human.player >= 0 && human.player < 20)
        if (NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance())
            if (const NJ7Logic::SPlayerData* player = players->GetPlayer(human.player))
                tribe = player->tribe;
    return human.tribe == tribe;
}

// Gives null for a negative route number as well as for an absent trade manager, so callers must
// test the result before reading stops.
const NJ7Logic::CTradeRoute* RouteOf(const CHumanCreature& human)
{
    NJ7Logic::CTradeManager* trade = NJ7Logic::CTradeManager::GetInstance();
    return trade && human.tradeRoute >= 0 ? trade->GetRouteChecked(human.tradeRoute) : nullptr;
}

// A seated human is offered only to get out, and not from a ship at sea.
void AppendSeatedActions(const CHumanCreature& human, SActionList& list)
{
    const NJ7Logic::CVehicleCreature* vehicle = human.GetValidVehicle();
    // A transporter away from the shore leaves the list without an exit action, and since both
    // menus return right after this call, nothing else is added either.
    if (vehicle && CVehicle::IsTransporterType(vehicle->type) && !IsVehicleAtShore(*vehicle))
        return;
    list.Append(13);
}

// Modes 1 to 3 become actions 35 to 37. With exceptCurrent set and combat mode 2, only 35 and 37
// are added.
void AppendCombatModes(const CHumanCreature& human, SActionList& list, bool exceptCurrent)
{
    for (int mode = 1; mode <= 3; ++mode)
        if (!exceptCurrent || mode != human.combatMode)
            list.Append(34 + mode);
}

void AppendFightActions(const CHumanCreature& human, SActionList& list)
{
    if (!human.IsAdult())
        return;
    list.Append(41);
    if (human.IsMale() || human.IsHero())
    {
        // The append order is the display order, so 44 stands before 43 on purpose of the list,
        // not by number.
        list.Append(42);
        list.Append(44);
        list.Append(43);
    }
    if (human.IsFighter())
        list.Append(45);
}

void AppendFamilyActions(const CHumanCreature& human, SActionList& list)
{
    if (!IsMarriagePending(human) && human.IsMarriageable())
        list.Append(7);
    // Actions 8 and 9 come and go together: a queued command or a running activity for either one
    // withholds both.
    if (!HasCommandQueued(human, CmdGetBoy) && !HasCommandQueued(human, CmdGetGirl) && human.activity != HA_GetBoy &&
        human.activity != HA_GetGirl && human.CanHaveChild())
    {
        list.Append(8);
        list.Append(9);
    }
}

void AppendTalkAndPray(const CHumanCreature& human, SActionList& list)
{
    if (human.JobAllowsTalk())
        list.Append(5);
    if (human.JobAllowsPray())
        list.Append(6);
}

// Adds at most one entry: 20 while builder is the pending job, nothing while job 25 is pending, 16
// otherwise.
void AppendWorkHouseChoice(SActionList& list, int pendingJob)
{
    if (pendingJob == NJ7Logic::JOB_Builder)
        list.Append(20);
    else if (pendingJob != 25)
        list.Append(16);
}

// Works from the narrowest case outwards through early returns: a seated human, then a hero, then
// a child each end the list, so an entry's place decides who can get it.
void ListOwnMenu(const CHumanCreature& human, SActionList& list)
{
    // Checked before the seated case, so a driver on its cart keeps these entries. A route without
    // stops gives 22 only, one stop gives both, two or more give 23 only.
    if (human.IsOxcartDriver())
        if (const NJ7Logic::CTradeRoute* route = RouteOf(human))
        {
            if (route->stopCount < 2)
                list.Append(22);
            if (route->stopCount > 0)
                list.Append(23);
        }
    if (human.inVehicle && human.HasValidVehicle())
    {
        AppendSeatedActions(human, list);
        return;
    }
    // Reached only by a human that has a vehicle but isn't sitting in it; the rest of the menu
    // still follows.
    if (human.HasValidVehicle())
        list.Append(13);
    if (human.IsFighter())
    {
        AppendCombatModes(human, list, true);
        // The own menu shows just the switch to the other state, 40 when the flag is set and 39
        // when it isn't.
        if (human.IsSoldier())
            list.Append(human.GetCombatFlag() ? 40 : 39);
    }
    AppendFightActions(human, list);
    list.Append(2);
    list.Append(12);
    if (human.IsHero())
        return;
    if (HasRecruitFlag(human))
        list.Append(26);
    list.Append(3);
    list.Append(4);
    AppendTalkAndPray(human, list);
    if (!human.IsAdult())
        return;
    const bool ownTribe = IsOwnTribe(human);
    if (ownTribe)
        AppendFamilyActions(human, list);
    list.Append(10);
    if (human.HasHome())
        list.Append(11);
    if (ownTribe && CanBeDrafted(human))
        list.Append(24);
    const int pendingJob = GetPendingJob(human.index);
    if (human.JobCanHaveWorkHouse())
    {
        AppendWorkHouseChoice(list, pendingJob);
        if (human.HasWorkHouse())
        {
            // School enrolment wins over the pending job; with job 25 pending and no enrolment, no
            // entry is added.
            if (human.IsEnrolledAtSchool())
                list.Append(19);
            else if (pendingJob == NJ7Logic::JOB_Builder)
                list.Append(21);
            else if (pendingJob != 25)
                list.Append(17);
        }
    }
    if (ownTribe && human.IsAdultMale())
        list.Append(18);
    if (HasWorkPointJob(human) && !human.IsSoldier() && !human.IsBuilder())
    {
        list.Append(28);
        list.Append(29);
    }
    if (pendingJob == 27)
    {
        list.Append(31);
        list.Append(32);
    }
}

// Unlike the own menu, this one lists all three combat modes and both 39 and 40, whatever the
// human's current state. Without full it stops before 10, the work house choice and 18.
void ListVehicleMenu(const CHumanCreature& human, SActionList& list, bool full)
{
    if (human.inVehicle && human.HasValidVehicle())
    {
        AppendSeatedActions(human, list);
        return;
    }
    if (human.HasValidVehicle())
        list.Append(13);
    list.Append(12);
    AppendFightActions(human, list);
    if (human.IsFighter())
        AppendCombatModes(human, list, false);
    if (human.IsSoldier())
    {
        list.Append(39);
        list.Append(40);
    }
    if (human.IsHero())
        return;
    list.Append(3);
    list.Append(4);
    AppendTalkAndPray(human, list);
    if (HasRecruitFlag(human))
        list.Append(26);
    const bool ownTribe = IsOwnTribe(human);
    if (ownTribe && CanBeDrafted(human))
        list.Append(24);
    // Children haven't been turned away yet at this point, so the adult test is needed here, while
    // ListOwnMenu has already returned for them.
    if (ownTribe && human.IsAdult())
        AppendFamilyActions(human, list);
    if (!full || !human.IsAdult())
        return;
    list.Append(10);
    if (human.JobCanHaveWorkHouse())
        AppendWorkHouseChoice(list, GetPendingJob(human.index));
    // IsMale is enough because the return above has removed everyone who isn't adult.
    if (ownTribe && human.IsMale())
        list.Append(18);
}
} // namespace

bool SActionList::Contains(int action) const
{
    // The second bound keeps the loop inside entries even if count is larger than the capacity.
    for (int i = 0; i < count && i < kCapacity; ++i)
        if (entries[i] == action)
            return true;
    return false;
}

bool HasRecruitFlag(const CHumanCreature& human)
{
    return human.IsAdultMale() && !human.IsFighter() && human.jobPermissions[NJ7Logic::JOB_FirstSoldier] != 0;
}

// Tests neither the tribe nor the job permission that HasRecruitFlag reads; both menus add the
// tribe test themselves.
bool CanBeDrafted(const CHumanCreature& human)
{
    return human.IsAdultMale() && !human.IsFighter() && !(human.behaviourFlags & kNotDraftableFlag);
}

void ListOfferedActions(const CHumanCreature& human, SActionList& list, bool vehicleMenu, bool full)
{
    // Clearing comes first so that a human with the blocking flag gets an empty list, not the
    // caller's old entries.
    list.Clear();
    if (human.behaviourFlags & kNoOfferedActionsFlag)
        return;
    if (vehicleMenu)
        ListVehicleMenu(human, list, full);
    else
        ListOwnMenu(human, list);
}

// Asks the own menu only, so the answer follows the current state: in combat mode 2 action 36 is
// refused, and a seated human is refused nearly everything.
bool IsActionOffered(const CHumanCreature& human, int action)
{
    SActionList list;
    ListOfferedActions(human, list, false, false);
    return list.Contains(action);
}

} // namespace NJ7Creatures
