// A running game of 20 x 20 cells with the minimal display grid and a few hand-made landscape
// types, triangle patterns and landscape graphics; every event 51 is recorded.
#pragma once

#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace LogicTest
{

struct SChange
{
    int kind;
    NJ7Logic::CMapPos node;
    int value;
    bool operator==(const SChange& o) const { return kind == o.kind && node == o.node && value == o.value; }
};

inline std::vector<SChange> g_changes;
inline int g_batchEnds = 0;

inline bool RecordChange(int event, int, int a, int b, int c)
{
    if (event == NJ7Logic::LE_MapChanged)
    {
        NJ7Logic::CMapPos node;
        node.SetPacked(b);
        g_changes.push_back({a, node, c});
    }
    else if (event == NJ7Logic::LE_MapChangeEnd)
        ++g_batchEnds;
    return true;
}

// Builds an area from {dx, dy, length} spans.
inline NJ7Logic::CMapArea* MakeArea(std::initializer_list<std::initializer_list<int>> spans)
{
    auto* area = new NJ7Logic::CMapArea(int(spans.size()));
    int i = 0;
    for (const auto& span : spans)
    {
        const int* v = span.begin();
        area->Span(i).dx = int16_t(v[0]);
        area->Span(i).dy = int16_t(v[1]);
        area->Span(i).length = v[2];
        ++i;
    }
    area->ComputeBounds();
    return area;
}

// The six neighbours and the node itself, as spans from an even row.
inline NJ7Logic::CMapArea* MakeHexArea() { return MakeArea({{-1, -1, 2}, {-1, 0, 3}, {-1, 1, 2}}); }

enum : int
{
    kPatternLand = 1,
    kPatternWater = 2,
    kTypeTree = 5,  // land, valency up to 10
    kTypeReed = 6,  // water
    kTypeStone = 7, // anywhere, keeps an owner player
    kTypeStump = 8  // land
};

class LogicMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game.CreateGame(20, 20, false, nullptr);
        using namespace NJ7Logic;
        STrianglePatternTypeData& land = g_pTrianglePatternTypes[kPatternLand];
        land.island = land.humanCanWalkOn = land.houseCanBeBuildOn = land.bioCanGrowOn = land.bioCanPlantOn = 1;
        g_pTrianglePatternTypes[kPatternWater].isWater = 1;
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i].patternA = g_LogicMapData.cells[i].patternB = kPatternLand;

        SLandscapeTypeData& tree = g_pLandscapeTypes[kTypeTree];
        tree.allowedOnLand = 1;
        tree.maximumValency = 10;
        g_pLandscapeTypes[kTypeReed].allowedOnWater = 1;
        g_pLandscapeTypes[kTypeReed].maximumValency = 5;
        SLandscapeTypeData& stone = g_pLandscapeTypes[kTypeStone];
        stone.allowedOnEverything = 1;
        stone.playerIdAllowed = 1;
        stone.maximumValency = 20;
        g_pLandscapeTypes[kTypeStump].allowedOnLand = 1;
        g_pLandscapeTypes[kTypeStump].maximumValency = 1;

        // gfx 0: a tree, one blocked node, the hexagon around it as its margin.
        m_tree = m_gfx.AddRecord(kTypeTree, 8);
        m_gfx.AddArea(m_tree, MA_Block, 0, MakeArea({{0, 0, 1}}));
        m_gfx.AddArea(m_tree, MA_Extra, 0, MakeHexArea());
        m_gfx.AddArea(m_tree, MA_Access, 0, MakeArea({{1, 0, 1}}));
        // gfx 1: a big stone whose footprint covers two nodes to its right and two below.
        m_stone = m_gfx.AddRecord(kTypeStone, 20);
        m_gfx.AddArea(m_stone, MA_Block, 0, MakeArea({{0, 0, 3}, {0, 1, 2}}));
        m_gfx.AddArea(m_stone, MA_Footprint, 0, MakeArea({{1, 0, 2}, {0, 1, 2}}));
        // gfx 2: reed without areas. gfx 3: a stump.
        m_reed = m_gfx.AddRecord(kTypeReed, 5);
        m_stump = m_gfx.AddRecord(kTypeStump, 1);

        CLogicEventManager::GetInstance()->Subscribe(LE_MapChanged, &RecordChange, 77, 1);
        CLogicEventManager::GetInstance()->Subscribe(LE_MapChangeEnd, &RecordChange, 77, 1);
        g_changes.clear();
        g_batchEnds = 0;
    }

    int CountChanges(int kind) const
    {
        int n = 0;
        for (const SChange& change : g_changes)
            n += change.kind == kind;
        return n;
    }

    static NJ7Logic::SLogicMapNode& Node(int x, int y) { return NJ7Logic::CLogicMap::GetNode(NJ7Logic::CMapPos(x, y)); }

    // Places inside a batch of its own.
    bool Place(int x, int y, int type, int valency, int gfx, bool force = false, int player = -1)
    {
        NJ7Logic::CMapChangeBatch::Begin();
        bool placed = NJ7Logic::CLogicMap::PlaceLandscape(NJ7Logic::CMapPos(x, y), type, valency, gfx, force, player);
        NJ7Logic::CMapChangeBatch::End();
        return placed;
    }

    NJ7Logic::CGame m_game;
    NJ7Logic::CMinimalDisplayGrid m_grid;
    NJ7Logic::CMinimalLandscapeGfxTable m_gfx;
    int m_tree = -1, m_stone = -1, m_reed = -1, m_stump = -1;
};

} // namespace LogicTest
