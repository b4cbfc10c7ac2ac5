// What the derived-data updates read of a triangle's pattern (whether it has pattern data, land,
// water, or the pattern data itself), kept per cell over a window of the cell grid: the two
// triangles' patterns are looked up once instead of from each of their nodes and edges.
#pragma once

#include "logic/map/EdgeTriangles.h"
#include "logic/map/LogicMap.h"
#include "logic/map/NodeCellPlace.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <emmintrin.h>
#include <vector>

namespace NJ7Creatures
{

enum TTriangleFlags : uint8_t
{
    TF_Present = 1, // on the cell grid, with pattern data
    TF_Island = 2,
    TF_Water = 4
};

inline uint8_t FlagsOfPattern(int pattern)
{
    const NJ7Logic::STrianglePatternTypeData* data = NJ7Logic::GetTrianglePatternTypeData(pattern);
    if (!data)
        return 0;
    return uint8_t(TF_Present | (data->island ? TF_Island : 0) | (data->isWater ? TF_Water : 0));
}

inline const NJ7Logic::STrianglePatternTypeData* PatternData(int pattern)
{
    return NJ7Logic::GetTrianglePatternTypeData(pattern);
}

// The twelve edge triangles of the nodes of a rectangle, read from a table of the triangles (A then
// B) of the cells under it with a rim of cells off the grid (From(-1)). A node's triangles lie at
// offsets from its cell fixed by its place among the cells, which its row modulo 4 and its
// column's parity decide: the offsets of the eight places are taken once from
// GetNodeEdgeTriangles, so that each node reads its triangles without a call or a bounds check.
template <class T, T (*From)(int pattern)>
class TNodeTriangles
{
public:
    // The table runs on by this many triangles beyond its last cell, so that a reader may load
    // that far past any triangle of it.
    static constexpr int kPadding = 32;

    // The inclusive node rectangle, which must lie on the grid.
    void Build(int x0, int y0, int x1, int y1)
    {
        const NJ7Logic::SLogicMapData& map = NJ7Logic::g_LogicMapData;
        const SMoves& moves = Moves();
        // The cells of the rectangle's nodes, widened by the furthest move of a triangle.
        m_cx0 = ((x0 - 1) >> 1) - moves.rimX;
        m_cy0 = (y0 >> 1) - moves.rimY;
        const int cx1 = ((x1 + 1) >> 1) + moves.rimX, cy1 = (y1 >> 1) + moves.rimY;
        m_stride = cx1 - m_cx0 + 1;
        for (int place = 0; place < 8; ++place)
            for (int d = 0; d < 6; ++d)
                for (int side = 0; side < 2; ++side)
                {
                    const int* move = moves.move[place][d][side];
                    m_offsets[place][d][side] = 2 * (move[1] * m_stride + move[0]) + move[2];
                }
        T byPattern[256];
        for (int pattern = 0; pattern < 256; ++pattern)
            byPattern[pattern] = From(pattern);
        m_triangles.assign(2 * size_t(m_stride) * size_t(cy1 - m_cy0 + 1) + kPadding, From(-1));
        const int gx0 = std::max(m_cx0, 0), gx1 = std::min(cx1, map.cellWidth - 1);
        for (int y = std::max(m_cy0, 0); y <= std::min(cy1, map.cellHeight - 1); ++y)
        {
            const NJ7Logic::SLogicMapCell* cell = &map.cells[size_t(y) * size_t(map.cellWidth) + size_t(gx0)];
            T* out = &m_triangles[2 * (size_t(y - m_cy0) * size_t(m_stride) + size_t(gx0 - m_cx0))];
            for (int x = gx0; x <= gx1; ++x, ++cell, out += 2)
            {
                out[0] = byPattern[cell->patternA];
                out[1] = byPattern[cell->patternB];
            }
        }
    }

    // The node's cell in the table, and the offsets from it of the node's edge triangles
    // [direction][side], in the order of GetNodeEdgeTriangles.
    const T* Cell(int x, int y) const
    {
        int cx, cy;
        NJ7Logic::NodeToCell(x, y, cx, cy);
        return &m_triangles[2 * (size_t(cy - m_cy0) * size_t(m_stride) + size_t(cx - m_cx0))];
    }
    const int (&Offsets(int x, int y) const)[6][2] { return m_offsets[(y & 3) * 2 + (x & 1)]; }

private:
    struct SMoves
    {
        int move[8][6][2][3]; // by place: the cell move in x and y and the triangle (0 A, 1 B)
        int rimX = 0, rimY = 0;
    };
    static const SMoves& Moves()
    {
        static const SMoves s_moves = []
        {
            SMoves moves{};
            for (int place = 0; place < 8; ++place)
            {
                const int x = 2 + (place & 1), y = 4 + (place >> 1);
                int cx, cy;
                NJ7Logic::NodeToCell(x, y, cx, cy);
                NJ7Logic::SEdgeTriangle edges[6][2];
                NJ7Logic::GetNodeEdgeTriangles(NJ7Logic::CMapPos(x, y), edges);
                for (int d = 0; d < 6; ++d)
                    for (int side = 0; side < 2; ++side)
                    {
                        const int dx = edges[d][side].cell.x - cx, dy = edges[d][side].cell.y - cy;
                        int* move = moves.move[place][d][side];
                        move[0] = dx;
                        move[1] = dy;
                        move[2] = edges[d][side].triangleA ? 0 : 1;
                        moves.rimX = std::max(moves.rimX, std::abs(dx));
                        moves.rimY = std::max(moves.rimY, std::abs(dy));
                    }
            }
            return moves;
        }();
        return s_moves;
    }

    int m_cx0 = 0, m_cy0 = 0, m_stride = 0;
    int m_offsets[8][6][2] = {};
    std::vector<T> m_triangles;
};

// The flags of each triangle, and the pattern data (null: none).
using CNodeTriangleFlags = TNodeTriangles<uint8_t, &FlagsOfPattern>;
using CNodeTrianglePatterns = TNodeTriangles<const NJ7Logic::STrianglePatternTypeData*, &PatternData>;

// Rows worked 32 nodes at a time. The nodes of a row with one column parity share their triangle
// offsets (Offsets), and the cell of each one is the cell of the one two columns before it plus
// one: a byte per cell (a triangle's flags) or per node of a row (a byte plane) for the sixteen
// nodes x, x + 2, ..., x + 30 is every other byte of the 32 from the first one's.
constexpr int kRowBlock = 32;
static_assert(kRowBlock <= CNodeTriangleFlags::kPadding);

// Those sixteen bytes; the 32 bytes from `first` must be readable.
inline __m128i EveryOtherByte(const uint8_t* first)
{
    const __m128i low = _mm_set1_epi16(0x00ff);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 16));
    return _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
}

// The bytes of the sixteen nodes from x and of the sixteen from x + 1, as the 32 of the row from x.
inline void StoreInterleaved(uint8_t* out, __m128i even, __m128i odd)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(even, odd));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(even, odd));
}

// Bytes of a vector holding flags: 1 where every bit of the flags is set, else 0.
inline __m128i HasFlags(__m128i bytes, int flags)
{
    const __m128i bits = _mm_set1_epi8(char(flags));
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(bytes, bits), bits), _mm_set1_epi8(1));
}

// block(x) for blocks of kRowBlock nodes that cover the columns a .. b, the last one ending at b
// over nodes already done; one(x) for each node instead when there are fewer.
template <class TBlock, class TOne>
void ForRowBlocks(int a, int b, TBlock block, TOne one)
{
    if (b - a + 1 < kRowBlock)
    {
        for (int x = a; x <= b; ++x)
            one(x);
        return;
    }
    for (int x = a;; x += kRowBlock)
    {
        x = std::min(x, b - kRowBlock + 1);
        block(x);
        if (x + kRowBlock > b)
            return;
    }
}

} // namespace NJ7Creatures
