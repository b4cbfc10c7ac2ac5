// Tribe types (data\logic\tribetypes\tribetypes.ini): per tribe its atomic animations by job and
// action, what it allows, what each thing needs, and what jobs enable.
#pragma once

#include "base/TagTable.h"
#include "logic/static/StaticGoodTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int TRIBE_TYPE_COUNT = 42; // tribe types 1 to 41 (only the valid ones)
constexpr int TRIBE_JOBS = 56;       // jobs 0 to 55
constexpr int TRIBE_HOUSES = 55;     // house types 0 to 54
constexpr int TRIBE_VEHICLES = 7;    // vehicle types 0 to 6
constexpr int TRIBE_ARMORS = 5;      // armor types 0 to 4
constexpr int TRIBE_WEAPONS = 22;    // weapon types 0 to 21
constexpr int TRIBE_LIST_LIMIT = 50; // entries of each enable and build list

// A need: a first value and up to three further values.
struct STribeNeed
{
    int32_t first;
    int32_t furtherCount;
    int32_t further[3];
};

struct STribeJobBlock
{
    int32_t enabledJobCount;
    int32_t enabledGoodCount;
    int32_t enabledHouseCount;
    int32_t enabledVehicleCount;
    int32_t enabledJobs[TRIBE_LIST_LIMIT];
    int32_t enabledGoods[TRIBE_LIST_LIMIT];
    int32_t enabledHouses[TRIBE_LIST_LIMIT];
    int32_t enabledVehicles[TRIBE_LIST_LIMIT];
    int32_t defaultGood;
    int32_t enabledEquipmentCount;
    int32_t enabledEquipment[TRIBE_LIST_LIMIT];
};

struct STribeGoodPair
{
    int32_t enablingJob;  // the last jobEnablesGood or jobDefaultGood that named the good
    int32_t neededHouse;  // the house needed to produce it
};

// What building a house or a vehicle needs.
struct STribeBuildBlock
{
    int32_t neededJobCount;
    int32_t neededGoodCount;
    int32_t neededJobs[TRIBE_LIST_LIMIT];
    int32_t neededGoods[TRIBE_LIST_LIMIT];
};

struct STribeTypeRecord
{
    char name[32];
    int32_t atomicAnimation[TRIBE_JOBS][ATOMIC_ACTION_COUNT]; // -1: none
    uint8_t allowJob[TRIBE_JOBS];
    uint8_t allowGood[GOOD_TYPE_COUNT];
    uint8_t allowEquipment[GOOD_TYPE_COUNT];
    uint8_t allowHouse[TRIBE_HOUSES];
    uint8_t allowVehicle[TRIBE_VEHICLES];
    STribeNeed needForJob[TRIBE_JOBS];
    STribeNeed needForGood[GOOD_TYPE_COUNT];
    STribeNeed needForHouse[TRIBE_HOUSES];
    STribeNeed needForVehicle[TRIBE_VEHICLES];
    STribeNeed needForEquipment[GOOD_TYPE_COUNT];
    STribeNeed needForArmor[TRIBE_ARMORS];
    STribeNeed needForWeapon[TRIBE_WEAPONS];
    int32_t trainForJob[TRIBE_JOBS];
    int32_t trainForGood[GOOD_TYPE_COUNT];
    STribeJobBlock jobs[TRIBE_JOBS];
    STribeGoodPair goods[GOOD_TYPE_COUNT];
    STribeBuildBlock houses[TRIBE_HOUSES];
    STribeBuildBlock vehicles[TRIBE_VEHICLES];
};

extern STribeTypeRecord* g_pTribeTypes;

class CStaticTribeTypeDataManager
{
public:
    CStaticTribeTypeDataManager();
    ~CStaticTribeTypeDataManager();
    CStaticTribeTypeDataManager(const CStaticTribeTypeDataManager&) = delete;
    CStaticTribeTypeDataManager& operator=(const CStaticTribeTypeDataManager&) = delete;

    static CStaticTribeTypeDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

    // 0 to 14, 16 to 21, 25, 26, 30, 34 and 35.
    static bool IsValidTribeType(int type);

private:
    static CStaticTribeTypeDataManager* s_pInstance;
};

} // namespace NJ7Logic
