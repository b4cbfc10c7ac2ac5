#include "logic/objects/SlotPool.h"
#include "base/core/Util.h"

#include "ChunkFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

constexpr int kEntry = 8;

// A pool over its own array; Mark and Unmark play the record's Create and Destroy.
struct SPool
{
    std::vector<uint8_t> data;
    CSlotPool pool;
    explicit SPool(int capacity) : data(size_t(capacity) * kEntry, 0xEE) { pool.Init(capacity, data.data(), kEntry); }
    int Create()
    {
        int i = pool.Allocate();
        if (i >= 0)
            data[size_t(i) * kEntry] = 1;
        return i;
    }
    void Delete(int i)
    {
        if (pool.Free(i))
            data[size_t(i) * kEntry] = 0;
    }
};

// What the pool must say: the lowest free index, the count and the exact bounds of the records
// in use (0 when none).
void ExpectMatchesModel(const CSlotPool& pool, const std::vector<bool>& used)
{
    int count = 0, lowest = 0, highest = 0, firstFree = int(used.size());
    for (int i = 0; i < int(used.size()); ++i)
    {
        if (!used[i])
        {
            firstFree = std::min(firstFree, i);
            continue;
        }
        if (count++ == 0)
            lowest = i;
        highest = i;
    }
    ASSERT_EQ(pool.GetUsedCount(), count);
    ASSERT_EQ(pool.GetFirstFreeHint(), firstFree);
    ASSERT_EQ(pool.GetLowestUsed(), lowest);
    ASSERT_EQ(pool.GetHighestUsed(), highest);
}

} // namespace

TEST(SlotPool, InitClearsEveryRecord)
{
    SPool p(5);
    EXPECT_TRUE(p.pool.IsInitialised());
    EXPECT_EQ(p.pool.GetCapacity(), 5);
    EXPECT_EQ(p.pool.GetEntrySize(), kEntry);
    for (uint8_t b : p.data)
        EXPECT_EQ(b, 0);
}

TEST(SlotPool, BookkeepingFollowsAPlainModelOverRandomSequences)
{
    for (unsigned seed : {1u, 7u, 1234u, 99991u})
    {
        std::mt19937 random(seed);
        const int capacity = 1 + int(random() % 40);
        SPool p(capacity);
        std::vector<bool> used(size_t(capacity), false);
        for (int step = 0; step < 3000; ++step)
        {
            const unsigned action = random() % 10;
            if (action < 5)
            {
                int i = p.Create();
                int count = int(std::count(used.begin(), used.end(), true));
                if (count == capacity)
                    ASSERT_EQ(i, -1);
                else
                {
                    // The lowest free index.
                    ASSERT_EQ(i, int(std::find(used.begin(), used.end(), false) - used.begin()));
                    used[size_t(i)] = true;
                }
            }
            else if (action < 9)
            {
                int i = int(random() % unsigned(capacity));
                ASSERT_EQ(p.pool.Free(i), bool(used[size_t(i)]));
                if (used[size_t(i)])
                    p.data[size_t(i) * kEntry] = 0;
                used[size_t(i)] = false;
            }
            else
            {
                // A creation that fails before its record marks itself gives the index back.
                int i = p.pool.Allocate();
                if (i >= 0)
                    p.pool.ReleaseReservation(i);
            }
            ExpectMatchesModel(p.pool, used);
            if (::testing::Test::HasFatalFailure())
            {
                ADD_FAILURE() << "seed " << seed << " step " << step;
                return;
            }
        }
    }
}

// After an allocation the hint names the first record past the index given out that is not
// marked, as reading each record in turn finds it: the index given out below the highest record
// in use, just below it, at it plus one and far past it, on an empty and a full pool, and two
// indices given out before either record is marked.
TEST(SlotPool, TheHintAfterAnAllocationIsTheFirstUnmarkedRecordPastIt)
{
    constexpr int kCapacity = 8;
    const std::vector<std::vector<int>> marked = {
        {}, {0}, {0, 1, 2}, {0, 2}, {1, 3, 4}, {0, 1, 3, 4}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6, 7}, {7}};
    for (const std::vector<int>& set : marked)
        for (int freed = -1; freed < kCapacity; ++freed)
        {
            SPool p(kCapacity);
            // Marked in order, then one of them freed (or none).
            const int highest = set.empty() ? -1 : set.back();
            for (int i = 0; i <= highest; ++i)
                ASSERT_EQ(p.Create(), i);
            for (int i = 0; i <= highest; ++i)
                if (std::find(set.begin(), set.end(), i) == set.end() || i == freed)
                    p.Delete(i);
            for (int allocation = 0; allocation < 2; ++allocation)
            {
                const int given = p.pool.Allocate();
                int expected = kCapacity;
                for (int j = given + 1; j < kCapacity && expected == kCapacity; ++j)
                    if (p.data[size_t(j) * kEntry] == 0)
                        expected = j;
                if (given < 0)
                    break;
                ASSERT_EQ(p.pool.GetFirstFreeHint(), expected)
                    << "set of " << set.size() << " freed " << freed << " allocation " << allocation;
            }
        }
}

TEST(SlotPool, HandsOutTheLowestFreeIndexAndMovesItsBoundsInward)
{
    SPool p(10);
    EXPECT_EQ(p.Create(), 0);
    EXPECT_EQ(p.Create(), 1);
    EXPECT_EQ(p.Create(), 2);
    p.Delete(1);
    EXPECT_EQ(p.Create(), 1);
    EXPECT_EQ(p.Create(), 3);

    // 0..3 in use; freeing the lowest moves it to the next record in use, likewise the highest.
    p.Delete(0);
    p.Delete(1);
    EXPECT_EQ(p.pool.GetLowestUsed(), 2);
    p.Delete(3);
    EXPECT_EQ(p.pool.GetHighestUsed(), 2);
    EXPECT_EQ(p.pool.GetFirstFreeHint(), 0);

    // The only record in use goes: everything back to 0.
    p.Delete(2);
    EXPECT_EQ(p.pool.GetUsedCount(), 0);
    EXPECT_EQ(p.pool.GetFirstFreeHint(), 0);
    EXPECT_EQ(p.pool.GetLowestUsed(), 0);
    EXPECT_EQ(p.pool.GetHighestUsed(), 0);

    // Freeing a record not in use changes nothing.
    EXPECT_FALSE(p.pool.Free(5));
    EXPECT_FALSE(p.pool.Free(-1));
    EXPECT_FALSE(p.pool.Free(10));
    EXPECT_EQ(p.pool.GetUsedCount(), 0);
}

TEST(SlotPool, AFullPoolRefusesAndAFreedSlotIsFoundAgain)
{
    SPool p(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.Create(), i);
    EXPECT_EQ(p.pool.GetFirstFreeHint(), 3);
    EXPECT_EQ(p.Create(), -1);
    p.Delete(2);
    EXPECT_EQ(p.Create(), 2);
}

TEST(SlotPool, StoresRecordsThreeAndSevenExactly)
{
    TestSupport::CTempDir dir;
    SPool p(10);
    for (int i = 0; i < 8; ++i)
        p.Create();
    for (int i : {0, 1, 2, 4, 5, 6})
        p.Delete(i);
    for (int b = 1; b < kEntry; ++b)
    {
        p.data[3 * kEntry + size_t(b)] = uint8_t(0x30 + b);
        p.data[7 * kEntry + size_t(b)] = uint8_t(0x70 + b);
    }
    std::string bytes = SaveChunks([&](CChunkStream& s) { p.pool.Save(s); });

    std::string payload;
    auto put = [&](uint32_t v)
    {
        char b[4];
        Grundbau::GB_PutU32(b, v);
        payload.append(b, 4);
    };
    for (uint32_t v : {10u, uint32_t(kEntry), 0u, 2u, 3u, 7u})
        put(v);
    put(3);
    payload.append(reinterpret_cast<const char*>(&p.data[3 * kEntry]), kEntry);
    put(7);
    payload.append(reinterpret_cast<const char*>(&p.data[7 * kEntry]), kEntry);

    std::string expected;
    for (uint32_t v : {Grundbau::GB_Tag("hoix"), Grundbau::GB_Tag("xaha"), 1u, uint32_t(payload.size()), 0u,
                       Grundbau::GB_ComputeBlockChecksum(payload.data(), payload.size()), 0u, 0u})
    {
        char b[4];
        Grundbau::GB_PutU32(b, v);
        expected.append(b, 4);
    }
    expected += payload;
    EXPECT_EQ(bytes, expected);

    // Read back into a fresh pool of the same shape.
    SChunkReader reader(bytes + SaveChunks([](CChunkStream& s) { s.WriteEndMarker(); }));
    reader.stream.SeekTo(0);
    SPool q(10);
    ASSERT_TRUE(q.pool.Load(reader.stream, int64_t(bytes.size())));
    EXPECT_EQ(q.data, p.data);
    EXPECT_EQ(q.pool.GetUsedCount(), 2);
    EXPECT_EQ(q.pool.GetLowestUsed(), 3);
    EXPECT_EQ(q.pool.GetHighestUsed(), 7);
    EXPECT_EQ(q.Create(), 0);
}

TEST(SlotPool, LoadTakesTheBookkeepingOfAnyStoredSetAndRefusesAHintThatIsNotTheLowestFree)
{
    // Stored sets of records in use on random pools (none, all, a run from 0 with others after
    // it, scattered ones) read back with the counts and bounds of the plain model; a stored hint
    // on either side of the lowest free index is refused.
    TestSupport::CTempDir dir;
    // With a hint of 0 or more, the stored hint (after the chunk header, the capacity and the
    // entry size) is replaced by it.
    auto saveAndLoad = [](SPool& from, SPool& into, int32_t hint)
    {
        std::string bytes = SaveChunks([&](CChunkStream& s) { from.pool.Save(s); });
        if (hint >= 0)
            Grundbau::GB_PutU32(&bytes[32 + 8], uint32_t(hint));
        SChunkReader reader(bytes + SaveChunks([](CChunkStream& s) { s.WriteEndMarker(); }));
        reader.stream.SeekTo(0);
        return into.pool.Load(reader.stream, int64_t(bytes.size()));
    };
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round)
    {
        const int capacity = 1 + int(random() % 40);
        SPool p(capacity);
        std::vector<bool> used(size_t(capacity), false);
        const unsigned shape = random() % 4;
        const int run = int(random() % unsigned(capacity + 1));
        for (int i = 0; i < capacity; ++i)
            used[size_t(i)] =
                shape == 1 || (shape == 2 && (i < run || random() % 3 == 0)) || (shape == 3 && random() % 2 == 0);
        for (int i = 0; i < capacity; ++i)
            p.Create();
        for (int i = 0; i < capacity; ++i)
            if (!used[size_t(i)])
                p.Delete(i);
        SCOPED_TRACE(testing::Message() << "round " << round << ", capacity " << capacity);
        SPool q(capacity);
        ASSERT_TRUE(saveAndLoad(p, q, -1));
        ExpectMatchesModel(q.pool, used);
        EXPECT_EQ(q.data, p.data);
    }
    SPool p(8);
    for (int i = 0; i < 6; ++i)
        p.Create();
    for (int i : {3, 4})
        p.Delete(i);
    // Records 0, 1, 2 and 5 in use: the lowest free index is 3.
    for (int32_t hint : {2, 3, 4})
    {
        SCOPED_TRACE(hint);
        SPool q(8);
        EXPECT_EQ(saveAndLoad(p, q, hint), hint == 3);
        EXPECT_EQ(q.pool.GetUsedCount(), hint == 3 ? 4 : 0);
    }
}

TEST(SlotPool, AChunkThatIsNotThePoolLeavesItEmpty)
{
    TestSupport::CTempDir dir;
    std::string bytes = SaveChunks(
        [](CChunkStream& s)
        {
            s.BeginChunk(Grundbau::GB_Tag("xahb"), 1);
            s.WriteInt(5);
            s.EndChunk();
        });
    SChunkReader reader(bytes);
    reader.stream.SeekTo(0);
    SPool p(4);
    p.Create();
    EXPECT_FALSE(p.pool.Load(reader.stream, int64_t(bytes.size())));
    EXPECT_EQ(p.pool.GetUsedCount(), 0);
    EXPECT_TRUE(p.pool.IsInitialised());
    EXPECT_EQ(p.Create(), 0);
}
