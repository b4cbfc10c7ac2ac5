// Questions about the world around a position, for the soldiers' target choice, the computer
// players, the missions and the map store: where a player's centre is, which enemy objects lie
// nearest, where a free node is and how many goods lie or are stored around a position. They
// read the object pools, the sector lists and the logic map and keep no state between calls.
//
// Distances are hex steps (GetMapDistance). An enemy of a player p is a present player q with
// the relation 3 (hostile) from p towards q.
#pragma once

#include "logic/houses/MapGoods.h"

#include "logic/map/MapPos.h"

namespace NJ7Creatures
{

// One entry of a nearest list: a pool index (or a packed node) and its distance.
struct SNearestEntry
{
    int index;
    int distance;
};

// A caller-supplied list of at most 'capacity' entries sorted by ascending distance; a new entry
// goes after those of equal distance, and a full list lets a nearer entry push the farthest out.
class CNearestList
{
public:
    // 'count' entries already there, sorted.
    CNearestList(SNearestEntry* entries, int capacity, int count = 0)
        : m_entries(entries), m_capacity(capacity), m_count(count)
    {
    }
    // Whether an entry at this distance would still be taken.
    bool Accepts(int distance) const { return m_capacity > 0 && (m_count < m_capacity || distance < Cutoff()); }
    void Add(int index, int distance);
    int Count() const { return m_count; }
    bool IsFull() const { return m_count >= m_capacity; }
    const SNearestEntry& operator[](int i) const { return m_entries[i]; }

private:
    int Cutoff() const { return m_entries[m_count - 1].distance; }
    SNearestEntry* m_entries;
    int m_capacity;
    int m_count;
};

bool IsEnemyPlayer(int player, int other);

// The door node of the player's first store (logic house types 1, 7, 8, 9); else the mean of
// his houses and placed humans, moved to an unblocked node of the region of the first of them.
// False when he has neither, or no such node exists.
bool GetPlayerCenterPosition(int player, NJ7Logic::CMapPos& out);

// An unblocked node (with avoidHouses also no house node) stays and answers true; otherwise the
// first such node of the same region on hex rings 1..9 takes its place. False when there is none
// (the position is then left somewhere on the last ring; callers discard it).
bool MoveToFreeNodeNearby(NJ7Logic::CMapPos& node, bool avoidHouses);

// Enemy humans (humans set) or vehicles of the asker within [minDistance, maxDistance] of the
// centre, from the sector lists (secondList: soldiers, or the second vehicle list). Children
// never count; with skipInside neither do humans inside a house or vehicle.
int CollectNearestEnemyHumans(int asker, const NJ7Logic::CMapPos& centre, int minDistance, int maxDistance,
                              bool secondList, int n, SNearestEntry* out, bool humans, bool skipInside);
int PickNearbyEnemyHuman(int asker, const NJ7Logic::CMapPos& centre, int minDistance, int maxDistance, bool secondList,
                         int n, int tolerance, bool humans, bool skipInside);
// Enemy houses (demolished ones left out), distance from the house position.
int CollectNearestEnemyHouses(int asker, const NJ7Logic::CMapPos& centre, int minDistance, int maxDistance,
                              bool secondList, int n, SNearestEntry* out);
int PickNearbyEnemyHouse(int asker, const NJ7Logic::CMapPos& centre, int minDistance, int maxDistance, bool secondList,
                         int n, int tolerance);

// Animals the asker must fear or may hunt within [minDistance, maxDistance]: nature's always, and
// those of every other present player when the asker is nature or that player is his enemy;
// never his own. From the sector lists (secondList: the aggressive list; huntable: only those
// that may be hunted), distance from the animal's position.
int CollectNearestHostileAnimals(int asker, const NJ7Logic::CMapPos& centre, int minDistance, int maxDistance,
                                 bool secondList, bool huntable, int n, SNearestEntry* out);
int PickNearbyHostileAnimal(int asker, const NJ7Logic::CMapPos& centre, int minDistance, int maxDistance,
                            bool secondList, bool huntable, int n, int tolerance);

// A landscape object of a type other than 0 whose owner is an enemy of the asker (any owner
// when the asker is -1).
bool IsEnemyObjectAt(int asker, const NJ7Logic::CMapPos& node);
// Nodes with an enemy landscape object on hex rings firstRing..lastRing (ring 0 is the centre);
// with sameRegion only nodes of the centre's region. The index of an entry is the packed node.
bool CollectEnemyLandscapeNodes(int asker, const NJ7Logic::CMapPos& centre, int firstRing, int lastRing,
                                bool sameRegion, CNearestList& list);
bool PickNearbyEnemyLandscape(int asker, const NJ7Logic::CMapPos& centre, int firstRing, int lastRing, bool sameRegion,
                              int n, int tolerance, NJ7Logic::CMapPos& out);

// A node for a vehicle of the type on the way from the start towards the target: the search
// (weighted, blocked nodes skipped, up to maxDistance) takes the first ring from minDistance on
// that holds a node without a map moveable and with room for the type, and within that ring the
// node nearest the target, never farther from it than the start (no limit when the target lies
// nearer the start than minDistance). True when the target was moved.
bool FindFreeVehicleNodeTowards(int vehicleType, const NJ7Logic::CMapPos& start, NJ7Logic::CMapPos& target,
                                int maxDistance, int minDistance);
// A vehicle whose behaviour state is not 1 stands on the node, or on hex rings 1..3 around it
// no farther away than its type's size.
bool IsCoveredByVehicle(const NJ7Logic::CMapPos& node);

// The value stored for the key in the landscape graphic's logic table of (key, value) pairs, the
// table its follow-ups are kept in; -1 for graphic -1, an empty table or a missing key.
int GetLandscapeGfxKeyedValue(int gfx, int key);

// The amount of the good lying on the node as a landscape pile; 0 otherwise.
int GetLandscapeGoodsAt(int good, const NJ7Logic::CMapPos& node);
// The centre and hex rings 1..radius.
int CountGoodsOnMapInRadius(int good, const NJ7Logic::CMapPos& centre, int radius);
// Over the player's finished houses within the range that keep the good.
int CountPlayerHouseGoodsInRange(int player, int good, const NJ7Logic::CMapPos& centre, int range);
int CountPlayerHousesInRange(int player, int logicHouseType, const NJ7Logic::CMapPos& centre, int range);

// The loads of the good on the player's vehicles of the type within the range.
int CountPlayerVehicleGoodsInRange(int player, int vehicleType, int good, const NJ7Logic::CMapPos& centre, int range);

// Goods put down and taken up around a position are the logic's: the missions use them too.
using NJ7Logic::AddGoodsAroundPosition;
using NJ7Logic::RemoveGoodsAroundPosition;

// Every house of the player that allows it goes into (or out of) defence mode, and every gate of
// the player on hex rings 1..49 around his houses is closed (or opened). Both answer -1.
int EnterDefenceMode(int player);
int LeaveDefenceMode(int player);

const char* GetSingleplayerFolderName();

} // namespace NJ7Creatures
