// The sound output as the base library sees it: a device that creates static sound buffers, and
// the buffers with their status, lock, play, stop, position, volume, pan, frequency, restore and
// release operations. Any sound output can sit behind these; the editor runs silent, so the only
// device here is CSilentSoundDevice.
//
// Results follow one rule: 0 is success, a negative value an error that ends the operation.
#pragma once

#include <cstdint>
#include <memory>

namespace Grundbau
{

// The wave format of a PCM sound (the 16 bytes of a "fmt " chunk).
struct SWaveFormat
{
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

constexpr uint16_t GB_WAVE_FORMAT_PCM = 1;

// Control flags of a buffer.
constexpr uint32_t GB_SOUND_CTRL_VOLUME = 0x01;
constexpr uint32_t GB_SOUND_CTRL_PAN = 0x02;
constexpr uint32_t GB_SOUND_CTRL_FREQUENCY = 0x04;
constexpr uint32_t GB_SOUND_STATIC = 0x08;

// Status bits of a buffer.
constexpr uint32_t GB_SOUND_STATUS_PLAYING = 0x01;
constexpr uint32_t GB_SOUND_STATUS_LOST = 0x02;
constexpr uint32_t GB_SOUND_STATUS_LOOPING = 0x04;

// Play flag.
constexpr uint32_t GB_SOUND_PLAY_LOOPING = 0x01;

// Results.
constexpr int GB_SOUND_OK = 0;
constexpr int GB_SOUND_ERROR = -1;
constexpr int GB_SOUND_BUFFER_LOST = -2;
constexpr int GB_SOUND_NOT_INITIALISED = -3;

// Volume in hundredths of a decibel (0 = full, -10000 = silence) and pan (-10000 left to 10000
// right) as the buffers take them.
constexpr int32_t GB_SOUND_VOLUME_MIN = -10000;
constexpr int32_t GB_SOUND_PAN_LEFT = -10000;
constexpr int32_t GB_SOUND_PAN_RIGHT = 10000;

struct SSoundBufferDesc
{
    uint32_t flags = 0;
    uint32_t bytes = 0;
    SWaveFormat format;
};

class CSoundDeviceBuffer
{
public:
    virtual ~CSoundDeviceBuffer() = default;
    virtual int GetStatus(uint32_t& status) = 0;
    // Locks the whole buffer for writing.
    virtual int Lock(void*& data, uint32_t& bytes) = 0;
    virtual int Unlock(void* data, uint32_t bytes) = 0;
    virtual int Play(uint32_t priority, uint32_t flags) = 0;
    virtual int Stop() = 0;
    virtual int SetCurrentPosition(uint32_t position) = 0;
    virtual int SetVolume(int32_t volume) = 0;
    virtual int SetPan(int32_t pan) = 0;
    virtual int SetFrequency(uint32_t hertz) = 0;
    virtual int GetVolume(int32_t& volume) = 0;
    virtual int GetPan(int32_t& pan) = 0;
    virtual int GetFrequency(uint32_t& hertz) = 0;
    // Gives the memory back after a loss; GB_SOUND_BUFFER_LOST while that is not possible yet.
    virtual int Restore() = 0;
};

class CSoundDevice
{
public:
    virtual ~CSoundDevice() = default;
    virtual int CreateSoundBuffer(const SSoundBufferDesc& desc, std::unique_ptr<CSoundDeviceBuffer>& out) = 0;
};

// A device that plays nothing. Its buffers keep their bytes and settings. A sound without loop
// is over as soon as it starts (silence takes no time); a looping sound plays until stopped.
class CSilentSoundDevice : public CSoundDevice
{
public:
    int CreateSoundBuffer(const SSoundBufferDesc& desc, std::unique_ptr<CSoundDeviceBuffer>& out) override;
};

class CSilentSoundBuffer : public CSoundDeviceBuffer
{
public:
    explicit CSilentSoundBuffer(const SSoundBufferDesc& desc);
    int GetStatus(uint32_t& status) override;
    int Lock(void*& data, uint32_t& bytes) override;
    int Unlock(void* data, uint32_t bytes) override;
    int Play(uint32_t priority, uint32_t flags) override;
    int Stop() override;
    int SetCurrentPosition(uint32_t position) override;
    int SetVolume(int32_t volume) override;
    int SetPan(int32_t pan) override;
    int SetFrequency(uint32_t hertz) override;
    int GetVolume(int32_t& volume) override;
    int GetPan(int32_t& pan) override;
    int GetFrequency(uint32_t& hertz) override;
    int Restore() override;

    const SSoundBufferDesc& GetDesc() const { return m_desc; }
    const uint8_t* GetBytes() const { return m_bytes.get(); }
    uint32_t GetPosition() const { return m_position; }

private:
    SSoundBufferDesc m_desc;
    std::unique_ptr<uint8_t[]> m_bytes;
    bool m_locked = false;
    bool m_looping = false;
    uint32_t m_position = 0;
    int32_t m_volume = 0;
    int32_t m_pan = 0;
    uint32_t m_frequency = 0;
};

} // namespace Grundbau
