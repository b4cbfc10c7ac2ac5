#include "logic/static/StaticJobTypes.h"

#include "base/core/Bytes.h"
#include "logic/core/GameClock.h"
#include "logic/static/StaticDataLoader.h"

#include <cstring>

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

SJobTypeData* g_pJobTypes = nullptr;

namespace
{

const TagTableEntry kJobTags[] = {
    {"Name", GB_Tag("name")},
    {"Baseatomics", GB_Tag("basa")},
    {"Allowatomic", GB_Tag("alla")},
    {"Forbidatomic", GB_Tag("foba")},
    {"needsReligionFlag", GB_Tag("nrel")},
    {"ignoresHomeHouseFlag", GB_Tag("igho")},
    {"CanHaveWorkHouseFlag", GB_Tag("chwh")},
    {"MustHaveWorkHouseFlag", GB_Tag("mhwh")},
    {"MustHaveFinishedWorkHouseFlag", GB_Tag("mhfw")},
    {"UserCanChangeProductionFlag", GB_Tag("uccp")},
    {"UserShouldAttachWorkPlaceAfterJobChangeFlag", GB_Tag("ucaw")},
    {"CanBeTrainedFlag", GB_Tag("cbtr")},
    {nullptr, 0},
};

void l_ReadKey(CStaticDataFile& file, SJobTypeData& r, uint32_t tag)
{
    switch (tag)
    {
    case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
    case GB_Tag("basa"):
    {
        int base = file.ReadInt();
        if (r.baseJob == 0 && base >= 1 && base < kJobTypeCount)
        {
            r.baseJob = base;
            // The base job's atomic actions as loaded so far (a job may name itself: no change).
            std::memmove(r.allowedAtomic, g_pJobTypes[base].allowedAtomic, sizeof(r.allowedAtomic));
        }
        break;
    }
    case GB_Tag("alla"):
    case GB_Tag("foba"):
    {
        int action = file.ReadInt();
        if (action >= 0 && action < kAtomicActionCount)
            r.allowedAtomic[action] = tag == GB_Tag("alla") ? 1 : 0;
        break;
    }
    case GB_Tag("nrel"): r.needsReligion = file.ReadFlag(); break;
    case GB_Tag("igho"): r.ignoresHomeHouse = file.ReadFlag(); break;
    case GB_Tag("chwh"): r.canHaveWorkHouse = file.ReadFlag(); break;
    case GB_Tag("mhwh"): r.mustHaveWorkHouse = file.ReadFlag(); break;
    case GB_Tag("mhfw"): r.mustHaveFinishedWorkHouse = file.ReadFlag(); break;
    case GB_Tag("uccp"): r.userCanChangeProduction = file.ReadFlag(); break;
    case GB_Tag("ucaw"): r.userShouldAttachWorkPlaceAfterJobChange = file.ReadFlag(); break;
    case GB_Tag("cbtr"): r.canBeTrained = file.ReadFlag(); break;
    default: break;
    }
}

} // namespace

CStaticJobTypeDataManager::CStaticJobTypeDataManager()
{
    g_pJobTypes = AllocateStaticTable<SJobTypeData>(kJobTypeCount);
    if (g_pJobTypes == nullptr)
        return;
    CopyTypeName(g_pJobTypes[0].name, sizeof(g_pJobTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\jobtypes.ini");
    file.ForEachSection(
        "jobtype", "type", 1, kJobTypeCount - 1, kJobTags,
        [](int job) {
            // The first definition of a job wins.
            if (g_pJobTypes[job].name[0] != '\0')
                return false;
            g_pJobTypes[job].baseJob = 0;
            return true;
        },
        [&](uint32_t tag, int job) { l_ReadKey(file, g_pJobTypes[job], tag); }, [](int) {});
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

CStaticJobTypeDataManager::~CStaticJobTypeDataManager()
{
    FreeStaticTable(g_pJobTypes);
    g_pJobTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticJobTypeDataManager::GetTagTable() { return kJobTags; }

} // namespace NJ7Logic
