/*
 * Plays segment music through an IMusicEngine and CD tracks through an ICDAudioDevice. A segment
 * request enters at Control, which first restores a dimmed volume that is due, then has Prepare
 * load the segment into a slot and Play start it on the one shared audiopath. FileVariant reduces
 * index and variant to the pair that names a file, and slots and current music are compared by
 * that pair. The CD player opens its device on the first track and gives the old volume back when
 * it closes.
 */
#include "engine/sound/MusicManager.h"

#include "base/core/SystemClock.h"

#include <cstdio>

namespace NJ7Engine
{

namespace
{
const char* const kTribes[] = {"Viking", "Franken", "Byzanz", "Arabs"};
const char* const kThemeEndings[] = {"_Friendly.sgt", "_Neutral.sgt", "_Hostile.sgt"};
const char* const kMoodEndings[] = {"_Standard.sgt", "_Wealthy.sgt", "_Danger.sgt"};

struct SMapMusic
{
    const char* name;
    bool standardOnly; // one file for every mood
};
// The position in the table is the music index less 10, and less 31 in the add-on table below, so
// the order of the entries must not change.
const SMapMusic kMaps[] = {
    {"Viking1", false}, {"Franken1", false}, {"Franken2", false},  {"Byzanz1", false},
    {"Byzanz2", false}, {"Byzanz3", false},  {"Byzanz4", false},   {"Arabs1", false},
    {"Arabs2", false},  {"Arabs3", false},   {"Heartland1", true}, {"Heartland2", true},
};
const SMapMusic kAddOnMaps[] = {
    {"Arabs1", false},   {"Arabs2", false},   {"Franken1", true},   {"Franken2", false},
    {"Franken3", false}, {"Frostmark", true}, {"Underworld", true}, {"Skyhold", true},
};
const int kPauseLengths[] = {2800, 3700, 5000, 3200, 3300, 8200, 8000, 2800, 3000};

// Themes 2 to 5 and attacks 6 to 9 both run through the four names in kTribes, in the same order.
bool IsThemeIndex(int index) { return index >= 2 && index <= 5; }
bool IsAttackIndex(int index) { return index >= 6 && index <= 9; }
bool IsPauseIndex(int index) { return index >= kMusicFirstPause && index <= kMusicLastPause; }

// The variant that picks the file: a map music's mood 4..6 (others 4), a theme's relation 1..3
// (others 1), nothing for the rest. Entries and the current music are kept by it.
int FileVariant(int index, int variant)
{
    if (IsMapMusicIndex(index))
        return variant >= 4 && variant <= 6 ? variant : 4;
    if (IsThemeIndex(index))
        return variant >= 1 && variant <= 3 ? variant : 1;
    return 0;
}
} // namespace

bool IsMapMusicIndex(int index) { return (index >= 10 && index <= 21) || (index >= 31 && index <= 38); }

const char* GetMusicSegmentName(int index, int variant)
{
    // The result lies in one static buffer and lasts only until the next call. Index 3 with
    // variant 2 gives Theme_Franken_Neutral.sgt; index 33 with variant 5 gives
    // Mission_AddOn_Franken1_Standard.sgt, because that map has one file for all moods.
    static char s_name[64];
    variant = FileVariant(index, variant);
    if (IsThemeIndex(index))
        std::snprintf(s_name, sizeof s_name, "Theme_%s%s", kTribes[index - 2], kThemeEndings[variant - 1]);
    else if (IsAttackIndex(index))
        std::snprintf(s_name, sizeof s_name, "Attack_%s.sgt", kTribes[index - 6]);
    else if (IsMapMusicIndex(index))
    {
        const bool addOn = index >= 31;
        const SMapMusic& map = addOn ? kAddOnMaps[index - 31] : kMaps[index - 10];
        std::snprintf(s_name, sizeof s_name, "Mission_%s%s%s", addOn ? "AddOn_" : "", map.name,
                      kMoodEndings[map.standardOnly ? 0 : variant - 4]);
    }
    else
        return nullptr;
    return s_name;
}

int GetMusicPauseLength(int index) { return IsPauseIndex(index) ? kPauseLengths[index - kMusicFirstPause] : 0; }

DMManager::DMManager(IMusicEngine* engine) : m_enabled(engine != nullptr), m_engine(engine) {}

DMManager::~DMManager()
{
    if (!m_engine)
        return;
    // Playback is stopped before the segments are released, and the audiopath they play on goes
    // last.
    StopAll();
    for (SSegmentEntry& entry : m_segments)
        if (entry.used)
            m_engine->ReleaseObject(entry.segment);
    if (m_audiopath)
        m_engine->ReleaseObject(m_audiopath);
}

// Keeps the text as the last error and returns false, so that a caller can fail in one statement.
bool DMManager::l_Fail(const char* text)
{
    m_lastError = text;
    return false;
}

bool DMManager::Control(int index, int variant, int action)
{
    // Without an engine every request counts as done, so callers need no case of their own for a
    // machine without music.
    if (!m_enabled || !m_engine)
        return true;
    // The volume is checked here by polling: after a pause it rises again with the first request
    // past the resume time, not by a timer.
    RestoreVolumeWhenDue();
    // The map music is remembered even if its file fails to load, and a later resume request is
    // turned into this index before anything is prepared.
    if (IsMapMusicIndex(index))
        m_lastMapMusic = index;
    else if (index == kMusicResume)
        index = m_lastMapMusic;
    const bool prepared = Prepare(index, variant);
    // Action 1 stops everything and action 2 plays, provided the segment is ready and playing is
    // permitted; any other action only loads the segment.
    if (action == 1)
        StopAll();
    else if (action == 2 && prepared && m_playPermission > 0)
        return Play(index, variant);
    return prepared;
}

bool DMManager::Prepare(int index, int variant)
{
    // A pause has no file of its own; it only dims what is playing.
    if (IsPauseIndex(index))
        return true;
    if (!m_engine || !(IsThemeIndex(index) || IsAttackIndex(index) || IsMapMusicIndex(index)))
        return false;
    if (FindSegment(index, variant) >= 0)
        return true;
    const char* name = GetSegmentName(index, variant);
    if (!name)
        return false;
    SSegmentEntry* entry = nullptr;
    for (SSegmentEntry& candidate : m_segments)
        if (!candidate.used)
        {
            entry = &candidate;
            break;
        }
    // No slot is emptied before the destructor. Once all are taken, new pairs of index and variant
    // fail, while those already loaded can still be played.
    if (!entry)
        return l_Fail("DMManager: No free segment entry found!");
    TMusicObject segment = 0;
    if (!m_engine->LoadCachedObject(name, m_loadParameter, segment))
        return l_Fail("DMManager: geLoadCachedObject failed.");
    if (!m_audiopath)
    {
        TMusicObject path = 0;
        // The path is built from the first loaded segment unless the kind is 2; if that is
        // excluded or fails, a path without a segment is tried. Later segments reuse the same
        // path.
        bool created = m_audiopathKind != 2 && m_engine->CreateAudiopath(segment, m_audiopathParameter, path);
        created = created || m_engine->CreateAudiopath(0, m_audiopathParameter, path);
        if (!created)
        {
            // The slot is not filled yet, so the destructor would not find this segment and it has
            // to be released here.
            m_engine->ReleaseObject(segment);
            return l_Fail("DMManager: geCreateAudiopath failed.");
        }
        if (!m_engine->ActivateAudiopath(path, true))
        {
            m_engine->ReleaseObject(path);
            m_engine->ReleaseObject(segment);
            return l_Fail("DMManager: geActivateAudiopath failed.");
        }
        m_audiopath = path;
        *entry = {true, segment, name, index, FileVariant(index, variant)};
        // The first start readies the engine's playback; nothing plays afterwards.
        m_engine->StartSegmentPlayback(segment, m_audiopath);
        // StopAll reaches only used slots, which is why the slot is filled before the start. It
        // also clears the current index, so the Play that follows really starts the segment.
        StopAll();
        return true;
    }
    *entry = {true, segment, name, index, FileVariant(index, variant)};
    return true;
}

bool DMManager::Play(int index, int variant)
{
    if (!m_engine || index < 2 || index > 38)
        return false;
    // Reducing the variant first makes equal requests compare equal: for a map music, variants 0
    // and 4 both mean the standard file.
    variant = FileVariant(index, variant);
    if (index == m_currentIndex && variant == m_currentVariant)
        return true;
    if (IsPauseIndex(index))
    {
        // The current index stays untouched, so the dimmed music plays on and repeated requests
        // for it change nothing. A second pause while dimmed only sets a new resume time, counted
        // from now.
        if (!m_dimmed && m_audiopath)
        {
            if (!m_engine->SetVolumeOfAudiopath(m_audiopath, kDimmedVolume, kDimMilliseconds))
                return l_Fail("DMManager: geSetVolumeOfAudiopath failed.");
            m_dimmed = true;
        }
        m_resumeTime = Grundbau::GB_System_Milliseconds() + uint32_t(GetMusicPauseLength(index));
        return true;
    }
    // Play does not load anything: without an earlier Prepare for this pair it fails.
    const int slot = FindSegment(index, variant);
    if (slot < 0)
        return false;
    const TMusicObject segment = m_segments[slot].segment;
    bool playing = false;
    if (!m_engine->GetPlaybackStateOfSegment(segment, playing))
        return l_Fail("DMManager: geGetPlaybackStateOfSegment failed.");
    if (playing || !m_audiopath)
        return true;
    if (!m_engine->StartSegmentPlayback(segment, m_audiopath))
        return l_Fail("DMManager: geStartSegmentPlayback failed.");
    m_currentIndex = index;
    m_currentVariant = variant;
    return true;
}

void DMManager::StopAll()
{
    if (m_engine)
        for (const SSegmentEntry& entry : m_segments)
            if (entry.used)
                m_engine->StopSegmentPlayback(entry.segment);
    // With the index cleared, a new request for the same music is not taken for one that is
    // already playing.
    m_currentIndex = m_currentVariant = 0;
}

int DMManager::FindSegment(int index, int variant) const
{
    variant = FileVariant(index, variant);
    for (int i = 0; i < kSegments; ++i)
        if (m_segments[i].used && m_segments[i].index == index && m_segments[i].variant == variant)
            return i;
    return -1;
}

void DMManager::RestoreVolumeWhenDue()
{
    // The signed difference stays right when the 32-bit millisecond clock wraps: with a resume
    // time of 0x100 and a clock at 0xFFFFFF00 it is -512, so the pause still lasts.
    if (!m_dimmed || !m_engine || int32_t(Grundbau::GB_System_Milliseconds() - m_resumeTime) < 0)
        return;
    // If the engine refuses, the dimmed flag stays set and the next request tries again.
    if (m_engine->SetVolumeOfAudiopath(m_audiopath, 0, kDimMilliseconds))
        m_dimmed = false;
    else
        m_lastError = "DMManager: geSetVolumeOfAudiopath failed.";
}

int DMManager::CountLoadedSegments() const
{
    int count = 0;
    for (const SSegmentEntry& entry : m_segments)
        count += entry.used ? 1 : 0;
    return count;
}

CCDAudioManager::CCDAudioManager(ICDAudioDevice* device) : m_device(device) {}

CCDAudioManager::~CCDAudioManager() { Close(); }

bool CCDAudioManager::l_Fail(const std::string& text)
{
    m_lastError = kErrorPrefix + text;
    return false;
}

bool CCDAudioManager::Open(char driveLetter)
{
    if (!m_device)
        return l_Fail("no CD audio device");
    std::string error;
    if (!m_device->Open(driveLetter, error))
        return l_Fail(error);
    m_open = true;
    m_mixerOpen = m_device->OpenMixer();
    // The mixer is kept only if the present volume could be read, because Close writes that value
    // back. The CD plays without a mixer too.
    if (m_mixerOpen && !m_device->GetLineVolume(m_savedVolume))
    {
        m_device->CloseMixer();
        m_mixerOpen = false;
    }
    return true;
}

void CCDAudioManager::Close()
{
    if (!m_device || !m_open)
        return;
    if (m_playing)
        Stop();
    if (m_mixerOpen)
    {
        // The old volume has to be written while the mixer is still open.
        m_device->SetLineVolume(m_savedVolume);
        m_device->CloseMixer();
    }
    m_device->Close();
    m_open = m_playing = m_mixerOpen = false;
    m_currentTrack = 0;
    m_savedVolume = 0;
}

bool CCDAudioManager::PlayTrack(int track)
{
    // Opening on demand also covers a missing device: Open then fails, so the device pointer is
    // valid below.
    if (!m_open && !Open(0))
        return false;
    std::string error;
    bool ok = m_device->SetTrackTimeFormat(error);
    const int count = ok ? m_device->GetTrackCount() : 0;
    // A track the disc does not have is refused before the device is asked.
    if (ok && (track < 1 || track > count))
    {
        ok = false;
        error = "the disc has no track " + std::to_string(track);
    }
    // The end is the start of the next track, and 0 for the last one. On a disc with 12 tracks,
    // track 5 plays from 5 to 6 and track 12 is passed with end 0.
    ok = ok && m_device->PlayTracks(track, track < count ? track + 1 : 0, error);
    if (!ok)
    {
        l_Fail(error);
        // Closing may stop a running track, and a failure there would replace the error that
        // matters. The kept text already has its prefix, so it is assigned directly.
        const std::string kept = m_lastError;
        Close();
        m_lastError = kept;
        return false;
    }
    m_playing = true;
    m_currentTrack = track;
    return true;
}

void CCDAudioManager::Stop()
{
    if (m_device && m_open)
    {
        std::string error;
        if (!m_device->Stop(error))
            l_Fail(error);
    }
    // The track counts as stopped even if the device reported an error.
    m_playing = false;
    m_currentTrack = 0;
}

// The device is asked instead of m_playing, which stays set when a track runs out by itself.
bool CCDAudioManager::IsPlaying() const { return m_device && m_open && m_device->IsPlaying(); }

int CCDAudioManager::GetTrackCount() const { return m_device && m_open ? m_device->GetTrackCount() : 0; }

void CCDAudioManager::SetVolume(uint32_t value)
{
    // The new level lasts until Close, which restores the volume found on opening; without an open
    // mixer the call does nothing.
    if (m_mixerOpen)
        m_device->SetLineVolume(value);
}

int CCDAudioManager::GetCurrentTrack() const { return IsPlaying() ? m_currentTrack : 0; }

} // namespace NJ7Engine
