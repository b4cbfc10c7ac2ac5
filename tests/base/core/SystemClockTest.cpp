// The system's clock, local time, random bytes and wait, and the test hook of each.
#include "base/core/SystemClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Grundbau;

TEST(SystemClock, SystemSourcesGiveSaneValues)
{
    uint32_t before = GB_System_Milliseconds();
    GB_System_Wait(5);
    uint32_t after = GB_System_Milliseconds();
    EXPECT_GE(after - before, 4u);
    EXPECT_LT(after - before, 60000u);

    SLocalTime now = GB_System_LocalTime();
    EXPECT_GE(now.year, 2000);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.weekday >= 0 && now.weekday <= 6);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
    EXPECT_TRUE(now.second >= 0 && now.second <= 60);

    uint8_t a[16] = {}, b[16] = {};
    ASSERT_TRUE(GB_System_RandomBytes(a, sizeof(a)));
    ASSERT_TRUE(GB_System_RandomBytes(b, sizeof(b)));
    EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);
}

// The kernel hands out up to 256 bytes in one piece for sure; longer requests may come in parts,
// and each must come whole.
TEST(SystemClock, RandomBytesComeWholeOnBothSidesOfOnePiece)
{
    for (size_t size : {size_t(0), size_t(1), size_t(16), size_t(256), size_t(257), size_t(1) << 20})
    {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size + 1, 0);
        ASSERT_TRUE(GB_System_RandomBytes(bytes.data(), size));
        EXPECT_EQ(bytes[size], 0) << "a byte past the request was written";
        // A megabyte of zeros in its last 4 KB would be a part left unfilled.
        if (size >= 4096)
        {
            EXPECT_NE(std::count(bytes.end() - 4097, bytes.end() - 1, uint8_t(0)), 4096);
        }
    }
}

TEST(SystemClock, EachHookReplacesItsSourceUntilCleared)
{
    GB_System_SetMillisecondSource([] { return 4242u; });
    GB_System_SetLocalTimeSource([] { return SLocalTime{2003, 6, 4, 19, 11, 0, 34}; });
    GB_System_SetRandomByteSource(
        [](uint8_t* out, size_t size)
        {
            std::memset(out, 7, size);
            return size <= 4;
        });
    EXPECT_EQ(GB_System_Milliseconds(), 4242u);
    EXPECT_EQ(GB_System_LocalTime().day, 19);
    uint8_t bytes[4] = {};
    EXPECT_TRUE(GB_System_RandomBytes(bytes, sizeof(bytes)));
    EXPECT_EQ(bytes[3], 7);
    uint8_t more[8];
    EXPECT_FALSE(GB_System_RandomBytes(more, sizeof(more)));

    GB_System_SetMillisecondSource(nullptr);
    GB_System_SetLocalTimeSource(nullptr);
    GB_System_SetRandomByteSource(nullptr);
    EXPECT_NE(GB_System_Milliseconds(), 4242u);
    EXPECT_GE(GB_System_LocalTime().year, 2000);
    EXPECT_TRUE(GB_System_RandomBytes(more, sizeof(more)));
}
