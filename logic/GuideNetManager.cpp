/*
 * Keeps the guide list alive, holds the network's event subscriptions and stores both the list and
 * the next network id in one chunk. The loading constructor reads back what Save wrote, in the
 * same order, and falls back to an empty list.
 */
#include "logic/GuideNetManager.h"

#include "logic/ChunkStream.h"
#include "logic/LogicEvents.h"

#include <initializer_list>
#include <new>

namespace NJ7Logic
{

namespace
{
// Ticks (resurvey), map-change batches and changes (relinking) reach the network.
constexpr int kNetworkEvents[] = {LE_Tick, LE_MapChanged, LE_MapChangeBegin, LE_MapChangeEnd};

bool GuideNetworkEvent(int, int, int, int, int) { return true; }
} // namespace

CGuideNetManager::CGuideNetManager() : m_guides(new CGuideList())
{
    l_Subscribe(true);
}

CGuideNetManager::CGuideNetManager(CChunkStream& stream)
{
    const int64_t end = stream.GetPayloadEnd();
    if (end >= 0 && stream.GetVersion() == kChunkVersion)
    {
        // The list reads its own nested header; end keeps it from running into the next chunk.
        m_guides.reset(new CGuideList(stream, end));
        m_nextNetworkId = stream.ReadInt();
        // The id must finish exactly at the chunk's end, neither short of it nor past it.
        if (stream.IsDamaged() || stream.GetPosition() != end)
        {
            // What the chunk holds does not add up: start empty.
            m_guides.reset();
            // The old list is already gone here, so its closing pool event precedes the new list's
            // opening one.
            m_guides.reset(new CGuideList());
            m_nextNetworkId = 0;
            stream.MarkDamaged();
            stream.SeekTo(static_cast<int>(end));
        }
    }
    else
    {
        stream.SkipChunk();
        m_guides.reset(new CGuideList());
    }
    l_Subscribe(true);
}

CGuideNetManager::~CGuideNetManager()
{
    l_Subscribe(false);
    m_guides.reset();
}

CGuideNetManager* CGuideNetManager::Load(CChunkStream& stream)
{
    // Deleted first, so the old manager's unsubscribing cannot touch the new one's identical
    // subscriptions.
    delete GetInstance();
    return new (std::nothrow) CGuideNetManager(stream);
}

void CGuideNetManager::l_Subscribe(bool on)
{
    for (int event : kNetworkEvents)
    {
        if (on)
            SubscribeLogicEvent(event, &GuideNetworkEvent, kEventUser, 0);
        else
            UnsubscribeLogicEvent(event, &GuideNetworkEvent, kEventUser);
    }
}

void CGuideNetManager::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    m_guides->Save(stream);
    stream.WriteInt(m_nextNetworkId);
    stream.EndChunk();
}

} // namespace NJ7Logic
