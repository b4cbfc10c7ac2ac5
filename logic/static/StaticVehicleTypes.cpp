/*
 * Fills the table of vehicle types from an ini file and frees it again. The constructor allocates
 * the table behind g_pVehicleTypes, prepares its defaults and hands each key of a section to
 * l_ReadKey. That function lets the field table do the storing and decodes by hand the keys marked
 * kOwnCode. Readers use the global directly, so it is valid only while the manager lives and is
 * null if the allocation failed.
 */
#include "logic/static/StaticVehicleTypes.h"

#include "base/core/Bytes.h"
#include "logic/static/StaticTribeTypes.h"

using Grundbau::GB_Tag;

namespace NJ7Logic
{

SVehicleTypeData* g_pVehicleTypes = nullptr;

namespace
{

const char* const kVehicleManager = "CStaticVehicleTypeDataManager";

constexpr int kTribeTypeLast = kTribeTypeCount - 1;
constexpr int kVehicleTypeLast = kVehicleTypeCount - 1;

using enum EFieldKind;
#define VEHICLE(member) STATIC_FIELD_MEMBER(SVehicleTypeData, member)

// A row gives the key, its tag, how the value is stored, the member and, where needed, the bounds
// or the index range. A kOwnCode row has no member, so its tag needs a case in l_ReadKey, or the
// key has no effect.
constexpr SField kVehicleFields[] = {
    {"name", GB_Tag("name"), kName, VEHICLE(name), 0, 29},
    {"logicsize", GB_Tag("lsiz"), kInt, VEHICLE(logicSize)},
    {"stockslots", GB_Tag("stsl"), kClamped, VEHICLE(stockSlots), 0, kVehicleStockSlotsLimit},
    {"logicgood", GB_Tag("lggo"), kOwnCode},
    {"stockvector", GB_Tag("stov"), kOwnCode},
    {"passengerslots", GB_Tag("pslt"), kClamped, VEHICLE(passengerSlots), 0, kVehiclePassengerSlotsLimit},
    {"logicpassenger", GB_Tag("lgps"), kFlagAt, VEHICLE(passengerJob), 0, kVehicleJobFlags - 1},
    {"logiccommander", GB_Tag("lgcm"), kInt, VEHICLE(logicCommander)},
    {"passengervector", GB_Tag("pasv"), kOwnCode},
    {"vehicleslots", GB_Tag("vslt"), kClamped, VEHICLE(vehicleSlots), 0, kVehicleVehicleSlotsLimit},
    {"logicdragginganimaltribe", GB_Tag("ldat"), kChecked, VEHICLE(draggingAnimalTribe), 0, kTribeTypeLast},
    {"logictransformvehicleType", GB_Tag("ltvt"), kChecked, VEHICLE(transformVehicleType), 0, kVehicleTypeLast},
    {"debugcolor", GB_Tag("dbgc"), kColor, VEHICLE(debugColor)},
    {"debugradius", GB_Tag("drad"), kInt, VEHICLE(debugRadius)},
};
static_assert(FieldsFitRecord(kVehicleFields, sizeof(SVehicleTypeData)));
constexpr auto kVehicleTags = MakeTagTable(kVehicleFields);

#undef VEHICLE

void l_ReadKey(CStaticDataFile& file, SVehicleTypeData& r, const SField& field, int type)
{
    // True means that the field table has dealt with the key. The switch sees only the rest.
    if (file.StoreField(field, &r, kVehicleManager, type))
        return;
    switch (field.tag)
    {
    case GB_Tag("lggo"):
    {
        int good = file.ReadInt();
        // A good named twice is skipped, since a second pass would give it a new slot and raise
        // the count again. Goods 7, 3, 7 give slot 0 to good 7, slot 1 to good 3 and a count of 2,
        // so slots stay dense from 0 to carriedGoodCount - 1.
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
    case GB_Tag("pasv"):
    {
        // Both numbers are read before the check because they follow each other in the key. A
        // direction outside 0 to 5 drops the distance too, and the record keeps its former pair.
        int direction = file.ReadInt();
        int distance = file.ReadInt();
        if (CheckLoadedRange(kVehicleManager, "passengervector direction", type, direction, 0, 5))
        {
            r.passengerVector[0] = direction;
            r.passengerVector[1] = distance;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

CStaticVehicleTypeDataManager::CStaticVehicleTypeDataManager()
{
    g_pVehicleTypes = AllocateStaticTable<SVehicleTypeData>(kVehicleTypeCount);
    // Without a table the file is not read at all, and g_pVehicleTypes stays null.
    if (g_pVehicleTypes == nullptr)
        return;
    // Slot 0 is a real cargo slot, so "not carried" needs -1 in every entry, also in record 0,
    // which no section fills.
    for (int type = 0; type < kVehicleTypeCount; ++type)
    {
        for (int good = 0; good < kGoodTypeCount; ++good)
            g_pVehicleTypes[type].cargoSlotOfGood[good] = -1;
    }
    // Type 0 stands for no vehicle. The sections accepted below start at type 1, so its name and
    // debug values are set here.
    CopyTypeName(g_pVehicleTypes[0].name, sizeof(g_pVehicleTypes[0].name), 29, "none");
    g_pVehicleTypes[0].debugColor = MakeDebugColor(100, 100, 100);
    g_pVehicleTypes[0].debugRadius = 10;

    CStaticDataFile file("data\\logic\\vehicletypes.ini");
    file.ForEachSection(
        "vehicletype", "type", 1, kVehicleTypeCount - 1, kVehicleFields,
        [](int type)
        {
            for (int good = 0; good < kGoodTypeCount; ++good)
                g_pVehicleTypes[type].cargoSlotOfGood[good] = -1;
            return true;
        },
        [&](const SField& field, int type) { l_ReadKey(file, g_pVehicleTypes[type], field, type); }, [](int) {});
}

CStaticVehicleTypeDataManager::~CStaticVehicleTypeDataManager()
{
    FreeStaticTable(g_pVehicleTypes);
    // Cleared so that the global does not go on pointing at freed memory.
    g_pVehicleTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticVehicleTypeDataManager::GetTagTable() { return kVehicleTags.data(); }

std::span<const SField> CStaticVehicleTypeDataManager::GetFields() { return kVehicleFields; }

} // namespace NJ7Logic
