// The command slots of a human: posting with its side effects, taking the queued commands in
// their order (priority codes first) and the filters before a handler runs.
#include "creatures/commands/HumanCommands.h"

#include "creatures/commands/CommandHandlers.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"

namespace NJ7Creatures
{

using NJ7Logic::CMapPos;
using NJ7Logic::kHumanCommandSlots;

namespace
{
void EmptySlot(CHumanCreature& human, int code)
{
    const int slot = SlotOfCommandCode(code);
    if (slot >= 0)
        human.commands[slot].code = 0;
}

// A slot holds its own code or nothing; anything else (only a damaged record holds it) is no
// command.
int CodeInSlot(const CHumanCreature& human, int slot)
{
    const int code = human.commands[slot].code;
    return code == slot + kFirstSlotCode ? code : 0;
}

// The codes for which a human in a vehicle first gets out.
bool NeedsToLeaveVehicleFor(int code, int second)
{
    return code == CmdHalt || code == CmdTakeWork || code == CmdTakeBuildSite || code == CmdEnrolSchool ||
           (code >= CmdAttackHuman && code <= CmdAttackPosition) || (code == CmdMoveTo && second == 0);
}

// The commands a human inside a house still takes.
bool IsTakenInsideHouse(int code)
{
    return code == CmdMoveTo || code == CmdSetWorkPoint || (code >= CmdChangeJob && code <= CmdSetJob);
}
} // namespace

bool IsPriorityCommandCode(int code)
{
    return code == CmdHalt || code == CmdMoveTo || code == CmdMarry || code == CmdSetWorkPoint ||
           (code >= CmdChangeJob && code <= CmdChangeGoodChoice) || (code >= CmdMoveIntoHome && code <= 39) ||
           (code >= CmdSetCombatMode && code <= CmdSetCurrentStop);
}

int SlotOfCommandCode(int code) { return code >= kFirstSlotCode && code <= kLastSlotCode ? code - kFirstSlotCode : -1; }

bool PostCommand(CHumanCreature& human, int code, int player, int index, int serial, int first, int second)
{
    // Code 0 is no command; a code byte beyond the slots (up to 255) addresses none of them.
    const int slot = SlotOfCommandCode(code);
    if (slot < 0)
        return true;
    if (code == CmdMoveTo)
    {
        CMapPos cell;
        cell.SetPacked(first);
        // A walk to the same cell goes on undisturbed.
        if (human.atomicAction == AA_Walk && human.activity != HA_Move2Attack && cell == human.currentOrder.targetCell)
            return true;
        human.idleCounter = 0;
        EmptySlot(human, CmdBuildGuide);
        EmptySlot(human, CmdExplore);
    }
    else if (code >= CmdAttackHuman && code <= CmdAttackPosition)
    {
        human.idleCounter = 0;
        for (int equip = CmdEquipSecond; equip <= CmdLastUsed; ++equip)
            EmptySlot(human, equip);
    }
    human.commands[slot] = NJ7Logic::MakeGameCommand(code, player, index, serial, first, second);
    // An idle human takes it in its next step.
    if (human.activity == HA_Idle && CanStartNewAction(human))
        ResetToIdle(human);
    return true;
}

bool PostCommandToSelf(CHumanCreature& human, int code, int first, int second)
{
    return PostCommand(human, code, human.player, human.index, int(human.serial), first, second);
}

bool PostGameCommand(CHumanCreature& human, const SGameCommandRecord& command)
{
    return PostCommand(human, command.code, command.player, command.values[0], command.values[1], command.values[2],
                       command.values[3]);
}

bool PickCommand(CHumanCreature& human)
{
    if (human.commandTakenThisTick || (human.houseAction != PA_None && human.houseAction != PA_UnEquip) ||
        human.participants != 0)
        return false;
    const int priority = FindPriorityCommand(human);
    if (priority >= 0)
    {
        const int result = ExecuteCommandSlot(human, priority);
        if (result == CR_Keep)
            return false;
        human.commands[priority].code = 0;
        if (result == CR_Drop)
            return false;
        if (result == CR_Started)
            human.currentCommand = priority;
        human.commandTakenThisTick = 1;
        return true;
    }
    for (int slot = 0; slot < kHumanCommandSlots; ++slot)
    {
        if (CodeInSlot(human, slot) == 0)
            continue;
        const int result = ExecuteCommandSlot(human, slot);
        if (result == CR_Keep)
            continue;
        human.commands[slot].code = 0;
        if (result == CR_Started)
        {
            human.currentCommand = slot;
            human.commandTakenThisTick = 1;
            return true;
        }
    }
    return false;
}

int ExecuteCommandSlot(CHumanCreature& human, int slot)
{
    if (slot < 0 || slot >= kHumanCommandSlots)
        return CR_Drop;
    const int code = CodeInSlot(human, slot);
    if (code == 0)
        return CR_Drop;
    // The handler may post into slots, this one included: it works on a copy.
    const SGameCommandRecord record = human.commands[slot];
    if (human.IsAtHouse(-1) && !IsTakenInsideHouse(code))
        return CR_Drop;
    if (human.HasValidVehicle() && NeedsToLeaveVehicleFor(code, record.values[3]))
        ExecLeaveVehicle(human);
    return RunCommandHandler(human, record);
}

void ClearAllCommands(CHumanCreature& human)
{
    for (SGameCommandRecord& slot : human.commands)
        slot.code = 0;
}

bool HasPriorityCommand(const CHumanCreature& human) { return FindPriorityCommand(human) >= 0; }

int FindPriorityCommand(const CHumanCreature& human)
{
    for (int slot = 0; slot < kHumanCommandSlots; ++slot)
        if (const int code = CodeInSlot(human, slot); code != 0 && IsPriorityCommandCode(code))
            return slot;
    return -1;
}

bool HasCommandQueued(const CHumanCreature& human, int code)
{
    const int slot = SlotOfCommandCode(code);
    return slot >= 0 && CodeInSlot(human, slot) == code;
}

int GetCurrentCommandCode(const CHumanCreature& human)
{
    // A slot number from outside the slots names no command.
    return human.currentCommand >= 0 && human.currentCommand < kHumanCommandSlots
               ? human.currentCommand + kFirstSlotCode
               : 0;
}

bool IsBusyWithOrders(const CHumanCreature& human)
{
    return human.activity == HA_GotoAndWait || HasPriorityCommand(human);
}

bool IsMarriagePending(const CHumanCreature& human)
{
    return human.activity == HA_Marry || HasCommandQueued(human, CmdMarry) || HasCommandQueued(human, CmdResumeMarry);
}

bool IsChildWishPending(const CHumanCreature& human)
{
    if (!human.IsWoman())
        return false;
    return human.activity == HA_GetBoy || human.activity == HA_GetGirl || HasCommandQueued(human, CmdGetBoy) ||
           HasCommandQueued(human, CmdGetGirl);
}

} // namespace NJ7Creatures
