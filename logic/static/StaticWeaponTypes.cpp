#include "logic/static/StaticWeaponTypes.h"

#include "base/Bytes.h"
#include "base/IniFile.h"
#include "logic/static/StaticDataLoader.h"

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

SWeaponTypeRecord* g_pWeaponTypes[TRIBE_TYPE_COUNT] = {};
SArmorTypeRecord* g_pArmorTypes = nullptr;
CStaticWeaponTypeDataManager* CStaticWeaponTypeDataManager::s_pInstance = nullptr;
CStaticArmorTypeDataManager* CStaticArmorTypeDataManager::s_pInstance = nullptr;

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
    if (index >= 0 && index < WEAPON_DAMAGE_KINDS)
        values[index] = value;
}

void l_ReadKey(CStaticDataFile& file, SWeaponTypeRecord& r, uint32_t tag, int type)
{
    switch (tag)
    {
    case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
    case GB_Tag("main"): r.mainType = file.ReadInt(); break;
    case GB_Tag("good"):
    {
        int good = file.ReadInt();
        if (CheckLoadedRange(kWeaponManager, "goodtype", type, good, 0, GOOD_TYPE_COUNT - 1))
            r.goodType = good;
        break;
    }
    case GB_Tag("weig"): r.weight = file.ReadInt(); break;
    case GB_Tag("minr"): r.minimumRange = file.ReadInt(); break;
    case GB_Tag("maxr"): r.maximumRange = file.ReadInt(); break;
    case GB_Tag("jobt"):
    {
        int job = file.ReadInt();
        if (CheckLoadedRange(kWeaponManager, "jobtype", type, job, 0, TRIBE_JOBS - 1))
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
        if (CheckLoadedRange(kWeaponManager, "atomicactiontype", type, action, 0, ATOMIC_ACTION_COUNT - 1))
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
    s_pInstance = this;
    for (int tribe = 0; tribe < TRIBE_TYPE_COUNT; ++tribe)
    {
        g_pWeaponTypes[tribe] = AllocateStaticTable<SWeaponTypeRecord>(WEAPON_TYPE_COUNT);
        if (g_pWeaponTypes[tribe] != nullptr)
            CopyTypeName(g_pWeaponTypes[tribe][0].name, sizeof(g_pWeaponTypes[tribe][0].name), 29, "none");
    }

    CStaticDataFile file("data\\logic\\weapontypes.ini");
    // A section names its tribe and its weapon type; type 0 is accepted.
    int tribe = 0;
    file.ForEachSection(
        "weapontype", "type", 0, WEAPON_TYPE_COUNT - 1, kWeaponTags,
        [&](int) {
            Grundbau::CIniFileReader& reader = file.Reader();
            reader.RewindSection();
            if (!reader.FindKey("tribetype"))
                return false;
            tribe = reader.ReadInt();
            return tribe >= 1 && tribe < TRIBE_TYPE_COUNT && g_pWeaponTypes[tribe] != nullptr;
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
    s_pInstance = nullptr;
}

CStaticArmorTypeDataManager::CStaticArmorTypeDataManager()
{
    s_pInstance = this;
    g_pArmorTypes = AllocateStaticTable<SArmorTypeRecord>(ARMOR_TYPE_COUNT);
    if (g_pArmorTypes == nullptr)
        return;
    CopyTypeName(g_pArmorTypes[0].name, sizeof(g_pArmorTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\armortypes.ini");
    file.ForEachSection(
        "armortype", "type", 1, ARMOR_TYPE_COUNT - 1, kArmorTags, [](int) { return true; },
        [&](uint32_t tag, int type) {
            SArmorTypeRecord& r = g_pArmorTypes[type];
            switch (tag)
            {
            case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
            case GB_Tag("main"): r.mainType = file.ReadInt(); break;
            case GB_Tag("good"):
            {
                int good = file.ReadInt();
                if (CheckLoadedRange("CStaticArmorTypeDataManager", "goodtype", type, good, 0, GOOD_TYPE_COUNT - 1))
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
    s_pInstance = nullptr;
}

const Grundbau::TagTableEntry* CStaticWeaponTypeDataManager::GetTagTable() { return kWeaponTags; }

const Grundbau::TagTableEntry* CStaticArmorTypeDataManager::GetTagTable() { return kArmorTags; }

} // namespace NJ7Logic
