// What the editor's table loaders share: the files' paths, copying names into fixed fields, and
// reading a key's value list.
#pragma once

#include "base/files/IniFile.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace NJ7Editor
{

constexpr const char* kLandscapeGroupsFile = "data\\edit\\randomGroups\\random_groups_landscapes.ini";
constexpr const char* kPatternGroupsFile = "data\\edit\\randomGroups\\random_groups_patterns.ini";
constexpr const char* kLandscapeEditGroupsFile = "data\\edit\\randomGroups\\random_groups_landscapes_edit_external.ini";
constexpr const char* kPatternEditGroupsFile = "data\\edit\\randomGroups\\random_groups_patterns_edit_external.ini";
constexpr const char* kPatternPrioritiesFile = "Data\\Edit\\MapGeneration\\PatternPrioritys.ini";
constexpr const char* kLandscapeElementsFile = "Data\\Edit\\MapGeneration\\LandscapeElements.ini";
constexpr const char* kTransitionLandscapesFile = "Data\\Edit\\MapGeneration\\TransitionLandscapes.ini";

// Copies at most N - 1 characters and a terminator; a null text gives an empty field.
template <size_t N>
void CopyTableName(char (&field)[N], const char* text, size_t keep = N - 1)
{
    std::memset(field, 0, N);
    if (text)
        std::strncpy(field, text, keep < N - 1 ? keep : N - 1);
}

// The strings of the current key, while the next value is a string.
inline std::vector<std::string> ReadStringList(Grundbau::CIniFileReader& ini)
{
    std::vector<std::string> list;
    while (ini.PeekValueType() == Grundbau::CIniFileReader::VT_String)
    {
        const char* s = ini.ReadString();
        if (!s)
            break;
        list.emplace_back(s);
    }
    return list;
}

// The next value when it is a string, else null (the key's value is missing).
inline const char* ReadTableString(Grundbau::CIniFileReader& ini)
{
    return ini.PeekValueType() == Grundbau::CIniFileReader::VT_String ? ini.ReadString() : nullptr;
}

} // namespace NJ7Editor
