// Tribe types (data\logic\tribetypes\tribetypes.ini): per tribe its atomic animations by job and
// action, what it allows, what each thing needs, and what jobs enable.
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticGoodTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kTribeTypeCount = 42; // tribe types 1 to 41 (only the valid ones)
constexpr int kTribeJobs = 56;      // jobs 0 to 55
constexpr int kTribeHouses = 55;    // house types 0 to 54
constexpr int kTribeVehicles = 7;   // vehicle types 0 to 6
constexpr int kTribeArmors = 5;     // armor types 0 to 4
constexpr int kTribeWeapons = 22;   // weapon types 0 to 21
constexpr int kTribeListLimit = 50; // entries of each enable and build list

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
    int32_t enabledJobs[kTribeListLimit];
    int32_t enabledGoods[kTribeListLimit];
    int32_t enabledHouses[kTribeListLimit];
    int32_t enabledVehicles[kTribeListLimit];
    int32_t defaultGood;
    int32_t enabledEquipmentCount;
    int32_t enabledEquipment[kTribeListLimit];
};

struct STribeGoodPair
{
    int32_t enablingJob; // the last jobEnablesGood or jobDefaultGood that named the good
    int32_t neededHouse; // the house needed to produce it
};

// What building a house or a vehicle needs.
struct STribeBuildBlock
{
    int32_t neededJobCount;
    int32_t neededGoodCount;
    int32_t neededJobs[kTribeListLimit];
    int32_t neededGoods[kTribeListLimit];
};

struct STribeTypeData
{
    char name[32];
    int32_t atomicAnimation[kTribeJobs][kAtomicActionCount]; // -1: none
    uint8_t allowJob[kTribeJobs];
    uint8_t allowGood[kGoodTypeCount];
    uint8_t allowEquipment[kGoodTypeCount];
    uint8_t allowHouse[kTribeHouses];
    uint8_t allowVehicle[kTribeVehicles];
    STribeNeed needForJob[kTribeJobs];
    STribeNeed needForGood[kGoodTypeCount];
    STribeNeed needForHouse[kTribeHouses];
    STribeNeed needForVehicle[kTribeVehicles];
    STribeNeed needForEquipment[kGoodTypeCount];
    STribeNeed needForArmor[kTribeArmors];
    STribeNeed needForWeapon[kTribeWeapons];
    int32_t trainForJob[kTribeJobs];
    int32_t trainForGood[kGoodTypeCount];
    STribeJobBlock jobs[kTribeJobs];
    STribeGoodPair goods[kGoodTypeCount];
    STribeBuildBlock houses[kTribeHouses];
    STribeBuildBlock vehicles[kTribeVehicles];
};

extern STribeTypeData* g_pTribeTypes;

class CStaticTribeTypeDataManager : public TSingletonManager<CStaticTribeTypeDataManager>
{
public:
    CStaticTribeTypeDataManager();
    ~CStaticTribeTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();

    // 0 to 14, 16 to 21, 25, 26, 30, 34 and 35.
    static bool IsValidTribeType(int type);
};

} // namespace NJ7Logic
