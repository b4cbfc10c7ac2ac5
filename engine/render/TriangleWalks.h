// The rasteriser's walks of a triangle's edges and spans, shared by its sources: the plain path's
// pixel loops and the fast path's walks in locals and vector lanes. The fast walks for one layer,
// two layers and three are each compiled in a source of their own (their many instantiations take
// the longest to build), and the rasteriser calls them through the functions declared at the end.
#pragma once

#include "engine/render/TriangleRasterizer.h"

#include "base/core/System.h"

#include <algorithm>
#include <climits>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace NJ7Engine
{
namespace RasterWalks
{
using Grundbau::CBitmap;
using Grundbau::CColor;
using Grundbau::SChannel;

constexpr int kFixedOne = 65536;

inline int64_t Component(const SRasterVertex& v, int i)
{
    switch (i)
    {
    case 0:
        return v.x;
    case 1:
        return v.u;
    case 2:
        return v.v;
    case 3:
        return v.shade;
    case 4:
        return v.red;
    case 5:
        return v.green;
    default:
        return v.blue;
    }
}

// Truncating division; in 32 bits where both fit, which is much faster and gives the same result.
inline int64_t Divide(int64_t value, int64_t divisor)
{
    if (value > INT32_MIN && value <= INT32_MAX && divisor > INT32_MIN && divisor <= INT32_MAX)
        return int32_t(value) / int32_t(divisor);
    return value / divisor;
}

struct SChannels
{
    SChannel red, green, blue;
};

// The shaded channel: the shade's 16.16 value >> 7 is the factor (128 gives 1.0); a brightened
// channel saturates at full intensity.
inline int ShadedChannel(int m, int c)
{
    int value = (m * c) >> 16;
    return value > 255 ? 255 : value;
}

// The tinted channel: the unsaturated shaded value times the tint (128 neutral), doubled at most.
inline int TintedChannel(int m, int c, int32_t tint)
{
    int shaded = (m * c) >> 16;
    int w = (tint >> 8) * shaded;
    return w < 0x800000 ? w >> 15 : 255;
}

// A channel whose layout is known when compiling: the same formulas as SChannel with constant
// shifts and masks, so the pixel loops of the usual formats need no variable shift.
template <uint32_t kMask, int kPosition, int kShift8, int kShift5>
struct SFixedChannel
{
    static constexpr uint32_t mask = kMask;
    static uint32_t Make(int value8) { return (uint32_t(value8 & 255) >> kShift8) << kPosition; }
    static uint32_t Get(uint32_t pixel) { return (pixel & kMask) >> kPosition; }
    static uint32_t Top5(uint32_t pixel)
    {
        if constexpr (kShift5 >= 0)
            return (pixel & kMask) >> kShift5;
        else
            return (pixel & kMask) << -kShift5;
    }
    static bool Matches(const SChannel& c)
    {
        return c.mask == kMask && c.position == kPosition && c.shift8 == kShift8 && c.shift5 == kShift5;
    }
};

template <typename TRed, typename TGreen, typename TBlue>
struct SFixedLayout
{
    TRed red;
    TGreen green;
    TBlue blue;
    static bool Matches(const SChannels& c)
    {
        return TRed::Matches(c.red) && TGreen::Matches(c.green) && TBlue::Matches(c.blue);
    }
};

// Red in bits 16 to 23, green 8 to 15, blue 0 to 7.
using SLayout888 =
    SFixedLayout<SFixedChannel<0xFF0000, 16, 0, 19>, SFixedChannel<0xFF00, 8, 0, 11>, SFixedChannel<0xFF, 0, 0, 3>>;
// 5-6-5 with red on top.
using SLayout565 =
    SFixedLayout<SFixedChannel<0xF800, 11, 3, 11>, SFixedChannel<0x07E0, 5, 2, 6>, SFixedChannel<0x1F, 0, 3, 0>>;

template <typename TPixel, typename TChannel>
inline int DestinationChannel(const TChannel& channel, TPixel pixel)
{
    if constexpr (sizeof(TPixel) == 2)
        return int(channel.Top5(pixel) << 3);
    else
        return int(channel.Get(pixel));
}

// The overlay blend works on the channel in place; the products are taken in 64 bits because a
// channel high in a 32-bit pixel times 255 leaves the signed (and for the top byte the unsigned)
// 32-bit range.
template <typename TChannel>
inline uint32_t MaskedChannel(const TChannel& channel, int shaded, uint32_t destination, int alpha)
{
    uint64_t source = channel.Make(shaded);
    uint64_t below = destination & channel.mask;
    return uint32_t(((source * uint64_t(alpha) + below * uint64_t(255 - alpha)) >> 8) & channel.mask);
}

// The pixel a kind makes of a texel's colour at the shade factor m and the tint, over the
// destination pixel d (read by the blended kinds).
template <typename TPixel, int kKind, typename TLayout>
inline TPixel ShadePixel(const TLayout& ch, const CColor c, int m, int32_t red, int32_t green, int32_t blue, int alpha,
                         TPixel d)
{
    if constexpr (kKind == 0)
        return TPixel(ch.red.Make(ShadedChannel(m, c.red)) | ch.green.Make(ShadedChannel(m, c.green)) |
                      ch.blue.Make(ShadedChannel(m, c.blue)));
    else if constexpr (kKind == 1)
        return TPixel(ch.red.Make(TintedChannel(m, c.red, red)) | ch.green.Make(TintedChannel(m, c.green, green)) |
                      ch.blue.Make(TintedChannel(m, c.blue, blue)));
    else if constexpr (kKind == 2)
    {
        auto blend = [&](const auto& channel, int value)
        { return channel.Make((value * alpha + DestinationChannel(channel, d) * (255 - alpha)) >> 8); };
        return TPixel(blend(ch.red, TintedChannel(m, c.red, red)) | blend(ch.green, TintedChannel(m, c.green, green)) |
                      blend(ch.blue, TintedChannel(m, c.blue, blue)));
    }
    else
        return TPixel(MaskedChannel(ch.red, ShadedChannel(m, c.red), d, alpha) |
                      MaskedChannel(ch.green, ShadedChannel(m, c.green), d, alpha) |
                      MaskedChannel(ch.blue, ShadedChannel(m, c.blue), d, alpha));
}

// One span: the interpolated values and their steps are locals, the span's end is computed once.
template <typename TPixel, int kKind, typename TLayout>
inline void FillSpan(TPixel* out, const SRasterSpan& span, const TLayout& ch, const uint8_t* texture,
                     const uint8_t* alphaTexture, const CColor* colours)
{
    TPixel* const end = out + span.count;
    // The texture coordinates step modulo 2^32, as the vector lanes do: only their bits 16 to 23
    // are read, and a span whose coordinates run past the 32-bit range wraps instead of
    // overflowing.
    uint32_t u = uint32_t(span.u), v = uint32_t(span.v);
    int32_t shade = span.shade;
    int32_t red = span.red, green = span.green, blue = span.blue;
    const uint32_t du = uint32_t(span.du), dv = uint32_t(span.dv);
    const int32_t dshade = span.dshade;
    const int32_t dred = span.dred, dgreen = span.dgreen, dblue = span.dblue;
    for (; out != end; ++out)
    {
        // Rows and columns wrap at the texture's size, so no vertex can reach outside it.
        const int texel = int((v >> 16) & 255) * CTriangleRasterizer::kTextureSize + int((u >> 16) & 255);
        const int alpha = kKind >= 2 ? alphaTexture[texel] : 0;
        *out = ShadePixel<TPixel, kKind>(ch, colours[texture[texel]], shade >> 7, red, green, blue, alpha,
                                         kKind >= 2 ? *out : TPixel(0));
        u += du;
        v += dv;
        shade += dshade;
        if constexpr (kKind == 1 || kKind == 2)
        {
            red += dred;
            green += dgreen;
            blue += dblue;
        }
    }
}

template <typename TPixel, int kKind, typename TLayout>
void FillLines(CBitmap& target, const SRasterSpan* spans, int lines, int firstRow, const TLayout layout,
               const uint8_t* texture, const uint8_t* alphaTexture, const CColor* colours)
{
    // Everything the pixel loop reads is copied to locals first: the pixels it writes could
    // otherwise alias the span table and the formats, and each store would force a reload.
    const TLayout ch = layout;
    TPixel* const row0 = static_cast<TPixel*>(target.GetPixelAddress(0, firstRow));
    const intptr_t pitch = target.GetPitch(); // in pixels
    for (int line = 0; line < lines; ++line)
    {
        const SRasterSpan span = spans[line];
        if (span.count < 1)
            continue;
        TPixel* out = row0 + pitch * line + span.x;
        FillSpan<TPixel, kKind>(out, span, ch, texture, alphaTexture, colours);
    }
}

#if defined(__x86_64__)
#define NJ7_RASTER_AVX2 1
// Eight pixels at a time for the 8-8-8 layout of 32-bit targets, on 64-bit processors with AVX2
// (texel indices and colours move between vector and 64-bit scalar registers): the same integer
// formulas lane by lane, so every pixel equals the one the scalar loop gives.
// The values of eight lanes and their step over eight pixels; they wrap like the scalar sums do.
__attribute__((target("avx2"))) inline __m256i LaneStart(int32_t value, int32_t delta, __m256i lane)
{
    return _mm256_add_epi32(_mm256_set1_epi32(value), _mm256_mullo_epi32(lane, _mm256_set1_epi32(delta)));
}
__attribute__((target("avx2"))) inline __m256i LaneStep(int32_t delta)
{
    return _mm256_set1_epi32(int32_t(uint32_t(delta) * 8u));
}

// One channel of eight pixels of the 8-8-8 layout, placed at its position.
template <int kKind, int kPosition>
__attribute__((target("avx2"))) inline __m256i Channel8(__m256i m, __m256i colour, __m256i tint, __m256i alpha,
                                                        __m256i destination)
{
    const __m256i byteMask = _mm256_set1_epi32(255);
    const __m256i c = _mm256_and_si256(_mm256_srli_epi32(colour, kPosition), byteMask);
    const __m256i product = _mm256_srai_epi32(_mm256_mullo_epi32(m, c), 16);
    __m256i value;
    if constexpr (kKind == 0 || kKind == 3)
        value = _mm256_min_epi32(product, byteMask);
    else
    {
        const __m256i w = _mm256_mullo_epi32(_mm256_srai_epi32(tint, 8), product);
        value =
            _mm256_blendv_epi8(byteMask, _mm256_srai_epi32(w, 15), _mm256_cmpgt_epi32(_mm256_set1_epi32(0x800000), w));
    }
    if constexpr (kKind >= 2)
    {
        // The masked blend takes the source channel as it would be placed in the pixel.
        if constexpr (kKind == 3)
            value = _mm256_and_si256(value, byteMask);
        const __m256i below = _mm256_and_si256(_mm256_srli_epi32(destination, kPosition), byteMask);
        const __m256i inverse = _mm256_sub_epi32(byteMask, alpha);
        value = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(value, alpha), _mm256_mullo_epi32(below, inverse)), 8);
    }
    return _mm256_slli_epi32(_mm256_and_si256(value, byteMask), kPosition);
}

// The values of eight lanes from a span's pixel first on, of a 16.16 value and its step.
__attribute__((target("avx2"), always_inline)) inline __m256i LanesAt(int32_t value, int32_t delta, uint32_t first)
{
    return LaneStart(int32_t(uint32_t(value) + uint32_t(delta) * first), delta,
                     _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Two 32-bit values as the halves of one, the first low.
inline uint64_t Pair(int first, int second) { return uint32_t(first) | uint64_t(uint32_t(second)) << 32; }

// The palette colours of eight texels, and their alpha where wanted; of the first four only, the
// others 0, for the last block of a span that ends within them (kHalf).
template <bool kAlpha, bool kHalf = false>
__attribute__((target("avx2"), always_inline)) inline __m256i
Texels888Avx2(__m256i u, __m256i v, const uint8_t* texture, const uint8_t* alphaTexture, const int* palette,
              __m256i& alpha)
{
    // The texel's column is the third byte of u and its row that of v: both moved into place at once.
    const __m256i column = _mm256_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1, 2, -1, -1, -1,
                                            6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1);
    const __m256i row = _mm256_setr_epi8(-1, 2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1, 2, -1, -1,
                                         -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1);
    const __m256i texel = _mm256_or_si256(_mm256_shuffle_epi8(u, column), _mm256_shuffle_epi8(v, row));
    // The indices leave the vector two at a time, as 64-bit halves split in scalar registers, which
    // takes half the vector operations of moving them out one by one. Unsigned, so that no index
    // needs widening with its sign.
    const __m128i low = _mm256_castsi256_si128(texel);
    const uint64_t pair0 = uint64_t(_mm_cvtsi128_si64(low)), pair1 = uint64_t(_mm_extract_epi64(low, 1));
    uint32_t t[8] = {uint32_t(pair0), uint32_t(pair0 >> 32), uint32_t(pair1), uint32_t(pair1 >> 32)};
    if constexpr (!kHalf)
    {
        const __m128i high = _mm256_extracti128_si256(texel, 1);
        const uint64_t pair2 = uint64_t(_mm_cvtsi128_si64(high)), pair3 = uint64_t(_mm_extract_epi64(high, 1));
        t[4] = uint32_t(pair2);
        t[5] = uint32_t(pair2 >> 32);
        t[6] = uint32_t(pair3);
        t[7] = uint32_t(pair3 >> 32);
    }
    // The colours go back in the same way: two joined in a scalar register, moved in as one.
    auto colours = [&](int i) __attribute__((target("avx2"), always_inline))
    {
        return _mm_insert_epi64(_mm_cvtsi64_si128(int64_t(Pair(palette[texture[t[i]]], palette[texture[t[i + 1]]]))),
                                int64_t(Pair(palette[texture[t[i + 2]]], palette[texture[t[i + 3]]])), 1);
    };
    auto alphas = [&](int i) __attribute__((target("avx2"), always_inline))
    {
        return _mm_insert_epi64(_mm_cvtsi64_si128(int64_t(Pair(alphaTexture[t[i]], alphaTexture[t[i + 1]]))),
                                int64_t(Pair(alphaTexture[t[i + 2]], alphaTexture[t[i + 3]])), 1);
    };
    if constexpr (kHalf)
    {
        if constexpr (kAlpha)
            alpha = _mm256_zextsi128_si256(alphas(0));
        return _mm256_zextsi128_si256(colours(0));
    }
    if constexpr (kAlpha)
        alpha = _mm256_inserti128_si256(_mm256_castsi128_si256(alphas(0)), alphas(4), 1);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(colours(0)), colours(4), 1);
}

template <int kKind>
__attribute__((target("avx2"), always_inline)) inline __m256i
Pixels888Avx2(__m256i m, __m256i colour, __m256i red, __m256i green, __m256i blue, __m256i alpha, __m256i destination)
{
    return _mm256_or_si256(_mm256_or_si256(Channel8<kKind, 16>(m, colour, red, alpha, destination),
                                           Channel8<kKind, 8>(m, colour, green, alpha, destination)),
                           Channel8<kKind, 0>(m, colour, blue, alpha, destination));
}

// One value of a span in eight lanes, started at a pixel and stepped by eight pixels.
struct SLane
{
    __m256i value, step;
    int32_t start, delta;
    __attribute__((target("avx2"), always_inline)) void Set(int64_t first, int64_t perPixel)
    {
        start = int32_t(first);
        delta = int32_t(perPixel);
        step = LaneStep(delta);
    }
    __attribute__((target("avx2"), always_inline)) void Start(uint32_t pixel) { value = LanesAt(start, delta, pixel); }
    __attribute__((target("avx2"), always_inline)) void Step() { value = _mm256_add_epi32(value, step); }
};

// The pixels of a triangle's span, eight at a time; the destination is read only by the blended
// kinds.
struct SLayerSource;

// What the blocks of a span read besides their lanes: a texture with its alpha texture and
// palette, or the sources of a layered triangle's layers.
struct SBlockTextures
{
    const uint8_t *texture, *alphaTexture;
    const int* palette;
};
struct SBlockLayers
{
    const SLayerSource* sources;
};

template <int kN, int kKind>
struct SBlock888 : SBlockTextures
{
    static constexpr bool kTint = kKind == 1 || kKind == 2;
    static constexpr bool kReads = kKind >= 2;
    static constexpr bool kHalves = false;
    using TContext = SBlockTextures;
    SLane u, v, shade, red, green, blue;
    __attribute__((target("avx2"), always_inline)) void Set(const int64_t* values, const int64_t* deltas)
    {
        u.Set(values[1], deltas[1]);
        v.Set(values[2], deltas[2]);
        shade.Set(values[3], deltas[3]);
        if constexpr (kTint)
        {
            red.Set(values[4], deltas[4]);
            green.Set(values[5], deltas[5]);
            blue.Set(values[6], deltas[6]);
        }
    }
    __attribute__((target("avx2"), always_inline)) void Begin() { Start(0); }
    // From the block after the last whole one of a span to the block of its last eight pixels.
    __attribute__((target("avx2"), always_inline)) void ToLastEight(int32_t count, int32_t)
    {
        Start(uint32_t(count - 8));
    }
    __attribute__((target("avx2"), always_inline)) void Start(uint32_t pixel)
    {
        u.Start(pixel);
        v.Start(pixel);
        shade.Start(pixel);
        if constexpr (kTint)
        {
            red.Start(pixel);
            green.Start(pixel);
            blue.Start(pixel);
        }
    }
    __attribute__((target("avx2"), always_inline)) void Step()
    {
        u.Step();
        v.Step();
        shade.Step();
        if constexpr (kTint)
        {
            red.Step();
            green.Step();
            blue.Step();
        }
    }
    __attribute__((target("avx2"), always_inline)) __m256i Pixels(__m256i destination) const
    {
        __m256i alpha = _mm256_setzero_si256();
        const __m256i colour = Texels888Avx2<kReads>(u.value, v.value, texture, alphaTexture, palette, alpha);
        const __m256i none = _mm256_setzero_si256();
        return Pixels888Avx2<kKind>(_mm256_srai_epi32(shade.value, 7), colour, kTint ? red.value : none,
                                    kTint ? green.value : none, kTint ? blue.value : none, alpha, destination);
    }
};

// A block's pixels, of its first four lanes only where kHalf (blocks that can, kHalves).
template <bool kHalf, typename TBlock>
__attribute__((target("avx2"), always_inline)) inline __m256i BlockPixels(const TBlock& block, __m256i destination)
{
    if constexpr (kHalf)
        return block.template Pixels<true>(destination);
    else
        return block.Pixels(destination);
}

// The last block of a span, from pixel first on, which has fewer than eight pixels left: where they
// are four or fewer, only its first four lanes are computed (kHalf), and a block that only writes
// ends with the last four pixels.
template <bool kHalf, typename TBlock>
__attribute__((target("avx2"), always_inline)) inline void FillLastBlock(uint32_t* out, int32_t count, int32_t first,
                                                                         bool roomBehind, TBlock& block)
{
    if (!TBlock::kReads && count >= 8)
    {
        if constexpr (kHalf)
        {
            block.ToLastFour(count, first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 4),
                             _mm256_castsi256_si128(BlockPixels<true>(block, _mm256_setzero_si256())));
        }
        else
        {
            block.ToLastEight(count, first);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + count - 8), block.Pixels(_mm256_setzero_si256()));
        }
        return;
    }
    const __m256i inside =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    uint32_t* const last = out + first;
    if (TBlock::kReads && roomBehind)
    {
        const __m256i destination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(last),
                            _mm256_blendv_epi8(destination, BlockPixels<kHalf>(block, destination), inside));
        return;
    }
    __m256i destination = _mm256_setzero_si256();
    if constexpr (TBlock::kReads)
        destination = _mm256_maskload_epi32(reinterpret_cast<const int*>(last), inside);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(last), inside, BlockPixels<kHalf>(block, destination));
}

// One span of count pixels, eight at a time. A span whose blocks only write, eight pixels or
// longer, ends with the block of its last eight pixels, or of its last four where no more than
// four are left after its whole blocks, which overlaps the block before it and writes the same
// values there again; the other spans end with a block that writes only its
// lanes inside the span. The dropped lanes compute pixels of texels that still lie within the
// texture. Blocks that read the pixels read those a last block covers, which where eight pixels
// still lie in the target's row is one plain load (the pixels beyond the span are written back
// unchanged).
template <typename TBlock>
__attribute__((target("avx2"), always_inline)) inline void FillSpan888Avx2(uint32_t* out, int32_t count,
                                                                           bool roomBehind, TBlock& block)
{
    int32_t first = 0;
    block.Begin();
    for (; first + 8 <= count; first += 8)
    {
        __m256i destination = _mm256_setzero_si256();
        if constexpr (TBlock::kReads)
            destination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + first));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + first), block.Pixels(destination));
        block.Step();
    }
    if (first == count)
        return;
    if constexpr (TBlock::kHalves)
        if (count - first <= 4)
            return FillLastBlock<true>(out, count, first, roomBehind, block);
    FillLastBlock<false>(out, count, first, roomBehind, block);
}

#endif

template <typename TPixel, typename TLayout>
void FillKindIn(int kind, CBitmap& target, const SRasterSpan* spans, int lines, int firstRow, const TLayout& ch,
                const uint8_t* texture, const uint8_t* alphaTexture, const CColor* colours)
{
    switch (kind)
    {
    case 0:
        FillLines<TPixel, 0>(target, spans, lines, firstRow, ch, texture, alphaTexture, colours);
        break;
    case 1:
        FillLines<TPixel, 1>(target, spans, lines, firstRow, ch, texture, alphaTexture, colours);
        break;
    case 2:
        FillLines<TPixel, 2>(target, spans, lines, firstRow, ch, texture, alphaTexture, colours);
        break;
    default:
        FillLines<TPixel, 3>(target, spans, lines, firstRow, ch, texture, alphaTexture, colours);
        break;
    }
}

// The plain path's spans, pixel by pixel. The usual layout of each depth gets loops with
// constant shifts; any other the general ones.
template <typename TPixel>
void FillKind(int kind, CBitmap& target, const SRasterSpan* spans, int lines, int firstRow, const SChannels& ch,
              const uint8_t* texture, const uint8_t* alphaTexture, const CColor* colours)
{
    using TFixed = std::conditional_t<sizeof(TPixel) == 2, SLayout565, SLayout888>;
    if (TFixed::Matches(ch))
        FillKindIn<TPixel>(kind, target, spans, lines, firstRow, TFixed{}, texture, alphaTexture, colours);
    else
        FillKindIn<TPixel>(kind, target, spans, lines, firstRow, ch, texture, alphaTexture, colours);
}

// The fast path walks a triangle's edges and fills each span as it is made, with every value in
// locals; the values and their rounding are those of Setup, FillSpanTable and l_Span, which stay
// the plain path (tests hold the two to each other). A corner carries kN values, x first; a
// single triangle's are x, u, v and shade, then the tint.
template <int kN>
struct SWalkCorner
{
    int y;
    int64_t value[kN];
};

template <int kN>
struct SWalkEdge
{
    int64_t value[kN];
    int64_t step[kN];
};

template <int kN>
inline void StartEdge(SWalkEdge<kN>& edge, const SWalkCorner<kN>& from, const SWalkCorner<kN>& to, int64_t lines)
{
    const int64_t height = int64_t(to.y) - from.y;
    for (int i = 0; i < kN; ++i)
    {
        edge.step[i] = height != 0 ? Divide((to.value[i] - from.value[i]) * kFixedOne, height) : 0;
        edge.value[i] = from.value[i] * kFixedOne + edge.step[i] * lines;
    }
}

template <int kN>
SWalkCorner<kN> SingleCorner(const SRasterVertex& v)
{
    const int64_t values[7] = {v.x, v.u, v.v, v.shade, v.red, v.green, v.blue};
    SWalkCorner<kN> corner{v.y, {}};
    std::copy(values, values + kN, corner.value);
    return corner;
}

// A triangle's corners sorted by row (on equal rows the lower corner number first), whether the
// edge from the top to the bottom is the left one, and its lines inside a target of height rows,
// counted from the top: from first to lineCount, the middle corner at middleLine.
template <int kN>
struct SWalkOrder
{
    const SWalkCorner<kN>* top;
    const SWalkCorner<kN>* middle;
    const SWalkCorner<kN>* bottom;
    bool leftEndsAtBottom;
    int64_t first, lineCount, middleLine;

    SWalkOrder(const SWalkCorner<kN> (&corners)[3], int height)
        : top(&corners[0]), middle(&corners[1]), bottom(&corners[2])
    {
        if (middle->y < top->y)
            std::swap(top, middle);
        if (bottom->y < middle->y)
            std::swap(middle, bottom);
        if (middle->y < top->y)
            std::swap(top, middle);
        if (middle->y == top->y)
            leftEndsAtBottom = top->value[0] <= middle->value[0];
        else
            leftEndsAtBottom = Divide((bottom->value[0] - top->value[0]) * kFixedOne, int64_t(bottom->y) - top->y) <=
                               Divide((middle->value[0] - top->value[0]) * kFixedOne, int64_t(middle->y) - top->y);
        first = top->y < 0 ? -int64_t(top->y) : 0;
        lineCount = bottom->y > height ? int64_t(height) - top->y : int64_t(bottom->y) - top->y;
        middleLine = int64_t(middle->y) - top->y;
    }
};

// Calls fill(row, x, count, values, deltas) for every span of the triangle inside a target of
// width x height, with the values at its first pixel and their steps (index 1 on).
template <int kN, typename TFill>
__attribute__((always_inline)) inline void WalkTriangle(const SWalkCorner<kN> (&corners)[3], int width, int height,
                                                        TFill& fill)
{
    const SWalkOrder<kN> order(corners, height);
    if (order.lineCount <= order.first)
        return;
    const auto [top, middle, bottom, leftEndsAtBottom, first, lineCount, middleLine] = order;
    SWalkEdge<kN> toBottom, toMiddle;
    StartEdge(toBottom, *top, *bottom, first);
    StartEdge(toMiddle, *top, *middle, first);
    SWalkEdge<kN>& left = leftEndsAtBottom ? toBottom : toMiddle;
    SWalkEdge<kN>& right = leftEndsAtBottom ? toMiddle : toBottom;
    bool restarted = false;
    for (int64_t line = first; line < lineCount; ++line)
    {
        if (!restarted && line >= middleLine)
        {
            restarted = true;
            if (middle->y != bottom->y)
                StartEdge(toMiddle, *middle, *bottom, line - middleLine);
        }
        int64_t x = left.value[0] >> 16;
        const int64_t right0 = right.value[0] >> 16;
        int64_t count = right0 - x;
        if (count > 0)
        {
            int64_t values[kN], deltas[kN];
            for (int i = 1; i < kN; ++i)
            {
                values[i] = left.value[i];
                deltas[i] = Divide(right.value[i] - left.value[i], count);
            }
            if (x < 0)
            {
                for (int i = 1; i < kN; ++i)
                    values[i] -= deltas[i] * x;
                count += x;
                x = 0;
            }
            if (right0 > width)
                count -= right0 - width;
            if (count > 0)
                fill(int(top->y + line), int(x), int(count), values, deltas);
        }
        for (int i = 0; i < kN; ++i)
        {
            left.value[i] += left.step[i];
            right.value[i] += right.step[i];
        }
    }
}

// A single triangle's span as the pixel loops take it.
template <int kN>
inline SRasterSpan MakeSpan(int x, int count, const int64_t* values, const int64_t* deltas)
{
    SRasterSpan span{};
    span.x = x;
    span.count = count;
    int32_t* out = &span.u;
    for (int i = 1; i < kN; ++i)
    {
        out[2 * (i - 1)] = int32_t(values[i]);
        out[2 * (i - 1) + 1] = int32_t(deltas[i]);
    }
    return span;
}

// The spans of one kind into the rows of a target, pixel by pixel.
template <int kN, typename TPixel, int kKind, typename TLayout>
struct SScalarFill
{
    TPixel* row0;
    intptr_t pitch;
    TLayout layout;
    const uint8_t *texture, *alphaTexture;
    const CColor* colours;
    void operator()(int row, int x, int count, const int64_t* values, const int64_t* deltas) const
    {
        FillSpan<TPixel, kKind>(row0 + pitch * row + x, MakeSpan<kN>(x, count, values, deltas), layout, texture,
                                alphaTexture, colours);
    }
};

template <int kN, typename TPixel, int kKind, typename TLayout>
void WalkScalar(const SRasterVertex (&vertices)[3], CBitmap& target, const TLayout& layout, const uint8_t* texture,
                const uint8_t* alphaTexture, const CColor* colours)
{
    const SWalkCorner<kN> corners[3] = {SingleCorner<kN>(vertices[0]), SingleCorner<kN>(vertices[1]),
                                        SingleCorner<kN>(vertices[2])};
    SScalarFill<kN, TPixel, kKind, TLayout> fill{
        static_cast<TPixel*>(target.GetPixelAddress(0, 0)), target.GetPitch(), layout, texture, alphaTexture, colours};
    WalkTriangle<kN>(corners, target.GetWidth(), target.GetHeight(), fill);
}

#ifdef NJ7_RASTER_AVX2
template <int kN>
struct SNarrow;

// The spans of a walk filled by a kind of block, which holds the textures; the lanes are copied
// to locals for each span, since the pixel stores could alias the members of an object elsewhere.
template <typename TBlock>
struct SBlockFill
{
    uint32_t* row0;
    intptr_t pitch;
    int width;
    typename TBlock::TContext context;
    __attribute__((target("avx2"))) void operator()(int row, int x, int count, const int64_t* values,
                                                    const int64_t* deltas) const
    {
        Fill(row, x, count, values, deltas);
    }
    // The narrow walk's spans, inlined into it, so that the lanes never leave the registers.
    template <int kN>
    __attribute__((target("avx2"), always_inline)) void operator()(int row, int x, int count, const SNarrow<kN>& values,
                                                                   const SNarrow<kN>& deltas) const
    {
        Fill(row, x, count, values, deltas);
    }
    template <typename TValues>
    __attribute__((target("avx2"), always_inline)) void Fill(int row, int x, int count, const TValues& values,
                                                             const TValues& deltas) const
    {
        // Only the textures are copied in: the lanes are set from the span.
        TBlock lanes;
        static_cast<typename TBlock::TContext&>(lanes) = context;
        lanes.Set(values, deltas);
        FillSpan888Avx2(row0 + pitch * row + x, count, x + ((count + 7) & ~7) <= width, lanes);
    }
};
#endif

template <typename TPixel, typename TLayout>
void WalkKind(int kind, const SRasterVertex (&vertices)[3], CBitmap& target, const TLayout& layout,
              const uint8_t* texture, const uint8_t* alphaTexture, const CColor* colours)
{
    switch (kind)
    {
    case 0:
        return WalkScalar<4, TPixel, 0>(vertices, target, layout, texture, alphaTexture, colours);
    case 1:
        return WalkScalar<7, TPixel, 1>(vertices, target, layout, texture, alphaTexture, colours);
    case 2:
        return WalkScalar<7, TPixel, 2>(vertices, target, layout, texture, alphaTexture, colours);
    default:
        return WalkScalar<4, TPixel, 3>(vertices, target, layout, texture, alphaTexture, colours);
    }
}

#ifdef NJ7_RASTER_AVX2
// The narrow walk of the 8-8-8 fast path. Where every value of every corner lies within +-16383,
// its 16.16 form and any difference of two such fit 32 bits, so the edges and spans are worked out
// in eight 32-bit lanes at once instead of value by value in 64 bits. The steps are divided in
// double precision, which is exact for 32-bit operands: a quotient that is not whole lies at least
// 1 / divisor from the next whole number, far more than the rounding of a 53-bit mantissa, so
// truncating it gives the integer quotient. Where the shades and tints also lie within 0 to 255,
// every interpolated shade and tint does too, and the channels are shaded in 16-bit lanes, the
// four bytes of a pixel side by side: the same integer formulas, split so that no product leaves
// 16 bits (see SShadeWords).
constexpr int kNarrowLimit = 16383;
constexpr int kNarrowRows = 1 << 29;

template <int kN>
struct SNarrow
{
    static constexpr int kRegs = (kN + 7) / 8;
    __m256i r[kRegs];
};

// The truncated quotients of the lanes by a divisor of 1 or more.
template <int kN>
__attribute__((target("avx2"), always_inline)) inline SNarrow<kN> DivideLanes(const SNarrow<kN>& n, int32_t divisor)
{
    SNarrow<kN> q;
    const __m256d d = _mm256_set1_pd(double(divisor));
    for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
    {
        const __m128i low = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(n.r[k])), d));
        if (kN - 8 * k > 4)
        {
            const __m128i high =
                _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(n.r[k], 1)), d));
            q.r[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        }
        else
            q.r[k] = _mm256_inserti128_si256(_mm256_setzero_si256(), low, 0);
    }
    return q;
}

// The reciprocals of the span lengths up to kReciprocals, rounded to double: a span's steps are its
// differences times the reciprocal of its length, moved away from zero by 2^-20 and truncated.
// That is the truncated quotient for every 32-bit difference a and length c below 2^19: the
// product lies within |a / c| x 2^-52 < 2^-21 of a / c, and the sum within a further 2^-22 of
// a / c + 2^-20 (its magnitude is below 2^31); a whole quotient thus lies just beyond the whole
// number, away from zero, and any other at least 1 / c > 2^-19 from the next whole number lies
// between the same whole numbers as before.
constexpr int kReciprocals = 4096;

struct SReciprocals
{
    double of[kReciprocals + 1];
    SReciprocals()
    {
        of[0] = 0;
        for (int c = 1; c <= kReciprocals; ++c)
            of[c] = 1.0 / double(c);
    }
};
inline const SReciprocals g_reciprocals;

// The truncated quotients of the lanes by a divisor of 1 to kReciprocals, as DivideLanes gives.
template <int kN>
__attribute__((target("avx2"), always_inline)) inline SNarrow<kN> DivideLanesByReciprocal(const SNarrow<kN>& n,
                                                                                          int32_t divisor)
{
    SNarrow<kN> q;
    const __m256d r = _mm256_set1_pd(g_reciprocals.of[divisor]);
    const __m256d sign = _mm256_set1_pd(-0.0), nudge = _mm256_set1_pd(1.0 / (1 << 20));
    auto quarter = [&](__m128i lanes) __attribute__((target("avx2"), always_inline))
    {
        const __m256d a = _mm256_cvtepi32_pd(lanes);
        const __m256d away = _mm256_or_pd(_mm256_and_pd(a, sign), nudge);
        return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(a, r), away));
    };
    for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
    {
        const __m128i low = quarter(_mm256_castsi256_si128(n.r[k]));
        if (kN - 8 * k > 4)
            q.r[k] =
                _mm256_inserti128_si256(_mm256_castsi128_si256(low), quarter(_mm256_extracti128_si256(n.r[k], 1)), 1);
        else
            q.r[k] = _mm256_inserti128_si256(_mm256_setzero_si256(), low, 0);
    }
    return q;
}

template <int kN>
__attribute__((target("avx2"), always_inline)) inline SNarrow<kN> LoadNarrow(const int64_t* values)
{
    alignas(32) int32_t lanes[SNarrow<kN>::kRegs * 8] = {};
    for (int i = 0; i < kN; ++i)
        lanes[i] = int32_t(values[i]);
    SNarrow<kN> out;
    for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
        out.r[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes + 8 * k));
    return out;
}

// Whether every value of the corners lies within the narrow limit and their rows within reach.
template <int kN>
bool FitsNarrow(const SWalkCorner<kN> (&corners)[3])
{
    for (const SWalkCorner<kN>& c : corners)
    {
        if (c.y < -kNarrowRows || c.y > kNarrowRows)
            return false;
        for (int i = 0; i < kN; ++i)
            if (c.value[i] < -kNarrowLimit || c.value[i] > kNarrowLimit)
                return false;
    }
    return true;
}

template <int kN>
struct SNarrowEdge
{
    SNarrow<kN> value, step;
};

// As StartEdge: the step (end - start) x 65536 / height, the value at the start advanced by lines.
template <int kN>
__attribute__((target("avx2"), always_inline)) inline void
StartNarrowEdge(SNarrowEdge<kN>& edge, const SNarrow<kN>& from, int fromY, const SNarrow<kN>& to, int toY,
                int64_t lines)
{
    const int32_t height = int32_t(int64_t(toY) - fromY);
    SNarrow<kN> diff;
    for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
        diff.r[k] = _mm256_slli_epi32(_mm256_sub_epi32(to.r[k], from.r[k]), 16);
    if (height != 0)
        edge.step = DivideLanes(diff, height);
    else
        for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
            edge.step.r[k] = _mm256_setzero_si256();
    const __m256i advance = _mm256_set1_epi32(int32_t(lines));
    for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
        edge.value.r[k] =
            _mm256_add_epi32(_mm256_slli_epi32(from.r[k], 16), _mm256_mullo_epi32(edge.step.r[k], advance));
}

// WalkTriangle for corners that fit the narrow limit: the same spans, the same values and steps.
// Calls fill(row, x, count, values, deltas) with the lanes of the values at the span's first pixel
// and their steps.
// The walk with the side of the edge from the top to the bottom known when compiling, so that both
// edges stay in registers.
template <bool kLeftEndsAtBottom, int kN, typename TFill>
__attribute__((target("avx2"), always_inline)) inline void WalkNarrowSides(const SWalkOrder<kN>& order, int width,
                                                                           TFill& fill)
{
    const auto [top, middle, bottom, leftEndsAtBottom, first, lineCount, middleLine] = order;
    const SNarrow<kN> nTop = LoadNarrow<kN>(top->value), nMiddle = LoadNarrow<kN>(middle->value);
    const SNarrow<kN> nBottom = LoadNarrow<kN>(bottom->value);
    SNarrowEdge<kN> toBottom, toMiddle;
    StartNarrowEdge(toBottom, nTop, top->y, nBottom, bottom->y, first);
    StartNarrowEdge(toMiddle, nTop, top->y, nMiddle, middle->y, first);
    SNarrowEdge<kN>& left = kLeftEndsAtBottom ? toBottom : toMiddle;
    SNarrowEdge<kN>& right = kLeftEndsAtBottom ? toMiddle : toBottom;
    // Lines above the middle vertex, then from it on with the edge that ended there restarted.
    int64_t line = first;
    for (int part = 0; part < 2; ++part)
    {
        const int64_t end = part == 0 ? std::min(middleLine, lineCount) : lineCount;
        if (part == 1 && line < lineCount && middle->y != bottom->y)
            StartNarrowEdge(toMiddle, nMiddle, middle->y, nBottom, bottom->y, line - middleLine);
        for (; line < end; ++line)
        {
            int32_t x = _mm256_cvtsi256_si32(left.value.r[0]) >> 16;
            const int32_t right0 = _mm256_cvtsi256_si32(right.value.r[0]) >> 16;
            int32_t count = right0 - x;
            if (count > 0)
            {
                SNarrow<kN> diff, values = left.value;
                for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
                    diff.r[k] = _mm256_sub_epi32(right.value.r[k], left.value.r[k]);
                const SNarrow<kN> deltas =
                    count <= kReciprocals ? DivideLanesByReciprocal(diff, count) : DivideLanes(diff, count);
                if (x < 0)
                {
                    const __m256i skip = _mm256_set1_epi32(x);
                    for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
                        values.r[k] = _mm256_sub_epi32(values.r[k], _mm256_mullo_epi32(deltas.r[k], skip));
                    count += x;
                    x = 0;
                }
                if (right0 > width)
                    count -= right0 - width;
                if (count > 0)
                    fill(int(top->y + line), x, count, values, deltas);
            }
            for (int k = 0; k < SNarrow<kN>::kRegs; ++k)
            {
                left.value.r[k] = _mm256_add_epi32(left.value.r[k], left.step.r[k]);
                right.value.r[k] = _mm256_add_epi32(right.value.r[k], right.step.r[k]);
            }
        }
    }
}

template <int kN, typename TFill>
__attribute__((target("avx2"), always_inline)) inline void WalkNarrow(const SWalkCorner<kN> (&corners)[3], int width,
                                                                      int height, TFill& fill)
{
    const SWalkOrder<kN> order(corners, height);
    if (order.lineCount <= order.first)
        return;
    if (order.leftEndsAtBottom)
        WalkNarrowSides<true>(order, width, fill);
    else
        WalkNarrowSides<false>(order, width, fill);
}

// One interpolated value in eight lanes: pixels 0 to 7 of a block, and its step over eight pixels.
struct SNarrowLane
{
    __m256i value, step;
    template <int kN>
    __attribute__((target("avx2"), always_inline)) void Set(const SNarrow<kN>& values, const SNarrow<kN>& deltas,
                                                            int index)
    {
        const __m256i lane = _mm256_set1_epi32(index % 8);
        const __m256i start = _mm256_permutevar8x32_epi32(values.r[index / 8], lane);
        const __m256i delta = _mm256_permutevar8x32_epi32(deltas.r[index / 8], lane);
        value = _mm256_add_epi32(start, _mm256_mullo_epi32(delta, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        step = _mm256_slli_epi32(delta, 3);
    }
    __attribute__((target("avx2"), always_inline)) void Step() { value = _mm256_add_epi32(value, step); }
    // Back by some pixels. Only for spans of eight pixels or more, whose step over eight pixels
    // fits 32 bits.
    __attribute__((target("avx2"), always_inline)) void Back(int pixels)
    {
        value = _mm256_sub_epi32(value, _mm256_mullo_epi32(_mm256_srai_epi32(step, 3), _mm256_set1_epi32(pixels)));
    }
};

// Eight pixels as 16-bit words, four per pixel (blue, green, red and the fourth byte): pixels 0, 1,
// 4 and 5 in low, 2, 3, 6 and 7 in high, as the byte unpacks within each 128-bit half place them.
struct SWords
{
    __m256i low, high;
};

__attribute__((target("avx2"), always_inline)) inline SWords UnpackPixels(__m256i pixels)
{
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(pixels, zero), _mm256_unpackhi_epi8(pixels, zero)};
}

// Back to pixels, each word saturated to 255, the fourth byte cleared as the 8-8-8 layout makes it.
__attribute__((target("avx2"), always_inline)) inline __m256i PackPixels(const SWords& w)
{
    return _mm256_and_si256(_mm256_packus_epi16(w.low, w.high), _mm256_set1_epi32(0x00FFFFFF));
}

// A per-pixel 32-bit lane spread to the four words of its pixel, in the layout of SWords.
__attribute__((target("avx2"), always_inline)) inline SWords SpreadWords(__m256i lanes, int byte)
{
    const int b = byte;
    const __m256i low = _mm256_setr_epi8(b, b + 1, b, b + 1, b, b + 1, b, b + 1, b + 4, b + 5, b + 4, b + 5, b + 4,
                                         b + 5, b + 4, b + 5, b, b + 1, b, b + 1, b, b + 1, b, b + 1, b + 4, b + 5,
                                         b + 4, b + 5, b + 4, b + 5, b + 4, b + 5);
    const __m256i high = _mm256_add_epi8(low, _mm256_set1_epi8(8));
    return {_mm256_shuffle_epi8(lanes, low), _mm256_shuffle_epi8(lanes, high)};
}

// The shade factor m = shade >> 7 (0 to 130560 for shades 0 to 255) split into its low 16 bits
// and its top bit: (m x c) >> 16 = (low x c) >> 16 + top x c, exactly.
struct SShadeWords
{
    SWords low, top;
    __attribute__((target("avx2"), always_inline)) static SShadeWords Of(__m256i shade)
    {
        const __m256i m = _mm256_srai_epi32(shade, 7);
        return {SpreadWords(m, 0), SpreadWords(m, 2)};
    }
    // The unsaturated shaded channels, 0 to 509.
    __attribute__((target("avx2"), always_inline)) SWords Apply(const SWords& c) const
    {
        return {_mm256_add_epi16(_mm256_mulhi_epu16(c.low, low.low), _mm256_mullo_epi16(c.low, top.low)),
                _mm256_add_epi16(_mm256_mulhi_epu16(c.high, low.high), _mm256_mullo_epi16(c.high, top.high))};
    }
};

__attribute__((target("avx2"), always_inline)) inline SWords Min255(const SWords& w)
{
    const __m256i limit = _mm256_set1_epi16(255);
    return {_mm256_min_epu16(w.low, limit), _mm256_min_epu16(w.high, limit)};
}

// The tints t = tint >> 8 (0 to 65280) of the three channels as words of their pixels.
__attribute__((target("avx2"), always_inline)) inline SWords TintWords(__m256i red, __m256i green, __m256i blue)
{
    const __m256i blueGreen = _mm256_or_si256(
        _mm256_srli_epi32(blue, 8), _mm256_and_si256(_mm256_slli_epi32(green, 8), _mm256_set1_epi32(int(0xFFFF0000))));
    const __m256i redNone = _mm256_srli_epi32(red, 8);
    return {_mm256_unpacklo_epi32(blueGreen, redNone), _mm256_unpackhi_epi32(blueGreen, redNone)};
}

// The tinted channel (t x shaded) >> 15 from the high and low words of the product, 0 to 1015;
// saturated to 255 it is the rule's w < 0x800000 ? w >> 15 : 255.
__attribute__((target("avx2"), always_inline)) inline __m256i TintedHalf(__m256i shaded, __m256i t)
{
    return _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(shaded, t), 1),
                           _mm256_srli_epi16(_mm256_mullo_epi16(shaded, t), 15));
}
__attribute__((target("avx2"), always_inline)) inline SWords Tinted(const SWords& shaded, const SWords& t)
{
    return {TintedHalf(shaded.low, t.low), TintedHalf(shaded.high, t.high)};
}

// (value x alpha + destination x (255 - alpha)) >> 8 of channels 0 to 255: the sum stays below
// 65536.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendHalf(__m256i value, __m256i destination,
                                                                        __m256i alpha)
{
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(value, alpha), _mm256_mullo_epi16(destination, inverse)), 8);
}
__attribute__((target("avx2"), always_inline)) inline SWords BlendWords(const SWords& value, const SWords& destination,
                                                                        __m256i alpha)
{
    const SWords a = SpreadWords(alpha, 0);
    return {BlendHalf(value.low, destination.low, a.low), BlendHalf(value.high, destination.high, a.high)};
}

// One kind's pixels over the destination's words, every word 0 to 255 after it; where they are
// packed at once (kPacked), the writing kinds leave the saturation to the packing.
template <int kKind, bool kPacked = false>
__attribute__((target("avx2"), always_inline)) inline SWords
KindWords(const SShadeWords& shade, const SWords& tint, __m256i colour, __m256i alpha, const SWords& destination)
{
    const SWords shaded = shade.Apply(UnpackPixels(colour));
    if constexpr (kKind == 0)
        return kPacked ? shaded : Min255(shaded);
    else if constexpr (kKind == 1)
        return kPacked ? Tinted(shaded, tint) : Min255(Tinted(shaded, tint));
    else if constexpr (kKind == 2)
        return BlendWords(Min255(Tinted(shaded, tint)), destination, alpha);
    else
        return BlendWords(Min255(shaded), destination, alpha);
}

// The lanes of a block: the values from index 1 on of a span, stepped together. Nested rather
// than an array, so that every lane stays a register of its own.
template <int kLanes>
struct SNarrowLanes
{
    SNarrowLane head;
    SNarrowLanes<kLanes - 1> tail;
    template <int kLane>
    __attribute__((target("avx2"), always_inline)) __m256i Get() const
    {
        if constexpr (kLane == 0)
            return head.value;
        else
            return tail.template Get<kLane - 1>();
    }
    template <int kN>
    __attribute__((target("avx2"), always_inline)) void Set(const SNarrow<kN>& values, const SNarrow<kN>& deltas,
                                                            int index = 1)
    {
        head.Set(values, deltas, index);
        tail.Set(values, deltas, index + 1);
    }
    __attribute__((target("avx2"), always_inline)) void Step()
    {
        head.Step();
        tail.Step();
    }
    __attribute__((target("avx2"), always_inline)) void Back(int pixels)
    {
        head.Back(pixels);
        tail.Back(pixels);
    }
    __attribute__((target("avx2"), always_inline)) void Begin() {}
    __attribute__((target("avx2"), always_inline)) void ToLastEight(int32_t count, int32_t first)
    {
        Back(8 - (count - first));
    }
    __attribute__((target("avx2"), always_inline)) void ToLastFour(int32_t count, int32_t first)
    {
        Back(4 - (count - first));
    }
};
template <>
struct SNarrowLanes<0>
{
    template <int kN>
    void Set(const SNarrow<kN>&, const SNarrow<kN>&, int)
    {
    }
    void Step() {}
    void Back(int) {}
};

// A single triangle's span in the narrow arithmetic: u, v, shade and the tint (lanes 1 to 6).
template <int kKind>
struct SNarrowBlock : SNarrowLanes<kKind == 1 || kKind == 2 ? 6 : 3>, SBlockTextures
{
    static constexpr bool kTint = kKind == 1 || kKind == 2;
    static constexpr bool kReads = kKind >= 2;
    static constexpr bool kHalves = true;
    using TContext = SBlockTextures;
    template <bool kHalf = false>
    __attribute__((target("avx2"), always_inline)) __m256i Pixels(__m256i destination) const
    {
        __m256i alpha = _mm256_setzero_si256();
        const __m256i colour = Texels888Avx2<kReads, kHalf>(this->template Get<0>(), this->template Get<1>(), texture,
                                                            alphaTexture, palette, alpha);
        SWords tint{}, below{};
        if constexpr (kTint)
            tint = TintWords(this->template Get<3>(), this->template Get<4>(), this->template Get<5>());
        if constexpr (kReads)
            below = UnpackPixels(destination);
        return PackPixels(KindWords<kKind, true>(SShadeWords::Of(this->template Get<2>()), tint, colour, alpha, below));
    }
};

// Shades, and tints where taken, within 0 to 255.
inline bool ShadesFitWords(const SRasterVertex (&vertices)[3], bool tint)
{
    auto in = [](int value) { return value >= 0 && value <= 255; };
    for (const SRasterVertex& v : vertices)
        if (!in(v.shade) || (tint && (!in(v.red) || !in(v.green) || !in(v.blue))))
            return false;
    return true;
}

// Whether every corner has the neutral tint. Then the tint is 128 at every pixel, and a tinted
// channel of a shade within 0 to 255 is the shaded one saturated at 255, exactly: a tinted layer
// draws as a plain one, and in the 8-8-8 layout a transition as an overlay blend, without carrying
// the tint.
inline bool TintsNeutral(const SRasterVertex (&vertices)[3])
{
    for (const SRasterVertex& v : vertices)
        if (v.red != 128 || v.green != 128 || v.blue != 128)
            return false;
    return true;
}

// The kind a layer draws as where the tint is neutral.
constexpr int UntintedKind(int kind)
{
    return kind == CTriangleRasterizer::RK_Tinted       ? CTriangleRasterizer::RK_Plain
           : kind == CTriangleRasterizer::RK_Transition ? CTriangleRasterizer::RK_Masked
                                                        : kind;
}

// A single triangle in the narrow walk where it fits, else in the 64-bit one.
template <int kN, int kKind>
__attribute__((target("avx2"))) void WalkAvx2(const SRasterVertex (&vertices)[3], CBitmap& target,
                                              const uint8_t* texture, const uint8_t* alphaTexture,
                                              const CColor* colours)
{
    const SWalkCorner<kN> corners[3] = {SingleCorner<kN>(vertices[0]), SingleCorner<kN>(vertices[1]),
                                        SingleCorner<kN>(vertices[2])};
    uint32_t* const row0 = static_cast<uint32_t*>(target.GetPixelAddress(0, 0));
    const int* const palette = reinterpret_cast<const int*>(colours);
    if (FitsNarrow(corners) && ShadesFitWords(vertices, kKind == 1 || kKind == 2))
    {
        if constexpr (kKind == 1 || kKind == 2)
            if (TintsNeutral(vertices))
                return WalkAvx2<4, UntintedKind(kKind)>(vertices, target, texture, alphaTexture, colours);
        SBlockFill<SNarrowBlock<kKind>> fill{row0, target.GetPitch(), target.GetWidth(),
                                             SBlockTextures{texture, alphaTexture, palette}};
        WalkNarrow<kN>(corners, target.GetWidth(), target.GetHeight(), fill);
        return;
    }
    SBlockFill<SBlock888<kN, kKind>> fill{row0, target.GetPitch(), target.GetWidth(),
                                          SBlockTextures{texture, alphaTexture, palette}};
    WalkTriangle<kN>(corners, target.GetWidth(), target.GetHeight(), fill);
}
#endif

template <typename TPixel>
void Walk(int kind, const SRasterVertex (&vertices)[3], CBitmap& target, const SChannels& ch, const uint8_t* texture,
          const uint8_t* alphaTexture, const CColor* colours)
{
    using TFixed = std::conditional_t<sizeof(TPixel) == 2, SLayout565, SLayout888>;
#ifdef NJ7_RASTER_AVX2
    if (sizeof(TPixel) == 4 && SLayout888::Matches(ch) && Grundbau::GB_System_HasAvx2())
    {
        switch (kind)
        {
        case 0:
            return WalkAvx2<4, 0>(vertices, target, texture, alphaTexture, colours);
        case 1:
            return WalkAvx2<7, 1>(vertices, target, texture, alphaTexture, colours);
        case 2:
            return WalkAvx2<7, 2>(vertices, target, texture, alphaTexture, colours);
        default:
            return WalkAvx2<4, 3>(vertices, target, texture, alphaTexture, colours);
        }
    }
#endif
    if (TFixed::Matches(ch))
        WalkKind<TPixel>(kind, vertices, target, TFixed{}, texture, alphaTexture, colours);
    else
        WalkKind<TPixel>(kind, vertices, target, ch, texture, alphaTexture, colours);
}

// A layered triangle's layers as its spans read them.
struct SLayerSource
{
    int kind;
    const uint8_t *texture, *alphaTexture;
    const CColor* colours;
};

// A layered triangle's corners carry x, shade, the tint where a layer takes it, then u and v of
// each layer; its spans those values at their first pixel and their steps, in 32 bits.
template <int kLayers, bool kTint>
struct SLayered
{
    static constexpr int kValues = (kTint ? 5 : 2) + 2 * kLayers;
    static constexpr int kFirstTexel = kTint ? 5 : 2;
    int32_t value[kValues], delta[kValues];

    static SWalkCorner<kValues> Corner(const SRasterVertex& vertex, const SRasterLayer* layers, int slot)
    {
        SWalkCorner<kValues> corner{vertex.y, {vertex.x, vertex.shade}};
        if constexpr (kTint)
        {
            corner.value[2] = vertex.red;
            corner.value[3] = vertex.green;
            corner.value[4] = vertex.blue;
        }
        for (int l = 0; l < kLayers; ++l)
        {
            corner.value[kFirstTexel + 2 * l] = layers[l].u[slot];
            corner.value[kFirstTexel + 2 * l + 1] = layers[l].v[slot];
        }
        return corner;
    }
    void Set(const int64_t* values, const int64_t* deltas)
    {
        for (int i = 1; i < kValues; ++i)
        {
            value[i] = int32_t(values[i]);
            delta[i] = int32_t(deltas[i]);
        }
    }
};

// A layered span pixel by pixel: each layer's pixel over the one the layers before it made, the
// first over the target's pixel where it blends.
template <typename TPixel, int kLayers, bool kTint, typename TLayout>
struct SLayeredScalarFill
{
    TPixel* row0;
    intptr_t pitch;
    TLayout ch;
    const SLayerSource* sources;
    void operator()(int row, int x, int count, const int64_t* values, const int64_t* deltas) const
    {
        using TSpan = SLayered<kLayers, kTint>;
        TSpan span;
        span.Set(values, deltas);
        TPixel* out = row0 + pitch * row + x;
        const bool reads = sources[0].kind >= 2;
        int32_t* const value = span.value;
        for (TPixel* const end = out + count; out != end; ++out)
        {
            TPixel pixel = reads ? *out : TPixel(0);
            const int m = value[1] >> 7;
            const int32_t red = kTint ? value[2] : 0, green = kTint ? value[3] : 0, blue = kTint ? value[4] : 0;
            for (int l = 0; l < kLayers; ++l)
            {
                const int32_t u = value[TSpan::kFirstTexel + 2 * l], v = value[TSpan::kFirstTexel + 2 * l + 1];
                const int texel = ((v >> 16) & 255) * CTriangleRasterizer::kTextureSize + ((u >> 16) & 255);
                const SLayerSource& source = sources[l];
                const CColor c = source.colours[source.texture[texel]];
                const int alpha = source.kind >= 2 ? source.alphaTexture[texel] : 0;
                switch (source.kind)
                {
                case 0:
                    pixel = ShadePixel<TPixel, 0>(ch, c, m, red, green, blue, alpha, pixel);
                    break;
                case 1:
                    pixel = ShadePixel<TPixel, 1>(ch, c, m, red, green, blue, alpha, pixel);
                    break;
                case 2:
                    pixel = ShadePixel<TPixel, 2>(ch, c, m, red, green, blue, alpha, pixel);
                    break;
                default:
                    pixel = ShadePixel<TPixel, 3>(ch, c, m, red, green, blue, alpha, pixel);
                    break;
                }
            }
            *out = pixel;
            for (int i = 1; i < TSpan::kValues; ++i)
                value[i] = int32_t(uint32_t(value[i]) + uint32_t(span.delta[i]));
        }
    }
};

template <typename TPixel, int kLayers, bool kTint, typename TLayout>
void WalkLayeredScalar(const SRasterVertex (&vertices)[3], const SRasterLayer* layers, const SLayerSource* sources,
                       CBitmap& target, const TLayout& layout)
{
    using TSpan = SLayered<kLayers, kTint>;
    const SWalkCorner<TSpan::kValues> corners[3] = {TSpan::Corner(vertices[0], layers, 0),
                                                    TSpan::Corner(vertices[1], layers, 1),
                                                    TSpan::Corner(vertices[2], layers, 2)};
    SLayeredScalarFill<TPixel, kLayers, kTint, TLayout> fill{static_cast<TPixel*>(target.GetPixelAddress(0, 0)),
                                                             target.GetPitch(), layout, sources};
    WalkTriangle<TSpan::kValues>(corners, target.GetWidth(), target.GetHeight(), fill);
}

#ifdef NJ7_RASTER_AVX2
// The pixels of a layered span, eight at a time: the shade, the tint where taken, then u and v
// of each layer.
template <int kLayers, bool kTint, bool kReadsFirst>
struct SLayeredBlock888 : SBlockLayers
{
    static constexpr bool kReads = kReadsFirst;
    static constexpr bool kHalves = false;
    static constexpr int kFirstTexel = SLayered<kLayers, kTint>::kFirstTexel;
    using TContext = SBlockLayers;
    SLane shade, red, green, blue, u0, v0, u1, v1, u2, v2;
    __attribute__((target("avx2"), always_inline)) void Set(const int64_t* values, const int64_t* deltas)
    {
        shade.Set(values[1], deltas[1]);
        if constexpr (kTint)
        {
            red.Set(values[2], deltas[2]);
            green.Set(values[3], deltas[3]);
            blue.Set(values[4], deltas[4]);
        }
        u0.Set(values[kFirstTexel], deltas[kFirstTexel]);
        v0.Set(values[kFirstTexel + 1], deltas[kFirstTexel + 1]);
        u1.Set(values[kFirstTexel + 2], deltas[kFirstTexel + 2]);
        v1.Set(values[kFirstTexel + 3], deltas[kFirstTexel + 3]);
        if constexpr (kLayers > 2)
        {
            u2.Set(values[kFirstTexel + 4], deltas[kFirstTexel + 4]);
            v2.Set(values[kFirstTexel + 5], deltas[kFirstTexel + 5]);
        }
    }
    __attribute__((target("avx2"), always_inline)) void Begin() { Start(0); }
    // From the block after the last whole one of a span to the block of its last eight pixels.
    __attribute__((target("avx2"), always_inline)) void ToLastEight(int32_t count, int32_t)
    {
        Start(uint32_t(count - 8));
    }
    __attribute__((target("avx2"), always_inline)) void Start(uint32_t pixel)
    {
        shade.Start(pixel);
        if constexpr (kTint)
        {
            red.Start(pixel);
            green.Start(pixel);
            blue.Start(pixel);
        }
        u0.Start(pixel);
        v0.Start(pixel);
        u1.Start(pixel);
        v1.Start(pixel);
        if constexpr (kLayers > 2)
        {
            u2.Start(pixel);
            v2.Start(pixel);
        }
    }
    __attribute__((target("avx2"), always_inline)) void Step()
    {
        shade.Step();
        if constexpr (kTint)
        {
            red.Step();
            green.Step();
            blue.Step();
        }
        u0.Step();
        v0.Step();
        u1.Step();
        v1.Step();
        if constexpr (kLayers > 2)
        {
            u2.Step();
            v2.Step();
        }
    }
    // One layer's pixels over those of the layers before it.
    __attribute__((target("avx2"), always_inline)) __m256i Layer(const SLayerSource& source, __m256i u, __m256i v,
                                                                 __m256i m, __m256i pixel) const
    {
        const int* const palette = reinterpret_cast<const int*>(source.colours);
        const __m256i none = _mm256_setzero_si256();
        const __m256i r = kTint ? red.value : none, g = kTint ? green.value : none, b = kTint ? blue.value : none;
        __m256i alpha = none;
        switch (source.kind)
        {
        case 0:
            return Pixels888Avx2<0>(m, Texels888Avx2<false>(u, v, source.texture, nullptr, palette, alpha), r, g, b,
                                    alpha, pixel);
        case 1:
            return Pixels888Avx2<1>(m, Texels888Avx2<false>(u, v, source.texture, nullptr, palette, alpha), r, g, b,
                                    alpha, pixel);
        case 2:
        {
            const __m256i colour = Texels888Avx2<true>(u, v, source.texture, source.alphaTexture, palette, alpha);
            return Pixels888Avx2<2>(m, colour, r, g, b, alpha, pixel);
        }
        default:
        {
            const __m256i colour = Texels888Avx2<true>(u, v, source.texture, source.alphaTexture, palette, alpha);
            return Pixels888Avx2<3>(m, colour, r, g, b, alpha, pixel);
        }
        }
    }
    __attribute__((target("avx2"), always_inline)) __m256i Pixels(__m256i pixel) const
    {
        const __m256i m = _mm256_srai_epi32(shade.value, 7);
        pixel = Layer(sources[0], u0.value, v0.value, m, pixel);
        pixel = Layer(sources[1], u1.value, v1.value, m, pixel);
        if constexpr (kLayers > 2)
            pixel = Layer(sources[2], u2.value, v2.value, m, pixel);
        return pixel;
    }
};

#endif

#ifdef NJ7_RASTER_AVX2
// The kinds of a layered triangle's layers, two bits each from the first layer up, where the
// spans are made for them when compiling; kAnyKinds where they switch on each layer's kind.
constexpr int kAnyKinds = -1;

template <int... kKind>
constexpr int KindsOf()
{
    int kinds = 0, shift = 0;
    ((kinds |= kKind << shift, shift += 2), ...);
    return kinds;
}

// A layered span in the narrow arithmetic: the shade and tint spread to words once per block, and
// the pixels kept as words from layer to layer.
template <int kLayers, bool kTint, bool kReadsFirst, int kKinds = kAnyKinds>
struct SLayeredNarrowBlock : SNarrowLanes<SLayered<kLayers, kTint>::kValues - 1>, SBlockLayers
{
    static constexpr bool kReads = kReadsFirst;
    static constexpr bool kHalves = true;
    static constexpr int kFirstTexel = SLayered<kLayers, kTint>::kFirstTexel;
    using TContext = SBlockLayers;
    template <int kKind, bool kHalf>
    __attribute__((target("avx2"), always_inline)) static SWords KindLayer(const SLayerSource& source, __m256i u,
                                                                           __m256i v, const SShadeWords& s,
                                                                           const SWords& tint, const SWords& pixel)
    {
        const int* const palette = reinterpret_cast<const int*>(source.colours);
        __m256i alpha = _mm256_setzero_si256();
        const __m256i colour =
            Texels888Avx2<(kKind >= 2), kHalf>(u, v, source.texture, source.alphaTexture, palette, alpha);
        return KindWords<kKind>(s, tint, colour, alpha, pixel);
    }
    // Layer kLayer's pixels over those of the layers before it.
    template <int kLayer, bool kHalf>
    __attribute__((target("avx2"), always_inline)) SWords Layer(const SShadeWords& s, const SWords& tint,
                                                                const SWords& pixel) const
    {
        const SLayerSource& source = sources[kLayer];
        const __m256i u = this->template Get<kFirstTexel - 1 + 2 * kLayer>();
        const __m256i v = this->template Get<kFirstTexel + 2 * kLayer>();
        if constexpr (kKinds != kAnyKinds)
            return KindLayer<(kKinds >> (2 * kLayer)) & 3, kHalf>(source, u, v, s, tint, pixel);
        else
            switch (source.kind)
            {
            case 0:
                return KindLayer<0, kHalf>(source, u, v, s, tint, pixel);
            case 1:
                return KindLayer<1, kHalf>(source, u, v, s, tint, pixel);
            case 2:
                return KindLayer<2, kHalf>(source, u, v, s, tint, pixel);
            default:
                return KindLayer<3, kHalf>(source, u, v, s, tint, pixel);
            }
    }
    template <bool kHalf, int... kLayer>
    __attribute__((target("avx2"), always_inline)) SWords
    Layers(std::integer_sequence<int, kLayer...>, const SShadeWords& s, const SWords& tint, SWords pixel) const
    {
        ((pixel = Layer<kLayer, kHalf>(s, tint, pixel)), ...);
        return pixel;
    }
    template <bool kHalf = false>
    __attribute__((target("avx2"), always_inline)) __m256i Pixels(__m256i destination) const
    {
        const SShadeWords s = SShadeWords::Of(this->template Get<0>());
        SWords tint{};
        if constexpr (kTint)
            tint = TintWords(this->template Get<1>(), this->template Get<2>(), this->template Get<3>());
        SWords pixel{};
        if constexpr (kReads)
            pixel = UnpackPixels(destination);
        return PackPixels(Layers<kHalf>(std::make_integer_sequence<int, kLayers>(), s, tint, pixel));
    }
};

template <int kLayers, bool kTint, bool kReadsFirst, int kKinds, int kN>
__attribute__((target("avx2"))) void WalkLayeredNarrow(const SWalkCorner<kN> (&corners)[3], const SLayerSource* sources,
                                                       CBitmap& target)
{
    using TBlock = SLayeredNarrowBlock<kLayers, kTint, kReadsFirst, kKinds>;
    SBlockFill<TBlock> fill{static_cast<uint32_t*>(target.GetPixelAddress(0, 0)), target.GetPitch(), target.GetWidth(),
                            SBlockLayers{sources}};
    WalkNarrow<kN>(corners, target.GetWidth(), target.GetHeight(), fill);
}

// Whether the kinds are one of the mixes given, whose spans are then made for them.
template <int kLayers, bool kTint, int kN, int... kMix>
__attribute__((target("avx2"))) bool WalkKnownMix(int kinds, const SWalkCorner<kN> (&corners)[3],
                                                  const SLayerSource* sources, CBitmap& target)
{
    return (
        (kinds == kMix && (WalkLayeredNarrow<kLayers, kTint, (kMix & 3) >= 2, kMix>(corners, sources, target), true)) ||
        ...);
}

// The layers of the ground and its overlays as the map renders them have spans made for their
// kinds: a pattern (plain or tinted) with transitions over it, transitions alone, and the house
// ground and road overlays; any other mix switches on the kinds.
template <int kLayers, bool kTint, bool kReadsFirst, int kN>
__attribute__((target("avx2"))) void WalkLayeredNarrowKinds(const SWalkCorner<kN> (&corners)[3],
                                                            const SLayerSource* sources, CBitmap& target)
{
    int kinds = 0;
    for (int l = 0; l < kLayers; ++l)
        kinds |= (sources[l].kind & 3) << (2 * l);
    bool known = false;
    if constexpr (kLayers == 2 && kTint)
        known = WalkKnownMix<2, true, kN, KindsOf<0, 2>(), KindsOf<1, 2>(), KindsOf<2, 2>()>(kinds, corners, sources,
                                                                                             target);
    else if constexpr (kLayers == 2)
        known = WalkKnownMix<2, false, kN, KindsOf<3, 3>(), KindsOf<0, 3>(), KindsOf<3, 0>()>(kinds, corners, sources,
                                                                                              target);
    else if constexpr (kTint)
        known = WalkKnownMix<3, true, kN, KindsOf<0, 2, 2>(), KindsOf<1, 2, 2>()>(kinds, corners, sources, target);
    else
        known = WalkKnownMix<3, false, kN, KindsOf<0, 3, 3>()>(kinds, corners, sources, target);
    if (!known)
        WalkLayeredNarrow<kLayers, kTint, kReadsFirst, kAnyKinds>(corners, sources, target);
}

// A layered triangle in the narrow walk where it fits, else in the 64-bit one.
template <int kLayers, bool kTint, bool kReadsFirst>
__attribute__((target("avx2"))) void WalkLayeredAvx2(const SRasterVertex (&vertices)[3], const SRasterLayer* layers,
                                                     const SLayerSource* sources, CBitmap& target)
{
    using TSpan = SLayered<kLayers, kTint>;
    const SWalkCorner<TSpan::kValues> corners[3] = {TSpan::Corner(vertices[0], layers, 0),
                                                    TSpan::Corner(vertices[1], layers, 1),
                                                    TSpan::Corner(vertices[2], layers, 2)};
    if (FitsNarrow(corners) && ShadesFitWords(vertices, kTint))
    {
        if constexpr (kTint)
            if (TintsNeutral(vertices))
            {
                SLayerSource untinted[kLayers];
                for (int l = 0; l < kLayers; ++l)
                {
                    untinted[l] = sources[l];
                    untinted[l].kind = UntintedKind(sources[l].kind);
                }
                return WalkLayeredAvx2<kLayers, false, kReadsFirst>(vertices, layers, untinted, target);
            }
        WalkLayeredNarrowKinds<kLayers, kTint, kReadsFirst>(corners, sources, target);
        return;
    }
    uint32_t* const row0 = static_cast<uint32_t*>(target.GetPixelAddress(0, 0));
    using TBlock = SLayeredBlock888<kLayers, kTint, kReadsFirst>;
    SBlockFill<TBlock> fill{row0, target.GetPitch(), target.GetWidth(), SBlockLayers{sources}};
    WalkTriangle<TSpan::kValues>(corners, target.GetWidth(), target.GetHeight(), fill);
}

// The untinted walks are compiled with the other untinted layered walks, also where a tinted walk
// meets neutral tints.
#define NJ7_UNTINTED_AVX2_WALK(kLayers, kReadsFirst)                                                                   \
    template void WalkLayeredAvx2<kLayers, false, kReadsFirst>(const SRasterVertex(&)[3], const SRasterLayer*,         \
                                                               const SLayerSource*, CBitmap&)
extern NJ7_UNTINTED_AVX2_WALK(2, false);
extern NJ7_UNTINTED_AVX2_WALK(2, true);
extern NJ7_UNTINTED_AVX2_WALK(3, false);
extern NJ7_UNTINTED_AVX2_WALK(3, true);
#endif

template <typename TPixel, int kLayers, bool kTint>
void WalkLayers(const SRasterVertex (&vertices)[3], const SRasterLayer* layers, const SLayerSource* sources,
                CBitmap& target, const SChannels& ch)
{
    using TFixed = std::conditional_t<sizeof(TPixel) == 2, SLayout565, SLayout888>;
#ifdef NJ7_RASTER_AVX2
    if (sizeof(TPixel) == 4 && SLayout888::Matches(ch) && Grundbau::GB_System_HasAvx2())
    {
        if (sources[0].kind >= 2)
            WalkLayeredAvx2<kLayers, kTint, true>(vertices, layers, sources, target);
        else
            WalkLayeredAvx2<kLayers, kTint, false>(vertices, layers, sources, target);
        return;
    }
#endif
    if (TFixed::Matches(ch))
        WalkLayeredScalar<TPixel, kLayers, kTint>(vertices, layers, sources, target, TFixed{});
    else
        WalkLayeredScalar<TPixel, kLayers, kTint>(vertices, layers, sources, target, ch);
}

// A triangle of one layer of the kind (0 to 3) on the fast path, into a target of 2 or 4 bytes a
// pixel.
void WalkSingle(int bytes, int kind, const SRasterVertex (&vertices)[3], CBitmap& target, const SChannels& ch,
                const uint8_t* texture, const uint8_t* alphaTexture, const CColor* colours);
// A triangle of kLayers layers (two or three) composited span by span on the fast path, into a
// target of 2 or 4 bytes a pixel; tinted where a layer takes the tint. Each of the four is
// compiled in a source of its own.
template <int kLayers, bool kTint>
void WalkLayersOf(int bytes, const SRasterVertex (&vertices)[3], const SRasterLayer* layers,
                  const SLayerSource* sources, CBitmap& target, const SChannels& ch)
{
    if (bytes == 2)
        WalkLayers<uint16_t, kLayers, kTint>(vertices, layers, sources, target, ch);
    else
        WalkLayers<uint32_t, kLayers, kTint>(vertices, layers, sources, target, ch);
}
#define NJ7_LAYERED_WALK(kLayers, kTint)                                                                               \
    template void WalkLayersOf<kLayers, kTint>(int, const SRasterVertex(&)[3], const SRasterLayer*,                    \
                                               const SLayerSource*, CBitmap&, const SChannels&)
extern NJ7_LAYERED_WALK(2, false);
extern NJ7_LAYERED_WALK(2, true);
extern NJ7_LAYERED_WALK(3, false);
extern NJ7_LAYERED_WALK(3, true);
} // namespace RasterWalks
} // namespace NJ7Engine
