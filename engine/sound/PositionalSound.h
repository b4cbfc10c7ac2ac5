// A static sound effect played at a node as a view sees it: panned by the node's place across the
// view's visible nodes and quieter with its distance from their centre.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Engine
{

class CMapView;

// Plays a random variant of the static effect once. Positional: nothing for a node outside the
// view's visible nodes, one its watched player has not explored (when the view shows explored
// ground only) or one farther than half the view from its centre. With noRestart a variant that is
// still playing is not started again. False when nothing played.
bool PlayPositionalSound(const NJ7Logic::CMapPos& node, int effect, const CMapView* view, bool noRestart,
                         bool positional);

// The effect of a logic sound type at a packed node, as the main view hears it (the logic's
// position effects).
bool PlayLogicSound(int logicSoundType, int packedNode, bool noRestart);

// The run time's plain generator that picks variants and voices (not the game's seeded one).
int NextSoundRandom();

} // namespace NJ7Engine
