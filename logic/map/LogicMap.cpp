#include "logic/map/LogicMap.h"

#include "base/core/Error.h"
#include "base/core/System.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/ManagerList.h"
#include "logic/core/ZeroedArray.h"
#include "logic/map/DisplayGridChunks.h"
#include "logic/map/EdgeTriangles.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LandscapeTimers.h"
#include "logic/map/MapArea.h"
#include "logic/map/UnfilledNodes.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/stream/HandedRecords.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <emmintrin.h>
#include <immintrin.h>

namespace NJ7Logic
{

SLogicMapData g_LogicMapData;

namespace
{
THouseAreaRemarker g_houseRemarker = nullptr;
// While a CUnfilledMapNodes lives, a map is made with its nodes unfilled; they stay so until
// they are filled or taken.
int g_unfilledRequests = 0;
bool g_nodesUnfilled = false;

// A fresh node holds no moveable; all else is zero.
SLogicMapNode FreshNode()
{
    SLogicMapNode fresh{};
    fresh.firstMoveable = -1;
    return fresh;
}
THouseAreaExplorer g_houseExplorer = nullptr;
// The round of the standing CGrowingExplorationScopes (0: none stands), how many stand, and the
// last round handed out.
uint32_t g_growingRound = 0, g_lastGrowingRound = 0;
int g_growingScopes = 0;

uint32_t NextGrowingRound()
{
    if (++g_lastGrowingRound == 0)
        ++g_lastGrowingRound;
    return g_lastGrowingRound;
}

constexpr int kOwnBox = 4;              // the logic map's own dirty box
constexpr int kOwnHandlerPriority = 50; // sees event 50 and every event 51 before the updaters
constexpr int kRevalidateMargin = 35;   // landscapes this far from a change are checked again
constexpr int kRemarkSquare = 50;       // re-marked around a removed landscape
constexpr int kMaxHeight = 250;
// The changes whose nodes the logic map checks again at a batch's end.
constexpr TMapChangeKinds kOwnChangeKinds = MapChangeKinds({MC_LogicLandscape, MC_LogicPattern});

// The per-map managers, in creation order; deleted in reverse.
const SManagerEntry kMapManagers[] = {
    NJ7_REPLACEABLE_MANAGER(CSectorConnectivity),
    NJ7_REPLACEABLE_MANAGER(CSectorMap),
    NJ7_MANAGER(CLandscapeTransitionTimers),
    NJ7_MANAGER(CLandscapeLifetimeTimers),
    NJ7_MANAGER(CFishSwarmManager),
    NJ7_MANAGER(CRoadPlanManager),
    NJ7_MANAGER(CWallPlanManager),
    NJ7_REPLACEABLE_MANAGER(CDisplayGridChunks), // the engine makes its own
};

// The handlers subscribed to events 49, 50 and 51 while the map exists. The updaters are taken
// when the map is created, so that they are unsubscribed exactly as they were subscribed.
TLogicEventCallback g_subscribed[5] = {};
constexpr int kHandlerPriorities[5] = {10, 20, 30, 40, kOwnHandlerPriority};

int ClampHeight(int height) { return std::clamp(height, 0, kMaxHeight); }

int OwnerArgument(uint8_t owner) { return owner == 255 ? -1 : owner; }

// Inline: a node's six patterns and each edge's two are read for every node a brush changes.
__attribute__((always_inline)) inline const STrianglePatternTypeData* TrianglePattern(const SEdgeTriangle& triangle)
{
    const SLogicMapCell* cell = CLogicMap::GetCellChecked(triangle.cell);
    if (!cell)
        return nullptr;
    return GetTrianglePatternTypeData(triangle.triangleA ? cell->patternA : cell->patternB);
}

// The block, extra and footprint areas of a graphic for a valency. The footprint is always the
// one of valency 0, on placement and removal alike, so that a removal clears exactly the parts
// the placement made.
struct SLandscapeAreas
{
    const CMapArea* block;
    const CMapArea* extra;
    const CMapArea* footprint;
};

SLandscapeAreas AreasOf(int gfx, int valency)
{
    return {GetLandscapeGfxArea(gfx, valency, MA_Block), GetLandscapeGfxArea(gfx, valency, MA_Extra),
            GetLandscapeGfxArea(gfx, 0, MA_Footprint)};
}

// Nodes whose bytes are left as the memory held them (UnfilledNodes.h).
TZeroedArray<SLogicMapNode> NewUnfilledNodes(size_t count)
{
    return TZeroedArray<SLogicMapNode>(AllocateUnclearedArray<SLogicMapNode>(count),
                                       SRecyclingDeleter<SLogicMapNode>{count});
}

int NodeValency(const SLogicMapNode& node) { return node.kind == NK_Landscape ? node.data3 : 0; }

int LoadWord(const uint8_t* at)
{
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The 16-bit words at the same place of eight consecutive node records, the first at p (the
// sequence counts the seven after it).
constexpr auto kEightNodes = std::make_index_sequence<7>();
template <size_t... K>
__m128i GatherNodeWords(const uint8_t* p, std::index_sequence<K...>)
{
    __m128i words = _mm_cvtsi32_si128(LoadWord(p));
    ((words = _mm_insert_epi16(words, LoadWord(p + (K + 1) * sizeof(SLogicMapNode)), K + 1)), ...);
    return words;
}

// Whether none of the eight nodes of a row from row[0] on holds a house (the kinds, the low bytes
// of the first words of the records).
__attribute__((always_inline)) inline bool EightNodesHoldNoHouse(const SLogicMapNode* row)
{
    static_assert(offsetof(SLogicMapNode, kind) == 0);
    const __m128i kinds =
        _mm_and_si128(GatherNodeWords(reinterpret_cast<const uint8_t*>(row), kEightNodes), _mm_set1_epi16(0xFF));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(kinds, _mm_set1_epi16(NK_House))) == 0;
}

// Whether a re-marking passes over the eight nodes of a row from row[0] at once: none shows a
// landscape (the AND of the eight graphics, all negative, is negative: four lanes' sign bits set)
// and none holds a house.
__attribute__((always_inline)) inline bool EightNodesToPass(const SLogicMapNode* row, const int* shown)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + 4));
    if (_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(low, high))) != 0xF)
        return false;
    return EightNodesHoldNoHouse(row);
}

// The index of the first group of eight nodes of a row from index i on (a multiple of eight) that
// a re-marking does not pass over, or of the first node of a row's last fewer than eight.
int PassNodeGroups(const SLogicMapNode* row, const int* shown, int i, const int width)
{
    while (i + 8 <= width && EightNodesToPass(row + i, shown + i))
        i += 8;
    return i;
}

// PassNodeGroups where the processor has AVX2: the eight graphics' sign bits are taken from one
// vector.
__attribute__((target("avx2"))) int PassNodeGroupsWide(const SLogicMapNode* row, const int* shown, int i,
                                                       const int width)
{
    for (; i + 8 <= width; i += 8)
    {
        const __m256i gfx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shown + i));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(gfx)) != 0xFF || !EightNodesHoldNoHouse(row + i))
            break;
    }
    return i;
}
} // namespace

void SetHouseAreaRemarker(THouseAreaRemarker remarker) { g_houseRemarker = remarker; }
void SetHouseAreaExplorer(THouseAreaExplorer explorer) { g_houseExplorer = explorer; }

int GetNodeRegionKind(const SLogicMapNode& node) { return GetRegionKind(node.region); }

CLogicMap::CLogicMap(int w, int h) : CLogicMap(w, h, Unannounced) { Announce(); }

CLogicMap::CLogicMap(int w, int h, TUnannounced)
{
    Allocate(w, h);
    SManagerArgs args;
    for (const SManagerEntry& entry : kMapManagers)
        CreateListedManager(entry, args);
    l_SubscribeEvents(true);
}

void CLogicMap::Announce()
{
    BroadcastLogicEvent(LE_LogicMap, true, 1, g_LogicMapData.cellWidth, g_LogicMapData.cellHeight);
}

CLogicMap::~CLogicMap()
{
    BroadcastLogicEvent(LE_LogicMap, false, 0, 0, 0);
    l_SubscribeEvents(false);
    l_Free();
    for (int i = int(std::size(kMapManagers)) - 1; i >= 0; --i)
        DestroyListedManager(kMapManagers[i]);
    std::memset(static_cast<void*>(&g_LogicMapData), 0, sizeof(g_LogicMapData));
    g_MapGridSizes = SMapGridSizes();
}

void CLogicMap::l_SubscribeEvents(bool on)
{
    if (on)
    {
        const SMapChangeUpdaters& updaters = GetMapChangeUpdaters();
        for (int i = 0; i < 4; ++i)
            g_subscribed[i] = updaters.updaters[i];
        g_subscribed[4] = &CLogicMap::OnMapChangeEvent;
        DeclareMapChangeKinds(&CLogicMap::OnMapChangeEvent, kOwnChangeKinds);
    }
    for (int event = LE_MapChangeBegin; event <= LE_MapChanged; ++event)
        for (int i = 0; i < 5; ++i)
        {
            if (on)
                SubscribeLogicEvent(event, g_subscribed[i], 0, kHandlerPriorities[i]);
            else
                UnsubscribeLogicEvent(event, g_subscribed[i], 0);
        }
}

void CLogicMap::l_Free()
{
    // The arrays come from NewZeroedArray and stay for the next map, or the records go to the
    // kept copy of this world that took them over.
    RecycleZeroedArray(g_LogicMapData.searchMarks, size_t(g_LogicMapData.nodeCount));
    HandOverOrRecycle(THandedRecords::MapCells, g_LogicMapData.cells, size_t(g_LogicMapData.cellCount));
    HandOverOrRecycle(THandedRecords::MapNodes, g_LogicMapData.nodes, size_t(g_LogicMapData.nodeCount));
    g_LogicMapData.searchMarks = nullptr;
    g_LogicMapData.cells = nullptr;
    g_LogicMapData.nodes = nullptr;
    g_nodesUnfilled = false;
    // What the explorers remembered of these nodes goes with them.
    if (g_growingRound != 0)
        g_growingRound = NextGrowingRound();
}

CUnfilledMapNodes::CUnfilledMapNodes() { ++g_unfilledRequests; }

CUnfilledMapNodes::~CUnfilledMapNodes() { --g_unfilledRequests; }

bool AreMapNodesUnfilled() { return g_nodesUnfilled && g_LogicMapData.nodes; }

void FillUnfilledMapNodes()
{
    if (AreMapNodesUnfilled())
        FillWithRecord(g_LogicMapData.nodes, size_t(g_LogicMapData.nodeCount), FreshNode());
    g_nodesUnfilled = false;
}

void TakeUnfilledMapNodes() { g_nodesUnfilled = false; }

void FillFreshMapNodes(int first, int count)
{
    // A block of fresh records made once, copied over the nodes a block at a time.
    constexpr int kBlock = 64;
    static const auto s_block = []
    {
        std::vector<SLogicMapNode> block(kBlock, FreshNode());
        return block;
    }();
    SLogicMapNode* nodes = g_LogicMapData.nodes + first;
    for (int done = 0; done < count; done += kBlock)
        std::memcpy(static_cast<void*>(nodes + done), s_block.data(),
                    size_t(std::min(kBlock, count - done)) * sizeof(SLogicMapNode));
}

bool CLogicMap::Allocate(int w, int h)
{
    l_Free();
    std::memset(static_cast<void*>(&g_LogicMapData), 0, sizeof(g_LogicMapData));
    g_MapGridSizes = SMapGridSizes();
    for (SDirtyBox& box : g_LogicMapData.dirtyBoxes)
        box.Empty();
    g_LogicMapData.regionCount = 1;
    // A size the 16-bit node grid cannot hold leaves an empty map on which every operation is
    // refused, instead of coordinates that overflow.
    if (w <= 0 || h <= 0 || w > kMaxCells || h > kMaxCells)
    {
        if (w != 0 || h != 0)
            Grundbau::GB_Warning("CLogicMap::Allocate\n\nmap size %d x %d refused", w, h);
        return false;
    }
    size_t cellCount = size_t(w) * size_t(h);
    size_t nodeCount = cellCount * 4;
    // Zero from the allocation: the records are not cleared a second time. A fresh node holds no
    // moveable, so the nodes are written once with that instead of cleared and then set, or not
    // at all for the reader that writes them next (UnfilledNodes.h).
    auto cells = NewZeroedArray<SLogicMapCell>(cellCount);
    const bool unfilled = g_unfilledRequests > 0;
    auto nodes = unfilled ? NewUnfilledNodes(nodeCount) : NewFilledArray(nodeCount, FreshNode());
    auto marks = NewZeroedArray<uint16_t>(nodeCount);
    if (!cells || !nodes || !marks)
        return false;
    g_LogicMapData.cells = cells.release();
    g_LogicMapData.nodes = nodes.release();
    g_LogicMapData.searchMarks = marks.release();
    g_nodesUnfilled = unfilled;

    g_LogicMapData.cellWidth = int16_t(w);
    g_LogicMapData.cellHeight = int16_t(h);
    g_LogicMapData.nodeWidth = int16_t(2 * w);
    g_LogicMapData.nodeHeight = int16_t(2 * h);
    g_LogicMapData.cellCount = int32_t(cellCount);
    g_LogicMapData.nodeCount = int32_t(nodeCount);
    g_LogicMapData.nodeRect.Set(0, 0, 2 * w, 2 * h);
    g_LogicMapData.cellRect.Set(0, 0, w, h);
    SetMapGridSizes(w, h);
    return true;
}

SLogicMapCell* CLogicMap::GetCellAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= g_LogicMapData.cellWidth || y >= g_LogicMapData.cellHeight)
        return nullptr;
    return &GetCell(CMapPos(x, y));
}

SLogicMapNode* CLogicMap::GetNodeAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= g_LogicMapData.nodeWidth || y >= g_LogicMapData.nodeHeight)
        return nullptr;
    return &GetNode(CMapPos(x, y));
}

SLogicMapNode* CLogicMap::GetNodeByIndex(int i)
{
    if (i < 0 || i >= g_LogicMapData.nodeCount)
        return nullptr;
    return &g_LogicMapData.nodes[i];
}

uint16_t CLogicMap::GetSearchMark(const CMapPos& node)
{
    if (!node.IsInNodeGrid())
        return 0;
    return g_LogicMapData.searchMarks[size_t(node.y) * size_t(g_LogicMapData.nodeWidth) + size_t(node.x)];
}

void CLogicMap::SetSearchMark(const CMapPos& node, uint16_t value)
{
    if (node.IsInNodeGrid())
        g_LogicMapData.searchMarks[size_t(node.y) * size_t(g_LogicMapData.nodeWidth) + size_t(node.x)] = value;
}

void CLogicMap::ClearSearchMarks(const CMapPos& node, int radius)
{
    CMapRect rect;
    rect.SetClipped(node.x - radius, node.y - radius, 2 * radius, 2 * radius);
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            g_LogicMapData.searchMarks[size_t(y) * size_t(g_LogicMapData.nodeWidth) + size_t(x)] = 0;
}

bool CLogicMap::SetCellPattern(const CMapPos& cell, bool triangleA, int pattern)
{
    if (cell.IsCellOnMapBorder())
        return false;
    uint8_t& slot = triangleA ? GetCell(cell).patternA : GetCell(cell).patternB;
    if (slot == uint8_t(pattern))
        return false;
    slot = uint8_t(pattern);
    CMapChangeBatch::NotifyCellChanged(MC_LogicPattern, cell, 0);
    return true;
}

void CLogicMap::SetCellHeight(const CMapPos& cell, int height)
{
    if (cell.IsCellOnMapBorder())
        return;
    SLogicMapCell& record = GetCell(cell);
    int clamped = ClampHeight(height);
    if (record.height == clamped)
        return;
    record.height = uint8_t(clamped);
    CMapChangeBatch::NotifyCellChanged(MC_Height, cell, 0);
}

void CLogicMap::AddCellHeight(const CMapPos& cell, int delta)
{
    if (cell.IsCellOnMapBorder())
        return;
    SetCellHeight(cell, GetCell(cell).height + delta);
}

bool CLogicMap::SetRoad(const CMapPos& node, bool on)
{
    if (node.IsOnMapBorder())
        return false;
    SLogicMapNode& record = GetNode(node);
    bool present = (record.marks & kMarkRoad) != 0;
    if (present == on)
        return false;
    record.marks = uint8_t(on ? record.marks | kMarkRoad : record.marks & ~kMarkRoad);
    CMapChangeBatch::NotifyNodeChanged(MC_Road, node, on ? 1 : 0);
    return true;
}

int CLogicMap::GetNodeHeight(const CMapPos& node)
{
    if (g_LogicMapData.cellCount <= 0)
        return 0;
    int cx, cy, xPart, yPart;
    NodeToCell(node.x, node.y, cx, cy);
    NodePlaceInCell(node.x, node.y, xPart, yPart);
    CMapPos cell;
    cell.InitCell(cx, cy, true);
    int height = GetCell(cell).height;
    if (xPart == 0 && yPart == 0)
        return height;
    int nx = cell.x, ny = cell.y;
    if (yPart == 0)
        nx += 1; // right-edge midpoint: the cell to the right
    else
    {
        bool oddRow = (cell.y & 1) != 0;
        ny += 1;
        if (xPart == 0 && !oddRow)
            nx -= 1; // down-left midpoint
        else if (xPart == 1 && oddRow)
            nx += 1; // down-right midpoint
    }
    CMapPos neighbour;
    neighbour.InitCell(nx, ny, true);
    return (height + GetCell(neighbour).height) / 2;
}

bool CLogicMap::GetEdgeTrianglePatterns(const CMapPos& node, int direction, const STrianglePatternTypeData* (&out)[2])
{
    out[0] = out[1] = nullptr;
    SEdgeTriangle triangles[2];
    if (!GetEdgeTriangles(node, direction, triangles))
        return false;
    out[0] = TrianglePattern(triangles[0]);
    out[1] = TrianglePattern(triangles[1]);
    return out[0] && out[1];
}

bool CLogicMap::GetNodeTrianglePatterns(const CMapPos& node, const STrianglePatternTypeData* (&out)[6])
{
    // The pairs of the edges in directions 1, 3 and 5, from one conversion of the node to its cell.
    // When every cell they lie in is on the grid (the node's cell and its neighbours left, right
    // and above), they are read from the cells around the node's without further tests.
    int cx, cy, xPart, yPart;
    NodeToCell(node.x, node.y, cx, cy);
    if (cx >= 1 && cy >= 1 && cx + 1 < g_MapGridSizes.cellWidth && cy < g_MapGridSizes.cellHeight)
    {
        NodePlaceInCell(node.x, node.y, xPart, yPart);
        const STriangleMove(&moves)[6] = NodeTriangleMoves(xPart + 2 * yPart, cy & 1);
        const int width = g_LogicMapData.cellWidth;
        const SLogicMapCell* cell = &GetCell(CMapPos(cx, cy));
        // The patterns' records are taken from their table here, with the bounds the table's
        // look-up tests, instead of through one call of it per triangle.
        const STrianglePatternTypeData* table = g_pTrianglePatternTypes;
        bool all = true;
        for (int i = 0; i < 6; ++i)
        {
            const SLogicMapCell& at = cell[moves[i].dy * width + moves[i].dx];
            const int pattern = moves[i].triangleA ? at.patternA : at.patternB;
            out[i] = table && pattern < kTrianglePatternTypeCount ? &table[pattern] : nullptr;
            all &= out[i] != nullptr;
        }
        return all;
    }
    SEdgeTriangle triangles[6];
    GetNodeTriangles(node, triangles);
    bool all = true;
    for (int i = 0; i < 6; ++i)
    {
        out[i] = TrianglePattern(triangles[i]);
        all &= out[i] != nullptr;
    }
    return all;
}

bool CLogicMap::IsLandscapeAllowedAt(const CMapPos& node, int type)
{
    const SLandscapeTypeData* data = GetLandscapeTypeData(type);
    if (!data)
        return false;
    if (data->allowedOnEverything)
        return true;
    if (!data->allowedOnLand && !data->allowedOnWater)
        return false;
    int terrain = GetNodeTerrainKind(node);
    return (data->allowedOnLand && terrain == 1) || (data->allowedOnWater && terrain == 2);
}

bool CLogicMap::IsNodeWalkable(const CMapPos& node)
{
    const SLogicMapNode* record = GetNodeChecked(node);
    return record && !record->IsBlocked() && record->walkDirections != 0;
}

bool CLogicMap::FindWalkableNodeNearLandscape(const CMapPos& node, CMapPos& out)
{
    if (GetNodeLandscapeGfx(node) < 0)
        return false;
    if (const CMapArea* access = GetNodeLandscapeArea(node, MA_Access))
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            int dx, dy;
            if (!access->PickRandomNode(dx, dy))
                break;
            CMapPos candidate = node;
            candidate.AddOffset(dx, dy);
            if (candidate.IsInNodeGrid() && IsNodeWalkable(candidate))
            {
                out = candidate;
                return true;
            }
        }
        return false;
    }
    if (IsNodeWalkable(node))
    {
        out = node;
        return true;
    }
    return false;
}

bool CLogicMap::PlaceLandscape(const CMapPos& node, int type, int valency, int gfx, bool force, int player)
{
    // A removal where nothing stands (most calls of a brush or a macro map copy, about 11,600 a
    // stroke step) does nothing: it is answered before the checks of l_PlaceLandscape, which all
    // answer false for it as well, and without entering that function.
    if (valency == 0 && node.IsInNodeGrid())
    {
        const SLogicMapNode& record = GetNode(node);
        if (!(record.kind == NK_Landscape && record.data2 != 0) && GetNodeLandscapeGfx(node) < 0)
            return false;
    }
    return l_PlaceLandscape(node, type, valency, gfx, force, player);
}

[[gnu::noinline]] bool CLogicMap::l_PlaceLandscape(const CMapPos& node, int type, int valency, int gfx, bool force,
                                                   int player)
{
    if (node.IsOnMapBorder())
        return false;
    SLogicMapNode& record = GetNode(node);
    if (record.kind >= NK_House && record.kind <= NK_LandscapePart)
        return false;

    if (valency == 0)
    {
        // Something stands here: the first check answered a removal where nothing does.
        RemoveLandscape(node);
        // A logic landscape without a display landscape has no areas to unmark; it is cleared
        // here, so that a removal always removes.
        if (record.kind == NK_Landscape)
            record.kind = NK_None;
        CMapChangeBatch::NotifyNodeChanged(MC_LogicLandscape, node, 0);
        return true;
    }
    if (valency < 0 || !IsLandscapeAllowedAt(node, type))
        return false;

    const SLandscapeTypeData* typeData = GetLandscapeTypeData(type);
    if (player != -1 && !typeData->playerIdAllowed)
        player = 255;
    valency = std::min(valency, typeData->maximumValency);
    valency = std::min(valency, GetLandscapeGfxMaxValency(gfx));
    valency = std::clamp(valency, 0, 255); // the node keeps it in one byte
    if (record.kind == NK_Landscape && record.data2 == type && record.data3 == valency &&
        GetNodeLandscapeGfx(node) == gfx)
        return false;

    SLandscapeAreas areas = AreasOf(gfx, valency);
    if (!areas.block && record.IsBlocked())
        return false;
    if (areas.block && !force && !areas.block->IsFreeOfExtraMark(node))
        return false;
    if (areas.extra && !areas.extra->AllowsLandscape(node, type))
        return false;
    if (areas.footprint && !areas.footprint->IsFreeForFootprint(node))
        return false;

    RemoveLandscape(node);
    if (areas.block && !force)
        areas.block->RemoveLandscapes(node);
    if (areas.footprint)
        areas.footprint->RemoveLandscapes(node);
    if (areas.block)
        areas.block->SetBlocked(node, true);
    if (areas.extra)
        areas.extra->SetExtraMark(node, true);
    if (areas.footprint)
        areas.footprint->MarkFootprint(node);

    if (record.kind == NK_None)
    {
        record.kind = NK_Landscape;
        record.data2 = uint8_t(type);
        record.data3 = uint8_t(valency);
        record.owner = uint8_t(player);
    }
    // The display landscape is set even when a footprint took the anchor node, so that the
    // areas marked above can always be removed again through it.
    SetNodeLandscapeGfx(node, gfx);
    if (typeData->FindAction(13))
        if (CLandscapeTransitionTimers* timers = CLandscapeTransitionTimers::GetInstance())
            timers->AddTransition(node);
    CMapChangeBatch::NotifyNodeChanged(MC_LogicLandscape, node, 0);
    return true;
}

void CLogicMap::RemoveLandscape(const CMapPos& node)
{
    int gfx = GetNodeLandscapeGfx(node);
    if (gfx < 0)
        return;
    // Its timers go with it; kept, they would fill the pools.
    RemoveLandscapeTimersAt(node);
    SLogicMapNode& record = GetNode(node);
    SLandscapeAreas areas = AreasOf(gfx, NodeValency(record));
    if (areas.block)
        areas.block->SetBlocked(node, false);
    if (areas.extra)
        areas.extra->SetExtraMark(node, false);
    if (areas.footprint)
        areas.footprint->ClearFootprint(node);
    if (record.kind == NK_None || record.kind == NK_Landscape)
        record.kind = NK_None;
    ClearNodeLandscapeGfx(node);
    if (areas.block || areas.extra)
    {
        // Overlapping areas of the neighbours lost their marks with ours: mark them again.
        CMapRect square;
        square.SetClipped(node.x - kRemarkSquare / 2, node.y - kRemarkSquare / 2, kRemarkSquare, kRemarkSquare);
        RemarkAreasInRect(square);
    }
}

void CLogicMap::RemarkAreasInRect(const CMapRect& rect)
{
    CMapRect clipped = rect;
    clipped.ClipToNodeGrid();
    if (clipped.width <= 0 || clipped.height <= 0)
        return;
    IDisplayGridLandscapes* grid = GetDisplayGridLandscapes();
    // Every removal re-marks a square: the row buffer is kept from call to call. It is taken out
    // while in use, so that a re-marking started by a house's re-marker would find none and
    // make its own.
    static thread_local std::vector<int> spare;
    std::vector<int> shown = std::move(spare);
    shown.assign(size_t(clipped.width), -1);
    const int width = clipped.width;
    // The landscapes of a square are mostly of a few graphics and valencies: the areas of the
    // last pair looked up are kept (a look-up asks the graphics' table through a virtual call).
    int lastGfx = -1, lastValency = 0;
    const CMapArea* lastBlock = nullptr;
    const CMapArea* lastExtra = nullptr;
    static const auto passGroups = Grundbau::GB_System_HasAvx2() ? PassNodeGroupsWide : PassNodeGroups;
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y)
    {
        if (grid)
            grid->GetNodeLandscapeRow(clipped.x, y, width, shown.data());
        const SLogicMapNode* row = &GetNode(CMapPos(clipped.x, y));
        for (int i = 0; i < width; ++i)
        {
            // Most nodes of the square show no landscape and hold no house: nothing to mark.
            // Groups of eight of them are passed over at once; the nodes of a group that is not
            // are gone through one by one, and so are the last fewer than eight of the row.
            if ((i & 7) == 0)
            {
                i = passGroups(row, shown.data(), i, width);
                if (i >= width)
                    break;
            }
            const SLogicMapNode& record = row[i];
            const int gfx = shown[size_t(i)];
            if (gfx < 0 && record.kind != NK_House)
                continue;
            const CMapPos node(clipped.x + i, y);
            if (gfx >= 0)
            {
                const int valency = NodeValency(record);
                if (gfx != lastGfx || valency != lastValency)
                {
                    lastGfx = gfx;
                    lastValency = valency;
                    lastBlock = GetLandscapeGfxArea(gfx, valency, MA_Block);
                    lastExtra = GetLandscapeGfxArea(gfx, valency, MA_Extra);
                }
                if (lastBlock)
                    lastBlock->SetBlocked(node, true);
                if (lastExtra)
                    lastExtra->SetExtraMark(node, true);
            }
            if (record.IsHouseAnchor() && g_houseRemarker)
            {
                g_houseRemarker(record.HouseIndex());
                // A house's re-marker may reach anything: the kept areas are looked up anew.
                lastGfx = -1;
            }
        }
    }
    spare = std::move(shown);
}

int CLogicMap::ApplyLandscapeAction(const CMapPos& node, int action)
{
    int gfx = GetNodeLandscapeGfx(node);
    if (gfx < 0)
        return -1;
    CMapChangeBatch::Begin();
    SLogicMapNode& record = GetNode(node);
    int presentType = record.kind == NK_Landscape ? record.data2 : 0;
    int presentValency = NodeValency(record);
    int owner = OwnerArgument(record.owner);
    bool lifetimeCase =
        (action == 3 || action == 11) && record.kind == NK_Landscape && (presentType == 4 || presentType == 36);

    const SLandscapeTypeData* typeData = GetLandscapeTypeData(presentType);
    const SLandscapeAction* entry = typeData ? typeData->FindAction(action) : nullptr;
    if (!entry)
    {
        CMapChangeBatch::End();
        return -1;
    }
    int newValency = entry->valencyMode == 1   ? entry->valency
                     : entry->valencyMode == 2 ? presentValency + entry->valency
                                               : presentValency;
    int newType = newValency <= 0 ? 0 : entry->newType;
    int result = entry->result;

    if (newType != 0)
    {
        int newGfx = GetLandscapeGfxFollowUp(gfx, action);
        if (newGfx == -1)
            newGfx = gfx;
        const SLandscapeTypeData* newTypeData = GetLandscapeTypeData(newType);
        newValency = std::min(newValency, newTypeData ? newTypeData->maximumValency : 0);
        newValency = std::min(newValency, GetLandscapeGfxMaxValency(newGfx));
        if (newGfx == gfx && newValency == presentValency)
            result = -1;
        else if (action == 9 || action == 10)
        {
            record.data3 = uint8_t(std::clamp(newValency, 0, 255));
            CMapChangeBatch::End();
            return result;
        }
        else
        {
            bool force = action == 3 || action == 5 || action == 8 || action == 11;
            RemoveLandscape(node);
            if (!PlaceLandscape(node, newType, newValency, newGfx, force, owner))
            {
                PlaceLandscape(node, presentType, presentValency, gfx, true, owner);
                result = -1;
            }
            else if (action == 5)
                result = GetLandscapeGfxFollowUp(gfx, 12);
        }
    }
    else
    {
        RemoveLandscape(node);
        int remains = GetLandscapeGfxFollowUp(gfx, 2);
        if (remains != -1)
            PlaceLandscape(node, GetLandscapeGfxLogicType(remains), 1, remains, false, owner);
        if (action == 5)
            result = GetLandscapeGfxFollowUp(gfx, 12);
    }
    CMapChangeBatch::NotifyNodeChanged(MC_LogicLandscape, node, 0);
    CMapChangeBatch::End();
    if (result != -1 && lifetimeCase)
        if (CLandscapeLifetimeTimers* timers = CLandscapeLifetimeTimers::GetInstance())
            timers->AddLifetime(node, gfx);
    return result;
}

bool CLogicMap::l_SetExplored(int player, const CMapPos& node)
{
    SLogicMapNode& record = GetNode(node);
    uint16_t bit = uint16_t(1u << player);
    if (record.explored & bit)
        return false;
    record.explored = uint16_t(record.explored | bit);
    return true;
}

namespace
{
// Neither a house nor a landscape part: of the kinds, only those two less the house's value
// leave no bit but the second.
static_assert(NK_House == 2 && NK_LandscapePart == 4);
constexpr bool IsPlainKind(uint8_t kind) { return (uint8_t(kind - NK_House) & 0xFD) != 0; }
static_assert(!IsPlainKind(NK_House) && !IsPlainKind(NK_LandscapePart) && IsPlainKind(0) && IsPlainKind(1) &&
              IsPlainKind(3) && IsPlainKind(5) && IsPlainKind(6) && IsPlainKind(255));

// Explores the nodes of a row from index i on, up to the first that holds a house or a landscape
// part (whose index it returns; n when there is none); every node it passes that the player had
// not explored clears the player's bit in seen. Most nodes of a walk are explored already and
// plain: eight of them are tested at once, their explored words and their kinds (with the unused
// byte beside each, which the test leaves out) gathered into one vector each. In eight with
// another node among them, the nodes are gone through one by one from the first such node on, and
// so are the last fewer than eight of the row. Inlined into the walk over the runs, so that its
// constants are made once per walk.
__attribute__((always_inline)) inline int ExplorePlainNodes(SLogicMapNode* const row, int i, const int n,
                                                            const uint16_t bit, uint16_t& seen)
{
    static_assert(offsetof(SLogicMapNode, kind) == 0);
    const __m128i bits = _mm_set1_epi16(int16_t(bit));
    // Per word: the kind less the house's value in the low byte, kept by 0xFD, is zero exactly
    // for a house or a landscape part (IsPlainKind); the unused high byte is dropped.
    const __m128i house = _mm_set1_epi16(NK_House), plainBits = _mm_set1_epi16(0xFD);
    const __m128i zero = _mm_setzero_si128();
    // Two mask bits per node, from the node at index at on, for each of the eight that holds a
    // house or a landscape part or is not explored by the player.
    auto stops = [&](int at)
    {
        const uint8_t* const p = reinterpret_cast<const uint8_t*>(row + at);
        const __m128i explored = GatherNodeWords(p + offsetof(SLogicMapNode, explored), kEightNodes);
        const __m128i kinds = GatherNodeWords(p, kEightNodes);
        const __m128i special = _mm_cmpeq_epi16(_mm_and_si128(_mm_sub_epi8(kinds, house), plainBits), zero);
        const __m128i unexplored = _mm_cmpeq_epi16(_mm_and_si128(explored, bits), zero);
        return unsigned(_mm_movemask_epi8(_mm_or_si128(special, unexplored)));
    };
    // Goes node by node from i up to stop; true at a house or a landscape part.
    auto walk = [&](const int stop)
    {
        for (; i < stop; ++i)
        {
            SLogicMapNode& record = row[i];
            if (!IsPlainKind(record.kind))
                return true;
            seen &= record.explored;
            record.explored = uint16_t(record.explored | bit);
        }
        return false;
    };
    while (n - i >= 8)
    {
        const unsigned lanes = stops(i);
        const int stop = i + 8;
        if (lanes == 0)
        {
            i = stop;
            continue;
        }
        // The nodes before the first that fails the test are explored and plain.
        i += std::countr_zero(lanes) / 2;
        if (walk(stop))
            return i;
    }
    walk(n);
    return i;
}

// The centre and the rings around it up to the radius, each ring from its start four steps
// down-left of the centre, node by node as the steps go.
template <typename FVisit>
void WalkRings(const CMapPos& centre, int radius, FVisit&& visit)
{
    visit(centre);
    CMapPos ringStart = centre;
    for (int r = 1; r <= radius; ++r)
    {
        ringStart.Step(4);
        CMapPos at = ringStart;
        for (int d = 0; d < 6; ++d)
            for (int i = 0; i < r; ++i)
            {
                visit(at);
                at.Step(d);
            }
    }
}

// The nodes of the rings as offsets from their centre, in the order of the walk, for a centre on
// an even and on an odd row: made once per radius (on each thread) instead of stepping node by node.
constexpr int kTabledRadius = 64;
struct SRingOffset
{
    int16_t dx, dy;
};
const std::vector<SRingOffset>& RingOffsets(int radius, bool oddRow)
{
    thread_local std::vector<SRingOffset> t_tables[kTabledRadius + 1][2];
    std::vector<SRingOffset>& table = t_tables[radius][oddRow ? 1 : 0];
    if (table.empty())
    {
        const CMapPos centre(1000, int16_t(oddRow ? 1001 : 1000));
        WalkRings(centre, radius,
                  [&](const CMapPos& at) {
                      table.push_back({int16_t(at.x - centre.x), int16_t(at.y - centre.y)});
                  });
    }
    return table;
}

// The same nodes as runs along the rows (the runs in row order, each left to right), with each
// node's place in the walk: a node's exploring does not depend on when it comes, only the
// margin does, which the walk's last house or landscape part sets.
struct SRingRun
{
    int16_t dx, dy;
    int32_t length;
    int32_t first; // into the places
};
struct SRingRuns
{
    std::vector<SRingRun> runs;
    std::vector<int32_t> places;
    // The box of the nodes around the centre, for the walk of a ring that lies inside the grid.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};
const SRingRuns& RingRuns(int radius, bool oddRow)
{
    thread_local SRingRuns t_tables[kTabledRadius + 1][2];
    SRingRuns& table = t_tables[radius][oddRow ? 1 : 0];
    if (table.runs.empty())
    {
        const std::vector<SRingOffset>& walk = RingOffsets(radius, oddRow);
        std::vector<int32_t> order(walk.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int32_t(i);
        std::sort(order.begin(), order.end(),
                  [&](int32_t a, int32_t b)
                  {
                      return walk[size_t(a)].dy != walk[size_t(b)].dy ? walk[size_t(a)].dy < walk[size_t(b)].dy
                                                                      : walk[size_t(a)].dx < walk[size_t(b)].dx;
                  });
        for (const int32_t place : order)
        {
            const SRingOffset& at = walk[size_t(place)];
            SRingRun* run = table.runs.empty() ? nullptr : &table.runs.back();
            if (run && run->dy == at.dy && run->dx + run->length == at.dx)
                ++run->length;
            else
                table.runs.push_back({at.dx, at.dy, 1, int32_t(table.places.size())});
            table.places.push_back(place);
            table.minX = std::min<int>(table.minX, at.dx), table.maxX = std::max<int>(table.maxX, at.dx);
            table.minY = std::min<int>(table.minY, at.dy), table.maxY = std::max<int>(table.maxY, at.dy);
        }
    }
    return table;
}
} // namespace

CLogicMap::CGrowingExplorationScope::CGrowingExplorationScope()
{
    if (g_growingScopes++ == 0)
        g_growingRound = NextGrowingRound();
}

CLogicMap::CGrowingExplorationScope::~CGrowingExplorationScope()
{
    if (--g_growingScopes == 0)
        g_growingRound = 0;
}

uint32_t CLogicMap::GetGrowingExplorationRound() { return g_growingRound; }

bool CLogicMap::ExploreArea(int player, const CMapPos& node, int radius)
{
    if (player < 0 || player > 15)
        return false;
    bool changed = false;
    int margin = 2;
    const uint16_t bit = uint16_t(1u << player);
    auto explore = [&](SLogicMapNode& record)
    {
        if (!(record.explored & bit))
        {
            record.explored = uint16_t(record.explored | bit);
            changed = true;
        }
    };
    // Explores the house's or the landscape's area when the node holds one; false when it holds
    // neither. The margin is the kind's.
    auto visitSpecial = [&](const CMapPos& at, const SLogicMapNode& record, int& kindMargin)
    {
        if (record.IsHouseAnchor())
        {
            changed |= ExploreHouseArea(player, at);
            kindMargin = 5;
            return true;
        }
        if (record.kind != NK_LandscapePart)
            return false;
        CMapPos anchor(at.x + int8_t(record.data2), at.y + int8_t(record.data3));
        if (anchor.IsInNodeGrid())
            changed |= ExploreAreaShape(player, anchor, GetNodeLandscapeArea(anchor, MA_Extra));
        kindMargin = 10;
        return true;
    };
    // Far from the ends of the coordinates the rings' steps never wrap: their nodes are a table,
    // walked row by row.
    constexpr int kSafe = 32767 - 4 * kTabledRadius;
    if (radius <= kTabledRadius && node.x > -kSafe && node.x < kSafe && node.y > -kSafe && node.y < kSafe)
    {
        const int width = g_MapGridSizes.nodeWidth, height = g_MapGridSizes.nodeHeight;
        const SRingRuns& table = RingRuns(std::max(radius, 0), (node.y & 1) != 0);
        // A ring inside the grid walks its runs whole, without cutting them to the grid.
        const bool inside = node.x + table.minX >= 0 && node.x + table.maxX < width && node.y + table.minY >= 0 &&
                            node.y + table.maxY < height;
        int lastSpecial = -1;
        uint16_t seen = bit; // loses the bit at a plain node the player had not explored
        for (const SRingRun& run : table.runs)
        {
            const int y = node.y + run.dy, x0 = node.x + run.dx;
            int from = x0, to = x0 + run.length;
            if (!inside)
            {
                from = std::max(from, 0), to = std::min(to, width);
                if (y < 0 || y >= height || from >= to)
                    continue;
            }
            SLogicMapNode* const row = &GetNode(CMapPos(int16_t(from), int16_t(y)));
            const int count = to - from;
            for (int i = ExplorePlainNodes(row, 0, count, bit, seen); i != count;
                 i = ExplorePlainNodes(row, i + 1, count, bit, seen))
            {
                const int x = from + i;
                explore(row[i]);
                int kindMargin = 0;
                if (visitSpecial(CMapPos(int16_t(x), int16_t(y)), row[i], kindMargin))
                    if (const int place = table.places[size_t(run.first + x - x0)]; place > lastSpecial)
                        lastSpecial = place, margin = kindMargin;
            }
        }
        changed |= (seen & bit) == 0;
    }
    else
    {
        WalkRings(node, radius,
                  [&](const CMapPos& at)
                  {
                      if (!at.IsInNodeGrid())
                          return;
                      SLogicMapNode& record = GetNode(at);
                      explore(record);
                      visitSpecial(at, record, margin);
                  });
    }
    if (changed)
    {
        int s = radius + margin;
        BroadcastLogicEvent(LE_ExploredChanged, true, player, CMapPos(node.x - s, node.y - s).GetPacked(),
                            CMapPos(2 * s, 2 * s).GetPacked());
    }
    return changed;
}

bool CLogicMap::ExploreAreaShape(int player, const CMapPos& anchor, const CMapArea* area)
{
    if (!area || player < 0 || player > 15)
        return false;
    const uint16_t bit = uint16_t(1u << player);
    const int width = g_MapGridSizes.nodeWidth, height = g_MapGridSizes.nodeHeight;
    uint16_t seen = bit; // loses the bit at a node that lacked it
    for (int s = 0; s < area->GetSpanCount(); ++s)
    {
        const CMapArea::SSpan& span = area->Span(s);
        CMapPos start = anchor;
        start.AddOffset(span.dx, span.dy);
        if (span.length > 0 && int64_t(start.x) + span.length > 32768)
        {
            // A span whose x runs past the end of the coordinates wraps round, node by node.
            CMapPos at = start;
            for (int i = 0; i < span.length; ++i, at.IncX())
                if (at.IsInNodeGrid())
                    seen = uint16_t(seen & (l_SetExplored(player, at) ? 0 : bit));
            continue;
        }
        const int from = std::max<int>(start.x, 0), to = std::min<int64_t>(int64_t(start.x) + span.length, width);
        if (start.y < 0 || start.y >= height || from >= to)
            continue;
        for (SLogicMapNode *node = &GetNode(CMapPos(int16_t(from), start.y)), *const last = node + (to - from);
             node != last; ++node)
        {
            seen &= node->explored;
            node->explored = uint16_t(node->explored | bit);
        }
    }
    return seen == 0;
}

bool CLogicMap::ExploreHouseArea(int player, const CMapPos& node)
{
    return g_houseExplorer ? g_houseExplorer(player, node) : false;
}

bool CLogicMap::ExploreAll(int player)
{
    if (player < 0 || player > 15)
        return false;
    bool changed = false;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        SLogicMapNode& record = g_LogicMapData.nodes[i];
        uint16_t bit = uint16_t(1u << player);
        if (!(record.explored & bit))
        {
            record.explored = uint16_t(record.explored | bit);
            changed = true;
        }
    }
    if (changed)
        BroadcastLogicEvent(LE_ExploredChanged, true, player, 0,
                            CMapPos(g_LogicMapData.nodeWidth, g_LogicMapData.nodeHeight).GetPacked());
    return changed;
}

bool CLogicMap::IsExplored(int player, const CMapPos& node)
{
    if (player > 15)
        return true;
    if (player < 0 || !node.IsInNodeGrid())
        return false;
    return (GetNode(node).explored & (1u << player)) != 0;
}

bool CLogicMap::OnMapChangeEvent(int event, int, int a, int b, int)
{
    SDirtyBox& box = g_LogicMapData.dirtyBoxes[kOwnBox];
    if (event == LE_MapChangeBegin)
        box.Empty();
    else if (event == LE_MapChanged)
    {
        if (IsMapChangeKindIn(a, kOwnChangeKinds))
        {
            CMapPos node;
            node.SetPacked(b);
            box.Grow(node);
        }
    }
    else if (event == LE_MapChangeEnd && !box.IsEmpty() && g_LogicMapData.nodeCount > 0)
    {
        int x0 = std::max(0, box.minX - kRevalidateMargin);
        int y0 = std::max(0, box.minY - kRevalidateMargin);
        int x1 = std::min(g_LogicMapData.nodeWidth - 1, box.maxX + kRevalidateMargin);
        int y1 = std::min(g_LogicMapData.nodeHeight - 1, box.maxY + kRevalidateMargin);
        // Removals below announce changes of their own; the box is done with before they come.
        box.Empty();
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                CMapPos node(x, y);
                const SLogicMapNode& record = GetNode(node);
                if (record.kind != NK_Landscape || record.data2 == 0)
                    continue;
                int type = record.data2;
                bool fits = IsLandscapeAllowedAt(node, type);
                if (fits)
                {
                    const CMapArea* extra = GetNodeLandscapeArea(node, MA_Extra);
                    fits = !extra || extra->AllowsLandscape(node, type);
                }
                if (!fits)
                    RemoveLandscape(node);
            }
    }
    return true;
}

} // namespace NJ7Logic
