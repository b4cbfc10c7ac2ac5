// The pattern priorities of the template map generator (PatternPrioritys.ini): one entry per
// section, at most 30; the entry's index is its priority.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NJ7Editor
{

constexpr int kMaxPatternPriorities = 30;

struct SPatternPriority
{
    int32_t transitions[4];
    uint32_t transitionCount;
    int32_t macroMap; // -1 none
    int32_t paletteIndex;
    int32_t pattern;      // pattern graphics, -1 none
    int32_t patternGroup; // pattern edit group, -1 none
    int32_t checkMasks[3];
    uint32_t checkMaskCount;
    int32_t transitionPointType; // of the last transition read
    int32_t heightBase, heightSpread;
    uint8_t isSet;
    // The resolved references.
    std::string macroMapName;
    std::string patternName;
    std::string patternGroupName;
};

class CPatternPriorityTable
{
public:
    // Empty (without a message) when the file cannot be read.
    void Load(const char* path = nullptr);
    void Free() { m_entries.clear(); }

    int GetCount() const { return int(m_entries.size()); }
    // Null outside the table.
    const SPatternPriority* GetEntry(int index) const;

    // The highest entry index whose pattern edit group is one of the pattern's; -1 when the
    // pattern's logic type is 0 or none matches.
    int PriorityOfPatternIndex(int pattern) const;
    int FindByGroup(int patternGroup) const;
    int FindByPointType(int pointType) const;

private:
    std::vector<SPatternPriority> m_entries;
};

} // namespace NJ7Editor
