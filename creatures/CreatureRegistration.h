// Creature behaviour registers its implementations with the logic at start-up: the four
// map-change updaters (region labelling, walking cost, walk-direction bits, size classes), the
// sector connectivity and the sector map, the players' automatic orders, the game command executor, the area search the
// guides look around with, and the creature behaviour the logic calls back into (job and owner changes, what the houses
// ask of their humans, the humans' actions and links, the vehicles' queue, seats, standing place and owner, the
// animals' dangerous list, the free-node search). Takes effect for the next logic map created.
#pragma once

namespace NJ7Creatures
{

void RegisterCreatureServices();

} // namespace NJ7Creatures
