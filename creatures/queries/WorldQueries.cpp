/*
 * Answers spatial questions about the running game: where a player's settlement lies, which enemy
 * humans, vehicles, houses, animals or landscape objects are near a node, where something can
 * stand, and how many goods or houses lie within a range. The nearest-object queries come in
 * pairs: a Collect function fills an array sorted by distance through CNearestList, and a Pick
 * function supplies that array and lets PickLeading draw one of the nearest entries at random.
 * Everything reads the global map, player and creature data at the moment of the call, and without
 * a node array the node tests simply fail. Picks also advance the game's random generator, and the
 * two defence mode functions at the end change houses and gates.
 */
#include "creatures/queries/WorldQueries.h"

#include "creatures/search/FloodSearch.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/houses/MapGoods.h"
#include "logic/walls/Gates.h"

#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/HexRing.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <vector>

namespace NJ7Creatures
{
namespace
{
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;
using NJ7Logic::GetMapDistance;
using NJ7Logic::SLogicMapNode;
using NJ7Logic::WalkHexRing;

constexpr int kPlayers = 20;
constexpr int kHostile = 3;
constexpr int kFreeNodeRings = 9;
constexpr int kStoreTypes[] = {1, 7, 8, 9};
constexpr int kNature = NJ7Logic::kNaturePlayer;
// Upper limit for the cover test in IsCoveredByVehicle, even for a vehicle type with a larger
// logicSize.
constexpr int kVehicleCoverRings = 3;
constexpr int kDefenceGateRings = 49;
constexpr int kGateTypes[] = {83, 84};
constexpr int kActionTakeUnit = 3;
// The vehicle behaviour's state that leaves the nodes around a vehicle free: it may move without
// a driver.
constexpr int kVehicleStateUncovering = 1;

bool IsPresentPlayer(int player)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return players && player >= 0 && player < kPlayers && players->IsPresent(player);
}

// Null without a node array. Callers must test the result before reading it; the predicates below
// count null as not usable.
const SLogicMapNode* NodeAt(const CMapPos& node)
{
    return g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
}

bool IsFreeNode(const CMapPos& node, bool avoidHouses)
{
    const SLogicMapNode* record = NodeAt(node);
    return record && !record->IsBlocked() && !(avoidHouses && record->kind == NJ7Logic::NK_House);
}

// Houses are not excluded here, unlike in IsFreeNode with avoidHouses set.
bool IsFreeInRegion(const CMapPos& node, int region)
{
    const SLogicMapNode* record = NodeAt(node);
    return record && !record->IsBlocked() && record->region == region;
}

// The random pick among the leading entries within the nearest distance plus the tolerance.
int PickLeading(const CNearestList& list, int tolerance)
{
    if (list.Count() == 0)
        return -1;
    // The list is sorted, so entry 0 sets the limit. Distances 4, 5, 5, 9 with tolerance 1 give
    // limit 5 and three candidates; tolerance 0 leaves only the ties for nearest. The tolerance
    // must not be negative: entry 0 has to pass its own limit, or the modulus below would be 0.
    const int limit = list[0].distance + tolerance;
    int candidates = 0;
    while (candidates < list.Count() && list[candidates].distance <= limit)
        ++candidates;
    // An empty list has returned before this point, so a pick without candidates uses up no random
    // number.
    return list[int(NJ7Logic::GetGameRandom() % unsigned(candidates))].index;
}
} // namespace

// Insertion into a sorted array of fixed capacity. With capacity 3 and the distances 2, 5, 7,
// adding 3 starts at the last slot, moves 5 over 7 and gives 2, 3, 5. Entries of equal distance
// stay in the order in which they were added.
void CNearestList::Add(int index, int distance)
{
    if (!Accepts(distance))
        return;
    // A full list starts at its last slot, so its farthest entry is the one that drops out and the
    // count stays the same.
    int at = m_count < m_capacity ? m_count : m_capacity - 1;
    // After every entry of equal or smaller distance.
    while (at > 0 && m_entries[at - 1].distance > distance)
    {
        if (at < m_capacity)
            m_entries[at] = m_entries[at - 1];
        --at;
    }
    m_entries[at] = {index, distance};
    if (m_count < m_capacity)
        ++m_count;
}

// One-directional: only the stance of player towards other counts, not the reverse. The range
// check covers other alone; player is passed on as it is.
bool IsEnemyPlayer(int player, int other)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return players && other >= 0 && other < kPlayers && players->IsPresent(other) &&
           players->GetDiplomacy(player, other) == kHostile;
}

// Tries three answers in turn: the door of the first store house, the mean position of the
// player's houses and placed humans, and the nearest ring around that mean with a free node in the
// player's region. Out is written only when the result is true.
bool GetPlayerCenterPosition(int player, CMapPos& out)
{
    if (!g_LogicMapData.nodes)
        return false;
    NJ7Logic::CHouseIterator houses;
    // The first match in iterator order wins, so with several store houses neither distance nor
    // size decides.
    for (int h = houses.StartPlayer(player); h >= 0; h = houses.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        if (house &&
            std::find(std::begin(kStoreTypes), std::end(kStoreTypes), house->logicType) != std::end(kStoreTypes))
        {
            out = house->door;
            return true;
        }
    }
    long sumX = 0, sumY = 0, count = 0;
    int region = -1;
    auto add = [&](const CMapPos& node)
    {
        // The first counted node that has a map record fixes the region for the whole search.
        // Houses are added before humans, so a human decides it only if no house did.
        if (region < 0)
            if (const SLogicMapNode* record = NodeAt(node))
                region = record->region;
        sumX += node.x;
        sumY += node.y;
        ++count;
    };
    for (int h = houses.StartPlayer(player); h >= 0; h = houses.Next())
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
            add(house->position);
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartPlayer(player); i >= 0; i = humans.Next())
    {
        const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i);
        const NJ7Logic::CMapMoveable* entry = human ? human->GetMoveable() : nullptr;
        // Humans without a placed map entry are left out of the mean.
        if (entry && entry->placed)
            add(entry->position);
    }
    // Guards the division below, and also the case that no counted node had a map record to take a
    // region from.
    if (count == 0 || region < 0)
        return false;
    // Integer division drops the fraction: nodes (10,10), (20,10) and (31,13) sum to 61 and 33 and
    // give (20,11). The mean may fall on a blocked node or in another region, hence the test and
    // the ring search that follow.
    const CMapPos mean(int(sumX / count), int(sumY / count));
    if (IsFreeInRegion(mean, region))
    {
        out = mean;
        return true;
    }
    const int rings = std::max(g_LogicMapData.nodeWidth, g_LogicMapData.nodeHeight) - 1;
    // Rings grow outwards and the walk ends at the first hit, so the result lies on the closest
    // ring that has a suitable node.
    for (int radius = 1; radius <= rings; ++radius)
        if (WalkHexRing(mean, radius,
                        [&](const CMapPos& node)
                        {
                            if (!IsFreeInRegion(node, region))
                                return false;
                            out = node;
                            return true;
                        }))
            return true;
    return false;
}

// Node is both the start and the result, and is meaningful as a result only when true is returned.
// A start that is already free is kept; otherwise the search covers up to 9 rings and stays in the
// region of the start, so that nothing is moved across to ground of another region.
bool MoveToFreeNodeNearby(CMapPos& node, bool avoidHouses)
{
    if (IsFreeNode(node, avoidHouses))
        return true;
    const SLogicMapNode* start = NodeAt(node);
    if (!start)
        return false;
    const int region = start->region;
    // The copy keeps the rings centred, because the walk overwrites node at each step.
    const CMapPos centre = node;
    for (int radius = 1; radius <= kFreeNodeRings; ++radius)
    {
        bool found = WalkHexRing(centre, radius,
                                 [&](const CMapPos& at)
                                 {
                                     node = at;
                                     // IsFreeNode comes first because it also proves that the node
                                     // has a record, which the region test then reads without a
                                     // check.
                                     return IsFreeNode(at, avoidHouses) && NodeAt(at)->region == region;
                                 });
        if (found)
            return true;
    }
    return false;
}

// Gathers adult humans, or vehicles when humans is false, of all enemies of the asker into one
// shared list. Out belongs to the caller and needs room for n entries; the result is the number
// filled, nearest first. Both distance bounds are inclusive.
int CollectNearestEnemyHumans(int asker, const CMapPos& centre, int minDistance, int maxDistance, bool secondList,
                              int n, SNearestEntry* out, bool humans, bool skipInside)
{
    CNearestList list(out, n);
    for (int q = 0; q < kPlayers; ++q)
    {
        if (!IsEnemyPlayer(asker, q))
            continue;
        auto consider = [&](int index, const CMapPos& at)
        {
            // The exact distance is tested here for each candidate, as the sector iteration is
            // given only the maximum and knows nothing of minDistance.
            const int distance = GetMapDistance(at, centre);
            if (distance >= minDistance && distance <= maxDistance)
                list.Add(index, distance);
        };
        if (humans)
        {
            NJ7Logic::CHumanIterator it;
            for (int i = it.StartSectorsInRange(q, centre, maxDistance, secondList); i >= 0; i = it.NextInSectors())
            {
                const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i);
                if (!human || !human->IsAdult() || (skipInside && human->IsInsideHouseOrVehicle()))
                    continue;
                CMapPos at;
                human->GetPosition(at);
                // A human in a vehicle counts at the vehicle's position. This is reached only with
                // skipInside off, since those inside were skipped above.
                if (human->inVehicle)
                    if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(human->vehicle.index))
                        at = vehicle->GetPosition();
                consider(i, at);
            }
        }
        else
        {
            NJ7Logic::CVehicleIterator it;
            // The skipInside flag has no effect on vehicles.
            for (int i = it.StartSectorsInRange(q, centre, maxDistance, secondList); i >= 0; i = it.NextInSectors())
                if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(i))
                    consider(i, vehicle->GetPosition());
        }
    }
    return list.Count();
}

// Returns a human index or, with humans false, a vehicle index; -1 if there is none. Besides
// sizing the array, n caps the choice: with n = 2 and three enemies at distance 5, only two of
// them can be drawn.
int PickNearbyEnemyHuman(int asker, const CMapPos& centre, int minDistance, int maxDistance, bool secondList, int n,
                         int tolerance, bool humans, bool skipInside)
{
    // Must precede the allocation, where a negative n would turn into a huge unsigned size.
    if (n <= 0)
        return -1;
    std::vector<SNearestEntry> entries(static_cast<size_t>(n));
    const int count = CollectNearestEnemyHumans(asker, centre, minDistance, maxDistance, secondList, n, entries.data(),
                                                humans, skipInside);
    return PickLeading(CNearestList(entries.data(), n, count), tolerance);
}

// Works like CollectNearestEnemyHumans, but measures to the house position rather than its door
// and leaves out demolished houses.
int CollectNearestEnemyHouses(int asker, const CMapPos& centre, int minDistance, int maxDistance, bool secondList,
                              int n, SNearestEntry* out)
{
    CNearestList list(out, n);
    for (int q = 0; q < kPlayers; ++q)
    {
        if (!IsEnemyPlayer(asker, q))
            continue;
        NJ7Logic::CHouseIterator it;
        for (int h = it.StartSectorsInRange(q, centre, maxDistance, secondList); h >= 0; h = it.NextInSectors())
        {
            const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
            if (!house || house->demolished)
                continue;
            const int distance = GetMapDistance(house->position, centre);
            if (distance >= minDistance && distance <= maxDistance)
                list.Add(h, distance);
        }
    }
    return list.Count();
}

int PickNearbyEnemyHouse(int asker, const CMapPos& centre, int minDistance, int maxDistance, bool secondList, int n,
                         int tolerance)
{
    if (n <= 0)
        return -1;
    std::vector<SNearestEntry> entries(static_cast<size_t>(n));
    const int count = CollectNearestEnemyHouses(asker, centre, minDistance, maxDistance, secondList, n, entries.data());
    return PickLeading(CNearestList(entries.data(), n, count), tolerance);
}

int CollectNearestHostileAnimals(int asker, const CMapPos& centre, int minDistance, int maxDistance, bool secondList,
                                 bool huntable, int n, SNearestEntry* out)
{
    CNearestList list(out, n);
    // The upper bound is inclusive so that the animals of nature are visited as well.
    for (int owner = 0; owner <= kNature; ++owner)
    {
        if (owner == asker)
            continue;
        // Nature's animals count for every other asker without a look at diplomacy. When nature
        // itself asks, the animals of all present players count; otherwise only those of the
        // asker's enemies do.
        if (owner != kNature && !(IsPresentPlayer(owner) && (asker == kNature || IsEnemyPlayer(asker, owner))))
            continue;
        NJ7Logic::CAnimalIterator it;
        for (int a = it.StartSectorsInRange(owner, centre, maxDistance, secondList, huntable); a >= 0;
             a = it.NextInSectors())
        {
            const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(a);
            const CMapPos* at = animal ? animal->GetPosition() : nullptr;
            if (!at)
                continue;
            const int distance = GetMapDistance(*at, centre);
            if (distance >= minDistance && distance <= maxDistance)
                list.Add(a, distance);
        }
    }
    return list.Count();
}

int PickNearbyHostileAnimal(int asker, const CMapPos& centre, int minDistance, int maxDistance, bool secondList,
                            bool huntable, int n, int tolerance)
{
    if (n <= 0)
        return -1;
    std::vector<SNearestEntry> entries(static_cast<size_t>(n));
    const int count =
        CollectNearestHostileAnimals(asker, centre, minDistance, maxDistance, secondList, huntable, n, entries.data());
    return PickLeading(CNearestList(entries.data(), n, count), tolerance);
}

// Asker -1 accepts an object of any owner, and that test comes first so that -1 is not looked up
// as a player. Nodes with landscape type 0 or owner 255 never count.
bool IsEnemyObjectAt(int asker, const CMapPos& node)
{
    const SLogicMapNode* record = NodeAt(node);
    if (!record || record->kind != NJ7Logic::NK_Landscape || record->LandscapeType() == 0 || record->owner == 255)
        return false;
    return asker == -1 || IsEnemyPlayer(asker, record->owner);
}

// Adds nodes with enemy objects ring by ring; the index of each entry is the packed node position,
// to be read back with SetPacked. False means nothing was found, the asker has no enemy, or the
// centre has no map record.
bool CollectEnemyLandscapeNodes(int asker, const CMapPos& centre, int firstRing, int lastRing, bool sameRegion,
                                CNearestList& list)
{
    bool anyEnemy = false;
    // Finding out first whether any enemy exists saves walking all the rings for nothing.
    for (int q = 0; q < kPlayers && !anyEnemy; ++q)
        anyEnemy = IsEnemyPlayer(asker, q);
    const SLogicMapNode* middle = NodeAt(centre);
    if (!anyEnemy || !middle)
        return false;
    auto visit = [&](const CMapPos& node, int distance)
    {
        const SLogicMapNode* record = NodeAt(node);
        if (!record || (sameRegion && record->region != middle->region))
            return false;
        if (IsEnemyObjectAt(asker, node))
            list.Add(node.GetPacked(), distance);
        // A full list ends the search at once. Rings are visited by rising distance, so no later
        // node could be nearer than those held; on the last ring the walking order decides which
        // ties get in.
        return list.IsFull();
    };
    // The centre is ring 0 and is visited on its own, after which the ring walk starts at 1.
    if (firstRing <= 0)
    {
        if (visit(centre, 0))
            return true;
        firstRing = 1;
    }
    for (int radius = firstRing; radius <= lastRing; ++radius)
        if (WalkHexRing(centre, radius, [&](const CMapPos& node) { return visit(node, radius); }))
            break;
    return list.Count() > 0;
}

bool PickNearbyEnemyLandscape(int asker, const CMapPos& centre, int firstRing, int lastRing, bool sameRegion, int n,
                              int tolerance, CMapPos& out)
{
    if (n <= 0)
        return false;
    std::vector<SNearestEntry> entries(static_cast<size_t>(n));
    CNearestList list(entries.data(), n);
    if (!CollectEnemyLandscapeNodes(asker, centre, firstRing, lastRing, sameRegion, list))
        return false;
    // The list holds at least one entry here, so PickLeading returns a packed position and not its
    // -1.
    out.SetPacked(PickLeading(list, tolerance));
    return true;
}

namespace
{
// State carried from node to node during the flood search. While firstRing is -1 no node has been
// accepted yet; afterwards it holds the first accepted node's distance from the start.
struct SVehicleNodeSearch
{
    CMapPos start, given, best;
    int size = 0, minimum = 0, bestDistance = 0, firstRing = -1;
    bool limited = true;
};

// Keeps the acceptable node closest to the wanted target. It returns false even after a hit,
// because a later node may lie closer.
bool VisitVehicleNode(const CMapPos& node, SFloodSearchContext& context)
{
    SVehicleNodeSearch& search = *static_cast<SVehicleNodeSearch*>(context.user);
    const SLogicMapNode* record = NodeAt(node);
    // The node must not be the start, must hold no moveable, and needs a clearance of at least the
    // vehicle's size.
    if (node == search.start || !record || record->firstMoveable != -1 ||
        int(record->walkState & NJ7Logic::kNodeClearanceMask) < search.size)
        return false;
    // With minimum 3 and a first hit at distance 4 from the start, only nodes at distance 3 or 4
    // still compete; one at distance 5 is refused however close to the target it lies.
    const int fromStart = GetMapDistance(search.start, node);
    if (fromStart < search.minimum || (search.firstRing >= 0 && fromStart > search.firstRing))
        return false;
    const int toTarget = GetMapDistance(node, search.given);
    // Only a greater distance is refused, so of two equally close nodes the later one wins.
    if (search.limited && toTarget > search.bestDistance)
        return false;
    if (search.firstRing < 0)
        search.firstRing = fromStart;
    search.best = node;
    search.bestDistance = toTarget;
    search.limited = true;
    return false;
}
} // namespace

// Target goes in as the wanted node and is replaced only when true is returned.
bool FindFreeVehicleNodeTowards(int vehicleType, const CMapPos& start, CMapPos& target, int maxDistance,
                                int minDistance)
{
    if (!g_LogicMapData.nodes || !NJ7Logic::g_pVehicleTypes || vehicleType < 1 ||
        vehicleType >= NJ7Logic::kVehicleTypeCount)
        return false;
    SVehicleNodeSearch search;
    search.start = start;
    search.given = search.best = target;
    search.size = NJ7Logic::g_pVehicleTypes[vehicleType].logicSize;
    search.minimum = minDistance;
    search.bestDistance = GetMapDistance(start, target);
    // Normally the result may not be farther from the target than the start is: with the target 10
    // away and minDistance 3, the limit is 10. A target only 2 away would leave too little room to
    // keep 3 from the start, so the first acceptable node is then taken at any distance, and
    // VisitVehicleNode applies the limit from there on.
    search.limited = search.bestDistance >= minDistance;
    FloodSearch(start, maxDistance, true, &VisitVehicleNode, &search, true);
    // Best still equals target if no node was accepted, or if the target itself came out best;
    // target stays unchanged in both cases.
    if (search.best == target)
        return false;
    target = search.best;
    return true;
}

// Scans all vehicles, so the cost grows with their number and not with the map.
bool IsCoveredByVehicle(const CMapPos& node)
{
    if (!g_LogicMapData.nodes)
        return false;
    NJ7Logic::CVehicleIterator it;
    for (int v = it.StartAll(); v >= 0; v = it.Next())
    {
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(v);
        const NJ7Logic::SVehicleTypeData* type = vehicle ? vehicle->GetTypeData() : nullptr;
        if (!type || vehicle->status == kVehicleStateUncovering)
            continue;
        const int distance = GetMapDistance(vehicle->GetPosition(), node);
        // The covered radius is the smaller of logicSize and 3: size 2 covers distances 0 to 2,
        // size 5 only 0 to 3.
        if (distance <= kVehicleCoverRings && type->logicSize >= distance)
            return true;
    }
    return false;
}

int GetLandscapeGfxKeyedValue(int gfx, int key) { return NJ7Logic::GetLandscapeGfxFollowUp(gfx, key); }

// The amount lying at one node, read from the node's valency; 0 if the node holds no pile of
// exactly this good.
int GetLandscapeGoodsAt(int good, const CMapPos& node)
{
    const SLogicMapNode* record = NodeAt(node);
    const NJ7Logic::CLandscapeGoodTable* table = NJ7Logic::CLandscapeGoodTable::GetInstance();
    if (!record || !table || record->kind != NJ7Logic::NK_Landscape || record->LandscapeType() == 0 ||
        table->GetPileGood(record->LandscapeType()) != good)
        return 0;
    return record->Valency();
}

int CountGoodsOnMapInRadius(int good, const CMapPos& centre, int radius)
{
    // The centre is added separately because the ring walk starts at 1. The callback returns false
    // throughout so that each ring is walked to its end.
    int sum = GetLandscapeGoodsAt(good, centre);
    for (int r = 1; r <= radius; ++r)
        WalkHexRing(centre, r,
                    [&](const CMapPos& node)
                    {
                        sum += GetLandscapeGoodsAt(good, node);
                        return false;
                    });
    return sum;
}

int CountPlayerHouseGoodsInRange(int player, int good, const CMapPos& centre, int range)
{
    int sum = 0;
    NJ7Logic::CHouseIterator it;
    for (int h = it.StartPlayerInRange(player, centre, range); h >= 0; h = it.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        // The same flag goes to both stock calls, so the amount is read only where the matching
        // slot exists.
        if (house && house->state == NJ7Logic::HS_Finished && house->HasStockSlot(good, true))
            sum += house->GetStock(good, true);
    }
    return sum;
}

int CountPlayerHousesInRange(int player, int logicHouseType, const CMapPos& centre, int range)
{
    int count = 0;
    NJ7Logic::CHouseIterator it;
    for (int h = it.StartPlayerInRange(player, centre, range); h >= 0; h = it.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        // The condition adds 1 or 0; a missing house stops the chain before it is read.
        count += house && house->state == NJ7Logic::HS_Finished && house->logicType == logicHouseType;
    }
    return count;
}

int CountPlayerVehicleGoodsInRange(int player, int vehicleType, int good, const CMapPos& centre, int range)
{
    int sum = 0;
    NJ7Logic::CVehicleIterator it;
    for (int v = it.StartPlayerInRange(player, centre, range); v >= 0; v = it.Next())
    {
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(v);
        if (vehicle && vehicle->type == vehicleType)
            sum += vehicle->GetCargo(good);
    }
    return sum;
}

namespace
{
// Works in two passes: first it switches each house that allows it, then it closes the player's
// gates around the houses, or opens them when on is false. The result is -1 on every path and
// tells the caller nothing about success.
int SetDefenceMode(int player, bool on)
{
    if (!g_LogicMapData.nodes)
        return -1;
    NJ7Logic::CHouseIterator houses;
    std::vector<CMapPos> positions;
    for (int h = houses.StartPlayer(player); h >= 0; h = houses.Next())
        if (NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
        {
            if (house->CanEnableDefenceMode())
                house->SetDefenceMode(on);
            // Houses that cannot take the defence mode are recorded too, so gates near them are
            // switched as well.
            positions.push_back(house->position);
        }
    for (const CMapPos& position : positions)
        for (int r = 1; r <= kDefenceGateRings; ++r)
            WalkHexRing(position, r,
                        [&](const CMapPos& node)
                        {
                            const SLogicMapNode* record = NodeAt(node);
                            // The owner test keeps gates of other players within reach from being
                            // touched.
                            if (record && record->kind == NJ7Logic::NK_Landscape && record->owner == player &&
                                std::find(std::begin(kGateTypes), std::end(kGateTypes), record->LandscapeType()) !=
                                    std::end(kGateTypes))
                                NJ7Logic::SetGateOpen(player, node, !on);
                            return false;
                        });
    return -1;
}
} // namespace

int EnterDefenceMode(int player) { return SetDefenceMode(player, true); }

int LeaveDefenceMode(int player) { return SetDefenceMode(player, false); }

const char* GetSingleplayerFolderName() { return "singleplayer"; }

} // namespace NJ7Creatures
