/*
 * These tests cover a memory of ten timed orders, each with a code, two arguments, a start tick
 * and a duration. Orders are given in minutes of 720 ticks, and queries drop what has run out
 * before they answer. The first tests drive the record directly with explicit ticks; the last one
 * goes through a human's stored copy and the global game clock.
 */
#include "CreatureFixture.h"

#include "creatures/search/OrderMemory.h"
#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/queries/LogicQueries.h"

using namespace CreatureTest;
using NJ7Creatures::SOrderMemory;

TEST(OrderMemory, ForgetsAnOrderOnceItsTimeHasCome)
{
    // Two minutes are 1440 ticks: remembered up to 1439, forgotten from 1440 on.
    struct SCase
    {
        int now;
        bool remembered;
    };
    for (const SCase c : {SCase{0, true}, SCase{1, true}, SCase{1439, true}, SCase{1440, false}, SCase{5000, false}})
    {
        SOrderMemory memory;
        memory.Reset();
        // The arguments are code, two order arguments, minutes and the current tick. The end is
        // start plus duration, here 0 + 2 x 720 = 1440, and that tick no longer counts.
        memory.Remember(7, 3, 4, 2, 0);
        EXPECT_EQ(memory.HasOrder(7, c.now), c.remembered) << c.now;
        EXPECT_EQ(memory.HasExactOrder(7, 3, 4, c.now), c.remembered) << c.now;
        // Once forgotten, the memory holds nothing and says so.
        EXPECT_EQ(memory.active != 0, c.remembered) << c.now;
        EXPECT_EQ(memory.slots[0].code != 0, c.remembered) << c.now;
    }
    // The start tick counts: an order given at 100 for one minute lasts until 819.
    SOrderMemory memory;
    memory.Reset();
    memory.Remember(5, 0, 0, 1, 100);
    EXPECT_TRUE(memory.HasOrder(5, 819));
    EXPECT_FALSE(memory.HasOrder(5, 820));
}

TEST(OrderMemory, ResetArgumentsAndEquipOrders)
{
    SOrderMemory memory;
    // Filled with garbage first, so that the checks below can only pass if Reset writes these
    // fields itself.
    std::memset(&memory, 0xAB, sizeof memory);
    memory.Reset();
    EXPECT_EQ(memory.word, 1);
    EXPECT_EQ(memory.active, 0);
    for (const auto& slot : memory.slots)
        EXPECT_EQ(slot.code, 0);
    EXPECT_FALSE(memory.HasOrder(0, 0)) << "a free slot is no order of code 0";

    memory.Remember(12, 1, 2, 5, 0);
    EXPECT_TRUE(memory.HasExactOrder(12, 1, 2, 10));
    // The two arguments are compared in order, so swapping them is a different order.
    EXPECT_FALSE(memory.HasExactOrder(12, 2, 1, 10));
    EXPECT_FALSE(memory.HasExactOrder(13, 1, 2, 10));
    EXPECT_FALSE(memory.HasEquipOrder(10));
    // Equip orders are the codes 79 to 87; 78 and 88 are the nearest codes outside.
    for (const int code : {78, 79, 83, 87, 88})
    {
        SOrderMemory equip;
        equip.Reset();
        equip.Remember(code, 0, 0, 1, 0);
        EXPECT_EQ(equip.HasEquipOrder(0), code >= 79 && code <= 87) << code;
    }
    // A memory that is not active answers nothing, whatever its slots hold.
    SOrderMemory stale;
    stale.Reset();
    // Written straight into the slot instead of through Remember, so active stays 0.
    stale.slots[3] = {12, 0, 0, 0, 100000};
    EXPECT_FALSE(stale.HasOrder(12, 0));
}

TEST(OrderMemory, AFullMemoryReplacesTheOrderThatExpiresFirst)
{
    SOrderMemory memory;
    memory.Reset();
    // All ten given at 0 for ten minutes, but those of slots 4 and 7 for one (ending at 720).
    for (int i = 0; i < SOrderMemory::kSlots; ++i)
        memory.Remember(20 + i, i, 0, i == 4 || i == 7 ? 1 : 10, 0);
    ASSERT_TRUE(memory.HasOrder(24, 100));
    // At tick 100 no order has run out and no slot is free, so one must give way. Slots 4 and 7
    // both end at 720, the others at 7200, and the lower index wins the tie.
    memory.Remember(99, 0, 0, 1, 100);
    EXPECT_EQ(memory.slots[4].code, 99) << "the first of the two that expire first";
    EXPECT_EQ(memory.slots[7].code, 27);
    EXPECT_FALSE(memory.HasOrder(24, 100));
    // Expiring first frees a slot, which is taken before any replacement.
    memory.Remember(98, 0, 0, 1, 720);
    EXPECT_EQ(memory.slots[7].code, 98) << "slot 7 ran out at 720 and was free again";
    EXPECT_EQ(memory.slots[4].code, 99) << "given at 100, it lasts until 819";
    EXPECT_TRUE(memory.HasOrder(25, 720));
}

TEST(OrderMemory, LivesInTheHumanRecordAndFollowsTheGameClock)
{
    CCreatureWorld world(20, 20, kMeadow);
    const int h = NJ7Logic::CreateHuman(0, 1, 8, CMapPos(20, 20), 0, 0);
    ASSERT_GE(h, 0);
    NJ7Logic::CHumanCreature& human = *NJ7Logic::FindHuman(h);
    EXPECT_EQ(NJ7Creatures::LoadOrderMemory(human).word, 1) << "a new human's memory is reset";
    NJ7Logic::g_GameState.identity.clock.tick = 500;
    NJ7Creatures::RememberOrder(human, 40, 6, 7, 2);
    // This is a copy of the memory, so later changes to the human need a new load to be seen.
    const SOrderMemory stored = NJ7Creatures::LoadOrderMemory(human);
    EXPECT_EQ(stored.slots[0].tick, 500);
    EXPECT_EQ(stored.slots[0].duration, 1440);
    // The slots begin at offset 8 of autoOrders, behind the head of the record. The comparison
    // pins that layout byte for byte.
    EXPECT_EQ(std::memcmp(human.autoOrders + 8, &stored.slots[0], sizeof stored.slots[0]), 0);
    // Given at 500 for 1440 ticks, the order ends at 1940, so 1939 is its last tick.
    NJ7Logic::g_GameState.identity.clock.tick = 1939;
    EXPECT_TRUE(NJ7Creatures::HasRememberedExactOrder(human, 40, 6, 7));
    NJ7Logic::g_GameState.identity.clock.tick = 1940;
    EXPECT_FALSE(NJ7Creatures::HasRememberedOrder(human, 40));
    EXPECT_EQ(NJ7Creatures::LoadOrderMemory(human).slots[0].code, 0) << "the expiry is stored";
    // The clock is global and would otherwise carry over into later tests.
    NJ7Logic::g_GameState.identity.clock.tick = 0;
}
