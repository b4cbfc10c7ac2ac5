// The record of an order to a human: its code, the human's player, index and serial, and the
// command's two arguments, as the human's command slots and the game commands hold it.
#pragma once

#include "logic/humans/HumanCreature.h"

namespace NJ7Creatures
{

inline NJ7Logic::SGameCommandRecord MakeHumanCommand(const NJ7Logic::CHumanCreature& human, int code, int first,
                                                     int second)
{
    NJ7Logic::SGameCommandRecord command = {};
    command.code = uint8_t(code);
    command.player = uint8_t(human.player);
    command.values[0] = human.index;
    command.values[1] = int32_t(human.serial);
    command.values[2] = first;
    command.values[3] = second;
    return command;
}

} // namespace NJ7Creatures
