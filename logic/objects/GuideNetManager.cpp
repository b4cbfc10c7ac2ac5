/*
 * Keeps the guide list and the next network id together, and moves both to and from one chunk with
 * the list's own chunk nested inside. The public constructors first delegate to the private one,
 * which sets up the four event subscriptions, and then build or load the list.
 */
#include "logic/objects/GuideNetManager.h"

#include "logic/store/ChunkStream.h"
#include "logic/core/LogicEvents.h"
#include "logic/store/StoredDamage.h"

#include <new>

namespace NJ7Logic
{

namespace
{
constexpr SManagerSubscription Event(int event)
{
    return {event, CGuideNetManager::kEventUser, 0};
}
} // namespace

CGuideNetManager::CGuideNetManager(std::nullptr_t)
    : m_events{CHeldSubscription(Event(LE_Tick)), CHeldSubscription(Event(LE_MapChanged)),
               CHeldSubscription(Event(LE_MapChangeBegin)), CHeldSubscription(Event(LE_MapChangeEnd))}
{
    for (CHeldSubscription& subscription : m_events)
        subscription.Set(true);
}

CGuideNetManager::CGuideNetManager() : CGuideNetManager(nullptr)
{
    m_guides.reset(new CGuideList());
}

CGuideNetManager::CGuideNetManager(CChunkStream& stream) : CGuideNetManager(nullptr)
{
    const int64_t end = stream.GetPayloadEnd();
    if (end >= 0 && stream.GetVersion() == kChunkVersion)
    {
        m_guides.reset(new CGuideList(stream, end));
        m_nextNetworkId = stream.ReadInt();
        // A short or overlong chunk fails the position test even when every single read succeeded.
        if (stream.IsDamaged() || stream.GetPosition() != end)
        {
            // What the chunk holds does not add up: start empty.
            m_guides.reset();
            // The refused list is destroyed first, because its destructor broadcasts the pool's
            // end; a plain reset(new ...) would send that after the new list's announcement.
            m_guides.reset(new CGuideList());
            m_nextNetworkId = 0;
            ReportStoredDamage(stream, kChunkTag, "the guide list and the network id do not fill the chunk");
            stream.SeekTo(static_cast<int>(end));
        }
    }
    else
    {
        stream.SkipChunk();
        m_guides.reset(new CGuideList());
    }
}

CGuideNetManager::~CGuideNetManager()
{
    // Done here so that the list goes while m_events still exists; as members, the subscriptions
    // would be destroyed first.
    m_guides.reset();
}

CGuideNetManager* CGuideNetManager::Load(CChunkStream& stream)
{
    delete GetInstance();
    return new (std::nothrow) CGuideNetManager(stream);
}

void CGuideNetManager::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    // The list goes before the id because the load constructor reads them in that order.
    m_guides->Save(stream);
    stream.WriteInt(m_nextNetworkId);
    stream.EndChunk();
}

} // namespace NJ7Logic
