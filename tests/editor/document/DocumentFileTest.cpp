// The map description and the editor document file: defaults, the golden documents byte for
// byte, the three string length forms, what the file does not hold, and damaged files.
#include "editor/document/DocumentFile.h"
#include "editor/document/DocArchive.h"
#include "editor/document/MapMetaDescription.h"

#include "TestSupport.h"
#include "base/core/Bytes.h"

#include <gtest/gtest.h>

using namespace NJ7Editor;
using namespace TestSupport;

namespace
{

// The golden documents beside this test were written from the file's layout table, field by
// field: new.j7e is a new description, full.j7e sets every field the file holds (its map name is
// 255 bytes long, its description 70000, so all three string length forms occur).
std::vector<uint8_t> Golden(const char* name)
{
    // The folder comes from __FILE__, cut at its last slash, so the source tree has to be where it
    // was when the test was compiled, and the path has to use forward slashes.
    const std::string here = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/'));
    const std::string bytes = ReadNativeFile(here + "/golden/" + name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Adds up what the strings of a description take in the file, each with its length prefix, so that
// the size check on a new document need not know the default texts. It counts ten single texts,
// fifteen per-player texts and twenty player names; authorName is left out because the file does
// not hold it.
size_t StringBytes(const CMapMetaDescription& d)
{
    // A length below 255 takes one byte, one below 0xFFFE takes three and a longer one seven. So a
    // text of 254 bytes occupies 255, one of 255 occupies 258 and one of 70000 occupies 70007.
    auto form = [](const std::string& s) { return s.size() + (s.size() < 255 ? 1 : s.size() < 0xFFFE ? 3 : 7); };
    const MapTexts& t = d.texts;
    size_t n = form(t.mapName) + form(t.mapDescription) + form(t.briefingHeader) + form(t.briefingBody) +
               form(t.wonHeader) + form(t.wonBody) + form(t.lostHeader) + form(t.lostBody) + form(t.locationAText) +
               form(t.locationBText);
    for (int k = 0; k < 3; ++k)
        n += form(t.playerDiedText[k]) + form(t.playerSightedText[k]) + form(t.playerHostileText[k]) +
             form(t.playerNeutralText[k]) + form(t.playerFriendlyText[k]);
    for (const PlayerDescription& p : d.players)
        n += form(p.name);
    return n;
}

} // namespace

TEST(MapMetaDescriptionTest, NewDescriptionHasTheDefaultsAndWritesTheGoldenFile)
{
    CMapMetaDescription d;
    EXPECT_EQ(d.texts.mapType, 5);
    EXPECT_EQ(d.texts.mapName, "My Map");
    EXPECT_EQ(d.texts.authorName, "Anonymous");
    // The texts count players from 1, so index 2 speaks of Player 3, while the default player
    // names below use the index itself.
    EXPECT_EQ(d.texts.playerHostileText[2], "Player 3 is now hostile.");
    EXPECT_EQ(d.players[0].controlType, 1);
    EXPECT_EQ(d.players[3].name, "Player3");
    EXPECT_EQ(d.players[3].color, 3);
    EXPECT_EQ(d.players[5].name, "");
    EXPECT_EQ(d.players[1].tradeOffers[2], (TradeOffer{-1, 0, 0, 1, 1}));
    EXPECT_EQ(d.players[2].aiConduct.attackPoints[9], (AttackPoint{-1, -1, 40, 0, 0, 0}));

    const std::vector<uint8_t> bytes = StoreDescription(d);
    // Starts with the word 5 and the one-byte length 6 of "My Map".
    ASSERT_GE(bytes.size(), 11u);
    EXPECT_EQ(Grundbau::GB_GetU32(bytes.data()), 5u);
    EXPECT_EQ(bytes[4], 6);
    EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 11), "My Map");
    // 2,441 words besides the 45 strings.
    EXPECT_EQ(bytes.size(), 9764 + StringBytes(d));
    EXPECT_EQ(bytes, Golden("new.j7e"));

    CMapMetaDescription read;
    // A value other than the default shows that parsing writes the name; between two default
    // descriptions the comparison would pass even if nothing were read.
    read.texts.mapName = "other";
    std::string reason;
    ASSERT_TRUE(ParseDescription(bytes.data(), bytes.size(), read, &reason)) << reason;
    EXPECT_EQ(read, d);
}

TEST(MapMetaDescriptionTest, FullGoldenDocumentRoundTripsByteForByte)
{
    const std::vector<uint8_t> golden = Golden("full.j7e");
    CMapMetaDescription d;
    std::string reason;
    ASSERT_TRUE(ParseDescription(golden.data(), golden.size(), d, &reason)) << reason;
    EXPECT_EQ(d.texts.mapType, 6);
    EXPECT_EQ(d.texts.mapName.size(), 255u);
    EXPECT_EQ(d.texts.mapDescription, std::string(70000, 'D'));
    EXPECT_EQ(d.texts.lostBody, "Full 5 You have failed the mission!");
    EXPECT_TRUE(d.texts.locationBEnabled);
    EXPECT_EQ(d.texts.locationBRange, 23);
    EXPECT_EQ(d.texts.playerFriendlyText[1], "FPlayer 2 is now friendly.");
    EXPECT_EQ(d.victory.goalLocationY, 400);
    EXPECT_FALSE(d.victory.defeatAllAI);
    EXPECT_TRUE(d.victory.playerDestroyed[2]);
    EXPECT_EQ(d.victory.goodAmount[4], 405);
    EXPECT_EQ(d.players[19].name, "Slot 19");
    EXPECT_EQ(d.players[19].color, 19);
    // For player 2 and entry 7 this is 9 % 3 + 1 = 1. The formula stays within 1 to 3; a relation
    // of 0 is refused in the test of damaged documents.
    EXPECT_EQ(d.players[2].diplomacy[7].relation, (2 + 7) % 3 + 1);
    EXPECT_TRUE(d.players[1].reservedFlag);
    EXPECT_EQ(d.players[3].friendlyTribute[2], (TributeEntry{11, 12}));
    EXPECT_EQ(d.players[3].neutralTribute[1], (TributeEntry{13, 21}));
    EXPECT_EQ(d.players[2].tradeOffers[1], (TradeOffer{121, 2, 3, 4, 9}));
    // The interval is stored before the soldier types.
    EXPECT_EQ(d.players[1].aiConduct.barracks[2], (BarracksOrder{205, {33, 34, 40}, 15}));
    EXPECT_EQ(d.players[3].aiConduct.attackPoints[4], (AttackPoint{40, 41, 34, 5, 9, 13}));
    EXPECT_EQ(d.texts.authorName, "Anonymous"); // not in the file
    // Writing the description again also covers the fields not named above. It cannot show two
    // fields swapped alike in reading and writing, which is why single values are checked first.
    EXPECT_EQ(StoreDescription(d), golden);
}

TEST(MapMetaDescriptionTest, StringLengthForms)
{
    struct SCase
    {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // The byte 0xFF announces a 16-bit length, low byte first, and the 16-bit value 0xFFFE
    // announces a 32-bit one. The length 0xFFFE therefore cannot use the middle form itself and
    // needs the long one. 70000 is 0x11170, stored as 70 11 01 00.
    const SCase cases[] = {{0, {0}},
                           {254, {254}},
                           {255, {0xFF, 0xFF, 0x00}},
                           {0xFFFD, {0xFF, 0xFD, 0xFF}},
                           {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
                           {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}};
    for (const SCase& c : cases)
    {
        CDocArchive out;
        out.WriteString(std::string(c.length, 'q'));
        const std::vector<uint8_t>& bytes = out.GetBytes();
        // This has to stop the test on a short result, because std::equal below reads as many
        // bytes as the prefix has without checking the end of the array.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        CDocArchive in(bytes.data(), bytes.size());
        EXPECT_EQ(in.ReadString(), std::string(c.length, 'q'));
        EXPECT_TRUE(in.IsGood());
        EXPECT_EQ(in.GetPosition(), bytes.size());
    }
    // On reading, the low byte of a bool word is the flag.
    const uint8_t words[] = {0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    // The first word is 0x100, not zero as a whole, yet its low byte is 0 and it reads as false.
    // The second has the low byte 2, which shows that the flag need not be exactly 1.
    CDocArchive in(words, sizeof words);
    EXPECT_FALSE(in.ReadBool());
    EXPECT_TRUE(in.ReadBool());
}

TEST(MapMetaDescriptionTest, WhatTheFileDoesNotHoldSurvivesASaveAndOpen)
{
    CMapMetaDescription d;
    d.texts.authorName = "Someone";
    // Of these three tribute entries only this one reaches the file; friendly entry 3 and neutral
    // entry 4 lie outside what it stores and come back empty.
    d.players[1].friendlyTribute[1] = {7, 8};
    d.players[1].friendlyTribute[3] = {9, 9};
    d.players[1].neutralTribute[4] = {9, 9};
    const std::vector<uint8_t> bytes = StoreDescription(d);

    CMapMetaDescription opened;
    // These values sit in the description that is parsed into, not in the saved one. The file has
    // no place for them, so a successful parse must leave them standing instead of clearing the
    // whole object.
    opened.players[0].tradeOffers[0] = {12, 1, 2, 3, 4};
    opened.players[0].aiConduct.maxSoldiers = 7;
    opened.players[6].neutralTribute[0] = {3, 3};
    ASSERT_TRUE(ParseDescription(bytes.data(), bytes.size(), opened, nullptr));
    EXPECT_EQ(opened.texts.authorName, "Anonymous");
    EXPECT_EQ(opened.players[1].friendlyTribute[1], (TributeEntry{7, 8}));
    EXPECT_EQ(opened.players[1].friendlyTribute[3], TributeEntry{});
    EXPECT_EQ(opened.players[1].neutralTribute[4], TributeEntry{});
    EXPECT_EQ(opened.players[0].tradeOffers[0], (TradeOffer{12, 1, 2, 3, 4}));
    EXPECT_EQ(opened.players[0].aiConduct.maxSoldiers, 7);
    EXPECT_EQ(opened.players[6].neutralTribute[0], (TributeEntry{3, 3}));
}

TEST(MapMetaDescriptionTest, ResetKeepsRangesAndTheOtherSlots)
{
    CMapMetaDescription d;
    d.texts.locationARange = 12;
    d.victory.goalLocationRange = 13;
    // Each member gets a value of its own, so the check after Reset can tell that only the third,
    // the range 14, is kept while the position returns to -1 and the rest to 0.
    d.players[2].aiConduct.attackPoints[1] = {5, 6, 14, 1, 2, 3};
    d.players[7].tribe = 4;
    d.players[0].controlType = 2;
    d.texts.mapName = "x";
    d.Reset();
    EXPECT_EQ(d.texts.mapName, "My Map");
    EXPECT_EQ(d.players[0].controlType, 1);
    EXPECT_EQ(d.texts.locationARange, 12);
    EXPECT_EQ(d.victory.goalLocationRange, 13);
    EXPECT_EQ(d.players[2].aiConduct.attackPoints[1], (AttackPoint{-1, -1, 14, 0, 0, 0}));
    EXPECT_EQ(d.players[7].tribe, 4);
}

TEST(MapMetaDescriptionTest, DamagedDocumentsLeaveTheDescriptionAsItWas)
{
    const std::vector<uint8_t> golden = Golden("full.j7e");
    CMapMetaDescription untouched;
    untouched.texts.mapName = "open map";

    // Every cut of the file fails; the open description stays.
    for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(5), size_t(300), size_t(70300), golden.size() - 1})
    {
        CMapMetaDescription d = untouched;
        std::string reason;
        // Cuts 0 and 3 end inside the first word, 4 ends right behind it and 5 leaves only the
        // first byte of the map name's length. 300 lies beyond the name, which ends at 4 + 3 + 255
        // = 262, and the last cut lacks a single byte.
        EXPECT_FALSE(ParseDescription(golden.data(), cut, d, &reason)) << cut;
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(d, untouched) << cut;
    }

    // A string length far beyond the file is refused before anything is allocated.
    std::vector<uint8_t> huge = {5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F};
    // The length reads F0 FF FF 7F, low byte first, which is 0x7FFFFFF0 or almost 2 GiB, while no
    // byte of the string follows. The call also shows that the reason pointer may be null.
    CMapMetaDescription d = untouched;
    EXPECT_FALSE(ParseDescription(huge.data(), huge.size(), d, nullptr));
    EXPECT_EQ(d, untouched);

    // A whole file with a field outside its range is refused too.
    struct SBad
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        void (*spoil)(CMapMetaDescription&);
    };
    const SBad bad[] = {
        {"map type", [](CMapMetaDescription& m) { m.texts.mapType = 7; }},
        {"relation", [](CMapMetaDescription& m) { m.players[12].diplomacy[3].relation = 0; }},
        {"control type", [](CMapMetaDescription& m) { m.players[2].controlType = 3; }},
        {"trade good", [](CMapMetaDescription& m) { m.players[3].tradeOffers[0].supplyGood = 56; }},
        {"attack range", [](CMapMetaDescription& m) { m.players[1].aiConduct.attackPoints[9].attackRange = -1; }},
        {"goal amount", [](CMapMetaDescription& m) { m.victory.goodAmount[0] = 501; }},
        {"tribute amount",
         [](CMapMetaDescription& m) {
             // Amount 100 is refused here because good 4 stands beside it. Beside good 0 the same
             // amount is kept, as ATributeAmountBesideTheEmptyGoodIsKept shows.
             m.players[2].neutralTribute[1] = {4, 100};
         }},
    };
    for (const SBad& b : bad)
    {
        CMapMetaDescription spoilt;
        b.spoil(spoilt);
        // Storing does not check ranges, so it can produce a complete file with just one bad
        // value. The check belongs to parsing.
        const std::vector<uint8_t> bytes = StoreDescription(spoilt);
        CMapMetaDescription target = untouched;
        std::string reason;
        EXPECT_FALSE(ParseDescription(bytes.data(), bytes.size(), target, &reason)) << b.what;
        // The label doubles as text expected in the message, so rewording a reason in the parser
        // means changing the label here.
        EXPECT_NE(reason.find(b.what), std::string::npos) << reason;
        EXPECT_EQ(target, untouched) << b.what;
    }
}

// A tribute amount beside the empty good is never checked by the dialog, so the file keeps it:
// whatever the editor saves there opens again.
TEST(MapMetaDescriptionTest, ATributeAmountBesideTheEmptyGoodIsKept)
{
    for (int amount : {-5, 0, 99, 100, 123456})
    {
        CMapMetaDescription d;
        d.players[2].neutralTribute[1] = {0, amount};
        d.players[3].friendlyTribute[2] = {0, amount};
        const std::vector<uint8_t> bytes = StoreDescription(d);
        CMapMetaDescription opened;
        std::string reason;
        ASSERT_TRUE(ParseDescription(bytes.data(), bytes.size(), opened, &reason)) << amount << ": " << reason;
        EXPECT_EQ(opened.players[2].neutralTribute[1], (TributeEntry{0, amount}));
        EXPECT_EQ(opened.players[3].friendlyTribute[2], (TributeEntry{0, amount}));
        EXPECT_EQ(StoreDescription(opened), bytes);
    }
}

TEST(MapMetaDescriptionTest, DocumentFilesOnDisk)
{
    CTempDir dir;
    CMapMetaDescription d;
    d.texts.mapName = "On disk";
    std::string reason;
    ASSERT_TRUE(SaveDocumentFile("First.j7e", d, &reason)) << reason;
    CMapMetaDescription read;
    // The name differs from the saved one in case, so the lookup has to ignore case even where the
    // file system does not.
    ASSERT_TRUE(LoadDocumentFile("first.J7E", read, &reason)) << reason;
    EXPECT_EQ(read.texts.mapName, "On disk");

    // The explicit length 3 is needed because the text holds zero bytes; without it the string
    // would end after the first byte. Three bytes are one short of the first word.
    WriteNativeFile(dir.Native("short.j7e"), std::string("\x05\x00\x00", 3));
    CMapMetaDescription kept;
    EXPECT_FALSE(LoadDocumentFile("short.j7e", kept, &reason));
    EXPECT_NE(reason.find("short.j7e"), std::string::npos);
    EXPECT_EQ(kept, CMapMetaDescription{});
    EXPECT_FALSE(LoadDocumentFile("missing.j7e", kept, &reason));

    // A save whose rename fails (a folder stands in the way) is reported and leaves no file.
    MakeNativeDirs(dir.Native("Taken.j7e"));
    // The case differs from the folder's here too, so the clash shows only if the target name is
    // matched without regard to case.
    EXPECT_FALSE(SaveDocumentFile("taken.j7e", d, &reason));
    EXPECT_FALSE(reason.empty());
}
