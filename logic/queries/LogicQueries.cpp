/*
 * Forwards calls to the singleton managers, the map and the static tables, and turns a missing
 * manager or table into a plain result such as -1, false, null or 0. Creation and removal go to
 * the object lists, and map edits pass only while a change batch is open. Type lookups read the
 * static tables by index or search them by name. Localised names all run through LogicText, where
 * singular and plural forms sit side by side in one text table.
 */
#include "logic/queries/LogicQueries.h"

#include "base/core/StringArray.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/TextTables.h"

#include <strings.h>

namespace NJ7Logic
{

namespace
{

// Logic text table slots.
constexpr int kTextGoods = 1, kTextTribes = 2, kTextJobs = 3, kTextHouses = 4, kTextVehicleTypes = 6,
              kTextMiscLogic = 9, kTextChestTypes = 10;

constexpr const char* kDiplomacyStates[] = {"none", "friend", "neutral", "enemy", "self"};
constexpr const char* kPlayerTypes[] = {"none", "human player", "ai player", "maximum player type id!"};
constexpr const char* kPlayerColours[] = {"blue",  "red",  "yellow", "turquoise", "green",
                                          "lilac", "grey", "orange", "brown",     "black"};

// A null on either side never matches, so table records without a name are passed over.
bool SameName(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The first index of the table whose name matches; 0 when none does.
template <class TRecord>
int FindByName(const TRecord* table, int count, const char* name)
{
    // Index 0 is also a real table entry, so a caller cannot tell a match at 0 from a failed
    // search. With duplicate names the lowest index wins.
    if (!table)
        return 0;
    for (int i = 0; i < count; ++i)
        if (SameName(table[i].name, name))
            return i;
    return 0;
}

// Null when the text tables do not exist or the slot holds no table; the id itself is handed on
// unchecked.
const char* LogicText(int slot, int id)
{
    const CLogicTextTables* tables = CLogicTextTables::GetInstance();
    const Grundbau::CStringArray* table = tables ? tables->GetTable(slot) : nullptr;
    return table ? table->GetString(id) : nullptr;
}

// Batches can nest; a depth of 1 or more means at least one is still open.
bool InBatch() { return CMapChangeBatch::GetDepth() > 0; }

} // namespace

int CreateHuman(int player, int tribe, int job, const CMapPos& node, int a, int b)
{
    CHumanList* list = CHumanList::GetInstance();
    return list ? list->CreateHuman(player, tribe, job, node, a, b) : -1;
}

int CreateAnimal(int player, int type, int value, const CMapPos& node, int a, int b)
{
    CAnimalList* list = CAnimalList::GetInstance();
    return list ? list->CreateAnimal(player, type, value, node, a, b) : -1;
}

int CreateVehicle(int player, int tribe, int type, const CMapPos& node, int a)
{
    CVehicleList* list = CVehicleList::GetInstance();
    return list ? list->CreateVehicle(player, tribe, type, node, a) : -1;
}

void RemoveMapMoveable(int moveable)
{
    CMapMoveableList* moveables = CMapMoveableList::GetInstance();
    // The index is compared with the capacity before IsInUse and GetRecord see it, so a stale or
    // negative index ends here without effect.
    if (moveable < 0 || !moveables || moveable >= moveables->GetCapacity() || !moveables->IsInUse(moveable))
        return;
    const CMapMoveable& entry = *moveables->GetRecord(moveable);
    // Copied out before the deletion, so nothing has to be read from the entry once its object is
    // being removed.
    const int object = entry.objectIndex;
    // The object index counts within the list of its own kind, so the kind must choose the list:
    // the same number can name a human in one and a vehicle in another. Any other kind is left
    // alone.
    switch (entry.kind)
    {
    case MMK_Human:
        if (CHumanList* list = CHumanList::GetInstance())
            list->DeleteHuman(object);
        break;
    case MMK_Animal:
        if (CAnimalList* list = CAnimalList::GetInstance())
            list->DeleteAnimal(object);
        break;
    case MMK_Vehicle:
        if (CVehicleList* list = CVehicleList::GetInstance())
            list->DeleteVehicle(object);
        break;
    case MMK_Item:
        if (CMoveableItemList* list = CMoveableItemList::GetInstance())
            list->DeleteItem(object);
        break;
    default:
        break;
    }
}

int GetFirstMoveableAt(const CMapPos& node)
{
    const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    // The checked lookup may give no record; the answer is then -1, as for no moveable.
    return record ? record->firstMoveable : -1;
}

bool PlaceGuide(int player, const CMapPos& node, bool keepSpacing)
{
    CGuideNetManager* net = CGuideNetManager::GetInstance();
    return net && net->AddGuide(player, node, keepSpacing);
}

int GetGameTime() { return g_GameState.identity.clock.tick; }

unsigned GetGameRandom() { return NextGameRandom(); }

bool IsPlayerPresent(int player)
{
    const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    // Player slots run from 0 to 19; anything else counts as absent without asking the manager.
    return player >= 0 && player <= 19 && players && players->IsPresent(player);
}

bool IsPlayerObjectsSkipped(int player)
{
    const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    return players && players->IsPlayerSkipped(player);
}

bool SetLogicCellPatternInBatch(const CMapPos& cell, bool triangleA, int pattern)
{
    // The batch test comes first, so outside a batch the map is not touched and the result is
    // false.
    return InBatch() && CLogicMap::SetCellPattern(cell, triangleA, pattern);
}

bool PlaceLogicLandscapeInBatch(const CMapPos& node, int type, int valency, int gfx, bool force, int player)
{
    return InBatch() && CLogicMap::PlaceLandscape(node, type, valency, gfx, force, player);
}

void AddLogicCellHeightInBatch(const CMapPos& cell, int delta)
{
    // There is no result here, so a call outside a batch is dropped without the caller noticing.
    if (InBatch())
        CLogicMap::AddCellHeight(cell, delta);
}

void SetLogicRoadInBatch(const CMapPos& node, bool on)
{
    if (InBatch())
        CLogicMap::SetRoad(node, on);
}

int GetCellHeight(const CMapPos& cell) { return CLogicMap::GetCell(cell).height; }

int FindTribeTypeByName(const char* name)
{
    if (!g_pTribeTypes)
        return 0;
    // Has its own loop instead of FindByName because an index that is not a valid tribe type must
    // be skipped even if its name matches.
    for (int i = 0; i < kTribeTypeCount; ++i)
        if (CStaticTribeTypeDataManager::IsValidTribeType(i) && SameName(g_pTribeTypes[i].name, name))
            return i;
    return 0;
}

const char* GetTribeTypeName(int type)
{
    // Gives a printable marker for a bad index, where the house and good lookups below give null.
    if (type < 0 || type >= kTribeTypeCount || !g_pTribeTypes)
        return "<error>";
    return g_pTribeTypes[type].name;
}

const SJobTypeData* GetJobTypeRecord(int job)
{
    // Points into the shared static table, not to a copy, so the record is not the caller's to
    // free.
    return g_pJobTypes && job >= 0 && job < kJobTypeCount ? &g_pJobTypes[job] : nullptr;
}

int FindJobTypeByName(const char* name) { return FindByName(g_pJobTypes, kJobTypeCount, name); }

const char* GetHouseTypeName(int type)
{
    return g_pHouseTypes && type >= 0 && type < kHouseTypeCount ? g_pHouseTypes[type].name : nullptr;
}

int FindHouseTypeByName(const char* name) { return FindByName(g_pHouseTypes, kHouseTypeCount, name); }

int GetVehicleTypeCount() { return kVehicleTypeCount; }

const SVehicleTypeData* GetVehicleTypeRecord(int type)
{
    return g_pVehicleTypes && type >= 0 && type < kVehicleTypeCount ? &g_pVehicleTypes[type] : nullptr;
}

int FindVehicleTypeByName(const char* name) { return FindByName(g_pVehicleTypes, kVehicleTypeCount, name); }

const char* GetGoodTypeName(int good)
{
    return g_pGoodTypes && good >= 0 && good < kGoodTypeCount ? g_pGoodTypes[good].name : nullptr;
}

int FindGoodTypeByName(const char* name) { return FindByName(g_pGoodTypes, kGoodTypeCount, name); }

const char* GetDiplomacyStateName(int state) { return state >= 0 && state < 5 ? kDiplomacyStates[state] : nullptr; }

int FindDiplomacyStateByName(const char* name)
{
    // A failed search gives 0, which is also the index of "none", so an unknown name reads as that
    // state.
    for (int i = 0; i < 5; ++i)
        if (SameName(kDiplomacyStates[i], name))
            return i;
    return 0;
}

const char* GetPlayerTypeName(int type) { return type >= 0 && type < 4 ? kPlayerTypes[type] : "<UNKNOWN TYPE>"; }

const char* GetPlayerColorName(int colour)
{
    return colour >= 0 && colour < 10 ? kPlayerColours[colour] : "<UNKNOWN COLOR>";
}

// Each good owns two neighbouring texts, singular then plural: good 7 reads text 14 for a count of
// 1 and text 15 for a count of 3. A count of 0 takes the singular.
const char* GetGoodName(int good, int count) { return LogicText(kTextGoods, 2 * good + (count > 1 ? 1 : 0)); }
// The same pairing, but chosen by a flag: tribe 4 reads text 8 when singular is true and text 9
// otherwise.
const char* GetTribeName(int tribe, bool singular) { return LogicText(kTextTribes, 2 * tribe + (singular ? 0 : 1)); }
const char* GetJobName(int job, int count) { return LogicText(kTextJobs, 2 * job + (count > 1 ? 1 : 0)); }
const char* GetHouseName(int type, int count) { return LogicText(kTextHouses, 2 * type + (count > 1 ? 1 : 0)); }
const char* GetHouseNameBySize(int houseGfx, int size, int count)
{
    const SGfxHouseLogic* gfx = GetHouseGfxLogicTypes(houseGfx);
    // The size must lie within both the record's own sizeCount and the fixed kHouseSizeCount
    // before it indexes logicTypes.
    if (!gfx || size < 0 || size >= gfx->sizeCount || size >= kHouseSizeCount)
        return nullptr;
    return GetHouseName(gfx->logicTypes[size], count);
}
const char* GetVehicleTypeText(int id) { return LogicText(kTextVehicleTypes, id); }
const char* GetMiscLogicText(int id) { return LogicText(kTextMiscLogic, id); }
const char* GetChestTypeText(int id) { return LogicText(kTextChestTypes, id); }

} // namespace NJ7Logic
