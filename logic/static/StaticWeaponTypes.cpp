#include "logic/static/StaticWeaponTypes.h"

#include "base/core/Bytes.h"
#include "base/files/IniFile.h"
#include "logic/static/StaticDataLoader.h"

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

SWeaponTypeData* g_pWeaponTypes[kTribeTypeCount] = {};
SArmorTypeData* g_pArmorTypes = nullptr;

namespace
{

const char* const kWeaponManager = "CStaticWeaponTypeDataManager";

const TagTableEntry kWeaponTags[] = {
    {"name", GB_Tag("name")},
    {"maintype", GB_Tag("main")},
    {"goodtype", GB_Tag("good")},
    {"weight", GB_Tag("weig")},
    {"minimumrange", GB_Tag("minr")},
    {"maximumrange", GB_Tag("maxr")},
    {"jobtype", GB_Tag("jobt")},
    {"damagevalue", GB_Tag("dmvl")},
    {"munitiontype", GB_Tag("prtn")},
    {"atomicactiontype", GB_Tag("atat")},
    {"soundtype_hit", GB_Tag("shit")},
    {"soundtype_nohit", GB_Tag("snht")},
    {"damagetype", GB_Tag("dmgt")},
    {"speed", GB_Tag("sped")},
    {"createsmoke", GB_Tag("crsm")},
    {"smokelifetime", GB_Tag("smlf")},
    {"hitself", GB_Tag("hits")},
    {nullptr, 0},
};

const TagTableEntry kArmorTags[] = {
    {"name", GB_Tag("name")},
    {"maintype", GB_Tag("main")},
    {"goodtype", GB_Tag("good")},
    {"materialType", GB_Tag("maty")},
    {"blockingValue", GB_Tag("blvl")},
    {"weight", GB_Tag("weig")},
    {nullptr, 0},
};

// A list entry: an index 0 to 7 and a value; other indices are ignored.
void l_ReadIndexed(CStaticDataFile& file, int32_t* values)
{
    int index = file.ReadInt();
    int value = file.ReadInt();
    if (index >= 0 && index < kWeaponDamageKinds)
        values[index] = value;
}

void l_ReadKey(CStaticDataFile& file, SWeaponTypeData& r, uint32_t tag, int type)
{
    switch (tag)
    {
    case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
    case GB_Tag("main"): r.mainType = file.ReadInt(); break;
    case GB_Tag("good"):
    {
        int good = file.ReadInt();
        if (CheckLoadedRange(kWeaponManager, "goodtype", type, good, 0, kGoodTypeCount - 1))
            r.goodType = good;
        break;
    }
    case GB_Tag("weig"): r.weight = file.ReadInt(); break;
    case GB_Tag("minr"): r.minimumRange = file.ReadInt(); break;
    case GB_Tag("maxr"): r.maximumRange = file.ReadInt(); break;
    case GB_Tag("jobt"):
    {
        int job = file.ReadInt();
        if (CheckLoadedRange(kWeaponManager, "jobtype", type, job, 0, kTribeJobs - 1))
            r.jobType = job;
        break;
    }
    case GB_Tag("dmvl"): l_ReadIndexed(file, r.damageValue); break;
    case GB_Tag("prtn"):
        r.munitionType = file.ReadInt();
        r.hasMunition = 1;
        break;
    case GB_Tag("atat"):
    {
        int action = file.ReadInt();
        if (CheckLoadedRange(kWeaponManager, "atomicactiontype", type, action, 0, kAtomicActionCount - 1))
            r.atomicActionType = action;
        break;
    }
    case GB_Tag("shit"): l_ReadIndexed(file, r.hitSoundType); break;
    case GB_Tag("snht"): l_ReadIndexed(file, r.noHitSoundType); break;
    case GB_Tag("dmgt"): r.damageType = file.ReadInt(); break;
    case GB_Tag("sped"): r.speed = file.ReadInt(); break;
    case GB_Tag("crsm"): r.createSmoke = file.ReadFlag(); break;
    case GB_Tag("smlf"): r.smokeLifetime = file.ReadInt(); break;
    case GB_Tag("hits"): r.hitSelf = file.ReadFlag(); break;
    default: break;
    }
}

} // namespace

CStaticWeaponTypeDataManager::CStaticWeaponTypeDataManager()
{
    for (int tribe = 0; tribe < kTribeTypeCount; ++tribe)
    {
        g_pWeaponTypes[tribe] = AllocateStaticTable<SWeaponTypeData>(kWeaponTypeCount);
        if (g_pWeaponTypes[tribe] != nullptr)
            CopyTypeName(g_pWeaponTypes[tribe][0].name, sizeof(g_pWeaponTypes[tribe][0].name), 29, "none");
    }

    CStaticDataFile file("data\\logic\\weapontypes.ini");
    // A section names its tribe and its weapon type; type 0 is accepted.
    int tribe = 0;
    file.ForEachSection(
        "weapontype", "type", 0, kWeaponTypeCount - 1, kWeaponTags,
        [&](int) {
            Grundbau::CIniFileReader& reader = file.Reader();
            reader.RewindSection();
            if (!reader.FindKey("tribetype"))
                return false;
            tribe = reader.ReadInt();
            return tribe >= 1 && tribe < kTribeTypeCount && g_pWeaponTypes[tribe] != nullptr;
        },
        [&](uint32_t tag, int type) { l_ReadKey(file, g_pWeaponTypes[tribe][type], tag, type); }, [](int) {});
}

CStaticWeaponTypeDataManager::~CStaticWeaponTypeDataManager()
{
    for (auto& table : g_pWeaponTypes)
    {
        FreeStaticTable(table);
        table = nullptr;
    }
}

CStaticArmorTypeDataManager::CStaticArmorTypeDataManager()
{
    g_pArmorTypes = AllocateStaticTable<SArmorTypeData>(kArmorTypeCount);
    if (g_pArmorTypes == nullptr)
        return;
    CopyTypeName(g_pArmorTypes[0].name, sizeof(g_pArmorTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\armortypes.ini");
    file.ForEachSection(
        "armortype", "type", 1, kArmorTypeCount - 1, kArmorTags, [](int) { return true; },
        [&](uint32_t tag, int type) {
            SArmorTypeData& r = g_pArmorTypes[type];
            switch (tag)
            {
            case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
            case GB_Tag("main"): r.mainType = file.ReadInt(); break;
            case GB_Tag("good"):
            {
                int good = file.ReadInt();
                if (CheckLoadedRange("CStaticArmorTypeDataManager", "goodtype", type, good, 0, kGoodTypeCount - 1))
                    r.goodType = good;
                break;
            }
            case GB_Tag("maty"): r.materialType = file.ReadInt(); break;
            case GB_Tag("blvl"): r.blockingValue = file.ReadInt(); break;
            case GB_Tag("weig"): r.weight = file.ReadInt(); break;
            default: break;
            }
        },
        [](int) {});
}

CStaticArmorTypeDataManager::~CStaticArmorTypeDataManager()
{
    FreeStaticTable(g_pArmorTypes);
    g_pArmorTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticWeaponTypeDataManager::GetTagTable() { return kWeaponTags; }

const Grundbau::TagTableEntry* CStaticArmorTypeDataManager::GetTagTable() { return kArmorTags; }

} // namespace NJ7Logic
