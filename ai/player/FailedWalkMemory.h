// The last failed walk any computer player was told of: a report of the same target within 12
// ticks is a repeat and changes nothing. The manager of a game owns it, so that it starts empty
// with every game.
#pragma once

#include <cstdint>

namespace NJ7AI
{

struct SFailedWalkMemory
{
    static constexpr int kRepeatTicks = 12;
    bool valid = false;
    int32_t target = 0; // packed node
    int32_t tick = 0;
};

} // namespace NJ7AI
