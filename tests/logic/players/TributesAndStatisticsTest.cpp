/*
 * Checks tributes, the counts of humans, houses and stock, and the statistics built on such
 * counts. Tributes live in numbered slots that ask for up to five goods and are paid from the
 * storehouses of their player. The statistics manager samples the players when it is built: a
 * human player gets a ring of samples over time, a computer player a single snapshot. Both
 * managers are saved as chunks and loaded again, where the loaded one takes over as the instance,
 * and some chunks are built or patched by hand to reach forms and times a short test would not
 * produce.
 */
#include "logic/players/GoodsQueries.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/players/TributeManager.h"

#include "houses/HouseFixture.h"

#include "ChunkFiles.h"
#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/stream/ChunkStream.h"

#include <memory>
#include <string>

using namespace HouseTest;
using LogicTest::SaveChunks;
using LogicTest::SChunkReader;
using M = CPlayerStatisticsManager;

namespace
{

class TributesAndStatistics : public HouseFixture
{
protected:
    static CTributeManager& Tributes() { return *CTributeManager::GetInstance(); }
    static int Stock(int house, int good) { return House(house).GetStock(good, false); }
    // The assertion ends this helper alone, not the test that called it.
    static void Put(int house, int good, int units) { ASSERT_TRUE(House(house).AddStock(good, units, false)); }
    static int Human(int player, int job)
    {
        return CHumanList::GetInstance()->CreateHuman(player, 1, job, CMapPos(40, 40), 0, 0);
    }
};

TEST_F(TributesAndStatistics, ASlotTakesFiveGoodsAndAddsToAGoodItHolds)
{
    EXPECT_FALSE(Tributes().AddGood(3, 5, 1)); // a free slot
    ASSERT_TRUE(Tributes().InitSlot(1, 77, 3));
    const STributeSlot& slot = *Tributes().GetSlot(3);
    EXPECT_EQ(slot.used, 1);
    // A new slot asks for nothing and so counts as paid; the first goods added turn that to 0.
    EXPECT_EQ(slot.paid, 1);
    EXPECT_EQ(slot.player, 1);
    EXPECT_EQ(slot.value, 77);
    EXPECT_EQ(slot.textId, -1);
    for (int good = 1; good <= 5; ++good)
        EXPECT_TRUE(Tributes().AddGood(3, good, good));
    EXPECT_EQ(slot.paid, 0);
    EXPECT_FALSE(Tributes().AddGood(3, 6, 1)); // a sixth good
    EXPECT_TRUE(Tributes().AddGood(3, 2, 10));
    EXPECT_EQ(slot.pairCount, 5u);
    // Good 2 sits in the second pair with 2 units from the loop, and 10 more make 12. No new pair
    // is needed, so this works although the slot is full.
    EXPECT_EQ(slot.goods[1][1], 12);
    // Slots run from 0 to 39; 40 and -1 are refused.
    EXPECT_FALSE(Tributes().InitSlot(1, 0, 40));
    EXPECT_FALSE(Tributes().InitSlot(1, 0, -1));
    EXPECT_EQ(Tributes().GetSlot(40), nullptr);
}

TEST_F(TributesAndStatistics, AnOldTributeChunkOfVersion1LoadsItsTenSlotsAndSavesAsTheCurrentOne)
{
    // The old form: the first 10 slots, 600 bytes; slot 9, its last one, holds a tribute.
    STributeSlot old[CTributeManager::kOldSlots] = {};
    old[9].used = 1;
    old[9].pairCount = 2;
    old[9].player = 2;
    old[9].value = 7;
    old[9].textId = 1234;
    old[9].goods[0][0] = 5, old[9].goods[0][1] = 30;
    old[9].goods[1][0] = 16, old[9].goods[1][1] = 4;
    // The slots are captured by reference, so changes made to them later are written too. The byte
    // count can be cut to make a chunk that is too short.
    auto chunk = [&](int bytes)
    {
        return SaveChunks(
            [&](CChunkStream& stream)
            {
                stream.BeginChunk(CTributeManager::kChunkTag, CTributeManager::kOldChunkVersion);
                stream.WriteBytes(old, bytes);
                stream.EndChunk();
            });
    };
    // Slot 20 lies beyond the ten old slots, so it shows whether the load clears what the old form
    // does not mention.
    Tributes().InitSlot(1, 3, 20); // what the running game held goes
    {
        SChunkReader reader(chunk(int(sizeof(old))));
        ASSERT_TRUE(reader.atChunk);
        ASSERT_NE(CTributeManager::Load(reader.stream), nullptr);
    }
    const STributeSlot& slot = *Tributes().GetSlot(9);
    EXPECT_EQ(slot.used, 1);
    EXPECT_EQ(slot.player, 2);
    EXPECT_EQ(slot.value, 7);
    EXPECT_EQ(slot.textId, 1234);
    EXPECT_EQ(slot.pairCount, 2u);
    EXPECT_EQ(slot.goods[1][0], 16);
    EXPECT_EQ(slot.goods[1][1], 4);
    // Slot 0 was stored free, 10 is the first slot the old form lacks, 20 was in use before the
    // load, and 39 is the last.
    for (int free : {0, 10, 20, 39})
        EXPECT_EQ(Tributes().GetSlot(free)->used, 0) << free;
    // It is saved in the current form, which loads back the same.
    const std::string saved = SaveChunks([&](CChunkStream& stream) { Tributes().Save(stream); });
    {
        SChunkReader reader(saved);
        ASSERT_TRUE(reader.atChunk);
        EXPECT_EQ(reader.stream.GetVersion(), CTributeManager::kChunkVersion);
        ASSERT_NE(CTributeManager::Load(reader.stream), nullptr);
    }
    // Saving after the second load must give the same bytes, so nothing is lost or added on the
    // way.
    EXPECT_EQ(SaveChunks([&](CChunkStream& stream) { Tributes().Save(stream); }), saved);
    EXPECT_EQ(Tributes().GetSlot(9)->textId, 1234);

    // An old chunk one slot short, or with more goods than a slot holds, leaves every slot free.
    for (const bool overfull : {false, true})
    {
        // The short chunk has 540 of 600 bytes and a valid count of 2; the overfull one has its
        // full length but claims 6 pairs.
        old[9].pairCount = overfull ? STributeSlot::kMaxPairs + 1 : 2;
        SChunkReader reader(chunk(overfull ? int(sizeof(old)) : int(sizeof(old)) - int(sizeof(STributeSlot))));
        ASSERT_TRUE(reader.atChunk);
        // The load still returns a manager, as bad contents free the slots instead of making it
        // fail. Slot 9 was in use before the first round, so finding it free is a real change.
        ASSERT_NE(CTributeManager::Load(reader.stream), nullptr);
        EXPECT_EQ(Tributes().GetSlot(9)->used, 0) << overfull;
    }
}

TEST_F(TributesAndStatistics, ATributeIsPaidFromStorehousesOnlyAndWithinAGoodGroup)
{
    const int hut = Create(DemoHouseGfx::kDwelling, 0, CMapPos(70, 40));
    ASSERT_GE(hut, 0);
    Put(hut, 16, 4); // a dwelling's goods do not pay
    Tributes().InitSlot(1, 0, 0);
    Tributes().AddGood(0, 16, 3);
    STributeSlot& slot = *Tributes().GetSlot(0);
    EXPECT_FALSE(slot.CanPay());
    EXPECT_FALSE(slot.Pay());
    // The refused payment must not have taken anything, not even a part.
    EXPECT_EQ(Stock(hut, 16), 4);

    // Five of good 18 from a store whose first good of the group is 16; water from two stores.
    const int store = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 40));
    const int second = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 80));
    ASSERT_GE(store, 0);
    ASSERT_GE(second, 0);
    Tributes().InitSlot(1, 0, 1);
    Tributes().AddGood(1, 18, 5);
    Tributes().AddGood(1, 1, 7);
    STributeSlot& group = *Tributes().GetSlot(1);
    Put(store, 16, 5);
    Put(store, 1, 4);
    // The goods of the group suffice, as 5 units of 16 stand in for 18, but there are 4 units of
    // good 1 where 7 are asked.
    EXPECT_FALSE(group.CanPay());
    Put(second, 1, 2);
    EXPECT_FALSE(group.CanPay()) << "one unit of water short";
    Put(second, 1, 1);
    EXPECT_TRUE(group.CanPay()) << "exactly what the tribute asks";
    // Good 1 now stands at 4 in the first store and 6 in the second, more than needed, so the
    // payment has to leave a rest.
    Put(second, 1, 3);
    EXPECT_TRUE(group.CanPay());
    EXPECT_TRUE(group.Pay());
    EXPECT_EQ(group.paid, 1);
    EXPECT_EQ(Stock(store, 16), 0);
    EXPECT_EQ(Stock(store, 18), 0);
    EXPECT_EQ(Stock(store, 1), 0);
    // The first store gives all its 4 and the second the missing 3, which leaves 6 - 3 = 3.
    EXPECT_EQ(Stock(second, 1), 3);
    EXPECT_EQ(group.goods[0][1], 5); // the slot keeps its amounts
    EXPECT_FALSE(group.Pay());       // nothing left
    // Another player's store never pays.
    const int foreign = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(70, 80), true, 2);
    ASSERT_GE(foreign, 0);
    Put(foreign, 16, 50);
    Put(foreign, 1, 50);
    EXPECT_FALSE(group.CanPay());
}

TEST_F(TributesAndStatistics, TheQueriesCountHumansHousesAndStockByTheirKinds)
{
    // Left unfinished, so it must appear in the total and among the unfinished dwellings but not
    // in the counts by type.
    const int hut = Create(DemoHouseGfx::kDwelling, 0, CMapPos(70, 40), false);
    const int store = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 40));
    const int cutter = Create(DemoHouseGfx::kWoodcutter, 0, CMapPos(30, 80));
    ASSERT_GE(hut, 0);
    ASSERT_GE(store, 0);
    for (int job : {int(JOB_BabyBoy), int(JOB_Girl), int(JOB_Woman), 8, 31, 41, 42})
        ASSERT_GE(Human(1, job), 0);
    // A human of another player, who would raise the first count to 8 if owners were mixed up.
    Human(2, 31);
    int16_t humans[PHC_Count];
    CountPlayerHumans(1, humans);
    // The kinds overlap: the ten counts add up to 34 for seven humans, so one human raises several
    // of them.
    const int16_t expectedHumans[PHC_Count] = {7, 4, 4, 4, 1, 1, 2, 2, 7, 2};
    for (int i = 0; i < PHC_Count; ++i)
        EXPECT_EQ(humans[i], expectedHumans[i]) << "count " << i;

    int16_t houses[PHO_Count];
    CountPlayerHouses(1, houses);
    EXPECT_EQ(houses[PHO_All], 3);
    EXPECT_EQ(houses[PHO_FinishedDwellings], 0);
    EXPECT_EQ(houses[PHO_UnfinishedDwellings], 1);
    EXPECT_EQ(houses[PHO_FinishedOthers], 2);
    EXPECT_EQ(houses[PHO_UnfinishedOthers], 0);
    EXPECT_EQ(houses[PHO_FirstType + 1], 1);
    EXPECT_EQ(houses[PHO_FirstType + 13], 1);
    EXPECT_EQ(houses[PHO_FirstType + 2], 0); // unfinished

    // Each good stops at 65535; the total does not.
    const int more = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(70, 80));
    ASSERT_GE(more, 0);
    // The exact totals below need a known start, so the stock and the special counters of the
    // player's four houses are emptied, also those of the unfinished hut.
    for (int h : {hut, store, more, cutter})
    {
        std::fill(std::begin(House(h).stock), std::end(House(h).stock), 0);
        for (SHouseSpecialEntry& special : House(h).specials)
            special.counter = 0;
    }
    // Written straight into the stock slot, 40000 in each of two stores. Together they make 80000,
    // past the 65535 at which a single good stops.
    for (int h : {store, more})
        House(h).stock[House(h).GetStockSlot(5)] = 40000;
    Put(store, 1, 3);
    SPlayerStockCounts stock;
    CountPlayerStock(1, stock);
    EXPECT_EQ(stock.goods[5], 65535);
    EXPECT_EQ(stock.goods[1], 3);
    // The total adds the full amounts, 80000 + 3, and not the capped 65535 + 3.
    EXPECT_EQ(stock.total, 80003);
    EXPECT_STREQ(GetSavesFolderName(), "Saves");
}

TEST_F(TributesAndStatistics, HumanPlayersKeepARingOthersOneSnapshotAndTheRingAnswersBySample)
{
    // The players are set up before the manager is built, because its first sample is taken from
    // them at that moment.
    SPlayerDataBlock& players = CPlayerDataManager::GetInstance()->GetBlock();
    players.players[1].present = 1;
    players.players[1].type = PT_Human;
    players.players[1].births = 9;
    players.players[1].assessmentScore = 4;
    players.players[2].present = 1;
    players.players[2].type = PT_Computer;
    players.players[3].present = 0;
    ASSERT_GE(Human(1, JOB_Woman), 0);
    ASSERT_GE(Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 40), true, 2), 0);
    delete CPlayerStatisticsManager::GetInstance();
    auto* stats = new CPlayerStatisticsManager();
    // Player 1 has a ring; player 0 adds another if the fixture left a human player there.
    EXPECT_EQ(stats->CountRings(), 1 + (players.players[0].present && players.players[0].type == PT_Human));
    const SPlayerSnapshot* mine = stats->GetSnapshot(0, 1);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->humans[PHC_All], 1);
    EXPECT_EQ(mine->births, 9);
    EXPECT_EQ(mine->assessmentScore, 4);
    // A time before the start gives nothing, and neither does player 3, who is not present.
    EXPECT_EQ(stats->GetSnapshot(-1, 1), nullptr);
    EXPECT_EQ(stats->GetSnapshot(0, 3), nullptr);
    // A computer player answers with its one snapshot at any time.
    const SPlayerSnapshot* theirs = stats->GetSnapshot(0, 2);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->houses[PHO_All], 1);
    // The same pointer, not just equal contents: the time is not looked at for this player.
    EXPECT_EQ(stats->GetSnapshot(123456, 2), theirs);
    EXPECT_EQ(stats->GetCurrentSnapshot(2), theirs);

    // A stored ring at position 10 with its newest sample at 40000 seconds.
    std::string saved = SaveChunks([&](CChunkStream& s) { stats->Save(s); });
    // The payload ends the chunk: its head is the ring position and the newest sample's time.
    const size_t payload = saved.size() - (8 + 40 + size_t(stats->CountRings()) * M::kRingSize +
                                           size_t(stats->CountSnapshots()) * M::kSnapshotSize);
    // Patching position and time in the saved bytes gives an old ring without letting 40000
    // seconds of game time pass.
    Grundbau::GB_PutI32(saved.data() + payload, 10);
    Grundbau::GB_PutI32(saved.data() + payload + 4, 40000);
    SChunkReader reader(saved);
    ASSERT_TRUE(reader.atChunk);
    // The load hands back a manager of its own, so the pointer is renewed and the checks below ask
    // the loaded one.
    stats = CPlayerStatisticsManager::Load(reader.stream);
    ASSERT_NE(stats, nullptr);
    const std::string again = SaveChunks([&](CChunkStream& s) { stats->Save(s); });
    EXPECT_EQ(again.size(), saved.size());
    // The payload comes back byte for byte (the header's check value follows the patched bytes).
    EXPECT_TRUE(again.compare(payload, std::string::npos, saved, payload) == 0);
    EXPECT_EQ(stats->GetRingPosition(), 10);
    // The newest sample lies at position 10, so ring - 10 is entry 0 of the ring; the loop works
    // out its expected addresses from that.
    const SPlayerSnapshot* ring = stats->GetSnapshot(40000, 1);
    struct SCase
    {
        int seconds;
        int position; // -1 none
    };
    // Samples lie 60 seconds apart in a ring of 600, and the newest one not later than the asked
    // time answers. Position 9 stands for 39940, so 39999 and 39940 both give 9, while 39939 falls
    // to 8. Going 598 samples back reaches 4120 seconds at 10 - 598 + 600 = 12; one second earlier
    // there is no answer.
    const SCase cases[] = {{40000, 10},
                           {99999, 10},
                           {39999, 9},
                           {39940, 9},
                           {39939, 8},
                           {40000 - 598 * 60, 10 - 598 + 600},
                           {40000 - 598 * 60 - 1, -1},
                           {4000, -1}};
    // Addresses are compared, since many samples of the ring may hold equal contents and would
    // hide a wrong position.
    for (const SCase& c : cases)
    {
        const SPlayerSnapshot* got = stats->GetSnapshot(c.seconds, 1);
        if (c.position < 0)
            EXPECT_EQ(got, nullptr) << c.seconds;
        else
            EXPECT_EQ(got, ring - 10 + c.position) << c.seconds;
    }
}

} // namespace
