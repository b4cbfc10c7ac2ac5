// Static data files full of random keys and edge values: loading never reads or writes outside
// a table (the sanitizer build checks every access), and every count and index that later code
// uses to address a fixed table stays inside it.
#include "RandomStaticFile.h"
#include "TestSupport.h"
#include "logic/static/StaticDataSet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{

struct SDataFile
{
    const char* path;
    const char* section;
    std::vector<const char*> keys; // the index keys first
};

const std::vector<SDataFile> kFiles = {
    {"landscapetypes.ini", "landscapetype",
     {"type", "name", "allowedonland", "allowedonwater", "allowedoneverything", "maximumvalency", "playeridallowed",
      "transition", "debugcolor"}},
    {"trianglepatterntypes.ini", "trianglepatterntype",
     {"type", "humancanwalkon", "housecanbebuildon", "island", "iswater", "isborder", "moveresistance", "debugname"}},
    {"goodtypes.ini", "goodtype",
     {"type", "name", "landscapetype", "weaponType", "armorType", "isBioLandscapeFlag", "landscapeToHarvest",
      "landscapeToPickup", "landscapeToStore", "atomicForHarvesting", "atomicForProduction", "productionInputGoods"}},
    {"housetypes.ini", "logichousetype",
     {"logictype", "logicmaintype", "logichomesize", "logicschoolsize", "logicworker", "logicstock",
      "logicproduction", "logicvehicletype", "debugname", "debugcolor"}},
    {"vehicletypes.ini", "vehicletype",
     {"type", "name", "stockslots", "logicgood", "passengerslots", "logicpassenger", "passengervector",
      "vehicleslots", "logicdragginganimaltribe", "logictransformvehicleType"}},
    {"atomicanimations/atomicanimations.ini", "atomicanimation",
     {"name", "length", "interruptable", "event", "eventx", "startdirection"}},
    {"tribetypes/tribetypes.ini", "tribetype",
     {"type", "name", "setatomic", "allowjob", "allowgood", "allowequip", "allowhouse", "allowvehicle",
      "needforjob", "needforgood", "needforhouse", "needforvehicle", "needforequipment", "needforarmor",
      "needforweapon", "trainforjob", "trainforgood", "jobEnablesJob", "jobEnablesGood", "jobEnablesHouse",
      "jobEnablesVehicle", "jobEnablesEquipment", "jobDefaultGood", "toBuildHouseNeedJob", "toBuildHouseNeedGood",
      "toBuildVehicleNeedJob", "toBuildVehicleNeedGood", "toProduceGoodNeedHouse"}},
    {"jobtypes.ini", "jobtype", {"type", "Name", "Baseatomics", "Allowatomic", "Forbidatomic", "CanBeTrainedFlag"}},
    {"weapontypes.ini", "weapontype",
     {"tribetype", "type", "name", "goodtype", "jobtype", "damagevalue", "munitiontype", "atomicactiontype",
      "soundtype_hit", "soundtype_nohit"}},
    {"armortypes.ini", "armortype", {"type", "name", "goodtype", "blockingValue"}},
    {"animaltypes.ini", "animaltype", {"tribetype", "movespeed", "maximumgroupsize", "aggressive"}},
    {"humanjobexperiencetypes.ini", "humanjobexperiencetype", {"type", "name", "job", "good", "experiencefactor"}},
};

template <class T> void ExpectIn(T value, int first, int last, const char* what)
{
    EXPECT_TRUE(value >= first && value <= last) << what << " " << value;
}

} // namespace

TEST(StaticDataRandomTest, EdgeValuesStayInsideTheTables)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        TestSupport::CTempDir dir;
        Grundbau::CRandom random(seed * 7919);
        TestSupport::WriteNativeFile(dir.Native("data/logic/atomicanimations/atomicanimations.ini"),
                                     "[atomicanimation]\nname = \"walk\"\nlength = 10\n");
        for (const SDataFile& file : kFiles)
        {
            std::string text = StaticDataTesting::RandomStaticFile(file.section, file.keys, random);
            if (std::string(file.section) == "atomicanimation")
                text = "[atomicanimation]\nname = \"walk\"\nlength = 10\n" + text;
            TestSupport::WriteNativeFile(dir.Native(std::string("data/logic/") + file.path), text);
        }
        TestSupport::CReportCapture reports;
        CStaticDataSet data;

        for (int t = 0; t < kLandscapeTypeCount; ++t)
        {
            const SLandscapeTypeData& r = g_pLandscapeTypes[t];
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
                for (int a = 0; a < kAtomicActionCount; ++a)
                    ExpectIn(r.atomicAnimation[j][a], -1, g_AtomicAnimationCount - 1, "animation");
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
        for (int a = 0; a < kAnimalTypeCount; ++a)
            EXPECT_GE(g_pAnimalTypes[a].moveSpeed, 1);
        for (int j = 0; j < kTribeJobs; ++j)
            ExpectIn(g_pJobExperienceByJob[j].count, 0, kJobExperiencePerJob, "experience list");
        for (int e = 0; e < kJobExperienceTypeCount; ++e)
        {
            ExpectIn(g_pJobExperienceTypes[e].firstGood, 0, kGoodTypeCount - 1, "experience good");
            ExpectIn(g_pJobExperienceTypes[e].secondGood, 0, kGoodTypeCount - 1, "experience good");
        }
        if (HasFailure())
            break;
    }
}
