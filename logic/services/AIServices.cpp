/*
 * Connects the computer-player managers to the event hub and carries their chunks through load and
 * save. Constructors subscribe two free functions, which pass each event to the currently
 * published instance; destructors remove the same subscriptions. The AI manager keeps a loaded
 * chunk as raw bytes with its version, and the assessment keeps a fixed-size state.
 */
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

// The subscriptions dispatch to the manager published at the time of the event, so that the
// implementation the AI layer registered answers.
bool AIManagerEvent(int event, int, int a, int b, int c)
{
    // With no manager published the answer is true, so the event still reaches the other
    // subscribers.
    CAIManager* manager = CAIManager::GetInstance();
    return manager ? manager->OnLogicEvent(event, a, b, c) : true;
}
bool AssessmentEvent(int event, int, int a, int b, int c)
{
    CPlayerMilitaryAssessment* assessment = CPlayerMilitaryAssessment::GetInstance();
    return assessment ? assessment->OnLogicEvent(event, a, b, c) : true;
}
} // namespace

CAIManager::CAIManager()
{
    SubscribeLogicEvent(LE_Tick, &AIManagerEvent, kAIManagerUser, 1);
    SubscribeLogicEvent(LE_AIDisable, &AIManagerEvent, kAIManagerUser, 1);
}

CAIManager::~CAIManager()
{
    // Event, handler and user number repeat those of the constructor, so that they name the same
    // subscriptions.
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
    // The loaded version is written, not kChunkVersion, because the bytes still have the layout of
    // the version they came from.
    if (m_loaded)
    {
        stream.BeginChunk(Grundbau::GB_Tag("xdax"), m_loadedVersion);
        if (!m_loadedPayload.empty())
            stream.WriteBytes(m_loadedPayload.data(), int(m_loadedPayload.size()));
        stream.EndChunk();
        return;
    }
    stream.BeginChunk(Grundbau::GB_Tag("xdax"), kChunkVersion);
    stream.WriteInt(kPlayerSlots);
    stream.WriteFill(0, kPlayerSlots);
    stream.EndChunk();
}

// The chunk is kept whole for the next save; the stream refuses a payload beyond the file.
void CAIManager::Load(CChunkStream& stream)
{
    m_loadedVersion = stream.GetVersion();
    m_loadedPayload.assign(stream.GetLength(), 0);
    if (!m_loadedPayload.empty())
        stream.ReadBytes(m_loadedPayload.data(), int(m_loadedPayload.size()));
    // An undamaged chunk with an empty payload also counts as loaded and is saved empty again.
    // After damage, Save falls back to the twenty empty slots.
    m_loaded = !stream.IsDamaged();
    if (!m_loaded)
        m_loadedPayload.clear();
}

void CPlayerMilitaryAssessment::Save(CChunkStream& stream)
{
    SaveRawChunk(stream, Grundbau::GB_Tag("xdhp"), kChunkVersion, m_state, kStateSize);
}

void CPlayerMilitaryAssessment::Load(CChunkStream& stream) { LoadRawChunk(stream, kChunkVersion, m_state, kStateSize); }

} // namespace NJ7Logic
