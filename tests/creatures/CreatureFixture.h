// A running game with the creature behaviour registered, on a map built in code: hand-made
// triangle patterns (land, water, dear ground), a tree graphic that blocks its node, and
// helpers to paint, build roads and place trees inside real map-change batches.
#pragma once

#include "Oracles.h"
#include "TestTerrain.h"

#include "creatures/CreatureRegistration.h"
#include "creatures/mapdata/NodePassability.h"
#include "creatures/mapdata/RegionLabelling.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace CreatureTest
{

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapChangeBatch;
using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;
using NJ7Logic::SLogicMapNode;

inline NJ7Logic::SLogicMapNode& Node(int x, int y) { return CLogicMap::GetNode(CMapPos(x, y)); }
inline int Cost(int x, int y) { return (Node(x, y).walkState >> 3) & 15; }
inline int SizeClass(int x, int y) { return Node(x, y).walkState & 7; }

// The world of one test. The creature services are registered before the map is created.
class CCreatureWorld
{
public:
    CCreatureWorld(int cellWidth, int cellHeight, int fill)
    {
        NJ7Creatures::RegisterCreatureServices();
        SetUpPatterns();
        m_tree = AddTreeGraphic(m_gfx);
        m_game.CreateGame(cellWidth, cellHeight, false, nullptr);
        Fill(fill);
    }

    // Sets every cell without events and recomputes everything derived.
    void Fill(int pattern)
    {
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i].patternA = g_LogicMapData.cells[i].patternB = uint8_t(pattern);
        NJ7Creatures::RecomputeAllDerivedData();
    }

    // Both triangles of the cells within the hex radius of a cell (inside the caller's batch).
    static void Paint(const CMapPos& cell, int radius, int pattern)
    {
        auto paint = [&](const CMapPos& c)
        {
            if (!c.IsInCellGrid())
                return;
            CLogicMap::SetCellPattern(c, true, pattern);
            CLogicMap::SetCellPattern(c, false, pattern);
        };
        paint(cell);
        CMapPos ring = cell;
        for (int r = 1; r <= radius; ++r)
        {
            ring.StepCell(NJ7Logic::MD_UpLeft);
            CMapPos at = ring;
            for (int d = 0; d < 6; ++d)
                for (int i = 0; i < r; ++i)
                {
                    paint(at);
                    at.StepCell(d);
                }
        }
    }

    // A batch of its own around the painting.
    static void PaintBatch(const CMapPos& cell, int radius, int pattern)
    {
        CMapChangeBatch::Begin();
        Paint(cell, radius, pattern);
        CMapChangeBatch::End();
    }

    // Paints the cell rectangle [x0, x1) x [y0, y1) in one batch.
    static void PaintRect(int x0, int y0, int x1, int y1, int pattern)
    {
        CMapChangeBatch::Begin();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                CLogicMap::SetCellPattern(CMapPos(x, y), true, pattern);
                CLogicMap::SetCellPattern(CMapPos(x, y), false, pattern);
            }
        CMapChangeBatch::End();
    }

    bool PlaceTree(const CMapPos& node) { return CLogicMap::PlaceLandscape(node, kTreeType, 1, m_tree, false, -1); }
    // The landscape graphics of the world, for tests that add graphics of their own.
    NJ7Logic::CMinimalLandscapeGfxTable& Gfx() { return m_gfx; }

private:
    NJ7Logic::CGame m_game;
    NJ7Logic::CMinimalDisplayGrid m_grid;
    NJ7Logic::CMinimalLandscapeGfxTable m_gfx;
    int m_tree = -1;
};

// The node values and region table, to compare and restore.
struct SDerivedState
{
    std::vector<SLogicMapNode> nodes;
    std::vector<NJ7Logic::SMapRegion> regions;
    int count = 0;

    static SDerivedState Take()
    {
        SDerivedState s;
        s.nodes.assign(g_LogicMapData.nodes, g_LogicMapData.nodes + g_LogicMapData.nodeCount);
        s.regions.assign(g_LogicMapData.regions, g_LogicMapData.regions + NJ7Logic::kMaxRegions);
        s.count = g_LogicMapData.regionCount;
        return s;
    }
    void Restore() const
    {
        std::memcpy(static_cast<void*>(g_LogicMapData.nodes), nodes.data(), nodes.size() * sizeof(SLogicMapNode));
        std::memcpy(static_cast<void*>(g_LogicMapData.regions), regions.data(), regions.size() * sizeof(regions[0]));
        g_LogicMapData.regionCount = count;
    }
};

// The region ids and table against the union-find sets: the same partition (each set of 20 or
// more nodes one id, every other node 0), exact node counts and kinds, seeds inside their
// regions, no slot in use without nodes.
inline void ExpectRegionsMatchOracle(const char* where)
{
    SCOPED_TRACE(where);
    CreatureOracles::SComponents c = CreatureOracles::LabelComponents();
    std::map<int, int> idOfSet, setOfId;
    std::vector<int> carried(NJ7Logic::kMaxRegions, 0);
    int mismatches = 0;
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        const int id = g_LogicMapData.nodes[i].region;
        ASSERT_LT(id, g_LogicMapData.regionCount) << "node " << i;
        ++carried[size_t(id)];
        if (!c.IsRegion(i))
        {
            mismatches += id != 0;
            continue;
        }
        const int set = c.component[size_t(i)];
        auto [a, newSet] = idOfSet.emplace(set, id);
        auto [b, newId] = setOfId.emplace(id, set);
        mismatches += id == 0 || a->second != id || b->second != set;
    }
    ASSERT_EQ(mismatches, 0);
    for (auto [id, set] : setOfId)
    {
        EXPECT_TRUE(NJ7Creatures::IsRegionValid(id)) << id;
        EXPECT_EQ(NJ7Creatures::GetRegionNodeCount(id), c.size[size_t(set)]) << id;
        EXPECT_EQ(g_LogicMapData.regions[id].kind, c.kind[size_t(set)]) << id;
        EXPECT_EQ(CLogicMap::GetNode(g_LogicMapData.regions[id].position).region, id) << id;
    }
    for (int id = 1; id < g_LogicMapData.regionCount; ++id)
    {
        EXPECT_TRUE(setOfId.count(id) || !NJ7Creatures::IsRegionValid(id)) << id;
    }
    // The last slot holds a region, or one that a join just emptied (no node carries it; the
    // next update's compaction frees it).
    const int last = g_LogicMapData.regionCount - 1;
    EXPECT_TRUE(last == 0 || NJ7Creatures::IsRegionValid(last) || carried[size_t(last)] == 0);
}

// The incremental state against a recomputation of everything from the terrain; the
// incremental state is kept.
inline void ExpectEqualsFullRecompute(const char* where)
{
    SCOPED_TRACE(where);
    const SDerivedState incremental = SDerivedState::Take();
    NJ7Creatures::RecomputeAllDerivedData();
    const SDerivedState full = SDerivedState::Take();
    incremental.Restore();
    std::map<int, int> idMap, reverseMap;
    int regionDiffs = 0, bitDiffs = 0, costDiffs = 0, sizeDiffs = 0;
    bool reported = false;
    for (size_t i = 0; i < full.nodes.size(); ++i)
    {
        const SLogicMapNode& a = incremental.nodes[i];
        const SLogicMapNode& b = full.nodes[i];
        auto it = idMap.emplace(a.region, b.region).first;
        auto back = reverseMap.emplace(b.region, a.region).first;
        regionDiffs += it->second != b.region || back->second != a.region;
        bitDiffs += a.walkDirections != b.walkDirections;
        costDiffs += (a.walkState & 0x78) != (b.walkState & 0x78);
        sizeDiffs += (a.walkState & 0x07) != (b.walkState & 0x07);
        if (!reported && (regionDiffs || costDiffs || sizeDiffs || bitDiffs))
        {
            reported = true;
            ADD_FAILURE() << "first difference at node " << i % size_t(g_LogicMapData.nodeWidth) << ", "
                          << i / size_t(g_LogicMapData.nodeWidth);
        }
    }
    EXPECT_EQ(regionDiffs, 0);
    EXPECT_EQ(bitDiffs, 0);
    EXPECT_EQ(costDiffs, 0);
    EXPECT_EQ(sizeDiffs, 0);
}

} // namespace CreatureTest
