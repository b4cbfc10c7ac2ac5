// A game made anew from a macro map: the map of a snapshot of itself at another size, or of a
// stored stamp. The engine's display grid calls the first when a load met graphics it no longer
// knows.
#pragma once

namespace NJ7Editor
{

class CMacroMap;

// Destroys the running game, creates one of w x h cells (0: the macro map's size) and pastes the
// whole macro map into it, objects last; with resetPlayers every player slot is present. Nothing
// for an empty macro map or a size of 0.
void RecreateGameFromMacroMap(const CMacroMap& macroMap, bool startClock, int w, int h, bool resetPlayers);
// Captures the whole running map and recreates the game from it (w, h 0: the current size).
void RebuildMapFromMacroSnapshot(int w, int h);

} // namespace NJ7Editor
