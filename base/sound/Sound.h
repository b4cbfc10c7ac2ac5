// Sound samples: wave files read whole into memory and copied into static sound buffers, and the
// sound bank that holds the game's named samples and its one-shot sounds.
//
// The bank and its device belong to the sound output's owner. Users reach the bank through
// CSampleBank::Get() and do nothing while it is null, which it always is in the editor.
#pragma once

#include "base/sound/SoundDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Grundbau
{

// Where a wave file keeps its PCM samples.
struct SWaveLayout
{
    SWaveFormat format;
    size_t dataOffset = 0;
    size_t dataSize = 0;
};

// Walks the RIFF chunks of a wave file: "RIFF", "WAVE", a "fmt " chunk with the PCM format tag
// and a "data" chunk that lies whole inside the bytes. Files of 56 bytes or less are refused.
// False with a reason for anything else.
bool GB_ParseWave(const uint8_t* bytes, size_t size, SWaveLayout& layout, const char** reason = nullptr);

// A wave source over memory.
class CWaveFile
{
public:
    CWaveFile(const uint8_t* data, uint32_t size, const SWaveFormat& format)
        : m_data(data), m_size(size), m_format(format)
    {
    }
    void Rewind() { m_position = 0; }
    // Copies up to count bytes from the read position; the number copied.
    uint32_t Read(uint8_t* out, uint32_t count);
    const SWaveFormat& GetFormat() const { return m_format; }
    uint32_t GetSize() const { return m_size; }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_position = 0;
    SWaveFormat m_format;
};

class CSoundBuffer
{
public:
    CSoundBuffer(std::unique_ptr<CSoundDeviceBuffer> buffer, uint32_t size, std::unique_ptr<CWaveFile> wave);
    ~CSoundBuffer() { Release(); }
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    // Copies the wave into the buffer from its start and pads with silence.
    int Fill();
    // Restores a lost buffer; restored tells whether it was lost (and must be filled again).
    // A device that keeps the buffer lost is asked again after a short wait, a limited number
    // of times.
    int Restore(bool& restored);
    int Play(uint32_t priority, bool loop);
    int SetFrequency(uint32_t hertz);
    int SetVolumeAndPan(int32_t volume, int32_t pan);
    int Stop();
    int Rewind();
    bool IsPlaying();
    void Release();

    CSoundDeviceBuffer* GetDeviceBuffer() { return m_buffer.get(); }

    // The wait between two tries of a restore, in milliseconds.
    using TWait = void (*)(uint32_t ms);
    void SetWait(TWait wait) { m_wait = wait; }

private:
    int l_RestoreAndFillWhenLost();

    std::unique_ptr<CSoundDeviceBuffer> m_buffer;
    [[maybe_unused]] uint32_t m_size;
    std::unique_ptr<CWaveFile> m_wave;
    TWait m_wait;
};

// Creates a static buffer for the data with volume, pan and frequency control (flags added),
// fills it and rewinds it. The data must outlive the buffer (a lost buffer is filled again).
int CreateSoundBuffer(CSoundDevice* device, std::unique_ptr<CSoundBuffer>& out, const uint8_t* data, uint32_t length,
                      const SWaveFormat& format, uint32_t flags);

// Reads the wave file whole and makes a buffer of its samples. On failure both outputs are
// empty and the result false.
bool LoadWaveSound(CSoundDevice* device, const char* path, std::unique_ptr<CSoundBuffer>& buffer,
                   std::unique_ptr<uint8_t[]>& data);

// The arithmetic of the bank's controls.
constexpr int GB_SOUND_BASE_FREQUENCY = 22050;
constexpr int GB_PAN_CENTRE = 64;
inline int GB_ScaleVolume(int percent, int master) { return percent * master / 100; }
inline int32_t GB_VolumeToBuffer(int scaled) { return scaled * 20 - 2000; }
inline int32_t GB_PanToBuffer(int pan) { return pan * 156 - 9984; }

class CSampleBank
{
public:
    static constexpr int kSamples = 1000;
    static constexpr int kOneShots = 40;
    static constexpr int kFades = 10;

    struct SFadeSlot
    {
        int sample = -1;
        int target = 0;
        double current = 0;
        double step = 0;
        uint32_t startTime = 0;
        bool active = false;
    };

    // The millisecond timer that stamps fades.
    using TClock = uint32_t (*)();

    CSampleBank();
    ~CSampleBank();
    CSampleBank(const CSampleBank&) = delete;
    CSampleBank& operator=(const CSampleBank&) = delete;

    // The global bank of the sound output's owner; null when there is none.
    static CSampleBank* Get() { return s_instance; }
    static void SetGlobal(CSampleBank* bank) { s_instance = bank; }

    // The owner hands over the device; a bank without one refuses everything.
    void Init(CSoundDevice* device);
    bool IsInitialised() const { return m_initialised; }
    void SetMasterVolume(int percent) { m_masterVolume = percent; }
    int GetMasterVolume() const { return m_masterVolume; }
    void SetFrequencyPercent(int percent) { m_frequencyPercent = percent; }
    uint32_t GetFrequency() const;
    void SetClock(TClock clock) { m_clock = clock; }

    bool LoadSample(const char* fileName, int& index);
    bool Play(int index, int volume, int loopCount, int pan, bool fadeIn, int fadeMs);
    bool IsPlaying(int index);
    bool SetSampleVolume(int index, int volume, bool fade, int durationMs);
    void Stop(int index);
    void FreeSampleSlot(int slot);

    bool PlayOneShot(const char* waveFile, int volume, int key, int loopCount, bool loadOnly, bool ownMaster,
                     int ownMasterPercent);
    bool HasOneShotKey(int key) const;
    int GetFreeOneShotSlot();
    void FreeOneShotSlot(int slot);

    // Read access for the owner that advances fades, and for checks.
    const SFadeSlot& GetFadeSlot(int i) const { return m_fades[i]; }
    CSoundBuffer* GetSampleBuffer(int index);
    CSoundBuffer* GetOneShotBuffer(int slot);
    bool IsSampleLoaded(int index) const { return index >= 0 && index < kSamples && m_samples[index].loaded; }
    int GetOneShotKey(int slot) const { return m_oneShots[slot].key; }
    bool IsOneShotUsed(int slot) const { return m_oneShots[slot].used; }

private:
    struct SSample
    {
        bool loaded = false;
        std::string name;
        std::unique_ptr<CSoundBuffer> buffer;
        std::unique_ptr<uint8_t[]> data;
    };
    struct SOneShot
    {
        bool used = false;
        uint32_t sequence = 0;
        int key = -1;
        std::unique_ptr<CSoundBuffer> buffer;
        std::unique_ptr<uint8_t[]> data;
    };

    CSoundBuffer* l_PlayingBuffer(int index);

    static CSampleBank* s_instance;

    bool m_initialised = false;
    CSoundDevice* m_device = nullptr;
    int m_masterVolume = 100;
    int m_frequencyPercent = 100;
    TClock m_clock;
    SSample m_samples[kSamples];
    SOneShot m_oneShots[kOneShots];
    uint32_t m_sequence = 0;
    SFadeSlot m_fades[kFades];
};

} // namespace Grundbau
