// The hand-made triangle patterns and the tree type of the creature tests and benchmarks.
#pragma once

#include "base/core/Random.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

namespace CreatureTest
{

enum : int
{
    kMeadow = 1,    // land, resistance 2
    kForest = 2,    // land, resistance 4
    kWater = 3,     // water, resistance 6
    kDeepWater = 4, // water, resistance 10
    kRock = 5,      // land, resistance 13
    kBorder = 6,    // neither land nor water
    kCliff = 7,     // land, resistance 40: beyond the cost field
    kTreeType = 5
};

inline void SetUpPatterns()
{
    auto set = [](int pattern, bool island, bool water, int resistance)
    {
        NJ7Logic::STrianglePatternTypeData& data = NJ7Logic::g_pTrianglePatternTypes[pattern];
        data = {};
        data.island = island;
        data.isWater = water;
        data.moveResistance = resistance;
    };
    set(kMeadow, true, false, 2);
    set(kForest, true, false, 4);
    set(kWater, false, true, 6);
    set(kDeepWater, false, true, 10);
    set(kRock, true, false, 13);
    set(kBorder, false, false, 10);
    set(kCliff, true, false, 40);
    NJ7Logic::SLandscapeTypeData& tree = NJ7Logic::g_pLandscapeTypes[kTreeType];
    tree.allowedOnLand = 1;
    tree.maximumValency = 10;
}

// The tree graphic: its block area is its own node.
inline int AddTreeGraphic(NJ7Logic::CMinimalLandscapeGfxTable& gfx)
{
    const int tree = gfx.AddRecord(kTreeType, 10);
    auto* block = new NJ7Logic::CMapArea(1);
    block->Span(0) = {0, 0, 1};
    block->ComputeBounds();
    gfx.AddArea(tree, NJ7Logic::MA_Block, 0, block);
    return tree;
}

// Meadow and forest at random with square lakes (every fifth a rock) of half-width 1..3, set
// without events on a square map of the cell size; the derived values are the caller's.
inline void PaintLakeTerrain(Grundbau::CRandom& random, int cells, int lakes)
{
    using NJ7Logic::g_LogicMapData;
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i].patternA = g_LogicMapData.cells[i].patternB = (random.Next() % 3) ? kMeadow : kForest;
    for (int lake = 0; lake < lakes; ++lake)
    {
        int cx = 4 + int(random.Next() % unsigned(cells - 8)), cy = 4 + int(random.Next() % unsigned(cells - 8));
        int r = 1 + int(random.Next() % 3);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
            {
                NJ7Logic::SLogicMapCell& cell = g_LogicMapData.cells[y * cells + x];
                cell.patternA = cell.patternB = uint8_t((lake % 5 == 0) ? kRock : kWater);
            }
    }
}

} // namespace CreatureTest
