// Wave files from bytes: the chunk walk, and the buffer made of what it accepts.
#include "FuzzFile.h"

#include "base/sound/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Grundbau::CSilentSoundDevice device;
    std::unique_ptr<Grundbau::CSoundBuffer> buffer;
    std::unique_ptr<uint8_t[]> bytes;
    if (Grundbau::LoadWaveSound(&device, FuzzWriteInput(data, size), buffer, bytes))
    {
        buffer->SetVolumeAndPan(0, 0);
        buffer->Play(0, false);
    }
    return 0;
}
