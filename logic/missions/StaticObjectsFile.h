// staticobjects.inc: the objects a map starts with, as one [StaticObjects] section of text lines.
// Houses with their stock, vehicles with their cargo, humans with their experience, homes, work
// places, produced goods, seats, marriages and children, animals and guides. The file names
// objects only by their nodes and mission ids, never by pool indices, so that it stays valid
// when the objects are created again in another order.
//
// The map saver writes the file from the world and then takes the houses and guides out of the
// game before it writes map.dat; the map loader reads it back after map.dat and the missions,
// creating every object through the logic's own creation operations.
#pragma once

namespace Grundbau
{
class CFile;
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

// Writes the whole file; the world is only read.
void WriteStaticObjects(Grundbau::CFile& file);
// Every [StaticObjects] section, then the first [misc_humannames] and [misc_humangraphics]
// sections of the map's misc.inc.
void ReadStaticObjects(Grundbau::CIniFileReader& ini);

// What the map saver takes out of the game before map.dat: every house, then every guide.
void RemoveAllHouses();
void RemoveAllGuides();

// The shown name and the palette of a human live in the display engine's record of it, and the
// engine registers the setters: without them [misc_humannames] and [misc_humangraphics] do nothing.
struct SHumanDisplaySetters
{
    void (*setNameFromMapText)(int human, int textId) = nullptr;
    void (*applyRandomPalette)(int human, const char* palette) = nullptr;
};
void SetHumanDisplaySetters(const SHumanDisplaySetters& setters);

} // namespace NJ7Logic
