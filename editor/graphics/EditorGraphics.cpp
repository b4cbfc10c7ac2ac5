#include "editor/graphics/EditorGraphics.h"

#include "base/core/NoCase.h"

namespace NJ7Editor
{
namespace
{

IEditorGraphics* g_graphics = nullptr;

// Answers every lookup with "missing".
class CNoGraphics : public IEditorGraphics
{
public:
    int FindPattern(const char*) const override { return -1; }
    const char* GetPatternName(int) const override { return nullptr; }
    int GetPatternLogicType(int) const override { return 0; }
    int GetPatternEditGroups(int, int (&)[kMaxPatternEditGroups]) const override { return 0; }
    int FindLandscape(const char*) const override { return -1; }
    const char* GetLandscapeName(int) const override { return nullptr; }
    int GetLandscapeMaxValency(int) const override { return 1; }
    int FindTransition(const char*) const override { return -1; }
    const char* GetTransitionName(int) const override { return nullptr; }
    int GetTransitionPointType(int) const override { return -1; }
    int FindHouse(const char*) const override { return -1; }
    const char* GetHouseName(int) const override { return nullptr; }
    int FindPatternEditGroup(const char*) const override { return -1; }
    const char* GetPatternEditGroupName(int) const override { return nullptr; }
};

} // namespace

void SetEditorGraphics(IEditorGraphics* graphics) { g_graphics = graphics; }

const IEditorGraphics& GetEditorGraphics()
{
    static const CNoGraphics none;
    if (g_graphics)
        return *g_graphics;
    return none;
}

CEditorGraphicsTable::CEditorGraphicsTable() : m_previous(g_graphics) { g_graphics = this; }

CEditorGraphicsTable::~CEditorGraphicsTable()
{
    if (g_graphics == this)
        g_graphics = m_previous;
}

int CEditorGraphicsTable::AddPattern(const char* name, int logicType, std::vector<int> editGroups)
{
    if (editGroups.size() > kMaxPatternEditGroups)
        editGroups.resize(kMaxPatternEditGroups);
    m_patterns.push_back({name, logicType, std::move(editGroups)});
    return int(m_patterns.size()) - 1;
}

int CEditorGraphicsTable::AddLandscape(const char* name, int maxValency)
{
    m_landscapes.push_back({name, maxValency, {}});
    return int(m_landscapes.size()) - 1;
}

int CEditorGraphicsTable::AddTransition(const char* name, int pointType)
{
    m_transitions.push_back({name, pointType, {}});
    return int(m_transitions.size()) - 1;
}

int CEditorGraphicsTable::AddHouse(const char* name)
{
    m_houses.push_back({name, 0, {}});
    return int(m_houses.size()) - 1;
}

int CEditorGraphicsTable::AddPatternEditGroup(const char* name)
{
    m_groups.push_back({name, 0, {}});
    return int(m_groups.size()) - 1;
}

int CEditorGraphicsTable::l_Find(const std::vector<SRecord>& records, const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < records.size(); ++i)
        if (Grundbau::GB_EqualNoCase(records[i].name.c_str(), name))
            return int(i);
    return -1;
}

const CEditorGraphicsTable::SRecord* CEditorGraphicsTable::l_Get(const std::vector<SRecord>& records, int index)
{
    return index >= 0 && size_t(index) < records.size() ? &records[size_t(index)] : nullptr;
}

int CEditorGraphicsTable::FindPattern(const char* name) const { return l_Find(m_patterns, name); }

const char* CEditorGraphicsTable::GetPatternName(int pattern) const
{
    const SRecord* r = l_Get(m_patterns, pattern);
    return r ? r->name.c_str() : nullptr;
}

int CEditorGraphicsTable::GetPatternLogicType(int pattern) const
{
    const SRecord* r = l_Get(m_patterns, pattern);
    return r ? r->value : 0;
}

int CEditorGraphicsTable::GetPatternEditGroups(int pattern, int (&groups)[kMaxPatternEditGroups]) const
{
    const SRecord* r = l_Get(m_patterns, pattern);
    if (!r)
        return 0;
    for (size_t i = 0; i < r->groups.size(); ++i)
        groups[i] = r->groups[i];
    return int(r->groups.size());
}

int CEditorGraphicsTable::FindLandscape(const char* name) const { return l_Find(m_landscapes, name); }

const char* CEditorGraphicsTable::GetLandscapeName(int landscape) const
{
    const SRecord* r = l_Get(m_landscapes, landscape);
    return r ? r->name.c_str() : nullptr;
}

int CEditorGraphicsTable::GetLandscapeMaxValency(int landscape) const
{
    const SRecord* r = l_Get(m_landscapes, landscape);
    return r ? r->value : 1;
}

int CEditorGraphicsTable::FindTransition(const char* name) const { return l_Find(m_transitions, name); }

const char* CEditorGraphicsTable::GetTransitionName(int transition) const
{
    const SRecord* r = l_Get(m_transitions, transition);
    return r ? r->name.c_str() : nullptr;
}

int CEditorGraphicsTable::GetTransitionPointType(int transition) const
{
    const SRecord* r = l_Get(m_transitions, transition);
    return r ? r->value : -1;
}

int CEditorGraphicsTable::FindHouse(const char* name) const { return l_Find(m_houses, name); }

const char* CEditorGraphicsTable::GetHouseName(int house) const
{
    const SRecord* r = l_Get(m_houses, house);
    return r ? r->name.c_str() : nullptr;
}

int CEditorGraphicsTable::FindPatternEditGroup(const char* name) const { return l_Find(m_groups, name); }

const char* CEditorGraphicsTable::GetPatternEditGroupName(int group) const
{
    const SRecord* r = l_Get(m_groups, group);
    return r ? r->name.c_str() : nullptr;
}

} // namespace NJ7Editor
