// The two players of music that the music control drives. DMManager plays music segments by a
// music index and a variant through the music engine: map music, tribe themes, attack themes,
// and the jingle pauses that dim the music for a while. CCDAudioManager plays the tracks of an
// audio CD and sets the CD line's volume. The game's sound start-up creates them; the editor
// has neither.
#pragma once

#include "engine/sound/MusicOutput.h"
#include "logic/core/Singleton.h"

#include <cstdint>
#include <string>

namespace NJ7Engine
{

// Music indices: 1 the last map music again, 2..5 tribe themes (variant 1 friendly, 2 neutral,
// 3 hostile), 6..9 attack themes, 10..21 and 31..38 map music (variant 4 standard, 5 wealthy,
// 6 danger), 22..30 jingle pauses.
constexpr int kMusicResume = 1;
constexpr int kMusicFirstPause = 22, kMusicLastPause = 30;
bool IsMapMusicIndex(int index);
// The segment file of an index and variant; null when the index has none.
const char* GetMusicSegmentName(int index, int variant);
// The pause of a jingle index in milliseconds; 0 for any other index.
int GetMusicPauseLength(int index);

class DMManager : public NJ7Logic::TSingletonManager<DMManager>
{
public:
    static constexpr int kSegments = 20;
    static constexpr int kDimmedVolume = -2000;
    static constexpr int kDimMilliseconds = 300;

    // The engine is not owned and must outlive the manager; enabled when there is one.
    explicit DMManager(IMusicEngine* engine);
    ~DMManager();

    bool Control(int index, int variant, int action);
    bool Prepare(int index, int variant);
    bool Play(int index, int variant);
    void StopAll();
    // The entry holding the index and variant; -1 when it is not loaded.
    int FindSegment(int index, int variant) const;
    static const char* GetSegmentName(int index, int variant) { return GetMusicSegmentName(index, variant); }

    // Brings dimmed music back once its pause is over.
    void RestoreVolumeWhenDue();

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetAudiopathKind(int kind) { m_audiopathKind = kind; }
    void SetPlayPermission(int count) { m_playPermission = count; }
    void SetLoadParameter(int value) { m_loadParameter = value; }
    void SetAudiopathParameter(int value) { m_audiopathParameter = value; }

    bool IsDimmed() const { return m_dimmed; }
    uint32_t GetResumeTime() const { return m_resumeTime; }
    int GetLastMapMusic() const { return m_lastMapMusic; }
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetCurrentVariant() const { return m_currentVariant; }
    const std::string& GetLastError() const { return m_lastError; }
    int CountLoadedSegments() const;

private:
    struct SSegmentEntry
    {
        bool used = false;
        TMusicObject segment = 0;
        std::string name;
        int index = 0;
        int variant = 0;
    };

    bool l_Fail(const char* text);

    bool m_enabled;
    uint32_t m_resumeTime = 0;
    int m_lastMapMusic = 0;
    int m_audiopathKind = 2;
    int m_currentIndex = 0, m_currentVariant = 0;
    int m_playPermission = 1;
    IMusicEngine* m_engine;
    int m_audiopathParameter = 0;
    TMusicObject m_audiopath = 0;
    bool m_dimmed = false;
    SSegmentEntry m_segments[kSegments];
    int m_loadParameter = 0;
    std::string m_lastError;
};

class CCDAudioManager : public NJ7Logic::TSingletonManager<CCDAudioManager>
{
public:
    static constexpr const char* kErrorPrefix = "CCDAudioManager error: ";

    // The device is not owned and must outlive the manager.
    explicit CCDAudioManager(ICDAudioDevice* device);
    ~CCDAudioManager();

    bool Open(char driveLetter);
    void Close();
    bool PlayTrack(int track);
    void Stop();
    bool IsPlaying() const;
    int GetTrackCount() const;
    void SetVolume(uint32_t value);
    // 0 when not playing.
    int GetCurrentTrack() const;

    bool IsOpen() const { return m_open; }
    const std::string& GetLastError() const { return m_lastError; }

private:
    bool l_Fail(const std::string& text);

    bool m_open = false;
    bool m_playing = false;
    ICDAudioDevice* m_device;
    int m_currentTrack = 0;
    std::string m_lastError;
    bool m_mixerOpen = false;
    uint32_t m_savedVolume = 0;
};

} // namespace NJ7Engine
