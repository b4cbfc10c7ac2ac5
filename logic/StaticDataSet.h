// All static type data managers of the logic, built in the order of the logic root, for
// programs that need the type tables without a game root (tests, benchmarks, tools).
#pragma once

#include "logic/StaticAnimalTypes.h"
#include "logic/StaticAtomicAnimations.h"
#include "logic/StaticGoodTypes.h"
#include "logic/StaticHouseTypes.h"
#include "logic/StaticJobTypes.h"
#include "logic/StaticLandscapeTypes.h"
#include "logic/StaticTribeTypes.h"
#include "logic/StaticVehicleTypes.h"
#include "logic/StaticWeaponTypes.h"

namespace NJ7Logic
{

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
