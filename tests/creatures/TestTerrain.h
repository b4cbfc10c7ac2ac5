// The hand-made triangle patterns and the tree type of the creature tests and benchmarks.
#pragma once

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

} // namespace CreatureTest
