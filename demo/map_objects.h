// The objects that stand on the demo map: houses with stock, a family, a vehicle with cargo and
// its driver, animals and guides.
#pragma once

// Into the running game; the map saver writes them to staticobjects.inc (and player.inc of the folder).
void PlaceDemoMapObjects(const char* folder);

#include <string>

namespace NJ7Logic
{
struct CHumanCreature;
}

// What the demo maps' object placing shares: player 0 of tribe 1 places a house (finished or a
// site) or a human and has it join a house; the player lines and the misc sections of a folder.
namespace DemoObjects
{
int PlaceHouse(const char* gfx, int x, int y, bool finished, int missionId);
NJ7Logic::CHumanCreature* PlaceHuman(int job, int x, int y, int missionId);
void Join(NJ7Logic::CHumanCreature* human, int house, int role);
void WritePlayerLines(const char* folder);
// Appends a section to the folder's misc.inc; false when it cannot be read or written.
bool AppendToMisc(const char* folder, const std::string& section);
} // namespace DemoObjects
