// Stand-in: commands are stored in their slots as the logic stores them, and never picked,
// until the human commands stand.
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/services/CreatureServices.h"

namespace NJ7Creatures
{

// Only the code and the two arguments go on to the behaviour service; player, index and serial are
// dropped here, and the answer is true whatever the service does.
bool PostCommand(CHumanCreature& human, int code, int player, int index, int serial, int first, int second)
{
    (void)player, (void)index, (void)serial;
    NJ7Logic::GetCreatureBehaviour().PostCommand(human, code, first, second);
    return true;
}

bool PostCommandToSelf(CHumanCreature& human, int code, int first, int second)
{
    return PostCommand(human, code, human.player, human.index, int(human.serial), first, second);
}

// Hands over the record whole, so its player, index and serial survive, unlike in PostCommand.
bool PostGameCommand(CHumanCreature& human, const SGameCommandRecord& command)
{
    NJ7Logic::GetCreatureBehaviour().PostGameCommand(human, command);
    return true;
}

bool PickCommand(CHumanCreature& human)
{
    (void)human;
    return false;
}

int ExecuteCommandSlot(CHumanCreature& human, int slot)
{
    (void)human, (void)slot;
    // 0 is CR_Keep, the answer that leaves a command in its slot.
    return 0;
}

void ClearAllCommands(CHumanCreature& human) { NJ7Logic::GetCreatureBehaviour().ClearCommands(human); }

bool HasPriorityCommand(const CHumanCreature& human)
{
    (void)human;
    return false;
}

int FindPriorityCommand(const CHumanCreature& human)
{
    (void)human;
    // -1 stands for no slot and agrees with the false of HasPriorityCommand.
    return -1;
}

bool HasCommandQueued(const CHumanCreature& human, int code)
{
    // The bounds come first so that the index stays inside the array. Code 13 reads slot 11, and
    // counts as queued if that slot holds 13 itself.
    return code >= 2 && code - 2 < NJ7Logic::kHumanCommandSlots && human.commands[code - 2].code == code;
}

// Slot numbers run two below the codes: current command 11 answers 13.
int GetCurrentCommandCode(const CHumanCreature& human) { return human.currentCommand + 2; }

bool IsBusyWithOrders(const CHumanCreature& human) { return human.activity == HA_GotoAndWait; }

bool IsMarriagePending(const CHumanCreature& human)
{
    return human.activity == HA_Marry || HasCommandQueued(human, 13) || HasCommandQueued(human, 14);
}

bool IsChildWishPending(const CHumanCreature& human)
{
    (void)human;
    return false;
}

} // namespace NJ7Creatures
