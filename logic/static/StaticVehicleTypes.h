// Vehicle types (data\logic\vehicletypes.ini).
#pragma once

#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticGoodTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int VEHICLE_TYPE_COUNT = 7;        // vehicle types 1 to 6
constexpr int VEHICLE_JOB_FLAGS = 56;        // passenger flags of jobs 0 to 55
constexpr int VEHICLE_CARGO_GOOD_LAST = 55;  // goods a vehicle may carry: 1 to 55
constexpr int VEHICLE_STOCK_SLOTS_LIMIT = 255; // cargo amounts are 8-bit counts
constexpr int VEHICLE_PASSENGER_SLOTS_LIMIT = 20;
constexpr int VEHICLE_VEHICLE_SLOTS_LIMIT = 5;

struct SVehicleTypeRecord
{
    char name[32];
    int32_t logicSize;
    int32_t stockSlots;
    int32_t carriedGoodCount;
    uint8_t carriedGood[GOOD_TYPE_COUNT];
    int32_t stockVector[2];
    int32_t cargoSlotOfGood[GOOD_TYPE_COUNT]; // -1 when the vehicle does not carry the good
    int32_t passengerSlots;
    uint8_t passengerJob[VEHICLE_JOB_FLAGS];
    int32_t logicCommander;
    int32_t passengerVector[2]; // direction 0 to 5, distance
    int32_t vehicleSlots;
    int32_t draggingAnimalTribe;
    int32_t transformVehicleType;
    Grundbau::CColor debugColor;
    int32_t debugRadius;
};

extern SVehicleTypeRecord* g_pVehicleTypes;

class CStaticVehicleTypeDataManager
{
public:
    CStaticVehicleTypeDataManager();
    ~CStaticVehicleTypeDataManager();
    CStaticVehicleTypeDataManager(const CStaticVehicleTypeDataManager&) = delete;
    CStaticVehicleTypeDataManager& operator=(const CStaticVehicleTypeDataManager&) = delete;

    static CStaticVehicleTypeDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

private:
    static CStaticVehicleTypeDataManager* s_pInstance;
};

} // namespace NJ7Logic
