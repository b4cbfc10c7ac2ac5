/*
 * Keeps one fixed table of fish swarms, each a node, its water region and an amount, and feeds,
 * grows, prunes, saves and loads it. Logic events drive it: ticks make swarms grow, and a batch of
 * map changes ends with a check that drops swarms whose node no longer suits them. Records in use
 * lie without gaps at the front of the table, so loops run up to the count and a removal shifts
 * later records down. The iterator walks the same table by index.
 */
#include "logic/map/FishSwarmManager.h"

#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/services/CreatureServices.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
#include <cstring>

namespace NJ7Logic
{

namespace
{
constexpr int kRegionWater = 2;
constexpr int kEvents[] = {LE_Tick, LE_MapChangeBegin, LE_MapChangeEnd, LE_MapChanged};
// The changes after which the swarms are checked at a batch's end.
constexpr TMapChangeKinds kSwarmChangeKinds = MapChangeKinds({MC_LogicPattern, MC_Blocked});

CMapPos SwarmNode(const SFishSwarm& swarm) { return CMapPos(swarm.x, swarm.y); }
} // namespace

CFishSwarmManager::CFishSwarmManager()
{
    std::memset(static_cast<void*>(&m_table), 0, sizeof(m_table));
    l_SubscribeEvents(true);
}

CFishSwarmManager::~CFishSwarmManager() { l_SubscribeEvents(false); }

void CFishSwarmManager::l_SubscribeEvents(bool on)
{
    // The handler tests LE_MapChanged against this same mask, so a kind added to it takes effect
    // in both places.
    DeclareMapChangeKinds(&OnLogicEvent, kSwarmChangeKinds);
    for (int event : kEvents)
    {
        if (on)
            SubscribeLogicEvent(event, &OnLogicEvent, kEventUser, 0);
        else
            UnsubscribeLogicEvent(event, &OnLogicEvent, kEventUser);
    }
}

void CFishSwarmManager::SaveMapLayer(CChunkStream& stream) const
{
    // The whole table goes out as one block, unused records included, so a change to the layout of
    // the record or table changes the stored format that l_Read expects.
    SaveRawChunk(stream, kMapChunkTag, kMapChunkVersion, &m_table, int(sizeof(m_table)));
}

void CFishSwarmManager::Save(CChunkStream& stream) const
{
    SaveRawChunk(stream, kGameChunkTag, kGameChunkVersion, &m_table, int(sizeof(m_table)));
}

// The first 'swarms' records and the count, exactly filling the chunk; a count beyond what the
// chunk holds is damage and leaves no swarms.
bool CFishSwarmManager::l_Read(CChunkStream& stream, int swarms)
{
    std::memset(static_cast<void*>(&m_table), 0, sizeof(m_table));
    // The count follows the records, hence the 4 extra bytes. It is read separately because a
    // chunk with fewer records than the table has its count where the table has a further record.
    uint32_t size = uint32_t(swarms) * sizeof(SFishSwarm) + 4;
    if (stream.GetLength() != size)
    {
        stream.MarkDamaged();
        stream.SkipChunk();
        return false;
    }
    stream.ReadBytes(m_table.swarms, int(size - 4));
    int32_t count = stream.ReadInt();
    if (stream.IsDamaged() || count < 0 || count > swarms)
    {
        std::memset(static_cast<void*>(&m_table), 0, sizeof(m_table));
        stream.MarkDamaged();
        return false;
    }
    m_table.count = count;
    return true;
}

void CFishSwarmManager::LoadMapLayer(CChunkStream& stream)
{
    // An older version is read with its own record count. A map layer's swarms are checked against
    // the map at once, so the map's nodes must be in place before this; Load makes no such check.
    if (l_Read(stream, stream.GetVersion() == kMapChunkVersion ? SFishSwarmTable::kMaxSwarms : kOldMapSwarms))
        RemoveInvalidSwarms();
}

void CFishSwarmManager::Load(CChunkStream& stream)
{
    if (stream.GetVersion() != kGameChunkVersion)
    {
        // Another version is skipped without being marked as damage, and the game goes on with no
        // swarms.
        std::memset(static_cast<void*>(&m_table), 0, sizeof(m_table));
        stream.SkipChunk();
        return;
    }
    l_Read(stream, SFishSwarmTable::kMaxSwarms);
}

bool CFishSwarmManager::AddFish(const CMapPos& node, int amount, int radius)
{
    const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    if (!record || node.IsOnMapBorder() || GetNodeRegionKind(*record) != kRegionWater)
        return false;
    const int region = record->region;
    amount = std::clamp(amount, 0, kFullSwarm);

    int best = -1, bestDistance = 1000, freeEntry = -1;
    bool fullNear = false;
    // Finds the nearest swarm of the same region that still has room, strictly inside the radius.
    // With radius 10 and swarms with room at distances 4 and 7, the one at 4 is fed; at equal
    // distance the earlier record wins.
    for (int i = 0; i < m_table.count; ++i)
    {
        const SFishSwarm& swarm = m_table.swarms[i];
        const int distance = GetMapDistance(node, SwarmNode(swarm));
        if (swarm.region == region && distance < radius && distance < bestDistance)
        {
            if (swarm.amount < kFullSwarm)
            {
                best = i;
                bestDistance = distance;
            }
            else
                fullNear = true;
        }
        else if (swarm.amount == 0)
            freeEntry = i;
    }
    if (best >= 0)
    {
        SFishSwarm& swarm = m_table.swarms[best];
        // What exceeds kFullSwarm is lost, and the call still succeeds.
        swarm.amount = std::min(swarm.amount + amount, kFullSwarm);
        return true;
    }
    // A full swarm in reach with none to feed refuses the fish, which keeps new swarms from piling
    // up beside full ones.
    if (fullNear)
        return false;
    SFishSwarm* swarm = nullptr;
    if (m_table.count < SFishSwarmTable::kMaxSwarms)
    {
        swarm = &m_table.swarms[m_table.count++];
        swarm->amount = amount;
    }
    else if (freeEntry >= 0)
    {
        // Emptied records are reused only once the table has no unused slot; the search leaves the
        // last one it met.
        swarm = &m_table.swarms[freeEntry];
        swarm->amount = 1;
    }
    else
        return false;
    swarm->x = node.x;
    swarm->y = node.y;
    swarm->region = region;
    return true;
}

bool CFishSwarmManager::HasFishNear(const CMapPos& node, int radius) const
{
    const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    if (!record || GetNodeRegionKind(*record) != kRegionWater)
        return false;
    for (int i = 0; i < m_table.count; ++i)
    {
        const SFishSwarm& swarm = m_table.swarms[i];
        // The distance must be below the radius, and the region must match, so fish in a separate
        // water nearby do not count.
        if (swarm.region == record->region && swarm.amount > 0 && GetMapDistance(node, SwarmNode(swarm)) < radius)
            return true;
    }
    return false;
}

void CFishSwarmManager::l_RemoveAt(int index)
{
    // With 5 swarms and index 1, the 3 records behind it move down one place and slot 4 is
    // cleared, so no stale copy of the last record gets saved.
    std::memmove(&m_table.swarms[index], &m_table.swarms[index + 1],
                 size_t(m_table.count - index - 1) * sizeof(SFishSwarm));
    --m_table.count;
    m_table.swarms[m_table.count] = SFishSwarm{};
}

void CFishSwarmManager::RemoveSwarmAt(const CMapPos& node)
{
    for (int i = 0; i < m_table.count; ++i)
        if (SwarmNode(m_table.swarms[i]) == node)
        {
            l_RemoveAt(i);
            return;
        }
}

void CFishSwarmManager::Grow()
{
    for (int i = 0; i < m_table.count; ++i)
    {
        SFishSwarm& swarm = m_table.swarms[i];
        // A full swarm passes one fish to the nearest swarm with room. It finds itself full at
        // distance 0, so while its stored region matches the node's, this founds no new swarm. An
        // empty swarm does not regrow by itself and needs such a neighbour or AddFish.
        if (swarm.amount >= kFullSwarm)
            AddFish(SwarmNode(swarm), 1, kFeedRadius);
        else if (swarm.amount > 0)
            ++swarm.amount;
    }
}

int CFishSwarmManager::RemoveInvalidSwarms()
{
    int removed = 0;
    for (int i = 0; i < m_table.count;)
    {
        const SLogicMapNode* record = CLogicMap::GetNodeChecked(SwarmNode(m_table.swarms[i]));
        if (!record || (record->walkState & kNodeClearanceMask) < kDeepWaterClass ||
            GetNodeRegionKind(*record) != kRegionWater)
        {
            // The index stays put after a removal, since the next record has moved into this
            // place.
            l_RemoveAt(i);
            ++removed;
        }
        else
            ++i;
    }
    return removed;
}

bool CFishSwarmManager::OnLogicEvent(int event, int, int a, int, int)
{
    CFishSwarmManager* self = GetInstance();
    if (!self)
        return true;
    switch (event)
    {
    case LE_Tick:
        if (a % kGrowthTicks == 0)
            self->Grow();
        break;
    case LE_MapChangeBegin:
        // The flag gathers the relevant changes of a batch, so the table is scanned at most once,
        // at the batch's end.
        self->m_dirty = false;
        break;
    case LE_MapChanged:
        if (IsMapChangeKindIn(a, kSwarmChangeKinds))
            self->m_dirty = true;
        break;
    case LE_MapChangeEnd:
        if (self->m_dirty)
            self->RemoveInvalidSwarms();
        break;
    }
    return true;
}

int32_t CFishSwarmIterator::Start(bool withFishOnly)
{
    if (withFishOnly)
        mode |= kWithFish;
    current = -1;
    return Next();
}

int32_t CFishSwarmIterator::Next()
{
    const CFishSwarmManager* manager = CFishSwarmManager::GetInstance();
    if (!manager)
        return current = -1;
    const SFishSwarmTable& table = manager->GetTable();
    // The position is a plain index, so removing a record at or before it during a walk makes the
    // next swarm be passed over.
    for (int i = current + 1; i < table.count; ++i)
    {
        const SFishSwarm& swarm = table.swarms[i];
        if ((mode & kWithFish) && swarm.amount <= 0)
            continue;
        // A swarm exactly at the range still counts here, unlike in HasFishNear.
        if ((mode & kInRange) && GetMapDistance(centre, CMapPos(swarm.x, swarm.y)) > range)
            continue;
        return current = i;
    }
    // After the end the index is back at -1, so a further call starts again from the first record.
    return current = -1;
}

} // namespace NJ7Logic
