/*
 * Fills the table callbacks with lookups into the loaded macro maps and random groups, and
 * resolves an index or a group to a macro map that can be tiled. The group form fetches the
 * group's macro map index and leaves the checks to the index form.
 */
#include "editor/operations/EditTables.h"

#include "editor/macromaps/MacroMaps.h"

namespace NJ7Editor
{

SEditTables MakeLoadedEditTables(const CPatternPriorityTable* priorities)
{
    SEditTables tables;
    tables.priorities = priorities;
    tables.macroMap = [](int index) -> const CMacroMap* { return GetMacroMap(index); };
    tables.patternEditGroup = [](int group) { return CRandomGroupTables::GetPatternEditGroup(group); };
    tables.findPatternEditGroupByDesc = [](int group)
    { return CRandomGroupTables::FindPatternEditGroupByGroup(group); };
    tables.landscapeEditGroup = [](int group)
    {
        const std::vector<SRandomLandscapeGroup>& groups = CRandomGroupTables::GetLandscapeEditGroups();
        // The sign is tested before the cast, as -1 would turn into a huge index. With 3 groups, 0
        // to 2 give a pointer and 3 gives null.
        return group >= 0 && size_t(group) < groups.size() ? &groups[size_t(group)] : nullptr;
    };
    return tables;
}

const CMacroMap* TileableMacroMap(const SEditTables& tables, int index, Grundbau::CRect& extent)
{
    // An empty callback counts as no macro map.
    const CMacroMap* macroMap = index >= 0 && tables.macroMap ? tables.macroMap(index) : nullptr;
    // An extent without width or height cannot tile a map: it would divide by zero.
    if (!macroMap || !macroMap->IsInUse() || !macroMap->GetPatternExtent(extent) || extent.width <= 0 ||
        extent.height <= 0)
        return nullptr;
    return macroMap;
}

const CMacroMap* TileableGroupMacroMap(const SEditTables& tables, int group, Grundbau::CRect& extent)
{
    const SRandomPatternGroup* g = tables.patternEditGroup ? tables.patternEditGroup(group) : nullptr;
    return g ? TileableMacroMap(tables, g->macroMap, extent) : nullptr;
}

} // namespace NJ7Editor
