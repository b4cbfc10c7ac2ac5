#include "base/files/PackedBlock.h"

#include "base/core/System.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Grundbau
{
namespace
{

constexpr uint32_t kMaxRun = 127;

// The value of W bytes (1 or 2, little-endian) at index i.
template <int W>
inline uint32_t ValueAt(const uint8_t* src, uint32_t i)
{
    return W == 1 ? src[i] : static_cast<uint32_t>(src[2 * i] | (src[2 * i + 1] << 8));
}

// The packer decides each code from one bit per value: whether the value equals the one before
// it. A run from i lasts up to the first clear bit after i; three equal values begin at j where
// the bits of j + 1 and j + 2 are both set. The bits are found for a window of values at a time,
// sixteen bytes at once where the processor has SSE2, and a code takes its bits from the window
// a few words at a time instead of comparing value by value. Bits past the last value are
// clear, so that no run or triple reaches past it.
constexpr uint32_t kWindowWords = 64;
constexpr uint32_t kWindow = 64 * kWindowWords;
// A code looks at the bits of at most this many values past its first.
constexpr uint32_t kReach = 128;

struct SSameBits
{
    uint32_t base = 0; // the value of bit 0 of word 0, a multiple of 64
    uint64_t words[kWindowWords + 3] = {};

    // The 64 bits from value p on (p - base at most kWindow + 64).
    uint64_t At(uint32_t p) const
    {
        const uint32_t bit = p - base;
        const uint32_t word = bit / 64, shift = bit % 64;
        const uint64_t low = words[word] >> shift;
        return shift ? low | (words[word + 1] << (64 - shift)) : low;
    }
};

#if defined(__SSE2__)
inline __m128i LoadLanes(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The bits of the sixteen values from k on (k > 0), each compared with the value before it.
template <int W>
inline uint64_t SameBits16(const uint8_t* src, uint32_t k)
{
    if constexpr (W == 1)
        return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(LoadLanes(src + k), LoadLanes(src + k - 1))));
    else
    {
        const __m128i low = _mm_cmpeq_epi16(LoadLanes(src + 2 * k), LoadLanes(src + 2 * k - 2));
        const __m128i high = _mm_cmpeq_epi16(LoadLanes(src + 2 * k + 16), LoadLanes(src + 2 * k + 14));
        return uint32_t(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    }
}
#endif

// The bits of the window of values from base on (up to count); the words past them clear.
template <int W>
void FillSameBits(SSameBits& bits, const uint8_t* src, uint32_t base, uint32_t count)
{
    bits.base = base;
    const uint32_t end = count - base < kWindow ? count : base + kWindow;
    // The bits of the values from k (a word's first) up to stop, value by value.
    auto plainWord = [src](uint32_t k, uint32_t stop)
    {
        uint64_t word = 0;
        for (uint32_t q = k == 0 ? 1 : k; q < stop; ++q)
            if (ValueAt<W>(src, q) == ValueAt<W>(src, q - 1))
                word |= uint64_t(1) << (q - k);
        return word;
    };
    uint32_t k = base, w = 0;
    if (k == 0 && end > 0)
    {
        // The first value has none before it.
        bits.words[w++] = plainWord(0, std::min<uint32_t>(64, end));
        k = 64;
    }
#if defined(__SSE2__)
    for (; k < end && end - k >= 64; k += 64)
        bits.words[w++] = SameBits16<W>(src, k) | SameBits16<W>(src, k + 16) << 16 | SameBits16<W>(src, k + 32) << 32 |
                          SameBits16<W>(src, k + 48) << 48;
#endif
    for (; k < end; k += 64)
        bits.words[w++] = plainWord(k, end - k < 64 ? end : k + 64);
    while (w < std::size(bits.words))
        bits.words[w++] = 0;
}

// A literal of at most this many bytes is copied with one store of this size.
constexpr uint32_t kShortLiteral = 16;

// Bit q set where three equal values begin at p + q (q < 63), of the bits from p + 1 on.
inline uint64_t Triples(uint64_t sameFromNext) { return sameFromNext & (sameFromNext >> 1) & ~(uint64_t(1) << 63); }

// One pass over values of W bytes (1 or 2). A run of three or more equal values becomes a
// repeat code; everything else gathers into literals of up to 127 values.
template <int W>
uint32_t PackRle(const uint8_t* src, uint32_t count, uint8_t* out, uint32_t room)
{
    SSameBits bits;
    FillSameBits<W>(bits, src, 0, count);
    uint32_t pos = 0;
    uint32_t i = 0;
    while (i < count)
    {
        if (i - bits.base >= kWindow - kReach && count - bits.base > kWindow)
            FillSameBits<W>(bits, src, i & ~63u, count);
        const uint32_t most = std::min(count - i, kMaxRun);
        const uint64_t after = bits.At(i + 1), later = bits.At(i + 65);
        const uint32_t first = uint32_t(std::countr_one(after));
        const uint32_t same = first == 64 ? 64 + uint32_t(std::countr_one(later)) : first;
        const uint32_t run = std::min(1 + same, most);
        if (run >= 3)
        {
            if (room - pos < 1 + W)
                return 0;
            out[pos] = static_cast<uint8_t>(0x80 | run);
            std::memcpy(out + pos + 1, src + i * W, W);
            pos += 1 + W;
            i += run;
            continue;
        }
        // A literal: up to where three equal values begin, at most 127 values.
        const uint64_t near = Triples(bits.At(i + 2)), far = Triples(later);
        const uint32_t values = std::min(near ? 1 + uint32_t(std::countr_zero(near))
                                              : 64 + uint32_t(std::countr_zero(far | uint64_t(1) << 63)),
                                         most);
        const uint32_t bytes = values * W;
        if (room - pos < 1 + bytes)
            return 0;
        out[pos] = static_cast<uint8_t>(values);
        // Short literals, the most between short runs, go with one store of 16 bytes while the
        // destination has room past them (the codes that follow write over the rest).
        if (bytes <= kShortLiteral && room - pos > kShortLiteral && (count - i) * W >= kShortLiteral)
        {
            uint8_t lanes[kShortLiteral];
            std::memcpy(lanes, src + i * W, kShortLiteral);
            std::memcpy(out + pos + 1, lanes, kShortLiteral);
        }
        else
            std::memcpy(out + pos + 1, src + i * W, bytes);
        pos += 1 + bytes;
        i += values;
    }
    return pos;
}

// Unpacking. A run or a literal holds at most 127 values. While the destination has room for 128
// values past the current end, and the codes hold that many bytes past the current code, each
// code is written with vector stores of fixed size, and neither a count nor a length needs a
// check: at most 127 values fit in any case. A code writes the first 64 values so; the rest of
// the 128 only a code longer than that (what lies past a code's own end is written again by the
// codes that follow). Where both sides have that room for a whole group of codes, the room is
// checked once per group instead of once per code. The codes near either end are written
// exactly, every count checked. Where the processor has AVX2 the stores are 32 bytes wide,
// else 16 (64-byte stores measured no faster).

// One value's vector stored side by side, once for each k.
template <class TVector, size_t... k>
[[gnu::always_inline]] inline void FillVectors(uint8_t* target, const TVector& lanes, std::index_sequence<k...>)
{
    (std::memcpy(target + k * sizeof(TVector), &lanes, sizeof(TVector)), ...);
}

// kCount vectors of bytes copied.
template <class TVector, uint32_t kCount>
[[gnu::always_inline]] inline void CopyVectors(uint8_t* target, const uint8_t* source)
{
    for (uint32_t k = 0; k < kCount * sizeof(TVector); k += sizeof(TVector))
    {
        TVector lanes;
        std::memcpy(&lanes, source + k, sizeof lanes);
        std::memcpy(target + k, &lanes, sizeof lanes);
    }
}

// The codes one group takes: the room for all of them is checked before the first.
constexpr uint32_t kCodeGroup = 4;

// One code at in written to out with vectors of kBytes, unchecked; in and out are moved past it.
template <int W, int kBytes>
[[gnu::always_inline]] inline void UnpackCodeWide(const uint8_t*& in, uint8_t*& out)
{
    typedef uint8_t TVector __attribute__((vector_size(kBytes)));
    typedef uint16_t TWordVector __attribute__((vector_size(kBytes)));
    constexpr uint32_t kFirst = 64 * W, kVectors = kFirst / kBytes;
    const uint32_t code = in[0];
    const uint32_t bytes = (code & 0x7F) * W;
    // A literal of one value is written as a repeat of it: the same bytes, and the codes of
    // 16-bit layers, where literals of one value stand between most repeats, go one way.
    if ((code & 0x80) || (W == 2 && code == 1))
    {
        // The value in every lane, its bytes in the order they stand; each store begins at an
        // even offset, so two-byte values keep their phase.
        TVector lanes;
        if constexpr (W == 1)
            lanes = TVector{} + in[1];
        else
        {
            uint16_t word;
            std::memcpy(&word, in + 1, 2);
            const TWordVector words = TWordVector{} + word;
            std::memcpy(&lanes, &words, kBytes);
        }
        FillVectors(out, lanes, std::make_index_sequence<kVectors>{});
        if (bytes > kFirst)
            FillVectors(out + kFirst, lanes, std::make_index_sequence<kVectors>{});
        in += 1 + W;
    }
    else
    {
        CopyVectors<TVector, kVectors>(out, in + 1);
        if (bytes > kFirst)
            CopyVectors<TVector, kVectors>(out + kFirst, in + 1 + kFirst);
        in += 1 + bytes;
    }
    out += bytes;
}

// The place just past the last from which codes may go on unchecked while they need need bytes
// of room: the place room - need + 1 bytes past first, or 0 when the room is smaller, below
// which no place lies (a null buffer of no room included).
inline uintptr_t LastUncheckedPlace(const uint8_t* first, size_t room, size_t need)
{
    return room >= need ? reinterpret_cast<uintptr_t>(first) + (room - need) + 1 : 0;
}

// The codes from at on while both sides have that room, with vectors of kBytes; at and written
// are left where the exact codes go on.
template <int W, int kBytes>
[[gnu::always_inline]] inline void UnpackWide(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength,
                                              uint32_t& atInOut, uint32_t& writtenInOut)
{
    // A code stores into at most this many bytes from its start, and reads at most one more.
    constexpr uint32_t kWide = 128 * W;
    const uint8_t* code = in + atInOut;
    uint8_t* target = out + writtenInOut;
    const uint8_t* const inEnd = in + inLength;
    uint8_t* const outEnd = out + outLength;
    // Each code of a group moves at most kWide + 1 bytes on in the codes and kWide - W in the
    // destination, and its own stores and reads reach kWide + 1 and kWide from its start.
    // Each check compares a place with the last place a group or a code may start from.
    auto place = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    const size_t room = size_t(outEnd - target), codes = size_t(inEnd - code);
    const uintptr_t groupTarget = LastUncheckedPlace(target, room, kCodeGroup * kWide),
                    groupCode = LastUncheckedPlace(code, codes, kCodeGroup * (kWide + 1));
    while (place(target) < groupTarget && place(code) < groupCode)
        for (uint32_t k = 0; k < kCodeGroup; ++k)
            UnpackCodeWide<W, kBytes>(code, target);
    const uintptr_t lastTarget = LastUncheckedPlace(outEnd - room, room, kWide),
                    lastCode = LastUncheckedPlace(inEnd - codes, codes, kWide + 1);
    while (place(target) < lastTarget && place(code) < lastCode)
        UnpackCodeWide<W, kBytes>(code, target);
    atInOut = uint32_t(code - in);
    writtenInOut = uint32_t(target - out);
}

template <int W>
void UnpackWide16(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength, uint32_t& at,
                  uint32_t& written)
{
    UnpackWide<W, 16>(in, inLength, out, outLength, at, written);
}

// Set by tests: stores no wider than this many bytes (0 for no limit).
uint32_t g_storeLimit = 0;

#if defined(__x86_64__) || defined(__i386__)
#define GB_PACKED_BLOCK_WIDE_STORES 1
template <int W>
__attribute__((target("avx2"))) void UnpackWide32(const uint8_t* in, uint32_t inLength, uint8_t* out,
                                                  uint32_t outLength, uint32_t& at, uint32_t& written)
{
    UnpackWide<W, 32>(in, inLength, out, outLength, at, written);
}
#endif

// The widest stores the processor has, within the tests' limit.
uint32_t StoreWidth()
{
#if defined(GB_PACKED_BLOCK_WIDE_STORES)
    static const uint32_t s_widest = GB_System_HasAvx2() ? 32 : 16;
    return g_storeLimit ? std::min(s_widest, g_storeLimit) : s_widest;
#else
    return 16;
#endif
}

template <int W>
bool UnpackRle(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength)
{
    uint32_t at = 0, written = 0;
    const uint32_t width = StoreWidth();
#if defined(GB_PACKED_BLOCK_WIDE_STORES)
    if (width >= 32)
        UnpackWide32<W>(in, inLength, out, outLength, at, written);
    else
#endif
        UnpackWide16<W>(in, inLength, out, outLength, at, written);
    while (at < inLength)
    {
        const uint32_t code = in[at++];
        const uint32_t bytes = (code & 0x7F) * W;
        if (bytes > outLength - written)
            return false;
        uint8_t* const target = out + written;
        if (code & 0x80)
        {
            if (inLength - at < static_cast<uint32_t>(W))
                return false;
            // A code of no values writes nothing; the destination of an empty block may be
            // null, which not even a fill of 0 bytes may be given.
            if (W == 1 && bytes != 0)
                std::memset(target, in[at], bytes);
            else if (W == 2)
                for (uint32_t k = 0; k < bytes; k += 2)
                {
                    target[k] = in[at];
                    target[k + 1] = in[at + 1];
                }
            at += W;
        }
        else
        {
            if (inLength - at < bytes)
                return false;
            if (bytes != 0)
                std::memcpy(target, in + at, bytes);
            at += bytes;
        }
        written += bytes;
    }
    return written == outLength;
}

// The codes from at on written from out + written on until written reaches stop or the codes
// end, left being the unpacked bytes that no code wrote yet: a code starts only before stop and
// writes out at most 128 values from its start. Wide while the unpacked bytes left, the room to
// stop and the codes allow as in UnpackWide, exact after that; false for the codes UnpackRle
// refuses.
template <int W, int kBytes>
[[gnu::always_inline]] inline bool UnpackUntil(const uint8_t* in, uint32_t inLength, uint32_t& atInOut, uint8_t* out,
                                               uint32_t& writtenInOut, uint32_t stop, uint32_t& leftInOut)
{
    constexpr uint32_t kWide = 128 * W;
    const uint8_t* code = in + atInOut;
    uint8_t* target = out + writtenInOut;
    const uint8_t* const inEnd = in + inLength;
    // Both offsets from the first target: where the piece ends, and where the block does.
    const size_t toStop = stop - writtenInOut, toEnd = leftInOut;
    const uint8_t* const first = target;
    // The last places a group of codes and a code may start from, as in UnpackWide; a code also
    // starts only before stop.
    auto place = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    const size_t codes = size_t(inEnd - code);
    const uintptr_t groupTarget = LastUncheckedPlace(first, std::min(toStop, toEnd), kCodeGroup * kWide),
                    groupCode = LastUncheckedPlace(code, codes, kCodeGroup * (kWide + 1));
    while (place(target) < groupTarget && place(code) < groupCode)
        for (uint32_t k = 0; k < kCodeGroup; ++k)
            UnpackCodeWide<W, kBytes>(code, target);
    const uintptr_t lastTarget = LastUncheckedPlace(first, toEnd, kWide),
                    lastCode = LastUncheckedPlace(inEnd - codes, codes, kWide + 1);
    const uintptr_t stopPlace = place(first) + toStop;
    while (place(target) < stopPlace && place(target) < lastTarget && place(code) < lastCode)
        UnpackCodeWide<W, kBytes>(code, target);
    uint32_t at = uint32_t(code - in);
    uint32_t done = uint32_t(target - first);
    bool ok = true;
    while (done < toStop && at < inLength)
    {
        const uint32_t c = in[at++];
        const uint32_t bytes = (c & 0x7F) * W;
        if (bytes > toEnd - done)
        {
            ok = false;
            break;
        }
        uint8_t* const to = out + writtenInOut + done;
        if (c & 0x80)
        {
            if (inLength - at < static_cast<uint32_t>(W))
            {
                ok = false;
                break;
            }
            for (uint32_t k = 0; k < bytes; k += W)
                std::memcpy(to + k, in + at, W);
            at += W;
        }
        else
        {
            if (inLength - at < bytes)
            {
                ok = false;
                break;
            }
            if (bytes != 0)
                std::memcpy(to, in + at, bytes);
            at += bytes;
        }
        done += bytes;
    }
    atInOut = at;
    writtenInOut += done;
    leftInOut -= done;
    return ok;
}

// Two blocks' codes at once, one of each in turn while both may start a wide code (before their
// ends, and up to stop): the two chains of codes, each waiting on its last code, overlap.
// While both have the room of a group of codes, the room is checked once per group. Each check
// compares a place with the last place a code or a group may start from, as in UnpackWide.
template <int kBytes>
[[gnu::always_inline]] inline void UnpackTwoWide(const uint8_t* const (&in)[2], const uint32_t (&inLength)[2],
                                                 uint32_t (&at)[2], uint8_t* const (&out)[2], uint32_t (&written)[2],
                                                 uint32_t stop, uint32_t (&left)[2])
{
    constexpr uint32_t kWide = 128;
    const uint8_t* codeA = in[0] + at[0];
    const uint8_t* codeB = in[1] + at[1];
    uint8_t* targetA = out[0] + written[0];
    uint8_t* targetB = out[1] + written[1];
    const uint8_t* const firstA = targetA;
    const uint8_t* const firstB = targetB;
    // A code may start up to stop, as in UnpackUntil: its stores reach kWide bytes past it, into
    // the piece's slack, and the bytes past stop are the next piece's carry.
    const size_t roomA = std::min<size_t>(size_t(stop) + kWide - written[0], left[0]),
                 roomB = std::min<size_t>(size_t(stop) + kWide - written[1], left[1]);
    const size_t codesA = inLength[0] - at[0], codesB = inLength[1] - at[1];
    const uintptr_t groupTargetA = LastUncheckedPlace(firstA, roomA, kCodeGroup * kWide),
                    groupTargetB = LastUncheckedPlace(firstB, roomB, kCodeGroup * kWide),
                    groupCodeA = LastUncheckedPlace(codeA, codesA, kCodeGroup * (kWide + 1)),
                    groupCodeB = LastUncheckedPlace(codeB, codesB, kCodeGroup * (kWide + 1));
    auto place = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    while (place(targetA) < groupTargetA && place(targetB) < groupTargetB && place(codeA) < groupCodeA &&
           place(codeB) < groupCodeB)
        for (uint32_t k = 0; k < kCodeGroup; ++k)
        {
            UnpackCodeWide<1, kBytes>(codeA, targetA);
            UnpackCodeWide<1, kBytes>(codeB, targetB);
        }
    const uintptr_t lastTargetA = LastUncheckedPlace(firstA, roomA, kWide),
                    lastTargetB = LastUncheckedPlace(firstB, roomB, kWide),
                    lastCodeA = LastUncheckedPlace(in[0] + at[0], codesA, kWide + 1),
                    lastCodeB = LastUncheckedPlace(in[1] + at[1], codesB, kWide + 1);
    while (place(targetA) < lastTargetA && place(targetB) < lastTargetB && place(codeA) < lastCodeA &&
           place(codeB) < lastCodeB)
    {
        UnpackCodeWide<1, kBytes>(codeA, targetA);
        UnpackCodeWide<1, kBytes>(codeB, targetB);
    }
    at[0] = uint32_t(codeA - in[0]);
    at[1] = uint32_t(codeB - in[1]);
    left[0] -= uint32_t(targetA - firstA);
    left[1] -= uint32_t(targetB - firstB);
    written[0] += uint32_t(targetA - firstA);
    written[1] += uint32_t(targetB - firstB);
}

void UnpackTwo16(const uint8_t* const (&in)[2], const uint32_t (&inLength)[2], uint32_t (&at)[2],
                 uint8_t* const (&out)[2], uint32_t (&written)[2], uint32_t stop, uint32_t (&left)[2])
{
    UnpackTwoWide<16>(in, inLength, at, out, written, stop, left);
}

template <int W>
bool UnpackUntil16(const uint8_t* in, uint32_t inLength, uint32_t& at, uint8_t* out, uint32_t& written, uint32_t stop,
                   uint32_t& left)
{
    return UnpackUntil<W, 16>(in, inLength, at, out, written, stop, left);
}

#if defined(GB_PACKED_BLOCK_WIDE_STORES)
template <int W>
__attribute__((target("avx2"))) bool UnpackUntil32(const uint8_t* in, uint32_t inLength, uint32_t& at, uint8_t* out,
                                                   uint32_t& written, uint32_t stop, uint32_t& left)
{
    return UnpackUntil<W, 32>(in, inLength, at, out, written, stop, left);
}
#endif

#if defined(GB_PACKED_BLOCK_WIDE_STORES)
__attribute__((target("avx2"))) void UnpackTwo32(const uint8_t* const (&in)[2], const uint32_t (&inLength)[2],
                                                 uint32_t (&at)[2], uint8_t* const (&out)[2], uint32_t (&written)[2],
                                                 uint32_t stop, uint32_t (&left)[2])
{
    UnpackTwoWide<32>(in, inLength, at, out, written, stop, left);
}
#endif

template <int W>
bool UnpackPiece(const uint8_t* in, uint32_t inLength, uint32_t& at, uint8_t* out, uint32_t& written, uint32_t stop,
                 uint32_t& left)
{
#if defined(GB_PACKED_BLOCK_WIDE_STORES)
    if (StoreWidth() >= 32)
        return UnpackUntil32<W>(in, inLength, at, out, written, stop, left);
#endif
    return UnpackUntil16<W>(in, inLength, at, out, written, stop, left);
}

// A block's header as both unpackers take it: its magic, a stored total within the block's
// length, and the data after the header. False for any other header.
struct SPackHeader
{
    uint32_t method, unpacked;
    const uint8_t* data;
    uint32_t dataLength;
};

bool ReadPackHeader(const void* packed, uint32_t packedLength, SPackHeader& header)
{
    if (!packed || packedLength < GB_PACK_HEADER_SIZE)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(packed);
    const uint32_t total = GB_GetU32(in + 12);
    if (GB_GetU32(in) != GB_PACK_MAGIC || total < GB_PACK_HEADER_SIZE || total > packedLength)
        return false;
    header = {GB_GetU32(in + 4), GB_GetU32(in + 8), in + GB_PACK_HEADER_SIZE, total - GB_PACK_HEADER_SIZE};
    return true;
}

} // namespace

bool CPackedBlockReader::Begin(const void* packed, uint32_t packedLength, uint32_t unpacked)
{
    *this = CPackedBlockReader();
    // The header as UnpackBlock takes it, with a destination of exactly the unpacked size.
    SPackHeader header;
    if (!ReadPackHeader(packed, packedLength, header) || header.unpacked != unpacked)
        return false;
    const uint32_t method = header.method, dataLength = header.dataLength;
    if ((method == GB_PACK_NONE && dataLength != unpacked) || (method == GB_PACK_RLE16 && unpacked % 2 != 0) ||
        (method != GB_PACK_NONE && method != GB_PACK_RLE8 && method != GB_PACK_RLE16))
        return false;
    m_data = header.data;
    m_length = dataLength;
    m_left = unpacked;
    m_method = method;
    return true;
}

void CPackedBlockReader::BeginRaw(const void* bytes, uint32_t length)
{
    *this = CPackedBlockReader();
    m_data = static_cast<const uint8_t*>(bytes);
    m_length = m_left = length;
    m_method = GB_PACK_NONE;
}

// A code's stores reach 128 values past its start.
static_assert(CPackedBlockReader::kSlack >= 128 * 2);

bool CPackedBlockReader::Next(uint8_t* out, uint32_t bytes)
{
    if (m_method == GB_PACK_NONE)
    {
        if (bytes > m_left)
            return false;
        if (bytes)
            std::memcpy(out, m_data + m_at, bytes);
        m_at += bytes;
        m_left -= bytes;
        return true;
    }
    if (m_method != GB_PACK_RLE8 && m_method != GB_PACK_RLE16)
        return false;
    uint32_t written = std::min(m_carried, bytes);
    if (written)
        std::memcpy(out, m_carry, written);
    if (written < m_carried)
    {
        std::memmove(m_carry, m_carry + written, m_carried - written);
        m_carried -= written;
        return true;
    }
    m_carried = 0;
    return l_NextFrom(out, written, bytes);
}

bool CPackedBlockReader::l_NextFrom(uint8_t* out, uint32_t written, uint32_t bytes)
{
    if (written < bytes &&
        !(m_method == GB_PACK_RLE8 ? UnpackPiece<1>(m_data, m_length, m_at, out, written, bytes, m_left)
                                   : UnpackPiece<2>(m_data, m_length, m_at, out, written, bytes, m_left)))
        return false;
    if (written < bytes)
        return false;
    m_carried = written - bytes;
    if (m_carried)
        std::memcpy(m_carry, out + bytes, m_carried);
    return true;
}

bool CPackedBlockReader::NextTwo(CPackedBlockReader& a, uint8_t* outA, CPackedBlockReader& b, uint8_t* outB,
                                 uint32_t bytes)
{
    // Blocks of bytes whose carries leave room in the piece: each takes its carry first, their
    // codes go in turn as far as both have room, and each finishes its piece alone.
    if (a.m_method != GB_PACK_RLE8 || b.m_method != GB_PACK_RLE8 || a.m_carried >= bytes || b.m_carried >= bytes)
        return a.Next(outA, bytes) && b.Next(outB, bytes);
    const uint8_t* const in[2] = {a.m_data, b.m_data};
    const uint32_t inLength[2] = {a.m_length, b.m_length};
    uint32_t at[2] = {a.m_at, b.m_at}, written[2] = {a.m_carried, b.m_carried}, left[2] = {a.m_left, b.m_left};
    uint8_t* const out[2] = {outA, outB};
    if (a.m_carried)
        std::memcpy(outA, a.m_carry, a.m_carried);
    if (b.m_carried)
        std::memcpy(outB, b.m_carry, b.m_carried);
    a.m_carried = b.m_carried = 0;
#if defined(GB_PACKED_BLOCK_WIDE_STORES)
    if (StoreWidth() >= 32)
        UnpackTwo32(in, inLength, at, out, written, bytes, left);
    else
#endif
        UnpackTwo16(in, inLength, at, out, written, bytes, left);
    a.m_at = at[0];
    b.m_at = at[1];
    a.m_left = left[0];
    b.m_left = left[1];
    // The codes in turn end before the piece does.
    return a.l_NextFrom(outA, written[0], bytes) && b.l_NextFrom(outB, written[1], bytes);
}

bool CPackedBlockReader::Finish()
{
    if (m_method == GB_PACK_NONE)
        return m_left == 0;
    if ((m_method != GB_PACK_RLE8 && m_method != GB_PACK_RLE16) || m_left != 0 || m_carried != 0)
        return false;
    // Codes of no values may follow the last one that wrote; each still needs its bytes.
    const uint32_t width = m_method == GB_PACK_RLE8 ? 1 : 2;
    while (m_at < m_length)
    {
        const uint32_t code = m_data[m_at++];
        if (code & 0x7F)
            return false;
        if (code & 0x80)
        {
            if (m_length - m_at < width)
                return false;
            m_at += width;
        }
    }
    return true;
}

uint32_t GB_PackBlock_MaxSize(uint32_t length)
{
    // Literals cost one code byte per 127 values at most; a repeat never costs more than the
    // values it stands for minus one, which pays for the literal code it may split off.
    uint64_t size = static_cast<uint64_t>(GB_PACK_HEADER_SIZE) + length + length / kMaxRun + 2;
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

uint32_t PackBlock(uint32_t method, const void* source, uint32_t length, void* destination, uint32_t destinationSize)
{
    if (!destination || (!source && length > 0) || destinationSize < GB_PACK_HEADER_SIZE)
        return 0;
    const uint8_t* src = static_cast<const uint8_t*>(source);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    uint8_t* data = dst + GB_PACK_HEADER_SIZE;
    const uint32_t room = destinationSize - GB_PACK_HEADER_SIZE;
    uint32_t packed = 0;
    if (method == GB_PACK_NONE)
    {
        if (room < length)
            return 0;
        if (length)
            std::memcpy(data, src, length);
        packed = length;
    }
    else if (method == GB_PACK_RLE8)
    {
        packed = PackRle<1>(src, length, data, room);
        if (packed == 0 && length > 0)
            return 0;
    }
    else if (method == GB_PACK_RLE16)
    {
        if (length % 2)
            return 0;
        packed = PackRle<2>(src, length / 2, data, room);
        if (packed == 0 && length > 0)
            return 0;
    }
    else
        return 0;
    GB_PutU32(dst, GB_PACK_MAGIC);
    GB_PutU32(dst + 4, method);
    GB_PutU32(dst + 8, length);
    GB_PutU32(dst + 12, packed + GB_PACK_HEADER_SIZE);
    return packed + GB_PACK_HEADER_SIZE;
}

void GB_PackBlock_SetNarrowStores(bool narrow) { g_storeLimit = narrow ? 16 : 0; }

void GB_PackBlock_LimitStores(uint32_t bytes) { g_storeLimit = bytes; }

uint32_t GB_PackBlock_UnpackedSize(const void* packed, uint32_t packedLength)
{
    if (!packed || packedLength < GB_PACK_HEADER_SIZE || GB_GetU32(packed) != GB_PACK_MAGIC)
        return 0;
    return GB_GetU32(static_cast<const uint8_t*>(packed) + 8);
}

bool UnpackBlock(const void* packed, uint32_t packedLength, void* destination, uint32_t destinationSize)
{
    SPackHeader header;
    if (!ReadPackHeader(packed, packedLength, header))
        return false;
    const uint32_t method = header.method, unpacked = header.unpacked, dataLength = header.dataLength;
    if (unpacked > destinationSize || (unpacked > 0 && !destination))
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* data = header.data;
    if (method == GB_PACK_NONE)
    {
        if (dataLength != unpacked)
            return false;
        if (unpacked)
            std::memcpy(out, data, unpacked);
        return true;
    }
    if (method == GB_PACK_RLE8)
        return UnpackRle<1>(data, dataLength, out, unpacked);
    if (method == GB_PACK_RLE16)
        return unpacked % 2 == 0 && UnpackRle<2>(data, dataLength, out, unpacked);
    return false;
}

} // namespace Grundbau
