/*
 * Synthesises the demo game's effects, jingles and ambient sounds and writes each as an
 * uncompressed WAV file. A table holds the path, waveform, pitch and length of each sound. For
 * every row the 8-bit samples are computed first, then a header with their size is built in memory
 * and the two are written together. One random generator runs through all rows, and the paths are
 * relative to the current folder.
 */
#include "sound_data.h"

#include "base/core/Random.h"
#include "base/files/File.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace Grundbau;

namespace
{

// Samples per second, and with one byte per sample also the byte rate in the header.
constexpr int kRate = 22050;

enum class TSampleKind
{
    Tone,  // a sine that fades out
    Chord, // two sines, for jingles
    Noise  // filtered noise, for ambient loops and rough effects
};

// Noise ignores hertz, so its rows carry 0; for a chord it is the lower of the two notes.
struct SSample
{
    const char* path; // the case differs from soundfx.ini's references on purpose
    TSampleKind kind;
    double hertz;
    int milliseconds;
};

// Row order matters for noise: each noise sample takes one draw from the shared generator, so
// adding, moving or lengthening a noise row changes the noise rows after it.
const SSample kSamples[] = {
    {"Data\\Sound\\Sfx\\Hammer_1.wav", TSampleKind::Noise, 0, 60},
    {"Data\\Sound\\Sfx\\Hammer_2.wav", TSampleKind::Noise, 0, 90},
    {"Data\\Sound\\Sfx\\Axe.wav", TSampleKind::Tone, 180, 120},
    {"Data\\Sound\\Sfx\\Bell.wav", TSampleKind::Tone, 880, 250},
    {"Data\\Sound\\Sfx\\Man_Hey.wav", TSampleKind::Tone, 140, 150},
    {"Data\\Sound\\Sfx\\Woman_Hey.wav", TSampleKind::Tone, 260, 150},
    {"Data\\Sound\\Sfx\\Child_Hey.wav", TSampleKind::Tone, 400, 120},
    {"Data\\Sound\\Sfx\\Scream.wav", TSampleKind::Tone, 620, 200},
    {"Data\\Sound\\Sfx\\Yes.wav", TSampleKind::Tone, 330, 80},
    {"Data\\Sound\\Sfx\\Sheep.wav", TSampleKind::Tone, 300, 180},
    {"Data\\Sound\\Jingles\\Jingle_22.wav", TSampleKind::Chord, 523, 300},
    {"Data\\Sound\\Jingles\\Jingle_23.wav", TSampleKind::Chord, 587, 300},
    {"Data\\Sound\\Jingles\\Jingle_24.wav", TSampleKind::Chord, 659, 300},
    {"Data\\Sound\\Jingles\\Jingle_25.wav", TSampleKind::Chord, 698, 300},
    {"Data\\Sound\\Jingles\\Jingle_26.wav", TSampleKind::Chord, 784, 300},
    {"Data\\Sound\\Jingles\\Jingle_27.wav", TSampleKind::Chord, 880, 400},
    {"Data\\Sound\\Jingles\\Jingle_28.wav", TSampleKind::Chord, 988, 400},
    {"Data\\Sound\\Jingles\\Jingle_29.wav", TSampleKind::Chord, 1047, 300},
    {"Data\\Sound\\Jingles\\Jingle_30.wav", TSampleKind::Chord, 1175, 300},
    {"Data\\Sound\\Ambient\\Meadow_1.wav", TSampleKind::Noise, 0, 400},
    {"Data\\Sound\\Ambient\\Meadow_2.wav", TSampleKind::Tone, 2400, 200},
    {"Data\\Sound\\Ambient\\Sea.wav", TSampleKind::Noise, 0, 500},
    {"Data\\Sound\\Ambient\\Wind.wav", TSampleKind::Noise, 0, 450},
    {"Data\\Sound\\Ambient\\Forest.wav", TSampleKind::Tone, 1800, 300},
};

// Low byte first, as RIFF files require: 22050 is 0x5622 and goes out as 22 56.
void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Copies exactly four characters without a terminator, which is why "fmt " carries a trailing
// blank.
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// 8-bit mono samples of the sound, with a short fade in and out against clicks.
std::vector<uint8_t> Samples(const SSample& sample, CRandom& random)
{
    // Integer division rounds down: 250 ms gives 22050 * 250 / 1000 = 5512 samples.
    const int count = kRate * sample.milliseconds / 1000;
    // 128 is the silent midpoint of unsigned 8-bit sound.
    std::vector<uint8_t> out(size_t(count), 128);
    const double step = 2.0 * M_PI * sample.hertz / kRate;
    double smooth = 0;
    for (int i = 0; i < count; ++i)
    {
        // The ramps last 200 samples, about 9 ms, at each end; the smaller one wins.
        const double fade = std::fmin(1.0, std::fmin(i / 200.0, (count - i) / 200.0));
        double value = 0;
        switch (sample.kind)
        {
        case TSampleKind::Tone:
            // The amplitude falls in a straight line from full to about 40 %.
            value = std::sin(step * i) * (1.0 - 0.6 * i / count);
            break;
        case TSampleKind::Chord:
            // The second sine has 5/4 of the pitch, so 880 Hz is joined by 1100 Hz. Half weights
            // keep the sum within -1 to 1.
            value = 0.5 * std::sin(step * i) + 0.5 * std::sin(step * 1.25 * i);
            break;
        case TSampleKind::Noise:
            // A low-pass filter: four fifths of the previous value stay, which softens the hiss
            // but lowers the level. The gain of 2.5 makes up for that.
            smooth = 0.8 * smooth + 0.2 * ((random.Next() % 2001) / 1000.0 - 1.0);
            value = 2.5 * smooth;
            break;
        }
        // Noise can exceed 1 after its gain, so it is clamped; results stay between 28 and 228 and
        // fit a byte.
        out[size_t(i)] = uint8_t(std::lround(128.0 + 100.0 * std::fmax(-1.0, std::fmin(1.0, value)) * fade));
    }
    return out;
}

bool WriteWave(const SSample& sample, CRandom& random)
{
    const std::vector<uint8_t> data = Samples(sample, random);
    std::vector<uint8_t> bytes;
    PutTag(bytes, "RIFF");
    // Counts what follows this field: 36 header bytes plus the samples. Axe.wav with 2646 samples
    // gets 2682.
    PutU32(bytes, uint32_t(36 + data.size()));
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    // Length of the six format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    PutU32(bytes, 16);
    PutU16(bytes, 1); // PCM
    PutU16(bytes, 1); // mono
    PutU32(bytes, kRate);
    PutU32(bytes, kRate); // bytes per second
    PutU16(bytes, 1);     // block alignment
    PutU16(bytes, 8);     // bits per sample
    PutTag(bytes, "data");
    PutU32(bytes, uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    CFile file(sample.path, false);
    return file.OpenForWriting(false) && file.Write(bytes.data(), int(bytes.size())) == int(bytes.size()) &&
           file.Close() == 0;
}

} // namespace

bool WriteSoundSamples()
{
    bool ok = true;
    for (const char* folder : {"Data\\Sound\\Sfx", "Data\\Sound\\Jingles", "Data\\Sound\\Ambient"})
        GB_File_CreateDirectories(folder);
    // A fixed seed: the demo root comes out the same on every build.
    CRandom random(4711);
    // WriteWave stands before ok in the condition, so a failed file does not keep the later ones
    // from being written; the result is still false.
    for (const SSample& sample : kSamples)
        ok = WriteWave(sample, random) && ok;
    return ok;
}
