#include "logic/static/StaticVehicleTypes.h"

#include "base/core/Bytes.h"
#include "logic/static/StaticTribeTypes.h"

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

SVehicleTypeData* g_pVehicleTypes = nullptr;

namespace
{

const char* const kVehicleManager = "CStaticVehicleTypeDataManager";

const TagTableEntry kVehicleTags[] = {
    {"name", GB_Tag("name")},
    {"logicsize", GB_Tag("lsiz")},
    {"stockslots", GB_Tag("stsl")},
    {"logicgood", GB_Tag("lggo")},
    {"stockvector", GB_Tag("stov")},
    {"passengerslots", GB_Tag("pslt")},
    {"logicpassenger", GB_Tag("lgps")},
    {"logiccommander", GB_Tag("lgcm")},
    {"passengervector", GB_Tag("pasv")},
    {"vehicleslots", GB_Tag("vslt")},
    {"logicdragginganimaltribe", GB_Tag("ldat")},
    {"logictransformvehicleType", GB_Tag("ltvt")},
    {"debugcolor", GB_Tag("dbgc")},
    {"debugradius", GB_Tag("drad")},
    {nullptr, 0},
};

void l_ReadKey(CStaticDataFile& file, SVehicleTypeData& r, uint32_t tag, int type)
{
    switch (tag)
    {
    case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
    case GB_Tag("lsiz"): r.logicSize = file.ReadInt(); break;
    case GB_Tag("stsl"):
        r.stockSlots = ClampLoadedValue(kVehicleManager, "stockslots", type, file.ReadInt(), 0, kVehicleStockSlotsLimit);
        break;
    case GB_Tag("lggo"):
    {
        int good = file.ReadInt();
        if (good < 1 || good > kVehicleCargoGoodLast || r.carriedGood[good] != 0)
            break;
        r.carriedGood[good] = 1;
        r.cargoSlotOfGood[good] = r.carriedGoodCount++;
        break;
    }
    case GB_Tag("stov"):
        r.stockVector[0] = file.ReadInt();
        r.stockVector[1] = file.ReadInt();
        break;
    case GB_Tag("pslt"):
        r.passengerSlots =
            ClampLoadedValue(kVehicleManager, "passengerslots", type, file.ReadInt(), 0, kVehiclePassengerSlotsLimit);
        break;
    case GB_Tag("lgps"):
    {
        int job = file.ReadInt();
        if (job >= 0 && job < kVehicleJobFlags)
            r.passengerJob[job] = 1;
        break;
    }
    case GB_Tag("lgcm"): r.logicCommander = file.ReadInt(); break;
    case GB_Tag("pasv"):
    {
        int direction = file.ReadInt();
        int distance = file.ReadInt();
        if (CheckLoadedRange(kVehicleManager, "passengervector direction", type, direction, 0, 5))
        {
            r.passengerVector[0] = direction;
            r.passengerVector[1] = distance;
        }
        break;
    }
    case GB_Tag("vslt"):
        r.vehicleSlots =
            ClampLoadedValue(kVehicleManager, "vehicleslots", type, file.ReadInt(), 0, kVehicleVehicleSlotsLimit);
        break;
    case GB_Tag("ldat"):
    {
        int tribe = file.ReadInt();
        if (CheckLoadedRange(kVehicleManager, "logicdragginganimaltribe", type, tribe, 0, kTribeTypeCount - 1))
            r.draggingAnimalTribe = tribe;
        break;
    }
    case GB_Tag("ltvt"):
    {
        int vehicle = file.ReadInt();
        if (CheckLoadedRange(kVehicleManager, "logictransformvehicleType", type, vehicle, 0, kVehicleTypeCount - 1))
            r.transformVehicleType = vehicle;
        break;
    }
    case GB_Tag("dbgc"): r.debugColor = file.ReadColor(); break;
    case GB_Tag("drad"): r.debugRadius = file.ReadInt(); break;
    default: break;
    }
}

} // namespace

CStaticVehicleTypeDataManager::CStaticVehicleTypeDataManager()
{
    g_pVehicleTypes = AllocateStaticTable<SVehicleTypeData>(kVehicleTypeCount);
    if (g_pVehicleTypes == nullptr)
        return;
    for (int type = 0; type < kVehicleTypeCount; ++type)
    {
        for (int good = 0; good < kGoodTypeCount; ++good)
            g_pVehicleTypes[type].cargoSlotOfGood[good] = -1;
    }
    CopyTypeName(g_pVehicleTypes[0].name, sizeof(g_pVehicleTypes[0].name), 29, "none");
    g_pVehicleTypes[0].debugColor = MakeDebugColor(100, 100, 100);
    g_pVehicleTypes[0].debugRadius = 10;

    CStaticDataFile file("data\\logic\\vehicletypes.ini");
    file.ForEachSection(
        "vehicletype", "type", 1, kVehicleTypeCount - 1, kVehicleTags,
        [](int type) {
            for (int good = 0; good < kGoodTypeCount; ++good)
                g_pVehicleTypes[type].cargoSlotOfGood[good] = -1;
            return true;
        },
        [&](uint32_t tag, int type) { l_ReadKey(file, g_pVehicleTypes[type], tag, type); }, [](int) {});
}

CStaticVehicleTypeDataManager::~CStaticVehicleTypeDataManager()
{
    FreeStaticTable(g_pVehicleTypes);
    g_pVehicleTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticVehicleTypeDataManager::GetTagTable() { return kVehicleTags; }

} // namespace NJ7Logic
