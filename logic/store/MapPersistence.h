// Map folders: a generated map.ini with the size and identity of the map and the includes of
// its text files (mission.inc, staticobjects.inc, ai.inc, player.inc, misc.inc), and map.dat,
// the chunk stream of the terrain layers followed by the display grid's group. A map pack holds
// the same files, compiled, under "currentusermap".
//
// Saving writes every file beside its target and renames them into place only when all were
// written, so a failed save leaves the previous map as it was. Loading checks map.dat against
// map.ini and the layers against the map; a damaged map is a report and a failed load, never
// the end of the program, and leaves an empty game of the map's size.
#pragma once

#include <cstdint>
#include <functional>

namespace Grundbau
{
class CFile;
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

struct SGameLoaders;

constexpr const char* kMapRootAlias = "$maproot$";
constexpr const char* kMapPackFolder = "currentusermap";

// width and height 0 mean the current map's size (no other size can be saved). Without
// mapDatOnly the text files are written and the houses and guides are taken out of the game
// before map.dat is written (they travel as static objects); reload brings them back by loading
// the folder again. False, with a report, when a file cannot be written or the reload fails.
bool SaveMap(const char* folder, bool reload, bool mapDatOnly, int width, int height, bool renewGuid);
// From a map pack when one is given, else from the folder. False, with a report, when the
// map cannot be read: without its map.ini, its map size or whole headers in map.dat the running
// game stays as it was (with its own map pack); a map.dat found damaged while it is read leaves
// an empty game of the map's size.
// With readIni, the map's ini reader is handed to it once the map stands, for a caller that
// wants more of the map's ini than the load reads (it need not read the file again).
using TMapIniRead = std::function<void(Grundbau::CIniFileReader& ini)>;
bool LoadMap(const char* folder, const char* mapPack, bool startClock, bool keepReader,
             const TMapIniRead& readIni = nullptr);
bool LoadMapFromFolder(const char* folder, bool startClock, bool keepReader);

// map.ini as generated, with CR LF line ends.
void WriteMapIni(Grundbau::CFile& file, int width, int height, const uint8_t (&guid)[16]);
// map.dat of the current map: 'logi', the map layers, what the subscribers of event 18 write,
// 'tend'. False when the stream could not be assembled.
bool WriteMapData(Grundbau::CFile& file);
// map.dat into the current map (the file with soft errors); false when it is damaged, foreign
// or of another map size.
bool ReadMapData(Grundbau::CFile& file);
// Whether map.dat's headers are whole, read before the running game makes way for the map:
// 'logi', the layers of a map of that size up to their end marker, the groups after them up to
// 'tend'. The file stands at its start again afterwards.
bool CheckMapData(Grundbau::CFile& file, int width, int height);

// What is read from the map's ini reader after map.dat, in this order (the order in which their
// data depend on each other): the missions and static objects, the computer players' [AIData],
// the trade agreements, the multiplayer goals. The missions are the logic's own; the others are
// registered by their managers. Null entries read nothing.
struct SMapIniReaders
{
    void (*computerPlayers)(Grundbau::CIniFileReader& ini) = nullptr;
    void (*tradeAgreements)(Grundbau::CIniFileReader& ini) = nullptr;
    void (*multiplayerGoals)(Grundbau::CIniFileReader& ini) = nullptr;
};
void SetMapIniReaders(const SMapIniReaders& readers);

// Fills in the map loaders of the game root.
void RegisterMapLoaders(SGameLoaders& loaders);

} // namespace NJ7Logic
