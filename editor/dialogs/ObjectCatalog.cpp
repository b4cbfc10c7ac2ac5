/*
 * Answers the dialogs' questions about tribes, jobs, goods, vehicles, animals and houses from the
 * game's static tables and the edit tool's static helpers. The catalog holds no data of its own,
 * so each call reads the tables as they are at that moment. Most names take the same path: the
 * text table is asked first, and an empty result is replaced by the static data's name.
 */
#include "editor/dialogs/ObjectCatalog.h"

#include "editor/tool/EditTool.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/StaticTribeTypes.h"
#include "logic/static/StaticVehicleTypes.h"

namespace NJ7Editor
{

namespace
{

// Building a std::string from a null pointer is undefined, so null becomes an empty string here.
std::string l_Text(const char* text) { return text ? text : ""; }

// A name the text tables do not hold is shown by the name the static data give it, so that no
// entry of a list is blank.
std::string l_NameOr(std::string name, const char* fallback) { return name.empty() ? l_Text(fallback) : name; }

} // namespace

std::string CGameObjectCatalog::GetTribeName(int tribe) const
{
    return l_NameOr(CJ7EditTool::GetTribeNameOrError(tribe), NJ7Logic::GetTribeTypeName(tribe));
}

std::string CGameObjectCatalog::GetColourName(int colour) const { return l_Text(NJ7Logic::GetPlayerColorName(colour)); }

std::string CGameObjectCatalog::GetJobName(int job) const
{
    // The record can be null, so its name is read only after a check; l_NameOr accepts the null
    // fallback.
    const NJ7Logic::SJobTypeData* record = NJ7Logic::GetJobTypeRecord(job);
    return l_NameOr(CJ7EditTool::GetJobNameOrError(job), record ? record->name : nullptr);
}

bool CGameObjectCatalog::TribeHasJob(int tribe, int job) const
{
    // The table pointer and both ranges are checked before the array is indexed, and the tribe's
    // range before IsValidTribeType is asked.
    if (!NJ7Logic::g_pTribeTypes || tribe < 0 || tribe >= NJ7Logic::kTribeTypeCount || job < 0 ||
        job >= NJ7Logic::kTribeJobs || !NJ7Logic::CStaticTribeTypeDataManager::IsValidTribeType(tribe))
        return false;
    return NJ7Logic::g_pTribeTypes[tribe].allowJob[job] != 0;
}

std::string CGameObjectCatalog::GetGoodName(int good) const
{
    return l_NameOr(l_Text(NJ7Logic::GetGoodName(good, 1)), NJ7Logic::GetGoodTypeName(good));
}

int CGameObjectCatalog::GetVehicleTypeCount() const { return CJ7EditTool::GetVehicleTypeCount(); }

bool CGameObjectCatalog::TribeHasVehicleType(int tribe, int type) const
{
    return CJ7EditTool::CanTribeUseVehicleType(tribe, type);
}

std::string CGameObjectCatalog::GetVehicleTypeName(int type) const
{
    const NJ7Logic::SVehicleTypeData* record = NJ7Logic::GetVehicleTypeRecord(type);
    return l_NameOr(l_Text(NJ7Logic::GetVehicleTypeText(type)), record ? record->name : nullptr);
}

bool CGameObjectCatalog::IsAnimalPlaceable(int type) const { return CJ7EditTool::IsAnimalTribePlaceable(type); }

// Animal types share the numbering of the tribes, so their names come from the same lookup.
std::string CGameObjectCatalog::GetAnimalName(int type) const { return GetTribeName(type); }

int CGameObjectCatalog::GetHouseGfxCount() const { return NJ7Logic::GetHouseGfxCount(); }

bool CGameObjectCatalog::GetHouseGfx(int index, SHouseGfxEntry& entry) const
{
    const NJ7Logic::SGfxHouseLogic* logic = NJ7Logic::GetHouseGfxLogicTypes(index);
    // The entry is left untouched on failure, so callers must check the result before reading it.
    if (!logic)
        return false;
    entry.tribe = logic->tribeType;
    // Limited to 0 .. 5 to match the five logic type slots; a size count of 7 is reported as 5
    // levels.
    entry.levels = logic->sizeCount < 0 ? 0 : logic->sizeCount > 5 ? 5 : logic->sizeCount;
    // All five slots are copied whatever the level count, so levels tells how many of them the
    // house's sizes cover.
    for (int level = 0; level < 5; ++level)
        entry.logicTypes[level] = logic->logicTypes[level];
    return true;
}

std::string CGameObjectCatalog::GetHouseName(int index, int level) const
{
    // The fallback name depends on the index alone, so levels without a text of their own share
    // one name.
    return l_NameOr(l_Text(NJ7Logic::GetHouseNameBySize(index, level, 1)), NJ7Logic::GetHouseGfxName(index));
}

int CGameObjectCatalog::GetHouseMainType(int logicType) const
{
    // Returns 0 both before the house table exists and for a type outside it, which keeps the
    // index below in range.
    if (!NJ7Logic::g_pHouseTypes || logicType < 0 || logicType >= NJ7Logic::kHouseTypeCount)
        return 0;
    return NJ7Logic::g_pHouseTypes[logicType].mainType;
}

} // namespace NJ7Editor
