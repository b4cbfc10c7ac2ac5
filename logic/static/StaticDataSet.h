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
