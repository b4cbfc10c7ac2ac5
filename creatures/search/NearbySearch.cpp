/*
 * Answers a human's local questions by flooding outward from its own position or its target cell.
 * A Collect function or a rule passed to CollectNodes decides which nodes count and how many end
 * the search; a Find function then takes one of them, often at random, and works out the node to
 * stand on. Landscape objects go through FindWalkableNodeNearLandscape, dropped goods through
 * GetStandNodeBelow. The searches only read the map and the human, and hand their answer back
 * through the out parameter.
 */
#include "creatures/search/NearbySearch.h"

#include "creatures/search/SearchNodes.h"
#include "logic/houses/House.h"
#include "logic/houses/MapGoods.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticData.h"

namespace NJ7Creatures
{
namespace
{
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::SLogicMapNode;

constexpr int kDefaultJobRange = 20;
constexpr int kGrowerJobRange = 10;
constexpr int kStepAsideStop = 2;
constexpr int kEmptyNodeStop = 8;
constexpr int kLandscapeStop = 10;
constexpr int kRichAmount = 3;
constexpr int kWallTypes[] = {82, 83, 84};
constexpr int kWallComplete = 100;
constexpr int kFishingStop = 8;
constexpr int kStoreMainType = 1;
constexpr int kStoreStop = 2;
constexpr int kPlantDistance = 10;
constexpr int kPlantStop = 5;
constexpr int kFieldStop = 25;
// An amount must be above this to count as grown, so 5 is the first that does.
constexpr int kGrownAmount = 4;

// A step along the node's walk-direction bit, taken back when it ends on a blocked node or on a
// node of an extra area.
bool TryStep(CMapPos& node, int direction)
{
    if (!(CLogicMap::GetNode(node).walkDirections & (1 << direction)))
        return false;
    // The step is made on a copy, so that a refused step leaves the caller's node unchanged. The
    // grid test must come before the record of the new node is read.
    CMapPos next = node;
    next.Step(direction);
    if (!next.IsInNodeGrid())
        return false;
    const SLogicMapNode& record = CLogicMap::GetNode(next);
    if (record.IsBlocked() || (record.marks & NJ7Logic::kMarkExtraArea))
        return false;
    node = next;
    return true;
}

// One step in the first direction, or a step in the second and then, when that node allows it,
// one in the first.
CMapPos StepAlong(const CMapPos& start, int first, int second)
{
    // Without a valid start or a loaded map there are no walk directions to read, so the start
    // itself is the answer.
    if (!start.IsInNodeGrid() || !NJ7Logic::g_LogicMapData.nodes)
        return start;
    CMapPos node = start;
    // The second direction is a detour only for a start whose walk bit for the first is missing.
    // If the bit is set but the step is refused, the start is returned and the detour is not
    // tried.
    if (CLogicMap::GetNode(node).walkDirections & (1 << first))
    {
        TryStep(node, first);
        return node;
    }
    if (TryStep(node, second))
        TryStep(node, first);
    return node;
}

bool IsDropNode(int good, const CMapPos& node)
{
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    return !record.IsBlocked() && !(record.marks & NJ7Logic::kMarkExtraArea) && NJ7Logic::CanDropGoodAt(good, node);
}

// Prefers the candidate the search noted first and falls back on random tries. An empty list makes
// no tries and gives false, with out unchanged.
bool FirstApproachable(const SNodeCandidates& candidates, SFoundPlace& out)
{
    CMapPos stand;
    if (candidates.count > 0 && CLogicMap::FindWalkableNodeNearLandscape(candidates.nodes[0], stand))
    {
        out = {candidates.nodes[0], stand};
        return true;
    }
    return PickApproachable(candidates, out);
}

bool PickRandom(const SNodeCandidates& candidates, CMapPos& out)
{
    // RandomBelow needs a range of at least one, so an empty list is turned away first; out then
    // keeps its old value.
    if (candidates.count == 0)
        return false;
    out = candidates.nodes[RandomBelow(candidates.count)];
    return true;
}
} // namespace

// The landscape searches in LandscapeSearch.cpp use this range as well, so a change here moves
// their limits too.
int GetJobRange(int job) { return job == 18 || job == 29 ? kGrowerJobRange : kDefaultJobRange; }

// Follows the node's chain of moveables. One that is still walking, or has no walk request, does
// not count, so a node somebody is just passing over is reported as free.
bool IsSomebodyStandingOn(const CMapPos& node)
{
    NJ7Logic::CMapMoveableList* moveables = NJ7Logic::CMapMoveableList::GetInstance();
    if (!moveables || !node.IsInNodeGrid())
        return false;
    int steps = 0;
    for (int m = CLogicMap::GetNode(node).firstMoveable; m >= 0 && m < moveables->GetCapacity();
         m = moveables->GetRecord(m)->nextOnNode)
    {
        // A chain cannot be longer than the list's capacity; without this count, links that form a
        // ring would keep the loop running for ever.
        if (++steps > moveables->GetCapacity())
            break; // a damaged chain
        const NJ7Logic::CWalkRequest* walk = moveables->GetRecord(m)->GetWalkRequest();
        if (walk && (walk->state == NJ7Logic::WRS_Idle || walk->state == NJ7Logic::WRS_Arrived))
            return true;
    }
    return false;
}

CMapPos GetStandNodeBelow(const CMapPos& node)
{
    // A door is kept because it is itself the place to stand at a house. GetNodeAbove has no such
    // exception, so the two are not exact opposites.
    if (node.IsInNodeGrid() && NJ7Logic::g_LogicMapData.nodes && IsHouseDoorNode(CLogicMap::GetNode(node)))
        return node;
    return StepAlong(node, NJ7Logic::MD_DownRight, NJ7Logic::MD_DownLeft);
}

CMapPos GetNodeAbove(const CMapPos& node) { return StepAlong(node, NJ7Logic::MD_UpLeft, NJ7Logic::MD_UpRight); }

int CollectStepAsideNodes(const CMapPos& start, bool skipBlocked, int minStep, SNodeCandidates& out)
{
    return CollectNodes(start, kStepAsideDistance, skipBlocked, kStepAsideStop, out,
                        [minStep](const CMapPos& node, int step) {
                            // The cheap tests on the step and the node come first, since the last
                            // one may walk a whole chain of moveables.
                            return step >= minStep && !CLogicMap::GetNode(node).IsBlocked() &&
                                   !IsSomebodyStandingOn(node);
                        });
}

int CollectEmptyNodes(const CMapPos& start, SNodeCandidates& out)
{
    return CollectNodes(start, kStepAsideDistance, true, kEmptyNodeStop, out,
                        [](const CMapPos& node, int)
                        {
                            const SLogicMapNode& record = CLogicMap::GetNode(node);
                            // Stricter than IsSomebodyStandingOn: a moveable in mid-walk also
                            // makes the node unfit here.
                            return !record.IsBlocked() && record.firstMoveable == -1;
                        });
}

int CollectUnexploredNodes(int player, const CMapPos& start, SNodeCandidates& out)
{
    // Cleared before the early return, so that a refused player leaves an empty list and
    // PickRandom reports failure.
    out.count = 0;
    if (player < 0 || player > 15)
        return 0; // only players 0..15 have explored bits
    // Player 3 has the mask 8. For player 16 the shifted bit would be lost in the 16-bit value,
    // and with a mask of 0 every unblocked node would look unexplored; the range test above
    // prevents that.
    const uint16_t bit = uint16_t(1u << player);
    return CollectNodes(start, kStepAsideDistance, true, kEmptyNodeStop, out,
                        [bit](const CMapPos& node, int)
                        {
                            const SLogicMapNode& record = CLogicMap::GetNode(node);
                            return !record.IsBlocked() && !(record.explored & bit);
                        });
}

int CollectLandscapeNodes(const CMapPos& start, int maxDistance, int type, int minAmount, SNodeCandidates& out)
{
    return CollectNodes(start, maxDistance, false, kLandscapeStop, out,
                        [type, minAmount](const CMapPos& node, int)
                        {
                            const SLogicMapNode& record = CLogicMap::GetNode(node);
                            // The minimum is tested whatever its value, unlike in a landscape
                            // search entry, where it counts only above 1. With a minimum of 3, an
                            // amount of 3 passes and 2 does not.
                            return IsLandscapeNode(record) && record.LandscapeType() == type &&
                                   record.Valency() >= minAmount;
                        });
}

bool FindStepAsideNode(const NJ7Logic::CHumanCreature& human, CMapPos& out)
{
    SNodeCandidates candidates;
    // The start and the rule differ from FindStepAsideNodeBeyond in two ways: blocked nodes do not
    // hold up the flood, and no step is too near.
    CollectStepAsideNodes(*human.GetPositionPtr(), false, 0, candidates);
    return PickRandom(candidates, out);
}

bool FindStepAsideNodeBeyond(const NJ7Logic::CHumanCreature& human, int minStep, CMapPos& out)
{
    SNodeCandidates candidates;
    CollectStepAsideNodes(*human.GetPositionPtr(), true, minStep, candidates);
    return PickRandom(candidates, out);
}

bool FindEmptyNodeNearby(const NJ7Logic::CHumanCreature& human, CMapPos& out)
{
    SNodeCandidates candidates;
    CollectEmptyNodes(*human.GetPositionPtr(), candidates);
    return PickRandom(candidates, out);
}

bool FindUnexploredNodeNearPost(const NJ7Logic::CHumanCreature& human, CMapPos& out)
{
    SNodeCandidates candidates;
    // The search starts at the target cell, not at the human's position, so the nodes lie around
    // the post even when the human is elsewhere.
    CollectUnexploredNodes(human.player, human.targetCell, candidates);
    return PickRandom(candidates, out);
}

bool FindDropNodeNear(int good, const CMapPos& node, SFoundPlace& out, int maxDistance)
{
    SNodeCandidates found;
    // The search starts one node up because the human works from the node below the good; if the
    // first node will do, the stand node is thus usually the given node. A limit of 1 makes the
    // first fit node the answer, with no random choice.
    if (CollectNodes(GetNodeAbove(node), maxDistance, true, 1, found,
                     [good](const CMapPos& at, int) { return IsDropNode(good, at); }) == 0)
        return false;
    out = {found.nodes[0], GetStandNodeBelow(found.nodes[0])};
    return true;
}

bool FindDropNodeForCarriedGood(const NJ7Logic::CHumanCreature& human, SFoundPlace& out)
{
    return FindDropNodeNear(human.carriedGood, *human.GetPositionPtr(), out);
}

bool FindDropNodeNearPost(const NJ7Logic::CHumanCreature& human, SFoundPlace& out)
{
    // Here the job range replaces the default distance of 40, so the good stays within 10 or 20 of
    // the post.
    return FindDropNodeNear(human.carriedGood, human.targetCell, out, GetJobRange(human.job));
}

bool FindDropNodeForGood(const NJ7Logic::CHumanCreature& human, int good, SFoundPlace& out)
{
    return FindDropNodeNear(good, *human.GetPositionPtr(), out);
}

bool PickApproachable(const SNodeCandidates& candidates, SFoundPlace& out)
{
    // Nodes are drawn with repeats, so false does not prove that none can be approached. With five
    // candidates of which one is reachable, all ten tries miss it in about one case in nine. An
    // empty list makes no tries, which also keeps RandomBelow from a range of 0.
    for (int attempt = 0; attempt < 2 * candidates.count; ++attempt)
    {
        const CMapPos& node = candidates.nodes[RandomBelow(candidates.count)];
        CMapPos stand;
        if (CLogicMap::FindWalkableNodeNearLandscape(node, stand))
        {
            out = {node, stand};
            return true;
        }
    }
    return false;
}

bool FindLandscapeOfType(const NJ7Logic::CHumanCreature& human, int type, SFoundPlace& out)
{
    SNodeCandidates candidates;
    CollectLandscapeNodes(human.targetCell, GetJobRange(human.job), type, 0, candidates);
    return PickApproachable(candidates, out);
}

bool FindRichLandscapeNearPost(const NJ7Logic::CHumanCreature& human, int type, SFoundPlace& out)
{
    SNodeCandidates candidates;
    // The order of the list matters here: FirstApproachable tries the first node noted before it
    // turns to chance, so humans at the same post tend to take the same object.
    CollectLandscapeNodes(human.targetCell, GetJobRange(human.job), type, kRichAmount, candidates);
    return FirstApproachable(candidates, out);
}

bool FindUnfinishedWallNearPost(const NJ7Logic::CHumanCreature& human, SFoundPlace& out)
{
    SNodeCandidates candidates;
    const int player = human.player;
    CollectNodes(human.targetCell, kWallDistance, false, kLandscapeStop, candidates,
                 [player](const CMapPos& node, int)
                 {
                     const SLogicMapNode& record = CLogicMap::GetNode(node);
                     // Only the player's own objects count, and an amount of 100 or more is
                     // complete. The type is compared last, against the short list of wall types.
                     if (!IsLandscapeNode(record) || record.owner != player || record.Valency() >= kWallComplete)
                         return false;
                     for (int type : kWallTypes)
                         if (record.LandscapeType() == type)
                             return true;
                     return false;
                 });
    return PickApproachable(candidates, out);
}

bool FindRestNode(const NJ7Logic::CHumanCreature& human, SFoundPlace& out)
{
    const CMapPos here = *human.GetPositionPtr();
    // Filled in before the soldier test, so that out is a usable place on the early return too.
    // Callers must read false as resting on the spot, not as an unset result.
    out = {here, here};
    if (human.IsSoldier())
        return false;
    SNodeCandidates candidates;
    CollectLandscapeNodes(here, kRestDistance, kRestLandscape, 0, candidates);
    if (FirstApproachable(candidates, out))
        return true;
    out = {here, here};
    return false;
}

bool FindFishingSpot(const NJ7Logic::CHumanCreature& human, SFoundPlace& out)
{
    // The rule notes pairs of shore and water nodes here, because a candidate list holds single
    // nodes only. A shore node with two fitting water neighbours is noted twice and so has twice
    // the chance of being picked.
    struct SSpots
    {
        int count = 0;
        SFoundPlace spots[kFishingStop];
    } spots;
    const NJ7Logic::CFishSwarmManager* fish = NJ7Logic::CFishSwarmManager::GetInstance();
    SNodeCandidates unused;
    // The rule takes a node only once the eighth spot is noted, which ends the search.
    CollectNodes(human.targetCell, GetJobRange(human.job), true, 1, unused,
                 [&spots, fish](const CMapPos& node, int)
                 {
                     const SLogicMapNode& record = CLogicMap::GetNode(node);
                     // A node whose six direction bits are all set can be left on every side, so
                     // it has no closed side where water could lie. Testing that here saves the
                     // loop over its neighbours.
                     if (record.IsBlocked() || (record.walkDirections & 0x3F) == 0x3F || IsSomebodyStandingOn(node))
                         return false;
                     // The count is tested in the loop as well, since one node may supply several
                     // spots and the array holds eight.
                     for (int d = 0; d < 6 && spots.count < kFishingStop; ++d)
                     {
                         if (record.walkDirections & (1 << d))
                             continue;
                         CMapPos water = node;
                         water.Step(d);
                         // Region kind 2 is what counts as water. Without a fish manager no spot
                         // is noted and the whole search fails.
                         if (water.IsInNodeGrid() && NJ7Logic::GetNodeRegionKind(CLogicMap::GetNode(water)) == 2 &&
                             fish && fish->HasFishNear(water, kFishNearRadius))
                             spots.spots[spots.count++] = {node, water};
                     }
                     return spots.count >= kFishingStop;
                 });
    // The search may also run out of range with fewer than eight spots; those noted are still
    // used.
    if (spots.count == 0)
        return false;
    out = spots.spots[RandomBelow(spots.count)];
    return true;
}

bool FindPlantNode(const NJ7Logic::CHumanCreature& human, TPlantableRule plantable, SFoundPlace& out)
{
    SNodeCandidates candidates;
    // A missing rule is refused before the search. On either failure out is left alone, which lets
    // FindFieldToWork go on to its other choices.
    if (!plantable ||
        CollectNodes(human.targetCell, kPlantDistance, true, kPlantStop, candidates,
                     [&human, plantable](const CMapPos& node, int) { return plantable(human, node); }) == 0)
        return false;
    const CMapPos plant = candidates.nodes[RandomBelow(candidates.count)];
    // The plant node is the stand node too until a neighbour is found, so the result is complete
    // even when the loop finds none.
    out = {plant, plant};
    const int first = RandomBelow(6);
    const uint8_t directions = CLogicMap::GetNode(plant).walkDirections;
    for (int k = 0; k < 6; ++k)
    {
        // Wraps round the six directions: a first of 4 gives 4, 5, 0, 1, 2, 3. The random
        // beginning keeps humans from always standing on the same side.
        const int d = (first + k) % 6;
        CMapPos stand = plant;
        stand.Step(d);
        if (stand.IsInNodeGrid() && (directions & (1 << d)))
        {
            out.stand = stand;
            break;
        }
    }
    return true;
}

// Sorts the fields into grown ones and the least grown of the rest in one pass, then tries its
// choices in a fixed order. Each choice writes out only when it succeeds, so FW_None leaves it
// unchanged.
int FindFieldToWork(const NJ7Logic::CHumanCreature& human, int type, TPlantableRule plantable, SFoundPlace& out)
{
    SNodeCandidates grown, least;
    int seen = 0, smallest = 0;
    SNodeCandidates unused;
    // The rule keeps nothing itself; it stops the search at the 25th field of the type.
    CollectNodes(human.targetCell, kPlantDistance, true, 1, unused,
                 [&](const CMapPos& node, int)
                 {
                     const SLogicMapNode& record = CLogicMap::GetNode(node);
                     if (!IsLandscapeNode(record) || record.LandscapeType() != type)
                         return false;
                     const int amount = record.Valency();
                     if (amount > kGrownAmount)
                         grown.Add(node);
                     else if (least.count == 0 || amount < smallest)
                     {
                         // A smaller amount makes the list worthless, so it starts again. Amounts
                         // of 3, 2, 5 and 2 leave the two fields of amount 2 here and the 5 among
                         // the grown.
                         least.count = 0;
                         least.Add(node);
                         smallest = amount;
                     }
                     else if (amount == smallest)
                         least.Add(node);
                     // Every field of the type is counted, grown or not, because the limit is on
                     // how many stand around the post.
                     return ++seen >= kFieldStop;
                 });
    // Planting comes before harvesting while there are fewer than 25 fields. At 25 the search for
    // a free place is not even run.
    if (seen < kFieldStop && FindPlantNode(human, plantable, out))
        return FW_Plant;
    CMapPos stand;
    if (grown.count > 0)
    {
        // The remainder gives a human the same field as long as the list stays the same, and
        // spreads humans with different serials: serial 17 with five grown fields takes index 2.
        const CMapPos& own = grown.nodes[human.serial % uint32_t(grown.count)];
        if (CLogicMap::FindWalkableNodeNearLandscape(own, stand))
        {
            out = {own, stand};
            return FW_Work;
        }
        // One random try only, which may hit the same field again; after that the least grown
        // fields get their turn.
        const CMapPos& other = grown.nodes[RandomBelow(grown.count)];
        if (CLogicMap::FindWalkableNodeNearLandscape(other, stand))
        {
            out = {other, stand};
            return FW_Work;
        }
    }
    if (least.count > 0)
    {
        const CMapPos& field = least.nodes[RandomBelow(least.count)];
        if (CLogicMap::FindWalkableNodeNearLandscape(field, stand))
        {
            out = {field, stand};
            return FW_Work;
        }
    }
    return FW_None;
}

namespace
{
// Notes the doors of fitting houses, not the houses themselves. A call looks either at stores
// alone or at all other houses alone, as the flag says, so the caller can rank the two kinds.
bool CollectHousesWithRoom(const NJ7Logic::CHumanCreature& human, int good, bool stores, int stop, SNodeCandidates& out)
{
    const int player = human.player;
    return CollectNodes(human.targetCell, kStepAsideDistance, true, stop, out,
                        [player, good, stores](const CMapPos& node, int)
                        {
                            const NJ7Logic::CHouse* house = PlayerHouseAtDoor(node, player, true);
                            // The comparison with the flag keeps just the kind asked for. The
                            // house must then have a slot for the good, a stock that is not full,
                            // and still be able to take more of it.
                            return house && (house->GetMainType() == kStoreMainType) == stores &&
                                   house->HasStockSlot(good, false) && !house->IsStockFull(good) &&
                                   house->CanTakeMore(good);
                        }) > 0;
}
} // namespace

bool FindHouseWithRoom(const NJ7Logic::CHumanCreature& human, int good, SHouseFound& out)
{
    SNodeCandidates doors;
    // A house that is no store wins over any store, however near the store is, and the first one
    // found is enough. The stores are searched only when the first call has found nothing.
    if (!CollectHousesWithRoom(human, good, false, 1, doors) &&
        !CollectHousesWithRoom(human, good, true, kStoreStop, doors))
        return false;
    const NJ7Logic::CHouse* best = nullptr;
    for (int i = 0; i < doors.count; ++i)
    {
        // The list holds only door nodes, so the house is looked up again with the same conditions
        // on player and door.
        const NJ7Logic::CHouse* house = PlayerHouseAtDoor(doors.nodes[i], human.player, true);
        // With free room for 3 and 7 the second store is taken; on a tie the one found first
        // stays.
        if (house && (!best || house->GetFreeCapacity(good) > best->GetFreeCapacity(good)))
            best = house;
    }
    if (!best)
        return false;
    out = {best->index, best->position, best->door};
    return true;
}

bool HasHouseWithRoom(const NJ7Logic::CHumanCreature& human, int good)
{
    // Runs the full search and drops the place, so it costs as much as FindHouseWithRoom; a caller
    // that needs the house as well should call that directly.
    SHouseFound found;
    return FindHouseWithRoom(human, good, found);
}

} // namespace NJ7Creatures
