// The graphics data the editor looks up by name: pattern, landscape, transition and house
// graphics and the pattern edit groups. The engine's graphics data answer these; the engine
// registers them at start-up. Every lookup ignores case and answers -1 (or null) when missing.
#pragma once

#include <string>
#include <vector>

namespace NJ7Editor
{

constexpr int kMaxPatternEditGroups = 3;

class IEditorGraphics
{
public:
    virtual ~IEditorGraphics() = default;

    virtual int FindPattern(const char* name) const = 0;
    virtual const char* GetPatternName(int pattern) const = 0;
    // The pattern's logic type (0: a pattern no table places) and its edit groups.
    virtual int GetPatternLogicType(int pattern) const = 0;
    virtual int GetPatternEditGroups(int pattern, int (&groups)[kMaxPatternEditGroups]) const = 0;

    virtual int FindLandscape(const char* name) const = 0;
    virtual const char* GetLandscapeName(int landscape) const = 0;
    virtual int GetLandscapeMaxValency(int landscape) const = 0;

    virtual int FindTransition(const char* name) const = 0;
    virtual const char* GetTransitionName(int transition) const = 0;
    virtual int GetTransitionPointType(int transition) const = 0;

    virtual int FindHouse(const char* name) const = 0;
    virtual const char* GetHouseName(int house) const = 0;

    virtual int FindPatternEditGroup(const char* name) const = 0;
    virtual const char* GetPatternEditGroupName(int group) const = 0;
};

void SetEditorGraphics(IEditorGraphics* graphics);
// Never null: without a registered one, an empty table answers.
const IEditorGraphics& GetEditorGraphics();

// Stand-in until the engine's graphics data register: records entered by hand (tests, the demo
// data's names); registers itself while it lives.
class CEditorGraphicsTable : public IEditorGraphics
{
public:
    CEditorGraphicsTable();
    ~CEditorGraphicsTable() override;
    CEditorGraphicsTable(const CEditorGraphicsTable&) = delete;
    CEditorGraphicsTable& operator=(const CEditorGraphicsTable&) = delete;

    int AddPattern(const char* name, int logicType, std::vector<int> editGroups = {});
    int AddLandscape(const char* name, int maxValency);
    int AddTransition(const char* name, int pointType);
    int AddHouse(const char* name);
    int AddPatternEditGroup(const char* name);

    int FindPattern(const char* name) const override;
    const char* GetPatternName(int pattern) const override;
    int GetPatternLogicType(int pattern) const override;
    int GetPatternEditGroups(int pattern, int (&groups)[kMaxPatternEditGroups]) const override;
    int FindLandscape(const char* name) const override;
    const char* GetLandscapeName(int landscape) const override;
    int GetLandscapeMaxValency(int landscape) const override;
    int FindTransition(const char* name) const override;
    const char* GetTransitionName(int transition) const override;
    int GetTransitionPointType(int transition) const override;
    int FindHouse(const char* name) const override;
    const char* GetHouseName(int house) const override;
    int FindPatternEditGroup(const char* name) const override;
    const char* GetPatternEditGroupName(int group) const override;

private:
    struct SRecord
    {
        std::string name;
        int value = 0; // logic type, maximum valency or point type
        std::vector<int> groups;
    };
    static int l_Find(const std::vector<SRecord>& records, const char* name);
    static const SRecord* l_Get(const std::vector<SRecord>& records, int index);

    std::vector<SRecord> m_patterns, m_landscapes, m_transitions, m_houses, m_groups;
    IEditorGraphics* m_previous;
};

} // namespace NJ7Editor
