#include "creatures/mapdata/NodePassability.h"

#include "creatures/mapdata/RegionLabelling.h"
#include "creatures/mapdata/TriangleFlags.h"
#include "creatures/search/NodeGrid.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/map/NodeCellPlace.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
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
void HandleMapEvent(int event, int kind, int packed, int boxIndex, NJ7Logic::TMapChangeKinds kinds,
                    TRecompute recompute)
{
    SDirtyBox& box = g_LogicMapData.dirtyBoxes[boxIndex];
    if (event == NJ7Logic::LE_MapChangeBegin)
        box.Empty();
    else if (event == NJ7Logic::LE_MapChanged)
    {
        if (NJ7Logic::IsMapChangeKindIn(kind, kinds))
        {
            CMapPos node;
            node.SetPacked(packed);
            box.Grow(node);
        }
    }
    else if (event == NJ7Logic::LE_MapChangeEnd)
        recompute(box);
}

// CMapPos::IsOnMapBorder as ranges, for the rectangles that ask it of every node and of its
// neighbours: a node lies off the border ring when its row lies within the rows of the inner
// cells and its column within the inner columns of its row's kind (the row modulo 4 decides how
// the columns map to cells). The cell of a node grows with its row and, within one kind of row,
// with its column, so each range is one run, found with NodeToCell itself; positions beyond the
// scanned span lie beyond the cells on either side.
class CBorderRing
{
public:
    CBorderRing()
    {
        const int cellWidth = NJ7Logic::g_MapGridSizes.cellWidth, cellHeight = NJ7Logic::g_MapGridSizes.cellHeight;
        auto inner = [](int c, int count) { return c >= 2 && c < count - 2; };
        for (int y = -4; y <= 2 * cellHeight + 4; ++y)
        {
            int cx, cy;
            NJ7Logic::NodeToCell(0, y, cx, cy);
            if (inner(cy, cellHeight))
                m_y0 = std::min(m_y0, y), m_y1 = std::max(m_y1, y);
        }
        for (int kind = 0; kind < 4; ++kind)
            for (int x = -4; x <= 2 * cellWidth + 4; ++x)
            {
                int cx, cy;
                NJ7Logic::NodeToCell(x, kind, cx, cy);
                if (inner(cx, cellWidth))
                    m_x0[kind] = std::min(m_x0[kind], x), m_x1[kind] = std::max(m_x1[kind], x);
            }
    }

    bool IsBorder(int x, int y) const { return y < m_y0 || y > m_y1 || x < m_x0[y & 3] || x > m_x1[y & 3]; }
    // The columns of row y off the border ring; false when there are none.
    bool InnerColumns(int y, int& lo, int& hi) const
    {
        if (y < m_y0 || y > m_y1)
            return false;
        lo = m_x0[y & 3], hi = m_x1[y & 3];
        return lo <= hi;
    }

    // The columns of row y whose node and six neighbours all lie off the border ring (a
    // neighbour's column differs by at most one); false when there are none.
    bool DeepColumns(int y, int& lo, int& hi) const
    {
        if (y - 1 < m_y0 || y + 1 > m_y1)
            return false;
        lo = std::max({m_x0[(y - 1) & 3], m_x0[y & 3], m_x0[(y + 1) & 3]}) + 1;
        hi = std::min({m_x1[(y - 1) & 3], m_x1[y & 3], m_x1[(y + 1) & 3]}) - 1;
        return lo <= hi;
    }

    // The ring of the grid's present size, worked out again only when the size changes: every
    // update of a rectangle asks it, and working it out takes a look at every row and column.
    static const CBorderRing& OfGrid()
    {
        static thread_local CBorderRing s_ring;
        static thread_local int s_cellWidth = -1, s_cellHeight = -1;
        const int cellWidth = NJ7Logic::g_MapGridSizes.cellWidth, cellHeight = NJ7Logic::g_MapGridSizes.cellHeight;
        if (cellWidth != s_cellWidth || cellHeight != s_cellHeight)
        {
            s_ring = CBorderRing();
            s_cellWidth = cellWidth;
            s_cellHeight = cellHeight;
        }
        return s_ring;
    }

private:
    static constexpr int kNone = 1 << 30;
    int m_y0 = kNone, m_y1 = -kNone;
    int m_x0[4] = {kNone, kNone, kNone, kNone}, m_x1[4] = {-kNone, -kNone, -kNone, -kNone};
};

// The walking cost of a node on the grid from its six triangle patterns, as TTriangles gives them
// (GetNodeTrianglePatterns).
template <class TTriangles, class TRegionKind = int (*)(int)>
void SetNodeWalkingCost(const CMapPos& node, SLogicMapNode& record, TTriangles nodeTriangles,
                        TRegionKind regionKind = NJ7Logic::GetRegionKind)
{
    if (record.region == 0)
        return SetWalkingCost(record, 0);
    if (record.marks & NJ7Logic::kMarkRoad)
        return SetWalkingCost(record, 1);
    const STrianglePatternTypeData* triangles[6];
    if (!nodeTriangles(node, triangles))
        return SetWalkingCost(record, 0);
    int sum = 0, count = 0;
    const bool land = regionKind(record.region) == 1;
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
    SetWalkingCost(record, std::clamp(sum / count, 0, kMaxWalkingCost));
}

} // namespace

void UpdateNodeWalkingCost(const CMapPos& node)
{
    if (SLogicMapNode* record = NJ7Logic::CLogicMap::GetNodeChecked(node))
        SetNodeWalkingCost(node, *record, NJ7Logic::CLogicMap::GetNodeTrianglePatterns);
}

namespace
{
// A pattern's resistance as a byte, for the patterns whose resistances all fit one.
uint8_t ResistanceOfPattern(int pattern)
{
    const STrianglePatternTypeData* data = PatternData(pattern);
    return data ? uint8_t(data->moveResistance) : 0;
}
using CNodeTriangleResistances = TNodeTriangles<uint8_t, &ResistanceOfPattern>;

// Whether every pattern with data has a resistance of 0 to 255: then six of them add up to at
// most 1530, which sixteen bits hold.
bool ResistancesFitBytes()
{
    for (int pattern = 0; pattern < 256; ++pattern)
        if (const STrianglePatternTypeData* data = PatternData(pattern))
            if (data->moveResistance < 0 || data->moveResistance > 255)
                return false;
    return true;
}

// The 16-bit values of the sixteen nodes from x (eight and eight) and of the sixteen from x + 1,
// as the 32 of the row from x.
void StoreInterleaved16(uint16_t* out, const __m128i (&even)[2], const __m128i (&odd)[2])
{
    for (int half = 0; half < 2; ++half)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * half), _mm_unpacklo_epi16(even[half], odd[half]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * half + 8), _mm_unpackhi_epi16(even[half], odd[half]));
    }
}
} // namespace

void UpdateWalkingCostsInRect(int x0, int y0, int x1, int y1)
{
    if (!ClipToGrid(x0, y0, x1, y1))
        return;
    // GetRegionKind of every id a node can carry, looked up once.
    int kinds[256];
    for (int region = 0; region < 256; ++region)
        kinds[region] = NJ7Logic::GetRegionKind(region);
    auto regionKind = [&kinds](int region) { return kinds[region]; };
    if (!ResistancesFitBytes())
    {
        // Kept between calls so that an update allocates only when it grows.
        static CNodeTrianglePatterns s_triangles;
        s_triangles.Build(x0, y0, x1, y1);
        auto nodeTriangles = [](const CMapPos& node, const STrianglePatternTypeData*(&out)[6])
        {
            // The node's six triangles are those of its edges in directions 1, 3 and 5.
            const STrianglePatternTypeData* const* cell = s_triangles.Cell(node.x, node.y);
            const int(&offset)[6][2] = s_triangles.Offsets(node.x, node.y);
            bool all = true;
            for (int i = 0; i < 3; ++i)
            {
                out[2 * i] = cell[offset[1 + 2 * i][0]];
                out[2 * i + 1] = cell[offset[1 + 2 * i][1]];
                all = all && out[2 * i] && out[2 * i + 1];
            }
            return all;
        };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                SetNodeWalkingCost(CMapPos(x, y), NodeAt(x, y), nodeTriangles, regionKind);
        return;
    }
    // The six triangles of each node of a row, those of its edges in directions 1, 3 and 5, 32
    // nodes at a time: whether all have pattern data, the sum of their resistances, and the sum
    // and count of those of land. The flags and resistances come from two tables of the same
    // cells, which share their offsets.
    static CNodeTriangleFlags s_flags;
    static CNodeTriangleResistances s_resistances;
    s_flags.Build(x0, y0, x1, y1);
    s_resistances.Build(x0, y0, x1, y1);
    static std::vector<uint16_t> s_sumAll, s_sumLand;
    static std::vector<uint8_t> s_present, s_countLand;
    const size_t width = size_t(x1 - x0 + 1);
    s_sumAll.resize(width);
    s_sumLand.resize(width);
    s_present.resize(width);
    s_countLand.resize(width);
    for (int y = y0; y <= y1; ++y)
    {
        ForRowBlocks(
            x0, x1,
            [&](int x)
            {
                const __m128i zero = _mm_setzero_si128();
                __m128i sumAll[2][2], sumLand[2][2], present[2], countLand[2];
                for (int parity = 0; parity < 2; ++parity)
                {
                    const uint8_t* flags = s_flags.Cell(x + parity, y);
                    const uint8_t* resistances = s_resistances.Cell(x + parity, y);
                    const int(&offset)[6][2] = s_flags.Offsets(x + parity, y);
                    __m128i all = _mm_set1_epi8(TF_Present), count = zero;
                    __m128i sums[2] = {zero, zero}, land[2] = {zero, zero};
                    for (int d = 1; d < 6; d += 2)
                        for (int side = 0; side < 2; ++side)
                        {
                            const __m128i f = EveryOtherByte(flags + offset[d][side]);
                            const __m128i r = EveryOtherByte(resistances + offset[d][side]);
                            const __m128i island = HasFlags(f, TF_Island);
                            const __m128i r16[2] = {_mm_unpacklo_epi8(r, zero), _mm_unpackhi_epi8(r, zero)};
                            const __m128i islandR = _mm_and_si128(r, _mm_sub_epi8(zero, island));
                            const __m128i land16[2] = {_mm_unpacklo_epi8(islandR, zero),
                                                       _mm_unpackhi_epi8(islandR, zero)};
                            all = _mm_and_si128(all, f);
                            count = _mm_add_epi8(count, island);
                            for (int half = 0; half < 2; ++half)
                            {
                                sums[half] = _mm_add_epi16(sums[half], r16[half]);
                                land[half] = _mm_add_epi16(land[half], land16[half]);
                            }
                        }
                    present[parity] = HasFlags(all, TF_Present);
                    countLand[parity] = count;
                    for (int half = 0; half < 2; ++half)
                    {
                        sumAll[parity][half] = sums[half];
                        sumLand[parity][half] = land[half];
                    }
                }
                const size_t at = size_t(x - x0);
                StoreInterleaved(&s_present[at], present[0], present[1]);
                StoreInterleaved(&s_countLand[at], countLand[0], countLand[1]);
                StoreInterleaved16(&s_sumAll[at], sumAll[0], sumAll[1]);
                StoreInterleaved16(&s_sumLand[at], sumLand[0], sumLand[1]);
            },
            [&](int x)
            {
                const uint8_t* flags = s_flags.Cell(x, y);
                const uint8_t* resistances = s_resistances.Cell(x, y);
                const int(&offset)[6][2] = s_flags.Offsets(x, y);
                uint8_t all = TF_Present;
                int sum = 0, land = 0, count = 0;
                for (int d = 1; d < 6; d += 2)
                    for (int side = 0; side < 2; ++side)
                    {
                        const uint8_t f = flags[offset[d][side]];
                        const int r = resistances[offset[d][side]];
                        all = uint8_t(all & f);
                        sum += r;
                        if (f & TF_Island)
                            land += r, ++count;
                    }
                const size_t at = size_t(x - x0);
                s_present[at] = all & TF_Present;
                s_sumAll[at] = uint16_t(sum);
                s_sumLand[at] = uint16_t(land);
                s_countLand[at] = uint8_t(count);
            });
        // SetNodeWalkingCost from the sums: a land region's node takes the mean of its land
        // triangles (keeping its cost without any), any other node that of all six.
        SLogicMapNode* record = &NodeAt(x0, y);
        for (size_t i = 0; i < width; ++i, ++record)
        {
            if (record->region == 0)
                SetWalkingCost(*record, 0);
            else if (record->marks & NJ7Logic::kMarkRoad)
                SetWalkingCost(*record, 1);
            else if (!s_present[i])
                SetWalkingCost(*record, 0);
            else if (regionKind(record->region) != 1)
                SetWalkingCost(*record, std::min(s_sumAll[i] / 6, kMaxWalkingCost));
            else if (s_countLand[i] != 0)
                SetWalkingCost(*record, std::min(s_sumLand[i] / s_countLand[i], kMaxWalkingCost));
        }
    }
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
    if (!ClipToGrid(x0, y0, x1, y1))
        return;
    // The triangles of the nodes of the rectangle and its rim, each looked up once; kept between
    // calls, as the water marks below, so that an update allocates only when it grows.
    static CNodeTriangleFlags s_triangles;
    const int rx0 = std::max(x0 - 1, 0), ry0 = std::max(y0 - 1, 0);
    s_triangles.Build(rx0, ry0, std::min(x1 + 1, g_LogicMapData.nodeWidth - 1),
                      std::min(y1 + 1, g_LogicMapData.nodeHeight - 1));
    // Whether each node of the rectangle and its rim on the grid lies in water (IsNodeInWater):
    // all six of its triangles, those of its edges in directions 1, 3 and 5, have pattern data
    // and water. The plane runs on by a block, as far as the loads of a block may reach.
    static std::vector<uint8_t> s_water;
    const int cacheX = x0 - 1, cacheY = y0 - 1, cacheWidth = x1 - x0 + 3;
    s_water.assign(size_t(cacheWidth) * size_t(y1 - y0 + 3) + kRowBlock, 0);
    auto waterAt = [&](int x, int y) { return &s_water[size_t(y - cacheY) * size_t(cacheWidth) + size_t(x - cacheX)]; };
    {
        const int rx1 = std::min(x1 + 1, g_LogicMapData.nodeWidth - 1);
        const int ry1 = std::min(y1 + 1, g_LogicMapData.nodeHeight - 1);
        for (int y = ry0; y <= ry1; ++y)
        {
            ForRowBlocks(
                rx0, rx1,
                [&](int x)
                {
                    __m128i water[2];
                    for (int parity = 0; parity < 2; ++parity)
                    {
                        const uint8_t* cell = s_triangles.Cell(x + parity, y);
                        const int(&offset)[6][2] = s_triangles.Offsets(x + parity, y);
                        __m128i all = _mm_set1_epi8(TF_Present | TF_Water);
                        for (int d = 1; d < 6; d += 2)
                            all = _mm_and_si128(all, _mm_and_si128(EveryOtherByte(cell + offset[d][0]),
                                                                   EveryOtherByte(cell + offset[d][1])));
                        water[parity] = HasFlags(all, TF_Present | TF_Water);
                    }
                    StoreInterleaved(waterAt(x, y), water[0], water[1]);
                },
                [&](int x)
                {
                    const uint8_t* cell = s_triangles.Cell(x, y);
                    const int(&offset)[6][2] = s_triangles.Offsets(x, y);
                    uint8_t all = TF_Present | TF_Water;
                    for (int d = 1; d < 6; d += 2)
                        all = uint8_t(all & cell[offset[d][0]] & cell[offset[d][1]]);
                    *waterAt(x, y) = all == (TF_Present | TF_Water) ? 1 : 0;
                });
        }
    }
    auto inWater = [&](int x, int y) { return *waterAt(x, y) != 0; };
    auto inRect = [&](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    // The walk bits of the deep nodes of a row.
    static std::vector<uint8_t> s_deep;
    const CBorderRing& border = CBorderRing::OfGrid();
    const SIndexMoves moves(g_LogicMapData.nodeWidth);
    // The deep columns of the row before (none before the first).
    int above0 = 0, above1 = -1;
    for (int y = y0; y <= y1; ++y)
    {
        // Nodes of the row whose neighbours all lie on the grid, off the border ring, and, in
        // directions 0, 1 and 2 (right and down, later in row order), inside the rectangle: those
        // three edges are decided by the neighbours, the other three here without further tests.
        // An edge is open when both its triangles have pattern data, and one of them is land or
        // both ends lie in water: the same from either end. So a deep node takes all six of its
        // bits at once, 32 nodes at a time, the bits its later neighbours decide (and write the
        // same) as well; nothing before it wrote any of them. Of its earlier neighbours those
        // that are deep themselves took the bit towards it already; the others are set here.
        int deep0 = 0, deep1 = -1;
        if (y < y1 && border.DeepColumns(y, deep0, deep1))
            deep0 = std::max(deep0, x0 + 1), deep1 = std::min(deep1, x1 - 1);
        if (deep0 <= deep1)
        {
            s_deep.resize(size_t(deep1 - deep0 + 1));
            ForRowBlocks(
                deep0, deep1,
                [&](int x)
                {
                    const __m128i one = _mm_set1_epi8(1);
                    __m128i edges[2];
                    for (int parity = 0; parity < 2; ++parity)
                    {
                        const uint8_t* cell = s_triangles.Cell(x + parity, y);
                        const int(&offset)[6][2] = s_triangles.Offsets(x + parity, y);
                        const __m128i own = EveryOtherByte(waterAt(x + parity, y));
                        __m128i mask = _mm_setzero_si128();
                        for (int d = 0; d < 6; ++d)
                        {
                            const __m128i a = EveryOtherByte(cell + offset[d][0]);
                            const __m128i b = EveryOtherByte(cell + offset[d][1]);
                            const __m128i other =
                                EveryOtherByte(waterAt(x + parity + kStepDx[y & 1][d], y + kStepDy[d]));
                            const __m128i island = _mm_and_si128(_mm_srli_epi16(_mm_or_si128(a, b), 1), one);
                            const __m128i passable = _mm_and_si128(_mm_and_si128(_mm_and_si128(a, b), one),
                                                                   _mm_or_si128(island, _mm_and_si128(own, other)));
                            mask = _mm_or_si128(mask, _mm_slli_epi16(passable, d));
                        }
                        edges[parity] = mask;
                    }
                    StoreInterleaved(&s_deep[size_t(x - deep0)], edges[0], edges[1]);
                },
                [&](int x)
                {
                    const uint8_t* cell = s_triangles.Cell(x, y);
                    const int(&offset)[6][2] = s_triangles.Offsets(x, y);
                    uint8_t mask = 0;
                    for (int d = 0; d < 6; ++d)
                    {
                        const uint8_t a = cell[offset[d][0]], b = cell[offset[d][1]];
                        const bool passable =
                            (a & b & TF_Present) && (((a | b) & TF_Island) ||
                                                     (inWater(x, y) && inWater(x + kStepDx[y & 1][d], y + kStepDy[d])));
                        mask = uint8_t(mask | (passable << d));
                    }
                    s_deep[size_t(x - deep0)] = mask;
                });
            SLogicMapNode* record = &NodeAt(deep0, y);
            for (size_t i = 0; i < s_deep.size(); ++i)
                record[i].walkDirections = s_deep[i];
            // The bit towards the deep node x of its earlier neighbour in direction d.
            auto setBack = [&](int x, int d)
            {
                const unsigned back = 1u << (d - 3);
                uint8_t& other = record[ptrdiff_t(x - deep0) + moves.offset[y & 1][d]].walkDirections;
                other = uint8_t((other & ~back) | ((s_deep[size_t(x - deep0)] >> 3) & back));
            };
            setBack(deep0, 3);
            for (int d = 4; d < 6; ++d)
            {
                const int dx = kStepDx[y & 1][d];
                if (above0 > above1)
                {
                    for (int x = deep0; x <= deep1; ++x)
                        setBack(x, d);
                    continue;
                }
                for (int x = deep0; x <= deep1 && x + dx < above0; ++x)
                    setBack(x, d);
                for (int x = deep1; x >= deep0 && x + dx > above1; --x)
                    setBack(x, d);
            }
        }
        for (int x = x0; x <= x1; ++x)
        {
            if (x >= deep0 && x <= deep1)
            {
                x = deep1;
                continue;
            }
            if (border.IsBorder(x, y))
                continue;
            SLogicMapNode& record = NodeAt(x, y);
            const uint8_t* cell = s_triangles.Cell(x, y);
            const int(&offset)[6][2] = s_triangles.Offsets(x, y);
            for (int d = 0; d < 6; ++d)
            {
                int nx, ny;
                if (!StepNode(x, y, d, nx, ny))
                {
                    record.walkDirections &= uint8_t(~(1u << d));
                    continue;
                }
                // Node by node in row order, the last of an edge's two ends in the rectangle
                // that is not on the border decides it: a later end takes the edge over.
                const bool neighbourOnBorder = border.IsBorder(nx, ny);
                const bool later = ny > y || (ny == y && nx > x);
                if (later && inRect(nx, ny) && !neighbourOnBorder)
                    continue;
                bool passable = false;
                if (!neighbourOnBorder)
                {
                    // Both triangles with pattern data (GetEdgeTrianglePatterns), and one of
                    // them land or both nodes in water.
                    const uint8_t a = cell[offset[d][0]], b = cell[offset[d][1]];
                    passable = (a & b & TF_Present) && (((a | b) & TF_Island) || (inWater(x, y) && inWater(nx, ny)));
                }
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
        above0 = deep0, above1 = deep1;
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

namespace
{
// The size class of a node off the border from its up-left neighbour's class and the ring test.
template <class TRingClear>
int SizeClassOf(const CMapPos& node, const SLogicMapNode& record, TRingClear ringClear)
{
    if (record.IsBlocked() || record.region == 0)
        return 0;
    // The up-left neighbour (CMapPos::Step), when it lies on the grid.
    const CMapPos upLeft(node.x + (node.y & 1) - 1, node.y - 1);
    const int above = upLeft.IsInNodeGrid() ? NodeSizeClass(NodeAt(upLeft.x, upLeft.y)) : 0;
    const int floor = std::max(1, above) - 1;
    int sizeClass = floor;
    for (int n = floor; n <= kMaxSizeClass && ringClear(node, n, record.region); ++n)
        sizeClass = n;
    return sizeClass;
}

// The ring tests of the size classes over a window of nodes, from runs worked out once: for each
// node and direction d, how many nodes in a row from it along d (at most the largest class) are
// open in d, not blocked and of its region. A ring side of n nodes from a corner is open when
// the corner carries the region and its run reaches n, so a ring costs six look-ups instead of a
// walk over its 6 n nodes. The size class updates change neither walk bits, nor blocked bits, nor
// regions, so the runs hold while a rectangle is recomputed. The window keeps each value in a
// plane of bytes of its own, so that sixteen nodes of a row are worked at once: the runs in each
// direction, and the rings of a row's nodes.
class CRingRuns
{
public:
    // The window's rectangle, cut to the grid.
    void Build(int x0, int y0, int x1, int y1)
    {
        m_x0 = x0, m_y0 = y0, m_x1 = x1, m_y1 = y1;
        if (!ClipToGrid(m_x0, m_y0, m_x1, m_y1))
            return;
        // A frame of one node around the window has no runs: a run that reaches it ends there.
        // The planes run on by a vector beyond the frame, so that every load stays inside them.
        m_stride = m_x1 - m_x0 + 3;
        const size_t size = size_t(m_stride) * size_t(m_y1 - m_y0 + 3) + kVector;
        m_region.assign(size, 0);
        m_open.assign(size, 0);
        for (std::vector<uint8_t>& run : m_runs)
            run.assign(size, 0);
        for (int parity = 0; parity < 2; ++parity)
            for (int d = 0; d < 6; ++d)
                m_next[parity][d] = kStepDy[d] * m_stride + kStepDx[parity][d];
        for (int parity = 0; parity < 2; ++parity)
            for (int radius = 1; radius <= kMaxSizeClass; ++radius)
            {
                // The corners in axial coordinates (q = x - y / 2 on rows whose odd ones stand half
                // a node to the right): the start radius steps up-left, then radius steps in each
                // direction.
                const int dq[6] = {0, radius, radius, 0, -radius, -radius};
                const int dy[6] = {-radius, -radius, 0, radius, radius, 0};
                for (int d = 0; d < 6; ++d)
                {
                    const int dx = dq[d] + ((parity + dy[d]) >> 1);
                    m_corners[parity][radius][d] = dy[d] * m_stride + dx;
                }
            }
        // Through pointers and a count of its own: the bytes written may alias the members.
        const int columns = m_x1 - m_x0 + 1;
        for (int y = m_y0; y <= m_y1; ++y)
        {
            const SLogicMapNode* record = &NodeAt(m_x0, y);
            uint8_t* region = m_region.data() + l_Index(m_x0, y);
            uint8_t* open = m_open.data() + l_Index(m_x0, y);
            for (int x = 0; x < columns; ++x, ++record)
            {
                region[x] = record->region;
                open[x] = record->IsBlocked() ? 0 : record->walkDirections;
            }
        }
        // A run continues the run of the next node along its direction. Directions 0 and 3 stay
        // in the row; 1 and 2 lead down, so their rows are worked from the bottom, 4 and 5 from
        // the top, sixteen nodes of a row at a time.
        const int width = m_x1 - m_x0 + 1;
        for (int y = m_y0; y <= m_y1; ++y)
        {
            l_SetRunsInRow(0, y, width);
            l_SetRunsInRow(3, y, width);
        }
        for (int y = m_y1; y >= m_y0; --y)
        {
            l_SetRowRuns(1, y, width);
            l_SetRowRuns(2, y, width);
        }
        for (int y = m_y0; y <= m_y1; ++y)
        {
            l_SetRowRuns(4, y, width);
            l_SetRowRuns(5, y, width);
        }
    }

    // Whether every ring of the node up to the largest class lies within the window's bounds of
    // IsRingClear below, so that SizeClassFrom and RingMasks may answer for it.
    bool HoldsRings(int x, int y) const
    {
        return x - kMaxSizeClass - 1 >= m_x0 && x + kMaxSizeClass + 1 <= m_x1 && y - kMaxSizeClass >= m_y0 &&
               y + kMaxSizeClass <= m_y1;
    }
    // The columns of row y whose nodes HoldsRings; false when there are none.
    bool RowHoldsRings(int y, int& xa, int& xb) const
    {
        xa = m_x0 + kMaxSizeClass + 1;
        xb = m_x1 - kMaxSizeClass - 1;
        return y - kMaxSizeClass >= m_y0 && y + kMaxSizeClass <= m_y1 && xa <= xb;
    }

    // For the nodes xa .. xb of row y, which all HoldsRings: bit n of each one's mask is set when
    // its ring n (1 .. the largest class) is clear for the node's own region.
    void RingMasks(int y, int xa, int xb, uint8_t* masks) const
    {
        int x = xa;
        for (; x + kVector - 1 <= xb; x += kVector)
            l_RingMasks16(y, x, masks + (x - xa));
        if (x > xb)
            return;
        if (xb - xa + 1 >= kVector)
        {
            // The last sixteen, over some of those done.
            l_RingMasks16(y, xb - kVector + 1, masks + (xb - kVector + 1 - xa));
            return;
        }
        for (; x <= xb; ++x)
        {
            const ptrdiff_t centre = l_Index(x, y);
            uint8_t mask = 0;
            for (int n = 1; n <= kMaxSizeClass; ++n)
                mask = uint8_t(mask | (l_IsRingClear(centre, y & 1, n, m_region[size_t(centre)]) << n));
            masks[x - xa] = mask;
        }
    }

    // The loop of SizeClassOf from the floor for a node that HoldsRings: the largest class from
    // the floor up to which every ring is clear, the floor when none is.
    int SizeClassFrom(int x, int y, int floor, int region) const
    {
        const ptrdiff_t centre = l_Index(x, y);
        int sizeClass = floor;
        for (int n = std::max(floor, 1); n <= kMaxSizeClass && l_IsRingClear(centre, y & 1, n, region); ++n)
            sizeClass = n;
        return sizeClass;
    }

    // The answer of IsRingClear; rings that reach the grid's edge or leave the window, and those
    // beyond the largest class (longer than a run is counted), are walked.
    bool IsRingClear(const CMapPos& node, int radius, int region) const
    {
        if (radius <= 0)
            return true;
        const int x = node.x, y = node.y;
        // The bounds of IsRingClear's walk by node indices, inside the window (which lies on the
        // grid): a ring within them needs no grid test.
        if (radius > kMaxSizeClass || x - radius - 1 < m_x0 || x + radius + 1 > m_x1 || y - radius < m_y0 ||
            y + radius > m_y1)
            return NJ7Creatures::IsRingClear(node, radius, region);
        return l_IsRingClear(l_Index(x, y), y & 1, radius, region);
    }

private:
    static constexpr int kVector = 16;

    ptrdiff_t l_Index(int x, int y) const { return ptrdiff_t(y - m_y0 + 1) * m_stride + (x - m_x0 + 1); }

    bool l_IsRingClear(ptrdiff_t centre, int parity, int radius, int region) const
    {
        const int(&corners)[6] = m_corners[parity][radius];
        for (int d = 0; d < 6; ++d)
        {
            const size_t corner = size_t(centre + corners[d]);
            if (m_region[corner] != region || m_runs[d][corner] < radius)
                return false;
        }
        return true;
    }

    void l_SetRun(int d, ptrdiff_t at, int next)
    {
        int run = 0;
        if (m_open[size_t(at)] & (1u << d))
            run = m_region[size_t(at + next)] == m_region[size_t(at)]
                      ? std::min(1 + m_runs[d][size_t(at + next)], kMaxSizeClass)
                      : 1;
        m_runs[d][size_t(at)] = uint8_t(run);
    }

    // The runs of row y in direction 0 (right) or 3 (left), l_SetRun from the row's far end on.
    // A node of the row links on to the next along the direction when that one is of its region
    // and open in the direction, which no run of the window changes; a node open in the direction
    // then has a run of one and the count of the links in a row from it, as far as the largest
    // class: sixteen nodes at a time, each run from the links in front of it.
    void l_SetRunsInRow(int d, int y, int width)
    {
        const int next = d == 0 ? 1 : -1;
        const ptrdiff_t row = l_Index(m_x0, y);
        if (width < kVector)
        {
            for (int i = 0; i < width; ++i)
                l_SetRun(d, row + (d == 0 ? width - 1 - i : i), next);
            return;
        }
        // The links of the row's nodes; before and after them (the frame, where nothing is open,
        // has none) the room that the loads of the runs reach.
        static std::vector<uint8_t> s_links;
        s_links.resize(size_t(width) + 2 * kVector);
        uint8_t* links = s_links.data() + kVector;
        const __m128i one = _mm_set1_epi8(1), bit = _mm_set1_epi8(char(1u << d));
        auto isOpen = [&bit, &one](const uint8_t* at)
        { return _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(l_Load(at), bit), bit), one); };
        auto blocks = [width](auto block)
        {
            for (int x = 0;; x += kVector)
            {
                x = std::min(x, width - kVector);
                block(x);
                if (x + kVector >= width)
                    return;
            }
        };
        blocks(
            [&](int x)
            {
                const uint8_t* at = m_region.data() + row + x;
                const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(l_Load(at), l_Load(at + next)), one);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(links + x),
                                 _mm_and_si128(same, isOpen(m_open.data() + row + x + next)));
            });
        // The first node's link in direction 3 and the last one's in direction 0 lead into the
        // frame: none.
        links[d == 0 ? width - 1 : 0] = 0;
        std::fill_n(links - kVector, kVector, uint8_t(0));
        std::fill_n(links + width, kVector, uint8_t(0));
        blocks(
            [&](int x)
            {
                __m128i chain = l_Load(links + x), run = _mm_add_epi8(one, chain);
                for (int k = 1; k < kMaxSizeClass - 1; ++k)
                {
                    chain = _mm_and_si128(chain, l_Load(links + x + k * next));
                    run = _mm_add_epi8(run, chain);
                }
                const __m128i open = _mm_sub_epi8(_mm_setzero_si128(), isOpen(m_open.data() + row + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m_runs[d].data() + row + x), _mm_and_si128(open, run));
            });
    }

    // The runs in a direction to another row of the nodes of row y, whose runs in the row they
    // lead to are known: l_SetRun sixteen nodes at a time, the rest one by one.
    void l_SetRowRuns(int d, int y, int width)
    {
        const ptrdiff_t row = l_Index(m_x0, y), next = m_next[y & 1][d];
        const __m128i one = _mm_set1_epi8(1), largest = _mm_set1_epi8(char(kMaxSizeClass));
        const __m128i bit = _mm_set1_epi8(char(1u << d));
        uint8_t* runs = m_runs[d].data();
        int x = 0;
        for (; x + kVector <= width; x += kVector)
        {
            const size_t at = size_t(row + x), ahead = size_t(row + x + next);
            const __m128i region = l_Load(m_region.data() + at), open = l_Load(m_open.data() + at);
            const __m128i same = _mm_cmpeq_epi8(region, l_Load(m_region.data() + ahead));
            const __m128i longer = _mm_min_epu8(_mm_add_epi8(l_Load(runs + ahead), one), largest);
            const __m128i run = _mm_or_si128(_mm_and_si128(same, longer), _mm_andnot_si128(same, one));
            const __m128i has = _mm_cmpeq_epi8(_mm_and_si128(open, bit), bit);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(runs + at), _mm_and_si128(has, run));
        }
        for (; x < width; ++x)
            l_SetRun(d, row + x, int(next));
    }

    // RingMasks of the sixteen nodes of row y from x on.
    void l_RingMasks16(int y, int x, uint8_t* masks) const
    {
        const ptrdiff_t centre = l_Index(x, y);
        const __m128i region = l_Load(m_region.data() + centre), zero = _mm_setzero_si128();
        const int(&corners)[kMaxSizeClass + 1][6] = m_corners[y & 1];
        __m128i result = zero;
        for (int n = 1; n <= kMaxSizeClass; ++n)
        {
            const __m128i radius = _mm_set1_epi8(char(n));
            __m128i clear = _mm_cmpeq_epi8(zero, zero);
            for (int d = 0; d < 6; ++d)
            {
                const size_t corner = size_t(centre + corners[n][d]);
                const __m128i same = _mm_cmpeq_epi8(l_Load(m_region.data() + corner), region);
                // run >= n where n - run saturates to 0.
                const __m128i reaches = _mm_cmpeq_epi8(_mm_subs_epu8(radius, l_Load(m_runs[d].data() + corner)), zero);
                clear = _mm_and_si128(clear, _mm_and_si128(same, reaches));
            }
            result = _mm_or_si128(result, _mm_and_si128(clear, _mm_set1_epi8(char(1u << n))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(masks), result);
    }

    static __m128i l_Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

    int m_x0 = 0, m_y0 = 0, m_x1 = -1, m_y1 = -1, m_stride = 0;
    int m_next[2][6] = {};
    int m_corners[2][kMaxSizeClass + 1][6] = {};
    // Per node of the window and its frame: the region, the walk bits (none when blocked) and
    // the run in each direction.
    std::vector<uint8_t> m_region, m_open, m_runs[6];
};

// The class a node of the floor takes from the masks of its clear rings (RingMasks): the loop of
// SizeClassFrom from the floor, with the run of clear rings from there counted at once.
int SizeClassOfMask(unsigned mask, int floor)
{
    const int from = std::max(floor, 1);
    return std::max(floor, from - 1 + __builtin_ctz(~(mask >> from)));
}
} // namespace

void UpdateNodeSizeClass(const CMapPos& node)
{
    if (node.IsOnMapBorder())
        return;
    SLogicMapNode& record = NodeAt(node.x, node.y);
    SetSizeClass(record, SizeClassOf(node, record, NJ7Creatures::IsRingClear));
}

void UpdateSizeClassesInRect(int x0, int y0, int x1, int y1)
{
    if (!ClipToGrid(x0, y0, x1, y1))
        return;
    // The window holds every ring of the rectangle's nodes; kept between calls so that an update
    // allocates only when it grows.
    static CRingRuns s_runs;
    s_runs.Build(x0 - kMaxSizeClass - 1, y0 - kMaxSizeClass, x1 + kMaxSizeClass + 1, y1 + kMaxSizeClass);
    const CBorderRing& border = CBorderRing::OfGrid();
    auto update = [&border](int x, int y)
    {
        const CMapPos node(x, y);
        SLogicMapNode& record = NodeAt(x, y);
        const int before = NodeSizeClass(record);
        if (border.IsBorder(x, y))
            return false;
        int sizeClass = 0;
        if (record.IsBlocked() || record.region == 0)
            sizeClass = 0;
        else if (s_runs.HoldsRings(x, y))
        {
            // SizeClassOf with the window's rings: the up-left neighbour lies on the grid.
            const int above = NodeSizeClass(NodeAt(x + (y & 1) - 1, y - 1));
            sizeClass = s_runs.SizeClassFrom(x, y, std::max(1, above) - 1, record.region);
        }
        else
            sizeClass = SizeClassOf(node, record,
                                    [](const CMapPos& p, int radius, int region)
                                    { return s_runs.IsRingClear(p, radius, region); });
        SetSizeClass(record, sizeClass);
        return sizeClass != before;
    };
    // The masks of clear rings of the row's nodes xa .. xb, whose rings lie in the window (so
    // that they HoldsRings); none when xa > xb. Those nodes take their classes from them.
    static std::vector<uint8_t> s_masks;
    s_masks.resize(size_t(x1 - x0 + 1));
    int xa = 0, xb = -1;
    // For a node off the border ring, of the row and the up-left neighbours' row taken once per
    // row: a class written as a byte may alias the grid's size and place, which the compiler would
    // otherwise read anew for every node.
    SLogicMapNode* row = nullptr;
    const SLogicMapNode* upLeft = nullptr;
    auto updateFromMask = [&row, &upLeft, &xa](int x)
    {
        SLogicMapNode& record = row[x];
        const int before = NodeSizeClass(record);
        int sizeClass = 0;
        if (!record.IsBlocked() && record.region != 0)
            sizeClass = SizeClassOfMask(s_masks[size_t(x - xa)], std::max(1, NodeSizeClass(upLeft[x])) - 1);
        SetSizeClass(record, sizeClass);
        return sizeClass != before;
    };
    for (int y = y0; y <= y1; ++y)
    {
        // The border ring keeps its classes: only the row's inner columns are worked.
        int lo, hi;
        if (!border.InnerColumns(y, lo, hi) || std::max(x0, lo) > std::min(x1, hi))
            continue;
        lo = std::max(x0, lo), hi = std::min(x1, hi);
        // A row's rings are worked out at once before its nodes, since a class changes no run:
        // the masks test the rings for each node's own region, which only nodes of a region and
        // not blocked read.
        if (s_runs.RowHoldsRings(y, xa, xb) && std::max(xa, lo) <= std::min(xb, hi))
        {
            xa = std::max(xa, lo), xb = std::min(xb, hi);
            s_runs.RingMasks(y, xa, xb, s_masks.data());
            // Rows that hold rings lie below the first: the up-left neighbours are on the grid.
            row = &NodeAt(0, y);
            upLeft = &NodeAt(0, y - 1) + ((y & 1) - 1);
        }
        else
            xa = 0, xb = -1;
        for (int x = lo; x <= hi; ++x)
        {
            if (!(x >= xa && x <= xb ? updateFromMask(x) : update(x, y)))
                continue;
            // A node's floor comes from its up-left neighbour, so a class that changed reaches
            // down-right beyond the rectangle: the chain is followed until a class stays as it was.
            int qx, qy;
            if (!StepNode(x, y, NJ7Logic::MD_DownRight, qx, qy) || (qx <= x1 && qy <= y1))
                continue;
            while (!CMapPos(qx, qy).IsOnMapBorder() && update(qx, qy) &&
                   StepNode(qx, qy, NJ7Logic::MD_DownRight, qx, qy))
            {
            }
        }
    }
}

bool OnWalkingCostMapEvent(int event, int, int a, int b, int)
{
    HandleMapEvent(event, a, b, kWalkingCostBox, kWalkingCostChangeKinds,
                   [](SDirtyBox& box)
                   {
                       int x0, y0, x1, y1;
                       if (TakeRect(box, true, 5, x0, y0, x1, y1))
                           UpdateWalkingCostsInRect(x0, y0, x1, y1);
                   });
    return true;
}

bool OnWalkBitsMapEvent(int event, int, int a, int b, int)
{
    HandleMapEvent(event, a, b, kWalkBitsBox, kWalkBitsChangeKinds,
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
    HandleMapEvent(event, a, b, kSizeClassBox, kSizeClassChangeKinds,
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
    UpdateWalkingCostsInRect(0, 0, x1, y1);
    UpdateWalkBitsInRect(0, 0, x1, y1);
    UpdateSizeClassesInRect(0, 0, x1, y1);
}

void RecomputeAllDerivedData()
{
    RelabelAllRegions();
    RecomputeAllPassability();
}

} // namespace NJ7Creatures
