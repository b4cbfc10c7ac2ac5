/*
 * Reads the PatternPriority sections of an ini file into a vector whose index is the priority, and
 * finds the priority of a pattern, an edit group or a point type in it. Load turns names into
 * indices while it reads, against what the editor graphics and the macro maps hold at that moment,
 * so the lookups compare numbers only. Each lookup runs from the end of the vector, so the later
 * section wins when several match.
 */
#include "editor/tables/PatternPriorityTable.h"

#include "base/core/NoCase.h"
#include "editor/graphics/EditorGraphics.h"
#include "editor/macromaps/MacroMaps.h"
#include "editor/tables/TableFiles.h"

namespace NJ7Editor
{

using Grundbau::GB_EqualNoCase;

void CPatternPriorityTable::Load(const char* path)
{
    Free();
    Grundbau::CIniFileReader ini(path ? path : kPatternPrioritiesFile);
    if (!ini.IsLoaded())
        return;
    const IEditorGraphics& gfx = GetEditorGraphics();
    for (const char* s = ini.FindSection("PatternPriority"); s && m_entries.size() < size_t(kMaxPatternPriorities);
         s = ini.FindNextSection("PatternPriority"))
    {
        // Zeroing alone is not enough: 0 is a valid index, so the references that may be missing
        // start at -1.
        SPatternPriority e{};
        e.macroMap = -1;
        e.pattern = -1;
        e.patternGroup = -1;
        while (ini.NextKey())
        {
            const char* key = ini.GetName();
            if (GB_EqualNoCase(key, "CheckMasks"))
            {
                // The whole list is read, but names after the third are dropped.
                for (const std::string& name : ReadStringList(ini))
                    if (e.checkMaskCount < 3)
                        e.checkMasks[e.checkMaskCount++] = gfx.FindPatternEditGroup(name.c_str());
                continue; // the only key that does not set the entry
            }
            if (GB_EqualNoCase(key, "Height"))
            {
                e.heightBase = ini.ReadInt();
                e.heightSpread = ini.ReadInt();
            }
            else if (GB_EqualNoCase(key, "MacroMap"))
            {
                const char* name = ReadTableString(ini);
                e.macroMapName = name ? name : "";
                e.macroMap = FindMacroMap(name);
            }
            else if (GB_EqualNoCase(key, "PatternDesc"))
            {
                const char* pattern = ReadTableString(ini);
                e.patternName = pattern ? pattern : "";
                e.pattern = gfx.FindPattern(pattern);
                // The reader moves on with each value, so the pattern's name has to be taken
                // before the group's.
                const char* group = ReadTableString(ini);
                e.patternGroupName = group ? group : "";
                e.patternGroup = gfx.FindPatternEditGroup(group);
            }
            else if (GB_EqualNoCase(key, "PaletteIndex"))
                e.paletteIndex = ini.ReadInt();
            else if (GB_EqualNoCase(key, "Transitions"))
            {
                // Names after the fourth are skipped, so the point type comes from the last stored
                // transition.
                for (const std::string& name : ReadStringList(ini))
                    if (e.transitionCount < 4)
                    {
                        const int transition = gfx.FindTransition(name.c_str());
                        e.transitions[e.transitionCount++] = transition;
                        e.transitionPointType = gfx.GetTransitionPointType(transition);
                    }
            }
            else
                continue; // "Randomizer", "RandomizerPriority" and unknown keys
            e.isSet = 1;
        }
        // Entries whose isSet is still 0 are stored too, so an index counts the sections in file
        // order.
        m_entries.push_back(std::move(e));
    }
}

const SPatternPriority* CPatternPriorityTable::GetEntry(int index) const
{
    return index >= 0 && size_t(index) < m_entries.size() ? &m_entries[size_t(index)] : nullptr;
}

int CPatternPriorityTable::PriorityOfPatternIndex(int pattern) const
{
    const IEditorGraphics& gfx = GetEditorGraphics();
    if (gfx.GetPatternLogicType(pattern) == 0)
        return -1;
    // GetPatternEditGroups is given no buffer size, so the array must hold the maximum number of
    // groups.
    int groups[kMaxPatternEditGroups];
    const int count = gfx.GetPatternEditGroups(pattern, groups);
    // Entries form the outer loop, so the highest index wins whatever the order of the groups:
    // with groups {4, 7}, group 7 at entry 2 and group 4 at entry 5, the result is 5.
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        for (int g = 0; g < count; ++g)
            if (m_entries[size_t(i)].patternGroup == groups[g])
                return i;
    return -1;
}

int CPatternPriorityTable::FindByGroup(int patternGroup) const
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (m_entries[size_t(i)].patternGroup == patternGroup)
            return i;
    return -1;
}

int CPatternPriorityTable::FindByPointType(int pointType) const
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (m_entries[size_t(i)].transitionPointType == pointType)
            return i;
    return -1;
}

} // namespace NJ7Editor
