// Logic house types (data\logic\housetypes.ini).
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticGoodTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kHouseTypeCount = 55; // logic house types 1 to 54
constexpr int kHouseWorkerEntries = 10;
constexpr int kHouseStockEntries = 66;
constexpr int kHouseProductionEntries = 20;
constexpr int kHouseStockCapacityLimit = 1000;

enum THouseMainType
{
    kHouseMainDwelling = 2,
    kHouseMainProduction = 3,
    kHouseMainSchool = 4,
};

struct SHouseWorkerEntry
{
    int32_t job;
    int32_t count;
};

struct SHouseStockEntry
{
    int32_t good;
    int32_t capacity;
    uint8_t isInput;
};

struct SHouseTypeData
{
    int32_t mainType;
    int32_t homeSize;
    int32_t schoolSize;
    int32_t workerCount;
    SHouseWorkerEntry workers[kHouseWorkerEntries];
    int32_t stockCount;
    SHouseStockEntry stock[kHouseStockEntries];
    int32_t stockSlotOfGood[kGoodTypeCount]; // -1: the good has no stock entry
    int32_t productionCount;
    int32_t production[kHouseProductionEntries];
    int32_t productionSlotOfGood[kGoodTypeCount]; // 0 when not set
    uint8_t ignoreContinents;
    int32_t vehicleType;
    uint8_t canEnableDefenceMode;
    uint8_t buildOnBioPattern;
    char name[52];
    Grundbau::CColor debugColor;
};

extern SHouseTypeData* g_pHouseTypes;

class CStaticHouseTypeDataManager : public TSingletonManager<CStaticHouseTypeDataManager>
{
public:
    CStaticHouseTypeDataManager();
    ~CStaticHouseTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();

    // The first type (0 to 54) with a worker entry for the job and an output stock entry for the
    // good; 0 when none.
    static int FindTypeByJobAndOutput(int job, int good);
    // The first type whose main type is not 1 with an output stock entry for the good; 0 when none.
    static int FindTypeByOutput(int good);
};

} // namespace NJ7Logic
