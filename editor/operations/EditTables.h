// What the terrain operations and the template map generator read of the editor's tables: the
// pattern priorities, the macro maps by their manager index, the pattern edit groups (texture
// slot i paints pattern edit group i) and the landscape edit groups of the landscape brush.
// The program reads them from the loaded tables (MakeLoadedEditTables); tests hand in their own.
#pragma once

#include "editor/macromaps/MacroMap.h"
#include "editor/tables/PatternPriorityTable.h"
#include "editor/tables/RandomGroupTables.h"

#include <functional>

namespace NJ7Editor
{

struct SEditTables
{
    const CPatternPriorityTable* priorities = nullptr;
    // Null when there is none at the index.
    std::function<const CMacroMap*(int index)> macroMap;
    std::function<const SRandomPatternGroup*(int group)> patternEditGroup;
    // The pattern edit group whose pattern description names the pattern edit group id; -1 none.
    std::function<int(int patternGroup)> findPatternEditGroupByDesc;
    std::function<const SRandomLandscapeGroup*(int group)> landscapeEditGroup;
};

// The tables the edit tool loaded: the random group tables and the macro map manager.
SEditTables MakeLoadedEditTables(const CPatternPriorityTable* priorities);

// The macro map of a pattern edit group when it can be tiled: in use and with a pattern extent
// of at least one cell in each direction; null otherwise.
const CMacroMap* TileableGroupMacroMap(const SEditTables& tables, int group, Grundbau::CRect& extent);
// The same for a macro map index.
const CMacroMap* TileableMacroMap(const SEditTables& tables, int index, Grundbau::CRect& extent);

} // namespace NJ7Editor
