// Creature behaviour registers its implementations with the logic at start-up: the four
// map-change updaters (region labelling, walking cost, walk-direction bits, size classes) and
// the sector map, and the area search the guides look around with. Takes effect for the next
// logic map created.
#pragma once

namespace NJ7Creatures
{

void RegisterCreatureServices();

} // namespace NJ7Creatures
