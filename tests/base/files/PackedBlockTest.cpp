// Packed blocks: the code format's vectors, random round trips, damaged blocks.
#include "base/files/PackedBlock.h"
#include "base/core/Bytes.h"
#include "base/core/Random.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <vector>

using namespace Grundbau;

namespace
{

std::vector<uint8_t> Pack(uint32_t method, const std::vector<uint8_t>& source)
{
    std::vector<uint8_t> out(GB_PackBlock_MaxSize(static_cast<uint32_t>(source.size())));
    uint32_t n = PackBlock(method, source.data(), static_cast<uint32_t>(source.size()), out.data(),
                           static_cast<uint32_t>(out.size()));
    out.resize(n);
    return out;
}

std::vector<uint8_t> Data(const std::vector<uint8_t>& block) { return {block.begin() + 16, block.end()}; }

bool Unpack(const std::vector<uint8_t>& block, std::vector<uint8_t>& out)
{
    return UnpackBlock(block.data(), static_cast<uint32_t>(block.size()), out.data(),
                       static_cast<uint32_t>(out.size()));
}

} // namespace

TEST(PackedBlockTest, HeaderAndVectors)
{
    std::vector<uint8_t> empty = Pack(GB_PACK_RLE8, {});
    ASSERT_EQ(empty.size(), 16u);
    EXPECT_EQ(std::string(empty.begin(), empty.begin() + 8), std::string("kcpX8elr"));
    EXPECT_EQ(GB_GetU32(&empty[8]), 0u);
    EXPECT_EQ(GB_GetU32(&empty[12]), 16u);
    std::vector<uint8_t> none;
    EXPECT_TRUE(Unpack(empty, none));

    std::vector<uint8_t> equal(300, 9);
    std::vector<uint8_t> block = Pack(GB_PACK_RLE8, equal);
    EXPECT_EQ(Data(block), (std::vector<uint8_t>{0xFF, 9, 0xFF, 9, 0x80 | 46, 9}));
    EXPECT_EQ(GB_GetU32(&block[12]), block.size());

    EXPECT_EQ(Data(Pack(GB_PACK_RLE8, {1, 2, 3, 4})), (std::vector<uint8_t>{4, 1, 2, 3, 4}));
    EXPECT_EQ(Data(Pack(GB_PACK_RLE16, {1, 0, 1, 0, 1, 0, 2, 0})), (std::vector<uint8_t>{0x83, 1, 0, 1, 2, 0}));
    std::vector<uint8_t> raw = Pack(GB_PACK_NONE, {5, 6, 7});
    EXPECT_EQ(std::string(raw.begin() + 4, raw.begin() + 8), "enon");
    EXPECT_EQ(Data(raw), (std::vector<uint8_t>{5, 6, 7}));

    std::vector<uint8_t> out(8);
    uint8_t three[3] = {1, 2, 3};
    EXPECT_EQ(PackBlock(GB_PACK_RLE16, three, 3, out.data(), 8), 0u); // odd length
    EXPECT_EQ(PackBlock(GB_Tag("zzzz"), three, 3, out.data(), 8), 0u);
    EXPECT_EQ(PackBlock(GB_PACK_NONE, three, 3, out.data(), 18), 0u); // needs 19
    EXPECT_EQ(PackBlock(GB_PACK_RLE8, equal.data(), 300, out.data(), 8), 0u);
}

TEST(PackedBlockTest, RandomRoundTripsStayWithinTheBound)
{
    CRandom random(12345);
    for (int round = 0; round < 300; ++round)
    {
        size_t length = static_cast<size_t>(random.Next() % 2000) * 2;
        int runChance = static_cast<int>(random.Next() % 100);
        std::vector<uint8_t> source(length);
        for (size_t i = 0; i < length; ++i)
            source[i] = (i > 1 && static_cast<int>(random.Next() % 100) < runChance)
                            ? source[i - 2]
                            : static_cast<uint8_t>(random.Next() % 4);
        for (uint32_t method : {GB_PACK_NONE, GB_PACK_RLE8, GB_PACK_RLE16})
        {
            std::vector<uint8_t> block = Pack(method, source);
            ASSERT_GE(block.size(), 16u);
            ASSERT_LE(block.size(), GB_PackBlock_MaxSize(static_cast<uint32_t>(length)));
            std::vector<uint8_t> back(length + 3, 0xAB);
            ASSERT_TRUE(Unpack(block, back)) << round;
            EXPECT_TRUE(std::equal(source.begin(), source.end(), back.begin())) << round;
            EXPECT_EQ(back[length], 0xAB); // nothing beyond the unpacked size
        }
    }
    // The worst case for literals: no two neighbours equal.
    std::vector<uint8_t> saw(10000);
    for (size_t i = 0; i < saw.size(); ++i)
        saw[i] = static_cast<uint8_t>(i);
    EXPECT_LE(Pack(GB_PACK_RLE8, saw).size(), GB_PackBlock_MaxSize(10000));
}

// Runs and literals are written with wide stores while the block has room past them: blocks of
// every size around that room, into destinations of exactly their size, end with the same bytes.
TEST(PackedBlockTest, BlocksAroundTheRoomOfAWideStoreRoundTrip)
{
    for (uint32_t method : {GB_PACK_RLE8, GB_PACK_RLE16})
        for (size_t length : {2, 126, 128, 130, 254, 256, 258, 382, 384, 386, 510, 512, 514})
            for (int kind = 0; kind < 3; ++kind)
            {
                std::vector<uint8_t> source(length);
                for (size_t i = 0; i < length; ++i)
                    source[i] = kind == 0 ? 7 : kind == 1 ? static_cast<uint8_t>(i * 7) : static_cast<uint8_t>(i / 5);
                std::vector<uint8_t> back(length);
                ASSERT_TRUE(Unpack(Pack(method, source), back)) << length << " " << kind;
                EXPECT_EQ(back, source) << length << " " << kind;
            }
}

TEST(PackedBlockTest, DamagedBlocksAreRefused)
{
    std::vector<uint8_t> good = Pack(GB_PACK_RLE8, {1, 2, 3, 3, 3, 3, 3, 4});
    std::vector<uint8_t> out(8, 0xEE);
    ASSERT_TRUE(Unpack(good, out));

    struct SCase
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const std::vector<SCase> cases = {
        {"wrong magic", 0, GB_Tag("Xpcx")},
        {"unknown method", 4, GB_Tag("rle9")},
        {"total beyond the bytes at hand", 12, 100},
        {"total inside the header", 12, 8},
        {"unpacked size larger than the codes give", 8, 7},
        {"unpacked size smaller than the codes give", 8, 9},
    };
    for (const SCase& c : cases)
    {
        std::vector<uint8_t> bad = good;
        GB_PutU32(&bad[c.at], c.value);
        std::vector<uint8_t> dest(16, 0xEE);
        EXPECT_FALSE(Unpack(bad, dest)) << c.what;
    }
    std::vector<uint8_t> small(7, 0xEE);
    EXPECT_FALSE(Unpack(good, small));
    EXPECT_EQ(small, std::vector<uint8_t>(7, 0xEE)); // refused before writing

    // Codes that would run past the data or the destination.
    std::vector<uint8_t> cut = good;
    cut.pop_back();
    GB_PutU32(&cut[12], static_cast<uint32_t>(cut.size()));
    EXPECT_FALSE(Unpack(cut, out));
    std::vector<uint8_t> longRun = Pack(GB_PACK_RLE8, std::vector<uint8_t>(100, 1));
    GB_PutU32(&longRun[8], 50);
    std::vector<uint8_t> fifty(50);
    EXPECT_FALSE(Unpack(longRun, fifty));
    std::vector<uint8_t> header(good.begin(), good.begin() + 10);
    EXPECT_FALSE(Unpack(header, out));
}

// Blocks of no bytes unpack into no destination at all, whatever codes of no values they hold
// (a repeat of 0 values, a literal of 0 values): nothing is copied to or filled at null.
TEST(PackedBlockTest, EmptyBlocksNeedNoDestination)
{
    for (uint32_t method : {GB_PACK_NONE, GB_PACK_RLE8, GB_PACK_RLE16})
    {
        std::vector<uint8_t> empty = Pack(method, {});
        ASSERT_EQ(empty.size(), 16u);
        EXPECT_TRUE(UnpackBlock(empty.data(), 16, nullptr, 0)) << method;
    }
    for (uint32_t method : {GB_PACK_RLE8, GB_PACK_RLE16})
    {
        // {repeat of 0 values, its value}, {literal of 0 values}
        std::vector<uint8_t> codes = Pack(method, {});
        codes.insert(codes.end(), {0x80, 7});
        if (method == GB_PACK_RLE16)
            codes.push_back(7);
        codes.push_back(0x00);
        GB_PutU32(&codes[12], static_cast<uint32_t>(codes.size()));
        EXPECT_TRUE(UnpackBlock(codes.data(), static_cast<uint32_t>(codes.size()), nullptr, 0)) << method;
        // A repeat code cut before its value is still refused.
        std::vector<uint8_t> cut = Pack(method, {});
        cut.push_back(0x80);
        GB_PutU32(&cut[12], static_cast<uint32_t>(cut.size()));
        EXPECT_FALSE(UnpackBlock(cut.data(), static_cast<uint32_t>(cut.size()), nullptr, 0)) << method;
        // Codes of values behind a header of no bytes, enough of them for the unchecked loops of
        // the wide stores: refused, with nothing stored at null.
        const int width = method == GB_PACK_RLE16 ? 2 : 1;
        std::vector<uint8_t> many = Pack(method, {});
        for (int k = 0; k < 24; ++k)
        {
            many.push_back(0x7F);
            many.insert(many.end(), size_t(127 * width), uint8_t(k));
        }
        GB_PutU32(&many[12], static_cast<uint32_t>(many.size()));
        EXPECT_FALSE(UnpackBlock(many.data(), static_cast<uint32_t>(many.size()), nullptr, 0)) << method;
    }
}

namespace
{
// The codes as the format defines them, one value at a time: from each place, a run of three or
// more equal values (at most 127) is a repeat; otherwise the values up to where such a run
// begins gather into a literal of at most 127.
std::vector<uint8_t> PlainCodes(const std::vector<uint8_t>& source, int width)
{
    const size_t count = source.size() / size_t(width);
    auto value = [&](size_t i) { return width == 1 ? source[i] : source[2 * i] | (source[2 * i + 1] << 8); };
    auto tripleAt = [&](size_t i) { return i + 2 < count && value(i) == value(i + 1) && value(i) == value(i + 2); };
    std::vector<uint8_t> out;
    std::vector<size_t> literal;
    auto flush = [&]
    {
        if (literal.empty())
            return;
        out.push_back(uint8_t(literal.size()));
        for (size_t i : literal)
            for (int b = 0; b < width; ++b)
                out.push_back(source[i * size_t(width) + size_t(b)]);
        literal.clear();
    };
    for (size_t i = 0; i < count;)
    {
        size_t run = 1;
        while (run < 127 && i + run < count && value(i + run) == value(i))
            ++run;
        if (run >= 3)
        {
            flush();
            out.push_back(uint8_t(0x80 | run));
            for (int b = 0; b < width; ++b)
                out.push_back(source[i * size_t(width) + size_t(b)]);
            i += run;
            continue;
        }
        do
        {
            literal.push_back(i++);
            if (literal.size() == 127)
                flush();
        } while (i < count && !tripleAt(i) && !literal.empty());
    }
    flush();
    return out;
}
} // namespace

// The packer scans whole words where it can: its codes are those of the value-by-value rule for
// runs of every length around the word size and the 127 cap, at every offset to the word.
TEST(PackedBlockTest, CodesAreThoseOfThePlainRule)
{
    CRandom random(777);
    for (int round = 0; round < 400; ++round)
    {
        std::vector<uint8_t> source;
        const size_t target = size_t(random.Next() % 900) * 2 + size_t(round % 4) * 2;
        while (source.size() < target)
        {
            const uint32_t kind = random.Next() % 4;
            const size_t length = kind == 0   ? 1 + random.Next() % 3
                                  : kind == 1 ? 120 + random.Next() % 16
                                              : 1 + random.Next() % 20;
            const uint8_t v = uint8_t(random.Next() % 3);
            for (size_t k = 0; k < length; ++k)
            {
                const uint8_t noise = uint8_t(random.Next() % 3);
                source.push_back(kind == 3 ? noise : v);
            }
        }
        source.resize(target);
        EXPECT_EQ(Data(Pack(GB_PACK_RLE8, source)), PlainCodes(source, 1)) << round;
        EXPECT_EQ(Data(Pack(GB_PACK_RLE16, source)), PlainCodes(source, 2)) << round;
    }
}

// Runs and literals of every length on both sides of the scans' steps (one word, four words, of
// either width) and of the repeat's and the literal's thresholds (3, 127), at every offset to
// the word, of one value or two alternating, between noise: the codes of the value-by-value rule.
TEST(PackedBlockTest, RunsAroundEveryStepOfTheScansGiveThePlainCodes)
{
    const size_t lengths[] = {1,  2,  3,  4,  5,  7,  8,   9,   15,  16,  17,  31,  32,  33,  34,
                              35, 63, 64, 65, 66, 67, 126, 127, 128, 129, 130, 253, 254, 255, 256};
    CRandom random(9001);
    for (int round = 0; round < 300; ++round)
    {
        std::vector<uint8_t> source(size_t(round % 16), 9);
        for (int piece = 0; piece < 12; ++piece)
        {
            const size_t length = lengths[random.Next() % std::size(lengths)];
            const uint32_t kind = random.Next() % 3;
            const uint8_t v = uint8_t(random.Next() % 4);
            for (size_t k = 0; k < length; ++k)
                source.push_back(kind == 0 ? v : kind == 1 ? uint8_t(v + k % 2) : uint8_t(random.Next() % 4));
        }
        SCOPED_TRACE(round);
        EXPECT_EQ(Data(Pack(GB_PACK_RLE8, source)), PlainCodes(source, 1));
        if (source.size() % 2)
            source.pop_back();
        EXPECT_EQ(Data(Pack(GB_PACK_RLE16, source)), PlainCodes(source, 2));
    }
}

namespace
{
// A source of about `values` values of `width` bytes: pieces of one value, of two alternating
// values, or of noise, their lengths on both sides of the thresholds (3, 127) and of words of 64
// values, beginning and ending with a run of such a length.
std::vector<uint8_t> PieceSource(CRandom& random, size_t values, int width)
{
    const size_t lengths[] = {1, 2, 3, 4, 62, 63, 64, 65, 66, 126, 127, 128, 129, 130, 191, 192, 193, 254, 255, 256};
    std::vector<uint8_t> source;
    auto push = [&](uint32_t value)
    {
        for (int b = 0; b < width; ++b)
            source.push_back(uint8_t(value >> (8 * b)));
    };
    auto run = [&](size_t length, uint32_t kind)
    {
        const uint32_t v = random.Next() % 4 * 0x0101u;
        for (size_t k = 0; k < length; ++k)
            push(kind == 0 ? v : kind == 1 ? v + uint32_t(k % 2) : random.Next() % 4 * 0x0101u + random.Next() % 2);
    };
    run(lengths[random.Next() % std::size(lengths)], 0);
    while (source.size() < values * size_t(width))
        run(lengths[random.Next() % std::size(lengths)], random.Next() % 3);
    run(lengths[random.Next() % std::size(lengths)], 0);
    return source;
}
} // namespace

// The packer scans blocks of thousands of values in windows, from sources at any offset to the
// word: blocks of many windows, odd sizes and every offset give the codes of the value-by-value
// rule, also with a run or noise right at the first and the last value.
TEST(PackedBlockTest, LongBlocksAtEveryOffsetGiveThePlainCodes)
{
    CRandom random(31337);
    for (int round = 0; round < 120; ++round)
    {
        const int width = round % 2 ? 2 : 1;
        const size_t values = round % 3 == 0 ? random.Next() % 300 : 3000 + random.Next() % 14000;
        const std::vector<uint8_t> source = PieceSource(random, values, width);
        const size_t offset = size_t(round / 2 % 16);
        std::vector<uint8_t> buffer(offset + source.size());
        std::copy(source.begin(), source.end(), buffer.begin() + std::ptrdiff_t(offset));
        const uint32_t method = width == 2 ? GB_PACK_RLE16 : GB_PACK_RLE8;
        std::vector<uint8_t> block(GB_PackBlock_MaxSize(uint32_t(source.size())));
        const uint32_t n =
            PackBlock(method, buffer.data() + offset, uint32_t(source.size()), block.data(), uint32_t(block.size()));
        SCOPED_TRACE(::testing::Message() << "round " << round << " values " << source.size() / size_t(width));
        ASSERT_GE(n, 16u);
        block.resize(n);
        EXPECT_EQ(Data(block), PlainCodes(source, width));
        // Room of exactly the block gives the same block and writes nothing past it; one byte
        // less fails the pack.
        std::vector<uint8_t> exact(n + 32, 0xAB);
        EXPECT_EQ(PackBlock(method, buffer.data() + offset, uint32_t(source.size()), exact.data(), n), n);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), exact.begin()));
        EXPECT_EQ(std::count(exact.begin() + n, exact.end(), 0xAB), 32);
        std::vector<uint8_t> tight(n - 1);
        EXPECT_EQ(PackBlock(method, buffer.data() + offset, uint32_t(source.size()), tight.data(), n - 1), 0u);
    }
}

namespace
{
// The codes decoded one byte at a time, every count checked before it is used: the rule the
// unpacker's wide stores must give. False where the codes run out of data, past the unpacked
// size, or end short of it.
bool PlainUnpack(const std::vector<uint8_t>& codes, int width, std::vector<uint8_t>& out, size_t unpacked)
{
    out.clear();
    for (size_t at = 0; at < codes.size();)
    {
        const uint8_t code = codes[at++];
        const size_t bytes = size_t(code & 0x7F) * size_t(width);
        if (out.size() + bytes > unpacked)
            return false;
        if (code & 0x80)
        {
            if (codes.size() - at < size_t(width))
                return false;
            for (size_t k = 0; k < bytes; ++k)
                out.push_back(codes[at + k % size_t(width)]);
            at += size_t(width);
        }
        else
        {
            if (codes.size() - at < bytes)
                return false;
            out.insert(out.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + bytes));
            at += bytes;
        }
    }
    return out.size() == unpacked;
}

std::vector<uint8_t> Block(uint32_t method, const std::vector<uint8_t>& codes, uint32_t unpacked)
{
    std::vector<uint8_t> block(16);
    GB_PutU32(&block[0], GB_PACK_MAGIC);
    GB_PutU32(&block[4], method);
    GB_PutU32(&block[8], unpacked);
    GB_PutU32(&block[12], uint32_t(16 + codes.size()));
    block.insert(block.end(), codes.begin(), codes.end());
    return block;
}

// codeCount random codes of values of width bytes: repeats and literals alike, of a count from
// the table for all but one in oneIn, else of any count.
template <size_t N>
std::vector<uint8_t> RandomCodes(CRandom& random, int codeCount, int width, const uint32_t (&counts)[N], unsigned oneIn)
{
    std::vector<uint8_t> codes;
    for (int c = 0; c < codeCount; ++c)
    {
        const uint32_t count = random.Next() % oneIn ? counts[random.Next() % N] : random.Next() % 128;
        const bool repeat = random.Next() % 2 != 0;
        codes.push_back(uint8_t((repeat ? 0x80 : 0) | count));
        for (uint32_t k = 0; k < (repeat ? 1 : count) * uint32_t(width); ++k)
            codes.push_back(uint8_t(random.Next()));
    }
    return codes;
}
} // namespace

// Codes of every kind the format allows (also those the packer never writes: repeats of one or
// two values, codes of no values), of lengths on both sides of each store width (16, 64 and 128
// bytes) and of one 16-bit value, in blocks short and long: the unpacker gives the bytes of the
// byte-wise rule, or refuses where it does, also for blocks cut anywhere and for unpacked sizes
// one off, and never writes past the unpacked size.
TEST(PackedBlockTest, WideStoresGiveTheBytesOfTheByteWiseRule)
{
    const uint32_t lengths[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 126, 127};
    CRandom random(4242);
    for (int round = 0; round < 1800; ++round)
    {
        // Stores of the widest vectors the processor has, of 32 bytes and of 16 bytes, into
        // destinations at every offset to the vector.
        if (round < 1200)
            GB_PackBlock_SetNarrowStores(round >= 600);
        else
            GB_PackBlock_LimitStores(32);
        const size_t offset = size_t(round % 32);
        const uint32_t method = round % 2 ? GB_PACK_RLE16 : GB_PACK_RLE8;
        const int width = method == GB_PACK_RLE16 ? 2 : 1;
        // Few codes stay on the exact path near the end; many reach the wide one.
        const int codeCount = round % 3 == 0 ? int(random.Next() % 6) : int(random.Next() % 300);
        const std::vector<uint8_t> codes = RandomCodes(random, codeCount, width, lengths, 4);
        std::vector<uint8_t> expected;
        PlainUnpack(codes, width, expected, SIZE_MAX);
        const uint32_t full = uint32_t(expected.size());
        struct SVariant
        {
            size_t codeBytes;
            uint32_t unpacked;
        };
        const SVariant variants[] = {{codes.size(), full},
                                     {codes.size(), full + 1},
                                     {codes.size(), full > 0 ? full - 1 : 0},
                                     {codes.empty() ? 0 : random.Next() % codes.size(), full}};
        for (const SVariant& v : variants)
        {
            SCOPED_TRACE(::testing::Message() << "round " << round << " codes " << v.codeBytes << " of " << codes.size()
                                              << " unpacked " << v.unpacked << " of " << full);
            const std::vector<uint8_t> cut(codes.begin(), codes.begin() + std::ptrdiff_t(v.codeBytes));
            std::vector<uint8_t> plain;
            const bool plainOk = PlainUnpack(cut, width, plain, v.unpacked);
            std::vector<uint8_t> back(offset + size_t(v.unpacked) + 40, 0xAB);
            const std::vector<uint8_t> block = Block(method, cut, v.unpacked);
            const bool ok = UnpackBlock(block.data(), uint32_t(block.size()), back.data() + offset, v.unpacked);
            ASSERT_EQ(ok, plainOk);
            if (ok)
            {
                EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin() + std::ptrdiff_t(offset)));
            }
            EXPECT_EQ(std::count(back.begin(), back.begin() + std::ptrdiff_t(offset), 0xAB), std::ptrdiff_t(offset));
            EXPECT_EQ(std::count(back.begin() + std::ptrdiff_t(offset + v.unpacked), back.end(), 0xAB), 40);
        }
    }
    GB_PackBlock_SetNarrowStores(false);
}

// The unpacker checks the room of both sides once for a group of codes while there is room for
// a whole group, then once per code, then for every count. Blocks of every length up to where
// several groups fit, of repeats alone, of literals alone and of short runs between them, with
// stores of each width: the room of each way lies on both sides of some block's end.
TEST(PackedBlockTest, BlocksOfEveryLengthAroundTheRoomOfAGroupOfCodesRoundTrip)
{
    for (uint32_t limit : {0u, 32u, 16u})
    {
        GB_PackBlock_LimitStores(limit);
        for (uint32_t method : {GB_PACK_RLE8, GB_PACK_RLE16})
            for (size_t length = 2; length <= 2200; length += 2)
                for (int kind = 0; kind < 3; ++kind)
                {
                    std::vector<uint8_t> source(length);
                    for (size_t i = 0; i < length; ++i)
                        source[i] = kind == 0   ? 7
                                    : kind == 1 ? static_cast<uint8_t>(i * 7)
                                                : static_cast<uint8_t>(i / 5 % 2 ? i / 5 : i);
                    // Nothing is written past the unpacked size, as far as a group of codes reaches.
                    constexpr size_t kGuard = 1024;
                    std::vector<uint8_t> back(length + kGuard, 0xAB);
                    const std::vector<uint8_t> block = Pack(method, source);
                    ASSERT_TRUE(UnpackBlock(block.data(), uint32_t(block.size()), back.data(), uint32_t(length)))
                        << limit << " " << length << " " << kind;
                    ASSERT_TRUE(std::equal(source.begin(), source.end(), back.begin()))
                        << limit << " " << length << " " << kind;
                    ASSERT_EQ(std::count(back.begin() + std::ptrdiff_t(length), back.end(), 0xAB),
                              std::ptrdiff_t(kGuard))
                        << limit << " " << length << " " << kind;
                }
    }
    // Codes of no values (which the packer never writes) after a long code: much room left in
    // the codes and little in the destination, so that the destination's room alone stops a
    // group. The long code's stores reach past its values by up to one vector.
    for (uint32_t limit : {0u, 32u, 16u})
    {
        GB_PackBlock_LimitStores(limit);
        for (uint32_t method : {GB_PACK_RLE8, GB_PACK_RLE16})
            for (uint32_t values : {1u, 63u, 64u, 65u, 126u, 127u})
                for (bool repeat : {false, true})
                    for (size_t empty : {size_t(0), size_t(200), size_t(515), size_t(516), size_t(1100), size_t(2100)})
                    {
                        const size_t width = method == GB_PACK_RLE16 ? 2 : 1;
                        std::vector<uint8_t> codes = {uint8_t((repeat ? 0x80 : 0) | values)};
                        for (size_t k = 0; k < (repeat ? 1 : values) * width; ++k)
                            codes.push_back(uint8_t(k + 3));
                        codes.insert(codes.end(), empty, uint8_t(0));
                        std::vector<uint8_t> expected;
                        PlainUnpack(codes, int(width), expected, SIZE_MAX);
                        const std::vector<uint8_t> block = Block(method, codes, uint32_t(expected.size()));
                        constexpr size_t kGuard = 1024;
                        std::vector<uint8_t> back(expected.size() + kGuard, 0xAB);
                        SCOPED_TRACE(::testing::Message()
                                     << limit << " " << width << " " << values << " " << repeat << " " << empty);
                        ASSERT_TRUE(
                            UnpackBlock(block.data(), uint32_t(block.size()), back.data(), uint32_t(expected.size())));
                        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), back.begin()));
                        EXPECT_EQ(std::count(back.begin() + std::ptrdiff_t(expected.size()), back.end(), 0xAB),
                                  std::ptrdiff_t(kGuard));
                    }
    }
    GB_PackBlock_LimitStores(0);
}

// The reader piece by piece takes exactly the blocks that UnpackBlock takes and gives their
// bytes, whatever the pieces: random codes (of no values too) unpacked whole, cut, one value
// short and one over, with the header damaged, in pieces of one byte, around the slack a piece
// may be written past and around the room of a group of wide codes, with stores of each width.
// No piece is written past its slack.
TEST(PackedBlockTest, ThePieceReaderTakesTheBlocksAndBytesOfTheWholeUnpacker)
{
    const uint32_t counts[] = {0, 1, 2, 63, 64, 65, 126, 127};
    const uint32_t pieces[] = {1, 2, 255, 256, 257, 1023, 1024, 1025, 2048, 5000};
    CRandom random(777);
    for (int round = 0; round < 2400; ++round)
    {
        GB_PackBlock_LimitStores(round % 3 == 0 ? 0 : round % 3 == 1 ? 32 : 16);
        const uint32_t method = round % 2 ? GB_PACK_RLE16 : GB_PACK_RLE8;
        const int width = method == GB_PACK_RLE16 ? 2 : 1;
        const int codeCount = round % 4 == 0 ? int(random.Next() % 8) : int(random.Next() % 400);
        const std::vector<uint8_t> codes = RandomCodes(random, codeCount, width, counts, 3);
        std::vector<uint8_t> expected;
        PlainUnpack(codes, width, expected, SIZE_MAX);
        const uint32_t full = uint32_t(expected.size());
        // Each block with the size its reader is asked for.
        const uint32_t less = full >= uint32_t(width) ? full - uint32_t(width) : 0;
        const size_t cut = codes.empty() ? 0 : random.Next() % codes.size();
        std::vector<std::pair<std::vector<uint8_t>, uint32_t>> blocks = {
            {Block(method, codes, full), full},
            {Block(method, codes, full + uint32_t(width)), full + uint32_t(width)},
            {Block(method, codes, less), less},
            {Block(method, std::vector<uint8_t>(codes.begin(), codes.begin() + std::ptrdiff_t(cut)), full), full}};
        // A header damaged at random (the magic, the method, the unpacked size or the total), and
        // fewer bytes at hand than the total says.
        std::vector<uint8_t> damaged = blocks[0].first, shortened = blocks[0].first;
        damaged[random.Next() % 16] ^= uint8_t(1 + random.Next() % 255);
        shortened.pop_back();
        blocks.emplace_back(damaged, full);
        blocks.emplace_back(shortened, full);
        const uint32_t piece = pieces[random.Next() % std::size(pieces)];
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            const auto& [block, size] = blocks[b];
            SCOPED_TRACE(::testing::Message() << "round " << round << " block " << b << " piece " << piece);
            std::vector<uint8_t> whole(size, 0xCD);
            const bool wholeOk = GB_PackBlock_UnpackedSize(block.data(), uint32_t(block.size())) == size &&
                                 UnpackBlock(block.data(), uint32_t(block.size()), whole.data(), size);
            CPackedBlockReader reader;
            bool ok = reader.Begin(block.data(), uint32_t(block.size()), size);
            std::vector<uint8_t> pieced;
            for (uint32_t at = 0; ok && at < size; at += piece)
            {
                const uint32_t bytes = std::min(piece, size - at);
                std::vector<uint8_t> out(bytes + CPackedBlockReader::kSlack + 64, 0xAB);
                ok = reader.Next(out.data(), bytes);
                EXPECT_EQ(std::count(out.begin() + std::ptrdiff_t(bytes + CPackedBlockReader::kSlack), out.end(), 0xAB),
                          64);
                pieced.insert(pieced.end(), out.begin(), out.begin() + bytes);
            }
            ok = ok && reader.Finish();
            ASSERT_EQ(ok, wholeOk);
            if (ok)
            {
                EXPECT_TRUE(pieced == whole);
            }
            // Two readers of the same block at once give the same bytes each.
            CPackedBlockReader first, second;
            bool twoOk = first.Begin(block.data(), uint32_t(block.size()), size) &&
                         second.Begin(block.data(), uint32_t(block.size()), size);
            std::vector<uint8_t> firstBytes, secondBytes;
            for (uint32_t at = 0; twoOk && at < size; at += piece)
            {
                const uint32_t bytes = std::min(piece, size - at);
                std::vector<uint8_t> a(bytes + CPackedBlockReader::kSlack, 0xAB), c(a);
                twoOk = CPackedBlockReader::NextTwo(first, a.data(), second, c.data(), bytes);
                firstBytes.insert(firstBytes.end(), a.begin(), a.begin() + bytes);
                secondBytes.insert(secondBytes.end(), c.begin(), c.begin() + bytes);
            }
            twoOk = twoOk && first.Finish() && second.Finish();
            ASSERT_EQ(twoOk, wholeOk);
            if (twoOk)
            {
                EXPECT_TRUE(firstBytes == whole && secondBytes == whole);
            }
        }
    }
    GB_PackBlock_LimitStores(0);
}

namespace
{
// Reads two blocks of one size in pieces, in turn (NextTwo) and each alone (Next), to the end
// (Finish): each block gets the same bytes and the same outcome both ways; no piece is written
// past its slack.
void ExpectInTurnAsAlone(const std::vector<uint8_t> (&blocks)[2], uint32_t size, uint32_t piece)
{
    std::vector<uint8_t> alone[2];
    bool aloneOk[2];
    for (int k = 0; k < 2; ++k)
    {
        CPackedBlockReader reader;
        aloneOk[k] = reader.Begin(blocks[k].data(), uint32_t(blocks[k].size()), size);
        for (uint32_t at = 0; aloneOk[k] && at < size; at += piece)
        {
            const uint32_t bytes = std::min(piece, size - at);
            std::vector<uint8_t> out(bytes + CPackedBlockReader::kSlack, 0xAB);
            aloneOk[k] = reader.Next(out.data(), bytes);
            alone[k].insert(alone[k].end(), out.begin(), out.begin() + bytes);
        }
        aloneOk[k] = aloneOk[k] && reader.Finish();
    }
    CPackedBlockReader readers[2];
    bool ok = readers[0].Begin(blocks[0].data(), uint32_t(blocks[0].size()), size) &&
              readers[1].Begin(blocks[1].data(), uint32_t(blocks[1].size()), size);
    std::vector<uint8_t> inTurn[2];
    for (uint32_t at = 0; ok && at < size; at += piece)
    {
        const uint32_t bytes = std::min(piece, size - at);
        std::vector<uint8_t> a(bytes + CPackedBlockReader::kSlack + 64, 0xAB), b(a);
        ok = CPackedBlockReader::NextTwo(readers[0], a.data(), readers[1], b.data(), bytes);
        EXPECT_EQ(std::count(a.begin() + std::ptrdiff_t(bytes + CPackedBlockReader::kSlack), a.end(), 0xAB), 64);
        EXPECT_EQ(std::count(b.begin() + std::ptrdiff_t(bytes + CPackedBlockReader::kSlack), b.end(), 0xAB), 64);
        inTurn[0].insert(inTurn[0].end(), a.begin(), a.begin() + bytes);
        inTurn[1].insert(inTurn[1].end(), b.begin(), b.begin() + bytes);
    }
    ok = ok && readers[0].Finish() && readers[1].Finish();
    ASSERT_EQ(ok, aloneOk[0] && aloneOk[1]);
    if (ok)
    {
        EXPECT_TRUE(inTurn[0] == alone[0]);
        EXPECT_TRUE(inTurn[1] == alone[1]);
    }
}

// A valid block of size random bits: short codes of both kinds.
std::vector<uint8_t> RandomBitsBlock(CRandom& random, uint32_t size)
{
    std::vector<uint8_t> bits(size);
    for (uint8_t& bit : bits)
        bit = uint8_t(random.Next() & 1);
    return Pack(GB_PACK_RLE8, bits);
}
} // namespace

// Two different blocks of bytes read in turn: one of short codes beside one of random codes or of
// codes of one length (short, around a vector, around half and the whole of a wide code's
// stores), so that either ends its turns first, with the codes cut or one byte off the block's
// size at times. The pieces and the blocks lie on both sides of the room of one wide code and of a
// group of them (128 and 512 bytes).
TEST(PackedBlockTest, TwoDifferentBlocksReadInTurnGiveTheBytesOfEachAlone)
{
    const uint32_t counts[] = {0, 1, 2, 3, 4, 5, 63, 64, 65, 127};
    const uint32_t lengths[] = {1, 3, 31, 32, 33, 63, 64, 65, 127};
    const uint32_t pieces[] = {127, 128, 129, 255, 511, 512, 513, 640, 4096};
    CRandom random(2468);
    for (int round = 0; round < 1500; ++round)
    {
        GB_PackBlock_LimitStores(round % 3 == 0 ? 0 : round % 3 == 1 ? 32 : 16);
        const uint32_t length = lengths[random.Next() % std::size(lengths)];
        const uint32_t oneLength[] = {length};
        std::vector<uint8_t> codes = round % 4 < 2 ? RandomCodes(random, int(random.Next() % 300), 1, oneLength, 50)
                                                   : RandomCodes(random, int(random.Next() % 400), 1, counts, 3);
        std::vector<uint8_t> expected;
        PlainUnpack(codes, 1, expected, SIZE_MAX);
        uint32_t size = uint32_t(expected.size());
        // Now and then cut, or asked for one byte more or less than it holds.
        const uint32_t variant = random.Next() % 6;
        if (variant == 0 && !codes.empty())
            codes.resize(random.Next() % codes.size());
        else if (variant == 1)
            ++size;
        else if (variant == 2 && size > 0)
            --size;
        std::vector<uint8_t> blocks[2] = {Block(GB_PACK_RLE8, codes, size), RandomBitsBlock(random, size)};
        if (round % 2)
            std::swap(blocks[0], blocks[1]);
        const uint32_t piece = pieces[random.Next() % std::size(pieces)];
        SCOPED_TRACE(::testing::Message() << "round " << round << " piece " << piece << " size " << size);
        ExpectInTurnAsAlone(blocks, size, piece);
    }
    // Literals and repeats of one length, as many as fill one to three groups of wide codes and
    // one more, beside short codes, asked for their size, one byte more or less, and half of it
    // (codes that run far past the block's end); codes of 64 values start just before, at and
    // just after the end of a piece of 511, 512 or 513 bytes.
    for (uint32_t limit : {0u, 32u, 16u})
    {
        GB_PackBlock_LimitStores(limit);
        for (uint32_t values : {64u, 65u, 127u})
            for (bool repeat : {false, true})
                for (uint32_t count = 1; count <= 13; ++count)
                    for (int off = -2; off <= 1; ++off)
                        for (uint32_t piece : {511u, 512u, 513u, 4096u})
                            for (int order = 0; order < 2; ++order)
                            {
                                std::vector<uint8_t> codes;
                                for (uint32_t c = 0; c < count; ++c)
                                {
                                    codes.push_back(uint8_t((repeat ? 0x80 : 0) | values));
                                    for (uint32_t v = 0; v < (repeat ? 1 : values); ++v)
                                        codes.push_back(uint8_t(c + v));
                                }
                                const uint32_t size = off < -1 ? count * values / 2 : count * values + uint32_t(off);
                                CRandom bits(count);
                                std::vector<uint8_t> blocks[2] = {Block(GB_PACK_RLE8, codes, size),
                                                                  RandomBitsBlock(bits, size)};
                                if (order)
                                    std::swap(blocks[0], blocks[1]);
                                SCOPED_TRACE(::testing::Message()
                                             << limit << " " << values << " " << repeat << " " << count << " " << off
                                             << " " << piece << " " << order);
                                ExpectInTurnAsAlone(blocks, size, piece);
                            }
    }
    GB_PackBlock_LimitStores(0);
}
