/*
 * Reads the landscape elements from an ini file into m_elements, one per LandscapeElement section,
 * and finds them again by index or name. Random group names are resolved against
 * CRandomGroupTables during Load, so those groups have to be there first. An element's index is
 * its section's place in the file.
 */
#include "editor/tables/LandscapeElementTable.h"

#include "base/core/NoCase.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tables/TableFiles.h"
#include <algorithm>
#include <cstdint>

namespace NJ7Editor
{

using Grundbau::GB_EqualNoCase;

// A null path selects the default file. Sections past kMaxLandscapeElements are not read.
void CLandscapeElementTable::Load(const char* path)
{
    Free();
    Grundbau::CIniFileReader ini(path ? path : kLandscapeElementsFile);
    if (!ini.IsLoaded())
        return;
    for (const char* s = ini.FindSection("LandscapeElement"); s && m_elements.size() < size_t(kMaxLandscapeElements);
         s = ini.FindNextSection("LandscapeElement"))
    {
        // Zeroed for each section, so counts, weights and settings whose keys are missing stay 0.
        SLandscapeElement e{};
        while (ini.NextKey())
        {
            const char* key = ini.GetName();
            if (GB_EqualNoCase(key, "name"))
                CopyTableName(e.name, ReadTableString(ini));
            else if (GB_EqualNoCase(key, "mask"))
            {
                // Repeated mask keys add to the same list; names past kMaxElementMasks are
                // dropped.
                for (const std::string& mask : ReadStringList(ini))
                    if (e.maskCount < kMaxElementMasks)
                        CopyTableName(e.masks[e.maskCount++], mask.c_str());
            }
            else if (GB_EqualNoCase(key, "randomgroup"))
            {
                // Each key holds a group name followed by its weight, so they must be read in this
                // order.
                const char* name = ReadTableString(ini);
                const int group = CRandomGroupTables::FindLandscapeGroup(name);
                const int weight = ini.ReadInt();
                if (e.groupCount >= kMaxElementGroups)
                    continue;
                // An unknown group still takes a slot, with index -1, and its weight still counts:
                // weights 30 and 20 total 50 even if the second group is unknown.
                e.groupNames[e.groupCount] = group >= 0 ? CRandomGroupTables::GetLandscapeGroup(group)->name : "";
                e.groups[e.groupCount] = group;
                e.weights[e.groupCount] = weight;
                ++e.groupCount;
                // Weights come from the file: their sum stops at the largest int instead of overflowing.
                e.totalWeight = int(std::clamp<int64_t>(int64_t(e.totalWeight) + weight, INT32_MIN, INT32_MAX));
            }
            else if (GB_EqualNoCase(key, "outerSettings"))
                for (int32_t& v : e.outerSettings)
                    v = ini.ReadInt();
            else if (GB_EqualNoCase(key, "innerSettings"))
                for (int32_t& v : e.innerSettings)
                    v = ini.ReadInt();
            else if (GB_EqualNoCase(key, "smallGroupSettings"))
                for (int32_t& v : e.smallGroupSettings)
                    v = ini.ReadInt();
            else if (GB_EqualNoCase(key, "ignoreBlockBits"))
                e.ignoreBlockBits = ini.ReadInt() != 0;
        }
        m_elements.push_back(std::move(e));
    }
}

// The pointer leads into m_elements, so don't hold it across another Load.
const SLandscapeElement* CLandscapeElementTable::GetElement(int index) const
{
    return index >= 0 && size_t(index) < m_elements.size() ? &m_elements[size_t(index)] : nullptr;
}

// Ignores case and returns the first of several equal names. The -1 for no match can go straight
// to GetElement, which then gives null.
int CLandscapeElementTable::FindByName(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (GB_EqualNoCase(m_elements[i].name, name))
            return int(i);
    return -1;
}

} // namespace NJ7Editor
