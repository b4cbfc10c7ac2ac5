// Static data files full of random keys and edge values, for the tests that load them.
#pragma once

#include "base/core/Random.h"
#include "logic/static/StaticDataSet.h"

#include <span>
#include <string>
#include <vector>

namespace StaticDataTesting
{

// A data file under data/logic/, its section name, its index keys and its manager's fields.
struct SDataFile
{
    const char* path;
    const char* section;
    std::vector<const char*> indexKeys;
    std::span<const NJ7Logic::SField> fields;
};

// Every static data file, in the order the managers load them.
inline std::vector<SDataFile> DataFiles()
{
    using namespace NJ7Logic;
    return {
        {"landscapetypes.ini", "landscapetype", {"type"}, CStaticLandscapeTypeDataManager::GetFields()},
        {"trianglepatterntypes.ini",
         "trianglepatterntype",
         {"type"},
         CStaticTrianglePatternTypeDataManager::GetFields()},
        {"goodtypes.ini", "goodtype", {"type"}, CStaticGoodTypeDataManager::GetFields()},
        {"housetypes.ini", "logichousetype", {"logictype"}, CStaticHouseTypeDataManager::GetFields()},
        {"vehicletypes.ini", "vehicletype", {"type"}, CStaticVehicleTypeDataManager::GetFields()},
        {"atomicanimations/atomicanimations.ini",
         "atomicanimation",
         {},
         CStaticAtomicAnimationDataManager::GetFields()},
        {"tribetypes/tribetypes.ini", "tribetype", {"type"}, CStaticTribeTypeDataManager::GetFields()},
        {"jobtypes.ini", "jobtype", {"type"}, CStaticJobTypeDataManager::GetFields()},
        {"weapontypes.ini", "weapontype", {"tribetype", "type"}, CStaticWeaponTypeDataManager::GetFields()},
        {"armortypes.ini", "armortype", {"type"}, CStaticArmorTypeDataManager::GetFields()},
        {"animaltypes.ini", "animaltype", {"tribetype"}, CStaticAnimalTypeDataManager::GetFields()},
        {"humanjobexperiencetypes.ini",
         "humanjobexperiencetype",
         {"type"},
         CStaticHumanJobExperienceTypeDataManager::GetFields()},
    };
}

// The index keys first, then every key of the manager's fields.
inline std::vector<const char*> KeysOf(const SDataFile& file)
{
    std::vector<const char*> keys = file.indexKeys;
    for (const NJ7Logic::SField& field : file.fields)
        keys.push_back(field.key);
    return keys;
}

// The bounds of the fixed tables the values index, one off on either side, and the extremes.
inline const int kEdgeValues[] = {-2147483647 - 1,
                                  -1,
                                  0,
                                  1,
                                  2,
                                  3,
                                  5,
                                  6,
                                  7,
                                  8,
                                  9,
                                  10,
                                  13,
                                  20,
                                  21,
                                  22,
                                  31,
                                  32,
                                  41,
                                  42,
                                  48,
                                  49,
                                  50,
                                  54,
                                  55,
                                  56,
                                  65,
                                  66,
                                  77,
                                  78,
                                  87,
                                  88,
                                  91,
                                  92,
                                  100,
                                  255,
                                  256,
                                  1000,
                                  1001,
                                  1500,
                                  10000,
                                  10001,
                                  2147483647};

// 120 sections of the file's section name with 1 to 30 key lines each, index keys often. A
// line has zero to eight values: edge numbers, and now and then the quoted name "walk" (the
// atomic animations begin with an animation of that name, for the tribes to find).
inline std::string RandomStaticFile(const SDataFile& file, Grundbau::CRandom& random)
{
    const std::vector<const char*> keys = KeysOf(file);
    std::string text;
    if (std::string(file.section) == "atomicanimation")
        text = "[atomicanimation]\nname = \"walk\"\nlength = 10\n";
    const size_t edgeCount = sizeof(kEdgeValues) / sizeof(kEdgeValues[0]);
    for (int s = 0; s < 120; ++s)
    {
        text += "[" + std::string(file.section) + "]\n";
        int count = 1 + static_cast<int>(random.Next() % 30);
        for (int k = 0; k < count; ++k)
        {
            // Index keys often, so that many sections are taken.
            size_t which = random.Next() % 3 == 0 ? random.Next() % 2 : random.Next() % keys.size();
            text += keys[which % keys.size()];
            int values = static_cast<int>(random.Next() % 9);
            for (int v = 0; v < values; ++v)
            {
                if (random.Next() % 6 == 0)
                    text += " \"walk\"";
                else
                    text += " " + std::to_string(kEdgeValues[random.Next() % edgeCount]);
            }
            text += "\n";
        }
    }
    return text;
}

} // namespace StaticDataTesting
