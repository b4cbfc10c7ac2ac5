#include "logic/static/StaticAnimalTypes.h"

#include "base/core/Bytes.h"
#include "logic/static/StaticDataLoader.h"

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

SAnimalTypeData* g_pAnimalTypes = nullptr;
SJobExperienceTypeData* g_pJobExperienceTypes = nullptr;
SJobExperienceList* g_pJobExperienceByJob = nullptr;

namespace
{

const char* const kAnimalManager = "CStaticAnimalTypeDataManager";

const TagTableEntry kAnimalTags[] = {
    {"aggressive", GB_Tag("aggr")},
    {"getangry", GB_Tag("gang")},
    {"angryGameTime", GB_Tag("atim")},
    {"warrantable", GB_Tag("warr")},
    {"maximumleaderdistance", GB_Tag("mxld")},
    {"searchforleader", GB_Tag("slea")},
    {"maximumdistancetostaypoint", GB_Tag("mxds")},
    {"maximumdistancetobirthpoint", GB_Tag("mxdb")},
    {"maximumgroupsize", GB_Tag("mxgs")},
    {"maximumcadaversize", GB_Tag("mxcs")},
    {"catchable", GB_Tag("cabf")},
    {"movespeed", GB_Tag("mspd")},
    {"runspeed", GB_Tag("runs")},
    {"ignorehouses", GB_Tag("igho")},
    {"hitpoints_baby", GB_Tag("hitb")},
    {"hitpoints_adult", GB_Tag("hita")},
    {"cannotbeattacked", GB_Tag("cnba")},
    {nullptr, 0},
};

const TagTableEntry kExperienceTags[] = {
    {"name", GB_Tag("name")},
    {"job", ShortTag("job")},
    {"good", GB_Tag("good")},
    {"experiencefactor", GB_Tag("expf")},
    {"baserepeatcounter", GB_Tag("brcn")},
    {nullptr, 0},
};

void l_ReadAnimalKey(CStaticDataFile& file, SAnimalTypeData& r, uint32_t tag, int tribe)
{
    switch (tag)
    {
    case GB_Tag("aggr"): r.aggressive = file.ReadFlag(); break;
    case GB_Tag("gang"): r.getsAngry = file.ReadFlag(); break;
    case GB_Tag("atim"): r.angryGameTime = file.ReadInt(); break;
    case GB_Tag("warr"): r.warrantable = file.ReadFlag(); break;
    case GB_Tag("mxld"): r.maximumLeaderDistance = file.ReadInt(); break;
    case GB_Tag("slea"): r.searchesForLeader = file.ReadFlag(); break;
    case GB_Tag("mxds"): r.maximumDistanceToStayPoint = file.ReadInt(); break;
    case GB_Tag("mxdb"): r.maximumDistanceToBirthPoint = file.ReadInt(); break;
    case GB_Tag("mxgs"): r.maximumGroupSize = file.ReadInt(); break;
    case GB_Tag("mxcs"): r.maximumCadaverSize = file.ReadInt(); break;
    case GB_Tag("cabf"): r.catchable = file.ReadFlag(); break;
    case GB_Tag("mspd"):
    {
        // The walk step time is computed as (speed + 9999) / speed.
        int speed = file.ReadInt();
        if (CheckLoadedRange(kAnimalManager, "movespeed", tribe, speed, 1, 10000))
            r.moveSpeed = speed;
        break;
    }
    case GB_Tag("runs"): r.runSpeed = file.ReadInt(); break;
    case GB_Tag("igho"): r.ignoresHouses = file.ReadFlag(); break;
    case GB_Tag("hitb"): r.babyHitPoints = file.ReadInt(); break;
    case GB_Tag("hita"): r.adultHitPoints = file.ReadInt(); break;
    case GB_Tag("cnba"): r.cannotBeAttacked = file.ReadFlag(); break;
    default: break;
    }
}

void l_ReadExperienceKey(CStaticDataFile& file, SJobExperienceTypeData& r, uint32_t tag, int type)
{
    switch (tag)
    {
    case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
    case ShortTag("job"):
    {
        // A job outside the job table is kept as it stands but listed nowhere.
        r.job = file.ReadInt();
        if (!CheckLoadedRange("CStaticHumanJobExperienceTypeDataManager", "job", type, r.job, 0, kTribeJobs - 1))
            break;
        SJobExperienceList& list = g_pJobExperienceByJob[r.job];
        if (list.count < kJobExperiencePerJob)
            list.types[list.count++] = type;
        break;
    }
    case GB_Tag("good"):
    {
        for (int n = 0; file.HasNumber(); ++n)
        {
            int good = file.ReadInt();
            if (!CheckLoadedRange("CStaticHumanJobExperienceTypeDataManager", "good", type, good, 0, kGoodTypeCount - 1))
                continue;
            if (n == 0)
                r.firstGood = good;
            else if (n == 1)
                r.secondGood = good;
        }
        break;
    }
    case GB_Tag("expf"): r.experienceFactor = file.ReadInt(); break;
    case GB_Tag("brcn"): r.baseRepeatCounter = file.ReadInt(); break;
    default: break;
    }
}

} // namespace

CStaticAnimalTypeDataManager::CStaticAnimalTypeDataManager()
{
    g_pAnimalTypes = AllocateStaticTable<SAnimalTypeData>(kAnimalTypeCount);
    if (g_pAnimalTypes == nullptr)
        return;
    // Records without a section still walk: the defaults of a section.
    for (int i = 0; i < kAnimalTypeCount; ++i)
        g_pAnimalTypes[i].moveSpeed = kAnimalDefaultMoveSpeed;

    CStaticDataFile file("data\\logic\\animaltypes.ini");
    file.ForEachSection(
        "animaltype", "tribetype", kAnimalTribeFirst, kTribeTypeCount - 1, kAnimalTags,
        [](int tribe) {
            if (!CStaticTribeTypeDataManager::IsValidTribeType(tribe))
                return false;
            SAnimalTypeData& r = g_pAnimalTypes[tribe - kAnimalTribeFirst];
            r.moveSpeed = kAnimalDefaultMoveSpeed;
            r.babyHitPoints = 500;
            r.adultHitPoints = 1000;
            return true;
        },
        [&](uint32_t tag, int tribe) {
            l_ReadAnimalKey(file, g_pAnimalTypes[tribe - kAnimalTribeFirst], tag, tribe);
        },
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
    if (g_pJobExperienceTypes == nullptr || g_pJobExperienceByJob == nullptr)
        return;
    CopyTypeName(g_pJobExperienceTypes[0].name, sizeof(g_pJobExperienceTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\humanjobexperiencetypes.ini");
    file.ForEachSection(
        "humanjobexperiencetype", "type", 1, kJobExperienceTypeCount - 1, kExperienceTags,
        [](int type) {
            SJobExperienceTypeData& r = g_pJobExperienceTypes[type];
            if (r.name[0] != '\0')
                return false;
            r = SJobExperienceTypeData{};
            r.experienceFactor = 100;
            r.baseRepeatCounter = 10;
            return true;
        },
        [&](uint32_t tag, int type) { l_ReadExperienceKey(file, g_pJobExperienceTypes[type], tag, type); },
        [](int) {});
}

CStaticHumanJobExperienceTypeDataManager::~CStaticHumanJobExperienceTypeDataManager()
{
    FreeStaticTable(g_pJobExperienceTypes);
    FreeStaticTable(g_pJobExperienceByJob);
    g_pJobExperienceTypes = nullptr;
    g_pJobExperienceByJob = nullptr;
}

const Grundbau::TagTableEntry* CStaticAnimalTypeDataManager::GetTagTable() { return kAnimalTags; }

const Grundbau::TagTableEntry* CStaticHumanJobExperienceTypeDataManager::GetTagTable() { return kExperienceTags; }

} // namespace NJ7Logic
