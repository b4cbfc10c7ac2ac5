// Weapon types per tribe (data\logic\weapontypes.ini) and armor types
// (data\logic\armortypes.ini).
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticTribeTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kWeaponTypeCount = kTribeWeapons; // weapon types 0 to 21 in every tribe's table
constexpr int kWeaponDamageKinds = 8;
constexpr int kWeaponSounds = 8;
constexpr int kArmorTypeCount = kTribeArmors; // armor types 1 to 4

struct SWeaponTypeData
{
    char name[32];
    int32_t mainType;
    int32_t goodType;
    int32_t weight;
    int32_t minimumRange;
    int32_t maximumRange;
    int32_t jobType;
    int32_t damageValue[kWeaponDamageKinds];
    uint8_t hasMunition;
    int32_t munitionType;
    int32_t atomicActionType;
    int32_t hitSoundType[kWeaponSounds];
    int32_t noHitSoundType[kWeaponSounds];
    uint8_t unused[12];
    int32_t damageType;
    int32_t speed;
    uint8_t createSmoke;
    int32_t smokeLifetime;
    uint8_t hitSelf;
};

// One table of kWeaponTypeCount records per tribe type 0 to 41.
extern SWeaponTypeData* g_pWeaponTypes[kTribeTypeCount];

class CStaticWeaponTypeDataManager : public TSingletonManager<CStaticWeaponTypeDataManager>
{
public:
    CStaticWeaponTypeDataManager();
    ~CStaticWeaponTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();
};

struct SArmorTypeData
{
    char name[32];
    int32_t mainType;
    int32_t goodType;
    int32_t materialType;
    int32_t blockingValue;
    int32_t weight;
};

extern SArmorTypeData* g_pArmorTypes;

class CStaticArmorTypeDataManager : public TSingletonManager<CStaticArmorTypeDataManager>
{
public:
    CStaticArmorTypeDataManager();
    ~CStaticArmorTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();
};

} // namespace NJ7Logic
