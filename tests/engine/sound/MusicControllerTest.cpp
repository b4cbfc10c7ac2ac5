/*
 * Drives the music controller through logic events and checks the calls that reach a recording
 * segment player, CD device and sample bank. A test loads a map, sets player data or loads a music
 * state, and then sends a tick or another event that makes the controller choose its music. The
 * game tick and the millisecond clock are both set by hand, so end ticks and resume times come out
 * as exact numbers. The last two tests cover the stored state, first as a bare chunk and then
 * inside save games.
 */
#include "EngineFixture.h"
#include "SoundFixture.h"

#include "base/core/SystemClock.h"
#include "base/files/GameOptions.h"
#include "base/files/IniFile.h"
#include "engine/sound/MusicController.h"
#include "engine/sound/MusicManager.h"
#include "engine/sound/SoundFXData.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/players/PlayerData.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"

#include <cstring>

using namespace NJ7Engine;
using SoundTest::CRecordingBank;
using SoundTest::CRecordingCDDevice;
using SoundTest::CRecordingMusicEngine;

namespace
{

// The time the millisecond source reports during a test. It stands still, so a resume time can be
// compared exactly.
uint32_t g_now = 50000;
uint32_t Now() { return g_now; }

// The music players, the option store and the sample bank exist before the engine root, as the
// game's sound start-up makes them; the demo maps carry their music types (Demo01 13, Demo02 21).
class MusicControlTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so the frozen clock and music mode 2, which plays
    // segments, apply to the test body and not to the engine's construction.
    void SetUp() override
    {
        g_now = 50000;
        Grundbau::GB_System_SetMillisecondSource(&Now);
        SetOption("music_mode", 2);
    }
    void TearDown() override { Grundbau::GB_System_SetMillisecondSource(nullptr); }

    void SetOption(const char* name, int value) { m_options.Set(name, true, value, nullptr); }
    static CMusicController& Music() { return *CMusicController::GetInstance(); }
    static NJ7Logic::SPlayerData& Player(int player)
    {
        return *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(player);
    }
    void LoadDemoMap(const char* folder) { ASSERT_TRUE(NJ7Logic::LoadMapFromFolder(folder, false, true)); }
    // The segment files started by a tick of that number.
    std::vector<std::string> Tick(int tick)
    {
        m_engine.log.clear();
        NJ7Logic::g_GameState.identity.clock.tick = tick;
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_Tick, true, tick, 0, 0);
        return m_engine.Lines("start");
    }
    // The state as a 'MuMa' chunk of a version, read into the controller.
    static void LoadState(const SMusicState& state, uint32_t version = 1)
    {
        const std::string bytes = EngineTest::WriteChunks(
            [&](NJ7Logic::CChunkStream& stream)
            {
                stream.BeginChunk(CMusicController::kChunkTag, version);
                stream.WriteBytes(&state, int(sizeof state));
                stream.EndChunk();
            });
        EngineTest::ReadChunks(bytes,
                               [](NJ7Logic::CChunkStream& stream)
                               {
                                   ASSERT_TRUE(stream.ReadNextChunk());
                                   Music().LoadState(stream);
                               });
    }
    static SMusicState State(int relation, int mood, int mapMusicType)
    {
        SMusicState state;
        // Clears the reserved fields and any padding too, because states are compared with memcmp.
        std::memset(&state, 0, sizeof state);
        state.relationPlayer = relation;
        state.mood = mood;
        state.mapMusicType = mapMusicType;
        return state;
    }

    // The recording engine and disc stand before the managers that are given pointers to them, so
    // they are built earlier and destroyed later.
    TestSupport::CReportCapture m_reports;
    EngineTest::CDemoRoot m_root;
    CRecordingMusicEngine m_engine;
    CRecordingCDDevice m_disc;
    DMManager m_music{&m_engine};
    CCDAudioManager m_cd{&m_disc};
    Grundbau::CGameOptions m_options;
    CRecordingBank m_bank;
    NJ7Logic::CGame m_game;
    CEngine2D m_engine2d;
};

// The mood has a gap between its thresholds. A score of 50 starts Wealthy, which holds down to 1
// and ends at 0; -50 starts Danger, which holds up to -1 and ends at 0. A score wavering around 50
// therefore does not switch the music back and forth.
TEST_F(MusicControlTest, TheMapMusicFollowsTheMood)
{
    LoadDemoMap("maps\\demo01");
    EXPECT_EQ(Music().GetState().mapMusicType, 13);
    const struct
    {
        int tick, score;
        const char* started; // null: nothing new
    } steps[] = {
        {1, 0, "Mission_Byzanz1_Standard.sgt"},   {2, 49, nullptr},
        {3, 50, "Mission_Byzanz1_Wealthy.sgt"},   {4, 1, nullptr},
        {5, 0, "Mission_Byzanz1_Standard.sgt"},   {6, -49, nullptr},
        {7, -50, "Mission_Byzanz1_Danger.sgt"},   {8, -1, nullptr},
        {9, 0, "Mission_Byzanz1_Standard.sgt"},   {120, 80, nullptr}, // the mood is not recomputed on multiples of 120
        {121, 80, "Mission_Byzanz1_Wealthy.sgt"},
    };
    for (const auto& step : steps)
    {
        Player(0).assessmentScore = step.score;
        const std::vector<std::string> started = Tick(step.tick);
        if (step.started)
        {
            ASSERT_FALSE(started.empty()) << step.tick;
            EXPECT_EQ(started.back(), std::string("start ") + step.started) << step.tick;
        }
        else
            EXPECT_TRUE(started.empty()) << step.tick;
    }
}

// The end tick is the current tick plus 120: a meeting at 10 gives 130, and another at 100 moves
// it to 220. On the end tick itself the map music is already back.
TEST_F(MusicControlTest, AnAttackThemePlaysFor120TicksAndASecondAttackExtendsIt)
{
    LoadDemoMap("maps\\demo01");
    Player(1).present = 1;
    Player(1).tribe = 3;
    Tick(1);
    // Players that do not include the local player change nothing.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PlayersMet, true, 1, 2, 0);
    EXPECT_FALSE(Music().GetState().attack);
    // LE_PlayersMet carries no tick, so the start of the theme has to come from the game clock.
    NJ7Logic::g_GameState.identity.clock.tick = 10;
    m_engine.log.clear();
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PlayersMet, true, 1, 0, 0);
    EXPECT_EQ(m_engine.Lines("start").back(), "start Attack_Byzanz.sgt");
    EXPECT_EQ(Music().GetState().attackEndTick, 130);
    for (int tick = 11; tick < 100; ++tick)
        ASSERT_TRUE(Tick(tick).empty()) << tick;
    // Within the theme the other direction extends it and starts nothing new.
    m_engine.log.clear();
    NJ7Logic::g_GameState.identity.clock.tick = 100;
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PlayersMet, true, 0, 1, 0);
    EXPECT_TRUE(m_engine.log.empty());
    EXPECT_EQ(Music().GetState().attackEndTick, 220);
    // Runs past 130, the first end tick, to show that the old end no longer counts.
    for (int tick = 100; tick < 220; ++tick)
        ASSERT_TRUE(Tick(tick).empty()) << tick;
    EXPECT_EQ(Tick(220), std::vector<std::string>{"start Mission_Byzanz1_Standard.sgt"});
    EXPECT_FALSE(Music().GetState().attack);
    // Other tribes, and a player that is not there, have their own themes.
    const struct
    {
        // The last case has the tribe of the Byzanz theme but no present player, and gets the
        // Viking theme instead.
        int tribe;
        bool present;
        const char* theme;
    } cases[] = {{2, true, "Attack_Franken.sgt"},
                 {4, true, "Attack_Arabs.sgt"},
                 {1, true, "Attack_Viking.sgt"},
                 {3, false, "Attack_Viking.sgt"}};
    for (const auto& c : cases)
    {
        // Loading the map again ends the attack of the previous case; otherwise the next meeting
        // would only extend it and start nothing.
        LoadDemoMap("maps\\demo01");
        Player(1).present = c.present;
        Player(1).tribe = c.tribe;
        m_engine.log.clear();
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_PlayersMet, true, 0, 1, 0);
        ASSERT_FALSE(m_engine.Lines("start").empty()) << c.tribe;
        EXPECT_EQ(m_engine.Lines("start").back(), std::string("start ") + c.theme) << c.tribe;
    }
}

TEST_F(MusicControlTest, ARelationPlayerPlaysItsTribesThemeByDiplomacy)
{
    LoadDemoMap("maps\\demo01");
    const struct
    {
        // The relation goes into the state, and the diplomacy is player 0's relation to player 1:
        // 0 and 1 give the friendly theme, 2 the neutral and 3 the hostile one. Tribes 5 and 6 get
        // the Viking attack theme with diplomacy 3 and 1 alike, and tribe 9 falls back to the map
        // music. Index 25 still yields a theme, while -7 does not.
        int relation, tribe, diplomacy;
        const char* started;
    } cases[] = {
        {1, 1, 3, "Theme_Viking_Hostile.sgt"},
        {1, 2, 1, "Theme_Franken_Friendly.sgt"},
        {1, 3, 2, "Theme_Byzanz_Neutral.sgt"},
        {1, 4, 3, "Theme_Arabs_Hostile.sgt"},
        {1, 5, 3, "Attack_Viking.sgt"},
        {1, 6, 1, "Attack_Viking.sgt"},
        {1, 9, 2, "Mission_Byzanz1_Standard.sgt"},
        {25, 1, 0, "Theme_Viking_Friendly.sgt"},
        {-7, 1, 0, "Mission_Byzanz1_Standard.sgt"},
    };
    // The map music is remembered for the index that resumes it.
    Tick(1);
    int tick = 2;
    for (const auto& c : cases)
    {
        Player(1).present = 1;
        Player(1).tribe = c.tribe;
        Player(0).relations[1] = c.diplomacy;
        LoadState(State(c.relation, 4, 13));
        // Something else first, so that the case has to start its own segment.
        m_music.StopAll();
        const std::vector<std::string> started = Tick(tick++);
        ASSERT_FALSE(started.empty()) << c.relation << " " << c.tribe;
        EXPECT_EQ(started.back(), std::string("start ") + c.started) << c.relation << " " << c.tribe;
    }
}

TEST_F(MusicControlTest, AJingleDimsTheMusicAndPlaysItsSampleOnce)
{
    LoadDemoMap("maps\\demo01");
    Tick(1);
    m_engine.log.clear();
    m_bank.Log().clear();
    // Kind 6 stands for music type 27, so the type is the kind plus 21, and kinds 1 to 9 match the
    // demo's types 22 to 30.
    Music().PlayJingle(6);
    EXPECT_EQ(m_engine.log, std::vector<std::string>{"volume -2000 300"});
    EXPECT_EQ(m_music.GetResumeTime(), 50000u + 8200u);
    // Its sample, 400 ms of 22050 bytes a second, at full volume in the centre.
    EXPECT_EQ(m_bank.Log(), std::vector<std::string>{"play 8820 0 0"});
    // The one-shot key is the base plus the jingle's index in the sound data, not its kind or
    // music type.
    const int key = CMusicController::kJingleKeyBase + CSoundFXData::GetInstance()->FindJingleByMusicType(27);
    EXPECT_TRUE(m_bank.Bank().HasOneShotKey(key));
    // While its one-shot slot is in use it does not play again: all 40 slots are used ...
    for (int i = 0; i < 39; ++i)
        ASSERT_TRUE(m_bank.Bank().PlayOneShot("data\\sound\\sfx\\yes.wav", 50, 1000 + i, 1, false, false, 0));
    m_bank.Log().clear();
    Music().PlayJingle(6);
    EXPECT_TRUE(m_bank.Log().empty());
    // ... until the 41st one-shot recycles the oldest, the jingle's.
    ASSERT_TRUE(m_bank.Bank().PlayOneShot("data\\sound\\sfx\\yes.wav", 50, 2000, 1, false, false, 0));
    EXPECT_FALSE(m_bank.Bank().HasOneShotKey(key));
    m_bank.Log().clear();
    Music().PlayJingle(6);
    EXPECT_EQ(m_bank.Log(), std::vector<std::string>{"play 8820 0 0"});
    // A kind without a jingle of its own plays neither a pause nor another kind's jingle.
    m_bank.Log().clear();
    m_engine.log.clear();
    // Kinds 20 and -21 would be music types 41 and 0, both outside 22 to 30.
    Music().PlayJingle(20);
    Music().PlayJingle(-21);
    EXPECT_TRUE(m_bank.Log().empty());
    EXPECT_TRUE(m_engine.log.empty());
    // With "fx_jingles_off" no jingle plays.
    SetOption("fx_jingles_off", 1);
    // Kind 1 has not been played before, so its silence comes from the option and not from a slot
    // in use.
    Music().PlayJingle(1);
    EXPECT_TRUE(m_bank.Log().empty());
    EXPECT_TRUE(m_engine.log.empty());
}

TEST_F(MusicControlTest, CDTracksInMusicMode3)
{
    // The mode has to be set before the map loads, because loading already starts the track.
    SetOption("music_mode", 3);
    LoadDemoMap("maps\\demo02");
    EXPECT_EQ(Music().GetState().mapMusicType, 21);
    EXPECT_EQ(m_disc.log, (std::vector<std::string>{"open", "play 2 3"}));
    // A map of the same track leaves it playing; ticks play no segments.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, true, 1, 0, 0);
    EXPECT_TRUE(Tick(5).empty());
    EXPECT_EQ(m_disc.log.size(), 2u);
    // Without the map's reader the loaded state's type stands.
    delete NJ7Logic::g_GameState.keptMapIni;
    NJ7Logic::g_GameState.keptMapIni = nullptr;
    const struct
    {
        // The types that play fit two runs: 13 and 20 give tracks 6 and 13, the type less 7, while
        // 31 and 38 give tracks 3 and 10, the type less 28. Types 5, 9, 22 and 39 have no track
        // and leave the CD stopped.
        int type;
        const char* last; // the CD's last call
    } cases[] = {{13, "play 6 7"},  {5, "stop"}, {31, "play 3 4"}, {38, "play 10 11"},
                 {20, "play 13 0"}, {9, "stop"}, {22, "stop"},     {39, "stop"}};
    for (const auto& c : cases)
    {
        LoadState(State(-1, 4, c.type));
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, true, 1, 0, 0);
        EXPECT_EQ(m_disc.log.back(), c.last) << c.type;
    }
    EXPECT_EQ(CMusicController::GetCDTrack(10), 3);
    EXPECT_EQ(CMusicController::GetCDTrack(21), 2);
    // Mode 1 stops the CD and the segments.
    LoadState(State(-1, 4, 13));
    // Both players are set going here: mode 2 starts a segment, and the CD is started through its
    // manager. The switch to mode 1 takes effect with the next tick.
    SetOption("music_mode", 2);
    Tick(1);
    ASSERT_NE(m_music.GetCurrentIndex(), 0);
    ASSERT_TRUE(m_cd.PlayTrack(4));
    SetOption("music_mode", 1);
    Tick(2);
    EXPECT_FALSE(m_disc.playing);
    EXPECT_EQ(m_music.GetCurrentIndex(), 0);
}

TEST_F(MusicControlTest, AStateOfAnotherVersionOrLengthIsIgnored)
{
    LoadDemoMap("maps\\demo01");
    LoadState(State(3, 6, 17));
    const SMusicState before = Music().GetState();
    LoadState(State(1, 5, 12), 2);
    EXPECT_EQ(std::memcmp(&Music().GetState(), &before, sizeof before), 0);
    // A chunk too short for the state is skipped and reads nothing of what follows.
    const std::string bytes = EngineTest::WriteChunks(
        [](NJ7Logic::CChunkStream& stream)
        {
            // The chunk holds a single int, less than an SMusicState. The 0x22 bytes of the next
            // chunk would show up in the state if the read ran past the end.
            stream.BeginChunk(CMusicController::kChunkTag, 1);
            stream.WriteInt(9);
            stream.EndChunk();
            stream.BeginChunk(Grundbau::GB_Tag("next"), 1);
            stream.WriteFill(0x22, 100);
            stream.EndChunk();
        });
    EngineTest::ReadChunks(bytes,
                           [](NJ7Logic::CChunkStream& stream)
                           {
                               ASSERT_TRUE(stream.ReadNextChunk());
                               Music().LoadState(stream);
                               ASSERT_TRUE(stream.ReadNextChunk());
                               EXPECT_EQ(stream.GetTag(), Grundbau::GB_Tag("next"));
                           });
    EXPECT_EQ(std::memcmp(&Music().GetState(), &before, sizeof before), 0);
}

// A constant local time, so that two saves made one after the other carry the same time.
Grundbau::SLocalTime FixedTime() { return {2026, 12, 15, 23, 0, 0, 0}; }

// Reads a save as raw bytes. The path is built with backslashes, which become slashes for the
// native file call. EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::string SaveFile(const char* name)
{
    char path[Grundbau::GB_MAX_PATH];
    EXPECT_TRUE(NJ7Logic::CSaveGameList::MakeSavePath(name, path, sizeof(path)));
    std::string native = path;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return TestSupport::ReadNativeFile(native);
}

TEST_F(MusicControlTest, TheStateRoundTripsThroughSaveGames)
{
    Grundbau::GB_System_SetLocalTimeSource(&FixedTime);
    NJ7Logic::g_GameState.identity.clock.baseTime = g_now;
    LoadDemoMap("maps\\demo01");
    SMusicState state = State(3, 6, 17);
    state.attack = 1;
    state.attackEndTick = 345;
    state.localPlayer = 2;
    state.reserved[7] = 9; // kept as read
    LoadState(state);
    ASSERT_TRUE(NJ7Logic::SaveGame("music_first", "music state", 1));
    // A new game resets the state, seen here by the relation player of -1, so the values found
    // after loading must come from the file.
    m_game.CreateGame(20, 20, false, nullptr);
    EXPECT_EQ(Music().GetState().relationPlayer, -1);
    ASSERT_TRUE(NJ7Logic::LoadGame("music_first", false));
    EXPECT_EQ(std::memcmp(&Music().GetState(), &state, sizeof state), 0);
    ASSERT_TRUE(NJ7Logic::SaveGame("music_second", "music state", 1));
    Grundbau::GB_System_SetLocalTimeSource(nullptr);
    const std::string first = SaveFile("music_first"), second = SaveFile("music_second");
    EXPECT_NE(first.find("aMuM"), std::string::npos); // the tag stored reversed
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
    // contents.
    EXPECT_TRUE(first == second) << first.size() << " / " << second.size();
}

} // namespace
