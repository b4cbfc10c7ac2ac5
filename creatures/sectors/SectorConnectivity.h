// Sector connectivity and sector routes: the coarse level of path finding. Until the sector links
// are kept, no route is known and the walk requests plan locally only.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Creatures
{

// Up to two waypoints on the sector route from the start towards the target: the first near the
// next sector of the route, the second two sectors along when one lies within the radius. False
// when no route leads there (or start and target share a sector).
bool FindSectorWaypoints(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int minimumClass, bool land,
                         NJ7Logic::CMapPos& first, NJ7Logic::CMapPos& second, bool& hasSecond, int radius, int player);

} // namespace NJ7Creatures
