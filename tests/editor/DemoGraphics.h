// A small set of graphics names entered into the tests' graphics table, for tests of the table
// rules on files of their own (the demo root's tables are tested against the engine).
#pragma once

#include "EditorGraphicsTable.h"

#include <filesystem>
#include <string>

namespace EditorTest
{

constexpr const char* kDemoPatternGroups[20] = {
    "grass",    "meadow",       "sand", "beach", "water",        "deep water", "swamp", "desert", "earth",  "rock",
    "mountain", "mountain all", "snow", "ice",   "forest floor", "moss",       "heath", "clay",   "gravel", "lava"};
constexpr const char* kDemoPatterns[20] = {
    "grass",    "meadow",       "sand", "beach", "water",       "deepwater", "swamp", "desert", "earth",  "rock",
    "mountain", "mountainpeak", "snow", "ice",   "forestfloor", "moss",      "heath", "clay",   "gravel", "lava"};

inline void FillDemoGraphics(CEditorGraphicsTable& gfx)
{
    for (const char* group : kDemoPatternGroups)
        gfx.AddPatternEditGroup(group);
    for (int i = 0; i < 20; ++i)
        gfx.AddPattern(kDemoPatterns[i], i == 10 || i == 11 ? 2 : 1, {i == 11 ? 10 : i, i == 10 ? 11 : i});
    const char* landscapes[] = {"oak",  "pine",    "birch",     "stone",     "bush",
                                "reed", "flowers", "mushrooms", "rock pile", "cactus"};
    for (const char* landscape : landscapes)
        gfx.AddLandscape(landscape, 4);
    int point = 0;
    for (const char* transition :
         {"grass_sand", "sand_water", "grass_meadow", "grass_rock", "grass_mountain", "mountain_snow"})
        gfx.AddTransition(transition, ++point);
    for (const char* house : {"hut", "warehouse", "barracks"})
        gfx.AddHouse(house);
}

// The demo game root the build assembles.
inline std::string DemoRoot() { return DEMO_ROOT_DIR; }

} // namespace EditorTest
