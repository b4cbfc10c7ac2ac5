// Wave files, sound buffers and the sample bank over the silent device. The wave fixtures in
// data/ were made by SoX (data/make-wave-fixtures.sh).
#include "base/sound/Sound.h"
#include "TestSupport.h"
#include "base/core/Bytes.h"
#include "base/files/File.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Grundbau;
using TestSupport::CTempDir;

namespace
{

// The path comes from __FILE__, fixed at compile time, so the source tree with its data folder
// must still be in place when the tests run.
std::string Fixture(const char* name)
{
    std::string here = __FILE__;
    return TestSupport::ReadNativeFile(here.substr(0, here.rfind('/')) + "/data/" + name);
}

// A view into the string's own storage: the string must outlive every use of the pointer and stay
// unchanged meanwhile.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A silent device that counts what it is asked and can lose its buffers.
class CCountingBuffer : public CSilentSoundBuffer
{
public:
    // The lock counter belongs to the device and is only borrowed here, so the device must outlive
    // its buffers.
    CCountingBuffer(const SSoundBufferDesc& desc, int* locks) : CSilentSoundBuffer(desc), m_locks(locks) {}
    int GetStatus(uint32_t& status) override
    {
        CSilentSoundBuffer::GetStatus(status);
        // The lost bit is added to what the silent buffer reports, so its other status bits stay
        // as they were.
        if (lost)
            status |= GB_SOUND_STATUS_LOST;
        return GB_SOUND_OK;
    }
    int Lock(void*& data, uint32_t& bytes) override
    {
        // Writing samples needs a lock, so the tests read this count as the number of fills.
        ++*m_locks;
        return CSilentSoundBuffer::Lock(data, bytes);
    }
    int Restore() override
    {
        // With lostRestores at 2 the first two calls fail and the third clears the lost flag.
        // Until then GetStatus keeps reporting the loss.
        if (lostRestores > 0)
        {
            --lostRestores;
            return GB_SOUND_BUFFER_LOST;
        }
        lost = false;
        return GB_SOUND_OK;
    }
    bool lost = false;
    int lostRestores = 0;

private:
    int* m_locks;
};

class CCountingDevice : public CSoundDevice
{
public:
    int CreateSoundBuffer(const SSoundBufferDesc& desc, std::unique_ptr<CSoundDeviceBuffer>& out) override
    {
        ++created;
        auto buffer = std::make_unique<CCountingBuffer>(desc, &locks);
        // The caller owns the buffer. This pointer is taken before the move and is good only until
        // that owner lets the buffer go.
        last = buffer.get();
        out = std::move(buffer);
        return GB_SOUND_OK;
    }
    int created = 0;
    int locks = 0;
    CCountingBuffer* last = nullptr;
};

int32_t VolumeOf(CSoundBuffer* buffer)
{
    // Starts at 1, which no test expects as a volume, so a GetVolume that wrote nothing would show
    // up as a failure.
    int32_t v = 1;
    buffer->GetDeviceBuffer()->GetVolume(v);
    return v;
}
int32_t PanOf(CSoundBuffer* buffer)
{
    // Starts at 1 for the same reason as in VolumeOf: the pans expected here are 0 and -9984.
    int32_t p = 1;
    buffer->GetDeviceBuffer()->GetPan(p);
    return p;
}

// Puts an odd-length chunk with its pad byte in front of the "data" chunk.
std::string WithListChunk(const std::string& wave)
{
    size_t data = wave.find("data");
    std::string chunk = "LIST";
    // The size field says 5, the length without the pad byte. The explicit counts here and below
    // are needed because the literals contain zero bytes, where a plain append would stop.
    chunk.append("\x05\0\0\0", 4);
    chunk.append("INFOx\0", 6);
    std::string out = wave.substr(0, data) + chunk + wave.substr(data);
    // The RIFF size at offset 4 counts everything after the first 8 bytes, so it has to grow with
    // the inserted chunk.
    GB_PutU32(&out[4], static_cast<uint32_t>(out.size() - 8));
    return out;
}

} // namespace

TEST(WaveTest, WalksTheChunksOfWavesMadeByAnotherTool)
{
    std::string u8 = Fixture("wave_u8_mono.wav");
    SWaveLayout layout;
    ASSERT_TRUE(GB_ParseWave(Bytes(u8), u8.size(), layout));
    EXPECT_EQ(layout.format.formatTag, 1);
    EXPECT_EQ(layout.format.channels, 1);
    EXPECT_EQ(layout.format.samplesPerSec, 22050u);
    EXPECT_EQ(layout.format.bitsPerSample, 8);
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header make 44.
    EXPECT_EQ(layout.dataOffset, 44u);
    EXPECT_EQ(layout.dataSize, 441u); // odd: the file ends with its pad byte

    std::string s16 = Fixture("wave_s16_stereo.wav");
    ASSERT_TRUE(GB_ParseWave(Bytes(s16), s16.size(), layout));
    EXPECT_EQ(layout.format.channels, 2);
    EXPECT_EQ(layout.format.blockAlign, 4);
    // 44100 frames a second times the 4 bytes of one stereo 16-bit frame.
    EXPECT_EQ(layout.format.avgBytesPerSec, 176400u);
    // Kept aside because the next parse writes into the same layout.
    size_t plainOffset = layout.dataOffset, plainSize = layout.dataSize;

    // Another chunk before the samples (odd length, padded) is stepped over.
    std::string listed = WithListChunk(s16);
    ASSERT_TRUE(GB_ParseWave(Bytes(listed), listed.size(), layout));
    // 14 is the 8-byte chunk header, 5 bytes of content and 1 pad byte. A parser that trusted the
    // size field alone would land one byte early and miss the data chunk.
    EXPECT_EQ(layout.dataOffset, plainOffset + 14);
    EXPECT_EQ(layout.dataSize, plainSize);
    EXPECT_EQ(listed.substr(layout.dataOffset, layout.dataSize), s16.substr(plainOffset, plainSize));
}

TEST(WaveTest, RefusesWhatIsNotAWholePcmWave)
{
    std::string s16 = Fixture("wave_s16_stereo.wav");
    // Keeps the 12-byte RIFF header but puts everything from the data chunk on before the 24-byte
    // format chunk. The total length is unchanged, so the RIFF size still fits.
    std::string dataFirst = s16.substr(0, 12) + s16.substr(36) + s16.substr(12, 24);
    std::string riffy = s16;
    // Offset 8 is the first letter of "WAVE"; the "RIFF" tag in front stays intact.
    riffy[8] = 'X';
    // Each row carries one defect and the exact reason expected for it. The row without a data
    // chunk is 36 + 30 = 66 bytes, long enough to get past the length check that refuses 56, so it
    // reaches the search for the samples.
    struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"floating point", Fixture("wave_float.wav"), "not PCM"},
        {"a-law", Fixture("wave_alaw.wav"), "not PCM"},
        {"cut short", s16.substr(0, s16.size() - 1), "sample data cut short"},
        {"cut in the header", s16.substr(0, 40), "too short for a wave file"},
        {"56 bytes", s16.substr(0, 56), "too short for a wave file"},
        {"no WAVE", riffy, "not a RIFF wave file"},
        {"samples before format", dataFirst, "sample data before the format"},
        {"no data chunk", s16.substr(0, 36) + std::string(30, 'x'), "no sample data"},
    };
    for (const auto& c : cases)
    {
        SWaveLayout layout;
        // Null at first, so a refusal that gives no reason fails the string comparison too.
        const char* reason = nullptr;
        EXPECT_FALSE(GB_ParseWave(Bytes(c.bytes), c.bytes.size(), layout, &reason)) << c.what;
        EXPECT_STREQ(reason, c.reason) << c.what;
    }
}

TEST(WaveTest, LoadsTheSamplesIntoABufferAndRefusesDamage)
{
    CTempDir dir;
    std::string s16 = Fixture("wave_s16_stereo.wav");
    // Stored in mixed case and loaded below as "beep.wav": the lookup must ignore case.
    TestSupport::WriteNativeFile(dir.Native("Beep.WAV"), s16);
    // The header is whole, but only 156 bytes follow it, fewer than its data chunk announces.
    TestSupport::WriteNativeFile(dir.Native("short.wav"), s16.substr(0, 200));
    TestSupport::WriteNativeFile(dir.Native("float.wav"), Fixture("wave_float.wav"));
    CSilentSoundDevice device;
    std::unique_ptr<CSoundBuffer> buffer;
    std::unique_ptr<uint8_t[]> data;

    ASSERT_TRUE(LoadWaveSound(&device, "beep.wav", buffer, data));
    // This pointer dies with the buffer, which the first failed load below releases, so it is used
    // only before that loop.
    auto* silent = static_cast<CSilentSoundBuffer*>(buffer->GetDeviceBuffer());
    EXPECT_EQ(silent->GetDesc().bytes, s16.size() - 44);
    EXPECT_EQ(silent->GetDesc().flags & 7u, GB_SOUND_CTRL_VOLUME | GB_SOUND_CTRL_PAN | GB_SOUND_CTRL_FREQUENCY);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(silent->GetBytes()), s16.size() - 44), s16.substr(44));
    EXPECT_EQ(silent->GetPosition(), 0u);

    // The first pass starts with the buffer and data of the good load still held. A failed load
    // must empty both outputs, not leave the earlier sound in them.
    for (const char* bad : {"short.wav", "float.wav", "missing.wav"})
    {
        EXPECT_FALSE(LoadWaveSound(&device, bad, buffer, data)) << bad;
        EXPECT_FALSE(buffer);
        EXPECT_FALSE(data);
    }
    EXPECT_FALSE(LoadWaveSound(nullptr, "beep.wav", buffer, data));
}

// Three sample bytes go into a six-byte buffer, so Fill has to supply the other three. Silence is
// the middle of the range: 128 for unsigned 8-bit samples, 0 for signed 16-bit ones.
TEST(WaveTest, PadsWithTheSilenceOfTheSampleSize)
{
    std::vector<uint8_t> samples = {1, 2, 3};
    for (uint16_t bits : {8, 16})
    {
        SWaveFormat format;
        format.formatTag = 1;
        format.bitsPerSample = bits;
        auto wave = std::make_unique<CWaveFile>(samples.data(), 3, format);
        SSoundBufferDesc desc;
        desc.bytes = 6;
        auto device = std::make_unique<CSilentSoundBuffer>(desc);
        // Taken before ownership moves into the sound buffer, to look at the bytes afterwards.
        CSilentSoundBuffer* raw = device.get();
        CSoundBuffer buffer(std::move(device), 6, std::move(wave));
        ASSERT_EQ(buffer.Fill(), GB_SOUND_OK);
        uint8_t pad = bits == 8 ? 128 : 0;
        EXPECT_EQ(std::vector<uint8_t>(raw->GetBytes(), raw->GetBytes() + 6),
                  (std::vector<uint8_t>{1, 2, 3, pad, pad, pad}));
    }
}

TEST(WaveTest, ALostBufferIsRestoredAndFilledAgainBeforePlaying)
{
    CTempDir dir;
    TestSupport::WriteNativeFile(dir.Native("a.wav"), Fixture("wave_u8_mono.wav"));
    CCountingDevice device;
    std::unique_ptr<CSoundBuffer> buffer;
    std::unique_ptr<uint8_t[]> data;
    ASSERT_TRUE(LoadWaveSound(&device, "a.wav", buffer, data));
    // The waits between tries are counted, not slept.
    static int waits, waitedMs;
    waits = waitedMs = 0;
    buffer->SetWait(
        [](uint32_t ms)
        {
            ++waits;
            waitedMs += int(ms);
        });
    // The one lock so far is the fill made while loading.
    EXPECT_EQ(device.locks, 1);
    EXPECT_EQ(buffer->Play(0, true), GB_SOUND_OK);
    EXPECT_EQ(device.locks, 1); // not lost: no refill
    EXPECT_EQ(waits, 0);

    device.last->lost = true;
    // Two tries fail, each followed by a wait, and the third succeeds. The samples are then
    // written once more, which takes the lock count from 1 to 2.
    device.last->lostRestores = 2;
    EXPECT_EQ(buffer->Play(0, true), GB_SOUND_OK);
    EXPECT_EQ(device.locks, 2);
    EXPECT_TRUE(buffer->IsPlaying());
    EXPECT_EQ(waits, 2);

    // A device that never comes back fails the call after about a second of tries instead of
    // holding the program.
    device.last->lost = true;
    // More failures than the call has patience for. It gives up after 99 waits totalling 990 ms,
    // 10 ms apiece; changing the volume goes through the same recovery as Play.
    device.last->lostRestores = 1000;
    waits = waitedMs = 0;
    EXPECT_EQ(buffer->SetVolumeAndPan(0, 0), GB_SOUND_BUFFER_LOST);
    EXPECT_EQ(waits, 99);
    EXPECT_EQ(waitedMs, 990);
}

TEST(WaveTest, VolumePanAndFrequencyArithmetic)
{
    // 50 percent of 50 is 25, and the results fit (volume - 100) * 20: 25 gives -1500, 100 gives 0
    // and 0 gives -2000.
    EXPECT_EQ(GB_VolumeToBuffer(GB_ScaleVolume(50, 50)), -1500);
    EXPECT_EQ(GB_VolumeToBuffer(GB_ScaleVolume(100, 100)), 0);
    EXPECT_EQ(GB_VolumeToBuffer(GB_ScaleVolume(0, 100)), -2000);
    // Half a percent is cut to 0 by whole-number arithmetic, so a very quiet sound becomes silent.
    EXPECT_EQ(GB_ScaleVolume(1, 50), 0);
    EXPECT_EQ(GB_PanToBuffer(64), 0);
    // Pan runs from 0 to 128 with 64 as the centre, at 156 per step: (0 - 64) * 156 = -9984.
    EXPECT_EQ(GB_PanToBuffer(0), -9984);
    EXPECT_EQ(GB_PanToBuffer(128), 9984);
    CSampleBank bank;
    bank.SetFrequencyPercent(50);
    // The percentage applies to 22050 Hz, even in a bank with nothing loaded.
    EXPECT_EQ(bank.GetFrequency(), 11025u);
}

class SampleBankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string wave = Fixture("wave_u8_mono.wav");
        for (const char* name : {"Hit.wav", "b.wav", "c.wav"})
            TestSupport::WriteNativeFile(dir.Native(name), wave);
        TestSupport::WriteNativeFile(dir.Native("float.wav"), Fixture("wave_float.wav"));
        bank = std::make_unique<CSampleBank>();
        bank->Init(&device);
        // A clock that stands still makes the start time of a fade predictable.
        bank->SetClock([]() -> uint32_t { return 777; });
    }
    CTempDir dir;
    // Declared before the bank and so destroyed after it: the bank's buffers hold a pointer to
    // this device's lock counter.
    CCountingDevice device;
    std::unique_ptr<CSampleBank> bank;
};

TEST_F(SampleBankTest, LoadsEachNameOnce)
{
    // -5 is neither a slot number nor the -1 of a failed load, so an output left unwritten would
    // be noticed.
    int a = -5, b = -5, again = -5;
    ASSERT_TRUE(bank->LoadSample("hit.wav", a));
    ASSERT_TRUE(bank->LoadSample("b.wav", b));
    ASSERT_TRUE(bank->LoadSample("HIT.WAV", again));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(again, 0);
    // Three loads but two device buffers: "HIT.WAV" found the slot of "hit.wav".
    EXPECT_EQ(device.created, 2);
    EXPECT_EQ(VolumeOf(bank->GetSampleBuffer(0)), 0); // the master volume, centred
    EXPECT_EQ(PanOf(bank->GetSampleBuffer(0)), 0);

    int bad = 5;
    EXPECT_FALSE(bank->LoadSample("missing.wav", bad));
    EXPECT_EQ(bad, -1);
    EXPECT_FALSE(bank->LoadSample("float.wav", bad));
    EXPECT_FALSE(bank->IsSampleLoaded(2));
    ASSERT_TRUE(bank->LoadSample("c.wav", bad)); // the refused file left its slot free
    EXPECT_EQ(bad, 2);

    // Without Init the bank has no device, and each of these calls must simply return false.
    CSampleBank idle;
    EXPECT_FALSE(idle.LoadSample("b.wav", bad));
    EXPECT_FALSE(idle.Play(0, 100, 1, 64, false, 0));
    EXPECT_FALSE(idle.PlayOneShot("b.wav", 100, 1, 1, false, false, 0));
}

TEST_F(SampleBankTest, PlaysWithScaledVolumePanAndFrequency)
{
    int s = -1;
    ASSERT_TRUE(bank->LoadSample("hit.wav", s));
    bank->SetMasterVolume(50);
    bank->SetFrequencyPercent(200);
    CSoundBuffer* buffer = bank->GetSampleBuffer(s);

    // 1 percent under a master of 50 is cut to 0. The call returns before touching the buffer,
    // which therefore keeps its volume from loading.
    EXPECT_TRUE(bank->Play(s, 1, 2, 0, false, 0)); // computes to 0: true, nothing plays
    EXPECT_FALSE(bank->IsPlaying(s));
    EXPECT_EQ(VolumeOf(buffer), 0); // as loaded under master 100

    // 50 under master 50 gives 25, hence -1500; 200 percent of 22050 gives the 44100 Hz below.
    EXPECT_TRUE(bank->Play(s, 50, 2, 0, false, 0));
    EXPECT_EQ(VolumeOf(buffer), -1500);
    EXPECT_EQ(PanOf(buffer), -9984);
    uint32_t hertz = 0;
    buffer->GetDeviceBuffer()->GetFrequency(hertz);
    EXPECT_EQ(hertz, 44100u);
    EXPECT_TRUE(bank->IsPlaying(s));                  // looping: loop count above 1
    // The refused call must change nothing: its centred pan of 64 does not replace the -9984
    // checked further down.
    EXPECT_FALSE(bank->Play(s, 50, 2, 64, false, 0)); // already playing

    EXPECT_FALSE(bank->SetSampleVolume(s + 1, 50, false, 0)); // not playing
    EXPECT_TRUE(bank->SetSampleVolume(s, 100, false, 0));
    // The new volume is scaled by the master as well: 100 under 50 is 50, and (50 - 100) * 20 =
    // -1000.
    EXPECT_EQ(VolumeOf(buffer), -1000);
    EXPECT_EQ(PanOf(buffer), -9984);                    // the pan stays
    EXPECT_TRUE(bank->SetSampleVolume(s, 0, false, 0)); // 0 stops
    EXPECT_FALSE(bank->IsPlaying(s));

    EXPECT_TRUE(bank->Play(s, 50, 1, 64, false, 0)); // once: over at once on the silent device
    EXPECT_FALSE(bank->IsPlaying(s));
    // The numbers just outside both ends of the slot range are refused.
    EXPECT_FALSE(bank->Play(-1, 50, 1, 64, false, 0));
    EXPECT_FALSE(bank->Play(CSampleBank::kSamples, 50, 1, 64, false, 0));
}

TEST_F(SampleBankTest, RecordsFades)
{
    int s = -1;
    ASSERT_TRUE(bank->LoadSample("hit.wav", s));
    bank->SetMasterVolume(50);
    ASSERT_TRUE(bank->Play(s, 80, 2, 64, true, 400));
    // A fading start begins at volume 0, the -2000 end of the scale.
    EXPECT_EQ(VolumeOf(bank->GetSampleBuffer(s)), -2000);
    // A reference into the bank, not a copy, so the checks after SetSampleVolume see the slot's
    // new values.
    const CSampleBank::SFadeSlot& fade = bank->GetFadeSlot(0);
    EXPECT_TRUE(fade.active);
    EXPECT_EQ(fade.sample, s);
    EXPECT_EQ(fade.target, 80); // the percent itself, not scaled by the master
    EXPECT_DOUBLE_EQ(fade.current, 0);
    // The step is volume per millisecond: 80 over 400 ms.
    EXPECT_DOUBLE_EQ(fade.step, 0.2);
    EXPECT_EQ(fade.startTime, 777u);

    // The sample already has a fade, so its slot is aimed anew and no second one is taken. Nothing
    // has advanced the fade, so it still stands at 0, and 40 over 100 ms gives 0.4.
    EXPECT_TRUE(bank->SetSampleVolume(s, 40, true, 100));
    EXPECT_EQ(fade.target, 40);
    EXPECT_DOUBLE_EQ(fade.step, 0.4);
    EXPECT_FALSE(bank->GetFadeSlot(1).active);

    // A fade of no duration does not divide by zero.
    int t = -1;
    ASSERT_TRUE(bank->LoadSample("b.wav", t));
    ASSERT_TRUE(bank->Play(t, 30, 2, 64, true, 0));
    // The whole distance becomes a single step.
    EXPECT_DOUBLE_EQ(bank->GetFadeSlot(1).step, 30);
}

TEST_F(SampleBankTest, OneShotsRecycleTheOldest)
{
    // Fills every slot, with keys rising from 1000 in slot order, so slot 0 holds the oldest sound
    // when the next one needs room.
    for (int i = 0; i < CSampleBank::kOneShots; ++i)
        ASSERT_TRUE(bank->PlayOneShot("b.wav", 100, 1000 + i, 1, false, false, 0));
    EXPECT_TRUE(bank->HasOneShotKey(1000));
    EXPECT_FALSE(bank->HasOneShotKey(-1));
    ASSERT_TRUE(bank->PlayOneShot("c.wav", 100, 2000, 1, false, false, 0));
    EXPECT_FALSE(bank->HasOneShotKey(1000));
    EXPECT_TRUE(bank->HasOneShotKey(1001));
    EXPECT_TRUE(bank->HasOneShotKey(2000));
    EXPECT_EQ(bank->GetOneShotKey(0), 2000);

    // Own master and load-only.
    bank->FreeOneShotSlot(5);
    ASSERT_TRUE(bank->PlayOneShot("b.wav", 50, 7, 2, true, true, 50));
    EXPECT_EQ(bank->GetOneShotKey(5), 7);
    // The bank's master is still 100. The 50 passed with the call takes its place: 50 percent of
    // 50 is 25, or -1500.
    EXPECT_EQ(VolumeOf(bank->GetOneShotBuffer(5)), -1500);
    EXPECT_FALSE(bank->GetOneShotBuffer(5)->IsPlaying());
    // Silence counts as success but takes no slot, so its key is never recorded.
    EXPECT_TRUE(bank->PlayOneShot("b.wav", 1, 8, 2, false, true, 50)); // volume 0: nothing
    EXPECT_FALSE(bank->HasOneShotKey(8));
    EXPECT_FALSE(bank->PlayOneShot("float.wav", 100, 9, 1, false, false, 0));
    EXPECT_FALSE(bank->HasOneShotKey(9));
    EXPECT_FALSE(bank->PlayOneShot("missing.wav", 100, 9, 1, false, false, 0));
}
