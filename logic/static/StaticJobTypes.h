// Job types (data\logic\jobtypes.ini), numbered as TJobTypes: 1 baby girl, 2 baby boy, 3 girl,
// 4 boy, 5 woman, 6 man, 7 builder, 8 to 30 crafts, 31 to 41 soldiers, 42 to 47 heroes,
// 48 and 49 young and grown animals, 50 to 55 vehicle crews.
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticGoodTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kJobTypeCount = 56; // jobs 1 to 55

struct SJobTypeData
{
    char name[32];
    int32_t baseJob; // 0: none
    uint8_t allowedAtomic[kAtomicActionCount];
    uint8_t needsReligion;
    uint8_t ignoresHomeHouse;
    uint8_t canHaveWorkHouse;
    uint8_t mustHaveWorkHouse;
    uint8_t mustHaveFinishedWorkHouse;
    uint8_t userCanChangeProduction;
    uint8_t userShouldAttachWorkPlaceAfterJobChange;
    uint8_t canBeTrained;
    // What the computer players' economy reads: the job produces goods, and does so in a house.
    uint8_t isProducingJob;
    uint8_t isHouseJob;
};

extern SJobTypeData* g_pJobTypes;

class CStaticJobTypeDataManager : public TSingletonManager<CStaticJobTypeDataManager>
{
public:
    CStaticJobTypeDataManager();
    ~CStaticJobTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();
};

} // namespace NJ7Logic
