/*
 * Finds humans, vehicles, animals and houses by mission id, and places treasure chests and
 * building bans on the map for mission results. The id lookups share one scan that resumes after a
 * given index, so a walk needs no state but the last index found. Chest placement draws the
 * content from the mask first, then settles on a node, and changes the map last, inside a batch.
 * The registered graphic lookup is the one piece of state kept here. Random draws come from the
 * game's logic generator, so their number and order affect what later draws give.
 */
#include "logic/missions/MissionLookups.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/HexRing.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace NJ7Logic
{

namespace
{
TLandscapeGfxByName g_gfxByName = nullptr;

// The next record after index in use whose id (by the accessor) is id; -1 when none follows.
template <class TList, class FId, class FSkip>
int FindNextOfId(int id, int index, FId idOf, FSkip skip)
{
    TList* list = TList::GetInstance();
    // Index -1 means "from the beginning". An empty pool leaves before its lowest and highest used
    // indices are asked for.
    if (index < -1 || !list || list->GetUsedCount() == 0)
        return -1;
    // With the lowest used index at 3, a start from -1 begins at 3 and a start from 7 goes on at
    // 8. An index at or past the highest used one finds nothing.
    for (int i = std::max(index + 1, list->GetLowestUsed()); i <= list->GetHighestUsed(); ++i)
        if (list->IsInUse(i) && idOf(*list->GetRecord(i)) == id && !skip(*list->GetRecord(i)))
            return i;
    return -1;
}

template <class TList, class FId>
int FindNextOfId(int id, int index, FId idOf)
{
    return FindNextOfId<TList>(id, index, idOf, [](const typename TList::Record&) { return false; });
}

int HumanId(const CHumanCreature& human) { return human.creationValue; }
int VehicleId(const CVehicleCreature& vehicle) { return vehicle.creationValue; }
int AnimalId(const CAnimalCreature& animal) { return animal.value1; }

struct SChestContentRange
{
    int low, high;
};
// Indexed by category, both ends inclusive. Category 5 is {0, 0}, which yields content 0 and so no
// chest.
constexpr SChestContentRange kChestContents[kChestCategories] = {
    {94, 95}, {52, 52}, {91, 91}, {20, 20}, {51, 72}, {0, 0}, {1, 6}, {7, 12}, {90, 90}, {24, 25}, {96, 96},
};
// Eleven categories give 0x7FF; higher mask bits are dropped.
constexpr int kCategoryBits = (1 << kChestCategories) - 1;

int ChestGfx()
{
    return g_gfxByName ? g_gfxByName("chest wooden") : FindLandscapeGfxByLogicType(kChestLandscapeType, false);
}

// The content of a chest of a category picked from the mask; 0 for none. Draws the category
// (when the mask selects any) and the content.
int PickContentFromMask(int categoryMask)
{
    const unsigned bits = unsigned(categoryMask) & kCategoryBits;
    const int count = std::popcount(bits);
    if (count == 0)
        return 0;
    // Chooses the nth set bit. Mask 0x45 has bits 0, 2 and 6; a draw of 8 gives 8 % 3 = 2, so the
    // loop passes 0 and 2 and takes category 6. nth falls only at set bits.
    int nth = int(NextGameRandom() % unsigned(count));
    for (int category = 0; category < kChestCategories; ++category)
        if ((bits >> category) & 1u && nth-- == 0)
            return PickChestContent(category);
    return 0;
}

bool HasMap() { return g_LogicMapData.nodes && g_LogicMapData.nodeWidth > 0 && g_LogicMapData.nodeHeight > 0; }

bool IsLandNode(const CMapPos& node) { return node.IsInNodeGrid() && GetNodeRegionKind(CLogicMap::GetNode(node)) == 1; }

// Keeps the node, or moves it to the nearest free node of its region; never a house node.
bool MoveToFreeNode(CMapPos& node)
{
    // These tests follow the call, so they judge the node it settled on.
    return GetCreatureBehaviour().MoveToFreeNodeNearby(node, true) && node.IsInNodeGrid() &&
           CLogicMap::GetNode(node).kind != NK_House;
}

// A neighbour off the grid counts as blocked.
bool NeighboursAreFree(const CMapPos& node)
{
    for (int direction = 0; direction < 6; ++direction)
    {
        CMapPos neighbour = node;
        neighbour.Step(direction);
        if (!neighbour.IsInNodeGrid() || CLogicMap::GetNode(neighbour).IsBlocked())
            return false;
    }
    return true;
}

void PlaceChest(const CMapPos& node, int content, int gfx)
{
    BeginMapChange();
    PlaceLogicLandscapeInBatch(node, kChestLandscapeType, content, gfx, true, -1);
    EndMapChange();
}
} // namespace

int FindHumanByMissionId(int id) { return FindNextOfId<CHumanList>(id, -1, &HumanId); }
int FindNextHumanByMissionId(int id, int index)
{
    // An ended walk's -1 must not reach the shared scan, which would start again from the
    // beginning.
    return index < 0 ? -1 : FindNextOfId<CHumanList>(id, index, &HumanId);
}
int FindVehicleByMissionId(int id) { return FindNextOfId<CVehicleList>(id, -1, &VehicleId); }
int FindNextVehicleByMissionId(int id, int index)
{
    return index < 0 ? -1 : FindNextOfId<CVehicleList>(id, index, &VehicleId);
}
int FindAnimalByMissionId(int id) { return FindNextOfId<CAnimalList>(id, -1, &AnimalId); }
int FindNextAnimalByMissionId(int id, int index)
{
    return index < 0 ? -1 : FindNextOfId<CAnimalList>(id, index, &AnimalId);
}

int FindNextHouseByMissionId(int id, int index)
{
    if (index < 0)
        return -1;
    return FindNextOfId<CHouseList>(
        id, index, [](const CHouse& house) { return int(house.missionHouseId); },
        [](const CHouse& house) { return house.demolished != 0; });
}

int CountAnimalsWithMissionId(int id)
{
    int count = 0;
    for (int i = FindAnimalByMissionId(id); i != -1; i = FindNextAnimalByMissionId(id, i))
        ++count;
    return count;
}

int PickChestContent(int category)
{
    if (category < 0 || category >= kChestCategories)
        return 0;
    const SChestContentRange& range = kChestContents[category];
    // Category 4 spans 51..72, 22 values: a draw of 45 gives 45 % 22 = 1 and content 52.
    return range.low + int(NextGameRandom() % unsigned(range.high - range.low + 1));
}

void SetRandomChestOnRandomPos(int categoryMask)
{
    constexpr int kAttempts = 6;
    const int gfx = ChestGfx();
    // Drawn once before any node, so all attempts try to place the same content.
    const int content = PickContentFromMask(categoryMask);
    if (content == 0 || !HasMap())
        return;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // y is drawn before x; swapping them would turn the same random sequence into other nodes.
        const int y = int(NextGameRandom() % unsigned(g_LogicMapData.nodeHeight));
        const int x = int(NextGameRandom() % unsigned(g_LogicMapData.nodeWidth));
        CMapPos node(x, y);
        if (IsLandNode(node) && MoveToFreeNode(node) && NeighboursAreFree(node))
        {
            PlaceChest(node, content, gfx);
            return;
        }
    }
}

void SetRandomChestOnPosition(int categoryMask, const CMapPos& node)
{
    const int gfx = ChestGfx();
    const int content = PickContentFromMask(categoryMask);
    // Works on a copy, since the search for a free node may move it. The six neighbours are not
    // tested here.
    CMapPos at = node;
    if (content != 0 && HasMap() && IsLandNode(at) && MoveToFreeNode(at))
        PlaceChest(at, content, gfx);
}

void SetLandscapeGfxByName(TLandscapeGfxByName lookup) { g_gfxByName = lookup; }
TLandscapeGfxByName GetLandscapeGfxByName() { return g_gfxByName; }

int LookupLandscapeGfx(const char* name) { return g_gfxByName && name ? g_gfxByName(name) : -1; }

void SetHouseBuildForbiddenArea(const CMapPos& node, int radius, bool on)
{
    if (!HasMap())
        return;
    auto mark = [on](const CMapPos& at)
    {
        if (SLogicMapNode* record = CLogicMap::GetNodeChecked(at))
            record->marks =
                on ? uint8_t(record->marks | kMarkNoHouseBuilding) : uint8_t(record->marks & ~kMarkNoHouseBuilding);
        return false;
    };
    mark(node);
    // Rings farther than this from the node hold no node of the grid.
    const int reach = std::abs(node.x) + std::abs(node.y) + g_LogicMapData.nodeWidth + g_LogicMapData.nodeHeight;
    // A node at (-5, 10) on a 100 x 80 grid has a reach of 195, so a radius of 30000 walks 195
    // rings.
    for (int ring = 1; ring <= std::min(radius, reach); ++ring)
        WalkHexRing(node, ring, mark);
}

} // namespace NJ7Logic
