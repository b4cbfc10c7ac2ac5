// The editor tables of the edit tests and benchmarks: macro maps, pattern priorities, pattern
// and landscape edit groups that name the demo engine's graphics, read from a game root of
// their own (a scratch folder), so that parallel runs never share a file. Build it after the
// engine root and the engine-backed graphics lookups.
#pragma once

#include "editor/macromaps/MacroMaps.h"
#include "editor/operations/EditTables.h"

#include "TestSupport.h"
#include "base/core/NoCase.h"
#include "base/files/NativePath.h"
#include "engine/access/EngineAccess.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace EditTest
{

// Slots of the test's pattern edit groups (and the palette indices of the demo templates).
enum TTestSlot
{
    TS_Meadow = 0,
    TS_Water = 1,
    TS_Rock = 2,
    TS_Flat = 3, // a stamp of one column: no extent to tile
    TS_Sand = 4,
    // Sizes both name arrays in CEditTestTables and the loop over them, so a new slot needs an
    // entry at its own place in each array; one left out would be a null pointer there.
    TS_Count
};

// The test's landscape edit groups.
enum TTestGroup
{
    TG_Trees = 0,       // oak, pine, reed
    TG_FirstWeightZero, // oak 0, pine 5
    TG_NoWeight,        // weights summing to 0
    TG_Ground,          // flowers and grass tufts, ignoring blocks
};

namespace TableData
{
using NJ7Editor::CMacroMap;
using NJ7Logic::CMapPos;
inline int Landscape(const char* name) { return NJ7Engine::FindLandscapeGfxByName(name); }

inline void WriteScratch(const std::filesystem::path& root, const std::string& relative, const std::string& text)
{
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    TestSupport::WriteNativeFile(path.string(), text);
}

// A stamp of w x h cells whose triangles take the names by the pattern (x + y) mod names.
inline std::string Stamp(int w, int h, const std::vector<std::string>& names, const std::string& extra)
{
    // Names must hold at least one entry, because its size is the divisor below. The triangle
    // number t is added to x + y, so with two names cell (0, 0) takes name 0 for triangle 0 and
    // name 1 for triangle 1, and cell (1, 0) the reverse. With one name the remainder is 0
    // everywhere.
    std::string text = "[map]\nversion 1\nsize " + std::to_string(w) + " " + std::to_string(h) + "\ncenter 0 0\n";
    for (const std::string& name : names)
        text += "patname \"" + name + "\"\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int t = 0; t < 2; ++t)
                text += "pat " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string((x + y + t) % int(names.size())) + " " + std::to_string(t) + "\n";
    return text + extra;
}

// Meadow and rock have two entries each, with different palette indices and heights, and just one
// entry of each pair names a transition. The stamp paths are written with backslashes and
// lower-case folders while the files go to Data/Edit/MacroMaps, so the two match only where case
// and slash direction are ignored.
inline const char* kPriorities = R"(
[PatternPriority]
PatternDesc "shallow water" "water"
PaletteIndex 56
MacroMap "data\edit\macromaps\water_stamp.ini"
Height 5 4
Transitions "water shore"

[PatternPriority]
PatternDesc "sand" "land"
PaletteIndex 46
MacroMap "data\edit\macromaps\sand_stamp.ini"
Height 20 4

[PatternPriority]
PatternDesc "meadow" "land"
PaletteIndex 26
MacroMap "data\edit\macromaps\meadow_stamp.ini"
Height 45 8

[PatternPriority]
PatternDesc "meadow" "land"
PaletteIndex 16
MacroMap "data\edit\macromaps\meadow_stamp.ini"
Height 40 8
Transitions "meadow over sand"

[PatternPriority]
PatternDesc "rock" "mountain"
PaletteIndex 116
MacroMap "data\edit\macromaps\rock_stamp.ini"
Height 70 10

[PatternPriority]
PatternDesc "rock" "mountain"
PaletteIndex 126
MacroMap "data\edit\macromaps\rock_stamp.ini"
Height 90 20
Transitions "rock edge"
)";

// Finds a macro map by the end of its name, ignoring case, so the caller can leave out the folder.
// The first match wins, and -1 means that none fits.
inline int FindStamp(const NJ7Editor::CMacroMaps& maps, const char* file)
{
    for (int i = 0; i < maps.GetCount(); ++i)
    {
        const char* name = maps.GetMacroMapName(i);
        const size_t n = std::strlen(name), m = std::strlen(file);
        // The length test comes first, since a shorter name would put the pointer before its
        // start. For a name of 34 characters and a file of 14, the comparison starts at character
        // 20.
        if (n >= m && Grundbau::GB_EqualNoCase(name + n - m, file))
            return i;
    }
    return -1;
}

inline NJ7Editor::SRandomLandscapeGroup LandscapeGroup(std::initializer_list<std::pair<int, int>> items,
                                                       bool ignoreBlocks)
{
    // The loop counts and sums on from this value-initialised group, and itemCount is also the
    // next free index, so it is raised last. Weights 1, 1 and 2 give three items and a totalWeight
    // of 4. The list must fit the group's arrays.
    NJ7Editor::SRandomLandscapeGroup group{};
    for (const auto& [landscape, weight] : items)
    {
        group.landscape[group.itemCount] = landscape;
        group.amount[group.itemCount] = 1;
        group.weight[group.itemCount] = weight;
        group.totalWeight += weight;
        ++group.itemCount;
    }
    group.ignoreBlocks = ignoreBlocks ? 1 : 0;
    return group;
}

} // namespace TableData

class CEditTestTables
{
public:
    explicit CEditTestTables(const std::filesystem::path& root)
    {
        using namespace TableData;

        // The tables of a scratch game root, read while it is the current folder.
        const std::string macro = "Data/Edit/MacroMaps/";
        WriteScratch(root, macro + "meadow_stamp.ini",
                     Stamp(4, 4, {"meadow", "forest floor"},
                           "landname \"oak\"\nlandname \"reed\"\nland 1 1 0 1\nland 5 3 1 1\nhgt 1 1 3\n"));
        WriteScratch(root, macro + "water_stamp.ini", Stamp(4, 4, {"shallow water", "deep water"}, ""));
        WriteScratch(root, macro + "rock_stamp.ini", Stamp(4, 4, {"rock", "mountain"}, "hgt 0 0 5\nhgt 1 1 5\n"));
        WriteScratch(root, macro + "sand_stamp.ini", Stamp(4, 4, {"sand"}, ""));
        WriteScratch(root, macro + "flat_stamp.ini", Stamp(1, 4, {"sand"}, ""));
        WriteScratch(root, "Data/Edit/MapGeneration/PatternPrioritys.ini", kPriorities);
        // Names resolved against one current folder need not hold in another, so the cache is
        // emptied on the way into the scratch root and again on the way back.
        Grundbau::GB_NativePath_ClearCache();
        const std::filesystem::path demo = std::filesystem::current_path();
        // The files must be written before this, as it also needs the folder to exist. The current
        // folder belongs to the whole process, so the demo root is put back as soon as both tables
        // are read.
        std::filesystem::current_path(root);
        m_macroMaps = std::make_unique<NJ7Editor::CMacroMaps>();
        m_priorities.Load("Data\\Edit\\MapGeneration\\PatternPrioritys.ini");
        std::filesystem::current_path(demo);
        Grundbau::GB_NativePath_ClearCache();

        // In the order of TTestSlot, because the loop below takes the slot as the index into both
        // arrays and pushes the groups in that order.
        const char* stamps[TS_Count] = {"meadow_stamp.ini", "water_stamp.ini", "rock_stamp.ini", "flat_stamp.ini",
                                        "sand_stamp.ini"};
        const char* groups[TS_Count] = {"land", "water", "mountain", "all", "land"};
        for (int slot = 0; slot < TS_Count; ++slot)
        {
            NJ7Editor::SRandomPatternGroup group{};
            std::snprintf(group.name, sizeof group.name, "%s", stamps[slot]);
            group.macroMap = FindStamp(*m_macroMaps, stamps[slot]);
            group.patternGroup = NJ7Engine::FindPatternEditGroup(groups[slot]);
            m_patternGroups.push_back(group);
        }
        // The pushes follow the order of TTestGroup, whose values are used as indices into this
        // vector.
        m_landscapeGroups.push_back(
            LandscapeGroup({{Landscape("oak"), 1}, {Landscape("pine"), 1}, {Landscape("reed"), 2}}, false));
        m_landscapeGroups.push_back(LandscapeGroup({{Landscape("oak"), 0}, {Landscape("pine"), 5}}, false));
        m_landscapeGroups.push_back(LandscapeGroup({{Landscape("oak"), 0}, {Landscape("pine"), 0}}, false));
        m_landscapeGroups.push_back(LandscapeGroup({{Landscape("flowers"), 1}, {Landscape("grass tuft"), 1}}, true));

        m_tables.priorities = &m_priorities;
        // Goes through m_macroMaps at each call, so a replaced CMacroMaps object is picked up
        // without setting the tables again.
        m_tables.macroMap = [this](int index) -> const CMacroMap* { return m_macroMaps->GetMacroMap(index); };
        // A group outside the vector gives null. The pointer leads into the vector itself, so
        // adding groups later can invalidate one that a caller still holds.
        m_tables.patternEditGroup = [this](int group) -> const NJ7Editor::SRandomPatternGroup*
        { return group >= 0 && size_t(group) < m_patternGroups.size() ? &m_patternGroups[size_t(group)] : nullptr; };
        // Turns a pattern group number into a slot, or -1. The first slot wins: meadow and sand
        // both use "land", so that group gives slot 0 and never slot 4.
        m_tables.findPatternEditGroupByDesc = [this](int group)
        {
            for (size_t i = 0; i < m_patternGroups.size(); ++i)
                if (m_patternGroups[i].patternGroup == group)
                    return int(i);
            return -1;
        };
        m_tables.landscapeEditGroup = [this](int group) -> const NJ7Editor::SRandomLandscapeGroup* {
            return group >= 0 && size_t(group) < m_landscapeGroups.size() ? &m_landscapeGroups[size_t(group)] : nullptr;
        };
    }
    // m_tables points at m_priorities and its lambdas hold this, so a copy would still refer to
    // the object it came from. Deleting the copy also leaves the class without a move.
    CEditTestTables(const CEditTestTables&) = delete;
    CEditTestTables& operator=(const CEditTestTables&) = delete;

    std::unique_ptr<NJ7Editor::CMacroMaps> m_macroMaps;
    NJ7Editor::CPatternPriorityTable m_priorities;
    std::vector<NJ7Editor::SRandomPatternGroup> m_patternGroups;
    std::vector<NJ7Editor::SRandomLandscapeGroup> m_landscapeGroups;
    // Declared last and so destroyed first, before the members that its pointer and lambdas refer
    // to.
    NJ7Editor::SEditTables m_tables;
};

} // namespace EditTest
