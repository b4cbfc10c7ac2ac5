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
#include "logic/map/MapPos.h"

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
// Loads the document's map pack, with its own missions alone; false, with a report, when it
// cannot be loaded (the running game then stays with its missions, or an empty one of the map's
// size).
// With keptSections, the map's own sections (as ReadKeptMapSections gives them) are taken from
// the ini the load reads; they are empty when it fails.
bool LoadMapPackOfDocument(const std::string& documentPath, std::string* keptSections = nullptr);
// The sections of a map's ini that the editor does not edit but that belong to the map, its
// music and its weather ([misc_music], [misc_weather]), as lines of misc.inc: read from the map
// folder, or with a null folder from the map pack the running game was loaded from. Empty when
// the map has neither.
std::string ReadKeptMapSections(const char* folder);
// The map's author, which the .j7e has no field for, travels in the pack a save writes beside it,
// as the bytes of this member of the pack's folder. False (and the author as it was) when the pack
// has none.
constexpr const char* kAuthorMember = "author.txt";
bool ReadMapPackAuthor(const std::string& documentPath, std::string& author);
// Whether a game runs on a logic map.
bool IsMapPresent();

// The houses a map's description names by their pool index: the warehouses of the trade offers
// and the barracks of the barracks orders. A store reloads the world from the folder it wrote,
// which packs the house pool together, and an undo brings back a world whose pool may be ordered
// otherwise: the houses are held by the node each stands on, its player and its type, and found
// again there afterwards.
class CDescriptionHouses
{
public:
    // What to do with an index that named no house when the houses were taken.
    enum class TUnnamed
    {
        Keep, // as the designer left it (the description the document holds)
        Drop  // -1: in the packed pool it could name another house (what a store writes)
    };

    // Takes every house the description names in the running world.
    explicit CDescriptionHouses(const CMapMetaDescription& description);

    // The indices of the same houses in the running world; one whose house is no longer there
    // becomes -1.
    void Follow(CMapMetaDescription& description, TUnnamed unnamed) const;

private:
    struct SAnchor
    {
        bool named = false; // the index named a house in use
        NJ7Logic::CMapPos position;
        int player = 0;
        int logicType = 0;
    };
    static SAnchor l_Take(int index);
    static void l_Follow(const SAnchor& anchor, int32_t& index, TUnnamed unnamed);

    SAnchor m_warehouses[kMetaPlayerSlots][kTradeOffers];
    SAnchor m_barracks[kMetaPlayerSlots][kBarracksOrders];
};

// Where the store writes and whether it exports.
struct SStoreRequest
{
    std::string documentPath; // empty: export
    // The editor's work folder (program form); the store works in its "exportmap" folder.
    std::string workFolder = "tempedit";
    // When set, the text files of the map folder are also copied into this folder, flat, as
    // they were written before being compiled (for checks of what the store writes).
    std::string sourceCopyFolder;
    // The map's own sections (ReadKeptMapSections), written into misc.inc as they are.
    std::string keptSections;
    // When set, the pack is written here in place of its own path (a save puts it beside its
    // place until the document file is complete too).
    std::string packPath;
};
// True when the pack was written. After a successful store the world is the one read back from
// the written folder, with the generated missions.
bool StoreMap(const CMapMetaDescription& description, const SStoreRequest& request);

} // namespace NJ7Editor
