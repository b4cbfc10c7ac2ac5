// Where a human fetches goods: the nearest piles on the map, houses of its player that hold the
// goods in their output stock, and guides whose network knows where they lie. One flood search
// of distance 40 collects candidates and stops ten steps after the first find, after ten piles or
// after two houses; then a random pile is taken, else a random house, else what the noted guides
// (three at most) lead to.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Creatures
{

constexpr int kGoodSearchDistance = 40;

struct SGoodSearch
{
    static constexpr int kMaxGoods = 66;
    static constexpr int kMaxPiles = 10;
    static constexpr int kMaxHouses = 2;
    static constexpr int kMaxGuides = 3;
    static constexpr int kStepsAfterFirstFind = 10;

    struct SPile
    {
        NJ7Logic::CMapPos node;
        int32_t good;
    };
    struct SHouse
    {
        int32_t house;
        int32_t good;
    };

    // What is wanted: goods with the landscape type of each one's pile.
    int32_t goodCount = 0;
    int32_t goods[kMaxGoods] = {};
    int32_t pileTypes[kMaxGoods] = {};
    int32_t player = 0;
    // Which houses count: bit m for main type m; only finished ones with finishedOnly.
    uint32_t houseMainTypes = 0;
    bool finishedOnly = false;
    bool noteGuides = false;

    // What was found.
    int32_t firstFindStep = -1;
    bool firstFindWasPile = false;
    int32_t pileCount = 0;
    SPile piles[kMaxPiles] = {};
    int32_t houseCount = 0;
    SHouse houses[kMaxHouses] = {};
    int32_t guideCount = 0;
    int32_t guides[kMaxGuides] = {};

    // False when the list is full.
    bool AddGood(int good, int pileType);
    // The pile type from the good's type record.
    bool AddGood(int good);
};

// Where to fetch: the node walked to (a pile, or a house's position), the node stood on (the
// work spot below the pile, or the house's door), the good, and the house (-1 for a pile).
struct SGoodSource
{
    NJ7Logic::CMapPos node;
    NJ7Logic::CMapPos stand;
    int32_t good = 0;
    int32_t house = -1;
};

// What a failed search leaves for the human's behaviour: the failure reason (-1 none) and the
// good the human waits for (its pending good; -1 none).
struct SSearchOutcome
{
    int32_t failureReason = -1;
    int32_t pendingGood = -1;
};

// The flood search alone; true when it stopped on one of its rules.
bool CollectGoodSources(const NJ7Logic::CMapPos& start, bool skipBlocked, SGoodSearch& search);
// The choice among what was collected (piles, houses, guides).
bool ChooseGoodSource(SGoodSearch& search, SGoodSource& out);
// Both, and on failure the reason given and the first wanted good as the pending good.
bool RunGoodSearch(const NJ7Logic::CMapPos& start, bool skipBlocked, SGoodSearch& search, int failureReason,
                   SGoodSource& out, SSearchOutcome& outcome);

// The searches of a human's routines (from the given node unless named otherwise).
bool FindGoodSource(const NJ7Logic::CHumanCreature& human, int good, const NJ7Logic::CMapPos& from, SGoodSource& out,
                    SSearchOutcome& outcome);
bool HasGoodSource(const NJ7Logic::CHumanCreature& human, int good);
bool FindFoodSource(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from, SGoodSource& out,
                    SSearchOutcome& outcome);
bool FindHomeSupplySource(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from, SGoodSource& out,
                          SSearchOutcome& outcome);
bool FindWorkHouseSupplySource(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from, SGoodSource& out,
                               SSearchOutcome& outcome);
// The goods the human's vehicle can still load (announced below wanted) while it is not full;
// failure reason 3.
bool FindVehicleSupplySource(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from, SGoodSource& out,
                             SSearchOutcome& outcome);
bool FindWorkHouseStockSource(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from, SGoodSource& out,
                              SSearchOutcome& outcome);
bool FindTargetHouseSupplySource(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from, SGoodSource& out,
                                 SSearchOutcome& outcome);
// The home's position and door when it holds good 16 or 17 in its first stock.
bool FindFoodAtHome(const NJ7Logic::CHumanCreature& human, SGoodSource& out);

} // namespace NJ7Creatures
