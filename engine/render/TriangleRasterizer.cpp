#include "engine/render/TriangleRasterizer.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CColor;
using Grundbau::SChannel;

namespace
{
// Shared by all rasterisers: the terrain is drawn on the main thread only.
SRasterSpan g_spanTable[CTriangleRasterizer::kSpanLines];

constexpr int kFixedOne = 65536;

int64_t Component(const SRasterVertex& v, int i)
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
    int32_t u = span.u, v = span.v, shade = span.shade;
    int32_t red = span.red, green = span.green, blue = span.blue;
    const int32_t du = span.du, dv = span.dv, dshade = span.dshade;
    const int32_t dred = span.dred, dgreen = span.dgreen, dblue = span.dblue;
    for (; out != end; ++out)
    {
        // Rows and columns wrap at the texture's size, so no vertex can reach outside it.
        const int texel = ((v >> 16) & 255) * CTriangleRasterizer::kTextureSize + ((u >> 16) & 255);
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

#if defined(__x86_64__) || defined(__i386__)
#define NJ7_RASTER_AVX2 1
// Eight pixels at a time for the 8-8-8 layout of 32-bit targets, on processors with AVX2: the same
// integer formulas lane by lane, so every pixel equals the one the scalar loop gives.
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

// The palette colours of eight texels, and their alpha where wanted.
template <bool kAlpha>
__attribute__((target("avx2"), always_inline)) inline __m256i
Texels888Avx2(__m256i u, __m256i v, const uint8_t* texture, const uint8_t* alphaTexture, const int* palette,
              __m256i& alpha)
{
    const __m256i texel = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 8), _mm256_set1_epi32(0xFF00)),
                                          _mm256_and_si256(_mm256_srli_epi32(u, 16), _mm256_set1_epi32(255)));
    // Unsigned, so that no index needs widening with its sign.
    alignas(32) uint32_t t[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(t), texel);
    if constexpr (kAlpha)
        alpha = _mm256_setr_epi32(alphaTexture[t[0]], alphaTexture[t[1]], alphaTexture[t[2]], alphaTexture[t[3]],
                                  alphaTexture[t[4]], alphaTexture[t[5]], alphaTexture[t[6]], alphaTexture[t[7]]);
    return _mm256_setr_epi32(palette[texture[t[0]]], palette[texture[t[1]]], palette[texture[t[2]]],
                             palette[texture[t[3]]], palette[texture[t[4]]], palette[texture[t[5]]],
                             palette[texture[t[6]]], palette[texture[t[7]]]);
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
template <int kN, int kKind>
struct SBlock888
{
    static constexpr bool kTint = kKind == 1 || kKind == 2;
    static constexpr bool kReads = kKind >= 2;
    const uint8_t *texture, *alphaTexture;
    const int* palette;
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

// One span of count pixels, eight at a time. A span whose blocks only write, eight pixels or
// longer, ends with the block of its last eight pixels, which overlaps the block before it and
// writes the same values there again; the other spans end with a block that writes only its
// lanes inside the span. The dropped lanes compute pixels of texels that still lie within the
// texture. Blocks that read the pixels read those a last block covers, which where eight pixels
// still lie in the target's row is one plain load (the pixels beyond the span are written back
// unchanged).
template <typename TBlock>
__attribute__((target("avx2"), always_inline)) inline void FillSpan888Avx2(uint32_t* out, int32_t count,
                                                                           bool roomBehind, TBlock& block)
{
    int32_t first = 0;
    block.Start(0);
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
    if (!TBlock::kReads && count >= 8)
    {
        block.Start(uint32_t(count - 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + count - 8), block.Pixels(_mm256_setzero_si256()));
        return;
    }
    const __m256i inside =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    uint32_t* const last = out + first;
    if (TBlock::kReads && roomBehind)
    {
        const __m256i destination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(last),
                            _mm256_blendv_epi8(destination, block.Pixels(destination), inside));
        return;
    }
    __m256i destination = _mm256_setzero_si256();
    if constexpr (TBlock::kReads)
        destination = _mm256_maskload_epi32(reinterpret_cast<const int*>(last), inside);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(last), inside, block.Pixels(destination));
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

bool g_vectorSpansAllowed = true;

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

// Calls fill(row, x, count, values, deltas) for every span of the triangle inside a target of
// width x height, with the values at its first pixel and their steps (index 1 on).
template <int kN, typename TFill>
__attribute__((always_inline)) inline void WalkTriangle(const SWalkCorner<kN> (&corners)[3], int width, int height,
                                                        TFill& fill)
{
    const SWalkCorner<kN>* top = &corners[0];
    const SWalkCorner<kN>* middle = &corners[1];
    const SWalkCorner<kN>* bottom = &corners[2];
    if (middle->y < top->y)
        std::swap(top, middle);
    if (bottom->y < middle->y)
        std::swap(middle, bottom);
    if (middle->y < top->y)
        std::swap(top, middle);
    bool leftEndsAtBottom;
    if (middle->y == top->y)
        leftEndsAtBottom = top->value[0] <= middle->value[0];
    else
        leftEndsAtBottom = Divide((bottom->value[0] - top->value[0]) * kFixedOne, int64_t(bottom->y) - top->y) <=
                           Divide((middle->value[0] - top->value[0]) * kFixedOne, int64_t(middle->y) - top->y);
    const int64_t first = top->y < 0 ? -int64_t(top->y) : 0;
    const int64_t lineCount = bottom->y > height ? int64_t(height) - top->y : int64_t(bottom->y) - top->y;
    if (lineCount <= first)
        return;
    const int64_t middleLine = int64_t(middle->y) - top->y;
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
template <int kN, int kKind>
struct SAvx2Fill
{
    uint32_t* row0;
    intptr_t pitch;
    int width;
    const uint8_t *texture, *alphaTexture;
    const int* palette;
    __attribute__((target("avx2"))) void operator()(int row, int x, int count, const int64_t* values,
                                                    const int64_t* deltas) const
    {
        // The lanes are locals: the pixel stores could alias the members of an object elsewhere.
        SBlock888<kN, kKind> lanes;
        lanes.texture = texture;
        lanes.alphaTexture = alphaTexture;
        lanes.palette = palette;
        lanes.Set(values, deltas);
        FillSpan888Avx2(row0 + pitch * row + x, count, x + ((count + 7) & ~7) <= width, lanes);
    }
};

template <int kN, int kKind>
__attribute__((target("avx2"))) void WalkAvx2(const SRasterVertex (&vertices)[3], CBitmap& target,
                                              const uint8_t* texture, const uint8_t* alphaTexture,
                                              const CColor* colours)
{
    const SWalkCorner<kN> corners[3] = {SingleCorner<kN>(vertices[0]), SingleCorner<kN>(vertices[1]),
                                        SingleCorner<kN>(vertices[2])};
    SAvx2Fill<kN, kKind> fill{static_cast<uint32_t*>(target.GetPixelAddress(0, 0)),
                              target.GetPitch(),
                              target.GetWidth(),
                              texture,
                              alphaTexture,
                              reinterpret_cast<const int*>(colours)};
    WalkTriangle<kN>(corners, target.GetWidth(), target.GetHeight(), fill);
}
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

template <typename TPixel>
void Walk(int kind, const SRasterVertex (&vertices)[3], CBitmap& target, const SChannels& ch, const uint8_t* texture,
          const uint8_t* alphaTexture, const CColor* colours)
{
    using TFixed = std::conditional_t<sizeof(TPixel) == 2, SLayout565, SLayout888>;
#ifdef NJ7_RASTER_AVX2
    if (sizeof(TPixel) == 4 && SLayout888::Matches(ch) && HasAvx2())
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
struct SLayeredBlock888
{
    static constexpr bool kReads = kReadsFirst;
    static constexpr int kFirstTexel = SLayered<kLayers, kTint>::kFirstTexel;
    const SLayerSource* sources;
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

template <int kLayers, bool kTint, bool kReadsFirst>
struct SLayeredAvx2Fill
{
    uint32_t* row0;
    intptr_t pitch;
    int width;
    const SLayerSource* sources;
    __attribute__((target("avx2"))) void operator()(int row, int x, int count, const int64_t* values,
                                                    const int64_t* deltas) const
    {
        // The lanes are locals: the pixel stores could alias the members of an object elsewhere.
        SLayeredBlock888<kLayers, kTint, kReadsFirst> lanes;
        lanes.sources = sources;
        lanes.Set(values, deltas);
        FillSpan888Avx2(row0 + pitch * row + x, count, x + ((count + 7) & ~7) <= width, lanes);
    }
};

template <int kLayers, bool kTint, bool kReadsFirst>
__attribute__((target("avx2"))) void WalkLayeredAvx2(const SRasterVertex (&vertices)[3], const SRasterLayer* layers,
                                                     const SLayerSource* sources, CBitmap& target)
{
    using TSpan = SLayered<kLayers, kTint>;
    const SWalkCorner<TSpan::kValues> corners[3] = {TSpan::Corner(vertices[0], layers, 0),
                                                    TSpan::Corner(vertices[1], layers, 1),
                                                    TSpan::Corner(vertices[2], layers, 2)};
    SLayeredAvx2Fill<kLayers, kTint, kReadsFirst> fill{static_cast<uint32_t*>(target.GetPixelAddress(0, 0)),
                                                       target.GetPitch(), target.GetWidth(), sources};
    WalkTriangle<TSpan::kValues>(corners, target.GetWidth(), target.GetHeight(), fill);
}
#endif

template <typename TPixel, int kLayers, bool kTint>
void WalkLayers(const SRasterVertex (&vertices)[3], const SRasterLayer* layers, const SLayerSource* sources,
                CBitmap& target, const SChannels& ch)
{
    using TFixed = std::conditional_t<sizeof(TPixel) == 2, SLayout565, SLayout888>;
#ifdef NJ7_RASTER_AVX2
    if (sizeof(TPixel) == 4 && SLayout888::Matches(ch) && HasAvx2())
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

template <typename TPixel>
void WalkLayersOf(int count, bool tint, const SRasterVertex (&vertices)[3], const SRasterLayer* layers,
                  const SLayerSource* sources, CBitmap& target, const SChannels& ch)
{
    if (count == 2)
        tint ? WalkLayers<TPixel, 2, true>(vertices, layers, sources, target, ch)
             : WalkLayers<TPixel, 2, false>(vertices, layers, sources, target, ch);
    else
        tint ? WalkLayers<TPixel, 3, true>(vertices, layers, sources, target, ch)
             : WalkLayers<TPixel, 3, false>(vertices, layers, sources, target, ch);
}
} // namespace

void CTriangleRasterizer::SEdge::Start(const SRasterVertex& from, const SRasterVertex& to)
{
    int64_t height = int64_t(to.y) - from.y;
    for (int i = 0; i < 7; ++i)
    {
        value[i] = Component(from, i) * kFixedOne;
        step[i] = height != 0 ? (Component(to, i) - Component(from, i)) * kFixedOne / height : 0;
    }
}

void CTriangleRasterizer::SEdge::Advance(int64_t lines)
{
    for (int i = 0; i < 7; ++i)
        value[i] += step[i] * lines;
}

const SRasterSpan* CTriangleRasterizer::GetSpanTable() const { return g_spanTable; }

bool CTriangleRasterizer::Setup()
{
    m_lineCount = 0;
    m_nextLine = 0;
    m_restarted = false;
    if (!target || !target->GetPixels())
        return false;
    m_clipX0 = 0;
    m_clipY0 = 0;
    m_clipX1 = target->GetWidth();
    m_clipY1 = target->GetHeight();

    // Sorted by y; on equal y the lower vertex number comes first.
    const SRasterVertex* sorted[3] = {&vertices[0], &vertices[1], &vertices[2]};
    if (sorted[1]->y < sorted[0]->y)
        std::swap(sorted[0], sorted[1]);
    if (sorted[2]->y < sorted[1]->y)
        std::swap(sorted[1], sorted[2]);
    if (sorted[1]->y < sorted[0]->y)
        std::swap(sorted[0], sorted[1]);
    m_top = sorted[0];
    m_middle = sorted[1];
    m_bottom = sorted[2];

    if (m_middle->y == m_top->y)
        m_leftEndsAtBottom = m_top->x <= m_middle->x;
    else
    {
        int64_t slopeBottom = (int64_t(m_bottom->x) - m_top->x) * kFixedOne / (int64_t(m_bottom->y) - m_top->y);
        int64_t slopeMiddle = (int64_t(m_middle->x) - m_top->x) * kFixedOne / (int64_t(m_middle->y) - m_top->y);
        m_leftEndsAtBottom = slopeBottom <= slopeMiddle;
    }
    SEdge& toBottom = m_leftEndsAtBottom ? m_left : m_right;
    SEdge& toMiddle = m_leftEndsAtBottom ? m_right : m_left;
    toBottom.Start(*m_top, *m_bottom);
    toMiddle.Start(*m_top, *m_middle);

    // Line numbers count from the triangle's top; only lines inside the clip box are walked, so a
    // triangle reaching far above or below the target never needs more table than one pass holds.
    m_topY = m_top->y;
    int64_t lineCount = int64_t(m_bottom->y) - m_top->y;
    int64_t first = 0;
    if (m_top->y < m_clipY0)
    {
        first = int64_t(m_clipY0) - m_top->y;
        m_left.Advance(first);
        m_right.Advance(first);
    }
    if (m_bottom->y > m_clipY1)
        lineCount = int64_t(m_clipY1) - m_top->y;
    if (lineCount <= first)
        return false;
    // Both now lie within the clip box's rows.
    m_nextLine = first;
    m_lineCount = lineCount;
    return true;
}

void CTriangleRasterizer::l_Span(SRasterSpan& span) const
{
    int64_t left = m_left.value[0] >> 16, right = m_right.value[0] >> 16;
    int64_t count = right - left;
    int64_t values[7], deltas[7] = {};
    for (int i = 1; i < 7; ++i)
        values[i] = m_left.value[i];
    if (count != 0)
    {
        for (int i = 1; i < m_components; ++i)
            deltas[i] = Divide(m_right.value[i] - m_left.value[i], count);
        if (left < m_clipX0)
        {
            int64_t skip = m_clipX0 - left;
            for (int i = 1; i < m_components; ++i)
                values[i] += deltas[i] * skip;
            left = m_clipX0;
            count -= skip;
        }
        if (right > m_clipX1)
            count -= right - m_clipX1;
    }
    if (count < 1)
    {
        span = SRasterSpan{};
        return;
    }
    span.x = int32_t(left);
    span.count = int32_t(count);
    int32_t* out = &span.u;
    for (int i = 1; i < 7; ++i)
    {
        out[2 * (i - 1)] = int32_t(values[i]);
        out[2 * (i - 1) + 1] = int32_t(deltas[i]);
    }
}

int CTriangleRasterizer::FillSpanTable()
{
    const int64_t middleLine = m_middle ? int64_t(m_middle->y) - m_topY : 0;
    SEdge& toMiddle = m_leftEndsAtBottom ? m_right : m_left;
    m_tableRow = int(m_topY + m_nextLine);
    int written = 0;
    while (m_nextLine < m_lineCount && written < kSpanLines)
    {
        // The edge that ended at the middle vertex goes on towards the bottom, brought to the
        // first line still to be drawn.
        if (!m_restarted && m_nextLine >= middleLine)
        {
            m_restarted = true;
            if (m_middle->y != m_bottom->y)
            {
                toMiddle.Start(*m_middle, *m_bottom);
                toMiddle.Advance(int64_t(m_nextLine) - middleLine);
            }
        }
        l_Span(g_spanTable[written++]);
        m_left.Step();
        m_right.Step();
        ++m_nextLine;
    }
    return written;
}

namespace
{
// The channels of the target's depth; 0 bytes for a target the rasteriser does not draw into.
int TargetChannels(const CBitmap* target, SChannels& channels)
{
    const int bytes = target ? target->GetBytesPerPixel() : 0;
    if (bytes == 2 && Grundbau::GB_GetPixelFormat16() && Grundbau::GB_GetPixelFormat16()->IsSet())
    {
        const Grundbau::CPixelFormat16* f = Grundbau::GB_GetPixelFormat16();
        channels = {f->Red(), f->Green(), f->Blue()};
        return 2;
    }
    if (bytes == 4 && Grundbau::GB_GetPixelFormat32() && Grundbau::GB_GetPixelFormat32()->IsSet())
    {
        const Grundbau::CPixelFormat32* f = Grundbau::GB_GetPixelFormat32();
        channels = {f->Red(), f->Green(), f->Blue()};
        return 4;
    }
    return 0;
}

bool Blends(int kind) { return kind == CTriangleRasterizer::RK_Transition || kind == CTriangleRasterizer::RK_Masked; }
} // namespace

void CTriangleRasterizer::l_Draw(TKind kind)
{
    if (!texture || !palette || (Blends(kind) && !alphaTexture))
        return;
    SChannels channels;
    const int bytes = TargetChannels(target, channels);
    if (bytes == 0)
        return;
    const CColor* colours = palette->GetColors();
    if (g_vectorSpansAllowed && target->GetPixels())
    {
        if (bytes == 2)
            Walk<uint16_t>(kind, vertices, *target, channels, texture, alphaTexture, colours);
        else
            Walk<uint32_t>(kind, vertices, *target, channels, texture, alphaTexture, colours);
        return;
    }
    // The plain and masked kinds use no tint: their spans skip it.
    m_components = (kind == RK_Tinted || kind == RK_Transition) ? 7 : 4;
    const bool set = Setup();
    if (!set)
    {
        m_components = 7;
        return;
    }
    for (int lines = FillSpanTable(); lines > 0; lines = FillSpanTable())
    {
        if (bytes == 2)
            FillKind<uint16_t>(kind, *target, g_spanTable, lines, m_tableRow, channels, texture, alphaTexture, colours);
        else
            FillKind<uint32_t>(kind, *target, g_spanTable, lines, m_tableRow, channels, texture, alphaTexture, colours);
    }
    m_components = 7;
}

void CTriangleRasterizer::l_UseLayer(const SRasterLayer& layer)
{
    texture = layer.texture;
    alphaTexture = layer.alphaTexture;
    palette = layer.palette;
    for (int slot = 0; slot < 3; ++slot)
    {
        vertices[slot].u = layer.u[slot];
        vertices[slot].v = layer.v[slot];
    }
}

void CTriangleRasterizer::DrawLayers(const SRasterLayer* layers, int count)
{
    SRasterLayer drawn[kMaxLayers];
    SLayerSource sources[kMaxLayers];
    int kept = 0;
    bool tint = false;
    SChannels channels;
    const int bytes = TargetChannels(target, channels);
    for (int l = 0; l < count; ++l)
    {
        const SRasterLayer& layer = layers[l];
        if (!layer.texture || !layer.palette || (Blends(layer.kind) && !layer.alphaTexture))
            continue;
        // More layers than one pass takes, and the plain path, draw them one by one.
        if (count > kMaxLayers || !g_vectorSpansAllowed || bytes == 0 || !target->GetPixels())
        {
            l_UseLayer(layer);
            l_Draw(TKind(layer.kind));
            continue;
        }
        drawn[kept] = layer;
        sources[kept] = {layer.kind, layer.texture, layer.alphaTexture, layer.palette->GetColors()};
        tint = tint || layer.kind == RK_Tinted || layer.kind == RK_Transition;
        ++kept;
    }
    if (kept == 0)
        return;
    l_UseLayer(drawn[kept - 1]);
    if (kept == 1)
    {
        l_Draw(TKind(drawn[0].kind));
        return;
    }
    if (bytes == 2)
        WalkLayersOf<uint16_t>(kept, tint, vertices, drawn, sources, *target, channels);
    else
        WalkLayersOf<uint32_t>(kept, tint, vertices, drawn, sources, *target, channels);
}

void CTriangleRasterizer::DrawTriangle() { l_Draw(RK_Plain); }
void CTriangleRasterizer::DrawTintedTriangle() { l_Draw(RK_Tinted); }
void CTriangleRasterizer::DrawTransitionTriangle() { l_Draw(RK_Transition); }
void CTriangleRasterizer::DrawMaskedTriangle() { l_Draw(RK_Masked); }

void CTriangleRasterizer::AllowVectorSpans(bool allowed) { g_vectorSpansAllowed = allowed; }

} // namespace NJ7Engine
