// Static data files full of random keys and edge values: loading never reads or writes outside
// a table (the sanitizer build checks every access), and every count and index that later code
// uses to address a fixed table stays inside it.
#include "RandomStaticFile.h"
#include "TestSupport.h"
#include "logic/static/StaticDataSet.h"

#include <gtest/gtest.h>
#include <string>

using namespace NJ7Logic;

namespace
{

// Both ends belong to the range, so an index into a table of n entries is tested from 0 to n - 1,
// while a count is tested from 0 to the full capacity. A failed check is recorded with the label
// and the value, and the test goes on to the next one.
template <class T>
void ExpectIn(T value, int first, int last, const char* what)
{
    EXPECT_TRUE(value >= first && value <= last) << what << " " << value;
}

} // namespace

TEST(StaticDataRandomTest, EdgeValuesStayInsideTheTables)
{
    // The seeds passed on are fixed, from 7919 in the first round to 47514 in the sixth, so a
    // failing round can be repeated with the same input.
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        // A directory for this round alone keeps files of an earlier seed out of the load. Being
        // declared first, it is destroyed after the capture and the data set.
        TestSupport::CTempDir dir;
        Grundbau::CRandom random(seed * 7919);
        for (const StaticDataTesting::SDataFile& file : StaticDataTesting::DataFiles())
        {
            // One generator serves all files of a round, so the content of a file also depends on
            // how many numbers the files before it drew. Changing the order of the list changes
            // the data under test.
            TestSupport::WriteNativeFile(dir.Native(std::string("data/logic/") + file.path),
                                         StaticDataTesting::RandomStaticFile(file, random));
        }
        TestSupport::CReportCapture reports;
        // Building the set loads the files and fills the global tables, so it has to follow the
        // writing. The captured reports are not compared, because random input may rightly cause
        // many of them.
        CStaticDataSet data;

        for (int t = 0; t < kLandscapeTypeCount; ++t)
        {
            const SLandscapeTypeData& r = g_pLandscapeTypes[t];
            // A full list has a count equal to its capacity, so the upper end is not reduced by
            // one here as it is for an index. The loop below uses this count to walk the fixed
            // array.
            ExpectIn(r.actionCount, 0, kLandscapeActionEntries, "action count");
            for (int a = 0; a < r.actionCount; ++a)
                ExpectIn(r.actions[a].newType, 0, kLandscapeTypeCount - 1, "new type");
        }
        for (int g = 0; g < kGoodTypeCount; ++g)
        {
            const SGoodTypeData& r = g_pGoodTypes[g];
            ExpectIn(r.landscapeType, 0, kLandscapeTypeCount - 1, "pile landscape");
            ExpectIn(r.landscapeToHarvest, 0, kLandscapeTypeCount - 1, "harvest landscape");
            ExpectIn(r.weaponType, 0, kWeaponTypeCount - 1, "weapon");
            ExpectIn(r.armorType, 0, kArmorTypeCount - 1, "armor");
            ExpectIn(r.atomicForProduction, 0, kAtomicActionCount - 1, "atomic");
            ExpectIn(r.inputCount, 0, kGoodProductionInputs, "inputs");
            for (int i = 0; i < r.inputCount; ++i)
                ExpectIn(r.inputs[i], 0, kGoodTypeCount - 1, "input");
        }
        for (int h = 0; h < kHouseTypeCount; ++h)
        {
            const SHouseTypeData& r = g_pHouseTypes[h];
            ExpectIn(r.workerCount, 0, kHouseWorkerEntries, "workers");
            ExpectIn(r.stockCount, 0, kHouseStockEntries, "stock");
            ExpectIn(r.productionCount, 0, kHouseProductionEntries, "production");
            ExpectIn(r.vehicleType, 0, kVehicleTypeCount - 1, "vehicle");
            for (int w = 0; w < r.workerCount; ++w)
                ExpectIn(r.workers[w].job, 0, kJobTypeCount - 1, "worker job");
            for (int s = 0; s < r.stockCount; ++s)
            {
                ExpectIn(r.stock[s].good, 0, kGoodTypeCount - 1, "stock good");
                // The lower end is the smallest int, so in effect the upper limit alone is tested.
                // It is written as a subtraction because 2147483648 does not fit an int and would
                // make the literal a wider type.
                ExpectIn(r.stock[s].capacity, -2147483647 - 1, kHouseStockCapacityLimit, "capacity");
            }
        }
        for (int v = 0; v < kVehicleTypeCount; ++v)
        {
            const SVehicleTypeData& r = g_pVehicleTypes[v];
            ExpectIn(r.stockSlots, 0, kVehicleStockSlotsLimit, "stock slots");
            ExpectIn(r.passengerSlots, 0, kVehiclePassengerSlotsLimit, "passenger slots");
            ExpectIn(r.vehicleSlots, 0, kVehicleVehicleSlotsLimit, "vehicle slots");
            ExpectIn(r.draggingAnimalTribe, 0, kTribeTypeCount - 1, "draught tribe");
            ExpectIn(r.transformVehicleType, 0, kVehicleTypeCount - 1, "transform");
            ExpectIn(r.carriedGoodCount, 0, kVehicleCargoGoodLast, "cargo goods");
        }
        // This bound comes from the loaded file and not from a constant, so it may be 0, and then
        // nothing is checked here.
        for (int i = 0; i < g_AtomicAnimationCount; ++i)
        {
            ExpectIn(g_pAtomicAnimations[i].eventCount, 0, kAtomicAnimationEvents, "events");
            EXPECT_GE(g_pAtomicAnimations[i].length, 1);
        }
        for (int t = 0; t < kTribeTypeCount; ++t)
        {
            const STribeTypeData& r = g_pTribeTypes[t];
            for (int j = 0; j < kTribeJobs; ++j)
            {
                ExpectIn(r.jobs[j].enabledJobCount, 0, kTribeListLimit, "enabled jobs");
                ExpectIn(r.jobs[j].defaultGood, 0, kGoodTypeCount - 1, "default good");
                // -1 stands for no animation. The upper end follows the number loaded: with 3
                // animations the range is -1 to 2, with none it shrinks to -1 alone.
                for (int a = 0; a < kAtomicActionCount; ++a)
                    ExpectIn(r.atomicAnimation[j][a], -1, g_AtomicAnimationCount - 1, "animation");
                // A need holds one first value and up to three further ones.
                ExpectIn(r.needForJob[j].furtherCount, 0, 3, "need values");
            }
            for (int h = 0; h < kTribeHouses; ++h)
                ExpectIn(r.houses[h].neededGoodCount, 0, kTribeListLimit, "house goods");
            for (int g = 0; g < kGoodTypeCount; ++g)
                ExpectIn(r.goods[g].neededHouse, 0, kTribeHouses - 1, "needed house");
        }
        for (int j = 0; j < kJobTypeCount; ++j)
            ExpectIn(g_pJobTypes[j].baseJob, 0, kJobTypeCount - 1, "base job");
        for (int t = 0; t < kTribeTypeCount; ++t)
        {
            for (int w = 0; w < kWeaponTypeCount; ++w)
            {
                ExpectIn(g_pWeaponTypes[t][w].goodType, 0, kGoodTypeCount - 1, "weapon good");
                ExpectIn(g_pWeaponTypes[t][w].jobType, 0, kJobTypeCount - 1, "weapon job");
            }
        }
        // A speed of 0 or less in the file must not reach the table.
        for (int a = 0; a < kAnimalTypeCount; ++a)
            EXPECT_GE(g_pAnimalTypes[a].moveSpeed, 1);
        for (int j = 0; j < kTribeJobs; ++j)
            ExpectIn(g_pJobExperienceByJob[j].count, 0, kJobExperiencePerJob, "experience list");
        for (int e = 0; e < kJobExperienceTypeCount; ++e)
        {
            ExpectIn(g_pJobExperienceTypes[e].firstGood, 0, kGoodTypeCount - 1, "experience good");
            ExpectIn(g_pJobExperienceTypes[e].secondGood, 0, kGoodTypeCount - 1, "experience good");
        }
        // Later seeds would mostly repeat the same failures, so the first bad round ends the test.
        // HasFailure also sees the failures that did not stop the loops above.
        if (HasFailure())
            break;
    }
}
