// Good types (data\logic\goodtypes.ini).
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kGoodTypeCount = 66;       // goods 1 to 65, 0 is "none"
constexpr int kGoodTypeLinkedCount = 56; // goods 0 to 55 can lie on the map as piles
constexpr int kGoodProductionInputs = 10;
constexpr int kAtomicActionCount = 92; // atomic actions 0 to 91

struct SGoodTypeData
{
    char name[32];
    int32_t landscapeType; // the pile landscape type of the good lying on the map
    int32_t landscapeGfx;  // pile landscape graphics, -1 until linked (and when there is none)
    int32_t weaponType;
    int32_t armorType;
    uint8_t isInputGood;
    uint8_t isProducedInHouse;
    uint8_t isProducedOnMap;
    uint8_t isBioLandscape;
    int32_t landscapeToHarvest;
    int32_t landscapeToPickup;
    int32_t landscapeToStore;
    int32_t atomicForHarvesting;
    int32_t atomicForCultivating;
    int32_t atomicForPlanting;
    int32_t atomicForProduction;
    int32_t inputCount;
    int32_t distinctInputCount;
    int32_t distinctInputs[kGoodProductionInputs];
    int32_t distinctInputAmounts[kGoodProductionInputs];
    int32_t inputs[kGoodProductionInputs]; // in file order
    // What the computer players' economy reads: a raw material is gathered from the map; its
    // fields need a minimum amount; a producing house of the good needs buildable ground.
    uint8_t isRawMaterial;
    uint8_t needsMinimumAmount;
    uint8_t needsTerrainTest;
};

extern SGoodTypeData* g_pGoodTypes;

class CStaticGoodTypeDataManager : public TSingletonManager<CStaticGoodTypeDataManager>
{
public:
    CStaticGoodTypeDataManager();
    ~CStaticGoodTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();

    // After the engine has loaded its graphics: every good 0 to 55 with a landscape type gets
    // the first pileable landscape graphics of that type, or -1. The finder is the engine's.
    using TPileGfxFinder = int (*)(int logicLandscapeType);
    static void LinkGraphics(TPileGfxFinder finder);
};

} // namespace NJ7Logic
