/*
 * Loads the animal types and the human job experience types from their ini files into global
 * tables. Each manager allocates its tables in the constructor, fills them section by section and
 * frees them in the destructor, so the global pointers are usable only while the manager lives.
 * Constant field tables describe the keys, and plain values are stored straight from them. The job
 * and good keys need code of their own; reading a job also enters the experience type in a second
 * table, indexed by job.
 */
#include "logic/static/StaticAnimalTypes.h"

#include "base/core/Bytes.h"
#include "logic/static/StaticDataLoader.h"

using Grundbau::GB_Tag;

namespace NJ7Logic
{

// Indexed by tribe type minus kAnimalTribeFirst, not by the tribe type itself. All three pointers
// are null before loading and again after the managers are destroyed, and can stay null when an
// allocation fails.
SAnimalTypeData* g_pAnimalTypes = nullptr;
SJobExperienceTypeData* g_pJobExperienceTypes = nullptr;
SJobExperienceList* g_pJobExperienceByJob = nullptr;

namespace
{

const char* const kAnimalManager = "CStaticAnimalTypeDataManager";

using enum EFieldKind;
#define ANIMAL(member) STATIC_FIELD_MEMBER(SAnimalTypeData, member)
#define EXPERIENCE(member) STATIC_FIELD_MEMBER(SJobExperienceTypeData, member)

// Each row ties an ini key and its tag to a member of the record. The lower limit of 1 on
// movespeed keeps the step time division away from zero. That division rounds up: a speed of 3000
// gives 12999 / 3000 = 4, and the upper limit of 10000 gives 1.
constexpr SField kAnimalFields[] = {
    {"aggressive", GB_Tag("aggr"), kFlag, ANIMAL(aggressive)},
    {"getangry", GB_Tag("gang"), kFlag, ANIMAL(getsAngry)},
    {"angryGameTime", GB_Tag("atim"), kInt, ANIMAL(angryGameTime)},
    {"warrantable", GB_Tag("warr"), kFlag, ANIMAL(warrantable)},
    {"maximumleaderdistance", GB_Tag("mxld"), kInt, ANIMAL(maximumLeaderDistance)},
    {"searchforleader", GB_Tag("slea"), kFlag, ANIMAL(searchesForLeader)},
    {"maximumdistancetostaypoint", GB_Tag("mxds"), kInt, ANIMAL(maximumDistanceToStayPoint)},
    {"maximumdistancetobirthpoint", GB_Tag("mxdb"), kInt, ANIMAL(maximumDistanceToBirthPoint)},
    {"maximumgroupsize", GB_Tag("mxgs"), kInt, ANIMAL(maximumGroupSize)},
    {"maximumcadaversize", GB_Tag("mxcs"), kInt, ANIMAL(maximumCadaverSize)},
    {"catchable", GB_Tag("cabf"), kFlag, ANIMAL(catchable)},
    // The walk step time is computed as (speed + 9999) / speed.
    {"movespeed", GB_Tag("mspd"), kChecked, ANIMAL(moveSpeed), 1, 10000},
    {"runspeed", GB_Tag("runs"), kInt, ANIMAL(runSpeed)},
    {"ignorehouses", GB_Tag("igho"), kFlag, ANIMAL(ignoresHouses)},
    {"hitpoints_baby", GB_Tag("hitb"), kInt, ANIMAL(babyHitPoints)},
    {"hitpoints_adult", GB_Tag("hita"), kInt, ANIMAL(adultHitPoints)},
    {"cannotbeattacked", GB_Tag("cnba"), kFlag, ANIMAL(cannotBeAttacked)},
};
static_assert(FieldsFitRecord(kAnimalFields, sizeof(SAnimalTypeData)));
// Built from the field table at compile time, so a new row above reaches both GetFields and
// GetTagTable without a second list to maintain.
constexpr auto kAnimalTags = MakeTagTable(kAnimalFields);

// The job and good rows name no member because their values need more than a plain store. A row
// marked kOwnCode needs a matching case in l_ReadExperienceKey, otherwise its value is ignored.
constexpr SField kExperienceFields[] = {
    {"name", GB_Tag("name"), kName, EXPERIENCE(name), 0, 29},
    {"job", ShortTag("job"), kOwnCode},
    {"good", GB_Tag("good"), kOwnCode},
    {"experiencefactor", GB_Tag("expf"), kInt, EXPERIENCE(experienceFactor)},
    {"baserepeatcounter", GB_Tag("brcn"), kInt, EXPERIENCE(baseRepeatCounter)},
};
static_assert(FieldsFitRecord(kExperienceFields, sizeof(SJobExperienceTypeData)));
constexpr auto kExperienceTags = MakeTagTable(kExperienceFields);

#undef ANIMAL
#undef EXPERIENCE

const char* const kExperienceManager = "CStaticHumanJobExperienceTypeDataManager";

void l_ReadExperienceKey(CStaticDataFile& file, SJobExperienceTypeData& r, const SField& field, int type)
{
    // Fields with a plain member are finished here; only those that StoreField does not take reach
    // the switch.
    if (file.StoreField(field, &r, kExperienceManager, type))
        return;
    switch (field.tag)
    {
    case ShortTag("job"):
    {
        // A job outside the job table is kept as it stands but listed nowhere.
        r.job = file.ReadInt();
        if (!CheckLoadedRange(kExperienceManager, "job", type, r.job, 0, kTribeJobs - 1))
            break;
        // The list holds experience type numbers in the order they are read. Once it is full,
        // further types are left out of it, though their own records still keep the job.
        SJobExperienceList& list = g_pJobExperienceByJob[r.job];
        if (list.count < kJobExperiencePerJob)
            list.types[list.count++] = type;
        break;
    }
    case GB_Tag("good"):
    {
        // n counts positions in the line, not accepted goods. If the first number is out of range,
        // firstGood stays as it was and the second number still goes to secondGood. Numbers after
        // the second are read and checked but not kept.
        for (int n = 0; file.HasNumber(); ++n)
        {
            int good = file.ReadInt();
            if (!CheckLoadedRange(kExperienceManager, "good", type, good, 0, kGoodTypeCount - 1))
                continue;
            if (n == 0)
                r.firstGood = good;
            else if (n == 1)
                r.secondGood = good;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

CStaticAnimalTypeDataManager::CStaticAnimalTypeDataManager()
{
    g_pAnimalTypes = AllocateStaticTable<SAnimalTypeData>(kAnimalTypeCount);
    // The loop and the section callbacks below write through this pointer without checking it
    // again.
    if (g_pAnimalTypes == nullptr)
        return;
    // Records without a section still walk: the defaults of a section.
    for (int i = 0; i < kAnimalTypeCount; ++i)
        g_pAnimalTypes[i].moveSpeed = kAnimalDefaultMoveSpeed;

    CStaticDataFile file("data\\logic\\animaltypes.ini");
    file.ForEachSection(
        "animaltype", "tribetype", kAnimalTribeFirst, kTribeTypeCount - 1, kAnimalFields,
        [](int tribe)
        {
            // The tribe is checked before its record is touched, so a refused tribe keeps the
            // default speed set above.
            if (!CStaticTribeTypeDataManager::IsValidTribeType(tribe))
                return false;
            SAnimalTypeData& r = g_pAnimalTypes[tribe - kAnimalTribeFirst];
            // These defaults go in before the section's keys are stored, so a key in the file
            // overrides them. The hit points are set only here: an animal without a section gets
            // the default speed but not the 500 and 1000.
            r.moveSpeed = kAnimalDefaultMoveSpeed;
            r.babyHitPoints = 500;
            r.adultHitPoints = 1000;
            return true;
        },
        [&](const SField& field, int tribe)
        { file.StoreField(field, &g_pAnimalTypes[tribe - kAnimalTribeFirst], kAnimalManager, tribe); },
        [](int) {});
}

CStaticAnimalTypeDataManager::~CStaticAnimalTypeDataManager()
{
    FreeStaticTable(g_pAnimalTypes);
    g_pAnimalTypes = nullptr;
}

CStaticHumanJobExperienceTypeDataManager::CStaticHumanJobExperienceTypeDataManager()
{
    g_pJobExperienceTypes = AllocateStaticTable<SJobExperienceTypeData>(kJobExperienceTypeCount);
    g_pJobExperienceByJob = AllocateStaticTable<SJobExperienceList>(kTribeJobs);
    // Both tables must exist before reading, since a single job key writes to the type's record
    // and to the job's list.
    if (g_pJobExperienceTypes == nullptr || g_pJobExperienceByJob == nullptr)
        return;
    // Type 0 is the fixed "none" entry. The sections below start at type 1, so the file cannot
    // replace it.
    CopyTypeName(g_pJobExperienceTypes[0].name, sizeof(g_pJobExperienceTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\humanjobexperiencetypes.ini");
    file.ForEachSection(
        "humanjobexperiencetype", "type", 1, kJobExperienceTypeCount - 1, kExperienceFields,
        [](int type)
        {
            SJobExperienceTypeData& r = g_pJobExperienceTypes[type];
            // A filled name marks a type as already loaded, so the first named section for a type
            // wins and a later one is turned down. This also keeps that later section from
            // entering the type in a job list again.
            if (r.name[0] != '\0')
                return false;
            // Clears the whole record before the two defaults are set, so keys missing from the
            // section leave zeroed fields apart from factor 100 and repeat counter 10.
            r = SJobExperienceTypeData{};
            r.experienceFactor = 100;
            r.baseRepeatCounter = 10;
            return true;
        },
        [&](const SField& field, int type) { l_ReadExperienceKey(file, g_pJobExperienceTypes[type], field, type); },
        [](int) {});
}

CStaticHumanJobExperienceTypeDataManager::~CStaticHumanJobExperienceTypeDataManager()
{
    FreeStaticTable(g_pJobExperienceTypes);
    FreeStaticTable(g_pJobExperienceByJob);
    // Cleared after freeing so that code testing these pointers sees that no data is loaded.
    g_pJobExperienceTypes = nullptr;
    g_pJobExperienceByJob = nullptr;
}

// Points into a compile-time table, so the result stays valid whether or not a manager exists; the
// other three getters work the same way.
const Grundbau::TagTableEntry* CStaticAnimalTypeDataManager::GetTagTable() { return kAnimalTags.data(); }

std::span<const SField> CStaticAnimalTypeDataManager::GetFields() { return kAnimalFields; }

const Grundbau::TagTableEntry* CStaticHumanJobExperienceTypeDataManager::GetTagTable()
{
    return kExperienceTags.data();
}

std::span<const SField> CStaticHumanJobExperienceTypeDataManager::GetFields() { return kExperienceFields; }

} // namespace NJ7Logic
