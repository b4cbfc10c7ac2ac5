// Texts of the description in the formats of the map folder: they come back whole through the
// game's own readers, cannot open or close a block, and names become safe file names.
#include "editor/store/StoreText.h"
#include "StoreFixture.h"
#include "editor/store/AIDataWriter.h"
#include "editor/store/GeneratedMissions.h"
#include "editor/store/MapFolderTexts.h"

#include "base/core/StringArray.h"
#include "logic/missions/MissionScriptIO.h"
#include "logic/static/TextTables.h"

#include <memory>

using namespace NJ7Editor;

// Walks a table of raw names and expected file names. Slashes, colons, quotes, blanks and control
// characters each become one underscore, while a percent sign stays. Dots at either end are
// dropped, so "../../etc/passwd" first reads ".._.._etc_passwd" and ends as "_.._etc_passwd". If
// nothing is left, as with "..", the second argument is the name.
TEST(StoreText, NamesBecomeOneSafeFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"My Map", "My_Map"},
        {"a/b\\c", "a_b_c"},
        {"..", "Map"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"", "Map"},
        {"   ", "___"},
        {"C:evil", "C_evil"},
        {"tab\there\n", "tab_here_"},
        {"trailing.", "trailing"},
        {"100% \"sure\"", "100%__sure_"},
    };
    for (auto [name, safe] : cases)
        EXPECT_EQ(SafeFileName(name, "Map"), safe) << name;
    // The third argument lets blanks stay. The length limit below cuts a long name to exactly
    // kMaxSafeNameLength and does not replace it with the fallback.
    EXPECT_EQ(SafeFileName("My Map", "Map", true), "My Map");
    EXPECT_EQ(SafeFileName(std::string(500, 'x'), "Map").size(), kMaxSafeNameLength);
}

// Writes the description with WriteStringsIni and reads it back with LoadStringTable, so both
// sides must agree on indices and quoting. Whole means not cut short: characters that clash with
// the quoted format come back as lookalikes.
TEST(StoreText, StringTableTextsComeBackWholeThroughTheGamesReader)
{
    TestSupport::CTempDir dir;
    CMapMetaDescription d;
    d.texts.mapName = "A \"quoted\" name with % and %s";
    d.texts.mapDescription = "line one\r\nline two // still text, \"and\" more";
    d.players[0].name = std::string(1500, 'n'); // beyond any old fixed buffer
    CStoreText out;
    WriteStringsIni(out, d);
    ASSERT_TRUE(WriteStoreFile("strings.ini", out.Text()));
    std::unique_ptr<Grundbau::CStringArray> table(NJ7Logic::LoadStringTable("strings.ini"));
    ASSERT_TRUE(table);
    EXPECT_STREQ(table->GetString(0), "A 'quoted' name with % and %s");
    // The carriage return and the line feed each become a blank, hence two blanks. The second
    // slash of a pair becomes a backslash.
    EXPECT_STREQ(table->GetString(1), "line one  line two /\\ still text, 'and' more");
    EXPECT_STREQ(table->GetString(3), "Pay tribute to make player friendly.");
    EXPECT_STREQ(table->GetString(4), "Pay tribute to make player neutral.");
    // Index 2 has no text in this description and reads as null, so the indices have gaps and a
    // reader must check before use.
    EXPECT_EQ(table->GetString(2), nullptr);
    ASSERT_TRUE(table->GetString(50));
    EXPECT_EQ(std::string(table->GetString(50)), d.players[0].name);
}

// BriefingText defuses block marks by turning just their opening bracket into a parenthesis, in
// upper or lower case. Other bracketed words such as "[block]" stay as typed. A lone line feed, a
// lone carriage return and a pair each become one CR LF.
TEST(StoreText, BriefingTextsCannotOpenOrCloseABlock)
{
    EXPECT_EQ(BriefingText("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(BriefingText("x [blockend:start_body] y"), "x (blockend:start_body] y");
    EXPECT_EQ(BriefingText("[BlockStart:won_header]"), "(BlockStart:won_header]");
    EXPECT_EQ(BriefingText("[block] [b]"), "[block] [b]");
    // The length 8 is needed: without it the string would end at the zero byte and the test would
    // see just "nul".
    EXPECT_EQ(BriefingText(std::string("nul\0byte", 8)), "nul byte");
    // In a run of three slashes only the middle one changes, since the third then follows a
    // backslash and forms no pair.
    EXPECT_EQ(QuotedIniText("a//b///c"), "\"a/\\b/\\/c\"");
}

TEST(StoreText, CutsceneFilesFollowTheMissionsThatPlayThem)
{
    // Both locations, player 1 a computer player neutral towards player 0: 0000 to 0008.
    CMapMetaDescription d;
    d.texts.locationAEnabled = d.texts.locationBEnabled = true;
    d.players[1].controlType = 2;
    d.players[1].diplomacy[0].relation = 2;
    std::vector<SCutsceneFile> files = MakeCutsceneFiles(d);
    ASSERT_EQ(files.size(), 9u);
    EXPECT_EQ(files[8].name, "0008.hlt");
    // The commas on both sides are part of the search, so a number such as 10 cannot pass for
    // player 1.
    EXPECT_NE(files[5].bytes.find(",playerdied1,"), std::string::npos);
    EXPECT_NE(files[6].bytes.find(",playerseen1,"), std::string::npos);
    EXPECT_NE(files[7].bytes.find(",playerenemy1,"), std::string::npos);
    EXPECT_NE(files[8].bytes.find(",playerfriendly1,"), std::string::npos);
    // Hostile already: no "enemy" file, the rest move down by one.
    d.players[1].diplomacy[0].relation = 3;
    files = MakeCutsceneFiles(d);
    // The count stays at nine: the "enemy" file is gone, but a "neutral" one comes in, as that is
    // now a state the player can change to. It takes index 7.
    ASSERT_EQ(files.size(), 9u);
    EXPECT_NE(files[7].bytes.find(",playerneutral1,"), std::string::npos);
    // A multiplayer map has the start text alone.
    d.texts.mapType = 6;
    EXPECT_EQ(MakeCutsceneFiles(d).size(), 1u);
}

// The GG_ and GR_ constants are plain row numbers in the script's condition and action tables. A
// row inserted or moved there shifts the numbers, and this test fails until the constants follow.
TEST(StoreText, GeneratedGoalAndResultTypesAreTheRowsOfTheMissionScript)
{
    using NJ7Logic::MissionScriptIO::FindAction;
    using NJ7Logic::MissionScriptIO::FindCondition;
    EXPECT_EQ(FindCondition("True"), GG_True);
    EXPECT_EQ(FindCondition("GoodsGlobal"), GG_GoodsGlobal);
    EXPECT_EQ(FindCondition("PlayerDied"), GG_PlayerDied);
    EXPECT_EQ(FindCondition("FindPosByPlayersMapMoveable"), GG_FindPosByPlayersMapMoveable);
    EXPECT_EQ(FindCondition("DiplomacyState"), GG_DiplomacyState);
    EXPECT_EQ(FindCondition("TimeGone"), GG_TimeGone);
    EXPECT_EQ(FindCondition("PayTribute"), GG_PayTribute);
    EXPECT_EQ(FindCondition("PlayerSeen"), GG_PlayerSeen);
    const std::pair<const char*, int> actions[] = {{"PlayCutscene", GR_PlayCutscene},
                                                   {"ActivateMission", GR_ActivateMission},
                                                   {"DeactivateMission", GR_DeactivateMission},
                                                   {"MissionWon", GR_MissionWon},
                                                   {"MissionFailed", GR_MissionFailed},
                                                   {"ExploreArea", GR_ExploreArea},
                                                   {"Exit", GR_Exit},
                                                   {"SetDiplomacy", GR_SetDiplomacy},
                                                   {"CreateTribute", GR_CreateTribute},
                                                   {"AddTributeGoods", GR_AddTributeGoods},
                                                   {"DisableAll", GR_DisableAll},
                                                   {"ClearTribute", GR_ClearTribute}};
    for (auto [name, row] : actions)
        EXPECT_EQ(FindAction(name), row) << name;
}

namespace
{
class DescribedHousesTest : public StoreTest::StoreFixture
{
};
} // namespace

// Places an own barracks, an own headquarters and a foreign barracks, then offers their indices
// where the description expects a barracks or a warehouse. An index of the wrong kind or owner, or
// of no house, must come back as -1.
TEST_F(DescribedHousesTest, BarracksAndWarehousesAreCheckedBeforeUse)
{
    MakePlayer(1, 2);
    MakePlayer(2, 2);
    const int barracks = PlaceHouse(1, "barracks 1", 56, 12, 1001);
    const int store = PlaceHouse(1, "headquarters 1", 12, 12, 1000);
    const int foreign = PlaceHouse(2, "barracks 1", 56, 28, 1002);
    // A failed placement must stop the test here: a negative index would also give -1 below, and
    // the checks would pass for the wrong reason.
    ASSERT_GE(barracks, 0);
    ASSERT_GE(store, 0);
    ASSERT_GE(foreign, 0);
    CMapMetaDescription d;
    const int indices[] = {barracks, store, foreign};
    for (int k = 0; k < 3; ++k)
        d.players[1].aiConduct.barracks[k].barracksHouse = indices[k];
    SBarracksHouses found = FindBarracksHouses(d, 1);
    EXPECT_EQ(found.house[0], barracks);
    EXPECT_EQ(found.house[1], -1) << "not a barracks";
    EXPECT_EQ(found.house[2], -1) << "another player's";
    // Below zero, the last slot that HouseList visits, the first index past it, and a number far
    // beyond.
    for (int bad : {-5, 399, 400, 1 << 30})
    {
        d.players[1].aiConduct.barracks[0].barracksHouse = bad;
        EXPECT_EQ(FindBarracksHouses(d, 1).house[0], -1) << bad;
    }
    d.players[1].tradeOffers[0].warehouse = store;
    d.players[1].tradeOffers[1].warehouse = barracks;
    d.players[1].tradeOffers[2].warehouse = 12345;
    const STradeWarehouses warehouses = TakeTradeWarehouses(d);
    // The result is the mission number given to PlaceHouse, 1000, and not the house index that the
    // trade offer holds.
    EXPECT_EQ(warehouses.number[1][0], 1000);
    EXPECT_EQ(warehouses.number[1][1], -1);
    EXPECT_EQ(warehouses.number[1][2], -1);
    EXPECT_EQ(FindBarracksHouses(d, 25).house[0], -1);
}
