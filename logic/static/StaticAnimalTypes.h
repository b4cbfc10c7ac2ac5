// Animal types (data\logic\animaltypes.ini), indexed by tribe type minus 8, and human job
// experience types (data\logic\humanjobexperiencetypes.ini).
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticTribeTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kAnimalTribeFirst = 8; // animal types are the valid tribe types 8 to 41
constexpr int kAnimalTypeCount = kTribeTypeCount - kAnimalTribeFirst;
constexpr int kAnimalDefaultMoveSpeed = 8;

struct SAnimalTypeData
{
    uint8_t aggressive;
    uint8_t getsAngry;
    int32_t angryGameTime;
    uint8_t warrantable;
    int32_t maximumLeaderDistance;
    uint8_t searchesForLeader;
    int32_t maximumDistanceToStayPoint;
    int32_t maximumDistanceToBirthPoint;
    int32_t maximumGroupSize;
    int32_t maximumCadaverSize;
    uint8_t catchable;
    int32_t moveSpeed;
    int32_t runSpeed;
    uint8_t ignoresHouses;
    int32_t babyHitPoints;
    int32_t adultHitPoints;
    uint8_t cannotBeAttacked;
};

extern SAnimalTypeData* g_pAnimalTypes; // record of tribe type t at t - 8

class CStaticAnimalTypeDataManager : public TSingletonManager<CStaticAnimalTypeDataManager>
{
public:
    CStaticAnimalTypeDataManager();
    ~CStaticAnimalTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();
};

constexpr int kJobExperienceTypeCount = 78; // experience types 1 to 77
constexpr int kJobExperiencePerJob = 10;

struct SJobExperienceTypeData
{
    char name[32];
    int32_t job;
    int32_t firstGood;
    int32_t secondGood;
    int32_t experienceFactor;
    int32_t baseRepeatCounter;
};

struct SJobExperienceList
{
    int32_t count;
    int32_t types[kJobExperiencePerJob];
};

extern SJobExperienceTypeData* g_pJobExperienceTypes;
extern SJobExperienceList* g_pJobExperienceByJob; // one list per job 0 to 55

class CStaticHumanJobExperienceTypeDataManager : public TSingletonManager<CStaticHumanJobExperienceTypeDataManager>
{
public:
    CStaticHumanJobExperienceTypeDataManager();
    ~CStaticHumanJobExperienceTypeDataManager();

    // The keys of the file: their fields, and their tags (made from the fields).
    static std::span<const SField> GetFields();
    static const Grundbau::TagTableEntry* GetTagTable();
};

} // namespace NJ7Logic
