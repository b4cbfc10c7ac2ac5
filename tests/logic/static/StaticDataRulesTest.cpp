// The loading rules of the static type data managers, each shown on a small file.
#include "TestSupport.h"
#include "logic/static/StaticDataSet.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace NJ7Logic;

namespace
{

// A game root of its own with the given logic data files.
class StaticRules : public ::testing::Test
{
protected:
    // The path is taken below data/logic and the text becomes the whole file. Call it before
    // building a manager, since the managers read their files in their constructors.
    void Write(const std::string& relative, const std::string& text)
    {
        TestSupport::WriteNativeFile(m_dir.Native("data/logic/" + relative), text);
    }
    // This refers to the live list, so the number grows as further managers are built within one
    // test. A test can read it after one manager and again after the next.
    const std::vector<std::string>& Reports() const { return m_reports.Warnings(); }

    // GoogleTest builds a new fixture object for each test, so neither files nor reports pass from
    // one test to another. The directory is created before the capture and destroyed after it.
    TestSupport::CTempDir m_dir;
    TestSupport::CReportCapture m_reports;
};

} // namespace

// Sections for type 88 and type 0, an unknown key and surplus or impossible transitions surround
// one good entry, to show that the bad input leaves its neighbours alone.
TEST_F(StaticRules, LandscapeIndexRangeAndTransitions)
{
    Write("landscapetypes.ini",
          "[landscapetype]\ntype = 88\nname = \"too far\"\n"
          "[landscapetype]\ntype = 0\nname = \"not none\"\n"
          "[landscapetype]\nname = \"late index\"\nmaximumvalency = 7\n"
          "transition = 3, 0, 2, -1, 1\ntransition = 4, 0, 2, 1, 1\ntransition = 5, 6, 0, 0, 1\n"
          "transition = 6, 0, 0, 0, 1\ntransition = 13, 2, 1, 5, 720\ntransition = 8, 0, 0, 0, 1\n"
          "unknownkey = 4\ntype = 1\nallowedonland = 5\nplayeridallowed = 0\n"
          "[landscapetype]\ntype = 2\ntransition = 32, 0, 0, 0, 1\ntransition = 3, 88, 0, 0, 1\n");
    CStaticLandscapeTypeDataManager manager;
    // Entry 0 is filled by the manager itself, and the section that tries to rename it to "not
    // none" has no effect.
    EXPECT_STREQ(g_pLandscapeTypes[0].name, "none");
    EXPECT_EQ(g_pLandscapeTypes[0].debugColor.red, 100);
    const SLandscapeTypeData& r = g_pLandscapeTypes[1];
    EXPECT_STREQ(r.name, "late index"); // the index key may stand anywhere in its section
    EXPECT_EQ(r.maximumValency, 7);
    // The file says 5, and the field keeps just yes or no, so it becomes 1.
    EXPECT_EQ(r.allowedOnLand, 1);
    EXPECT_EQ(r.actionCount, 5); // the sixth transition is ignored
    // The set has one bit for each accepted action number, here 8 + 16 + 32 + 64 + 8192 = 8312.
    // Action 8 came sixth and must be missing from the set as well as from the list, or the two
    // would disagree.
    EXPECT_EQ(r.actionSet, (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 13));
    // The last number of the line "13, 2, 1, 5, 720" is the result. FindAction searches by action
    // number and gives null for an action that was not stored.
    EXPECT_EQ(r.FindAction(13)->result, 720);
    EXPECT_EQ(r.FindAction(8), nullptr);
    // An action beyond the 32-bit set and a new type beyond the table are refused.
    EXPECT_EQ(g_pLandscapeTypes[2].actionCount, 0);
    // The file holds more than two ignored entries, so some of them are dropped without a report.
    EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(StaticRules, TrianglePatternNoneIsBorder)
{
    Write("trianglepatterntypes.ini", "[trianglepatterntype]\ntype = 3\ndebugname = \"water\"\niswater = 1\n"
                                      "moveresistance = 6\ndebugcolor = 1, 2, 3\n");
    CStaticTrianglePatternTypeDataManager manager;
    // The file has no section for type 0, so its border flag and its colour come from the manager.
    EXPECT_TRUE(g_pTrianglePatternTypes[0].isBorder);
    EXPECT_EQ(g_pTrianglePatternTypes[0].debugColor.green, 60);
    EXPECT_STREQ(g_pTrianglePatternTypes[3].name, "water");
    EXPECT_EQ(g_pTrianglePatternTypes[3].isWater, 1);
    EXPECT_EQ(g_pTrianglePatternTypes[3].moveResistance, 6);
    EXPECT_EQ(g_pTrianglePatternTypes[3].debugColor.red, 1);
    EXPECT_EQ(g_pTrianglePatternTypes[3].debugColor.blue, 3);
}

// Good 4 tests repeated keys and overlong lists, good 5 lacks its landscape, and good 66 lies
// beyond the table.
TEST_F(StaticRules, GoodsKeepFirstWeaponAndCountInputs)
{
    Write("goodtypes.ini", "[goodtype]\ntype = 4\nname = \"a name longer than twenty-nine characters\"\n"
                           "landscapetype = 50\nweaponType = 0\nweaponType = 3\nweaponType = 5\narmorType = 2\n"
                           "productionInputGoods = 5, 6, 5\nproductionInputGoods = 7, 5, 8, 9, 10, 11, 12, 13\n"
                           "[goodtype]\ntype = 5\nname = \"without landscape\"\n"
                           "[goodtype]\ntype = 66\nname = \"out of range\"\nlandscapetype = 1\n");
    CStaticGoodTypeDataManager manager;
    const SGoodTypeData& r = g_pGoodTypes[4];
    EXPECT_STREQ(r.name, "a name longer than twenty-nin"); // 29 characters taken
    // Zero does not count as a weapon, so the first line leaves the place free. Then 3 takes it
    // and the later 5 is ignored.
    EXPECT_EQ(r.weaponType, 3);
    EXPECT_EQ(r.armorType, 2);
    // Input lines add up: three goods from the first and eight from the second make eleven, of
    // which ten fit.
    EXPECT_EQ(r.inputCount, 10);
    EXPECT_EQ(r.inputs[9], 12); // 13 is the eleventh
    // The ten stored inputs are 5, 6, 5, 7, 5, 8, 9, 10, 11, 12. Without the repeats eight goods
    // remain, in the order of first appearance, and good 5 has the amount 3. The dropped 13 must
    // not appear among them.
    EXPECT_EQ(r.distinctInputCount, 8);
    EXPECT_EQ(r.distinctInputs[0], 5);
    EXPECT_EQ(r.distinctInputAmounts[0], 3);
    EXPECT_EQ(r.landscapeGfx, -1);
    EXPECT_STREQ(g_pGoodTypes[5].name, "without landscape");
    // The next line reads the first report, so a wrong count has to stop the test here. The one
    // report belongs to good 5; good 66 is dropped without one, although it names a landscape.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], "a landscape type must be defined for each good type!!!");

    // Linking runs as a separate step after loading and asks the callback for the graphic of a
    // good's landscape type. Good 4 passes 50 and gets 17, while good 5 has no landscape and stays
    // at -1.
    CStaticGoodTypeDataManager::LinkGraphics([](int landscape) { return landscape == 50 ? 17 : -1; });
    EXPECT_EQ(g_pGoodTypes[4].landscapeGfx, 17);
    EXPECT_EQ(g_pGoodTypes[5].landscapeGfx, -1);
}

TEST_F(StaticRules, HouseStockHomeAndSchool)
{
    Write("housetypes.ini", "[logichousetype]\nlogictype = 3\nlogichomesize = 4\nlogicmaintype = 2\n"
                            "logicstock = 16, 1500, 1\nlogicstock = 66, 10, 0\nlogicstock = 17, 10, 0\n"
                            "logicproduction = 17\nlogicproduction = 70\n"
                            "debugname = \"a dwelling\"\n"
                            "[logichousetype]\nlogictype = 38\nlogicmaintype = 4\nlogicschoolsize = 12\n"
                            "logicworker = 30, 2\nlogicstock = 15, 10, 0\n"
                            "[logichousetype]\nlogictype = 40\nlogicmaintype = 4\nlogicschoolsize = 12\n"
                            "logicvehicletype = 9\n");
    CStaticHouseTypeDataManager manager;
    const SHouseTypeData& r = g_pHouseTypes[3];
    // Unlike the index key, the main type must stand above the keys that depend on it. The home
    // size of 4 is read while the main type is still unknown, so it is dropped.
    EXPECT_EQ(r.homeSize, 0); // before the main type 2
    // Good 66 is refused and takes no slot, so good 17 moves up to slot 1 behind good 16.
    EXPECT_EQ(r.stockCount, 2);
    // A capacity above the limit is cut, not refused: 1500 becomes 1000.
    EXPECT_EQ(r.stock[0].capacity, 1000);
    EXPECT_EQ(r.stockSlotOfGood[17], 1);
    EXPECT_EQ(r.stockSlotOfGood[18], -1);
    EXPECT_EQ(r.productionCount, 1);
    EXPECT_EQ(g_pHouseTypes[38].schoolSize, 12);
    EXPECT_EQ(g_pHouseTypes[40].schoolSize, 0); // only types 38 and 39 are schools
    EXPECT_EQ(g_pHouseTypes[40].vehicleType, 0);
    // House 20 has no section, yet its slots must read -1, because 0 would mean that the good lies
    // in the first slot.
    EXPECT_EQ(g_pHouseTypes[20].stockSlotOfGood[5], -1);
    // House 38 has no production line. It is found through its worker line for job 30 and its
    // stock line for good 15, whose last value is 0.
    EXPECT_EQ(CStaticHouseTypeDataManager::FindTypeByJobAndOutput(30, 15), 38);
    EXPECT_EQ(CStaticHouseTypeDataManager::FindTypeByOutput(17), 3);
    // The stock line of good 16 ends in 1, which makes it an input. A search without a match
    // returns 0, so callers must treat 0 as no house.
    EXPECT_EQ(CStaticHouseTypeDataManager::FindTypeByOutput(16), 0); // an input only
    // The capacity 1500, good 66, production 70 and vehicle 9 were all not taken as written, yet
    // there is one report. Most rejected values here pass in silence.
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(StaticRules, VehicleGoodsPassengersAndLimits)
{
    Write("vehicletypes.ini", "[vehicletype]\ntype = 2\nlogicgood = 60\nlogicgood = 5\nlogicgood = 3\nlogicgood = 5\n"
                              "logicpassenger = 25\nlogicpassenger = 56\nstockslots = 1000\npassengerslots = 30\n"
                              "vehicleslots = 6\npassengervector = 3, 2\nlogicdragginganimaltribe = 10\n");
    CStaticVehicleTypeDataManager manager;
    const SVehicleTypeData& r = g_pVehicleTypes[2];
    // Good 60 is refused and the second 5 adds nothing, so goods 5 and 3 get slots 0 and 1 in the
    // order of the file.
    EXPECT_EQ(r.carriedGoodCount, 2);
    EXPECT_EQ(r.cargoSlotOfGood[5], 0);
    EXPECT_EQ(r.cargoSlotOfGood[3], 1);
    // A refused good must be missing both from the slot table, where -1 marks it, and from the
    // carried flags.
    EXPECT_EQ(r.cargoSlotOfGood[60], -1);
    EXPECT_EQ(r.carriedGood[60], 0);
    EXPECT_EQ(r.passengerJob[25], 1);
    // The file asks for 1000 stock slots. Too large a value is replaced by the limit, so the
    // vehicle stays usable.
    EXPECT_EQ(r.stockSlots, kVehicleStockSlotsLimit);
    EXPECT_EQ(r.passengerSlots, kVehiclePassengerSlotsLimit);
    EXPECT_EQ(r.vehicleSlots, kVehicleVehicleSlotsLimit);
    EXPECT_EQ(r.passengerVector[0], 3);
    EXPECT_EQ(r.draggingAnimalTribe, 10);
    // Entry 0 has this radius without a section of its own.
    EXPECT_EQ(g_pVehicleTypes[0].debugRadius, 10);
    EXPECT_EQ(Reports().size(), 3u);
}

TEST_F(StaticRules, TribesAtomicsListsAndNeeds)
{
    Write("atomicanimations/atomicanimations.ini",
          "[atomicanimation]\nname = \"walk\"\nlength = 12\n"
          "[atomicanimation]\nname = \"Work\"\neventx = 50, 1, 2\nlength = 40\neventx = 50, 3, 4\nevent = 7, 5, 6\n"
          "startdirection = 2\ninterruptable = 1\n"
          "[atomicanimation]\nname = \"no length\"\n");
    std::string tribes = "[tribetype]\ntype = 15\nname = \"invalid\"\n"
                         "[tribetype]\ntype = 25\nname = \"valid\"\n"
                         "setatomic = 6, 24, \"work\"\nsetatomic = 6, 24, \"walk\"\nsetatomic = 6, 1, \"unknown\"\n"
                         "setatomic = 56, 1, \"walk\"\nsetatomic = 6, 92, \"walk\"\n"
                         "needforgood = 12, 7, 1, 2, 3, 4, 5\nneedforgood = 66, 1\n"
                         "jobEnablesGood = 8, 5, 6, 70, 7\njobDefaultGood = 9, 6\n"
                         "toBuildHouseNeedGood = 3, 5, 5, 3\n";
    // The lines name the jobs 1 to 50, and the last one names job 1 again, so the list must end
    // with 50 entries.
    for (int i = 0; i < 51; ++i)
        tribes += "jobEnablesJob = 6, " + std::to_string(i % 50 + 1) + "\n";
    Write("tribetypes/tribetypes.ini", tribes);

    // The animations have to be loaded before the tribes, because setatomic names an animation and
    // the tribe table stores its index.
    CStaticAtomicAnimationDataManager atomics;
    ASSERT_EQ(g_AtomicAnimationCount, 3);
    const SAtomicAnimationData& work = g_pAtomicAnimations[1];
    EXPECT_EQ(work.eventCount, 2); // the eventx before the length is ignored
    // An eventx time is relative to the length: 50 with a length of 40 gives 20. That is why the
    // length has to stand above it. The plain event line keeps its time of 7 unchanged.
    EXPECT_EQ(work.events[0].time, 20);
    EXPECT_EQ(work.events[0].values[0], 3);
    EXPECT_EQ(work.events[1].time, 7);
    EXPECT_EQ(work.startDirection, 2);
    EXPECT_EQ(work.endDirection, -1);
    // Names are compared without regard to case, which also lets the tribe file write "work" for
    // the animation "Work".
    EXPECT_EQ(CStaticAtomicAnimationDataManager::FindByName("WORK"), 1);
    EXPECT_EQ(CStaticAtomicAnimationDataManager::FindByName("run"), -1);
    EXPECT_EQ(g_pAtomicAnimations[2].length, 1); // a length of 0 is refused
    ASSERT_EQ(Reports().size(), 1u);

    CStaticTribeTypeDataManager tribesManager;
    EXPECT_EQ(g_pTribeTypes[15].name[0], '\0');
    const STribeTypeData& r = g_pTribeTypes[25];
    EXPECT_STREQ(r.name, "valid");
    // "work" resolves to index 1. The following line would have set "walk", which is index 0.
    EXPECT_EQ(r.atomicAnimation[6][24], 1); // the first setatomic stays
    EXPECT_EQ(r.atomicAnimation[6][1], -1);
    EXPECT_EQ(g_pTribeTypes[3].atomicAnimation[6][1], -1); // a tribe without a section animates nothing
    EXPECT_EQ(r.needForGood[12].first, 7);
    // After the good 12 and the first value 7 come five more numbers. The first three are kept,
    // and 4 and 5 are dropped.
    EXPECT_EQ(r.needForGood[12].furtherCount, 3);
    EXPECT_EQ(r.needForGood[12].further[2], 3);
    EXPECT_EQ(r.jobs[8].enabledGoodCount, 2); // 70 ends the line
    // Job 8 enables good 6 first, but the later default good line of job 9 takes it over. Good 5
    // is no job's default and stays with job 8.
    EXPECT_EQ(r.goods[6].enablingJob, 9);
    EXPECT_EQ(r.goods[5].enablingJob, 8);
    EXPECT_EQ(r.jobs[9].defaultGood, 6);
    EXPECT_EQ(r.jobs[6].enabledJobCount, 50);
    // Repeated goods count here, since a house may need two of the same: 5, 5, 3 gives three
    // entries.
    EXPECT_EQ(r.houses[3].neededGoodCount, 3);
    // This is still the report from the animations. The tribe manager drops the invalid tribe, the
    // unknown animation and the numbers out of range without adding one.
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(StaticRules, JobsFirstDefinitionWinsAndMissingOnesAreReported)
{
    std::string jobs;
    // A job without a definition is reported, so all others up to 55 are written and the gap at 9
    // is the single one.
    for (int j = 1; j <= 55; ++j)
    {
        if (j == 9)
            continue;
        jobs += "[jobtype]\ntype = " + std::to_string(j) + "\nName = \"job " + std::to_string(j) + "\"\n";
        if (j == 6)
            jobs += "Allowatomic = 1\nAllowatomic = 92\nAllowatomic = 24\n";
        // The base job copies the atomics of job 6, which the loop has already written. The second
        // base line is ignored, and the lines after it change the copy: 24 is taken away and 41 is
        // added.
        if (j == 7)
            jobs += "Baseatomics = 6\nBaseatomics = 5\nForbidatomic = 24\nAllowatomic = 41\nCanBeTrainedFlag = 3\n";
    }
    jobs += "[jobtype]\ntype = 7\nName = \"second seven\"\n";
    Write("jobtypes.ini", jobs);
    CStaticJobTypeDataManager manager;
    const SJobTypeData& r = g_pJobTypes[7];
    EXPECT_STREQ(r.name, "job 7");
    EXPECT_EQ(r.baseJob, 6);
    EXPECT_EQ(r.allowedAtomic[1], 1);
    EXPECT_EQ(r.allowedAtomic[24], 0);
    EXPECT_EQ(r.allowedAtomic[41], 1);
    // The flag is 3 in the file and is stored as 1.
    EXPECT_EQ(r.canBeTrained, 1);
    const std::vector<std::string> expected = {
        "CStaticJobTypeDataManager::CStaticJobTypeDataManager()\nError while parsing jobtypes.ini\n\n"
        "Missing definition for Job #9!\n(numeric value in TJobTypes enum)"};
    // Comparing the whole list also proves that the second section for job 7 and the atomic 92
    // cause no report.
    EXPECT_EQ(Reports(), expected);
}

TEST_F(StaticRules, MissingFilesLeaveEmptyTablesSilently)
{
    CStaticDataSet data;
    // The entries named "none" are made by the managers, so they exist without a file, while job 1
    // stays empty.
    EXPECT_STREQ(g_pJobTypes[0].name, "none");
    EXPECT_EQ(g_pJobTypes[1].name[0], '\0');
    EXPECT_EQ(g_AtomicAnimationCount, 0);
    EXPECT_EQ(CStaticAtomicAnimationDataManager::FindByName("walk"), -1);
    // The weapon table has a row for each tribe, and the last tribe must have its "none" entry
    // too.
    EXPECT_STREQ(g_pWeaponTypes[41][0].name, "none");
    EXPECT_EQ(g_pAnimalTypes[0].moveSpeed, kAnimalDefaultMoveSpeed);
    // An absent job file does not count as 55 missing definitions; those are reported when the
    // file exists but has gaps.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(StaticRules, WeaponsArmorAnimalsAndExperience)
{
    Write("weapontypes.ini", "[weapontype]\ntribetype = 3\ntype = 0\nname = \"bare hands\"\n"
                             "[weapontype]\ntype = 4\nname = \"no tribe\"\n"
                             "[weapontype]\ntribetype = 3\ntype = 4\nname = \"spear\"\ndamagevalue = 2, 40\n"
                             "damagevalue = 8, 1\nsoundtype_hit = 7, 3\nmunitiontype = 0\njobtype = 32\n"
                             "[weapontype]\ntribetype = 42\ntype = 4\nname = \"too far\"\n");
    Write("armortypes.ini", "[armortype]\ntype = 2\nname = \"leather\"\ngoodtype = 38\nblockingValue = 20\n");
    Write("animaltypes.ini", "[animaltype]\ntribetype = 9\naggressive = 1\n"
                             "[animaltype]\ntribetype = 15\nmovespeed = 3\n"
                             "[animaltype]\ntribetype = 10\nmovespeed = 12\nhitpoints_adult = 3000\n");
    Write("humanjobexperiencetypes.ini",
          "[humanjobexperiencetype]\ntype = 4\nname = \"baking\"\njob = 12\ngood = 16, 8, 1\n"
          "[humanjobexperiencetype]\ntype = 4\nname = \"again\"\njob = 12\n"
          "[humanjobexperiencetype]\ntype = 5\nname = \"odd\"\njob = 60\nexperiencefactor = 150\n");
    CStaticDataSet data;
    EXPECT_STREQ(g_pWeaponTypes[3][0].name, "bare hands"); // type 0 overwrites "none"
    EXPECT_STREQ(g_pWeaponTypes[3][4].name, "spear");
    // The first number of a damage or sound line is the index and the second is the value stored
    // there.
    EXPECT_EQ(g_pWeaponTypes[3][4].damageValue[2], 40);
    EXPECT_EQ(g_pWeaponTypes[3][4].hitSoundType[7], 3);
    // The presence of the key sets this flag, even though the munition type given is 0.
    EXPECT_EQ(g_pWeaponTypes[3][4].hasMunition, 1);
    EXPECT_EQ(g_pWeaponTypes[3][4].jobType, 32);
    // A weapon section needs both a tribe and a type. The one without a tribe must not land in
    // some default row.
    EXPECT_EQ(g_pWeaponTypes[1][4].name[0], '\0');
    EXPECT_STREQ(g_pArmorTypes[2].name, "leather");
    EXPECT_EQ(g_pArmorTypes[2].blockingValue, 20);
    // The animal table starts at the first animal tribe, so the tribe number has to be reduced by
    // that offset.
    const SAnimalTypeData& horse = g_pAnimalTypes[9 - kAnimalTribeFirst];
    // The section gives neither speed nor hit points, so 8, 500 and 1000 are the defaults.
    EXPECT_EQ(horse.moveSpeed, 8);
    EXPECT_EQ(horse.babyHitPoints, 500);
    EXPECT_EQ(horse.adultHitPoints, 1000);
    EXPECT_EQ(horse.aggressive, 1);
    EXPECT_EQ(g_pAnimalTypes[15 - kAnimalTribeFirst].moveSpeed, kAnimalDefaultMoveSpeed); // 15 is no tribe
    EXPECT_EQ(g_pAnimalTypes[10 - kAnimalTribeFirst].adultHitPoints, 3000);
    const SJobExperienceTypeData& baking = g_pJobExperienceTypes[4];
    // The first section for a type wins, so "again" is ignored. The factor 100 and the counter 10
    // are defaults, as the file gives neither.
    EXPECT_STREQ(baking.name, "baking");
    EXPECT_EQ(baking.firstGood, 16);
    EXPECT_EQ(baking.secondGood, 8);
    EXPECT_EQ(baking.experienceFactor, 100);
    EXPECT_EQ(baking.baseRepeatCounter, 10);
    // The ignored second section must not enter type 4 into the list of job 12 again.
    EXPECT_EQ(g_pJobExperienceByJob[12].count, 1);
    EXPECT_EQ(g_pJobExperienceByJob[12].types[0], 4);
    EXPECT_EQ(g_pJobExperienceTypes[5].job, 60); // kept, listed nowhere, reported
    EXPECT_EQ(g_pJobExperienceTypes[5].experienceFactor, 150);
    // The report concerns job 60. The weapon sections without a usable tribe, the animal of tribe
    // 15 and the repeated type 4 are dropped silently.
    EXPECT_EQ(Reports().size(), 1u);
}
