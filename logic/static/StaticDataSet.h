// All static type data managers of the logic, built in the order of the logic root, for
// programs that need the type tables without a game root (tests, benchmarks, tools).
#pragma once

#include "logic/static/StaticAnimalTypes.h"
#include "logic/static/StaticAtomicAnimations.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/StaticLandscapeTypes.h"
#include "logic/static/StaticTribeTypes.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/static/StaticWeaponTypes.h"

namespace NJ7Logic
{

// The files the managers read, in the order of the logic root.
constexpr const char* kStaticDataFiles[] = {
    "data\\logic\\landscapetypes.ini",
    "data\\logic\\trianglepatterntypes.ini",
    "data\\logic\\goodtypes.ini",
    "data\\logic\\housetypes.ini",
    "data\\logic\\vehicletypes.ini",
    "data\\logic\\atomicanimations\\atomicanimations.ini",
    "data\\logic\\tribetypes\\tribetypes.ini",
    "data\\logic\\jobtypes.ini",
    "data\\logic\\weapontypes.ini",
    "data\\logic\\armortypes.ini",
    "data\\logic\\animaltypes.ini",
    "data\\logic\\humanjobexperiencetypes.ini",
};
constexpr int kStaticDataFileCount = int(sizeof kStaticDataFiles / sizeof kStaticDataFiles[0]);

class CStaticDataSet
{
public:
    // Members are built in declaration order and destroyed in reverse.
    CStaticLandscapeTypeDataManager landscapes;
    CStaticTrianglePatternTypeDataManager patterns;
    CStaticGoodTypeDataManager goods;
    CStaticHouseTypeDataManager houses;
    CStaticVehicleTypeDataManager vehicles;
    CStaticAtomicAnimationDataManager atomics;
    CStaticTribeTypeDataManager tribes;
    CStaticJobTypeDataManager jobs;
    CStaticWeaponTypeDataManager weapons;
    CStaticArmorTypeDataManager armors;
    CStaticAnimalTypeDataManager animals;
    CStaticHumanJobExperienceTypeDataManager experience;
};

} // namespace NJ7Logic
