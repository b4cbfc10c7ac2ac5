/*
 * Holds the one graphics lookup the editor asks, reached through a file-wide pointer. Registration
 * swaps that pointer, and each call of the getter picks between it and a built-in fallback, so
 * callers can look things up before anything is registered and need no null test of their own.
 */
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

// The pointer is kept without ownership, so the object must outlive its registration. Passing null
// brings the fallback back.
void SetEditorGraphics(IEditorGraphics* graphics) { g_graphics = graphics; }

const IEditorGraphics& GetEditorGraphics()
{
    // Built on the first call and kept until the program ends. A caller that holds on to this
    // reference stays with the fallback even after a later registration.
    static const CNoGraphics none;
    if (g_graphics)
        return *g_graphics;
    return none;
}

} // namespace NJ7Editor
