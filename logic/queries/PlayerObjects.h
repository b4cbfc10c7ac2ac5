// Removes every object of a player from the pools: houses, humans, vehicles and guides go, the
// player's animals go to nature. The player data call it through the remover they hold, which
// the code owning the objects registers (RegisterPoolObjectRemover serves until it does).
#pragma once

namespace NJ7Logic
{

void RemovePlayerObjectsFromPools(int player);
void RegisterPoolObjectRemover();

} // namespace NJ7Logic
