/*
 * Turns wave files into device buffers and plays them from fixed slots. LoadWaveSound reads a
 * file, GB_ParseWave finds its samples, and CreateSoundBuffer copies them into the device through
 * Fill. CSoundBuffer fills its device buffer again from the same memory when the device has lost
 * it, so the file's bytes have to stay alive beside it, and CSampleBank stores both in one slot.
 * The bank needs Init with a device before it loads or plays. The silent device at the end follows
 * the same interface and only records what it is told.
 */
#include "base/sound/Sound.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/core/SystemClock.h"
#include "base/files/File.h"

#include <cstring>
#include <strings.h>

namespace Grundbau
{

namespace
{

constexpr size_t kMinimumWaveFile = 57; // 56 bytes or less hold no sound
constexpr int kRestoreTries = 100;      // kRestoreWaitMs apart: a second for the device to come back
constexpr uint32_t kRestoreWaitMs = 10;

bool l_HasId(const uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

bool l_Refuse(const char** reason, const char* text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

// The layout counts only when the result is true; a refusal can leave the format filled in. In a
// file with a 16-byte format chunk directly followed by the data chunk, the samples start at 12 +
// 8 + 16 + 8 = 44.
bool GB_ParseWave(const uint8_t* bytes, size_t size, SWaveLayout& layout, const char** reason)
{
    layout = SWaveLayout();
    if (size < kMinimumWaveFile)
        return l_Refuse(reason, "too short for a wave file");
    if (!l_HasId(bytes, "RIFF") || !l_HasId(bytes + 8, "WAVE"))
        return l_Refuse(reason, "not a RIFF wave file");
    // The RIFF length is not trusted (some writers leave it 0); the chunks are walked to the end
    // of the bytes that are there.
    bool haveFormat = false;
    size_t pos = 12;
    // pos never passes size, because each advance is checked against the bytes left, so this
    // unsigned subtraction cannot wrap.
    while (size - pos >= 8)
    {
        const uint8_t* header = bytes + pos;
        uint32_t length = GB_GetU32(header + 4);
        size_t payload = pos + 8;
        if (l_HasId(header, "fmt ") && !haveFormat)
        {
            // The fields read below take 16 bytes; a longer chunk is accepted and its extra bytes
            // are skipped.
            if (length < 16 || length > size - payload)
                return l_Refuse(reason, "damaged format chunk");
            const uint8_t* f = bytes + payload;
            layout.format.formatTag = GB_GetU16(f);
            layout.format.channels = GB_GetU16(f + 2);
            layout.format.samplesPerSec = GB_GetU32(f + 4);
            layout.format.avgBytesPerSec = GB_GetU32(f + 8);
            layout.format.blockAlign = GB_GetU16(f + 12);
            layout.format.bitsPerSample = GB_GetU16(f + 14);
            if (layout.format.formatTag != GB_WAVE_FORMAT_PCM)
                return l_Refuse(reason, "not PCM");
            haveFormat = true;
        }
        else if (l_HasId(header, "data"))
        {
            if (!haveFormat)
                return l_Refuse(reason, "sample data before the format");
            if (length > size - payload)
                return l_Refuse(reason, "sample data cut short");
            if (length == 0)
                return l_Refuse(reason, "no sample data");
            layout.dataOffset = payload;
            layout.dataSize = length;
            return true;
        }
        // Chunks are padded to an even length.
        size_t advance = static_cast<size_t>(length) + (length & 1);
        // A chunk reaching past the end stops the walk. With a length of 5 the advance is 6, so
        // the next header starts 6 bytes after this payload.
        if (advance > size - payload)
            break;
        pos = payload + advance;
    }
    return l_Refuse(reason, haveFormat ? "no sample data" : "no format chunk");
}

// Returns less than count near the end and 0 at the end. The position never exceeds the size, so
// the remainder cannot wrap.
uint32_t CWaveFile::Read(uint8_t* out, uint32_t count)
{
    uint32_t left = m_size - m_position;
    if (count > left)
        count = left;
    std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return count;
}

CSoundBuffer::CSoundBuffer(std::unique_ptr<CSoundDeviceBuffer> buffer, uint32_t size, std::unique_ptr<CWaveFile> wave)
    : m_buffer(std::move(buffer)), m_size(size), m_wave(std::move(wave)), m_wait(GB_System_Wait)
{
}

// A buffer that was not lost gives success with restored false, so the caller must look at both
// the result and the flag.
int CSoundBuffer::Restore(bool& restored)
{
    restored = false;
    if (!m_buffer)
        return GB_SOUND_NOT_INITIALISED;
    uint32_t status = 0;
    int result = m_buffer->GetStatus(status);
    if (result < 0)
        return result;
    if (!(status & GB_SOUND_STATUS_LOST))
        return GB_SOUND_OK;
    // A device that never gives the memory back would otherwise hold the program forever.
    for (int tries = 0;; ++tries)
    {
        result = m_buffer->Restore();
        if (result != GB_SOUND_BUFFER_LOST)
            break;
        // The last try returns without waiting, so 100 tries make 99 waits, 990 ms in all.
        if (tries + 1 >= kRestoreTries)
            return GB_SOUND_BUFFER_LOST;
        m_wait(kRestoreWaitMs);
    }
    if (result < 0)
        return result;
    restored = true;
    return GB_SOUND_OK;
}

// Restoring comes before Lock so that the memory is there to be written. Whether it was lost does
// not matter here, since the whole buffer is written anyway.
int CSoundBuffer::Fill()
{
    if (!m_buffer || !m_wave)
        return GB_SOUND_NOT_INITIALISED;
    bool restored = false;
    int result = Restore(restored);
    if (result < 0)
        return result;
    void* data = nullptr;
    uint32_t bytes = 0;
    result = m_buffer->Lock(data, bytes);
    if (result < 0)
        return result;
    // An earlier Fill has left the read position behind the samples it copied; without the rewind
    // a refill would produce silence.
    m_wave->Rewind();
    uint8_t* target = static_cast<uint8_t*>(data);
    uint32_t filled = m_wave->Read(target, bytes);
    // Silence is the middle level: 128 for unsigned 8-bit samples, 0 for signed 16-bit ones. With
    // 1000 bytes read into a lock of 1024, the last 24 are padded.
    if (filled < bytes)
        std::memset(target + filled, m_wave->GetFormat().bitsPerSample == 8 ? 128 : 0, bytes - filled);
    return m_buffer->Unlock(data, bytes);
}

// Play, SetFrequency and SetVolumeAndPan go through this first, so they act on a buffer that holds
// its samples. Fill calls Restore once more, which returns at once if the buffer is no longer
// lost.
int CSoundBuffer::l_RestoreAndFillWhenLost()
{
    if (!m_buffer)
        return GB_SOUND_NOT_INITIALISED;
    bool restored = false;
    int result = Restore(restored);
    if (result < 0)
        return result;
    return restored ? Fill() : GB_SOUND_OK;
}

int CSoundBuffer::Play(uint32_t priority, bool loop)
{
    int result = l_RestoreAndFillWhenLost();
    if (result < 0)
        return result;
    return m_buffer->Play(priority, loop ? GB_SOUND_PLAY_LOOPING : 0);
}

int CSoundBuffer::SetFrequency(uint32_t hertz)
{
    int result = l_RestoreAndFillWhenLost();
    if (result < 0)
        return result;
    return m_buffer->SetFrequency(hertz);
}

// The pan is left as it was when the device refuses the volume.
int CSoundBuffer::SetVolumeAndPan(int32_t volume, int32_t pan)
{
    int result = l_RestoreAndFillWhenLost();
    if (result < 0)
        return result;
    result = m_buffer->SetVolume(volume);
    if (result < 0)
        return result;
    return m_buffer->SetPan(pan);
}

int CSoundBuffer::Stop() { return m_buffer ? m_buffer->Stop() : GB_SOUND_NOT_INITIALISED; }

int CSoundBuffer::Rewind() { return m_buffer ? m_buffer->SetCurrentPosition(0) : GB_SOUND_NOT_INITIALISED; }

// A missing buffer or a failed status query counts as not playing. A lost buffer is not restored
// here.
bool CSoundBuffer::IsPlaying()
{
    uint32_t status = 0;
    if (!m_buffer || m_buffer->GetStatus(status) < 0)
        return false;
    return (status & GB_SOUND_STATUS_PLAYING) != 0;
}

// Can be called repeatedly, and the destructor calls it too. Dropping the wave source frees only
// the reader; the sample bytes belong to whoever loaded them.
void CSoundBuffer::Release()
{
    if (m_buffer)
    {
        m_buffer->Stop();
        m_buffer->SetCurrentPosition(0);
        m_buffer.reset();
    }
    m_wave.reset();
}

int CreateSoundBuffer(CSoundDevice* device, std::unique_ptr<CSoundBuffer>& out, const uint8_t* data, uint32_t length,
                      const SWaveFormat& format, uint32_t flags)
{
    out.reset();
    if (!device)
        return GB_SOUND_NOT_INITIALISED;
    SSoundBufferDesc desc;
    desc.flags = flags | GB_SOUND_STATIC;
    desc.bytes = length;
    desc.format = format;
    std::unique_ptr<CSoundDeviceBuffer> deviceBuffer;
    int result = device->CreateSoundBuffer(desc, deviceBuffer);
    if (result < 0)
        return result;
    // A device that reports success without handing over a buffer is treated as failed.
    if (!deviceBuffer)
        return GB_SOUND_ERROR;
    auto buffer = std::make_unique<CSoundBuffer>(std::move(deviceBuffer), length,
                                                 std::make_unique<CWaveFile>(data, length, format));
    result = buffer->Fill();
    if (result < 0)
        return result;
    result = buffer->Rewind();
    if (result < 0)
        return result;
    // The caller gets the buffer only once it is filled and rewound; the returns before this leave
    // out empty.
    out = std::move(buffer);
    return GB_SOUND_OK;
}

bool LoadWaveSound(CSoundDevice* device, const char* path, std::unique_ptr<CSoundBuffer>& buffer,
                   std::unique_ptr<uint8_t[]>& data)
{
    buffer.reset();
    data.reset();
    CFile file(path, false);
    if (file.IsPathTooLong() || !file.OpenForReading(false))
        return false;
    file.SetSoftErrors(true);
    uint32_t size = file.Size();
    // An empty file still gets one byte and goes on to GB_ParseWave, which refuses it as too
    // short.
    std::unique_ptr<uint8_t[]> bytes(GB_NewBytes(size ? size : 1));
    if (!bytes)
        return false;
    if (size && file.Read(bytes.get(), static_cast<int>(size)) != static_cast<int>(size))
        return false;
    file.Close();
    SWaveLayout layout;
    if (!GB_ParseWave(bytes.get(), size, layout))
        return false;
    if (CreateSoundBuffer(device, buffer, bytes.get() + layout.dataOffset, static_cast<uint32_t>(layout.dataSize),
                          layout.format, GB_SOUND_CTRL_VOLUME | GB_SOUND_CTRL_PAN | GB_SOUND_CTRL_FREQUENCY) < 0)
    {
        buffer.reset();
        return false;
    }
    // Moving the pointer does not move the bytes, so the address the buffer keeps for refilling
    // stays valid.
    data = std::move(bytes);
    return true;
}

CSampleBank* CSampleBank::s_instance = nullptr;

CSampleBank::CSampleBank() : m_clock(GB_System_Milliseconds) {}

CSampleBank::~CSampleBank()
{
    // Freed by hand so that each buffer goes before its bytes; a slot's own members would be
    // destroyed in the opposite order.
    for (int i = 0; i < kOneShots; ++i)
        FreeOneShotSlot(i);
    for (int i = 0; i < kSamples; ++i)
        FreeSampleSlot(i);
    // Destroying a bank that is not the global one leaves the global one registered.
    if (s_instance == this)
        s_instance = nullptr;
}

// Null switches loading and playing off, while samples already loaded stay in their slots. The
// device is not owned.
void CSampleBank::Init(CSoundDevice* device)
{
    m_device = device;
    m_initialised = device != nullptr;
}

uint32_t CSampleBank::GetFrequency() const
{
    // At 150 percent this gives 22050 * 150 / 100 = 33075. The product is formed in 64 bits so
    // that a large percentage cannot overflow.
    return static_cast<uint32_t>(static_cast<int64_t>(m_frequencyPercent) * GB_SOUND_BASE_FREQUENCY / 100);
}

CSoundBuffer* CSampleBank::GetSampleBuffer(int index)
{
    return IsSampleLoaded(index) ? m_samples[index].buffer.get() : nullptr;
}

CSoundBuffer* CSampleBank::GetOneShotBuffer(int slot)
{
    return slot >= 0 && slot < kOneShots ? m_oneShots[slot].buffer.get() : nullptr;
}

// Gives the slot of the sample, or -1 on failure. Names are compared without regard to case, so
// "Horn.wav" finds a loaded "horn.wav" in the slots passed on the way to the first free one.
bool CSampleBank::LoadSample(const char* fileName, int& index)
{
    index = -1;
    if (!m_initialised || !fileName || !GB_File_Exists(fileName))
        return false;
    int slot = 0;
    for (; slot < kSamples && m_samples[slot].loaded; ++slot)
    {
        if (::strcasecmp(m_samples[slot].name.c_str(), fileName) == 0)
        {
            index = slot;
            return true;
        }
    }
    if (slot == kSamples)
        return false;
    SSample& sample = m_samples[slot];
    if (!LoadWaveSound(m_device, fileName, sample.buffer, sample.data))
    {
        FreeSampleSlot(slot);
        return false;
    }
    // Full volume under a master of 100 becomes 100 * 20 - 2000 = 0; under a master of 50 it
    // becomes -1000.
    sample.buffer->SetVolumeAndPan(GB_VolumeToBuffer(GB_ScaleVolume(100, m_masterVolume)), 0);
    sample.name = fileName;
    // Set after loading has succeeded, since the other methods take this flag as proof that the
    // buffer exists.
    sample.loaded = true;
    index = slot;
    return true;
}

// Each sample has a single buffer, so one that is still playing is refused rather than restarted
// or overlapped.
bool CSampleBank::Play(int index, int volume, int loopCount, int pan, bool fadeIn, int fadeMs)
{
    if (!m_initialised || !IsSampleLoaded(index))
        return false;
    CSoundBuffer* buffer = m_samples[index].buffer.get();
    if (buffer->IsPlaying())
        return false;
    int scaled = GB_ScaleVolume(volume, m_masterVolume);
    // A volume that scales to 0 counts as success, but nothing is started and no fade is recorded.
    if (scaled == 0)
        return true;
    int32_t sent = GB_VolumeToBuffer(scaled);
    if (fadeIn)
    {
        // Takes the first free fade slot. With all of them active the sound starts at its full
        // volume, because sent is lowered only when a slot is found.
        for (SFadeSlot& fade : m_fades)
        {
            if (fade.active)
                continue;
            fade.sample = index;
            fade.target = volume;
            // The step is in volume percent per millisecond, before the master volume: 80 over 400
            // ms gives 0.2. This method only records the fade and does not advance it.
            fade.current = 0;
            // A duration of 0 would divide by zero: such a fade reaches its target at once.
            fade.step = static_cast<double>(volume) / (fadeMs > 0 ? fadeMs : 1);
            fade.startTime = m_clock();
            fade.active = true;
            sent = GB_VolumeToBuffer(0);
            break;
        }
    }
    // Pan 64 is the centre, 64 * 156 - 9984 = 0; pan 0 gives -9984 and pan 128 gives 9984.
    buffer->SetVolumeAndPan(sent, GB_PanToBuffer(pan));
    buffer->SetFrequency(GetFrequency());
    // The count only chooses between playing once and looping: 2 and 50 both loop until the buffer
    // is stopped.
    return buffer->Play(0, loopCount > 1) >= 0;
}

CSoundBuffer* CSampleBank::l_PlayingBuffer(int index)
{
    if (!m_initialised || !IsSampleLoaded(index))
        return nullptr;
    CSoundBuffer* buffer = m_samples[index].buffer.get();
    return buffer->IsPlaying() ? buffer : nullptr;
}

bool CSampleBank::IsPlaying(int index) { return l_PlayingBuffer(index) != nullptr; }

bool CSampleBank::SetSampleVolume(int index, int volume, bool fade, int durationMs)
{
    CSoundBuffer* buffer = l_PlayingBuffer(index);
    if (!buffer)
        return false;
    if (fade)
    {
        uint32_t now = m_clock();
        double duration = durationMs > 0 ? durationMs : 1;
        for (SFadeSlot& slot : m_fades)
        {
            // A fade already running for this sample is turned towards the new target from its
            // present level: from 80 to 20 over 300 ms the step is -0.2.
            if (slot.active && slot.sample == index)
            {
                slot.target = volume;
                slot.startTime = now;
                slot.step = (volume - slot.current) / duration;
                return true;
            }
        }
        for (SFadeSlot& slot : m_fades)
        {
            if (!slot.active)
            {
                slot.sample = index;
                slot.target = volume;
                slot.current = volume;
                slot.step = 0;
                slot.startTime = now;
                slot.active = true;
                return true;
            }
        }
    }
    if (volume > 0)
    {
        int32_t pan = 0;
        // SetVolumeAndPan sets both values, so the present pan is read back and sent again to keep
        // it.
        buffer->GetDeviceBuffer()->GetPan(pan);
        buffer->SetVolumeAndPan(GB_VolumeToBuffer(GB_ScaleVolume(volume, m_masterVolume)), pan);
    }
    else
        buffer->Stop();
    return true;
}

void CSampleBank::Stop(int index)
{
    if (!IsSampleLoaded(index))
        return;
    m_samples[index].buffer->Stop();
    // Without the rewind the next Play would go on from where the sound was stopped.
    m_samples[index].buffer->Rewind();
}

void CSampleBank::FreeSampleSlot(int slot)
{
    if (slot < 0 || slot >= kSamples)
        return;
    SSample& sample = m_samples[slot];
    // The buffer goes first because its wave source points into the data. Freeing an empty slot
    // changes nothing.
    sample.buffer.reset();
    sample.data.reset();
    sample.name.clear();
    sample.loaded = false;
}

bool CSampleBank::PlayOneShot(const char* waveFile, int volume, int key, int loopCount, bool loadOnly, bool ownMaster,
                              int ownMasterPercent)
{
    if (!m_initialised || !waveFile || !GB_File_Exists(waveFile))
        return false;
    int scaled = GB_ScaleVolume(volume, ownMaster ? ownMasterPercent : m_masterVolume);
    // A silent request succeeds without loading, even with loadOnly, so its key is not registered.
    if (scaled == 0)
        return true;
    // This may already have thrown out the oldest sound, which stays gone if the load below fails.
    int slot = GetFreeOneShotSlot();
    SOneShot& shot = m_oneShots[slot];
    if (!LoadWaveSound(m_device, waveFile, shot.buffer, shot.data))
    {
        FreeOneShotSlot(slot);
        return false;
    }
    shot.buffer->SetVolumeAndPan(GB_VolumeToBuffer(scaled), 0);
    // With loadOnly the sound is held ready in its slot and its key can be found, but it is not
    // started.
    if (!loadOnly)
    {
        shot.buffer->SetFrequency(GetFrequency());
        shot.buffer->Play(0, loopCount > 1);
    }
    shot.used = true;
    // Numbers grow with each stored sound, so the smallest one in use marks the oldest.
    shot.sequence = ++m_sequence;
    shot.key = key;
    return true;
}

// Tells whether a slot holds the key, not whether it can be heard: a finished sound keeps its slot
// until it is freed or replaced.
bool CSampleBank::HasOneShotKey(int key) const
{
    for (const SOneShot& shot : m_oneShots)
        if (shot.used && shot.key == key)
            return true;
    return false;
}

// Does more than look: the slot returned has been emptied, and when none is free the oldest sound
// is cut off. With sequences 7, 3 and 9 in the first slots and higher ones after, slot 1 is
// chosen.
int CSampleBank::GetFreeOneShotSlot()
{
    int slot = -1;
    for (int i = 0; i < kOneShots; ++i)
    {
        if (!m_oneShots[i].used)
        {
            slot = i;
            break;
        }
    }
    if (slot < 0)
    {
        slot = 0;
        for (int i = 1; i < kOneShots; ++i)
            if (m_oneShots[i].sequence < m_oneShots[slot].sequence)
                slot = i;
    }
    FreeOneShotSlot(slot);
    return slot;
}

void CSampleBank::FreeOneShotSlot(int slot)
{
    if (slot < 0 || slot >= kOneShots)
        return;
    SOneShot& shot = m_oneShots[slot];
    shot.buffer.reset();
    shot.data.reset();
    shot.used = false;
    shot.sequence = 0;
    shot.key = -1;
}

// The silent device.

int CSilentSoundDevice::CreateSoundBuffer(const SSoundBufferDesc& desc, std::unique_ptr<CSoundDeviceBuffer>& out)
{
    if (desc.bytes == 0)
        return GB_SOUND_ERROR;
    auto buffer = std::make_unique<CSilentSoundBuffer>(desc);
    if (!buffer->GetBytes())
        return GB_SOUND_ERROR;
    // Written only on success; on a refusal the caller's pointer is left as it was.
    out = std::move(buffer);
    return GB_SOUND_OK;
}

CSilentSoundBuffer::CSilentSoundBuffer(const SSoundBufferDesc& desc) : m_desc(desc), m_bytes(GB_NewBytes(desc.bytes))
{
    m_frequency = desc.format.samplesPerSec;
}

int CSilentSoundBuffer::GetStatus(uint32_t& status)
{
    // Only a looping sound counts as playing; one played once is over immediately. The lost flag
    // is never set, so CSoundBuffer does not refill over this device.
    status = m_looping ? GB_SOUND_STATUS_PLAYING | GB_SOUND_STATUS_LOOPING : 0;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::Lock(void*& data, uint32_t& bytes)
{
    // One lock at a time. It covers the whole buffer, and Unlock must be given the same pointer to
    // end it.
    if (m_locked)
        return GB_SOUND_ERROR;
    m_locked = true;
    data = m_bytes.get();
    bytes = m_desc.bytes;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::Unlock(void* data, uint32_t)
{
    if (!m_locked || data != m_bytes.get())
        return GB_SOUND_ERROR;
    m_locked = false;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::Play(uint32_t, uint32_t flags)
{
    // Playing once on a looping buffer also ends the loop.
    m_looping = (flags & GB_SOUND_PLAY_LOOPING) != 0;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::Stop()
{
    m_looping = false;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::SetCurrentPosition(uint32_t position)
{
    // The position just behind the last byte is still accepted.
    if (position > m_desc.bytes)
        return GB_SOUND_ERROR;
    m_position = position;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::SetVolume(int32_t volume)
{
    // Volume control must have been requested at creation, and 0 is the loudest value. A scaled
    // volume of 101 would become 20 and be refused, and CSoundBuffer would then skip the pan.
    if (!(m_desc.flags & GB_SOUND_CTRL_VOLUME) || volume > 0 || volume < GB_SOUND_VOLUME_MIN)
        return GB_SOUND_ERROR;
    m_volume = volume;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::SetPan(int32_t pan)
{
    if (!(m_desc.flags & GB_SOUND_CTRL_PAN) || pan < GB_SOUND_PAN_LEFT || pan > GB_SOUND_PAN_RIGHT)
        return GB_SOUND_ERROR;
    m_pan = pan;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::SetFrequency(uint32_t hertz)
{
    if (!(m_desc.flags & GB_SOUND_CTRL_FREQUENCY))
        return GB_SOUND_ERROR;
    m_frequency = hertz;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::GetVolume(int32_t& volume)
{
    volume = m_volume;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::GetPan(int32_t& pan)
{
    pan = m_pan;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::GetFrequency(uint32_t& hertz)
{
    hertz = m_frequency;
    return GB_SOUND_OK;
}

int CSilentSoundBuffer::Restore() { return GB_SOUND_OK; }

} // namespace Grundbau
