/*
 * Tests the root object of the game logic: which managers it makes and destroys and in what order,
 * what a game subscribes and resets, and how map guids, the version line, the clock and error
 * reports behave. Manager traces and map events go into one shared log, so that a test can compare
 * their order as a single sequence. The hooks set here (trace, progress, random bytes,
 * milliseconds, cursor release) are global to the process, so each is put back to null once it has
 * served, or it would act on the tests that follow.
 */
#include "logic/Game.h"

#include "base/core/SystemClock.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/SessionMapStore.h"
#include "logic/map/LogicMap.h"
#include "logic/services/AIServices.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"
#include "logic/static/TextTables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{
// Trace and LogMapEvent both append here, which keeps the order between managers and events.
std::vector<std::string> g_log;

// The sign stands in front of the name, "+CLogicMap" for made and "-CLogicMap" for destroyed;
// Filter relies on it being the first character.
void Trace(const char* manager, bool created, void*) { g_log.push_back(std::string(created ? "+" : "-") + manager); }

// The event number is ignored and the prefix is fixed, so this handler suits only the one event it
// is subscribed to. A map of 24 by 20 is logged as "event2:1,24,20", which Filter drops for either
// sign because it starts with a letter.
bool LogMapEvent(int, int, int a, int b, int c)
{
    g_log.push_back("event2:" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
    return true;
}

// Counts the loading progress callbacks; the test sets it to 0 before it installs CountStep.
int g_steps = 0;
void CountStep(void*) { ++g_steps; }

// Collects the trace while it lives.
class CTraceLog
{
public:
    // The place of this object relative to the CGame decides what is logged: declared before the
    // game it also sees the root's own managers come and go, declared after it only what happens
    // in between.
    CTraceLog()
    {
        g_log.clear();
        SetManagerTrace(&Trace, nullptr);
    }
    ~CTraceLog() { SetManagerTrace(nullptr, nullptr); }
};

// Keeps the order of the log and cuts off the sign, so the result compares directly with the name
// lists below.
std::vector<std::string> Filter(const std::vector<std::string>& log, char sign)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line[0] == sign)
            out.push_back(line.substr(1));
    return out;
}

// The twenty managers that live as long as the root, in the order of their creation.
const std::vector<std::string> kProgramOrder = {"CLogicTextTables",
                                                "CCampaignStaticDataManager",
                                                "CSessionMapStore",
                                                "CSaveGameList",
                                                "CStaticLandscapeTypeDataManager",
                                                "CStaticTrianglePatternTypeDataManager",
                                                "CStaticGoodTypeDataManager",
                                                "CStaticHouseTypeDataManager",
                                                "CStaticVehicleTypeDataManager",
                                                "CStaticAtomicAnimationDataManager",
                                                "CStaticTribeTypeDataManager",
                                                "CStaticJobTypeDataManager",
                                                "CStaticWeaponTypeDataManager",
                                                "CStaticArmorTypeDataManager",
                                                "CStaticAnimalTypeDataManager",
                                                "CLandscapeGoodTable",
                                                "CStaticHumanJobExperienceTypeDataManager",
                                                "CLogicEventManager",
                                                "CMapChangeBatch",
                                                "CGameCommandQueue"};

// This is the creation order reversed but for one pair: the weapon types go before the armor
// types, although they were also made before them. The list is therefore written out and cannot be
// replaced by a reversed kProgramOrder.
const std::vector<std::string> kProgramDestroyOrder = {"CGameCommandQueue",
                                                       "CMapChangeBatch",
                                                       "CLogicEventManager",
                                                       "CStaticHumanJobExperienceTypeDataManager",
                                                       "CLandscapeGoodTable",
                                                       "CStaticAnimalTypeDataManager",
                                                       "CStaticWeaponTypeDataManager",
                                                       "CStaticArmorTypeDataManager",
                                                       "CStaticJobTypeDataManager",
                                                       "CStaticTribeTypeDataManager",
                                                       "CStaticAtomicAnimationDataManager",
                                                       "CStaticVehicleTypeDataManager",
                                                       "CStaticHouseTypeDataManager",
                                                       "CStaticGoodTypeDataManager",
                                                       "CStaticTrianglePatternTypeDataManager",
                                                       "CStaticLandscapeTypeDataManager",
                                                       "CSaveGameList",
                                                       "CSessionMapStore",
                                                       "CCampaignStaticDataManager",
                                                       "CLogicTextTables"};

// These belong to the map: they are made after CPlayerDataManager and before CLogicMap is traced,
// and they go in exactly the reverse order.
const std::vector<std::string> kMapManagers = {
    "CSectorConnectivity", "CSectorMap",       "CLandscapeTransitionTimers", "CLandscapeLifetimeTimers",
    "CFishSwarmManager",   "CRoadPlanManager", "CWallPlanManager",           "CDisplayGridChunks"};

// The managers of one game. The first two places matter: the create and destroy test treats
// CPlayerDataManager at index 0 and CLogicMap at index 1 apart from the rest.
const std::vector<std::string> kGameOrder = {"CPlayerDataManager",
                                             "CLogicMap",
                                             "CMissionDataManager",
                                             "CAIManager",
                                             "CMapMoveableList",
                                             "CRouteRecordPool",
                                             "CHumanList",
                                             "CTradeManager",
                                             "CAnimalList",
                                             "CVehicleList",
                                             "CMoveableItemList",
                                             "CHouseList",
                                             "CGuideNetManager",
                                             "CPlayerStatisticsManager",
                                             "CSessionSlotPool",
                                             "CTributeManager",
                                             "CSaveSnapshotManager",
                                             "CPlayerMilitaryAssessment",
                                             "CMultiplayerGoalManager",
                                             "CPlayerAutoOrderManager",
                                             "CMissionInfoManager"};
} // namespace

// The trace is declared outside the inner block so that it outlives the game and still records the
// destructor's work.
TEST(Game, RootCreatesAndDestroysItsManagersInOrderWithOneStepEach)
{
    CTraceLog trace;
    g_steps = 0;
    // The callback has to be in place before the constructor runs, since the steps are reported
    // from there. It is taken away right after, so the count covers construction alone.
    Grundbau::GB_SetLoadingProgressCallback(&CountStep, nullptr);
    {
        CGame game;
        Grundbau::GB_SetLoadingProgressCallback(nullptr, nullptr);
        // One step for each entry of kProgramOrder.
        EXPECT_EQ(g_steps, 20);
        EXPECT_EQ(Filter(g_log, '+'), kProgramOrder);
        EXPECT_EQ(CGame::GetInstance(), &game);
        EXPECT_NE(CLogicEventManager::GetInstance(), nullptr);
        EXPECT_NE(CStaticLandscapeTypeDataManager::GetInstance(), nullptr);
        EXPECT_NE(CGameCommandQueue::GetInstance(), nullptr);
        EXPECT_FALSE(CGame::IsGameRunning());
        g_log.clear();
    }
    EXPECT_EQ(Filter(g_log, '-'), kProgramDestroyOrder);
    // The instance pointers must be null again, as a pointer left behind would lead to a destroyed
    // manager.
    EXPECT_EQ(CGame::GetInstance(), nullptr);
    EXPECT_EQ(CLogicEventManager::GetInstance(), nullptr);
    EXPECT_EQ(CLogicTextTables::GetInstance(), nullptr);
    EXPECT_EQ(g_pLandscapeTypes, nullptr);
}

// The game is made before the trace, so the root's twenty managers do not appear and the log can
// be compared whole.
TEST(Game, CreateGameBuildsAndDestroyGameTearsDownInOrder)
{
    CGame game;
    CTraceLog trace;
    // The hub is one of the root's managers, so subscribing is possible only once the CGame
    // exists.
    CLogicEventManager::GetInstance()->Subscribe(LE_LogicMap, &LogMapEvent, 0, 10);
    game.CreateGame(24, 20, false, nullptr);
    // The per-map managers and the map's announcement come before the map itself is traced.
    std::vector<std::string> want = {"+CPlayerDataManager"};
    for (const std::string& name : kMapManagers)
        want.push_back("+" + name);
    want.push_back("event2:1,24,20");
    // Index 0 is skipped because CPlayerDataManager already stands at the head of the list, before
    // the map's managers.
    for (size_t i = 1; i < kGameOrder.size(); ++i)
        want.push_back("+" + kGameOrder[i]);
    EXPECT_EQ(g_log, want);
    EXPECT_TRUE(CGame::IsGameRunning());
    // The node grid is twice the given size in each direction: 24 by 20 becomes 48 by 40.
    EXPECT_EQ(g_MapGridSizes.nodeWidth, 48);
    EXPECT_EQ(g_MapGridSizes.nodeHeight, 40);
    EXPECT_EQ(g_GameState.identity.mapType, 2);

    g_log.clear();
    game.DestroyGame();
    std::vector<std::string> gone;
    // The condition compares before it decrements, so the body sees the last index down to 2.
    // Entries 1 and 0, the map and the player data, are left for the end.
    for (size_t i = kGameOrder.size(); i-- > 2;)
        gone.push_back("-" + kGameOrder[i]);
    // The end of the map is announced with zeros while the map's own managers still exist, but
    // after the other managers of the game are gone.
    gone.push_back("event2:0,0,0");
    for (size_t i = kMapManagers.size(); i-- > 0;)
        gone.push_back("-" + kMapManagers[i]);
    gone.push_back("-CLogicMap");
    gone.push_back("-CPlayerDataManager");
    EXPECT_EQ(g_log, gone);
    EXPECT_FALSE(CGame::IsGameRunning());
    EXPECT_EQ(CLogicMap::GetInstance(), nullptr);
    EXPECT_EQ(g_MapGridSizes.nodeWidth, 0);
    // Every subscription of the game is gone again: only ours is left.
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_Tick), 0);
    EXPECT_EQ(CLogicEventManager::GetInstance()->CountSubscriptions(LE_MapChanged), 0);

    g_log.clear();
    game.DestroyGame(); // nothing runs: nothing happens
    EXPECT_TRUE(g_log.empty());
    CLogicEventManager::GetInstance()->Unsubscribe(LE_LogicMap, &LogMapEvent, 0);
}

// The counts are exact, so a service that subscribes twice or not at all shows up. Whoever adds a
// subscriber to one of these events has to raise its number here.
TEST(Game, GameSubscribesTheServicesWhereTheyAreExpected)
{
    CGame game;
    game.CreateGame(20, 20, false, nullptr);
    CLogicEventManager* hub = CLogicEventManager::GetInstance();
    // AI, assessment, auto orders, missions, multiplayer goals, guide network, fish swarms
    EXPECT_EQ(hub->CountSubscriptions(LE_Tick), 7);
    EXPECT_EQ(hub->CountSubscriptions(LE_AIDisable), 1);
    // logic map, its four updaters, regions, guide network, fish swarms
    EXPECT_EQ(hub->CountSubscriptions(LE_MapChangeEnd), 8);
    EXPECT_EQ(hub->CountSubscriptions(LE_PlayersMet), 2);       // assessment, player data
    EXPECT_EQ(hub->CountSubscriptions(LE_DiplomacyChanged), 1); // trade
    EXPECT_EQ(hub->CountSubscriptions(LE_GameReady), 1);
}

// Both sequences belong to the game and not to the process: the serial 2 taken before the first
// game is handed out again after each CreateGame.
TEST(Game, SerialsAndRandomNumbersRestartWithEveryGame)
{
    CGame game;
    EXPECT_EQ(CGame::NextObjectSerial(), 2);
    game.CreateGame(20, 20, false, nullptr);
    EXPECT_EQ(CGame::NextObjectSerial(), 2);
    EXPECT_EQ(CGame::NextObjectSerial(), 3);
    std::vector<unsigned> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(CGame::Random());
    // Made over the running game, with another size and clock setting, to show that the random
    // numbers depend on neither. Only one serial is taken before the draws this time, against two
    // before, so serials use up no random numbers.
    game.CreateGame(30, 30, true, nullptr);
    EXPECT_EQ(CGame::NextObjectSerial(), 2);
    std::vector<unsigned> second;
    for (int i = 0; i < 5; ++i)
        second.push_back(CGame::Random());
    EXPECT_EQ(first, second);
    EXPECT_EQ(g_GameState.identity.clock.speed, 12.0);
}

// DestroyGame clears the start request, as the end of the test shows, so a CreateGame over a
// running game has to carry the request across.
TEST(Game, APendingStartRequestSurvivesTheRebuild)
{
    CGame game;
    game.CreateGame(20, 20, false, nullptr);
    g_GameStartRequest.mode = 3;
    g_GameStartRequest.players[4].colour = 9;
    game.CreateGame(20, 20, false, nullptr);
    EXPECT_EQ(g_GameStartRequest.mode, 3);
    EXPECT_EQ(g_GameStartRequest.players[4].colour, 9);
    game.DestroyGame();
    EXPECT_EQ(g_GameStartRequest.mode, 0);
    EXPECT_EQ(g_GameStartRequest.players[4].colour, 0);
}

// No mode has anything prepared to load, and -1 is outside the range of the others. Each call must
// refuse and leave the running game standing; the guid serves as its fingerprint.
TEST(Game, StartRequestsWithoutAnythingToLoadChangeNothing)
{
    CGame game;
    game.CreateGame(20, 20, false, nullptr);
    uint8_t guid[16];
    std::memcpy(guid, g_GameState.identity.guid, 16);
    for (int mode : {0, 1, 2, 3, 4, 5, -1})
    {
        g_GameStartRequest.mode = mode;
        EXPECT_FALSE(game.RunStartRequest()) << mode;
        EXPECT_TRUE(CGame::IsGameRunning());
        EXPECT_EQ(std::memcmp(guid, g_GameState.identity.guid, 16), 0);
    }
    // Nothing was put into the session's map store, so there is no map to enter and none to return
    // from.
    EXPECT_FALSE(game.EnterStoredMap(1, 2, 3));
    EXPECT_FALSE(game.ReturnFromStoredMap());
}

// The store's count tells whether a guid was renewed: renewing empties the store, while leaving
// the guid alone keeps the one entry.
TEST(Game, MapGuids)
{
    CGame game;
    game.CreateGame(20, 20, false, nullptr);
    CSessionMapStore* store = CSessionMapStore::GetInstance();
    SSessionMapEntry record{};
    // Clearing first makes the count exactly 1, whatever the step before left. The content of the
    // record plays no part.
    auto refill = [&]
    {
        store->Clear();
        store->Add(record);
    };
    uint8_t zero[16] = {};
    uint8_t first[16];
    std::memcpy(first, g_GameState.identity.guid, 16);
    EXPECT_NE(std::memcmp(first, zero, 16), 0);
    refill();
    game.EnsureMapGuid(); // already set: nothing
    EXPECT_EQ(std::memcmp(first, g_GameState.identity.guid, 16), 0);
    EXPECT_EQ(store->GetCount(), 1);
    game.RenewMapGuid();
    EXPECT_NE(std::memcmp(first, g_GameState.identity.guid, 16), 0);
    EXPECT_EQ(store->GetCount(), 0);
    refill();
    // An all-zero guid counts as not set, so this time EnsureMapGuid has to make one.
    std::memset(g_GameState.identity.guid, 0, 16);
    game.EnsureMapGuid();
    EXPECT_NE(std::memcmp(zero, g_GameState.identity.guid, 16), 0);
    EXPECT_EQ(store->GetCount(), 0);
}

// With every random bit set, the bits that are forced stand out: the upper half of byte 6 becomes
// 4 (0xFF to 0x4F) and the top two bits of byte 8 become binary 10 (0xFF to 0xBF).
TEST(Game, NewGuidsAreVersion4IdentifiersOfTheSystemRandomBytes)
{
    Grundbau::GB_System_SetRandomByteSource(
        [](uint8_t* out, size_t size)
        {
            std::memset(out, 0xFF, size);
            return true;
        });
    uint8_t guid[16];
    MakeNewGuid(guid);
    const uint8_t ones[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x4F, 0xFF,
                              0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(guid, ones, 16), 0);
    // No random bytes: no identity rather than a made-up one.
    Grundbau::GB_System_SetRandomByteSource([](uint8_t*, size_t) { return false; });
    // The array still holds the guid from above, so the zeros prove that a failure overwrites the
    // output instead of leaving it as it was.
    MakeNewGuid(guid);
    const uint8_t zero[16] = {};
    EXPECT_EQ(std::memcmp(guid, zero, 16), 0);
    Grundbau::GB_System_SetRandomByteSource(nullptr);
    MakeNewGuid(guid);
    // The bytes are random again, so only the forced bits can be compared.
    EXPECT_EQ(guid[6] & 0xF0, 0x40);
    EXPECT_EQ(guid[8] & 0xC0, 0x80);
}

TEST(Game, VersionLine)
{
    char line[100];
    GetVersionLine(line, sizeof(line));
    EXPECT_STREQ(line, "Vantrel - Version 1.00 - Build date Jun 19 2003 11:00:34");
    // Eight bytes hold the seven letters of the first word and the terminator: a short buffer gets
    // a cut but terminated text.
    char small[8];
    GetVersionLine(small, sizeof(small));
    EXPECT_STREQ(small, "Vantrel");
}

TEST(Game, ManyCreateAndDestroyCyclesLeaveNothingBehind)
{
    // Ten cycles see every size, both clock states and both ways of ending a game; a leak shows
    // in the first of them already.
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        CGame game;
        game.CreateGame(20 + cycle % 7, 20 + cycle % 5, cycle % 2 == 0, nullptr);
        // The height change is enclosed in a batch, so each cycle also runs the handlers of a map
        // change. Cell (5, 5) lies inside each map, as no side is below 20.
        CMapChangeBatch::Begin();
        CLogicMap::SetCellHeight(CMapPos(5, 5), cycle);
        CMapChangeBatch::End();
        // Cycles 0, 3, 6 and 9 end the game by hand; the others leave it to the root's destructor.
        if (cycle % 3 == 0)
            game.DestroyGame();
    }
    EXPECT_EQ(CGame::GetInstance(), nullptr);
    EXPECT_EQ(CLogicMap::GetInstance(), nullptr);
}

TEST(GameClock, ResetsAndChangesSpeed)
{
    // Static, because the time source is a lambda without captures, which can still read a static
    // variable.
    static uint32_t now = 1000;
    Grundbau::GB_System_SetMillisecondSource([] { return now; });
    CGameClock clock;
    // Filled with a pattern so that a field Reset forgets would not be zero by chance.
    std::memset(&clock, 0x5A, sizeof(clock));
    clock.Reset(true);
    EXPECT_EQ(clock.tick, 1);
    EXPECT_EQ(clock.speed, 12.0);
    // 1000 ms divided by 12 ticks per second.
    EXPECT_NEAR(clock.msPerTick, 83.333333, 1e-5);
    EXPECT_EQ(clock.rememberedSpeed, 12.0);
    EXPECT_EQ(clock.baseTime, 1000.0);
    EXPECT_EQ(clock.loopState[0], 0);

    // Marked by hand to see that a change of speed clears the loop state.
    clock.loopState[61] = 1;
    now = 5000;
    // Speed 0 is the pause: the time per tick becomes 0 instead of a division by zero, and the
    // speed being left, 12, is remembered.
    clock.SetSpeed(0);
    EXPECT_EQ(clock.rememberedSpeed, 12.0);
    EXPECT_EQ(clock.msPerTick, 0.0);
    EXPECT_EQ(clock.baseTime, 1000.0); // it was running: the base time stays
    EXPECT_EQ(clock.loopState[61], 0);
    now = 7000;
    // The speed being left is 0 here, and a pause is not remembered: 12 stays. The next change
    // leaves 24, so 24 takes its place.
    clock.SetSpeed(24.0);
    EXPECT_EQ(clock.baseTime, 7000.0); // it was paused: measured anew
    EXPECT_EQ(clock.rememberedSpeed, 12.0);
    EXPECT_NEAR(clock.msPerTick, 1000.0 / 24.0, 1e-9);
    clock.SetSpeed(6.0);
    EXPECT_EQ(clock.rememberedSpeed, 24.0);

    // False starts the clock paused, yet the tick still begins at 1.
    clock.Reset(false);
    EXPECT_EQ(clock.speed, 0.0);
    EXPECT_EQ(clock.tick, 1);
    Grundbau::GB_System_SetMillisecondSource(nullptr);
}

// Three reports are made before, during and after a game. Each releases the cursor, but only the
// one during the game stops the clock.
TEST(LogicErrorReport, PausesARunningGameAndPassesTheTextUnchanged)
{
    TestSupport::CReportCapture reports;
    static int released = 0;
    SetCursorReleaseHook([] { ++released; });
    {
        CGame game;
        // The text form takes no arguments, so a percent sign in it must come through as it is and
        // not be read as a format.
        ReportLogicErrorText("no game yet 100%s");
        game.CreateGame(20, 20, true, nullptr);
        EXPECT_EQ(g_GameState.identity.clock.speed, 12.0);
        // The inserted text contains a percent sign itself; formatting the finished message a
        // second time would garble it.
        ReportLogicError("house %d has %s", 7, "50% of its stock");
        EXPECT_EQ(g_GameState.identity.clock.speed, 0.0);
        game.DestroyGame();
        // Set by hand, since without a game the clock would otherwise have no running speed that a
        // wrong pause could change.
        g_GameState.identity.clock.speed = 12.0;
        ReportLogicErrorText("after the game");
        EXPECT_EQ(g_GameState.identity.clock.speed, 12.0); // no game runs: the clock is left alone
    }
    SetCursorReleaseHook(nullptr);
    EXPECT_EQ(released, 3);
    ASSERT_EQ(reports.Warnings().size(), 3u);
    EXPECT_NE(reports.Warnings()[0].find("no game yet 100%s"), std::string::npos);
    EXPECT_NE(reports.Warnings()[1].find("house 7 has 50% of its stock"), std::string::npos);

    // Far longer than a report may be: the message is cut to at most 499 characters instead of
    // running past its buffer.
    std::string longText(1500, 'x');
    ReportLogicError("%s", longText.c_str());
    ASSERT_EQ(reports.Warnings().size(), 4u);
    EXPECT_LE(reports.Warnings()[3].size(), 499u);
}
