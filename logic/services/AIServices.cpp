#include "logic/services/AIServices.h"

#include "logic/core/LogicEvents.h"
#include "logic/stream/ChunkStream.h"

#include <initializer_list>

namespace NJ7Logic
{
namespace
{
constexpr int kAIManagerUser = 11;
constexpr int kAssessmentUser = 12;

bool AIManagerEvent(int, int, int, int, int) { return true; }
bool AssessmentEvent(int, int, int, int, int) { return true; }
} // namespace

CAIManager::CAIManager()
{
    SubscribeLogicEvent(LE_Tick, &AIManagerEvent, kAIManagerUser, 1);
    SubscribeLogicEvent(LE_AIDisable, &AIManagerEvent, kAIManagerUser, 1);
}

CAIManager::~CAIManager()
{
    UnsubscribeLogicEvent(LE_Tick, &AIManagerEvent, kAIManagerUser);
    UnsubscribeLogicEvent(LE_AIDisable, &AIManagerEvent, kAIManagerUser);
}

CPlayerMilitaryAssessment::CPlayerMilitaryAssessment()
{
    for (int event : {int(LE_Tick), int(LE_HumanEvent), int(LE_PlayersMet)})
        SubscribeLogicEvent(event, &AssessmentEvent, kAssessmentUser, 1);
}

CPlayerMilitaryAssessment::~CPlayerMilitaryAssessment()
{
    for (int event : {int(LE_Tick), int(LE_HumanEvent), int(LE_PlayersMet)})
        UnsubscribeLogicEvent(event, &AssessmentEvent, kAssessmentUser);
}

void CAIManager::Save(CChunkStream& stream)
{
    stream.BeginChunk(Grundbau::GB_Tag("xdax"), kChunkVersion);
    stream.WriteInt(kPlayerSlots);
    stream.WriteFill(0, kPlayerSlots);
    stream.EndChunk();
}

// Without computer players there is nothing to take from the chunk.
void CAIManager::Load(CChunkStream& stream) { stream.SkipChunk(); }

void CPlayerMilitaryAssessment::Save(CChunkStream& stream)
{
    SaveRawChunk(stream, Grundbau::GB_Tag("xdhp"), kChunkVersion, m_state, kStateSize);
}

void CPlayerMilitaryAssessment::Load(CChunkStream& stream) { LoadRawChunk(stream, kChunkVersion, m_state, kStateSize); }

} // namespace NJ7Logic
