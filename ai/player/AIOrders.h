// How the scripted AI player gives its orders: human commands posted to the human's command
// slots, vehicle commands queued on the vehicle, and game commands submitted to the logic's
// game command queue, which executes them at once. Every order of the AI player goes through
// these few functions.
#pragma once

#include "creatures/behaviour/HumanBehaviour.h"
#include "logic/humans/HumanCreature.h"
#include "logic/services/CreatureServices.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstdint>
#include <cstring>

namespace NJ7AI
{

// Human command codes.
enum TAIHumanCommand : int
{
    AHC_MoveTo = 4,
    AHC_ResumeMarry = 14,
    AHC_GetBoy = 15,
    AHC_GetGirl = 16,
    AHC_SetWorkPoint = 17,
    AHC_ChangeJob = 21,
    AHC_MoveIntoHome = 26,
    AHC_TakeWork = 28,
    AHC_LeaveWork = 29,
    AHC_TakeBuildSite = 30,
    AHC_BoardVehicle = 38,
    AHC_SetCombatMode = 41,
    AHC_SetCombatFlag = 42,
    AHC_AttackHuman = 43,
    AHC_AttackHouse = 44,
    AHC_AttackAnimal = 45,
    AHC_AttackVehicle = 46
};

// Vehicle queue command codes.
enum TAIVehicleCommand : int
{
    AVC_AttackHouse = 44,
    AVC_AttackVehicle = 46,
    AVC_AttackHuman = 104,
    AVC_StoreValue = 111
};

// Game command opcodes.
enum TAIGameCommand : int
{
    AGC_SetGateOpen = 124,
    AGC_SetDiplomacy = 127
};

// Whether the object a recorded target reference names (kind 1 human, 2 vehicle, 3 animal,
// 4 house) is still the one with that serial.
bool IsAIRecordedTargetValid(int kind, int index, int serial);

inline void PostHumanCommand(NJ7Logic::CHumanCreature& human, int player, int code, int first, int second = 0)
{
    NJ7Creatures::PostCommand(human, code, player, human.index, int(human.serial), first, second);
}

inline void QueueVehicleCommand(NJ7Logic::CVehicleCreature& vehicle, int player, int code, int first, int second = 0)
{
    NJ7Logic::SGameCommandRecord command{};
    command.code = uint8_t(code);
    command.player = uint8_t(player);
    command.values[0] = vehicle.index;
    command.values[1] = int32_t(vehicle.serial);
    command.values[2] = first;
    command.values[3] = second;
    NJ7Logic::GetCreatureBehaviour().QueueVehicleCommand(vehicle, command);
}

inline void SubmitGameCommand(int opcode, int player, int a, int b = 0, int c = 0, int d = 0)
{
    NJ7Logic::CGameCommandQueue* queue = NJ7Logic::CGameCommandQueue::GetInstance();
    if (!queue)
        return;
    // The record's bytes: opcode, player, two spare bytes, then the four arguments
    // little-endian.
    uint8_t record[20] = {uint8_t(opcode), uint8_t(player), 0, 0};
    const int32_t values[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            record[4 + 4 * i + k] = uint8_t(uint32_t(values[i]) >> (8 * k));
    queue->Submit(record, 0, 0);
}

} // namespace NJ7AI
