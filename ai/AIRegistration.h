// The AI layer registers its implementations with the logic at start-up: the AI manager of a
// game (its computer players, their schedule, the map's [AIData] and the chunk 'xdax') and the
// players' military assessment (chunk 'xdhp'). Takes effect for the next game created or loaded.
#pragma once

namespace NJ7AI
{

void RegisterAIServices();
// Back to the logic's minimal managers (tests that run the logic without the AI).
void WithdrawAIServices();

} // namespace NJ7AI
