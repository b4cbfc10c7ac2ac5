#include "base/files/PackedBlock.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Grundbau
{
namespace
{

constexpr uint32_t kMaxRun = 127;

// The scans of the packer eight bytes at a time: a word holds 8 / W values, lane k the value at
// index + k (little-endian). Where the machine is not little-endian, or near the end, the exact
// per-value loops of the packer take over; both find the same places.
template <int W>
struct SLanes
{
    static constexpr uint32_t kBits = 8 * W;
    static constexpr uint32_t kCount = 8 / W;
    static constexpr uint64_t kOnes = W == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
    static constexpr uint64_t kHighs = kOnes << (kBits - 1);
    static constexpr bool kUsable = std::endian::native == std::endian::little;

    static uint64_t Load(const uint8_t* src, uint32_t index)
    {
        uint64_t word;
        std::memcpy(&word, src + size_t(index) * W, sizeof word);
        return word;
    }
    // The first lane of x that is zero (exact for the lowest one), or kCount.
    static uint32_t FirstZeroLane(uint64_t x)
    {
        const uint64_t t = (x - kOnes) & ~x & kHighs;
        return t ? uint32_t(std::countr_zero(t)) / kBits : kCount;
    }
};

// How many values from index on (up to end) equal v, whole words at a time; the caller goes on
// value by value from there.
template <int W>
uint32_t SameRun(const uint8_t* src, uint32_t index, uint32_t end, uint32_t v)
{
    using L = SLanes<W>;
    uint32_t n = 0;
    if constexpr (L::kUsable)
    {
        const uint64_t pattern = uint64_t(v) * L::kOnes;
        // Long runs (the most of many layers) four words at a time; the word that differs is
        // found by the loop below.
        while (index + n + 4 * L::kCount <= end)
        {
            const uint64_t diff = (L::Load(src, index + n) ^ pattern) |
                                  (L::Load(src, index + n + L::kCount) ^ pattern) |
                                  (L::Load(src, index + n + 2 * L::kCount) ^ pattern) |
                                  (L::Load(src, index + n + 3 * L::kCount) ^ pattern);
            if (diff)
                break;
            n += 4 * L::kCount;
        }
        while (index + n + L::kCount <= end)
        {
            const uint64_t diff = L::Load(src, index + n) ^ pattern;
            if (diff)
                return n + uint32_t(std::countr_zero(diff)) / L::kBits;
            n += L::kCount;
        }
    }
    auto value = [src](uint32_t i) -> uint32_t
    { return W == 1 ? src[i] : static_cast<uint32_t>(src[2 * i] | (src[2 * i + 1] << 8)); };
    while (index + n < end && value(index + n) == v)
        ++n;
    return n;
}

// Skips, whole words at a time, the indices from j on (below limit) at which no run of three
// equal values begins; returns where the caller's exact test goes on.
template <int W>
uint32_t NextTriple(const uint8_t* src, uint32_t j, uint32_t limit, uint32_t count)
{
    using L = SLanes<W>;
    if constexpr (L::kUsable)
    {
        // Lanes 0 to kCount - 3 can be tested inside one word; the two top lanes are set apart.
        constexpr uint64_t kTopLanes = ~0ull << (64 - 2 * L::kBits);
        constexpr uint32_t kTested = L::kCount - 2;
        while (j < limit && j + L::kCount <= count)
        {
            const uint64_t w = L::Load(src, j);
            const uint64_t x = (w ^ (w >> L::kBits)) | (w ^ (w >> (2 * L::kBits))) | kTopLanes;
            const uint32_t lane = L::FirstZeroLane(x);
            if (lane < kTested)
                return std::min(j + lane, limit);
            j += kTested;
        }
    }
    return std::min(j, limit);
}

// One pass over values of W bytes (1 or 2). A run of three or more equal values becomes a
// repeat code; everything else gathers into literals of up to 127 values.
template <int W>
uint32_t PackRle(const uint8_t* src, uint32_t count, uint8_t* out, uint32_t room)
{
    auto value = [src](uint32_t i) -> uint32_t
    { return W == 1 ? src[i] : static_cast<uint32_t>(src[2 * i] | (src[2 * i + 1] << 8)); };
    uint32_t pos = 0;
    uint32_t litStart = 0, litCount = 0;
    auto flushLiteral = [&]() -> bool
    {
        if (litCount == 0)
            return true;
        uint32_t bytes = 1 + litCount * W;
        if (room - pos < bytes)
            return false;
        out[pos] = static_cast<uint8_t>(litCount);
        std::memcpy(out + pos + 1, src + litStart * W, litCount * W);
        pos += bytes;
        litCount = 0;
        return true;
    };
    uint32_t i = 0;
    while (i < count)
    {
        uint32_t v = value(i);
        uint32_t run = 1 + SameRun<W>(src, i + 1, std::min(count, i + kMaxRun), v);
        if (run >= 3)
        {
            if (!flushLiteral() || room - pos < 1 + W)
                return 0;
            out[pos] = static_cast<uint8_t>(0x80 | run);
            std::memcpy(out + pos + 1, src + i * W, W);
            pos += 1 + W;
            i += run;
            continue;
        }
        // A literal: from here up to where a run of three begins, at most 127 values in all.
        if (litCount == 0)
            litStart = i;
        const uint32_t limit = count - i < kMaxRun - litCount ? count : i + (kMaxRun - litCount);
        uint32_t j = NextTriple<W>(src, i + 1, limit, count);
        while (j < limit && !(j + 2 < count && value(j) == value(j + 1) && value(j + 1) == value(j + 2)))
            ++j;
        litCount += j - i;
        i = j;
        if (litCount == kMaxRun && !flushLiteral())
            return 0;
    }
    if (!flushLiteral())
        return 0;
    return pos;
}

// Sixteen bytes that the compiler keeps in one vector register.
typedef uint8_t TLanes __attribute__((vector_size(16)));
constexpr uint32_t kLane = sizeof(TLanes);
// What every wide code writes at least.
constexpr uint32_t kShort = 64;

typedef uint16_t TWordLanes __attribute__((vector_size(16)));

// A value of W bytes in every lane.
template <int W>
inline TLanes Broadcast(const uint8_t* value)
{
    if constexpr (W == 1)
    {
        const uint8_t byte = value[0];
        return TLanes{} + byte;
    }
    else
    {
        uint16_t word;
        std::memcpy(&word, value, 2);
        const TWordLanes words = TWordLanes{} + word;
        TLanes lanes;
        std::memcpy(&lanes, &words, kLane);
        return lanes;
    }
}

template <uint32_t kBytes>
inline void CopyLanes(uint8_t* target, const uint8_t* source)
{
    for (uint32_t k = 0; k < kBytes; k += kLane)
    {
        TLanes lanes;
        std::memcpy(&lanes, source + k, kLane);
        std::memcpy(target + k, &lanes, kLane);
    }
}

template <int W>
bool UnpackRle(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength)
{
    // A run or a literal holds at most 127 values. While the block has room for 128 past the
    // current end, each is written with stores of fixed size: 64 bytes, the next 64 only for a
    // code longer than that, and of 16-bit values the rest only for a code longer than 128 bytes
    // (what lies past its own end is written again by the codes that follow), which spares the
    // per-length branching of exact copies; the last ones near the end are copied exactly.
    constexpr uint32_t kWide = 128 * W;
    uint32_t at = 0, written = 0;
    while (at < inLength)
    {
        const uint32_t code = in[at++];
        const uint32_t bytes = (code & 0x7F) * W;
        if (bytes > outLength - written)
            return false;
        uint8_t* const target = out + written;
        const bool wide = outLength - written >= kWide;
        // A literal of one value is written as a repeat of it: the same bytes, and the codes of
        // 16-bit layers, where literals of one value stand between most repeats, go one way.
        if ((code & 0x80) || (W == 2 && code == 1))
        {
            if (inLength - at < static_cast<uint32_t>(W))
                return false;
            if (wide)
            {
                // The value in every lane, its bytes in the order they stand; each store begins
                // at an even offset, so two-byte values keep their phase.
                const TLanes lanes = Broadcast<W>(in + at);
                for (uint32_t k = 0; k < kShort; k += kLane)
                    std::memcpy(target + k, &lanes, kLane);
                if (bytes > kShort)
                    for (uint32_t k = kShort; k < 2 * kShort; k += kLane)
                        std::memcpy(target + k, &lanes, kLane);
                if (W == 2 && bytes > 2 * kShort)
                    for (uint32_t k = 2 * kShort; k < kWide; k += kLane)
                        std::memcpy(target + k, &lanes, kLane);
            }
            else if (W == 1)
            {
                // A code of no values writes nothing; the destination of an empty block may be
                // null, which not even a fill of 0 bytes may be given.
                if (bytes != 0)
                    std::memset(target, in[at], bytes);
            }
            else
            {
                for (uint32_t k = 0; k < bytes; k += 2)
                {
                    target[k] = in[at];
                    target[k + 1] = in[at + 1];
                }
            }
            at += W;
        }
        else
        {
            if (inLength - at < bytes)
                return false;
            if (wide && inLength - at >= kWide)
            {
                CopyLanes<kShort>(target, in + at);
                if (bytes > kShort)
                    CopyLanes<kShort>(target + kShort, in + at + kShort);
                if (W == 2 && bytes > 2 * kShort)
                    CopyLanes<kWide - 2 * kShort>(target + 2 * kShort, in + at + 2 * kShort);
            }
            else if (bytes != 0)
                std::memcpy(target, in + at, bytes);
            at += bytes;
        }
        written += bytes;
    }
    return written == outLength;
}

} // namespace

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

uint32_t GB_PackBlock_UnpackedSize(const void* packed, uint32_t packedLength)
{
    if (!packed || packedLength < GB_PACK_HEADER_SIZE || GB_GetU32(packed) != GB_PACK_MAGIC)
        return 0;
    return GB_GetU32(static_cast<const uint8_t*>(packed) + 8);
}

bool UnpackBlock(const void* packed, uint32_t packedLength, void* destination, uint32_t destinationSize)
{
    if (!packed || packedLength < GB_PACK_HEADER_SIZE)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(packed);
    const uint32_t method = GB_GetU32(in + 4);
    const uint32_t unpacked = GB_GetU32(in + 8);
    const uint32_t total = GB_GetU32(in + 12);
    if (GB_GetU32(in) != GB_PACK_MAGIC || total < GB_PACK_HEADER_SIZE || total > packedLength ||
        unpacked > destinationSize || (unpacked > 0 && !destination))
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* data = in + GB_PACK_HEADER_SIZE;
    const uint32_t dataLength = total - GB_PACK_HEADER_SIZE;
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
