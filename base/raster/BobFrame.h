// The frame that every blitter and effect print shares: bob lookup, placement by the hot spot,
// clipping to the target and the walk over the rows' skips and runs. Internal to the base
// library.
#pragma once

#include "base/core/Bytes.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Grundbau
{

struct SBobPlacement
{
    BobEntry entry;
    int64_t left = 0, top = 0;           // the bob's rectangle in target coordinates
    int rowBegin = 0, rowEnd = 0;        // bob rows that lie inside the target, [begin, end)
    int64_t clipLeft = 0, clipRight = 0; // target columns that may be written, inclusive
    const CBitmap* target = nullptr;     // the bitmap placed on
};

// Looks the bob up and places it; false when it is out of range, not of an accepted type (a
// mask of 1 << type) or misses the target. `lower` moves the rectangle's top down by that many
// rows and shortens it by as many, its rows still taken from its first row on.
inline bool GB_PlaceBob(const CBobManager& library, int number, const CBitmap& target, int x, int y, unsigned typeMask,
                        SBobPlacement& p, int lower = 0)
{
    // Stored types outside 1..31 are of no kind a blitter draws (and must not be shifted by).
    if (!library.GetBobEntry(number, p.entry) || p.entry.type <= GB_BOB_NONE || p.entry.type >= 32 ||
        !(typeMask & (1u << p.entry.type)))
        return false;
    if (!target.GetPixels() || !library.GetRleData())
        return false;
    if (lower > 0)
    {
        lower = std::min(lower, p.entry.height);
        p.entry.y += lower;
        p.entry.height -= lower;
    }
    p.left = int64_t(x) + p.entry.x;
    p.top = int64_t(y) + p.entry.y;
    const int64_t right = p.left + p.entry.width;  // exclusive
    const int64_t bottom = p.top + p.entry.height; // exclusive
    const int64_t width = target.GetWidth(), height = target.GetHeight();
    if (p.entry.width <= 0 || p.entry.height <= 0 || right <= 0 || bottom <= 0 || p.left >= width || p.top >= height)
        return false;
    p.rowBegin = int(std::max<int64_t>(0, -p.top));
    p.rowEnd = int(std::min<int64_t>(p.entry.height, height - p.top));
    p.clipLeft = std::max<int64_t>(0, p.left);
    p.clipRight = std::min<int64_t>(width, right) - 1;
    p.target = &target;
    return true;
}

// How many rows ahead of the row being drawn the walk over a bob's rows asks the processor to
// fetch the target pixels the row covers, and how many cache lines of it at most. A bob's rows
// lie a pitch apart in a large target, which the processor's own prefetch does not follow, so
// each row of a bob drawn at a place not in the cache would wait for memory on its own. A hint
// only: it reads no byte and changes no pixel.
constexpr int kBobRowsAhead = 4;
constexpr int kBobLinesAhead = 16;
constexpr int64_t kBobFetchedTargetBytes = 2 << 20;

// Calls run(targetRow, column, count, data) for every opaque run of the visible rows, data at
// the run's first pixel. The column is not clipped to the target, only to the bob's own
// rectangle: a stored stream may run past its bob's width, and what lies beyond is not drawn. A
// skip calls skip() (the outline closes its groups there).
template <int BPP, class Run, class Skip>
void GB_ForEachBobRun(const CBobManager& library, const SBobPlacement& p, Run run, Skip skip)
{
    const uint8_t* rle = library.GetRleData();
    const int64_t bobRight = p.left + p.entry.width; // exclusive
    // The fetch stands here rather than in a function of its own: a function that only fetches
    // has no effect the compiler keeps a call to.
    // Only a target larger than the caches hold is fetched ahead; a small one stays in them.
    const bool large =
        p.target &&
        int64_t(p.target->GetPitch()) * p.target->GetHeight() * p.target->GetBytesPerPixel() > kBobFetchedTargetBytes;
    const int64_t bytes = large ? p.target->GetBytesPerPixel() : 0;
    const int64_t rowBytes = (p.clipRight - p.clipLeft + 1) * bytes;
    for (int r = p.rowBegin - kBobRowsAhead; r < p.rowEnd; ++r)
    {
#if defined(__GNUC__)
        if (bytes > 0 && r + kBobRowsAhead < p.rowEnd)
        {
            const uint8_t* ahead =
                p.target->GetPixels() + ((p.top + r + kBobRowsAhead) * p.target->GetPitch() + p.clipLeft) * bytes;
            for (int64_t k = 0; k < rowBytes && k < kBobLinesAhead * 64; k += 64)
                __builtin_prefetch(ahead + k, 1);
        }
#endif
        if (r < p.rowBegin)
            continue;
        uint32_t entry = library.GetRowEntry(uint32_t(p.entry.firstRow) + uint32_t(r));
        if (entry == GB_BOB_EMPTY_ROW)
            continue;
        const int row = int(p.top + r);
        int64_t column = p.left + (entry >> 22);
        const uint8_t* s = rle + (entry & GB_BOB_MAX_RLE_OFFSET);
        for (uint8_t code; (code = *s++) != 0;)
        {
            if (code >= 0x80)
            {
                column += code - 0x80;
                skip(row);
            }
            else
            {
                const int64_t begin = std::max(column, p.left), end = std::min(column + code, bobRight);
                if (begin < end)
                    run(row, begin, int(end - begin), s + (begin - column) * BPP);
                s += code * BPP;
                column += code;
            }
        }
        skip(row);
    }
}

// Calls span(targetRow, column, count, data) for the part of every opaque run that lies inside
// the target, data at the span's first pixel.
template <int BPP, class Span>
void GB_ForEachBobSpan(const CBobManager& library, const SBobPlacement& p, Span span)
{
    GB_ForEachBobRun<BPP>(
        library, p,
        [&](int row, int64_t column, int count, const uint8_t* data)
        {
            int64_t begin = std::max(column, p.clipLeft);
            int64_t end = std::min(column + count - 1, p.clipRight);
            if (begin <= end)
                span(row, int(begin), int(end - begin + 1), data + (begin - column) * BPP);
        },
        [](int) {});
}

template <class T>
inline T* GB_TargetRow(const CBitmap& target, int row, int column)
{
    return reinterpret_cast<T*>(target.GetPixels()) + int64_t(row) * target.GetPitch() + column;
}

// One channel blend of the whole system: (src x w + dst x (256 - w)) >> 8 per channel.
inline uint32_t GB_Blend32(uint32_t src, uint32_t dst, uint32_t w)
{
    const uint32_t v = 256 - w;
    uint32_t r = (((src >> 16) & 255) * w + ((dst >> 16) & 255) * v) >> 8;
    uint32_t g = (((src >> 8) & 255) * w + ((dst >> 8) & 255) * v) >> 8;
    uint32_t b = ((src & 255) * w + (dst & 255) * v) >> 8;
    return r << 16 | g << 8 | b;
}

// GB_Blend32 over a span of 32-bit pixels: each pixel's source is colours[data[0]] and its weight
// data[1]. Four pixels at a time where the processor has SSE2, with the same integer rule lane by
// lane (every product and sum fits 16 bits), so the pixels are the same everywhere.
inline void GB_BlendSpan32(uint32_t* d, const uint8_t* data, int count, const uint32_t* colours)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    for (; i + 4 <= count; i += 4, data += 8)
    {
        const __m128i src =
            _mm_set_epi32(int(colours[data[6]]), int(colours[data[4]]), int(colours[data[2]]), int(colours[data[0]]));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // The weight of each pixel in all four of its lanes, spread from one load of the four
        // pixels' data (so that no lane waits for a store of its own).
        const __m128i weights = _mm_srli_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(data)), 8);
        const __m128i pairs = _mm_unpacklo_epi16(weights, weights);
        const __m128i wLo = _mm_unpacklo_epi32(pairs, pairs), wHi = _mm_unpackhi_epi32(pairs, pairs);
        auto half = [&](__m128i s, __m128i t, __m128i w)
        {
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(t, _mm_sub_epi16(full, w)));
            return _mm_and_si128(_mm_srli_epi16(sum, 8), colourLanes);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), wLo);
        const __m128i hi = half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), wHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i, data += 2)
        d[i] = GB_Blend32(colours[data[0]], d[i], data[1]);
}

// The same on the channels of the 16-bit format at their native widths.
struct SBlend16
{
    uint32_t rMask, gMask, bMask;
    int rPos, gPos, bPos;
    explicit SBlend16(const CPixelFormat16& f)
        : rMask(f.Red().mask), gMask(f.Green().mask), bMask(f.Blue().mask), rPos(f.Red().position),
          gPos(f.Green().position), bPos(f.Blue().position)
    {
    }
    uint16_t operator()(uint32_t src, uint32_t dst, uint32_t w) const
    {
        const uint32_t v = 256 - w;
        uint32_t r = ((((src & rMask) >> rPos) * w + ((dst & rMask) >> rPos) * v) >> 8) << rPos;
        uint32_t g = ((((src & gMask) >> gPos) * w + ((dst & gMask) >> gPos) * v) >> 8) << gPos;
        uint32_t b = ((((src & bMask) >> bPos) * w + ((dst & bMask) >> bPos) * v) >> 8) << bPos;
        return uint16_t(r | g | b);
    }
};

// Runs op16(pixel&, data) or op32(pixel&, data) on every covered pixel of a 16/32-bit target.
template <int BPP, class Op16, class Op32>
void GB_CoverBob(const CBobManager& library, const SBobPlacement& p, CBitmap& target, Op16 op16, Op32 op32)
{
    if (target.GetType() == GB_PIXEL_16)
        GB_ForEachBobSpan<BPP>(library, p,
                               [&](int row, int column, int count, const uint8_t* data)
                               {
                                   uint16_t* d = GB_TargetRow<uint16_t>(target, row, column);
                                   for (int i = 0; i < count; ++i, data += BPP)
                                       op16(d[i], data);
                               });
    else if (target.GetType() == GB_PIXEL_32)
        GB_ForEachBobSpan<BPP>(library, p,
                               [&](int row, int column, int count, const uint8_t* data)
                               {
                                   uint32_t* d = GB_TargetRow<uint32_t>(target, row, column);
                                   for (int i = 0; i < count; ++i, data += BPP)
                                       op32(d[i], data);
                               });
}

} // namespace Grundbau
