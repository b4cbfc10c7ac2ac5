// The static type data of the demo tree: it loads without a single report, is coherent across
// its files, and damaged copies of it give exactly the reports they should.
#include "logic/static/StaticData.h"
#include "CurrentFolder.h"
#include "TestSupport.h"
#include "base/files/IniFile.h"
#include "logic/Game.h"
#include "logic/missions/CampaignData.h"
#include "logic/static/StaticDataSet.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{

// Replaces the first occurrence of a text in a native file; fails the test when it is missing.
// The file is rewritten with LF line ends, which the reader takes as well as CR LF.
void EditFile(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text;
    // Dropping the carriage returns lets a search text with several lines match, whichever line
    // ends the file has.
    for (char c : TestSupport::ReadNativeFile(path))
    {
        if (c != '\r')
            text += c;
    }
    size_t at = text.find(from);
    // A fatal check leaves this helper and not the calling test. The test is marked as failed, and
    // the file keeps its old content.
    ASSERT_NE(at, std::string::npos) << from << " not in " << path;
    text.replace(at, from.size(), to);
    TestSupport::WriteNativeFile(path, text);
}

} // namespace

TEST(StaticDataDemoTest, TheLogicRootLoadsTheDemoTreeWithoutReports)
{
    // The managers open their files by relative path, so the folder must be set before the game is
    // built.
    CCurrentFolder root(DEMO_ROOT_DIR);
    // The capture stands outside the inner block because it is read after the game is gone, which
    // includes reports made during destruction.
    TestSupport::CReportCapture reports;
    {
        CGame game;
        EXPECT_NE(CStaticLandscapeTypeDataManager::GetInstance(), nullptr);
        EXPECT_NE(CCampaignStaticDataManager::GetInstance(), nullptr);
        // The tables are read directly below, so a null pointer must end the test here.
        ASSERT_NE(g_pLandscapeTypes, nullptr);
        ASSERT_NE(g_pTribeTypes, nullptr);
        EXPECT_GT(g_AtomicAnimationCount, 92);
        // The landscape good table maps every pile back to its good; goods 34 and above share
        // the pile of crates, whose good is the last of them.
        const CLandscapeGoodTable* piles = CLandscapeGoodTable::GetInstance();
        ASSERT_NE(piles, nullptr);
        // The test goes from good 5 to its landscape and back, which fails if another good claims
        // the same pile.
        EXPECT_EQ(piles->GetPileGood(g_pGoodTypes[5].landscapeType), 5);
        EXPECT_EQ(piles->GetPileGood(78), 55);
        // Harvesting has its own mapping: landscape 4 yields good 5, though the pile of good 5 is
        // another landscape.
        EXPECT_EQ(piles->GetHarvestGood(4), 5);
        // Without engine graphics no good can lie on the map yet.
        game.LinkGoodTypeGraphics();
        EXPECT_EQ(g_pGoodTypes[5].landscapeGfx, -1);
    }
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.Warnings().empty()) << reports.Warnings().front();
    // Destroying the root clears every table and singleton.
    EXPECT_EQ(g_pLandscapeTypes, nullptr);
    // The weapon table is an array of row pointers, one for each tribe, so a row is tested here
    // and not the array.
    EXPECT_EQ(g_pWeaponTypes[1], nullptr);
    EXPECT_EQ(g_pJobExperienceByJob, nullptr);
    EXPECT_EQ(CStaticHumanJobExperienceTypeDataManager::GetInstance(), nullptr);
    EXPECT_EQ(CCampaignStaticDataManager::GetInstance(), nullptr);
}

// The demo data is one small game: everything one table names exists in the table it names.
TEST(StaticDataDemoTest, TablesAreCoherent)
{
    CCurrentFolder root(DEMO_ROOT_DIR);
    // The set is enough here. No graphics are linked, which is why the landscape graphic of all
    // goods is expected to be -1 further down.
    CStaticDataSet data;

    for (int t = 0; t < kLandscapeTypeCount; ++t)
    {
        const SLandscapeTypeData& r = g_pLandscapeTypes[t];
        EXPECT_NE(r.name[0], '\0') << "landscape " << t;
        // Type 0 alone may have a valency of 0.
        EXPECT_GE(r.maximumValency, t == 0 ? 0 : 1) << "landscape " << t;
        for (int a = 0; a < r.actionCount; ++a)
            EXPECT_TRUE(r.actions[a].newType == 0 || g_pLandscapeTypes[r.actions[a].newType].name[0] != '\0');
    }
    // The fixed roles: walls, gates, chests and graves, piles that take and give units.
    EXPECT_TRUE(g_pLandscapeTypes[82].playerIdAllowed);
    EXPECT_NE(g_pLandscapeTypes[83].FindAction(5), nullptr);
    // Action 5 turns landscape 83 into 84, so these numbers cannot be moved in the data without
    // changing this pair.
    EXPECT_EQ(g_pLandscapeTypes[83].FindAction(5)->newType, 84);
    EXPECT_STREQ(g_pLandscapeTypes[85].name, "chest");
    EXPECT_STREQ(g_pLandscapeTypes[87].name, "grave");
    EXPECT_NE(g_pLandscapeTypes[5].FindAction(kLandscapeActionTimed), nullptr);
    // An action must show in both the list and the bit set, or code that asks one of them would
    // miss it.
    EXPECT_EQ(g_pLandscapeTypes[5].actionSet & (1u << kLandscapeActionTimed), 1u << kLandscapeActionTimed);

    // Exactly one side may be true: a pattern is either an island or it is water or border. Type 0
    // is left to the check below.
    for (int p = 1; p < kTrianglePatternTypeCount; ++p)
        EXPECT_NE(g_pTrianglePatternTypes[p].island,
                  g_pTrianglePatternTypes[p].isWater || g_pTrianglePatternTypes[p].isBorder);
    EXPECT_TRUE(g_pTrianglePatternTypes[0].isBorder);

    for (int g = 1; g < kGoodTypeCount; ++g)
    {
        const SGoodTypeData& r = g_pGoodTypes[g];
        EXPECT_NE(r.name[0], '\0') << "good " << g;
        EXPECT_NE(g_pLandscapeTypes[r.landscapeType].name[0], '\0') << "good " << g;
        EXPECT_EQ(r.landscapeGfx, -1);
        for (int i = 0; i < r.inputCount; ++i)
            EXPECT_NE(g_pGoodTypes[r.inputs[i]].name[0], '\0');
        // The link is followed both ways: the good names a weapon, and that weapon in the row of
        // tribe 1 must name the same good. Zero means no weapon and is skipped.
        if (r.weaponType != 0)
        {
            EXPECT_EQ(g_pWeaponTypes[1][r.weaponType].goodType, g) << "good " << g;
        }
        if (r.armorType != 0)
        {
            EXPECT_EQ(g_pArmorTypes[r.armorType].goodType, g) << "good " << g;
        }
    }
    EXPECT_TRUE(g_pGoodTypes[5].isBioLandscape);
    EXPECT_EQ(g_pGoodTypes[5].landscapeToHarvest, 4);
    // Good 49 uses two different inputs and needs two units of the first, so a repeated input is
    // counted and not listed twice.
    EXPECT_EQ(g_pGoodTypes[49].distinctInputCount, 2);
    EXPECT_EQ(g_pGoodTypes[49].distinctInputAmounts[0], 2);

    for (int h = 1; h < kHouseTypeCount; ++h)
    {
        const SHouseTypeData& r = g_pHouseTypes[h];
        EXPECT_NE(r.name[0], '\0') << "house " << h;
        EXPECT_GE(r.mainType, 1);
        for (int w = 0; w < r.workerCount; ++w)
            EXPECT_NE(g_pJobTypes[r.workers[w].job].name[0], '\0') << "house " << h;
        // The slot table is the inverse of the stock list. This holds just as long as no house
        // lists a good twice.
        for (int s = 0; s < r.stockCount; ++s)
            EXPECT_EQ(r.stockSlotOfGood[r.stock[s].good], s) << "house " << h;
        if (r.mainType == kHouseMainDwelling)
        {
            EXPECT_GT(r.homeSize, 0) << "house " << h;
        }
    }
    EXPECT_EQ(g_pHouseTypes[38].schoolSize, 10);
    EXPECT_EQ(g_pHouseTypes[39].schoolSize, 20);
    // The house lookup fits the tribe data checked further down, where job 11 has good 8 as its
    // default.
    EXPECT_EQ(CStaticHouseTypeDataManager::FindTypeByJobAndOutput(11, 8), 20);
    EXPECT_EQ(CStaticHouseTypeDataManager::FindTypeByOutput(16), 12);
    // Houses 42 to 46 give the vehicles 1 to 5 in the same order, so a new house between them
    // would break the pairing.
    for (int h = 42; h <= 46; ++h)
        EXPECT_EQ(g_pHouseTypes[h].vehicleType, h - 41);

    for (int v = 1; v < kVehicleTypeCount; ++v)
    {
        EXPECT_NE(g_pVehicleTypes[v].name[0], '\0');
        EXPECT_GT(g_pVehicleTypes[v].stockSlots, 0);
    }
    EXPECT_EQ(g_pVehicleTypes[2].draggingAnimalTribe, 10);
    EXPECT_EQ(g_pVehicleTypes[0].debugRadius, 10);

    for (int j = 0; j < kJobTypeCount; ++j)
        EXPECT_NE(g_pJobTypes[j].name[0], '\0');
    EXPECT_EQ(g_pJobTypes[7].baseJob, 6);
    EXPECT_TRUE(g_pJobTypes[7].allowedAtomic[41]);
    EXPECT_TRUE(g_pJobTypes[7].allowedAtomic[1]); // copied from the man, who has it from the children
    EXPECT_FALSE(g_pJobTypes[31].allowedAtomic[16]);

    // Every tribe animates what its jobs may do, with animations that exist.
    for (int t = 1; t < kTribeTypeCount; ++t)
    {
        const STribeTypeData& r = g_pTribeTypes[t];
        // This works in both directions: a valid tribe must have a name, and a number that is no
        // tribe must have none.
        EXPECT_EQ(r.name[0] != '\0', CStaticTribeTypeDataManager::IsValidTribeType(t)) << "tribe " << t;
        // -1 passes here, since a job need not animate all atomics. Just indexes past the loaded
        // animations fail.
        for (int j = 0; j < kTribeJobs; ++j)
            for (int a = 0; a < kAtomicActionCount; ++a)
                EXPECT_LT(r.atomicAnimation[j][a], g_AtomicAnimationCount);
    }
    // The expected index is looked up by name, so animations can be added or moved in the file
    // without breaking this check.
    EXPECT_EQ(g_pTribeTypes[1].atomicAnimation[7][41],
              CStaticAtomicAnimationDataManager::FindByName("human build road"));
    EXPECT_EQ(g_pTribeTypes[3].trainForJob[32], 400); // through a #define
    EXPECT_EQ(g_pTribeTypes[1].needForHouse[41].first, 500);
    EXPECT_EQ(g_pTribeTypes[1].jobs[11].defaultGood, 8);
    EXPECT_EQ(g_pTribeTypes[1].goods[8].enablingJob, 11);

    // The weapons 1 to 19 of tribe 1 must be named and belong to a job that is defined.
    for (int w = 1; w < 20; ++w)
    {
        EXPECT_NE(g_pWeaponTypes[1][w].name[0], '\0');
        EXPECT_NE(g_pJobTypes[g_pWeaponTypes[1][w].jobType].name[0], '\0');
    }
    EXPECT_EQ(g_pWeaponTypes[1][4].jobType, 32);
    for (int t = kAnimalTribeFirst; t < kTribeTypeCount; ++t)
        EXPECT_GT(g_pAnimalTypes[t - kAnimalTribeFirst].moveSpeed, 0);
    EXPECT_EQ(g_pAnimalTypes[9 - kAnimalTribeFirst].moveSpeed, kAnimalDefaultMoveSpeed);
    EXPECT_TRUE(g_pAnimalTypes[11 - kAnimalTribeFirst].aggressive);

    for (int e = 1; e < kJobExperienceTypeCount; ++e)
        EXPECT_NE(g_pJobExperienceTypes[e].name[0], '\0');
    EXPECT_EQ(g_pJobExperienceTypes[70].job, 42);
    EXPECT_GT(g_pJobExperienceByJob[8].count, 3);
}

// Six edits go into a private copy of the demo data, one for each report expected at the end, and
// the demo tree itself stays untouched.
TEST(StaticDataDemoTest, DamagedCopiesGiveExactlyTheirReports)
{
    TestSupport::CTempDir dir;
    // The recursive copy creates the target folder but not its parent, so "data" has to exist
    // first.
    std::filesystem::create_directories(dir.Native("data"));
    std::filesystem::copy(std::string(DEMO_ROOT_DIR) + "/Data/Logic", dir.Native("data/logic"),
                          std::filesystem::copy_options::recursive);
    const std::string logic = dir.Native("data/logic/");
    // The number 70 lies beyond the job table, so this section is dropped and job 7 has no
    // definition. The report is about the missing 7 and not about the 70.
    EditFile(logic + "JobTypes.ini", "type = 7\n", "type = 70\n");
    // Commenting out the index key leaves a section that belongs to no job, so job 40 counts as
    // missing.
    EditFile(logic + "JobTypes.ini", "type = 40\n", "// type = 40\n");
    EditFile(logic + "GoodTypes.ini", "type = 12\nname = \"honey\"\nlandscapetype = 56\n",
             "type = 12\nname = \"honey\"\n");
    EditFile(logic + "AnimalTypes.ini", "tribetype = 9\n", "tribetype = 9\nmovespeed = 0\n");
    // The first match belongs to vehicle 2. Too many slots are cut to 255, whereas the speed of 0
    // above is ignored and the default stays.
    EditFile(logic + "VehicleTypes.ini", "stockslots = 40\n", "stockslots = 300\n");
    EditFile(logic + "GoodTypes.ini", "weaponType = 7\n", "weaponType = 22\n");

    TestSupport::CReportCapture reports;
    {
        CStaticDataSet data;
        EXPECT_EQ(g_pJobTypes[7].name[0], '\0');
        // A good without a landscape falls back to landscape 0 but keeps its other values.
        EXPECT_EQ(g_pGoodTypes[12].landscapeType, 0);
        EXPECT_STREQ(g_pGoodTypes[12].name, "honey"); // the good stays defined
        EXPECT_EQ(g_pAnimalTypes[9 - kAnimalTribeFirst].moveSpeed, kAnimalDefaultMoveSpeed);
        EXPECT_EQ(g_pVehicleTypes[2].stockSlots, kVehicleStockSlotsLimit);
        EXPECT_EQ(g_pGoodTypes[41].weaponType, 0);
    }
    // The whole list is compared, so order matters as well. It follows the loading, with goods,
    // vehicles, jobs and animals, and not the order of the edits.
    const std::vector<std::string> expected = {
        "a landscape type must be defined for each good type!!!",
        "CStaticGoodTypeDataManager\n\nweaponType 22 of type 41 is outside 0 to 21 and is ignored",
        "CStaticVehicleTypeDataManager\n\nstockslots 300 of type 2 is outside 0 to 255; 255 is used",
        "CStaticJobTypeDataManager::CStaticJobTypeDataManager()\nError while parsing jobtypes.ini\n\n"
        "Missing definition for Job #7!\n(numeric value in TJobTypes enum)",
        "CStaticJobTypeDataManager::CStaticJobTypeDataManager()\nError while parsing jobtypes.ini\n\n"
        "Missing definition for Job #40!\n(numeric value in TJobTypes enum)",
        "CStaticAnimalTypeDataManager\n\nmovespeed 0 of type 9 is outside 1 to 10000 and is ignored",
    };
    EXPECT_EQ(reports.Warnings(), expected);
}

// A key that no manager knows is ignored silently, so a misspelt key in the demo data would
// go unnoticed: every key line of every demo file must be a key of its manager.
TEST(StaticDataDemoTest, EveryDemoKeyIsKnown)
{
    CCurrentFolder root(DEMO_ROOT_DIR);
    // The index keys choose the entry a section belongs to and are accepted here besides the tag
    // table. The list for the animations is empty because they have no number key and are indexed
    // in file order.
    struct SFile
    {
        const char* path;
        const Grundbau::TagTableEntry* tags;
        std::vector<std::string> indexKeys;
    };
    const SFile files[] = {
        {"data\\logic\\landscapetypes.ini", CStaticLandscapeTypeDataManager::GetTagTable(), {"type"}},
        {"data\\logic\\trianglepatterntypes.ini", CStaticTrianglePatternTypeDataManager::GetTagTable(), {"type"}},
        {"data\\logic\\goodtypes.ini", CStaticGoodTypeDataManager::GetTagTable(), {"type"}},
        {"data\\logic\\housetypes.ini", CStaticHouseTypeDataManager::GetTagTable(), {"logictype"}},
        {"data\\logic\\vehicletypes.ini", CStaticVehicleTypeDataManager::GetTagTable(), {"type"}},
        {"data\\logic\\atomicanimations\\atomicanimations.ini", CStaticAtomicAnimationDataManager::GetTagTable(), {}},
        {"data\\logic\\tribetypes\\tribetypes.ini", CStaticTribeTypeDataManager::GetTagTable(), {"type"}},
        {"data\\logic\\jobtypes.ini", CStaticJobTypeDataManager::GetTagTable(), {"type"}},
        {"data\\logic\\weapontypes.ini", CStaticWeaponTypeDataManager::GetTagTable(), {"type", "tribetype"}},
        {"data\\logic\\armortypes.ini", CStaticArmorTypeDataManager::GetTagTable(), {"type"}},
        {"data\\logic\\animaltypes.ini", CStaticAnimalTypeDataManager::GetTagTable(), {"tribetype"}},
        {"data\\logic\\humanjobexperiencetypes.ini", CStaticHumanJobExperienceTypeDataManager::GetTagTable(), {"type"}},
    };
    for (const SFile& file : files)
    {
        Grundbau::CIniFileReader reader(file.path, false);
        // A file that cannot be read would offer no keys and so hide its errors, therefore the
        // test stops here.
        ASSERT_TRUE(reader.IsLoaded()) << file.path;
        int keys = 0;
        // The reader keeps its own position. NextKey walks the current section until it returns
        // null, and then NextSection moves on, so the two loops must stay nested this way.
        for (const char* section = reader.FirstSection(); section != nullptr; section = reader.NextSection())
        {
            for (const char* line = reader.NextKey(); line != nullptr; line = reader.NextKey(), ++keys)
            {
                // The name ends at the first space, so the line "type = 3" gives "type". A line
                // without a space is taken whole.
                std::string name(line, std::strcspn(line, " "));
                bool index = std::find(file.indexKeys.begin(), file.indexKeys.end(), name) != file.indexKeys.end();
                // A tag of 0 means that the table does not know the name.
                EXPECT_TRUE(index || Grundbau::GB_TagTable_GetTag(file.tags, name.c_str()) != 0)
                    << file.path << ": " << name;
            }
        }
        // At least eleven keys must have been read, so the test cannot pass by checking nothing.
        EXPECT_GT(keys, 10) << file.path;
    }
}
