// A game made anew from a macro map: the map of a snapshot of itself at another size, or of a
// stored stamp. The engine's display grid calls the first when a load met graphics it no longer
// knows.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Editor
{

class CMacroMap;
class IMacroMapWorld;

// Pastes every layer of the macro map with its centre on the target cell, inside a batch of its
// own (or the caller's): the ground first (landscapes forced), then, after the ground's derived
// data are made, houses, humans, animals and fish swarms.
void PasteWholeMacroMap(const CMacroMap& macroMap, IMacroMapWorld& world, const NJ7Logic::CMapPos& target);

// Destroys the running game, creates one of w x h cells (0: the macro map's size) and pastes the
// whole macro map into it, objects last; with resetPlayers every player slot is present. Nothing
// for an empty macro map or a size of 0.
void RecreateGameFromMacroMap(const CMacroMap& macroMap, bool startClock, int w, int h, bool resetPlayers);
// Captures the whole running map and recreates the game from it (w, h 0: the current size).
void RebuildMapFromMacroSnapshot(int w, int h);

} // namespace NJ7Editor
