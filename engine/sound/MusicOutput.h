// What the music managers need of the sound output: the music engine that loads, starts and
// stops music segments through an audiopath, and the CD audio device with the mixer line of the
// CD. The sound output's owner hands real ones to the managers; the silent ones here play
// nothing and say so once in the report log (the editor plays no music).
#pragma once

#include <cstdint>
#include <string>

namespace NJ7Engine
{

// An object of the music engine (a segment or an audiopath); 0 is none.
using TMusicObject = uint32_t;

class IMusicEngine
{
public:
    virtual ~IMusicEngine() = default;
    // Every call gives false on failure.
    virtual bool LoadCachedObject(const char* segmentName, int loadParameter, TMusicObject& segment) = 0;
    virtual void ReleaseObject(TMusicObject object) = 0;
    // An audiopath of the engine's first kind: made after the segment's own configuration when
    // a segment is given, else the standard one.
    virtual bool CreateAudiopath(TMusicObject segment, int parameter, TMusicObject& audiopath) = 0;
    virtual bool ActivateAudiopath(TMusicObject audiopath, bool on) = 0;
    virtual bool StartSegmentPlayback(TMusicObject segment, TMusicObject audiopath) = 0;
    virtual bool StopSegmentPlayback(TMusicObject segment) = 0;
    virtual bool GetPlaybackStateOfSegment(TMusicObject segment, bool& playing) = 0;
    // Volume in hundredths of a decibel (0 full), reached within the given milliseconds.
    virtual bool SetVolumeOfAudiopath(TMusicObject audiopath, int volume, int milliseconds) = 0;
};

class ICDAudioDevice
{
public:
    virtual ~ICDAudioDevice() = default;
    // Failures give false with the device's error text.
    // The CD audio device, shareable, on the drive "%c:" when a letter is given.
    virtual bool Open(char driveLetter, std::string& error) = 0;
    virtual void Close() = 0;
    virtual bool SetTrackTimeFormat(std::string& error) = 0;
    virtual int GetTrackCount() = 0;
    // From the start of one track to the start of another; to 0 plays to the end of the disc.
    virtual bool PlayTracks(int from, int to, std::string& error) = 0;
    virtual bool Stop(std::string& error) = 0;
    virtual bool IsPlaying() = 0;
    // The first mixer with a compact-disc source line (else an auxiliary line) and its volume.
    virtual bool OpenMixer() = 0;
    virtual bool GetLineVolume(uint32_t& value) = 0;
    virtual bool SetLineVolume(uint32_t value) = 0;
    virtual void CloseMixer() = 0;
};

// Loads and plays every segment without a sound; no segment ever reports playing.
class CSilentMusicEngine : public IMusicEngine
{
public:
    bool LoadCachedObject(const char* segmentName, int loadParameter, TMusicObject& segment) override;
    void ReleaseObject(TMusicObject) override {}
    bool CreateAudiopath(TMusicObject segment, int parameter, TMusicObject& audiopath) override;
    bool ActivateAudiopath(TMusicObject, bool) override { return true; }
    bool StartSegmentPlayback(TMusicObject, TMusicObject) override { return true; }
    bool StopSegmentPlayback(TMusicObject) override { return true; }
    bool GetPlaybackStateOfSegment(TMusicObject, bool& playing) override;
    bool SetVolumeOfAudiopath(TMusicObject, int, int) override { return true; }

private:
    TMusicObject m_next = 0;
};

// A disc of kTracks tracks that plays without a sound: it reports playing from a play to a stop.
class CSilentCDAudioDevice : public ICDAudioDevice
{
public:
    static constexpr int kTracks = 20;

    bool Open(char driveLetter, std::string& error) override;
    void Close() override { m_playing = false; }
    bool SetTrackTimeFormat(std::string&) override { return true; }
    int GetTrackCount() override { return kTracks; }
    bool PlayTracks(int from, int to, std::string& error) override;
    bool Stop(std::string&) override;
    bool IsPlaying() override { return m_playing; }
    bool OpenMixer() override { return false; }
    bool GetLineVolume(uint32_t&) override { return false; }
    bool SetLineVolume(uint32_t) override { return false; }
    void CloseMixer() override {}

private:
    bool m_playing = false;
};

} // namespace NJ7Engine
