/*
 * Fills the program-wide group tables from four ini files and looks entries up in them. Load
 * empties all tables and then reads one file after the other; a file that fails is reported and
 * does not stop the next. The plain and the edit variant of a group share one reader function, and
 * its editGroups flag decides which keys count. Names of landscapes, patterns and macro maps
 * become indices during reading, and items that are not found are left out. The lookups hand out
 * pointers into the static vectors, which the next Load or Free makes invalid.
 */
#include "editor/tables/RandomGroupTables.h"

#include "base/core/Error.h"
#include "base/core/NoCase.h"
#include "editor/graphics/EditorGraphics.h"
#include "editor/macromaps/MacroMaps.h"
#include "editor/tables/TableFiles.h"

#include <algorithm>

namespace NJ7Editor
{
namespace
{

using Grundbau::CIniFileReader;
using Grundbau::GB_EqualNoCase;

// The octal escape 374 is the u umlaut in Latin-1, written this way so that the byte does not
// depend on the encoding of the source. The %s takes the file's path.
const char* const kInvalidGerman = "Das Ini-File ist nicht g\374ltig!\n%s";
const char* const kInvalid = "The ini file is not valid!\n%s";

// Reads one item as name, amount and weight. All three values are taken before the item is judged,
// and a rejected item leaves the group as it was, so totalWeight stays the sum of the stored
// weights.
void AddLandscapeItem(SRandomLandscapeGroup& group, CIniFileReader& ini)
{
    const char* name = ReadTableString(ini);
    const int landscape = GetEditorGraphics().FindLandscape(name);
    int amount = ini.ReadInt();
    const int weight = ini.ReadInt();
    if (group.itemCount >= kMaxGroupItems || landscape < 0)
        return;
    // The upper bound is applied last and therefore wins. With a highest valency of 6, an amount
    // of 0 becomes 1 and an amount of 9 becomes 6.
    amount = std::max(amount, 1);
    amount = std::min(amount, GetEditorGraphics().GetLandscapeMaxValency(landscape));
    group.landscape[group.itemCount] = landscape;
    group.amount[group.itemCount] = amount;
    group.weight[group.itemCount] = weight;
    ++group.itemCount;
    group.totalWeight += weight;
}

// Appends a value while there is room and drops it without a message once the list holds 10.
// Taking the array by reference ties the function to lists of exactly that size.
void AddCategory(int32_t (&list)[kMaxGroupCategories], int32_t& count, int value)
{
    if (count < kMaxGroupCategories)
        list[count++] = value;
}

// Steps 1 and 5: landscape groups; the edit groups also carry categories.
std::vector<SRandomLandscapeGroup> ReadLandscapeGroups(CIniFileReader& ini, bool editGroups)
{
    std::vector<SRandomLandscapeGroup> groups;
    // Counting first tells a file without such sections, which is worth a warning, from one with
    // empty sections, and gives the size to reserve.
    const int count = ini.CountSections("rndGfxLandscapes");
    if (count == 0)
    {
        Grundbau::GB_Warning("There are no [%s] groups!\n%s", "rndGfxLandscapes", ini.GetPath());
        return groups;
    }
    groups.reserve(size_t(count));
    for (const char* s = ini.FindSection("rndGfxLandscapes"); s; s = ini.FindNextSection("rndGfxLandscapes"))
    {
        SRandomLandscapeGroup group{};
        if (editGroups)
        {
            // Every edit group belongs to main category 0 and sub-category 0.
            AddCategory(group.mains, group.mainCount, 0);
            // The two zeros take the first slot of each list, which leaves 9 further categories
            // for the file to name.
            AddCategory(group.subs, group.subCount, 0);
        }
        while (ini.NextKey())
        {
            const char* key = ini.GetName();
            if (GB_EqualNoCase(key, "groupname"))
                CopyTableName(group.name, ReadTableString(ini));
            else if (GB_EqualNoCase(key, "groupitem"))
                AddLandscapeItem(group, ini);
            else if (editGroups && GB_EqualNoCase(key, "categoryMain"))
            {
                const int value = ini.ReadInt();
                // Category 0 is already in the list, so a 0 from the file is not added a second
                // time. Other values are not checked for duplicates.
                if (value != 0)
                    AddCategory(group.mains, group.mainCount, value);
            }
            else if (editGroups && GB_EqualNoCase(key, "categorySub"))
            {
                const int value = ini.ReadInt();
                if (value != 0)
                    AddCategory(group.subs, group.subCount, value);
            }
            else if (editGroups && GB_EqualNoCase(key, "ignoreBlocks"))
                group.ignoreBlocks = 1;
        }
        // A group is stored even when none of its items was accepted, so indices follow the order
        // of the sections.
        groups.push_back(group);
    }
    return groups;
}

// Steps 2 and 6: pattern groups; the edit groups name no weights and carry a macro map, a
// pattern description and a palette index.
std::vector<SRandomPatternGroup> ReadPatternGroups(CIniFileReader& ini, bool editGroups)
{
    std::vector<SRandomPatternGroup> groups;
    const int count = ini.CountSections("rndGfxPatterns");
    if (count == 0)
    {
        Grundbau::GB_Warning("There are no [%s] groups!\n%s", "rndGfxPatterns", ini.GetPath());
        return groups;
    }
    const IEditorGraphics& gfx = GetEditorGraphics();
    groups.reserve(size_t(count));
    for (const char* s = ini.FindSection("rndGfxPatterns"); s; s = ini.FindNextSection("rndGfxPatterns"))
    {
        SRandomPatternGroup group{};
        // Both references are optional, and 0 would name a real entry, so they start at -1.
        group.patternGroup = -1;
        group.macroMap = -1;
        while (ini.NextKey())
        {
            const char* key = ini.GetName();
            if (GB_EqualNoCase(key, "groupname"))
                CopyTableName(group.name, ReadTableString(ini));
            else if (GB_EqualNoCase(key, "groupitem"))
            {
                const int pattern = gfx.FindPattern(ReadTableString(ini));
                // Edit groups have no weight in the file, so none is read. Their weights and
                // totalWeight stay 0 and cannot drive a weighted choice.
                const int weight = editGroups ? 0 : ini.ReadInt();
                // Here continue moves to the next key of the same section, so one unknown pattern
                // costs only its own item.
                if (group.itemCount >= kMaxGroupItems || pattern < 0)
                    continue;
                group.pattern[group.itemCount] = pattern;
                group.weight[group.itemCount] = weight;
                ++group.itemCount;
                group.totalWeight += weight;
            }
            else if (editGroups && GB_EqualNoCase(key, "MacroMap"))
                group.macroMap = FindMacroMap(ReadTableString(ini));
            else if (editGroups && GB_EqualNoCase(key, "PatternDesc"))
            {
                // The call is still needed to step over the first string, because the edit group
                // is the second one.
                ReadTableString(ini); // the pattern's name is not used
                group.patternGroup = gfx.FindPatternEditGroup(ReadTableString(ini));
            }
            else if (editGroups && GB_EqualNoCase(key, "PaletteIndex"))
                group.paletteIndex = ini.ReadInt();
        }
        groups.push_back(group);
    }
    return groups;
}

} // namespace

// Empties all six tables. Afterwards the index lookups give null, the name lookup gives an empty
// text and the searches give -1.
void CRandomGroupTables::Free()
{
    s_categories.clear();
    s_subNames.clear();
    s_landscapeGroups.clear();
    s_landscapeEditGroups.clear();
    s_patternGroups.clear();
    s_patternEditGroups.clear();
}

// Each reader lives in its own block, so it is gone before the next file is opened. The landscape
// edit file supplies three tables at once: categories, sub-category names and edit groups.
void CRandomGroupTables::Load()
{
    Free();
    {
        CIniFileReader ini(kLandscapeGroupsFile);
        if (!ini.IsLoaded())
            Grundbau::GB_Warning(kInvalidGerman, kLandscapeGroupsFile);
        else
            s_landscapeGroups = ReadLandscapeGroups(ini, false);
    }
    {
        CIniFileReader ini(kPatternGroupsFile);
        if (!ini.IsLoaded())
            Grundbau::GB_Warning(kInvalid, kPatternGroupsFile);
        else
            s_patternGroups = ReadPatternGroups(ini, false);
    }
    {
        CIniFileReader ini(kLandscapeEditGroupsFile);
        if (!ini.IsLoaded())
        {
            Grundbau::GB_Warning(kInvalidGerman, kLandscapeEditGroupsFile);
            Grundbau::GB_Warning(kInvalid, kLandscapeEditGroupsFile);
        }
        else
        {
            // Category names: exactly one section.
            if (ini.CountSections("rndGfxLandscapeCategoryNames") != 1)
                Grundbau::GB_Warning("There must be exactly one [%s] group!\n%s", "rndGfxLandscapeCategoryNames",
                                     ini.GetPath());
            else
            {
                // Both tables get their full size before any name is read, so a category the file
                // does not name still exists with an empty name. The vector must keep this size
                // below, as selected points into it.
                s_categories.assign(kMainCategories, SLandscapeCategory{});
                s_subNames.assign(kSubCategories, std::string());
                // Makes the single section the current one, so that NextKey walks its keys.
                ini.FindSection("rndGfxLandscapeCategoryNames");
                while (ini.NextKey())
                {
                    const bool main = GB_EqualNoCase(ini.GetName(), "categoryMain");
                    if (!main && !GB_EqualNoCase(ini.GetName(), "categorySub"))
                        continue;
                    const int index = ini.ReadInt();
                    const char* name = ReadTableString(ini);
                    // An index outside its table is ignored. Sub-category names are cut to 49
                    // characters, which is also what fits the 50-byte name of a main category.
                    if (main && index >= 0 && index < kMainCategories)
                        CopyTableName(s_categories[size_t(index)].name, name);
                    else if (!main && index >= 0 && index < kSubCategories)
                        s_subNames[size_t(index)] = std::string(name ? name : "").substr(0, 49);
                }
                // The categories: one section per main category.
                if (ini.CountSections("rndGfxLandscapeCategory") != kMainCategories)
                    Grundbau::GB_Warning("Wrong number of [%s] groups!\n%s", "rndGfxLandscapeCategory", ini.GetPath());
                else
                    for (const char* s = ini.FindSection("rndGfxLandscapeCategory"); s;
                         s = ini.FindNextSection("rndGfxLandscapeCategory"))
                    {
                        // The section says through categoryMain which category it fills, so that
                        // key must come before its categorySub keys. Until then, and after a main
                        // index out of range, selected is null and the sub-categories are skipped.
                        SLandscapeCategory* selected = nullptr;
                        while (ini.NextKey())
                        {
                            if (GB_EqualNoCase(ini.GetName(), "categoryMain"))
                            {
                                const int main = ini.ReadInt();
                                selected = main >= 0 && main < kMainCategories ? &s_categories[size_t(main)] : nullptr;
                            }
                            else if (GB_EqualNoCase(ini.GetName(), "categorySub") && selected)
                            {
                                const int sub = ini.ReadInt();
                                // Keeps the promise of the header: at most 20 sub-categories, each
                                // from 0 to 13. The range check comes before the cast to unsigned.
                                if (sub >= 0 && sub < kSubCategories && selected->subCount < kMaxCategorySubs)
                                    selected->subs[selected->subCount++] = uint32_t(sub);
                            }
                        }
                    }
            }
            // Runs even when the category sections were rejected, since the edit groups are read
            // without using the category tables.
            s_landscapeEditGroups = ReadLandscapeGroups(ini, true);
        }
    }
    {
        CIniFileReader ini(kPatternEditGroupsFile);
        if (!ini.IsLoaded())
            Grundbau::GB_Warning(kInvalid, kPatternEditGroupsFile);
        else
            s_patternEditGroups = ReadPatternGroups(ini, true);
    }
}

// The bound is the current size of the vector, which is 0 before the names are read, so an early
// call gets an empty text instead of reading past the end.
const char* CRandomGroupTables::GetSubCategoryName(int sub)
{
    return sub >= 0 && size_t(sub) < s_subNames.size() ? s_subNames[size_t(sub)].c_str() : "";
}

const SRandomLandscapeGroup* CRandomGroupTables::GetLandscapeGroup(int index)
{
    return index >= 0 && size_t(index) < s_landscapeGroups.size() ? &s_landscapeGroups[size_t(index)] : nullptr;
}

const SRandomPatternGroup* CRandomGroupTables::GetPatternEditGroup(int index)
{
    return index >= 0 && size_t(index) < s_patternEditGroups.size() ? &s_patternEditGroups[size_t(index)] : nullptr;
}

// Searches in file order, so the first of several groups with the same name is found. A null name,
// as a missing ini value gives, counts as not found.
int CRandomGroupTables::FindLandscapeGroup(const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < s_landscapeGroups.size(); ++i)
        if (GB_EqualNoCase(s_landscapeGroups[i].name, name))
            return int(i);
    return -1;
}

// When several edit groups refer to the same pattern edit group, the one that comes first in the
// file is returned.
int CRandomGroupTables::FindPatternEditGroupByGroup(int patternGroup)
{
    for (size_t i = 0; i < s_patternEditGroups.size(); ++i)
        if (s_patternEditGroups[i].patternGroup == patternGroup)
            return int(i);
    return -1;
}

} // namespace NJ7Editor
