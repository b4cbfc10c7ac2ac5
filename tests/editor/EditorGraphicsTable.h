// The editor's graphics lookups answered from records entered by hand, for tests and benchmarks
// that run the editor's tables and macro maps without the engine's graphics data. Registers
// itself while it lives, in the place of whatever was registered before.
#pragma once

#include "base/core/NoCase.h"
#include "editor/graphics/EditorGraphics.h"

#include <string>
#include <utility>
#include <vector>

namespace EditorTest
{

// Answers the editor's graphics lookups from five lists of named records, one for each kind of
// graphic. The add methods append a record and return its index, and the getters turn names into
// indices and indices into names or values through the same few static helpers. The constructor
// registers the table and the destructor puts the earlier one back, so nested tables have to be
// destroyed in reverse order of their creation.
class CEditorGraphicsTable : public NJ7Editor::IEditorGraphics
{
public:
    static constexpr int kMaxGroups = NJ7Editor::kMaxPatternEditGroups;

    // The initializer reads the earlier registration before the body replaces it; the other way
    // round the table would remember itself.
    CEditorGraphicsTable() : m_previous(&NJ7Editor::GetEditorGraphics()) { NJ7Editor::SetEditorGraphics(this); }
    ~CEditorGraphicsTable() override
    {
        // If another table has been registered since, that one stays in place.
        if (&NJ7Editor::GetEditorGraphics() == this)
            NJ7Editor::SetEditorGraphics(const_cast<NJ7Editor::IEditorGraphics*>(m_previous));
    }
    // The registration is this object's address, so a copy would not be the table that the editor
    // asks.
    CEditorGraphicsTable(const CEditorGraphicsTable&) = delete;
    CEditorGraphicsTable& operator=(const CEditorGraphicsTable&) = delete;

    // Each returns the new record's index; a pattern keeps at most kMaxGroups edit groups.
    int AddPattern(const char* name, int logicType, std::vector<int> editGroups = {})
    {
        if (editGroups.size() > kMaxGroups)
            editGroups.resize(kMaxGroups);
        return l_Add(m_patterns, name, logicType, std::move(editGroups));
    }
    int AddLandscape(const char* name, int maxValency) { return l_Add(m_landscapes, name, maxValency); }
    int AddTransition(const char* name, int pointType) { return l_Add(m_transitions, name, pointType); }
    // Houses and edit groups carry no value; the 0 only fills the field, and no getter reads it.
    int AddHouse(const char* name) { return l_Add(m_houses, name, 0); }
    int AddPatternEditGroup(const char* name) { return l_Add(m_groups, name, 0); }

    int FindPattern(const char* name) const override { return l_Find(m_patterns, name); }
    const char* GetPatternName(int pattern) const override { return l_Name(m_patterns, pattern); }
    int GetPatternLogicType(int pattern) const override { return l_Value(m_patterns, pattern, 0); }
    int GetPatternEditGroups(int pattern, int (&groups)[kMaxGroups]) const override
    {
        // An unknown pattern gives 0 and leaves the caller's array untouched.
        const SRecord* r = l_Get(m_patterns, pattern);
        if (!r)
            return 0;
        // Fits the fixed array because AddPattern cut the list to kMaxGroups. Entries from the
        // returned count on are not written.
        for (size_t i = 0; i < r->groups.size(); ++i)
            groups[i] = r->groups[i];
        return int(r->groups.size());
    }
    int FindLandscape(const char* name) const override { return l_Find(m_landscapes, name); }
    const char* GetLandscapeName(int landscape) const override { return l_Name(m_landscapes, landscape); }
    // The fallback for an unknown index differs by getter: 1 here, 0 for a logic type and -1 for a
    // point type.
    int GetLandscapeMaxValency(int landscape) const override { return l_Value(m_landscapes, landscape, 1); }
    int FindTransition(const char* name) const override { return l_Find(m_transitions, name); }
    const char* GetTransitionName(int transition) const override { return l_Name(m_transitions, transition); }
    int GetTransitionPointType(int transition) const override { return l_Value(m_transitions, transition, -1); }
    int FindHouse(const char* name) const override { return l_Find(m_houses, name); }
    const char* GetHouseName(int house) const override { return l_Name(m_houses, house); }
    int FindPatternEditGroup(const char* name) const override { return l_Find(m_groups, name); }
    const char* GetPatternEditGroupName(int group) const override { return l_Name(m_groups, group); }

private:
    struct SRecord
    {
        std::string name;
        int value = 0; // logic type, maximum valency or point type
        std::vector<int> groups;
    };

    static int l_Add(std::vector<SRecord>& records, const char* name, int value, std::vector<int> groups = {})
    {
        // Records are only appended, so an index stays valid for the table's life. Names are not
        // checked for duplicates.
        records.push_back({name, value, std::move(groups)});
        return int(records.size()) - 1;
    }
    static int l_Find(const std::vector<SRecord>& records, const char* name)
    {
        if (!name)
            return -1;
        // The first match wins, ignoring case: with "oak" added as 0 and again as 1, "OAK" finds
        // 0.
        for (size_t i = 0; i < records.size(); ++i)
            if (Grundbau::GB_EqualNoCase(records[i].name.c_str(), name))
                return int(i);
        return -1;
    }
    static const SRecord* l_Get(const std::vector<SRecord>& records, int index)
    {
        // The -1 of a failed l_Find is accepted and gives no record, so a search result can go
        // straight into a getter.
        return index >= 0 && size_t(index) < records.size() ? &records[size_t(index)] : nullptr;
    }
    static const char* l_Name(const std::vector<SRecord>& records, int index)
    {
        const SRecord* r = l_Get(records, index);
        // The pointer leads into the record's own string, so use it before the next record is
        // added to the same list, which may move the strings.
        return r ? r->name.c_str() : nullptr;
    }
    // The record's value; missing for an index without a record.
    static int l_Value(const std::vector<SRecord>& records, int index, int missing)
    {
        const SRecord* r = l_Get(records, index);
        return r ? r->value : missing;
    }

    std::vector<SRecord> m_patterns, m_landscapes, m_transitions, m_houses, m_groups;
    // Not owned: it must outlive this table, because the destructor registers it again.
    const NJ7Editor::IEditorGraphics* m_previous;
};

} // namespace EditorTest
