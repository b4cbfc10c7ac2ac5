// The static type data that the logic map and the map areas read: landscape types, triangle
// pattern types and the landscape good table. Each manager owns a fixed table of records indexed
// by type number, entry 0 "none", reachable through a global pointer.
//
// STAND-IN: until the ini loaders of the static data exist, these managers hold their tables
// zeroed with entry 0 named "none"; the loaders replace the constructors and keep the records,
// the global pointers and the accessors below.
#pragma once

#include "logic/Singleton.h"

#include <cstdint>

namespace NJ7Logic
{

struct SLandscapeAction
{
    int32_t action;
    int32_t newType;
    int32_t valencyMode; // 1 absolute, 2 relative, other: keep
    int32_t valency;
    int32_t result;
};

struct SLandscapeTypeData
{
    char name[30];
    uint8_t allowedOnLand;
    uint8_t allowedOnWater;
    uint8_t allowedOnEverything;
    int32_t maximumValency;
    uint8_t playerIdAllowed;
    uint32_t actionSet; // bit n: an entry for action n exists
    int32_t actionCount;
    SLandscapeAction actions[5];
    uint8_t debugColour[4];

    const SLandscapeAction* FindAction(int action) const;
};

struct STrianglePatternTypeData
{
    uint8_t humanCanWalkOn;
    uint8_t houseCanBeBuildOn;
    uint8_t bioCanGrowOn;
    uint8_t bioCanPlantOn;
    uint8_t island;
    uint8_t isWater;
    uint8_t isBorder;
    int32_t moveResistance;
    char name[32];
    uint8_t debugColour[4];
};

constexpr int kLandscapeTypeCount = 88;
constexpr int kTrianglePatternTypeCount = 11;
constexpr int kLandscapeGoodTableSize = 176;

extern SLandscapeTypeData* g_pLandscapeTypes;
extern STrianglePatternTypeData* g_pTrianglePatternTypes;

// Null for a type outside the table or while the manager does not exist.
const SLandscapeTypeData* GetLandscapeTypeData(int type);
const STrianglePatternTypeData* GetTrianglePatternTypeData(int pattern);

class CStaticLandscapeTypeDataManager : public TSingletonManager<CStaticLandscapeTypeDataManager>
{
public:
    CStaticLandscapeTypeDataManager();
    ~CStaticLandscapeTypeDataManager();
};

class CStaticTrianglePatternTypeDataManager : public TSingletonManager<CStaticTrianglePatternTypeDataManager>
{
public:
    CStaticTrianglePatternTypeDataManager();
    ~CStaticTrianglePatternTypeDataManager();
};

// Maps a logic landscape type to the good lying on it (entries 0..87) and to the good a worker
// gains from it (entries 88..175).
class CLandscapeGoodTable : public TSingletonManager<CLandscapeGoodTable>
{
public:
    CLandscapeGoodTable();
    int GetPileGood(int type) const { return (type >= 0 && type < kLandscapeTypeCount) ? m_entries[type] : 0; }
    int GetHarvestGood(int type) const
    {
        return (type >= 0 && type < kLandscapeTypeCount) ? m_entries[kLandscapeTypeCount + type] : 0;
    }
    void SetPileGood(int type, int good)
    {
        if (type >= 0 && type < kLandscapeTypeCount)
            m_entries[type] = good;
    }

private:
    int32_t m_entries[kLandscapeGoodTableSize] = {};
};

// STAND-IN managers of the other static data files: they only publish themselves.
#define NJ7_STATIC_DATA_STAND_IN(Name) \
    class Name : public TSingletonManager<Name> \
    { \
    };
NJ7_STATIC_DATA_STAND_IN(CStaticGoodTypeDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticHouseTypeDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticVehicleTypeDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticAtomicAnimationDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticTribeTypeDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticJobTypeDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticWeaponTypeDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticArmorTypeDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticAnimalTypeDataManager)
NJ7_STATIC_DATA_STAND_IN(CStaticHumanJobExperienceTypeDataManager)
#undef NJ7_STATIC_DATA_STAND_IN

} // namespace NJ7Logic
