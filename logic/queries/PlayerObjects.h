// Removes every object of a player from the pools, in this order: houses, humans (one standing
// on land leaves a grown animal of nature there), animals (given to nature), vehicles and
// guides. The player data call it through the remover they hold, which the code owning the
// objects registers (RegisterPoolObjectRemover serves until it does).
#pragma once

namespace NJ7Logic
{

void RemovePlayerObjectsFromPools(int player);
void RegisterPoolObjectRemover();

} // namespace NJ7Logic
