#include "logic/static/StaticHouseTypes.h"

#include "base/Bytes.h"
#include "logic/static/StaticVehicleTypes.h"

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

SHouseTypeRecord* g_pHouseTypes = nullptr;
CStaticHouseTypeDataManager* CStaticHouseTypeDataManager::s_pInstance = nullptr;

namespace
{

const char* const kHouseManager = "CStaticHouseTypeDataManager";
constexpr int kJobTypeLast = 55;

const TagTableEntry kHouseTags[] = {
    {"logicmaintype", GB_Tag("lomt")},
    {"logichomesize", GB_Tag("lhsi")},
    {"logicschoolsize", GB_Tag("lssi")},
    {"logicworker", GB_Tag("lowr")},
    {"logicstock", GB_Tag("lsto")},
    {"logicproduction", GB_Tag("lpro")},
    {"logicignorecontinentsflag", GB_Tag("licf")},
    {"logicvehicletype", GB_Tag("lvty")},
    {"logiccanenabledefencemode", GB_Tag("ledm")},
    {"logicbuildonbiopattern", GB_Tag("lbip")},
    {"debugname", GB_Tag("dbgn")},
    {"debugcolor", GB_Tag("dbgc")},
    {nullptr, 0},
};

bool l_HasWorker(const SHouseTypeRecord& r, int job)
{
    for (int i = 0; i < r.workerCount; ++i)
    {
        if (r.workers[i].job == job)
            return true;
    }
    return false;
}

bool l_HasOutputStock(const SHouseTypeRecord& r, int good)
{
    for (int i = 0; i < r.stockCount; ++i)
    {
        if (r.stock[i].good == good && r.stock[i].isInput == 0)
            return true;
    }
    return false;
}

void l_ReadKey(CStaticDataFile& file, SHouseTypeRecord& r, uint32_t tag, int type)
{
    switch (tag)
    {
    case GB_Tag("lomt"): r.mainType = file.ReadInt(); break;
    case GB_Tag("lhsi"):
    {
        int value = file.ReadInt();
        if (r.mainType == HOUSE_MAIN_DWELLING)
            r.homeSize = value;
        break;
    }
    case GB_Tag("lssi"):
    {
        int value = file.ReadInt();
        if (r.mainType == HOUSE_MAIN_SCHOOL && (type == 38 || type == 39))
            r.schoolSize = value;
        break;
    }
    case GB_Tag("lowr"):
    {
        int job = file.ReadInt();
        int count = file.ReadInt();
        if (r.workerCount < HOUSE_WORKER_ENTRIES && CheckLoadedRange(kHouseManager, "logicworker job", type, job, 0, kJobTypeLast))
            r.workers[r.workerCount++] = SHouseWorkerEntry{job, count};
        break;
    }
    case GB_Tag("lsto"):
    {
        int good = file.ReadInt();
        int capacity = file.ReadInt();
        uint8_t input = file.ReadFlag();
        if (r.stockCount >= HOUSE_STOCK_ENTRIES || good < 0 || good >= GOOD_TYPE_COUNT)
            break;
        if (capacity > HOUSE_STOCK_CAPACITY_LIMIT)
            capacity = HOUSE_STOCK_CAPACITY_LIMIT;
        r.stockSlotOfGood[good] = r.stockCount;
        r.stock[r.stockCount++] = SHouseStockEntry{good, capacity, input};
        break;
    }
    case GB_Tag("lpro"):
    {
        int good = file.ReadInt();
        if (r.productionCount >= HOUSE_PRODUCTION_ENTRIES || good < 0 || good >= GOOD_TYPE_COUNT)
            break;
        r.productionSlotOfGood[good] = r.productionCount;
        r.production[r.productionCount++] = good;
        break;
    }
    case GB_Tag("licf"): r.ignoreContinents = file.ReadFlag(); break;
    case GB_Tag("lvty"):
    {
        int vehicle = file.ReadInt();
        if (CheckLoadedRange(kHouseManager, "logicvehicletype", type, vehicle, 0, VEHICLE_TYPE_COUNT - 1))
            r.vehicleType = vehicle;
        break;
    }
    case GB_Tag("ledm"): r.canEnableDefenceMode = file.ReadFlag(); break;
    case GB_Tag("lbip"): r.buildOnBioPattern = file.ReadFlag(); break;
    case GB_Tag("dbgn"): file.ReadName(r.name, sizeof(r.name), 49); break;
    case GB_Tag("dbgc"): r.debugColor = file.ReadColor(); break;
    default: break;
    }
}

} // namespace

CStaticHouseTypeDataManager::CStaticHouseTypeDataManager()
{
    s_pInstance = this;
    g_pHouseTypes = AllocateStaticTable<SHouseTypeRecord>(HOUSE_TYPE_COUNT);
    if (g_pHouseTypes == nullptr)
        return;
    for (int type = 0; type < HOUSE_TYPE_COUNT; ++type)
    {
        for (int good = 0; good < GOOD_TYPE_COUNT; ++good)
            g_pHouseTypes[type].stockSlotOfGood[good] = -1;
    }
    CopyTypeName(g_pHouseTypes[0].name, sizeof(g_pHouseTypes[0].name), 49, "none");
    g_pHouseTypes[0].debugColor = MakeDebugColor(100, 100, 100);

    CStaticDataFile file("data\\logic\\housetypes.ini");
    file.ForEachSection(
        "logichousetype", "logictype", 1, HOUSE_TYPE_COUNT - 1, kHouseTags,
        [](int type) {
            for (int good = 0; good < GOOD_TYPE_COUNT; ++good)
                g_pHouseTypes[type].stockSlotOfGood[good] = -1;
            return true;
        },
        [&](uint32_t tag, int type) { l_ReadKey(file, g_pHouseTypes[type], tag, type); }, [](int) {});
}

CStaticHouseTypeDataManager::~CStaticHouseTypeDataManager()
{
    FreeStaticTable(g_pHouseTypes);
    g_pHouseTypes = nullptr;
    s_pInstance = nullptr;
}

int CStaticHouseTypeDataManager::FindTypeByJobAndOutput(int job, int good)
{
    if (g_pHouseTypes == nullptr)
        return 0;
    for (int type = 0; type < HOUSE_TYPE_COUNT; ++type)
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
    for (int type = 0; type < HOUSE_TYPE_COUNT; ++type)
    {
        if (g_pHouseTypes[type].mainType != 1 && l_HasOutputStock(g_pHouseTypes[type], good))
            return type;
    }
    return 0;
}

const Grundbau::TagTableEntry* CStaticHouseTypeDataManager::GetTagTable() { return kHouseTags; }

} // namespace NJ7Logic
