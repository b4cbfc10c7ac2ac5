#include "creatures/sectors/SectorConnectivity.h"

#include "base/core/Bytes.h"
#include "base/core/System.h"
#include "creatures/mapdata/RegionLabelling.h"
#include "creatures/search/FloodSearch.h"
#include "creatures/search/NodeGrid.h"
#include "creatures/walk/PathSearch.h"
#include "creatures/walk/WalkRequest.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include <immintrin.h>

namespace NJ7Creatures
{

using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;
using NJ7Logic::SLogicMapNode;

namespace
{
CCreatureSectorConnectivity* g_connectivity = nullptr;

int AnswerOne(const CMapPos&, int, int) { return 1; }
TRouteThreat g_threat = &AnswerOne;

constexpr uint32_t kGameTag = Grundbau::GB_Tag("sasw");
constexpr uint32_t kMapTag = Grundbau::GB_Tag("lasw");
constexpr int kEvents[] = {NJ7Logic::LE_MapChangeBegin, NJ7Logic::LE_MapChangeEnd, NJ7Logic::LE_MapChanged};
constexpr int kBatchPriority = 5;
constexpr int kLoadedPriority = 100;
constexpr int kRouteBudget = 65535;
constexpr int kRouteStopBudget = 17;
constexpr int kRouteBuckets = 16;
constexpr int kRouteThreatRadius = 2;
constexpr int kMaxRouteStepCost = 15;
constexpr int kApproachThreatLimit = 9;
// The threat at a node counts the four rings of sector cells around it.
constexpr int kApproachThreatRadius = 4;
constexpr int kAnchorRings = 9;
constexpr int kCandidateClearHalfWidth = 30;
// The directions a rebuilt sector is linked in.
constexpr int kLinkOrder[] = {0, 4, 6, 2};
// Events 51 with these kinds invalidate the node's sector.
constexpr int kInvalidatingKinds[] = {NJ7Logic::MC_LogicPattern, NJ7Logic::MC_Blocked};

int OppositeSectorDirection(int k) { return (k + 4) % kSectorDirections; }

// The price of a link search's step into a node by the node's walk state, for each minimum class
// of the walker (0 to the largest, then one above every class) and off or on a preferred
// direction: -1 where the walker may not enter, the node being blocked or of a smaller class.
struct SLinkStepPrices
{
    static constexpr int kClasses = NJ7Logic::CWalkRequest::kMaxSizeClass + 2;
    int8_t price[kClasses][2][256];

    SLinkStepPrices()
    {
        for (int minimumClass = 0; minimumClass < kClasses; ++minimumClass)
            for (int preferred = 0; preferred < 2; ++preferred)
                for (int state = 0; state < 256; ++state)
                {
                    SLogicMapNode node{};
                    node.walkState = uint8_t(state);
                    const bool closed = node.IsBlocked() || (minimumClass > 0 && NodeSizeClass(node) < minimumClass);
                    price[minimumClass][preferred][state] =
                        int8_t(closed ? -1
                                      : std::clamp(NodeWalkingCost(node) + (preferred ? 0 : kWeightedOffCost),
                                                   kWeightedMinStepCost, kWeightedMaxStepCost));
                }
    }

    static const int8_t (&For(int minimumClass))[2][256]
    {
        static const SLinkStepPrices prices;
        return prices.price[std::clamp(minimumClass, 0, kClasses - 1)];
    }
};

// The two directions of SetLineDirections from a node towards a target as a mask of bits, by the
// target's row parity and the target's offset from the node, for the offsets within a link
// search's area (two sectors along, one across): looked up instead of worked out for every node
// a search expands.
class CPreferredDirections
{
public:
    static constexpr int kReach = 2 * kSectorNodes;

    CPreferredDirections()
    {
        for (int parity = 0; parity < 2; ++parity)
            for (int dy = -kReach; dy <= kReach; ++dy)
                for (int dx = -kReach; dx <= kReach; ++dx)
                {
                    // The line depends on the offset and the target's row parity alone.
                    const CMapPos to(kReach + 1, 2 * kReach + 2 + parity);
                    m_masks[parity][l_Place(dx, dy)] = Of(CMapPos(to.x - dx, to.y - dy), to);
                }
    }

    static uint8_t Of(const CMapPos& from, const CMapPos& to)
    {
        SPathSearch line;
        SetLineDirections(line, from, to);
        return uint8_t((1u << line.directionA) | (1u << line.directionB));
    }

    // Null when an offset from a node of the area to the target lies beyond the table.
    const uint8_t* ForArea(const CMapPos& target, int x0, int y0, int x1, int y1) const
    {
        if (std::max(target.x - x0, x1 - target.x) > kReach || std::max(target.y - y0, y1 - target.y) > kReach)
            return nullptr;
        return m_masks[target.y & 1] + l_Place(0, 0);
    }
    // The place in the table of ForArea of a node at offset dx, dy from the target (the target less
    // the node).
    static int Offset(int dx, int dy) { return dy * kSide + dx; }

private:
    static constexpr int kSide = 2 * kReach + 1;
    static int l_Place(int dx, int dy) { return (dy + kReach) * kSide + (dx + kReach); }

    uint8_t m_masks[2][kSide * kSide];
};

int CapOf(bool land) { return land ? kLandClassCap : kWaterClassCap; }

bool IsSectorAnchor(const SLogicMapNode& node) { return (node.marks & kSectorAnchorMark) != 0; }

int FirstAnchorClass(const SSectorLink& link)
{
    return link.anchorCount > 0 ? NodeSizeClass(NodeAt(link.anchors[0].x, link.anchors[0].y)) : 0;
}

// A record read from a file that may be used as it is: a built record's anchors lie on the grid
// inside its own sector, its region and classes in range.
bool IsSoundRecord(const SSectorLink& link, int sx, int sy)
{
    if (link.valid > 1 || link.anchorCount > kMaxSectorAnchors)
        return false;
    if (!link.valid)
        return true;
    if ((link.anchorCount > 0) != (link.region != 0) || link.region >= NJ7Logic::kMaxRegions)
        return false;
    for (int i = 0; i < link.anchorCount; ++i)
        if (!link.anchors[i].IsInNodeGrid() || link.anchors[i].x / kSectorNodes != sx ||
            link.anchors[i].y / kSectorNodes != sy)
            return false;
    for (int32_t c : link.connectionClass)
        if (c < 0 || c > NJ7Logic::CWalkRequest::kMaxSizeClass)
            return false;
    return true;
}

// The number of steps between two nodes of the hexagonal grid without walls: odd rows lie half a
// node to the right (kStepDx), so x less half the row is the second axis. One step changes it by
// at most one.
int HexSteps(int x1, int y1, int x2, int y2)
{
    const int dq = (x2 - (y2 >> 1)) - (x1 - (y1 >> 1)), dr = y2 - y1;
    return std::max({std::abs(dq), std::abs(dr), std::abs(dq + dr)});
}

void PutLink(uint8_t* out, const SSectorLink& link)
{
    std::memset(out, 0, sizeof(SSectorLink));
    out[0] = link.valid;
    out[1] = link.connectionMask;
    out[2] = link.region;
    for (int k = 0; k < kSectorDirections; ++k)
        Grundbau::GB_PutI32(out + offsetof(SSectorLink, connectionClass) + 4 * k, link.connectionClass[k]);
    for (int i = 0; i < kMaxSectorAnchors; ++i)
    {
        Grundbau::GB_PutI16(out + offsetof(SSectorLink, anchors) + 4 * i, link.anchors[i].x);
        Grundbau::GB_PutI16(out + offsetof(SSectorLink, anchors) + 4 * i + 2, link.anchors[i].y);
    }
    out[offsetof(SSectorLink, anchorCount)] = link.anchorCount;
}

SSectorLink GetLinkFrom(const uint8_t* in)
{
    SSectorLink link = {};
    link.valid = in[0];
    link.connectionMask = in[1];
    link.region = in[2];
    for (int k = 0; k < kSectorDirections; ++k)
        link.connectionClass[k] = Grundbau::GB_GetI32(in + offsetof(SSectorLink, connectionClass) + 4 * k);
    for (int i = 0; i < kMaxSectorAnchors; ++i)
        link.anchors[i] = CMapPos(Grundbau::GB_GetI16(in + offsetof(SSectorLink, anchors) + 4 * i),
                                  Grundbau::GB_GetI16(in + offsetof(SSectorLink, anchors) + 4 * i + 2));
    link.anchorCount = in[offsetof(SSectorLink, anchorCount)];
    return link;
}

// One node's step of a sector's hash (FNV-1a over the values the records are built from).
uint32_t HashNodeValues(uint32_t hash, const SLogicMapNode& node)
{
    // The three steps written out: the loop over a list of the bytes built the list in memory
    // for every node.
    hash = (hash ^ node.region) * 16777619u;
    hash = (hash ^ node.walkDirections) * 16777619u;
    return (hash ^ node.walkState) * 16777619u;
}

// Calls the visit on every node of the square ring at Chebyshev distance i around the centre:
// from the corner i steps north-west, 2i steps each east, south, west and north.
template <class FVisit>
void WalkSquareRing(const CMapPos& centre, int i, FVisit visit)
{
    static constexpr int kDx[4] = {1, 0, -1, 0};
    static constexpr int kDy[4] = {0, 1, 0, -1};
    int x = centre.x - i, y = centre.y - i;
    for (int side = 0; side < 4; ++side)
        for (int step = 0; step < 2 * i; ++step)
        {
            visit(x, y);
            x += kDx[side];
            y += kDy[side];
        }
}
} // namespace

void SetRouteThreat(TRouteThreat threat) { g_threat = threat ? threat : &AnswerOne; }

int GetRouteThreat(const CMapPos& node, int player, int radius) { return g_threat(node, player, radius); }

CCreatureSectorConnectivity::CCreatureSectorConnectivity()
{
    g_connectivity = this;
    l_Allocate();
    for (int event : kEvents)
        NJ7Logic::SubscribeLogicEvent(event, &OnMapEvent, 0, kBatchPriority);
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_GameReady, &OnMapEvent, 0, kLoadedPriority);
    m_bounded.Reset();
}

CCreatureSectorConnectivity::~CCreatureSectorConnectivity()
{
    for (int event : kEvents)
        NJ7Logic::UnsubscribeLogicEvent(event, &OnMapEvent, 0);
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_GameReady, &OnMapEvent, 0);
    if (g_connectivity == this)
        g_connectivity = nullptr;
}

CCreatureSectorConnectivity* CCreatureSectorConnectivity::Get() { return g_connectivity; }

void CCreatureSectorConnectivity::l_Allocate()
{
    m_columns = NJ7Logic::GetSectorColumns();
    m_rows = NJ7Logic::GetSectorRows();
    const size_t n = size_t(m_columns) * size_t(m_rows);
    m_land.assign(n, SSectorLink{});
    m_water.assign(n, SSectorLink{});
    m_routeWords.assign(n, 0);
    m_builtHashes.assign(n, 0);
    m_freshHashes.assign(n, 0);
    m_hashFresh.assign(n, 0);
    m_cheapestPass.assign(n, 0);
    m_cheapestSteps.assign(n, {});
}

SSectorLink* CCreatureSectorConnectivity::GetLink(const CSectorCoord& sector, bool land)
{
    if (!IsInside(sector))
        return nullptr;
    return &(land ? m_land : m_water)[l_Index(sector.x, sector.y)];
}

SSectorLink* CCreatureSectorConnectivity::GetLandLink(const CSectorCoord& sector) { return GetLink(sector, true); }

uint32_t CCreatureSectorConnectivity::GetRouteWord(const CSectorCoord& sector) const
{
    return IsInside(sector) ? m_routeWords[l_Index(sector.x, sector.y)] : 0;
}

bool CCreatureSectorConnectivity::OnMapEvent(int event, int, int a, int b, int)
{
    CCreatureSectorConnectivity* self = g_connectivity;
    if (!self || !g_LogicMapData.nodes)
        return true;
    switch (event)
    {
    case NJ7Logic::LE_MapChanged:
    {
        CMapPos node;
        node.SetPacked(b);
        self->m_changedArea.Grow(node);
        self->m_changedInBatch = true;
        if (std::find(std::begin(kInvalidatingKinds), std::end(kInvalidatingKinds), a) == std::end(kInvalidatingKinds))
            break;
        const CSectorCoord sector(node);
        if (node.IsInNodeGrid() && self->IsInside(sector))
        {
            self->m_land[self->l_Index(sector.x, sector.y)].valid = 0;
            self->m_water[self->l_Index(sector.x, sector.y)].valid = 0;
        }
        break;
    }
    case NJ7Logic::LE_MapChangeEnd:
        if (self->m_changedInBatch)
            self->l_InvalidateChangedSectors();
        self->m_changedInBatch = false;
        self->m_changedArea.Empty();
        self->l_RebuildWithFreshHashes();
        break;
    case NJ7Logic::LE_GameReady:
        self->l_OnLoaded();
        break;
    default:
        break;
    }
    return true;
}

uint32_t CCreatureSectorConnectivity::l_SectorHash(int sx, int sy) const
{
    uint32_t hash = 2166136261u;
    const int x0 = sx * kSectorNodes, y0 = sy * kSectorNodes;
    const int x1 = std::min<int>(x0 + kSectorNodes, g_LogicMapData.nodeWidth);
    const int y1 = std::min<int>(y0 + kSectorNodes, g_LogicMapData.nodeHeight);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const SLogicMapNode& node = NodeAt(x, y);
            for (uint8_t byte : {node.region, node.walkDirections, node.walkState})
                hash = (hash ^ byte) * 16777619u;
        }
    return hash;
}

void CCreatureSectorConnectivity::l_InvalidateChangedSectors()
{
    // The node values follow a change up to 17 nodes away (the size classes' margin and rings):
    // the sectors within one sector of the changes, and of the nodes whose region was relabelled,
    // are compared with what their records were built from.
    NJ7Logic::SDirtyBox area = m_changedArea;
    const NJ7Logic::SDirtyBox& relabelled = GetRelabelledArea();
    if (!relabelled.IsEmpty())
    {
        area.Grow(CMapPos(relabelled.minX, relabelled.minY));
        area.Grow(CMapPos(relabelled.maxX, relabelled.maxY));
    }
    if (area.IsEmpty())
        return;
    const int sx0 = std::max(0, area.minX / kSectorNodes - 1), sy0 = std::max(0, area.minY / kSectorNodes - 1);
    const int sx1 = std::min(m_columns - 1, area.maxX / kSectorNodes + 1);
    const int sy1 = std::min(m_rows - 1, area.maxY / kSectorNodes + 1);
    std::vector<uint32_t>& hashes = m_rowHashes;
    hashes.resize(size_t(std::max(sx1 - sx0 + 1, 0)));
    for (int sy = sy0; sy <= sy1; ++sy)
    {
        l_HashSectorRow(sy, sx0, sx1, hashes.data());
        for (int sx = sx0; sx <= sx1; ++sx)
        {
            const size_t i = l_Index(sx, sy);
            if (hashes[size_t(sx - sx0)] != m_builtHashes[i])
                m_land[i].valid = m_water[i].valid = 0;
            m_freshHashes[i] = hashes[size_t(sx - sx0)];
            m_hashFresh[i] = 1;
        }
    }
}

void CCreatureSectorConnectivity::l_RebuildWithFreshHashes()
{
    RebuildInvalidSectors();
    std::fill(m_hashFresh.begin(), m_hashFresh.end(), uint8_t(0));
}

void CCreatureSectorConnectivity::ClearLinks()
{
    std::fill(m_land.begin(), m_land.end(), SSectorLink{});
    std::fill(m_water.begin(), m_water.end(), SSectorLink{});
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].marks &= uint8_t(~kSectorAnchorMark);
}

void CCreatureSectorConnectivity::RebuildAll()
{
    ClearLinks();
    RebuildInvalidSectors();
}

void CCreatureSectorConnectivity::RebuildInvalidSectors()
{
    if (!g_LogicMapData.nodes)
        return;
    // The pass's number marks the cheapest steps worked out in it; 0 stands for none.
    m_pass = ++m_lastPass != 0 ? m_lastPass : ++m_lastPass;
    struct SPassEnd
    {
        uint32_t& pass;
        ~SPassEnd() { pass = 0; }
    } passEnd{m_pass};
    // Regions relabelled under the anchors invalidate their sectors.
    for (int sy = 0; sy < m_rows; ++sy)
        for (int sx = 0; sx < m_columns; ++sx)
        {
            SSectorLink& land = m_land[l_Index(sx, sy)];
            SSectorLink& water = m_water[l_Index(sx, sy)];
            // A record that is not valid may hold any anchor a file gave it: it is rebuilt anyway.
            auto moved = [](const SSectorLink& link)
            {
                return link.anchorCount > 0 && link.anchors[0].IsInNodeGrid() &&
                       NodeAt(link.anchors[0].x, link.anchors[0].y).region != link.region;
            };
            if (moved(land) || moved(water))
                land.valid = water.valid = 0;
        }
    for (int sy = 0; sy < m_rows; ++sy)
        for (int sx = 0; sx < m_columns; ++sx)
            if (!m_land[l_Index(sx, sy)].valid || !m_water[l_Index(sx, sy)].valid)
                RebuildSector(sx, sy);
}

void CCreatureSectorConnectivity::RebuildSector(int sx, int sy)
{
    if (sx < 0 || sy < 0 || sx >= m_columns || sy >= m_rows || !g_LogicMapData.nodes)
        return;
    ++m_rebuildCount;
    SSectorLink& land = m_land[l_Index(sx, sy)];
    SSectorLink& water = m_water[l_Index(sx, sy)];
    // Anchors lie inside their own sector: clearing the sector's marks clears the old ones.
    const int x0 = sx * kSectorNodes, y0 = sy * kSectorNodes;
    {
        // Through a row pointer and bounds of its own: the marks written may alias the grid's record.
        const int columns = std::min<int>(x0 + kSectorNodes, g_LogicMapData.nodeWidth) - x0;
        const int rows = std::min<int>(y0 + kSectorNodes, g_LogicMapData.nodeHeight) - y0;
        for (int y = 0; y < rows; ++y)
        {
            SLogicMapNode* row = &NodeAt(x0, y0 + y);
            for (int x = 0; x < columns; ++x)
                row[x].marks &= uint8_t(~kSectorAnchorMark);
        }
    }
    land = SSectorLink{};
    water = SSectorLink{};

    // The regions of the square of rings around the centre: per region its node count and the
    // largest class of its nodes (the centre's as it is, the rings' capped by the region's kind).
    // The square is read row by row; the order of the rings only decides which node of the best
    // class a region's anchor is, and is walked for the chosen regions alone.
    const CMapPos centre(x0 + kSectorNodes / 2, y0 + kSectorNodes / 2);
    // Whether a region is land, asked once per region the tally meets (-1 not yet asked).
    int8_t landRegion[kRegionSlots];
    std::memset(landRegion, -1, sizeof(landRegion));
    auto isLand = [&](int region)
    {
        if (landRegion[region] < 0)
            landRegion[region] = NJ7Logic::GetRegionKind(region) == 1 ? 1 : 0;
        return landRegion[region] != 0;
    };
    // The class a node counts with, -1 for one no region holds (ids beyond the table name none).
    auto tallyClass = [&](const SLogicMapNode& node, bool capped)
    {
        if (node.region == 0 || node.region >= kRegionSlots || node.IsBlocked())
            return -1;
        const int sizeClass = NodeSizeClass(node);
        return capped ? std::min(sizeClass, CapOf(isLand(node.region))) : sizeClass;
    };
    uint8_t met[(2 * kAnchorRings + 1) * (2 * kAnchorRings + 1)];
    int metCount = 0;
    {
        const int gridWidth = NJ7Logic::g_MapGridSizes.nodeWidth, gridHeight = NJ7Logic::g_MapGridSizes.nodeHeight;
        const int qx0 = std::max(0, centre.x - kAnchorRings), qx1 = std::min(gridWidth - 1, centre.x + kAnchorRings);
        const int qy0 = std::max(0, centre.y - kAnchorRings), qy1 = std::min(gridHeight - 1, centre.y + kAnchorRings);
        for (int y = qy0; y <= qy1; ++y)
        {
            const SLogicMapNode* row = &NodeAt(0, y);
            for (int x = qx0; x <= qx1; ++x)
            {
                const int sizeClass = tallyClass(row[x], x != centre.x || y != centre.y);
                if (sizeClass < 0)
                    continue;
                SRegionTally& entry = m_histogram[row[x].region];
                if (entry.count == 0)
                {
                    met[metCount++] = row[x].region;
                    entry.bestClass = sizeClass;
                }
                entry.bestClass = std::max(entry.bestClass, sizeClass);
                ++entry.count;
            }
        }
    }

    int bestLand = 0, bestWater = 0;
    for (int region = 1; region < std::min(g_LogicMapData.regionCount, kRegionSlots); ++region)
    {
        const int count = m_histogram[region].count;
        const int kind = NJ7Logic::GetRegionKind(region);
        if (kind == 1 && count > m_histogram[bestLand].count)
            bestLand = region;
        else if (kind == 2 && count > m_histogram[bestWater].count)
            bestWater = region;
    }
    // A chosen region's node: its first of the best class, the centre first, then ring by ring.
    {
        int wanted = 0;
        for (int region : {bestLand, bestWater})
            wanted += region != 0 && m_histogram[region].count > 0;
        auto look = [&](int x, int y, bool capped)
        {
            if (!CMapPos(x, y).IsInNodeGrid())
                return;
            const SLogicMapNode& node = NodeAt(x, y);
            const int sizeClass = tallyClass(node, capped);
            if (sizeClass < 0 || (node.region != bestLand && node.region != bestWater))
                return;
            SRegionTally& entry = m_histogram[node.region];
            if (entry.count > 0 && sizeClass == entry.bestClass && entry.node.x < 0)
            {
                entry.node = CMapPos(x, y);
                --wanted;
            }
        };
        for (int region : {bestLand, bestWater})
            m_histogram[region].node = CMapPos(-1, -1);
        if (wanted > 0)
            look(centre.x, centre.y, false);
        for (int i = 1; i <= kAnchorRings && wanted > 0; ++i)
            WalkSquareRing(centre, i, [&](int x, int y) { look(x, y, true); });
    }
    for (auto [link, region, cap] :
         {std::tuple{&land, bestLand, kLandClassCap}, std::tuple{&water, bestWater, kWaterClassCap}})
    {
        if (region == 0 || m_histogram[region].count == 0)
            continue;
        link->region = uint8_t(region);
        link->anchors[0] = m_histogram[region].node;
        link->anchorCount = 1;
        CollectAnchorCandidates(*link, sx, sy, cap);
        l_SetAnchors(*link, cap);
        std::fill(std::begin(link->connectionClass), std::end(link->connectionClass), FirstAnchorClass(*link));
    }
    // The tally starts from zero in the next rebuild.
    for (int k = 0; k < metCount; ++k)
        m_histogram[met[k]] = SRegionTally{};
    m_histogram[0] = SRegionTally{};
    for (int k : kLinkOrder)
        LinkSectors(sx, sy, k);
    land.valid = water.valid = 1;
    for (const SSectorLink* link : {&land, &water})
        for (int i = 0; i < link->anchorCount; ++i)
            NodeAt(link->anchors[i].x, link->anchors[i].y).marks |= kSectorAnchorMark;
    const size_t i = l_Index(sx, sy);
    m_builtHashes[i] = m_hashFresh[i] ? m_freshHashes[i] : l_SectorHash(sx, sy);
}

void CCreatureSectorConnectivity::CollectAnchorCandidates(const SSectorLink& link, int sx, int sy, int capClass)
{
    for (SCandidates& list : m_candidates)
        list.count = list.taken = 0;
    const CMapPos centre(sx * kSectorNodes + kSectorNodes / 2, sy * kSectorNodes + kSectorNodes / 2);
    const int cx0 = std::max(0, centre.x - kCandidateClearHalfWidth);
    const int cx1 = std::min<int>(g_LogicMapData.nodeWidth - 1, centre.x + kCandidateClearHalfWidth);
    for (int y = std::max(0, centre.y - kCandidateClearHalfWidth);
         y <= std::min<int>(g_LogicMapData.nodeHeight - 1, centre.y + kCandidateClearHalfWidth); ++y)
        std::fill_n(&g_LogicMapData.searchMarks[NodeIndex(cx0, y)], cx1 - cx0 + 1, uint16_t(0));
    // Breadth-first through the sector's nodes of the region, in the order of the six moves. The
    // search never leaves the sector, so it runs on a copy of the sector with a rim that nothing
    // enters: which nodes it may enter, and the list each goes to (its capped class, plus one),
    // is worked out once per node instead of once per move.
    constexpr int kRim = kSectorNodes + 2;
    const int x0 = sx * kSectorNodes, y0 = sy * kSectorNodes;
    const int x1 = std::min<int>(x0 + kSectorNodes, g_LogicMapData.nodeWidth);
    const int y1 = std::min<int>(y0 + kSectorNodes, g_LogicMapData.nodeHeight);
    // The row and column of each place of the copy, so that the search divides nowhere.
    struct SPlaces
    {
        uint8_t row[kRim * kRim], column[kRim * kRim];
    };
    static constexpr SPlaces kPlaces = []
    {
        SPlaces places = {};
        for (int at = 0; at < kRim * kRim; ++at)
        {
            places.row[at] = uint8_t(at / kRim);
            places.column[at] = uint8_t(at % kRim);
        }
        return places;
    }();
    uint8_t open[kRim * kRim] = {};
    // The same as bits: bit c of row r stands for place r * kRim + c.
    static_assert(kRim <= 32);
    uint32_t openRows[kRim] = {}, reachedRows[kRim] = {};
    // The largest list an open node goes to, plus one (0: none is open).
    int largest = 0;
    for (int y = y0; y < y1; ++y)
    {
        const SLogicMapNode* row = &NodeAt(0, y);
        const int r = y - y0 + 1;
        for (int x = x0; x < x1; ++x)
        {
            const bool enters = !row[x].IsBlocked() && row[x].region == link.region;
            const int place = enters ? std::min(NodeSizeClass(row[x]), capClass) + 1 : 0;
            open[r * kRim + (x - x0 + 1)] = uint8_t(place);
            openRows[r] |= uint32_t(enters) << (x - x0 + 1);
            largest = std::max(largest, place);
        }
    }
    // The sector's first row is even: a node's row parity is that of its row in the copy less one.
    int moves[2][6];
    for (int parity = 0; parity < 2; ++parity)
        for (int d = 0; d < 6; ++d)
            moves[parity][d] = kStepDy[d] * kRim + kStepDx[parity][d];
    // The shared lists the search once ran in are left empty, as it left them.
    g_SearchLists[0].count = g_SearchLists[1].count = 0;
    int16_t queue[kSectorNodes * kSectorNodes];
    int queued = 0;
    auto mark = [&](int r, int c) { g_LogicMapData.searchMarks[NodeIndex(x0 + c - 1, y0 + r - 1)] = 1; };
    auto reach = [&](int at)
    {
        const int place = open[at];
        if (place == 0)
            return;
        open[at] = 0;
        const int r = kPlaces.row[at], c = kPlaces.column[at];
        reachedRows[r] |= 1u << c;
        mark(r, c);
        SCandidates& list = m_candidates[place - 1];
        if (list.count < kCandidatesKept)
            list.nodes[list.count] = CMapPos(x0 + c - 1, y0 + r - 1);
        ++list.count;
        queue[queued++] = int16_t(at);
    };
    const CMapPos first = link.anchors[0];
    if (first.x >= x0 && first.x < x1 && first.y >= y0 && first.y < y1)
        reach((first.y - y0 + 1) * kRim + (first.x - x0 + 1));
    // Once the list of the largest class of the sector's open nodes holds the candidates a record
    // takes, that class is the highest the search meets and the order of the rest reads nothing:
    // the search stops, and the nodes it would still have reached are found as bits.
    const SCandidates& top = m_candidates[std::max(largest, 1) - 1];
    int i = 0;
    for (; i < queued && top.count < kCandidatesKept; ++i)
    {
        const int at = queue[i];
        const int* step = moves[(kPlaces.row[at] - 1) & 1];
        reach(at + step[0]);
        reach(at + step[1]);
        reach(at + step[2]);
        reach(at + step[3]);
        reach(at + step[4]);
        reach(at + step[5]);
    }
    if (i == queued)
        return;
    // The open nodes next to those reached, ring by ring: in the same row one column either way;
    // in the rows above and below, the same column and the next one to the right of a node of an
    // odd row, to the left of one of an even row. The rows of the rim stay empty.
    uint32_t fresh[2][kRim] = {};
    std::copy(std::begin(reachedRows), std::end(reachedRows), fresh[0]);
    for (int ring = 0;; ring ^= 1)
    {
        const uint32_t* from = fresh[ring];
        uint32_t* to = fresh[ring ^ 1];
        uint32_t any = 0;
        auto grow = [&](int r, uint32_t across)
        {
            const uint32_t f = from[r];
            const uint32_t found = ((f << 1) | (f >> 1) | across) & openRows[r] & ~reachedRows[r];
            to[r] = found;
            reachedRows[r] |= found;
            any |= found;
            uint16_t* marks = &g_LogicMapData.searchMarks[NodeIndex(x0, y0 + r - 1)];
            for (uint32_t bits = found; bits != 0; bits &= bits - 1)
                marks[std::countr_zero(bits) - 1] = 1;
        };
        for (int r = 1; r < kRim - 1; r += 2)
        {
            // Row r is even in the map (its neighbour rows odd), row r + 1 odd.
            const uint32_t odd = from[r - 1] | from[r + 1];
            grow(r, odd | (odd << 1));
            const uint32_t even = from[r] | from[r + 2];
            grow(r + 1, even | (even >> 1));
        }
        if (any == 0)
            return;
    }
}

bool CCreatureSectorConnectivity::TakeAnchorCandidate(SCandidates& list, CMapPos& out)
{
    if (list.taken >= std::min(list.count, kCandidatesKept))
        return false;
    out = list.nodes[list.taken++];
    return true;
}

void CCreatureSectorConnectivity::l_SetAnchors(SSectorLink& link, int capClass)
{
    // The candidates of the highest class there are, in their order, each anchor once.
    for (int c = capClass; c >= 0; --c)
    {
        SCandidates& list = m_candidates[c];
        if (list.count == 0)
            continue;
        CMapPos p;
        while (link.anchorCount < kMaxSectorAnchors && TakeAnchorCandidate(list, p))
            if (std::find(link.anchors, link.anchors + link.anchorCount, p) == link.anchors + link.anchorCount)
                link.anchors[link.anchorCount++] = p;
        return;
    }
}

void CCreatureSectorConnectivity::LinkSectors(int sx, int sy, int direction)
{
    CSectorCoord neighbour;
    neighbour.Set(sx, sy);
    neighbour.Step(direction);
    if (!IsInside(neighbour) || !m_land[l_Index(neighbour.x, neighbour.y)].valid ||
        !m_water[l_Index(neighbour.x, neighbour.y)].valid)
        return;
    // A pair is always tested from the sector that comes later in row order towards the earlier
    // one, as a rebuild of the whole map does: the link does not depend on which was rebuilt.
    const bool laterIsNeighbour = direction == 0 || direction == 2;
    const int laterX = laterIsNeighbour ? neighbour.x : sx, laterY = laterIsNeighbour ? neighbour.y : sy;
    const int towardsEarlier = laterIsNeighbour ? OppositeSectorDirection(direction) : direction;
    l_LinkPair(laterX, laterY, towardsEarlier, true);
    l_LinkPair(laterX, laterY, towardsEarlier, false);
}

void CCreatureSectorConnectivity::l_LinkPair(int laterX, int laterY, int direction, bool land)
{
    CSectorCoord earlierSector;
    earlierSector.Set(laterX, laterY);
    earlierSector.Step(direction);
    CSectorCoord laterSector;
    laterSector.Set(laterX, laterY);
    SSectorLink& later = *GetLink(laterSector, land);
    SSectorLink& earlier = *GetLink(earlierSector, land);
    const int back = OppositeSectorDirection(direction);
    // The rectangle of both sectors.
    int x = laterX * kSectorNodes, y = laterY * kSectorNodes, w = kSectorNodes, h = kSectorNodes;
    if (direction == 4)
        x -= kSectorNodes, w *= 2;
    else
        y -= kSectorNodes, h *= 2;
    const NJ7Logic::CMapRect rect(x, y, w, h);
    if (later.region != 0 && later.region == earlier.region)
        for (int c = std::min(FirstAnchorClass(later), CapOf(land)); c >= 0; --c)
        {
            // The rectangle is the two sectors' nodes on the grid.
            const int cheapest = std::min(l_PassCheapestStep(laterX, laterY, c),
                                          l_PassCheapestStep(earlierSector.x, earlierSector.y, c));
            if (!l_AreAnchorsJoined(later.anchors[0], earlier.anchors[0], rect, c, cheapest))
                continue;
            later.connectionClass[direction] = c;
            earlier.connectionClass[back] = c;
            later.connectionMask |= uint8_t(1u << direction);
            earlier.connectionMask |= uint8_t(1u << back);
            return;
        }
    // Not joined: both bits go, and each side's class is its anchor's again.
    later.connectionMask &= uint8_t(~(1u << direction));
    earlier.connectionMask &= uint8_t(~(1u << back));
    later.connectionClass[direction] = FirstAnchorClass(later);
    earlier.connectionClass[back] = FirstAnchorClass(earlier);
}

void CCreatureSectorConnectivity::l_CheapestSteps(int sx, int sy, TClassSteps& steps) const
{
    // The cheapest step of each class in one look at the nodes; a walker of a class above 0
    // enters the nodes of that class and above, one of class 0 every node not blocked.
    int ofClass[NJ7Logic::CWalkRequest::kMaxSizeClass + 1];
    std::fill(std::begin(ofClass), std::end(ofClass), kWeightedMaxStepCost);
    const int x0 = sx * kSectorNodes, y0 = sy * kSectorNodes;
    const int x1 = std::min<int>(x0 + kSectorNodes, g_LogicMapData.nodeWidth);
    const int y1 = std::min<int>(y0 + kSectorNodes, g_LogicMapData.nodeHeight);
    for (int y = y0; y < y1; ++y)
        for (const SLogicMapNode *node = &NodeAt(x0, y), *end = node + (x1 - x0); node < end; ++node)
            if (!node->IsBlocked())
            {
                int& best = ofClass[NodeSizeClass(*node)];
                best = std::min(best, std::max(kWeightedMinStepCost, NodeWalkingCost(*node)));
            }
    int cheapest = kWeightedMaxStepCost;
    for (int c = NJ7Logic::CWalkRequest::kMaxSizeClass; c >= 0; --c)
        steps[size_t(c)] = int8_t(cheapest = std::min(cheapest, ofClass[c]));
}

int CCreatureSectorConnectivity::l_PassCheapestStep(int sx, int sy, int minimumClass)
{
    const size_t i = l_Index(sx, sy);
    TClassSteps fresh;
    TClassSteps& steps = m_pass != 0 ? m_cheapestSteps[i] : fresh;
    if (m_pass == 0 || m_cheapestPass[i] != m_pass)
    {
        l_CheapestSteps(sx, sy, steps);
        m_cheapestPass[i] = m_pass;
    }
    return steps[size_t(std::clamp(minimumClass, 0, NJ7Logic::CWalkRequest::kMaxSizeClass))];
}

bool CCreatureSectorConnectivity::AreAnchorsJoined(const CMapPos& start, const CMapPos& target,
                                                   const NJ7Logic::CMapRect& rect, int minimumClass)
{
    return l_AreAnchorsJoined(start, target, rect, minimumClass, -1);
}

bool CCreatureSectorConnectivity::l_AreAnchorsJoined(const CMapPos& start, const CMapPos& target,
                                                     const NJ7Logic::CMapRect& rect, int minimumClass, int cheapest)
{
    // The walk's checks before its search: arrived, on the grid, one region, a target it may
    // enter, within the radius, and both ends inside the search area.
    if (start == target)
        return true;
    if (!start.IsInNodeGrid() || !target.IsInNodeGrid())
        return false;
    const SLogicMapNode& from = NodeAt(start.x, start.y);
    const SLogicMapNode& goal = NodeAt(target.x, target.y);
    const bool sized = minimumClass > 0;
    auto closed = [&](const SLogicMapNode& node)
    { return node.IsBlocked() || (sized && NodeSizeClass(node) < minimumClass); };
    if (from.region != goal.region || closed(goal) || NJ7Logic::GetMapDistance(start, target) > kLinkRadius)
        return false;
    constexpr int budget = kWeightedBudgetPerRadius * kLinkRadius;
    const int x0 = std::max({0, target.x - budget, int(rect.x)});
    const int y0 = std::max({0, target.y - budget, int(rect.y)});
    const int x1 = std::min({g_LogicMapData.nodeWidth - 1, target.x + budget, rect.x + rect.width - 1});
    const int y1 = std::min({g_LogicMapData.nodeHeight - 1, target.y + budget, rect.y + rect.height - 1});
    auto inArea = [&](int x, int y) { return x >= x0 && y >= y0 && x <= x1 && y <= y1; };
    if (!inArea(start.x, start.y) || !inArea(target.x, target.y))
        return false;
    if (closed(from))
    {
        m_bounded.Reset();
        m_bounded.twoRowSteps = true;
        m_bounded.minimumSizeClass = minimumClass;
        m_bounded.radius = kLinkRadius;
        m_bounded.weighted = true;
        m_bounded.SetTarget(start, target, rect);
        const int result = m_bounded.Step();
        return result != WSR_Lost && result != WSR_Idle;
    }
    // The target leaves value budget - 1 to its neighbours and a step costs its clamped price, so
    // a node of cost D from the target holds budget - 1 - D; the walk expands the nodes whose
    // value is at least the stop budget, and reaches the start from any of them (its step
    // leaves at least 1). Its first step then goes to a node the search entered.
    constexpr int maxCost = budget - 1 - kWeightedStopBudget;
    static_assert(maxCost < (1 << kLinkCostBits));
    const int8_t(&prices)[2][256] = SLinkStepPrices::For(minimumClass);
    static const CPreferredDirections s_directions;
    const uint8_t* const directions = s_directions.ForArea(start, x0, y0, x1, y1);
    auto preferredAt = [&](int x, int y) -> unsigned
    {
        return directions ? directions[CPreferredDirections::Offset(start.x - x, start.y - y)]
                          : CPreferredDirections::Of(CMapPos(x, y), start);
    };
    // Most pairs are joined by a way straight towards the start. Each of its steps is one the
    // search takes from a node it expands (an open direction into the area, a price, within the
    // budget), so the search, which reaches every node within the budget, would find the start
    // too: the way answers without it. The way takes the cheapest step that comes one nearer,
    // so it ends within the radius; where none does, the search decides.
    if (m_straightWays)
    {
        int ex = target.x, ey = target.y, cost = 0;
        for (int distance = HexSteps(ex, ey, start.x, start.y); distance > 0; --distance)
        {
            const unsigned preferred = preferredAt(ex, ey);
            const SLogicMapNode& here = NodeAt(ex, ey);
            int bestX = 0, bestY = 0, bestPrice = -1;
            for (unsigned open = sized ? 63u : here.walkDirections & 63u; open != 0; open &= open - 1)
            {
                const int d = std::countr_zero(open);
                const int nx = ex + kStepDx[ey & 1][d], ny = ey + kStepDy[d];
                if (!inArea(nx, ny))
                    continue;
                if (nx == start.x && ny == start.y)
                    return true;
                if (HexSteps(nx, ny, start.x, start.y) >= distance)
                    continue;
                const int price = prices[(preferred >> d) & 1u][NodeAt(nx, ny).walkState];
                if (price >= 0 && (bestPrice < 0 || price < bestPrice))
                    bestX = nx, bestY = ny, bestPrice = price;
            }
            if (bestPrice < 0 || cost + bestPrice > maxCost)
                break;
            cost += bestPrice;
            ex = bestX, ey = bestY;
        }
    }
    const int width = x1 - x0 + 1;
    const size_t cells = size_t(width) * size_t(y1 - y0 + 1);
    if (m_linkBest.size() < cells)
        m_linkBest.resize(cells, 0);
    if (++m_linkSearch >= (1u << (32 - kLinkCostBits)))
    {
        // The search numbers start again from an area that holds no search's values.
        std::fill(m_linkBest.begin(), m_linkBest.end(), 0u);
        m_linkSearch = 1;
    }
    const uint32_t searchBase = (m_linkSearch << kLinkCostBits) | ((1u << kLinkCostBits) - 1);
    auto value = [searchBase](int cost) { return searchBase - uint32_t(cost); };
    // The cheapest step into a node the walker may enter bounds the rest of a way by its steps (a
    // consistent estimate: one step changes HexSteps by at most one and costs at least this). The
    // estimate only orders the search: a node whose cost improves is entered again, and the
    // answer is whether a node next to the start is reached within the budget.
    if (cheapest < 0)
    {
        cheapest = kWeightedMaxStepCost;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (const SLogicMapNode& node = NodeAt(x, y); !closed(node))
                    cheapest = std::min(cheapest, std::max(kWeightedMinStepCost, NodeWalkingCost(node)));
    }
    auto estimate = [&](int x, int y) { return cheapest * HexSteps(x, y, start.x, start.y); };
    static_assert(kLinkRing > 2 * kWeightedMaxStepCost);
    for (std::vector<SOpenNode>& bucket : m_linkOpen)
        bucket.clear();
    const int targetIndex = (target.y - y0) * width + (target.x - x0);
    const int startIndex = (start.y - y0) * width + (start.x - x0);
    m_linkBest[size_t(targetIndex)] = value(0);
    const int first = estimate(target.x, target.y);
    m_linkOpen[first % kLinkRing].push_back({0, targetIndex, int16_t(target.x), int16_t(target.y)});
    int pending = 1;
    // A neighbour's place in the area and its node are index steps from the node's.
    const SIndexMoves areaMoves(width), gridMoves(g_LogicMapData.nodeWidth);
    for (int f = first; pending > 0; ++f)
    {
        std::vector<SOpenNode>& bucket = m_linkOpen[f % kLinkRing];
        // A step that keeps the estimate lands in the bucket being walked: its size is read anew.
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            const SOpenNode e = bucket[i];
            --pending;
            if (value(e.cost) < m_linkBest[size_t(e.index)])
                continue;
            const int ex = e.x, ey = e.y;
            // The preferred directions: those of the line towards the start.
            const unsigned preferred = directions ? directions[CPreferredDirections::Offset(start.x - ex, start.y - ey)]
                                                  : CPreferredDirections::Of(CMapPos(ex, ey), start);
            const SLogicMapNode* here = &NodeAt(ex, ey);
            unsigned open = sized ? 63u : here->walkDirections & 63u;
            // The area lies on the grid: a node off its edge has all its neighbours in it. The
            // directions out of the area are dropped before the open ones are taken in order.
            if (!(ex > x0 && ex < x1 && ey > y0 && ey < y1))
                for (int d = 0; d < 6; ++d)
                    if (!inArea(ex + kStepDx[ey & 1][d], ey + kStepDy[d]))
                        open &= ~(1u << d);
            const int(&areaStep)[6] = areaMoves.offset[ey & 1];
            const int(&gridStep)[6] = gridMoves.offset[ey & 1];
            for (; open != 0; open &= open - 1)
            {
                const int d = std::countr_zero(open);
                const int index = e.index + areaStep[d];
                if (index == startIndex)
                    return true;
                const int price = prices[(preferred >> d) & 1u][here[gridStep[d]].walkState];
                if (price < 0)
                    continue;
                const int cost = e.cost + price;
                if (cost > maxCost || value(cost) <= m_linkBest[size_t(index)])
                    continue;
                m_linkBest[size_t(index)] = value(cost);
                const int nx = ex + kStepDx[ey & 1][d], ny = ey + kStepDy[d];
                m_linkOpen[(cost + estimate(nx, ny)) % kLinkRing].push_back({cost, index, int16_t(nx), int16_t(ny)});
                ++pending;
            }
        }
        bucket.clear();
    }
    return false;
}

bool CCreatureSectorConnectivity::SearchSectorRoute(const CSectorCoord& start, const CSectorCoord& target,
                                                    int minimumClass, bool land, int player)
{
    std::fill(m_routeWords.begin(), m_routeWords.end(), 0u);
    if (!IsInside(start) || !IsInside(target))
        return false;
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const NJ7Logic::SPlayerData* data = players && player >= 0 && player < 20 ? players->GetPlayer(player) : nullptr;
    const bool weighted = data && data->type == 2;
    for (int i = 0; i < kRouteBuckets; ++i)
        g_SearchLists[i].count = 0;
    g_SearchLists[0].Append(CMapPos(target.x, target.y));
    m_routeWords[l_Index(target.x, target.y)] = kRouteBudget;
    if (start == target)
        return true;
    int pending = 1, bucket = 0, b = kRouteBudget;
    for (;;)
    {
        SSearchList& list = g_SearchLists[bucket];
        for (int i = 0; i < list.count; ++i)
        {
            --pending;
            CSectorCoord e;
            e.Set(list.nodes[i].x, list.nodes[i].y);
            const SSectorLink& link = *GetLink(e, land);
            for (int k = 0; k < kSectorDirections; ++k)
            {
                if (!(link.connectionMask & (1u << k)) || link.connectionClass[k] < minimumClass)
                    continue;
                CSectorCoord n = e;
                n.Step(k);
                if (!IsInside(n))
                    continue;
                const int p = weighted ? std::clamp(GetRouteThreat(link.anchors[0], player, kRouteThreatRadius) / 10, 1,
                                                    kMaxRouteStepCost)
                                       : 1;
                uint32_t& word = m_routeWords[l_Index(n.x, n.y)];
                const int o = int(word & kRouteBudgetMask);
                const uint32_t bit = 1u << (kRouteDirectionShift + OppositeSectorDirection(k));
                if (o >= b - p)
                    continue;
                if (o == b - 1 - p)
                {
                    word |= bit;
                    continue;
                }
                if (g_SearchLists[(bucket + p) % kRouteBuckets].count >= kMaxBucketEntries ||
                    !g_SearchLists[(bucket + p) % kRouteBuckets].Append(CMapPos(n.x, n.y)))
                    continue;
                ++pending;
                word = bit | uint32_t(b - 1 - p);
                if (n == start)
                    return true;
            }
        }
        list.count = 0;
        if (pending == 0)
            break;
        bucket = (bucket + 1) % kRouteBuckets;
        if (--b <= kRouteStopBudget)
            break;
    }
    return (m_routeWords[l_Index(start.x, start.y)] & kRouteBudgetMask) != 0;
}

bool CCreatureSectorConnectivity::StepAlongRoute(CSectorCoord& at) const
{
    const uint32_t bits = GetRouteWord(at) >> kRouteDirectionShift;
    if (bits == 0)
        return false;
    // One of the set directions at random, so that walkers with the same route spread out.
    int pick = int(NJ7Logic::CGame::Random() % unsigned(__builtin_popcount(bits)));
    int k = 0;
    for (;; ++k)
        if ((bits & (1u << k)) && pick-- == 0)
            break;
    at.Step(k);
    return true;
}

const SSectorLink* CCreatureSectorConnectivity::NextRouteSectors(const CSectorCoord& start, const CSectorCoord& target,
                                                                 int minimumClass, bool land,
                                                                 const SSectorLink*& second, CSectorCoord& firstSector,
                                                                 int radius, const CMapPos& startNode, int player)
{
    second = nullptr;
    const SSectorLink* from = GetLink(start, land);
    const SSectorLink* to = GetLink(target, land);
    if (!from || !to || !from->valid || !to->valid || from->region != to->region ||
        !SearchSectorRoute(start, target, minimumClass, land, player))
        return nullptr;
    const SSectorLink* first = nullptr;
    CSectorCoord at = start;
    if ((GetRouteWord(at) >> kRouteDirectionShift) == 0)
    {
        firstSector = at;
        first = from;
    }
    for (int step = 0; step < 2; ++step)
    {
        if (!StepAlongRoute(at))
            break;
        const SSectorLink* link = GetLink(at, land);
        if (!link)
            break;
        if (step == 0)
        {
            first = link;
            firstSector = at;
        }
        else if (link->anchorCount > 0)
        {
            const int distance = NJ7Logic::GetMapDistance(startNode, link->anchors[0]);
            if (distance > 0 && distance < radius)
                second = link;
        }
    }
    return first;
}

void CCreatureSectorConnectivity::l_WriteRecords(NJ7Logic::CChunkStream& stream) const
{
    uint8_t bytes[sizeof(SSectorLink)];
    for (const std::vector<SSectorLink>* links : {&m_land, &m_water})
        for (const SSectorLink& link : *links)
        {
            PutLink(bytes, link);
            stream.WriteBytes(bytes, int(sizeof(bytes)));
        }
}

void CCreatureSectorConnectivity::BuildBeforeSave()
{
    // A map made without a change batch (a new map, a generated one) has records that were
    // never built: what is stored is always built, unless a batch is still open.
    if (NJ7Logic::CMapChangeBatch::GetDepth() == 0)
        RebuildInvalidSectors();
}

void CCreatureSectorConnectivity::Save(NJ7Logic::CChunkStream& stream)
{
    BuildBeforeSave();
    stream.BeginChunk(kGameTag, kGameChunkVersion);
    stream.WriteInt(m_columns);
    stream.WriteInt(m_rows);
    l_WriteRecords(stream);
    stream.EndChunk();
}

bool CCreatureSectorConnectivity::SaveMapPart(NJ7Logic::CChunkStream& stream)
{
    BuildBeforeSave();
    stream.BeginChunk(kMapTag, kMapChunkVersion);
    l_WriteRecords(stream);
    stream.EndChunk();
    return true;
}

void CCreatureSectorConnectivity::l_ReadRecords(NJ7Logic::CChunkStream& stream, int64_t payload)
{
    const int64_t records = 2 * int64_t(m_columns) * int64_t(m_rows);
    if (int64_t(stream.GetLength()) != payload + records * int64_t(sizeof(SSectorLink)))
    {
        stream.SkipChunk();
        m_rebuildAllOnLoad = true;
        return;
    }
    uint8_t bytes[sizeof(SSectorLink)];
    for (std::vector<SSectorLink>* links : {&m_land, &m_water})
        for (size_t i = 0; i < links->size(); ++i)
        {
            stream.ReadBytes(bytes, int(sizeof(bytes)));
            SSectorLink link = GetLinkFrom(bytes);
            // A record that is not sound is rebuilt once the map is loaded.
            if (!IsSoundRecord(link, int(i % size_t(m_columns)), int(i / size_t(m_columns))))
                link = SSectorLink{};
            (*links)[i] = link;
        }
    if (stream.IsDamaged())
        m_rebuildAllOnLoad = true;
}

void CCreatureSectorConnectivity::Load(NJ7Logic::CChunkStream& stream)
{
    if (stream.GetVersion() != kGameChunkVersion || stream.GetLength() < 8)
    {
        stream.SkipChunk();
        m_rebuildAllOnLoad = true;
        return;
    }
    const int32_t columns = stream.ReadInt();
    const int32_t rows = stream.ReadInt();
    if (stream.IsDamaged() || columns != m_columns || rows != m_rows)
    {
        stream.SkipChunk();
        m_rebuildAllOnLoad = true;
        return;
    }
    l_ReadRecords(stream, 8);
}

void CCreatureSectorConnectivity::LoadMapPart(NJ7Logic::CChunkStream& stream)
{
    if (stream.GetVersion() != kMapChunkVersion)
    {
        stream.SkipChunk();
        m_rebuildAllOnLoad = true;
        return;
    }
    l_ReadRecords(stream, 0);
}

void CCreatureSectorConnectivity::l_OnLoaded()
{
    if (m_rebuildAllOnLoad)
        ClearLinks();
    m_rebuildAllOnLoad = false;
    // The loaded records stand for the node values as loaded; those not valid are built now.
    // The anchor marks follow the loaded records, whatever the node layer held: cleared in the
    // same pass, then set at the records' anchors.
    l_HashAllSectorsClearingAnchors();
    for (const std::vector<SSectorLink>* links : {&m_land, &m_water})
        for (const SSectorLink& link : *links)
            for (int i = 0; link.valid && i < link.anchorCount; ++i)
                NodeAt(link.anchors[i].x, link.anchors[i].y).marks |= kSectorAnchorMark;
    std::copy(m_builtHashes.begin(), m_builtHashes.end(), m_freshHashes.begin());
    std::fill(m_hashFresh.begin(), m_hashFresh.end(), uint8_t(1));
    l_RebuildWithFreshHashes();
}

namespace
{
constexpr int kHashLanes = 8;

// A node's eight bytes from the region on: region, walk directions, explored, first moveable,
// walk state and marks, read and written as one word.
constexpr size_t kWordStart = offsetof(SLogicMapNode, region);
constexpr int kWordRegion = 0;
constexpr int kWordWays = int(offsetof(SLogicMapNode, walkDirections) - kWordStart);
constexpr int kWordState = int(offsetof(SLogicMapNode, walkState) - kWordStart);
constexpr int kWordMarks = int(offsetof(SLogicMapNode, marks) - kWordStart);
static_assert(kWordStart + 8 <= sizeof(SLogicMapNode) && kWordMarks < 8);

// The hashes of kGroups times eight whole sectors side by side, one in each lane, from the
// words of places places with stride words per place. A group's eight words are spread to the
// lanes in the order 0 1 4 5 2 3 6 7 (no move across the vector's halves), which the hashes take
// too. The groups' multiplications do not wait for one another.
template <int kGroups>
__attribute__((target("avx2"))) void HashSectorLanes(const uint64_t* words, int places, int stride, uint32_t* hashes)
{
    const __m256i prime = _mm256_set1_epi32(int(16777619u));
    // In each half's two words p and q: region p, region q, ways p, ways q; then state p, state q.
    constexpr char kNone = char(0x80);
    constexpr char kR = kWordRegion, kW = kWordWays, kS = kWordState;
    const __m256i pickRegionWays = _mm256_setr_epi8(
        kR, kNone, kNone, kNone, 8 + kR, kNone, kNone, kNone, kW, kNone, kNone, kNone, 8 + kW, kNone, kNone, kNone, kR,
        kNone, kNone, kNone, 8 + kR, kNone, kNone, kNone, kW, kNone, kNone, kNone, 8 + kW, kNone, kNone, kNone);
    const __m256i pickState = _mm256_setr_epi8(
        kS, kNone, kNone, kNone, 8 + kS, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
        kS, kNone, kNone, kNone, 8 + kS, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone);
    constexpr int kSwapMiddle = 0xD8; // words 0 2 1 3
    __m256i hash[kGroups];
    for (int g = 0; g < kGroups; ++g)
        hash[g] = _mm256_permute4x64_epi64(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hashes + kHashLanes * g)), kSwapMiddle);
    for (int t = 0; t < places; ++t, words += stride)
        for (int g = 0; g < kGroups; ++g)
        {
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + kHashLanes * g));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + kHashLanes * g + 4));
            const __m256i lowPairs = _mm256_shuffle_epi8(low, pickRegionWays);
            const __m256i highPairs = _mm256_shuffle_epi8(high, pickRegionWays);
            const __m256i region = _mm256_unpacklo_epi64(lowPairs, highPairs);
            const __m256i ways = _mm256_unpackhi_epi64(lowPairs, highPairs);
            const __m256i state =
                _mm256_unpacklo_epi64(_mm256_shuffle_epi8(low, pickState), _mm256_shuffle_epi8(high, pickState));
            __m256i h = hash[g];
            h = _mm256_mullo_epi32(_mm256_xor_si256(h, region), prime);
            h = _mm256_mullo_epi32(_mm256_xor_si256(h, ways), prime);
            hash[g] = _mm256_mullo_epi32(_mm256_xor_si256(h, state), prime);
        }
    for (int g = 0; g < kGroups; ++g)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(hashes + kHashLanes * g),
                            _mm256_permute4x64_epi64(hash[g], kSwapMiddle));
}

// The hashes of the first lanes whole sectors (a multiple of eight) of the rows node rows from
// the first sector's corner node on, in lanes; each sector's nodes in the order of l_SectorHash.
// With kClearAnchors each node's anchor mark is cleared on the way, which the hash does not read.
template <bool kClearAnchors>
void HashSectorsInLanes(SLogicMapNode* corner, int rows, int width, int lanes, uint32_t* hashes)
{
    // The words of each place of a sector (node row, then column) in every sector side by side.
    thread_local std::vector<uint64_t> words;
    const int places = rows * kSectorNodes;
    words.resize(size_t(places) * size_t(lanes));
    constexpr uint64_t kKeepAllButAnchor = ~(uint64_t(kSectorAnchorMark) << (8 * kWordMarks));
    for (int y = 0; y < rows; ++y)
    {
        uint8_t* node = reinterpret_cast<uint8_t*>(corner + size_t(y) * size_t(width)) + kWordStart;
        for (int s = 0; s < lanes; ++s, node += kSectorNodes * sizeof(SLogicMapNode))
        {
            uint64_t* out = words.data() + size_t(y) * kSectorNodes * size_t(lanes) + size_t(s);
#pragma GCC unroll 20
            for (int dx = 0; dx < kSectorNodes; ++dx)
            {
                uint64_t word;
                std::memcpy(&word, node + dx * sizeof(SLogicMapNode), sizeof(word));
                out[size_t(dx) * size_t(lanes)] = word;
                if constexpr (kClearAnchors)
                {
                    word &= kKeepAllButAnchor;
                    std::memcpy(node + dx * sizeof(SLogicMapNode), &word, sizeof(word));
                }
            }
        }
    }
    for (int first = 0; first < lanes;)
    {
        const int groups = std::min((lanes - first) / kHashLanes, 4);
        const uint64_t* from = words.data() + first;
        if (groups == 4)
            HashSectorLanes<4>(from, places, lanes, hashes + first);
        else if (groups == 3)
            HashSectorLanes<3>(from, places, lanes, hashes + first);
        else if (groups == 2)
            HashSectorLanes<2>(from, places, lanes, hashes + first);
        else
            HashSectorLanes<1>(from, places, lanes, hashes + first);
        first += groups * kHashLanes;
    }
}

// The hashes of the sectors sx0 to sx1 of sector row sy (see l_HashSectorRow); with
// kClearAnchors each node's anchor mark is cleared on the way, which the hash does not read.
template <bool kClearAnchors>
void HashSectorRow(int sy, int sx0, int sx1, uint32_t* hashes)
{
    const int width = g_LogicMapData.nodeWidth, height = g_LogicMapData.nodeHeight;
    const int count = sx1 - sx0 + 1;
    if (count <= 0)
        return;
    std::fill_n(hashes, count, 2166136261u);
    // The sectors that lie whole inside the map's width; the one after them is cut by its edge.
    const int whole = std::clamp(width / kSectorNodes - sx0, 0, count);
    const int y0 = sy * kSectorNodes, y1 = std::min<int>((sy + 1) * kSectorNodes, height);
    // Groups of eight whole sectors in lanes; the rest as below.
    int first = 0;
    if (Grundbau::GB_System_HasAvx2() && whole >= kHashLanes)
    {
        first = whole / kHashLanes * kHashLanes;
        HashSectorsInLanes<kClearAnchors>(&NodeAt(sx0 * kSectorNodes, y0), y1 - y0, width, first, hashes);
    }
    // Each sector's hash takes its nodes in the order of l_SectorHash (row by row, left to
    // right). A node row is walked column by column across the sectors, so that the
    // multiplications of the sectors' hashes do not wait for one another.
    auto step = [](uint32_t& hash, SLogicMapNode& node)
    {
        hash = HashNodeValues(hash, node);
        if constexpr (kClearAnchors)
            node.marks &= uint8_t(~kSectorAnchorMark);
    };
    for (int y = y0; y < y1; ++y)
    {
        SLogicMapNode* row = &NodeAt(0, y);
        for (int dx = 0; dx < kSectorNodes; ++dx)
        {
            for (int i = first; i < whole; ++i)
                step(hashes[i], row[(sx0 + i) * kSectorNodes + dx]);
            if (const int x = (sx0 + whole) * kSectorNodes + dx; whole < count && x < width)
                step(hashes[whole], row[x]);
        }
    }
}
} // namespace

void CCreatureSectorConnectivity::l_HashAllSectorsClearingAnchors()
{
    // The sectors cover every node (a sector row and column for every ten cells): one pass over
    // the nodes does both.
    if (m_columns <= 0 || m_rows <= 0)
        return;
    for (int sy = 0; sy < m_rows; ++sy)
        HashSectorRow<true>(sy, 0, m_columns - 1, &m_builtHashes[l_Index(0, sy)]);
}

void CCreatureSectorConnectivity::l_HashSectorRow(int sy, int sx0, int sx1, uint32_t* hashes) const
{
    HashSectorRow<false>(sy, sx0, sx1, hashes);
}

namespace
{
struct SAnchorQuery
{
    CCreatureSectorConnectivity* connectivity;
    int minimumClass;
    bool land;
    CMapPos found;
};

// AnchorVisitor: a sector anchor whose record has a link of the size class.
bool AnchorVisitor(const CMapPos& node, SFloodSearchContext& context)
{
    SAnchorQuery& query = *static_cast<SAnchorQuery*>(context.user);
    if (!node.IsInNodeGrid() || !IsSectorAnchor(NodeAt(node.x, node.y)))
        return false;
    const SSectorLink* link = query.connectivity->GetLink(CSectorCoord(node), query.land);
    if (!link)
        return false;
    for (int k = 0; k < kSectorDirections; ++k)
        if ((link->connectionMask & (1u << k)) && link->connectionClass[k] >= query.minimumClass)
        {
            query.found = node;
            return true;
        }
    return false;
}

bool FindAnchorNear(SAnchorQuery& query, const CMapPos& node)
{
    return node.IsInNodeGrid() &&
           FloodSearch(node, CCreatureSectorConnectivity::kWaypointSearchDistance, true, &AnchorVisitor, &query, true);
}

// The anchors near the start and the target on one region: the start's anchor A (its record
// valid and of the start's region) and the target's anchor B in another sector whose record
// has that region too.
bool FindRouteEnds(CCreatureSectorConnectivity& connectivity, const CMapPos& start, const CMapPos& target,
                   int minimumClass, bool land, CSectorCoord& from, CSectorCoord& to, const SSectorLink*& fromLink)
{
    SAnchorQuery query{&connectivity, minimumClass, land, CMapPos()};
    if (!FindAnchorNear(query, start))
        return false;
    from = CSectorCoord(query.found);
    fromLink = connectivity.GetLink(from, land);
    if (!fromLink || !fromLink->valid || fromLink->region != NodeAt(start.x, start.y).region)
        return false;
    if (!FindAnchorNear(query, target))
        return false;
    to = CSectorCoord(query.found);
    const SSectorLink* toLink = connectivity.GetLink(to, land);
    return NodeAt(query.found.x, query.found.y).region == fromLink->region && !(to == from) && toLink &&
           toLink->region == fromLink->region;
}

// One of the record's anchors at random; its first anchor when that one is farther than the
// radius from the node, and the fallback when that is too.
CMapPos PickAnchor(const SSectorLink& link, const CMapPos& node, int radius, const CMapPos& fallback)
{
    if (link.anchorCount == 0)
        return fallback;
    const CMapPos any = link.anchors[NJ7Logic::CGame::Random() % unsigned(link.anchorCount)];
    if (NJ7Logic::GetMapDistance(node, any) <= radius)
        return any;
    if (NJ7Logic::GetMapDistance(node, link.anchors[0]) <= radius)
        return link.anchors[0];
    return fallback;
}
} // namespace

bool FindSectorWaypoints(const CMapPos& start, const CMapPos& target, int minimumClass, bool land, CMapPos& first,
                         CMapPos& second, bool& hasSecond, int radius, int player)
{
    hasSecond = false;
    CCreatureSectorConnectivity* connectivity = CCreatureSectorConnectivity::Get();
    CSectorCoord from, to;
    const SSectorLink* fromLink = nullptr;
    if (!connectivity || !FindRouteEnds(*connectivity, start, target, minimumClass, land, from, to, fromLink))
        return false;
    const SSectorLink* secondLink = nullptr;
    CSectorCoord firstSector;
    const SSectorLink* firstLink =
        connectivity->NextRouteSectors(from, to, minimumClass, land, secondLink, firstSector, radius, start, player);
    if (!firstLink)
        return false;
    if (secondLink)
    {
        second = PickAnchor(*secondLink, start, radius, fromLink->anchors[0]);
        hasSecond = true;
    }
    first = PickAnchor(*firstLink, start, radius, fromLink->anchors[0]);
    return true;
}

bool FindApproachSector(int player, const CMapPos& start, const CMapPos& target, CMapPos& out)
{
    CCreatureSectorConnectivity* connectivity = CCreatureSectorConnectivity::Get();
    CSectorCoord from, to;
    const SSectorLink* fromLink = nullptr;
    if (!connectivity || !FindRouteEnds(*connectivity, start, target, 0, true, from, to, fromLink) ||
        !connectivity->SearchSectorRoute(from, to, 0, true, player))
        return false;
    bool found = false;
    CSectorCoord at = from;
    // The budget rises along the route: the walk ends within the sector count.
    for (int guard = connectivity->GetColumns() * connectivity->GetRows(); guard > 0; --guard)
    {
        if (!connectivity->StepAlongRoute(at))
            break;
        const SSectorLink* link = connectivity->GetLandLink(at);
        if (!link || link->anchorCount == 0 ||
            GetRouteThreat(link->anchors[0], player, kApproachThreatRadius) > kApproachThreatLimit)
            break;
        out = link->anchors[0];
        found = true;
    }
    return found;
}

} // namespace NJ7Creatures
