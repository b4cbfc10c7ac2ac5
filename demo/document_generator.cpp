// Writes the demo game root's editor document of the larger demo map: UserMaps/Demo02.j7e with
// its map pack, a description in which every field the editor's dialogs reach holds a value, so
// that opening it fills each dialog. Run after the map generator, with the game root as the
// current folder.

#include "base/core/Error.h"
#include "base/core/System.h"
#include "base/files/File.h"
#include "editor/document/DocumentFile.h"
#include "editor/document/MapMetaDescription.h"
#include "editor/store/MapStore.h"
#include "editor/wrapper/GameWrapper.h"
#include "logic/houses/House.h"
#include "logic/objects/ObjectLists.h"
#include "logic/store/MapPersistence.h"

#include "GameRootArgument.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace NJ7Editor;

namespace
{

// The houses of a player in pool order.
std::vector<int> HousesOf(int player)
{
    std::vector<int> houses;
    // Indices are visited upwards, so the first entry is the player's lowest house index. The null
    // test must come before house->player is read, and a house at index 400 or above would not be
    // found.
    for (int i = 0; i < 400; ++i)
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(i); house && house->player == player)
            houses.push_back(i);
    return houses;
}

// A player with too few houses gets -1 instead of an out-of-range read, so the tables below can be
// filled whatever the map holds.
int HouseOr(const std::vector<int>& houses, std::size_t index) { return index < houses.size() ? houses[index] : -1; }

// Reads the houses of the running game through HousesOf, so the map has to be loaded before the
// call; otherwise the trade offers and barracks orders would not refer to this map's houses.
CMapMetaDescription Description()
{
    CMapMetaDescription d;
    MapTexts& t = d.texts;
    t.mapType = 5;
    t.mapName = "Demo Valley";
    t.mapDescription = "A valley between the mountains and the sea, with a village by the river.";
    t.authorName = "Demo";
    t.briefingHeader = "The valley";
    t.briefingBody = "Settle the valley, trade with the river folk and hold the pass.";
    t.wonHeader = "Victory";
    t.wonBody = "The valley is yours.";
    t.lostHeader = "Defeat";
    t.lostBody = "The valley is lost.";
    t.locationAEnabled = true;
    t.locationAText = "The old ford";
    t.locationAX = 30, t.locationAY = 40, t.locationARange = 12;
    t.locationBEnabled = true;
    t.locationBText = "The mountain pass";
    t.locationBX = 90, t.locationBY = 20, t.locationBRange = 8;
    // The list must have a name for each of the kOpponentTexts entries: a larger constant would
    // leave null pointers here, and building a std::string from one is undefined.
    const char* names[kOpponentTexts] = {"the river folk", "the hill clan", "the sea raiders"};
    for (int k = 0; k < kOpponentTexts; ++k)
    {
        const std::string name = names[k];
        t.playerDiedText[k] = "We have beaten " + name + ".";
        t.playerSightedText[k] = "We have met " + name + ".";
        t.playerHostileText[k] = name + " are at war with us.";
        t.playerNeutralText[k] = name + " are neutral.";
        t.playerFriendlyText[k] = name + " are our friends.";
    }

    VictoryConditions& v = d.victory;
    const int goods[kVictoryGoods][2] = {{5, 40}, {3, 25}, {7, 10}, {0, 0}, {0, 0}};
    for (int g = 0; g < kVictoryGoods; ++g)
        v.goodType[g] = goods[g][0], v.goodAmount[g] = goods[g][1];
    v.goalLocationEnabled = true;
    v.goalLocationX = 100, v.goalLocationY = 70, v.goalLocationRange = 10;
    v.defeatAllAI = true;
    v.playerDestroyed[2] = true;

    const char* players[kEditedPlayerSlots] = {"Settlers", "River Folk", "Hill Clan", "Sea Raiders"};
    for (int p = 0; p < kEditedPlayerSlots; ++p)
    {
        PlayerDescription& player = d.players[p];
        player.name = players[p];
        player.controlType = p == 0 ? 1 : 2;
        player.tribe = 1 + p % 2;
        player.color = p;
        // A player has no relation to itself, so its own slot keeps what the constructor gave it.
        for (int other = 0; other < kEditedPlayerSlots; ++other)
            if (other != p)
            {
                DiplomacyEntry& entry = player.diplomacy[other];
                // The sum is the same from both sides, so two players always hold the same
                // relation to each other: 0 and 1 both get 2, 1 and 2 both get 1. The result stays
                // within 1..3.
                entry.relation = 1 + (p + other) % 3;
                entry.relationNotChangeable = p == 3;
                entry.relationHide = other == 3;
                entry.relationHideDetails = p == 2 && other == 0;
                entry.noSeenFirstMessage = p == 1 && other == 0;
            }
        // Slot 0, the one with the other control type, gets no tributes, trade offers or AI
        // conduct.
        if (p == 0)
            continue;
        const std::vector<int> houses = HousesOf(p);
        for (int e = 0; e < kStoredTributeEntries; ++e)
        {
            // For player 1 the first two entries are {4, 10} and {5, 20}; the neutral ones are {3,
            // 5} and {4, 10}, half the amount each.
            player.friendlyTribute[e] = {3 + e + p, 10 * (e + 1)};
            player.neutralTribute[e] = {2 + e + p, 5 * (e + 1)};
        }
        for (int o = 0; o < kTradeOffers; ++o)
            player.tradeOffers[o] = {HouseOr(houses, 0), 3 + o, 5 + o, 2 + o, 1 + o};
        AIConduct& ai = player.aiConduct;
        ai.aiScript = p != 3;
        ai.maxSoldiers = 20 * p;
        // Order b uses the house at position b + 1, because position 0 already serves the trade
        // offers. Order 0 names only type 31 and a count of 5; later orders add 32 and raise the
        // count by 5.
        for (int b = 0; b < kBarracksOrders; ++b)
            ai.barracks[b] = {HouseOr(houses, 1 + b), {31, b > 0 ? 32 : 0, 0}, 5 * (b + 1)};
        // Player 1 fills four points, player 2 five and player 3 six, as far as kAttackPoints
        // allows; the rest keep their defaults.
        for (int a = 0; a < kAttackPoints; ++a)
            if (a < 3 + p)
                // Every minute value within the dialog's 1..240.
                ai.attackPoints[a] = {20 + 12 * a, 30 + 6 * p, 8 + a, 10 * (a + 1), 1 + a, 2 + a};
    }
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come first, since the map folder and the root below are taken relative to the current
    // folder.
    if (const int failed = EnterGameRoot(argc, argv))
        return failed;
    Grundbau::CSystemManager system;
    const std::filesystem::path root = std::filesystem::current_path();
    SWrapperStart start;
    start.startFolder = root.string();
    CGameWrapperManager wrapper(start);
    if (!NJ7Logic::LoadMapFromFolder("maps\\demo02", false, false))
    {
        std::fprintf(stderr, "the larger demo map cannot be loaded\n");
        return 1;
    }
    wrapper.SetKeptMapSections(ReadKeptMapSections("maps\\demo02"));
    const CMapMetaDescription description = Description();
    std::string reason;
    // Checked before anything is written, so a bad value leaves the disk untouched.
    if (!description.IsInRange(&reason))
    {
        std::fprintf(stderr, "the demo description is out of range: %s\n", reason.c_str());
        return 1;
    }
    std::filesystem::create_directories(root / "UserMaps");
    const std::string document = (root / "UserMaps" / "Demo02.j7e").string();
    // The map pack goes first: when it fails, the program ends before the document is opened for
    // replacing.
    if (!wrapper.GameMap_Store(description, document.c_str()))
    {
        std::fprintf(stderr, "the map pack of %s cannot be written\n", document.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = StoreDescription(description);
    Grundbau::CFile file(document.c_str(), false);
    // The tests run in order, so Commit is reached only after every byte has been written.
    if (!file.OpenForReplacing(false) || file.Write(bytes.data(), int(bytes.size())) != int(bytes.size()) ||
        !file.Commit())
    {
        std::fprintf(stderr, "%s cannot be written\n", document.c_str());
        return 1;
    }
    return 0;
}
