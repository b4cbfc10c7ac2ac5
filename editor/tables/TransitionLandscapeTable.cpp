/*
 * Reads the TransLandscapeData sections into records and hands them out by index. Load needs a
 * filled landscape element table, because element names are turned into indices into that table
 * while reading; loading the elements again in another order would make the stored indices point
 * elsewhere.
 */
#include "editor/tables/TransitionLandscapeTable.h"

#include "base/core/NoCase.h"
#include "editor/graphics/EditorGraphics.h"
#include "editor/tables/LandscapeElementTable.h"
#include "editor/tables/TableFiles.h"

namespace NJ7Editor
{

using Grundbau::GB_EqualNoCase;

void CTransitionLandscapeTable::Load(const CLandscapeElementTable& elements, const char* path)
{
    Free();
    Grundbau::CIniFileReader ini(path ? path : kTransitionLandscapesFile);
    if (!ini.IsLoaded())
        return;
    m_records.reserve(size_t(ini.CountSections("TransLandscapeData")));
    for (const char* s = ini.FindSection("TransLandscapeData"); s; s = ini.FindNextSection("TransLandscapeData"))
    {
        STransitionLandscape r{};
        while (ini.NextKey())
        {
            const char* key = ini.GetName();
            if (GB_EqualNoCase(key, "name"))
                CopyTableName(r.name, ReadTableString(ini));
            else if (GB_EqualNoCase(key, "actionlimit"))
                r.actionLimit = ini.ReadInt();
            else if (GB_EqualNoCase(key, "patterngroups"))
            {
                // The list is read to its end, but groups after the third are dropped.
                for (const std::string& name : ReadStringList(ini))
                    if (r.patternGroupCount < 3)
                        r.patternGroups[r.patternGroupCount++] = GetEditorGraphics().FindPatternEditGroup(name.c_str());
            }
            else if (GB_EqualNoCase(key, "landscapegroup"))
            {
                // Element name, amount and value come in this order. All three are read before the
                // limit of 25 entries is checked.
                const int element = elements.FindByName(ReadTableString(ini));
                const int amount = ini.ReadInt();
                const int value = ini.ReadInt();
                if (r.entryCount >= kMaxTransitionLandscapeEntries)
                    continue;
                // An entry whose element was not found is stored with -1, and its amount still
                // counts in totalAmount.
                r.entries[r.entryCount++] = {element, amount, value};
                r.totalAmount += amount;
            }
        }
        m_records.push_back(r);
    }
}

const STransitionLandscape* CTransitionLandscapeTable::GetRecord(int index) const
{
    return index >= 0 && size_t(index) < m_records.size() ? &m_records[size_t(index)] : nullptr;
}

} // namespace NJ7Editor
