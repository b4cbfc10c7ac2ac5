#include "creatures/mapdata/NodePassability.h"

#include "creatures/mapdata/RegionLabelling.h"
#include "creatures/search/NodeGrid.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NJ7Creatures
{

using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;
using NJ7Logic::SDirtyBox;
using NJ7Logic::SLogicMapNode;
using NJ7Logic::STrianglePatternTypeData;

namespace
{
// The updaters' dirty boxes in the map record.
constexpr int kSizeClassBox = 0;
constexpr int kWalkBitsBox = 1;
constexpr int kWalkingCostBox = 2;

void SetWalkingCost(SLogicMapNode& node, int cost)
{
    node.walkState = uint8_t((node.walkState & ~NJ7Logic::kNodeWalkCostMask) | (cost << 3));
}

void SetSizeClass(SLogicMapNode& node, int sizeClass)
{
    node.walkState = uint8_t((node.walkState & ~NJ7Logic::kNodeClearanceMask) | sizeClass);
}

bool AllWater(const STrianglePatternTypeData* const (&triangles)[6])
{
    for (const STrianglePatternTypeData* triangle : triangles)
        if (!triangle || !triangle->isWater)
            return false;
    return true;
}

bool IsNodeInWater(const CMapPos& node)
{
    const STrianglePatternTypeData* triangles[6];
    NJ7Logic::CLogicMap::GetNodeTrianglePatterns(node, triangles);
    return AllWater(triangles);
}

// The inclusive node rectangle a handler recomputes at the end of a batch: its box, joined
// with the relabelled area when the value depends on region ids, widened by the margin and cut
// to the grid. False when there is nothing to do.
bool TakeRect(SDirtyBox& box, bool withRelabelled, int margin, int& x0, int& y0, int& x1, int& y1)
{
    SDirtyBox area = box;
    box.Empty();
    if (withRelabelled && !GetRelabelledArea().IsEmpty())
    {
        const SDirtyBox& relabelled = GetRelabelledArea();
        area.Grow(CMapPos(relabelled.minX, relabelled.minY));
        area.Grow(CMapPos(relabelled.maxX, relabelled.maxY));
    }
    if (area.IsEmpty() || g_LogicMapData.nodeCount <= 0)
        return false;
    x0 = std::clamp(area.minX - margin, 0, g_LogicMapData.nodeWidth - 1);
    y0 = std::clamp(area.minY - margin, 0, g_LogicMapData.nodeHeight - 1);
    x1 = std::clamp(area.maxX + margin, 0, g_LogicMapData.nodeWidth - 1);
    y1 = std::clamp(area.maxY + margin, 0, g_LogicMapData.nodeHeight - 1);
    return true;
}

// The frame of the three handlers: event 49 empties the box, event 51 of a collected kind grows
// it; event 50 hands the rectangle to the recomputation.
template <class TRecompute>
void HandleMapEvent(int event, int kind, int packed, int boxIndex, int kindA, int kindB, TRecompute recompute)
{
    SDirtyBox& box = g_LogicMapData.dirtyBoxes[boxIndex];
    if (event == NJ7Logic::LE_MapChangeBegin)
        box.Empty();
    else if (event == NJ7Logic::LE_MapChanged)
    {
        if (kind == kindA || kind == kindB)
        {
            CMapPos node;
            node.SetPacked(packed);
            box.Grow(node);
        }
    }
    else if (event == NJ7Logic::LE_MapChangeEnd)
        recompute(box);
}

template <class TUpdate>
void ForEachNode(int x0, int y0, int x1, int y1, TUpdate update)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            update(CMapPos(x, y));
}

// Size classes of the inclusive rectangle in row order. A node's floor comes from its up-left
// neighbour, so a class that changed reaches down-right beyond the rectangle: those chains are
// followed until a class stays as it was.
void UpdateSizeClassesInRect(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const int before = NodeSizeClass(NodeAt(x, y));
            UpdateNodeSizeClass(CMapPos(x, y));
            if (NodeSizeClass(NodeAt(x, y)) == before)
                continue;
            int qx, qy;
            if (!StepNode(x, y, NJ7Logic::MD_DownRight, qx, qy) || (qx <= x1 && qy <= y1))
                continue;
            for (;;)
            {
                CMapPos q(qx, qy);
                if (q.IsOnMapBorder())
                    break;
                const int old = NodeSizeClass(NodeAt(qx, qy));
                UpdateNodeSizeClass(q);
                if (NodeSizeClass(NodeAt(qx, qy)) == old || !StepNode(q.x, q.y, NJ7Logic::MD_DownRight, qx, qy))
                    break;
            }
        }
}
} // namespace

void UpdateNodeWalkingCost(const CMapPos& node)
{
    SLogicMapNode* record = NJ7Logic::CLogicMap::GetNodeChecked(node);
    if (!record)
        return;
    if (record->region == 0)
        return SetWalkingCost(*record, 0);
    if (record->marks & NJ7Logic::kMarkRoad)
        return SetWalkingCost(*record, 1);
    const STrianglePatternTypeData* triangles[6];
    if (!NJ7Logic::CLogicMap::GetNodeTrianglePatterns(node, triangles))
        return SetWalkingCost(*record, 0);
    int sum = 0, count = 0;
    const bool land = NJ7Logic::GetRegionKind(record->region) == 1;
    for (const STrianglePatternTypeData* triangle : triangles)
        if (!land || triangle->island)
        {
            sum += triangle->moveResistance;
            ++count;
        }
    // A land region's node without land under it keeps the cost it had; the region keeps its
    // kind. Resistances beyond the field's range stay as dear as it holds instead of wrapping
    // round to 0, which would make the node not walkable.
    if (count == 0)
        return;
    SetWalkingCost(*record, std::clamp(sum / count, 0, kMaxWalkingCost));
}

void ClearNodeWalkBits(const CMapPos& node)
{
    if (node.IsOnMapBorder())
        return;
    NodeAt(node.x, node.y).walkDirections = 0;
    for (int d = 0; d < 6; ++d)
    {
        int nx, ny;
        if (StepNode(node.x, node.y, d, nx, ny))
            NodeAt(nx, ny).walkDirections &= uint8_t(~(1u << OppositeDirection(d)));
    }
}

void SetWalkBitPair(const CMapPos& node, int direction)
{
    int nx, ny;
    if (!node.IsInNodeGrid() || direction < 0 || direction > 5 || !StepNode(node.x, node.y, direction, nx, ny))
        return;
    NodeAt(node.x, node.y).walkDirections |= uint8_t(1u << direction);
    NodeAt(nx, ny).walkDirections |= uint8_t(1u << OppositeDirection(direction));
}

void ComputeNodeWalkBits(const CMapPos& node)
{
    if (node.IsOnMapBorder())
        return;
    int inWater = -1; // computed when first needed
    for (int d = 0; d < 6; ++d)
    {
        int nx, ny;
        if (!StepNode(node.x, node.y, d, nx, ny))
            continue;
        const CMapPos neighbour(nx, ny);
        if (neighbour.IsOnMapBorder())
            continue;
        const STrianglePatternTypeData* edge[2];
        if (!NJ7Logic::CLogicMap::GetEdgeTrianglePatterns(node, d, edge))
            continue;
        bool passable = edge[0]->island || edge[1]->island;
        if (!passable)
        {
            if (inWater < 0)
                inWater = IsNodeInWater(node) ? 1 : 0;
            passable = inWater && IsNodeInWater(neighbour);
        }
        if (passable)
            SetWalkBitPair(node, d);
    }
}

void UpdateNodeWalkBits(const CMapPos& node)
{
    ClearNodeWalkBits(node);
    ComputeNodeWalkBits(node);
}

void UpdateWalkBitsInRect(int x0, int y0, int x1, int y1)
{
    const int width = g_LogicMapData.nodeWidth, height = g_LogicMapData.nodeHeight;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width - 1);
    y1 = std::min(y1, height - 1);
    if (x0 > x1 || y0 > y1)
        return;
    // Whether each node of the rectangle and its rim lies in water, worked out once when first
    // asked: -1 not yet known. Kept between calls so that an update allocates only when it grows.
    static std::vector<int8_t> s_water;
    const int cacheX = x0 - 1, cacheY = y0 - 1, cacheWidth = x1 - x0 + 3;
    s_water.assign(size_t(cacheWidth) * size_t(y1 - y0 + 3), int8_t(-1));
    auto inWater = [&](int x, int y)
    {
        int8_t& known = s_water[size_t(y - cacheY) * size_t(cacheWidth) + size_t(x - cacheX)];
        if (known < 0)
            known = IsNodeInWater(CMapPos(x, y)) ? 1 : 0;
        return known != 0;
    };
    auto inRect = [&](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const CMapPos node(x, y);
            if (node.IsOnMapBorder())
                continue;
            SLogicMapNode& record = NodeAt(x, y);
            for (int d = 0; d < 6; ++d)
            {
                int nx, ny;
                if (!StepNode(x, y, d, nx, ny))
                {
                    record.walkDirections &= uint8_t(~(1u << d));
                    continue;
                }
                const CMapPos neighbour(nx, ny);
                // Node by node in row order, the last of an edge's two ends in the rectangle
                // that is not on the border decides it: a later end takes the edge over.
                const bool later = ny > y || (ny == y && nx > x);
                if (later && inRect(nx, ny) && !neighbour.IsOnMapBorder())
                    continue;
                bool passable = false;
                const STrianglePatternTypeData* edge[2];
                if (!neighbour.IsOnMapBorder() && NJ7Logic::CLogicMap::GetEdgeTrianglePatterns(node, d, edge))
                    passable = edge[0]->island || edge[1]->island || (inWater(x, y) && inWater(nx, ny));
                const uint8_t bit = uint8_t(1u << d), back = uint8_t(1u << OppositeDirection(d));
                SLogicMapNode& other = NodeAt(nx, ny);
                if (passable)
                {
                    record.walkDirections |= bit;
                    other.walkDirections |= back;
                }
                else
                {
                    record.walkDirections &= uint8_t(~bit);
                    other.walkDirections &= uint8_t(~back);
                }
            }
        }
}

namespace
{
// The ring walk of a ring that lies wholly inside the grid: no step can leave it, so the walk
// follows node indices without the grid tests of each step.
bool IsInnerRingClear(int x, int y, int radius, int region)
{
    const SIndexMoves moves(g_LogicMapData.nodeWidth);
    for (int step = 0; step < radius; ++step)
    {
        x += (y & 1) - 1;
        --y;
    }
    const SLogicMapNode* nodes = g_LogicMapData.nodes;
    ptrdiff_t index = ptrdiff_t(NodeIndex(x, y));
    for (int i = 0; i < 6; ++i)
        for (int step = 0; step < radius; ++step)
        {
            const SLogicMapNode& record = nodes[index];
            if (!(record.walkDirections & (1u << i)) || record.IsBlocked() || record.region != region)
                return false;
            index += moves.offset[y & 1][i];
            y += kStepDy[i];
        }
    return true;
}
} // namespace

bool IsRingClear(const CMapPos& node, int radius, int region)
{
    if (radius <= 0)
        return true;
    if (node.x - radius - 1 >= 0 && node.x + radius + 1 < g_LogicMapData.nodeWidth && node.y - radius >= 0 &&
        node.y + radius < g_LogicMapData.nodeHeight)
        return IsInnerRingClear(node.x, node.y, radius, region);
    // Off the grid the walk stops: a ring position there fails.
    int x = node.x, y = node.y;
    for (int step = 0; step < radius; ++step)
        if (!StepNode(x, y, NJ7Logic::MD_UpLeft, x, y))
            return false;
    for (int i = 0; i < 6; ++i)
        for (int step = 0; step < radius; ++step)
        {
            const SLogicMapNode& record = NodeAt(x, y);
            if (!(record.walkDirections & (1u << i)) || record.IsBlocked() || record.region != region)
                return false;
            if (!StepNode(x, y, i, x, y) && (i < 5 || step < radius - 1))
                return false;
        }
    return true;
}

void UpdateNodeSizeClass(const CMapPos& node)
{
    if (node.IsOnMapBorder())
        return;
    SLogicMapNode& record = NodeAt(node.x, node.y);
    if (record.IsBlocked() || record.region == 0)
        return SetSizeClass(record, 0);
    CMapPos upLeft = node;
    upLeft.Step(NJ7Logic::MD_UpLeft);
    const SLogicMapNode* above = NJ7Logic::CLogicMap::GetNodeChecked(upLeft);
    const int floor = std::max(1, above ? NodeSizeClass(*above) : 0) - 1;
    int sizeClass = floor;
    for (int n = floor; n <= kMaxSizeClass && IsRingClear(node, n, record.region); ++n)
        sizeClass = n;
    SetSizeClass(record, sizeClass);
}

bool OnWalkingCostMapEvent(int event, int, int a, int b, int)
{
    HandleMapEvent(event, a, b, kWalkingCostBox, NJ7Logic::MC_LogicPattern, NJ7Logic::MC_Road,
                   [](SDirtyBox& box)
                   {
                       int x0, y0, x1, y1;
                       if (TakeRect(box, true, 5, x0, y0, x1, y1))
                           ForEachNode(x0, y0, x1, y1, UpdateNodeWalkingCost);
                   });
    return true;
}

bool OnWalkBitsMapEvent(int event, int, int a, int b, int)
{
    HandleMapEvent(event, a, b, kWalkBitsBox, NJ7Logic::MC_LogicPattern, NJ7Logic::MC_Road,
                   [](SDirtyBox& box)
                   {
                       int x0, y0, x1, y1;
                       if (TakeRect(box, false, 5, x0, y0, x1, y1))
                           UpdateWalkBitsInRect(x0, y0, x1, y1);
                   });
    return true;
}

bool OnSizeClassMapEvent(int event, int, int a, int b, int)
{
    HandleMapEvent(event, a, b, kSizeClassBox, NJ7Logic::MC_LogicPattern, NJ7Logic::MC_Blocked,
                   [](SDirtyBox& box)
                   {
                       int x0, y0, x1, y1;
                       if (TakeRect(box, true, 10, x0, y0, x1, y1))
                           UpdateSizeClassesInRect(x0, y0, x1, y1);
                   });
    return true;
}

void RecomputeAllPassability()
{
    if (g_LogicMapData.nodeCount <= 0)
        return;
    const int x1 = g_LogicMapData.nodeWidth - 1, y1 = g_LogicMapData.nodeHeight - 1;
    ForEachNode(0, 0, x1, y1, UpdateNodeWalkingCost);
    UpdateWalkBitsInRect(0, 0, x1, y1);
    ForEachNode(0, 0, x1, y1, UpdateNodeSizeClass);
}

void RecomputeAllDerivedData()
{
    RelabelAllRegions();
    RecomputeAllPassability();
}

} // namespace NJ7Creatures
