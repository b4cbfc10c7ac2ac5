// The record of an order to a human: its code, the human's player, index and serial, and the
// command's two arguments, as the human's command slots and the game commands hold it.
#pragma once

#include "logic/humans/HumanCreature.h"

namespace NJ7Creatures
{

inline NJ7Logic::SGameCommandRecord MakeHumanCommand(const NJ7Logic::CHumanCreature& human, int code, int first,
                                                     int second)
{
    return NJ7Logic::MakeGameCommand(code, human.player, human.index, int32_t(human.serial), first, second);
}

} // namespace NJ7Creatures
