/*
 * Loads the weapon types, one table per tribe, and the armor types, one table for all tribes, from
 * two ini files. A weapon section is placed by two numbers, its tribe and its type, while an armor
 * section needs only its type. Both managers allocate and read in the constructor and free in the
 * destructor, and their field tables decide where a key's value goes. Readers index the globals as
 * g_pWeaponTypes[tribe][type] and g_pArmorTypes[type], and have to expect null where an allocation
 * failed.
 */
#include "logic/static/StaticWeaponTypes.h"

#include "base/core/Bytes.h"
#include "base/files/IniFile.h"
#include "logic/static/StaticDataLoader.h"

using Grundbau::GB_Tag;

namespace NJ7Logic
{

// Indexed by tribe type first. An entry is null before loading, after the manager is gone, or when
// the allocation for that tribe failed.
SWeaponTypeData* g_pWeaponTypes[kTribeTypeCount] = {};
SArmorTypeData* g_pArmorTypes = nullptr;

namespace
{

const char* const kWeaponManager = "CStaticWeaponTypeDataManager";

using enum EFieldKind;
#define WEAPON(member) STATIC_FIELD_MEMBER(SWeaponTypeData, member)
#define ARMOR(member) STATIC_FIELD_MEMBER(SArmorTypeData, member)

// Damage values and sound types are lists by an index 0 to 7; other indices are ignored.
constexpr SField kWeaponFields[] = {
    {"name", GB_Tag("name"), kName, WEAPON(name), 0, 29},
    {"maintype", GB_Tag("main"), kInt, WEAPON(mainType)},
    {"goodtype", GB_Tag("good"), kChecked, WEAPON(goodType), 0, kGoodTypeCount - 1},
    {"weight", GB_Tag("weig"), kInt, WEAPON(weight)},
    {"minimumrange", GB_Tag("minr"), kInt, WEAPON(minimumRange)},
    {"maximumrange", GB_Tag("maxr"), kInt, WEAPON(maximumRange)},
    {"jobtype", GB_Tag("jobt"), kChecked, WEAPON(jobType), 0, kTribeJobs - 1},
    {"damagevalue", GB_Tag("dmvl"), kIntAt, WEAPON(damageValue), 0, kWeaponDamageKinds - 1},
    {"munitiontype", GB_Tag("prtn"), kOwnCode},
    {"atomicactiontype", GB_Tag("atat"), kChecked, WEAPON(atomicActionType), 0, kAtomicActionCount - 1},
    {"soundtype_hit", GB_Tag("shit"), kIntAt, WEAPON(hitSoundType), 0, kWeaponSounds - 1},
    {"soundtype_nohit", GB_Tag("snht"), kIntAt, WEAPON(noHitSoundType), 0, kWeaponSounds - 1},
    {"damagetype", GB_Tag("dmgt"), kInt, WEAPON(damageType)},
    {"speed", GB_Tag("sped"), kInt, WEAPON(speed)},
    {"createsmoke", GB_Tag("crsm"), kFlag, WEAPON(createSmoke)},
    {"smokelifetime", GB_Tag("smlf"), kInt, WEAPON(smokeLifetime)},
    {"hitself", GB_Tag("hits"), kFlag, WEAPON(hitSelf)},
};
// Checked at compile time, so that a row which does not fit the record stops the build instead of
// writing past it at run time.
static_assert(FieldsFitRecord(kWeaponFields, sizeof(SWeaponTypeData)));
constexpr auto kWeaponTags = MakeTagTable(kWeaponFields);

constexpr SField kArmorFields[] = {
    {"name", GB_Tag("name"), kName, ARMOR(name), 0, 29},
    {"maintype", GB_Tag("main"), kInt, ARMOR(mainType)},
    {"goodtype", GB_Tag("good"), kChecked, ARMOR(goodType), 0, kGoodTypeCount - 1},
    {"materialType", GB_Tag("maty"), kInt, ARMOR(materialType)},
    {"blockingValue", GB_Tag("blvl"), kInt, ARMOR(blockingValue)},
    {"weight", GB_Tag("weig"), kInt, ARMOR(weight)},
};
static_assert(FieldsFitRecord(kArmorFields, sizeof(SArmorTypeData)));
constexpr auto kArmorTags = MakeTagTable(kArmorFields);

#undef WEAPON
#undef ARMOR

// Needs no switch on the tag, because a single row of the weapon table is kOwnCode. A second such
// row would end up in munitionType unless the tag is tested here.
void l_ReadKey(CStaticDataFile& file, SWeaponTypeData& r, const SField& field, int type)
{
    if (file.StoreField(field, &r, kWeaponManager, type))
        return;
    // The munition type is the only key of code of its own.
    r.munitionType = file.ReadInt();
    // Records that the key was present, which the number alone would not tell if it is 0.
    r.hasMunition = 1;
}

} // namespace

CStaticWeaponTypeDataManager::CStaticWeaponTypeDataManager()
{
    // Each tribe index gets a table, also index 0 and those that are no valid tribe type. One
    // failed allocation leaves that entry null and the loop goes on with the next tribe.
    for (int tribe = 0; tribe < kTribeTypeCount; ++tribe)
    {
        g_pWeaponTypes[tribe] = AllocateStaticTable<SWeaponTypeData>(kWeaponTypeCount);
        // Only a starting name: unlike the armor table, the sections below may name type 0 and
        // fill this record.
        if (g_pWeaponTypes[tribe] != nullptr)
            CopyTypeName(g_pWeaponTypes[tribe][0].name, sizeof(g_pWeaponTypes[tribe][0].name), 29, "none");
    }

    CStaticDataFile file("data\\logic\\weapontypes.ini");
    // A section names its tribe and its weapon type; type 0 is accepted.
    int tribe = 0;
    // The variable tribe links the two callbacks. The first sets it for the section, the second
    // uses it to pick the table for each key of that section.
    file.ForEachSection(
        "weapontype", "type", 0, kWeaponTypeCount - 1, kWeaponFields,
        [&](int)
        {
            Grundbau::CIniFileReader& reader = file.Reader();
            // The tribe is needed before any key can be stored, but its key may stand anywhere in
            // the section. So the search starts from the section's beginning.
            reader.RewindSection();
            // A section without a tribe has no table to go to and is refused.
            if (!reader.FindKey("tribetype"))
                return false;
            tribe = reader.ReadInt();
            // Tribes 1 to 41 pass, so 0 and 42 are refused. The null test belongs here because the
            // key callback indexes the table without looking.
            return tribe >= 1 && tribe < kTribeTypeCount && g_pWeaponTypes[tribe] != nullptr;
        },
        [&](const SField& field, int type) { l_ReadKey(file, g_pWeaponTypes[tribe][type], field, type); }, [](int) {});
}

CStaticWeaponTypeDataManager::~CStaticWeaponTypeDataManager()
{
    // Taken by reference, so that the assignment clears the global entry and not a copy.
    for (auto& table : g_pWeaponTypes)
    {
        FreeStaticTable(table);
        table = nullptr;
    }
}

CStaticArmorTypeDataManager::CStaticArmorTypeDataManager()
{
    g_pArmorTypes = AllocateStaticTable<SArmorTypeData>(kArmorTypeCount);
    // Returns before the file is opened, as there is no record to write to.
    if (g_pArmorTypes == nullptr)
        return;
    CopyTypeName(g_pArmorTypes[0].name, sizeof(g_pArmorTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\armortypes.ini");
    // Armor has no kOwnCode rows, so StoreField does all the work and its result is not needed.
    // Types 1 to 4 are read, and record 0 keeps the name "none".
    file.ForEachSection(
        "armortype", "type", 1, kArmorTypeCount - 1, kArmorFields, [](int) { return true; },
        [&](const SField& field, int type)
        { file.StoreField(field, &g_pArmorTypes[type], "CStaticArmorTypeDataManager", type); },
        [](int) {});
}

CStaticArmorTypeDataManager::~CStaticArmorTypeDataManager()
{
    FreeStaticTable(g_pArmorTypes);
    g_pArmorTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticWeaponTypeDataManager::GetTagTable() { return kWeaponTags.data(); }

std::span<const SField> CStaticWeaponTypeDataManager::GetFields() { return kWeaponFields; }

const Grundbau::TagTableEntry* CStaticArmorTypeDataManager::GetTagTable() { return kArmorTags.data(); }

std::span<const SField> CStaticArmorTypeDataManager::GetFields() { return kArmorFields; }

} // namespace NJ7Logic
