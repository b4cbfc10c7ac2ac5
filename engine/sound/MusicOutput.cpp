/*
 * Answers the music and CD calls with success while playing nothing, so callers run their normal
 * paths. Loading a segment or opening the CD device logs one shared warning per program run, held
 * back by a file-wide flag.
 */
#include "engine/sound/MusicOutput.h"

#include "base/core/Error.h"

namespace NJ7Engine
{

namespace
{
bool g_silenceReported = false;

void ReportSilenceOnce()
{
    if (g_silenceReported)
        return;
    g_silenceReported = true;
    Grundbau::GB_Warning("NJ7Engine::CSilentMusicEngine\n\nthere is no music output here: music and CD "
                         "tracks play silently");
}
} // namespace

bool CSilentMusicEngine::LoadCachedObject(const char*, int, TMusicObject& segment)
{
    ReportSilenceOnce();
    // Segments and audiopaths draw from one counter that is raised before use, so the first handle
    // is 1 and not 0, which means no object.
    segment = ++m_next;
    return true;
}

bool CSilentMusicEngine::CreateAudiopath(TMusicObject, int, TMusicObject& audiopath)
{
    audiopath = ++m_next;
    return true;
}

bool CSilentMusicEngine::GetPlaybackStateOfSegment(TMusicObject, bool& playing)
{
    playing = false;
    return true;
}

bool CSilentCDAudioDevice::Open(char, std::string&)
{
    ReportSilenceOnce();
    return true;
}

bool CSilentCDAudioDevice::PlayTracks(int, int, std::string&)
{
    m_playing = true;
    return true;
}

bool CSilentCDAudioDevice::Stop(std::string&)
{
    m_playing = false;
    return true;
}

} // namespace NJ7Engine
