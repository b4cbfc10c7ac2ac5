/*
 * Checks name lookups, map edits and localised names of the logic layer against a land map made by
 * the fixture. Names are looked up by number and numbers by name, with one value outside the valid
 * range for most of them. Map edits are tried first without a batch and then between
 * BeginMapChange and EndMapChange. The last test swaps the global text tables for a set read from
 * files it has just written, so the files and the language index come before the tables.
 */
#include "logic/queries/LogicQueries.h"

#include "logic/map/LogicMap.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/static/TextTables.h"

#include "LandFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

class LogicQueriesTest : public LandMapTest
{
};

TEST_F(LogicQueriesTest, NamesAndTheirSearches)
{
    // The stored name has a capital and the search has none, so the match ignores case. A search
    // without a result gives 0, not -1.
    std::strcpy(g_pGoodTypes[4].name, "Wood");
    EXPECT_EQ(FindGoodTypeByName("wood"), 4);
    EXPECT_EQ(FindGoodTypeByName("no such good"), 0);
    EXPECT_STREQ(GetTribeTypeName(42), "<error>");
    EXPECT_STREQ(GetPlayerTypeName(2), "ai player");
    EXPECT_STREQ(GetPlayerTypeName(4), "<UNKNOWN TYPE>");
    // 9 still has a name and 10 has not, which pins the upper end of the range.
    EXPECT_STREQ(GetPlayerColorName(9), "black");
    EXPECT_STREQ(GetPlayerColorName(10), "<UNKNOWN COLOR>");
    EXPECT_EQ(FindDiplomacyStateByName("Enemy"), 3);
    EXPECT_EQ(FindDiplomacyStateByName("war"), 0);
    EXPECT_STREQ(GetDiplomacyStateName(4), "self");
    EXPECT_EQ(GetVehicleTypeCount(), 7);
    EXPECT_FALSE(IsPlayerPresent(20));
    EXPECT_FALSE(IsPlayerPresent(-1));
    EXPECT_FALSE(IsPlayerObjectsSkipped(0));
}

TEST_F(LogicQueriesTest, BatchedEditsActOnlyInsideABatch)
{
    const CMapPos node(20, 20);
    EXPECT_FALSE(IsMapChangeOpen());
    EXPECT_FALSE(PlaceLogicLandscapeInBatch(node, kTypeTree, 5, m_tree, false, -1));
    EXPECT_EQ(Node(20, 20).kind, NK_None);
    EXPECT_FALSE(SetLogicCellPatternInBatch(CMapPos(10, 10), true, kPatternWater));
    // AddLogicCellHeightInBatch gives no result to test, so the height is read before the call and
    // compared after it.
    const int height = GetCellHeight(CMapPos(10, 10));
    AddLogicCellHeightInBatch(CMapPos(10, 10), 5);
    EXPECT_EQ(GetCellHeight(CMapPos(10, 10)), height);
    BeginMapChange();
    EXPECT_TRUE(IsMapChangeOpen());
    // The same call with the same arguments failed above; only the open batch differs.
    EXPECT_TRUE(PlaceLogicLandscapeInBatch(node, kTypeTree, 5, m_tree, false, -1));
    SetLogicRoadInBatch(CMapPos(24, 24), true);
    EXPECT_TRUE(EndMapChange());
    EXPECT_EQ(Node(20, 20).LandscapeType(), kTypeTree);
    EXPECT_TRUE(Node(24, 24).marks & kMarkRoad);
    // The node now holds a tree, which is no house, and the next position lies off the map: both
    // give -1.
    EXPECT_EQ(GetHouseIndexAt(node), -1);
    EXPECT_EQ(GetHouseIndexAt(CMapPos(-3, 0)), -1);
    EXPECT_EQ(CreateHouse(0, -1, 0, node, true, 0), -1);
    EXPECT_TRUE(PlaceGuide(0, CMapPos(12, 12), false));
    EXPECT_EQ(Node(12, 12).kind, NK_Guide);
    RemoveMapMoveable(-1);
}

TEST_F(LogicQueriesTest, LocalisedNamesReadTheirIdsAndHouseNamesBySizeTheRecordsTypes)
{
    TestSupport::CTempDir dir;
    // The language index is shared state, so it is kept here and put back at the end.
    const int language = GetLanguageIndex();
    SetLanguageIndex(2);
    TestSupport::MakeNativeDirs(dir.Native("data/text/eng/strings/gameobjects"));
    // An object's singular id is twice its type and the plural id follows it: house type 13 has 26
    // and 27, good 5 has 10 and 11, tribe 3 has 6 and 7. A string line without a number takes the
    // id after the last one.
    TestSupport::WriteNativeFile(dir.Native("data/text/eng/strings/gameobjects/houses.ini"),
                                 "[text]\nstringn 26 \"woodcutter\"\nstring \"woodcutters\"\n"
                                 "stringn 28 \"stonecutter\"\nstring \"stonecutters\"\n");
    TestSupport::WriteNativeFile(dir.Native("data/text/eng/strings/gameobjects/goods.ini"),
                                 "[text]\nstringn 10 \"plank\"\nstring \"planks\"\n");
    TestSupport::WriteNativeFile(dir.Native("data/text/eng/strings/gameobjects/tribes.ini"),
                                 "[text]\nstringn 6 \"Vorn\"\nstring \"Vorns\"\n");
    CMinimalHouseGfxTable houseGfx;
    // Size 0 of this record stands for house type 13 and size 1 for type 14, so a name by size
    // goes from size to type to text id.
    const int gfx = houseGfx.AddRecord(1, 2);
    houseGfx.Record(gfx).logicTypes[0] = 13;
    houseGfx.Record(gfx).logicTypes[1] = 14;
    // The game's text tables again, read from this folder; the game deletes them.
    delete CLogicTextTables::GetInstance();
    ASSERT_NE(new CLogicTextTables(), nullptr);
    {
        // Singular and plural ids of the object tables.
        EXPECT_STREQ(GetGoodName(5, 1), "plank");
        EXPECT_STREQ(GetGoodName(5, 2), "planks");
        EXPECT_STREQ(GetTribeName(3, true), "Vorn");
        EXPECT_STREQ(GetTribeName(3, false), "Vorns");
        EXPECT_EQ(GetJobName(1, 1), nullptr); // no table
        EXPECT_STREQ(GetHouseNameBySize(gfx, 0, 1), "woodcutter");
        EXPECT_STREQ(GetHouseNameBySize(gfx, 1, 2), "stonecutters");
        EXPECT_STREQ(GetHouseNameBySize(gfx, 1, 1), GetHouseName(14, 1));
        // Beyond the record's sizes, or without a record: none.
        EXPECT_EQ(GetHouseNameBySize(gfx, 2, 1), nullptr);
        EXPECT_EQ(GetHouseNameBySize(gfx, -1, 1), nullptr);
        // The index just past the one record added.
        EXPECT_EQ(GetHouseNameBySize(gfx + 1, 0, 1), nullptr);
        EXPECT_EQ(GetHouseNameBySize(-1, 0, 1), nullptr);
    }
    SetLanguageIndex(language);
}

} // namespace
