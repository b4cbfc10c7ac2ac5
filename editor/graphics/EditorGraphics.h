// The graphics data the editor looks up by name: pattern, landscape, transition and house
// graphics and the pattern edit groups. The engine's graphics data answer these; the engine
// registers them at start-up. Every lookup ignores case and answers -1 (or null) when missing.
#pragma once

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

} // namespace NJ7Editor
