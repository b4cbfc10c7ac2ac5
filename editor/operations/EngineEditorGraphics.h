// The editor's graphics lookups answered by the engine's graphics data: patterns, landscapes,
// transitions, house graphics and pattern edit groups by name and index, so that the editor's
// tables and macro maps resolve to the indices the display grid takes. Registers itself while it
// lives (create it after the engine root, before the tables and macro maps are loaded).
#pragma once

#include "editor/graphics/EditorGraphics.h"

namespace NJ7Editor
{

class CEngineEditorGraphics : public IEditorGraphics
{
public:
    CEngineEditorGraphics();
    ~CEngineEditorGraphics() override;
    CEngineEditorGraphics(const CEngineEditorGraphics&) = delete;
    CEngineEditorGraphics& operator=(const CEngineEditorGraphics&) = delete;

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
    const IEditorGraphics* m_previous;
};

} // namespace NJ7Editor
