/*
 * Loads the good types into a fixed table indexed by good number. The constructor sets the
 * defaults and then walks the sections: regular keys go through StoreField, production inputs
 * through l_ReadInputs, which keeps both the full list and a tally per distinct good. LinkGraphics
 * is a later step, because it looks up pile graphics by the landscape types read here. All of them
 * work on g_pGoodTypes, which the destructor frees and resets to null.
 */
#include "logic/static/StaticGoodTypes.h"

#include "base/core/Bytes.h"
#include "logic/core/GameClock.h"
#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticLandscapeTypes.h"

using Grundbau::GB_Tag;

namespace NJ7Logic
{

SGoodTypeData* g_pGoodTypes = nullptr;

namespace
{

const char* const kGoodManager = "CStaticGoodTypeDataManager";

// Weapon and armor type numbers index the weapon tables (22 per tribe) and the armor table (5).
constexpr int kWeaponTypeLast = 21;
constexpr int kArmorTypeLast = 4;
// The range checks include both ends, so these are last valid numbers and not counts.
constexpr int kLandscapeTypeLast = kLandscapeTypeCount - 1;
constexpr int kAtomicActionLast = kAtomicActionCount - 1;

using enum EFieldKind;
#define GOOD(member) STATIC_FIELD_MEMBER(SGoodTypeData, member)

constexpr SField kGoodFields[] = {
    {"name", GB_Tag("name"), kName, GOOD(name), 0, 29},
    {"landscapetype", GB_Tag("land"), kChecked, GOOD(landscapeType), 0, kLandscapeTypeLast},
    {"weaponType", GB_Tag("weap"), kFirstChecked, GOOD(weaponType), 0, kWeaponTypeLast},
    {"armorType", GB_Tag("armo"), kFirstChecked, GOOD(armorType), 0, kArmorTypeLast},
    {"isInputGoodFlag", GB_Tag("pinp"), kFlag, GOOD(isInputGood)},
    {"isProducedInHouseFlag", GB_Tag("phou"), kFlag, GOOD(isProducedInHouse)},
    {"isProducedOnMapFlag", GB_Tag("pmap"), kFlag, GOOD(isProducedOnMap)},
    {"isBioLandscapeFlag", GB_Tag("biol"), kFlag, GOOD(isBioLandscape)},
    {"landscapeToHarvest", GB_Tag("lhar"), kChecked, GOOD(landscapeToHarvest), 0, kLandscapeTypeLast},
    {"landscapeToPickup", GB_Tag("lpic"), kChecked, GOOD(landscapeToPickup), 0, kLandscapeTypeLast},
    {"landscapeToStore", GB_Tag("lsto"), kChecked, GOOD(landscapeToStore), 0, kLandscapeTypeLast},
    {"atomicForHarvesting", GB_Tag("ahar"), kChecked, GOOD(atomicForHarvesting), 0, kAtomicActionLast},
    {"atomicForCultivating", GB_Tag("acul"), kChecked, GOOD(atomicForCultivating), 0, kAtomicActionLast},
    {"atomicForPlanting", GB_Tag("apla"), kChecked, GOOD(atomicForPlanting), 0, kAtomicActionLast},
    {"atomicForProduction", GB_Tag("apro"), kChecked, GOOD(atomicForProduction), 0, kAtomicActionLast},
    {"productionInputGoods", GB_Tag("ingo"), kOwnCode},
    {"isRawMaterialFlag", GB_Tag("rawm"), kFlag, GOOD(isRawMaterial)},
    {"needsMinimumAmountFlag", GB_Tag("mina"), kFlag, GOOD(needsMinimumAmount)},
    {"needsTerrainTestFlag", GB_Tag("tert"), kFlag, GOOD(needsTerrainTest)},
};
// Stops the build when a field's kind does not suit the size of its member, for instance a flag
// placed on a 32-bit integer.
static_assert(FieldsFitRecord(kGoodFields, sizeof(SGoodTypeData)));
constexpr auto kGoodTags = MakeTagTable(kGoodFields);

#undef GOOD

// The counts live in the record, so a second input line for the same good continues the list
// instead of replacing it.
void l_ReadInputs(CStaticDataFile& file, SGoodTypeData& r, int good)
{
    while (r.inputCount < kGoodProductionInputs && file.HasNumber())
    {
        int input = file.ReadInt();
        // A refused number has been consumed but takes no slot, and reading goes on with the next
        // one.
        if (!CheckLoadedRange(kGoodManager, "productionInputGoods", good, input, 0, kGoodTypeCount - 1))
            continue;
        r.inputs[r.inputCount++] = input;
        int k = 0;
        // Looks for the good among those already tallied; k ends at the match or at the count.
        // Inputs 3 3 5 give distinct goods 3 and 5 with amounts 2 and 1. The distinct count cannot
        // pass inputCount, which the loop limits.
        while (k < r.distinctInputCount && r.distinctInputs[k] != input)
            ++k;
        if (k < r.distinctInputCount)
        {
            ++r.distinctInputAmounts[k];
        }
        else
        {
            r.distinctInputs[r.distinctInputCount] = input;
            r.distinctInputAmounts[r.distinctInputCount] = 1;
            ++r.distinctInputCount;
        }
    }
}

} // namespace

CStaticGoodTypeDataManager::CStaticGoodTypeDataManager()
{
    g_pGoodTypes = AllocateStaticTable<SGoodTypeData>(kGoodTypeCount);
    if (g_pGoodTypes == nullptr)
        return;
    // No good has pile graphics until the engine links them; a zeroed index would name graphics 0.
    for (int i = 0; i < kGoodTypeCount; ++i)
        g_pGoodTypes[i].landscapeGfx = -1;
    // Sections are taken from type 1 up, so nothing in the file overwrites this entry.
    CopyTypeName(g_pGoodTypes[0].name, sizeof(g_pGoodTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\goodtypes.ini");
    file.ForEachSection(
        "goodtype", "type", 1, kGoodTypeCount - 1, kGoodFields,
        [&](int good)
        {
            // Only this member is reset: a second section with the same type number goes on
            // filling the same record, keeping its earlier values.
            g_pGoodTypes[good].landscapeGfx = -1;
            return true;
        },
        [&](const SField& field, int good)
        {
            // The production inputs are the only key of code of its own.
            if (!file.StoreField(field, &g_pGoodTypes[good], kGoodManager, good))
                l_ReadInputs(file, g_pGoodTypes[good], good);
        },
        [&](int good)
        {
            // Tested at the end because the key may stand anywhere in the section. A landscape
            // type refused as out of range leaves 0 and is reported here too; the record still
            // stays in the table.
            if (g_pGoodTypes[good].landscapeType == 0)
                ReportLogicError("a landscape type must be defined for each good type!!!");
        });
}

CStaticGoodTypeDataManager::~CStaticGoodTypeDataManager()
{
    FreeStaticTable(g_pGoodTypes);
    g_pGoodTypes = nullptr;
}

void CStaticGoodTypeDataManager::LinkGraphics(TPileGfxFinder finder)
{
    if (g_pGoodTypes == nullptr)
        return;
    // Goods from kGoodTypeLinkedCount up are not visited and keep -1.
    for (int good = 0; good < kGoodTypeLinkedCount; ++good)
    {
        SGoodTypeData& r = g_pGoodTypes[good];
        // Goods without a landscape type, such as entry 0, keep the -1 from loading. A null finder
        // sets the others back to -1, which undoes an earlier link.
        if (r.landscapeType != 0)
            r.landscapeGfx = finder != nullptr ? finder(r.landscapeType) : -1;
    }
}

const Grundbau::TagTableEntry* CStaticGoodTypeDataManager::GetTagTable() { return kGoodTags.data(); }

std::span<const SField> CStaticGoodTypeDataManager::GetFields() { return kGoodFields; }

} // namespace NJ7Logic
