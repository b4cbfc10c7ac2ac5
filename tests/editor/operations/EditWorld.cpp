#include "EditWorld.h"

#include "base/core/NoCase.h"

#include <cstring>

using NJ7Editor::CMacroMap;
using NJ7Logic::CMapPos;

namespace EditTest
{

namespace
{

void WriteScratch(const std::filesystem::path& root, const std::string& relative, const std::string& text)
{
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    TestSupport::WriteNativeFile(path.string(), text);
}

// A stamp of w x h cells whose triangles take the names by the pattern (x + y) mod names.
std::string Stamp(int w, int h, const std::vector<std::string>& names, const std::string& extra)
{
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

const char* kPriorities = R"(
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

int FindStamp(const NJ7Editor::CMacroMaps& maps, const char* file)
{
    for (int i = 0; i < maps.GetCount(); ++i)
    {
        const char* name = maps.GetMacroMapName(i);
        const size_t n = std::strlen(name), m = std::strlen(file);
        if (n >= m && Grundbau::GB_EqualNoCase(name + n - m, file))
            return i;
    }
    return -1;
}

NJ7Editor::SRandomLandscapeGroup LandscapeGroup(std::initializer_list<std::pair<int, int>> items, bool ignoreBlocks)
{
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

} // namespace

EditWorldTest::EditWorldTest()
{
    m_game.LinkGoodTypeGraphics();
    // The tables of a scratch game root, read while it is the current folder.
    const std::filesystem::path root = std::filesystem::path(TestSupport::ScratchFile("root")).parent_path() / "root";
    const std::string macro = "Data/Edit/MacroMaps/";
    WriteScratch(root, macro + "meadow_stamp.ini",
                 Stamp(4, 4, {"meadow", "forest floor"},
                       "landname \"oak\"\nlandname \"reed\"\nland 1 1 0 1\nland 5 3 1 1\nhgt 1 1 3\n"));
    WriteScratch(root, macro + "water_stamp.ini", Stamp(4, 4, {"shallow water", "deep water"}, ""));
    WriteScratch(root, macro + "rock_stamp.ini", Stamp(4, 4, {"rock", "mountain"}, "hgt 0 0 5\nhgt 1 1 5\n"));
    WriteScratch(root, macro + "sand_stamp.ini", Stamp(4, 4, {"sand"}, ""));
    WriteScratch(root, macro + "flat_stamp.ini", Stamp(1, 4, {"sand"}, ""));
    WriteScratch(root, "Data/Edit/MapGeneration/PatternPrioritys.ini", kPriorities);
    Grundbau::GB_NativePath_ClearCache();
    const std::filesystem::path demo = std::filesystem::current_path();
    std::filesystem::current_path(root);
    m_macroMaps = std::make_unique<NJ7Editor::CMacroMaps>();
    m_priorities.Load("Data\\Edit\\MapGeneration\\PatternPrioritys.ini");
    std::filesystem::current_path(demo);
    Grundbau::GB_NativePath_ClearCache();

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
    m_landscapeGroups.push_back(LandscapeGroup({{Landscape("oak"), 1}, {Landscape("pine"), 1}, {Landscape("reed"), 2}},
                                               false));
    m_landscapeGroups.push_back(LandscapeGroup({{Landscape("oak"), 0}, {Landscape("pine"), 5}}, false));
    m_landscapeGroups.push_back(LandscapeGroup({{Landscape("oak"), 0}, {Landscape("pine"), 0}}, false));
    m_landscapeGroups.push_back(LandscapeGroup({{Landscape("flowers"), 1}, {Landscape("grass tuft"), 1}}, true));

    m_tables.priorities = &m_priorities;
    m_tables.macroMap = [this](int index) -> const CMacroMap* { return m_macroMaps->GetMacroMap(index); };
    m_tables.patternEditGroup = [this](int group) -> const NJ7Editor::SRandomPatternGroup*
    { return group >= 0 && size_t(group) < m_patternGroups.size() ? &m_patternGroups[size_t(group)] : nullptr; };
    m_tables.findPatternEditGroupByDesc = [this](int group)
    {
        for (size_t i = 0; i < m_patternGroups.size(); ++i)
            if (m_patternGroups[i].patternGroup == group)
                return int(i);
        return -1;
    };
    m_tables.landscapeEditGroup = [this](int group) -> const NJ7Editor::SRandomLandscapeGroup*
    { return group >= 0 && size_t(group) < m_landscapeGroups.size() ? &m_landscapeGroups[size_t(group)] : nullptr; };
    m_generator = std::make_unique<NJ7Editor::CTemplateMapGenerator>(m_tables, m_crtRandom);
    m_context.tables = &m_tables;
    m_context.random = &m_toolRandom;
    m_context.generator = m_generator.get();
}

EditWorldTest::~EditWorldTest() = default;

void EditWorldTest::NewMeadowGame(int w, int h)
{
    m_game.CreateGame(w, h, false, nullptr);
    PaintRect(0, 0, w - 1, h - 1, "meadow");
    Batch(
        [&]
        {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    NJ7Editor::SetHeight(CMapPos(x, y), 50);
        });
}

void EditWorldTest::PaintRect(int x0, int y0, int x1, int y1, const char* pattern)
{
    const int index = Pattern(pattern);
    Batch(
        [&]
        {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), true, index);
                    NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), false, index);
                }
        });
}

std::string EditWorldTest::SaveMapBytes()
{
    const std::string path = TestSupport::ScratchFile("map.dat");
    {
        Grundbau::CFile file(path.c_str(), false);
        file.OpenForWriting(true);
        EXPECT_TRUE(NJ7Logic::WriteMapData(file));
    }
    return TestSupport::ReadNativeFile(path);
}

bool EditWorldTest::LoadMapBytes(const std::string& bytes)
{
    const std::string path = TestSupport::ScratchFile("map_in.dat");
    TestSupport::WriteNativeFile(path, bytes);
    Grundbau::CFile file(path.c_str(), false);
    file.SetSoftErrors(true);
    return file.OpenForReading(false) && NJ7Logic::ReadMapData(file);
}

} // namespace EditTest
