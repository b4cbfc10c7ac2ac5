// Vehicle types (data\logic\vehicletypes.ini).
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticGoodTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kVehicleTypeCount = 7;         // vehicle types 1 to 6
constexpr int kVehicleJobFlags = 56;         // passenger flags of jobs 0 to 55
constexpr int kVehicleCargoGoodLast = 55;    // goods a vehicle may carry: 1 to 55
constexpr int kVehicleStockSlotsLimit = 255; // cargo amounts are 8-bit counts
constexpr int kVehiclePassengerSlotsLimit = 20;
constexpr int kVehicleVehicleSlotsLimit = 5;

struct SVehicleTypeData
{
    char name[32];
    int32_t logicSize;
    int32_t stockSlots;
    int32_t carriedGoodCount;
    uint8_t carriedGood[kGoodTypeCount];
    int32_t stockVector[2];
    int32_t cargoSlotOfGood[kGoodTypeCount]; // -1 when the vehicle does not carry the good
    int32_t passengerSlots;
    uint8_t passengerJob[kVehicleJobFlags];
    int32_t logicCommander;
    int32_t passengerVector[2]; // direction 0 to 5, distance
    int32_t vehicleSlots;
    int32_t draggingAnimalTribe;
    int32_t transformVehicleType;
    Grundbau::CColor debugColor;
    int32_t debugRadius;
};

extern SVehicleTypeData* g_pVehicleTypes;

class CStaticVehicleTypeDataManager : public TSingletonManager<CStaticVehicleTypeDataManager>
{
public:
    CStaticVehicleTypeDataManager();
    ~CStaticVehicleTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();
};

} // namespace NJ7Logic
