/*
 * Places and removes the objects of a map in the editor: houses, fish, creatures, roads,
 * signposts, walls and gates. Placing functions test the node first and then call the logic or the
 * engine; brushes apply the single-node functions to a centre and its rings. The player-wide edits
 * note the affected indices, delete them and, for a change of tribe, create counterparts. Removals
 * of creatures and houses run with the logic's silent flags set, and house numbers come from one
 * shared counter.
 */
#include "editor/operations/ObjectPlacement.h"

#include "creatures/search/FloodSearch.h"
#include "editor/document/MapMetaDescription.h"
#include "editor/operations/BrushWalks.h"
#include "engine/access/EngineAccess.h"
#include "engine/core/EngineLookups.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/vehicles/VehicleCreature.h"
#include "logic/walls/Gates.h"
#include "logic/walls/PlanNodeRules.h"

#include <algorithm>
#include <cstring>
#include <vector>

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace NJ7Editor
{

namespace
{

// Only a lower bound: the number handed out is also held against the next free ID on the map.
int g_nextHouseNumber = kFirstHouseNumber;

// This type does not hinder an edit: vehicles may stand next to it, and walls and gates clear it
// from their node.
constexpr int kLandscapeLight = 1;
constexpr int kLandscapeWall = 82;
constexpr int kLandscapeGateClosed = 83;
constexpr int kLandscapeGateOpen = 84;
constexpr int kMainTypeStocked = 1;

// The start stock of a placed house of main type 1, in this order (good, amount).
constexpr int kStartStock[6][2] = {{16, 25}, {1, 10}, {4, 10}, {2, 10}, {5, 10}, {3, 10}};

// The logic's silent-removal flags while objects are removed: no cadavers, no goods, no losses.
class CSilentRemoval
{
public:
    // The old values are kept instead of assuming 0, so a guard inside another one leaves the
    // flags set for the outer one.
    CSilentRemoval() : m_drops(NJ7Logic::bSilentDrops), m_remains(NJ7Logic::bSilentRemains)
    {
        NJ7Logic::bSilentDrops = 1;
        NJ7Logic::bSilentRemains = 1;
    }
    ~CSilentRemoval()
    {
        NJ7Logic::bSilentDrops = m_drops;
        NJ7Logic::bSilentRemains = m_remains;
    }
    CSilentRemoval(const CSilentRemoval&) = delete;
    CSilentRemoval& operator=(const CSilentRemoval&) = delete;

private:
    uint8_t m_drops, m_remains;
};

// One map-change batch around a player-wide edit, nested in the caller's when one is open.
class CEditBatch
{
public:
    CEditBatch() { NJ7Logic::BeginMapChange(); }
    ~CEditBatch() { NJ7Logic::EndMapChange(); }
    CEditBatch(const CEditBatch&) = delete;
    CEditBatch& operator=(const CEditBatch&) = delete;
};

NJ7Logic::SLogicMapNode* NodeAt(const CMapPos& node) { return CLogicMap::GetNodeChecked(node); }

bool HasMoveable(const CMapPos& node) { return NJ7Logic::GetFirstMoveableAt(node) >= 0; }

int RegionKind(const CMapPos& node)
{
    const NJ7Logic::SLogicMapNode* record = NodeAt(node);
    return record ? NJ7Logic::GetNodeRegionKind(*record) : 0;
}

// A number of 0 or more is kept, which lets a house replaced by a change of tribe keep its ID; a
// negative one draws a new number. Houses of other main types get neither number nor stock, and
// use up no number.
void GiveHouseNumberAndStock(int index, int number)
{
    NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(index);
    if (!house || house->GetMainType() != kMainTypeStocked)
        return;
    house->missionHouseId = number >= 0 ? number : TakeHouseNumber();
    for (const auto& [good, amount] : kStartStock)
        house->AddStock(good, amount, true);
}

// Deletes the first map moveable of the kind on the node until none is left.
int RemoveMoveablesOfKind(const CMapPos& node, int kind)
{
    NJ7Logic::CMapMoveableList* moveables = NJ7Logic::CMapMoveableList::GetInstance();
    if (!moveables || !node.IsInNodeGrid())
        return -1;
    CSilentRemoval silent;
    // A removal changes the node's chain, so each pass searches again from its first entry. No
    // more passes are made than the list has places, which ends the loop even if an entry should
    // stay on the node.
    for (int guard = 0; guard < moveables->GetCapacity(); ++guard)
    {
        int found = -1;
        int steps = 0;
        // The step count bounds the walk, so a chain that leads back into itself cannot hold it
        // forever.
        for (int m = NJ7Logic::GetFirstMoveableAt(node);
             m >= 0 && m < moveables->GetCapacity() && steps < moveables->GetCapacity(); ++steps)
        {
            const NJ7Logic::CMapMoveable& entry = *moveables->GetRecord(m);
            if (entry.used && entry.kind == kind)
            {
                found = m;
                break;
            }
            m = entry.nextOnNode;
        }
        if (found < 0)
            break;
        NJ7Logic::RemoveMapMoveable(found);
    }
    return -1;
}

bool CountVisitor(const CMapPos&, NJ7Creatures::SFloodSearchContext& context)
{
    // The user pointer is the counter of CountAnimalRoom; each call adds one node to it.
    ++*static_cast<int*>(context.user);
    return false;
}

// The ring test of a vehicle's room: every node within its size is free and of its region.
bool HasVehicleRoom(const CMapPos& node, int size)
{
    // The centre only supplies the region to compare with. Its own state is not tested here, so
    // callers check its region kind and its moveables themselves.
    const NJ7Logic::SLogicMapNode* centre = NodeAt(node);
    if (!centre)
        return false;
    bool room = true;
    // Size 1 tests 6 nodes and size 2 tests 6 + 12 = 18. Size 0 visits none and leaves the answer
    // true.
    WalkRingsOutward(node, size,
                     [&](const CMapPos& n)
                     {
                         // The ring walk has no early end, so after the first failure the
                         // remaining nodes are passed over here.
                         if (!room)
                             return;
                         const NJ7Logic::SLogicMapNode* record = NodeAt(n);
                         // A missing record fails too, so a vehicle whose rings reach past the
                         // map's edge has no room. Landscapes are accepted only with type 0 or the
                         // light type.
                         if (!record || (record->marks & 0x01) != 0 || record->IsBlocked() ||
                             record->region != centre->region ||
                             (record->kind == NJ7Logic::NK_Landscape && record->LandscapeType() != 0 &&
                              record->LandscapeType() != kLandscapeLight) ||
                             HasMoveable(n))
                             room = false;
                     });
    return room;
}

void RemoveLightLandscape(const CMapPos& node)
{
    const NJ7Logic::SLogicMapNode* record = NodeAt(node);
    // Other landscape types stay, so this can be called on a node without knowing what stands
    // there.
    if (record && record->kind == NJ7Logic::NK_Landscape && record->LandscapeType() == kLandscapeLight)
        CLogicMap::RemoveLandscape(node);
}

// Two types are taken because a gate has one for open and one for closed; for a wall the same type
// is passed twice. The owner must match, so one player's edit leaves the works of another alone.
bool HoldsOwnedLandscape(const CMapPos& node, int player, int typeA, int typeB)
{
    const NJ7Logic::SLogicMapNode* record = NodeAt(node);
    return record && record->kind == NJ7Logic::NK_Landscape &&
           (record->LandscapeType() == typeA || record->LandscapeType() == typeB) && record->owner == player;
}

} // namespace

// ---- house numbers

int TakeHouseNumber()
{
    // Above every ID on the map: after a map is loaded, two houses never share one.
    const int number = std::max(g_nextHouseNumber, NJ7Logic::GetNextMissionHouseId());
    // With 5 stored and 9 as the map's next free ID, 9 is handed out and 10 is stored.
    g_nextHouseNumber = number + 1;
    return number;
}

// A value below the map's next free ID has no visible effect, since the larger of the two is used.
void SetNextHouseNumber(int number) { g_nextHouseNumber = number; }

// The same choice as in TakeHouseNumber, but nothing is stored, so repeated calls give the same
// number while the map is unchanged.
int PeekNextHouseNumber() { return std::max(g_nextHouseNumber, NJ7Logic::GetNextMissionHouseId()); }

// ---- houses

int PlaceHouse(const CMapPos& node, int player, int houseGfx, int size, bool finished)
{
    if (!node.IsInNodeGrid() || NJ7Logic::GetHouseIndexAt(node) >= 0 || houseGfx < 0)
        return -1;
    const int index = NJ7Engine::SetHouseAt(player, houseGfx, size, node, finished);
    // The number is drawn only after the house stands, so a failed placement uses none up.
    if (index >= 0)
        GiveHouseNumberAndStock(index, -1);
    return index;
}

void RemoveHouse(const CMapPos& node)
{
    if (node.IsInNodeGrid() && NJ7Logic::GetHouseIndexAt(node) >= 0)
    {
        CSilentRemoval silent;
        NJ7Logic::RemoveHouseAt(node);
    }
}

// ---- fish

void AddFishSwarm(const CMapPos& node)
{
    const NJ7Logic::SLogicMapNode* record = NodeAt(node);
    NJ7Logic::CFishSwarmManager* fish = NJ7Logic::CFishSwarmManager::GetInstance();
    // The masked clearance bits must be exactly 7; on other nodes the call does nothing and
    // reports nothing.
    if (record && fish && (record->walkState & NJ7Logic::kNodeClearanceMask) == 7)
        fish->AddFish(node, 1, 7);
}

void RemoveFishSwarm(const CMapPos& node)
{
    if (NJ7Logic::CFishSwarmManager* fish = NJ7Logic::CFishSwarmManager::GetInstance(); fish && node.IsInNodeGrid())
        fish->RemoveSwarmAt(node);
}

void RemoveFishSwarmBrush(const CMapPos& node, int radius)
{
    // The ring walk leaves out the centre, so it is done on its own. Radius 2 covers 1 + 12 + 6 =
    // 19 nodes, and those outside the grid are dropped by RemoveFishSwarm.
    RemoveFishSwarm(node);
    WalkRings(node, radius, [](const CMapPos& n) { RemoveFishSwarm(n); });
}

// ---- creatures

int CountAnimalRoom(const CMapPos& node)
{
    int count = 0;
    // The counter's address travels through the search as its user pointer.
    NJ7Creatures::FloodSearch(node, kAnimalRoomNodes, true, CountVisitor, &count, false);
    return count;
}

bool PlaceAnimal(const CMapPos& node, int player, int tribe, int job)
{
    const NJ7Logic::SLogicMapNode* record = NodeAt(node);
    if (!record || HasMoveable(node) || NJ7Logic::GetNodeRegionKind(*record) != 1 || record->IsBlocked())
        return false;
    // The flood search is the costly test, so it comes after the checks of the node itself. A
    // count of exactly kAnimalRoomNodes is enough.
    if (CountAnimalRoom(node) < kAnimalRoomNodes)
        return false;
    return NJ7Logic::CreateAnimal(player, tribe, job, node, 0, 0) >= 0;
}

int RemoveAnimalsAt(const CMapPos& node) { return RemoveMoveablesOfKind(node, NJ7Logic::MMK_Animal); }
int RemoveHumansAt(const CMapPos& node) { return RemoveMoveablesOfKind(node, NJ7Logic::MMK_Human); }
int RemoveVehiclesAt(const CMapPos& node) { return RemoveMoveablesOfKind(node, NJ7Logic::MMK_Vehicle); }

bool PlaceHuman(const CMapPos& node, int player, int tribe, int job, int good)
{
    // Region kind 0 is refused, and a node without a record reads as 0 as well. Unlike animals,
    // humans are not held to kind 1.
    if (!node.IsInNodeGrid() || HasMoveable(node) || RegionKind(node) == 0)
        return false;
    const int index = NJ7Logic::CreateHuman(player, tribe, job, node, 0, 0);
    if (index < 0)
        return false;
    if (job == 8)
    {
        NJ7Logic::CHumanCreature* human = NJ7Logic::GetHumanByIndex(index);
        // Values outside 0 to 65 turn into 0: 70 becomes 0 and is then tested like a chosen 0.
        if (good < 0 || good > 65)
            good = 0;
        // Good 65 is accepted without asking the human; the others must be ones it can work on.
        if (good == 65 || human->CanWorkOnGood(good))
        {
            // The old choice is cleared before the new one is set. If both are the same good, the
            // second call decides and the 11 stays; the other way round it would end at 0.
            human->SetGoodChoice(human->currentGood, 0);
            human->SetGoodChoice(good, 11);
            human->currentGood = good;
            human->goodChoiceCursor = good;
        }
        else
        {
            human->currentGood = 0;
            human->goodChoiceCursor = 0;
        }
        // The job counter counts the work on the current good: a new good starts it anew.
        human->workProgress = 0;
    }
    return true;
}

int FindShoreRegion(const CMapPos& node, int type)
{
    const NJ7Logic::SVehicleTypeData* data = NJ7Logic::GetVehicleTypeRecord(type);
    if (!data)
        return -1;
    int region = -1;
    // Only the ring at exactly this distance is searched, not the nodes inside it: distance 3
    // means 18 nodes. The first unblocked node of region kind 1 ends the walk and gives its
    // region. Without one, or with distance 0, the answer stays -1.
    WalkSingleRing(node, data->passengerVector[1],
                   [&](const CMapPos& n)
                   {
                       const NJ7Logic::SLogicMapNode* record = NodeAt(n);
                       if (record && NJ7Logic::GetNodeRegionKind(*record) == 1 && !record->IsBlocked())
                       {
                           region = record->region;
                           return true;
                       }
                       return false;
                   });
    return region;
}

bool CanPlaceVehicle(const CMapPos& node, int type)
{
    const NJ7Logic::SVehicleTypeData* data = NJ7Logic::GetVehicleTypeRecord(type);
    if (!data || !node.IsInNodeGrid())
        return false;
    // Types 3 and 4 stand in region kind 2 and need a kind 1 node on their passenger ring as well.
    // Type 5 stands in kind 1, and other types are refused. The single-node test comes first, the
    // ring walks only if it holds.
    if (type == 3 || type == 4)
        return RegionKind(node) == 2 && HasVehicleRoom(node, data->logicSize) && FindShoreRegion(node, type) != -1;
    if (type == 5)
        return RegionKind(node) == 1 && HasVehicleRoom(node, data->logicSize);
    return false;
}

bool PlaceVehicle(const CMapPos& node, int player, int tribe, int type)
{
    // The moveable test belongs here, because the room test looks only at the nodes around the
    // centre.
    if (!node.IsInNodeGrid() || HasMoveable(node) || !CanPlaceVehicle(node, type))
        return false;
    return NJ7Logic::CreateVehicle(player, tribe, type, node, 0) >= 0;
}

// ---- infrastructure

void SetRoad(const CMapPos& node, bool set)
{
    if (!node.IsInNodeGrid())
        return;
    // Clearing asks no placement rule; only setting a road does. Player -1 with true asks for a
    // road, while SetStockade passes its player with false for a wall.
    if (!set)
        NJ7Logic::SetLogicRoadInBatch(node, false);
    else if (NJ7Logic::CanPlaceRoadOrWall(-1, true, node))
        NJ7Logic::SetLogicRoadInBatch(node, true);
}

void SetSignpost(const CMapPos& node, int player, bool add)
{
    NJ7Logic::CGuideNetManager* guides = NJ7Logic::CGuideNetManager::GetInstance();
    // The range test stands before the presence query, so only 0 to 19 reach it. Removing needs a
    // present player too, although only the node is passed on.
    if (!guides || player < 0 || player > 19 || !NJ7Logic::IsPlayerPresent(player) || !node.IsInNodeGrid())
        return;
    if (add)
        guides->AddGuide(player, node, true);
    else
        guides->RemoveGuideAt(node);
}

bool SetStockade(const CMapPos& node, int player, bool set)
{
    if (!node.IsInNodeGrid())
        return false;
    if (!set)
    {
        // Clearing answers true even when the node holds no wall of this player, so the result
        // does not tell whether something was removed.
        if (HoldsOwnedLandscape(node, player, kLandscapeWall, kLandscapeWall))
            CLogicMap::RemoveLandscape(node);
        return true;
    }
    if (!NJ7Logic::CanPlaceRoadOrWall(player, false, node))
        return false;
    const int wall = NJ7Engine::GetWallLandscapeGfx();
    const int* info = NJ7Engine::GetLandscapeGfxLogicInfo(wall);
    if (!info)
        return false;
    // Done after the placement rule and the graphics lookup, so an edit refused by either leaves
    // the node as it was.
    RemoveLightLandscape(node);
    return CLogicMap::PlaceLandscape(node, info[0], info[1], wall, true, player);
}

bool SetGate(const CMapPos& node, int player, bool set, bool closed)
{
    if (!node.IsInNodeGrid())
        return false;
    if (!set)
    {
        if (HoldsOwnedLandscape(node, player, kLandscapeGateClosed, kLandscapeGateOpen))
            CLogicMap::RemoveLandscape(node);
        return true;
    }
    if (!NJ7Logic::CanBuildGateAt(player, node))
        return false;
    RemoveLightLandscape(node);
    if (!NJ7Logic::BuildGate(player, node))
        return false;
    // The gate has to exist before its state can be set. The flag is turned round: closed = true
    // is passed on as open = false.
    NJ7Logic::SetGateOpen(player, node, !closed);
    return true;
}

void RoadBrush(const CMapPos& node, int radius, bool set)
{
    auto visit = [&](const CMapPos& n)
    {
        if (n.IsInNodeGrid())
            SetRoad(n, set);
    };
    // The rings leave out the centre, so it is visited first; with radius 0 it is the only node
    // touched.
    visit(node);
    WalkRings(node, radius, visit);
}

void StockadeBrush(const CMapPos& node, int player, int radius, bool set)
{
    auto visit = [&](const CMapPos& n)
    {
        // The result is dropped: a node that refuses the wall does not stop the rest of the brush.
        if (n.IsInNodeGrid())
            SetStockade(n, player, set);
    };
    visit(node);
    WalkRings(node, radius, visit);
}

// ---- players

void SetupPlayers(const CMapMetaDescription& description)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    if (!players)
        return;
    for (int i = 0; i < NJ7Logic::kPlayerSlots; ++i)
    {
        NJ7Logic::SPlayerData* record = players->GetPlayer(i);
        if (!record)
            continue;
        // The record is cleared before it is filled. Unused slots thus end as not present, and the
        // name copies below rely on the zeros.
        std::memset(static_cast<void*>(record), 0, sizeof *record);
        // Only the first four slots can come from the description. The others, and slots with
        // control type 0, get nothing but tribe 1.
        const PlayerDescription* slot = i < 4 ? &description.players[i] : nullptr;
        if (slot && slot->controlType != 0)
        {
            record->present = 1;
            record->type = slot->controlType;
            record->tribe = slot->tribe;
            record->colour = slot->color;
            // Both limits are kept, as the record and the description each have their own number
            // of slots. The relation of a player to itself stays 0.
            for (int j = 0; j < NJ7Logic::kPlayerSlots && j < kMetaPlayerSlots; ++j)
                if (j != i)
                    record->relations[j] = slot->diplomacy[j].relation;
            // At most size - 1 characters are copied, so the last byte keeps its zero and a long
            // name is cut but still terminated.
            std::strncpy(record->tribeName, slot->name.c_str(), sizeof record->tribeName - 1);
            std::strncpy(record->shortTribeName, slot->name.c_str(), sizeof record->shortTribeName - 1);
        }
        else
            record->tribe = 1;
    }
    // Runs once all slots are filled, so the rules meet the final tribes.
    players->ApplyTribeRules();
}

void ChangePlayerTribe(int player, int tribe)
{
    // The player's record is only read here, for the allowed jobs; its own tribe field is not
    // changed by this function.
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    NJ7Logic::SPlayerData* record = players ? players->GetPlayer(player) : nullptr;
    NJ7Logic::CHumanList* humanList = NJ7Logic::CHumanList::GetInstance();
    NJ7Logic::CHouseList* houseList = NJ7Logic::CHouseList::GetInstance();
    if (!record || !humanList || !houseList)
        return;
    CEditBatch batch;
    struct SNotedHuman
    {
        CMapPos position;
        int job, good;
    };
    std::vector<SNotedHuman> humans;
    // Indices are collected first and deleted later, so the list does not change under the
    // iterator.
    std::vector<int> doomed;
    NJ7Logic::CHumanIterator humanWalk;
    for (int i = humanWalk.StartPlayer(player); i >= 0; i = humanWalk.Next())
    {
        const NJ7Logic::CHumanCreature* human = NJ7Logic::GetHumanByIndex(i);
        if (human->tribe == tribe)
            continue;
        // Position, job and good are copied, as the human's record must not be read after its
        // deletion.
        humans.push_back({*human->GetPositionPtr(), human->job, human->currentGood});
        doomed.push_back(i);
    }
    {
        // The block ends the silent state before the new humans are created.
        CSilentRemoval silent;
        for (int i : doomed)
            humanList->DeleteHuman(i);
    }
    // All old humans are gone by now, which matters because PlaceHuman refuses an occupied node.
    // The ranges of job and tribe are tested before the lookup, and a human whose job the new
    // tribe may not have is not replaced.
    for (const SNotedHuman& noted : humans)
        if (noted.job >= 0 && noted.job < NJ7Logic::kPlayerJobs && tribe >= 0 && tribe < NJ7Logic::kPlayerTribes &&
            record->AllowedJob(tribe, noted.job))
            PlaceHuman(noted.position, player, tribe, noted.job, noted.good);

    struct SNotedHouse
    {
        CMapPos position;
        int graphics, size, number;
        bool finished;
    };
    std::vector<SNotedHouse> houses;
    // The list still holds human indices, which must not be taken for houses.
    doomed.clear();
    NJ7Logic::CHouseIterator houseWalk;
    for (int i = houseWalk.StartPlayer(player); i >= 0; i = houseWalk.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseByIndex(i);
        if (house->tribe == tribe)
            continue;
        // Noted before the graphics lookup: a house without a counterpart in the new tribe is
        // removed and not replaced.
        doomed.push_back(i);
        int size = 0;
        const int graphics = NJ7Logic::FindHouseGfxForTribe(tribe, house->logicType, &size);
        if (graphics >= 0)
            houses.push_back(
                {house->position, graphics, size, house->missionHouseId, house->state == NJ7Logic::HS_Finished});
    }
    {
        CSilentRemoval silent;
        for (int i : doomed)
            houseList->RemoveHouse(i);
    }
    for (const SNotedHouse& noted : houses)
    {
        // An earlier replacement may already cover this node.
        if (NJ7Logic::GetHouseIndexAt(noted.position) >= 0)
            continue;
        // The engine is called directly, as PlaceHouse would give the house a new number instead
        // of the noted one. A house of main type 1 starts again with the start stock.
        const int index = NJ7Engine::SetHouseAt(player, noted.graphics, noted.size, noted.position, noted.finished);
        if (index >= 0)
            GiveHouseNumberAndStock(index, noted.number);
    }
}

void RemovePlayerObjects(int player)
{
    CEditBatch batch;
    // Declared after the batch and so destroyed before it: the flags are back at their old values
    // when the batch closes.
    CSilentRemoval silent;
    // Shared by the four iterator types whose StartPlayer gives the first index. The full list is
    // made before the first deletion.
    auto collect = [](auto& walk, int p)
    {
        std::vector<int> list;
        for (int i = walk.StartPlayer(p); i >= 0; i = walk.Next())
            list.push_back(i);
        return list;
    };
    if (NJ7Logic::CHumanList* list = NJ7Logic::CHumanList::GetInstance())
    {
        NJ7Logic::CHumanIterator walk;
        for (int i : collect(walk, player))
            list->DeleteHuman(i);
    }
    if (NJ7Logic::CAnimalList* list = NJ7Logic::CAnimalList::GetInstance())
    {
        NJ7Logic::CAnimalIterator walk;
        for (int i : collect(walk, player))
            list->DeleteAnimal(i);
    }
    if (NJ7Logic::CVehicleList* list = NJ7Logic::CVehicleList::GetInstance())
    {
        NJ7Logic::CVehicleIterator walk;
        for (int i : collect(walk, player))
            list->DeleteVehicle(i);
    }
    if (NJ7Logic::CHouseList* list = NJ7Logic::CHouseList::GetInstance())
    {
        NJ7Logic::CHouseIterator walk;
        for (int i : collect(walk, player))
            list->RemoveHouse(i);
    }
    if (NJ7Logic::CGuideNetManager* guides = NJ7Logic::CGuideNetManager::GetInstance())
    {
        std::vector<int> list;
        NJ7Logic::CGuideIterator walk;
        // This iterator is used differently: StartPlayer only sets it up, and the first index
        // comes from Next.
        walk.StartPlayer(player);
        for (int i = walk.Next(); i >= 0; i = walk.Next())
            list.push_back(i);
        for (int i : list)
            guides->RemoveGuide(i);
    }
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const CMapPos node(x, y);
            const NJ7Logic::SLogicMapNode& record = CLogicMap::GetNode(node);
            // Any owned landscape with a type other than 0 goes, so walls and both gate types are
            // covered without naming them.
            if (record.kind == NJ7Logic::NK_Landscape && record.LandscapeType() != 0 && record.owner == player)
                CLogicMap::RemoveLandscape(node);
        }
}

} // namespace NJ7Editor
