// Walls and gates of a player on the map: demolishing the walls in a radius, and gates built
// into a straight piece of finished wall, opened and closed.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

// The gate graphics of an orientation (3, 4 or 2; orientation mod 3 selects the family), closed
// or open. The engine's graphics data register theirs; until then the first graphics of the
// gate's logic type serves every orientation.
using TGateGfxLookup = int (*)(int orientation, bool closed);
void SetGateGfxLookup(TGateGfxLookup lookup);
int GetGateLandscapeGfx(int orientation, bool closed);

// The graphics whose maximum valency a wall or gate object grows to while it is built: the first
// graphics of the wall type for a wall (type 82), the gate graphics of kind 0, closed or open,
// for a gate (83, 84); -1 for any other type.
int GetWallGrowthGfx(int landscapeType);

// A wall of the player whose valency reached three quarters of the wall type's maximum.
bool IsFinishedWallOf(int player, const CMapPos& node);

// Removes the player's walls and gates on the centre and the rings 1 .. radius - 1.
void DemolishWallsInRadius(int player, const CMapPos& centre, int radius);

bool CanBuildGateInDirection(int player, const CMapPos& node, int direction);
bool CanBuildGateAt(int player, const CMapPos& node);
// The first orientation of 3, 4, 2 that fits; false, with the wall unchanged, when none does.
bool BuildGate(int player, const CMapPos& node);
bool SetGateOpen(int player, const CMapPos& node, bool open);

} // namespace NJ7Logic
