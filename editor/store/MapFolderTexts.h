// The text files the map store writes into a map folder from the map's description: misc.inc,
// player.inc and, for an export, the string table, the briefing texts and the cut-scene files
// that show them. Each is built in memory with CR LF line ends.
#pragma once

#include "editor/document/MapMetaDescription.h"
#include "editor/store/StoreText.h"

#include <string>
#include <vector>

namespace NJ7Editor
{

// The house numbers (1000 and above for houses the editor placed) of the warehouses that the
// computer players' trade offers name, taken before the store takes the houses off the map; -1
// where the offer names no warehouse of that player.
struct STradeWarehouses
{
    int32_t number[kMetaPlayerSlots][kTradeOffers];
    STradeWarehouses();
};
// Looks each offer's pool index up in the running game: a house in use, of the offering player
// and of main type 1 (a store).
STradeWarehouses TakeTradeWarehouses(const CMapMetaDescription& description);

// [misc_maptype], [misc_mapname] and [misc_tradeagreement]; the multiplayer goals follow on
// multiplayer maps (GeneratedMissions.h).
void WriteMiscSections(CStoreText& out, const CMapMetaDescription& description, const STradeWarehouses& warehouses);
void WritePlayerInc(CStoreText& out, const CMapMetaDescription& description);
// The map's string table; text 130 and 131 are the editor's tribute prompts.
void WriteStringsIni(CStoreText& out, const CMapMetaDescription& description);
void WriteBriefingsTxt(CStoreText& out, const CMapMetaDescription& description);

struct SCutsceneFile
{
    std::string name; // "0000.hlt"
    std::string bytes;
};
std::vector<SCutsceneFile> MakeCutsceneFiles(const CMapMetaDescription& description);

// The relation conditions of a computer player's "player got" texts and missions: whether the
// change towards player 0 to that relation can still happen.
bool HasRelationChangeText(const PlayerDescription& player, int relation);

} // namespace NJ7Editor
