// The executor of game commands: everything a player may do to the running game, as one record
// with an opcode, the acting player and four arguments. Commands to one human go into its command
// slots, commands to one vehicle into its command queue; commands to a house and the world-wide
// commands (placing a house, planning roads and walls, gates, guides, diplomacy, tributes,
// equipment drives, automatic orders, alarm, game speed, removing a player's objects) are carried
// out at once. The game command queue of the logic hands every submitted command to it.
#pragma once

#include "logic/humans/HumanCreature.h"

namespace NJ7Creatures
{

// The opcodes; every other value does nothing.
enum TGameCommandOp : int
{
    OpRemoveHuman = 2,
    OpFirstHumanCommand = 3, // 3..87: the human command codes
    OpLastHumanCommand = 87,
    OpDemolishHouse = 90,
    OpUpgradeHouse = 91,
    OpCancelUpgrade = 92,
    OpSetStockSlotFlag = 93,
    OpSetOrderStopped = 94,
    OpChangeOrderCounter = 95,
    OpSetStockReserve = 96,
    OpSetDefenceMode = 97,
    OpRemoveVehicle = 100,
    OpFirstVehicleCommand = 101, // 101..115: the vehicle command codes
    OpLastVehicleCommand = 115,
    OpPlaceHouse = 117,
    OpPlanRoadLine = 118,
    OpUnplanRoads = 119,
    OpPlanWallLine = 120,
    OpUnplanWalls = 121,
    OpDemolishWalls = 122,
    OpBuildGate = 123,
    OpSetGateOpen = 124,
    OpPlaceGuide = 125,
    OpRemoveGuide = 126,
    OpSetDiplomacy = 127,
    OpPayTribute = 128,
    OpEquipAllItemA = 129,
    OpEquipAllToolA = 130,
    OpEquipAllToolB = 131,
    OpEquipAllGood43 = 132,
    OpSetAutoOrder = 133,
    OpSetAlarm = 134,
    OpSetGameSpeed = 135,
    OpRemovePlayerObjects = 136,
    OpRemoveObjectsOfPlayer = 137
};

// The item kind of opcode 117 whose house starts with its input stock full.
constexpr int kStockedHouseItem = 4;
// A road or wall line is read as at most 20 runs of at most 255 steps; a line path that keeps
// answering directions beyond that is stopped there.
constexpr int kLineStepLimit = 20 * 255;

// Carries out one command at once. A command whose object is gone, whose serial does not match,
// whose player or slot is out of range, or whose opcode is outside the table does nothing.
void ExecuteGameCommand(const NJ7Logic::SGameCommandRecord& command);

} // namespace NJ7Creatures
