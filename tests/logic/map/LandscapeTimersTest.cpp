/*
 * Tests the two timer pools of landscapes: transitions, which turn a landscape into another type
 * when their time is up, and lifetimes. Placing a landscape through the map starts its transition
 * timer and removing it frees the entry, so the tests work through map changes and then look into
 * the pool. They also cover a full pool, extreme durations, and saving and loading, including
 * unknown versions and damaged data.
 */
#include "logic/map/LandscapeTimers.h"

#include "logic/stream/ChunkStream.h"

#include "ChunkFiles.h"
#include "LogicFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

// A field that grows into a tree: action 13 (its transition) leads to the tree after 120 ticks.
constexpr int kTypeField = 9;

// Defines the field type on top of the base fixture's landscapes, with a single action that
// becomes a tree, and gives it a graphics record that the tests place.
class LandscapeTimersTest : public LogicMapTest
{
protected:
    void SetUp() override
    {
        LogicMapTest::SetUp();
        SLandscapeTypeData& field = g_pLandscapeTypes[kTypeField];
        field.allowedOnLand = 1;
        field.maximumValency = 1;
        field.actionCount = 1;
        // Bit 13 stands for action 13, the one entered in the list below.
        field.actionSet = 1u << 13;
        field.actions[0] = {13, kTypeTree, 1, 1, 120};
        m_field = m_gfx.AddRecord(kTypeField, 1);
    }

    static CLandscapeTransitionTimers& Transitions() { return *CLandscapeTransitionTimers::GetInstance(); }
    static CLandscapeLifetimeTimers& Lifetimes() { return *CLandscapeLifetimeTimers::GetInstance(); }

    int m_field = -1;
};

TEST_F(LandscapeTimersTest, PlacingALandscapeWithATransitionStartsItsTimerAndRemovingItFreesIt)
{
    ASSERT_TRUE(Place(6, 6, kTypeField, 1, m_field));
    int index = Transitions().FindTimer(CMapPos(6, 6));
    ASSERT_GE(index, 0);
    const SLandscapeTimer& timer = Transitions().GetTimer(index);
    EXPECT_EQ(timer.duration, 120);
    EXPECT_EQ(timer.elapsed, 0);
    EXPECT_EQ(timer.gfx, m_field);
    EXPECT_EQ(Transitions().GetPool().GetUsedCount(), 1);

    // A second transition on the node restarts the same entry.
    Transitions().GetTimer(index).elapsed = 30;
    // Progress is a percentage of the duration: 30 of 120 ticks make 25.
    EXPECT_EQ(Transitions().GetProgress(CMapPos(6, 6)), 25);
    // Adding returns the graphics of the landscape on the node. The entry found afterwards has the
    // same index, so no second slot is taken.
    EXPECT_EQ(Transitions().AddTransition(CMapPos(6, 6)), m_field);
    EXPECT_EQ(Transitions().FindTimer(CMapPos(6, 6)), index);
    EXPECT_EQ(Transitions().GetTimer(index).elapsed, 0);
    EXPECT_EQ(Transitions().GetPool().GetUsedCount(), 1);

    // Placing and removing many times never fills the pool.
    for (int i = 0; i < 500; ++i)
    {
        CMapChangeBatch::Begin();
        CLogicMap::RemoveLandscape(CMapPos(6, 6));
        CLogicMap::PlaceLandscape(CMapPos(6, 6), kTypeField, 1, m_field, false, -1);
        CMapChangeBatch::End();
    }
    // After 501 placements there is still one entry; a removal that kept its timer would show up
    // here as a higher count.
    EXPECT_EQ(Transitions().GetPool().GetUsedCount(), 1);
    CMapChangeBatch::Begin();
    CLogicMap::RemoveLandscape(CMapPos(6, 6));
    CMapChangeBatch::End();
    EXPECT_EQ(Transitions().FindTimer(CMapPos(6, 6)), -1);
    EXPECT_EQ(Transitions().GetPool().GetUsedCount(), 0);
    // A node without a timer reports 0, not the 100 of a timer that has no duration.
    EXPECT_EQ(Transitions().GetProgress(CMapPos(6, 6)), 0);
}

TEST_F(LandscapeTimersTest, ProgressOfATimerWithoutDurationIsFull)
{
    ASSERT_TRUE(Place(6, 6, kTypeField, 1, m_field));
    SLandscapeTimer& timer = Transitions().GetTimer(Transitions().FindTimer(CMapPos(6, 6)));
    // Neither value can be divided by sensibly, so such a timer counts as finished.
    for (int duration : {0, -5})
    {
        timer.duration = duration;
        EXPECT_EQ(Transitions().GetProgress(CMapPos(6, 6)), 100);
    }
    // One tick before the end of the longest duration. Elapsed times 100 does not fit in 32 bits,
    // so the percentage needs wider arithmetic to arrive at 99.
    timer.duration = 0x7fffffff;
    timer.elapsed = 0x7ffffffe;
    EXPECT_EQ(Transitions().GetProgress(CMapPos(6, 6)), 99);
}

TEST_F(LandscapeTimersTest, AFullPoolCompletesTheTransitionAtOnce)
{
    // Spreads the entries over the map, 30 to a row and on every second row: entry 31 lies at (5,
    // 6). Bare nodes have no graphics, so a result of -1 is accepted and the check below decides
    // whether the pool is full.
    for (int i = 0; i < CLandscapeTransitionTimers::kCapacity; ++i)
        ASSERT_GE(Transitions().AddTransition(CMapPos(4 + i % 30, 4 + 2 * (i / 30))), -1);
    ASSERT_TRUE(Transitions().GetPool().IsFull());
    // Tells which graphics follow action 13, which the immediate change to a tree needs.
    m_gfx.Record(m_field).followUps.push_back({13, m_tree});
    ASSERT_TRUE(Place(10, 20, kTypeField, 1, m_field));
    EXPECT_EQ(Node(10, 20).LandscapeType(), kTypeTree);
    EXPECT_EQ(Transitions().FindTimer(CMapPos(10, 20)), -1);
}

TEST_F(LandscapeTimersTest, TransitionsThatLeadBackToEachOtherEndWhenThePoolIsFull)
{
    // The field's transition leads to a type whose transition leads back to the field.
    constexpr int kTypeBurning = 10;
    SLandscapeTypeData& burning = g_pLandscapeTypes[kTypeBurning];
    burning.allowedOnLand = 1;
    burning.maximumValency = 1;
    burning.actionCount = 1;
    burning.actions[0] = {13, kTypeField, 1, 1, 50};
    // Closes the circle: field to burning and burning to field. With a full pool each change would
    // complete at once and set off the next.
    g_pLandscapeTypes[kTypeField].actions[0].newType = kTypeBurning;
    int burningGfx = m_gfx.AddRecord(kTypeBurning, 1);
    m_gfx.Record(m_field).followUps.push_back({13, burningGfx});
    m_gfx.Record(burningGfx).followUps.push_back({13, m_field});

    for (int i = 0; i < CLandscapeTransitionTimers::kCapacity; ++i)
        Transitions().AddTransition(CMapPos(4 + i % 30, 4 + 2 * (i / 30)));
    EXPECT_TRUE(Place(10, 20, kTypeField, 1, m_field));
    // Which of the two types remains is left open. What counts is that the placement returns and
    // leaves a valid landscape.
    int type = Node(10, 20).LandscapeType();
    EXPECT_TRUE(type == kTypeField || type == kTypeBurning) << type;
}

TEST_F(LandscapeTimersTest, LifetimesLastFiveToTwentyMinutesAndStopAtCapacity)
{
    std::set<int> durations;
    // Asks for five more than fit; the surplus must be refused without disturbing the entries
    // already there.
    for (int i = 0; i < CLandscapeLifetimeTimers::kCapacity + 5; ++i)
        Lifetimes().AddLifetime(CMapPos(4 + i % 30, 4 + i / 30), 7);
    const CSlotPool& pool = Lifetimes().GetPool();
    EXPECT_EQ(pool.GetUsedCount(), CLandscapeLifetimeTimers::kCapacity);
    for (int i = 0; i < CLandscapeLifetimeTimers::kCapacity; ++i)
    {
        const SLandscapeTimer& timer = Lifetimes().GetTimer(i);
        // At 12 ticks a second, five minutes are 3600 ticks and twenty are 14400, the upper end
        // being excluded.
        EXPECT_GE(timer.duration, 3600);
        EXPECT_LE(timer.duration, 14399);
        EXPECT_EQ(timer.gfx, 7);
        durations.insert(timer.duration);
    }
    // Many different values show that the durations are spread over the range and not one
    // constant.
    EXPECT_GT(durations.size(), 100u);
    Lifetimes().RemoveAll();
    EXPECT_EQ(pool.GetUsedCount(), 0);
}

TEST_F(LandscapeTimersTest, PoolsRoundTripAndUnknownVersionsGiveEmptyPools)
{
    TestSupport::CTempDir dir;
    ASSERT_TRUE(Place(6, 6, kTypeField, 1, m_field));
    ASSERT_TRUE(Place(8, 8, kTypeField, 1, m_field));
    Transitions().GetTimer(Transitions().FindTimer(CMapPos(8, 8))).elapsed = 17;
    Lifetimes().AddLifetime(CMapPos(3, 9), 4);

    const std::string transitions = SaveChunks([](CChunkStream& s) { Transitions().Save(s); });
    const std::string lifetimes = SaveChunks([](CChunkStream& s) { Lifetimes().Save(s); });
    // What the stored states load into, in the running map's own pools.
    auto load = [](CLandscapeTimerPool& pool, const std::string& bytes)
    {
        SChunkReader reader(bytes);
        EXPECT_TRUE(reader.atChunk);
        pool.Load(reader.stream);
        return reader.stream.IsDamaged();
    };

    // Empties the pool first, so the two entries counted below can only come from the stored
    // bytes.
    Transitions().RemoveAll();
    EXPECT_FALSE(load(Transitions(), transitions));
    EXPECT_EQ(Transitions().GetPool().GetUsedCount(), 2);
    // The elapsed time survives the round trip: 17 of 120 ticks are 14 percent, rounded down.
    EXPECT_EQ(Transitions().GetProgress(CMapPos(8, 8)), 14);
    EXPECT_EQ(SaveChunks([](CChunkStream& s) { Transitions().Save(s); }), transitions);
    EXPECT_FALSE(load(Lifetimes(), lifetimes));
    // This pool was not emptied before loading. Equal bytes show that loading replaces the entries
    // instead of adding to them.
    EXPECT_EQ(SaveChunks([](CChunkStream& s) { Lifetimes().Save(s); }), lifetimes);

    // Version 2 (and version 0 below the known one): skipped, an empty pool without entries.
    for (char version : {char(2), char(0)})
    {
        std::string other = transitions;
        // Byte 8 of the saved chunk holds its version.
        other[8] = version;
        EXPECT_FALSE(load(Transitions(), other));
        EXPECT_EQ(Transitions().GetPool().GetUsedCount(), 0);
        // Skipping leaves a pool without any capacity, so adding a transition fails until a known
        // version is loaded.
        EXPECT_EQ(Transitions().GetPool().GetCapacity(), 0);
        EXPECT_LT(Transitions().AddTransition(CMapPos(6, 6)), 0);
    }
    // The known version again gives the stored capacity back.
    EXPECT_FALSE(load(Transitions(), transitions));
    EXPECT_EQ(Transitions().GetPool().GetCapacity(), CLandscapeTransitionTimers::kCapacity);

    // A capacity below the entries stored: damaged, and an empty pool of the usual capacity.
    std::string damaged = lifetimes;
    // The stored capacity follows the chunk header. Clearing these bytes puts it below the one
    // lifetime that was saved.
    damaged[kChunkHeaderSize] = 0;
    damaged[kChunkHeaderSize + 1] = 0;
    EXPECT_TRUE(load(Lifetimes(), damaged));
    EXPECT_EQ(Lifetimes().GetPool().GetUsedCount(), 0);
    // Unlike an unknown version, damaged data leaves a pool that can still take timers.
    EXPECT_EQ(Lifetimes().GetPool().GetCapacity(), CLandscapeLifetimeTimers::kCapacity);
}

} // namespace
