/*
 * Turns the map's description into the text of the map folder's files; apart from the warehouse
 * lookup in the running game, it works on the description alone. The files refer to each other by
 * number and name: misc.inc and player.inc name string ids that the string table defines, and the
 * cut-scene files include blocks of briefings.txt by name. Both the briefing blocks and the later
 * cut-scene files come from one list, so their order stays the same. That list must also agree
 * with the order in which CreateGoalMissions numbers its cut-scenes.
 */
#include "editor/store/MapFolderTexts.h"

#include "editor/strings/EditorStrings.h"
#include "logic/houses/House.h"

#include <cstdio>

namespace NJ7Editor
{
namespace
{
constexpr int kHumanControl = 1, kComputerControl = 2;
constexpr int kStoreMainType = 1;
constexpr int kFirstEditorHouseNumber = 1000;
constexpr int kLastGood = 55;
constexpr int kMaxTradeAmount = 10;
constexpr int kSinglePlayerMap = 5, kMultiplayerMap = 6;
constexpr int kTribeNameStrings = 50;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

void Block(CStoreText& out, const std::string& name, const std::string& text)
{
    out.Append("[blockstart:" + name + "]\r\n");
    out.Append(BriefingText(text));
    out.Append("\r\n\r\n[blockend:" + name + "]\r\n\r\n");
}

// The block names and cut-scene files after the first three, in the order the missions play them.
std::vector<std::string> LaterBlocks(const CMapMetaDescription& d)
{
    // CreateGoalMissions counts its cut-scenes under the same conditions in the same order. A
    // block added, dropped or moved here needs the same change there, or the missions play the
    // wrong files.
    std::vector<std::string> blocks;
    if (d.texts.locationAEnabled)
        blocks.push_back("findmappos1");
    if (d.texts.locationBEnabled)
        blocks.push_back("findmappos2");
    for (int p = 1; p <= 3; ++p)
    {
        const PlayerDescription& player = d.players[p];
        if (player.controlType != kComputerControl)
            continue;
        const std::string n = std::to_string(p);
        blocks.push_back("playerdied" + n);
        blocks.push_back("playerseen" + n);
        if (HasRelationChangeText(player, 3))
            blocks.push_back("playerenemy" + n);
        if (HasRelationChangeText(player, 2))
            blocks.push_back("playerneutral" + n);
        if (HasRelationChangeText(player, 1))
            blocks.push_back("playerfriendly" + n);
    }
    return blocks;
}

// Accepts only names made by LaterBlocks, since whatever matches no prefix is taken for a friendly
// text. The result refers into d and lives no longer than it.
const std::string& BlockText(const CMapMetaDescription& d, const std::string& block)
{
    const MapTexts& t = d.texts;
    if (block == "findmappos1")
        return t.locationAText;
    if (block == "findmappos2")
        return t.locationBText;
    // The last character is the player number 1 to 3, while the text arrays start at 0:
    // "playerneutral2" gives k = 1 and so playerNeutralText[1]. The location blocks are answered
    // before this because their digit is no player.
    const int k = block.back() - '1';
    if (block.rfind("playerdied", 0) == 0)
        return t.playerDiedText[k];
    if (block.rfind("playerseen", 0) == 0)
        return t.playerSightedText[k];
    if (block.rfind("playerenemy", 0) == 0)
        return t.playerHostileText[k];
    if (block.rfind("playerneutral", 0) == 0)
        return t.playerNeutralText[k];
    return t.playerFriendlyText[k];
}

std::string Include(const std::string& block) { return "<include:$local$\\briefings.txt," + block + ",1>\r\n"; }

// The header may be null, and the scene then shows the body alone. The font and palette names must
// be those of the files the export copies beside the cut-scenes.
std::string CutsceneBytes(const char* header, const std::string& body)
{
    std::string bytes = "<block:2>\r\n<color:$local$\\font_dark.pcx>\r\n";
    if (header)
        bytes += "<font:$local$\\fonthead16bld.fnt>\r\n" + Include(header);
    bytes += "<font:$local$\\font12.fnt>\r\n" + Include(body);
    return bytes;
}
} // namespace

bool HasRelationChangeText(const PlayerDescription& player, int relation)
{
    return player.diplomacy[0].relation != relation;
}

STradeWarehouses::STradeWarehouses()
{
    // The value -1 lies below kFirstEditorHouseNumber, so WriteMiscSections skips an offer whose
    // warehouse was not found.
    for (auto& player : number)
        for (int32_t& n : player)
            n = -1;
}

STradeWarehouses TakeTradeWarehouses(const CMapMetaDescription& description)
{
    STradeWarehouses result;
    for (int k = 0; k < kMetaPlayerSlots; ++k)
        for (int o = 0; o < kTradeOffers; ++o)
        {
            const int index = description.players[k].tradeOffers[o].warehouse;
            const NJ7Logic::CHouse* house = index >= 0 ? NJ7Logic::GetHouseChecked(index) : nullptr;
            // The pool index may meanwhile name another player's house or another kind of house;
            // such an offer keeps -1.
            if (house && house->player == k && house->GetMainType() == kStoreMainType)
                result.number[k][o] = house->missionHouseId;
        }
    return result;
}

void WriteMiscSections(CStoreText& out, const CMapMetaDescription& d, const STradeWarehouses& warehouses)
{
    out.Line("[misc_maptype]");
    out.Line("maptype %d", d.texts.mapType);
    out.EmptyLine();
    out.Line("[misc_mapname]");
    // Ids 0 and 1 are the map name and description that WriteStringsIni writes under the same
    // numbers.
    out.Line("mapnamestringid %d", 0);
    out.Line("mapdescriptionstringid %d", 1);
    out.EmptyLine();
    out.Line("[misc_tradeagreement]");
    for (int k = 0; k < kMetaPlayerSlots; ++k)
    {
        if (d.players[k].controlType != kComputerControl)
            continue;
        for (int o = 0; o < kTradeOffers; ++o)
        {
            const TradeOffer& offer = d.players[k].tradeOffers[o];
            const int number = warehouses.number[k][o];
            // One value out of range drops the whole offer without a warning. Warehouse 1003
            // asking for 10 of good 5 and giving 2 of good 7 becomes "tradeagreement 1003 5 10 7
            // 2"; with 11 asked for, there would be no line.
            if (offer.warehouse == -1 || !InRange(offer.demandGood, 1, kLastGood) ||
                !InRange(offer.supplyGood, 1, kLastGood) || !InRange(offer.demandAmount, 1, kMaxTradeAmount) ||
                !InRange(offer.supplyAmount, 1, kMaxTradeAmount) || number < kFirstEditorHouseNumber)
                continue;
            out.Line("tradeagreement %d %d %d %d %d", number, offer.demandGood, offer.demandAmount, offer.supplyGood,
                     offer.supplyAmount);
        }
    }
    out.EmptyLine();
}

// Slots with control type 0 are left out throughout, both as the player of a line and as the
// partner in a pair.
void WritePlayerInc(CStoreText& out, const CMapMetaDescription& d)
{
    out.Line("[playerdata]");
    for (int i = 0; i < kMetaPlayerSlots; ++i)
        if (d.players[i].controlType != 0)
            out.Line("player %d %d %d %d", i, d.players[i].controlType, d.players[i].tribe, d.players[i].color);
    out.EmptyLine();
    for (int t = 0; t < kMetaPlayerSlots; ++t)
    {
        if (d.players[t].controlType == 0)
            continue;
        // Relations are one-way: the pair of players 0 and 1 gives two lines, which may differ.
        for (int i = 0; i < kMetaPlayerSlots; ++i)
            if (i != t && d.players[i].controlType != 0)
                out.Line("diplomacy %d %d %d", t, i, d.players[t].diplomacy[i].relation);
    }
    out.EmptyLine();
    if (d.texts.mapType == kMultiplayerMap)
    {
        out.Line("[multiplayer]");
        for (int i = 0; i < kMetaPlayerSlots; ++i)
            if (d.players[i].controlType == kHumanControl)
                out.Line("playeroption %d %d %d %d ", i, 0, 1, 2);
            else if (d.players[i].controlType == kComputerControl)
                out.Line("playeroption %d %d ", i, 2);
        out.EmptyLine();
    }
    out.Line("[playermisc]");
    for (int i = 0; i < kMetaPlayerSlots; ++i)
    {
        if (d.players[i].controlType == 0)
            continue;
        // Player 2 gets string id 52, and WriteStringsIni stores that player's name under the same
        // id.
        out.Line("nametribe %d %d", i, i + kTribeNameStrings);
        out.Line("nametribeshort %d %d", i, i + kTribeNameStrings);
        for (int t = 0; t < kMetaPlayerSlots; ++t)
        {
            if (t == i || d.players[t].controlType == 0)
                continue;
            const DiplomacyEntry& entry = d.players[i].diplomacy[t];
            if (entry.relationNotChangeable)
                out.Line("relationnotchangeable %d %d ", i, t);
            if (entry.relationHide)
                out.Line("relationhide %d %d ", i, t);
            if (entry.relationHideDetails)
                out.Line("relationhidedetails %d %d ", i, t);
            if (entry.noSeenFirstMessage)
                out.Line("noseenfirstmessage %d %d ", i, t);
        }
    }
    out.EmptyLine();
}

void WriteStringsIni(CStoreText& out, const CMapMetaDescription& d)
{
    out.Line("[text]");
    auto line = [&](int id, const std::string& text)
    { out.Append("stringn " + std::to_string(id) + " " + QuotedIniText(text) + "\r\n"); };
    line(0, d.texts.mapName);
    line(1, d.texts.mapDescription);
    // Ids 3 and 4 are the text numbers that the tribute missions pass as kFriendlyText and
    // kNeutralText; change them together.
    line(3, GetEditorString(130));
    line(4, GetEditorString(131));
    for (int i = 0; i < kMetaPlayerSlots; ++i)
        if (d.players[i].controlType != 0)
            line(i + kTribeNameStrings, d.players[i].name);
}

void WriteBriefingsTxt(CStoreText& out, const CMapMetaDescription& d)
{
    const MapTexts& t = d.texts;
    Block(out, "start_header", t.briefingHeader);
    // The author's name has no block of its own; it is added to the end of the opening text.
    Block(out, "start_body", t.briefingBody + "\r\n\r\n\r\n" + GetEditorString(138) + " " + t.authorName);
    if (t.mapType != kSinglePlayerMap)
        return;
    // Only a single-player map has the missions that play these scenes, so other map types end
    // with the start blocks. MakeCutsceneFiles stops at the same point.
    Block(out, "won_header", t.wonHeader);
    Block(out, "won_body", t.wonBody);
    Block(out, "lost_header", t.lostHeader);
    Block(out, "lost_body", t.lostBody);
    for (const std::string& block : LaterBlocks(d))
        Block(out, block, BlockText(d, block));
}

std::vector<SCutsceneFile> MakeCutsceneFiles(const CMapMetaDescription& d)
{
    std::vector<SCutsceneFile> files;
    auto add = [&](const char* header, const std::string& body)
    {
        char name[16];
        // The file number is the position in the list, so the order of the add calls is the
        // numbering: start 0000, won 0001, lost 0002, then the later blocks from 0003.
        std::snprintf(name, sizeof(name), "%04d.hlt", int(files.size()));
        files.push_back({name, CutsceneBytes(header, body)});
    };
    add("start_header", "start_body");
    if (d.texts.mapType != kSinglePlayerMap)
        return files;
    add("won_header", "won_body");
    add("lost_header", "lost_body");
    for (const std::string& block : LaterBlocks(d))
        add(nullptr, block);
    return files;
}

} // namespace NJ7Editor
