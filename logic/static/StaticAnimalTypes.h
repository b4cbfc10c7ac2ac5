// Animal types (data\logic\animaltypes.ini), indexed by tribe type minus 8, and human job
// experience types (data\logic\humanjobexperiencetypes.ini).
#pragma once

#include "logic/static/StaticTribeTypes.h"

#include "base/TagTable.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int ANIMAL_TRIBE_FIRST = 8; // animal types are the valid tribe types 8 to 41
constexpr int ANIMAL_TYPE_COUNT = TRIBE_TYPE_COUNT - ANIMAL_TRIBE_FIRST;
constexpr int ANIMAL_DEFAULT_MOVE_SPEED = 8;

struct SAnimalTypeRecord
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

extern SAnimalTypeRecord* g_pAnimalTypes; // record of tribe type t at t - 8

class CStaticAnimalTypeDataManager
{
public:
    CStaticAnimalTypeDataManager();
    ~CStaticAnimalTypeDataManager();
    CStaticAnimalTypeDataManager(const CStaticAnimalTypeDataManager&) = delete;
    CStaticAnimalTypeDataManager& operator=(const CStaticAnimalTypeDataManager&) = delete;

    static CStaticAnimalTypeDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

private:
    static CStaticAnimalTypeDataManager* s_pInstance;
};

constexpr int JOB_EXPERIENCE_TYPE_COUNT = 78; // experience types 1 to 77
constexpr int JOB_EXPERIENCE_PER_JOB = 10;

struct SJobExperienceTypeRecord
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
    int32_t types[JOB_EXPERIENCE_PER_JOB];
};

extern SJobExperienceTypeRecord* g_pJobExperienceTypes;
extern SJobExperienceList* g_pJobExperienceByJob; // one list per job 0 to 55

class CStaticHumanJobExperienceTypeDataManager
{
public:
    CStaticHumanJobExperienceTypeDataManager();
    ~CStaticHumanJobExperienceTypeDataManager();
    CStaticHumanJobExperienceTypeDataManager(const CStaticHumanJobExperienceTypeDataManager&) = delete;
    CStaticHumanJobExperienceTypeDataManager& operator=(const CStaticHumanJobExperienceTypeDataManager&) = delete;

    static CStaticHumanJobExperienceTypeDataManager* GetInstance() { return s_pInstance; }
    // The keys of the file and their tags.
    static const Grundbau::TagTableEntry* GetTagTable();

private:
    static CStaticHumanJobExperienceTypeDataManager* s_pInstance;
};

} // namespace NJ7Logic
