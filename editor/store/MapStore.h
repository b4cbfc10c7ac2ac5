// The map operations of the editor that touch files: a new game for a map size, the map pack
// that belongs to an editor document, and the store that turns the world and the map's
// description into a map pack, beside the document (save) or in "usermaps" (export).
//
// The store runs through the work folder (tempedit\exportmap): the map folder as the game reads
// it, compiled and packed. It keeps the world it began with: any failure puts the world back
// as it was (from a save file of it taken first), removes the work folder and leaves the pack
// that was there as it was.
#pragma once

#include "editor/document/MapMetaDescription.h"

#include <string>

namespace NJ7Editor
{

constexpr const char* kExportFolder = "usermaps";
constexpr const char* kFallbackMapName = "Map";

// A game of width / 2 x height / 2 cells for a new map, when both sizes (in nodes) lie in
// 100..500 and are multiples of 20; false and nothing done otherwise.
bool CreateMapGame(int width, int height);
// The map pack beside an editor document: its folder, its file title with blanks turned into
// underscores, ".j7m".
std::string MapPackPathForDocument(const std::string& documentPath);
// The pack an export writes: "usermaps\" + the map name made safe + ".j7m".
std::string ExportPackPath(const CMapMetaDescription& description);
// Removes the missions there are, then loads the document's map pack; false, with a report,
// when it cannot be loaded (the running game then stays, or an empty one of the map's size).
bool LoadMapPackOfDocument(const std::string& documentPath);
// Whether a game runs on a logic map.
bool IsMapPresent();

// Where the store writes and whether it exports.
struct SStoreRequest
{
    std::string documentPath; // empty: export
    // The editor's work folder (program form); the store works in its "exportmap" folder.
    std::string workFolder = "tempedit";
    // When set, the text files of the map folder are also copied into this folder, flat, as
    // they were written before being compiled (for checks of what the store writes).
    std::string sourceCopyFolder;
};
// True when the pack was written. After a successful store the world is the one read back from
// the written folder, with the generated missions.
bool StoreMap(const CMapMetaDescription& description, const SStoreRequest& request);

} // namespace NJ7Editor
