// Per-player lists of planned nodes, the common body of the road plans and the wall plans: a
// player count and, per player, a list of {node, reserved} entries or none. Stored as the count
// (32-bit), then per player a byte 1 and the list raw, or a byte 0. A planned node carries a
// planning bit in its node marks as long as it is listed.
#pragma once

#include "logic/map/LogicMap.h"
#include "logic/stream/ChunkStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace NJ7Logic
{

struct SPlannedNode
{
    int16_t x, y;
    uint8_t reserved; // taken by a builder
    uint8_t spare;
};
static_assert(sizeof(SPlannedNode) == 6);

template <int N>
struct TPlannedNodeList
{
    static constexpr int kMaxEntries = N;
    int32_t count;
    int32_t reservedCount;
    SPlannedNode entries[N];
};

constexpr int kPlanPlayers = 20;

// Whether a player's record is present, which gives it a plan list in a fresh map. The player
// data answer unless another query is set (tests set their own).
using TPlanPlayerQuery = bool (*)(int player);
void SetPlanPlayerQuery(TPlanPlayerQuery query);
bool IsPlanPlayerPresent(int player);

template <class TList>
class TPlanLists
{
public:
    explicit TPlanLists(uint8_t markBit) : m_markBit(markBit) { ResetFresh(); }

    // Player count 20, an empty list for every player that is present.
    void ResetFresh()
    {
        m_playerCount = kPlanPlayers;
        for (int p = 0; p < kPlanPlayers; ++p)
            m_lists[p] = IsPlanPlayerPresent(p) ? std::make_unique<TList>() : nullptr;
        for (auto& list : m_lists)
            if (list)
                std::memset(static_cast<void*>(list.get()), 0, sizeof(TList));
    }
    int GetPlayerCount() const { return m_playerCount; }
    const TList* GetPlayerList(int player) const
    {
        return player >= 0 && player < m_playerCount ? m_lists[player].get() : nullptr;
    }

    TList* GetPlayerList(int player) { return player >= 0 && player < m_playerCount ? m_lists[player].get() : nullptr; }

    // The player's entry of the node; null when the player has no list or does not plan it.
    SPlannedNode* FindPlannedNode(int player, const CMapPos& node)
    {
        TList* list = GetPlayerList(player);
        if (!list)
            return nullptr;
        for (int i = 0; i < list->count; ++i)
            if (list->entries[i].x == node.x && list->entries[i].y == node.y)
                return &list->entries[i];
        return nullptr;
    }
    bool IsPlannedBy(int player, const CMapPos& node) { return FindPlannedNode(player, node) != nullptr; }
    // The lowest player that plans the node; -1 when none.
    int FindPlanningPlayer(const CMapPos& node)
    {
        for (int p = 0; p < m_playerCount; ++p)
            if (FindPlannedNode(p, node))
                return p;
        return -1;
    }
    bool IsPlannedByAnyPlayer(const CMapPos& node) { return FindPlanningPlayer(node) >= 0; }

    // Appends {node, not reserved} and marks the node; the caller has checked the node rules.
    // Refused when the player has no list, anybody plans the node already, or the list is full.
    bool AppendPlannedNode(int player, const CMapPos& node)
    {
        TList* list = GetPlayerList(player);
        SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
        if (!list || !record || IsPlannedByAnyPlayer(node) || list->count >= TList::kMaxEntries)
            return false;
        list->entries[list->count++] = SPlannedNode{node.x, node.y, 0, 0};
        record->marks |= m_markBit;
        return true;
    }

    // Removes the player's entry keeping the order of the rest; the node loses its planning bit
    // once nobody plans it.
    bool RemovePlannedNode(int player, const CMapPos& node)
    {
        TList* list = GetPlayerList(player);
        SPlannedNode* entry = FindPlannedNode(player, node);
        if (!entry)
            return false;
        const int i = int(entry - list->entries);
        if (entry->reserved && list->reservedCount > 0)
            --list->reservedCount;
        std::memmove(&list->entries[i], &list->entries[i + 1], sizeof(SPlannedNode) * size_t(list->count - i - 1));
        --list->count;
        list->entries[list->count] = SPlannedNode{};
        if (!IsPlannedByAnyPlayer(node))
            if (SLogicMapNode* record = CLogicMap::GetNodeChecked(node))
                record->marks &= uint8_t(~m_markBit);
        return true;
    }

    void RemoveNodesInRadius(int player, const CMapPos& centre, int radius)
    {
        TList* list = GetPlayerList(player);
        if (!list)
            return;
        for (int i = 0; i < list->count;)
        {
            const CMapPos node(list->entries[i].x, list->entries[i].y);
            if (GetMapDistance(node, centre) <= radius && RemovePlannedNode(player, node))
                continue;
            ++i;
        }
    }

    void RemoveNodeAllPlayers(const CMapPos& node)
    {
        for (int p = 0; p < m_playerCount; ++p)
            RemovePlannedNode(p, node);
    }

    // A builder gives a taken node back: the entry becomes free again.
    void ReleasePlannedNode(int player, const CMapPos& node)
    {
        SPlannedNode* entry = FindPlannedNode(player, node);
        if (!entry || !entry->reserved)
            return;
        entry->reserved = 0;
        TList* list = GetPlayerList(player);
        if (list->reservedCount > 0)
            --list->reservedCount;
    }

    uint8_t GetMarkBit() const { return m_markBit; }

    void Save(CChunkStream& stream, uint32_t tag, uint32_t version) const
    {
        stream.BeginChunk(tag, version);
        stream.WriteInt(m_playerCount);
        for (int p = 0; p < m_playerCount; ++p)
        {
            stream.WriteFlag(m_lists[p] != nullptr);
            if (m_lists[p])
                stream.WriteBytes(m_lists[p].get(), int(sizeof(TList)));
        }
        stream.EndChunk();
    }

    // The stream's current chunk, of the version just checked by the caller: every count is
    // checked against the chunk; a damaged chunk leaves the fresh state and marks the stream.
    bool Load(CChunkStream& stream)
    {
        for (auto& list : m_lists)
            list.reset();
        int64_t end = stream.GetPayloadEnd();
        m_playerCount = stream.ReadInt();
        bool ok = m_playerCount >= 0 && m_playerCount <= kPlanPlayers;
        for (int p = 0; ok && p < m_playerCount; ++p)
        {
            uint8_t flag = stream.ReadByte();
            if (flag > 1 || stream.IsDamaged() || stream.GetPosition() + (flag ? int64_t(sizeof(TList)) : 0) > end)
            {
                ok = false;
                break;
            }
            if (!flag)
                continue;
            auto list = std::make_unique<TList>();
            stream.ReadBytes(list.get(), int(sizeof(TList)));
            ok = list->count >= 0 && list->count <= TList::kMaxEntries && list->reservedCount >= 0 &&
                 list->reservedCount <= list->count;
            m_lists[p] = std::move(list);
        }
        ok = ok && !stream.IsDamaged() && stream.GetPosition() == end;
        if (!ok)
        {
            stream.MarkDamaged();
            ResetFresh();
            return false;
        }
        MarkListedNodes();
        return true;
    }

    // The older form that holds only the player count: no player has a list.
    void LoadCountOnly(CChunkStream& stream)
    {
        for (auto& list : m_lists)
            list.reset();
        int32_t count = stream.GetLength() >= 4 ? stream.ReadInt() : 0;
        m_playerCount = count >= 0 && count <= kPlanPlayers ? count : 0;
        stream.SkipChunk();
    }

    // An unknown version: skipped; player count 0, so that no player has a list.
    void SkipUnknown(CChunkStream& stream)
    {
        stream.SkipChunk();
        for (auto& list : m_lists)
            list.reset();
        m_playerCount = 0;
    }

private:
    void MarkListedNodes()
    {
        for (int p = 0; p < m_playerCount; ++p)
            if (const TList* list = m_lists[p].get())
                for (int i = 0; i < list->count; ++i)
                    if (SLogicMapNode* node = CLogicMap::GetNodeAt(list->entries[i].x, list->entries[i].y))
                        node->marks |= m_markBit;
    }

    uint8_t m_markBit;
    int32_t m_playerCount = kPlanPlayers;
    std::array<std::unique_ptr<TList>, kPlanPlayers> m_lists;
};

} // namespace NJ7Logic
