// The objects that stand on the demo map: houses with stock, a family, a vehicle with cargo and
// its driver, animals and guides.
#pragma once

// Into the running game; the map saver writes them to staticobjects.inc (and player.inc of the folder).
void PlaceDemoMapObjects(const char* folder);
