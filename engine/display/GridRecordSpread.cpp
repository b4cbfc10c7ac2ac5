#include "engine/display/GridRecordSpread.h"

#include <emmintrin.h>

namespace NJ7Engine
{

namespace
{
// Cell records are 12 bytes: 32-bit words of (patternA, patternB), (brightness, vertexColour,
// overlay, transitionA0) and (transitionB0, transitionA1, transitionB1, padding).
static_assert(sizeof(SEngineMapCell) == 12 && offsetof(SEngineMapCell, transitionB1) == 10);
// Node records are 4 bytes: landscape, flags, padding.
static_assert(sizeof(SEngineMapNode) == 4 && offsetof(SEngineMapNode, flags) == 2);

__m128i Load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }

void Store(void* at, __m128i value) { _mm_storeu_si128(static_cast<__m128i*>(at), value); }

// Words 0 and 1 of x and words 2 and 3 of y as the order picks them: the float shuffle on integer
// bits, which moves them unchanged.
template <int kOrder>
__m128i Pick(__m128i x, __m128i y)
{
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(x), _mm_castsi128_ps(y), kOrder));
}

// The three words a, b and c of four cells laid out as the records are: a0 b0 c0 a1 | b1 c1 a2
// b2 | c2 a3 b3 c3, each keeping the padding byte (the top byte of a c word) that lies there.
void StoreFourCells(uint8_t* out, __m128i a, __m128i b, __m128i c)
{
    const __m128i pad0 = _mm_set_epi32(0, int(0xFF000000u), 0, 0);
    const __m128i pad1 = _mm_set_epi32(0, 0, int(0xFF000000u), 0);
    const __m128i pad2 = _mm_set_epi32(int(0xFF000000u), 0, 0, int(0xFF000000u));
    // [a0 b0 a1 b1] and [c0 a0 c1 a1] -> a0 b0 c0 a1
    const __m128i out0 = Pick<_MM_SHUFFLE(3, 0, 1, 0)>(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, a));
    // [b0 c0 b1 c1] and [a2 b2 a3 b3] -> b1 c1 a2 b2
    const __m128i out1 = Pick<_MM_SHUFFLE(1, 0, 3, 2)>(_mm_unpacklo_epi32(b, c), _mm_unpackhi_epi32(a, b));
    // [c2 a2 c3 a3] and [b2 c2 b3 c3] -> c2 a3 b3 c3
    const __m128i out2 = Pick<_MM_SHUFFLE(3, 2, 3, 0)>(_mm_unpackhi_epi32(c, a), _mm_unpackhi_epi32(b, c));
    Store(out, _mm_or_si128(out0, _mm_and_si128(Load(out), pad0)));
    Store(out + 16, _mm_or_si128(out1, _mm_and_si128(Load(out + 16), pad1)));
    Store(out + 32, _mm_or_si128(out2, _mm_and_si128(Load(out + 32), pad2)));
}
} // namespace

void SpreadCellLayers(const SCellLayerViews& layers, SEngineMapCell* cells, size_t count)
{
    constexpr size_t kStep = 16;
    const size_t whole = count / kStep * kStep;
    uint8_t* out = reinterpret_cast<uint8_t*>(cells);
    const __m128i zero = _mm_setzero_si128();
    for (size_t i = 0; i < whole; i += kStep, out += kStep * sizeof(SEngineMapCell))
    {
        const __m128i patternA0 = Load(layers.patternA + i), patternA1 = Load(layers.patternA + i + 8);
        const __m128i patternB0 = Load(layers.patternB + i), patternB1 = Load(layers.patternB + i + 8);
        const __m128i brightness = Load(layers.brightness + i), colour = Load(layers.vertexColour + i);
        const __m128i overlay = Load(layers.overlay + i), a0 = Load(layers.transitions[0] + i);
        const __m128i b0 = Load(layers.transitions[1] + i), a1 = Load(layers.transitions[2] + i);
        const __m128i b1 = Load(layers.transitions[3] + i);
        // Byte pairs of the second and the third word, for cells 0 to 7 (lo) and 8 to 15 (hi).
        const __m128i lightLo = _mm_unpacklo_epi8(brightness, colour), lightHi = _mm_unpackhi_epi8(brightness, colour);
        const __m128i markLo = _mm_unpacklo_epi8(overlay, a0), markHi = _mm_unpackhi_epi8(overlay, a0);
        const __m128i edgeLo = _mm_unpacklo_epi8(b0, a1), edgeHi = _mm_unpackhi_epi8(b0, a1);
        const __m128i lastLo = _mm_unpacklo_epi8(b1, zero), lastHi = _mm_unpackhi_epi8(b1, zero);
        StoreFourCells(out, _mm_unpacklo_epi16(patternA0, patternB0), _mm_unpacklo_epi16(lightLo, markLo),
                       _mm_unpacklo_epi16(edgeLo, lastLo));
        StoreFourCells(out + 48, _mm_unpackhi_epi16(patternA0, patternB0), _mm_unpackhi_epi16(lightLo, markLo),
                       _mm_unpackhi_epi16(edgeLo, lastLo));
        StoreFourCells(out + 96, _mm_unpacklo_epi16(patternA1, patternB1), _mm_unpacklo_epi16(lightHi, markHi),
                       _mm_unpacklo_epi16(edgeHi, lastHi));
        StoreFourCells(out + 144, _mm_unpackhi_epi16(patternA1, patternB1), _mm_unpackhi_epi16(lightHi, markHi),
                       _mm_unpackhi_epi16(edgeHi, lastHi));
    }
    for (size_t i = whole; i < count; ++i)
    {
        SEngineMapCell& cell = cells[i];
        cell.patternA = layers.patternA[i];
        cell.patternB = layers.patternB[i];
        cell.brightness = layers.brightness[i];
        cell.vertexColour = layers.vertexColour[i];
        cell.overlayMask = layers.overlay[i];
        cell.transitionA0 = layers.transitions[0][i];
        cell.transitionB0 = layers.transitions[1][i];
        cell.transitionA1 = layers.transitions[2][i];
        cell.transitionB1 = layers.transitions[3][i];
    }
}

void SpreadNodeLayers(const uint8_t* flags, const uint16_t* landscapes, SEngineMapNode* nodes, size_t count)
{
    constexpr size_t kStep = 16;
    const size_t whole = count / kStep * kStep;
    uint8_t* out = reinterpret_cast<uint8_t*>(nodes);
    const __m128i zero = _mm_setzero_si128();
    const __m128i pad = _mm_set1_epi32(int(0xFF000000u));
    // The stored landscape none (0xFFFF) is the record's -1 bit for bit.
    for (size_t i = 0; i < whole; i += kStep, out += kStep * sizeof(SEngineMapNode))
    {
        const __m128i bits = Load(flags + i);
        const __m128i low = _mm_unpacklo_epi8(bits, zero), high = _mm_unpackhi_epi8(bits, zero);
        const __m128i landscape0 = Load(landscapes + i), landscape1 = Load(landscapes + i + 8);
        const __m128i words[4] = {_mm_unpacklo_epi16(landscape0, low), _mm_unpackhi_epi16(landscape0, low),
                                  _mm_unpacklo_epi16(landscape1, high), _mm_unpackhi_epi16(landscape1, high)};
        for (int k = 0; k < 4; ++k)
            Store(out + 16 * k, _mm_or_si128(words[k], _mm_and_si128(Load(out + 16 * k), pad)));
    }
    for (size_t i = whole; i < count; ++i)
    {
        nodes[i].flags = flags[i];
        nodes[i].landscape = int16_t(landscapes[i]);
    }
}

} // namespace NJ7Engine
