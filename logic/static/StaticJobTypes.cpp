/*
 * Loads the job types into a global table, with the atomic actions each job may perform. The
 * constructor walks the sections of the ini file and passes every key to l_ReadKey, where a job
 * can take over the action set of a base job and then have single actions removed. Because keys
 * act in file order, both the order of lines in a section and the order of the sections matter. At
 * the end, jobs left without a name are reported.
 */
#include "logic/static/StaticJobTypes.h"

#include "base/core/Bytes.h"
#include "logic/core/GameClock.h"
#include "logic/static/StaticDataLoader.h"

#include <cstring>

using Grundbau::GB_Tag;

namespace NJ7Logic
{

SJobTypeData* g_pJobTypes = nullptr;

namespace
{

using enum EFieldKind;
#define JOB(member) STATIC_FIELD_MEMBER(SJobTypeData, member)

constexpr SField kJobFields[] = {
    {"Name", GB_Tag("name"), kName, JOB(name), 0, 29},
    {"Baseatomics", GB_Tag("basa"), kOwnCode},
    {"Allowatomic", GB_Tag("alla"), kFlagAt, JOB(allowedAtomic), 0, kAtomicActionCount - 1},
    {"Forbidatomic", GB_Tag("foba"), kOwnCode},
    {"needsReligionFlag", GB_Tag("nrel"), kFlag, JOB(needsReligion)},
    {"ignoresHomeHouseFlag", GB_Tag("igho"), kFlag, JOB(ignoresHomeHouse)},
    {"CanHaveWorkHouseFlag", GB_Tag("chwh"), kFlag, JOB(canHaveWorkHouse)},
    {"MustHaveWorkHouseFlag", GB_Tag("mhwh"), kFlag, JOB(mustHaveWorkHouse)},
    {"MustHaveFinishedWorkHouseFlag", GB_Tag("mhfw"), kFlag, JOB(mustHaveFinishedWorkHouse)},
    {"UserCanChangeProductionFlag", GB_Tag("uccp"), kFlag, JOB(userCanChangeProduction)},
    {"UserShouldAttachWorkPlaceAfterJobChangeFlag", GB_Tag("ucaw"), kFlag,
     JOB(userShouldAttachWorkPlaceAfterJobChange)},
    {"CanBeTrainedFlag", GB_Tag("cbtr"), kFlag, JOB(canBeTrained)},
    {"isProducingJobFlag", GB_Tag("pjob"), kFlag, JOB(isProducingJob)},
    {"isHouseJobFlag", GB_Tag("hjob"), kFlag, JOB(isHouseJob)},
};
static_assert(FieldsFitRecord(kJobFields, sizeof(SJobTypeData)));
constexpr auto kJobTags = MakeTagTable(kJobFields);

#undef JOB

const char* const kJobManager = "CStaticJobTypeDataManager";

void l_ReadKey(CStaticDataFile& file, SJobTypeData& r, const SField& field, int job)
{
    if (file.StoreField(field, &r, kJobManager, job))
        return;
    switch (field.tag)
    {
    case GB_Tag("basa"):
    {
        int base = file.ReadInt();
        // Only the first valid base counts, since baseJob is then no longer 0. The copy replaces
        // the whole action array, so the base line must come before the job's own Allowatomic and
        // Forbidatomic lines, and the base job's section before this one. Later changes to the
        // base job are not passed on.
        if (r.baseJob == 0 && base >= 1 && base < kJobTypeCount)
        {
            r.baseJob = base;
            // The base job's atomic actions as loaded so far (a job may name itself: no change).
            std::memmove(r.allowedAtomic, g_pJobTypes[base].allowedAtomic, sizeof(r.allowedAtomic));
        }
        break;
    }
    case GB_Tag("foba"):
    {
        int action = file.ReadInt();
        // Clears a single flag, usually one copied from the base job. Numbers outside 0 to 91 are
        // ignored because they would index past the array.
        if (action >= 0 && action < kAtomicActionCount)
            r.allowedAtomic[action] = 0;
        break;
    }
    default:
        break;
    }
}

} // namespace

CStaticJobTypeDataManager::CStaticJobTypeDataManager()
{
    g_pJobTypes = AllocateStaticTable<SJobTypeData>(kJobTypeCount);
    if (g_pJobTypes == nullptr)
        return;
    // The name also marks a job as defined, so naming job 0 here keeps it out of the
    // missing-definition reports below.
    CopyTypeName(g_pJobTypes[0].name, sizeof(g_pJobTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\jobtypes.ini");
    file.ForEachSection(
        "jobtype", "type", 1, kJobTypeCount - 1, kJobFields,
        [](int job)
        {
            // The first definition of a job wins.
            if (g_pJobTypes[job].name[0] != '\0')
                return false;
            g_pJobTypes[job].baseJob = 0;
            return true;
        },
        [&](const SField& field, int job) { l_ReadKey(file, g_pJobTypes[job], field, job); }, [](int) {});
    // Without the file every job from 1 to 55 would be nameless, and the loop below would report
    // each of them.
    if (!file.IsLoaded())
        return;
    for (int job = 0; job < kJobTypeCount; ++job)
    {
        if (g_pJobTypes[job].name[0] == '\0')
            ReportLogicError("CStaticJobTypeDataManager::CStaticJobTypeDataManager()\nError while parsing "
                             "jobtypes.ini\n\nMissing definition for Job #%d!\n(numeric value in TJobTypes enum)",
                             job);
    }
}

// Resetting the pointer lets users of the table see by a null test that it is gone.
CStaticJobTypeDataManager::~CStaticJobTypeDataManager()
{
    FreeStaticTable(g_pJobTypes);
    g_pJobTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticJobTypeDataManager::GetTagTable() { return kJobTags.data(); }

std::span<const SField> CStaticJobTypeDataManager::GetFields() { return kJobFields; }

} // namespace NJ7Logic
