#include "engine/sound/MusicController.h"

#include "logic/core/LogicEvents.h"
#include "logic/stream/ChunkStream.h"

#include <cstring>

namespace NJ7Engine
{

CMusicController::CMusicController()
{
    std::memset(&m_state, 0, sizeof m_state);
    m_state.relationPlayer = -1;
    m_state.mood = 4;
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MapDataRead, &l_OnEvent, kUser, 10);
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_LogicMap, &l_OnEvent, kUser, 10);
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_GameReady, &l_OnEvent, kUser, 10);
}

CMusicController::~CMusicController()
{
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_MapDataRead, &l_OnEvent, kUser);
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_LogicMap, &l_OnEvent, kUser);
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_GameReady, &l_OnEvent, kUser);
}

bool CMusicController::l_OnEvent(int event, int, int, int, int)
{
    CMusicController* music = GetInstance();
    if (music && event == NJ7Logic::LE_LogicMap)
    {
        music->m_state.relationPlayer = -1;
        music->m_state.mood = 4;
        music->m_state.attack = 0;
        music->m_state.attackEndTick = 0;
    }
    return true;
}

void CMusicController::SaveState(NJ7Logic::CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteBytes(&m_state, int(sizeof m_state));
    stream.EndChunk();
}

void CMusicController::LoadState(NJ7Logic::CChunkStream& stream)
{
    if (stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    const int64_t end = stream.GetPayloadEnd();
    SMusicState loaded;
    stream.ReadBytes(&loaded, int(sizeof loaded));
    if (!stream.IsDamaged())
        m_state = loaded;
    if (end >= 0)
        stream.SeekTo(int(end));
}

} // namespace NJ7Engine
