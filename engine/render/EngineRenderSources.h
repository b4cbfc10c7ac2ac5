// The engine's own display grid and graphics managers as the sources the map views draw from.
#pragma once

#include "engine/render/MapRenderer.h"
#include "engine/view/MapView.h"

namespace NJ7Engine
{

class CLandscapeGraphics;

// The graphics tables of the pattern, transition, texture and palette managers; empty tables
// for those that do not exist.
void CollectEngineRenderGraphics(SRenderGraphics& graphics);
// Registers the engine's display grid and graphics as what views draw from by default, and the
// view list as a listener of the grid's changes.
void UseEngineRenderSources();
// Points what views draw from at the grid (null: none) at once, without waiting for the next
// frame: called when the logic map comes and before it goes, so that no view reads a grid
// that has gone.
void FollowEngineMap(const CEngineMap* grid);
// How far the sprites of the static landscapes reach from their nodes (their bob rectangles and
// those of their shadows).
SObjectReach MeasureBackgroundReach(const CLandscapeGraphics* landscapes);

} // namespace NJ7Engine
