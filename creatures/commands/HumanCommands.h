// The orders a human keeps until its behaviour takes them: one slot per command code (slot i
// holds code i + 2, so that a second posting of a code overwrites the first), the priority codes
// taken before all others, the handlers of codes 3..87 with their checks, and the list of the
// actions that may be offered for a human. What the other parts of the behaviour call is in
// creatures/behaviour/HumanBehaviour.h; this header adds what the command handlers share and
// what callers outside the behaviour need.
#pragma once

#include "creatures/behaviour/HumanBehaviour.h"

#include <cstdint>

namespace NJ7Creatures
{

// THumanCommand: the command codes. Codes 52..60 and 70..78 drop a good, 61..69 and 79..87 equip
// one; each band is nine separate slots of equal effect.
enum THumanCommand : int
{
    CmdNone = 0,
    CmdHalt = 3,
    CmdMoveTo = 4,
    CmdStepAside = 5,
    CmdGoHome = 6,
    CmdEat = 7,
    CmdRest = 8,
    CmdSocialize = 9,
    CmdPray = 10,
    CmdGoodie = 11,
    CmdWatch = 12,
    CmdMarry = 13,
    CmdResumeMarry = 14,
    CmdGetBoy = 15,
    CmdGetGirl = 16,
    CmdSetWorkPoint = 17,
    CmdOpenChest = 18,
    CmdBuildGuide = 19,
    CmdExplore = 20,
    CmdChangeJob = 21,
    CmdSelectGood = 22,
    CmdChangeGoodChoice = 23,
    CmdSetJob = 24,
    CmdResumeJob = 25,
    CmdMoveIntoHome = 26,
    CmdLeaveHome = 27,
    CmdTakeWork = 28,
    CmdLeaveWork = 29,
    CmdTakeBuildSite = 30,
    CmdLeaveBuildSite = 31,
    CmdEnrolSchool = 32,
    CmdLeaveSchool = 33,
    CmdSetPupilFirst = 34,
    CmdSetPupilSecond = 35,
    CmdAddRouteStop = 36,
    CmdRemoveRouteStop = 37,
    CmdBoardVehicle = 38,
    CmdLeaveVehicle = 39,
    CmdEnterVehicle = 40,
    CmdSetCombatMode = 41,
    CmdSetCombatFlag = 42,
    CmdAttackHuman = 43,
    CmdAttackHouse = 44,
    CmdAttackAnimal = 45,
    CmdAttackVehicle = 46,
    CmdAttackPosition = 47,
    CmdAttack = 48,
    CmdResetRoute = 49,
    CmdSetStopGood = 50,
    CmdSetCurrentStop = 51,
    CmdDropFirst = 52,
    CmdEquipFirst = 61,
    CmdDropSecond = 70,
    CmdEquipSecond = 79,
    CmdLastUsed = 87
};

// The codes the slots can hold: 2..88 (the slots of 2 and 88 stay empty in play).
constexpr int kFirstSlotCode = 2;
constexpr int kLastSlotCode = kFirstSlotCode + NJ7Logic::kHumanCommandSlots - 1;

// What a handler answers.
enum TCommandResult : int
{
    CR_Keep = 0,    // not now: the command stays queued
    CR_Drop = 1,    // done, refused or impossible
    CR_Started = 2, // the slot is emptied and becomes the current one
};

bool IsPriorityCommandCode(int code);
// The code's slot, or -1 for a code no slot holds.
int SlotOfCommandCode(int code);

// The action list: a count and at most 25 entries; appending to a full list does nothing.
struct SActionList
{
    static constexpr int kCapacity = 25;
    int32_t count = 0;
    int32_t entries[kCapacity] = {};

    void Clear() { count = 0; }
    void Append(int action)
    {
        if (count >= 0 && count < kCapacity)
            entries[count++] = action;
    }
    bool Contains(int action) const;
};

// Fills the list with the actions that may be offered for the human (vehicle menu or the human's
// own menu; the full flag lets the vehicle menu show everything for adults).
void ListOfferedActions(const CHumanCreature& human, SActionList& list, bool vehicleMenu, bool full);
bool IsActionOffered(const CHumanCreature& human, int action);

// The job change of command 21 and the set job of command 24 and of the end of 21.
int ExecChangeJob(CHumanCreature& human, int job);
int ExecSetJob(CHumanCreature& human, int job);

// The human's route forgets which goods it carries between its stops.
void ClearRouteSelections(CHumanCreature& human);
// A recruit may be enrolled at a barracks school; a draftable human may be made a soldier.
bool HasRecruitFlag(const CHumanCreature& human);
bool CanBeDrafted(const CHumanCreature& human);

} // namespace NJ7Creatures
