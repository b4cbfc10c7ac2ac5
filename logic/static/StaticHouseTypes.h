// Logic house types (data\logic\housetypes.ini).
#pragma once

#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticGoodTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int HOUSE_TYPE_COUNT = 55; // logic house types 1 to 54
constexpr int HOUSE_WORKER_ENTRIES = 10;
constexpr int HOUSE_STOCK_ENTRIES = 66;
constexpr int HOUSE_PRODUCTION_ENTRIES = 20;
constexpr int HOUSE_STOCK_CAPACITY_LIMIT = 1000;

enum THouseMainType
{
    HOUSE_MAIN_DWELLING = 2,
    HOUSE_MAIN_PRODUCTION = 3,
    HOUSE_MAIN_SCHOOL = 4,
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

struct SHouseTypeRecord
{
    int32_t mainType;
    int32_t homeSize;
    int32_t schoolSize;
    int32_t workerCount;
    SHouseWorkerEntry workers[HOUSE_WORKER_ENTRIES];
    int32_t stockCount;
    SHouseStockEntry stock[HOUSE_STOCK_ENTRIES];
    int32_t stockSlotOfGood[GOOD_TYPE_COUNT]; // -1: the good has no stock entry
    int32_t productionCount;
    int32_t production[HOUSE_PRODUCTION_ENTRIES];
    int32_t productionSlotOfGood[GOOD_TYPE_COUNT]; // 0 when not set
    uint8_t ignoreContinents;
    int32_t vehicleType;
    uint8_t canEnableDefenceMode;
    uint8_t buildOnBioPattern;
    char name[52];
    Grundbau::CColor debugColor;
};

extern SHouseTypeRecord* g_pHouseTypes;

class CStaticHouseTypeDataManager
{
public:
    CStaticHouseTypeDataManager();
    ~CStaticHouseTypeDataManager();
    CStaticHouseTypeDataManager(const CStaticHouseTypeDataManager&) = delete;
    CStaticHouseTypeDataManager& operator=(const CStaticHouseTypeDataManager&) = delete;

    static CStaticHouseTypeDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

    // The first type (0 to 54) with a worker entry for the job and an output stock entry for the
    // good; 0 when none.
    static int FindTypeByJobAndOutput(int job, int good);
    // The first type whose main type is not 1 with an output stock entry for the good; 0 when none.
    static int FindTypeByOutput(int good);

private:
    static CStaticHouseTypeDataManager* s_pInstance;
};

} // namespace NJ7Logic
