#include "logic/static/StaticGoodTypes.h"

#include "base/core/Bytes.h"
#include "logic/core/GameClock.h"
#include "logic/static/StaticDataLoader.h"
#include "logic/static/StaticLandscapeTypes.h"

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

SGoodTypeData* g_pGoodTypes = nullptr;

namespace
{

const char* const kGoodManager = "CStaticGoodTypeDataManager";

const TagTableEntry kGoodTags[] = {
    {"name", GB_Tag("name")},
    {"landscapetype", GB_Tag("land")},
    {"weaponType", GB_Tag("weap")},
    {"armorType", GB_Tag("armo")},
    {"isInputGoodFlag", GB_Tag("pinp")},
    {"isProducedInHouseFlag", GB_Tag("phou")},
    {"isProducedOnMapFlag", GB_Tag("pmap")},
    {"isBioLandscapeFlag", GB_Tag("biol")},
    {"landscapeToHarvest", GB_Tag("lhar")},
    {"landscapeToPickup", GB_Tag("lpic")},
    {"landscapeToStore", GB_Tag("lsto")},
    {"atomicForHarvesting", GB_Tag("ahar")},
    {"atomicForCultivating", GB_Tag("acul")},
    {"atomicForPlanting", GB_Tag("apla")},
    {"atomicForProduction", GB_Tag("apro")},
    {"productionInputGoods", GB_Tag("ingo")},
    {nullptr, 0},
};

// Weapon and armor type numbers index the weapon tables (22 per tribe) and the armor table (5).
constexpr int kWeaponTypeLast = 21;
constexpr int kArmorTypeLast = 4;

void l_ReadLandscape(CStaticDataFile& file, int good, const char* key, int32_t& field)
{
    int value = file.ReadInt();
    if (CheckLoadedRange(kGoodManager, key, good, value, 0, kLandscapeTypeCount - 1))
        field = value;
}

void l_ReadAtomic(CStaticDataFile& file, int good, const char* key, int32_t& field)
{
    int value = file.ReadInt();
    if (CheckLoadedRange(kGoodManager, key, good, value, 0, kAtomicActionCount - 1))
        field = value;
}

void l_ReadInputs(CStaticDataFile& file, SGoodTypeData& r, int good)
{
    while (r.inputCount < kGoodProductionInputs && file.HasNumber())
    {
        int input = file.ReadInt();
        if (!CheckLoadedRange(kGoodManager, "productionInputGoods", good, input, 0, kGoodTypeCount - 1))
            continue;
        r.inputs[r.inputCount++] = input;
        int k = 0;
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
    CopyTypeName(g_pGoodTypes[0].name, sizeof(g_pGoodTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\goodtypes.ini");
    file.ForEachSection(
        "goodtype", "type", 1, kGoodTypeCount - 1, kGoodTags,
        [&](int good) {
            g_pGoodTypes[good].landscapeGfx = -1;
            return true;
        },
        [&](uint32_t tag, int good) {
            SGoodTypeData& r = g_pGoodTypes[good];
            switch (tag)
            {
            case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
            case GB_Tag("land"): l_ReadLandscape(file, good, "landscapetype", r.landscapeType); break;
            case GB_Tag("weap"):
            {
                int value = file.ReadInt();
                if (r.weaponType == 0 && CheckLoadedRange(kGoodManager, "weaponType", good, value, 0, kWeaponTypeLast))
                    r.weaponType = value;
                break;
            }
            case GB_Tag("armo"):
            {
                int value = file.ReadInt();
                if (r.armorType == 0 && CheckLoadedRange(kGoodManager, "armorType", good, value, 0, kArmorTypeLast))
                    r.armorType = value;
                break;
            }
            case GB_Tag("pinp"): r.isInputGood = file.ReadFlag(); break;
            case GB_Tag("phou"): r.isProducedInHouse = file.ReadFlag(); break;
            case GB_Tag("pmap"): r.isProducedOnMap = file.ReadFlag(); break;
            case GB_Tag("biol"): r.isBioLandscape = file.ReadFlag(); break;
            case GB_Tag("lhar"): l_ReadLandscape(file, good, "landscapeToHarvest", r.landscapeToHarvest); break;
            case GB_Tag("lpic"): l_ReadLandscape(file, good, "landscapeToPickup", r.landscapeToPickup); break;
            case GB_Tag("lsto"): l_ReadLandscape(file, good, "landscapeToStore", r.landscapeToStore); break;
            case GB_Tag("ahar"): l_ReadAtomic(file, good, "atomicForHarvesting", r.atomicForHarvesting); break;
            case GB_Tag("acul"): l_ReadAtomic(file, good, "atomicForCultivating", r.atomicForCultivating); break;
            case GB_Tag("apla"): l_ReadAtomic(file, good, "atomicForPlanting", r.atomicForPlanting); break;
            case GB_Tag("apro"): l_ReadAtomic(file, good, "atomicForProduction", r.atomicForProduction); break;
            case GB_Tag("ingo"): l_ReadInputs(file, r, good); break;
            default: break;
            }
        },
        [&](int good) {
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
    for (int good = 0; good < kGoodTypeLinkedCount; ++good)
    {
        SGoodTypeData& r = g_pGoodTypes[good];
        if (r.landscapeType != 0)
            r.landscapeGfx = finder != nullptr ? finder(r.landscapeType) : -1;
    }
}

const Grundbau::TagTableEntry* CStaticGoodTypeDataManager::GetTagTable() { return kGoodTags; }

} // namespace NJ7Logic
