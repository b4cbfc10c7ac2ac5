// Good types (data\logic\goodtypes.ini).
#pragma once

#include "base/TagTable.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int GOOD_TYPE_COUNT = 66;          // goods 1 to 65, 0 is "none"
constexpr int GOOD_TYPE_LINKED_COUNT = 56;   // goods 0 to 55 can lie on the map as piles
constexpr int GOOD_PRODUCTION_INPUTS = 10;
constexpr int ATOMIC_ACTION_COUNT = 92;      // atomic actions 0 to 91

struct SGoodTypeRecord
{
    char name[32];
    int32_t landscapeType;    // the pile landscape type of the good lying on the map
    int32_t landscapeGfx;     // pile landscape graphics, -1 until linked (and when there is none)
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
    int32_t distinctInputs[GOOD_PRODUCTION_INPUTS];
    int32_t distinctInputAmounts[GOOD_PRODUCTION_INPUTS];
    int32_t inputs[GOOD_PRODUCTION_INPUTS]; // in file order
};

extern SGoodTypeRecord* g_pGoodTypes;

class CStaticGoodTypeDataManager
{
public:
    CStaticGoodTypeDataManager();
    ~CStaticGoodTypeDataManager();
    CStaticGoodTypeDataManager(const CStaticGoodTypeDataManager&) = delete;
    CStaticGoodTypeDataManager& operator=(const CStaticGoodTypeDataManager&) = delete;

    static CStaticGoodTypeDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

    // After the engine has loaded its graphics: every good 0 to 55 with a landscape type gets
    // the first pileable landscape graphics of that type, or -1. The finder is the engine's.
    using TPileGfxFinder = int (*)(int logicLandscapeType);
    static void LinkGraphics(TPileGfxFinder finder);

private:
    static CStaticGoodTypeDataManager* s_pInstance;
};

} // namespace NJ7Logic
