/*
 * Answers the editor's lookups by passing them to the engine's and the logic's graphics data. Name
 * searches hand back what the lookup returns, while index queries fetch a record and fall back to
 * a fixed value when there is none. The constructor makes the object the current provider and the
 * destructor puts the former one back, so nested providers must end in reverse order.
 */
#include "editor/operations/EngineEditorGraphics.h"

#include "engine/access/EngineAccess.h"
#include "engine/core/EngineLookups.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/services/HouseGfx.h"

#include <algorithm>

namespace NJ7Editor
{

// The former provider is noted in the initialiser, before the registration; read afterwards, it
// would be this object itself.
CEngineEditorGraphics::CEngineEditorGraphics() : m_previous(&GetEditorGraphics()) { SetEditorGraphics(this); }

CEngineEditorGraphics::~CEngineEditorGraphics()
{
    // If another provider has registered since, it stays in place. The member is a pointer to
    // const, so the cast is needed to register it again.
    if (&GetEditorGraphics() == this)
        SetEditorGraphics(const_cast<IEditorGraphics*>(m_previous));
}

int CEngineEditorGraphics::FindPattern(const char* name) const { return NJ7Engine::FindPatternGfxByName(name); }

const char* CEngineEditorGraphics::GetPatternName(int pattern) const
{
    const NJ7Engine::SGfxPattern* record = NJ7Engine::GetPatternGfxRecord(pattern);
    return record ? record->name : nullptr;
}

int CEngineEditorGraphics::GetPatternLogicType(int pattern) const
{
    const NJ7Engine::SGfxPattern* record = NJ7Engine::GetPatternGfxRecord(pattern);
    // An unknown pattern gives 0, which callers cannot tell from a record holding type 0.
    return record ? record->logicType : 0;
}

int CEngineEditorGraphics::GetPatternEditGroups(int pattern, int (&groups)[kMaxPatternEditGroups]) const
{
    const NJ7Engine::SGfxPattern* record = NJ7Engine::GetPatternGfxRecord(pattern);
    // A negative count becomes 0 and a larger one is cut to kMaxPatternEditGroups, so the loop
    // stays inside the caller's array. Entries from the returned count on keep their old values.
    const int count = record ? std::clamp(record->groupCount, 0, kMaxPatternEditGroups) : 0;
    for (int i = 0; i < count; ++i)
        groups[i] = record->groups[i];
    return count;
}

int CEngineEditorGraphics::FindLandscape(const char* name) const { return NJ7Engine::FindLandscapeGfxByName(name); }

const char* CEngineEditorGraphics::GetLandscapeName(int landscape) const
{
    const NJ7Engine::SGfxLandscape* record = NJ7Engine::GetLandscapeGfxRecord(landscape);
    return record ? record->name : nullptr;
}

int CEngineEditorGraphics::GetLandscapeMaxValency(int landscape) const
{
    const NJ7Engine::SGfxLandscape* record = NJ7Engine::GetLandscapeGfxRecord(landscape);
    return record ? record->maxValency : 0;
}

int CEngineEditorGraphics::FindTransition(const char* name) const { return NJ7Engine::FindPatternTransition(name); }

const char* CEngineEditorGraphics::GetTransitionName(int transition) const
{
    const NJ7Engine::SPatternTransition* record = NJ7Engine::GetPatternTransitionRecord(transition);
    return record ? record->name : nullptr;
}

int CEngineEditorGraphics::GetTransitionPointType(int transition) const
{
    const NJ7Engine::SPatternTransition* record = NJ7Engine::GetPatternTransitionRecord(transition);
    // Here the answer for a missing record is -1, not 0 as for the logic type and the valency.
    return record ? record->pointType : -1;
}

int CEngineEditorGraphics::FindHouse(const char* name) const { return NJ7Logic::FindHouseGfxByName(name); }

const char* CEngineEditorGraphics::GetHouseName(int house) const { return NJ7Logic::GetHouseGfxName(house); }

int CEngineEditorGraphics::FindPatternEditGroup(const char* name) const
{
    return NJ7Engine::FindPatternEditGroup(name);
}

const char* CEngineEditorGraphics::GetPatternEditGroupName(int group) const
{
    return NJ7Engine::GetPatternEditGroupName(group);
}

} // namespace NJ7Editor
