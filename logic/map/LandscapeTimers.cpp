/*
 * Keeps the running timers of map nodes in slot pools and writes them to and reads them from
 * stream chunks. One shared base does the storage, the look-up by node and the freeing; the
 * transition and lifetime pools add only how a timer is started. Placing a landscape that has a
 * transition action starts a timer, and removing a landscape frees its node's timers in both
 * pools. An entry is live while its used flag is set, so taking and freeing change the flag
 * together with the slot pool.
 */
#include "logic/map/LandscapeTimers.h"

#include "logic/core/GameState.h"
#include "logic/map/LogicMap.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticLandscapeTypes.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredDamage.h"

#include <cstring>

namespace NJ7Logic
{

CLandscapeTimerPool::CLandscapeTimerPool(uint32_t tag, int32_t capacity) : m_tag(tag), m_defaultCapacity(capacity)
{
    l_Init(capacity);
}

CLandscapeTimerPool::~CLandscapeTimerPool() = default;

void CLandscapeTimerPool::l_Init(int32_t capacity)
{
    // Value-initialised: every entry zeroed, node (0, 0).
    m_entries.reset(new SLandscapeTimer[size_t(capacity)]());
    // The slot pool works on the array itself, so it is set up again after each replacement;
    // references from GetTimer do not outlive this call.
    m_pool.Init(capacity, m_entries.get(), int(sizeof(SLandscapeTimer)));
}

void CLandscapeTimerPool::Save(CChunkStream& stream) const
{
    stream.BeginChunk(m_tag, kChunkVersion);
    SavePoolBody(stream, m_pool);
    stream.EndChunk();
}

void CLandscapeTimerPool::Load(CChunkStream& stream)
{
    const int64_t end = stream.GetPayloadEnd();
    if (end < 0)
    {
        l_Init(m_defaultCapacity);
        stream.SkipChunk();
        return;
    }
    if (stream.GetVersion() != kChunkVersion)
    {
        // A version this program does not know: an empty pool without entries.
        l_Init(0);
        stream.SkipChunk();
        return;
    }
    // The capacity is checked before it sizes an allocation. Bytes left over after the pool count
    // as damage too, and the fresh pool made below then drops whatever was already read.
    const int32_t capacity = stream.ReadInt();
    if (!stream.IsDamaged() && capacity >= 0 && capacity <= kMaxStoredCapacity)
    {
        l_Init(capacity);
        if (m_pool.Load(stream, end) && stream.GetPosition() == end)
            return;
    }
    l_Init(m_defaultCapacity);
    ReportStoredDamage(stream, m_tag, "a timer pool whose capacity, counts or entries do not agree");
    stream.SeekTo(int(end));
}

int CLandscapeTimerPool::l_Take()
{
    int index = m_pool.Allocate();
    if (index < 0)
        return -1;
    m_entries[index] = SLandscapeTimer{};
    m_entries[index].used = 1;
    return index;
}

void CLandscapeTimerPool::l_Free(int index)
{
    m_pool.Free(index);
    m_entries[index].used = 0;
}

void CLandscapeTimerPool::RemoveAll()
{
    if (m_pool.GetUsedCount() == 0)
        return;
    // The bounds are taken once, before the frees can move them.
    for (int i = m_pool.GetLowestUsed(), last = m_pool.GetHighestUsed(); i <= last; ++i)
        if (m_entries[i].used)
            l_Free(i);
}

int CLandscapeTimerPool::FindTimer(const CMapPos& node) const
{
    if (m_pool.GetUsedCount() == 0)
        return -1;
    for (int i = m_pool.GetLowestUsed(), last = m_pool.GetHighestUsed(); i <= last; ++i)
        if (m_entries[i].used && m_entries[i].node == node)
            return i;
    return -1;
}

void CLandscapeTimerPool::RemoveTimersAt(const CMapPos& node)
{
    // Searches again after each free, because a node can hold several entries: AddLifetime takes a
    // new one without looking for an old one.
    for (int i = FindTimer(node); i >= 0; i = FindTimer(node))
        l_Free(i);
}

int CLandscapeTransitionTimers::AddTransition(const CMapPos& node)
{
    const int gfx = GetNodeLandscapeGfx(node);
    // Stays 0 when the node's record is not a landscape, as when a footprint took the anchor node.
    int type = 0;
    if (const SLogicMapNode* record = CLogicMap::GetNodeChecked(node); record && record->kind == NK_Landscape)
        type = record->LandscapeType();

    // A node that already has a timer reuses its entry, so a restart works even in a full pool.
    int index = FindTimer(node);
    if (index < 0)
        index = l_Take();
    if (index < 0)
    {
        // A full pool: the transition completes at once.
        if (m_immediateDepth < kMaxImmediateChain)
        {
            // The action can place a landscape with a transition of its own, which comes back here
            // while the pool is still full. The depth counts these nested calls; at the limit the
            // landscape stays as it is, without a timer.
            ++m_immediateDepth;
            CLogicMap::ApplyLandscapeAction(node, kTransitionAction);
            --m_immediateDepth;
        }
        return -1;
    }
    int32_t duration = 1;
    if (const SLandscapeTypeData* data = GetLandscapeTypeData(type))
        if (const SLandscapeAction* action = data->FindAction(kTransitionAction))
            duration = action->result;

    SLandscapeTimer& timer = m_entries[index];
    timer = SLandscapeTimer{};
    timer.used = 1;
    timer.elapsed = 0;
    timer.duration = duration;
    timer.gfx = gfx;
    timer.node = node;
    return gfx;
}

int CLandscapeTransitionTimers::GetProgress(const CMapPos& node) const
{
    int index = FindTimer(node);
    if (index < 0)
        return 0;
    const SLandscapeTimer& timer = m_entries[index];
    if (timer.duration <= 0)
        return 100;
    // Multiplied in 64 bits, since elapsed x 100 passes the 32-bit range from about 21.5 million
    // ticks. 50 of 200 ticks give 25; an elapsed time beyond the duration gives more than 100.
    return int(int64_t(timer.elapsed) * 100 / timer.duration);
}

void CLandscapeLifetimeTimers::AddLifetime(const CMapPos& node, int gfx)
{
    int index = l_Take();
    if (index < 0)
        return;
    SLandscapeTimer& timer = m_entries[index];
    timer.elapsed = 0;
    // A random value of 25000 leaves 3400, so the lifetime is 7000 ticks. A full pool returns
    // earlier and draws no random number.
    timer.duration = kMinLifetime + int32_t(NextGameRandom() % unsigned(kLifetimeSpread));
    timer.gfx = gfx;
    timer.node = node;
}

void RemoveLandscapeTimersAt(const CMapPos& node)
{
    if (CLandscapeTransitionTimers* timers = CLandscapeTransitionTimers::GetInstance())
        timers->RemoveTimersAt(node);
    if (CLandscapeLifetimeTimers* timers = CLandscapeLifetimeTimers::GetInstance())
        timers->RemoveTimersAt(node);
}

} // namespace NJ7Logic
