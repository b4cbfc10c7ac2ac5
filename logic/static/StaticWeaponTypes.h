// Weapon types per tribe (data\logic\weapontypes.ini) and armor types
// (data\logic\armortypes.ini).
#pragma once

#include "logic/static/StaticTribeTypes.h"

#include "base/TagTable.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int WEAPON_TYPE_COUNT = TRIBE_WEAPONS; // weapon types 0 to 21 in every tribe's table
constexpr int WEAPON_DAMAGE_KINDS = 8;
constexpr int WEAPON_SOUNDS = 8;
constexpr int ARMOR_TYPE_COUNT = TRIBE_ARMORS; // armor types 1 to 4

struct SWeaponTypeRecord
{
    char name[32];
    int32_t mainType;
    int32_t goodType;
    int32_t weight;
    int32_t minimumRange;
    int32_t maximumRange;
    int32_t jobType;
    int32_t damageValue[WEAPON_DAMAGE_KINDS];
    uint8_t hasMunition;
    int32_t munitionType;
    int32_t atomicActionType;
    int32_t hitSoundType[WEAPON_SOUNDS];
    int32_t noHitSoundType[WEAPON_SOUNDS];
    uint8_t unused[12];
    int32_t damageType;
    int32_t speed;
    uint8_t createSmoke;
    int32_t smokeLifetime;
    uint8_t hitSelf;
};

// One table of WEAPON_TYPE_COUNT records per tribe type 0 to 41.
extern SWeaponTypeRecord* g_pWeaponTypes[TRIBE_TYPE_COUNT];

class CStaticWeaponTypeDataManager
{
public:
    CStaticWeaponTypeDataManager();
    ~CStaticWeaponTypeDataManager();
    CStaticWeaponTypeDataManager(const CStaticWeaponTypeDataManager&) = delete;
    CStaticWeaponTypeDataManager& operator=(const CStaticWeaponTypeDataManager&) = delete;

    static CStaticWeaponTypeDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

private:
    static CStaticWeaponTypeDataManager* s_pInstance;
};

struct SArmorTypeRecord
{
    char name[32];
    int32_t mainType;
    int32_t goodType;
    int32_t materialType;
    int32_t blockingValue;
    int32_t weight;
};

extern SArmorTypeRecord* g_pArmorTypes;

class CStaticArmorTypeDataManager
{
public:
    CStaticArmorTypeDataManager();
    ~CStaticArmorTypeDataManager();
    CStaticArmorTypeDataManager(const CStaticArmorTypeDataManager&) = delete;
    CStaticArmorTypeDataManager& operator=(const CStaticArmorTypeDataManager&) = delete;

    static CStaticArmorTypeDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

private:
    static CStaticArmorTypeDataManager* s_pInstance;
};

} // namespace NJ7Logic
