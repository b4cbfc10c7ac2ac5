/*
 * Checks how the per-game managers save themselves as chunks and come back from them. A test saves
 * a manager to a byte string, often alters header or payload bytes, and passes the result to
 * LoadManager, which appends a further chunk to show that reading can go on. Loading installs the
 * new manager as the current instance, and several managers subscribe to the event hub, so a test
 * releases one manager before it loads the next. Two outcomes are kept apart: an unknown version
 * leaves the stream undamaged, while a wrong size or count marks it damaged. The last test runs
 * the same cycle over a whole game.
 */
#include "base/core/Util.h"
#include "logic/Game.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionInfo.h"
#include "logic/missions/MultiplayerGoals.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/players/TradeManager.h"
#include "logic/players/TributeManager.h"
#include "logic/store/SaveGame.h"

#include "ChunkFiles.h"
#include "CreatureMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

// googletest builds a new fixture for each test, so the subscriptions counted in one test don't
// carry over into the next.
class PerGameState : public ::testing::Test
{
protected:
    TestSupport::CTempDir dir;
    // Managers are locals of the test bodies and die before the fixture does, so the hub is still
    // there when their destructors drop their subscriptions.
    SEventLog log; // an event hub for the managers' subscriptions
};

// The returned bytes start with the 32-byte chunk header. Its tag stands at 4, version at 8 and
// payload length at 12, and the payload starts at 32. The offsets patched in the tests below count
// from there.
template <class TManager>
std::string SaveManager(const TManager& manager)
{
    return SaveChunks([&](CChunkStream& s) { manager.Save(s); });
}

// A chunk that is a header and nothing else: the length at 12 stays zero, and the checksum at 20
// is that of an empty payload. It shows whether a load stopped exactly at the end of its own
// chunk.
const std::string kNextChunk = []
{
    std::string bytes(32, '\0');
    PutU32At(bytes, 0, Grundbau::GB_Tag("hoix"));
    PutU32At(bytes, 4, Grundbau::GB_Tag("next"));
    PutU32At(bytes, 8, 1);
    PutU32At(bytes, 20, Grundbau::GB_ComputeBlockChecksum("", 0));
    return bytes;
}();

// Loads the bytes (followed by another chunk) through the manager's load entry, which replaces
// the current manager: a holder of that one must let it go first.
template <class TManager>
std::unique_ptr<TManager> LoadManager(const std::string& bytes, bool& damaged, bool& nextReadable)
{
    SChunkReader reader(bytes + kNextChunk);
    EXPECT_TRUE(reader.atChunk);
    // Load hands back a raw pointer, and the unique_ptr takes ownership of it. Since the same
    // object is also the current instance, deleting it anywhere else would free it twice.
    std::unique_ptr<TManager> manager(TManager::Load(reader.stream));
    EXPECT_EQ(TManager::GetInstance(), manager.get());
    // Read before the stream moves on, so the flag tells about this manager's chunk and not about
    // the one appended after it.
    damaged = reader.stream.IsDamaged();
    nextReadable = reader.stream.ReadNextChunk() && reader.stream.GetTag() == Grundbau::GB_Tag("next");
    return manager;
}

// The saved chunk's header says tag and version and holds a payload of that length.
void ExpectChunk(const std::string& bytes, const char (&tag)[5], uint32_t version, uint32_t length)
{
    // ASSERT, because the header reads below need at least 32 bytes. It leaves only this helper;
    // the calling test runs on after a failure.
    ASSERT_EQ(bytes.size(), size_t(32 + length));
    EXPECT_EQ(U32At(bytes, 4), Grundbau::GB_Tag(tag));
    EXPECT_EQ(U32At(bytes, 8), version);
    EXPECT_EQ(U32At(bytes, 12), length);
}

// Also true when `from` lies at or past the end, so a string that is too short passes. Check the
// size first, as the callers do with ExpectChunk.
bool AllZero(const std::string& bytes, size_t from) { return bytes.find_first_not_of('\0', from) == std::string::npos; }

// Fresh: the chunk an empty manager writes. Filled: saved, loaded and saved again, the same
// bytes. Another version: skipped, the manager empty, the next chunk readable.
template <class TManager, class FFill>
void ExpectBlockManager(const char (&tag)[5], uint32_t version, uint32_t size, FFill fill)
{
    std::unique_ptr<TManager> fresh(new TManager());
    std::string empty = SaveManager(*fresh);
    ExpectChunk(empty, tag, version, size);
    EXPECT_TRUE(AllZero(empty, 32));

    // The fill must leave the counts within what a load accepts, otherwise the round trip below
    // ends in a refused chunk.
    fill(fresh->GetBlock());
    std::string first = SaveManager(*fresh);
    // Released before the load: Load replaces the current manager, and `fresh` would be left
    // owning an object it must not delete again.
    fresh.reset();
    bool damaged = false, next = false;
    auto loaded = LoadManager<TManager>(first, damaged, next);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(next);
    EXPECT_EQ(SaveManager(*loaded), first);
    // The assignment further down is no substitute for this reset. It would run Load first and
    // delete the old manager only afterwards, when Load has already replaced it.
    loaded.reset();

    std::string other = first;
    // Only the version word changes; length and payload stay as they were. With version 2 the
    // header now says 9, which the manager must skip without calling the stream damaged.
    PutU32At(other, 8, version + 7);
    loaded = LoadManager<TManager>(other, damaged, next);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(next);
    EXPECT_EQ(SaveManager(*loaded), empty);
    loaded.reset();

    // The known version with another size.
    std::string shorter = first.substr(0, first.size() - 4);
    // The header's length is lowered along with the payload, so the chunk still ends where it
    // says. For the tributes that is 2396 bytes instead of 2400: a known version, but not the size
    // that belongs to it.
    PutU32At(shorter, 12, size - 4);
    loaded = LoadManager<TManager>(shorter, damaged, next);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(SaveManager(*loaded), empty);
}

// Overwrites the whole block byte by byte, so it suits only plain data without pointers or owned
// members. The values run 1, 14, 27 and so on, wrapping at 256 (byte 20 gets 261 - 256 = 5). As 13
// is odd, they repeat only after 256 bytes, so a shifted or dropped byte shows up in the
// comparison.
template <class TBlock>
void Pattern(TBlock& block)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&block);
    for (size_t i = 0; i < sizeof(TBlock); ++i)
        bytes[i] = uint8_t(i * 13 + 1);
}

} // namespace

TEST_F(PerGameState, BlockManagersWriteTheirEmptyChunkAndRoundTrip)
{
    // The pattern would leave a meaningless missionCount. 150 is still accepted, while 151 is
    // refused in the test on counts below.
    ExpectBlockManager<CMissionDataManager>("xdmx", 2, 531628,
                                            [](SMissionDataBlock& b)
                                            {
                                                Pattern(b);
                                                b.missionCount = 150;
                                            });
    ExpectBlockManager<CMultiplayerGoalManager>("xmsg", 1, 1856,
                                                [](SMultiplayerGoalBlock& b)
                                                {
                                                    Pattern(b);
                                                    b.goalCount = 3;
                                                    // The pattern may happen to give a goal this kind,
                                                    // and then its pair count is checked on load. Eight
                                                    // passes where nine is refused, so such goals are
                                                    // set to eight.
                                                    for (SMultiplayerGoal& goal : b.goals)
                                                        if (goal.kind == SMultiplayerGoal::kWonByGoods)
                                                            goal.goods.pairCount = 8;
                                                    b.goals[1].kind = SMultiplayerGoal::kWonByGoods;
                                                    b.goals[1].goods.pairCount = 2;
                                                });
    ExpectBlockManager<CMissionInfoManager>("xomi", 1, 4000, [](SMissionInfoBlock& b) { Pattern(b); });
    // The remainder brings each patterned pair count into 0 to 5; a slot with 6 would make the
    // load refuse the chunk.
    ExpectBlockManager<CTributeManager>("xdtx", 2, 2400,
                                        [](STributeBlock& b)
                                        {
                                            Pattern(b);
                                            for (STributeSlot& slot : b.slots)
                                                slot.pairCount %= 6;
                                        });
}

TEST_F(PerGameState, PlayerDataRoundTripsItsBlock)
{
    // The request is global and the constructor reads the game kind from it, so a value left by
    // another test would end up in the block.
    g_GameStartRequest.Clear();
    std::unique_ptr<CPlayerDataManager> players(new CPlayerDataManager(nullptr));
    std::string empty = SaveManager(*players);
    ExpectChunk(empty, "xgco", 1, 381444);
    // Without a map's player lines player 0 alone is present.
    EXPECT_EQ(players->GetBlock().players[0].present, 1);
    // Player 0's record comes first in the payload, so everything after its kSize bytes must be
    // zero.
    EXPECT_TRUE(AllZero(empty, 32 + SPlayerData::kSize));

    players->GetBlock().players[3].present = 1;
    players->GetBlock().players[3].tribe = 2;
    players->GetBlock().players[3].allowedJobs[100] = 9;
    players->GetBlock().gameKind = 2;
    std::string first = SaveManager(*players);
    players.reset();
    bool damaged = false, next = false;
    auto loaded = LoadManager<CPlayerDataManager>(first, damaged, next);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(next);
    EXPECT_EQ(loaded->GetBlock().players[3].tribe, 2);
    EXPECT_EQ(SaveManager(*loaded), first);
    // The loaded manager subscribes just as a constructed one does, and its destructor takes the
    // subscription back, which the count after the reset shows.
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_PlayersMet), 1);
    loaded.reset();
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_PlayersMet), 0);

    // Another version: every player absent, and nothing to meet.
    PutU32At(first, 8, 2);
    loaded = LoadManager<CPlayerDataManager>(first, damaged, next);
    EXPECT_FALSE(damaged);
    // Unlike a newly built manager, which has player 0 present, this one has nobody: the whole
    // payload is zero from its first byte.
    EXPECT_TRUE(AllZero(SaveManager(*loaded), 32));
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_PlayersMet), 0);
}

TEST_F(PerGameState, PlayerDataTakesTheGameKindOfAStartRequestAndOfAStoredMapSwitch)
{
    g_GameStartRequest.Clear();
    g_GameStartRequest.mode = 3;
    g_GameStartRequest.gameKind = 2;
    EXPECT_EQ(CPlayerDataManager(nullptr).GetBlock().gameKind, 2);

    // The override wins over the request, which still says 2 here. It works once: the constructor
    // clears the flag, so the manager built after it falls back to the request, by then cleared,
    // and gets 0.
    CPlayerDataManager::s_gameKindOverride = 5;
    CPlayerDataManager::s_hasGameKindOverride = true;
    EXPECT_EQ(CPlayerDataManager(nullptr).GetBlock().gameKind, 5);
    EXPECT_FALSE(CPlayerDataManager::s_hasGameKindOverride);
    g_GameStartRequest.Clear();
    EXPECT_EQ(CPlayerDataManager(nullptr).GetBlock().gameKind, 0);
}

TEST_F(PerGameState, CountsBeyondWhatABlockHoldsAreRefused)
{
    struct SCase
    {
        const char* what;
        std::function<std::string()> bytes;
        std::function<std::string()> empty;
    };
    // Saving writes the count unchecked, which is how these helpers get hold of bad chunks. The
    // limits are enforced on load.
    auto missions = [](int count)
    {
        CMissionDataManager m;
        m.GetBlock().missionCount = count;
        return SaveManager(m);
    };
    // The goal is put in slot 19, the last one, even when goalCount is 1. The refusal of goals(1,
    // 2, 9) thus shows that the load checks slots beyond the count too.
    auto goals = [](int count, int kind, int pairs)
    {
        CMultiplayerGoalManager m;
        m.GetBlock().goalCount = count;
        m.GetBlock().goals[19].kind = kind;
        m.GetBlock().goals[19].goods.pairCount = pairs;
        return SaveManager(m);
    };
    // Slot 39 is the last of the 40 slots, so a check that stopped early would let this pair count
    // through.
    auto tributes = [](uint32_t pairs)
    {
        CTributeManager m;
        m.GetBlock().slots[39].pairCount = pairs;
        return SaveManager(m);
    };
    // A refused chunk gives an empty manager, not one with its count cut down to the limit, so
    // each result is compared with the bytes of a manager whose counts are zero.
    bool damaged = false, next = false;
    EXPECT_EQ(SaveManager(*LoadManager<CMissionDataManager>(missions(151), damaged, next)), missions(0));
    EXPECT_TRUE(damaged);
    EXPECT_EQ(SaveManager(*LoadManager<CMissionDataManager>(missions(-1), damaged, next)), missions(0));
    EXPECT_TRUE(damaged);
    EXPECT_EQ(SaveManager(*LoadManager<CMultiplayerGoalManager>(goals(21, 0, 0), damaged, next)), goals(0, 0, 0));
    EXPECT_TRUE(damaged);
    EXPECT_EQ(SaveManager(*LoadManager<CMultiplayerGoalManager>(goals(1, 2, 9), damaged, next)), goals(0, 0, 0));
    EXPECT_TRUE(damaged);
    // Nine is no pair count for other kinds.
    EXPECT_EQ(SaveManager(*LoadManager<CMultiplayerGoalManager>(goals(1, 3, 9), damaged, next)), goals(1, 3, 9));
    EXPECT_FALSE(damaged);
    EXPECT_EQ(SaveManager(*LoadManager<CTributeManager>(tributes(6), damaged, next)), tributes(0));
    EXPECT_TRUE(damaged);
}

TEST_F(PerGameState, MultiplayerGoalsOfAnotherVersionAreNeverTested)
{
    std::string stored = SaveManager(CMultiplayerGoalManager());
    bool damaged = false, next = false;
    auto goals = LoadManager<CMultiplayerGoalManager>(stored, damaged, next);
    // Even a manager without goals listens to the tick once its version is known. With version 2
    // it doesn't subscribe at all, so no tick reaches it.
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_Tick), 1);
    goals.reset();
    PutU32At(stored, 8, 2);
    goals = LoadManager<CMultiplayerGoalManager>(stored, damaged, next);
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_Tick), 0);
}

TEST_F(PerGameState, TheOldTributeFormHoldsTenSlots)
{
    std::string bytes = SaveChunks(
        [](CChunkStream& s)
        {
            // Version 1 has ten slots of 60 bytes, 600 in all, against 40 slots and 2400 bytes in
            // version 2. The slot layout is the same, so the old bytes land unchanged in the first
            // ten slots.
            s.BeginChunk(CTributeManager::kChunkTag, 1);
            STributeSlot slots[10] = {};
            for (int i = 0; i < 10; ++i)
            {
                slots[i].used = 1;
                slots[i].pairCount = 1;
                slots[i].player = i;
                slots[i].goods[0][0] = 20 + i;
            }
            s.WriteBytes(slots, sizeof(slots));
            s.EndChunk();
        });
    bool damaged = false, next = false;
    auto tributes = LoadManager<CTributeManager>(bytes, damaged, next);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(next);
    EXPECT_EQ(tributes->GetBlock().slots[9].player, 9);
    // The last old slot, i = 9, was given 20 + 9 = 29. Slot 10 is the first one the old form
    // doesn't know and must stay unused.
    EXPECT_EQ(tributes->GetBlock().slots[9].goods[0][0], 29);
    EXPECT_EQ(tributes->GetBlock().slots[10].used, 0);
    std::string saved = SaveManager(*tributes);
    ExpectChunk(saved, "xdtx", 2, 2400);
    EXPECT_EQ(saved.substr(32, 600), bytes.substr(32, 600));
    EXPECT_TRUE(AllZero(saved, 32 + 600));

    // An old chunk of another size.
    bytes = bytes.substr(0, bytes.size() - 60);
    // 540 bytes are exactly nine slots, yet the chunk is refused: the size must match in full, and
    // none of the nine slots is kept.
    PutU32At(bytes, 12, 540);
    tributes.reset();
    tributes = LoadManager<CTributeManager>(bytes, damaged, next);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(tributes->GetBlock().slots[0].used, 0);
}

TEST_F(PerGameState, StatisticsKeepTheirRingsAndSnapshotsByteForByte)
{
    using M = CPlayerStatisticsManager;
    std::string empty = SaveManager(M());
    // With no data stored, the payload after the head is one zero byte per player for the rings
    // and one per player for the snapshots.
    ExpectChunk(empty, "xpsm", 1, M::kHeadSize + 2 * M::kPlayers);
    EXPECT_TRUE(AllZero(empty, 32));

    // A ring for player 3, single snapshots for players 5 and 19.
    auto payloadWith = [](std::string ringTail)
    {
        // Ring position 5, newest sample at 0x05050505 seconds.
        std::string payload("\x05\0\0\0\x05\x05\x05\x05", M::kHeadSize);
        // Rings for all players come first, then all snapshots. Each entry is a flag byte,
        // followed by data only if the flag is 1, so the payload's length depends on who has data.
        for (int p = 0; p < M::kPlayers; ++p)
        {
            payload += char(p == 3);
            if (p == 3)
                for (int i = 0; i < M::kRingSize; ++i)
                    payload += char(i * 31);
        }
        for (int p = 0; p < M::kPlayers; ++p)
        {
            payload += char(p == 5 || p == 19);
            if (p == 5 || p == 19)
                payload += std::string(M::kSnapshotSize, char(p));
        }
        return payload + ringTail;
    };
    // Written through the stream, so the header fits even a bad payload, and the load has to find
    // the fault in the contents. The cut one ends after the 8-byte head, 20 ring flags, one ring
    // and 30 bytes more: six snapshot flags, up to player 5's, and the first 24 bytes of that
    // snapshot.
    auto chunk = [](const std::string& payload)
    {
        return SaveChunks(
            [&](CChunkStream& s)
            {
                s.BeginChunk(M::kChunkTag, 1);
                s.WriteBytes(payload.data(), int(payload.size()));
                s.EndChunk();
            });
    };
    std::string stored = chunk(payloadWith(""));
    bool damaged = false, next = false;
    auto stats = LoadManager<M>(stored, damaged, next);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(next);
    EXPECT_EQ(stats->CountRings(), 1);
    EXPECT_EQ(stats->CountSnapshots(), 2);
    EXPECT_EQ(SaveManager(*stats), stored);

    // A byte too many, a snapshot cut short, another version.
    for (const std::string& bad :
         {chunk(payloadWith("x")), chunk(payloadWith("").substr(0, 8 + 20 + M::kRingSize + 30))})
    {
        stats.reset();
        stats = LoadManager<M>(bad, damaged, next);
        EXPECT_TRUE(damaged);
        EXPECT_EQ(SaveManager(*stats), empty);
    }
    PutU32At(stored, 8, 2);
    stats.reset();
    stats = LoadManager<M>(stored, damaged, next);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(next);
    EXPECT_EQ(SaveManager(*stats), empty);
}

TEST_F(PerGameState, TradeKeepsItsOffersAndItsRoutePool)
{
    std::unique_ptr<CTradeManager> trade(new CTradeManager());
    std::string empty = SaveManager(*trade);
    // Offers, the route pool's capacity, the pool chunk with its header alone.
    ExpectChunk(empty, "xdma", 1, 1444 + 4 + 32 + 24);
    EXPECT_TRUE(AllZero(empty.substr(0, 32 + 1444), 32));
    // The capacity sits at 1476, right behind the offers. The pool's own chunk starts at 1480
    // inside the trade payload, with its tag at 1484 and its data at 1512, where the capacity is
    // repeated.
    EXPECT_EQ(U32At(empty, 32 + 1444), 1000u);
    EXPECT_EQ(U32At(empty, 32 + 1448 + 4), Grundbau::GB_Tag("xaha"));
    EXPECT_EQ(U32At(empty, 32 + 1448 + 32), 1000u);
    EXPECT_EQ(U32At(empty, 32 + 1448 + 36), 196u);

    EXPECT_EQ(trade->CreateRoute(), 0);
    EXPECT_EQ(trade->CreateRoute(), 1);
    EXPECT_EQ(trade->CreateRoute(), 2);
    // Leaves a gap between routes 0 and 2. Routes are known by index, so the gap has to survive
    // the save, or route 2 would come back under another number.
    trade->FreeRoute(1);
    // A new route starts with -1 in these fields rather than zero, so they can't be filled by just
    // clearing the memory.
    EXPECT_EQ(trade->GetRoute(2)->agreement, -1);
    EXPECT_EQ(trade->GetRoute(2)->currentStop, -1);
    EXPECT_EQ(trade->GetRoute(2)->stops[1].house, -1);
    trade->GetRoute(2)->stopCount = 1;
    std::string first = SaveManager(*trade);
    trade.reset();
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_DiplomacyChanged), 0);

    bool damaged = false, next = false;
    trade = LoadManager<CTradeManager>(first, damaged, next);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(next);
    EXPECT_EQ(trade->GetRoutePool().GetUsedCount(), 2);
    EXPECT_EQ(trade->GetRoute(2)->stopCount, 1);
    EXPECT_EQ(SaveManager(*trade), first);
    // Index 1, the gap, is handed out again, so the free places were restored as well. This
    // changes the pool and must come after the byte comparison.
    EXPECT_EQ(trade->CreateRoute(), 1);
    trade.reset();

    // Too many offers; a route pool of another capacity.
    for (size_t offset : {size_t(32), size_t(32 + 1444)})
    {
        std::string bad = first;
        // Offset 32 is the first word of the offers and gets 61; offset 1476 is the pool's
        // capacity and gets 999 in place of 1000.
        PutU32At(bad, offset, offset == 32 ? 61 : 999);
        trade = LoadManager<CTradeManager>(bad, damaged, next);
        EXPECT_TRUE(damaged);
        EXPECT_EQ(SaveManager(*trade), empty);
        // A refused trade chunk still leaves a working manager that is subscribed, in contrast to
        // the goals of an unknown version.
        EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_DiplomacyChanged), 1);
        trade.reset();
    }
    PutU32At(first, 8, 2);
    trade = LoadManager<CTradeManager>(first, damaged, next);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(next);
    EXPECT_EQ(SaveManager(*trade), empty);
}

// Runs without the PerGameState fixture, on the managers and the event hub that are in place once
// CreateGame has run.
TEST(PerGameChunks, ALoadedGameHoldsWhatItSavedAndSubscribesAsAFreshOne)
{
    TestSupport::CTempDir dir;
    CGame game;
    game.CreateGame(20, 20, false, nullptr);
    LogicTest::MarkAllNodesLand();
    const CMapPos node(10, 10);
    CHumanList::GetInstance()->CreateHuman(0, 1, 5, node, 0, 0);
    CHumanList::GetInstance()->CreateHuman(0, 1, 5, node, 0, 0);
    CAnimalList::GetInstance()->CreateAnimal(20, 30, 49, node, 0, 0);
    CHouseList::GetInstance()->CreateHouse(0, 3, 0, node, true, 0);
    // A guide stands only on a walkable land node.
    g_LogicMapData.regionCount = 2;
    g_LogicMapData.regions[1].kind = 1;
    const CMapPos guideNode(14, 14);
    CLogicMap::GetNode(guideNode).region = 1;
    CLogicMap::GetNode(guideNode).walkDirections = 0x3F;
    ASSERT_GE(CGuideList::GetInstance()->CreateGuide(0, guideNode), 0);
    CTradeManager::GetInstance()->CreateRoute();
    // The pointer is kept across the loads, so this relies on the hub staying the same object
    // while the managers around it are replaced.
    CLogicEventManager* hub = CLogicEventManager::GetInstance();
    auto subscriptions = [hub]
    {
        std::vector<int> counts;
        for (int event = 0; event < LE_EventCount; ++event)
            counts.push_back(hub->CountSubscriptions(event));
        return counts;
    };
    // Taken before anything is loaded. Comparing the counts event by event later reveals a
    // replaced manager that left its subscription behind, or a new one that subscribed twice or
    // not at all.
    const std::vector<int> fresh = subscriptions();

    // In the order the save game writes them.
    auto saveAll = []
    {
        return SaveChunks(
            [](CChunkStream& s)
            {
                CPlayerDataManager::GetInstance()->Save(s);
                CMissionDataManager::GetInstance()->Save(s);
                CMapMoveableList::GetInstance()->Save(s);
                CRouteRecordPool::GetInstance()->Save(s);
                CHumanList::GetInstance()->Save(s);
                CTradeManager::GetInstance()->Save(s);
                CAnimalList::GetInstance()->Save(s);
                CVehicleList::GetInstance()->Save(s);
                CMoveableItemList::GetInstance()->Save(s);
                CHouseList::GetInstance()->Save(s);
                CGuideNetManager::GetInstance()->Save(s);
                CPlayerStatisticsManager::GetInstance()->Save(s);
                CSessionSlotPool::GetInstance()->Save(s);
                CTributeManager::GetInstance()->Save(s);
                CMultiplayerGoalManager::GetInstance()->Save(s);
                CMissionInfoManager::GetInstance()->Save(s);
                // Stands for a chunk that LoadGameChunk doesn't handle; it makes the loop below
                // take its other branch once.
                s.BeginChunk(Grundbau::GB_Tag("othr"), 1);
                s.EndChunk();
                s.WriteEndMarker();
            });
    };
    const std::string saved = saveAll();

    // Each chunk replaces its manager; another tag is left to the caller.
    SChunkReader reader(saved);
    int loaded = 0, others = 0;
    // The reader already stands on the first chunk, so the loop handles that one before it calls
    // ReadNextChunk.
    for (bool more = reader.atChunk; more; more = reader.stream.ReadNextChunk())
    {
        if (LoadGameChunk(reader.stream))
            ++loaded;
        else
        {
            ++others;
            // When LoadGameChunk returns false the chunk is still unread, and the caller has to
            // step over it before asking for the next one.
            reader.stream.SkipChunk();
        }
    }
    EXPECT_TRUE(reader.stream.IsAtEndMarker());
    EXPECT_FALSE(reader.stream.IsDamaged());
    // One for each of the 16 Save calls above. The route pool's chunk is nested in the trade chunk
    // and read by its manager, so it isn't counted here.
    EXPECT_EQ(loaded, 16);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(subscriptions(), fresh);
    EXPECT_EQ(CHumanList::GetInstance()->GetUsedCount(), 2);
    EXPECT_EQ(CGuideList::GetInstance()->GetUsedCount(), 1);
    EXPECT_EQ(saveAll(), saved);
    // By now the current instances are the loaded ones, so this also checks that the game tears
    // those down and clears their instance pointers.
    game.DestroyGame();
    EXPECT_EQ(CHumanList::GetInstance(), nullptr);
    EXPECT_EQ(CGuideList::GetInstance(), nullptr);
}
