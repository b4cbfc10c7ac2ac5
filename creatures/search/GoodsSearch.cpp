/*
 * Finds where a human can fetch a good: a pile on the map, a house with stock or, failing both,
 * something known through the player's guides. The Find functions each decide which goods are
 * wanted and which houses count, and most hand the resulting SGoodSearch to RunGoodSearch. That
 * floods outwards from a start node with GoodSourceVisitor gathering candidates into the search
 * record, after which ChooseGoodSource picks one. The goods must be listed before the flood
 * starts, since the visitor compares nodes against that list. On failure the SSearchOutcome
 * carries the reason and the first good asked for.
 */
#include "creatures/search/GoodsSearch.h"

#include "creatures/search/FloodSearch.h"
#include "creatures/search/NearbySearch.h"
#include "creatures/search/NodeCollector.h"
#include "creatures/search/SearchNodes.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/guides/Guide.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticData.h"

#include <initializer_list>

namespace NJ7Creatures
{
namespace
{
using NJ7Logic::CHouse;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::SLogicMapNode;

// Builds the mask that AcceptsHouse tests, one bit per main type, so the types must lie in 0..31;
// {1} gives 2.
constexpr uint32_t MainTypes(std::initializer_list<int> types)
{
    uint32_t bits = 0;
    for (int t : types)
        bits |= 1u << t;
    return bits;
}
constexpr uint32_t kAllButDwellings = ~(1u << NJ7Logic::kHouseMainDwelling);
constexpr uint32_t kProductionOnly = 1u << NJ7Logic::kHouseMainProduction;
constexpr uint32_t kProductionAndStores = MainTypes({NJ7Logic::kHouseMainProduction, 1});

// Food goods and the piles they lie in on the map.
constexpr int kFoodGoods[][2] = {{16, 39}, {17, 40}, {18, 11}, {19, 42}, {22, 45}, {21, 44}, {20, 43}};
// The goods a home fetches, by the stock it has a slot for.
constexpr int kHomeGoodsOf16[][2] = {{16, 39}, {19, 42}, {22, 45}, {21, 44}};
constexpr int kHomeGoodsOf17[][2] = {{17, 40}, {20, 43}};
// Unlike the two tables above, where one slot opens the whole table, each of these goods needs a
// slot of its own in the home.
constexpr int kHomeExtraGoods[][2] = {{28, 54}, {29, 55}, {15, 38}};

// Values for SSearchOutcome::failureReason; searches without a reason of their own pass -1.
constexpr int kReasonNothingToDo = 2;
constexpr int kReasonNoWorkPoint = 5;
constexpr int kReasonWaitForGood = 4;
constexpr int kReasonNoGood = 3;

// Keeps the step of the first find and ignores later ones, so that further finds do not prolong
// the search. A negative step means nothing found yet; 0 is a real find, on the start node.
void NoteFind(SGoodSearch& search, int step, bool pile)
{
    if (search.firstFindStep >= 0)
        return;
    search.firstFindStep = step;
    search.firstFindWasPile = pile;
}

// The range test comes before the shift, because shifting a 32-bit value by a negative amount or
// by 32 and more is undefined.
bool AcceptsHouse(const SGoodSearch& search, const CHouse& house)
{
    const int main = house.GetMainType();
    return main >= 0 && main < 32 && (search.houseMainTypes & (1u << main)) != 0;
}

int Listed(const SGoodSearch& search) { return ClampCount(search.goodCount, SGoodSearch::kMaxGoods); }

// Returning true ends the flood, which happens when the steps after the first find are used up or
// when the house or pile list is full. Returning false merely moves on to the next node. The node
// is classified in turn as house door, guide or landscape object.
bool GoodSourceVisitor(const CMapPos& node, SFloodSearchContext& context)
{
    SGoodSearch& search = *static_cast<SGoodSearch*>(context.user);
    // The flood runs weighted, so steps are cost levels, not rings. The last step of the allowance
    // is still examined, as the comparison is strict; the extra steps gather more candidates for
    // the random choice later.
    if (search.firstFindStep >= 0 && context.step > search.firstFindStep + SGoodSearch::kStepsAfterFirstFind)
        return true;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    if (IsHouseDoorNode(record))
    {
        CHouse* house = PlayerHouseAtDoor(node, search.player, search.finishedOnly);
        if (!house || !AcceptsHouse(search, *house))
            return false;
        // The order of the goods list is a preference here: the first listed good in stock is
        // noted and the rest are not looked at, so one visit to a door adds one entry at most.
        for (int i = 0; i < Listed(search); ++i)
        {
            const int good = search.goods[i];
            if (!house->HasStockSlot(good, true) || house->PollStock(good, true) <= 0)
                continue;
            if (search.houseCount < SGoodSearch::kMaxHouses)
                search.houses[search.houseCount++] = {house->index, good};
            NoteFind(search, context.step, false);
            return search.houseCount >= SGoodSearch::kMaxHouses;
        }
        return false;
    }
    if (record.kind == NJ7Logic::NK_Guide)
    {
        // A guide is a fallback and not a find: it does not go through NoteFind, so it starts no
        // countdown, and a full guide list does not stop the flood.
        if (!search.noteGuides || search.guideCount >= SGoodSearch::kMaxGuides)
            return false;
        NJ7Logic::CGuideNetManager* net = NJ7Logic::CGuideNetManager::GetInstance();
        NJ7Logic::CGuideList* guides = net ? net->GetGuideList() : nullptr;
        const int index = record.GuideIndex();
        // The order matters: the index is checked against the capacity before the slot is asked
        // for, and the record is read only for a slot in use.
        if (guides && index >= 0 && index < guides->GetCapacity() && guides->IsInUse(index) &&
            guides->GetRecord(index)->player == search.player)
            search.guides[search.guideCount++] = index;
        return false;
    }
    if (!IsLandscapeNode(record))
        return false;
    // A pile is recognised by its landscape type alone, without regard to a player. With the food
    // list, a node of type 39 is noted as good 16.
    for (int i = 0; i < Listed(search); ++i)
        if (record.LandscapeType() == search.pileTypes[i])
        {
            if (search.pileCount < SGoodSearch::kMaxPiles)
                search.piles[search.pileCount++] = {node, search.goods[i]};
            NoteFind(search, context.step, true);
            return search.pileCount >= SGoodSearch::kMaxPiles;
        }
    return false;
}

// Answers true in every case so that callers can return it directly. The human is sent to the
// door, and the house index marks the source as a house, where piles carry -1.
bool HouseSource(const CHouse& house, int good, SGoodSource& out)
{
    out = {house.position, house.door, good, house.index};
    return true;
}

// The index alone may lead to a different house that has since taken the same slot; comparing the
// serial turns such a stale link into null.
CHouse* LinkedHouse(const NJ7Logic::SObjectLink& link)
{
    CHouse* house = NJ7Logic::GetHouseChecked(link.index);
    return house && uint32_t(house->serial) == link.serial ? house : nullptr;
}

SGoodSearch NewSearch(const NJ7Logic::CHumanCreature& human, uint32_t mainTypes, bool guides)
{
    SGoodSearch search;
    search.player = human.player;
    search.houseMainTypes = mainTypes;
    search.noteGuides = guides;
    return search;
}

// The goods of the house's material list still short of what it needs.
void AddMissingMaterial(const CHouse& house, SGoodSearch& search)
{
    const int count = ClampCount(house.material.count, NJ7Logic::kBuildingMaterialEntries);
    for (int i = 0; i < count; ++i)
    {
        const NJ7Logic::SBuildingMaterial& entry = house.material.entries[i];
        // Booked amounts count as if they had arrived, so goods already on their way are not
        // fetched twice. With 10 needed and 6 delivered, 3 booked still lists the good (9 < 10),
        // while 4 booked does not.
        if (entry.delivered + entry.booked < entry.needed)
            search.AddGood(entry.good);
    }
}
} // namespace

// goods and pileTypes run in parallel, so both are written at the same index before the count
// grows. A full list refuses the good and stays unchanged.
bool SGoodSearch::AddGood(int good, int pileType)
{
    if (goodCount < 0 || goodCount >= kMaxGoods)
        return false;
    goods[goodCount] = good;
    pileTypes[goodCount] = pileType;
    ++goodCount;
    return true;
}

// Takes the pile type from the static goods table, and refuses the good when it is out of range or
// the table is not loaded.
bool SGoodSearch::AddGood(int good)
{
    if (good < 0 || good >= NJ7Logic::kGoodTypeCount || !NJ7Logic::g_pGoodTypes)
        return false;
    return AddGood(good, NJ7Logic::g_pGoodTypes[good].landscapeType);
}

// The result says whether the visitor stopped the flood, not whether anything was found: a flood
// that runs out of nodes soon after a find answers false. Judge success by the lists or by
// ChooseGoodSource.
bool CollectGoodSources(const CMapPos& start, bool skipBlocked, SGoodSearch& search)
{
    return FloodSearch(start, kGoodSearchDistance, skipBlocked, &GoodSourceVisitor, &search, true);
}

// Piles go before houses, even when a house was found first, and guides are asked only when
// neither gives a source. Within piles or houses the pick is random, so repeated calls on the same
// search may differ.
bool ChooseGoodSource(SGoodSearch& search, SGoodSource& out)
{
    if (search.pileCount > 0)
    {
        const SGoodSearch::SPile& pile = search.piles[RandomBelow(search.pileCount)];
        out = {pile.node, GetStandNodeBelow(pile.node), pile.good, -1};
        return true;
    }
    if (search.houseCount > 0)
    {
        const SGoodSearch::SHouse& found = search.houses[RandomBelow(search.houseCount)];
        // The index is looked up again, and a house that can no longer be resolved lets the choice
        // fall through to the guides.
        if (const CHouse* house = NJ7Logic::GetHouseChecked(found.house))
            return HouseSource(*house, found.good, out);
    }
    NJ7Logic::CGuideNetManager* net = NJ7Logic::CGuideNetManager::GetInstance();
    if (!net || search.guideCount <= 0)
        return false;
    NJ7Logic::SGoodsRequest request{};
    request.count = Listed(search);
    for (int i = 0; i < request.count; ++i)
    {
        request.goods[i] = search.goods[i];
        request.landscapeTypes[i] = search.pileTypes[i];
    }
    request.player = search.player;
    // Guides were noted in the order the flood reached them, so those cheaper to reach are asked
    // first, and the first one yielding a usable source decides.
    for (int g = 0; g < search.guideCount && g < SGoodSearch::kMaxGuides; ++g)
    {
        // One request serves all guides; without the reset, results of an earlier guide could be
        // taken for those of the current one.
        request.pileCount = request.houseCount = 0;
        if (!net->IsAnyGoodKnownFromGuide(search.guides[g], request) ||
            !net->FindGoodsViaGuides(kGoodSearchDistance, search.guides[g], request))
            continue;
        if (request.pileCount > 0)
        {
            out = {request.piles[0].node, GetStandNodeBelow(request.piles[0].node), request.piles[0].good, -1};
            return true;
        }
        if (request.houseCount > 0)
            if (const CHouse* house = NJ7Logic::GetHouseChecked(request.houses[0].house))
                return HouseSource(*house, request.houses[0].good, out);
    }
    return false;
}

// Leaves the outcome untouched on success. With an empty goods list pendingGood also keeps its
// former value, as there is no good to name.
bool RunGoodSearch(const CMapPos& start, bool skipBlocked, SGoodSearch& search, int failureReason, SGoodSource& out,
                   SSearchOutcome& outcome)
{
    CollectGoodSources(start, skipBlocked, search);
    if (ChooseGoodSource(search, out))
        return true;
    outcome.failureReason = failureReason;
    if (search.goodCount > 0)
        outcome.pendingGood = search.goods[0];
    return false;
}

bool FindGoodSource(const NJ7Logic::CHumanCreature& human, int good, const CMapPos& from, SGoodSource& out,
                    SSearchOutcome& outcome)
{
    SGoodSearch search = NewSearch(human, kAllButDwellings, false);
    search.finishedOnly = true;
    search.AddGood(good);
    return RunGoodSearch(from, false, search, -1, out, outcome);
}

// Uses the same goods and house filter as FindGoodSource, but starts at the human's own position
// and does not cross blocked nodes, so the two can disagree. The source chosen is dropped.
bool HasGoodSource(const NJ7Logic::CHumanCreature& human, int good)
{
    SGoodSearch search = NewSearch(human, kAllButDwellings, false);
    search.finishedOnly = true;
    search.AddGood(good);
    SGoodSource out;
    SSearchOutcome outcome;
    return RunGoodSearch(*human.GetPositionPtr(), true, search, -1, out, outcome);
}

bool FindFoodSource(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SGoodSource& out,
                    SSearchOutcome& outcome)
{
    SGoodSearch search = NewSearch(human, kAllButDwellings, true);
    for (const auto& food : kFoodGoods)
        search.AddGood(food[0], food[1]);
    return RunGoodSearch(from, true, search, -1, out, outcome);
}

// The home's slots decide the list: slots for 17 and 28 alone give the goods 17, 20 and 28.
// Without a valid home or a matching slot it fails before any flood is run.
bool FindHomeSupplySource(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SGoodSource& out,
                          SSearchOutcome& outcome)
{
    SGoodSearch search = NewSearch(human, kAllButDwellings, true);
    if (const CHouse* home = LinkedHouse(human.home))
    {
        if (home->HasStockSlot(16, false))
            for (const auto& entry : kHomeGoodsOf16)
                search.AddGood(entry[0], entry[1]);
        if (home->HasStockSlot(17, false))
            for (const auto& entry : kHomeGoodsOf17)
                search.AddGood(entry[0], entry[1]);
        for (const auto& entry : kHomeExtraGoods)
            if (home->HasStockSlot(entry[0], false))
                search.AddGood(entry[0], entry[1]);
    }
    if (search.goodCount == 0)
    {
        outcome.failureReason = kReasonNothingToDo;
        return false;
    }
    return RunGoodSearch(from, true, search, kReasonNoWorkPoint, out, outcome);
}

bool FindWorkHouseSupplySource(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SGoodSource& out,
                               SSearchOutcome& outcome)
{
    SGoodSearch search = NewSearch(human, kAllButDwellings, true);
    if (const CHouse* work = LinkedHouse(human.workHouse))
        AddMissingMaterial(*work, search);
    return RunGoodSearch(from, true, search, kReasonWaitForGood, out, outcome);
}

bool FindVehicleSupplySource(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SGoodSource& out,
                             SSearchOutcome& outcome)
{
    SGoodSearch search = NewSearch(human, kAllButDwellings, true);
    // Goods are listed while the announced amount is below the wanted one. Nothing in the loop
    // changes the vehicle, so a full one ends it at once with no good listed.
    if (NJ7Logic::CVehicleCreature* record = human.GetValidVehicle())
    {
        const CVehicle vehicle(*record);
        // Good 0 is no good: the list starts at 1.
        for (int good = 1; !vehicle.IsFull() && good < NJ7Logic::kGoodTypeCount; ++good)
            if (vehicle.CanCarryGood(good) && vehicle.GetAnnouncedAmount(good) < vehicle.GetWantedAmount(good))
                search.AddGood(good);
    }
    return RunGoodSearch(from, true, search, kReasonNoGood, out, outcome);
}

bool FindWorkHouseStockSource(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SGoodSource& out,
                              SSearchOutcome& outcome)
{
    const CHouse* work = LinkedHouse(human.workHouse);
    // A work house still under construction needs building material, not stock for its work, so
    // the material search takes over, with its own house filter, guides and failure reason.
    if (work && work->state != NJ7Logic::HS_Finished)
        return FindWorkHouseSupplySource(human, from, out, outcome);
    SGoodSearch search = NewSearch(human, kProductionOnly, false);
    // Without a work house the loop does not run, and the search below then fails with reason -1.
    for (int good = 1; work && good < NJ7Logic::kGoodTypeCount; ++good)
        if (work->HasStockSlot(good, false) && work->CanTakeMore(good))
            search.AddGood(good);
    return RunGoodSearch(from, false, search, -1, out, outcome);
}

// Looks for the material the target house lacks. Stock already in the human's work house is taken
// without any flood, in the order of the target's material list; otherwise piles, production
// houses and houses of main type 1 are searched, without guides.
bool FindTargetHouseSupplySource(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SGoodSource& out,
                                 SSearchOutcome& outcome)
{
    SGoodSearch search = NewSearch(human, kProductionAndStores, false);
    if (const CHouse* target = LinkedHouse(human.targetHouse))
        AddMissingMaterial(*target, search);
    // The own work house's input stock first.
    if (const CHouse* work = LinkedHouse(human.workHouse))
        for (int i = 0; i < Listed(search); ++i)
            if (work->HasStockSlot(search.goods[i], false) && work->GetStock(search.goods[i], false) > 0)
                return HouseSource(*work, search.goods[i], out);
    return RunGoodSearch(from, false, search, -1, out, outcome);
}

// Reads the home's own stock and runs no search; good 16 is preferred, and 17 is offered when
// there is no 16.
bool FindFoodAtHome(const NJ7Logic::CHumanCreature& human, SGoodSource& out)
{
    const CHouse* home = LinkedHouse(human.home);
    if (!home)
        return false;
    for (int good : {16, 17})
        if (home->HasStockSlot(good, false) && home->GetStock(good, false) > 0)
            return HouseSource(*home, good, out);
    return false;
}

} // namespace NJ7Creatures
