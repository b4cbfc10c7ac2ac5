// STAND-IN managers of later parts of the logic (the per-game managers). Each publishes itself
// through its singleton pointer as the real one will, and offers the few calls the game root and
// the logic map make, answering "nothing there". The real managers replace these classes one by
// one, keeping the names.
#pragma once

#include "logic/MapPos.h"
#include "logic/Singleton.h"

#include <cstdint>

namespace Grundbau
{
class CIniFileReader;
}

namespace NJ7Logic
{

#define NJ7_STAND_IN(Name) \
    class Name : public TSingletonManager<Name> \
    { \
    };

#undef NJ7_STAND_IN

} // namespace NJ7Logic
