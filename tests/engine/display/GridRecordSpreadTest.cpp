// The spread of a display grid group's layers into the cell and node records, held to the plain
// field by field spread on random layers and records, for counts on either side of the 16
// records each step of the fast path takes.
#include "engine/display/GridRecordSpread.h"

#include "base/core/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NJ7Engine;

namespace
{

constexpr size_t kCounts[] = {0, 1, 4, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 1000};

template <class T>
std::vector<T> RandomValues(Grundbau::CRandom& random, size_t count)
{
    std::vector<T> values(count);
    for (T& value : values)
        value = T(random.Next() >> 7);
    return values;
}

// Records of random bytes, padding included, so that a fast path that touches the padding or
// leaves a field as it was shows.
template <class TRecord>
std::vector<TRecord> RandomRecords(Grundbau::CRandom& random, size_t count)
{
    std::vector<uint8_t> bytes = RandomValues<uint8_t>(random, count * sizeof(TRecord));
    std::vector<TRecord> records(count);
    if (count)
        std::memcpy(static_cast<void*>(records.data()), bytes.data(), bytes.size());
    return records;
}

template <class TRecord>
bool SameBytes(const std::vector<TRecord>& a, const std::vector<TRecord>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TRecord)) == 0);
}

TEST(GridRecordSpreadTest, CellsTakeEveryFieldAsThePlainSpreadGivesIt)
{
    Grundbau::CRandom random(41);
    for (size_t count : kCounts)
    {
        SCOPED_TRACE(count);
        const std::vector<uint16_t> patternA = RandomValues<uint16_t>(random, count),
                                    patternB = RandomValues<uint16_t>(random, count);
        std::vector<uint8_t> bytes[7];
        for (std::vector<uint8_t>& layer : bytes)
            layer = RandomValues<uint8_t>(random, count);
        std::vector<SEngineMapCell> fast = RandomRecords<SEngineMapCell>(random, count);
        std::vector<SEngineMapCell> plain = fast;
        for (size_t i = 0; i < count; ++i)
        {
            SEngineMapCell& cell = plain[i];
            cell.patternA = patternA[i];
            cell.patternB = patternB[i];
            cell.brightness = bytes[0][i];
            cell.vertexColour = bytes[1][i];
            cell.overlayMask = bytes[2][i];
            cell.transitionA0 = bytes[3][i];
            cell.transitionB0 = bytes[4][i];
            cell.transitionA1 = bytes[5][i];
            cell.transitionB1 = bytes[6][i];
        }
        SpreadCellLayers({patternA.data(),
                          patternB.data(),
                          bytes[0].data(),
                          bytes[1].data(),
                          bytes[2].data(),
                          {bytes[3].data(), bytes[4].data(), bytes[5].data(), bytes[6].data()}},
                         fast.data(), count);
        EXPECT_TRUE(SameBytes(fast, plain));
    }
}

TEST(GridRecordSpreadTest, NodesTakeFlagsAndLandscapesAsThePlainSpreadGivesThem)
{
    Grundbau::CRandom random(43);
    for (size_t count : kCounts)
    {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> flags = RandomValues<uint8_t>(random, count);
        std::vector<uint16_t> landscapes = RandomValues<uint16_t>(random, count);
        // The stored none among them.
        for (size_t i = 0; i < count; i += 3)
            landscapes[i] = 0xFFFF;
        std::vector<SEngineMapNode> fast = RandomRecords<SEngineMapNode>(random, count);
        std::vector<SEngineMapNode> plain = fast;
        for (size_t i = 0; i < count; ++i)
        {
            plain[i].flags = flags[i];
            plain[i].landscape = landscapes[i] == 0xFFFF ? int16_t(-1) : int16_t(landscapes[i]);
        }
        SpreadNodeLayers(flags.data(), landscapes.data(), fast.data(), count);
        EXPECT_TRUE(SameBytes(fast, plain));
    }
}

} // namespace
