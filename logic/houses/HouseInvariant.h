// A check of everything the houses keep in more than one place: the logic map's house marks,
// the sector chains, the pool's counts and every house's members. Empty when all agree, else
// what disagrees first. Used by the tests after sequences of edits.
#pragma once

#include <string>

namespace NJ7Logic
{

std::string CheckHouseInvariants();

} // namespace NJ7Logic
