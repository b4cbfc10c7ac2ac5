// Sector connectivity and sector routes: the coarse level of path finding. The map is cut into
// sectors of 20 x 20 nodes; every sector keeps a link record for its main land region and one
// for its main water region, each with up to three anchor nodes and, towards each of its four
// orthogonal neighbours, whether the anchors of both are joined and up to which size class. A
// bucket search over this graph from a target sector back to a start sector leaves the route
// words the walk requests and the computer players follow.
//
// The links follow the map through the map-change events: a changed logic pattern or blocked
// bit invalidates its sector, and the end of a batch rebuilds every sector whose node values
// changed (the values around a change move up to ten nodes beyond it, into neighbour sectors),
// relinking it with its neighbours. A link between two sectors is the same whichever of them is
// rebuilt, so the links after any sequence of batches equal those of a rebuild of the whole map.
// Loaded links are checked; records that are not valid are rebuilt once the map is loaded.
#pragma once

#include "creatures/mapdata/SectorMap.h"
#include "creatures/walk/BoundedWalkRequest.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapPos.h"
#include "logic/services/CreatureServices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NJ7Creatures
{

constexpr int kSectorDirections = 8;
constexpr int kMaxSectorAnchors = 3;
// Size classes count as at most 1 on land and 4 on water.
constexpr int kLandClassCap = 1;
constexpr int kWaterClassCap = 4;
// The bit of a node's flag byte that marks a sector anchor.
constexpr uint8_t kSectorAnchorMark = NJ7Logic::kMarkCreature;

// A sector's link record for one region, stored raw in the 'sasw' and 'lasw' chunks.
struct SSectorLink
{
    uint8_t valid;          // 1 once built; 0 must be rebuilt
    uint8_t connectionMask; // bit k: joined to the neighbour sector in direction k
    uint8_t region;         // 0 none
    uint8_t spare3;
    int32_t connectionClass[kSectorDirections]; // the largest size class both anchors are joined for
    NJ7Logic::CMapPos anchors[kMaxSectorAnchors];
    uint8_t anchorCount;
    uint8_t spare49[3];
};
static_assert(sizeof(SSectorLink) == 52);
static_assert(sizeof(SSectorLink) == NJ7Logic::CSectorConnectivity::kLinkSize);
static_assert(offsetof(SSectorLink, connectionMask) == 1 && offsetof(SSectorLink, region) == 2);
static_assert(offsetof(SSectorLink, connectionClass) == 4 && offsetof(SSectorLink, anchors) == 36);
static_assert(offsetof(SSectorLink, anchorCount) == 48);

// The route words: bits 0..15 the budget left when the route search reached the sector (0: not
// reached), bit 16 + k: the next sector towards the target lies in direction k.
constexpr uint32_t kRouteBudgetMask = 0xFFFF;
constexpr int kRouteDirectionShift = 16;

// The threat a computer player's route search weighs a sector by: the threat value around a
// node for a player within a radius. The computer players register theirs; until then every
// place answers 1.
using TRouteThreat = int (*)(const NJ7Logic::CMapPos& node, int player, int radius);
// Null restores the one that answers 1.
void SetRouteThreat(TRouteThreat threat);
int GetRouteThreat(const NJ7Logic::CMapPos& node, int player, int radius);

class CCreatureSectorConnectivity : public NJ7Logic::CSectorConnectivity
{
public:
    static constexpr int kRegionSlots = NJ7Logic::kMaxRegions;
    static constexpr int kMaxBucketEntries = 4000;
    static constexpr int kLinkRadius = 50;
    static constexpr int kWaypointSearchDistance = 50;

    CCreatureSectorConnectivity();
    ~CCreatureSectorConnectivity() override;

    // The creature behaviour's connectivity of the current logic map; null while none exists.
    static CCreatureSectorConnectivity* Get();

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    bool IsInside(const CSectorCoord& sector) const
    {
        return sector.x >= 0 && sector.y >= 0 && sector.x < m_columns && sector.y < m_rows;
    }
    // Null outside the grid.
    SSectorLink* GetLandLink(const CSectorCoord& sector);
    SSectorLink* GetLink(const CSectorCoord& sector, bool land);
    uint32_t GetRouteWord(const CSectorCoord& sector) const;
    // How many sectors have been rebuilt since the connectivity was made.
    int GetRebuildCount() const { return m_rebuildCount; }
    // The hash of the node values the sector's records stand for, and the hash of its node
    // values now; a batch rebuilds a sector whose two differ.
    uint32_t GetBuiltHash(const CSectorCoord& sector) const { return m_builtHashes[l_Index(sector.x, sector.y)]; }
    uint32_t ComputeSectorHash(const CSectorCoord& sector) const { return l_SectorHash(sector.x, sector.y); }

    // Events 49, 50, 51 (priority 5) and 22 (priority 100); always true.
    static bool OnMapEvent(int event, int user, int a, int b, int c);

    // Zeroes every record and clears every anchor mark.
    void ClearLinks();
    // Every record anew, in row order.
    void RebuildAll();
    void RebuildInvalidSectors();
    void RebuildSector(int sx, int sy);
    // Tests whether the sector's anchors are joined to those of its neighbour in direction k.
    void LinkSectors(int sx, int sy, int direction);
    // Whether a bounded weighted walk from the start towards the target inside the rectangle,
    // for the size class, within the link radius and with two-row steps, takes its first step
    // (LinkSectors' test of two anchors). The walk's bucket search is a shortest-path search from
    // the target in which a node is expanded while its cost from the target leaves a value above
    // the stop budget; the same costs are searched here with A*, which ends as soon as a node next
    // to the start is expanded, instead of at the start's value. A start the walker cannot enter
    // (the walk's escape case) runs the walk itself.
    bool AreAnchorsJoined(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target,
                          const NJ7Logic::CMapRect& rect, int minimumClass);
    // Whether a way straight towards the start answers before the search (on by default); off,
    // the search alone decides, so that a test holds both to each other and reaches the search.
    void SetStraightWays(bool on) { m_straightWays = on; }

    // True when a route from the start sector to the target sector exists for the size class
    // (land or water links); leaves the route words.
    bool SearchSectorRoute(const CSectorCoord& start, const CSectorCoord& target, int minimumClass, bool land,
                           int player);
    // Moves the sector one step along the last route (a random one of its directions); false at
    // the route's end or off it.
    bool StepAlongRoute(CSectorCoord& at) const;
    // The record one sector along the route (the start's own when start is target) and, when
    // the sector after it has its first anchor within the radius of the start node, that one's
    // record as the second; null without a route.
    const SSectorLink* NextRouteSectors(const CSectorCoord& start, const CSectorCoord& target, int minimumClass,
                                        bool land, const SSectorLink*& second, CSectorCoord& firstSector, int radius,
                                        const NJ7Logic::CMapPos& startNode, int player);

    // Both forms build the records that are not valid first (outside a change batch).
    void Save(NJ7Logic::CChunkStream& stream) override;
    bool SaveMapPart(NJ7Logic::CChunkStream& stream) override;
    void BuildBeforeSave() override;
    // A chunk of the known version whose counts and length fit the map is read and every record
    // checked (one that is not sound is left to be rebuilt); any other chunk is skipped and every
    // link is rebuilt once the map is loaded.
    void Load(NJ7Logic::CChunkStream& stream) override;
    void LoadMapPart(NJ7Logic::CChunkStream& stream) override;

private:
    struct SRegionTally
    {
        int32_t count;
        NJ7Logic::CMapPos node;
        int32_t bestClass;
    };
    // A class's candidates: how many the search met, and the first of them in its order. A record
    // takes no more than its anchors from one class, and only its first anchor may be among them.
    static constexpr int32_t kCandidatesKept = kMaxSectorAnchors;
    struct SCandidates
    {
        int32_t count;
        int32_t taken;
        NJ7Logic::CMapPos nodes[kCandidatesKept];
    };

    size_t l_Index(int sx, int sy) const { return size_t(sy) * size_t(m_columns) + size_t(sx); }
    void l_Allocate();
    void l_ReadRecords(NJ7Logic::CChunkStream& stream, int64_t payload);
    void l_WriteRecords(NJ7Logic::CChunkStream& stream) const;
    void l_OnLoaded();
    uint32_t l_SectorHash(int sx, int sy) const;
    // Every sector's l_SectorHash into m_builtHashes in one pass over the node rows, which also
    // clears every node's anchor mark.
    void l_HashAllSectorsClearingAnchors();
    // The l_SectorHash of the sectors sx0 to sx1 of sector row sy into hashes, in one pass.
    void l_HashSectorRow(int sy, int sx0, int sx1, uint32_t* hashes) const;
    void l_InvalidateChangedSectors();
    // Rebuilds the invalid sectors and forgets the fresh hashes of the pass.
    void l_RebuildWithFreshHashes();
    void l_SetAnchors(SSectorLink& link, int capClass);
    // Breadth-first from the first anchor through the sector's nodes of the record's region:
    // each node reached goes to the list of its (capped) size class, until the list of the largest
    // class in the sector holds the candidates a record takes; every node reached is marked.
    void CollectAnchorCandidates(const SSectorLink& link, int sx, int sy, int capClass);
    static bool TakeAnchorCandidate(SCandidates& list, NJ7Logic::CMapPos& out);
    void l_LinkPair(int laterX, int laterY, int direction, bool land);
    // AreAnchorsJoined with the bound of the cheapest step into the area's nodes given.
    bool l_AreAnchorsJoined(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target,
                            const NJ7Logic::CMapRect& rect, int minimumClass, int cheapest);
    // By size class, the cheapest step into a node of the sector that a walker of the class may
    // enter (kWeightedMaxStepCost when there is none): the bound AreAnchorsJoined's search takes
    // for the rest of a way.
    using TClassSteps = std::array<int8_t, NJ7Logic::CWalkRequest::kMaxSizeClass + 1>;
    void l_CheapestSteps(int sx, int sy, TClassSteps& steps) const;
    // The class's step of l_CheapestSteps, worked out once per sector and pass of
    // RebuildInvalidSectors, in which no node value a link reads changes.
    int l_PassCheapestStep(int sx, int sy, int minimumClass);

    int32_t m_columns = 0, m_rows = 0;
    std::vector<SSectorLink> m_land, m_water;
    std::vector<uint32_t> m_routeWords;
    // The node values each sector's records were built from.
    std::vector<uint32_t> m_builtHashes;
    std::vector<uint32_t> m_rowHashes; // scratch of l_InvalidateChangedSectors
    // The hashes of the sectors' present node values where m_hashFresh is set: taken by a
    // rebuild of the same pass (which changes no node value it hashes) instead of hashing the
    // sector once more. Cleared when the pass ends.
    std::vector<uint32_t> m_freshHashes;
    std::vector<uint8_t> m_hashFresh;
    bool m_rebuildAllOnLoad = false;
    int m_rebuildCount = 0;
    bool m_changedInBatch = false;
    NJ7Logic::SDirtyBox m_changedArea = {32000, 32000, 0, 0}; // the nodes the batch changed
    bool m_straightWays = true;
    CBoundedWalkRequest m_bounded;
    SRegionTally m_histogram[kRegionSlots] = {};
    SCandidates m_candidates[NJ7Logic::CWalkRequest::kMaxSizeClass + 1] = {};
    // The A* of AreAnchorsJoined: the best cost from the target of each node of the search area,
    // and the open entries in a ring of buckets by their estimate (cost so far and the bound of the
    // rest). A step raises the estimate by its cost less the bound's fall: by 0 to twice the
    // dearest step. A best cost is kept with the number of the search that found it, the number
    // in the bits from kLinkCostBits on and below them the room the cost leaves: a search's values
    // are larger than those of every search before and larger for a better cost, so that the area
    // is not cleared for each search.
    struct SOpenNode
    {
        int32_t cost, index;
        int16_t x, y; // the node of the area's place index
    };
    static constexpr int kLinkRing = 32;
    static constexpr int kLinkCostBits = 12;
    std::vector<uint32_t> m_linkBest;
    uint32_t m_linkSearch = 0;
    std::vector<SOpenNode> m_linkOpen[kLinkRing];
    // The pass of RebuildInvalidSectors under way (0: none), and per sector the pass its
    // cheapest steps by size class were worked out in.
    uint32_t m_pass = 0, m_lastPass = 0;
    std::vector<uint32_t> m_cheapestPass;
    std::vector<TClassSteps> m_cheapestSteps;
};

// Up to two waypoints on the sector route from the start towards the target: the first near the
// next sector of the route (or the start sector's first anchor), the second two sectors along
// when one lies within the radius. False when no route leads there, or start and target share
// their nearest anchors' sector.
bool FindSectorWaypoints(const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target, int minimumClass, bool land,
                         NJ7Logic::CMapPos& first, NJ7Logic::CMapPos& second, bool& hasSecond, int radius, int player);
// The first anchor of the last sector on the land route from the start towards the target
// before one whose threat for the player exceeds 9; false when there is none.
bool FindApproachSector(int player, const NJ7Logic::CMapPos& start, const NJ7Logic::CMapPos& target,
                        NJ7Logic::CMapPos& out);

} // namespace NJ7Creatures
