// Landscape types (data\logic\landscapetypes.ini) and triangle pattern types
// (data\logic\trianglepatterntypes.ini).
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kLandscapeTypeCount = 88;       // types 1 to 87, 0 is "none"
constexpr int kLandscapeActionEntries = 5;    // further transition keys are ignored
constexpr int kLandscapeActionLimit = 32;     // actions are bits of a 32-bit set
constexpr int kLandscapeActionTimed = 13;     // the timed transition of a type
constexpr int kTrianglePatternTypeCount = 11; // patterns 1 to 10

// What an action does to a landscape object: its new type and valency, and a result value.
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
    uint8_t playerIdAllowed; // the object keeps an owner player
    uint32_t actionSet;      // bit n: an entry for action n exists
    int32_t actionCount;
    SLandscapeAction actions[kLandscapeActionEntries];
    Grundbau::CColor debugColor;

    // The first entry for the action, null when the type has none.
    const SLandscapeAction* FindAction(int action) const;
};

extern SLandscapeTypeData* g_pLandscapeTypes;

class CStaticLandscapeTypeDataManager : public TSingletonManager<CStaticLandscapeTypeDataManager>
{
public:
    CStaticLandscapeTypeDataManager();
    ~CStaticLandscapeTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();
};

struct STrianglePatternTypeData
{
    uint8_t humanCanWalkOn;
    uint8_t houseCanBeBuildOn;
    uint8_t bioCanGrowOn;
    uint8_t bioCanPlantOn;
    uint8_t island;  // the triangle is land
    uint8_t isWater; // the triangle is water
    uint8_t isBorder;
    int32_t moveResistance;
    char name[32];
    Grundbau::CColor debugColor;
};

extern STrianglePatternTypeData* g_pTrianglePatternTypes;

class CStaticTrianglePatternTypeDataManager : public TSingletonManager<CStaticTrianglePatternTypeDataManager>
{
public:
    CStaticTrianglePatternTypeDataManager();
    ~CStaticTrianglePatternTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();
};

} // namespace NJ7Logic
