// A game of its own size over the demo data with the engine's display grid, painted through the
// access functions inside batches, and a record of the changes the batches announce.
#pragma once

#include "EngineFixture.h"

#include "engine/access/EngineAccess.h"
#include "engine/display/DisplayGrid.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include <vector>

namespace EngineTest
{

// Opens a map-change batch for its lifetime.
struct SBatch
{
    SBatch() { NJ7Logic::CMapChangeBatch::Begin(); }
    ~SBatch() { NJ7Logic::CMapChangeBatch::End(); }
    SBatch(const SBatch&) = delete;
    SBatch& operator=(const SBatch&) = delete;
};

// The changes (kind, node) announced while it lives.
class CChangeLog
{
public:
    struct SEntry
    {
        int kind;
        NJ7Logic::CMapPos node;
    };
    CChangeLog()
    {
        s_log = this;
        NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MapChanged, &OnChanged, 0, 100);
    }
    ~CChangeLog()
    {
        NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_MapChanged, &OnChanged, 0);
        s_log = nullptr;
    }
    int Count(int kind) const
    {
        int n = 0;
        for (const SEntry& e : m_entries)
            n += e.kind == kind;
        return n;
    }
    const std::vector<SEntry>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    static bool OnChanged(int, int, int a, int b, int)
    {
        NJ7Logic::CMapPos node;
        node.SetPacked(b);
        if (s_log)
            s_log->m_entries.push_back({a, node});
        return true;
    }
    static inline CChangeLog* s_log = nullptr;
    std::vector<SEntry> m_entries;
};

class GridTest : public DemoEngineTest
{
protected:
    static constexpr int kWidth = 24, kHeight = 24;

    void SetUp() override
    {
        m_game.CreateGame(kWidth, kHeight, false, nullptr);
        ASSERT_NE(Grid(), nullptr);
        m_meadow = NJ7Engine::FindPatternGfxByName("meadow");
        m_sand = NJ7Engine::FindPatternGfxByName("sand");
        m_water = NJ7Engine::FindPatternGfxByName("shallow water");
        m_rock = NJ7Engine::FindPatternGfxByName("rock");
        ASSERT_GE(m_meadow, 0);
        ASSERT_GE(m_sand, 0);
        ASSERT_GE(m_water, 0);
        ASSERT_GE(m_rock, 0);
    }

    static NJ7Engine::CEngineMap* Grid() { return NJ7Engine::CEngineMap::GetInstance(); }
    static const NJ7Engine::SEngineMapCell& Cell(int x, int y) { return *Grid()->GetCellXY(x, y); }

    // Both triangles of the cells (x0..x1, y0..y1), in one batch.
    static void Paint(int x0, int y0, int x1, int y1, int pattern)
    {
        SBatch batch;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                NJ7Engine::SetCellPatternInBatch(NJ7Logic::CMapPos(x, y), true, pattern);
                NJ7Engine::SetCellPatternInBatch(NJ7Logic::CMapPos(x, y), false, pattern);
            }
    }
    static void PaintAll(int pattern) { Paint(0, 0, kWidth - 1, kHeight - 1, pattern); }

    static void SetHeight(int x, int y, int height)
    {
        SBatch batch;
        NJ7Logic::CLogicMap::SetCellHeight(NJ7Logic::CMapPos(x, y), height);
    }

    // Every node in one land region.
    static void MakeLand()
    {
        NJ7Logic::g_LogicMapData.regionCount = 2;
        NJ7Logic::g_LogicMapData.regions[1].kind = 1;
        for (int i = 0; i < NJ7Logic::g_LogicMapData.nodeCount; ++i)
            NJ7Logic::g_LogicMapData.nodes[i].region = 1;
    }

    int m_meadow = -1, m_sand = -1, m_water = -1, m_rock = -1;
};

} // namespace EngineTest
