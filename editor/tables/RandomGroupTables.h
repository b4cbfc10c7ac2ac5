// The random group tables of the editor (data\edit\randomGroups\): the landscape categories, the
// landscape groups and landscape edit groups that the landscape brush places from, and the
// pattern groups and pattern edit groups of texture painting. One program-wide set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NJ7Editor
{

constexpr int kMainCategories = 4;
constexpr int kSubCategories = 14;
constexpr int kMaxCategorySubs = 20;
constexpr int kMaxGroupCategories = 10;
constexpr int kMaxGroupItems = 50;

struct SLandscapeCategory
{
    char name[50];
    uint32_t subCount;               // at most 20
    uint32_t subs[kMaxCategorySubs]; // each 0 .. 13
};

struct SRandomLandscapeGroup
{
    int32_t mainCount, subCount; // at most 10 each
    int32_t mains[kMaxGroupCategories];
    int32_t subs[kMaxGroupCategories];
    char name[50];
    int32_t itemCount; // at most 50
    int32_t landscape[kMaxGroupItems];
    int32_t amount[kMaxGroupItems];
    int32_t weight[kMaxGroupItems];
    int32_t totalWeight;
    uint8_t ignoreBlocks;
};

struct SRandomPatternGroup
{
    char name[30];
    int32_t patternGroup; // the pattern edit group of its PatternDesc, -1 none
    int32_t macroMap;     // -1 none
    int32_t paletteIndex;
    int32_t itemCount; // at most 50
    int32_t pattern[kMaxGroupItems];
    int32_t weight[kMaxGroupItems];
    int32_t totalWeight;
};

class CRandomGroupTables
{
public:
    // Reads the landscape groups, the pattern groups, the category names, the categories, the
    // landscape edit groups and the pattern edit groups, in this order. A file that cannot be
    // read, or whose sections are not as they must be, is reported and leaves its table empty.
    static void Load();
    static void Free();

    static const std::vector<SLandscapeCategory>& GetCategories() { return s_categories; }
    // Empty until the category names are read.
    static const char* GetSubCategoryName(int sub);
    static const std::vector<SRandomLandscapeGroup>& GetLandscapeGroups() { return s_landscapeGroups; }
    static const std::vector<SRandomLandscapeGroup>& GetLandscapeEditGroups() { return s_landscapeEditGroups; }
    static const std::vector<SRandomPatternGroup>& GetPatternGroups() { return s_patternGroups; }
    static const std::vector<SRandomPatternGroup>& GetPatternEditGroups() { return s_patternEditGroups; }

    // Null outside the table.
    static const SRandomLandscapeGroup* GetLandscapeGroup(int index);
    static const SRandomPatternGroup* GetPatternEditGroup(int index);

    // -1 when none (names ignore case).
    static int FindLandscapeGroup(const char* name);
    static int FindPatternEditGroupByGroup(int patternGroup);

private:
    static inline std::vector<SLandscapeCategory> s_categories;
    static inline std::vector<std::string> s_subNames;
    static inline std::vector<SRandomLandscapeGroup> s_landscapeGroups;
    static inline std::vector<SRandomLandscapeGroup> s_landscapeEditGroups;
    static inline std::vector<SRandomPatternGroup> s_patternGroups;
    static inline std::vector<SRandomPatternGroup> s_patternEditGroups;
};

} // namespace NJ7Editor
