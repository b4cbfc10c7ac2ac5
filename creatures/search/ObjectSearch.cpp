/*
 * Answers a human's questions about the world around it: whom to talk to, marry or heal, which
 * animal to go for, where to work and where to build. The people searches return the first match
 * in walk order, while the animal and store searches compare distances. Some searches are centred
 * on where the human stands and others on its post, targetCell, so the two must not be swapped.
 * Results come back as an index or -1, or as a flag with a node in out and a reason code on
 * failure.
 */
#include "creatures/search/ObjectSearch.h"

#include "creatures/queries/WorldQueries.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/search/NodeGrid.h"
#include "creatures/search/SearchNodes.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/Placement.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/HexRing.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticData.h"

namespace NJ7Creatures
{
namespace
{
using NJ7Logic::CHouse;
using NJ7Logic::CHumanCreature;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::GetMapDistance;

constexpr int kSocialNeed = 2;
constexpr int kStoreType = 1;
constexpr int kHealerHouseType = 37;
constexpr int kNearEnough = 41;
constexpr int kLeadAnimalTypes[] = {16, 17};

// Gives -1 off the node grid or while there are no nodes, so callers can compare regions without
// guarding the array access themselves.
int RegionAt(const CMapPos& node)
{
    return node.IsInNodeGrid() && NJ7Logic::g_LogicMapData.nodes ? CLogicMap::GetNode(node).region : -1;
}

// The first other human of the player within the range of the centre (a linear walk) that the
// rule takes.
template <class FAccept>
int FirstHumanInRange(const CHumanCreature& human, const CMapPos& centre, int range, FAccept accept)
{
    NJ7Logic::CHumanIterator humans;
    // Walk order decides, so the human returned need not be the nearest.
    for (int i = humans.StartPlayerInRange(human.player, centre, range); i != -1; i = humans.Next())
    {
        const CHumanCreature* other = NJ7Logic::FindHuman(i);
        if (other && i != human.index && accept(*other))
            return i;
    }
    return -1;
}

// The range is measured from where the human stands, not from its post.
int FindListener(const CHumanCreature& human, int range, bool adultsOnly)
{
    const CMapPos here = *human.GetPositionPtr();
    return FirstHumanInRange(human, here, range,
                             [&](const CHumanCreature& other)
                             {
                                 return !other.IsInsideHouseOrVehicle() && *other.GetPositionPtr() != here &&
                                        (!adultsOnly || other.IsAdult()) && other.CanListenNow();
                             });
}

// Nature's animals within 50 of the post from both of their sector lists.
template <class FVisit>
void ForNatureAnimalsNearPost(const CHumanCreature& human, bool huntable, FVisit visit)
{
    // Both callers replace their best only on a strictly lower score, so a tie goes to the animal
    // met earlier, which favours the list walked first.
    for (bool dangerous : {false, true})
    {
        NJ7Logic::CAnimalIterator animals;
        for (int i =
                 animals.StartSectorsInRange(NJ7Logic::kNature, human.targetCell, kAnimalRange, dangerous, huntable);
             i != -1; i = animals.NextInSectors())
            if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(i))
                visit(*animal);
    }
}
} // namespace

int FindListenerAtHand(const CHumanCreature& human) { return FindListener(human, kListenerAtHandRange, false); }
int FindListenerNearby(const CHumanCreature& human) { return FindListener(human, kListenerNearbyRange, false); }
int FindAdultListenerAtHand(const CHumanCreature& human) { return FindListener(human, kListenerAtHandRange, true); }
int FindAdultListenerNearby(const CHumanCreature& human) { return FindListener(human, kListenerNearbyRange, true); }

// Takes the first match of the sector walk, not the nearest. Only the other human's freedom to
// marry is tested here; the searching human's own is left to the caller.
int FindMarriagePartner(const CHumanCreature& human)
{
    // Fighters never marry: the others' list is enough.
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartSectorsInRange(human.player, *human.GetPositionPtr(), kMarriageRange, false); i != -1;
         i = humans.NextInSectors())
    {
        const CHumanCreature* other = NJ7Logic::FindHuman(i);
        if (other && i != human.index && other->tribe == human.tribe && other->IsFemale() != human.IsFemale() &&
            other->IsFreeToMarry())
            return i;
    }
    return -1;
}

int FindAudience(const CHumanCreature& human)
{
    // The circle lies around the post, wherever the human stands at the moment. A need of exactly
    // 8000 still passes, 8001 does not.
    return FirstHumanInRange(human, human.targetCell, GetJobRange(human.job),
                             [](const CHumanCreature& other) {
                                 return !other.inVehicle && other.needs[kSocialNeed] <= kAudienceSocialLimit &&
                                        other.IsCivilianJob();
                             });
}

int FindPatient(const CHumanCreature& human)
{
    // Only someone who has lost hit points needs the healer.
    return FirstHumanInRange(human, human.targetCell, GetJobRange(human.job),
                             [](const CHumanCreature& other) { return other.hitPoints < other.GetMaxHitPoints(); });
}

// The lowest sum of distance and behaviour state wins: an animal at distance 30 in state 4 scores
// 34 and beats one at distance 32 in state 3, which scores 35.
int FindHuntableAnimal(const CHumanCreature& human)
{
    const CMapPos here = *human.GetPositionPtr();
    const int region = RegionAt(here);
    int best = -1;
    // Starting at the limit makes it a bar as well: a score of 10000 or more is not taken, and -1
    // remains if nothing scores lower.
    int64_t bestScore = kHuntScoreLimit;
    ForNatureAnimalsNearPost(human, true,
                             [&](const NJ7Logic::CAnimalCreature& animal)
                             {
                                 const CMapPos* at = animal.GetPosition();
                                 if (!at || RegionAt(*at) != region)
                                     return;
                                 // The activity value of an animal is its behaviour state.
                                 const int64_t score = int64_t(GetMapDistance(*at, here)) + animal.behaviourState;
                                 if (score < bestScore)
                                 {
                                     bestScore = score;
                                     best = animal.index;
                                 }
                             });
    return best;
}

// Distances are weighted by type before they are compared: type 16 or 17 at distance 30 keeps 30,
// while another type at distance 16 counts as 32 and loses.
int FindAnimalNearPost(const CHumanCreature& human)
{
    const CMapPos here = *human.GetPositionPtr();
    const int region = RegionAt(here);
    int best = -1, bestDistance = 0;
    ForNatureAnimalsNearPost(
        human, false,
        [&](const NJ7Logic::CAnimalCreature& animal)
        {
            const CMapPos* at = animal.GetPosition();
            // Both conditions are needed to leave an animal out: one with another job stays
            // eligible even in the aggressive list.
            if (!at || RegionAt(*at) != region || (animal.job == NJ7Logic::kGrownAnimalJob && animal.inAggressiveList))
                return;
            int distance = GetMapDistance(*at, here);
            if (animal.animalType != kLeadAnimalTypes[0] && animal.animalType != kLeadAnimalTypes[1])
                distance *= 2;
            if (best == -1 || distance < bestDistance)
            {
                best = animal.index;
                bestDistance = distance;
            }
        });
    return best;
}

// Works in two passes: the first usable house of type 37 in walk order, then, if that pass gives
// nothing, a store. failureReason is written only when both fail.
bool FindNearestHouse37or1(const CHumanCreature& human, CMapPos& out, int& failureReason, CMapPos* housePosition)
{
    const CMapPos here = *human.GetPositionPtr();
    const int region = RegionAt(here);
    NJ7Logic::CHouseIterator houses;
    for (int i = houses.StartSectorsInRange(human.player, here, -1, false); i != -1; i = houses.NextInSectors())
    {
        const CHouse* house = NJ7Logic::GetHouseChecked(i);
        if (!house || house->logicType != kHealerHouseType)
            continue;
        // Leaving the loop does not end the function; control goes on to the store pass.
        if (house->demolished)
            break; // a blocked one ends the search
        // Only a temple where a prayer can be held, finished and supplied, is a place of worship;
        // the human would walk to another one again and again without ever praying.
        if (house->state != NJ7Logic::HS_Finished || house->specials[NJ7Logic::HSP_Good15].counter <= 0)
            continue;
        // If this house offers no work cell for the human's region, no further house of the type
        // is tried and the stores get their turn.
        if (!house->FindNearestWorkCell(here, out, region))
            break;
        if (housePosition)
            *housePosition = house->position;
        return true;
    }
    const CHouse* nearest = nullptr;
    int nearestDistance = 0;
    for (int i = houses.StartSectorsInRange(human.player, here, -1, true); i != -1; i = houses.NextInSectors())
    {
        const CHouse* house = NJ7Logic::GetHouseChecked(i);
        if (!house || house->logicType != kStoreType || house->state != NJ7Logic::HS_Finished || house->demolished ||
            RegionAt(house->position) != region)
            continue;
        const int distance = GetMapDistance(house->position, here);
        if (!nearest || distance <= nearestDistance)
        {
            nearest = house;
            nearestDistance = distance;
            // A store nearer than 41 settles the walk, so a closer one may be passed over: stores
            // met at distances 60, 38 and 12 give the one at 38.
            if (distance < kNearEnough)
                break;
        }
    }
    // Only the chosen store is asked for a work cell; if it has none, the search fails without
    // trying the other stores.
    if (nearest && nearest->FindNearestWorkCell(here, out, region))
    {
        if (housePosition)
            *housePosition = nearest->position;
        return true;
    }
    failureReason = kReasonNoStore;
    return false;
}

int FindBuildingSiteNearPost(const CHumanCreature& human, int logicHouseType, CMapPos& out)
{
    const CMapPos post = human.targetCell;
    if (!post.IsInNodeGrid() || !NJ7Logic::g_LogicMapData.nodes)
        return -1;
    const int region = RegionAt(post);
    // Resolves a node to a matching building site, or null. The door is refused as a target, but
    // other nodes of the same house still qualify.
    auto siteAt = [&](const CMapPos& node) -> const CHouse*
    {
        if (!node.IsInNodeGrid())
            return nullptr;
        const NJ7Logic::SLogicMapNode& record = CLogicMap::GetNode(node);
        if (record.kind != NJ7Logic::NK_House)
            return nullptr;
        const CHouse* house = NJ7Logic::GetHouseChecked(record.HouseIndex());
        if (!house || house->player != human.player || house->logicType != logicHouseType ||
            house->state == NJ7Logic::HS_Finished || node == house->door)
            return nullptr;
        return house;
    };
    // The post's own node needs no region test, since the region asked for is the post's.
    if (const CHouse* house = siteAt(post))
    {
        out = post;
        return house->index;
    }
    int found = -1;
    // The job range is exclusive: a range of 5 walks rings 1 to 4, and a range of 1 leaves just
    // the post.
    for (int radius = 1; radius < GetJobRange(human.job) && found == -1; ++radius)
        NJ7Logic::WalkHexRing(
            post, radius,
            [&](const CMapPos& node)
            {
                const CHouse* house = siteAt(node);
                if (!house)
                    return false;
                CMapPos reach;
                // A node on another region still qualifies if the house area has a node on the
                // post's region. Only that fact counts: reach is dropped and out gets the ring
                // node.
                if (RegionAt(node) != region &&
                    !NJ7Logic::FindAreaNodeInRegion(house->position, house->graphicsIndex, house->size, region, reach))
                    return false;
                out = node;
                found = house->index;
                return true;
            });
    return found;
}

// The vehicle test comes last, so vehicleInWay is true only for a place that passed every other
// check. The early refusals leave it false.
bool TestBuildPlace(const CHumanCreature& human, int logicHouseType, const CMapPos& cell, bool& vehicleInWay)
{
    vehicleInWay = false;
    if (!cell.IsInCellGrid() || logicHouseType <= 0 || logicHouseType >= NJ7Logic::kHouseTypeCount ||
        !NJ7Logic::g_pHouseTypes || !NJ7Logic::g_LogicMapData.nodes)
        return false;
    const NJ7Logic::SHouseTypeData& type = NJ7Logic::g_pHouseTypes[logicHouseType];
    const CMapPos node = NJ7Logic::CellVertexNode(cell);
    if (!node.IsInNodeGrid())
        return false;
    // A type with a vehicle needs an anchor node whose clearance is at least that vehicle's size;
    // with a vehicle type of 0 the test is skipped.
    const int vehicleType = type.vehicleType;
    if (vehicleType > 0 && NJ7Logic::g_pVehicleTypes && vehicleType < NJ7Logic::kVehicleTypeCount &&
        NodeSizeClass(CLogicMap::GetNode(node)) < NJ7Logic::g_pVehicleTypes[vehicleType].logicSize)
        return false;
    int size = 0;
    const int gfx = NJ7Logic::FindHouseGfxForTribe(human.tribe, logicHouseType, &size);
    if (gfx < 0 || !NJ7Logic::CanPlaceHouseAt(human.player, gfx, size, node, type.ignoreContinents != 0,
                                              type.buildOnBioPattern != 0))
        return false;
    const int region = RegionAt(human.targetCell);
    CMapPos reach;
    // For types that ignore continents, an anchor off the post's region is accepted only if the
    // house area has a node on that region.
    if (type.ignoreContinents && RegionAt(node) != region &&
        !NJ7Logic::FindAreaNodeInRegion(node, gfx, size, region, reach))
        return false;
    const NJ7Logic::SGfxHouseLogic* logic = NJ7Logic::GetHouseGfxLogicTypes(gfx);
    bool covered = false;
    // Missing graphics logic or a size out of range gives null entries, which are skipped; with no
    // area left, no vehicle can stand in the way.
    for (const NJ7Logic::CMapArea* area :
         {logic ? logic->buildBlockArea : nullptr,
          logic && size >= 0 && size < NJ7Logic::kHouseSizeCount ? logic->walkBlockAreas[size] : nullptr})
        if (area && !covered)
            area->ForEachNode(node,
                              [&covered](const CMapPos& at)
                              {
                                  // covered is overwritten at each node, so the walk has to end at
                                  // the first hit, which is why the callback then returns false.
                                  covered = at.IsInNodeGrid() && IsCoveredByVehicle(at);
                                  return !covered;
                              });
    vehicleInWay = covered;
    return !covered;
}

bool FindBuildPlaceNearPost(const CHumanCreature& human, int logicHouseType, CMapPos& out, int& failureReason)
{
    CMapPos cell;
    cell.FromNodePos(human.targetCell);
    bool anyVehicle = false;
    auto test = [&](const CMapPos& at)
    {
        bool vehicle = false;
        if (TestBuildPlace(human, logicHouseType, at, vehicle))
        {
            out = NJ7Logic::CellVertexNode(at);
            return true;
        }
        // Collected over all tested cells: a single place refused for a vehicle is enough to
        // report reason 9 instead of 8.
        anyVehicle |= vehicle;
        return false;
    };
    // The post's own cell answers like any cell of the rings.
    if (test(cell))
        return true;
    // These rings count cells, and the range is halved by integer division: a range of 20 tests
    // rings 1 to 9, and a range below 4 tests the post's cell alone.
    for (int radius = 1; radius < GetJobRange(human.job) / 2; ++radius)
        if (NJ7Logic::WalkHexRing(cell, radius, test))
            return true;
    failureReason = anyVehicle ? kReasonNoVehicle : kReasonNoPlace;
    return false;
}

} // namespace NJ7Creatures
