// The sound output as tests see it: a sample bank over a device whose buffers write every sound
// they start into a log, a music engine and a CD device that write every call into logs of
// their own, and small wave files of a chosen length.
#pragma once

#include "base/core/Bytes.h"
#include "base/sound/Sound.h"
#include "engine/sound/MusicOutput.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SoundTest
{

// "play <bytes> <volume> <pan>" for every sound a buffer starts; a buffer is known by its size.
class CRecordingBuffer : public Grundbau::CSilentSoundBuffer
{
public:
    CRecordingBuffer(const Grundbau::SSoundBufferDesc& desc, std::vector<std::string>* log)
        : CSilentSoundBuffer(desc), m_log(log)
    {
    }
    int Play(uint32_t priority, uint32_t flags) override
    {
        int32_t volume = 0, pan = 0;
        GetVolume(volume);
        GetPan(pan);
        m_log->push_back("play " + std::to_string(GetDesc().bytes) + " " + std::to_string(volume) + " " +
                         std::to_string(pan));
        return CSilentSoundBuffer::Play(priority, flags);
    }

private:
    std::vector<std::string>* m_log;
};

class CRecordingDevice : public Grundbau::CSoundDevice
{
public:
    int CreateSoundBuffer(const Grundbau::SSoundBufferDesc& desc,
                          std::unique_ptr<Grundbau::CSoundDeviceBuffer>& out) override
    {
        out = std::make_unique<CRecordingBuffer>(desc, &log);
        return Grundbau::GB_SOUND_OK;
    }
    std::vector<std::string> log;
};

// The bank of the sound output's owner over the recording device, published while it lives.
class CRecordingBank
{
public:
    CRecordingBank() : m_bank(std::make_unique<Grundbau::CSampleBank>())
    {
        m_bank->Init(&m_device);
        Grundbau::CSampleBank::SetGlobal(m_bank.get());
    }
    ~CRecordingBank() { Grundbau::CSampleBank::SetGlobal(nullptr); }
    Grundbau::CSampleBank& Bank() { return *m_bank; }
    std::vector<std::string>& Log() { return m_device.log; }

private:
    CRecordingDevice m_device;
    std::unique_ptr<Grundbau::CSampleBank> m_bank;
};

// An 8-bit mono PCM wave of that many sample bytes (the buffer of its sound has that size).
inline std::string MakeWave(int samples)
{
    std::string bytes = "RIFF0000WAVEfmt ";
    auto put32 = [&](uint32_t v)
    {
        char b[4];
        Grundbau::GB_PutU32(b, v);
        bytes.append(b, 4);
    };
    auto put16 = [&](uint16_t v)
    {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    };
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050);
    put16(1);
    put16(8);
    bytes += "data";
    put32(uint32_t(samples));
    bytes.append(size_t(samples), char(128));
    Grundbau::GB_PutU32(&bytes[4], uint32_t(bytes.size() - 8));
    return bytes;
}

// A wave file in program form under the current folder.
inline void WriteWave(const std::string& programPath, int samples)
{
    std::string native = programPath;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    TestSupport::MakeNativeDirs(native.substr(0, native.rfind('/')));
    TestSupport::WriteNativeFile(native, MakeWave(samples));
}

// Every call as a line: "load <name>", "start <name>", "stop <name>", "path <segment name or ->",
// "activate", "volume <value> <ms>", "release <name>". Any call can be made to fail.
class CRecordingMusicEngine : public NJ7Engine::IMusicEngine
{
public:
    bool LoadCachedObject(const char* segmentName, int, NJ7Engine::TMusicObject& segment) override
    {
        log.push_back(std::string("load ") + segmentName);
        if (failing.count("load"))
            return false;
        names.push_back(segmentName);
        segment = NJ7Engine::TMusicObject(names.size());
        return true;
    }
    void ReleaseObject(NJ7Engine::TMusicObject object) override { log.push_back("release " + Name(object)); }
    bool CreateAudiopath(NJ7Engine::TMusicObject segment, int, NJ7Engine::TMusicObject& audiopath) override
    {
        log.push_back("path " + (segment ? Name(segment) : std::string("-")));
        audiopath = kAudiopath;
        return !failing.count("path");
    }
    bool ActivateAudiopath(NJ7Engine::TMusicObject, bool) override
    {
        log.push_back("activate");
        return !failing.count("activate");
    }
    bool StartSegmentPlayback(NJ7Engine::TMusicObject segment, NJ7Engine::TMusicObject) override
    {
        log.push_back("start " + Name(segment));
        return !failing.count("start");
    }
    bool StopSegmentPlayback(NJ7Engine::TMusicObject segment) override
    {
        log.push_back("stop " + Name(segment));
        return true;
    }
    bool GetPlaybackStateOfSegment(NJ7Engine::TMusicObject segment, bool& playing) override
    {
        playing = playingNames.count(Name(segment)) != 0;
        return !failing.count("state");
    }
    bool SetVolumeOfAudiopath(NJ7Engine::TMusicObject, int volume, int milliseconds) override
    {
        log.push_back("volume " + std::to_string(volume) + " " + std::to_string(milliseconds));
        return !failing.count("volume");
    }

    // The log's lines that start with the word, in order.
    std::vector<std::string> Lines(const std::string& word) const
    {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.rfind(word + " ", 0) == 0)
                out.push_back(line);
        return out;
    }

    static constexpr NJ7Engine::TMusicObject kAudiopath = 1000;
    std::vector<std::string> log;
    std::vector<std::string> names;
    std::set<std::string> failing;
    std::set<std::string> playingNames;

private:
    std::string Name(NJ7Engine::TMusicObject object) const
    {
        return object >= 1 && object <= names.size() ? names[object - 1] : "?";
    }
};

// "open", "close", "play <from> <to>", "stop", "volume <value>"; a disc of 'tracks' tracks.
class CRecordingCDDevice : public NJ7Engine::ICDAudioDevice
{
public:
    bool Open(char, std::string& error) override
    {
        log.push_back("open");
        if (failOpen)
            error = "The device is not ready.";
        return !failOpen;
    }
    void Close() override
    {
        log.push_back("close");
        playing = false;
    }
    bool SetTrackTimeFormat(std::string&) override { return true; }
    int GetTrackCount() override { return tracks; }
    bool PlayTracks(int from, int to, std::string&) override
    {
        log.push_back("play " + std::to_string(from) + " " + std::to_string(to));
        playing = true;
        return true;
    }
    bool Stop(std::string&) override
    {
        log.push_back("stop");
        playing = false;
        return true;
    }
    bool IsPlaying() override { return playing; }
    bool OpenMixer() override { return true; }
    bool GetLineVolume(uint32_t& value) override
    {
        value = lineVolume;
        return true;
    }
    bool SetLineVolume(uint32_t value) override
    {
        log.push_back("volume " + std::to_string(value));
        lineVolume = value;
        return true;
    }
    void CloseMixer() override {}

    std::vector<std::string> log;
    int tracks = 13;
    bool failOpen = false;
    bool playing = false;
    uint32_t lineVolume = 40000;
};

} // namespace SoundTest
