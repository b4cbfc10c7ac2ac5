/*
 * Drives DMManager and CCDAudioManager against recording fakes, so that most expectations compare
 * the requests that reached the music engine or the CD device. The fixture installs a hand-moved
 * millisecond clock and gives every test a fresh engine and manager. Music tests call Control with
 * a segment index, a variant and an action, then read the engine's log, the current index and the
 * last error text. The log is cleared between steps where only later requests matter. The CD tests
 * and the silent-output test build their own objects and do not use the fixture.
 */
#include "SoundFixture.h"

#include "base/core/SystemClock.h"
#include "engine/sound/MusicManager.h"

#include <gtest/gtest.h>

using namespace NJ7Engine;
using SoundTest::CRecordingCDDevice;
using SoundTest::CRecordingMusicEngine;

namespace
{

// Tests move this clock by hand, so a pause of several seconds passes without waiting.
uint32_t g_now = 100000;
uint32_t Now() { return g_now; }

class MusicManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable outlives a single test, and the jingle test leaves it at 103800, so each
        // test sets it back.
        g_now = 100000;
        Grundbau::GB_System_SetMillisecondSource(&Now);
    }
    void TearDown() override { Grundbau::GB_System_SetMillisecondSource(nullptr); }

    // The engine is declared before the manager because the manager is built with its address; it
    // is also destroyed after it.
    CRecordingMusicEngine m_engine;
    DMManager m_music{&m_engine};
};

TEST_F(MusicManagerTest, SegmentNamesFollowIndexAndVariant)
{
    // What the variant means depends on the index. For the themes 1 is friendly, 2 neutral and 3
    // hostile; for the attack pieces it has no influence; for the missions 5 is wealthy and 6
    // danger. Some missions give the standard file even for those moods, such as index 20 with 6
    // or 33 with 6. A null name stands for an index without a segment.
    const struct
    {
        int index, variant;
        const char* name;
    } cases[] = {
        {2, 3, "Theme_Viking_Hostile.sgt"},
        {5, 1, "Theme_Arabs_Friendly.sgt"},
        {4, 0, "Theme_Byzanz_Friendly.sgt"}, // other relations: friendly
        {3, 2, "Theme_Franken_Neutral.sgt"},
        {6, 0, "Attack_Viking.sgt"},
        {8, 5, "Attack_Byzanz.sgt"},
        {10, 6, "Mission_Viking1_Danger.sgt"},
        {13, 5, "Mission_Byzanz1_Wealthy.sgt"},
        {13, 9, "Mission_Byzanz1_Standard.sgt"}, // other moods: standard
        {13, 3, "Mission_Byzanz1_Standard.sgt"},
        {20, 6, "Mission_Heartland1_Standard.sgt"},
        {21, 5, "Mission_Heartland2_Standard.sgt"},
        {31, 5, "Mission_AddOn_Arabs1_Wealthy.sgt"},
        {33, 6, "Mission_AddOn_Franken1_Standard.sgt"},
        {35, 6, "Mission_AddOn_Franken3_Danger.sgt"},
        {38, 6, "Mission_AddOn_Skyhold_Standard.sgt"},
        {1, 4, nullptr},
        {22, 0, nullptr},
        {30, 0, nullptr},
        {39, 4, nullptr},
        {-3, 4, nullptr},
    };
    for (const auto& c : cases)
    {
        const char* name = DMManager::GetSegmentName(c.index, c.variant);
        // A null name becomes a dash on both sides, so a missing name matches only an expected
        // missing name.
        EXPECT_STREQ(name ? name : "-", c.name ? c.name : "-") << c.index << " " << c.variant;
    }
}

TEST_F(MusicManagerTest, ControlLoadsOnceAndPlaysThroughOneAudiopath)
{
    ASSERT_TRUE(m_music.Control(13, 5, 2));
    // The first segment makes the audiopath, starts once to ready the engine, and stops.
    const std::vector<std::string> first = {
        "load Mission_Byzanz1_Wealthy.sgt",
        "path -",
        "activate",
        "start Mission_Byzanz1_Wealthy.sgt",
        "stop Mission_Byzanz1_Wealthy.sgt",
        "start Mission_Byzanz1_Wealthy.sgt",
    };
    // The dash after path stands for the standard audiopath, as opposed to one taken from a named
    // segment.
    EXPECT_EQ(m_engine.log, first);
    EXPECT_EQ(m_music.GetCurrentIndex(), 13);
    EXPECT_EQ(m_music.GetCurrentVariant(), 5);
    // Playing what is current asks the engine nothing.
    m_engine.log.clear();
    EXPECT_TRUE(m_music.Control(13, 5, 2));
    EXPECT_TRUE(m_engine.log.empty());
    // A mood outside 4 to 6 is the standard file; 1 resumes the remembered map music.
    EXPECT_TRUE(m_music.Control(13, 9, 2));
    EXPECT_TRUE(m_music.Control(2, 3, 2));
    // The theme with index 2 is playing now, yet it does not replace 13 as the remembered map
    // music.
    EXPECT_EQ(m_music.GetLastMapMusic(), 13);
    EXPECT_TRUE(m_music.Control(1, 0, 2));
    const std::vector<std::string> starts = {"start Mission_Byzanz1_Standard.sgt", "start Theme_Viking_Hostile.sgt",
                                             "start Mission_Byzanz1_Standard.sgt"};
    EXPECT_EQ(m_engine.Lines("start"), starts);
    // The log was cleared after the first piece, so these are the standard mission file and the
    // theme. Resuming the mission loads nothing, since its segment is still held.
    EXPECT_EQ(m_engine.Lines("load").size(), 2u);
    // The audiopath was made for the first piece, before the log was cleared, and serves the later
    // ones too.
    EXPECT_EQ(m_engine.Lines("path").size(), 0u);
    // The wealthy mission, the standard mission and the theme hold one entry each.
    EXPECT_EQ(m_music.CountLoadedSegments(), 3);
}

TEST_F(MusicManagerTest, AudiopathKindsAndPlayPermission)
{
    // Another kind tries the segment's own audiopath first, then the standard one.
    m_music.SetAudiopathKind(1);
    // Every audiopath request fails from here on, so both attempts show up in the log in their
    // order.
    m_engine.failing = {"path"};
    EXPECT_FALSE(m_music.Control(6, 0, 2));
    EXPECT_EQ(m_music.GetLastError(), "DMManager: geCreateAudiopath failed.");
    const std::vector<std::string> tried = {"load Attack_Viking.sgt", "path Attack_Viking.sgt", "path -",
                                            "release Attack_Viking.sgt"};
    EXPECT_EQ(m_engine.log, tried);
    // The segment was loaded before the audiopath failed. It is released again and its entry given
    // back, so the failure uses up none of the limited entries.
    EXPECT_EQ(m_music.CountLoadedSegments(), 0);
    m_engine.failing.clear();
    // Without permission to play, Control only prepares.
    m_music.SetPlayPermission(0);
    EXPECT_TRUE(m_music.Control(6, 0, 2));
    // Control reports success although nothing plays, so the current index has to be read to tell
    // the two apart.
    EXPECT_EQ(m_music.GetCurrentIndex(), 0);
    m_music.SetPlayPermission(1);
    EXPECT_TRUE(m_music.Control(6, 0, 2));
    EXPECT_EQ(m_music.GetCurrentIndex(), 6);
    // Action 1 prepares and stops everything.
    EXPECT_TRUE(m_music.Control(7, 0, 1));
    EXPECT_EQ(m_music.GetCurrentIndex(), 0);
    // The last request for the new segment is the stop, with no start after it, which is why no
    // index is current.
    EXPECT_EQ(m_engine.log.back(), "stop Attack_Franken.sgt");
}

TEST_F(MusicManagerTest, FailuresKeepTheirTextAndIndicesOutsideTheTableFail)
{
    const struct
    {
        const char* failing;
        const char* error;
    } cases[] = {
        {"load", "DMManager: geLoadCachedObject failed."},
        {"activate", "DMManager: geActivateAudiopath failed."},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own engine and manager, because a segment or audiopath left over from
        // one case would keep the next from reaching its failing call.
        CRecordingMusicEngine engine;
        DMManager music(&engine);
        engine.failing = {c.failing};
        EXPECT_FALSE(music.Control(10, 4, 2)) << c.failing;
        EXPECT_EQ(music.GetLastError(), c.error);
        EXPECT_EQ(music.CountLoadedSegments(), 0);
    }
    // The other values lie outside the table, while 1 has no segment name of its own and no map
    // music has been played yet that it could resume. The indices 22 to 30 are left out because
    // they are jingle pauses, which succeed without a segment.
    for (int index : {-1, 0, 1, 39, 40, 1000})
    {
        EXPECT_FALSE(m_music.Prepare(index, 4)) << index;
        EXPECT_FALSE(m_music.Control(index, 4, 2)) << index;
    }
    EXPECT_TRUE(m_engine.log.empty());
    // The first segment also makes the audiopath and is started once on trial. Doing that here
    // means that the failures set below hit the playback of a later segment and not this
    // preparation.
    ASSERT_TRUE(m_music.Control(10, 4, 2));
    m_engine.failing = {"state"};
    EXPECT_FALSE(m_music.Control(11, 4, 2));
    EXPECT_EQ(m_music.GetLastError(), "DMManager: geGetPlaybackStateOfSegment failed.");
    m_engine.failing = {"start"};
    EXPECT_FALSE(m_music.Control(11, 5, 2));
    EXPECT_EQ(m_music.GetLastError(), "DMManager: geStartSegmentPlayback failed.");
    // A segment the engine already plays is not started again.
    m_engine.failing.clear();
    // The fake engine now reports this segment as playing, which is the name that index 11 with
    // mood 6 leads to.
    m_engine.playingNames = {"Mission_Franken1_Danger.sgt"};
    m_engine.log.clear();
    EXPECT_TRUE(m_music.Control(11, 6, 2));
    EXPECT_TRUE(m_engine.Lines("start").empty());
}

TEST_F(MusicManagerTest, AJinglePauseDimsTheMusicForItsLength)
{
    ASSERT_TRUE(m_music.Control(13, 4, 2));
    m_engine.log.clear();
    EXPECT_TRUE(m_music.Control(27, 0, 2));
    EXPECT_TRUE(m_music.IsDimmed());
    EXPECT_EQ(m_music.GetResumeTime(), 100000u + 8200u);
    // The volume change is the only request: a pause index loads and starts no segment.
    EXPECT_EQ(m_engine.log, std::vector<std::string>{"volume -2000 300"});
    // A second pause while dimmed only moves the resume time.
    g_now += 1000;
    // The newer pause wins even when it ends sooner: the resume time drops from 108200 to 103800.
    EXPECT_TRUE(m_music.Play(22, 0));
    EXPECT_EQ(m_music.GetResumeTime(), 101000u + 2800u);
    EXPECT_EQ(m_engine.log.size(), 1u);
    // The music stays current and comes back once the pause is over.
    EXPECT_EQ(m_music.GetCurrentIndex(), 13);
    // One millisecond before the resume time the music is still dimmed; at exactly 103800 the
    // pause counts as over.
    g_now = 103799;
    m_music.RestoreVolumeWhenDue();
    EXPECT_TRUE(m_music.IsDimmed());
    g_now = 103800;
    // Control restores the volume on its own here, without a call of RestoreVolumeWhenDue, even
    // though the requested piece is already current.
    EXPECT_TRUE(m_music.Control(13, 4, 2));
    EXPECT_FALSE(m_music.IsDimmed());
    EXPECT_EQ(m_engine.log.back(), "volume 0 300");
    // The entry for index 22 comes first, so index 27 reads lengths[5], the 8200 used above.
    const int lengths[] = {2800, 3700, 5000, 3200, 3300, 8200, 8000, 2800, 3000};
    for (int index = 22; index <= 30; ++index)
        EXPECT_EQ(GetMusicPauseLength(index), lengths[index - 22]);
    EXPECT_EQ(GetMusicPauseLength(21), 0);
    EXPECT_EQ(GetMusicPauseLength(31), 0);
}

TEST_F(MusicManagerTest, ThereAreTwentySegmentEntries)
{
    int loaded = 0;
    // Three moods for each index reach the limit early: 10 to 15 fill 18 entries, and 16 with
    // moods 4 and 5 fills the last two.
    for (int index = 10; index <= 21 && loaded < DMManager::kSegments; ++index)
        for (int variant = 4; variant <= 6 && loaded < DMManager::kSegments; ++variant, ++loaded)
            ASSERT_TRUE(m_music.Prepare(index, variant)) << index << " " << variant;
    EXPECT_EQ(m_music.CountLoadedSegments(), 20);
    // Loaded ones still play; a twenty-first different one is refused.
    EXPECT_TRUE(m_music.Control(10, 4, 2));
    m_engine.log.clear();
    EXPECT_FALSE(m_music.Control(2, 1, 2));
    EXPECT_EQ(m_music.GetLastError(), "DMManager: No free segment entry found!");
    // The refusal comes before anything is loaded, so the engine sees no request.
    EXPECT_TRUE(m_engine.log.empty());
}

TEST_F(MusicManagerTest, WithoutEngineOrWhenDisabledNothingIsAsked)
{
    DMManager none(nullptr);
    // Having no engine, or being disabled, counts as success, so a caller does not have to treat
    // missing music as an error.
    EXPECT_TRUE(none.Control(13, 4, 2));
    m_music.SetEnabled(false);
    EXPECT_TRUE(m_music.Control(13, 4, 2));
    EXPECT_TRUE(m_engine.log.empty());
}

TEST(CDAudioManagerTest, TracksPlayToTheNextOneOrToTheEndOfTheDisc)
{
    CRecordingCDDevice device;
    CCDAudioManager cd(&device);
    EXPECT_EQ(cd.GetCurrentTrack(), 0);
    ASSERT_TRUE(cd.PlayTrack(3));
    EXPECT_EQ(cd.GetCurrentTrack(), 3);
    EXPECT_TRUE(cd.PlayTrack(13)); // the last track
    // The device is opened by the first PlayTrack and stays open for the second. A track plays up
    // to the start of the next, 3 to 4; the last track has no next one, so its end is given as 0.
    const std::vector<std::string> log = {"open", "play 3 4", "play 13 0"};
    EXPECT_EQ(device.log, log);
    EXPECT_EQ(cd.GetTrackCount(), 13);
    // This alters the line volume, so that Close has something to restore.
    cd.SetVolume(100);
    cd.Stop();
    EXPECT_FALSE(cd.IsPlaying());
    EXPECT_EQ(cd.GetCurrentTrack(), 0);
    // Closing gives the CD line its volume back.
    cd.Close();
    EXPECT_EQ(device.lineVolume, 40000u);
    EXPECT_FALSE(cd.IsOpen());
}

TEST(CDAudioManagerTest, ATrackTheDiscLacksOrAFailedOpenIsAnErrorAndCloses)
{
    CRecordingCDDevice device;
    CCDAudioManager cd(&device);
    // The disc has tracks 1 to 13, so 0 and 14 are the nearest numbers outside. Every refusal
    // closes the device, and the next call starts from a closed one.
    for (int track : {0, -1, 14})
    {
        device.log.clear();
        EXPECT_FALSE(cd.PlayTrack(track)) << track;
        EXPECT_EQ(cd.GetLastError(), "CCDAudioManager error: the disc has no track " + std::to_string(track));
        EXPECT_FALSE(cd.IsOpen());
        EXPECT_EQ(device.log.back(), "close");
    }
    // Track 2 exists, so the error can only come from opening. The device's own text follows the
    // manager's prefix.
    device.failOpen = true;
    EXPECT_FALSE(cd.PlayTrack(2));
    EXPECT_EQ(cd.GetLastError(), "CCDAudioManager error: The device is not ready.");
    EXPECT_FALSE(cd.IsOpen());
}

TEST(SilentMusicOutputTest, PlaysNothingAndSaysSoOnce)
{
    TestSupport::CReportCapture reports;
    CSilentMusicEngine engine;
    CSilentCDAudioDevice disc;
    {
        // The inner scope ends both managers before the warnings are counted, so whatever they
        // report while closing is included.
        DMManager music(&engine);
        CCDAudioManager cd(&disc);
        EXPECT_TRUE(music.Control(13, 4, 2));
        EXPECT_TRUE(music.Control(14, 4, 2));
        EXPECT_TRUE(cd.PlayTrack(2));
        EXPECT_EQ(cd.GetCurrentTrack(), 2);
    }
    // Another process may have reported it already: at most once here.
    EXPECT_LE(reports.Warnings().size(), 1u);
    for (const std::string& text : reports.Warnings())
        EXPECT_NE(text.find("no music output"), std::string::npos);
}

} // namespace
