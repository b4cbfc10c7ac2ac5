/*
 * Fills the global table of house types from its ini file and searches it for the house that makes
 * a good. The constructor allocates the table, sets defaults and walks the file's sections; each
 * key goes to l_ReadKey, which lets StoreField handle the plain fields and decodes the list-like
 * keys itself. The two finders scan the finished table and answer 0 while it does not exist. The
 * destructor frees the table and clears the pointer.
 */
#include "logic/static/StaticHouseTypes.h"

#include "base/core/Bytes.h"
#include "logic/static/StaticVehicleTypes.h"

using Grundbau::GB_Tag;

namespace NJ7Logic
{

SHouseTypeData* g_pHouseTypes = nullptr;

namespace
{

const char* const kHouseManager = "CStaticHouseTypeDataManager";
constexpr int kJobTypeLast = 55;

using enum EFieldKind;
#define HOUSE(member) STATIC_FIELD_MEMBER(SHouseTypeData, member)

// Entries with a HOUSE member are stored generically by StoreField. A kOwnCode entry has no member
// and needs a case with the same tag in l_ReadKey, otherwise its key has no effect.
constexpr SField kHouseFields[] = {
    {"logicmaintype", GB_Tag("lomt"), kInt, HOUSE(mainType)},
    {"logichomesize", GB_Tag("lhsi"), kOwnCode},
    {"logicschoolsize", GB_Tag("lssi"), kOwnCode},
    {"logicworker", GB_Tag("lowr"), kOwnCode},
    {"logicstock", GB_Tag("lsto"), kOwnCode},
    {"logicproduction", GB_Tag("lpro"), kOwnCode},
    {"logicignorecontinentsflag", GB_Tag("licf"), kFlag, HOUSE(ignoreContinents)},
    {"logicvehicletype", GB_Tag("lvty"), kChecked, HOUSE(vehicleType), 0, kVehicleTypeCount - 1},
    {"logiccanenabledefencemode", GB_Tag("ledm"), kFlag, HOUSE(canEnableDefenceMode)},
    {"logicbuildonbiopattern", GB_Tag("lbip"), kFlag, HOUSE(buildOnBioPattern)},
    {"debugname", GB_Tag("dbgn"), kName, HOUSE(name), 0, 49},
    {"debugcolor", GB_Tag("dbgc"), kColor, HOUSE(debugColor)},
};
static_assert(FieldsFitRecord(kHouseFields, sizeof(SHouseTypeData)));
constexpr auto kHouseTags = MakeTagTable(kHouseFields);

#undef HOUSE

// Scans only the filled entries. The count of an entry is not looked at, so a job listed with
// count 0 matches too.
bool l_HasWorker(const SHouseTypeData& r, int job)
{
    for (int i = 0; i < r.workerCount; ++i)
    {
        if (r.workers[i].job == job)
            return true;
    }
    return false;
}

// An entry flagged as input does not count, but the scan goes on, so a later output entry for the
// same good still matches.
bool l_HasOutputStock(const SHouseTypeData& r, int good)
{
    for (int i = 0; i < r.stockCount; ++i)
    {
        if (r.stock[i].good == good && r.stock[i].isInput == 0)
            return true;
    }
    return false;
}

void l_ReadKey(CStaticDataFile& file, SHouseTypeData& r, const SField& field, int type)
{
    if (file.StoreField(field, &r, kHouseManager, type))
        return;
    switch (field.tag)
    {
    case GB_Tag("lhsi"):
    {
        int value = file.ReadInt();
        // The main type must already be known here: logicmaintype has to stand before
        // logichomesize in the section, or the size is dropped. The same holds for logicschoolsize
        // below.
        if (r.mainType == kHouseMainDwelling)
            r.homeSize = value;
        break;
    }
    case GB_Tag("lssi"):
    {
        int value = file.ReadInt();
        if (r.mainType == kHouseMainSchool && (type == 38 || type == 39))
            r.schoolSize = value;
        break;
    }
    case GB_Tag("lowr"):
    {
        int job = file.ReadInt();
        int count = file.ReadInt();
        // The free slot is tested first, so a worker line beyond the tenth is dropped without its
        // job being range checked.
        if (r.workerCount < kHouseWorkerEntries &&
            CheckLoadedRange(kHouseManager, "logicworker job", type, job, 0, kJobTypeLast))
            r.workers[r.workerCount++] = SHouseWorkerEntry{job, count};
        break;
    }
    case GB_Tag("lsto"):
    {
        int good = file.ReadInt();
        int capacity = file.ReadInt();
        uint8_t input = file.ReadFlag();
        // The good indexes stockSlotOfGood, so it must be 0 to 65 before anything is written.
        if (r.stockCount >= kHouseStockEntries || good < 0 || good >= kGoodTypeCount)
            break;
        // A capacity of 1500 in the file is stored as 1000; smaller values are kept as they are.
        if (capacity > kHouseStockCapacityLimit)
            capacity = kHouseStockCapacityLimit;
        // The slot is taken before the counter moves on: the first good of a type gets slot 0 and
        // stockCount becomes 1. If a good is listed twice, its slot points to the later entry.
        r.stockSlotOfGood[good] = r.stockCount;
        r.stock[r.stockCount++] = SHouseStockEntry{good, capacity, input};
        break;
    }
    case GB_Tag("lpro"):
    {
        int good = file.ReadInt();
        if (r.productionCount >= kHouseProductionEntries || good < 0 || good >= kGoodTypeCount)
            break;
        // The first produced good gets slot 0, which is also the value of a good without an entry.
        // The slot alone therefore does not prove production; compare production[slot] with the
        // good.
        r.productionSlotOfGood[good] = r.productionCount;
        r.production[r.productionCount++] = good;
        break;
    }
    default:
        break;
    }
}

} // namespace

CStaticHouseTypeDataManager::CStaticHouseTypeDataManager()
{
    g_pHouseTypes = AllocateStaticTable<SHouseTypeData>(kHouseTypeCount);
    if (g_pHouseTypes == nullptr)
        return;
    // Slot 0 is a real stock entry, so "no stock" has to be -1. Setting it before the file is read
    // also covers type 0 and types without a section.
    for (int type = 0; type < kHouseTypeCount; ++type)
    {
        for (int good = 0; good < kGoodTypeCount; ++good)
            g_pHouseTypes[type].stockSlotOfGood[good] = -1;
    }
    CopyTypeName(g_pHouseTypes[0].name, sizeof(g_pHouseTypes[0].name), 49, "none");
    g_pHouseTypes[0].debugColor = MakeDebugColor(100, 100, 100);

    CStaticDataFile file("data\\logic\\housetypes.ini");
    file.ForEachSection(
        "logichousetype", "logictype", 1, kHouseTypeCount - 1, kHouseFields,
        [](int type)
        {
            for (int good = 0; good < kGoodTypeCount; ++good)
                g_pHouseTypes[type].stockSlotOfGood[good] = -1;
            return true;
        },
        [&](const SField& field, int type) { l_ReadKey(file, g_pHouseTypes[type], field, type); }, [](int) {});
}

CStaticHouseTypeDataManager::~CStaticHouseTypeDataManager()
{
    FreeStaticTable(g_pHouseTypes);
    g_pHouseTypes = nullptr;
}

// Both conditions must hold for the same type, and the lowest type number wins.
int CStaticHouseTypeDataManager::FindTypeByJobAndOutput(int job, int good)
{
    if (g_pHouseTypes == nullptr)
        return 0;
    for (int type = 0; type < kHouseTypeCount; ++type)
    {
        if (l_HasWorker(g_pHouseTypes[type], job) && l_HasOutputStock(g_pHouseTypes[type], good))
            return type;
    }
    return 0;
}

int CStaticHouseTypeDataManager::FindTypeByOutput(int good)
{
    if (g_pHouseTypes == nullptr)
        return 0;
    for (int type = 0; type < kHouseTypeCount; ++type)
    {
        if (g_pHouseTypes[type].mainType != 1 && l_HasOutputStock(g_pHouseTypes[type], good))
            return type;
    }
    return 0;
}

const Grundbau::TagTableEntry* CStaticHouseTypeDataManager::GetTagTable() { return kHouseTags.data(); }

std::span<const SField> CStaticHouseTypeDataManager::GetFields() { return kHouseFields; }

} // namespace NJ7Logic
