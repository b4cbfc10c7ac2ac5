// The system's clock, local time, random bytes and wait, and the test hook of each.
#include "base/core/SystemClock.h"

#include <gtest/gtest.h>

#include <cstring>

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
